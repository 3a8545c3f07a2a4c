// The report grid's column dialogs: the field chooser, the column format
// dialog and the fitting of a column to its content.
#include "grid/KqGridTable.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnRecord.h"
#include "grid/DlgColumnFormat.h"
#include "grid/DlgDisplayField.h"
#include "grid/GridDialogsRes.h"
#include <memory>

// Returns 0 when the grid has no columns, -2 when none carries the id, else 1. With bSingle the
// first argument is a column index, otherwise an id that may match several columns.
int CKqGridTable::FitColumnToContent(int nColumnOrId, DWORD, int nMargin, BOOL bSingle)
{
    if (m_nCols <= 0)
        return 0;
    CDWordArray columns;
    // An index out of range falls back to column 0, which exists because of the check above.
    if (bSingle)
        columns.Add(nColumnOrId >= 0 && nColumnOrId < m_nCols ? (DWORD)nColumnOrId : 0);
    else if (FindColumnsOfId((WORD)nColumnOrId, columns) <= 0)
        return -2;
    // Without a window the cells measure at the default width.
    std::unique_ptr<CClientDC> pDC(m_hWnd != NULL ? new CClientDC(this) : NULL);
    for (INT_PTR i = 0; i < columns.GetSize(); i++)
    {
        const int nCol = (int)columns[i];
        if (nCol < 0 || nCol >= m_nCols)
            continue;
        int nWidest = 0;
        // The widest cell over all rows decides, header rows included; a grid without rows leaves
        // just the margin.
        for (int r = 0; r < m_nRows; r++)
        {
            const CSize size = GetCellExtent(r, nCol, pDC.get());
            if (size.cx > nWidest)
                nWidest = size.cx;
        }
        SetColumnWidth(nCol, nMargin + nWidest);
    }
    return 1;
}

void CKqGridTable::RefreshColumnsFromCatalogue()
{
    // Both bounds are needed, since the record array may be shorter than the column count.
    for (int c = 0; c < m_nCols && c < (int)m_columns.GetSize(); c++)
    {
        ColumnRecord* pRecord = (ColumnRecord*)m_columns[c];
        if (pRecord == NULL)
            continue;
        const CString strTitle = pRecord->GetTitle();
        if (pRecord->text != strTitle)
            pRecord->text = strTitle;
        ColProperty* pProperty = pRecord->GetColProperty();
        if (pProperty == NULL)
            continue;
        // Best fit sizes the column to its texts, else to the entry's
        // width in characters.
        if (pProperty->m_dwColumnMask != (DWORD)-1 && (pProperty->m_dwColumnMask & COLFMT_BEST_FIT))
            FitColumnToContent(c, 0, 4, TRUE);
        else
            SetColumnWidthFromRecord(c);
        pRecord->RefreshTextColor();
    }
    if (m_hWnd != NULL)
    {
        // The widths may have changed above, so the scroll range is renewed before repainting.
        UpdateScrollBars();
        Invalidate(FALSE);
    }
}

INT_PTR CKqGridTable::ChooseDisplayFields()
{
    CDlgDisplayField dialog(this, IDD_DISPLAY_FIELD);
    dialog.SetInitialSet(GetColumnSetName());
    const INT_PTR nResult = dialog.DoModal();
    if (nResult == IDOK)
    {
        // The dialog works on this grid, so the set name is read again after it closes. An empty
        // name leaves the columns alone.
        const CString strSet = GetColumnSetName();
        if (!strSet.IsEmpty())
            SetColumnSet(strSet);
    }
    return nResult;
}

INT_PTR CKqGridTable::EditColumnFormat()
{
    ColumnRecord* pRecord = GetColumnRecord(m_nMenuColumn);
    CDlgColumnFormat dialog(this);
    // Without a record for the menu column the dialog still opens, just with no field preset.
    if (pRecord != NULL)
    {
        dialog.m_strGroup = GetColGroupName(pRecord->m_wColumnId);
        dialog.m_strField = pRecord->text;
    }
    // The dialog gets the grid's own array, not a copy; the columns are refreshed only after OK.
    dialog.m_pGridColumns = &m_columns;
    const INT_PTR nResult = dialog.DoModal();
    if (nResult == IDOK)
        RefreshColumnsFromCatalogue();
    return nResult;
}
