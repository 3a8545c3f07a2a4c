#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "market/StockRules.h"
#include <emmintrin.h>
#include <limits.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace {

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

// Node 1 of the bar's link, making the link (and any node it lacks) first.
CNodeList* EventNode(KLineRecord& bar, CNodeListArray& links)
{
    CNodeList* pLink = GetBarLink(bar);
    if (pLink == NULL)
    {
        pLink = links.Add();
        if (pLink == NULL)
            return NULL;
        bar.dwLink = AddressToField32(pLink);
    }
    CNodeList* pNode = pLink->GetNode(1);
    if (pNode == NULL)
    {
        CNodeList* pFirst = pLink->GetNode(0);
        pNode = pFirst != NULL ? pFirst->AppendNodes(1) : pLink->AppendNodes(2);
    }
    return pNode;
}

void LinkEvent(KLineRecord& bar, CNodeListArray& links, const ExRightsRecord* pEvent)
{
    if (CNodeList* pNode = EventNode(bar, links))
        pNode->m_pData = const_cast<ExRightsRecord*>(pEvent);
}

void ClearEvent(KLineRecord& bar)
{
    if (CNodeList* pLink = GetBarLink(bar))
        if (CNodeList* pNode = pLink->GetNode(1))
            pNode->m_pData = NULL;
}

template <typename EventAt>
int ApplyEvents(KLineRecord& bar, int nEvents, EventAt eventAt, DWORD dwFlags, int nPriceUnit,
                CNodeListArray* pLinks)
{
    const long d = BarDateOf(bar.dwTime);
    const double u = nPriceUnit != 0 ? (double)nPriceUnit : 1.0;
    const bool bForward = (dwFlags & EXRIGHTS_FORWARD) != 0;
    const bool bBackward = !bForward && (dwFlags & EXRIGHTS_BACKWARD) != 0;
    bool bLinked = false;
    for (int i = 0; i < nEvents; i++)
    {
        const ExRightsRecord* e = eventAt(i);
        if (e == NULL)
            continue;
        const double M = e->fMultiplier;
        if (bForward)
        {
            if (e->bKind == 1 && e->lDate > d && M != 0.0)
                AdjustForward(bar, u, e->fCash, M);
        }
        else if (bBackward)
        {
            if (e->bKind == 1 && e->lDate <= d)
                AdjustBackward(bar, u, M, (double)e->fRights * e->fRightsPrice, e->fDividend);
        }
        if (pLinks != NULL && (DWORD)e->lDate == bar.dwTime)
        {
            // Under a flag every matching event marks the bar (the last one
            // stays linked); without one the first matching event does.
            if (bForward || bBackward || !bLinked)
            {
                bar.wFlags |= KLINE_FLAG_EXRIGHTS;
                LinkEvent(bar, *pLinks, e);
                bLinked = true;
            }
        }
    }
    if (pLinks != NULL && !bLinked)
    {
        bar.wFlags &= (WORD)~KLINE_FLAG_EVENT;
        ClearEvent(bar);
    }
    return 1;
}

// The series in one pass: each bar is read once, takes every event that
// applies to it in array order, each step with the same truncation as the
// bar on its own (ApplyEvents), and is written once. A few bars go side by
// side, so that their chains of dependent steps overlap.

// One event prepared for the pass.
struct PassStep
{
    long lDate;
    bool bFast;              // the shortcut holds for it (FastStep::bUsable)
    double A[2], B[2], Tol[2];
    double M[2];
    double u, C, dM, dRights, dDividend;
    // The size of a step's terms for prices of at most P in size:
    // P x dSize1 + dSize0.
    double dSize1, dSize0;
};

PassStep MakePassStep(const ExRightsRecord& e, double u, bool bForward)
{
    PassStep s = {};
    s.lDate = e.lDate;
    s.u = u;
    s.dM = e.fMultiplier;
    s.C = e.fCash;
    s.dRights = (double)e.fRights * e.fRightsPrice;
    s.dDividend = e.fDividend;
    const FastStep fast =
        bForward ? ForwardFastStep(u, s.C, s.dM) : BackwardFastStep(u, s.dM, s.dRights, s.dDividend);
    s.bFast = fast.bUsable;
    _mm_storeu_pd(s.A, fast.vA);
    _mm_storeu_pd(s.B, fast.vB);
    _mm_storeu_pd(s.Tol, fast.vTol);
    s.M[0] = s.M[1] = s.dM;
    const double au = u < 0 ? -u : u, aM = s.dM < 0 ? -s.dM : s.dM;
    if (bForward)
    {
        s.dSize1 = 1.0 / aM;
        s.dSize0 = au * (s.C < 0 ? -s.C : s.C) / aM;
    }
    else
    {
        s.dSize1 = aM;
        s.dSize0 = au * ((s.dRights < 0 ? -s.dRights : s.dRights) + (s.dDividend < 0 ? -s.dDividend : s.dDividend));
    }
    return s;
}

FastStep FastOf(const PassStep& s)
{
    FastStep f;
    f.bUsable = s.bFast;
    f.vA = _mm_loadu_pd(s.A);
    f.vB = _mm_loadu_pd(s.B);
    f.vTol = _mm_loadu_pd(s.Tol);
    return f;
}

// One bar through one step on its own, as ApplyEvents takes it.
template <bool FORWARD>
void SlowStep(KLineRecord& bar, const PassStep& s)
{
    const FastStep fast = FastOf(s);
    if (FORWARD)
    {
        if (!(fast.bUsable && FastForward(bar, fast, s.dM)))
            AdjustForward(bar, s.u, s.C, s.dM);
    }
    else if (!(fast.bUsable && FastBackward(bar, fast, s.dM)))
        AdjustBackward(bar, s.u, s.dM, s.dRights, s.dDividend);
}

// Two bars as doubles, whole numbers all: open/high and low/close of each
// bar in a pair; value (forward only), amount and volume one pair each,
// the first bar in the low lane.
struct TwoBars
{
    __m128d p0, p1, p2, p3, v, a, w;
};

inline DWORD DoubleToDword(double d)
{
    return d >= 2147483648.0 ? (DWORD)(long)(d - 2147483648.0) + 0x80000000u : (DWORD)(long)d;
}

template <bool FORWARD>
inline void LoadTwo(TwoBars& t, const KLineRecord* pBars)
{
    const KLineRecord &r0 = pBars[0], &r1 = pBars[1];
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&r0.lOpen));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&r1.lOpen));
    t.p0 = _mm_cvtepi32_pd(x0);
    t.p1 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(x0, x0));
    t.p2 = _mm_cvtepi32_pd(x1);
    t.p3 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(x1, x1));
    t.v = FORWARD ? _mm_set_pd((double)r1.lValue, (double)r0.lValue) : _mm_setzero_pd();
    t.a = _mm_set_pd((double)r1.lAmount, (double)r0.lAmount);
    t.w = _mm_set_pd((double)r1.dwVolume, (double)r0.dwVolume);
}

template <bool FORWARD>
inline void StoreTwo(const TwoBars& t, KLineRecord* pBars)
{
    KLineRecord &r0 = pBars[0], &r1 = pBars[1];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&r0.lOpen),
                     _mm_unpacklo_epi64(_mm_cvttpd_epi32(t.p0), _mm_cvttpd_epi32(t.p1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&r1.lOpen),
                     _mm_unpacklo_epi64(_mm_cvttpd_epi32(t.p2), _mm_cvttpd_epi32(t.p3)));
    if (FORWARD)
    {
        const __m128i x = _mm_cvttpd_epi32(t.v);
        r0.lValue = _mm_cvtsi128_si32(x);
        r1.lValue = _mm_cvtsi128_si32(_mm_srli_si128(x, 4));
    }
    const __m128i x = _mm_cvttpd_epi32(t.a);
    r0.lAmount = _mm_cvtsi128_si32(x);
    r1.lAmount = _mm_cvtsi128_si32(_mm_srli_si128(x, 4));
    r0.dwVolume = DoubleToDword(_mm_cvtsd_f64(t.w));
    r1.dwVolume = DoubleToDword(_mm_cvtsd_f64(_mm_unpackhi_pd(t.w, t.w)));
}

// One step as a run of bars takes it: the tolerance is that of FastStep
// with a bound on the size of the run's prices in place of the largest
// price there is (the bound on both forms' rounding scales with the size of
// the terms, so the same argument holds).
struct RunStep
{
    const PassStep* pStep;
    double Tol[2], Top[2];
};

// The constants of one step through the shortcut.
struct PassConstants
{
    __m128d A, B, tol, top;
    explicit PassConstants(const RunStep& r)
        : A(_mm_loadu_pd(r.pStep->A)), B(_mm_loadu_pd(r.pStep->B)), tol(_mm_loadu_pd(r.Tol)),
          top(_mm_loadu_pd(r.Top))
    {
    }
};

// The distances of shortcut values to their truncated values (lane by
// lane, the least and the largest so far).
struct Spread
{
    __m128d lo, hi;
    Spread() : lo(_mm_set1_pd(2.0)), hi(_mm_setzero_pd()) {}
    // All ones in each lane whose values are sure: the shortcut's value lies
    // at least its tolerance inside the unit interval that truncates to the
    // result (1 - 2 tol leaves room for the rounding of 1 - tol), so that the
    // exact form's value truncates to the same.
    __m128d Sure(const PassConstants& c) const
    {
        return _mm_and_pd(_mm_cmple_pd(c.tol, lo), _mm_cmplt_pd(hi, c.top));
    }
};

// A pair of prices through the shortcut, truncated.
inline __m128d Shortcut(__m128d x, const PassConstants& c, Spread& d)
{
    const __m128d y = _mm_add_pd(_mm_mul_pd(x, c.A), c.B);
    const __m128d t = _mm_cvtepi32_pd(_mm_cvttpd_epi32(y));
    // y - t is exact: t is y truncated (or far from it when y is out of
    // range). Below zero y - t is not above 0, so only values above zero
    // are ever sure; the others take the exact form.
    const __m128d r = _mm_sub_pd(y, t);
    d.lo = _mm_min_pd(d.lo, r);
    d.hi = _mm_max_pd(d.hi, r);
    return t;
}

// The prices of a step through its exact form, as AdjustForward and
// AdjustBackward take them when all are within the 32-bit range.
template <bool FORWARD>
inline __m128d ExactForm(__m128d x, const PassStep& s)
{
    const __m128d u = _mm_set1_pd(s.u), M = _mm_set1_pd(s.dM);
    if (FORWARD)
        return _mm_mul_pd(u, _mm_div_pd(_mm_add_pd(_mm_div_pd(x, u), _mm_set1_pd(s.C)), M));
    return _mm_mul_pd(u, _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_div_pd(x, u), M), _mm_set1_pd(s.dRights)),
                                    _mm_set1_pd(s.dDividend)));
}

// A pair through the shortcut again, and where it is not sure of a lane,
// the exact form's value in its place; false when that value is outside
// the 32-bit range (or its lowest value), which the bar on its own clamps.
template <bool FORWARD>
inline bool SettlePair(__m128d x, __m128d& t, const PassConstants& c, const PassStep& s)
{
    Spread d;
    t = Shortcut(x, c, d);
    const __m128d ok = d.Sure(c);
    if (_mm_movemask_pd(ok) == 3)
        return true;
    const __m128i e = _mm_cvttpd_epi32(ExactForm<FORWARD>(x, s));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(e, _mm_set1_epi32(INT_MIN))) != 0)
        return false;
    t = _mm_or_pd(_mm_and_pd(ok, t), _mm_andnot_pd(ok, _mm_cvtepi32_pd(e)));
    return true;
}

// The prices of two bars through the shortcut, into n.
template <bool FORWARD>
inline void ShortcutTwo(const TwoBars& t, TwoBars& n, const PassConstants& c, Spread& d)
{
    n.p0 = Shortcut(t.p0, c, d);
    n.p1 = Shortcut(t.p1, c, d);
    n.p2 = Shortcut(t.p2, c, d);
    n.p3 = Shortcut(t.p3, c, d);
    n.v = FORWARD ? Shortcut(t.v, c, d) : t.v;
}

// The prices of two bars through the step where the shortcut was not sure
// of them all; false when a bar needs the step on its own.
template <bool FORWARD>
bool SettleTwo(const TwoBars& t, TwoBars& n, const PassConstants& c, const PassStep& s)
{
    return SettlePair<FORWARD>(t.p0, n.p0, c, s) && SettlePair<FORWARD>(t.p1, n.p1, c, s) &&
           SettlePair<FORWARD>(t.p2, n.p2, c, s) && SettlePair<FORWARD>(t.p3, n.p3, c, s) &&
           (!FORWARD || SettlePair<FORWARD>(t.v, n.v, c, s));
}

// Amount and volume times M, truncated within their ranges as TruncToLong
// and TruncToDword do; the volume, never negative, is truncated by
// rounding to a whole number and stepping down when that went up. PLAIN:
// the run's bounds show that no clamp is reached and that the volume stays
// below 2^31 and not negative.
template <bool PLAIN>
inline void AmountVolumeTwo(const TwoBars& t, TwoBars& n, __m128d M)
{
    if (PLAIN)
    {
        n.a = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(t.a, M)));
        n.w = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(t.w, M)));
        return;
    }
    const __m128d big = _mm_set1_pd(4503599627370496.0); // 2^52
    n.a = _mm_cvtepi32_pd(_mm_cvttpd_epi32(
        _mm_min_pd(_mm_max_pd(_mm_mul_pd(t.a, M), _mm_set1_pd(-2147483648.0)), _mm_set1_pd(2147483647.0))));
    const __m128d y = _mm_min_pd(_mm_max_pd(_mm_mul_pd(t.w, M), _mm_setzero_pd()), _mm_set1_pd(4294967295.0));
    const __m128d r = _mm_sub_pd(_mm_add_pd(y, big), big);
    n.w = _mm_sub_pd(r, _mm_and_pd(_mm_cmpgt_pd(r, y), _mm_set1_pd(1.0)));
}

// The step two bars at a time, each bar as on its own.
template <bool FORWARD>
void SlowTwo(TwoBars& t, const PassStep& s)
{
    KLineRecord bars[2];
    memset(bars, 0, sizeof(bars));
    StoreTwo<FORWARD>(t, bars);
    SlowStep<FORWARD>(bars[0], s);
    SlowStep<FORWARD>(bars[1], s);
    LoadTwo<FORWARD>(t, bars);
}

const int PASS_BARS = 4; // bars side by side

// The rare way of SettleTwo, for both pairs of bars, apart so that the
// common way stays short.
template <bool FORWARD>
__attribute__((noinline)) bool SettleCopies(const TwoBars* pOld, TwoBars* pNew, const PassConstants& c,
                                            const PassStep& s)
{
    return SettleTwo<FORWARD>(pOld[0], pNew[0], c, s) && SettleTwo<FORWARD>(pOld[1], pNew[1], c, s);
}

// The step bar by bar for both pairs of bars, in place, apart like
// SettleCopies.
template <bool FORWARD>
__attribute__((noinline)) void SlowCopies(TwoBars* pBars, const PassStep& s)
{
    SlowTwo<FORWARD>(pBars[0], s);
    SlowTwo<FORWARD>(pBars[1], s);
}

// PASS_BARS bars through the steps: read once, written once. The values
// before a step and after it are two sides of one array: a step reads one
// side and writes the other, which the next step reads (a step taken bar
// by bar works on its side in place). So the values go from step to step
// without being copied; the 32-bit build, with eight registers, keeps them
// in memory either way.
template <bool FORWARD, bool PLAIN>
void ApplyGroup(KLineRecord* pBars, const RunStep* pSteps, int nSteps)
{
    TwoBars sides[2][2];
    int nSide = 0;
    LoadTwo<FORWARD>(sides[0][0], pBars);
    LoadTwo<FORWARD>(sides[0][1], pBars + 2);
    for (int k = 0; k < nSteps; k++)
    {
        const PassStep& s = *pSteps[k].pStep;
        TwoBars* g = sides[nSide];
        if (s.bFast)
        {
            TwoBars* n = sides[nSide ^ 1];
            const PassConstants c(pSteps[k]);
            Spread d;
            ShortcutTwo<FORWARD>(g[0], n[0], c, d);
            ShortcutTwo<FORWARD>(g[1], n[1], c, d);
            if (_mm_movemask_pd(d.Sure(c)) == 3 || SettleCopies<FORWARD>(g, n, c, s))
            {
                const __m128d M = _mm_loadu_pd(s.M);
                AmountVolumeTwo<PLAIN>(g[0], n[0], M);
                AmountVolumeTwo<PLAIN>(g[1], n[1], M);
                nSide ^= 1;
                continue;
            }
        }
        SlowCopies<FORWARD>(g, s);
    }
    StoreTwo<FORWARD>(sides[nSide][0], pBars);
    StoreTwo<FORWARD>(sides[nSide][1], pBars + 2);
}

template <bool FORWARD, bool PLAIN>
void ApplyGroups(KLineRecord* pBars, int nCount, const RunStep* pSteps, int nSteps)
{
    int i = 0;
    for (; i + PASS_BARS <= nCount; i += PASS_BARS)
        ApplyGroup<FORWARD, PLAIN>(pBars + i, pSteps, nSteps);
    if (i < nCount)
    {
        // The last few (fewer than PASS_BARS) through a copy filled up with
        // the last of them.
        KLineRecord rest[PASS_BARS];
        for (int j = 0; j < PASS_BARS; j++)
            rest[j] = pBars[i + j < nCount ? i + j : nCount - 1];
        ApplyGroup<FORWARD, PLAIN>(rest, pSteps, nSteps);
        for (int j = 0; i + j < nCount; j++)
            pBars[i + j] = rest[j];
    }
}

inline double Above(double d)
{
    return d * (1.0 + 1.0 / 1099511627776.0); // 2^-40 above, past any rounding of d
}

// Bars that take the same steps. Bounds on the size of their prices,
// amounts and volumes go along the steps (a step's results are no larger
// than the size of its terms, rounding aside; prices at most 2^31) and
// give each step its tolerance, and tell whether amount and volume stay
// clear of their clamps.
template <bool FORWARD>
void RunBars(KLineRecord* pBars, int nCount, const PassStep* const* ppSteps, int nSteps, std::vector<RunStep>& run)
{
    double dPrice = 0, dAmount = 0, dVolume = 0;
    for (int i = 0; i < nCount; i++)
    {
        const KLineRecord& r = pBars[i];
        const long prices[] = {r.lOpen, r.lHigh, r.lLow, r.lClose, FORWARD ? r.lValue : 0};
        for (long p : prices)
            dPrice = std::max(dPrice, p < 0 ? -(double)p : (double)p);
        dAmount = std::max(dAmount, r.lAmount < 0 ? -(double)r.lAmount : (double)r.lAmount);
        dVolume = std::max(dVolume, (double)r.dwVolume);
    }
    run.resize((size_t)nSteps);
    bool bPlain = true;
    for (int k = 0; k < nSteps; k++)
    {
        const PassStep& s = *ppSteps[k];
        RunStep& r = run[k];
        r.pStep = &s;
        r.Tol[0] = r.Tol[1] = 0;
        r.Top[0] = r.Top[1] = 0;
        if (!s.bFast)
        {
            dPrice = LARGEST_PRICE;
            bPlain = false;
            continue;
        }
        const double dSize = dPrice * s.dSize1 + s.dSize0;
        r.Tol[0] = r.Tol[1] = FAST_TOLERANCE * dSize;
        r.Top[0] = r.Top[1] = 1.0 - 2.0 * FAST_TOLERANCE * dSize;
        dPrice = std::min(Above(dSize), LARGEST_PRICE);
        dAmount = Above(dAmount * (s.dM < 0 ? -s.dM : s.dM));
        dVolume = Above(dVolume * s.dM);
        if (!(s.dM > 0 && dAmount < 2147483647.0 && dVolume < 2147483647.0))
            bPlain = false;
    }
    if (bPlain)
        ApplyGroups<FORWARD, true>(pBars, nCount, run.data(), nSteps);
    else
        ApplyGroups<FORWARD, false>(pBars, nCount, run.data(), nSteps);
}

// The events that move prices are prepared once, in array order. A bar
// dated d takes forward those dated after d, backward those dated on or
// before d: which ones depends only on how many of the events' distinct
// dates are on or before d, so bars run by run (consecutive bars between
// the same two event dates) take one list of steps.
template <bool FORWARD>
void RunSeries(KLineRecord* pBars, int nCount, const ExRightsRecord* const* ppEvents, int nEvents, int nPriceUnit)
{
    const double u = nPriceUnit != 0 ? (double)nPriceUnit : 1.0;
    std::vector<PassStep> steps;
    steps.reserve((size_t)nEvents);
    for (int k = 0; k < nEvents; k++)
    {
        const ExRightsRecord* e = ppEvents[k];
        if (e == NULL || e->bKind != 1 || (FORWARD && e->fMultiplier == 0.0f))
            continue;
        steps.push_back(MakePassStep(*e, u, FORWARD));
    }
    if (steps.empty())
        return;
    std::vector<long> dates;
    dates.reserve(steps.size());
    for (const PassStep& s : steps)
        dates.push_back(s.lDate);
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    const int nDates = (int)dates.size();

    std::vector<const PassStep*> list;
    list.reserve(steps.size());
    std::vector<RunStep> run;
    run.reserve(steps.size());
    int nListPlace = -1;
    int i = 0;
    while (i < nCount)
    {
        // The number of event dates on or before the bar's date, and the run
        // of bars with the same number.
        const long d = BarDateOf(pBars[i].dwTime);
        const int nPlace = (int)(std::upper_bound(dates.begin(), dates.end(), d) - dates.begin());
        const bool bFirst = nPlace == 0, bLast = nPlace == nDates;
        const long lFrom = bFirst ? 0 : dates[nPlace - 1], lBefore = bLast ? 0 : dates[nPlace];
        int j = i + 1;
        for (; j < nCount; j++)
        {
            const long dj = BarDateOf(pBars[j].dwTime);
            if ((!bFirst && dj < lFrom) || (!bLast && dj >= lBefore))
                break;
        }
        if (nPlace != nListPlace)
        {
            list.clear();
            for (const PassStep& s : steps)
                if (FORWARD ? s.lDate > d : s.lDate <= d)
                    list.push_back(&s);
            nListPlace = nPlace;
        }
        if (!list.empty())
            RunBars<FORWARD>(pBars + i, j - i, list.data(), (int)list.size(), run);
        i = j;
    }
}

} // namespace

void MakeExRightsRecord(ExRightsRecord& rec, long lDate, float f1, float f2, float f3, float f4)
{
    rec.bKind = 1;
    rec.lDate = lDate;
    // A factor of 0 (bonus and rights shares of -1 together) would wipe
    // every adjusted price out: it counts as 1.
    const float fFactor = 1.0f + f1 + f2;
    rec.fMultiplier = fFactor == 0.0f ? 1.0f : fFactor;
    rec.fCash = f3 * f2 - f4;
    rec.fBonus = f1;
    rec.fRights = f2;
    rec.fRightsPrice = f3;
    rec.fDividend = f4;
}

const ExRightsRecord* GetBarEvent(const KLineRecord& bar)
{
    CNodeList* pLink = GetBarLink(bar);
    CNodeList* pNode = pLink != NULL ? pLink->GetNode(1) : NULL;
    return pNode != NULL ? (const ExRightsRecord*)pNode->m_pData : NULL;
}

int ApplyExRightsToBar(KLineRecord& bar, const ExRightsRecord* const* ppEvents, int nEvents, DWORD dwFlags,
                       int nPriceUnit, CNodeListArray* pLinks)
{
    if (ppEvents == NULL)
        nEvents = 0;
    return ApplyEvents(
        bar, nEvents, [ppEvents](int i) { return ppEvents[i]; }, dwFlags, nPriceUnit, pLinks);
}

int ApplyExRightsToBarRecords(KLineRecord& bar, const ExRightsRecord* pEvents, int nEvents, DWORD dwFlags,
                              int nPriceUnit, CNodeListArray* pLinks)
{
    if (pEvents == NULL)
        nEvents = 0;
    return ApplyEvents(
        bar, nEvents, [pEvents](int i) { return &pEvents[i]; }, dwFlags, nPriceUnit, pLinks);
}

void ApplyExRightsToSeries(KLineRecord* pBars, int nCount, const ExRightsRecord* const* ppEvents, int nEvents,
                           DWORD dwFlags, int nPriceUnit)
{
    const bool bForward = (dwFlags & EXRIGHTS_FORWARD) != 0;
    const bool bBackward = !bForward && (dwFlags & EXRIGHTS_BACKWARD) != 0;
    if (pBars == NULL || nCount <= 0 || ppEvents == NULL || nEvents <= 0 || (!bForward && !bBackward))
        return;
    if (bForward)
        RunSeries<true>(pBars, nCount, ppEvents, nEvents, nPriceUnit);
    else
        RunSeries<false>(pBars, nCount, ppEvents, nEvents, nPriceUnit);
}

int ApplyExRightsToBars(KLineRecord* pBars, int nCount, const StockKey* pKey, DWORD dwMode)
{
    if (pBars == NULL || pKey == NULL || dwMode == 0 || GetExRightsMap() == NULL)
        return -1;
    const DWORD dwFlags = dwMode == 1 ? EXRIGHTS_FORWARD : dwMode;
    CPtrArray* pArray = GetOrAddExRightsArray(pKey);
    if (pArray == NULL)
        return -1;
    const int nEvents = (int)pArray->GetSize();
    const ExRightsRecord* const* ppEvents = reinterpret_cast<const ExRightsRecord* const*>(pArray->GetData());
    const int nUnit = GetPriceUnitOfType(pKey->wMarketType);
    ApplyExRightsToSeries(pBars, nCount, ppEvents, nEvents, dwFlags, nUnit);
    return nCount;
}
