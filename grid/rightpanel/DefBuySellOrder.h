// CDefBuySellOrder: the panel window of the order-book table (盘, 40031).
#pragma once
#include "grid/rightpanel/DefRightBase.h"

class CDefBuySellOrder : public CDefRightBase
{
    DECLARE_DYNCREATE(CDefBuySellOrder)
public:
    CKqGridTable* CreateGrid() override;
    // 40031 with a record for 40031: the table's request for the record's
    // stock (the packet, returned in the record too); else the base's.
    LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam) override;
};
