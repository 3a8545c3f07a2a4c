#include "info/advanced/TableFinanceAnalyse.h"

IMPLEMENT_DYNCREATE(CTableFinanceAnalyse, CInfoModuleBaseTable)

int CTableFinanceAnalyse::GetColumnIds(const WORD** ppIds)
{
    static const WORD s_ids[] = {10047, 10073};
    *ppIds = s_ids;
    return 2;
}

// Only the grid's own double click (its flag word 116) reaches the grid.
void CTableFinanceAnalyse::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (nFlags == INFO_TABLE_DBLCLK_FLAGS)
        CInfoModuleBaseTable::OnLButtonDblClk(nFlags, point);
}
