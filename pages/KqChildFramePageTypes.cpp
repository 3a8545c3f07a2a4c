// CKqChildFrame: the page-type commands (26201-28401) the frame runs itself
// (the stock pool, the windows of later libraries) and those it hands to
// the quote board when its own page cannot take them; the block import
// from a text file.
#include "pages/KqChildFrame.h"
#include "pages/BlockImportText.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/PageStateHooks.h"
#include "pages/PageViewClasses.h"
#include "pages/WizardViewHooks.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "controls/PimFileDialogBase.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"

FrameWindowHooks g_frameWindowHooks = {};

namespace {

enum : UINT
{
    PAGE_TYPE_FIRST = 26201,
    PAGE_TYPE_LAST = 28401,
    QUOTE_BOARD_PAGE = 26201,
    COMMAND_NOTHING = 26227,
    COMMAND_SERVER_SCREENING = 27189,
    COMMAND_STOCK_POOL = 27190,
    COMMAND_SCREEN_CAPTURE = 27191,
    COMMAND_MENU_PAGE_ITEM = 27331,
    COMMAND_NOT_ON_BLOCK = 26233,
};

const long PAGE_CODE_BLOCK = 0x90;
const long MENU_PAGE_CODE = 272;

const WORD STOCK_POOL_REQUEST = 0x0408;
const int STOCK_POOL_REQUEST_SIZE = 64;
const char STOCK_POOL_NAME[] = "系统股票池";
const char IMPORT_DEFAULT_BLOCK[] = "自选股";
const long REPORT_PAGE_CODE = 130;

BOOL IsViewNamed(CWnd* pWnd, LPCSTR lpszClass)
{
    return pWnd != NULL && IsViewClassNamed(pWnd->GetRuntimeClass(), lpszClass);
}

// The block a table page shows (a report of a block), else empty.
CString BlockOfTablePage(CView* pPage)
{
    StockInfoRecord record;
    if (pPage == NULL || g_wizardViewHooks.pfnGetStockRecord == NULL ||
        !g_wizardViewHooks.pfnGetStockRecord(pPage, &record))
        return CString();
    if (record.lValue != REPORT_PAGE_CODE || (record.lKindWord != 0x8300 && record.lKindWord != 0x8200))
        return CString();
    return record.GetName();
}

} // namespace

BOOL CKqChildFrame::IsFramePageTypeCommand(UINT nID)
{
    switch (nID)
    {
    case COMMAND_NOTHING:
    case COMMAND_STOCK_POOL:
        return TRUE;
    case COMMAND_MENU_PAGE_ITEM:
        return g_frameWindowHooks.pfnOpenMenuPageItem != NULL;
    case COMMAND_SCREEN_CAPTURE:
        return g_frameWindowHooks.pfnCaptureScreen != NULL;
    case COMMAND_SERVER_SCREENING:
        return g_frameWindowHooks.pfnOpenServerScreening != NULL;
    default:
        return FALSE;
    }
}

BOOL CKqChildFrame::OnUpdatePageTypeCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    const BOOL bRuled = nID == COMMAND_NOT_ON_BLOCK || (nID >= 27321 && nID <= 27331) || (nID >= 27818 && nID <= 27868);
    CView* pPage = bRuled ? GetActiveCutPage() : NULL;
    if (pPage == NULL)
        return FALSE;
    StockInfoRecord record;
    const BOOL bRecord = g_wizardViewHooks.pfnGetStockRecord != NULL && g_wizardViewHooks.pfnGetStockRecord(pPage, &record);
    // The state the framework would give it: enabled while a handler runs it.
    AFX_CMDHANDLERINFO info;
    info.pTarget = NULL;
    BOOL bEnable = OnCmdMsg(nID, CN_COMMAND, NULL, &info);
    if (nID == COMMAND_NOT_ON_BLOCK)
        bEnable = bEnable && !(bRecord && record.lValue == PAGE_CODE_BLOCK);
    else if (nID >= 27321 && nID <= 27331)
    {
        if (bRecord && record.lValue == MENU_PAGE_CODE)
            pCmdUI->SetRadio(record.lKindWord == (long)(nID | 0x100));
    }
    else if (g_pageStateHooks.pfnPageKind != NULL && g_pageStateHooks.pfnPageKind(pPage) == 15)
        pCmdUI->SetCheck(nID == m_nLastPageTypeCommand);
    pCmdUI->Enable(bEnable);
    return TRUE;
}

BOOL CKqChildFrame::RunFramePageTypeCommand(UINT nID)
{
    if (!IsFramePageTypeCommand(nID))
        return FALSE;
    m_nLastPageTypeCommand = nID;
    switch (nID)
    {
    case COMMAND_MENU_PAGE_ITEM:
        g_frameWindowHooks.pfnOpenMenuPageItem(this, "272;74");
        break;
    case COMMAND_SCREEN_CAPTURE:
        g_frameWindowHooks.pfnCaptureScreen(this);
        break;
    case COMMAND_SERVER_SCREENING:
        g_frameWindowHooks.pfnOpenServerScreening(this);
        break;
    case COMMAND_STOCK_POOL:
        RequestStockPool();
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CKqChildFrame::RunPageTypeOnQuoteBoard(UINT nID)
{
    if (nID < PAGE_TYPE_FIRST || nID > PAGE_TYPE_LAST)
        return FALSE;
    CView* pPage = GetActiveCutPage();
    if (pPage != NULL && !IsViewNamed(pPage, "CViewInfo"))
        return FALSE;
    m_nLastPageTypeCommand = nID;
    CKqChildFrame* pBoard = CreatePageFrame(QUOTE_BOARD_PAGE, 1, NULL, NULL, NULL);
    CView* pBoardPage = pBoard != NULL && pBoard->m_hWnd != NULL ? pBoard->GetActiveCutPage() : NULL;
    if (pBoardPage != NULL && pBoardPage != pPage)
        pBoardPage->SendMessage(WM_COMMAND, nID, 0);
    return TRUE;
}

void CKqChildFrame::RequestStockPool()
{
    BYTE request[STOCK_POOL_REQUEST_SIZE];
    memset(request, 0, sizeof(request));
    const WORD wType = STOCK_POOL_REQUEST;
    memcpy(request, &wType, sizeof(wType));
    request[2] = AdvanceRequestIndex(1);
    const long lRequester = COMMAND_STOCK_POOL;
    memcpy(request + 4, &lRequester, sizeof(lRequester));
    const short nLength = STOCK_POOL_REQUEST_SIZE;
    memcpy(request + 16, &nLength, sizeof(nLength));
    memcpy(request + 24, STOCK_POOL_NAME, strlen(STOCK_POOL_NAME));
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    (pActive != NULL ? pActive : this)->SendPacket(request, sizeof(request), 1, 1);
    // The page of the pool opens now; the server's block file fills it.
    DragDataParam choice;
    choice.SetText(STOCK_POOL_NAME);
    if (m_hWnd != NULL)
        SendMessage(g_nMsgCompileDragData, 0x1005, (LPARAM)&choice);
}

int CKqChildFrame::ImportBlockFromText(CString strBlock)
{
    if (strBlock.IsEmpty())
        strBlock = IMPORT_DEFAULT_BLOCK;
    const CString strShown = BlockOfTablePage(GetActiveCutPage());
    if (!strShown.IsEmpty())
        strBlock = strShown;
    CPimFileDialogBase dialog(TRUE, "txt", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件(*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK)
        return 0;
    return ImportBlockFile(strBlock, dialog.GetPathName());
}

int CKqChildFrame::ImportBlockFile(const CString& strBlock, const CString& strPath)
{
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        AfxMessageBox("导入板块失败, 请重试!");
        return 0;
    }
    std::vector<char> text;
    LARGE_INTEGER size;
    BOOL bRead = ::GetFileSizeEx(hFile, &size) && size.QuadPart < 64 * 1024 * 1024;
    if (bRead)
    {
        text.resize((size_t)size.QuadPart);
        DWORD dwRead = 0;
        bRead = text.empty() || (::ReadFile(hFile, text.data(), (DWORD)text.size(), &dwRead, NULL) &&
                                 dwRead == text.size());
    }
    ::CloseHandle(hFile);
    if (!bRead)
    {
        AfxMessageBox("导入板块失败, 请重试!");
        return 0;
    }
    std::vector<StockKey> keys;
    if (ParseBlockImportText(text.data(), text.size(), keys) == 0)
        return 0;
    CPtrArray stocks;
    for (const StockKey& key : keys)
    {
        StockEntry* pEntry = FindStockByKeyOrCurrent(&key, FALSE);
        if (pEntry != NULL)
            stocks.Add(pEntry);
    }
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL)
        pData->ModifyBlock(strBlock, BLOCK_ADD_STOCKS, &stocks, CString(), false);
    return (int)stocks.GetSize();
}

int CKqChildFrame::ShowSystemSettings(int nStartPage)
{
    if (g_frameWindowHooks.pfnShowSystemSettings == NULL)
        return IDCANCEL;
    return g_frameWindowHooks.pfnShowSystemSettings(this, nStartPage);
}
