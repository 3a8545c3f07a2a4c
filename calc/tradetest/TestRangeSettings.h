// TestRangeSettings (kind 3): the line of the formula a test follows, the
// condition it is held to and the numbers around it; its archive carries
// the test-wide start and end dates.
#pragma once
#include "base/SelectConditionItem.h"
#include "calc/tradetest/TestSettings.h"

class FormulaRef;

class TestRangeSettings : public TestSettings
{
public:
    TestRangeSettings();
    TestRangeSettings(const TestRangeSettings&) = default;
    TestRangeSettings& operator=(const TestRangeSettings&) = default;
    void CopyFrom(const TestRangeSettings& other) { *this = other; }

    // Takes the line of the referenced formula: the condition becomes
    // {0, "5", "5"}; the formula, found by name and kind in the program's
    // formula table, gives its output line names; without any the line name
    // is the default, else the last name decides (an empty one giving the
    // default).
    void SetLineFromFormula(const FormulaRef& ref, LPCSTR lpszDefaultLine);

    // int32, the test-wide start and end dates (loading sets them), int32,
    // the line name, the condition, int16, float, int16, float, int32,
    // int16.
    void Serialize(CArchive& ar) override;

    long m_lValue1 = 0;
    long m_lValue2 = 0;
    CString m_strLine;
    ConditionOperand m_condition;
    short m_nValue3 = 0;
    float m_fValue4 = 30.0f;
    short m_nValue5 = 0;
    float m_fValue6 = 50.0f;
    long m_lValue7 = 0;
    short m_nValue8 = 10;
};
