// TestRuleSettings (kind 4): the numbers of a test's rules: an int32, four
// more, three floats and four 16-bit values.
#pragma once
#include "calc/tradetest/TestSettings.h"

class TestRuleSettings : public TestSettings
{
public:
    TestRuleSettings() : TestSettings(4) {}
    TestRuleSettings(const TestRuleSettings&) = default;
    TestRuleSettings& operator=(const TestRuleSettings&) = default;
    void CopyFrom(const TestRuleSettings& other) { *this = other; }

    // The int32, the seven 32-bit values, the four int16, in order.
    void Serialize(CArchive& ar) override;

    long m_lValue1 = 1;
    long m_alValues[4] = {0, 0, 0, 0};
    float m_afValues[3] = {20.0f, 10.0f, 4.0f};
    short m_anValues[4] = {4, 4, 10, 20};
};
