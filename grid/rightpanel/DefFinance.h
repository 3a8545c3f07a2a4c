// CDefFinance: the panel window of the finance table (财, 40030): the table
// is rebuilt from the local finance data at every security.
#pragma once
#include "grid/rightpanel/DefRightBase.h"
#include "formula/FinanceRecord.h"

class CDefFinance : public CDefRightBase
{
    DECLARE_DYNCREATE(CDefFinance)
public:
    CDefFinance();
    CKqGridTable* CreateGrid() override;
    CKqGridTable* SetStock(StockEntry* pStock) override;
    const FinanceRecord& GetFinance() const { return m_finance; }

protected:
    FinanceRecord m_finance;   // a copy of the security's record, zero when none
};
