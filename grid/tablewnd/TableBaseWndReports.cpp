// The report table window's reports: opening a report, the grid factory,
// report titles and the tab strip's notifications.
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/ReportTabFiles.h"
#include "grid/reports/GridTableReport.h"
#include "grid/KqGridTable.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/ThemedPopupMenu.h"
#include <stdlib.h>
#include <string.h>

namespace {

// Opens quote reports and keeps the tab strip, the grid and m_record in step. OpenReport settles a
// title, selects the tab for it and lets CreateGrid reuse or replace the one grid; it may then
// move on to a configured start tab. A tab change takes the other way round: OnChangeActiveTab
// reads the selected tab's descriptor and points the existing grid at it, or calls OpenReport when
// there is none. On both ways the grid gets its parameter and tab name first, then its column set,
// then InitGrid.
const char kDefaultColumnSet[] = "缺省";

// Keeps bits 8 to 11 only, so a kind word of 0x1234 gives 0x200. The record must not be NULL.
DWORD ReportKindBits(const StockInfoRecord* pRecord)
{
    return (DWORD)pRecord->lKindWord & 0xF00;
}

// Block reports take their title from the record's own name, and opening one never reloads the tab
// set.
BOOL IsBlockReport(const StockInfoRecord* pRecord)
{
    const DWORD dwKind = ReportKindBits(pRecord);
    return dwKind == 0x200 || dwKind == 0x300;
}

// The text of the first tab that shows the market report of the market
// type; empty when no tab does.
CString TabTextOfMarket(CPimCoolTab& strip, WORD wMarketType)
{
    for (int i = 0; i < strip.GetItemCount(); i++)
    {
        CoolTabItem* pItem = strip.GetTabItem(i);
        // The item's m_pData carries the tab record. Items without one, and button tabs, are
        // passed over.
        const ReportTabRecord* pTab = pItem != NULL ? static_cast<const ReportTabRecord*>(pItem->m_pData) : NULL;
        if (pTab != NULL && !pTab->IsButton() && ReportKindBits(&pTab->descriptor) == 0x100 &&
            pTab->descriptor.key.wMarketType == wMarketType)
            return pItem->m_strText;
    }
    return CString();
}

// Copies the leading bytes of the record, so ReportDataParam must match the start of
// StockInfoRecord field by field. A change to either layout has to be made in both.
ReportDataParam ToParam(const StockInfoRecord* pRecord)
{
    ReportDataParam param;
    memcpy(&param, pRecord, sizeof(param));
    return param;
}

// The set the grid's tab takes: the one the profile keeps for the tab,
// else the tab's own, else the grid's default set (the market's).
CString TabColumnSet(CKqGridTable* pGrid, LPCSTR lpszOtherwise)
{
    // The grid is asked for the set of its current tab, so callers set the tab name first.
    CString strSet;
    if (pGrid->LoadTabColumns(strSet) && !strSet.IsEmpty())
        return strSet;
    if (lpszOtherwise != NULL && *lpszOtherwise != '\0')
        return CString(lpszOtherwise);
    // strSet can hold a name even when LoadTabColumns reported failure; that name is the grid's
    // default, used only when the tab has none of its own.
    return !strSet.IsEmpty() ? strSet : CString(kDefaultColumnSet);
}

} // namespace

// The kinds CreateGrid can make a new grid for. 0x83 is not among them.
BOOL IsQuoteReportKind(long lKind)
{
    return lKind == 0x82 || lKind == 0x84 || lKind == 0x85 || lKind == 0x110;
}

// For 0x5110 the twelve values run 0x5110, 0x5120 and so on up to 0x51C0 (0x10 + 16 * 11 = 0xC0);
// for 0x5210 they run from 0x5210 to 0x52C0. Any other market type gets twelve zeros. The record
// is changed in place.
void ExpandMarketList(StockInfoRecord* pRecord)
{
    if (pRecord == NULL)
        return;
    const WORD wType = pRecord->key.wMarketType;
    for (int i = 0; i < 12; i++)
        pRecord->awValues[i] = wType == 0x5110 || wType == 0x5210 ? (WORD)((wType & 0xFF00) | (0x10 + 16 * i))
                                                                  : 0;
}

// Clears the list for other market types but, unlike ExpandMarketList, leaves that of 0x5110 and
// 0x5210 as it stands instead of rebuilding it.
void ResetMarketList(StockInfoRecord* pRecord)
{
    if (pRecord != NULL && pRecord->key.wMarketType != 0x5110 && pRecord->key.wMarketType != 0x5210)
        memset(pRecord->awValues, 0, sizeof(pRecord->awValues));
}

// --- Titles ---------------------------------------------------------------------------------

CString CTableBaseWnd::GetReportTitle(CString* pTitle, const StockInfoRecord* pRecord, CString* pMarketName, int)
{
    CString strTitle, strMarket;
    if (pRecord != NULL)
    {
        // The name is replaced before the switch, so the title of a market report and the returned
        // market name both carry the replacement.
        strMarket = GetDisplaySettings() != NULL ? GetDisplaySettings()->GetMarketTypeName(pRecord) : CString();
        if (strMarket == "贵金属")
            strMarket = "上海黄金";
        else if (strMarket == "LIBOR")
            strMarket = "现货黄金";
        // Kinds not listed leave the title empty, and OpenReport then looks for one among the
        // tabs.
        switch (ReportKindBits(pRecord))
        {
        case 0x100: strTitle = strMarket; break;
        case 0x200:
        case 0x300: strTitle = pRecord->GetName(); break;
        case 0x700: strTitle = "条件选股"; break;
        case 0xA00: strTitle = "股本权息"; break;
        case 0xB00: strTitle = "财务数据"; break;
        case 0xC00: strTitle = "财务指标"; break;
        case 0xD00: strTitle = "基金周报"; break;
        default: break;
        }
    }
    if (pTitle != NULL)
        *pTitle = strTitle;
    if (pMarketName != NULL)
        *pMarketName = strMarket;
    return strTitle;
}

void CTableBaseWnd::RenameTab(const StockInfoRecord* pRecord, int nIndex)
{
    if (pRecord == NULL)
        return;
    // A negative index means the selected tab. Only the strip's text changes; the tab record keeps
    // its name and descriptor.
    if (nIndex < 0)
        nIndex = m_tabBar.GetCurSel();
    CoolTabItem* pItem = m_tabBar.GetTabItem(nIndex);
    if (pItem == NULL)
        return;
    pItem->m_strText = GetReportTitle(NULL, pRecord, NULL, 0);
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.Invalidate(FALSE);
}

// --- Opening a report -------------------------------------------------------------------------

int CTableBaseWnd::OpenReport(const StockInfoRecord* pRecord, int nValue, int bReload)
{
    if (pRecord == NULL)
        return FALSE;
    // Taken over before anything can fail, so m_record names the requested report even when no
    // grid comes of it.
    m_record.CopyFrom(pRecord);
    // Another market class brings its own tab set (blocks keep the tabs).
    if (!IsCompactLayout() && m_pGrid != NULL && bReload &&
        ((m_pGrid->m_param.key.wMarketType ^ pRecord->key.wMarketType) & 0xF000) != 0 && !IsBlockReport(pRecord))
    {
        // The class is the top hexadecimal digit: 0x5110 and 0x5210 differ by 0x0300, which the
        // mask drops, while 0x5110 and 0x8100 leave 0xD000 and reload. LoadTabs gets a copy
        // because it takes a record it may write to.
        StockInfoRecord copy(*pRecord);
        LoadTabs(&copy, 0, CString(), NULL, NULL);
    }
    CString strTitle, strMarket;
    GetReportTitle(&strTitle, pRecord, &strMarket, nValue);
    // A market whose name is not known yet (before the markets are
    // initialised) is the tab that shows that market, never the watch list.
    if (strTitle.IsEmpty() && ReportKindBits(pRecord) == 0x100)
        strTitle = TabTextOfMarket(m_tabBar, pRecord->key.wMarketType);
    // Last resort: the text of the selected tab, or "自选板块" when no tab is selected.
    if (strTitle.IsEmpty())
    {
        CoolTabItem* pItem = m_tabBar.GetTabItem(m_tabBar.GetCurSel());
        strTitle = pItem != NULL ? pItem->m_strText : CString("自选板块");
    }
    int nIndex = -1;
    if (ReportTabRecord* pTab = SelectTabByName(strTitle, pRecord, &nIndex))
    {
        // CreateGrid compares the tab's old descriptor with the record before it overwrites it, so
        // the descriptor must not be updated ahead of this call.
        pTab->grid = CreateGrid(strMarket, pRecord, pTab, -1, TABLEWND_GRID_ID, -1, strTitle);
        pTab->SetName(strMarket);
        if (m_hWnd != NULL)
            SetWindowText(pTab->name);
        OnReportChanged(pRecord, 1);
        // Before the window exists there is no parent to ask for, so the stored m_pParentWnd is
        // used.
        SetOwnerView(m_hWnd != NULL ? GetParent() : m_pParentWnd);
    }
    // Kind 0x83 leaves the text of its tab alone.
    if (nIndex != -1 && pRecord->lValue != 0x83)
        if (CoolTabItem* pItem = m_tabBar.GetTabItem(nIndex))
            pItem->m_strText = strTitle;
    if (m_pGrid == NULL)
        return FALSE;
    const ReportDataParam param = ToParam(pRecord);
    const int nResult = m_pGrid->OnSettingsChanged(&param);
    // Results 0 and 3 need no new scroll bars; OnChangeActiveTab makes the same test.
    if (nResult != 0 && nResult != 3)
        m_pGrid->UpdateScrollBars();

    // The start page's tab: [启动首页] 报价类别 (hexadecimal) and 自选版块.
    CString strFilter;
    GetFilterMenuPath(strFilter);
    const CString strType = ReadIniValue("启动首页", "报价类别", "", strFilter);
    const CString strStartTab = ReadIniValue("启动首页", "自选版块", "", strFilter);
    // "5110" in the file is read as 0x5110. The test for empty text matters because strtol turns
    // it into 0, which would match a market type of 0.
    if (!strType.IsEmpty() && !strStartTab.IsEmpty() &&
        (WORD)strtol(strType, NULL, 16) == pRecord->key.wMarketType)
        for (int i = 0; i < m_tabBar.GetItemCount(); i++)
            if (CoolTabItem* pItem = m_tabBar.GetTabItem(i))
                if (pItem->m_strText == strStartTab)
                {
                    // Only the first tab with that text is chosen.
                    SelectAndNotify(i, i);
                    break;
                }
    // For 0x8100 the first tab wins, even over the start tab chosen above.
    if (m_tabBar.GetItemCount() > 0 && pRecord->key.wMarketType == 0x8100)
        SelectAndNotify(0, 0);
    if (m_tabBar.GetItemCount() > 0 && pRecord->key.wMarketType == 0x5110)
    {
        // With the default 0, tab 0 is selected and tab 1 removed. Removing the tab behind the
        // selected one leaves the selected index as it was.
        const int n = GetIniInt("5000", "默认外指板块索引", 0, GetReportTabIniPath());
        SelectAndNotify(n, 0);
        RemoveTab(n + 1);
    }
    return TRUE;
}

// The selection is set before the message because OnChangeActiveTab reads it from the strip and
// ignores the index sent. SendMessage returns only after the handler has run, so the notification
// can live on the stack. Without a window only the selection changes.
void CTableBaseWnd::SelectAndNotify(int nIndex, int nSentIndex)
{
    m_tabBar.SetCurSel(nIndex, TRUE);
    if (m_hWnd == NULL)
        return;
    CoolTabNotify notify = {-1, &m_tabBar};
    SendMessage(g_nMsgTabActiveChange, (WPARAM)nSentIndex, (LPARAM)&notify);
}

CKqGridTable* CTableBaseWnd::CreateGrid(const CString& strMarketName, const StockInfoRecord* pRecord,
                                       ReportTabRecord* pTab, int, UINT nWindowId, int, const CString&)
{
    // Nothing to open: the current grid stays and is returned.
    if (pRecord == NULL)
        return m_pGrid;
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    const ReportDataParam param = ToParam(pRecord);
    // The grid is reused when the tab already showed the same lValue. Without a tab, or with
    // another kind, a new grid is made.
    if (m_pGrid != NULL && pTab != NULL && pTab->descriptor.lValue == pRecord->lValue)
    {
        m_pGrid->SetReportDataParam(param);
        m_pGrid->SetTabName(strMarketName);
        // A set the grid keeps for the tab wins; else the tab's own stays.
        const CString strSet = TabColumnSet(m_pGrid, pTab->columnSet);
        pTab->SetColumnSet(strSet);
        pTab->descriptor.CopyFrom(pRecord);
        info.strColumnSet = strSet;
        m_pGrid->InitGrid(&info);
        return m_pGrid;
    }
    // Other kinds get no new grid, and m_pGrid is left untouched.
    if (!IsQuoteReportKind(pRecord->lValue))
        return NULL;
    CKqGridTable* pGrid = new CGridTableReport;
    if (m_hWnd == NULL || !pGrid->Create(CRect(0, 0, 0, 0), this, nWindowId,
                                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP))
    {
        // The flag is cleared because the object is deleted by hand on the next line.
        pGrid->m_bAutoDelete = 0;
        delete pGrid;
        return NULL;
    }
    pGrid->SetReportDataParam(param);
    pGrid->SetTabName(strMarketName);
    // Without a tab, the choice falls to the profile's set or the grid's default.
    const CString strSet = TabColumnSet(pGrid, pTab != NULL ? pTab->columnSet : NULL);
    if (pTab != NULL)
    {
        pTab->SetColumnSet(strSet);
        pTab->descriptor.CopyFrom(pRecord);
    }
    if (pRecord->lValue >= 0x61 && pRecord->lValue <= 0x68)
        info.nUnused2 = 1;
    info.strColumnSet = strSet;
    pGrid->InitGrid(&info);
    // A grid of another kind replaces the old one, which goes (unless its
    // window refuses to close) and no tab keeps.
    DeleteGrid();
    // Assigned only after DeleteGrid, which works on m_pGrid and would otherwise take the new
    // grid.
    m_pGrid = pGrid;
    RecalcLayout();
    return m_pGrid;
}

// --- The strip's notifications -------------------------------------------------------------------

LRESULT CTableBaseWnd::OnChangeActiveTab(WPARAM, LPARAM lParam)
{
    const CoolTabNotify* pNotify = reinterpret_cast<const CoolTabNotify*>(lParam);
    // A missing notification counts as -1 and is handled as a change; the four codes below are
    // ignored.
    const int nCode = pNotify != NULL ? pNotify->nCode : -1;
    if (nCode == -2 || nCode == -3 || nCode == -5 || nCode == -6)
        return 0;
    if (GetActiveChildFrame() == NULL)
        return 0;
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
        m_pGrid->SetFocus();
    // The tab comes from the strip's selection, not from the message, so senders must select
    // first.
    CoolTabItem* pItem = m_tabBar.GetTabItem(m_tabBar.GetCurSel());
    ReportTabRecord* pTab = pItem != NULL ? static_cast<ReportTabRecord*>(pItem->m_pData) : NULL;
    if (pTab == NULL)
        return 0;
    // The tab's name follows the text on the strip. For blocks the descriptor's name follows too,
    // since GetReportTitle reads a block's title from there.
    pTab->SetName(pItem->m_strText);
    if (IsBlockReport(&pTab->descriptor))
        pTab->descriptor.SetName(pTab->name);
    if (m_pGrid == NULL)
    {
        // OpenReport makes and fills the grid itself, so the steps below are skipped.
        OpenReport(&pTab->descriptor, 0, 0);
        RecalcLayout();
        return 0;
    }
    // Done before the descriptor is copied, so that m_record receives the new list further down.
    ExpandMarketList(&pTab->descriptor);
    const ReportDataParam param = ToParam(&pTab->descriptor);
    m_pGrid->SetReportDataParam(param);
    m_pGrid->SetTabName(pTab->name);
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    // Used for this display only: unlike CreateGrid, this does not write the set back to the tab.
    info.strColumnSet = TabColumnSet(m_pGrid, pTab->columnSet);
    m_pGrid->InitGrid(&info);
    const int nResult = m_pGrid->OnSettingsChanged(&param);
    if (nResult != 0 && nResult != 3)
        m_pGrid->UpdateScrollBars();
    // Serialize stores m_record, so the page file will name the tab now shown.
    m_record.CopyFrom(&pTab->descriptor);
    UpdateTitle(-1, -1, 0, 0);
    return 0;
}

LRESULT CTableBaseWnd::OnTabRButtonUp(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = reinterpret_cast<const CoolTabNotify*>(lParam);
    // In this notification nCode holds the previously selected index, not a code, and -7 stands
    // for no tab.
    const int nPrevious = pNotify != NULL ? pNotify->nCode : -7;
    const int nIndex = (int)wParam;
    if (nIndex == -7 && nPrevious == -7)
        return 0;
    m_tabBar.SetCurSel(nIndex, TRUE);
    // A right click on tab 2 while tab 0 was selected switches the report; a click on the tab
    // already selected does not reload it. The handler gets a fresh notification with -1, because
    // the previous index is not one of its codes.
    if (nIndex != nPrevious)
    {
        CoolTabNotify notify = {-1, &m_tabBar};
        OnChangeActiveTab((WPARAM)nIndex, (LPARAM)&notify);
    }
    return 0;
}
