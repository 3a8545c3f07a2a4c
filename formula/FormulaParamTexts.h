// The parameter values of a formula as a short text: each value truncated
// to an integer, joined by ",".
#pragma once
#include "fw/afx.h"

class CExpression;

// The values of the formula's parameters (else its enclosing formula's),
// in insertion order; empty without either or for null.
CString FormatParamValues(const CExpression* pFormula);
