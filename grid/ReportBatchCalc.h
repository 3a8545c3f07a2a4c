// CReportBatchCalc: the batch calculator a report grid embeds: its hooks
// act on the grid (calculation columns, rows, hiding the window while a
// batch runs on the UI thread).
#pragma once
#include "grid/GridBatchCalc.h"

class CKqGridTable;

class CReportBatchCalc : public CGridBatchCalc
{
public:
    explicit CReportBatchCalc(CKqGridTable* pGrid) : m_pGrid(pGrid) {}

    void OnCalcColumns(CPtrArray* pItems) override;
    void OnCalcResult(int nIndex, BatchCalcItem* pItem, const BatchCalcRecord* pRecord, int* pRow,
                      DWORD dwFlags) override;

private:
    CKqGridTable* m_pGrid;
};
