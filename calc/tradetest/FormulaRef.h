// FormulaRef: the formula a trading-system test refers to, with two
// numbers of its own (a: 6, b: 1). The formula lives in the program's
// formula table and is not owned. It is the kind-1 test settings record.
#pragma once
#include "calc/tradetest/TestSettings.h"

class CArchive;
class CExpression;

class FormulaRef : public TestSettings
{
public:
    FormulaRef() : TestSettings(1) {}
    FormulaRef(const FormulaRef&) = default;
    FormulaRef& operator=(const FormulaRef&) = default;
    void CopyFrom(const FormulaRef& other) { *this = other; }

    // The program's formula table's formula of the name and kind, or null.
    static CExpression* FindFormula(CString strName, int nKind);

    CExpression* m_pFormula = NULL;
    long m_lA = 6;
    long m_lB = 1;

    // The name of the formula's kind ("技术指标" ... "五彩Ｋ线"); empty for
    // another kind or without a formula.
    CString GetKindName() const;
    // "(" + the current parameter values + ")": "%.2f" less one trailing
    // "0", and then, when another "0" ends it, that and the point (5.00 ->
    // 5, 5.50 -> 5.5, 5.10 -> 5.1); "(" for a formula without parameters,
    // empty without a formula.
    CString GetParamText() const;
    // Name (CString, empty without a formula), kind (uint8), b, a (int32).
    // Loading looks the formula up by name and kind in the program's
    // formula table and keeps null when it is not there.
    void Serialize(CArchive& ar) override;
};
