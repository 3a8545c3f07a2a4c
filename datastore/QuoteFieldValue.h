// GetQuoteFieldValue: a figure of a security's live quote record by field
// id, for report columns and indicator formulas: prices divided by the
// price divisor, volumes in lots, and the derived figures (change,
// amplitude, average price, order imbalance, volume ratio, turnover,
// price-earnings ratio).
#pragma once
#include "fw/FwDefs.h"
#include "base/StockEntry.h"
#include "formula/FormulaCell.h"

#pragma pack(push, 1)
// The live quote record of one security (208 bytes; new or cleared: zero).
struct StockQuoteRecord
{
    StockEntryImage entry;      // reference price: entry.lRefPrice; five-day average volume: entry.lAvgVolume5
    WORD wMinuteIndex;          // minutes of the trading day elapsed
    WORD wReserved1;
    DWORD dwVolume1, dwVolume2, dwVolume3;
    BYTE reserved2[8];
    long lOpen, lHigh, lLow, lLast;
    DWORD dwTotalVolume;
    float fAmount;
    long bid[10];               // price 1, volume 1, price 2, volume 2, price 3, volume 3, -, volume 4, -, volume 5
    long ask[10];
    long lVolumeUnit;           // shares per lot; below 1 means 100
    BYTE reserved3[4];
    double dTradableShares;
    double dEarningsPerShare;
    long lTradingMinutes;
};
#pragma pack(pop)
static_assert(sizeof(StockQuoteRecord) == 208, "the quote record");

// The value of a field id (see the table in the source); x <= 0 is taken
// as 1. The formula engine's FORMULA_NO_VALUE_LOW (no data) for an unknown id or a figure
// that cannot be computed (a zero divisor), and for a NULL record.
FormulaCell GetQuoteFieldValue(const StockQuoteRecord* pRecord, int nFieldId, double x, int nUnused = 0);
