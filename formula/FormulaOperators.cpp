#include "formula/FormulaOperators.h"
#include "base/Expression.h"
#include "formula/ElementwiseChain.h"
#include "formula/ElementwiseOps.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"

namespace {

const double NO_VALUE = FORMULA_NO_VALUE;
const DWORD PLAIN_CELLS = FORMULA_OPERAND_PLAIN_CELLS;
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

// Two operands evaluated. Op::Apply(x, y, &out) returns false when the
// cell is not computed (division by zero).
template <class Op>
double CombineWith(double x, FormulaOperand* pLeftContext, double y, FormulaOperand* pRightContext,
                   FormulaOperand* pResult)
{
    const bool bLeftSeries = IsSeries(x, pLeftContext);
    const bool bRightSeries = IsSeries(y, pRightContext);
    if (!bLeftSeries && !bRightSeries)
    {
        double dOut = 0.0;
        if (x == NO_VALUE || y == NO_VALUE || x == ARRAY_MARK || y == ARRAY_MARK || !Op::Apply(x, y, dOut))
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
    // An operator computed at no bar holds 0 throughout; the bars past the
    // shorter series' end hold 0.
    bool bStarted = false;
    int nComputed = n;
    if (pLeft != NULL && pRight != NULL)
    {
        nComputed = nLeft < nRight ? nLeft : nRight;
        RunBinary<Op>(pLeft, pRight, pOut, nComputed, bStarted);
    }
    else if (pLeft != NULL)
        RunBinary<Op>(pLeft, y == ARRAY_MARK ? NO_VALUE : y, pOut, n, bStarted);
    else
        RunBinary<Op>(x == ARRAY_MARK ? NO_VALUE : x, pRight, pOut, n, bStarted);
    for (int i = bStarted ? nComputed : 0; i < n; i++)
        pOut[i].value = 0.0;
    return ARRAY_MARK;
}

// One operand evaluated. Op::Apply(x, &out) returns false outside the
// operation's domain; for a single value that reports nDomainError (unless
// 0).
template <class Op>
double TransformWith(double x, FormulaOperand* pContext, FormulaOperand* pResult, int nDomainError)
{
    if (!IsSeries(x, pContext))
    {
        if (x == NO_VALUE || x == ARRAY_MARK)
            return 0.0;
        double dOut = 0.0;
        if (!Op::Apply(x, dOut))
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
    // An operator computed at no bar holds 0 throughout.
    bool bStarted = false;
    RunUnary<Op>(pIn, pOut, n, bStarted);
    if (!bStarted)
    {
        for (int i = 0; i < n; i++)
            pOut[i].value = 0.0;
    }
    return ARRAY_MARK;
}

// The value of every binary code: a chain of operators is evaluated as
// one; a single operator evaluates its two children, then combines them.
double BinaryValue(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double* pLeftValue,
                   double* pRightValue, FormulaOperand* pLeftContext, FormulaOperand* pRightContext)
{
    if (pContext != NULL && ElementwiseChain::Heads(pNode))
        return ElementwiseChain::Evaluate(pNode, pContext, pExpr);
    const double x = (double)EvaluateFormulaNode(pExpr, pNode->left, pLeftContext);
    const double y = (double)EvaluateFormulaNode(pExpr, pNode->right, pRightContext);
    *pLeftValue = x;
    *pRightValue = y;
    return CombineOperands(pNode->code, x, pLeftContext, y, pRightContext, pContext);
}

// The value of every unary code (NOT reads the right child, the others
// the left one).
double UnaryValue(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double* pLeftValue, double*,
                  FormulaOperand* pLeftContext, FormulaOperand*)
{
    if (pContext != NULL && ElementwiseChain::Heads(pNode))
        return ElementwiseChain::Evaluate(pNode, pContext, pExpr);
    const double x = (double)EvaluateFormulaNode(pExpr, UnaryOperandNode(pNode), pLeftContext);
    *pLeftValue = x;
    return TransformOperand(pNode->code, x, pLeftContext, pContext);
}

long double BinaryHandler(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double* pLeftValue,
                          double* pRightValue, FormulaOperand* pLeftContext, FormulaOperand* pRightContext)
{
    return BinaryValue(pNode, pContext, pExpr, pLeftValue, pRightValue, pLeftContext, pRightContext);
}

long double UnaryHandler(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr, double* pLeftValue,
                         double* pRightValue, FormulaOperand* pLeftContext, FormulaOperand* pRightContext)
{
    return UnaryValue(pNode, pContext, pExpr, pLeftValue, pRightValue, pLeftContext, pRightContext);
}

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

double CombineOperands(int nCode, double x, FormulaOperand* pLeftContext, double y,
                       FormulaOperand* pRightContext, FormulaOperand* pResult)
{
    double dValue = 0.0;
    WithBinaryOp(nCode, [&](auto op) {
        dValue = CombineWith<decltype(op)>(x, pLeftContext, y, pRightContext, pResult);
    });
    return dValue;
}

double TransformOperand(int nCode, double x, FormulaOperand* pContext, FormulaOperand* pResult)
{
    double dValue = 0.0;
    WithUnaryOp(nCode, [&](auto op) {
        dValue = TransformWith<decltype(op)>(x, pContext, pResult, UnaryDomainError(nCode));
    });
    return dValue;
}

FormulaNode* UnaryOperandNode(FormulaNode* pNode)
{
    return pNode->code == FNODE_NOT ? pNode->right : pNode->left;
}

void RegisterOperatorHandlers(FormulaNodeHandler* pTable)
{
    for (int nCode = 0; nCode < 255; nCode++)
    {
        if (IsBinaryCode(nCode))
            pTable[nCode] = BinaryHandler;
        else if (IsUnaryCode(nCode))
            pTable[nCode] = UnaryHandler;
    }
    pTable[FNODE_NUMBER] = NumberHandler;
    pTable[FNODE_STATEMENTS] = SeparatorHandler;
}

void RegisterOperatorValues(FormulaNodeValue* pTable)
{
    for (int nCode = 0; nCode < 255; nCode++)
    {
        if (IsBinaryCode(nCode))
            pTable[nCode] = BinaryValue;
        else if (IsUnaryCode(nCode))
            pTable[nCode] = UnaryValue;
    }
}
