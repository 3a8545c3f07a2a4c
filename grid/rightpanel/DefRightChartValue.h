// CDefRightChartValue: the panel window of the derived-value table (值,
// 40034): limit prices and trading figures asked from the server.
#pragma once
#include "grid/rightpanel/DefRightBase.h"

class CDefRightChartValue : public CDefRightBase
{
    DECLARE_DYNCREATE(CDefRightChartValue)
public:
    CKqGridTable* CreateGrid() override;
    // The rows keep their values until the answers of the new security come.
    CKqGridTable* SetStock(StockEntry* pStock) override;
    // 40034 with a record for 40034: the two requests (0x0207 into the
    // record's lists, 0x0606 returned); else the base's.
    LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam) override;
};
