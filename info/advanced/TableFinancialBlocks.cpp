/*
 * Supplies three column ids from a static array and passes a double click on only when it carries
 * the grid's own flag word.
 */
#include "info/advanced/TableFinancialBlocks.h"

IMPLEMENT_DYNCREATE(CTableFinancialBlocks, CInfoModuleBaseTable)

int CTableFinancialBlocks::GetColumnIds(const WORD** ppIds)
{
    static const WORD s_ids[] = {11000, 10047, 10073};
    *ppIds = s_ids;
    return 3;
}

void CTableFinancialBlocks::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (nFlags == INFO_TABLE_DBLCLK_FLAGS)
        CInfoModuleBaseTable::OnLButtonDblClk(nFlags, point);
}
