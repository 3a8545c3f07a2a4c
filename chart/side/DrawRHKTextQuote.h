// CDrawRHKTextQuote: the Hong Kong text quote of the side panel, 18 fields
// of the day one a row (prices against the previous close, volumes, the
// trading unit, the equilibrium price), for a stock (variant 1: 市盈率 and
// 周息率%) or a warrant (variant 0: 溢价 and the strike price).
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

enum
{
    HK_VARIANT_WARRANT = 0,
    HK_VARIANT_STOCK = 1,
    HK_TEXT_QUOTE_ROWS = 18,
};

class CDrawRHKTextQuote : public CDrawRTable
{
public:
    explicit CDrawRHKTextQuote(int nVariant);

    int BuildFields(CKqView* pView);
    // The base's; then the stock's trading unit into 交易单位.
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // Head: the record from offset 8; body: the 108-byte body.
    void FillQuote(const BYTE* pHead, const BYTE* pBody);
    // A press does nothing here.
    int OnLButtonDown(int nFlags, POINT point) { return 0; }
    int GetVariant() const { return m_nVariant; }

private:
    int m_nVariant;
};
