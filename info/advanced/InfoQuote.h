// CInfoQuote: the 行情分析 tab of the advanced information page: the quote
// page of the page's security, its page code fixed by the kind of security
// (36 for a Shanghai/Shenzhen index, 105 otherwise).
#pragma once
#include "chart/views/ViewQuote.h"

#pragma pack(push, 1)
class CInfoQuote : public CViewQuote
{
    DECLARE_DYNCREATE(CInfoQuote)
public:
    CInfoQuote();
    virtual ~CInfoQuote();
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);

    // The record of a switch: the given record's security (the host's when
    // none), the page code by kind and the parameter's low bytes.
    static void PrepareRecord(StockInfoRecord& host, const StockInfoRecord* pGiven, BOOL bGraph);
};
#pragma pack(pop)
