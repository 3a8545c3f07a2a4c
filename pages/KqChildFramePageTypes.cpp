// CKqChildFrame: the page-type commands (26201-28401) the frame runs itself
// (the stock pool, the windows of later libraries) and those it hands to
// the quote board when its own page cannot take them; the block commands
// that add the selection to a block; the block lists of the menus; the
// block import from a text file.
#include "pages/KqChildFrame.h"
#include "pages/BlockImportText.h"
#include "pages/ConditionRequest.h"
#include "pages/KqControlApp.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/PageStateHooks.h"
#include "pages/PageViewClasses.h"
#include "pages/WizardViewHooks.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/DragDataParam.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "controls/PimFileDialogBase.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"

// Runs page-type commands in two ways: RunFramePageTypeCommand executes the ids that
// IsFramePageTypeCommand claims, while RunPageTypeOnQuoteBoard forwards an id to a quote board
// page if this frame has no suitable page. Windows implemented elsewhere are reached through
// g_frameWindowHooks, which starts all null. Both runners record the id in m_nLastPageTypeCommand,
// which the update handler reads for check marks. The update handlers also replace placeholder
// menu items with block lists while the menu is being walked. Adding a selection and importing a
// text file both end in CPublicData::ModifyBlock.
FrameWindowHooks g_frameWindowHooks = {};

namespace {

enum : UINT
{
    PAGE_TYPE_FIRST = 26201,
    PAGE_TYPE_LAST = 28401,
    QUOTE_BOARD_PAGE = 26201,
    COMMAND_NOTHING = 26227,
    COMMAND_SERVER_SCREENING = 27189,
    COMMAND_RANKING_ITEMS = 27220,    // 显示字段: the ranking menu's items
    COMMAND_STOCK_POOL = 27190,
    COMMAND_SCREEN_CAPTURE = 27191,
    COMMAND_MENU_PAGE_ITEM = 27331,
    COMMAND_NOT_ON_BLOCK = 26233,
    COMMON_BLOCK_FIRST = 26257,       // 26257-26262: the common blocks, from 26258
    COMMON_BLOCK_BASE = 26258,
    COMMON_BLOCK_LAST = 26262,
    LISTED_BLOCK_FIRST = 26565,       // 26565-26575: the categories' blocks, from 26566
    LISTED_BLOCK_LAST = 26575,
    BLOCK_LISTS_ITEM = 26263,         // stands for the categories' block lists
    BIG_QUOTE_FONT = 27332,           // 大字报价
    BLOCK_LIST_MENU_FIRST = 41223,
    BLOCK_LIST_MENU_LAST = 41437,
};

const long PAGE_CODE_BLOCK = 0x90;
const long MENU_PAGE_CODE = 272;

const char STOCK_POOL_NAME[] = "系统股票池";
const char IMPORT_DEFAULT_BLOCK[] = "自选股";
const long REPORT_PAGE_CODE = 130;

const char COMMON_BLOCK_SECTION[] = "常用板块";

// Each range starts one below the first id that names a block, so 26257 is accepted here although
// BlockOfAddCommand returns an empty name for it.
bool IsBlockAddCommand(UINT nID)
{
    return (nID >= COMMON_BLOCK_FIRST && nID <= COMMON_BLOCK_LAST) ||
           (nID >= LISTED_BLOCK_FIRST && nID <= LISTED_BLOCK_LAST);
}

// The block a block command stands for: the common blocks of the user's
// and the system's definition files, or the categories' blocks of
// block.def as the menu of base 26566 numbers them; empty for none.
CString BlockOfAddCommand(UINT nID)
{
    if (nID >= COMMON_BLOCK_FIRST && nID <= COMMON_BLOCK_LAST)
    {
        if (nID < COMMON_BLOCK_BASE)
            return CString();
        // Both files are read into one array, the user's first, and the id is an offset into it:
        // 26260 - 26258 picks index 2. An offset past the end gives an empty name.
        CStringArray blocks;
        CPublicData::ReadSectionEntries(COMMON_BLOCK_SECTION, blocks, GetBlockFolder() + BLOCKDEF_USER_FILE);
        CPublicData::ReadSectionEntries(COMMON_BLOCK_SECTION, blocks, GetBlockFolder() + BLOCKDEF_FILE);
        const UINT nIndex = nID - COMMON_BLOCK_BASE;
        return nIndex < (UINT)blocks.GetSize() ? blocks[nIndex] : CString();
    }
    if (nID < BLOCK_MENU_CATEGORIES_SECOND)
        return CString();
    return FindCategoryBlock(nID - BLOCK_MENU_CATEGORIES_SECOND, BLOCKDEF_FILE);
}

// The update goes on after the items that took the place of nInserted
// items of the menu from its index on.
void ContinueAfter(CCmdUI* pCmdUI, int nInserted)
{
    // Relies on MFC's menu update loop, which adds one to m_nIndex after each item. With the
    // placeholder at index 4 and 3 items inserted, 4 + 3 - 1 = 6 is stored and the loop goes on at
    // 7.
    const int nCount = pCmdUI->m_pMenu->GetMenuItemCount();
    const int nNext = (int)pCmdUI->m_nIndex + nInserted - 1;
    // With nothing inserted at index 0 the result is -1; stored unsigned, it wraps back to 0 at
    // the loop's increment.
    pCmdUI->m_nIndex = (UINT)(nNext < -1 ? -1 : nNext);
    // Set to the real count, otherwise the loop would see a shrunken menu and correct the index a
    // second time.
    pCmdUI->m_nIndexMax = nCount < 0 ? 0 : (UINT)nCount;
    // Keeps the framework from deciding the enabled state itself, which would now hit the item at
    // the changed index.
    pCmdUI->m_bEnableChanged = TRUE;
}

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
    // The kind word is compared as a whole, so a word with further bits set does not count as a
    // block report.
    if (record.lValue != REPORT_PAGE_CODE || (record.lKindWord != 0x8300 && record.lKindWord != 0x8200))
        return CString();
    return record.GetName();
}

} // namespace

// Commands that depend on a hook are claimed only while it is installed. RunFramePageTypeCommand
// relies on this and calls the hooks without testing them again.
BOOL CKqChildFrame::IsFramePageTypeCommand(UINT nID)
{
    if (IsBlockAddCommand(nID))
        return TRUE;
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
    case COMMAND_RANKING_ITEMS:
        return g_frameWindowHooks.pfnEditRankingItems != NULL;
    default:
        return FALSE;
    }
}

BOOL CKqChildFrame::OnUpdatePageTypeCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    // Only these ids get a state here. For others, or without an active page, FALSE leaves the
    // update to the caller.
    const BOOL bRuled = nID == COMMAND_NOT_ON_BLOCK || nID == BLOCK_LISTS_ITEM || nID == BIG_QUOTE_FONT ||
                        (nID >= 27321 && nID <= 27331) || (nID >= 27818 && nID <= 27868);
    CView* pPage = bRuled ? GetActiveCutPage() : NULL;
    if (pPage == NULL)
        return FALSE;
    if (nID == BLOCK_LISTS_ITEM)
    {
        // The categories' block lists take the item's place.
        if (pCmdUI->m_pMenu == NULL || pCmdUI->m_pSubMenu != NULL)
            return FALSE;
        // The item is deleted even when no block was inserted, unlike the placeholders in
        // OnUpdateBlockListCommand.
        const int nInserted =
            InsertBlockMenuAt(pCmdUI->m_pMenu, pCmdUI->m_nIndex, BLOCK_MENU_CATEGORIES, BLOCKDEF_FILE);
        pCmdUI->m_pMenu->DeleteMenu(BLOCK_LISTS_ITEM, MF_BYCOMMAND);
        ContinueAfter(pCmdUI, nInserted);
        return TRUE;
    }
    StockInfoRecord record;
    const BOOL bRecord = g_wizardViewHooks.pfnGetStockRecord != NULL && g_wizardViewHooks.pfnGetStockRecord(pPage, &record);
    // The state the framework would give it: enabled while a handler runs it.
    AFX_CMDHANDLERINFO info;
    // Passing a handler info makes OnCmdMsg only look for a handler; with NULL in its place the
    // command would be executed while the menu is merely being updated.
    info.pTarget = NULL;
    BOOL bEnable = OnCmdMsg(nID, CN_COMMAND, NULL, &info);
    // The handler lookup is narrowed for this id only: it is disabled when the page's record
    // carries the block page code. Without a record the lookup's result stands.
    if (nID == COMMAND_NOT_ON_BLOCK)
        bEnable = bEnable && !(bRecord && record.lValue == PAGE_CODE_BLOCK);
    else if (nID == BIG_QUOTE_FONT)
        pCmdUI->SetCheck(g_pageStateHooks.pfnUsesBigQuoteFont != NULL && g_pageStateHooks.pfnUsesBigQuoteFont(pPage));
    else if (nID >= 27321 && nID <= 27331)
    {
        // The record holds the id with bit 0x100 added: 27321 is 0x6AB9 and matches a kind word of
        // 0x6BB9. The bit is clear in every id from 27321 to 27331, so no two ids match the same
        // word.
        if (bRecord && record.lValue == MENU_PAGE_CODE)
            pCmdUI->SetRadio(record.lKindWord == (long)(nID | 0x100));
    }
    else if (g_pageStateHooks.pfnPageKind != NULL && g_pageStateHooks.pfnPageKind(pPage) == 15)
        pCmdUI->SetCheck(nID == m_nLastPageTypeCommand);
    // Setting the state explicitly also stops the framework from choosing one after this handler
    // returns.
    pCmdUI->Enable(bEnable);
    return TRUE;
}

BOOL CKqChildFrame::RunFramePageTypeCommand(UINT nID)
{
    if (!IsFramePageTypeCommand(nID))
        return FALSE;
    // Recorded before the command runs, and also for COMMAND_NOTHING, which has no other effect.
    m_nLastPageTypeCommand = nID;
    if (IsBlockAddCommand(nID))
    {
        AddSelectionToBlock(nID);
        return TRUE;
    }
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
    case COMMAND_RANKING_ITEMS:
    {
        // Like the other page commands it needs a page: without one the
        // quote board opens first.
        CView* pPage = GetActiveCutPage();
        // A CViewInfo page counts as no page, here as in the other commands that fall back to the
        // quote board.
        if (pPage == NULL || IsViewNamed(pPage, "CViewInfo"))
            CreatePageFrame(QUOTE_BOARD_PAGE, 1, NULL, NULL, NULL);
        // The hook gets this frame even when a quote board was just opened.
        g_frameWindowHooks.pfnEditRankingItems(this);
        break;
    }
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
    // A frame with any other kind of page keeps the command; FALSE tells the caller that it was
    // not forwarded.
    if (pPage != NULL && !IsViewNamed(pPage, "CViewInfo"))
        return FALSE;
    m_nLastPageTypeCommand = nID;
    CKqChildFrame* pBoard = CreatePageFrame(QUOTE_BOARD_PAGE, 1, NULL, NULL, NULL);
    CView* pBoardPage = pBoard != NULL && pBoard->m_hWnd != NULL ? pBoard->GetActiveCutPage() : NULL;
    // If the board's page is the one this frame already had, sending the command would return it
    // to a page that was just passed over, and it could come round again. TRUE is returned even
    // when no board page received it.
    if (pBoardPage != NULL && pBoardPage != pPage)
        pBoardPage->SendMessage(WM_COMMAND, nID, 0);
    return TRUE;
}

void CKqChildFrame::AddSelectionToBlock(UINT nID)
{
    // The page that offers the selection: this frame's page, else the
    // quote board's.
    CView* pPage = GetActiveCutPage();
    if (pPage == NULL || IsViewNamed(pPage, "CViewInfo"))
        CreatePageFrame(QUOTE_BOARD_PAGE, 1, NULL, NULL, NULL);
    // The name is looked up after the board is opened, so an id without a block may still open a
    // board but adds nothing.
    const CString strBlock = BlockOfAddCommand(nID);
    CPublicData* pData = GetDisplaySettings();
    // No stock list is passed, unlike in ImportBlockFile, which hands over its own list with
    // BLOCK_ADD_STOCKS.
    if (!strBlock.IsEmpty() && pData != NULL)
        pData->ModifyBlock(strBlock, BLOCK_ADD_STOCK, NULL, CString(), false);
}

BOOL CKqChildFrame::IsBlockListCommand(UINT nID)
{
    return nID >= BLOCK_LIST_MENU_FIRST && nID <= BLOCK_LIST_MENU_LAST;
}

BOOL CKqChildFrame::OnUpdateBlockListCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    if (!IsBlockListCommand(nID))
        return FALSE;
    pCmdUI->Enable(TRUE);
    // Ids above BLOCK_MENU_LIST_LAST are only enabled. The same holds for updates outside a menu
    // or for a submenu, where no item can be replaced.
    if (nID > BLOCK_MENU_LIST_LAST || pCmdUI->m_pMenu == NULL || pCmdUI->m_pSubMenu != NULL)
        return TRUE;
    CString strFile;
    // File numbers start at one: the first id of the range reads "block.1", the next "block.2".
    strFile.Format("block.%u", nID - BLOCK_MENU_LIST_FIRST + 1);
    const int nInserted = InsertBlockMenuAt(pCmdUI->m_pMenu, pCmdUI->m_nIndex, nID, strFile);
    // With the placeholder at 2 and 3 items inserted, it has moved to 2 + 3 = 5 and is deleted
    // there. Deleting by position matters because nID was also given to InsertBlockMenuAt, so an
    // inserted item could carry the same id. With nothing inserted the placeholder stays.
    if (nInserted > 0)
    {
        // The placeholder now follows the inserted items.
        pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nIndex + (UINT)nInserted, MF_BYPOSITION);
        ContinueAfter(pCmdUI, nInserted);
    }
    return TRUE;
}

void CKqChildFrame::RequestStockPool()
{
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    // The request goes through the active frame if there is one, while the message below is sent
    // to this frame's own window.
    SendConditionRequest(pActive != NULL ? pActive : this, STOCK_POOL_NAME, COMMAND_STOCK_POOL);
    // The page of the pool opens now; the server's block file fills it.
    DragDataParam choice;
    // A local object is enough because SendMessage returns only after the message has been
    // handled; a posted message would find the pointer dangling.
    choice.SetText(STOCK_POOL_NAME);
    if (m_hWnd != NULL)
        SendMessage(g_nMsgCompileDragData, 0x1005, (LPARAM)&choice);
}

int CKqChildFrame::ImportBlockFromText(CString strBlock)
{
    if (strBlock.IsEmpty())
        strBlock = IMPORT_DEFAULT_BLOCK;
    const CString strShown = BlockOfTablePage(GetActiveCutPage());
    // A block shown on the active page takes precedence even over a name the caller passed; the
    // default applies only when both are empty.
    if (!strShown.IsEmpty())
        strBlock = strShown;
    CPimFileDialogBase dialog(TRUE, "txt", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件(*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK)
        return 0;
    return ImportBlockFile(strBlock, dialog.GetPathName());
}

// Returns the number of stocks found for the keys in the file, or 0 on failure.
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
    // The limit of 64 MB, itself excluded, also keeps the casts of the 64-bit size to size_t and
    // DWORD lossless.
    BOOL bRead = ::GetFileSizeEx(hFile, &size) && size.QuadPart < 64 * 1024 * 1024;
    if (bRead)
    {
        text.resize((size_t)size.QuadPart);
        DWORD dwRead = 0;
        // An empty file counts as read without calling ReadFile. Otherwise the full length must
        // arrive, so a short read is treated as a failure rather than importing part of a list.
        bRead = text.empty() || (::ReadFile(hFile, text.data(), (DWORD)text.size(), &dwRead, NULL) &&
                                 dwRead == text.size());
    }
    ::CloseHandle(hFile);
    // The handle is already closed on every path, so the file is not held open while the message
    // box waits.
    if (!bRead)
    {
        AfxMessageBox("导入板块失败, 请重试!");
        return 0;
    }
    std::vector<StockKey> keys;
    // A readable file without any stock key ends silently, whereas open and read failures show a
    // message.
    if (ParseBlockImportText(text.data(), text.size(), keys) == 0)
        return 0;
    CPtrArray stocks;
    for (const StockKey& key : keys)
    {
        // Keys without a matching entry are skipped, so the result can be smaller than the number
        // of keys. The list only borrows the entries; nothing here frees them.
        StockEntry* pEntry = FindStockByKeyOrCurrent(&key, FALSE);
        if (pEntry != NULL)
            stocks.Add(pEntry);
    }
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL)
        pData->ModifyBlock(strBlock, BLOCK_ADD_STOCKS, &stocks, CString(), false);
    // Counts the entries collected, whatever ModifyBlock did with them.
    return (int)stocks.GetSize();
}

int CKqChildFrame::ShowSystemSettings(int nStartPage)
{
    // Without the hook the caller sees the same result as from a cancelled dialog.
    if (g_frameWindowHooks.pfnShowSystemSettings == NULL)
        return IDCANCEL;
    return g_frameWindowHooks.pfnShowSystemSettings(this, nStartPage);
}
