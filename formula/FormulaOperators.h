// The handlers of the arithmetic, comparison, logic and elementary math
// nodes, the number constant and the statement separator. Every operation
// works on two scalars or, in one pass, on whole series.
#pragma once
#include "formula/FormulaEvaluator.h"

// Registers the handlers of this module into a 256-entry table.
void RegisterOperatorHandlers(FormulaNodeHandler* pTable);
// Registers the value functions the operators' handlers are made of (the
// binary and unary codes) into a 256-entry table.
void RegisterOperatorValues(FormulaNodeValue* pTable);

// The operation of a binary node code on its two evaluated operands (a
// scalar value, or FORMULA_ARRAY_MARK with the series in the context) into
// the result context: a scalar, or FORMULA_ARRAY_MARK with the series in
// pResult (which may take over an operand's own array). Series cells
// before the first computed one have no value, later ones that are not
// computed hold 0; a result computed nowhere is 0 throughout.
double CombineOperands(int nCode, double x, FormulaOperand* pLeftContext, double y,
                       FormulaOperand* pRightContext, FormulaOperand* pResult);
// The same for a unary node code and its one operand.
double TransformOperand(int nCode, double x, FormulaOperand* pContext, FormulaOperand* pResult);
// The child a unary node takes its operand from (NOT the right one, the
// others the left one).
FormulaNode* UnaryOperandNode(FormulaNode* pNode);
