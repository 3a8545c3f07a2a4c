// The evaluator of compiled formulas: a table of node handlers by node
// code, filled once, and the rule for nodes without a handler (names and
// literals). CExpression::Evaluate is the entry point of the built-ins; the
// walk itself (operators, chains, a formula's root) calls
// EvaluateFormulaNode, one virtual call less for every node.
#pragma once
#include "fw/afx.h"

class CExpression;
class CExpressionBase;
class CExpValue;
struct FormulaNode;
struct FormulaOperand;

// A node handler: the node, its context, the formula, the two child values
// (out) and the two child contexts; returns the node's value, or
// FORMULA_ARRAY_MARK with the series left in the context.
typedef long double (*FormulaNodeHandler)(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr,
                                          double* pLeftValue, double* pRightValue, FormulaOperand* pLeftContext,
                                          FormulaOperand* pRightContext);

// The same node's value as the evaluator's own walk takes it: in a
// register, not as a long double through memory. The operators' handlers
// are made of these (the handler returns what the value function gives).
typedef double (*FormulaNodeValue)(FormulaNode* pNode, FormulaOperand* pContext, CExpression* pExpr,
                                   double* pLeftValue, double* pRightValue, FormulaOperand* pLeftContext,
                                   FormulaOperand* pRightContext);

// The handler of a node code; null for codes above 254 and codes without
// one. The table is built once, safely across threads.
FormulaNodeHandler GetOperatorHandler(int nCode);

// Evaluates the node of the formula in the context (either may be null).
double EvaluateFormulaNode(CExpression* pExpr, FormulaNode* pNode, FormulaOperand* pContext);

// The node's value as the formula's Evaluate gives it, for the built-ins'
// arguments: a compiled formula's node goes to EvaluateFormulaNode straight
// (its Evaluate does no more), and the value comes back in a register, not
// as the long double the virtual call returns through memory.
double EvaluateNodeValue(CExpressionBase* pExpr, FormulaNode* pNode, FormulaOperand* pContext);

// Calls the function of a call node in the context (the built-in itself;
// no copy of the call is looked for).
double EvaluateCallNode(FormulaNode* pCallNode, CExpression* pExpr, FormulaOperand* pContext);

// Reports the error unless the context is given without the strict flag.
void ReportEvaluationError(FormulaOperand* pContext, int nCode);

// Turns the items after the first of a comma list into values attached to
// the owner (each a sub-formula of the owner's formula).
void SplitListIntoValues(CExpValue* pOwner, FormulaNode* pList, FormulaOperand* pContext);
