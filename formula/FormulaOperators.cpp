#include "formula/FormulaOperators.h"
#include "base/Expression.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include <math.h>

namespace {

const double NO_VALUE = FORMULA_NO_VALUE;
// An operand whose array an operator made: its cells carry no side data.
const DWORD PLAIN_CELLS = 0x20000000;
const double ARRAY_MARK = FORMULA_ARRAY_MARK;

// The context holds a series result of its step.
inline bool IsSeries(double dValue, const FormulaOperand* pContext)
{
    return dValue == ARRAY_MARK && pContext->array != NULL && pContext->count > 0;
}

// The result's array of n cells: an operand's own array of that size is
// taken over (computed in place, every cell read before it is written),
// else the result's own one is reused or a new one made; null when none
// can be had. The cells' values are the caller's to write.
FormulaCell* ResultArray(FormulaOperand* pResult, int n, FormulaOperand* pFirst, FormulaOperand* pSecond)
{
    for (FormulaOperand* pOperand : {pFirst, pSecond})
    {
        if (pOperand != NULL && pOperand->array != NULL && pOperand->count == n &&
            !pOperand->TestFlags(FORMULA_OPERAND_BORROWED))
        {
            pResult->ReleaseArray();
            pResult->RemoveFlags(FORMULA_OPERAND_BORROWED);
            pResult->array = pOperand->array;
            pResult->count = n;
            pOperand->array = NULL;
            pOperand->count = 0;
            // Side data of the operand's cells do not belong to the result.
            if (!pOperand->TestFlags(PLAIN_CELLS))
            {
                for (int i = 0; i < n; i++)
                {
                    if (pResult->array[i].extra != NULL)
                        pResult->array[i].Free();
                }
            }
            pResult->AddFlags(PLAIN_CELLS);
            return pResult->array;
        }
    }
    pResult->ReleaseArray();
    pResult->RemoveFlags(FORMULA_OPERAND_BORROWED);
    pResult->AddFlags(PLAIN_CELLS);
    pResult->array = AllocCellArray(n);
    pResult->count = pResult->array != NULL ? n : 0;
    return pResult->array;
}

// Cells before the first computed one have no value.
inline void MarkLeading(FormulaCell* pCells, int nFirst)
{
    for (int i = 0; i < nFirst; i++)
        pCells[i].value = NO_VALUE;
}

// Two operands. Op(x, y, &out) returns false when the cell is not computed
// (division by zero).
template <class Op>
long double Binary(FormulaNode* pNode, FormulaOperand* pResult, CExpression* pExpr, double* pLeftValue,
                   double* pRightValue, FormulaOperand* pLeftContext, FormulaOperand* pRightContext, Op op)
{
    const double x = (double)pExpr->Evaluate(pNode->left, pLeftContext);
    const double y = (double)pExpr->Evaluate(pNode->right, pRightContext);
    *pLeftValue = x;
    *pRightValue = y;
    const bool bLeftSeries = IsSeries(x, pLeftContext);
    const bool bRightSeries = IsSeries(y, pRightContext);
    if (!bLeftSeries && !bRightSeries)
    {
        double dOut = 0.0;
        if (x == NO_VALUE || y == NO_VALUE || x == ARRAY_MARK || y == ARRAY_MARK || !op(x, y, dOut))
            return 0.0;
        return dOut;
    }
    if (pResult == NULL)
        return 0.0;

    const int nLeft = bLeftSeries ? (int)pLeftContext->count : 0;
    const int nRight = bRightSeries ? (int)pRightContext->count : 0;
    const int n = nLeft > nRight ? nLeft : nRight;
    // An operand's own array may become the result's: each cell is read
    // before the same cell is written.
    const FormulaCell* pLeft = bLeftSeries ? pLeftContext->array : NULL;
    const FormulaCell* pRight = bRightSeries ? pRightContext->array : NULL;
    FormulaCell* pOut = ResultArray(pResult, n, bLeftSeries ? pLeftContext : NULL, bRightSeries ? pRightContext : NULL);
    if (pOut == NULL)
        return ARRAY_MARK;
    int nFirst = -1;
    if (pLeft != NULL && pRight != NULL)
    {
        const int nBoth = nLeft < nRight ? nLeft : nRight;
        int i = 0;
        // Up to the first computed cell, then the rest without that search.
        for (; i < nBoth && nFirst < 0; i++)
        {
            const double a = pLeft[i].value;
            const double b = pRight[i].value;
            double dOut = 0.0;
            if (a != NO_VALUE && b != NO_VALUE && op(a, b, dOut))
                nFirst = i;
            else
                dOut = 0.0;
            pOut[i].value = dOut;
        }
        // The operations are pure: a cell without value is computed too
        // and its result dropped, which keeps the loop free of branches.
        for (; i < nBoth; i++)
        {
            const double a = pLeft[i].value;
            const double b = pRight[i].value;
            double dOut = 0.0;
            const bool bDone = op(a, b, dOut);
            pOut[i].value = bDone & (a != NO_VALUE) & (b != NO_VALUE) ? dOut : 0.0;
        }
        for (int i = nBoth; i < n; i++)
            pOut[i].value = 0.0;
    }
    else if (pLeft != NULL)
    {
        const bool bScalarValid = y != NO_VALUE && y != ARRAY_MARK;
        for (int i = 0; i < n; i++)
        {
            const double a = pLeft[i].value;
            double dOut = 0.0;
            if (bScalarValid && a != NO_VALUE && op(a, y, dOut))
            {
                if (nFirst < 0)
                    nFirst = i;
            }
            else
                dOut = 0.0;
            pOut[i].value = dOut;
        }
    }
    else
    {
        const bool bScalarValid = x != NO_VALUE && x != ARRAY_MARK;
        for (int i = 0; i < n; i++)
        {
            const double b = pRight[i].value;
            double dOut = 0.0;
            if (bScalarValid && b != NO_VALUE && op(x, b, dOut))
            {
                if (nFirst < 0)
                    nFirst = i;
            }
            else
                dOut = 0.0;
            pOut[i].value = dOut;
        }
    }
    if (nFirst > 0)
        MarkLeading(pOut, nFirst);
    return ARRAY_MARK;
}

// One operand (the left child; the right one for NOT). Op(x, &out) returns
// false outside the operation's domain.
template <class Op>
long double Unary(FormulaNode* pNode, FormulaOperand* pResult, CExpression* pExpr, double* pValue,
                  FormulaOperand* pContext, bool bRightChild, int nDomainError, Op op)
{
    const double x = (double)pExpr->Evaluate(bRightChild ? pNode->right : pNode->left, pContext);
    *pValue = x;
    if (!IsSeries(x, pContext))
    {
        if (x == NO_VALUE || x == ARRAY_MARK)
            return 0.0;
        double dOut = 0.0;
        if (!op(x, dOut))
        {
            if (nDomainError != 0)
                ReportEvaluationError(pResult, nDomainError);
            return 0.0;
        }
        return dOut;
    }
    if (pResult == NULL)
        return 0.0;
    const int n = (int)pContext->count;
    const FormulaCell* pIn = pContext->array;
    FormulaCell* pOut = ResultArray(pResult, n, pContext, NULL);
    if (pOut == NULL)
        return ARRAY_MARK;
    int nFirst = -1;
    for (int i = 0; i < n; i++)
    {
        const double a = pIn[i].value;
        double dOut = 0.0;
        if (a != NO_VALUE && op(a, dOut))
        {
            if (nFirst < 0)
                nFirst = i;
        }
        else
            dOut = 0.0;
        pOut[i].value = dOut;
    }
    if (nFirst > 0)
        MarkLeading(pOut, nFirst);
    return ARRAY_MARK;
}

#define BINARY_HANDLER(name, expr)                                                                                    \
    long double name(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double* pLeftValue,           \
                     double* pRightValue, FormulaOperand* pLeftContext, FormulaOperand* pRightContext)               \
    {                                                                                                                 \
        return Binary(pNode, pContext, pExpr, pLeftValue, pRightValue, pLeftContext, pRightContext,                  \
                      [](double x, double y, double& out) -> bool { expr; });                                         \
    }

#define UNARY_HANDLER(name, right, error, expr)                                                                       \
    long double name(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double* pLeftValue,           \
                     double* pRightValue, FormulaOperand* pLeftContext, FormulaOperand* pRightContext)               \
    {                                                                                                                 \
        UNUSED(pRightValue);                                                                                          \
        UNUSED(pRightContext);                                                                                        \
        return Unary(pNode, pContext, pExpr, pLeftValue, pLeftContext, right, error,                                  \
                     [](double x, double& out) -> bool { expr; });                                                    \
    }

BINARY_HANDLER(AddHandler, out = x + y; return true)
BINARY_HANDLER(SubHandler, out = x - y; return true)
BINARY_HANDLER(MulHandler, out = x * y; return true)
// Division by zero gives 0 quietly: formulas rely on it.
BINARY_HANDLER(DivHandler, if (y == 0.0) return false; out = x / y; return true)
BINARY_HANDLER(PowHandler, out = pow(x, y); return true)
BINARY_HANDLER(LtHandler, out = x < y ? 1.0 : 0.0; return true)
BINARY_HANDLER(GtHandler, out = x > y ? 1.0 : 0.0; return true)
BINARY_HANDLER(EqHandler, out = x == y ? 1.0 : 0.0; return true)
BINARY_HANDLER(GeHandler, out = x >= y ? 1.0 : 0.0; return true)
BINARY_HANDLER(LeHandler, out = x <= y ? 1.0 : 0.0; return true)
BINARY_HANDLER(NeHandler, out = x != y ? 1.0 : 0.0; return true)
BINARY_HANDLER(OrHandler, out = (x != 0.0 || y != 0.0) ? 1.0 : 0.0; return true)
BINARY_HANDLER(AndHandler, out = (x != 0.0 && y != 0.0) ? 1.0 : 0.0; return true)

UNARY_HANDLER(AbsHandler, false, 0, out = fabs(x); return true)
UNARY_HANDLER(NotHandler, true, 0, out = x == 0.0 ? 1.0 : 0.0; return true)
UNARY_HANDLER(SinHandler, false, 0, out = sin(x); return true)
UNARY_HANDLER(CosHandler, false, 0, out = cos(x); return true)
UNARY_HANDLER(ExpHandler, false, 0, out = exp(x); return true)
UNARY_HANDLER(TanHandler, false, 0, out = tan(x); return true)
UNARY_HANDLER(CotHandler, false, 0, out = 1.0 / tan(x); return true)
UNARY_HANDLER(AsinHandler, false, 0, out = asin(x); return true)
UNARY_HANDLER(AcosHandler, false, 0, out = acos(x); return true)
UNARY_HANDLER(AtanHandler, false, 0, out = atan2(x, 1.0); return true)
UNARY_HANDLER(SqrtHandler, false, FORMULA_ERR_LOG_ARGUMENT, if (x < 0.0) return false; out = sqrt(x); return true)
UNARY_HANDLER(LogxHandler, false, FORMULA_ERR_LOG_ARGUMENT, if (x <= 0.0) return false; out = log(x); return true)

long double NumberHandler(FormulaNode* pNode, FormulaOperand*, CExpression*, double*, double*, FormulaOperand*,
                          FormulaOperand*)
{
    return pNode->value.number;
}

long double SeparatorHandler(FormulaNode*, FormulaOperand*, CExpression*, double*, double*, FormulaOperand*,
                             FormulaOperand*)
{
    return 0.0;
}

} // namespace

void RegisterOperatorHandlers(FormulaNodeHandler* pTable)
{
    pTable[FNODE_ADD] = AddHandler;
    pTable[FNODE_SUB] = SubHandler;
    pTable[FNODE_MUL] = MulHandler;
    pTable[FNODE_DIV] = DivHandler;
    pTable[FNODE_POW] = PowHandler;
    pTable[FNODE_LT] = LtHandler;
    pTable[FNODE_GT] = GtHandler;
    pTable[FNODE_EQ] = EqHandler;
    pTable[FNODE_GE] = GeHandler;
    pTable[FNODE_LE] = LeHandler;
    pTable[FNODE_NE] = NeHandler;
    pTable[FNODE_OR] = OrHandler;
    pTable[FNODE_AND] = AndHandler;
    pTable[FNODE_ABS] = AbsHandler;
    pTable[FNODE_NOT] = NotHandler;
    pTable[FNODE_SIN] = SinHandler;
    pTable[FNODE_COS] = CosHandler;
    pTable[FNODE_EXP] = ExpHandler;
    pTable[FNODE_SQRT] = SqrtHandler;
    pTable[FNODE_LOGX] = LogxHandler;
    pTable[FNODE_TAN] = TanHandler;
    pTable[FNODE_COT] = CotHandler;
    pTable[FNODE_ASIN] = AsinHandler;
    pTable[FNODE_ACOS] = AcosHandler;
    pTable[FNODE_ATAN] = AtanHandler;
    pTable[FNODE_NUMBER] = NumberHandler;
    pTable[FNODE_STATEMENTS] = SeparatorHandler;
}
