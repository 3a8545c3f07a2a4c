#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "market/StockRules.h"
#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>
#include <limits.h>
#include <stddef.h>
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

// The series chunk by chunk. A run's bars (consecutive bars that take the
// same events) go in chunks of up to CHUNK_BARS; a chunk is laid out field
// by field as doubles, whole numbers all, and each step runs over the whole
// chunk as one tight loop, a block of BLOCK_BARS bars at a time: every
// price through the shortcut (one multiplication and one addition in place
// of the exact form's divisions), amount and volume times M, each result
// truncated as the bar on its own truncates it. A block whose shortcut
// values are not all sure takes the step bar by bar through the exact form
// (AdjustForward, AdjustBackward), as ApplyEvents does; so does every block
// of a step whose factors are extreme or whose prices could leave the
// 32-bit range. Each bar thus takes every step, in array order, with the
// same truncation per step as the bar on its own.

// One event prepared for the series.
struct PassStep
{
    long lDate;
    bool bFast;              // the shortcut holds for it (FastStep::bUsable)
    double A, B;             // the shortcut: p x A + B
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
    s.A = _mm_cvtsd_f64(fast.vA);
    s.B = _mm_cvtsd_f64(fast.vB);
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

const int BLOCK_BARS = 8;
const int CHUNK_BARS = 256; // bars laid out at a time, whole blocks

// The fields of a chunk, each CHUNK_BARS doubles: the prices first (value
// among them, which only the forward steps move), then amount and volume.
enum ChunkField
{
    FIELD_OPEN,
    FIELD_HIGH,
    FIELD_LOW,
    FIELD_CLOSE,
    FIELD_VALUE,
    FIELD_AMOUNT,
    FIELD_VOLUME,
    CHUNK_FIELDS
};

// One step as a chunk takes it: the shortcut, M, and the tolerance of
// FastStep with a bound on the size of the chunk's prices in place of the
// largest price there is (the bound on both forms' rounding scales with
// the size of the terms, so the same argument holds). A price's shortcut
// value y is sure when y - trunc(y) lies in [tol, top), top = 1 - 2 tol
// (room for the rounding of 1 - tol): y is then at least tol inside the
// unit interval above a whole number, and the exact form's value, within
// tol of y, truncates to the same. Below zero y - trunc(y) is not above 0,
// so only values above zero are ever sure; the others take the exact form.
struct ChunkStep
{
    enum
    {
        SHORTCUT = 1, // the shortcut may be taken
        PLAIN = 2,    // amount and volume stay clear of their clamps
        POSITIVE = 4, // every price stays above zero
    };
    int nKind;
    double A, B, M, tol, top;
    double BHalf, lim; // B - 1/2, 1/2 - tol: see Avx512ChunkSteps
};

// Runs the steps over nBlocks blocks of a chunk in place, each step on every
// bar as ApplyEvents takes it.
typedef void (*ChunkKernel)(double* pFields, int nBlocks, const ChunkStep* pSteps, const PassStep* const* ppSteps,
                            int nSteps);

template <bool FORWARD>
void ExactBars(double* pFields, int nFirst, int nBars, const PassStep& s);

// SSE2, two bars a vector, a pair of bars kept in registers from the first
// step to the last. A price takes y = p x A + B and t = y truncated; y - t
// must lie in [tol, top). A price whose shortcut value falls outside the
// 32-bit range converts to INT_MIN, far from its value: never sure; nor is
// one below zero. Amount is clamped to the 32-bit range before it is
// truncated, as TruncToLong does; volume, never negative, to [0, 2^32 - 1]
// and truncated by rounding to a whole number and stepping down when that
// went up, as TruncToDword does; without the clamps where the bounds show
// that none is reached (PLAIN). A pair whose values are not all sure takes
// that step bar by bar.
// (Kept out of its caller: inlined there, it ran about a tenth slower.)
template <bool FORWARD>
__attribute__((noinline)) void SseChunkSteps(double* pFields, int nBlocks, const ChunkStep* pSteps, const PassStep* const* ppSteps, int nSteps)
{
    const int nPrices = FORWARD ? 5 : 4;
    const __m128d amountLo = _mm_set1_pd(-2147483648.0), amountHi = _mm_set1_pd(2147483647.0);
    const __m128d volumeHi = _mm_set1_pd(4294967295.0), big = _mm_set1_pd(4503599627370496.0); // 2^52
    for (int i = 0; i < nBlocks * BLOCK_BARS; i += 2)
    {
        double* q = pFields + i;
        __m128d x[5], a, w;
#pragma GCC unroll 8
        for (int f = 0; f < nPrices; f++)
            x[f] = _mm_loadu_pd(q + f * CHUNK_BARS);
        a = _mm_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
        w = _mm_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
        for (int k = 0; k < nSteps; k++)
        {
            const ChunkStep& c = pSteps[k];
            if (c.nKind & ChunkStep::SHORTCUT)
            {
                const __m128d A = _mm_set1_pd(c.A), B = _mm_set1_pd(c.B);
                __m128d t[5], lo = _mm_set1_pd(2.0), hi = _mm_setzero_pd(), lo2 = lo, hi2 = hi;
#pragma GCC unroll 8
                for (int f = 0; f < nPrices; f++)
                {
                    const __m128d y = _mm_add_pd(_mm_mul_pd(x[f], A), B);
                    t[f] = _mm_cvtepi32_pd(_mm_cvttpd_epi32(y));
                    const __m128d r = _mm_sub_pd(y, t[f]);
                    if (f & 1)
                    {
                        lo2 = _mm_min_pd(lo2, r);
                        hi2 = _mm_max_pd(hi2, r);
                    }
                    else
                    {
                        lo = _mm_min_pd(lo, r);
                        hi = _mm_max_pd(hi, r);
                    }
                }
                lo = _mm_min_pd(lo, lo2);
                hi = _mm_max_pd(hi, hi2);
                if (_mm_movemask_pd(_mm_and_pd(_mm_cmple_pd(_mm_set1_pd(c.tol), lo), _mm_cmplt_pd(hi, _mm_set1_pd(c.top)))) ==
                    3)
                {
#pragma GCC unroll 8
                    for (int f = 0; f < nPrices; f++)
                        x[f] = t[f];
                    const __m128d M = _mm_set1_pd(c.M);
                    a = _mm_mul_pd(a, M);
                    w = _mm_mul_pd(w, M);
                    if (!(c.nKind & ChunkStep::PLAIN))
                    {
                        a = _mm_min_pd(_mm_max_pd(a, amountLo), amountHi);
                        w = _mm_min_pd(_mm_max_pd(w, _mm_setzero_pd()), volumeHi);
                    }
                    a = _mm_cvtepi32_pd(_mm_cvttpd_epi32(a));
                    const __m128d r = _mm_sub_pd(_mm_add_pd(w, big), big);
                    w = _mm_sub_pd(r, _mm_and_pd(_mm_cmpgt_pd(r, w), _mm_set1_pd(1.0)));
                    continue;
                }
            }
#pragma GCC unroll 8
            for (int f = 0; f < nPrices; f++)
                _mm_storeu_pd(q + f * CHUNK_BARS, x[f]);
            _mm_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
            _mm_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
            ExactBars<FORWARD>(pFields, i, 2, *ppSteps[k]);
#pragma GCC unroll 8
            for (int f = 0; f < nPrices; f++)
                x[f] = _mm_loadu_pd(q + f * CHUNK_BARS);
            a = _mm_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
            w = _mm_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
        }
#pragma GCC unroll 8
        for (int f = 0; f < nPrices; f++)
            _mm_storeu_pd(q + f * CHUNK_BARS, x[f]);
        _mm_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
        _mm_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
    }
}


inline DWORD DoubleToDword(double d)
{
    return d >= 2147483648.0 ? (DWORD)(long)(d - 2147483648.0) + 0x80000000u : (DWORD)(long)d;
}

// A chunk's bar back as a record and into the chunk again.
void BarOfChunk(const double* pFields, int i, KLineRecord& bar)
{
    bar.lOpen = (long)pFields[FIELD_OPEN * CHUNK_BARS + i];
    bar.lHigh = (long)pFields[FIELD_HIGH * CHUNK_BARS + i];
    bar.lLow = (long)pFields[FIELD_LOW * CHUNK_BARS + i];
    bar.lClose = (long)pFields[FIELD_CLOSE * CHUNK_BARS + i];
    bar.lValue = (long)pFields[FIELD_VALUE * CHUNK_BARS + i];
    bar.lAmount = (long)pFields[FIELD_AMOUNT * CHUNK_BARS + i];
    bar.dwVolume = DoubleToDword(pFields[FIELD_VOLUME * CHUNK_BARS + i]);
}

void ChunkOfBar(double* pFields, int i, const KLineRecord& bar)
{
    pFields[FIELD_OPEN * CHUNK_BARS + i] = bar.lOpen;
    pFields[FIELD_HIGH * CHUNK_BARS + i] = bar.lHigh;
    pFields[FIELD_LOW * CHUNK_BARS + i] = bar.lLow;
    pFields[FIELD_CLOSE * CHUNK_BARS + i] = bar.lClose;
    pFields[FIELD_VALUE * CHUNK_BARS + i] = bar.lValue;
    pFields[FIELD_AMOUNT * CHUNK_BARS + i] = bar.lAmount;
    pFields[FIELD_VOLUME * CHUNK_BARS + i] = bar.dwVolume;
}

// Bars of the chunk through the step one by one, as ApplyEvents takes them;
// compiled for the base instruction set even where a kernel for a wider
// one calls it, so that no operation is fused that ApplyEvents does apart.
template <bool FORWARD>
__attribute__((noinline)) void ExactBars(double* pFields, int nFirst, int nBars, const PassStep& s)
{
    for (int i = nFirst; i < nFirst + nBars; i++)
    {
        KLineRecord bar;
        memset(&bar, 0, sizeof(bar));
        BarOfChunk(pFields, i, bar);
        if (FORWARD)
            AdjustForward(bar, s.u, s.C, s.dM);
        else
            AdjustBackward(bar, s.u, s.dM, s.dRights, s.dDividend);
        ChunkOfBar(pFields, i, bar);
    }
}

inline double Above(double d)
{
    return d * (1.0 + 1.0 / 1099511627776.0); // 2^-40 above, past any rounding of d
}

// Four rows of four 32-bit values into four columns (and back).
inline void Transpose4(__m128i& x0, __m128i& x1, __m128i& x2, __m128i& x3)
{
    const __m128i t0 = _mm_unpacklo_epi32(x0, x1), t1 = _mm_unpacklo_epi32(x2, x3);
    const __m128i t2 = _mm_unpackhi_epi32(x0, x1), t3 = _mm_unpackhi_epi32(x2, x3);
    x0 = _mm_unpacklo_epi64(t0, t1);
    x1 = _mm_unpackhi_epi64(t0, t1);
    x2 = _mm_unpacklo_epi64(t2, t3);
    x3 = _mm_unpackhi_epi64(t2, t3);
}

inline void StoreField(double* p, __m128i x)
{
    _mm_storeu_pd(p, _mm_cvtepi32_pd(x));
    _mm_storeu_pd(p + 2, _mm_cvtepi32_pd(_mm_unpackhi_epi64(x, x)));
}

inline __m128i LoadField(const double* p)
{
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_loadu_pd(p)), _mm_cvttpd_epi32(_mm_loadu_pd(p + 2)));
}

// Four bars' fields into the chunk at i: open..close and amount, volume,
// value as two 4 x 4 transposes, converted to doubles (volume unsigned).
void ChunkOfFour(double* pFields, int i, const KLineRecord* pBars)
{
    __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[0].lOpen));
    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[1].lOpen));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[2].lOpen));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[3].lOpen));
    Transpose4(x0, x1, x2, x3);
    StoreField(pFields + FIELD_OPEN * CHUNK_BARS + i, x0);
    StoreField(pFields + FIELD_HIGH * CHUNK_BARS + i, x1);
    StoreField(pFields + FIELD_LOW * CHUNK_BARS + i, x2);
    StoreField(pFields + FIELD_CLOSE * CHUNK_BARS + i, x3);
    // Amount, volume, value and the flags of each bar.
    x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[0].lAmount));
    x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[1].lAmount));
    x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[2].lAmount));
    x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pBars[3].lAmount));
    Transpose4(x0, x1, x2, x3);
    StoreField(pFields + FIELD_AMOUNT * CHUNK_BARS + i, x0);
    StoreField(pFields + FIELD_VALUE * CHUNK_BARS + i, x2);
    double* pw = pFields + FIELD_VOLUME * CHUNK_BARS + i;
    const __m128d two32 = _mm_set1_pd(4294967296.0);
    const __m128d w0 = _mm_cvtepi32_pd(x1), w1 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(x1, x1));
    _mm_storeu_pd(pw, _mm_add_pd(w0, _mm_and_pd(_mm_cmplt_pd(w0, _mm_setzero_pd()), two32)));
    _mm_storeu_pd(pw + 2, _mm_add_pd(w1, _mm_and_pd(_mm_cmplt_pd(w1, _mm_setzero_pd()), two32)));
}

void FourOfChunk(const double* pFields, int i, KLineRecord* pBars)
{
    __m128i x0 = LoadField(pFields + FIELD_OPEN * CHUNK_BARS + i);
    __m128i x1 = LoadField(pFields + FIELD_HIGH * CHUNK_BARS + i);
    __m128i x2 = LoadField(pFields + FIELD_LOW * CHUNK_BARS + i);
    __m128i x3 = LoadField(pFields + FIELD_CLOSE * CHUNK_BARS + i);
    Transpose4(x0, x1, x2, x3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pBars[0].lOpen), x0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pBars[1].lOpen), x1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pBars[2].lOpen), x2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pBars[3].lOpen), x3);
    // Volume at or above 2^31 goes through its 32-bit pattern less 2^32.
    const double* pw = pFields + FIELD_VOLUME * CHUNK_BARS + i;
    const __m128d two31 = _mm_set1_pd(2147483648.0), two32 = _mm_set1_pd(4294967296.0);
    const __m128d w0 = _mm_loadu_pd(pw), w1 = _mm_loadu_pd(pw + 2);
    x1 = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_sub_pd(w0, _mm_and_pd(_mm_cmpge_pd(w0, two31), two32))),
                            _mm_cvttpd_epi32(_mm_sub_pd(w1, _mm_and_pd(_mm_cmpge_pd(w1, two31), two32))));
    x0 = LoadField(pFields + FIELD_AMOUNT * CHUNK_BARS + i);
    x2 = LoadField(pFields + FIELD_VALUE * CHUNK_BARS + i);
    // Amount and volume of each bar side by side, then the value: the flags
    // after them stay as they are.
    const __m128i av01 = _mm_unpacklo_epi32(x0, x1), av23 = _mm_unpackhi_epi32(x0, x1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&pBars[0].lAmount), av01);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&pBars[1].lAmount), _mm_unpackhi_epi64(av01, av01));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&pBars[2].lAmount), av23);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&pBars[3].lAmount), _mm_unpackhi_epi64(av23, av23));
    pBars[0].lValue = _mm_cvtsi128_si32(x2);
    pBars[1].lValue = _mm_cvtsi128_si32(_mm_shuffle_epi32(x2, 1));
    pBars[2].lValue = _mm_cvtsi128_si32(_mm_shuffle_epi32(x2, 2));
    pBars[3].lValue = _mm_cvtsi128_si32(_mm_shuffle_epi32(x2, 3));
}

// Bounds on a chunk's values: the largest size of its prices (value only
// forward), the least of them, the largest size of its amounts and volumes.
struct ChunkBounds
{
    double dPrice, dLow, dAmount, dVolume;
};

// The largest and the least of n doubles (n a multiple of 8), four
// vectors side by side.
inline void Extremes(const double* p, int n, __m128d& hi, __m128d& lo)
{
    __m128d h[4] = {hi, hi, hi, hi}, l[4] = {lo, lo, lo, lo};
    for (int i = 0; i < n; i += 8)
#pragma GCC unroll 4
        for (int j = 0; j < 4; j++)
        {
            const __m128d x = _mm_loadu_pd(p + i + 2 * j);
            h[j] = _mm_max_pd(h[j], x);
            l[j] = _mm_min_pd(l[j], x);
        }
    hi = _mm_max_pd(_mm_max_pd(h[0], h[1]), _mm_max_pd(h[2], h[3]));
    lo = _mm_min_pd(_mm_min_pd(l[0], l[1]), _mm_min_pd(l[2], l[3]));
}

inline double Largest(__m128d x)
{
    return std::max(_mm_cvtsd_f64(x), _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
}

inline double Least(__m128d x)
{
    return std::min(_mm_cvtsd_f64(x), _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
}

template <bool FORWARD>
ChunkBounds BoundsOf(const double* pFields, int nBars)
{
    __m128d hi = _mm_set1_pd(-LARGEST_PRICE), lo = _mm_set1_pd(LARGEST_PRICE);
    for (int f = 0; f < (FORWARD ? 5 : 4); f++)
        Extremes(pFields + f * CHUNK_BARS, nBars, hi, lo);
    __m128d amountHi = _mm_set1_pd(-LARGEST_PRICE), amountLo = _mm_set1_pd(LARGEST_PRICE);
    Extremes(pFields + FIELD_AMOUNT * CHUNK_BARS, nBars, amountHi, amountLo);
    __m128d volumeHi = _mm_setzero_pd(), volumeLo = _mm_setzero_pd();
    Extremes(pFields + FIELD_VOLUME * CHUNK_BARS, nBars, volumeHi, volumeLo);
    ChunkBounds bounds;
    bounds.dLow = Least(lo);
    bounds.dPrice = std::max(Largest(hi), -bounds.dLow);
    bounds.dAmount = std::max(Largest(amountHi), -Least(amountLo));
    bounds.dVolume = Largest(volumeHi);
    return bounds;
}


// The bars into the chunk, the last block filled up with the last bar.
void SseLoad(double* pFields, const KLineRecord* pBars, int nCount)
{
    const int nFours = nCount & ~3;
    for (int i = 0; i < nFours; i += 4)
        ChunkOfFour(pFields, i, pBars + i);
    const int nPadded = (nCount + BLOCK_BARS - 1) / BLOCK_BARS * BLOCK_BARS;
    for (int i = nFours; i < nPadded; i++)
        ChunkOfBar(pFields, i, pBars[i < nCount ? i : nCount - 1]);
}

void SseStore(const double* pFields, KLineRecord* pBars, int nCount)
{
    const int nFours = nCount & ~3;
    for (int i = 0; i < nFours; i += 4)
        FourOfChunk(pFields, i, pBars + i);
    for (int i = nFours; i < nCount; i++)
        BarOfChunk(pFields, i, pBars[i]);
}


const int CHUNK_STEPS = 32; // steps prepared at a time

// The steps as a chunk takes them. Bounds on the chunk's values go along
// the steps (a step's results are no larger than the size of its terms,
// nor below the least of them less one, rounding aside) and give each step
// its tolerance; a step whose prices could reach 2^31 - 1 takes the exact
// form.
void PrepareSteps(ChunkBounds& bounds, const PassStep* const* ppSteps, int nSteps, ChunkStep* pSteps)
{
    for (int k = 0; k < nSteps; k++)
    {
        const PassStep& s = *ppSteps[k];
        ChunkStep& c = pSteps[k];
        const double dSize = bounds.dPrice * s.dSize1 + s.dSize0;
        const double dLow = s.A * bounds.dLow + s.B; // the least shortcut value, when A > 0
        c.nKind = 0;
        c.A = s.A;
        c.B = s.B;
        c.M = s.dM;
        c.tol = FAST_TOLERANCE * dSize;
        c.top = 1.0 - 2.0 * c.tol;
        c.BHalf = s.B - 0.5;
        c.lim = 0.5 - c.tol;
        const double dAmount = Above(bounds.dAmount * (s.dM < 0 ? -s.dM : s.dM));
        const double dVolume = Above(bounds.dVolume * s.dM);
        if (s.bFast && dSize < 2147483000.0)
        {
            c.nKind = ChunkStep::SHORTCUT;
            if (s.dM > 0 && dAmount < 2147483647.0 && dVolume < 4294967295.0)
                c.nKind |= ChunkStep::PLAIN;
            if (s.A > 0 && bounds.dLow >= 0 && dLow > 1.0)
                c.nKind |= ChunkStep::POSITIVE;
        }
        // Truncation takes off less than one; the rounding of the bounds
        // is far below 2^-40 of them.
        bounds.dLow = (s.A > 0 && bounds.dLow >= 0 && dLow > 1.0) ? dLow - 1.0 - Above(dSize) / 1099511627776.0 : -1;
        bounds.dPrice = dSize < LARGEST_PRICE ? std::min(Above(dSize), LARGEST_PRICE) : LARGEST_PRICE;
        bounds.dAmount = dAmount;
        bounds.dVolume = dVolume;
    }
}

// The working space of a chunk: its fields as doubles, and the times and
// values of its bars as they came (the wider kernels write each bar's
// first eight fields back whole; backward steps leave the value alone).
struct ChunkSpace
{
    double* pFields;
    long* pTimes;
    long* pValues;
};

// SSE2: bars (at most CHUNK_BARS) that take the same steps, laid out,
// bounded, stepped and written back one after the other.
template <bool FORWARD>
void SseChunk(KLineRecord* pBars, int nCount, const PassStep* const* ppSteps, int nSteps, const ChunkSpace& space)
{
    double* pFields = space.pFields;
    const int nBlocks = (nCount + BLOCK_BARS - 1) / BLOCK_BARS;
    SseLoad(pFields, pBars, nCount);
    ChunkBounds bounds = BoundsOf<FORWARD>(pFields, nBlocks * BLOCK_BARS);
    ChunkStep steps[CHUNK_STEPS];
    for (int k0 = 0; k0 < nSteps; k0 += CHUNK_STEPS)
    {
        const int n = std::min(CHUNK_STEPS, nSteps - k0);
        PrepareSteps(bounds, ppSteps + k0, n, steps);
        SseChunkSteps<FORWARD>(pFields, nBlocks, steps, ppSteps + k0, n);
    }
    SseStore(pFields, pBars, nCount);
}

// The bar times whose dates lie in [lFrom, lBefore): day times (up to
// 99999999, their own dates) in one range, minute times in another. A
// minute time's date grows with it (year, month and day are its leading
// digits), so the minute times on or after a date begin at one time.
struct TimeRanges
{
    DWORD dwDayFrom, dwDayLength, dwMinuteFrom, dwMinuteLength;

    bool Holds(DWORD dwTime) const
    {
        return (DWORD)(dwTime - dwDayFrom) < dwDayLength || (DWORD)(dwTime - dwMinuteFrom) < dwMinuteLength;
    }
};

const long long FIRST_MINUTE_TIME = 100000000;
const long long TIME_END = 4294967296LL;

// The first minute time whose date is on or after lDate (TIME_END for none).
long long FirstMinuteOn(long lDate)
{
    // The first minute time, 100000000, is dated 19910000.
    if (lDate <= 19910000)
        return FIRST_MINUTE_TIME;
    const long long llTime = ((long long)(lDate / 10000) - 1990) * 100000000LL + (long long)(lDate % 10000) * 10000;
    return std::min(llTime, TIME_END);
}

// Dates from lFrom (bFrom) and before lBefore (bBefore); without the
// flag, no bound on that side.
TimeRanges RangesOf(bool bFrom, long lFrom, bool bBefore, long lBefore)
{
    const long long llDayFrom = bFrom ? std::max((long long)lFrom, 0LL) : 0;
    const long long llDayBefore = bBefore ? std::min((long long)lBefore, FIRST_MINUTE_TIME) : FIRST_MINUTE_TIME;
    const long long llMinuteFrom = bFrom ? FirstMinuteOn(lFrom) : FIRST_MINUTE_TIME;
    const long long llMinuteBefore = bBefore ? FirstMinuteOn(lBefore) : TIME_END;
    TimeRanges r;
    r.dwDayFrom = (DWORD)llDayFrom;
    r.dwDayLength = (DWORD)std::max(llDayBefore - llDayFrom, 0LL);
    r.dwMinuteFrom = (DWORD)llMinuteFrom;
    r.dwMinuteLength = (DWORD)std::max(llMinuteBefore - llMinuteFrom, 0LL);
    return r;
}

// The bars from pBars on (at most nCount) whose times the ranges hold.
int BarsHeld(const KLineRecord* pBars, int nCount, const TimeRanges& ranges)
{
    int j = 0;
    while (j + 4 <= nCount && (ranges.Holds(pBars[j].dwTime) & ranges.Holds(pBars[j + 1].dwTime) &
                               ranges.Holds(pBars[j + 2].dwTime) & ranges.Holds(pBars[j + 3].dwTime)))
        j += 4;
    while (j < nCount && ranges.Holds(pBars[j].dwTime))
        j++;
    return j;
}

// A group of steps as the wider kernels take it: whether every step may
// take the shortcut, and keeps every price above zero; the least of the
// steps' limits on |s| (see Avx512Steps).
struct GroupKind
{
    bool bShortcut, bPositive;
    double dLim;
};

GroupKind GroupKindOf(const ChunkStep* pSteps, int nSteps)
{
    GroupKind group = {true, true, 0.5};
    for (int k = 0; k < nSteps; k++)
    {
        group.bShortcut = group.bShortcut && (pSteps[k].nKind & ChunkStep::SHORTCUT) != 0;
        group.bPositive = group.bPositive && (pSteps[k].nKind & ChunkStep::POSITIVE) != 0;
        group.dLim = std::min(group.dLim, pSteps[k].lim);
    }
    return group;
}

// The wider kernels (AVX2, AVX-512) take a chunk in two passes over its
// bars. The first reads eight bars at a time, each bar's first eight
// fields (time to value) as one row, turns the eight rows into eight
// columns, ends the chunk at the first bar whose time lies outside the
// run's ranges, keeps the bounds of the columns as whole numbers (of the
// whole last block: bounds of more bars hold for fewer), and stores them
// as doubles; the chunk's steps are prepared from those bounds. The
// second takes a block through every step in registers, turns its columns
// back into rows and writes the rows over the bars (their times as they
// were, flags and link untouched). Over CHUNK_STEPS steps, the blocks go
// back to the chunk between groups of steps.

// The bounds of a chunk's whole-number columns, lane by lane.
struct LaneBounds
{
    long lLow[8], lHigh[8], lAmountLow[8], lAmountHigh[8];
    DWORD dwVolume[8];
};

ChunkBounds BoundsOfLanes(const LaneBounds& lanes)
{
    long lLow = lanes.lLow[0], lHigh = lanes.lHigh[0], lAmountLow = lanes.lAmountLow[0];
    long lAmountHigh = lanes.lAmountHigh[0];
    DWORD dwVolume = lanes.dwVolume[0];
    for (int i = 1; i < 8; i++)
    {
        lLow = std::min(lLow, lanes.lLow[i]);
        lHigh = std::max(lHigh, lanes.lHigh[i]);
        lAmountLow = std::min(lAmountLow, lanes.lAmountLow[i]);
        lAmountHigh = std::max(lAmountHigh, lanes.lAmountHigh[i]);
        dwVolume = std::max(dwVolume, lanes.dwVolume[i]);
    }
    ChunkBounds bounds;
    bounds.dLow = (double)lLow;
    bounds.dPrice = std::max((double)lHigh, -(double)lLow);
    bounds.dAmount = std::max((double)lAmountHigh, -(double)lAmountLow);
    bounds.dVolume = (double)dwVolume;
    return bounds;
}

#define EXR_AVX2 __attribute__((target("avx2,fma")))
#define EXR_AVX512 __attribute__((target("avx512f,avx512dq,avx2,fma")))

// Eight rows of eight 32-bit values into eight columns; the same turns the
// columns back into rows.
EXR_AVX2 __attribute__((always_inline)) inline void Transpose8(__m256i* r)
{
    const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
    r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
    r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
    r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
    r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// The columns of a row: the bar's first eight fields.
enum RowColumn
{
    COLUMN_TIME,
    COLUMN_OPEN,
    COLUMN_HIGH,
    COLUMN_LOW,
    COLUMN_CLOSE,
    COLUMN_AMOUNT,
    COLUMN_VOLUME,
    COLUMN_VALUE,
};
static_assert(offsetof(KLineRecord, lValue) == 28, "a row is the first eight fields of a bar");

// The lanes (bits 0 to 7) whose times the ranges hold.
EXR_AVX2 __attribute__((always_inline)) inline int LanesHeld(__m256i t, const TimeRanges& ranges)
{
    // Unsigned a < b as signed (a - 2^31) < (b - 2^31).
    const __m256i bias = _mm256_set1_epi32((int)0x80000000u);
    const __m256i day = _mm256_xor_si256(_mm256_sub_epi32(t, _mm256_set1_epi32((int)ranges.dwDayFrom)), bias);
    const __m256i minute = _mm256_xor_si256(_mm256_sub_epi32(t, _mm256_set1_epi32((int)ranges.dwMinuteFrom)), bias);
    const __m256i held =
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32((int)(ranges.dwDayLength ^ 0x80000000u)), day),
                        _mm256_cmpgt_epi32(_mm256_set1_epi32((int)(ranges.dwMinuteLength ^ 0x80000000u)), minute));
    return _mm256_movemask_ps(_mm256_castsi256_ps(held));
}

// Eight bars' rows from bar nFirst on (the chunk's last bar standing in for
// those past its end) as columns; the columns' bounds go into the lanes.
// Returns the bars of the block, from the first, up to the first whose time
// the ranges do not hold or the chunk's end.
template <bool FORWARD>
EXR_AVX2 __attribute__((always_inline)) inline int ColumnsOfBlock(const KLineRecord* pBars, int nFirst, int nCount,
                                                                   const TimeRanges& ranges, const ChunkSpace& space,
                                                                   __m256i* r, __m256i* pBounds)
{
    if (nFirst + BLOCK_BARS <= nCount)
    {
#pragma GCC unroll 8
        for (int j = 0; j < 8; j++)
            r[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&pBars[nFirst + j].dwTime));
    }
    else
        for (int j = 0; j < 8; j++)
            r[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&pBars[std::min(nFirst + j, nCount - 1)].dwTime));
    Transpose8(r);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(space.pTimes + nFirst), r[COLUMN_TIME]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(space.pValues + nFirst), r[COLUMN_VALUE]);
    __m256i lo = _mm256_min_epi32(_mm256_min_epi32(r[COLUMN_OPEN], r[COLUMN_HIGH]),
                                  _mm256_min_epi32(r[COLUMN_LOW], r[COLUMN_CLOSE]));
    __m256i hi = _mm256_max_epi32(_mm256_max_epi32(r[COLUMN_OPEN], r[COLUMN_HIGH]),
                                  _mm256_max_epi32(r[COLUMN_LOW], r[COLUMN_CLOSE]));
    if (FORWARD)
    {
        lo = _mm256_min_epi32(lo, r[COLUMN_VALUE]);
        hi = _mm256_max_epi32(hi, r[COLUMN_VALUE]);
    }
    pBounds[0] = _mm256_min_epi32(pBounds[0], lo);
    pBounds[1] = _mm256_max_epi32(pBounds[1], hi);
    pBounds[2] = _mm256_min_epi32(pBounds[2], r[COLUMN_AMOUNT]);
    pBounds[3] = _mm256_max_epi32(pBounds[3], r[COLUMN_AMOUNT]);
    pBounds[4] = _mm256_max_epu32(pBounds[4], r[COLUMN_VOLUME]);
    // The chunk's first bar gave the ranges: it is held.
    const int nHeld = __builtin_ctz(~((unsigned)LanesHeld(r[COLUMN_TIME], ranges) | (nFirst == 0 ? 1u : 0u)));
    return std::min(nHeld, nCount - nFirst);
}

EXR_AVX2 __attribute__((always_inline)) inline void StartBounds(__m256i* pBounds)
{
    pBounds[0] = pBounds[2] = _mm256_set1_epi32(INT_MAX);
    pBounds[1] = pBounds[3] = _mm256_set1_epi32(INT_MIN);
    pBounds[4] = _mm256_setzero_si256();
}

EXR_AVX2 __attribute__((always_inline)) inline ChunkBounds EndBounds(const __m256i* pBounds)
{
    LaneBounds lanes;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.lLow), pBounds[0]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.lHigh), pBounds[1]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.lAmountLow), pBounds[2]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.lAmountHigh), pBounds[3]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.dwVolume), pBounds[4]);
    return BoundsOfLanes(lanes);
}

// A block's columns back over its bars (those within the chunk).
EXR_AVX2 __attribute__((always_inline)) inline void RowsOfBlock(__m256i* c, KLineRecord* pBars, int nFirst,
                                                                 int nCount)
{
    Transpose8(c);
    if (nFirst + BLOCK_BARS <= nCount)
    {
#pragma GCC unroll 8
        for (int j = 0; j < 8; j++)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&pBars[nFirst + j].dwTime), c[j]);
    }
    else
    {
#pragma GCC unroll 8
        for (int j = 0; j < 8; j++)
            if (nFirst + j < nCount)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(&pBars[nFirst + j].dwTime), c[j]);
    }
}

// The compiler's AVX-512 intrinsics start their results from an undefined
// vector, which the 32-bit build takes for one used uninitialized.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// AVX-512: the chunk's bars (those the ranges hold, at most nCount) as
// columns of doubles, their bounds. Returns the number of bars.
template <bool FORWARD>
EXR_AVX512 int Avx512Load(const KLineRecord* pBars, int nCount, const TimeRanges& ranges, const ChunkSpace& space,
                          ChunkBounds& chunkBounds)
{
    __m256i bounds[5];
    StartBounds(bounds);
    int nHeld = 0;
    for (int i = 0; i < nCount; i += BLOCK_BARS)
    {
        __m256i r[8];
        const int n = ColumnsOfBlock<FORWARD>(pBars, i, nCount, ranges, space, r, bounds);
        double* q = space.pFields + i;
        _mm512_storeu_pd(q + FIELD_OPEN * CHUNK_BARS, _mm512_cvtepi32_pd(r[COLUMN_OPEN]));
        _mm512_storeu_pd(q + FIELD_HIGH * CHUNK_BARS, _mm512_cvtepi32_pd(r[COLUMN_HIGH]));
        _mm512_storeu_pd(q + FIELD_LOW * CHUNK_BARS, _mm512_cvtepi32_pd(r[COLUMN_LOW]));
        _mm512_storeu_pd(q + FIELD_CLOSE * CHUNK_BARS, _mm512_cvtepi32_pd(r[COLUMN_CLOSE]));
        _mm512_storeu_pd(q + FIELD_VALUE * CHUNK_BARS, _mm512_cvtepi32_pd(r[COLUMN_VALUE]));
        _mm512_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, _mm512_cvtepi32_pd(r[COLUMN_AMOUNT]));
        _mm512_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, _mm512_cvtepu32_pd(r[COLUMN_VOLUME]));
        nHeld = i + n;
        if (n < BLOCK_BARS)
            break;
    }
    chunkBounds = EndBounds(bounds);
    return nHeld;
}

// AVX-512, a block of bars a vector per field, the block's values kept in
// registers from the first step to the last. A price takes y' = p x A +
// (B - 1/2) in one fused multiply-add (nearer the real value than two
// operations, well within the tolerance), t = round(y') and s = y' - t
// (exact): when |s| <= 1/2 - tol, y = y' + 1/2 lies at least tol
// inside (t, t + 1), so t is y truncated, and so is the exact form's value
// when t is not below zero, which the step's bounds show (POSITIVE) or the
// block checks. The step's bounds keep the prices below 2^31 - 1. Amount
// and volume are truncated and then clamped (for whole-number bounds the
// same as the other way round), unless the bounds show that no clamp is
// reached (PLAIN). Where every step of the group may take the shortcut,
// the block takes them all in registers and gathers the checks (the
// largest |s| against the least of the steps' limits, the least price),
// made once at the end; a block that fails them, and every block of a
// group with a step that may not, takes the steps one at a time in the
// chunk (Avx512StepByStep), each step bar by bar where its values are not
// all sure. With pBars, the block's results go over its bars; else back
// into the chunk.

const int AVX_TRUNC = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
const int AVX_NEAREST = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
const int LARGER_SIZE = 0x0B; // vrangepd: max(|a|, |b|)

// One price through the shortcut: p becomes t, and s is returned.
EXR_AVX512 __attribute__((always_inline)) inline __m512d ShortcutOf(__m512d& p, __m512d A, __m512d B)
{
    const __m512d y = _mm512_fmadd_pd(p, A, B);
    p = _mm512_roundscale_pd(y, AVX_NEAREST);
    return _mm512_sub_pd(y, p);
}

// Amount and volume through a step.
EXR_AVX512 __attribute__((always_inline)) inline void ScaleOf(__m512d& a, __m512d& w, const ChunkStep& c)
{
    const __m512d M = _mm512_set1_pd(c.M);
    a = _mm512_roundscale_pd(_mm512_mul_pd(a, M), AVX_TRUNC);
    w = _mm512_roundscale_pd(_mm512_mul_pd(w, M), AVX_TRUNC);
    if (!(c.nKind & ChunkStep::PLAIN))
    {
        a = _mm512_min_pd(_mm512_max_pd(a, _mm512_set1_pd(-2147483648.0)), _mm512_set1_pd(2147483647.0));
        w = _mm512_min_pd(_mm512_max_pd(w, _mm512_setzero_pd()), _mm512_set1_pd(4294967295.0));
    }
}

// The block at q through the steps one at a time, in the chunk.
template <bool FORWARD>
EXR_AVX512 __attribute__((noinline)) void Avx512StepByStep(double* pFields, int nFirst, const ChunkStep* pSteps,
                                                           const PassStep* const* ppSteps, int nSteps)
{
    double* q = pFields + nFirst;
    for (int k = 0; k < nSteps; k++)
    {
        const ChunkStep& c = pSteps[k];
        if (c.nKind & ChunkStep::SHORTCUT)
        {
            const __m512d A = _mm512_set1_pd(c.A), B = _mm512_set1_pd(c.BHalf);
            __m512d o = _mm512_loadu_pd(q + FIELD_OPEN * CHUNK_BARS), h = _mm512_loadu_pd(q + FIELD_HIGH * CHUNK_BARS);
            __m512d l = _mm512_loadu_pd(q + FIELD_LOW * CHUNK_BARS), e = _mm512_loadu_pd(q + FIELD_CLOSE * CHUNK_BARS);
            __m512d v = FORWARD ? _mm512_loadu_pd(q + FIELD_VALUE * CHUNK_BARS) : _mm512_setzero_pd();
            __m512d m = _mm512_range_pd(_mm512_range_pd(ShortcutOf(o, A, B), ShortcutOf(h, A, B), LARGER_SIZE),
                                        _mm512_range_pd(ShortcutOf(l, A, B), ShortcutOf(e, A, B), LARGER_SIZE),
                                        LARGER_SIZE);
            __m512d low = _mm512_min_pd(_mm512_min_pd(o, h), _mm512_min_pd(l, e));
            if (FORWARD)
            {
                m = _mm512_range_pd(m, ShortcutOf(v, A, B), LARGER_SIZE);
                low = _mm512_min_pd(low, v);
            }
            if (_mm512_cmp_pd_mask(m, _mm512_set1_pd(c.lim), _CMP_LE_OQ) == 0xFF &&
                ((c.nKind & ChunkStep::POSITIVE) || _mm512_cmp_pd_mask(low, _mm512_setzero_pd(), _CMP_GE_OQ) == 0xFF))
            {
                __m512d a = _mm512_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
                __m512d w = _mm512_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
                ScaleOf(a, w, c);
                _mm512_storeu_pd(q + FIELD_OPEN * CHUNK_BARS, o);
                _mm512_storeu_pd(q + FIELD_HIGH * CHUNK_BARS, h);
                _mm512_storeu_pd(q + FIELD_LOW * CHUNK_BARS, l);
                _mm512_storeu_pd(q + FIELD_CLOSE * CHUNK_BARS, e);
                if (FORWARD)
                    _mm512_storeu_pd(q + FIELD_VALUE * CHUNK_BARS, v);
                _mm512_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
                _mm512_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
                continue;
            }
        }
        ExactBars<FORWARD>(pFields, nFirst, BLOCK_BARS, *ppSteps[k]);
    }
}

template <bool FORWARD>
EXR_AVX512 __attribute__((always_inline)) inline void LoadBlock512(const double* q, __m512d& o, __m512d& h,
                                                                   __m512d& l, __m512d& e, __m512d& v, __m512d& a,
                                                                   __m512d& w)
{
    o = _mm512_loadu_pd(q + FIELD_OPEN * CHUNK_BARS);
    h = _mm512_loadu_pd(q + FIELD_HIGH * CHUNK_BARS);
    l = _mm512_loadu_pd(q + FIELD_LOW * CHUNK_BARS);
    e = _mm512_loadu_pd(q + FIELD_CLOSE * CHUNK_BARS);
    v = FORWARD ? _mm512_loadu_pd(q + FIELD_VALUE * CHUNK_BARS) : _mm512_setzero_pd();
    a = _mm512_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
    w = _mm512_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
}

// One step of a block through the shortcut, its checks gathered (the
// largest |s| in m0 and m1, the least price in low unless every step keeps
// the prices above zero).
template <bool FORWARD>
EXR_AVX512 __attribute__((always_inline)) inline void StepBlock512(const ChunkStep& c, __m512d A, __m512d B,
                                                                   bool bPositive, __m512d& o, __m512d& h,
                                                                   __m512d& l, __m512d& e, __m512d& v, __m512d& a,
                                                                   __m512d& w, __m512d& m0, __m512d& m1,
                                                                   __m512d& low)
{
    m0 = _mm512_range_pd(m0, _mm512_range_pd(ShortcutOf(o, A, B), ShortcutOf(h, A, B), LARGER_SIZE), LARGER_SIZE);
    m1 = _mm512_range_pd(m1, _mm512_range_pd(ShortcutOf(l, A, B), ShortcutOf(e, A, B), LARGER_SIZE), LARGER_SIZE);
    if (FORWARD)
        m0 = _mm512_range_pd(m0, ShortcutOf(v, A, B), LARGER_SIZE);
    if (!bPositive)
    {
        low = _mm512_min_pd(low, _mm512_min_pd(_mm512_min_pd(o, h), _mm512_min_pd(l, e)));
        if (FORWARD)
            low = _mm512_min_pd(low, v);
    }
    ScaleOf(a, w, c);
}

EXR_AVX512 __attribute__((always_inline)) inline bool SureBlock512(__m512d m0, __m512d m1, __m512d low, double dLim)
{
    return _mm512_cmp_pd_mask(_mm512_range_pd(m0, m1, LARGER_SIZE), _mm512_set1_pd(dLim), _CMP_LE_OQ) == 0xFF &&
           _mm512_cmp_pd_mask(low, _mm512_setzero_pd(), _CMP_GE_OQ) == 0xFF;
}

// A block's results: over its bars with pBars, else back into the chunk;
// a block whose checks failed (bSure false) takes its steps one at a time
// first.
template <bool FORWARD>
EXR_AVX512 __attribute__((always_inline)) inline void EndBlock512(const ChunkSpace& space, int i, int nCount,
                                                                  bool bSure, const ChunkStep* pSteps,
                                                                  const PassStep* const* ppSteps, int nSteps,
                                                                  KLineRecord* pBars, __m512d o, __m512d h,
                                                                  __m512d l, __m512d e, __m512d v, __m512d a,
                                                                  __m512d w)
{
    double* q = space.pFields + i;
    if (!bSure)
    {
        Avx512StepByStep<FORWARD>(space.pFields, i, pSteps, ppSteps, nSteps);
        if (pBars == NULL)
            return;
        LoadBlock512<FORWARD>(q, o, h, l, e, v, a, w);
    }
    if (pBars != NULL)
    {
        // Every value is a whole number in its field's range.
        __m256i c[8];
        c[COLUMN_TIME] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(space.pTimes + i));
        c[COLUMN_OPEN] = _mm512_cvttpd_epi32(o);
        c[COLUMN_HIGH] = _mm512_cvttpd_epi32(h);
        c[COLUMN_LOW] = _mm512_cvttpd_epi32(l);
        c[COLUMN_CLOSE] = _mm512_cvttpd_epi32(e);
        c[COLUMN_AMOUNT] = _mm512_cvttpd_epi32(a);
        c[COLUMN_VOLUME] = _mm512_cvttpd_epu32(w);
        c[COLUMN_VALUE] = FORWARD ? _mm512_cvttpd_epi32(v)
                                  : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(space.pValues + i));
        RowsOfBlock(c, pBars, i, nCount);
        return;
    }
    _mm512_storeu_pd(q + FIELD_OPEN * CHUNK_BARS, o);
    _mm512_storeu_pd(q + FIELD_HIGH * CHUNK_BARS, h);
    _mm512_storeu_pd(q + FIELD_LOW * CHUNK_BARS, l);
    _mm512_storeu_pd(q + FIELD_CLOSE * CHUNK_BARS, e);
    if (FORWARD)
        _mm512_storeu_pd(q + FIELD_VALUE * CHUNK_BARS, v);
    _mm512_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
    _mm512_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
}

template <bool FORWARD>
EXR_AVX512 void Avx512Steps(const ChunkSpace& space, int nCount, const ChunkStep* pSteps,
                            const PassStep* const* ppSteps, int nSteps, KLineRecord* pBars)
{
    double* pFields = space.pFields;
    const GroupKind group = GroupKindOf(pSteps, nSteps);
    // Two blocks at a time (the last block of an odd number twice): a
    // block's steps wait each on the last, two blocks' steps do not.
    const int nBlocks = (nCount + BLOCK_BARS - 1) / BLOCK_BARS;
    for (int b = 0; b < nBlocks; b += 2)
    {
        const int i0 = b * BLOCK_BARS, i1 = std::min(b + 1, nBlocks - 1) * BLOCK_BARS;
        __m512d o0, h0, l0, e0, v0, a0, w0, o1, h1, l1, e1, v1, a1, w1;
        LoadBlock512<FORWARD>(pFields + i0, o0, h0, l0, e0, v0, a0, w0);
        LoadBlock512<FORWARD>(pFields + i1, o1, h1, l1, e1, v1, a1, w1);
        bool bSure0 = false, bSure1 = false;
        if (group.bShortcut)
        {
            __m512d m00 = _mm512_setzero_pd(), m10 = m00, low0 = m00, m01 = m00, m11 = m00, low1 = m00;
            for (int k = 0; k < nSteps; k++)
            {
                const ChunkStep& c = pSteps[k];
                const __m512d A = _mm512_set1_pd(c.A), B = _mm512_set1_pd(c.BHalf);
                StepBlock512<FORWARD>(c, A, B, group.bPositive, o0, h0, l0, e0, v0, a0, w0, m00, m10, low0);
                StepBlock512<FORWARD>(c, A, B, group.bPositive, o1, h1, l1, e1, v1, a1, w1, m01, m11, low1);
            }
            bSure0 = SureBlock512(m00, m10, low0, group.dLim);
            bSure1 = SureBlock512(m01, m11, low1, group.dLim);
        }
        EndBlock512<FORWARD>(space, i0, nCount, bSure0, pSteps, ppSteps, nSteps, pBars, o0, h0, l0, e0, v0, a0, w0);
        if (i1 != i0)
            EndBlock512<FORWARD>(space, i1, nCount, bSure1, pSteps, ppSteps, nSteps, pBars, o1, h1, l1, e1, v1, a1,
                                 w1);
    }
}

#pragma GCC diagnostic pop

// AVX2: the same.
template <bool FORWARD>
EXR_AVX2 int Avx2Load(const KLineRecord* pBars, int nCount, const TimeRanges& ranges, const ChunkSpace& space,
                      ChunkBounds& chunkBounds)
{
    __m256i bounds[5];
    StartBounds(bounds);
    int nHeld = 0;
    const __m256d two32 = _mm256_set1_pd(4294967296.0);
    for (int i = 0; i < nCount; i += BLOCK_BARS)
    {
        __m256i r[8];
        const int n = ColumnsOfBlock<FORWARD>(pBars, i, nCount, ranges, space, r, bounds);
        double* q = space.pFields + i;
        const int kFields[] = {COLUMN_OPEN, COLUMN_HIGH, COLUMN_LOW, COLUMN_CLOSE, COLUMN_VALUE, COLUMN_AMOUNT};
#pragma GCC unroll 8
        for (int f = 0; f < 6; f++)
        {
            const __m256i x = r[kFields[f]];
            _mm256_storeu_pd(q + f * CHUNK_BARS, _mm256_cvtepi32_pd(_mm256_castsi256_si128(x)));
            _mm256_storeu_pd(q + f * CHUNK_BARS + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1)));
        }
        // Volume is unsigned: a pattern below zero is 2^32 more.
        const __m256d w0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(r[COLUMN_VOLUME]));
        const __m256d w1 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(r[COLUMN_VOLUME], 1));
        _mm256_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS,
                         _mm256_add_pd(w0, _mm256_and_pd(_mm256_cmp_pd(w0, _mm256_setzero_pd(), _CMP_LT_OQ), two32)));
        _mm256_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS + 4,
                         _mm256_add_pd(w1, _mm256_and_pd(_mm256_cmp_pd(w1, _mm256_setzero_pd(), _CMP_LT_OQ), two32)));
        nHeld = i + n;
        if (n < BLOCK_BARS)
            break;
    }
    chunkBounds = EndBounds(bounds);
    return nHeld;
}
static_assert(FIELD_OPEN == 0 && FIELD_HIGH == 1 && FIELD_LOW == 2 && FIELD_CLOSE == 3 && FIELD_VALUE == 4 &&
                  FIELD_AMOUNT == 5,
              "the fields in the order Avx2Load stores them");

// AVX2, four bars a vector: half a block at a time, kept in registers from
// the first step to the last as the AVX-512 kernel keeps a block, with the
// same shortcut (the shortcut value alone through a fused multiply-add),
// checks and truncations; a half that fails the checks takes the steps
// one at a time in the chunk (Avx2StepByStep). With pBars, the halves'
// results are turned into rows four bars at a time and go over the bars;
// else back into the chunk.

// One price through the shortcut: p becomes t, and |s| is returned.
EXR_AVX2 __attribute__((always_inline)) inline __m256d ShortcutOf(__m256d& p, __m256d A, __m256d B)
{
    const __m256d y = _mm256_fmadd_pd(p, A, B);
    p = _mm256_round_pd(y, AVX_NEAREST);
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(y, p));
}

EXR_AVX2 __attribute__((always_inline)) inline void ScaleOf(__m256d& a, __m256d& w, const ChunkStep& c)
{
    const __m256d M = _mm256_set1_pd(c.M);
    a = _mm256_round_pd(_mm256_mul_pd(a, M), AVX_TRUNC);
    w = _mm256_round_pd(_mm256_mul_pd(w, M), AVX_TRUNC);
    if (!(c.nKind & ChunkStep::PLAIN))
    {
        a = _mm256_min_pd(_mm256_max_pd(a, _mm256_set1_pd(-2147483648.0)), _mm256_set1_pd(2147483647.0));
        w = _mm256_min_pd(_mm256_max_pd(w, _mm256_setzero_pd()), _mm256_set1_pd(4294967295.0));
    }
}

template <bool FORWARD>
EXR_AVX2 __attribute__((noinline)) void Avx2StepByStep(double* pFields, int nFirst, const ChunkStep* pSteps,
                                                       const PassStep* const* ppSteps, int nSteps)
{
    double* q = pFields + nFirst;
    for (int k = 0; k < nSteps; k++)
    {
        const ChunkStep& c = pSteps[k];
        if (c.nKind & ChunkStep::SHORTCUT)
        {
            const __m256d A = _mm256_set1_pd(c.A), B = _mm256_set1_pd(c.BHalf);
            __m256d o = _mm256_loadu_pd(q + FIELD_OPEN * CHUNK_BARS), h = _mm256_loadu_pd(q + FIELD_HIGH * CHUNK_BARS);
            __m256d l = _mm256_loadu_pd(q + FIELD_LOW * CHUNK_BARS), e = _mm256_loadu_pd(q + FIELD_CLOSE * CHUNK_BARS);
            __m256d v = FORWARD ? _mm256_loadu_pd(q + FIELD_VALUE * CHUNK_BARS) : _mm256_setzero_pd();
            __m256d m = _mm256_max_pd(_mm256_max_pd(ShortcutOf(o, A, B), ShortcutOf(h, A, B)),
                                      _mm256_max_pd(ShortcutOf(l, A, B), ShortcutOf(e, A, B)));
            __m256d low = _mm256_min_pd(_mm256_min_pd(o, h), _mm256_min_pd(l, e));
            if (FORWARD)
            {
                m = _mm256_max_pd(m, ShortcutOf(v, A, B));
                low = _mm256_min_pd(low, v);
            }
            if (_mm256_movemask_pd(_mm256_cmp_pd(m, _mm256_set1_pd(c.lim), _CMP_LE_OQ)) == 0xF &&
                ((c.nKind & ChunkStep::POSITIVE) ||
                 _mm256_movemask_pd(_mm256_cmp_pd(low, _mm256_setzero_pd(), _CMP_GE_OQ)) == 0xF))
            {
                __m256d a = _mm256_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
                __m256d w = _mm256_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
                ScaleOf(a, w, c);
                _mm256_storeu_pd(q + FIELD_OPEN * CHUNK_BARS, o);
                _mm256_storeu_pd(q + FIELD_HIGH * CHUNK_BARS, h);
                _mm256_storeu_pd(q + FIELD_LOW * CHUNK_BARS, l);
                _mm256_storeu_pd(q + FIELD_CLOSE * CHUNK_BARS, e);
                if (FORWARD)
                    _mm256_storeu_pd(q + FIELD_VALUE * CHUNK_BARS, v);
                _mm256_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
                _mm256_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
                continue;
            }
        }
        ExactBars<FORWARD>(pFields, nFirst, 4, *ppSteps[k]);
    }
}

template <bool FORWARD>
EXR_AVX2 void Avx2Steps(const ChunkSpace& space, int nCount, const ChunkStep* pSteps,
                        const PassStep* const* ppSteps, int nSteps, KLineRecord* pBars)
{
    double* pFields = space.pFields;
    const GroupKind group = GroupKindOf(pSteps, nSteps);
    const int nHalves = (nCount + BLOCK_BARS - 1) / BLOCK_BARS * 2;
    for (int half = 0; half < nHalves; half++)
    {
        const int i = half * 4;
        double* q = pFields + i;
        __m256d o = _mm256_loadu_pd(q + FIELD_OPEN * CHUNK_BARS), h = _mm256_loadu_pd(q + FIELD_HIGH * CHUNK_BARS);
        __m256d l = _mm256_loadu_pd(q + FIELD_LOW * CHUNK_BARS), e = _mm256_loadu_pd(q + FIELD_CLOSE * CHUNK_BARS);
        __m256d v = FORWARD ? _mm256_loadu_pd(q + FIELD_VALUE * CHUNK_BARS) : _mm256_setzero_pd();
        __m256d a = _mm256_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
        __m256d w = _mm256_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
        bool bSure = false;
        if (group.bShortcut)
        {
            __m256d m0 = _mm256_setzero_pd(), m1 = m0, low = m0;
            for (int k = 0; k < nSteps; k++)
            {
                const ChunkStep& c = pSteps[k];
                const __m256d A = _mm256_set1_pd(c.A), B = _mm256_set1_pd(c.BHalf);
                m0 = _mm256_max_pd(m0, _mm256_max_pd(ShortcutOf(o, A, B), ShortcutOf(h, A, B)));
                m1 = _mm256_max_pd(m1, _mm256_max_pd(ShortcutOf(l, A, B), ShortcutOf(e, A, B)));
                if (FORWARD)
                    m0 = _mm256_max_pd(m0, ShortcutOf(v, A, B));
                if (!group.bPositive)
                {
                    low = _mm256_min_pd(low, _mm256_min_pd(_mm256_min_pd(o, h), _mm256_min_pd(l, e)));
                    if (FORWARD)
                        low = _mm256_min_pd(low, v);
                }
                ScaleOf(a, w, c);
            }
            bSure = _mm256_movemask_pd(
                        _mm256_and_pd(_mm256_cmp_pd(_mm256_max_pd(m0, m1), _mm256_set1_pd(group.dLim), _CMP_LE_OQ),
                                      _mm256_cmp_pd(low, _mm256_setzero_pd(), _CMP_GE_OQ))) == 0xF;
        }
        if (!bSure)
        {
            Avx2StepByStep<FORWARD>(pFields, i, pSteps, ppSteps, nSteps);
            o = _mm256_loadu_pd(q + FIELD_OPEN * CHUNK_BARS);
            h = _mm256_loadu_pd(q + FIELD_HIGH * CHUNK_BARS);
            l = _mm256_loadu_pd(q + FIELD_LOW * CHUNK_BARS);
            e = _mm256_loadu_pd(q + FIELD_CLOSE * CHUNK_BARS);
            v = FORWARD ? _mm256_loadu_pd(q + FIELD_VALUE * CHUNK_BARS) : v;
            a = _mm256_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
            w = _mm256_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
        }
        if (pBars != NULL)
        {
            // Four rows: time, open, high, low in their first half, close,
            // amount, volume (unsigned: at or above 2^31 through its
            // pattern less 2^32) and value in the second.
            const __m256d two31 = _mm256_set1_pd(2147483648.0), two32 = _mm256_set1_pd(4294967296.0);
            __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(space.pTimes + i));
            __m128i c1 = _mm256_cvttpd_epi32(o), c2 = _mm256_cvttpd_epi32(h), c3 = _mm256_cvttpd_epi32(l);
            __m128i c4 = _mm256_cvttpd_epi32(e), c5 = _mm256_cvttpd_epi32(a);
            __m128i c6 = _mm256_cvttpd_epi32(_mm256_sub_pd(w, _mm256_and_pd(_mm256_cmp_pd(w, two31, _CMP_GE_OQ), two32)));
            __m128i c7 = FORWARD ? _mm256_cvttpd_epi32(v)
                                 : _mm_loadu_si128(reinterpret_cast<const __m128i*>(space.pValues + i));
            Transpose4(c0, c1, c2, c3);
            Transpose4(c4, c5, c6, c7);
            const __m128i rows[8] = {c0, c1, c2, c3, c4, c5, c6, c7};
#pragma GCC unroll 4
            for (int j = 0; j < 4; j++)
                if (i + j < nCount)
                {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pBars[i + j].dwTime), rows[j]);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pBars[i + j].lClose), rows[4 + j]);
                }
        }
        else if (bSure)
        {
            _mm256_storeu_pd(q + FIELD_OPEN * CHUNK_BARS, o);
            _mm256_storeu_pd(q + FIELD_HIGH * CHUNK_BARS, h);
            _mm256_storeu_pd(q + FIELD_LOW * CHUNK_BARS, l);
            _mm256_storeu_pd(q + FIELD_CLOSE * CHUNK_BARS, e);
            if (FORWARD)
                _mm256_storeu_pd(q + FIELD_VALUE * CHUNK_BARS, v);
            _mm256_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
            _mm256_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
        }
    }
}

// A wider kernel over the bars from pBars on (at most CHUNK_BARS) whose
// times the run's ranges hold. Returns the number of bars (at least the
// first, which the ranges hold).
template <bool FORWARD, bool AVX512>
int WideChunk(KLineRecord* pBars, int nMax, const TimeRanges& ranges, const PassStep* const* ppSteps, int nSteps,
              const ChunkSpace& space)
{
    ChunkBounds bounds;
    const int nCount = AVX512 ? Avx512Load<FORWARD>(pBars, nMax, ranges, space, bounds)
                              : Avx2Load<FORWARD>(pBars, nMax, ranges, space, bounds);
    ChunkStep steps[CHUNK_STEPS];
    for (int k0 = 0; k0 < nSteps; k0 += CHUNK_STEPS)
    {
        const int n = std::min(CHUNK_STEPS, nSteps - k0);
        PrepareSteps(bounds, ppSteps + k0, n, steps);
        KLineRecord* pOut = k0 + n == nSteps ? pBars : NULL;
        if (AVX512)
            Avx512Steps<FORWARD>(space, nCount, steps, ppSteps + k0, n, pOut);
        else
            Avx2Steps<FORWARD>(space, nCount, steps, ppSteps + k0, n, pOut);
    }
    return nCount;
}

ExRightsVectors DetectVectors()
{
    unsigned a, b, c, d;
    // The processor has AVX and FMA, the system saves the registers
    // (OSXSAVE) ...
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX) || !(c & bit_FMA))
        return EXRIGHTS_SSE2;
    // ... and keeps the vector and upper register state; AVX2.
    unsigned nLow, nHigh;
    __asm__("xgetbv" : "=a"(nLow), "=d"(nHigh) : "c"(0));
    if ((nLow & 0x06) != 0x06 || !__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b & bit_AVX2))
        return EXRIGHTS_SSE2;
    // AVX-512 F and DQ, with the mask and upper register state kept.
    if ((nLow & 0xE6) == 0xE6 && (b & bit_AVX512F) && (b & bit_AVX512DQ))
        return EXRIGHTS_AVX512;
    return EXRIGHTS_AVX2;
}

ExRightsVectors AvailableVectors()
{
    static const ExRightsVectors eAvailable = DetectVectors();
    return eAvailable;
}

ExRightsVectors g_eWidest = EXRIGHTS_AVX512;

ExRightsVectors VectorsTaken()
{
    return std::min(AvailableVectors(), g_eWidest);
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

    // The chunk's working space on the stack, 64-byte aligned by hand (the
    // stack of a Windows thread is only 16-byte aligned, or 4 on 32-bit).
    char buffer[CHUNK_FIELDS * CHUNK_BARS * sizeof(double) + 2 * CHUNK_BARS * sizeof(long) + 64];
    ChunkSpace space;
    space.pFields = reinterpret_cast<double*>(((UINT_PTR)buffer + 63) & ~(UINT_PTR)63);
    space.pTimes = reinterpret_cast<long*>(space.pFields + CHUNK_FIELDS * CHUNK_BARS);
    space.pValues = space.pTimes + CHUNK_BARS;
    const ExRightsVectors eVectors = VectorsTaken();

    std::vector<const PassStep*> list(steps.size());
    int nList = 0, nListPlace = -1;
    int i = 0;
    while (i < nCount)
    {
        // The number of event dates on or before the bar's date, and the run
        // of bars with the same number.
        const long d = BarDateOf(pBars[i].dwTime);
        const int nPlace = (int)(std::upper_bound(dates.begin(), dates.end(), d) - dates.begin());
        const TimeRanges ranges = RangesOf(nPlace > 0, nPlace > 0 ? dates[nPlace - 1] : 0, nPlace < nDates,
                                           nPlace < nDates ? dates[nPlace] : 0);
        if (nPlace != nListPlace)
        {
            nList = 0;
            for (const PassStep& s : steps)
                if (FORWARD ? s.lDate > d : s.lDate <= d)
                    list[nList++] = &s;
            nListPlace = nPlace;
        }
        // A chunk of the run at a time; the wider kernels find its end as
        // they read it.
        const int nMax = std::min(CHUNK_BARS, nCount - i);
        if (nList == 0)
            i += 1 + BarsHeld(pBars + i + 1, nCount - i - 1, ranges);
        else if (eVectors == EXRIGHTS_AVX512)
            i += WideChunk<FORWARD, true>(pBars + i, nMax, ranges, list.data(), nList, space);
        else if (eVectors == EXRIGHTS_AVX2)
            i += WideChunk<FORWARD, false>(pBars + i, nMax, ranges, list.data(), nList, space);
        else
        {
            const int n = 1 + BarsHeld(pBars + i + 1, nMax - 1, ranges);
            SseChunk<FORWARD>(pBars + i, n, list.data(), nList, space);
            i += n;
        }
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

ExRightsVectors ExRightsVectorsAvailable()
{
    return AvailableVectors();
}

ExRightsVectors LimitExRightsVectors(ExRightsVectors eWidest)
{
    g_eWidest = eWidest;
    return VectorsTaken();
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
