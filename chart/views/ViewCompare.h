// CViewCompare: a quote page whose page is always the K-line analysis page,
// titled "[图形分析]" (page type 29899). It keeps the view host's stock list
// across page switches, and makes its K-line page without the initial
// indicator group of the profile.
#pragma once
#include "chart/views/ViewQuote.h"

#pragma pack(push, 1)
class CViewCompare : public CViewQuote
{
    DECLARE_DYNCREATE(CViewCompare)
public:
    // The record's security (when given) as the page kind 36 (index) or 105.
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    // The cached K-line page with the record's period, else a new one.
    virtual int ShowKLinePage(StockEntry* pEntry, int nExtra);
};
#pragma pack(pop)
