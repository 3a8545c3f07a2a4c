/*
 * Passes the batch calculator's hooks on to the grid, where an item fills its rows and a null item
 * marks a batch boundary; without a grid both do nothing.
 */
#include "grid/ReportBatchCalc.h"
#include "grid/KqGridTable.h"

void CReportBatchCalc::OnCalcColumns(CPtrArray* pItems)
{
    if (m_pGrid != NULL)
        m_pGrid->OnCalcColumns(pItems);
}

void CReportBatchCalc::OnCalcResult(int nIndex, BatchCalcItem* pItem, const BatchCalcRecord* pRecord, int* pRow,
                                    DWORD dwFlags)
{
    if (m_pGrid == NULL)
        return;
    if (pItem != NULL)
        m_pGrid->FillCalcRows(nIndex, pItem, pRecord, pRow, 0, dwFlags);
    else
        m_pGrid->OnCalcBoundary(nIndex == BATCH_END, dwFlags, GetWorkerThread() != NULL);
}
