// StockViewHost: what a grid's F1, F2 and F10 ask of the page view that is
// active in the current page frame: the view's current-stock record, and
// to show the tick detail or the price distribution of a record, the
// information of the view's own security, or another security. The page
// views live above the grid library; a page view that shows these
// implements this interface, and the grid finds it as the active cut page
// of the current page frame.
#pragma once
#include "base/StockInfoRecord.h"

class StockEntry;

class StockViewHost
{
public:
    virtual ~StockViewHost() {}
    // The current-stock record of the view's host part (72 bytes), or null.
    virtual StockInfoRecord* GetHostStockRecord() = 0;
    // F1: the tick detail of the record's security; 0 when nothing opened.
    virtual int ShowTickDetail(const StockInfoRecord* /*pRecord*/) { return 0; }
    // F2: the price distribution of the record's security; 0 when nothing
    // opened.
    virtual int ShowPriceDistribution(const StockInfoRecord* /*pRecord*/) { return 0; }
    // F10: the information of the view's own security; 0 when none shown.
    virtual int ShowStockInformation() { return 0; }
    // A grid outside the page (a dialog's) shows its security on the view;
    // 0 when the view took none.
    virtual int ShowStock(StockEntry* /*pEntry*/) { return 0; }
};
