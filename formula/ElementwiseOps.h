// The element-wise operators of formulas (arithmetic, comparisons, logic and
// elementary math): what each computes from one value or two, and the
// dispatch from a node code to its operation. Shared by the operator nodes'
// handlers and the evaluation of a chain of operators in one pass.
#pragma once
#include "formula/ElementLanes.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaNode.h"
#include <math.h>

// Binary operations: Apply(x, y, out) is false when the cell is not computed.
#define FORMULA_BINARY_OP(name, body)                                                                                 \
    struct name                                                                                                       \
    {                                                                                                                 \
        static inline bool Apply(double x, double y, double& out) { body; }                                          \
    };
FORMULA_BINARY_OP(AddOp, out = x + y; return true)
FORMULA_BINARY_OP(SubOp, out = x - y; return true)
FORMULA_BINARY_OP(MulOp, out = x * y; return true)
// Division by zero gives 0 quietly: formulas rely on it.
FORMULA_BINARY_OP(DivOp, if (y == 0.0) return false; out = x / y; return true)
FORMULA_BINARY_OP(PowOp, out = pow(x, y); return true)
FORMULA_BINARY_OP(LtOp, out = x < y ? 1.0 : 0.0; return true)
FORMULA_BINARY_OP(GtOp, out = x > y ? 1.0 : 0.0; return true)
FORMULA_BINARY_OP(EqOp, out = x == y ? 1.0 : 0.0; return true)
FORMULA_BINARY_OP(GeOp, out = x >= y ? 1.0 : 0.0; return true)
FORMULA_BINARY_OP(LeOp, out = x <= y ? 1.0 : 0.0; return true)
FORMULA_BINARY_OP(NeOp, out = x != y ? 1.0 : 0.0; return true)
FORMULA_BINARY_OP(OrOp, out = (x != 0.0 || y != 0.0) ? 1.0 : 0.0; return true)
FORMULA_BINARY_OP(AndOp, out = (x != 0.0 && y != 0.0) ? 1.0 : 0.0; return true)
#undef FORMULA_BINARY_OP

// What a binary operation computes over many bars, without a branch: the
// value (computed whatever the operands hold) and whether the bar counts as
// computed. Division is taken by 1 where the divisor is 0 (that bar is not
// computed and its quotient dropped), so that no bar needs a test before it
// divides; every other binary operation computes every bar (above). Loops
// of these have no branch, so that the compiler can run them on several
// bars at once where the build lets it.
template <class Op>
struct BulkOp
{
    static inline double Compute(double x, double y)
    {
        double r = 0.0;
        Op::Apply(x, y, r);
        return r;
    }
    static inline bool Done(double) { return true; }
};

template <>
struct BulkOp<DivOp>
{
    static inline double Compute(double x, double y) { return x / (y == 0.0 ? 1.0 : y); }
    static inline bool Done(double y) { return y != 0.0; }
};

// Unary operations: Apply(x, out) is false outside the operation's domain.
#define FORMULA_UNARY_OP(name, body)                                                                                  \
    struct name                                                                                                       \
    {                                                                                                                 \
        static inline bool Apply(double x, double& out) { body; }                                                    \
    };
FORMULA_UNARY_OP(AbsOp, out = fabs(x); return true)
FORMULA_UNARY_OP(NotOp, out = x == 0.0 ? 1.0 : 0.0; return true)
FORMULA_UNARY_OP(SinOp, out = sin(x); return true)
FORMULA_UNARY_OP(CosOp, out = cos(x); return true)
FORMULA_UNARY_OP(ExpOp, out = exp(x); return true)
FORMULA_UNARY_OP(TanOp, out = tan(x); return true)
FORMULA_UNARY_OP(CotOp, out = 1.0 / tan(x); return true)
FORMULA_UNARY_OP(AsinOp, out = asin(x); return true)
FORMULA_UNARY_OP(AcosOp, out = acos(x); return true)
FORMULA_UNARY_OP(AtanOp, out = atan2(x, 1.0); return true)
FORMULA_UNARY_OP(SqrtOp, if (x < 0.0) return false; out = sqrt(x); return true)
FORMULA_UNARY_OP(LogxOp, if (x <= 0.0) return false; out = log(x); return true)
#undef FORMULA_UNARY_OP

// Calls f(Op()) with the operation of an arithmetic code (+ - * /); false
// for any other code.
template <class F>
bool WithArithmeticOp(int nCode, F&& f)
{
    switch (nCode)
    {
    case FNODE_ADD: f(AddOp()); return true;
    case FNODE_SUB: f(SubOp()); return true;
    case FNODE_MUL: f(MulOp()); return true;
    case FNODE_DIV: f(DivOp()); return true;
    default: return false;
    }
}

// Calls f(Op()) with the operation of a binary code; false for any other code.
template <class F>
bool WithBinaryOp(int nCode, F&& f)
{
    if (WithArithmeticOp(nCode, f))
        return true;
    switch (nCode)
    {
    case FNODE_POW: f(PowOp()); return true;
    case FNODE_LT: f(LtOp()); return true;
    case FNODE_GT: f(GtOp()); return true;
    case FNODE_EQ: f(EqOp()); return true;
    case FNODE_GE: f(GeOp()); return true;
    case FNODE_LE: f(LeOp()); return true;
    case FNODE_NE: f(NeOp()); return true;
    case FNODE_OR: f(OrOp()); return true;
    case FNODE_AND: f(AndOp()); return true;
    default: return false;
    }
}

// Calls f(Op()) with the operation of a unary code; false for any other code.
template <class F>
bool WithUnaryOp(int nCode, F&& f)
{
    switch (nCode)
    {
    case FNODE_ABS: f(AbsOp()); return true;
    case FNODE_NOT: f(NotOp()); return true;
    case FNODE_SIN: f(SinOp()); return true;
    case FNODE_COS: f(CosOp()); return true;
    case FNODE_EXP: f(ExpOp()); return true;
    case FNODE_TAN: f(TanOp()); return true;
    case FNODE_COT: f(CotOp()); return true;
    case FNODE_ASIN: f(AsinOp()); return true;
    case FNODE_ACOS: f(AcosOp()); return true;
    case FNODE_ATAN: f(AtanOp()); return true;
    case FNODE_SQRT: f(SqrtOp()); return true;
    case FNODE_LOGX: f(LogxOp()); return true;
    default: return false;
    }
}

// The error a unary code reports when a single value lies outside its
// domain (0: none).
inline int UnaryDomainError(int nCode)
{
    return nCode == FNODE_SQRT || nCode == FNODE_LOGX ? FORMULA_ERR_LOG_ARGUMENT : 0;
}

inline bool IsUnaryCode(int nCode)
{
    return WithUnaryOp(nCode, [](auto) {});
}

inline bool IsBinaryCode(int nCode)
{
    return WithBinaryOp(nCode, [](auto) {});
}

// An operator over m bars, from its operands into the cells out (an
// operand is a series' cells or one number for every bar: ValueAt reads
// either; out may be an operand's own cells, each bar read before it is
// written). Before its first computed bar (bStarted, carried from one run
// over a stretch of bars to the next) it writes no value; from then on a
// bar that is not computed holds 0. The loops past the first computed bar
// have no branch, and the four arithmetic operations take two bars at a
// time; each bar's operation is the same as alone.

inline double ValueAt(const FormulaCell* p, int j)
{
    return p[j].value;
}

inline double ValueAt(double d, int)
{
    return d;
}

// BulkOp of two bars in the lanes of one register, for the four arithmetic
// operations (the same operation on each lane, so the same bits): the
// value, and the mask of the bars not computed (a divisor of 0).
template <class Op>
struct BulkLanes
{
    enum
    {
        TWO_BARS = 0
    };
};

#define FORMULA_BULK_LANES(name, intrinsic)                                                                           \
    template <>                                                                                                       \
    struct BulkLanes<name>                                                                                            \
    {                                                                                                                 \
        enum                                                                                                          \
        {                                                                                                             \
            TWO_BARS = 1                                                                                              \
        };                                                                                                            \
        static __m128d Compute(__m128d x, __m128d y) { return intrinsic(x, y); }                                     \
        static __m128d Undone(__m128d) { return _mm_setzero_pd(); }                                                  \
    };
FORMULA_BULK_LANES(AddOp, _mm_add_pd)
FORMULA_BULK_LANES(SubOp, _mm_sub_pd)
FORMULA_BULK_LANES(MulOp, _mm_mul_pd)
#undef FORMULA_BULK_LANES

template <>
struct BulkLanes<DivOp>
{
    enum
    {
        TWO_BARS = 1
    };
    // Taken by 1 where the divisor is 0, as BulkOp does.
    static __m128d Compute(__m128d x, __m128d y) { return _mm_div_pd(x, Choose(Undone(y), _mm_set1_pd(1.0), y)); }
    static __m128d Undone(__m128d y) { return _mm_cmpeq_pd(y, _mm_setzero_pd()); }
};

template <class Op, class A, class B>
inline void RunBinary(A a, B b, FormulaCell* out, int m, bool& bStarted)
{
    int j = 0;
    for (; j < m && !bStarted; j++)
    {
        const double x = ValueAt(a, j);
        const double y = ValueAt(b, j);
        double r = 0.0;
        if (x != FORMULA_NO_VALUE && y != FORMULA_NO_VALUE && Op::Apply(x, y, r))
            bStarted = true;
        else
            r = FORMULA_NO_VALUE;
        out[j].value = r;
    }
    // The operations are pure: a bar without value is computed too and its
    // result dropped. The four arithmetic ones take two bars at a time.
    if constexpr (BulkLanes<Op>::TWO_BARS)
    {
        const auto x2 = LanesOf(a);
        const auto y2 = LanesOf(b);
        const __m128d none = _mm_set1_pd(FORMULA_NO_VALUE);
        for (; j + 1 < m; j += 2)
        {
            const __m128d x = x2.Two(j);
            const __m128d y = y2.Two(j);
            const __m128d dropped =
                _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(x, none), _mm_cmpeq_pd(y, none)), BulkLanes<Op>::Undone(y));
            PutTwo(out, j, _mm_andnot_pd(dropped, BulkLanes<Op>::Compute(x, y)));
        }
    }
    for (; j < m; j++)
    {
        const double x = ValueAt(a, j);
        const double y = ValueAt(b, j);
        const double r = BulkOp<Op>::Compute(x, y);
        out[j].value = x != FORMULA_NO_VALUE && y != FORMULA_NO_VALUE && BulkOp<Op>::Done(y) ? r : 0.0;
    }
}

template <class Op, class A>
inline void RunUnary(A a, FormulaCell* out, int m, bool& bStarted)
{
    int j = 0;
    for (; j < m && !bStarted; j++)
    {
        const double x = ValueAt(a, j);
        double r = 0.0;
        if (x != FORMULA_NO_VALUE && Op::Apply(x, r))
            bStarted = true;
        else
            r = FORMULA_NO_VALUE;
        out[j].value = r;
    }
    for (; j < m; j++)
    {
        const double x = ValueAt(a, j);
        double r = 0.0;
        const bool bDone = Op::Apply(x, r);
        out[j].value = bDone & (x != FORMULA_NO_VALUE) ? r : 0.0;
    }
}

