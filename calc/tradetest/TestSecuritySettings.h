// TestSecuritySettings (kind 2): the securities a test runs over, its
// capital and a formula with its condition. The entries belong to the
// market tables; loading resolves each stored code through the lookup
// callback.
#pragma once
#include "calc/tradetest/FormulaConditionRef.h"
#include "calc/tradetest/TestSettings.h"
#include <vector>

class StockEntry;

class TestSecuritySettings : public TestSettings
{
public:
    // The entry of a six-character code and a market type, or null.
    typedef StockEntry* (*LookupProc)(LPCSTR lpszCode, WORD wMarketType);

    TestSecuritySettings() : TestSettings(2) {}
    TestSecuritySettings(const TestSecuritySettings&) = default;
    TestSecuritySettings& operator=(const TestSecuritySettings&) = default;
    void CopyFrom(const TestSecuritySettings& other) { *this = other; }

    // The six numbers, the capital, the formula reference, int32 count and
    // per security its code (CString of six characters) and market type
    // (int16), then the test-wide cost rate (loading sets it). A count that
    // the archive's bytes cannot hold throws.
    void Serialize(CArchive& ar) override;

    long m_lValue1 = 1;
    short m_nValue2 = 30;
    long m_lValue3 = 1;
    short m_nValue4 = 10;
    long m_lValue5 = 1;
    long m_lValue6 = 0;
    FormulaConditionRef m_formula;
    double m_dCapital = 100000.0;
    LookupProc m_pfnLookup = NULL;
    std::vector<StockEntry*> m_entries;   // not owned; null for an unknown code
};
