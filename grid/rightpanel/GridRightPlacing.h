// CGridRightPlacing: the ex-rights table (配, 40032): one line per event of
// the security from the local ex-rights data ("05/06/15 10送3 10派1.2元").
#pragma once
#include "grid/rightpanel/GridRightBase.h"

struct ExRightsRecord;

class CGridRightPlacing : public CGridRightBase
{
    DECLARE_DYNCREATE(CGridRightPlacing)
public:
    CGridRightPlacing();
    int InitColumns(LPCSTR lpszColumnSet) override;
    // The line of an event.
    static CString EventText(const ExRightsRecord& event);
    // The rows from the security's events; rows of a previous security that
    // are left over are deleted.
    void Rebuild(const StockKey* pKey);
};
