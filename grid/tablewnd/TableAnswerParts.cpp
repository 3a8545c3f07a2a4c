/*
 * Passes a packet's parts to the table's grid in one call and sends those it did not take singly
 * through the table, checking before each that the table still exists.
 */
#include "grid/tablewnd/TableAnswerParts.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "grid/KqGridTable.h"
#include "pages/CommDataWindowParts.h"
#include "fw/WndWatch.h"

void HandTableAnswerParts(CTableBaseWnd* pTable, WPARAM wParam, const CommEventRecord* pParts, int nParts)
{
    if (pTable == NULL || pParts == NULL || nParts <= 0)
        return;
    // Counted before the grid is looked for, so parts without a grid count too, as in OnCommData.
    pTable->m_nAnswers += nParts;
    CKqGridTable* pGrid = pTable->GetGridTable();
    if (pGrid == NULL || pGrid->m_hWnd == NULL)
        return;
    // Only the addresses are compared once the windows may be gone.
    CWndWatch table(pTable);
    const int nTaken = pGrid->TakeAnswerParts(wParam, pParts, nParts);
    for (int i = nTaken; i < nParts; i++)
    {
        if (!table.IsSame())
            return;
        pTable->ForwardToGrid(wParam, (LPARAM)&pParts[i]);
    }
}
