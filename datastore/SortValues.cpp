/*
 * Turns quote records into one long per record, so that a report can be sorted by a column.
 * ComputeSortValues first asks GetQuoteFieldIndex whether the column is stored in the record body;
 * if not, it tries ComputeColumn, which holds the formulas keyed by column id. Inputs that are the
 * same for the whole run travel in a ColumnContext, and the ClampToLong overloads bring wide
 * results back into range.
 */
#include "datastore/SortValues.h"
#include "base/MarketHelpers.h"
#include "datastore/FinanceMap.h"
#include "market/TradingTime.h"
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The bound for a field index: GetQuoteFieldIndex may give an index past the body, and
// ComputeSortValues must not read there.
enum { BODY_INT_COUNT = sizeof(((ReportWorkRecord*)0)->body) / sizeof(long) };

long ClampToLong(long long v)
{
    return (long)std::max<long long>(LONG_MIN, std::min<long long>(LONG_MAX, v));
}

// A quotient that is not a number gives the invalid value; others are
// clamped to the 32-bit range.
long ClampToLong(double d, long lInvalid)
{
    // NaN is the one value that differs from itself.
    if (d != d)
        return lInvalid;
    // The clamp comes before the cast, because converting an out-of-range double to an integer is
    // undefined. An infinite quotient ends at one of the limits.
    return (long)std::max(-2147483648.0, std::min(2147483647.0, d));
}

// What the computed columns need beyond the record.
struct ColumnContext
{
    long lInvalid;
    long long llElapsedMinutes;   // of the Shanghai market's trading day so far; 1 for none
};

// The value of one computed column; false when the column is not one.
bool ComputeColumn(int nColumnId, const ReportWorkRecord& r, const ColumnContext& ctx, long& lValue)
{
    const long* b = r.body;
    const long s = r.lSpecial;
    const long lInvalid = ctx.lInvalid;
    switch (nColumnId)
    {
    case 10050:
        lValue = (b[3] != 0 && s != 0) ? ClampToLong(((long long)b[3] - s) * 10000) : lInvalid;
        return true;
    case 10057:
        // Hundredths of a percent: b[3] = 1050 against s = 1000 gives 50 x 10000 / 1000 = 500. The
        // subtraction is widened to 64 bits before the multiplication.
        lValue = (s != 0 && b[3] != 0) ? ClampToLong(((long long)b[3] - s) * 10000 / s) : lInvalid;
        return true;
    case 10052:
    case 10175:
    case 10059:
    case 10155:
    case 10123:
        lValue = s;
        return true;
    case 10065:
    case 10066:
        lValue = 0;
        return true;
    case 10069:
    {
        // This body slot holds the bits of a float, so they are copied out and not converted as an
        // integer.
        float f;
        memcpy(&f, &b[5], sizeof(f));
        lValue = b[4] != 0 ? ClampToLong((double)f * 10000.0 / b[4], lInvalid) : lInvalid;
        return true;
    }
    case 10070:
        lValue = (s > 0 && b[3] > 0) ? ClampToLong(((long long)b[1] - b[2]) * 10000 / s) : lInvalid;
        return true;
    case 10060:
    {
        // With 120 minutes and s = 5000 the divisor is 120 x 5000 / 24000 = 25. The integer
        // division can yield 0, as for 1 minute and s = 5000, and the value is then invalid.
        long long llDivisor = ctx.llElapsedMinutes * s / 24000;
        lValue = (llDivisor != 0 && b[3] > 0) ? ClampToLong((long long)b[4] / llDivisor) : lInvalid;
        return true;
    }
    case 10071:
    case 10072:
    {
        // Widening the first term makes the whole sum 64-bit.
        long long bids = (long long)b[7] + b[9] + b[11] + b[13] + b[15];
        long long asks = (long long)b[17] + b[19] + b[21] + b[23] + b[25];
        if (b[3] <= 0)
            lValue = lInvalid;
        else if (nColumnId == 10072)
            lValue = ClampToLong(bids - asks);
        else
            lValue = bids + asks > 0 ? ClampToLong((bids - asks) * 10000 / (bids + asks)) : lInvalid;
        return true;
    }
    case 10122:
    {
        const FinanceRecord* pFinance = FindFinanceData(&r.key);
        double t = pFinance != NULL ? pFinance->GetTradableShares(&r.key) : 0;
        if (pFinance == NULL || IsMissingFinanceValue(t) || t == 0 || b[3] <= 0)
            lValue = lInvalid;
        else
            lValue = ClampToLong(t > 10000 ? b[4] / (t * 0.0001) : b[4] / t, lInvalid);
        return true;
    }
    case 10124:
    {
        const FinanceRecord* pFinance = FindFinanceData(&r.key);
        double d = pFinance != NULL ? pFinance->GetValue(11195).value : 0;
        if (pFinance == NULL || IsMissingFinanceValue(d) || d == 0 || b[3] <= 0)
            lValue = lInvalid;
        else
            lValue = ClampToLong(b[3] / d, lInvalid);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

int ComputeSortValues(int nColumnId, int nFirst, int nCount, const ReportWorkRecord* pRecords, long* pValues,
                      long lInvalid)
{
    const int nIndex = GetQuoteFieldIndex(nColumnId);
    ColumnContext ctx = {lInvalid, 1};
    if (nIndex < 0)
    {
        // Probe with an empty record whether the column is a computed one.
        long lProbe;
        // A zeroed record is enough for the probe: the formulas test their divisors before
        // dividing, so only the return value matters here.
        ReportWorkRecord probe = {};
        if (!ComputeColumn(nColumnId, probe, ctx, lProbe))
            return 0;
        if (nColumnId == 10060)
        {
            // Read once ahead of the loop, so all records of a run share the same minute count.
            // Zero becomes 1 to keep the divisor from vanishing for every record.
            const int nElapsed = GetElapsedMinutes(MARKET_TYPE_SH);
            ctx.llElapsedMinutes = nElapsed != 0 ? nElapsed : 1;
        }
    }
    // Still 1, since the column is known, though nothing is written. The last test keeps nFirst +
    // nCount from overflowing in the loop.
    if (pRecords == NULL || pValues == NULL || nFirst < 0 || nCount <= 0 || nCount > INT_MAX - nFirst)
        return 1;
    for (int i = nFirst; i < nFirst + nCount; i++)
    {
        if (nIndex >= 0 && nIndex < BODY_INT_COUNT)
            pValues[i] = pRecords[i].body[nIndex];
        else if (nIndex < 0)
            ComputeColumn(nColumnId, pRecords[i], ctx, pValues[i]);
        else
            pValues[i] = lInvalid;
    }
    return 1;
}
