// FormulaConditionRef: the formula and condition the securities settings
// of a test carry: a formula name, two numbers, a text and a condition.
// Only stored and copied here.
#pragma once
#include "base/SelectConditionItem.h"

class FormulaConditionRef
{
public:
    CString m_strName;
    long m_lValue = 0;
    short m_nValue = 64;
    CString m_strText;
    ConditionOperand m_condition;

    // Name, int32, int16, text, then the condition.
    void Serialize(CArchive& ar);
};
