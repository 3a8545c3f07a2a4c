// The report table window in a page file: the report shown, the tab list
// (texts and reports) and the grid's part.
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/tablewnd/ReportTabHost.h"
#include "grid/KqGridTable.h"
#include "fw/Archive.h"
#include "pages/KqDoc.h"
#include <vector>

namespace {

// The page-file version from which the table record carries its tab lines.
const short kTabLinesVersion = 5;
// More tabs than any strip holds: a damaged count.
const LONG kMaxStoredTabs = 10000;

} // namespace

void CTableBaseWnd::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        m_record.Serialize(ar, 1);
        const int nCount = m_tabBar.GetItemCount();
        ar << (LONG)nCount;
        for (int i = 0; i < nCount; i++)
        {
            CoolTabItem* pItem = m_tabBar.GetTabItem(i);
            ReportTabRecord* pTab = FindTabOfItem(i);
            ar << (pItem != NULL ? pItem->m_strText : CString());
            StockInfoRecord record;
            if (pTab != NULL)
                record.CopyFrom(&pTab->descriptor);
            record.Serialize(ar, 1);
        }
        if (PageFileVersion >= kTabLinesVersion)
        {
            // The set as loaded, so that the page shows these tabs again
            // whatever the ini files say by then.
            ar << (LONG)m_tabLines.GetSize();
            for (INT_PTR i = 0; i < m_tabLines.GetSize(); i++)
                ar << m_tabLines[i];
            ar << (short)m_tabBar.GetCurSel();
        }
        return;
    }
    m_record.Serialize(ar, PageFileVersion);
    LONG lCount = 0;
    ar >> lCount;
    if (lCount < 0 || lCount > kMaxStoredTabs)
        AfxThrowArchiveException(CArchiveException::badIndex);
    CStringArray texts;
    std::vector<StockInfoRecord> records((size_t)lCount);
    for (LONG i = 0; i < lCount; i++)
    {
        CString strText;
        ar >> strText;
        texts.Add(strText);
        records[(size_t)i].Serialize(ar, PageFileVersion);
    }
    if (PageFileVersion >= kTabLinesVersion)
    {
        LONG lLines = 0;
        ar >> lLines;
        if (lLines < 0 || lLines > kMaxStoredTabs)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CStringArray lines;
        for (LONG i = 0; i < lLines; i++)
        {
            CString strLine;
            ar >> strLine;
            lines.Add(strLine);
        }
        short nCurrent = -1;
        ar >> nCurrent;
        ReportTabHost* pHost = GetPageView();
        // A record read before its page view has made its table window (a
        // split page's unit reads its content first): the view still keeps
        // the lines for the table it makes.
        if (m_hWnd == NULL && pHost == NULL)
            pHost = dynamic_cast<ReportTabHost*>(m_pOwnerView);
        if (pHost != NULL)
            pHost->StoreSavedTabLines(lines, nCurrent);
        if (m_hWnd != NULL && pHost != NULL)
        {
            // The view keeps the lines for the tables it makes later; this
            // window takes its tabs from them now.
            StockInfoRecord record(m_record);
            LoadTabs(&record, 0, CString(), &lines, pHost);
            // The report shown finds (or adds) its tab again, as when the
            // window was made from these lines.
            if (m_pGrid != NULL && m_record.lValue != 0)
            {
                StockInfoRecord shown(m_record);
                OpenReport(&shown, 0, 0);
            }
        }
    }
    for (LONG i = 0; i < lCount; i++)
    {
        // Entries beyond the strip's tabs are read and set aside.
        CoolTabItem* pItem = m_tabBar.GetTabItem((int)i);
        if (pItem == NULL)
            continue;
        pItem->m_strText = texts[i];
        if (ReportTabRecord* pTab = FindTabOfItem((int)i))
        {
            pTab->descriptor.CopyFrom(&records[(size_t)i]);
            if (pTab->grid != NULL)
            {
                ReportDataParam param;
                memcpy(&param, &records[(size_t)i], sizeof(param));
                pTab->grid->SetReportDataParam(param);
            }
        }
    }
}

void CTableBaseWnd::SerializeGrid(CArchive& ar)
{
    if (PageFileVersion < 4)
        return;
    if (ar.IsStoring())
    {
        ar << (BYTE)(m_pGrid != NULL ? 1 : 0);
        if (m_pGrid != NULL)
            m_pGrid->SerializeTab(ar);
        return;
    }
    BYTE cGrid = 0;
    ar >> cGrid;
    if (cGrid == 0)
        return;
    if (m_pGrid != NULL)
        m_pGrid->SerializeTab(ar);
    else
    {
        // The grid's part (column-set and tab names) is read and dropped.
        CString strSet, strTab;
        ar >> strSet;
        ar >> strTab;
    }
}
