// CViewLittleQuote: the small intraday trend pane of the advanced
// information page (its 走势, 沪指 and 深指 tabs). While the chart-host
// option 0x10000 is set every page switch becomes the intraday trend (page
// code 96, flags 48) of the pane's security: the Shanghai index "1A0001" for
// box 30768, the Shenzhen index for box 30769, else the record's security.
// With the option clear the view is a plain quote view.
#pragma once
#include "chart/views/ViewQuote.h"

enum
{
    LITTLE_QUOTE_SH_BOX = 30768,
    LITTLE_QUOTE_SZ_BOX = 30769,
    LITTLE_QUOTE_TREND_CODE = 96,
    LITTLE_QUOTE_TREND_FLAGS = 48,
};

#pragma pack(push, 1)
class CViewLittleQuote : public CViewQuote
{
    DECLARE_DYNCREATE(CViewLittleQuote)
public:
    CViewLittleQuote();
    virtual ~CViewLittleQuote();

    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    // The security the pane shows for a record (its box decides); null
    // when the market tables hold none.
    StockEntry* PaneSecurity(const StockInfoRecord& record);

protected:
    DECLARE_MESSAGE_MAP()
};
#pragma pack(pop)
