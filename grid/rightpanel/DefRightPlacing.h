// CDefRightPlacing: the panel window of the ex-rights table (配, 40032).
#pragma once
#include "grid/rightpanel/DefRightBase.h"

class CDefRightPlacing : public CDefRightBase
{
    DECLARE_DYNCREATE(CDefRightPlacing)
public:
    CKqGridTable* CreateGrid() override;
    // Stores the stock and rebuilds the table from its events.
    CKqGridTable* SetStock(StockEntry* pStock) override;
};
