// The report table window in a page file: the report shown, the tab list
// (texts and reports) and the grid's part.
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/KqGridTable.h"
#include "fw/Archive.h"
#include "pages/KqDoc.h"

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
        return;
    }
    m_record.Serialize(ar, PageFileVersion);
    LONG lCount = 0;
    ar >> lCount;
    if (lCount < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < lCount; i++)
    {
        CString strText;
        StockInfoRecord record;
        ar >> strText;
        record.Serialize(ar, PageFileVersion);
        // Entries beyond the strip's tabs are read and set aside.
        CoolTabItem* pItem = m_tabBar.GetTabItem((int)i);
        if (pItem == NULL)
            continue;
        pItem->m_strText = strText;
        if (ReportTabRecord* pTab = FindTabOfItem((int)i))
        {
            pTab->descriptor.CopyFrom(&record);
            if (pTab->grid != NULL)
            {
                ReportDataParam param;
                memcpy(&param, &record, sizeof(param));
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
