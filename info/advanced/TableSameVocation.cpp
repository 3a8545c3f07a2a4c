/*
 * Supplies four column ids and answers the row's security, storing it in the owner page as a side
 * effect; without one the base table answers.
 */
#include "info/advanced/TableSameVocation.h"
#include "chart/pageview/ViewCutPage.h"

IMPLEMENT_DYNCREATE(CTableSameVocation, CInfoModuleBaseTable)

int CTableSameVocation::GetColumnIds(const WORD** ppIds)
{
    static const WORD s_ids[] = {11000, 10047, 10058, 10073};
    *ppIds = s_ids;
    return 4;
}

StockEntry* CTableSameVocation::GetCurStock()
{
    StockEntry* pRow = CKqGridTable::GetCurStock();
    if (pRow == NULL)
        return CInfoModuleBaseTable::GetCurStock();
    if (CViewCutPage* pOwner = GetOwnerPage())
        pOwner->SetStockEntry(pRow);
    return pRow;
}
