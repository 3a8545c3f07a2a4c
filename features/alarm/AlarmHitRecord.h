// AlarmHitRecord: one alarm hit: the stock, the quote's clock time, price
// and trade volume, and the reasons that fired.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

struct AlarmHitRecord
{
    StockKey key;
    long lTime;           // HHMM
    double dPrice;        // newest price, currency units
    long lVolume;         // current trade, hands
    CString strReason;    // reason texts joined by "|"

    AlarmHitRecord();
    // "hh:mm" (930 gives 09:30).
    CString GetTimeText() const;
    // Equal time, key bytes, price, volume and reason.
    BOOL IsSame(const AlarmHitRecord& other) const;
    // A hash of the fields IsSame compares.
    size_t Hash() const;
};
