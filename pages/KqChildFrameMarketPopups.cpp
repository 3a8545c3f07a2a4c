// The page frame's market popups: the classification popups (沪深分类 ..
// 外汇分类, 28763-28767), the market, futures and ranking popups of the
// main commands (30036, 30037, 30047-30049) filled as they open, 30049's
// sub-market popup at the cursor, and the Hong Kong index list (40822 its
// place, 40831 and up its securities).
#include "pages/KqChildFrame.h"
#include "pages/MarketMenus.h"
#include "pages/PageMenuHooks.h"
#include "pages/PopupMark.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/TextField.h"
#include "market/MarketTables.h"
#include <vector>

namespace {

const WORD CLASSIFICATION_CLASSES[] = {0x1000, 0x2000, 0x4000, 0x5000, 0x8000};
const WORD HK_INDEX_MARKET = 0x2300;

// The popup an update fills: the item's own popup, or the popup the item
// stands first in (a placeholder that names its popup).
CMenu* PlaceholderPopup(CCmdUI* pCmdUI)
{
    if (pCmdUI->m_pSubMenu != NULL)
        return pCmdUI->m_pSubMenu;
    if (pCmdUI->m_pMenu != NULL && pCmdUI->m_nIndex == 0)
        return pCmdUI->m_pMenu;
    return NULL;
}

// The walk over a menu that was the placeholder's own ends: its items were
// just made.
void EndWalk(CCmdUI* pCmdUI, CMenu* pPopup)
{
    if (pPopup != pCmdUI->m_pMenu)
        return;
    const int nCount = pPopup->GetMenuItemCount();
    pCmdUI->m_nIndexMax = nCount < 0 ? 0 : (UINT)nCount;
    pCmdUI->m_nIndex = pCmdUI->m_nIndexMax > 0 ? pCmdUI->m_nIndexMax - 1 : 0;
}

// The securities of the Hong Kong index list, in order (empty entries
// left out); false when the list cannot be read (its table, its stocks or
// the sub-market's first index missing).
bool ReadHkIndexList(std::vector<StockEntry*>& entries)
{
    CMarketTablesLock lock;
    MarketTable* pTable = FindMarketTable(HK_INDEX_MARKET);
    if (pTable == NULL || pTable->m_wMarketType != HK_INDEX_MARKET || pTable->m_pStocks == NULL)
        return false;
    const SubMarketInfo& sub = pTable->m_subMarkets[0];
    if (sub.nFirstIndex < 0)
        return false;
    const int nEnd = sub.nFirstIndex + (sub.nStockCount > 0 ? sub.nStockCount : 0);
    for (int i = sub.nFirstIndex; i < nEnd && i < pTable->GetStockCount() && entries.size() < HK_INDEX_ITEMS; i++)
    {
        StockEntry* pEntry = pTable->GetStockAt(i);
        if (pEntry != NULL && pEntry->m_key.szCode[0] != '\0')
            entries.push_back(pEntry);
    }
    return true;
}

// The classification a filled popup holds (its fill's mark); 0 for any
// other popup.
UINT ClassificationMark(CMenu* pPopup)
{
    const UINT nID = GetPopupMark(pPopup);
    return nID >= CLASSIFICATION_FIRST && nID <= CLASSIFICATION_LAST ? nID : 0;
}

} // namespace

BOOL CKqChildFrame::FillClassificationPopup(CCmdUI* pCmdUI)
{
    // Filled anew at each walk: the sub-markets with stocks are those of
    // the tables as they stand now, not as they stood at the first opening.
    CMenu* pPopup = PlaceholderPopup(pCmdUI);
    UINT nID = pCmdUI->m_nID;
    if (nID < CLASSIFICATION_FIRST || nID > CLASSIFICATION_LAST)
        nID = ClassificationMark(pPopup);
    if (nID == 0)
        return FALSE;
    if (pPopup != NULL)
    {
        BuildClassificationMenu(pPopup, CLASSIFICATION_CLASSES[nID - CLASSIFICATION_FIRST]);
        SetPopupMark(pPopup, nID);
        EndWalk(pCmdUI, pPopup);
    }
    return TRUE;
}

BOOL CKqChildFrame::FillMarketPopup(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    if (nID != FUTURES_MENU_COMMAND && nID != MARKET_MENU_COMMAND && nID != RANKING_POPUP_COMMAND &&
        nID != SHSZ_RANKING_POPUP_COMMAND && nID != HK_RANKING_POPUP_COMMAND)
        return FALSE;
    // The futures and market menus fill the menu they stand in.
    if (nID == FUTURES_MENU_COMMAND)
    {
        BuildFuturesMenu(pCmdUI);
        return TRUE;
    }
    if (nID == MARKET_MENU_COMMAND)
    {
        BuildMarketMenus(pCmdUI);
        return TRUE;
    }
    CMenu* pPopup = PlaceholderPopup(pCmdUI);
    if (pPopup == NULL)
    {
        // 港股综合排名 as an item of its own: its command pops the menu up.
        pCmdUI->Enable(nID == HK_RANKING_POPUP_COMMAND && HasHkSubMarkets());
        return TRUE;
    }
    if (nID == RANKING_POPUP_COMMAND)
    {
        while (pPopup->GetMenuItemCount() > 0 && pPopup->DeleteMenu(0, MF_BYPOSITION))
            ;
        if (g_pageMenuHooks.pfnFillRankingMenu != NULL)
            g_pageMenuHooks.pfnFillRankingMenu(this, pPopup);
    }
    else
        BuildHongKongMarketMenus(pPopup, nID == HK_RANKING_POPUP_COMMAND);
    EndWalk(pCmdUI, pPopup);
    return TRUE;
}

BOOL CKqChildFrame::HasHkSubMarkets()
{
    CMenu probe;
    return probe.CreatePopupMenu() && BuildHkSubMarketMenu(&probe) > 0;
}

void CKqChildFrame::PopUpHkSubMarkets()
{
    CMenu popup;
    if (!popup.CreatePopupMenu() || BuildHkSubMarketMenu(&popup) == 0)
        return;
    CPoint point;
    ::GetCursorPos(&point);
    popup.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CKqChildFrame::OnUpdateHkIndexList(CCmdUI* pCmdUI)
{
    std::vector<StockEntry*> entries;
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (pMenu == NULL)
    {
        pCmdUI->Enable(pCmdUI->m_nID != HK_INDEX_LIST && ReadHkIndexList(entries) &&
                       pCmdUI->m_nID - HK_INDEX_FIRST < entries.size());
        return;
    }
    if (!ReadHkIndexList(entries))
        return;
    while (pMenu->GetMenuItemCount() > 0 && pMenu->DeleteMenu(0, MF_BYPOSITION))
        ;
    if (entries.empty())
        pMenu->AppendMenu(MF_STRING | MF_GRAYED, HK_INDEX_LIST, "无");
    for (size_t i = 0; i < entries.size(); i++)
        pMenu->AppendMenu(MF_STRING, HK_INDEX_FIRST + (UINT)i,
                          TextOfField(entries[i]->m_szName, sizeof(entries[i]->m_szName)));
    EndWalk(pCmdUI, pMenu);
}

void CKqChildFrame::OnHkIndexCommand(UINT nID)
{
    std::vector<StockEntry*> entries;
    if (!ReadHkIndexList(entries) || nID - HK_INDEX_FIRST >= entries.size())
        return;
    DragDataParam choice;
    choice.SetCode(&entries[nID - HK_INDEX_FIRST]->m_key);
    SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
}
