#include "formula/RecursionBatch.h"
#include "fw/ThreadSlot.h"
#include "formula/ElementLanes.h"
#include "formula/ElementMaxMin.h"
#include "formula/BuiltinFunctions.h"
#include "formula/ElementwiseOps.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaNode.h"
#include "formula/FunExpresion.h"
#include "formula/FormulaOperand.h"
#include <math.h>
#include <stdint.h>
#include <type_traits>
#include <vector>

namespace {

const double NO_VALUE = FORMULA_NO_VALUE;

typedef RecursionBatch::Job Job;

// The value a recursion takes of a bar of its series v (see
// RecursionBatch::Input).
inline double Taken(const Job& job, double v)
{
    if (v == NO_VALUE)
        return v;
    const double c = job.c;
    switch (job.input)
    {
    case RecursionBatch::INPUT_ABS: return fabs(v);
    case RecursionBatch::INPUT_MAX_XC: return LargerOf(v, c);
    case RecursionBatch::INPUT_MAX_CX: return LargerOf(c, v);
    case RecursionBatch::INPUT_MIN_XC: return SmallerOf(v, c);
    case RecursionBatch::INPUT_MIN_CX: return SmallerOf(c, v);
    default: return v;
    }
}

// The same in the loops: TAKE is false where every recursion of the loop
// takes its series' values as they are.
template <bool TAKE>
inline double In(const Job& job, double v)
{
    return TAKE ? Taken(job, v) : v;
}

// Whether the recursion takes its series through a call.
inline bool TakesThrough(const Job& job)
{
    return job.input != RecursionBatch::INPUT_SAME;
}

// Bars before nFrom get no value; then, unless started, the bars up to the
// first value (which seeds the average). The bar the carried steps start
// at.
int Seed(RecursionBatch::Job& job)
{
    const FormulaCell* s = job.s;
    FormulaCell* r = job.r;
    const int nFrom = job.nFrom < job.n ? job.nFrom : job.n;
    for (int j = 0; j < nFrom; j++)
        r[j].value = NO_VALUE;
    double a = job.acc;
    bool bOn = job.bStarted;
    int i = nFrom;
    for (; i < job.n && !bOn; i++)
    {
        const double v = Taken(job, s[i].value);
        r[i].value = NO_VALUE;
        if (v != NO_VALUE)
        {
            a = (job.p * v + job.q * v) / job.d;
            bOn = true;
        }
        if (job.kept != NULL)
            job.kept[i] = bOn ? a : NO_VALUE;
    }
    job.acc = a;
    job.bStarted = bOn;
    return i;
}

// The carried steps of bars [i, nEnd): bars without value stay without
// value and carry the average unchanged.
template <bool KEEP, bool TAKE>
void Carry(RecursionBatch::Job& job, int i, int nEnd)
{
    // Everything the loop touches in locals: the accumulator's chain of
    // steps stays in a register.
    const FormulaCell* s = job.s;
    FormulaCell* r = job.r;
    double* kept = job.kept;
    const double k = job.k, b = job.b;
    double a = job.acc;
    for (; i < nEnd; i++)
    {
        const double v = In<TAKE>(job, s[i].value);
        double out = NO_VALUE;
        if (v != NO_VALUE)
        {
            a = a * b + v * k;
            out = a;
        }
        r[i].value = out;
        if (KEEP)
            kept[i] = a;
    }
    job.acc = a;
}

// The first bar from which a recursion's accumulators are kept (its
// series' end where none are).
inline int KeepsFrom(const Job& job)
{
    return job.kept != NULL && job.keepFrom < job.n ? job.keepFrom : job.n;
}

// Where a loop over bars [i, nEnd) of recursions that keep their
// accumulators from nKeep on starts writing them: no store of an
// accumulator nobody reads before it.
inline int KeepingFrom(int nKeep, int i, int nEnd)
{
    return nKeep < i ? i : nKeep > nEnd ? nEnd : nKeep;
}

template <bool KEEP>
void CarryAs(RecursionBatch::Job& job, int i, int nEnd)
{
    if (TakesThrough(job))
        Carry<KEEP, true>(job, i, nEnd);
    else
        Carry<KEEP, false>(job, i, nEnd);
}

void CarryAlone(RecursionBatch::Job& job, int i, int nEnd)
{
    const int nKeep = KeepingFrom(KeepsFrom(job), i, nEnd);
    CarryAs<false>(job, i, nKeep);
    if (job.kept != NULL)
        CarryAs<true>(job, nKeep, nEnd);
    else
        CarryAs<false>(job, nKeep, nEnd);
}

// How a loop takes a recursion's series: as the job's Input says, bar by
// bar (KIND_ANY), or one Input fixed when the loop is compiled, so that the
// loop holds no choice of it per bar (the number c in a register).
const int KIND_ANY = -1;

template <int KIND>
inline double TakenAs(const Job& job, double c, double v)
{
    if (KIND == KIND_ANY)
        return Taken(job, v);
    if (KIND == RecursionBatch::INPUT_SAME || v == NO_VALUE)
        return v;
    switch (KIND)
    {
    case RecursionBatch::INPUT_ABS: return fabs(v);
    case RecursionBatch::INPUT_MAX_XC: return LargerOf(v, c);
    default: return Taken(job, v);
    }
}

// Two recursions' carried steps of bars [i, nEnd), side by side: each the
// same steps as alone.
template <int KIND1, int KIND2>
void CarryBoth(RecursionBatch::Job& one, RecursionBatch::Job& two, int i, int nEnd, double* pSpare)
{
    const FormulaCell* s1 = one.s;
    const FormulaCell* s2 = two.s;
    FormulaCell* r1 = one.r;
    FormulaCell* r2 = two.r;
    double* kept1 = one.kept != NULL ? one.kept : pSpare;
    double* kept2 = two.kept != NULL ? two.kept : pSpare;
    const double k1 = one.k, k2 = two.k, b1 = one.b, b2 = two.b;
    const double c1 = one.c, c2 = two.c;
    double a1 = one.acc, a2 = two.acc;
    for (; i < nEnd; i++)
    {
        const double v1 = TakenAs<KIND1>(one, c1, s1[i].value);
        const double v2 = TakenAs<KIND2>(two, c2, s2[i].value);
        double out1 = NO_VALUE, out2 = NO_VALUE;
        if (v1 != NO_VALUE)
        {
            a1 = a1 * b1 + v1 * k1;
            out1 = a1;
        }
        if (v2 != NO_VALUE)
        {
            a2 = a2 * b2 + v2 * k2;
            out2 = a2;
        }
        r1[i].value = out1;
        r2[i].value = out2;
        kept1[i] = a1;
        kept2[i] = a2;
    }
    one.acc = a1;
    two.acc = a2;
}

// The loop compiled for the recursions' Inputs: the series as it is, ABS
// and MAX(X,c) (RSI's two averages) fixed, any other read bar by bar.
inline int KindOf(const Job& job)
{
    switch (job.input)
    {
    case RecursionBatch::INPUT_SAME:
    case RecursionBatch::INPUT_ABS:
    case RecursionBatch::INPUT_MAX_XC: return job.input;
    default: return KIND_ANY;
    }
}

template <int KIND1>
void CarryBothAs(RecursionBatch::Job& one, RecursionBatch::Job& two, int i, int nEnd, double* pSpare)
{
    switch (KindOf(two))
    {
    case RecursionBatch::INPUT_SAME: CarryBoth<KIND1, RecursionBatch::INPUT_SAME>(one, two, i, nEnd, pSpare); break;
    case RecursionBatch::INPUT_ABS: CarryBoth<KIND1, RecursionBatch::INPUT_ABS>(one, two, i, nEnd, pSpare); break;
    case RecursionBatch::INPUT_MAX_XC:
        CarryBoth<KIND1, RecursionBatch::INPUT_MAX_XC>(one, two, i, nEnd, pSpare);
        break;
    default: CarryBoth<KIND1, KIND_ANY>(one, two, i, nEnd, pSpare); break;
    }
}

void CarryBothAs(RecursionBatch::Job& one, RecursionBatch::Job& two, int i, int nEnd, double* pSpare)
{
    switch (KindOf(one))
    {
    case RecursionBatch::INPUT_SAME: CarryBothAs<RecursionBatch::INPUT_SAME>(one, two, i, nEnd, pSpare); break;
    case RecursionBatch::INPUT_ABS: CarryBothAs<RecursionBatch::INPUT_ABS>(one, two, i, nEnd, pSpare); break;
    case RecursionBatch::INPUT_MAX_XC: CarryBothAs<RecursionBatch::INPUT_MAX_XC>(one, two, i, nEnd, pSpare); break;
    default: CarryBothAs<KIND_ANY>(one, two, i, nEnd, pSpare); break;
    }
}

// Bar i of a recursion alone, whatever its state: the steps of Seed and
// Carry for that bar.
inline void StepOne(RecursionBatch::Job& job, int i)
{
    if (i < job.nFrom)
    {
        job.r[i].value = NO_VALUE;
        return;
    }
    const double v = Taken(job, job.s[i].value);
    if (!job.bStarted)
    {
        job.r[i].value = NO_VALUE;
        if (v != NO_VALUE)
        {
            job.acc = (job.p * v + job.q * v) / job.d;
            job.bStarted = true;
        }
        if (job.kept != NULL)
            job.kept[i] = job.bStarted ? job.acc : NO_VALUE;
        return;
    }
    double out = NO_VALUE;
    if (v != NO_VALUE)
    {
        job.acc = job.acc * job.b + v * job.k;
        out = job.acc;
    }
    job.r[i].value = out;
    if (job.kept != NULL)
        job.kept[i] = job.acc;
}

// The carried steps of RunChained over bars [i, nEnd), both recursions
// past their first bars; KEEP: the accumulators are kept.
template <bool TAKE, bool KEEP>
void CarryChained(RecursionBatch::Job& one, RecursionBatch::Job& two, double* pSpare, int i, int nEnd)
{
    const FormulaCell* s1 = one.s;
    FormulaCell* r1 = one.r;
    FormulaCell* r2 = two.r;
    double* kept1 = one.kept != NULL ? one.kept : pSpare;
    double* kept2 = two.kept != NULL ? two.kept : pSpare;
    const double k1 = one.k, k2 = two.k, b1 = one.b, b2 = two.b;
    double a1 = one.acc, a2 = two.acc;
    for (; i < nEnd; i++)
    {
        const double v1 = In<TAKE>(one, s1[i].value);
        double out1 = NO_VALUE, out2 = NO_VALUE;
        if (v1 != NO_VALUE)
        {
            a1 = a1 * b1 + v1 * k1;
            out1 = a1;
        }
        r1[i].value = out1;
        if (KEEP)
            kept1[i] = a1;
        // out1 is the second one's value of the bar, as it reads it.
        const double v2 = In<TAKE>(two, out1);
        if (v2 != NO_VALUE)
        {
            a2 = a2 * b2 + v2 * k2;
            out2 = a2;
        }
        r2[i].value = out2;
        if (KEEP)
            kept2[i] = a2;
    }
    one.acc = a1;
    two.acc = a2;
}

// Two recursions, the second over the first one's result (K:SMA(RSV,3,1);
// D:SMA(K,3,1);), bar by bar: the first one's step of a bar, then the
// second one's over what it wrote. Both carried, the steps of a bar run in
// one loop, where the second chain of steps waits on nothing but the
// first one's value of that bar. The same steps as one after the other.
template <bool TAKE>
void RunChained(RecursionBatch::Job& one, RecursionBatch::Job& two, double* pSpare, int i, int n)
{
    for (; i < n && !(one.bStarted && two.bStarted && i >= one.nFrom && i >= two.nFrom); i++)
    {
        StepOne(one, i);
        StepOne(two, i);
    }
    // No accumulator is kept before the first bar either of them keeps.
    const int nKeep1 = KeepsFrom(one), nKeep2 = KeepsFrom(two);
    const int nKeep = KeepingFrom(nKeep1 < nKeep2 ? nKeep1 : nKeep2, i, n);
    CarryChained<TAKE, false>(one, two, pSpare, i, nKeep);
    CarryChained<TAKE, true>(one, two, pSpare, nKeep, n);
}

// Room for the accumulators of a recursion that keeps none.
struct SpareTag;
double* SpareRoom(int n)
{
    std::vector<double>& spare = ThreadOwnObject<std::vector<double>, SpareTag>();
    if (spare.size() < (size_t)n)
        spare.resize((size_t)n);
    return spare.data();
}

// Bar i of a combined recursion (no series of its own): the steps of
// StepOne for that bar; the value it gives the bar.
inline double StepValue(RecursionBatch::Job& job, int i)
{
    if (i < job.nFrom)
        return NO_VALUE;
    const double v = Taken(job, job.s[i].value);
    if (!job.bStarted)
    {
        if (v != NO_VALUE)
        {
            job.acc = (job.p * v + job.q * v) / job.d;
            job.bStarted = true;
        }
        if (job.kept != NULL)
            job.kept[i] = job.bStarted ? job.acc : NO_VALUE;
        return NO_VALUE;
    }
    double out = NO_VALUE;
    if (v != NO_VALUE)
    {
        job.acc = job.acc * job.b + v * job.k;
        out = job.acc;
    }
    if (job.kept != NULL)
        job.kept[i] = job.acc;
    return out;
}

// An operator's value of a bar from its operands', as an element-wise
// chain's block computes it: no value before the first computed bar, then
// 0 for a bar not computed.
template <class Op>
inline double Operate(double x, double y, bool& bStarted)
{
    if (!bStarted)
    {
        double r = 0.0;
        if (x != NO_VALUE && y != NO_VALUE && Op::Apply(x, y, r))
            bStarted = true;
        else
            r = NO_VALUE;
        return r;
    }
    const double r = BulkOp<Op>::Compute(x, y);
    return x != NO_VALUE && y != NO_VALUE && BulkOp<Op>::Done(y) ? r : 0.0;
}

// Whether a recursion is where it only carries: started and past the bars
// it leaves without value.
inline bool Carrying(const RecursionBatch::Job& job, int i)
{
    return job.bStarted && i >= job.nFrom;
}

// The loops of two recursions once both carry (RunCombined, RunOperated)
// take both in one register (a lane each) and choose by masks, without a
// branch: each lane's operations are those of a recursion alone, and the
// operators' are those of an element-wise chain's block (no bar is divided
// before its divisor is known not to be 0, see BulkOp), bit for bit. The
// rare bar (one without value, or where an operator has none to take or
// does not compute) takes a branch, so that the chains of steps wait on
// nothing more than their three operations each.

// An arithmetic operator of the low lanes of x and y, once it computed a
// bar: Compute gives its value whatever the bar holds (Done: whether it
// computes the bar), Plain where both have a value and it computes the bar;
// Divisors is what a bar's pair of operands equals (no lane: NaN) where it
// does not compute the bar.
template <class Op>
struct LaneOp
{
    // + - *: every bar with both values computed.
    static inline __m128d Compute(__m128d x, __m128d y)
    {
        double r = 0.0;
        Op::Apply(_mm_cvtsd_f64(x), _mm_cvtsd_f64(y), r);
        return _mm_set_sd(r);
    }
    static inline __m128d Plain(__m128d x, __m128d y) { return Compute(x, y); }
    static inline __m128d Divisors() { return _mm_set1_pd(NAN); }
    static inline __m128d Done(__m128d) { return _mm_castsi128_pd(_mm_set1_epi32(-1)); }
};

template <>
struct LaneOp<DivOp>
{
    // Divided by 1 where the divisor is 0 (as BulkOp): y + 1 is exactly 1
    // there, and y + 0 exactly y everywhere else.
    static inline __m128d Compute(__m128d x, __m128d y)
    {
        return _mm_div_sd(x, _mm_add_sd(y, _mm_and_pd(_mm_cmpeq_sd(y, _mm_setzero_pd()), _mm_set_sd(1.0))));
    }
    static inline __m128d Done(__m128d y) { return _mm_cmpneq_sd(y, _mm_setzero_pd()); }
    // Where the divisor is known not to be 0.
    static inline __m128d Plain(__m128d x, __m128d y) { return _mm_div_sd(x, y); }
    // What a pair's divisor (its high lane) is tested against: 0.
    static inline __m128d Divisors() { return _mm_set_pd(0.0, NAN); }
};

// The same operators of the low lanes alone, where the operands have a
// value and a divisor is not 0: the high lane is x's (no operation to
// clear it).
template <class Op>
struct LowOp;
template <>
struct LowOp<AddOp>
{
    static inline __m128d Of(__m128d x, __m128d y) { return _mm_add_sd(x, y); }
};
template <>
struct LowOp<SubOp>
{
    static inline __m128d Of(__m128d x, __m128d y) { return _mm_sub_sd(x, y); }
};
template <>
struct LowOp<MulOp>
{
    static inline __m128d Of(__m128d x, __m128d y) { return _mm_mul_sd(x, y); }
};
template <>
struct LowOp<DivOp>
{
    static inline __m128d Of(__m128d x, __m128d y) { return _mm_div_sd(x, y); }
};

// A term of RunWithTerms as one form for every operator: X x m + a, the
// same bits as the operator of X and the number (X x c is c x X; X + c,
// c + X, X - c and c - X are X plus c or -c, or -X plus c, each one
// rounding of the same sum; X + -0 is X for every X, also -0). Second:
// the term takes the second recursion's series; bOp: an operator (else
// the series alone, no value passing through as it is).
struct TermForm
{
    double m, a;
    bool bSecond, bOp;
};

// A term's value of a bar X as an element-wise chain's block takes it:
// no value before its first computed bar (bStarted), then 0 for a bar
// without value.
inline double TermValue(const TermForm& t, double x, bool& bStarted)
{
    if (!t.bOp)
        return x;
    if (x == NO_VALUE)
        return bStarted ? 0.0 : NO_VALUE;
    bStarted = true;
    return x * t.m + t.a;
}

// The carried steps of RunTerms over bars [i, nEnd) one bar at a time,
// whatever a bar holds: both recursions carrying and every operator past
// its first computed bar; KEEP: the accumulators are kept. Each bar: the
// first one's step, the second one's over what it wrote, the terms of
// their values and the operator of the terms.
template <class Op, bool KEEP>
void CarryTermsBars(RecursionBatch::Job& one, RecursionBatch::Job& two, const TermForm& t1, const TermForm& t2,
                    FormulaCell* pOut, double* pSpare, int i, int nEnd)
{
    const FormulaCell* s1 = one.s;
    FormulaCell* r1 = one.r;
    FormulaCell* r2 = two.r;
    double* kept1 = one.kept != NULL ? one.kept : pSpare;
    double* kept2 = two.kept != NULL ? two.kept : pSpare;
    const double k1 = one.k, k2 = two.k, b1 = one.b, b2 = two.b;
    const double m1 = t1.m, c1 = t1.a, m2 = t2.m, c2 = t2.a;
    const bool bSecond1 = t1.bSecond, bSecond2 = t2.bSecond, bOp1 = t1.bOp, bOp2 = t2.bOp;
    double a1 = one.acc, a2 = two.acc;
    for (; i < nEnd; i++)
    {
        const double v1 = s1[i].value;
        double out1 = NO_VALUE, out2 = NO_VALUE;
        if (v1 != NO_VALUE)
        {
            a1 = a1 * b1 + v1 * k1;
            out1 = a1;
        }
        r1[i].value = out1;
        if (KEEP)
            kept1[i] = a1;
        // out1 is the second one's value of the bar, as it reads it.
        if (out1 != NO_VALUE)
        {
            a2 = a2 * b2 + out1 * k2;
            out2 = a2;
        }
        r2[i].value = out2;
        if (KEEP)
            kept2[i] = a2;
        const double x = bSecond1 ? out2 : out1;
        const double y = bSecond2 ? out2 : out1;
        const double u = !bOp1 ? x : x != NO_VALUE ? x * m1 + c1 : 0.0;
        const double w = !bOp2 ? y : y != NO_VALUE ? y * m2 + c2 : 0.0;
        const double r = BulkOp<Op>::Compute(u, w);
        pOut[i].value = u != NO_VALUE && w != NO_VALUE ? r : 0.0;
    }
    one.acc = a1;
    two.acc = a2;
}

// The same in blocks of bars without a test between them (as
// RunCombinedInLanes takes them), the two terms in the lanes of one
// register: each bar's values are those of CarryTermsBars where none of
// the bar's tests holds (no value read, no average, term or second
// one's value equal to the mark of no value); the tests of a block's
// bars are gathered and looked at once after it, and a block where one
// holds is taken again bar by bar from where it started, every cell
// written again.
template <class Op, bool KEEP>
void CarryTerms(RecursionBatch::Job& one, RecursionBatch::Job& two, const TermForm& t1, const TermForm& t2,
                FormulaCell* pOut, double* pSpare, int i, int nEnd)
{
    const FormulaCell* s1 = one.s;
    FormulaCell* r1 = one.r;
    FormulaCell* r2 = two.r;
    double* kept1 = one.kept != NULL ? one.kept : pSpare;
    double* kept2 = two.kept != NULL ? two.kept : pSpare;
    const __m128d none = _mm_set1_pd(NO_VALUE);
    const __m128d k1 = _mm_set_sd(one.k), k2 = _mm_set_sd(two.k), b1 = _mm_set_sd(one.b), b2 = _mm_set_sd(two.b);
    // Lane 0 the first term, lane 1 the second: which average each takes,
    // and its form (a series alone is X x 1 + -0, X itself).
    const __m128d second = _mm_castsi128_pd(_mm_set_epi64x(t2.bSecond ? -1 : 0, t1.bSecond ? -1 : 0));
    const __m128d m = _mm_set_pd(t2.bOp ? t2.m : 1.0, t1.bOp ? t1.m : 1.0);
    const __m128d c = _mm_set_pd(t2.bOp ? t2.a : -0.0, t1.bOp ? t1.a : -0.0);
    __m128d a1 = _mm_set_sd(one.acc), a2 = _mm_set_sd(two.acc);
    const int BLOCK = 16;
    while (i + BLOCK <= nEnd)
    {
        const __m128d a1Before = a1, a2Before = a2;
        __m128d rares = _mm_setzero_pd();
        for (int j = i; j < i + BLOCK; j++)
        {
            const __m128d v = _mm_load_sd(&s1[j].value);
            a1 = _mm_add_sd(_mm_mul_sd(a1, b1), _mm_mul_sd(v, k1));
            a2 = _mm_add_sd(_mm_mul_sd(a2, b2), _mm_mul_sd(a1, k2));
            const __m128d both = _mm_unpacklo_pd(a1, a2);
            const __m128d xy = Choose(second, _mm_unpacklo_pd(a2, a2), _mm_unpacklo_pd(a1, a1));
            const __m128d uw = _mm_add_pd(_mm_mul_pd(xy, m), c);
            rares = _mm_or_pd(rares, _mm_or_pd(_mm_or_pd(_mm_cmpeq_sd(v, none), _mm_cmpeq_pd(both, none)),
                                               _mm_cmpeq_pd(uw, none)));
            _mm_storel_pd(&r1[j].value, a1);
            _mm_storel_pd(&r2[j].value, a2);
            if (KEEP)
            {
                _mm_storel_pd(&kept1[j], a1);
                _mm_storel_pd(&kept2[j], a2);
            }
            _mm_storel_pd(&pOut[j].value, LowOp<Op>::Of(uw, _mm_unpackhi_pd(uw, uw)));
        }
        if (__builtin_expect(_mm_movemask_pd(rares) != 0, 0))
        {
            one.acc = _mm_cvtsd_f64(a1Before);
            two.acc = _mm_cvtsd_f64(a2Before);
            CarryTermsBars<Op, KEEP>(one, two, t1, t2, pOut, pSpare, i, i + BLOCK);
            a1 = _mm_set_sd(one.acc);
            a2 = _mm_set_sd(two.acc);
        }
        i += BLOCK;
    }
    one.acc = _mm_cvtsd_f64(a1);
    two.acc = _mm_cvtsd_f64(a2);
    CarryTermsBars<Op, KEEP>(one, two, t1, t2, pOut, pSpare, i, nEnd);
}

// Two recursions, the second over the first one's result, and the
// operator Op (+ - *) of two terms of their series into pOut, over all n
// bars: the steps of RunChained, then each bar's terms and operator over
// the values just written, as an element-wise chain's blocks take them.
// False when an operator computed no bar.
template <class Op>
bool RunTerms(RecursionBatch::Job& one, RecursionBatch::Job& two, const TermForm& t1, const TermForm& t2,
              FormulaCell* pOut, double* pSpare, int n)
{
    bool bStarted1 = !t1.bOp, bStarted2 = !t2.bOp, bOp = false;
    int i = 0;
    for (; i < n && !(bOp && bStarted1 && bStarted2 && Carrying(one, i) && Carrying(two, i)); i++)
    {
        StepOne(one, i);
        StepOne(two, i);
        const double x = (t1.bSecond ? two.r : one.r)[i].value;
        const double y = (t2.bSecond ? two.r : one.r)[i].value;
        pOut[i].value = Operate<Op>(TermValue(t1, x, bStarted1), TermValue(t2, y, bStarted2), bOp);
    }
    // No accumulator is kept before the first bar either of them keeps.
    const int nKeep1 = KeepsFrom(one), nKeep2 = KeepsFrom(two);
    const int nKeep = KeepingFrom(nKeep1 < nKeep2 ? nKeep1 : nKeep2, i, n);
    CarryTerms<Op, false>(one, two, t1, t2, pOut, pSpare, i, nKeep);
    CarryTerms<Op, true>(one, two, t1, t2, pOut, pSpare, nKeep, n);
    return bOp && bStarted1 && bStarted2;
}

// Lanes of the recursions taking their series through ABS, and through
// MAX(X,c) (the loops in lanes take no other).
inline __m128d InputMask(const Job& one, const Job& two, int nInput)
{
    const int64_t m1 = one.input == nInput ? -1 : 0;
    const int64_t m2 = two.input == nInput ? -1 : 0;
    return _mm_castsi128_pd(_mm_set_epi64x(m2, m1));
}

// Whether the loop in lanes takes the recursion's series (as it is,
// through ABS or through MAX(X,c)).
// MAX(X,c) only with c no larger than the mark of no value, so that a
// bar without value is taken as none (the larger of the two, or c when
// equal), as the loop's test of holes has it.
inline bool TakenInLanes(const Job& job)
{
    return job.input == RecursionBatch::INPUT_SAME || job.input == RecursionBatch::INPUT_ABS ||
           (job.input == RecursionBatch::INPUT_MAX_XC && job.c <= NO_VALUE);
}

// Two recursions in the lanes of one register: what they take of a bar's
// series, and their steps. The loops copy these into locals: a vector
// value in memory could be any double the loop stores, and would be read
// again after every store.
struct PairLanes
{
    __m128d none, k, b, cc, unsign, larger;
    __m128d a;   // the accumulators

    PairLanes(const Job& one, const Job& two)
        : none(_mm_set1_pd(NO_VALUE)), k(_mm_set_pd(two.k, one.k)), b(_mm_set_pd(two.b, one.b)), cc(_mm_set_pd(two.c, one.c)),
          // ABS clears the sign of its lane; MAX(X,c) takes the larger.
          unsign(_mm_andnot_pd(_mm_and_pd(InputMask(one, two, RecursionBatch::INPUT_ABS), _mm_set1_pd(-0.0)),
                               _mm_castsi128_pd(_mm_set1_epi32(-1)))),
          larger(InputMask(one, two, RecursionBatch::INPUT_MAX_XC)), a(_mm_set_pd(two.acc, one.acc))
    {
    }
};

// Bar i of both series, as the recursions take it (TAKE: through ABS or
// MAX(X,c), see TakenInLanes; a bar without value is taken as none).
template <bool TAKE>
inline __m128d TakenLanes(const FormulaCell* s1, const FormulaCell* s2, int i, __m128d cc, __m128d unsign,
                          __m128d larger)
{
    const __m128d raw = _mm_loadh_pd(_mm_load_sd(&s1[i].value), &s2[i].value);
    return TAKE ? Choose(larger, _mm_max_pd(raw, cc), _mm_and_pd(raw, unsign)) : raw;
}

// How a loop in lanes reads the two recursions' series: each as its job
// says (TakenLanes), or one series the first takes through MAX(X,c) and
// the second through ABS (RSI's two averages of one difference), read
// once a bar (TakenMaxAbs).
enum
{
    LANES_EACH,
    LANES_MAX_ABS,
};

// Whether the two recursions take their series as LANES_MAX_ABS has it.
inline bool MaxAbsOfOne(const Job& one, const Job& two)
{
    return one.s == two.s && one.input == RecursionBatch::INPUT_MAX_XC && two.input == RecursionBatch::INPUT_ABS &&
           TakenInLanes(one);
}

// Bar i of the one series as LANES_MAX_ABS takes it: the larger of it and
// c (cc's low lane) in the low lane, its magnitude in the high one; the
// same bits as TakenLanes<true> of the same series twice.
inline __m128d TakenMaxAbs(const FormulaCell* s, int i, __m128d cc, __m128d magnitude)
{
    const __m128d x = _mm_load_sd(&s[i].value);
    return _mm_unpacklo_pd(_mm_max_sd(x, cc), _mm_and_pd(x, magnitude));
}

// Bar i of both series as a loop of FORM with TAKE takes it.
template <bool TAKE, int FORM>
inline __m128d TakenIn(const FormulaCell* s1, const FormulaCell* s2, int i, __m128d cc, __m128d unsign,
                       __m128d larger, __m128d magnitude)
{
    if (FORM == LANES_MAX_ABS)
        return TakenMaxAbs(s1, i, cc, magnitude);
    return TakenLanes<TAKE>(s1, s2, i, cc, unsign, larger);
}

inline __m128d SteppedLanes(__m128d a, __m128d b, __m128d k, __m128d v)
{
    return _mm_add_pd(_mm_mul_pd(a, b), _mm_mul_pd(v, k));
}

inline void KeepLanes(double* kept1, double* kept2, int i, __m128d a)
{
    _mm_storel_pd(&kept1[i], a);
    _mm_storeh_pd(&kept2[i], a);
}

inline void PutLanes(Job& one, Job& two, __m128d a)
{
    one.acc = _mm_cvtsd_f64(a);
    two.acc = _mm_cvtsd_f64(_mm_unpackhi_pd(a, a));
}

// The operator after the one of two recursions (RunOperated): none, or
// one with a number c, on its right (c first: on its left). Slow takes a
// bar as an element-wise chain's block does (no value before its first
// computed bar, then 0 for a bar not computed); Lane once it computed one.
struct NoTail
{
    static inline double Slow(double r, double, bool&) { return r; }
    static inline __m128d Lane(__m128d r, __m128d) { return r; }
    // A bar whose value r is not the mark of no value.
    static inline __m128d Plain(__m128d r, __m128d) { return r; }
};

template <class Op, bool C_FIRST>
struct NumberTail
{
    static inline double Slow(double r, double c, bool& bStarted)
    {
        return C_FIRST ? Operate<Op>(c, r, bStarted) : Operate<Op>(r, c, bStarted);
    }
    // Once the operator computed a bar, c has a value and (c a divisor)
    // is not 0: only r's bar is to be tested.
    static inline __m128d Lane(__m128d r, __m128d c)
    {
        const __m128d has = _mm_cmpneq_sd(r, _mm_set_sd(NO_VALUE));
        if (C_FIRST)
            return _mm_and_pd(_mm_and_pd(has, LaneOp<Op>::Done(r)), LaneOp<Op>::Compute(c, r));
        return _mm_and_pd(has, LaneOp<Op>::Compute(r, c));
    }
    // A bar whose value r is not the mark of no value: with c on the
    // right, the operator's own value (c a divisor is not 0).
    static inline __m128d Plain(__m128d r, __m128d c) { return C_FIRST ? Lane(r, c) : LowOp<Op>::Of(r, c); }
};

// The operator of a combined pair's series and the third recursion's
// (see RecursionBatch::RunWithOperator), with an operator of that and a
// number after it (Tail), stepped with the recursions, bar by bar as an
// element-wise chain's blocks compute them: x is the pair's value of the
// bar, y the third one's. NoAfter: none.
struct NoAfter
{
    enum
    {
        WRITES = false,
    };
    bool Started() const { return true; }
    void Slow(double, double, int) {}
    FormulaCell* Cells() const { return NULL; }
    double Number() const { return 0.0; }
    static inline __m128d Plain(__m128d, __m128d, __m128d, __m128d&) { return _mm_setzero_pd(); }
};

template <class Op, class Tail>
struct After
{
    FormulaCell* out;
    double c;
    bool bOp, bTail;

    bool Started() const { return bOp && bTail; }
    // Any bar.
    void Slow(double x, double y, int i) { out[i].value = Tail::Slow(Operate<Op>(x, y, bOp), c, bTail); }
    enum
    {
        WRITES = true,
    };
    FormulaCell* Cells() const { return out; }
    double Number() const { return c; }
    // A bar once both operators computed one, x and y known to have a
    // value (+ - * compute every bar with two values): the value of the
    // bar (its low lane), the operator's value being the mark of no value
    // added to rare (then the bar is the rare bar's, see
    // RunCombinedInLanes; the test's high lane is 0).
    static inline __m128d Plain(__m128d x, __m128d y, __m128d c, __m128d& rare)
    {
        const __m128d r = LowOp<Op>::Of(x, y);
        rare = _mm_or_pd(rare, _mm_cmpeq_sd(_mm_set_sd(NO_VALUE), r));
        return Tail::Plain(r, c);
    }
};

// The carried steps of bars [i, nEnd) of two recursions combined by an
// operator into one.out, and of a third one over one.out (or null).
template <class Op, bool TAKE, class After = NoAfter>
void RunCombinedCarried(RecursionBatch::Job& one, RecursionBatch::Job& two, RecursionBatch::Job* pThree,
                        double* pSpare, int i, int nEnd, After& after)
{
    FormulaCell* o = one.out;
    const FormulaCell* s1 = one.s;
    const FormulaCell* s2 = two.s;
    double* kept1 = one.kept != NULL ? one.kept : pSpare;
    double* kept2 = two.kept != NULL ? two.kept : pSpare;
    const double k1 = one.k, k2 = two.k, b1 = one.b, b2 = two.b;
    double a1 = one.acc, a2 = two.acc;
    if (pThree == NULL)
    {
        for (; i < nEnd; i++)
        {
            const double v1 = In<TAKE>(one, s1[i].value);
            const double v2 = In<TAKE>(two, s2[i].value);
            double x = NO_VALUE, y = NO_VALUE;
            if (v1 != NO_VALUE)
            {
                a1 = a1 * b1 + v1 * k1;
                x = a1;
            }
            if (v2 != NO_VALUE)
            {
                a2 = a2 * b2 + v2 * k2;
                y = a2;
            }
            kept1[i] = a1;
            kept2[i] = a2;
            const double r = BulkOp<Op>::Compute(x, y);
            o[i].value = x != NO_VALUE && y != NO_VALUE && BulkOp<Op>::Done(y) ? r : 0.0;
        }
    }
    else
    {
        RecursionBatch::Job& three = *pThree;
        FormulaCell* r3 = three.r;
        double* kept3 = three.kept != NULL ? three.kept : pSpare;
        const double k3 = three.k, b3 = three.b;
        double a3 = three.acc;
        for (; i < nEnd; i++)
        {
            const double v1 = In<TAKE>(one, s1[i].value);
            const double v2 = In<TAKE>(two, s2[i].value);
            double x = NO_VALUE, y = NO_VALUE;
            if (v1 != NO_VALUE)
            {
                a1 = a1 * b1 + v1 * k1;
                x = a1;
            }
            if (v2 != NO_VALUE)
            {
                a2 = a2 * b2 + v2 * k2;
                y = a2;
            }
            kept1[i] = a1;
            kept2[i] = a2;
            const double r = BulkOp<Op>::Compute(x, y);
            const double d = x != NO_VALUE && y != NO_VALUE && BulkOp<Op>::Done(y) ? r : 0.0;
            o[i].value = d;
            // d is the third one's value of the bar, as it reads it.
            const double v3 = In<TAKE>(three, d);
            double out3 = NO_VALUE;
            if (v3 != NO_VALUE)
            {
                a3 = a3 * b3 + v3 * k3;
                out3 = a3;
            }
            r3[i].value = out3;
            kept3[i] = a3;
            after.Slow(d, out3, i);
        }
        three.acc = a3;
    }
    one.acc = a1;
    two.acc = a2;
}

// The same in lanes (Op: + - *), from bar i up to the first rare bar (a
// bar without value, an average or the operator's value equal to the mark
// of no value) or n; that bar. KEEP: the accumulators are kept.
template <class Op, bool TAKE, bool KEEP, class After>
int RunCombinedInLanes(RecursionBatch::Job& one, RecursionBatch::Job& two, RecursionBatch::Job* pThree,
                       double* pSpare, int i, int n, const After& after)
{
    const PairLanes lanes(one, two);
    const __m128d none = lanes.none, k = lanes.k, b = lanes.b, cc = lanes.cc, unsign = lanes.unsign, larger = lanes.larger;
    __m128d a = lanes.a;
    FormulaCell* o = one.out;
    const FormulaCell* s1 = one.s;
    const FormulaCell* s2 = two.s;
    double* kept1 = one.kept != NULL ? one.kept : pSpare;
    double* kept2 = two.kept != NULL ? two.kept : pSpare;
    if (pThree == NULL)
    {
        for (; i < n; i++)
        {
            const __m128d v = TakenLanes<TAKE>(s1, s2, i, cc, unsign, larger);
            const __m128d stepped = SteppedLanes(a, b, k, v);
            const __m128d rare = _mm_or_pd(_mm_cmpeq_pd(v, none), _mm_cmpeq_pd(stepped, none));
            if (__builtin_expect(_mm_movemask_pd(rare) != 0, 0))
                break;
            a = stepped;
            if (KEEP)
                KeepLanes(kept1, kept2, i, a);
            _mm_storel_pd(&o[i].value, LaneOp<Op>::Plain(stepped, _mm_unpackhi_pd(stepped, stepped)));
        }
        PutLanes(one, two, a);
        return i;
    }
    RecursionBatch::Job& three = *pThree;
    FormulaCell* r3 = three.r;
    double* kept3 = three.kept != NULL ? three.kept : pSpare;
    const __m128d k3 = _mm_set_sd(three.k), b3 = _mm_set_sd(three.b);
    __m128d a3 = _mm_set_sd(three.acc);
    // The fourth's cells and number in locals, as PairLanes: in its struct
    // they would be read again after every store of the loop.
    FormulaCell* const out4 = after.Cells();
    const __m128d c4 = _mm_set_sd(after.Number());
    // Blocks of bars without a test between them: the tests of every bar
    // of a block are gathered and looked at once after it. A block with a
    // rare bar is taken again bar by bar (below) from where it started,
    // up to that bar; its cells are all written again.
    const int BLOCK = 16;
    while (i + BLOCK <= n)
    {
        const __m128d aBefore = a, a3Before = a3;
        __m128d rares = _mm_setzero_pd();
        for (int j = i; j < i + BLOCK; j++)
        {
            const __m128d v = TakenLanes<TAKE>(s1, s2, j, cc, unsign, larger);
            a = SteppedLanes(a, b, k, v);
            const __m128d d = LowOp<Op>::Of(a, _mm_unpackhi_pd(a, a));
            a3 = _mm_add_sd(_mm_mul_sd(a3, b3), _mm_mul_sd(d, k3));
            __m128d rare =
                _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(v, none), _mm_cmpeq_pd(a, none)), _mm_cmpeq_pd(_mm_unpacklo_pd(d, a3), none));
            const __m128d r4 = After::Plain(d, a3, c4, rare);
            rares = _mm_or_pd(rares, rare);
            if (KEEP)
                KeepLanes(kept1, kept2, j, a);
            _mm_storel_pd(&o[j].value, d);
            _mm_storel_pd(&r3[j].value, a3);
            if (KEEP)
                _mm_storel_pd(&kept3[j], a3);
            if (After::WRITES)
                _mm_storel_pd(&out4[j].value, r4);
        }
        if (__builtin_expect(_mm_movemask_pd(rares) != 0, 0))
        {
            a = aBefore;
            a3 = a3Before;
            break;
        }
        i += BLOCK;
    }
    for (; i < n; i++)
    {
        const __m128d v = TakenLanes<TAKE>(s1, s2, i, cc, unsign, larger);
        const __m128d stepped = SteppedLanes(a, b, k, v);
        // d is the third one's value of the bar, as it reads it (in its
        // low lane; a3's high lane stays 0).
        const __m128d d = LowOp<Op>::Of(stepped, _mm_unpackhi_pd(stepped, stepped));
        const __m128d stepped3 = _mm_add_sd(_mm_mul_sd(a3, b3), _mm_mul_sd(d, k3));
        // Every value of the bar tested at once: none is the mark of no
        // value (else the bar is the rare bar's, before anything of it is
        // kept); d and the third one's value in one compare.
        __m128d rare = _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(v, none), _mm_cmpeq_pd(stepped, none)),
                                 _mm_cmpeq_pd(_mm_unpacklo_pd(d, stepped3), none));
        const __m128d r4 = After::Plain(d, stepped3, c4, rare);
        if (__builtin_expect(_mm_movemask_pd(rare) != 0, 0))
            break;
        a = stepped;
        a3 = stepped3;
        if (KEEP)
            KeepLanes(kept1, kept2, i, a);
        _mm_storel_pd(&o[i].value, d);
        _mm_storel_pd(&r3[i].value, a3);
        if (KEEP)
            _mm_storel_pd(&kept3[i], a3);
        if (After::WRITES)
            _mm_storel_pd(&out4[i].value, r4);
    }
    PutLanes(one, two, a);
    three.acc = _mm_cvtsd_f64(a3);
    return i;
}

// The operators a combined pair runs in lanes with (a division is never
// combined).
template <class Op>
constexpr bool IN_LANES = std::is_same<Op, AddOp>::value || std::is_same<Op, SubOp>::value ||
                          std::is_same<Op, MulOp>::value;

// Two recursions combined by an operator into one.out, and a third one over
// one.out (or null), bar by bar: the two recursions' steps of a bar, the
// operator's over their values, then the third one's step over what the
// operator wrote. The same steps as the recursions alone and the operator
// after them; once everything carries, all of a bar's steps run in one
// loop without a call, where the chains of steps overlap (in lanes where
// the operator and the recursions' series allow, the rare bar alone).
template <class Op, bool TAKE, class After = NoAfter>
void RunCombined(RecursionBatch::Job& one, RecursionBatch::Job& two, RecursionBatch::Job* pThree, double* pSpare,
                 int i, int n, After&& after = After())
{
    FormulaCell* o = one.out;
    bool bOp = one.bOp;
    for (; i < n && !(bOp && after.Started() && Carrying(one, i) && Carrying(two, i) &&
                      (pThree == NULL || Carrying(*pThree, i)));
         i++)
    {
        const double x = StepValue(one, i);
        const double y = StepValue(two, i);
        o[i].value = Operate<Op>(x, y, bOp);
        if (pThree != NULL)
        {
            StepOne(*pThree, i);
            after.Slow(o[i].value, pThree->r[i].value, i);
        }
    }
    one.bOp = bOp;
    if constexpr (IN_LANES<Op>)
    {
        if (!TAKE || (TakenInLanes(one) && TakenInLanes(two) &&
                      (pThree == NULL || pThree->input == RecursionBatch::INPUT_SAME)))
        {
            // No accumulator is kept before the first bar any of them keeps.
            int nKeep = KeepsFrom(one) < KeepsFrom(two) ? KeepsFrom(one) : KeepsFrom(two);
            if (pThree != NULL && KeepsFrom(*pThree) < nKeep)
                nKeep = KeepsFrom(*pThree);
            nKeep = KeepingFrom(nKeep, i, n);
            while (i < n)
            {
                const int nStop = i < nKeep ? nKeep : n;
                i = i < nKeep ? RunCombinedInLanes<Op, TAKE, false>(one, two, pThree, pSpare, i, nStop, after)
                              : RunCombinedInLanes<Op, TAKE, true>(one, two, pThree, pSpare, i, nStop, after);
                if (i < nStop)
                {
                    RunCombinedCarried<Op, TAKE>(one, two, pThree, pSpare, i, i + 1, after);
                    i++;
                }
            }
            return;
        }
    }
    RunCombinedCarried<Op, TAKE>(one, two, pThree, pSpare, i, n, after);
}

// The carried steps of RunOperated over bars [i, nEnd), both recursions
// carrying and both operators past their first computed bar; KEEP: the
// accumulators are kept.
template <class Op, class Tail, bool TAKE, int FORM, bool KEEP>
void OperatedLanes(RecursionBatch::Job& one, RecursionBatch::Job& two, double c, double* pSpare, int i, int nEnd)
{
    FormulaCell* o = one.out;
    const FormulaCell* s1 = one.s;
    const FormulaCell* s2 = two.s;
    double* kept1 = one.kept != NULL ? one.kept : pSpare;
    double* kept2 = two.kept != NULL ? two.kept : pSpare;
    const PairLanes lanes(one, two);
    const __m128d none = lanes.none, k = lanes.k, b = lanes.b, cc = lanes.cc, unsign = lanes.unsign, larger = lanes.larger;
    __m128d a = lanes.a;
    const __m128d tc = _mm_set_sd(c);
    const __m128d divisors = LaneOp<Op>::Divisors();
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    for (; i < nEnd; i++)
    {
        const __m128d v = TakenIn<TAKE, FORM>(s1, s2, i, cc, unsign, larger, magnitude);
        // A bar without value (or taken as none) carries the average; the
        // operator has a value to take and computes the bar unless one is
        // the mark of no value or the divisor 0 (then the rare bar's way).
        const __m128d hole = _mm_cmpeq_pd(v, none);
        const __m128d stepped = SteppedLanes(a, b, k, v);
        const __m128d rare = _mm_or_pd(_mm_or_pd(hole, _mm_cmpeq_pd(stepped, none)), _mm_cmpeq_pd(stepped, divisors));
        __m128d r;
        if (__builtin_expect(_mm_movemask_pd(rare) != 0, 0))
        {
            a = Choose(hole, a, stepped);
            // The operator's value where both have one, else 0.
            const __m128d xy = Choose(hole, none, a);
            const __m128d has = _mm_cmpneq_pd(xy, none);
            const __m128d y = _mm_unpackhi_pd(xy, xy);
            const __m128d on = _mm_and_pd(_mm_and_pd(has, _mm_unpackhi_pd(has, has)), LaneOp<Op>::Done(y));
            r = _mm_and_pd(on, LaneOp<Op>::Compute(xy, y));
        }
        else
        {
            a = stepped;
            r = LaneOp<Op>::Plain(stepped, _mm_unpackhi_pd(stepped, stepped));
        }
        if (KEEP)
            KeepLanes(kept1, kept2, i, a);
        _mm_storel_pd(&o[i].value, Tail::Lane(r, tc));
    }
    PutLanes(one, two, a);
}

// Two recursions, their operator Op and the operator after it (Tail, with
// the number c) over all n bars into one.out: each bar's two steps, then
// the operators' over their values, in one loop where the operators' work
// hides in the wait of the chains of steps. The same steps as the
// recursions alone and the operators after them; bTail tells whether the
// operator after computed a bar (one.bOp: the first one). TAKE: either
// takes its series through ABS or MAX(X,c) (see TakenLanes); FORM: how
// the loop in lanes reads them.
template <class Op, class Tail, bool TAKE, int FORM = LANES_EACH>
void RunOperated(RecursionBatch::Job& one, RecursionBatch::Job& two, double c, bool& bTail, double* pSpare, int n)
{
    FormulaCell* o = one.out;
    bool bOp = one.bOp;
    int i = 0;
    for (; i < n && !(bOp && bTail && Carrying(one, i) && Carrying(two, i)); i++)
    {
        const double x = StepValue(one, i);
        const double y = StepValue(two, i);
        o[i].value = Tail::Slow(Operate<Op>(x, y, bOp), c, bTail);
    }
    // No accumulator is kept before the first bar either of them keeps.
    const int nKeep = KeepingFrom(KeepsFrom(one) < KeepsFrom(two) ? KeepsFrom(one) : KeepsFrom(two), i, n);
    OperatedLanes<Op, Tail, TAKE, FORM, false>(one, two, c, pSpare, i, nKeep);
    OperatedLanes<Op, Tail, TAKE, FORM, true>(one, two, c, pSpare, nKeep, n);
    one.bOp = bOp;
}

// Calls f(Tail()) with the operator after (nCode: 0 for none).
template <class F>
bool WithTail(int nCode, bool bNumberFirst, F&& f)
{
    if (nCode == 0)
    {
        f(NoTail());
        return true;
    }
    return WithArithmeticOp(nCode, [&](auto op) {
        if (bNumberFirst)
            f(NumberTail<decltype(op), true>());
        else
            f(NumberTail<decltype(op), false>());
    });
}

// Whether two recursions give a value at one bar at least: an operator of
// them computes some bar (one that never fails).
bool GiveValuesTogether(const RecursionBatch::Job& one, const RecursionBatch::Job& two)
{
    bool bOn1 = one.bStarted, bOn2 = two.bStarted;
    for (int i = 0; i < one.n && i < two.n; i++)
    {
        const bool bHas1 = i >= one.nFrom && one.s[i].value != NO_VALUE;
        const bool bHas2 = i >= two.nFrom && two.s[i].value != NO_VALUE;
        if (bHas1 && bOn1 && bHas2 && bOn2)
            return true;
        bOn1 |= bHas1;
        bOn2 |= bHas2;
    }
    return false;
}

// Two recursions combined by the operator nCode into pOut: they write no
// series of their own and no context's cell; the operator computed no bar
// yet.
void CombineInto(RecursionBatch::Job& one, RecursionBatch::Job& two, int nCode, FormulaCell* pOut)
{
    one.context = NULL;
    two.context = NULL;
    one.r = NULL;
    two.r = NULL;
    one.combine = nCode;
    one.out = pOut;
    one.bOp = false;
}

void Finish(RecursionBatch::Job& job)
{
    if (job.bStarted && job.context != NULL)
        job.context->cell.value = job.acc;
    FreeCellArray(job.owned);
    job.owned = NULL;
}

} // namespace

bool RecursionBatch::Takes(FormulaOperand* pContext, const void* pCall)
{
    if (pContext == NULL || pContext != m_pArmedContext || pCall != m_pArmedCall || m_nJobs >= MAX_JOBS)
        return false;
    m_pArmedContext = NULL;
    m_pArmedCall = NULL;
    return true;
}

void RecursionBatch::Add(const Job& job)
{
    if (m_nJobs < MAX_JOBS)
        PutJob(&m_jobs[m_nJobs++], job);
    else
        RunOne(job);
}

void RecursionBatch::RunOne(const Job& job)
{
    Job one = job;
    const int i = Seed(one);
    CarryAlone(one, i, one.n);
    Finish(one);
}

bool RecursionBatch::Combine(RecursionBatch& leaves, const FormulaOperand* pA, const FormulaOperand* pB,
                             FormulaOperand* pContext, const void* pCall, int nCode, FormulaCell* pOut, int n)
{
    if (!Armed(pContext, pCall) || pOut == NULL || nCode == FNODE_DIV || m_nJobs + 2 > MAX_JOBS ||
        leaves.m_nJobs != 2 || leaves.m_pArmedContext != NULL)
        return false;
    Job& one = leaves.m_jobs[0];
    Job& two = leaves.m_jobs[1];
    if (one.context != pA || two.context != pB || one.combine != 0 || two.combine != 0 || one.n != n || two.n != n ||
        !WithBinaryOp(nCode, [](auto) {}) || !GiveValuesTogether(one, two))
        return false;
    m_pArmedContext = NULL;
    m_pArmedCall = NULL;
    CombineInto(one, two, nCode, pOut);
    PutJob(&m_jobs[m_nJobs++], one);
    PutJob(&m_jobs[m_nJobs++], two);
    leaves.m_nJobs = 0;
    return true;
}

bool RecursionBatch::RunOperated(const FormulaOperand* pA, const FormulaOperand* pB, int nCode, int nTail, double c,
                                 bool bNumberFirst, FormulaCell* pOut, int n)
{
    if (m_nJobs != 2 || m_nDone != 0 || m_pBlocks != NULL || m_pArmedContext != NULL || pOut == NULL)
        return false;
    Job& one = m_jobs[0];
    Job& two = m_jobs[1];
    if (one.context != pA || two.context != pB || one.combine != 0 || two.combine != 0 || one.n != n || two.n != n ||
        !WithArithmeticOp(nCode, [](auto) {}) || (nTail != 0 && !WithArithmeticOp(nTail, [](auto) {})) ||
        !TakenInLanes(one) || !TakenInLanes(two))
        return false;
    PutJob(&m_saved[0], one);
    PutJob(&m_saved[1], two);
    CombineInto(one, two, nCode, pOut);
    bool bTail = nTail == 0;
    double* pSpare = one.kept == NULL || two.kept == NULL ? SpareRoom(n) : NULL;
    const bool bTake = TakesThrough(one) || TakesThrough(two);
    // RSI's ratio of the averages of one series through MAX and ABS reads
    // the series once a bar.
    const bool bMaxAbs = MaxAbsOfOne(one, two);
    WithArithmeticOp(nCode, [&](auto op) {
        WithTail(nTail, bNumberFirst, [&](auto tail) {
            if constexpr (std::is_same<decltype(op), DivOp>::value)
            {
                if (bMaxAbs)
                {
                    ::RunOperated<DivOp, decltype(tail), true, LANES_MAX_ABS>(one, two, c, bTail, pSpare, n);
                    return;
                }
            }
            if (bTake)
                ::RunOperated<decltype(op), decltype(tail), true>(one, two, c, bTail, pSpare, n);
            else
                ::RunOperated<decltype(op), decltype(tail), false>(one, two, c, bTail, pSpare, n);
        });
    });
    if (!one.bOp || !bTail)
    {
        // An operator computed no bar: as before, the caller runs the
        // recursions into their series and the operators one by one.
        m_jobs[0] = m_saved[0];
        m_jobs[1] = m_saved[1];
        return false;
    }
    Finish(one);
    Finish(two);
    m_nJobs = 0;
    return true;
}

int RecursionBatch::RunWithOperator(const FormulaCell* pX, const FormulaCell* pY, int nCode, int nTail, double c,
                                    bool bNumberFirst, FormulaCell* pOut, int n)
{
    if (m_nJobs != 3 || m_nDone != 0 || m_pBlocks != NULL || m_pArmedContext != NULL || pOut == NULL)
        return OPERATOR_NOT_TAKEN;
    Job& one = m_jobs[0];
    Job& two = m_jobs[1];
    Job& three = m_jobs[2];
    // The group RunCombinedGroup takes, in lanes with the series as they
    // are; x - y only in that order (y - x is not the negated difference
    // where both are equal: -0).
    const bool bOrder = pX == one.out && pY == three.r;
    const bool bSwapped = pX == three.r && pY == one.out;
    if (one.combine == 0 || one.n != n || two.n != n || three.combine != 0 || three.s != one.out ||
        three.n != n || three.r == NULL || TakesThrough(one) || TakesThrough(two) || TakesThrough(three) ||
        (!bOrder && !(bSwapped && nCode != FNODE_SUB)) ||
        (nCode != FNODE_ADD && nCode != FNODE_SUB && nCode != FNODE_MUL) ||
        (one.combine != FNODE_ADD && one.combine != FNODE_SUB && one.combine != FNODE_MUL) ||
        (nTail != 0 && (bNumberFirst || !WithArithmeticOp(nTail, [](auto) {}))))
        return OPERATOR_NOT_TAKEN;
    double* pSpare = one.kept == NULL || two.kept == NULL || three.kept == NULL ? SpareRoom(n) : NULL;
    bool bStarted = false;
    WithArithmeticOp(one.combine, [&](auto pair) {
        WithArithmeticOp(nCode, [&](auto op) {
            WithTail(nTail, false, [&](auto tail) {
                After<decltype(op), decltype(tail)> after = {pOut, c, false, nTail == 0};
                RunCombined<decltype(pair), false>(one, two, &three, pSpare, 0, n, after);
                bStarted = after.Started();
            });
        });
    });
    for (int j = 0; j < 3; j++)
        Finish(m_jobs[j]);
    m_nJobs = 0;
    return bStarted ? OPERATOR_DONE : OPERATOR_NO_BAR;
}

int RecursionBatch::RunWithTerms(const Term& x, const Term& y, int nCode, FormulaCell* pOut, int n)
{
    if (m_nJobs != 2 || m_nDone != 0 || m_pBlocks != NULL || m_pArmedContext != NULL || pOut == NULL)
        return OPERATOR_NOT_TAKEN;
    Job& one = m_jobs[0];
    Job& two = m_jobs[1];
    if (one.combine != 0 || two.combine != 0 || one.n != n || two.n != n || two.s != one.r || one.r == NULL ||
        two.r == NULL || TakesThrough(one) || TakesThrough(two) ||
        (nCode != FNODE_ADD && nCode != FNODE_SUB && nCode != FNODE_MUL))
        return OPERATOR_NOT_TAKEN;
    TermForm forms[2];
    const Term* terms[2] = {&x, &y};
    for (int j = 0; j < 2; j++)
    {
        const Term& term = *terms[j];
        TermForm& form = forms[j];
        if (term.series != one.r && term.series != two.r)
            return OPERATOR_NOT_TAKEN;
        form.bSecond = term.series == two.r;
        form.bOp = term.code != 0;
        form.m = 1.0;
        form.a = -0.0;
        if (!form.bOp)
            continue;
        // A number without value is never taken: that operator computes
        // no bar.
        if (term.c == NO_VALUE)
            return OPERATOR_NOT_TAKEN;
        switch (term.code)
        {
        case FNODE_MUL: form.m = term.c; break;
        case FNODE_ADD: form.a = term.c; break;
        case FNODE_SUB:
            form.m = term.bNumberFirst ? -1.0 : 1.0;
            form.a = term.bNumberFirst ? term.c : -term.c;
            break;
        default: return OPERATOR_NOT_TAKEN;
        }
    }
    double* pSpare = one.kept == NULL || two.kept == NULL ? SpareRoom(n) : NULL;
    bool bDone = false;
    WithArithmeticOp(nCode, [&](auto op) {
        if constexpr (IN_LANES<decltype(op)>)
            bDone = ::RunTerms<decltype(op)>(one, two, forms[0], forms[1], pOut, pSpare, n);
    });
    Finish(one);
    Finish(two);
    m_nJobs = 0;
    return bDone ? OPERATOR_DONE : OPERATOR_NO_BAR;
}

bool RecursionBatch::Writes(const FormulaCell* pSeries) const
{
    for (int j = 0; pSeries != NULL && j < m_nJobs; j++)
    {
        if (m_jobs[j].r == pSeries || m_jobs[j].out == pSeries)
            return true;
    }
    return false;
}

bool RecursionBatch::RunsInBlocks(int n) const
{
    if (m_nJobs == 0 || m_nDone != 0 || m_pArmedContext != NULL)
        return false;
    for (int j = 0; j < m_nJobs; j++)
    {
        if (m_jobs[j].n != n)
            return false;
    }
    return true;
}

int RecursionBatch::RunCombinedGroup(int j, int i, int nEnd)
{
    Job& one = m_jobs[j];
    Job& two = m_jobs[j + 1];
    // A third one averaging the operator's series steps with it.
    Job* pThree =
        j + 2 < m_nJobs && m_jobs[j + 2].s == one.out && m_jobs[j + 2].n == one.n && m_jobs[j + 2].combine == 0
            ? &m_jobs[j + 2]
            : NULL;
    double* pSpare =
        one.kept == NULL || two.kept == NULL || (pThree != NULL && pThree->kept == NULL) ? SpareRoom(one.n) : NULL;
    const bool bTake = TakesThrough(one) || TakesThrough(two) || (pThree != NULL && TakesThrough(*pThree));
    WithBinaryOp(one.combine, [&](auto op) {
        if (bTake)
            RunCombined<decltype(op), true>(one, two, pThree, pSpare, i, nEnd);
        else
            RunCombined<decltype(op), false>(one, two, pThree, pSpare, i, nEnd);
    });
    return pThree != NULL ? 3 : 2;
}

int RecursionBatch::RunGroup(int j, int i, int nEnd)
{
    Job& one = m_jobs[j];
    if (one.combine != 0)
        return RunCombinedGroup(j, i, nEnd);
    if (j + 1 >= m_nJobs || m_jobs[j + 1].combine != 0)
    {
        for (; i < nEnd && !Carrying(one, i); i++)
            StepOne(one, i);
        CarryAlone(one, i, nEnd);
        return 1;
    }
    Job& two = m_jobs[j + 1];
    const bool bTake = TakesThrough(one) || TakesThrough(two);
    double* pSpare = one.kept == NULL || two.kept == NULL ? SpareRoom(one.n) : NULL;
    if (two.s == one.r)
    {
        // The second averages the first one's result.
        if (bTake)
            RunChained<true>(one, two, pSpare, i, nEnd);
        else
            RunChained<false>(one, two, pSpare, i, nEnd);
        return 2;
    }
    // Each alone up to where both carry.
    for (; i < nEnd && !(Carrying(one, i) && Carrying(two, i)); i++)
    {
        StepOne(one, i);
        StepOne(two, i);
    }
    CarryBothAs(one, two, i, nEnd, pSpare);
    return 2;
}

namespace {

// The cells every recursion of a batch writes a block into, one batch at
// a time on a thread.
struct BlockRoom
{
    std::vector<FormulaCell> cells;
    bool bInUse = false;
};

BlockRoom& Blocks()
{
    return ThreadOwnObject<BlockRoom, BlockRoom>();
}

} // namespace

bool RecursionBatch::WritesBlocksOnly(int nBlock)
{
    BlockRoom& room = Blocks();
    if (room.bInUse || m_pBlocks != NULL || m_nDone != 0 || m_nJobs == 0 || nBlock <= 0)
        return false;
    const size_t nCells = (size_t)MAX_JOBS * (size_t)nBlock;
    if (room.cells.size() < nCells)
        room.cells.resize(nCells);
    room.bInUse = true;
    m_pBlocks = room.cells.data();
    m_nBlock = nBlock;
    for (int j = 0; j < m_nJobs; j++)
        PutJob(&m_saved[j], m_jobs[j]);
    return true;
}

void RecursionBatch::ReleaseBlocks()
{
    if (m_pBlocks == NULL)
        return;
    m_pBlocks = NULL;
    m_nBlock = 0;
    Blocks().bInUse = false;
}

FormulaCell* RecursionBatch::Redirect(FormulaCell* pSeries, int i0) const
{
    if (pSeries == NULL)
        return NULL;
    for (int k = 0; k < m_nJobs; k++)
    {
        if (pSeries == m_saved[k].r || pSeries == m_saved[k].out)
        {
            // Bar i of the block at cell i - i0.
            const uintptr_t base = (uintptr_t)(m_pBlocks + (size_t)k * m_nBlock);
            return (FormulaCell*)(base - (uintptr_t)i0 * sizeof(FormulaCell));
        }
    }
    return pSeries;
}

const FormulaCell* RecursionBatch::BlockOf(const FormulaCell* pSeries, int i0) const
{
    if (m_pBlocks != NULL && pSeries != NULL)
    {
        for (int k = 0; k < m_nJobs; k++)
        {
            if (pSeries == m_saved[k].r || pSeries == m_saved[k].out)
                return m_pBlocks + (size_t)k * m_nBlock;
        }
    }
    return pSeries + i0;
}

void RecursionBatch::Rewind()
{
    if (m_pBlocks == NULL)
        return;
    for (int j = 0; j < m_nJobs; j++)
        m_jobs[j] = m_saved[j];
    m_nDone = 0;
    ReleaseBlocks();
}

void RecursionBatch::RunBars(int nEnd)
{
    if (m_nJobs == 0 || nEnd <= m_nDone)
        return;
    nEnd = nEnd < m_jobs[0].n ? nEnd : m_jobs[0].n;
    if (m_pBlocks != NULL)
    {
        // The series of the block's bars lie in the block's cells.
        for (int j = 0; j < m_nJobs; j++)
        {
            m_jobs[j].r = Redirect(m_saved[j].r, m_nDone);
            m_jobs[j].out = Redirect(m_saved[j].out, m_nDone);
            m_jobs[j].s = Redirect(const_cast<FormulaCell*>(m_saved[j].s), m_nDone);
        }
    }
    for (int j = 0; j < m_nJobs;)
        j += RunGroup(j, m_nDone, nEnd);
    m_nDone = nEnd;
}

void RecursionBatch::Run()
{
    if (m_nDone > 0)
    {
        // Run in blocks so far: the rest of the bars, then the ends.
        RunBars(m_jobs[0].n);
        for (int j = 0; j < m_nJobs; j++)
            Finish(m_jobs[j]);
        m_nJobs = 0;
        m_nDone = 0;
        ReleaseBlocks();
        return;
    }
    int j = 0;
    while (j < m_nJobs)
    {
        Job& one = m_jobs[j];
        if (one.combine != 0)
        {
            const int nRun = RunCombinedGroup(j, 0, one.n);
            for (int k = j; k < j + nRun; k++)
                Finish(m_jobs[k]);
            j += nRun;
            continue;
        }
        if (j + 1 >= m_nJobs || m_jobs[j + 1].combine != 0)
        {
            RunOne(one);
            j++;
            continue;
        }
        Job& two = m_jobs[j + 1];
        j += 2;
        if (two.s == one.r)
        {
            // The second averages the first one's result.
            if (two.n == one.n)
            {
                double* pSpare = one.kept == NULL || two.kept == NULL ? SpareRoom(one.n) : NULL;
                if (TakesThrough(one) || TakesThrough(two))
                    RunChained<true>(one, two, pSpare, 0, one.n);
                else
                    RunChained<false>(one, two, pSpare, 0, one.n);
            }
            else
            {
                CarryAlone(one, Seed(one), one.n);
                CarryAlone(two, Seed(two), two.n);
            }
            Finish(one);
            Finish(two);
            continue;
        }
        const int i1 = Seed(one);
        const int i2 = Seed(two);
        // The one that starts first alone up to where the other starts;
        // the longer one alone past the shorter one's end.
        const int nBoth = i1 > i2 ? i1 : i2;
        const int nEnd = one.n < two.n ? one.n : two.n;
        if (nBoth >= nEnd)
        {
            CarryAlone(one, i1, one.n);
            CarryAlone(two, i2, two.n);
        }
        else
        {
            CarryAlone(one, i1, nBoth);
            CarryAlone(two, i2, nBoth);
            // Where neither keeps its accumulators they go to spare room.
            double* pSpare = one.kept == NULL || two.kept == NULL ? SpareRoom(nEnd) : NULL;
            CarryBothAs(one, two, nBoth, nEnd, pSpare);
            CarryAlone(one, nEnd, one.n);
            CarryAlone(two, nEnd, two.n);
        }
        Finish(one);
        Finish(two);
    }
    m_nJobs = 0;
}

FormulaNode* RecursionBatch::TakenThrough(FormulaNode* pNode, Job& job)
{
    job.input = INPUT_SAME;
    job.c = 0.0;
    if (pNode == NULL || pNode->code != FNODE_CALL || pNode->data == NULL || pNode->right != NULL)
        return pNode;
    const FormulaCallRecord* pRecord = (const FormulaCallRecord*)pNode->data;
    const FormulaFunctionImpl pfn = pRecord->function != NULL ? pRecord->function->GetImpl() : NULL;
    const FormulaParamList* pParams = pRecord->params;
    const int nParams = pParams != NULL ? (int)pParams->GetCount() : 0;
    if (pfn == FnAbs && nParams == 1 && pParams->GetAt(0) != NULL)
    {
        job.input = INPUT_ABS;
        return pParams->GetAt(0);
    }
    if ((pfn != FnMax && pfn != FnMin) || nParams != 2 || pParams->GetAt(0) == NULL || pParams->GetAt(1) == NULL)
        return pNode;
    const bool bLarger = pfn == FnMax;
    FormulaNode* pFirst = pParams->GetAt(0);
    FormulaNode* pSecond = pParams->GetAt(1);
    // One operand a number, the other one not.
    if (pSecond->code == FNODE_NUMBER && pFirst->code != FNODE_NUMBER)
    {
        job.input = bLarger ? INPUT_MAX_XC : INPUT_MIN_XC;
        job.c = pSecond->value.number;
        return pFirst;
    }
    if (pFirst->code == FNODE_NUMBER && pSecond->code != FNODE_NUMBER)
    {
        job.input = bLarger ? INPUT_MAX_CX : INPUT_MIN_CX;
        job.c = pFirst->value.number;
        return pSecond;
    }
    return pNode;
}

std::atomic<const CThreadSlot*> RecursionBatch::s_pSlot(nullptr);

const CThreadSlot* RecursionBatch::NewSlot()
{
    static const CThreadSlot* const s_pMade = new CThreadSlot;
    s_pSlot.store(s_pMade, std::memory_order_release);
    return s_pMade;
}

const void* RecursionBatch::CallOf(const FormulaNode* pNode)
{
    if (pNode == NULL || pNode->code != FNODE_CALL || pNode->data == NULL)
        return NULL;
    const FormulaCallRecord* pRecord = (const FormulaCallRecord*)pNode->data;
    const FormulaFunctionImpl pfn = pRecord->function != NULL ? pRecord->function->GetImpl() : NULL;
    return pfn == FnEma || pfn == FnSma ? pRecord->params : NULL;
}

