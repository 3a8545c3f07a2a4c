/*
 * Reduces the last bars of a security to single figures. Functions that take n work out their
 * first bar from the bar count, read the values in place through BarValues and answer
 * FORMULA_NO_VALUE when the series is missing. Change and amplitude are built on the open, close,
 * high and low figures, and turnover on the sum. Nothing is kept between calls, but the arrays
 * behind the bars have to stay alive during one.
 */
#include "formula/IntervalStatistics.h"
#include <math.h>

namespace {

inline bool HasValue(double d)
{
    return d != FORMULA_NO_VALUE;
}

// The mean volume of the five bars k - 4 .. k: 0 for k < 5, none without
// volumes, with five bars or fewer, or past the last bar (bars without
// value are not skipped here).
double FiveBarVolume(const IntervalBars& b, long k)
{
    if (k < 5)
        return 0.0;
    if (!b.volume.Exists() || b.count <= 5 || k >= b.count)
        return FORMULA_NO_VALUE;
    double dSum = 0.0;
    for (long i = k - 4; i <= k; ++i)
        dSum += b.volume[i];
    return dSum * 0.2;
}

double VolumeRatioOfBar(const IntervalBars& b, long i)
{
    // The mean covers bars i - 5 .. i - 1. For i = 5 it is asked at bar 4 and comes back as 0, so
    // bar 6, with the mean of bars 1 .. 5, is the first that can have a ratio. A result of 0
    // stands for no ratio.
    const double dAverage = FiveBarVolume(b, i - 1);
    if (!HasValue(dAverage) || dAverage <= 0.0 || fabs(dAverage) <= 0.0001)
        return 0.0;
    return b.volume[i] / dAverage;
}

// The extreme of the last min(n, count) bars: the largest with bHigh.
double TailExtreme(const BarValues& v, long nCount, long n, bool bHigh)
{
    double dResult = FORMULA_NO_VALUE;
    if (!v.Exists())
        return dResult;
    const long k = n < nCount ? n : nCount;
    // An n of 0 or less gives no pass through the loop, hence no value.
    for (long i = nCount - 1; i >= nCount - k; --i)
    {
        const double d = v[i];
        if (!HasValue(d))
            continue;
        // The first value found is taken as it is, since the no-value marker must not take part in
        // the comparison.
        if (!HasValue(dResult) || (bHigh ? d > dResult : d < dResult))
            dResult = d;
    }
    return dResult;
}

} // namespace

double TailOpen(const IntervalBars& b, long n)
{
    // With 100 bars, n = 5 gives bar 95. An n of 0 or one above the count has no value here, while
    // TailHigh and TailLow cut a large n to the count.
    const long nFirst = b.count - n;
    if (!b.open.Exists() || n < 0 || nFirst < 0 || nFirst >= b.count)
        return FORMULA_NO_VALUE;
    return b.open[nFirst];
}

double TailClose(const IntervalBars& b)
{
    return b.close.Exists() && b.count >= 1 ? b.close[b.count - 1] : FORMULA_NO_VALUE;
}

double TailHigh(const IntervalBars& b, long n)
{
    return TailExtreme(b.high, b.count, n, true);
}

double TailLow(const IntervalBars& b, long n)
{
    return TailExtreme(b.low, b.count, n, false);
}

double TailSum(const BarValues& v, long nCount, long n)
{
    if (!v.Exists())
        return FORMULA_NO_VALUE;
    double dSum = 0.0;
    for (long i = n < nCount ? nCount - n : 0; i < nCount; ++i)
    {
        const double d = v[i];
        if (HasValue(d))
            dSum += d;
    }
    return dSum;
}

double TailBeginDate(const IntervalBars& b, long n)
{
    if (!b.date.Exists() || b.count < 1 || n <= 0)
        return FORMULA_NO_VALUE;
    return b.date[n < b.count ? b.count - n : 0];
}

double TailEndDate(const IntervalBars& b)
{
    return b.date.Exists() && b.count > 0 ? b.date[b.count - 1] : FORMULA_NO_VALUE;
}

double TailChange(const IntervalBars& b, long n)
{
    const double dOpen = TailOpen(b, n), dClose = TailClose(b);
    if (!HasValue(dOpen) || !HasValue(dClose) || fabs(dOpen) <= 0.0001)
        return FORMULA_NO_VALUE;
    return (dClose - dOpen) / dOpen * 100.0;
}

double TailAmplitude(const IntervalBars& b, long n)
{
    const double dHigh = TailHigh(b, n), dLow = TailLow(b, n);
    if (!HasValue(dHigh) || !HasValue(dLow) || fabs(dLow) <= 0.0001)
        return FORMULA_NO_VALUE;
    return (dHigh - dLow) / dLow * 100.0;
}

double TailTurnover(const IntervalBars& b, long n, bool bMarketShare)
{
    const double k = b.capital100;
    // GetCapitalField100 gives 0.0 for an index, so the last test leaves indices without a
    // turnover.
    if (k == FORMULA_NO_VALUE_LOW || (bMarketShare && k == FORMULA_NO_VALUE) || fabs(k) <= 0.0001)
        return FORMULA_NO_VALUE;
    // A missing volume series sums to no value: no turnover either.
    const double v = TailSum(b.volume, b.count, n);
    if (!IsFormulaValueValid(v))
        return FORMULA_NO_VALUE;
    return v / k * 100.0;
}

double TailStrength(const BarValues& closes, long nCount, long n)
{
    if (!closes.Exists())
        return FORMULA_NO_VALUE;
    const long nStart = nCount > n ? nCount - n : 0;
    double dUp = 0.0, dDown = 0.0, dPrevious = 0.0;
    bool bPrevious = false;
    for (long i = nStart; i < nCount; ++i)
    {
        const double d = closes[i];
        if (!HasValue(d))
            continue;
        // The first close with a value only sets the base. Closes of 10, 12, 11 give rises of 2
        // and falls of -1, so the result is (2 - 1) / (2 + 1) x 100 = 33.3. A close without value
        // is passed over and the next step bridges the gap.
        if (bPrevious)
        {
            const double dStep = d - dPrevious;
            if (dStep > 0)
                dUp += dStep;
            else
                dDown += dStep;
        }
        dPrevious = d;
        bPrevious = true;
    }
    const double r = dUp - dDown;
    if (fabs(r) < 0.0001)
        return FORMULA_NO_VALUE;
    return (dUp + dDown) / r * 100.0;
}

double TailVolumeRatio(const IntervalBars& b, long n)
{
    const long k = n < b.count ? n : b.count;
    if (k <= 0 || !b.volume.Exists())
        return FORMULA_NO_VALUE;
    double dSum = 0.0;
    int nRatios = 0;
    for (long i = b.count - 1; i >= b.count - k; --i)
    {
        const double dRatio = VolumeRatioOfBar(b, i);
        // Bars without a ratio count neither in the sum nor in the divisor.
        if (dRatio != 0.0)
        {
            dSum += dRatio;
            ++nRatios;
        }
    }
    return nRatios > 0 ? dSum / nRatios : FORMULA_NO_VALUE;
}
