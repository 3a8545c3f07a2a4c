// The ex-rights panel window.
#include "grid/rightpanel/DefRightPlacing.h"
#include "grid/rightpanel/GridRightPlacing.h"
#include "base/StockEntry.h"

// Shows a security's ex-rights events in a one-column grid. SetStock first has the base store the
// stock and make the grid, then rebuilds the rows from the stock's key; without a stock they stay
// unchanged.
IMPLEMENT_DYNCREATE(CDefRightPlacing, CDefRightBase)

CKqGridTable* CDefRightPlacing::CreateGrid()
{
    return m_pGrid != NULL ? m_pGrid : MakeGrid(new CGridRightPlacing, 1003, 1, 1, 0, 3);
}

CKqGridTable* CDefRightPlacing::SetStock(StockEntry* pStock)
{
    CDefRightBase::SetStock(pStock);
    if (CGridRightPlacing* pGrid = dynamic_cast<CGridRightPlacing*>(m_pGrid))
        if (m_pStock != NULL)
            pGrid->Rebuild(&m_pStock->m_key);
    return m_pGrid;
}
