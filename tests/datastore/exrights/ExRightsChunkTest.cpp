#include "datastore/ExRights.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <math.h>
#include <string.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The series adjustment, chunk by chunk with every kernel this processor
// has (SSE2, AVX2, AVX-512), against ApplyExRightsToBar on each bar: the
// same bars to the bit.

struct Case
{
    std::vector<KLineRecord> bars;
    std::vector<ExRightsRecord> events;
    std::vector<bool> holes; // a NULL entry in place of the event
};

// The first bar that differs between the series and each bar on its own,
// as text; empty when none does. Every kernel this processor has is run.
std::string FirstDifference(const Case& c, DWORD dwFlags, int nUnit)
{
    std::vector<const ExRightsRecord*> pointers;
    for (size_t k = 0; k < c.events.size(); k++)
        pointers.push_back(k < c.holes.size() && c.holes[k] ? NULL : &c.events[k]);
    std::vector<KLineRecord> single = c.bars;
    for (KLineRecord& bar : single)
        ApplyExRightsToBar(bar, pointers.data(), (int)pointers.size(), dwFlags, nUnit, NULL);
    static const char* const kKernels[] = {"SSE2", "AVX2", "AVX-512"};
    for (int nKernel = EXRIGHTS_SSE2; nKernel <= ExRightsVectorsAvailable(); nKernel++)
    {
        EXPECT_EQ(nKernel, LimitExRightsVectors((ExRightsVectors)nKernel));
        std::vector<KLineRecord> series = c.bars;
        ApplyExRightsToSeries(series.data(), (int)series.size(), pointers.data(), (int)pointers.size(), dwFlags,
                              nUnit);
        LimitExRightsVectors(EXRIGHTS_AVX512);
        for (size_t i = 0; i < series.size(); i++)
            if (memcmp(&series[i], &single[i], sizeof(KLineRecord)) != 0)
            {
                const KLineRecord &s = series[i], &b = single[i], &o = c.bars[i];
                char sz[512];
                snprintf(sz, sizeof(sz),
                         "%s kernel, bar %d of %d (time %lu, from o%ld h%ld l%ld c%ld a%ld w%lu v%ld): series "
                         "o%ld h%ld l%ld c%ld a%ld w%lu v%ld, bar on its own o%ld h%ld l%ld c%ld a%ld w%lu v%ld",
                         kKernels[nKernel], (int)i, (int)series.size(), (unsigned long)o.dwTime, o.lOpen,
                         o.lHigh, o.lLow, o.lClose, o.lAmount, (unsigned long)o.dwVolume, o.lValue, s.lOpen, s.lHigh,
                         s.lLow, s.lClose, s.lAmount, (unsigned long)s.dwVolume, s.lValue, b.lOpen, b.lHigh, b.lLow,
                         b.lClose, b.lAmount, (unsigned long)b.dwVolume, b.lValue);
                return sz;
            }
    }
    return std::string();
}

KLineRecord Bar(DWORD dwTime, long lPrice, long lAmount, DWORD dwVolume)
{
    KLineRecord bar;
    memset(&bar, 0, sizeof(bar));
    bar.dwTime = dwTime;
    bar.lOpen = lPrice;
    bar.lHigh = lPrice + lPrice / 20;
    bar.lLow = lPrice - lPrice / 25;
    bar.lClose = lPrice + lPrice / 97;
    bar.lAmount = lAmount;
    bar.dwVolume = dwVolume;
    bar.lValue = lPrice / 3;
    bar.wFlags = 0x1234;
    bar.wSpare = 0x5678;
    return bar;
}

// Day dates, 20 trading days a month from 2001-01-02 on.
DWORD DayDate(int n)
{
    return (DWORD)((2001 + n / 240) * 10000 + (n / 20 % 12 + 1) * 100 + n % 20 + 2);
}

// Bars of the benchmark's kind: a slow walk of prices; events of the usual
// sizes (bonus shares, rights issues, cash dividends) on bar days, between
// them, before the first bar and after the last.
Case Market(std::mt19937& gen, int nBars, int nEvents, bool bMinutes)
{
    Case c;
    long p = 5000 + (long)(gen() % 50000);
    for (int i = 0; i < nBars; i++)
    {
        p += (long)(gen() % 201) - 100;
        if (p < 10)
            p = 10;
        const DWORD dwDay = DayDate(i / (bMinutes ? 4 : 1));
        const DWORD dwTime = bMinutes ? (dwDay / 10000 - 1990) * 100000000u + dwDay % 10000 * 10000u + 930 + i % 4 * 100
                                      : dwDay;
        c.bars.push_back(Bar(dwTime, p, (long)(gen() % 2000000000u), (DWORD)gen()));
    }
    const int nDays = bMinutes ? nBars / 4 + 1 : nBars;
    for (int k = 0; k < nEvents; k++)
    {
        ExRightsRecord e;
        const int nPlace = (int)(gen() % 8);
        long lDate = (long)DayDate((int)(gen() % (unsigned)nDays));
        if (nPlace == 0)
            lDate = 19991231; // before the first bar
        else if (nPlace == 1)
            lDate = 20991231; // after the last
        else if (nPlace == 2)
            lDate += 1; // between two bars (or a day with none)
        const float fBonus = (float)(gen() % 11) / 10.0f, fRights = (float)(gen() % 4) / 10.0f;
        MakeExRightsRecord(e, lDate, fBonus, fRights, (float)(gen() % 900) / 100.0f, (float)(gen() % 300) / 100.0f);
        c.events.push_back(e);
    }
    return c;
}

TEST(ExRightsChunks, SameBarsAsEachBarOnItsOwnOverMarkets)
{
    std::mt19937 gen(130);
    const int kCounts[] = {1, 3, 7, 8, 9, 63, 64, 65, 129, 700, 4000};
    for (int nCount : kCounts)
        for (int nEvents : {0, 1, 3, 20, 40})
            for (bool bMinutes : {false, true})
            {
                const Case c = Market(gen, nCount, nEvents, bMinutes);
                for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
                    for (int nUnit : {1000, 100, 1})
                        ASSERT_EQ("", FirstDifference(c, dwFlags, nUnit))
                            << nCount << " bars, " << nEvents << " events, flags " << dwFlags << ", unit " << nUnit;
            }
}

// Results on whole numbers (cash of whole units, factors of 1 and 2 and
// halves): where a shortcut would truncate one too low or too high first.
TEST(ExRightsChunks, ResultsOnWholeNumbersAtTheUnit)
{
    std::mt19937 gen(7);
    const float kWhole[][4] = {
        {0, 0, 0, 0.5f}, {0, 0, 0, 1.0f},  {1.0f, 0, 0, 0},   {0, 1.0f, 2.0f, 0}, {0.5f, 0, 0, 0.25f},
        {0, 0, 0, 0.001f}, {0, 0.5f, 4.0f, 2.0f}, {0.25f, 0.25f, 0, 0}, {0, 0, 0, -0.5f}, {1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (int nUnit : {1000, 100, 10, 1})
        for (const float* f : kWhole)
        {
            Case c;
            // Prices on multiples of the unit and of 2, 4 and 8, and next to them.
            for (int i = 0; i < 300; i++)
            {
                const long lBase = (long)(1 + gen() % 5000) * nUnit * 8;
                c.bars.push_back(Bar(DayDate(i), lBase + (long)(i % 3) - 1, (long)(i % 5) * 4000, (DWORD)(i % 7) * 8u));
            }
            for (int k = 0; k < 4; k++)
            {
                ExRightsRecord e;
                MakeExRightsRecord(e, (long)DayDate(k * 75 + 10), f[0], f[1], f[2], f[3]);
                c.events.push_back(e);
            }
            for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
                ASSERT_EQ("", FirstDifference(c, dwFlags, nUnit)) << "unit " << nUnit << " f " << f[0] << " " << f[1]
                                                                  << " " << f[2] << " " << f[3];
        }
}

// Records as a file or the dialogs may leave them: zero, negative, tiny,
// huge and non-finite factors and cash, other kinds, empty entries; prices,
// amounts and volumes at and past their ranges' ends.
TEST(ExRightsChunks, ExtremeRecordsAndValues)
{
    std::mt19937 gen(2026);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float kM[] = {1.15f, 1.0f, 0.0f, -1.0f, -0.5f, 2.0f, 1e-30f, 1e-38f, 1e30f, 3e38f, inf, -inf, nan, 1000.0f};
    const float kC[] = {0.055f, 0.0f, -0.5f, 100.0f, -1e6f, 1e-30f, 3e38f, nan, inf, -2.5f};
    const long kPrices[] = {0, 1, -1, 999, 1000, 1001, 2147483647, -2147483647 - 1, 2147483000, -2000000000,
                            123456789, 50000};
    for (int nRound = 0; nRound < 60; nRound++)
    {
        Case c;
        const int nCount = 1 + (int)(gen() % 150);
        for (int i = 0; i < nCount; i++)
        {
            KLineRecord bar = Bar(DayDate(i), 10000 + (long)(gen() % 90000), (long)gen(), (DWORD)gen());
            long* fields[] = {&bar.lOpen, &bar.lHigh, &bar.lLow, &bar.lClose, &bar.lValue, &bar.lAmount};
            for (long* p : fields)
                if (gen() % 4 == 0)
                    *p = kPrices[gen() % (sizeof(kPrices) / sizeof(kPrices[0]))];
            if (gen() % 4 == 0)
                bar.dwVolume = gen() % 2 ? 0xFFFFFFFFu : 0x80000000u + (DWORD)(gen() % 16);
            c.bars.push_back(bar);
        }
        const int nEvents = 1 + (int)(gen() % 8);
        for (int k = 0; k < nEvents; k++)
        {
            ExRightsRecord e;
            MakeExRightsRecord(e, (long)DayDate((int)(gen() % (unsigned)(nCount + 2))) - 1 + (long)(gen() % 2), 0.1f,
                               0.0f, 0.0f, 0.1f);
            // The record's own fields, as a file may hold them.
            if (gen() % 2)
            {
                e.fMultiplier = kM[gen() % (sizeof(kM) / sizeof(kM[0]))];
                e.fCash = kC[gen() % (sizeof(kC) / sizeof(kC[0]))];
                e.fRights = kC[gen() % (sizeof(kC) / sizeof(kC[0]))];
                e.fRightsPrice = (float)(gen() % 10);
                e.fDividend = kC[gen() % (sizeof(kC) / sizeof(kC[0]))];
            }
            if (gen() % 10 == 0)
                e.bKind = 2;
            c.events.push_back(e);
            c.holes.push_back(gen() % 12 == 0);
        }
        for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
            for (int nUnit : {1000, 1, 0, -100})
                ASSERT_EQ("", FirstDifference(c, dwFlags, nUnit)) << "round " << nRound << " unit " << nUnit;
    }
}

// Bars out of date order (the series takes them as they come) and dates
// that repeat.
TEST(ExRightsChunks, BarsOutOfOrder)
{
    std::mt19937 gen(11);
    Case c = Market(gen, 500, 12, false);
    for (int i = 0; i < 500; i++)
        std::swap(c.bars[(size_t)i].dwTime, c.bars[gen() % 500].dwTime);
    for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
        ASSERT_EQ("", FirstDifference(c, dwFlags, 1000));
}

// Day and minute times in one series, in and out of date order, with
// events on, between and around their dates, at the first minute time's
// date and past the last minute time there is: each bar takes the events
// its own date calls for, whichever form its time has.
TEST(ExRightsChunks, DayAndMinuteTimesInOneSeries)
{
    std::mt19937 gen(1991);
    const long kDates[] = {19900101, 19901231, 19910000, 19910101, 19910102, 20011231, 20020102, 20020103,
                           20321231, 20330101, 20420101, 99991231, 0, -5};
    for (int nRound = 0; nRound < 20; nRound++)
    {
        Case c = Market(gen, 200 + (int)(gen() % 100), 0, false);
        for (size_t i = 0; i < c.bars.size(); i++)
        {
            DWORD& dwTime = c.bars[i].dwTime;
            const long lDate = kDates[gen() % (sizeof(kDates) / sizeof(kDates[0]))];
            if (gen() % 3 == 0 && lDate > 19910000 && lDate < 20330000)
            {
                // The same date as a minute time, or a minute time of the
                // last minutes there are.
                dwTime = (DWORD)((long long)(lDate / 10000 - 1990) * 100000000LL + lDate % 10000 * 10000LL + 930 + gen() % 500);
            }
            else if (gen() % 4 == 0)
                dwTime = 0xFFFFFFFFu - (DWORD)(gen() % 1000);
            else if (gen() % 2 == 0 && lDate > 0)
                dwTime = (DWORD)lDate;
        }
        if (nRound % 2 == 0)
            std::sort(c.bars.begin(), c.bars.end(),
                      [](const KLineRecord& a, const KLineRecord& b) { return BarDateOf(a.dwTime) < BarDateOf(b.dwTime); });
        for (int k = 0; k < 6; k++)
        {
            ExRightsRecord e;
            const long lDate = kDates[gen() % (sizeof(kDates) / sizeof(kDates[0]))] + (long)(gen() % 3) - 1;
            MakeExRightsRecord(e, lDate, 0.1f * (float)(gen() % 5), 0.0f, 0.0f, 0.01f * (float)(gen() % 50));
            c.events.push_back(e);
        }
        for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
            ASSERT_EQ("", FirstDifference(c, dwFlags, 1000)) << "round " << nRound;
    }
}

} // namespace
