// CDrawRHKStockTable: the upper quote table of a Hong Kong security in the
// side panel, ten headline figures in two groups (成交, 涨跌, 幅度, 总量,
// 现量, 均价, 开盘, 最高, 最低, 量比), filled from the 108-byte Hong Kong
// body of the stock table's answers.
#pragma once
#include "chart/side/DrawRStockTable.h"

class CDrawRHKStockTable : public CDrawRStockTable
{
public:
    CDrawRHKStockTable();

    virtual int BuildFields(CKqView* pView);
    // Body: the 108-byte body; extra: the record from offset 8; a previous
    // close below 1 takes the security's.
    virtual void FillQuoteValues(const BYTE* pBody, const BYTE* pExtra, long lPrevClose);
    // Quotes of the Hong Kong answers only (a first record of another
    // body size changes nothing).
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual int QuoteBodySize() const { return 108; }
};
