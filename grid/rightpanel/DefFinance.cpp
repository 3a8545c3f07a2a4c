// The finance panel window.
#include "grid/rightpanel/DefFinance.h"
#include "grid/rightpanel/GridFinance.h"
#include "base/StockEntry.h"
#include "datastore/FinanceMap.h"
#include <string.h>

// Shows the finance record of the panel's security in a two-column grid. SetStock has the base
// store the stock and make the grid, then copies the record it finds into m_finance and fills the
// grid from that copy.
IMPLEMENT_DYNCREATE(CDefFinance, CDefRightBase)

CDefFinance::CDefFinance()
{
    memset(&m_finance, 0, sizeof(m_finance));
}

CKqGridTable* CDefFinance::CreateGrid()
{
    return m_pGrid != NULL ? m_pGrid : MakeGrid(new CGridFinance, 1002, 0, 2, 0, 1);
}

CKqGridTable* CDefFinance::SetStock(StockEntry* pStock)
{
    CDefRightBase::SetStock(pStock);
    CGridFinance* pGrid = dynamic_cast<CGridFinance*>(m_pGrid);
    if (m_pStock == NULL || pGrid == NULL)
        return m_pGrid;
    const FinanceRecord* pRecord = FindFinanceData(&m_pStock->m_key);
    // With no record found, the zeroed copy replaces the previous security's figures.
    if (pRecord != NULL)
        memcpy(&m_finance, pRecord, sizeof(m_finance));
    else
        memset(&m_finance, 0, sizeof(m_finance));
    pGrid->FillFinance(&m_finance);
    return m_pGrid;
}
