#include "datastore/ExRights.h"
#include <gtest/gtest.h>
#include <emmintrin.h>
#include <limits.h>
#include <limits>
#include <string.h>
#include <string>
#include <algorithm>
#include <vector>

namespace {

// The series adjustment as it ran before the one-pass form: event by event
// over the whole series, each step through the shortcut when it is sure and
// through the exact form otherwise. Kept here word for word as the
// reference: the one pass must give the same bars to the bit.
namespace eventmajor {

inline long TruncToLong(double d)
{
    if (d >= 2147483647.0)
        return LONG_MAX;
    if (d <= -2147483648.0)
        return LONG_MIN;
    return (long)d;
}

inline DWORD TruncToDword(double d)
{
    if (d >= 4294967295.0)
        return 0xFFFFFFFFu;
    if (d <= 0.0)
        return 0;
    return (DWORD)d;
}

// Two prices at once through the same double operations as the scalar
// form (SSE2 lanes round like scalar SSE2); FALSE when a result falls
// outside the 32-bit range, for which the scalar form clamps.
inline bool TruncPair(__m128d v, long& a, long& b)
{
    __m128i i = _mm_cvttpd_epi32(v);
    long la = _mm_cvtsi128_si32(i), lb = _mm_cvtsi128_si32(_mm_srli_si128(i, 4));
    if (la == LONG_MIN || lb == LONG_MIN)
        return false;
    a = la;
    b = lb;
    return true;
}

inline __m128d LoadPair(long a, long b)
{
    return _mm_cvtepi32_pd(_mm_set_epi32(0, 0, b, a));
}

// Forward: p = u x ((p / u + C) / M) for open, high, low, close and value.
void AdjustForward(KLineRecord& bar, double u, double C, double M)
{
    const __m128d vu = _mm_set1_pd(u), vC = _mm_set1_pd(C), vM = _mm_set1_pd(M);
    auto step = [&](__m128d p) { return _mm_mul_pd(vu, _mm_div_pd(_mm_add_pd(_mm_div_pd(p, vu), vC), vM)); };
    long o, h, l, c, v, unused;
    if (TruncPair(step(LoadPair(bar.lOpen, bar.lHigh)), o, h) && TruncPair(step(LoadPair(bar.lLow, bar.lClose)), l, c) &&
        TruncPair(step(LoadPair(bar.lValue, 0)), v, unused))
    {
        bar.lOpen = o;
        bar.lHigh = h;
        bar.lLow = l;
        bar.lClose = c;
        bar.lValue = v;
    }
    else
    {
        long* prices[] = {&bar.lOpen, &bar.lHigh, &bar.lLow, &bar.lClose, &bar.lValue};
        for (long* p : prices)
            *p = TruncToLong(u * ((*p / u + C) / M));
    }
    bar.lAmount = TruncToLong(bar.lAmount * M);
    bar.dwVolume = TruncToDword(bar.dwVolume * M);
}

// Backward: p = u x (p / u x M - f2 x f3 + f4) for open, high, low and close.
void AdjustBackward(KLineRecord& bar, double u, double M, double dRights, double dDividend)
{
    const __m128d vu = _mm_set1_pd(u), vM = _mm_set1_pd(M), vR = _mm_set1_pd(dRights),
                  vD = _mm_set1_pd(dDividend);
    auto step = [&](__m128d p) {
        return _mm_mul_pd(vu, _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_div_pd(p, vu), vM), vR), vD));
    };
    long o, h, l, c;
    if (TruncPair(step(LoadPair(bar.lOpen, bar.lHigh)), o, h) && TruncPair(step(LoadPair(bar.lLow, bar.lClose)), l, c))
    {
        bar.lOpen = o;
        bar.lHigh = h;
        bar.lLow = l;
        bar.lClose = c;
    }
    else
    {
        long* prices[] = {&bar.lOpen, &bar.lHigh, &bar.lLow, &bar.lClose};
        for (long* p : prices)
            *p = TruncToLong(u * (*p / u * M - dRights + dDividend));
    }
    bar.lAmount = TruncToLong(bar.lAmount * M);
    bar.dwVolume = TruncToDword(bar.dwVolume * M);
}

// The shortcut of a step: each price p goes to y = p x A + B, one
// multiplication and one addition where the exact form divides twice
// (forward) or once (backward). y and the exact form's result both lie
// within a few units of 2^-53 of the real (p + u x C) / M, respectively
// p x M + u x (f4 - f2 x f3), relative to the sum of the terms' sizes;
// tol is 2^-44 of that sum at the largest price (|p| = 2^31), far beyond
// both, and one figure for the whole step. When y - tol and
// y + tol truncate to the same value, the exact result, lying between
// them, truncates to it too, and that value is taken; otherwise (a result
// on or next to a whole number, or outside the 32-bit range) the step runs
// through its exact form. Events with extreme factors always do.
struct FastStep
{
    bool bUsable;
    __m128d vA, vB, vTol;
};

const double FAST_TOLERANCE = 1.0 / 17592186044416.0; // 2^-44
const double LARGEST_PRICE = 2147483648.0;

bool IsModest(double d, bool bNonZero)
{
    const double a = d < 0 ? -d : d;
    return a <= 1e30 && (bNonZero ? a >= 1e-30 : (a == 0.0 || a >= 1e-30));
}

FastStep ForwardFastStep(double u, double C, double M)
{
    FastStep s = {};
    s.bUsable = IsModest(M, true) && IsModest(C, false);
    if (s.bUsable)
    {
        const double au = u < 0 ? -u : u, aM = M < 0 ? -M : M, aC = C < 0 ? -C : C;
        s.vA = _mm_set1_pd(1.0 / M);
        s.vB = _mm_set1_pd(C * u / M);
        s.vTol = _mm_set1_pd(FAST_TOLERANCE * (LARGEST_PRICE + au * aC) / aM);
    }
    return s;
}

FastStep BackwardFastStep(double u, double M, double dRights, double dDividend)
{
    FastStep s = {};
    s.bUsable = IsModest(M, true) && IsModest(dRights, false) && IsModest(dDividend, false);
    if (s.bUsable)
    {
        const double au = u < 0 ? -u : u, aM = M < 0 ? -M : M;
        const double aR = dRights < 0 ? -dRights : dRights, aD = dDividend < 0 ? -dDividend : dDividend;
        s.vA = _mm_set1_pd(M);
        s.vB = _mm_set1_pd(u * (dDividend - dRights));
        s.vTol = _mm_set1_pd(FAST_TOLERANCE * (LARGEST_PRICE * aM + au * (aR + aD)));
    }
    return s;
}

// Two prices through the shortcut; the truncated values, and in ok all
// ones in each lane whose value is sure.
inline __m128i FastPair(const FastStep& s, __m128d p, __m128i& ok)
{
    const __m128d y = _mm_add_pd(_mm_mul_pd(p, s.vA), s.vB);
    const __m128i lo = _mm_cvttpd_epi32(_mm_sub_pd(y, s.vTol)), hi = _mm_cvttpd_epi32(_mm_add_pd(y, s.vTol));
    ok = _mm_andnot_si128(_mm_cmpeq_epi32(lo, _mm_set1_epi32(INT_MIN)), _mm_and_si128(ok, _mm_cmpeq_epi32(lo, hi)));
    return lo;
}

// Open, high, low and close through the shortcut: the two pairs as
// doubles, and their truncated values back into the bar.
inline __m128i FastPrices(const FastStep& s, const KLineRecord& bar, __m128i& ok)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&bar.lOpen));
    const __m128i oh = FastPair(s, _mm_cvtepi32_pd(x), ok);
    const __m128i lc = FastPair(s, _mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x)), ok);
    return _mm_unpacklo_epi64(oh, lc);
}

inline void TakePrices(KLineRecord& bar, __m128i ohlc, double M)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&bar.lOpen), ohlc);
    bar.lAmount = TruncToLong(bar.lAmount * M);
    bar.dwVolume = TruncToDword(bar.dwVolume * M);
}

// The forward step through the shortcut; false (the bar untouched) when a
// price needs the exact form.
inline bool FastForward(KLineRecord& bar, const FastStep& s, double M)
{
    __m128i ok = _mm_set1_epi32(-1);
    const __m128i ohlc = FastPrices(s, bar, ok);
    const __m128i vv = FastPair(s, _mm_set1_pd((double)bar.lValue), ok);
    if (_mm_movemask_epi8(ok) != 0xFFFF)
        return false;
    bar.lValue = _mm_cvtsi128_si32(vv);
    TakePrices(bar, ohlc, M);
    return true;
}

inline bool FastBackward(KLineRecord& bar, const FastStep& s, double M)
{
    __m128i ok = _mm_set1_epi32(-1);
    const __m128i ohlc = FastPrices(s, bar, ok);
    if (_mm_movemask_epi8(ok) != 0xFFFF)
        return false;
    TakePrices(bar, ohlc, M);
    return true;
}

void EventByEvent(KLineRecord* pBars, int nCount, const ExRightsRecord* const* ppEvents, int nEvents,
                           DWORD dwFlags, int nPriceUnit)
{
    const bool bForward = (dwFlags & EXRIGHTS_FORWARD) != 0;
    const bool bBackward = !bForward && (dwFlags & EXRIGHTS_BACKWARD) != 0;
    if (pBars == NULL || nCount <= 0 || ppEvents == NULL || nEvents <= 0 || (!bForward && !bBackward))
        return;
    std::vector<long> dates((size_t)nCount);
    for (int i = 0; i < nCount; i++)
        dates[i] = BarDateOf(pBars[i].dwTime);
    const double u = nPriceUnit != 0 ? (double)nPriceUnit : 1.0;
    for (int k = 0; k < nEvents; k++)
    {
        const ExRightsRecord* e = ppEvents[k];
        if (e == NULL || e->bKind != 1)
            continue;
        const double M = e->fMultiplier;
        if (bForward)
        {
            if (M == 0.0)
                continue;
            const double C = e->fCash;
            const FastStep fast = ForwardFastStep(u, C, M);
            for (int i = 0; i < nCount; i++)
                if (e->lDate > dates[i] && !(fast.bUsable && FastForward(pBars[i], fast, M)))
                    AdjustForward(pBars[i], u, C, M);
        }
        else
        {
            const double dRights = (double)e->fRights * e->fRightsPrice, dDividend = e->fDividend;
            const FastStep fast = BackwardFastStep(u, M, dRights, dDividend);
            for (int i = 0; i < nCount; i++)
                if (e->lDate <= dates[i] && !(fast.bUsable && FastBackward(pBars[i], fast, M)))
                    AdjustBackward(pBars[i], u, M, dRights, dDividend);
        }
    }
}

} // namespace eventmajor

// Day dates from 2010-01-04 on, 20 to a month.
long DayOf(int i)
{
    return 20100104 + (i / 20) / 12 * 10000 + (i / 20) % 12 * 100 + i % 20;
}

enum PriceKind
{
    PRICES_ORDINARY, // 1.000 to 200.000 in thousandths, odd steps
    PRICES_WHOLE,    // multiples of 20 (results on whole numbers for many factors)
    PRICES_LIMITS,   // next to the 32-bit limits, volumes next to 2^32
    PRICES_NEGATIVE, // below zero
};

std::vector<KLineRecord> MakeBars(int nBars, PriceKind kind, bool bMinutes, bool bReversed)
{
    std::vector<KLineRecord> bars((size_t)nBars);
    unsigned u = 12345;
    for (int i = 0; i < nBars; i++)
    {
        u = u * 1103515245u + 12345u;
        KLineRecord& r = bars[i];
        memset(&r, 0, sizeof(r));
        const long d = DayOf(bMinutes ? i / 4 : i);
        r.dwTime = bMinutes ? (DWORD)((d / 10000 - 1990) * 100000000u + (d % 10000) * 10000u + 930 + i % 4) : (DWORD)d;
        const long k = (long)(u >> 8) % 200000;
        long prices[5];
        for (int j = 0; j < 5; j++)
        {
            const long step = (long)((u >> (j * 3)) % 997);
            switch (kind)
            {
            case PRICES_ORDINARY: prices[j] = 1000 + k + step; break;
            case PRICES_WHOLE: prices[j] = (1 + (k + step) % 5000) * 20; break;
            case PRICES_LIMITS: prices[j] = j % 2 ? 2147483647 - step : -2147483647 - 1 + step; break;
            case PRICES_NEGATIVE: prices[j] = -(1 + k + step); break;
            }
        }
        r.lOpen = prices[0];
        r.lHigh = prices[1];
        r.lLow = prices[2];
        r.lClose = prices[3];
        r.lValue = prices[4];
        r.lAmount = kind == PRICES_LIMITS ? (i % 2 ? 2147483647 - i : -2147483647 + i) : 5000 + (long)(u % 300);
        r.dwVolume = kind == PRICES_LIMITS ? 0xFFFFFFFFu - (DWORD)i : 100000u + u % 1000;
        r.wFlags = (WORD)i;
        r.dwLink = (DWORD)i * 7;
    }
    if (bReversed)
        std::reverse(bars.begin(), bars.end());
    return bars;
}

// An event by the bar index whose date it takes (its date plus nAfter
// days' worth of number), or a NULL entry, another kind or a zero factor.
struct EventSpec
{
    int nBar;
    int nAfter;
    float f1, f2, f3, f4;
    int nOdd; // 0 plain, 1 NULL, 2 kind 2, 3 factor 0, 4 factor set to fMultiplier below by hand
    float fMultiplier;
};

struct Case
{
    const char* pszName;
    int nBars;
    PriceKind prices;
    bool bMinutes;
    bool bReversed;
    std::vector<EventSpec> events;
};

const float BIG = 1e35f, SMALL = 1e-35f, INF = std::numeric_limits<float>::infinity();

std::vector<Case> Cases()
{
    const int n = 37; // not a multiple of the bars taken side by side
    return {
        {"one event amid the bars", n, PRICES_ORDINARY, false, false, {{18, 0, 0.1f, 0.05f, 3.5f, 0.12f}}},
        {"events in order", 200, PRICES_ORDINARY, false, false,
         {{10, 0, 0.1f, 0, 0, 0.1f}, {50, 0, 0.3f, 0.2f, 4.0f, 0.05f}, {90, 0, 0, 0, 0, 0.5f}, {150, 0, 1.0f, 0, 0, 0}}},
        {"events unsorted, some on one date", 200, PRICES_ORDINARY, false, false,
         {{150, 0, 1.0f, 0, 0, 0}, {10, 0, 0.1f, 0, 0, 0.1f}, {90, 0, 0, 0, 0, 0.5f}, {10, 0, 0.2f, 0.1f, 5.0f, 0},
          {50, 0, 0.3f, 0.2f, 4.0f, 0.05f}, {90, 0, 0.5f, 0, 0, 0}}},
        {"events between bar dates", n, PRICES_ORDINARY, false, false,
         {{5, 1, 0.1f, 0, 0, 0.2f}, {20, 1, 0.25f, 0.1f, 3.0f, 0.1f}}},
        {"events before all bars and after all bars", n, PRICES_ORDINARY, false, false,
         {{0, -30, 0.1f, 0, 0, 0.2f}, {n - 1, 30, 0.5f, 0, 0, 0}, {0, -1, 0.2f, 0.3f, 2.5f, 0}}},
        {"an event on the first bar and one on the last", n, PRICES_ORDINARY, false, false,
         {{0, 0, 0.1f, 0, 0, 0.2f}, {n - 1, 0, 0.5f, 0, 0, 0}}},
        {"NULL entries, another kind, a zero factor", n, PRICES_ORDINARY, false, false,
         {{5, 0, 0.1f, 0, 0, 0.2f, 1}, {9, 0, 0.1f, 0, 0, 0.2f, 2}, {12, 0, 0.3f, 0, 0, 0.1f, 3},
          {20, 0, 0.2f, 0, 0, 0.1f}, {25, 0, 0, 0, 0, 0, 1}}},
        {"whole-number results", 200, PRICES_WHOLE, false, false,
         {{20, 0, 1.0f, 0, 0, 0}, {60, 0, 0.25f, 0, 0, 0}, {100, 0, 0, 0, 0, 0.5f}, {140, 0, 0.5f, 0.5f, 2.0f, 1.0f},
          {180, 0, 0.1f, 0.05f, 3.5f, 0.12f}}},
        {"extreme factors take the exact form", n, PRICES_ORDINARY, false, false,
         {{5, 0, 0, 0, 0, BIG}, {10, 0, 0, 0, 0, 0, 4, SMALL}, {15, 0, 0, 0, 0, 0, 4, BIG}, {20, 0, 0, 1.0f, BIG, 0},
          {25, 0, 0.1f, 0, 0, 0.2f}}},
        {"factors not numbers or infinite (a damaged file)", n, PRICES_ORDINARY, false, false,
         {{5, 0, 0, 0, 0, 0, 4, std::numeric_limits<float>::quiet_NaN()}, {10, 0, 0, 0, 0, INF},
          {15, 0, 0, 0, 0, 0, 4, INF}, {20, 0, 0.1f, 0, 0, 0.2f}}},
        {"prices next to the 32-bit limits", n, PRICES_LIMITS, false, false,
         {{5, 0, 0.1f, 0, 0, 0.2f}, {15, 0, -0.5f, 0, 0, 0}, {25, 0, 1.0f, 0, 0, 0}, {30, 0, 0, 0, 0, -3.0f}}},
        {"prices below zero", 100, PRICES_NEGATIVE, false, false,
         {{10, 0, 0.1f, 0, 0, 0.2f}, {40, 0, 0.3f, 0.2f, 4.0f, 0.05f}, {70, 0, -0.5f, 0, 0, 0}}},
        {"a factor below zero", n, PRICES_ORDINARY, false, false, {{10, 0, -3.0f, 0, 0, 0.1f}, {20, 0, 0.1f, 0, 0, 0}}},
        {"one, two, three bars", 3, PRICES_ORDINARY, false, false, {{1, 0, 0.1f, 0.05f, 3.5f, 0.12f}}},
        {"one-minute bars, several to a day", 90, PRICES_ORDINARY, true, false,
         {{10, 0, 0.1f, 0, 0, 0.2f}, {50, 0, 0.3f, 0.2f, 4.0f, 0.05f}}},
        {"bars in falling order", 120, PRICES_ORDINARY, false, true,
         {{10, 0, 0.1f, 0, 0, 0.2f}, {50, 0, 0.3f, 0.2f, 4.0f, 0.05f}, {90, 0, 0.5f, 0, 0, 0}}},
    };
}

struct Events
{
    std::vector<ExRightsRecord> records;
    std::vector<const ExRightsRecord*> pointers;
};

Events MakeEvents(const Case& c)
{
    Events e;
    e.records.resize(c.events.size());
    for (size_t k = 0; k < c.events.size(); k++)
    {
        const EventSpec& s = c.events[k];
        const long lDate = DayOf((c.bMinutes ? s.nBar / 4 : s.nBar)) + s.nAfter;
        ExRightsRecord& r = e.records[k];
        MakeExRightsRecord(r, lDate, s.f1, s.f2, s.f3, s.f4);
        if (s.nOdd == 2)
            r.bKind = 2;
        else if (s.nOdd == 3)
            r.fMultiplier = 0.0f;
        else if (s.nOdd == 4)
            r.fMultiplier = s.fMultiplier;
        e.pointers.push_back(s.nOdd == 1 ? NULL : &r);
    }
    return e;
}

TEST(ExRightsOnePass, SameBarsAsEventByEventOverATableOfCases)
{
    const int kUnits[] = {0, 1, 100, 1000};
    const DWORD kFlags[] = {EXRIGHTS_FORWARD, EXRIGHTS_BACKWARD, EXRIGHTS_FORWARD | EXRIGHTS_BACKWARD, 0, 0x2080};
    int nChanged = 0;
    for (const Case& c : Cases())
    {
        const Events events = MakeEvents(c);
        const std::vector<KLineRecord> bars = MakeBars(c.nBars, c.prices, c.bMinutes, c.bReversed);
        for (int nUnit : kUnits)
            for (DWORD dwFlags : kFlags)
                for (int nCount : {1, 2, 3, 4, 5, 6, c.nBars})
                {
                    if (nCount > c.nBars)
                        continue;
                    std::vector<KLineRecord> expected = bars, actual = bars;
                    eventmajor::EventByEvent(expected.data(), nCount, events.pointers.data(),
                                             (int)events.pointers.size(), dwFlags, nUnit);
                    ApplyExRightsToSeries(actual.data(), nCount, events.pointers.data(), (int)events.pointers.size(),
                                          dwFlags, nUnit);
                    for (int i = 0; i < c.nBars; i++)
                    {
                        ASSERT_EQ(memcmp(&expected[i], &actual[i], sizeof(KLineRecord)), 0)
                            << c.pszName << ", unit " << nUnit << ", flags " << dwFlags << ", " << nCount
                            << " bars, bar " << i << ": open " << expected[i].lOpen << " / " << actual[i].lOpen
                            << ", close " << expected[i].lClose << " / " << actual[i].lClose << ", value "
                            << expected[i].lValue << " / " << actual[i].lValue << ", amount " << expected[i].lAmount
                            << " / " << actual[i].lAmount << ", volume " << expected[i].dwVolume << " / "
                            << actual[i].dwVolume;
                        if (memcmp(&bars[i], &actual[i], sizeof(KLineRecord)) != 0)
                            nChanged++;
                    }
                }
    }
    // The cases move prices (the comparison is not of untouched bars).
    EXPECT_GT(nChanged, 10000);
}

// The bars of the benchmark's kind: 4,000 day bars, 20 events spread over
// them, both directions and the usual price units; besides, the same with
// the series cut at every length up to 41 bars.
TEST(ExRightsOnePass, SameBarsAsEventByEventOverALongSeries)
{
    const int nBars = 4000;
    std::vector<KLineRecord> bars = MakeBars(nBars, PRICES_ORDINARY, false, false);
    std::vector<ExRightsRecord> records(20);
    std::vector<const ExRightsRecord*> events;
    for (int k = 0; k < 20; k++)
    {
        MakeExRightsRecord(records[k], (long)bars[(size_t)(k + 1) * nBars / 21].dwTime, 0.1f, 0.05f, 3.5f, 0.12f);
        events.push_back(&records[k]);
    }
    for (int nUnit : {1, 100, 1000})
        for (DWORD dwFlags : {(DWORD)EXRIGHTS_FORWARD, (DWORD)EXRIGHTS_BACKWARD})
            for (int nCount : {nBars, 1, 2, 3, 4, 5, 7, 8, 9, 41})
            {
                const int nFirst = nCount == nBars ? 0 : 180; // around the first event
                std::vector<KLineRecord> expected = bars, actual = bars;
                eventmajor::EventByEvent(expected.data() + nFirst, nCount, events.data(), 20, dwFlags, nUnit);
                ApplyExRightsToSeries(actual.data() + nFirst, nCount, events.data(), 20, dwFlags, nUnit);
                ASSERT_EQ(memcmp(expected.data(), actual.data(), nBars * sizeof(KLineRecord)), 0)
                    << "unit " << nUnit << ", flags " << dwFlags << ", " << nCount << " bars";
            }
}

} // namespace
