// AlarmStockRecord: one stock of the alarm list with its break prices, the
// extremes seen and the last day volume; the unit of the alarm file.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"
#include <string>

class StockEntry;

struct AlarmStockRecord
{
    StockKey key;
    double dUpper;        // upper break price, currency units
    double dLower;        // lower break price, currency units
    long lHigh;           // highest newest price seen, integer price units
    long lLow;            // lowest newest price seen
    long lLastVolume;     // day volume of the last record checked; -1 before

    AlarmStockRecord();
    // The record of a stock at the reference price p (currency units) with
    // the band: upper p x (1 + band), lower p - p x band; high = low =
    // lRefPrice (integer units), last volume -1.
    void Init(const StockKey& stock, double dPrice, double dBand, long lRefPrice);
    // Same market-type word and the same code in its first six characters
    // (a zero byte ends a code early).
    BOOL IsStock(const StockKey& other) const;

    // The record in the alarm file's form: length byte, code, market word,
    // two doubles, three int32.
    void AppendTo(std::string& strOut) const;
    // Reads one record at *pnPos; FALSE (position undefined) when the data
    // ends inside it.
    BOOL ReadFrom(const BYTE* pData, int nSize, int* pnPos);
};

// The key with its code cut at its first zero byte and zero-filled: keys
// that IsStock calls equal give equal values.
unsigned long long AlarmKeyValue(const StockKey& key);
