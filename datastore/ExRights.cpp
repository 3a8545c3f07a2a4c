#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "market/StockRules.h"
#include <emmintrin.h>
#include <limits.h>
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
