// The ranking, block and market menus of the report pages.
#include "grid/tablewnd/ReportMenus.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/reports/RankingMenuItem.h"
#include "grid/DlgDisplayField.h"
#include "grid/GridDialogsRes.h"
#include "grid/KqGridTable.h"
#include "base/PublicData.h"
#include "market/MarketTables.h"
#include "pages/KqChildFrame.h"
#include "pages/MarketMenus.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageMenuHooks.h"
#include "pages/PimCoolTab.h"
#include "pages/ThemedPopupMenu.h"
#include <string.h>

namespace {

// A half-open range: slots 30 to 35 of the sub-market arrays.
const int kAllGroupsFirst = 30;
const int kAllGroupsEnd = 36;

// Compares the trimmed name exactly and returns any other name trimmed but otherwise unchanged.
// Both the sub-market items and the market class menus pass their names through here, so a new
// display name needs adding only once.
CString MarketDisplayName(CString strName)
{
    strName.Trim();
    if (strName == "贵金属")
        return "上海黄金";
    if (strName == "LIBOR")
        return "现货黄金";
    return strName;
}

// A null list excludes nothing. The pointer is tested in the loop condition, before GetSize is
// called on it.
BOOL IsExcluded(const CDWordArray* pExclude, DWORD dwType)
{
    for (INT_PTR i = 0; pExclude != NULL && i < pExclude->GetSize(); i++)
        if (pExclude->GetAt(i) == dwType)
            return TRUE;
    return FALSE;
}

// The report table window shown by the frame's active page, or null.
CTableBaseWnd* ActiveTableOf(CKqChildFrame* pFrame, CWnd** ppView)
{
    CWnd* pView = pFrame->GetActiveView();
    // Handed out before the checks, so a caller that gets a null table can still tell a page
    // without a table from a frame without a page.
    if (ppView != NULL)
        *ppView = pView;
    if (pView == NULL || pView->m_hWnd == NULL)
        return NULL;
    for (HWND h = ::GetWindow(pView->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        // FromHandlePermanent gives null for a window no framework object is attached to, so
        // foreign children are passed over. The table's own WS_VISIBLE bit is tested rather than
        // IsWindowVisible, so it counts even while a parent is hidden.
        CWnd* pChild = CWnd::FromHandlePermanent(h);
        if (pChild != NULL && pChild->IsKindOf(RUNTIME_CLASS(CTableBaseWnd)) &&
            (::GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE) != 0)
            return (CTableBaseWnd*)pChild;
    }
    return NULL;
}

CString EntryText(int nNumber, const char* pszText)
{
    // Always copies 32 bytes, so pszText must point to a field at least that long. The 33rd byte
    // ends a text that fills the field without a terminator.
    char szText[33];
    memcpy(szText, pszText, 32);
    szText[32] = '\0';
    CString strItem;
    strItem.Format("%i、%s", nNumber, szText);
    return strItem;
}

BOOL StockMenuHandler(int nMode, int x, int y, CKqChildFrame* pFrame, const CDWordArray* pTypes,
                      const CDWordArray* pSecond, LPCSTR lpszText)
{
    // The ranking mode ignores the type lists and the text. For the other modes a null text
    // becomes an empty title, which PopupBlockTabMenu replaces by its default caption.
    if (nMode == COOLTAB_RANKING_MENU)
        return PopupRankingMenu(x, y, pFrame, NULL);
    return PopupBlockTabMenu(nMode, x, y, pFrame, pTypes, pSecond, lpszText != NULL ? lpszText : "");
}

// The page frames' ranking popup (30047): the ranking items alone, without
// the separator that parts them from a menu's own items.
BOOL FillFrameRankingMenu(CKqChildFrame* pFrame, CMenu* pPopup)
{
    // Inserting at position 0 makes PopupRankingMenu put its separator at index 0, which is where
    // it is looked for and removed below.
    RankingMenuInsertion insertion = {RANKING_FIRST_COMMAND, 0, pPopup, 0};
    if (!PopupRankingMenu(0, 0, pFrame, &insertion))
        return FALSE;
    if (pPopup->GetMenuItemCount() > 0 && (pPopup->GetMenuState(0, MF_BYPOSITION) & MF_SEPARATOR))
        pPopup->DeleteMenu(0, MF_BYPOSITION);
    return pPopup->GetMenuItemCount() > 0;
}

// 27220: the ranking menu's items edited in the field chooser.
void EditRankingItems(CWnd* pFrame)
{
    CDlgDisplayField dialog(pFrame, IDD_RANKING_FIELDS);
    dialog.DoModal();
}

} // namespace

void InstallReportStripMenus()
{
    g_pageMenuHooks.pfnFillRankingMenu = &FillFrameRankingMenu;
    g_frameWindowHooks.pfnEditRankingItems = &EditRankingItems;
    // The handler is installed first because the call is what returns the previous one. A
    // different handler found there is put back, so one installed earlier keeps its place; a
    // repeated call finds this same handler and leaves it.
    CoolTabStockMenu pPrevious = SetCoolTabStockMenu(&StockMenuHandler);
    if (pPrevious != NULL && pPrevious != &StockMenuHandler)
        SetCoolTabStockMenu(pPrevious);
}

// --- Ranking menu ----------------------------------------------------------------------------------

BOOL PopupRankingMenu(int x, int y, CWnd* pOwner, RankingMenuInsertion* pInsertion)
{
    // Stays -1 unless the active page shows a table with a grid. The menu is still built then,
    // with no current ranking to check.
    int nRanking = -1;
    BYTE cDirection = 0;
    if (pOwner != NULL && pOwner->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
    {
        CWnd* pView = NULL;
        CTableBaseWnd* pTable = ActiveTableOf((CKqChildFrame*)pOwner, &pView);
        // A frame without an active page ends the call in both modes; a page without a table does
        // not.
        if (pView == NULL)
            return FALSE;
        if (pTable != NULL && pTable->GetGridTable() != NULL)
        {
            nRanking = pTable->GetGridTable()->GetReportMode();
            // Decides which of an item's two commands is checked: 0 checks command1, any other
            // value command2.
            cDirection = pTable->GetGridTable()->m_bAscending;
        }
    }
    CStringArray keys;
    ReadRankingMenuKeys(keys);
    // Without an insertion record the menu is built and tracked here; with one, the items go into
    // the caller's menu and nothing is shown.
    if (pInsertion == NULL)
    {
        CMenu menu;
        menu.CreatePopupMenu();
        int nNumber = 0;
        for (INT_PTR e = 0; e < keys.GetSize(); e++)
        {
            RankingMenuItem item;
            if (!ReadRankingMenuItem(keys[e], item))
                continue;
            const BOOL bMatch = item.columnId == nRanking;
            if (item.command1 != 0)
            {
                UINT nFlags = MF_STRING | (bMatch && cDirection == 0 ? MF_CHECKED : 0);
                // The column breaks follow e, the key's index, which also counts keys skipped
                // above, and not the number shown to the user. The test e > 0 keeps a break off
                // the first entry, as 0 is a multiple of everything.
                if (e > 0 && e % RANKING_MENU_BAR_EVERY == 0)
                    nFlags |= MF_MENUBARBREAK | MF_MENUBREAK;
                // The number counts entries, not keys: if the first two keys each have both
                // commands, they are numbered 1, 2 and 3, 4.
                menu.AppendMenu(nFlags, (UINT)item.command1, EntryText(++nNumber, item.text1));
            }
            if (item.command2 != 0)
            {
                UINT nFlags = MF_STRING | (bMatch && cDirection != 0 ? MF_CHECKED : 0);
                if (e > 0 && e % RANKING_MENU_BREAK_EVERY == 0)
                    nFlags |= MF_MENUBREAK;
                menu.AppendMenu(nFlags, (UINT)item.command2, EntryText(++nNumber, item.text2));
            }
        }
        // Tracked while the local menu still exists; its handle is destroyed on return. TRUE is
        // returned whether or not an entry was picked.
        TrackThemedPopupMenu(pOwner, &menu, x, y, REPORT_MENU_FLAGS);
        return TRUE;
    }
    CMenu* pMenu = pInsertion->pMenu;
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return FALSE;
    // Deleting by command passes over commands the menu does not hold. It comes before nPosition
    // is used, so the caller's position must count the items as they stand after this removal.
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
        pMenu->DeleteMenu((UINT)(pInsertion->nFirstCommand + i), MF_BYCOMMAND);
    int nNumber = 0;
    int nRead = 0;
    // Kept apart because nPosition moves on with every item, while the separator has to go in at
    // the original place.
    const int nStart = pInsertion->nPosition;
    for (INT_PTR e = 0; e < keys.GetSize(); e++)
    {
        RankingMenuItem item;
        if (!ReadRankingMenuItem(keys[e], item))
            continue;
        nRead++;
        const BOOL bMatch = item.columnId == nRanking;
        const UINT nBreak = e > 0 && e % RANKING_MENU_BREAK_EVERY == 0 ? MF_MENUBREAK : 0;
        if (item.command1 != 0)
            pMenu->InsertMenu((UINT)pInsertion->nPosition++,
                              MF_BYPOSITION | MF_STRING | nBreak | (bMatch && cDirection == 0 ? MF_CHECKED : 0),
                              (UINT)item.command1, EntryText(++nNumber, item.text1));
        if (item.command2 != 0)
            pMenu->InsertMenu((UINT)pInsertion->nPosition++,
                              MF_BYPOSITION | MF_STRING | (bMatch && cDirection != 0 ? MF_CHECKED : 0),
                              (UINT)item.command2, EntryText(++nNumber, item.text2));
    }
    // The separator goes before the first item inserted, so that it parts
    // the ranking items from the menu's own.
    if (nRead > 0)
    {
        // Inserted last, it pushes the ranking items down by one. With a start of 5 and four items
        // these sit at 5 to 8 and nPosition is 9; the separator takes 5, the items move to 6 to 9
        // and nPosition becomes 10.
        pMenu->InsertMenu((UINT)nStart, MF_BYPOSITION | MF_SEPARATOR);
        pInsertion->nPosition++;
    }
    else
        pInsertion->nPosition--;
    // Counts the whole menu, including the caller's own items and the separator.
    pInsertion->nItemCount = pMenu->GetMenuItemCount();
    return TRUE;
}

// --- Sub-markets and markets -------------------------------------------------------------------------

BOOL AppendSubMarketItems(CMenu* pMenu, int nMarketType, short nCheckedType, const CDWordArray* pExclude)
{
    if (pMenu == NULL)
        return FALSE;
    // Held to the end of the function, because pTable and its names are read until the last item
    // is appended.
    CMarketTablesLock lock;
    const WORD wType = (WORD)nMarketType;
    // Type 0x1140 has no lookup of its own: it stands for the group slots inside the table of
    // 0x1100.
    MarketTable* pTable = GetMarketTableOfType(wType == 0x1140 ? (WORD)0x1100 : wType);
    if (pTable == NULL || pTable->m_nSubMarketCount <= 0)
        return FALSE;
    BOOL bAppended = FALSE;
    if (wType != 0x1140)
    {
        // The stored count is capped to the size of the arrays indexed below.
        const int nCount = pTable->m_nSubMarketCount < MAX_SUB_MARKETS ? pTable->m_nSubMarketCount : MAX_SUB_MARKETS;
        for (int i = 0; i < nCount; i++)
        {
            const SubMarketInfo& info = pTable->m_subMarkets[i];
            // The length is bounded by the field size, so a name that fills its field without a
            // terminator does not run into the next one.
            CString strName(pTable->m_szSubMarketNames[i],
                            (int)strnlen(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE));
            strName.Trim();
            // A sub-market is left out when it has no name, no stocks or no positive command, or
            // when its full 16-bit type is in the exclusion list.
            if (strName.IsEmpty() || info.nStockCount <= 0 || IsExcluded(pExclude, info.wMarketType) ||
                pTable->m_lCommandIds[i] <= 0)
                continue;
            // The checked type is compared as a WORD, so the callers' -1 becomes 0xFFFF and
            // matches no ordinary type.
            pMenu->AppendMenu(MF_STRING | (info.wMarketType == (WORD)nCheckedType ? MF_CHECKED : 0),
                              (UINT)pTable->m_lCommandIds[i], MarketDisplayName(strName));
            bAppended = TRUE;
        }
        return bAppended;
    }
    // The program's "all" groups of the Shanghai/Shenzhen table.
    for (int i = kAllGroupsFirst; i < kAllGroupsEnd && i < MAX_SUB_MARKETS; i++)
    {
        CString strName(pTable->m_szSubMarketNames[i],
                        (int)strnlen(pTable->m_szSubMarketNames[i], MarketTable::SUB_MARKET_NAME_SIZE));
        strName.Trim();
        // The groups are matched by parts of the type: the check mark by the low byte, the
        // exclusion by the low four bits. A slot of type 0x1142 gives 0x42, is checked for any
        // nCheckedType ending in 0x42, and is dropped when the list holds 2. Unlike above, the
        // list must therefore hold these small numbers and not full types.
        const BYTE cType = (BYTE)pTable->m_subMarkets[i].wMarketType;
        if (strName.IsEmpty() || IsExcluded(pExclude, cType & 0xF) || pTable->m_lCommandIds[i] <= 0)
            continue;
        pMenu->AppendMenu(MF_STRING | (cType == (BYTE)nCheckedType ? MF_CHECKED : 0), (UINT)pTable->m_lCommandIds[i],
                          strName);
        bAppended = TRUE;
    }
    return bAppended;
}

int AppendMarketMenus(CMenu* pMenu, int nMarketClass, BOOL bNewColumn, BOOL bSeparatorsBetween,
                      BOOL bLeadingSeparator)
{
    if (pMenu == NULL)
        return 0;
    // Taken before the filling, so that the loop below renames only the items added by this call.
    const int nFirst = pMenu->GetMenuItemCount();
    const int nAdded = FillMarketClassMenu(pMenu, nMarketClass, bNewColumn, bSeparatorsBetween, bLeadingSeparator);
    // The two market names the menus show otherwise.
    for (int i = nFirst; i < (int)pMenu->GetMenuItemCount(); i++)
    {
        CString strText;
        pMenu->GetMenuString((UINT)i, strText, MF_BYPOSITION);
        const CString strShown = MarketDisplayName(strText);
        // Separators have no text and are skipped. MarketDisplayName also trims, so a name with
        // blanks around it is rewritten too.
        if (!strText.IsEmpty() && strShown != strText)
        {
            MENUITEMINFOA info;
            memset(&info, 0, sizeof(info));
            info.cbSize = sizeof(info);
            // With only the string in the mask, the item's command, state and submenu stay as they
            // were. The item is addressed by position, since a submenu entry has no command to
            // find it by.
            info.fMask = MIIM_STRING;
            info.dwTypeData = const_cast<LPSTR>((LPCSTR)strShown);
            ::SetMenuItemInfoA(pMenu->m_hMenu, (UINT)i, TRUE, &info);
        }
    }
    return nAdded;
}

// --- Block and market menu ------------------------------------------------------------------------------

BOOL PopupBlockTabMenu(int nMode, int x, int y, CWnd* pOwner, const CDWordArray* pMarketTypes,
                       const CDWordArray* pExclude, CString strTitle)
{
    const StockInfoRecord* pCurrent = NULL;
    if (pOwner != NULL && pOwner->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
    {
        CWnd* pView = NULL;
        CTableBaseWnd* pTable = ActiveTableOf((CKqChildFrame*)pOwner, &pView);
        // A page that is itself a tab host answers for its security before the table does. The
        // cast of a null view gives null, so a frame without a page simply leaves pCurrent null.
        if (ReportTabHost* pHost = dynamic_cast<ReportTabHost*>(pView))
            pCurrent = pHost->GetHostStockInfo();
        else if (pTable != NULL)
            pCurrent = pTable->GetStockInfo();
    }
    short nChecked = -1;
    // The mask ignores the top digit: 0x8100 & 0xF00 is 0x100, so such a report has its market
    // checked, while 0x8200 gives 0x200 and does not. A check on a sub-market and one on a block,
    // decided further down, thus exclude each other.
    if (pCurrent != NULL && (pCurrent->lKindWord & 0xF00) == 0x100)
        nChecked = (short)pCurrent->key.wMarketType;
    CMenu menu;
    menu.CreatePopupMenu();
    BOOL bSubMarkets = FALSE;
    BOOL bPreviousAdded = FALSE;
    for (INT_PTR i = 0; pMarketTypes != NULL && i < pMarketTypes->GetSize(); i++)
    {
        // The separator goes in before it is known whether this group adds anything. If it adds
        // nothing the flag turns false, so the next group gets no second separator: a filled, an
        // empty and a filled group leave exactly one between them.
        if (bPreviousAdded)
            menu.AppendMenu(MF_SEPARATOR);
        bPreviousAdded = AppendSubMarketItems(&menu, (int)pMarketTypes->GetAt(i), nChecked, pExclude);
        bSubMarkets |= bPreviousAdded;
    }
    // A separator left at the end by a group that added nothing goes.
    const int nLast = (int)menu.GetMenuItemCount() - 1;
    if (nLast >= 0 && (menu.GetMenuState((UINT)nLast, MF_BYPOSITION) & MF_SEPARATOR))
        menu.DeleteMenu((UINT)nLast, MF_BYPOSITION);
    CString strCurrentBlock;
    if (pCurrent != NULL && ((pCurrent->lKindWord & 0xFF00) == 0x8200 || (pCurrent->lKindWord & 0xFF00) == 0x8300))
        strCurrentBlock = pCurrent->GetName();
    if (nMode == 0x300 || nMode == 0x200)
    {
        const CString strCaption = nMode == 0x300 ? CString("自定义板块")
                                                  : (strTitle.IsEmpty() ? CString("查看系统板块") : strTitle);
        // The caption is grayed and has command 0, so it cannot be chosen. It starts a new column
        // only when sub-market items stand before it.
        menu.AppendMenu(MF_STRING | MF_GRAYED | (bSubMarkets ? MF_MENUBARBREAK : 0), 0, strCaption);
        if (nMode == 0x300)
            FillUserBlockMenu(&menu, BLOCK_MENU_USER, strCurrentBlock);
        else if (CPublicData* pData = GetDisplaySettings())
        {
            const int nCount = pData->GetSystemBlockCount();
            if (nCount > 0)
                menu.AppendMenu(MF_SEPARATOR);
            for (int i = 0; i < nCount && i < BLOCK_MENU_SYSTEM_LIMIT; i++)
            {
                const CString strBlock = pData->GetSystemBlockName(i);
                // The command carries the block's index, so the items must keep the order of
                // GetSystemBlockName; the limit in the loop bounds the range of commands used. The
                // name is compared without regard to case.
                menu.AppendMenu(MF_STRING | (strBlock.CompareNoCase(strCurrentBlock) == 0 ? MF_CHECKED : 0),
                                (UINT)(BLOCK_MENU_SYSTEM + i), strBlock);
            }
        }
    }
    // Only a leading separator is dropped: every real item stays.
    if (menu.GetMenuItemCount() > 1 && (menu.GetMenuState(0, MF_BYPOSITION) & MF_SEPARATOR))
        menu.DeleteMenu(0, MF_BYPOSITION);
    // The menu is a local object whose handle is destroyed on return, so tracking has to be over
    // by then. The result is TRUE whatever the user picks.
    TrackThemedPopupMenu(pOwner, &menu, x, y, REPORT_MENU_FLAGS);
    return TRUE;
}
