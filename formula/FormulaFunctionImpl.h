// The contract between the evaluator and the implementations of the
// built-in functions: an implementation receives the calling formula, the
// call's argument nodes, the evaluation context and a status word (-1 on
// entry); it returns its number, or FORMULA_ARRAY_MARK with the series left
// in the context, and writes 0 to the status when it has no result.
#pragma once
#include "formula/FormulaCell.h"

class CExpressionBase;
class FormulaParamList;
struct FormulaOperand;

typedef FormulaCell (*FormulaFunctionImpl)(CExpressionBase* pExpr, FormulaParamList* pParams, FormulaOperand* pContext,
                                           long* pStatus);
