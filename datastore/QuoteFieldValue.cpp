/*
 * Works out one figure from a single quote record, chosen by field id. Many figures answer to both
 * a short id and a five-digit one, which share a case. Prices are divided by x and volumes by the
 * lot size, both made positive first, and nothing is kept between calls. A cell without a value
 * marks figures that cannot be computed, so that a caller can tell them from a real 0.
 */
#include "datastore/QuoteFieldValue.h"

namespace {

FormulaCell Invalid()
{
    return FormulaCell(FORMULA_NO_VALUE_LOW);
}

FormulaCell Value(double d)
{
    return FormulaCell(d);
}

// Volumes of the order book: 1, 3, 5, 7, 9 are the volumes of levels 1-5.
const int kBookVolumes[5] = {1, 3, 5, 7, 9};

} // namespace

FormulaCell GetQuoteFieldValue(const StockQuoteRecord* pRecord, int nFieldId, double x, int /*nUnused*/)
{
    if (pRecord == NULL)
        return Invalid();
    const StockQuoteRecord& r = *pRecord;
    if (x <= 0)
        x = 1;
    const DWORD u = r.lVolumeUnit < 1 ? 100u : (DWORD)r.lVolumeUnit;
    // Integer division drops odd shares: 250 shares at 100 per lot show as 2.
    auto lots = [u](DWORD v) { return Value((double)(v / u)); };
    // Held as a double so that the price differences below are not computed in 32 bits.
    const double ref = r.entry.lRefPrice;
    switch (nFieldId)
    {
    case 3: case 10059: return Value(ref / x);
    case 4: case 10048: return Value(r.lOpen / x);
    case 5: case 10053: return Value(r.lHigh / x);
    case 6: case 10054: return Value(r.lLow / x);
    case 7: case 10049: return Value(r.lLast / x);
    case 8: case 10051: return lots(r.dwTotalVolume);
    case 9: case 10052: return lots(r.dwVolume1);
    case 10: case 10067: return Value(r.fAmount * 0.0001f);
    case 11: case 10069:
        return r.dwTotalVolume != 0 ? Value(r.fAmount / (double)r.dwTotalVolume) : Invalid();
    case 12: case 10050: return Value((r.lLast - ref) / x);
    case 13: case 10070:
        // Range in percent of the reference price: high 1050, low 1000 and reference 1000 give 5.
        return ref != 0 ? Value(((double)r.lHigh - r.lLow) * 100 / ref) : Invalid();
    case 14: case 10057:
        return ref != 0 && r.lLast != 0 ? Value((r.lLast - ref) * 100 / ref) : Invalid();
    case 15: case 10071:
    case 16: case 10072:
    {
        double b = 0, a = 0;
        for (int i : kBookVolumes)
        {
            b += (DWORD)r.bid[i];
            a += (DWORD)r.ask[i];
        }
        // The difference is answered before the balance test, so equal sides give 0 here but no
        // value for the percentage below. The cast truncates it to whole lots.
        if (nFieldId == 16 || nFieldId == 10072)
            return Value((double)(long long)((b - a) / u));
        if (b + a == 0 || b == a)
            return Invalid();
        // Bids 300 and asks 100 give 200 * 10000 / 400 * 0.01 = 50.
        return Value((b - a) * 10000 / (b + a) * 0.01);
    }
    case 17: case 10060:
    {
        // In double throughout: minutes x volume x 100 passes 32 bits.
        const double avg = (DWORD)r.entry.lAvgVolume5;
        if (avg == 0)
            return Invalid();
        // With 240 trading minutes, volume 5000, minute index 119 and an average of 10000 the
        // ratio is 1. Adding 1 to the index keeps the divisor above 0 in the first minute.
        return Value((double)r.lTradingMinutes * r.dwTotalVolume * 100 / ((r.wMinuteIndex + 1.0) * avg) * 0.01);
    }
    case 18: case 10062: case 25: return lots((DWORD)r.bid[1]);
    case 19: case 10064: case 31: return lots((DWORD)r.ask[1]);
    case 20: case 28: case 10061: return Value(r.bid[0] / x);
    case 21: case 34: case 10063: return Value(r.ask[0] / x);
    case 22: case 10065: return lots(r.dwVolume3);
    case 23: case 10066: return lots(r.dwVolume2);
    case 26: return lots((DWORD)r.bid[3]);
    case 27: return lots((DWORD)r.bid[5]);
    case 29: return Value(r.bid[2] / x);
    case 30: return Value(r.bid[4] / x);
    case 32: return lots((DWORD)r.ask[3]);
    case 33: return lots((DWORD)r.ask[5]);
    case 35: return Value(r.ask[2] / x);
    case 36: return Value(r.ask[4] / x);
    case 37: case 10122:
    {
        const double s = r.dTradableShares;
        // Unlike the other zero divisors, a zero share count gives 0 and not the cell without a
        // value.
        if (s == 0)
            return Value(0);
        if (s > 10000)
            return Value(r.dwTotalVolume / (s * 0.0001) * 0.0001);
        return Value(r.dwTotalVolume / s * 0.0001);
    }
    case 38: case 10123: return lots((DWORD)r.entry.lAvgVolume5);
    case 39: case 10124:
    {
        // Multiplying by x brings the earnings to the scale of the stored price: last 1500, x 100
        // and earnings 0.5 give 30.
        const double e = x * r.dEarningsPerShare;
        return e != 0 && r.lLast != 0 ? Value(r.lLast / e) : Invalid();
    }
    default:
        return Invalid();
    }
}
