/*
 * Checks ApplyExRightsToSeries against a plain loop that applies the events to the bars one after
 * another. Each test builds bars and events, gives one copy of the bars to ReferenceSeries and
 * another to the function under test, then compares the records byte for byte. One test draws its
 * data from a seeded generator to mix dates, units, flags and extreme values; the other walks
 * through fixed prices where truncation is delicate. Because whole records are compared, a change
 * to a field that the adjustment should leave alone fails as well.
 */
#include "datastore/ExRights.h"
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <random>
#include <vector>

namespace {

// The series adjustment as it was first written: event by event over the
// whole series, each price through u x ((p / u + C) / M) forward or
// u x (p / u x M - f2 x f3 + f4) backward, truncated toward zero with the
// 32-bit range clamped; amount and volume times M. The faster form must
// give the same bars to the bit.
long RefTruncToLong(double d)
{
    // The limits are tested before the cast because converting a double outside the integer's
    // range is undefined in C++.
    if (d >= 2147483647.0)
        return LONG_MAX;
    if (d <= -2147483648.0)
        return LONG_MIN;
    return (long)d;
}

DWORD RefTruncToDword(double d)
{
    if (d >= 4294967295.0)
        return 0xFFFFFFFFu;
    // A negative factor makes the product negative, so a volume of 1000 with M -0.5 becomes 0.
    if (d <= 0.0)
        return 0;
    return (DWORD)d;
}

// Changes pBars in place. Events are taken in the order given, not by date, and each one starts
// from the truncated result of the one before, so swapping two events can change the last digit.
void ReferenceSeries(KLineRecord* pBars, int nCount, const ExRightsRecord* const* ppEvents, int nEvents,
                     DWORD dwFlags, int nPriceUnit)
{
    const bool bForward = (dwFlags & EXRIGHTS_FORWARD) != 0;
    const bool bBackward = !bForward && (dwFlags & EXRIGHTS_BACKWARD) != 0;
    if (!bForward && !bBackward)
        return;
    // A unit of 0 counts as 1, which avoids dividing by zero; a negative unit is used as it
    // stands.
    const double u = nPriceUnit != 0 ? (double)nPriceUnit : 1.0;
    for (int k = 0; k < nEvents; k++)
    {
        const ExRightsRecord* e = ppEvents[k];
        if (e == NULL || e->bKind != 1)
            continue;
        const double M = e->fMultiplier;
        // Only forward divides by M. Backward with M 0 still runs: prices keep just the cash part,
        // and amount and volume become 0.
        if (bForward && M == 0.0)
            continue;
        const double C = e->fCash, dRights = (double)e->fRights * e->fRightsPrice, dDividend = e->fDividend;
        for (int i = 0; i < nCount; i++)
        {
            KLineRecord& bar = pBars[i];
            const long d = BarDateOf(bar.dwTime);
            // Forward takes events strictly after the bar's date, backward those on or before it,
            // so a bar on the event day changes only backward. With u 1000, M 1.3 and C -0.2, a
            // price of 13000 gives (13 - 0.2) / 1.3 = 9.846, stored as 9846.
            if (bForward && e->lDate > d)
            {
                for (long* p : {&bar.lOpen, &bar.lHigh, &bar.lLow, &bar.lClose, &bar.lValue})
                    *p = RefTruncToLong(u * ((*p / u + C) / M));
            }
            else if (bBackward && e->lDate <= d)
            {
                // lValue is left out here, unlike forward; amount and volume below are scaled in
                // both directions.
                for (long* p : {&bar.lOpen, &bar.lHigh, &bar.lLow, &bar.lClose})
                    *p = RefTruncToLong(u * (*p / u * M - dRights + dDividend));
            }
            else
                continue;
            bar.lAmount = RefTruncToLong(bar.lAmount * M);
            bar.dwVolume = RefTruncToDword(bar.dwVolume * M);
        }
    }
}

// Values that make exact halves, whole results, cancellations, clamps and
// plain odd fractions.
const float kFactors[] = {0.0f, 0.0f, 0.1f, 0.3f, 0.5f, 1.0f, 2.0f, -0.5f, -1.0f, 0.25f, 0.05f,
                          1e-3f, 7.77f, 3.5f, 0.12f, 10.0f, 1e6f, -3.0f, 0.333333f, 1e-20f};

struct Rng
{
    std::mt19937 gen;
    explicit Rng(unsigned seed) : gen(seed) {}
    int Below(int n) { return (int)(gen() % (unsigned)n); }
    // One draw in four is a fraction from 0 to about 100.3; the others pick from the 20 entries of
    // kFactors, so the bound must follow the table's length.
    float Factor() { return Below(4) == 0 ? (float)(gen() % 100000) / 997.0f : kFactors[Below(20)]; }
    long Price()
    {
        switch (Below(8))
        {
        case 0: return 0;
        case 1: return (long)(gen() % 100);
        case 2: return (long)(gen() % 2000000000u);
        case 3: return -(long)(gen() % 100000);
        case 4: return 2147483647 - (long)(gen() % 1000);
        default: return 1000 + (long)(gen() % 200000);
        }
    }
};

// The unit changes with each run and the flags every eight runs, so 32 runs cover every pairing.
// Minute bars come every fifth run, which shifts them across all the pairings within 160 runs.
TEST(ExRightsSeries, SameBarsAsEventByEventOverRandomBarsAndEvents)
{
    const int kUnits[] = {1000, 1000, 100, 1, 0, 10, 7, -1000};
    const DWORD kFlags[] = {EXRIGHTS_FORWARD, EXRIGHTS_BACKWARD, EXRIGHTS_FORWARD | EXRIGHTS_BACKWARD, 0};
    Rng rng(61);
    int nCompared = 0;
    for (int run = 0; run < 400; run++)
    {
        // Day bars, or one-minute bars, several to a day.
        const bool bMinutes = run % 5 == 4;
        const int nBars = 1 + rng.Below(200);
        std::vector<KLineRecord> bars((size_t)nBars);
        std::vector<long> dates;
        long lDay = 20000103;
        for (int i = 0; i < nBars; i++)
        {
            if (!bMinutes || i % 4 == 0)
            {
                lDay += 1 + rng.Below(3);
                // Days past 28 roll over to the first of the next month: 20000129 + 71 + 1 =
                // 20000201.
                if (lDay % 100 > 28)
                    lDay += 100 - lDay % 100 + 1;
                dates.push_back(lDay);
            }
            KLineRecord& r = bars[i];
            memset(&r, 0, sizeof(r));
            // A minute time packs years since 1990, month, day and hhmm: 20000103 at 09:30 becomes
            // 1001030930.
            r.dwTime = bMinutes ? (DWORD)((lDay / 10000 - 1990) * 100000000u + (lDay % 10000) * 10000u + 930 + i % 4)
                                : (DWORD)lDay;
            r.lOpen = rng.Price();
            r.lHigh = rng.Price();
            r.lLow = rng.Price();
            r.lClose = rng.Price();
            r.lValue = rng.Price();
            r.lAmount = rng.Price();
            // A third of the volumes lie within 256 of the 32-bit maximum, so factors above 1
            // reach the clamp.
            r.dwVolume = rng.Below(3) == 0 ? 0xFFFFFF00u + rng.Below(256) : (DWORD)rng.gen();
            r.wFlags = (WORD)rng.gen();
        }
        // Events before the first bar, after the last, on bar days (some
        // twice), between bars, in any order; gaps, other kinds, and a
        // zero factor made by hand.
        const int nEvents = rng.Below(26);
        // Sized before the loop and not resized, because events keeps pointers into it.
        std::vector<ExRightsRecord> records((size_t)nEvents + 1);
        std::vector<const ExRightsRecord*> events;
        for (int k = 0; k < nEvents; k++)
        {
            long lDate;
            switch (rng.Below(5))
            {
            case 0: lDate = dates.front() - 1 - rng.Below(500); break;
            case 1: lDate = dates.back() + 1 + rng.Below(500); break;
            // Repeats the previous event's date. The k > 0 test guards back() on an empty vector,
            // and after a null event a bar day is drawn instead.
            case 2: lDate = k > 0 && events.back() != NULL ? events.back()->lDate : dates[rng.Below((int)dates.size())]; break;
            default: lDate = dates[rng.Below((int)dates.size())] + rng.Below(2); break;
            }
            MakeExRightsRecord(records[k], lDate, rng.Factor(), rng.Factor(), rng.Factor(), rng.Factor());
            // The zero multiplier is written straight into the record because MakeExRightsRecord
            // turns a factor sum of 0 into 1.
            const int nOdd = rng.Below(20);
            if (nOdd == 0)
                records[k].bKind = 2;
            else if (nOdd == 1)
                records[k].fMultiplier = 0.0f;
            events.push_back(nOdd == 2 ? NULL : &records[k]);
        }
        const int nUnit = kUnits[run % 8];
        const DWORD dwFlags = kFlags[(run / 8) % 4];
        std::vector<KLineRecord> expected = bars, actual = bars;
        ReferenceSeries(expected.data(), nBars, events.data(), nEvents, dwFlags, nUnit);
        ApplyExRightsToSeries(actual.data(), nBars, events.data(), nEvents, dwFlags, nUnit);
        for (int i = 0; i < nBars; i++)
        {
            ASSERT_EQ(memcmp(&expected[i], &actual[i], sizeof(KLineRecord)), 0)
                << "run " << run << " bar " << i << ": close " << expected[i].lClose << " / " << actual[i].lClose
                << ", open " << expected[i].lOpen << " / " << actual[i].lOpen << ", amount " << expected[i].lAmount
                << " / " << actual[i].lAmount;
            nCompared++;
        }
    }
    // Guards against a loop that compares too little; 400 runs of 1 to 200 bars average about
    // 40000 bars.
    EXPECT_GT(nCompared, 10000);
}

// Results that land on whole numbers (a factor of 1 or 2 with no cash)
// are where a shortcut would go wrong first; each price is compared with
// the reference, every event on its own and all together.
TEST(ExRightsSeries, WholeAndHalfResultsStayTheSame)
{
    std::vector<ExRightsRecord> records(6);
    MakeExRightsRecord(records[0], 20050110, 0, 0, 0, 0);
    MakeExRightsRecord(records[1], 20050110, 1.0f, 0, 0, 0);
    MakeExRightsRecord(records[2], 20050110, 0.25f, 0, 0, 0);
    MakeExRightsRecord(records[3], 20050110, 0, 0, 0, 0.5f);
    // M is 1 + 0.5 + 0.5 = 2, and backward the rights cost 0.5 x 2.0 cancels the dividend of 1.0,
    // leaving an exact doubling.
    MakeExRightsRecord(records[4], 20050110, 0.5f, 0.5f, 2.0f, 1.0f);
    MakeExRightsRecord(records[5], 20050110, 0, 1.0f, 0.001f, 0);
    for (int nUnit : {1, 1000})
        for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
            for (int k = 0; k <= 6; k++)
            {
                std::vector<KLineRecord> bars(2001);
                for (int i = 0; i < 2001; i++)
                {
                    KLineRecord& r = bars[i];
                    memset(&r, 0, sizeof(r));
                    // Puts the bars on the side of 20050110 that the direction changes; on the
                    // other side both results would trivially equal the input.
                    r.dwTime = dwFlags == EXRIGHTS_FORWARD ? 20050107 : 20050111;
                    r.lOpen = i - 1000;
                    r.lHigh = i * 1000;
                    // Low and close start at the two ends of the 32-bit range, so doubling them
                    // must clamp.
                    r.lLow = 2147483647 - i;
                    r.lClose = -2147483647 + i;
                    r.lValue = i * 997;
                    r.lAmount = i;
                    r.dwVolume = (DWORD)i * 3;
                }
                std::vector<const ExRightsRecord*> events;
                // k from 0 to 5 selects a single event and 6 takes all six in order, so "event 6"
                // in a failure message means the whole set.
                for (int j = 0; j < 6; j++)
                    if (k == 6 || j == k)
                        events.push_back(&records[j]);
                std::vector<KLineRecord> expected = bars;
                ReferenceSeries(expected.data(), 2001, events.data(), (int)events.size(), dwFlags, nUnit);
                ApplyExRightsToSeries(bars.data(), 2001, events.data(), (int)events.size(), dwFlags, nUnit);
                for (int i = 0; i < 2001; i++)
                    ASSERT_EQ(memcmp(&expected[i], &bars[i], sizeof(KLineRecord)), 0)
                        << "unit " << nUnit << " flags " << dwFlags << " event " << k << " bar " << i;
            }
}

} // namespace
