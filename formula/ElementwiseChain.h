// ElementwiseChain: a tree of element-wise operators (a + b * c, (x - y) /
// z * 100) evaluated as one: its leaves (calls, names, numbers and every
// other node) are evaluated once each, in the order the operators would
// evaluate them, and then, when the leaves' series are all as long, every
// operator runs block by block over the bars into small scratch rows, so
// that no whole-series temporary is made and the result is written in one
// pass. The values are those of the operators one by one, bit for bit;
// where one-by-one evaluation is needed to say so (series of different
// lengths, an inner operator computed at no bar), the chain is evaluated
// one operator at a time over whole series, as the handlers do. The
// recursive averages among the leaves run side by side once all leaves are
// evaluated (RecursionBatch); an operator of two such averages alone is a
// chain too. Where the chain is two averages, their operator and at most
// one operator of that with a number (SMA(A,6,1)/SMA(B,6,1)*100), the
// operators step each bar in the averages' own loop.
#pragma once
#include "fw/afx.h"

class CExpression;
struct FormulaNode;
struct FormulaOperand;

class ElementwiseChain
{
public:
    // Whether the node is an element-wise operator one of whose operands
    // is one too, or a binary one of two recursive averages.
    static bool Heads(const FormulaNode* pNode);
    // Whether the node is a binary operator (but a division) of two
    // recursive averages alone, whose steps and its own a batch current
    // around its evaluation takes when armed with the node (RecursionBatch::
    // Combine).
    static bool Combines(const FormulaNode* pNode);
    // Whether the tree is one chain whose leaves are names and numbers
    // alone (MACD:(DIF-DEA)*2;): evaluating its leaves reads no value of
    // theirs (a name lends its line), so that the series they name may be
    // computed block by block as the chain runs (RecursionBatch::LendTo).
    static bool WholeOfNames(const FormulaNode* pNode);
    // Evaluates the chain the node heads in the context (not null): a
    // scalar, or FORMULA_ARRAY_MARK with the series in the context.
    static double Evaluate(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr);
};
