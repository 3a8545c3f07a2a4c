#include "datastore/ExRights.h"
#include "datastore/ExRightsMap.h"
#include "market/StockRules.h"
#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>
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
const int CHUNK_BARS = 64; // bars laid out at a time, whole blocks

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
template <bool FORWARD>
void SseChunkSteps(double* pFields, int nBlocks, const ChunkStep* pSteps, const PassStep* const* ppSteps, int nSteps)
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

// The compiler's AVX-512 intrinsics start their results from an undefined
// vector, which the 32-bit build takes for one used uninitialized.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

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
// reached (PLAIN). A block whose values are not all sure takes that step
// bar by bar.
template <bool FORWARD>
__attribute__((target("avx512f,avx512dq"))) void Avx512ChunkSteps(double* pFields, int nBlocks,
                                                                  const ChunkStep* pSteps,
                                                                  const PassStep* const* ppSteps, int nSteps)
{
    const int nPrices = FORWARD ? 5 : 4;
    const int TRUNC = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
    const int NEAREST = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    const int LARGER_SIZE = 0x0B;                                           // max(|a|, |b|)
    const __m512d amountLo = _mm512_set1_pd(-2147483648.0), amountHi = _mm512_set1_pd(2147483647.0);
    const __m512d volumeHi = _mm512_set1_pd(4294967295.0);
    for (int b = 0; b < nBlocks; b++)
    {
        double* q = pFields + b * BLOCK_BARS;
        __m512d x[5], a, w;
#pragma GCC unroll 8
        for (int f = 0; f < nPrices; f++)
            x[f] = _mm512_loadu_pd(q + f * CHUNK_BARS);
        a = _mm512_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
        w = _mm512_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
        for (int k = 0; k < nSteps; k++)
        {
            const ChunkStep& c = pSteps[k];
            if (c.nKind & ChunkStep::SHORTCUT)
            {
                const __m512d A = _mm512_set1_pd(c.A), B = _mm512_set1_pd(c.BHalf);
                __m512d t[5], r[5], low = _mm512_setzero_pd();
#pragma GCC unroll 8
                for (int f = 0; f < nPrices; f++)
                {
                    const __m512d y = _mm512_fmadd_pd(x[f], A, B);
                    t[f] = _mm512_roundscale_pd(y, NEAREST);
                    r[f] = _mm512_sub_pd(y, t[f]);
                    if (!(c.nKind & ChunkStep::POSITIVE))
                        low = _mm512_min_pd(low, t[f]);
                }
                __m512d m = _mm512_range_pd(_mm512_range_pd(r[0], r[1], LARGER_SIZE),
                                            _mm512_range_pd(r[2], r[3], LARGER_SIZE), LARGER_SIZE);
                if (FORWARD)
                    m = _mm512_range_pd(m, r[4], LARGER_SIZE);
                if (_mm512_cmp_pd_mask(m, _mm512_set1_pd(c.lim), _CMP_LE_OQ) == 0xFF &&
                    _mm512_cmp_pd_mask(low, _mm512_setzero_pd(), _CMP_GE_OQ) == 0xFF)
                {
#pragma GCC unroll 8
                    for (int f = 0; f < nPrices; f++)
                        x[f] = t[f];
                    const __m512d M = _mm512_set1_pd(c.M);
                    a = _mm512_roundscale_pd(_mm512_mul_pd(a, M), TRUNC);
                    w = _mm512_roundscale_pd(_mm512_mul_pd(w, M), TRUNC);
                    if (!(c.nKind & ChunkStep::PLAIN))
                    {
                        a = _mm512_min_pd(_mm512_max_pd(a, amountLo), amountHi);
                        w = _mm512_min_pd(_mm512_max_pd(w, _mm512_setzero_pd()), volumeHi);
                    }
                    continue;
                }
            }
#pragma GCC unroll 8
            for (int f = 0; f < nPrices; f++)
                _mm512_storeu_pd(q + f * CHUNK_BARS, x[f]);
            _mm512_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
            _mm512_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
            ExactBars<FORWARD>(pFields, b * BLOCK_BARS, BLOCK_BARS, *ppSteps[k]);
#pragma GCC unroll 8
            for (int f = 0; f < nPrices; f++)
                x[f] = _mm512_loadu_pd(q + f * CHUNK_BARS);
            a = _mm512_loadu_pd(q + FIELD_AMOUNT * CHUNK_BARS);
            w = _mm512_loadu_pd(q + FIELD_VOLUME * CHUNK_BARS);
        }
#pragma GCC unroll 8
        for (int f = 0; f < nPrices; f++)
            _mm512_storeu_pd(q + f * CHUNK_BARS, x[f]);
        _mm512_storeu_pd(q + FIELD_AMOUNT * CHUNK_BARS, a);
        _mm512_storeu_pd(q + FIELD_VOLUME * CHUNK_BARS, w);
    }
}

#pragma GCC diagnostic pop

// The kernel this processor runs: AVX-512 where the processor and the
// system keep its registers, SSE2 elsewhere.
bool UseAvx512()
{
    static const bool bUse = [] {
        unsigned a, b, c, d;
        // The system saves the registers (OSXSAVE) ...
        if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE))
            return false;
        // ... and keeps the vector, mask and upper register state.
        unsigned nLow, nHigh;
        __asm__("xgetbv" : "=a"(nLow), "=d"(nHigh) : "c"(0));
        if ((nLow & 0xE6) != 0xE6)
            return false;
        // The processor has AVX-512 F and DQ.
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX512F) && (b & bit_AVX512DQ);
    }();
    return bUse;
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

// The ways a chunk is laid out, bounded, stepped and written back.
struct ChunkPath
{
    void (*pLoad)(double* pFields, const KLineRecord* pBars, int nCount);
    ChunkBounds (*pBounds)(const double* pFields, int nBars);
    ChunkKernel pSteps;
    void (*pStore)(const double* pFields, KLineRecord* pBars, int nCount);
};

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

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
template <bool FORWARD>
__attribute__((target("avx512f,avx512dq"))) ChunkBounds Avx512Bounds(const double* pFields, int nBars)
{
    __m512d hi = _mm512_set1_pd(-LARGEST_PRICE), lo = _mm512_set1_pd(LARGEST_PRICE), hi2 = hi, lo2 = lo;
    __m512d amountHi = hi, amountLo = lo, volume = _mm512_setzero_pd();
    for (int i = 0; i < nBars; i += BLOCK_BARS)
    {
        const double* p = pFields + i;
        const __m512d o = _mm512_loadu_pd(p + FIELD_OPEN * CHUNK_BARS), h = _mm512_loadu_pd(p + FIELD_HIGH * CHUNK_BARS);
        const __m512d l = _mm512_loadu_pd(p + FIELD_LOW * CHUNK_BARS), c = _mm512_loadu_pd(p + FIELD_CLOSE * CHUNK_BARS);
        hi = _mm512_max_pd(hi, _mm512_max_pd(o, h));
        lo = _mm512_min_pd(lo, _mm512_min_pd(o, h));
        hi2 = _mm512_max_pd(hi2, _mm512_max_pd(l, c));
        lo2 = _mm512_min_pd(lo2, _mm512_min_pd(l, c));
        if (FORWARD)
        {
            const __m512d v = _mm512_loadu_pd(p + FIELD_VALUE * CHUNK_BARS);
            hi = _mm512_max_pd(hi, v);
            lo = _mm512_min_pd(lo, v);
        }
        const __m512d a = _mm512_loadu_pd(p + FIELD_AMOUNT * CHUNK_BARS);
        amountHi = _mm512_max_pd(amountHi, a);
        amountLo = _mm512_min_pd(amountLo, a);
        volume = _mm512_max_pd(volume, _mm512_loadu_pd(p + FIELD_VOLUME * CHUNK_BARS));
    }
    // The lanes' extremes: least price, largest price, least and largest
    // amount, largest volume.
    double lanes[5][BLOCK_BARS];
    _mm512_storeu_pd(lanes[0], _mm512_min_pd(lo, lo2));
    _mm512_storeu_pd(lanes[1], _mm512_max_pd(hi, hi2));
    _mm512_storeu_pd(lanes[2], amountLo);
    _mm512_storeu_pd(lanes[3], amountHi);
    _mm512_storeu_pd(lanes[4], volume);
    ChunkBounds bounds = {0, lanes[0][0], 0, 0};
    double dHigh = lanes[1][0], dAmountLow = lanes[2][0], dAmountHigh = lanes[3][0];
    bounds.dVolume = lanes[4][0];
    for (int i = 1; i < BLOCK_BARS; i++)
    {
        bounds.dLow = std::min(bounds.dLow, lanes[0][i]);
        dHigh = std::max(dHigh, lanes[1][i]);
        dAmountLow = std::min(dAmountLow, lanes[2][i]);
        dAmountHigh = std::max(dAmountHigh, lanes[3][i]);
        bounds.dVolume = std::max(bounds.dVolume, lanes[4][i]);
    }
    bounds.dPrice = std::max(dHigh, -bounds.dLow);
    bounds.dAmount = std::max(dAmountHigh, -dAmountLow);
    return bounds;
}
#pragma GCC diagnostic pop

bool g_bAllowWide = true;

template <bool FORWARD>
const ChunkPath& PathOf()
{
    static const ChunkPath sse = {SseLoad, BoundsOf<FORWARD>, SseChunkSteps<FORWARD>, SseStore};
    static const ChunkPath wide = {SseLoad, Avx512Bounds<FORWARD>, Avx512ChunkSteps<FORWARD>, SseStore};
    return g_bAllowWide && UseAvx512() ? wide : sse;
}

const int CHUNK_STEPS = 32; // steps prepared at a time

// Bars (at most CHUNK_BARS) that take the same steps. Bounds on their
// values go along the steps (a step's results are no larger than the size
// of its terms, nor below the least of them less one, rounding aside) and
// give each step its tolerance; a step whose prices could reach 2^31 - 1
// takes the exact form.
template <bool FORWARD>
void RunChunk(KLineRecord* pBars, int nCount, const PassStep* const* ppSteps, int nSteps, double* pFields,
              const ChunkPath& path)
{
    const int nBlocks = (nCount + BLOCK_BARS - 1) / BLOCK_BARS;
    path.pLoad(pFields, pBars, nCount);
    ChunkBounds bounds = path.pBounds(pFields, nBlocks * BLOCK_BARS);
    ChunkStep steps[CHUNK_STEPS];
    for (int k0 = 0; k0 < nSteps; k0 += CHUNK_STEPS)
    {
        const int n = std::min(CHUNK_STEPS, nSteps - k0);
        for (int k = 0; k < n; k++)
        {
            const PassStep& s = *ppSteps[k0 + k];
            ChunkStep& c = steps[k];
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
        path.pSteps(pFields, nBlocks, steps, ppSteps + k0, n);
    }
    path.pStore(pFields, pBars, nCount);
}

template <bool FORWARD>
void RunBars(KLineRecord* pBars, int nCount, const PassStep* const* ppSteps, int nSteps)
{
    // The chunk's fields on the stack, 64-byte aligned by hand (the stack
    // of a 64-bit Windows thread is only 16-byte aligned).
    char buffer[CHUNK_FIELDS * CHUNK_BARS * sizeof(double) + 64];
    double* pFields = reinterpret_cast<double*>(((UINT_PTR)buffer + 63) & ~(UINT_PTR)63);
    const ChunkPath& path = PathOf<FORWARD>();
    for (int i = 0; i < nCount; i += CHUNK_BARS)
        RunChunk<FORWARD>(pBars + i, std::min(CHUNK_BARS, nCount - i), ppSteps, nSteps, pFields, path);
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
            RunBars<FORWARD>(pBars + i, j - i, list.data(), (int)list.size());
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

void AllowExRightsWideVectors(bool bAllow)
{
    g_bAllowWide = bAllow;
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
