// CDrawRForexTable: the quote table of a currency pair in the side panel:
// ten figures of the 24-byte body (open, high, low, newest, bid, ask)
// against the previous close, taken with the stock table's answer handling.
#pragma once
#include "chart/side/DrawRStockTable.h"

class CDrawRForexTable : public CDrawRStockTable
{
public:
    CDrawRForexTable();

    // Builds the ten rows (the mode is kept only).
    int BuildForexFields(CKqView* pView, short nMode);
    // A body with a zero or negative open, high, low, bid or ask leaves the
    // table unchanged.
    virtual void FillQuoteValues(const BYTE* pBody, const BYTE* pExtra, long lPrevClose);
    virtual int QuoteBodySize() const { return 24; }

public:
    short m_nMode;
};
