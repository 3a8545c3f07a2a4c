// The report table window's tab sets: parsing a tab definition, loading a
// set from the page's lines or the ini files, finding the tab of a report
// and removing tabs.
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/ReportTabFiles.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/KqGridTable.h"
#include "base/StringTokens.h"
#include "base/SysPath.h"
#include "market/MarketTables.h"
#include "pages/KqChildFrame.h"
#include <stdlib.h>

namespace {

// Holds the table window's report tabs in three places: records in m_tabs, strip items in m_tabBar
// whose data pointer is the record, and the raw definition lines in m_tabLines. LoadTabs and
// ReloadTabs empty these and refill them by passing "key=value" lines to ParseTabLine, which
// builds the record and its item. Lookups go from a strip item to its record; SelectTabByName and
// FindOrAddTab may add a record when none fits. m_tabs owns its records, while m_scratchTab is a
// member that is shown as a tab without being in that array.
const char kMarketNameKey[] = "市场名";
// Bounds the writes into descriptor.awValues, so it must not exceed that array's length.
const int kMarketListSize = 12;

long HexField(const CString& strField)
{
    // Reads up to the first character that is no hex digit: "82" and "0x82" both give 130, and a
    // field without leading digits gives 0.
    return strtol(strField, NULL, 16);
}

BOOL IsBlockKind(DWORD dwFlags)
{
    // Only bits 8 to 11 carry the kind: 0x1234 & 0xF00 is 0x200, so it counts as a block kind.
    const DWORD dwKind = dwFlags & 0xF00;
    return dwKind == 0x200 || dwKind == 0x300;
}

} // namespace

// --- Parsing ------------------------------------------------------------------------------------

ReportTabRecord* CTableBaseWnd::ParseTabLine(CString strKey, CString strValue, ReportTabRecord* pParent)
{
    // The value reads "type;kind;markets[;columns[;image[;section]]]", numbers in hex. The first
    // three fields are required; the optional ones are recognised by the field count alone.
    CStringArray fields;
    if (TokenizeString(strValue, ";", fields) < 3)
        return NULL;
    ReportTabRecord* pRecord = new ReportTabRecord;
    pRecord->owner = this;
    pRecord->SetName(strKey);
    pRecord->descriptor.lValue = HexField(fields[0]);
    // strtoul keeps a kind word with the top bit set; strtol would clamp 80000200 to 7FFFFFFF
    // where long has 32 bits.
    pRecord->descriptor.lKindWord = (long)strtoul(fields[1], NULL, 16);
    CStringArray markets;
    const int nMarkets = TokenizeString(fields[2], ",", markets);
    // One market goes into the key itself. A list leaves the key's market at 0 and fills awValues
    // instead, with entries after the twelfth ignored.
    if (nMarkets == 1)
        pRecord->descriptor.key.wMarketType = (WORD)HexField(markets[0]);
    else
    {
        pRecord->descriptor.key.wMarketType = 0;
        for (int i = 0; i < nMarkets && i < kMarketListSize; i++)
            pRecord->descriptor.awValues[i] = (WORD)HexField(markets[i]);
    }
    // A key containing this text is a placeholder: the tab takes the name found for its market,
    // and the line is dropped when there is none.
    if (strKey.Find(kMarketNameKey) >= 0)
    {
        const CString strName = NamedSubMarketOf(pRecord->descriptor.key.wMarketType);
        if (strName.IsEmpty())
        {
            delete pRecord;
            return NULL;
        }
        pRecord->SetName(strName);
    }
    if (fields.GetSize() >= 4)
        pRecord->SetColumnSet(fields[3]);
    // A child goes to its parent only, never into m_tabs or the strip. NULL is returned here too,
    // so NULL does not mean that the line was bad. Fields after the fourth are not read for a
    // child, which keeps nesting one level deep.
    if (pParent != NULL)
    {
        pParent->AddChild(pRecord);
        return NULL;
    }
    DWORD dwItemFlags = TABLEWND_TAB_FLAGS;
    int nImage = 0;
    if (fields.GetSize() >= 5)
    {
        nImage = (int)HexField(fields[4]);
        // Image 0x100 with a sixth field makes a button with children: the field names the section
        // whose lines are parsed with this record as parent.
        if (fields.GetSize() >= 6 && nImage == 0x100)
        {
            CStringArray keys, values;
            ReadReportTabSection(fields[5], keys, values);
            for (INT_PTR i = 0; i < keys.GetSize(); i++)
                ParseTabLine(keys[i], values[i], pRecord);
        }
        pRecord->flags |= REPORTTAB_BUTTON;
        dwItemFlags = TABLEWND_BUTTON_FLAGS;
    }
    // A name a normal tab carries already is taken once.
    CString strName = pRecord->GetName();
    strName.Trim();
    for (INT_PTR i = 0; i < m_tabs.GetSize(); i++)
    {
        const ReportTabRecord* pOther = static_cast<const ReportTabRecord*>(m_tabs[i]);
        CString strOther = pOther->GetName();
        strOther.Trim();
        // Names are compared trimmed and without case. An existing button blocks no name, but a
        // new button is refused when a normal tab has its name.
        if (!pOther->IsButton() && strOther.CompareNoCase(strName) == 0)
        {
            delete pRecord;
            return NULL;
        }
    }
    m_tabs.Add(pRecord);
    // The record travels as the item's data, which is how FindTabOfItem gets back to it.
    m_tabBar.InsertItem(dwItemFlags, m_tabBar.GetItemCount(), pRecord->name, nImage, pRecord, 0);
    return pRecord;
}

// --- Loading a set ----------------------------------------------------------------------------------

BOOL CTableBaseWnd::LoadTabs(StockInfoRecord* pRecord, int nMode, CString strSetName, CStringArray* pLines,
                             ReportTabHost* pPage)
{
    // Tested before RemoveAllTabs, so a refused record type leaves the present tabs alone. A null
    // record is accepted.
    if (pRecord != NULL && pRecord->lValue != 0x82 && pRecord->lValue != 0x110)
        return FALSE;
    RemoveAllTabs(FALSE);
    if (pLines != NULL && pPage != NULL)
    {
        // The lines the page stored: the set as it was saved.
        CStringArray lines;
        lines.Copy(*pLines);
        for (INT_PTR i = 0; i < lines.GetSize(); i++)
        {
            CStringArray parts;
            if (SplitString(lines[i], "=", parts) >= 2)
                ParseTabLine(parts[0], parts[1], NULL);
        }
        // Set after the parsing and in full: lines that gave no tab are kept in m_tabLines as
        // well.
        m_tabLines.Copy(lines);
        if (m_tabs.GetSize() == 0)
            return FALSE;
        int nIndex = -1;
        pPage->GetSavedTabLines(&nIndex);
        // The saved index may no longer fit the set, as some lines may have given no tab; then the
        // strip's own selection stays, with item 0 as the fallback.
        if (nIndex >= 0 && nIndex < m_tabs.GetSize())
            m_tabBar.SetCurSel(nIndex, TRUE);
        ReportTabRecord* pTab = FindTabOfItem(m_tabBar.GetCurSel());
        if (pTab == NULL)
            pTab = FindTabOfItem(0);
        if (pRecord != NULL && pTab != NULL)
        {
            pRecord->CopyFrom(&pTab->descriptor);
            // For kinds 0x200 and 0x300 the caller's record also takes the tab's name.
            if (IsBlockKind((DWORD)pRecord->lKindWord))
                pRecord->SetName(pTab->name);
        }
        if (nMode == 2 && pRecord != NULL)
        {
            OpenReport(pRecord, 0, 0);
            UpdateTitle(-1, -1, 0, 0);
        }
        return TRUE;
    }
    CString strSection = strSetName;
    CKqChildFrame* pFrame = GetPageFrame();
    if (!strSection.IsEmpty())
    {
        if (pFrame != NULL)
        {
            // The whole definition is read, changed in one field and written back, so that the
            // page's other settings survive.
            CPageDefine define;
            pFrame->GetPageDefine(define);
            define.fixedTabName = strSection;
            pFrame->SetPageDefine(define, FALSE);
        }
    }
    else
        strSection = GetReportTabKey(pRecord, pFrame);
    CStringArray keys, values;
    ReadReportTabSection(strSection, keys, values);
    ReportTabRecord* pFirstTab = NULL;
    for (INT_PTR i = 0; i < keys.GetSize(); i++)
    {
        ReportTabRecord* pTab = ParseTabLine(keys[i], values[i], NULL);
        // Buttons are passed over, so that a report tab supplies the default record below whenever
        // the set has one.
        if (pFirstTab == NULL && pTab != NULL && !pTab->IsButton())
            pFirstTab = pTab;
        CString strLine;
        strLine.Format("%s=%s", (LPCSTR)keys[i], (LPCSTR)values[i]);
        m_tabLines.Add(strLine);
    }
    if (nMode != 0 && pRecord != NULL && m_tabs.GetSize() > 0)
    {
        ReportTabRecord* pTab = pFirstTab != NULL ? pFirstTab : GetTabRecord(0);
        // The low four bits of the market are ignored: 0x10 against 0x13 counts as the same
        // market, 0x10 against 0x20 does not. Only an unnamed record of another market is replaced
        // by the tab's.
        if (((pTab->descriptor.key.wMarketType ^ pRecord->key.wMarketType) & 0xFFF0) != 0 &&
            pRecord->GetName().IsEmpty())
            pRecord->CopyFrom(&pTab->descriptor);
    }
    return TRUE;
}

// --- Reloading a set -------------------------------------------------------------------------------

BOOL CTableBaseWnd::HasOwnTabSet()
{
    return IsCompactLayout();
}

CString CTableBaseWnd::GetTabSetKey()
{
    // The same key LoadTabs falls back to when it gets no set name, here for the table's own
    // record.
    return GetReportTabKey(GetStockInfo(), GetPageFrame());
}

int CTableBaseWnd::ReloadTabs(StockInfoRecord* pParam, int nMode, CString strCategory, CStringArray* pDefinitions,
                              CWnd* pTitleWnd)
{
    if (pParam != NULL && pParam->lValue != 0x82 && pParam->lValue != 0x110)
        return 0;
    // Works on a copy, so what the tabs put into the record does not reach pParam. Without pParam
    // the table's own record is used, and its type is tested only by LoadTabs.
    StockInfoRecord record(pParam != NULL ? *pParam : m_record);
    int nResult;
    if (pDefinitions != NULL)
    {
        // An edited list is the table's set from now on.
        CStringArray lines;
        // Copied before RemoveAllTabs, which empties m_tabLines: were that array passed in, its
        // lines would be lost.
        lines.Copy(*pDefinitions);
        RemoveAllTabs(FALSE);
        for (INT_PTR i = 0; i < lines.GetSize(); i++)
        {
            CStringArray parts;
            if (SplitString(lines[i], "=", parts) >= 2)
                ParseTabLine(parts[0], parts[1], NULL);
        }
        m_tabLines.Copy(lines);
        // No page view keeps a selected tab in a title window: the first
        // tab is current.
        (void)pTitleWnd;
        if (m_tabs.GetSize() > 0)
            m_tabBar.SetCurSel(0, TRUE);
        // Stored with the current index, the pair LoadTabs asks the page for when it restores a
        // saved set.
        if (ReportTabHost* pHost = GetPageView())
            pHost->StoreSavedTabLines(lines, m_tabBar.GetCurSel());
        if (ReportTabRecord* pTab = FindTabOfItem(m_tabBar.GetCurSel()))
            record.CopyFrom(&pTab->descriptor);
        nResult = m_tabs.GetSize() > 0;
    }
    else
        nResult = LoadTabs(&record, nMode, strCategory, NULL, NULL);
    // LoadTabs opens a report itself only when given stored lines; the call above passes none, so
    // the report is opened once.
    if (nMode == 2 && nResult)
        OpenReport(&record, 0, 0);
    RecalcLayout();
    Invalidate(FALSE);
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.Invalidate(FALSE);
    return nResult;
}

// --- Finding tabs ----------------------------------------------------------------------------------------

ReportTabRecord* CTableBaseWnd::FindTabOfItem(int nItem) const
{
    CoolTabItem* pItem = m_tabBar.GetTabItem(nItem);
    return pItem != NULL ? static_cast<ReportTabRecord*>(pItem->m_pData) : NULL;
}

ReportTabRecord* CTableBaseWnd::GetCurrentTabRecord() const
{
    return FindTabOfItem(m_tabBar.GetCurSel());
}

BOOL CTableBaseWnd::GetTabInfo(TCITEMA* pQuery, int n)
{
    if (pQuery == NULL)
        return FALSE;
    // -1 asks for the current tab. With nothing selected the index stays negative and fails the
    // range test.
    if (n == -1)
        n = m_tabBar.GetCurSel();
    if (n < 0 || n >= m_tabBar.GetItemCount())
        return FALSE;
    return m_tabBar.GetItem(n, pQuery);
}

BOOL CTableBaseWnd::HasTabNamed(CString strName)
{
    strName.Trim();
    // Searches the texts on the strip, not m_tabs, so the scratch tab counts and a record without
    // an item does not.
    for (int i = 0; i < m_tabBar.GetItemCount(); i++)
        if (CoolTabItem* pItem = m_tabBar.GetTabItem(i))
        {
            CString strText = pItem->m_strText;
            strText.Trim();
            if (strText.CompareNoCase(strName) == 0)
                return TRUE;
        }
    return FALSE;
}

ReportTabRecord* CTableBaseWnd::SelectTabByName(CString strName, const StockInfoRecord* pRecord, int* pnIndex)
{
    if (pnIndex != NULL)
        *pnIndex = -1;
    // An empty name leaves the selection as it was.
    if (strName.IsEmpty())
        return NULL;
    for (int i = 0; i < m_tabBar.GetItemCount(); i++)
    {
        CoolTabItem* pItem = m_tabBar.GetTabItem(i);
        if (pItem == NULL)
            continue;
        CString strText = pItem->m_strText;
        strText.Trim();
        // Only the item's text is trimmed, so strName must come without outer spaces to match.
        if (strText.CompareNoCase(strName) != 0)
            continue;
        ReportTabRecord* pTab = static_cast<ReportTabRecord*>(pItem->m_pData);
        if (pTab == NULL)
            continue;
        m_tabBar.SetCurSel(i, TRUE);
        // The strip does not repaint itself for a selection made here.
        if (m_tabBar.m_hWnd != NULL)
            m_tabBar.Invalidate(FALSE);
        pTab->descriptor.CopyFrom(pRecord);
        if (pnIndex != NULL)
            *pnIndex = i;
        return pTab;
    }
    // A report without a tab of its own shows under the scratch tab; while
    // that tab shows another report, the new one gets a tab of its own
    // beside it, so that opening a report never takes another one's tab.
    m_tabBar.SetCurSel(-1, TRUE);
    ReportTabRecord* pTab = &m_scratchTab;
    // Example: report A opens under the scratch tab, then B finds that tab in use and gets a
    // record in m_tabs. Once A's tab is removed, the next new report uses the scratch tab again.
    if (m_tabBar.FindItemByData(&m_scratchTab) >= 0)
    {
        pTab = new ReportTabRecord;
        pTab->owner = this;
        m_tabs.Add(pTab);
    }
    pTab->descriptor.CopyFrom(pRecord);
    pTab->SetName(strName);
    const int nItem =
        m_tabBar.InsertItem(TABLEWND_TAB_FLAGS, m_tabBar.GetItemCount(), pTab->name, TABLEWND_SCRATCH_IMAGE, pTab, 0);
    m_tabBar.SetCurSel(nItem, TRUE);
    if (m_tabBar.m_hWnd != NULL)
        m_tabBar.Invalidate(FALSE);
    if (pnIndex != NULL)
        *pnIndex = nItem;
    return pTab;
}

ReportTabRecord* CTableBaseWnd::FindOrAddTab(const StockInfoRecord* pRecord, CString strName, int* pnIndex)
{
    if (pnIndex != NULL)
        *pnIndex = -1;
    if (pRecord == NULL)
        return NULL;
    for (int i = 0; i < m_tabBar.GetItemCount(); i++)
    {
        ReportTabRecord* pTab = FindTabOfItem(i);
        if (pTab == NULL)
            continue;
        const StockInfoRecord& d = pTab->descriptor;
        BOOL bMatch = FALSE;
        // The tab's type picks the test: 0x99 compares the low four bits of the kind word, 0x83
        // the market. Other types need equal type and kind; then kind 0x100 also needs the same
        // market, 0x200 and 0x300 match as they are, and remaining kinds never match.
        if (d.lValue == 0x99)
            bMatch = ((d.lKindWord ^ pRecord->lKindWord) & 0xF) == 0;
        else if (d.lValue == 0x83)
            bMatch = d.key.wMarketType == pRecord->key.wMarketType;
        else if (d.lValue == pRecord->lValue && ((d.lKindWord ^ pRecord->lKindWord) & 0xF00) == 0)
        {
            const DWORD dwKind = (DWORD)d.lKindWord & 0xF00;
            bMatch = dwKind == 0x100 ? d.key.wMarketType == pRecord->key.wMarketType : IsBlockKind(dwKind);
        }
        if (bMatch)
        {
            m_tabBar.SetCurSel(i, TRUE);
            pTab->descriptor.CopyFrom(pRecord);
            if (pnIndex != NULL)
                *pnIndex = i;
            return pTab;
        }
    }
    // An unmatched 0x83 record gets the first tab record instead of a new one, and *pnIndex stays
    // -1.
    if (pRecord->lValue == 0x83)
        return GetTabRecord(0);
    ReportTabRecord* pTab = new ReportTabRecord;
    pTab->owner = this;
    pTab->descriptor.CopyFrom(pRecord);
    pTab->SetName(strName);
    // The new record gets no strip item and is not selected, so *pnIndex stays -1 here too; m_tabs
    // frees it with the others.
    m_tabs.Add(pTab);
    return pTab;
}

// --- Removing tabs ---------------------------------------------------------------------------------------

BOOL CTableBaseWnd::RemoveTab(int nIndex)
{
    const int nCount = m_tabBar.GetItemCount();
    // The last tab cannot be removed.
    if (nCount <= 1 || nIndex < 0 || nIndex >= nCount)
        return FALSE;
    // Fetched first, because the way to the record leads through the item deleted next.
    ReportTabRecord* pTab = FindTabOfItem(nIndex);
    m_tabBar.DeleteItem(nIndex);
    // The scratch tab is a member of the window and must not be deleted; losing its item is
    // enough.
    if (pTab != NULL && pTab != &m_scratchTab)
    {
        for (INT_PTR i = 0; i < m_tabs.GetSize(); i++)
            if (m_tabs[i] == pTab)
            {
                m_tabs.RemoveAt(i);
                break;
            }
        delete pTab;
    }
    // The left neighbour becomes current: removing item 3 selects 2, removing item 0 selects the
    // new item 0.
    m_tabBar.SetCurSel(nIndex > 0 ? nIndex - 1 : 0, TRUE);
    CoolTabNotify notify = {-1, &m_tabBar};
    OnChangeActiveTab((WPARAM)m_tabBar.GetCurSel(), (LPARAM)&notify);
    return TRUE;
}

void CTableBaseWnd::RemoveAllTabs(BOOL bDeleteGrid)
{
    // The buttons the records made go with them (the strip's own stay).
    const CPtrArray& fixed = m_tabBar.GetFixedItems();
    // Runs backwards, so that a deletion does not shift the entries still to be visited.
    for (INT_PTR i = fixed.GetSize() - 1; i >= 0; i--)
    {
        const CoolTabItem* pItem = static_cast<const CoolTabItem*>(fixed[i]);
        for (INT_PTR j = 0; pItem != NULL && j < m_tabs.GetSize(); j++)
            if (pItem->m_pData == m_tabs[j])
            {
                m_tabBar.DeleteFixedItem((int)i);
                break;
            }
    }
    // Items go before the records, since their data pointers would otherwise dangle.
    m_tabBar.DeleteAllItems();
    for (INT_PTR i = 0; i < m_tabs.GetSize(); i++)
        delete static_cast<ReportTabRecord*>(m_tabs[i]);
    m_tabs.RemoveAll();
    m_tabLines.RemoveAll();
    // LoadTabs and ReloadTabs pass FALSE: they change the tab set and keep the grid.
    if (bDeleteGrid)
        DeleteGrid();
}
