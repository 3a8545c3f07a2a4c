// ReportRowCells: the value cells of one security in an analysis report,
// by column id. Owns its cells.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include "grid/analysis/ReportValueCell.h"

class ReportRowCells
{
public:
    ReportRowCells();
    ~ReportRowCells();

    // Both create the cell when missing.
    ReportValueCell* SetValue(long nColumn, double dValue);
    ReportValueCell* SetText(long nColumn, LPCSTR lpszText, LPCSTR lpszUnit, BOOL bTextOnly);
    ReportValueCell* Find(long nColumn) const;
    ReportValueCell* GetOrAdd(long nColumn);
    int GetCount() const { return (int)m_cells.GetCount(); }
    POSITION GetStartPosition() const { return m_cells.GetStartPosition(); }
    void GetNext(POSITION& pos, long& nColumn, ReportValueCell*& pCell) const
    {
        m_cells.GetNextAssoc(pos, nColumn, pCell);
    }

private:
    ReportRowCells(const ReportRowCells&) = delete;
    ReportRowCells& operator=(const ReportRowCells&) = delete;

    CMap<long, long, ReportValueCell*, ReportValueCell*> m_cells;
};
