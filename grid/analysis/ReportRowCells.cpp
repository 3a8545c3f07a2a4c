// The cells of one report row.
#include "grid/analysis/ReportRowCells.h"

ReportRowCells::ReportRowCells()
{
    // The bucket count has to be set while the map is still empty.
    m_cells.InitHashTable(17);
}

ReportRowCells::~ReportRowCells()
{
    POSITION pos = m_cells.GetStartPosition();
    while (pos != NULL)
    {
        long nColumn = 0;
        ReportValueCell* pCell = NULL;
        // Moves pos on before the cell is deleted, so the walk never depends on a freed cell.
        m_cells.GetNextAssoc(pos, nColumn, pCell);
        delete pCell;
    }
    m_cells.RemoveAll();
}

ReportValueCell* ReportRowCells::Find(long nColumn) const
{
    ReportValueCell* pCell = NULL;
    return m_cells.Lookup(nColumn, pCell) ? pCell : NULL;
}

// Cells live on the heap and the map holds pointers, so a returned cell keeps its address until
// the row is destroyed.
ReportValueCell* ReportRowCells::GetOrAdd(long nColumn)
{
    ReportValueCell* pCell = Find(nColumn);
    if (pCell == NULL)
    {
        pCell = new ReportValueCell;
        m_cells.SetAt(nColumn, pCell);
    }
    return pCell;
}

ReportValueCell* ReportRowCells::SetValue(long nColumn, double dValue)
{
    ReportValueCell* pCell = GetOrAdd(nColumn);
    pCell->SetNumber(dValue);
    return pCell;
}

ReportValueCell* ReportRowCells::SetText(long nColumn, LPCSTR lpszText, LPCSTR lpszUnit, BOOL bTextOnly)
{
    // An existing cell is reused and all three fields are overwritten, so nothing of an earlier
    // number remains.
    ReportValueCell* pCell = GetOrAdd(nColumn);
    pCell->textOnly = bTextOnly ? 1 : 0;
    pCell->text = lpszText != NULL ? lpszText : "";
    pCell->unit = lpszUnit != NULL ? lpszUnit : "";
    return pCell;
}
