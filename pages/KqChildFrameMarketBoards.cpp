// The page frame's market boards: the main menu's 沪深排名, 香港股市, 国内期货,
// 国际市场, 外汇市场 and 股指期货 open the quote board of one sub-market of
// their market's table through the sub-market's own command. 板块热点追踪
// (28791) opens the block hot-spot page; 外部程序设置 (28901) the settings
// sheet at its page of outside programs.
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/KqControlApp.h"
#include "pages/MarketMenus.h"
#include "pages/PageStateHooks.h"
#include "pages/WizardViewHooks.h"
#include "base/RunLog.h"
#include "market/MarketTables.h"

namespace {

enum : UINT
{
    BOARD_SHSZ = 28768,
    BOARD_HONG_KONG = 28769,
    BOARD_FUTURES = 28770,
    BOARD_OVERSEAS = 28771,
    BOARD_FOREX = 28772,
    BOARD_INDEX_FUTURES = 28790,
    HOT_SPOT_PAGE = 28791,          // 板块热点追踪: command and page type
    IDD_PROGRAM_SETTINGS_PAGE = 10020,   // the settings sheet's page of outside programs
};

struct BoardMarket
{
    UINT nCommand;
    WORD wTable;      // the table asked for first
    WORD wClass;      // else the first table of this class (0: none)
};

const BoardMarket s_boards[] = {
    {BOARD_SHSZ, 0x1100, 0x1000},     {BOARD_HONG_KONG, 0x2100, 0x2000}, {BOARD_FUTURES, 0x4200, 0x4000},
    {BOARD_OVERSEAS, 0x5000, 0x5000}, {BOARD_FOREX, 0x8100, 0x8000},     {BOARD_INDEX_FUTURES, 0x4500, 0},
};

const BoardMarket* BoardOf(UINT nID)
{
    for (const BoardMarket& board : s_boards)
        if (board.nCommand == nID)
            return &board;
    return NULL;
}

// The board's table: the exact type, else the first table of the class.
// Called with the market tables locked.
MarketTable* BoardTable(const BoardMarket& board)
{
    MarketTable* pTable = FindMarketTable(board.wTable);
    if (pTable != NULL && pTable->m_wMarketType == board.wTable)
        return pTable;
    if (board.wClass == 0)
        return NULL;
    CPtrArray tables;
    GetMarketTablesOfClass(board.wClass, tables);
    return tables.GetSize() > 0 ? (MarketTable*)tables[0] : NULL;
}

} // namespace

long CKqChildFrame::MarketBoardSubCommand(UINT nID, LPCSTR* ppszFailure)
{
    *ppszFailure = NULL;
    const BoardMarket* pBoard = BoardOf(nID);
    if (pBoard == NULL)
        return -1;
    CMarketTablesLock lock;
    MarketTable* pTable = BoardTable(*pBoard);
    const int nCount = pTable != NULL ? pTable->m_nSubMarketCount : 0;
    int nSub = -1;
    switch (nID)
    {
    case BOARD_SHSZ:
    case BOARD_FUTURES:
    case BOARD_INDEX_FUTURES:
        nSub = nCount > 1 ? 1 : -1;
        break;
    case BOARD_HONG_KONG:
        nSub = nCount > 0 ? nCount - 1 : -1;
        break;
    case BOARD_OVERSEAS:
        if (nCount > 0)
        {
            nSub = 0;
            for (int i = 0; i < MAX_SUB_MARKETS; i++)
                if (pTable->m_szSubMarketNames[i][0] != '\0')
                {
                    nSub = i;
                    break;
                }
        }
        break;
    case BOARD_FOREX:
        nSub = nCount > 0 ? 0 : -1;
        break;
    }
    if (nSub < 0 || nSub >= MAX_SUB_MARKETS)
    {
        *ppszFailure = "出错了";
        return -1;
    }
    return pTable->m_lCommandIds[nSub];
}

void CKqChildFrame::OnAnalysisCommand(UINT nID)
{
    if (nID >= INDICATOR_GROUP_FIRST && nID <= INDICATOR_GROUP_LAST)
    {
        RunIndicatorGroup(nID);
        return;
    }
    if (nID == ZOOM_IN_KEYS || nID == ZOOM_OUT_KEYS)
    {
        SendZoomKey(nID);
        return;
    }
    if (nID == COMMAND_PROGRAM_SETTINGS)
    {
        ShowSystemSettings(IDD_PROGRAM_SETTINGS_PAGE);
        return;
    }
    if (nID == COMMAND_STOCK_TO_HONG_KONG)
    {
        if (g_frameWindowHooks.pfnOpenStockToHongKong != NULL)
            g_frameWindowHooks.pfnOpenStockToHongKong(this);
        return;
    }
    if (nID == HOT_SPOT_PAGE)
    {
        // Only from a page view: the new page shows and asks for its data.
        if (GetActiveCutPage() == NULL)
            return;
        CKqChildFrame* pFrame = CreatePageFrame(HOT_SPOT_PAGE, 1, NULL, NULL, NULL);
        if (pFrame != NULL && pFrame->GetActiveCutPage() != NULL)
        {
            pFrame->ActivateFrame(-1);
            pFrame->ReloadPageData();
        }
        return;
    }
    LPCSTR lpszFailure = NULL;
    const long lCommand = MarketBoardSubCommand(nID, &lpszFailure);
    if (lpszFailure != NULL)
    {
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\KqChildFrame", __LINE__, lpszFailure));
        return;
    }
    if (lCommand <= 0)
        return;
    if (nID == BOARD_FOREX)
    {
        CString strText;
        strText.Format("打开外汇ID %d", (int)lCommand);
        WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\KqChildFrame", __LINE__, strText));
    }
    // The board opens with the market's own values, not the page's.
    CView* pPage = GetActiveCutPage();
    StockInfoRecord record;
    if (nID != BOARD_INDEX_FUTURES && pPage != NULL && g_wizardViewHooks.pfnGetStockRecord != NULL &&
        g_wizardViewHooks.pfnSetStockInfo != NULL && g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
    {
        memset(record.awValues, 0, sizeof(record.awValues));
        g_wizardViewHooks.pfnSetStockInfo(pPage, &record);
    }
    SendMessage(WM_COMMAND, (WPARAM)lCommand, 0);
}

void CKqChildFrame::OnUpdateAnalysisCommand(CCmdUI* pCmdUI)
{
    if (pCmdUI->m_nID >= INDICATOR_GROUP_FIRST && pCmdUI->m_nID <= INDICATOR_GROUP_LAST)
    {
        // A group without an indicator (no Setting\TechList.ini) has nothing to offer.
        CMenu group;
        pCmdUI->Enable(group.CreatePopupMenu() && BuildIndicatorListMenu(&group, pCmdUI->m_nID) > 0);
        return;
    }
    if (pCmdUI->m_nID == ZOOM_IN_KEYS || pCmdUI->m_nID == ZOOM_OUT_KEYS)
    {
        // Only a security's chart page (page code 96 or 105) takes the keys.
        pCmdUI->Enable(TakesZoomKeys());
        return;
    }
    if (pCmdUI->m_nID == COMMAND_PROGRAM_SETTINGS)
    {
        pCmdUI->Enable(g_frameWindowHooks.pfnShowSystemSettings != NULL);
        return;
    }
    if (pCmdUI->m_nID == COMMAND_STOCK_TO_HONG_KONG)
    {
        pCmdUI->Enable(g_frameWindowHooks.pfnOpenStockToHongKong != NULL);
        return;
    }
    if (pCmdUI->m_nID == HOT_SPOT_PAGE)
    {
        pCmdUI->Enable(GetActiveCutPage() != NULL);
        return;
    }
    const BoardMarket* pBoard = BoardOf(pCmdUI->m_nID);
    if (pBoard == NULL)
    {
        pCmdUI->Enable(FALSE);
        return;
    }
    CMarketTablesLock lock;
    pCmdUI->Enable(BoardTable(*pBoard) != NULL);
}
