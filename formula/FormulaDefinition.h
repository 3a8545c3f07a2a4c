// FormulaDefinition: a formula as an outside module hands it over (the
// formula manager's definition record): the definition type, the
// parameters with their bounds and values, and four texts. A formula is
// filled from it by CExpression::CopyFromDefinition.
#pragma once
#include "fw/afx.h"

// Definition types and the kind and style they give a formula.
enum
{
    FORMULA_DEFINITION_EXPLORER = 0,   // screening, style 0
    FORMULA_DEFINITION_SYSTEM = 1,     // trading system, style 0
    FORMULA_DEFINITION_MAIN = 3,       // indicator in the main figure (style 8)
    FORMULA_DEFINITION_PANE = 4,       // indicator in a pane of its own (style 16)
    FORMULA_DEFINITION_KCOLOR = 5,     // colour K-line, style 0
};

struct FormulaDefinitionType
{
    long nType;
};

struct FormulaDefinitionParam
{
    float fLower;
    float fUpper;
    float fValue;
    CString strName;   // an empty name adds no parameter
};

struct FormulaDefinition
{
    const FormulaDefinitionType* pType;     // null: the record carries no type
    const FormulaDefinitionParam* pParams;  // nParams entries
    int nParams;
    // Null: the text is not carried (the formula keeps its own).
    LPCSTR pszSource;
    LPCSTR pszFullName;
    LPCSTR pszDescription;
    LPCSTR pszComment;
};
