// PageRecord: an entry of a view host's page list: the chart page shown, the
// stock record it was shown with, the record's stock entry and whether the
// record owns the page.
#pragma once
#include "base/StockInfoRecord.h"

class CCutBase;
class StockEntry;

struct PageRecord
{
    PageRecord() : pPage(NULL), pEntry(NULL), lOwns(0) {}
    CCutBase* pPage;
    StockInfoRecord info;
    StockEntry* pEntry;
    long lOwns;

    // The record; unless it names a Shanghai/Shenzhen index, the entry's key
    // is copied into it first.
    StockInfoRecord* GetStockInfo();
};
