// The handlers of the arithmetic, comparison, logic and elementary math
// nodes, the number constant and the statement separator. Every operation
// works on two scalars or, in one pass, on whole series.
#pragma once
#include "formula/FormulaEvaluator.h"

// Registers the handlers of this module into a 256-entry table.
void RegisterOperatorHandlers(FormulaNodeHandler* pTable);
