// The shared machinery of the series built-ins: the entry checks of a call,
// an argument evaluated into a child context of its own, periods turned
// into whole bars, and the first bar with a value.
#pragma once
#include "formula/FormulaOperand.h"

class CExpressionBase;
class CKqDataSource;
class FormulaParamList;
struct FormulaNode;

// A bar has a value unless it holds FORMULA_NO_VALUE (the low marker is an
// ordinary number to the series built-ins).
inline bool HasValue(double d)
{
    return d != FORMULA_NO_VALUE;
}

// The index of the first cell with a value; count when none has one; 0 for
// a null array or no cells.
int FirstValidIndex(const FormulaCell* pCells, int nCount);

// A period or distance truncated toward zero, held within +-1e9 so that
// window arithmetic on bar indexes never overflows (no series comes near
// that many bars).
int TruncBars(double d);
// The same limit without truncation (fractional periods keep their
// fraction).
double LimitBars(double d);

// One argument evaluated over all bars into its own child context.
struct SeriesArgument
{
    FormulaOperand context;
    double value;   // the scalar the evaluation returned

    explicit SeriesArgument(const FormulaOperand* pParent) : context(pParent), value(FORMULA_NO_VALUE) {}
    void Evaluate(CExpressionBase* pExpr, FormulaNode* pNode);
    // The one-series rule: evaluates the node; true when it gave a series
    // (a number gives no result) and the result series of pResult is sized
    // to as many bars without value.
    bool EvaluateSeries(CExpressionBase* pExpr, FormulaNode* pNode, FormulaOperand* pResult);

    bool IsSeries() const { return context.array != NULL; }
    const FormulaCell* Cells() const { return context.array; }
    int Count() const { return context.array != NULL ? (int)context.count : 0; }
    // Bar i of the series, no value outside it.
    double At(int i) const { return i >= 0 && i < Count() ? context.array[i].value : FORMULA_NO_VALUE; }

private:
    SeriesArgument(const SeriesArgument&) = delete;
    SeriesArgument& operator=(const SeriesArgument&) = delete;
};

// The entry checks of a series built-in with nNodes argument nodes: no
// argument list or an empty one writes 0 to the status; a missing node, no
// expression, no data source or (with bNeedBars) one without bars make the
// call fail with the status untouched. The nodes go to ppNodes and the
// data source to *ppSource. False when the call cannot go on.
bool BeginSeriesCall(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus,
                     int nNodes, FormulaNode** ppNodes, CKqDataSource** ppSource, bool bNeedBars = true);

// Sizes the context's result series to n bars without value; false when no
// array could be had.
bool SizeResult(FormulaOperand* pContext, int n);

// The cells of a series result and of a failed call.
inline FormulaCell SeriesResult()
{
    return FormulaCell(FORMULA_ARRAY_MARK);
}
inline FormulaCell NoResult()
{
    return FormulaCell(FORMULA_NO_VALUE);
}

// The two arguments (X, P) of a window or reference built-in, each
// evaluated over all bars into its own child context. In the series form
// both are series; in the scalar-parameter form one is the data series and
// the other's number the parameter, whichever order they came in.
struct SeriesPair
{
    SeriesArgument x;
    SeriesArgument p;
    int n;   // bars of the result: the longer series

    explicit SeriesPair(const FormulaOperand* pParent) : x(pParent), p(pParent), n(0) {}
    // Evaluates X, then P; false when neither is a series.
    bool Evaluate(CExpressionBase* pExpr, FormulaNode* pX, FormulaNode* pP);
    // A whole call: the entry checks (BeginSeriesCall), X and P evaluated,
    // the context's result sized to n bars without value. False when the
    // call has no result.
    bool Start(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus);
    // The same with the result's cells sized but not yet set, for a
    // built-in that writes every bar (or sets them itself first).
    bool StartUnfilled(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext, long* pStatus);

    bool BothSeries() const { return x.IsSeries() && p.IsSeries(); }
    // Scalar-parameter form: the data series and the parameter (P's number,
    // or X's when P was the series); FORMULA_ARRAY_MARK means nothing is to
    // be written.
    const FormulaCell* Data() const { return x.IsSeries() ? x.Cells() : p.Cells(); }
    int DataCount() const { return x.IsSeries() ? x.Count() : p.Count(); }
    double Param() const { return p.value != FORMULA_ARRAY_MARK ? p.value : x.value; }
    // The data series of either form (X in the series form).
    const SeriesArgument& DataArgument() const { return x.IsSeries() ? x : p; }
};
