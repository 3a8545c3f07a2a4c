// The page view's page commands: the commands of the page-type range that
// reach the view (quote boards, rankings, blocks, sub-market boards) turned
// into a security record and opened as a page.
#include "chart/pageview/ViewCutPage.h"
#include "grid/rightpanel/DlgMassData.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "grid/KqGridTable.h"
#include "grid/tables/TableBaseWnd.h"
#include "market/MarketTables.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageCommandRecords.h"
#include "toolbars/DlgToolBarStatus.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"

// Command ids pass through three stages here. OnPageTypeCommand decides whether an id belongs to
// the view, and RunPageCommand first serves the ids that act on the table window directly. For the
// rest it edits a copy of m_record, which RunBlockOrMarketCommand fills by id range while
// reporting through nRoute whether anything should open. The finished record then goes to the
// ranking display, to the current page in place, or to a page opening, depending on the route and
// on m_record.lValue.
RunBlockManagerFn g_pfnRunBlockManager = NULL;

namespace {

// Both ends of each FIRST/LAST pair are inclusive, and the list positions computed below depend on
// the FIRST values.
enum
{
    BLOCK_MANAGER_USER = 26236,
    BLOCK_MANAGER_SYSTEM = 26264,
    BLOCK_MANAGER_MODE_USER = 8,
    BLOCK_MANAGER_MODE_SYSTEM = 4,
    BLOCK_MANAGER_GO_ON = 2,         // the dialog's result after which the block opens
    SYSTEM_BLOCK_FIRST = 26265,
    SYSTEM_BLOCK_LAST = 26564,
    BLOCK_CATEGORY_FIRST = 27038,
    BLOCK_CATEGORY_LAST = 27107,
    RANKING_FIRST = 27108,
    RANKING_LAST = 27188,
    RANKING_MENU_OFFSET = 471,
    BLOCK_TABLE_FIRST = 27209,
    BLOCK_TABLE_LAST = 27219,
};

// Route of a page command's record.
enum
{
    ROUTE_NONE = 0,      // nothing opens
    ROUTE_OPEN = 1,      // the record opens as a page (step 5)
    ROUTE_RANKING = 2,   // the comprehensive ranking, and nothing more
};

// The flag-1 variants of the block menus back to their own ids.
UINT MapBlockMenuVariant(UINT n)
{
    // The four variant ranges adjoin each other but have different offsets: 27475 gives 26236,
    // 27496 gives 26264, 27797 gives 26576 and 27818 gives 26637. Ids outside them come back
    // unchanged, so mapping an already mapped id does no harm.
    if (n >= 27475 && n <= 27495)
        return n - 1239;
    if (n >= 27496 && n <= 27796)
        return n - 1232;
    if (n >= 27797 && n <= 27817)
        return n - 1221;
    if (n >= 27818 && n <= 27868)
        return n - 1181;
    return n;
}

// The whole word must match, so 0x5111 does not qualify. For types outside this pair the callers
// clear awValues.
bool IsOverseasIndexGroup(WORD w)
{
    return w == 0x5110 || w == 0x5210;
}

// The commands of the page-type range that the page view answers.
bool IsNamedPageCommand(UINT n)
{
    // Mapping first lets the ranges below list base ids only; 27475, for example, is accepted as
    // 26236.
    n = MapBlockMenuVariant(n);
    return (n >= 26201 && n <= 26207) || (n >= 26211 && n <= 26217) || (n >= 26221 && n <= 26226) ||
           (n >= 26229 && n <= 26256) || (n >= 26264 && n <= SYSTEM_BLOCK_LAST) || (n >= 26576 && n <= 27219) ||
           (n >= 27221 && n <= 27332);
}

} // namespace

BOOL CViewCutPage::RunBlockManagerCommand(UINT nCommand)
{
    const int nMode = nCommand == BLOCK_MANAGER_USER ? BLOCK_MANAGER_MODE_USER : BLOCK_MANAGER_MODE_SYSTEM;
    // Without an installed callback the result is 0, which differs from BLOCK_MANAGER_GO_ON, so
    // the command ends with FALSE.
    const int nResult = g_pfnRunBlockManager != NULL ? g_pfnRunBlockManager(nMode, this) : 0;
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (nResult != BLOCK_MANAGER_GO_ON || pTable == NULL)
        return FALSE;
    // The block is read from the selected tab only after the dialog has returned, so a selection
    // changed meanwhile counts.
    CPimCoolTab& bar = pTable->GetTabBar();
    CoolTabItem* pItem = bar.m_hWnd != NULL ? bar.GetTabItem(bar.GetCurSel()) : NULL;
    // A tab whose name is no file name of the block folder names no block.
    const CString strName = pItem != NULL ? CleanBlockName(pItem->m_strText) : CString();
    if (strName.IsEmpty())
        return FALSE;
    StockInfoRecord* pParams = pTable->GetStockInfo();
    const BOOL bExists = ::GetFileAttributesA(GetBlockFilePath(strName)) != INVALID_FILE_ATTRIBUTES;
    // The table's record carries the name back to RunBlockOrMarketCommand. It is emptied when the
    // block has no file, so a stale name does not stay behind.
    if (pParams != NULL)
        pParams->SetName(bExists ? (LPCSTR)strName : "");
    return bExists;
}

// Returns 1 when the id falls in one of the ranges handled here, even if nothing can be opened;
// nRoute then stays ROUTE_NONE. Returns 0 for other ids, so that the caller goes on to its
// remaining cases.
int CViewCutPage::RunBlockOrMarketCommand(UINT nCommand, StockInfoRecord& record, int& nRoute)
{
    nRoute = ROUTE_NONE;
    const UINT n = MapBlockMenuVariant(nCommand);
    CPublicData* pData = GetDisplaySettings();
    if (n == BLOCK_MANAGER_USER || n == BLOCK_MANAGER_SYSTEM)
    {
        if (!RunBlockManagerCommand(n))
            return 1;
        // The table's block opens again.
        CTableBaseWnd* pTable = GetTableBaseWnd();
        StockInfoRecord* pParams = pTable != NULL ? pTable->GetStockInfo() : NULL;
        record.lValue = 130;
        record.lKindWord = n == BLOCK_MANAGER_USER ? 0x8300 : 0x8200;
        record.SetName(pParams != NULL ? pParams->GetName() : CString());
        nRoute = ROUTE_OPEN;
        return 1;
    }
    if (n >= BLOCK_MENU_USER && n < BLOCK_MENU_USER + BLOCK_MENU_USER_LIMIT)
    {
        if (ResolveUserBlockCommand(n, record))
            nRoute = ROUTE_OPEN;
        return 1;
    }
    if (n >= SYSTEM_BLOCK_FIRST && n <= SYSTEM_BLOCK_LAST)
    {
        CStringArray names;
        if (pData != NULL)
            pData->GetBlockList(BLOCKLIST_SYSTEM, &names, NULL);
        // The position counts from 0: 26265 is names[0] and 26564 is names[299]. A position past
        // the list or an empty name leaves the route at ROUTE_NONE.
        const INT_PTR i = (INT_PTR)(n - SYSTEM_BLOCK_FIRST);
        if (i < names.GetSize() && !names[i].IsEmpty())
        {
            record.lValue = 130;
            record.lKindWord = 0x8200;
            record.SetName(names[i]);
            nRoute = ROUTE_OPEN;
        }
        return 1;
    }
    if (n >= 26576 && n <= 26636)
    {
        const int nType = GetSubMarketOfCommand((int)n);
        if (nType < 0)
            return 1;
        record.lValue = 130;
        record.lKindWord = 0x8100;
        record.key.wMarketType = (WORD)nType;
        // The caller has already cleared awValues unless the page's old type was one of the two
        // groups. This second test covers the new type, so the values survive only when both types
        // belong to the pair.
        if (!IsOverseasIndexGroup(record.key.wMarketType))
            memset(record.awValues, 0, sizeof(record.awValues));
        nRoute = ROUTE_OPEN;
        return 1;
    }
    if (n >= 26637 && n <= 27037)
    {
        // Two ids have fixed types and bypass the lookup that serves the rest of the range.
        const WORD wType = n == 26857 ? 0x5C00 : n == 26871 ? 0x5903 : (WORD)GetSubMarketOfCommand((int)n);
        record.key.wMarketType = wType;
        // On a page with lValue 114 only the market type changes, because RunPageCommand shows the
        // record in place with that lValue.
        if (m_record.lValue != 114)
        {
            record.lValue = 130;
            record.lKindWord = 0x8100;
            ExpandMarketList(&record);
        }
        nRoute = ROUTE_OPEN;
        return 1;
    }
    if (n >= BLOCK_CATEGORY_FIRST && n <= BLOCK_CATEGORY_LAST)
    {
        CStringArray names;
        CPublicData::ReadSectionEntries("@股票特别分类@", names, GetBlockFolder() + "UsrDefblock.def");
        // Entry 0 of the section is not reachable: 27038 gives names[1] and 27107 gives names[70].
        const INT_PTR i = (INT_PTR)(n - (BLOCK_CATEGORY_FIRST - 1));
        if (i < names.GetSize() && !names[i].IsEmpty())
        {
            record.lValue = 130;
            // A name known to the public data gets the same kind word as a user block, any other
            // that of a system block. Without public data it is 0x8200.
            record.lKindWord = pData != NULL && pData->BlockExists(names[i]) ? 0x8300 : 0x8200;
            record.SetName(names[i]);
            nRoute = ROUTE_OPEN;
        }
        return 1;
    }
    if (n >= RANKING_FIRST && n <= RANKING_LAST)
    {
        // The offset moves the ranking ids onto the sub-market ids: 27108 becomes 26637 and 27188
        // becomes 26717.
        const int nType = GetSubMarketOfCommand((int)(n - RANKING_MENU_OFFSET));
        record.lValue = 272;
        record.lKindWord = 0x804A;
        record.key.wMarketType = (WORD)nType;
        nRoute = ROUTE_RANKING;
        return 1;
    }
    if (n >= BLOCK_TABLE_FIRST && n <= BLOCK_TABLE_LAST)
    {
        // The lock object lives until the return, so the table and entry pointers are used only
        // within its scope.
        CMarketTablesLock lock;
        MarketTable* pTable = GetMarketTableOfType(0x1400);
        StockEntry* pEntry = pTable != NULL ? pTable->GetStockAt((int)(n - BLOCK_TABLE_FIRST)) : NULL;
        if (pEntry != NULL)
        {
            record.lValue = 130;
            record.lKindWord = 0x8100;
            record.key.wMarketType = pEntry->m_key.wMarketType;
            nRoute = ROUTE_OPEN;
        }
        return 1;
    }
    return 0;
}

int CViewCutPage::RunPageCommand(UINT nCommand)
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    // The table window's own commands.
    if (nCommand == 26217 || nCommand == 26234 || nCommand == 26235 || (nCommand >= 27221 && nCommand <= 27280))
    {
        if (pTable == NULL)
            return 0;
        pTable->DoRankingCommand(nCommand);
        return 1;
    }
    if (nCommand >= 27281 && nCommand <= 27291)
        return 0;
    if (nCommand == 27332)
    {
        CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
        if (pGrid == NULL)
            return 0;
        pGrid->Reload();
        return 1;
    }

    // Working on a copy leaves the page's own record as it was when a command turns out to open
    // nothing.
    StockInfoRecord record = m_record;
    if (!IsOverseasIndexGroup(record.key.wMarketType))
        memset(record.awValues, 0, sizeof(record.awValues));
    int nRoute = ROUTE_NONE;
    if (nCommand == 26233)
    {
        // The table's current security in the detail table; on a page
        // without a table (the order book of a security page) the page's.
        StockEntry* pEntry =
            pTable != NULL ? pTable->GetCurStock() : FindStockByKeyOrCurrent(&m_record.key, 0);
        if (pEntry == NULL)
            return 0;
        record.key = pEntry->m_key;
        record.lValue = 104;
        return OpenPageForStock(&record, 26023, 1);
    }
    // A claimed command without a route ends here and is not offered to the fixed page records
    // below.
    if (RunBlockOrMarketCommand(nCommand, record, nRoute))
    {
        if (nRoute == ROUTE_NONE)
            return 0;
    }
    else if (nCommand == 27292 || nCommand == 27296 || nCommand == 27297)
        nRoute = ROUTE_OPEN;
    else if (GetFixedPageCommandRecord(nCommand, record))
        nRoute = ROUTE_OPEN;
    else
        return 0;
    // A page with lValue 153 keeps it for boards and rankings alike, so this must precede the
    // ranking exit.
    if (m_record.lValue == 153 && (record.lValue == 130 || record.lValue == 272))
        record.lValue = 153;
    if (nRoute == ROUTE_RANKING)
        return ShowRecordPage(&record);
    if (m_record.lValue == 114)
    {
        // A star-field page keeps its kind: the trend page of command 30024.
        record.lValue = 114;
        ShowRecord(&record);
        RelayoutPage(-1);
        return 1;
    }
    // The result is kept until the end, since the status message follows whether or not a page
    // opened.
    int nOpened = OpenPageOfType(&record, 26201, 1);
    // The hypertext strip of the main frame's status bar shows the page of the command.
    if (CDlgToolBarStatus::GetInfoStripOption() != 0)
    {
        DockBarHost* pHost = dynamic_cast<DockBarHost*>(AfxGetMainWnd());
        CDlgToolBarStatus* pStatus = pHost != NULL
            ? DYNAMIC_DOWNCAST(CDlgToolBarStatus, FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_STATUS))
            : NULL;
        if (pStatus != NULL)
            pStatus->ShowInfoMessage((int)nCommand);
    }
    return nOpened;
}

// The result says only that the id is one of the view's. RunPageCommand's own result is dropped,
// so 27281 yields TRUE although it opens nothing.
BOOL CViewCutPage::OnPageTypeCommand(UINT nID)
{
    if (!IsNamedPageCommand(nID))
        return FALSE;
    RunPageCommand(nID);
    return TRUE;
}

void CViewCutPage::OnMassData()
{
    CDlgMassData::ShowMassData(AfxGetMainWnd());
}

