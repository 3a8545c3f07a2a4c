// TestSettings: the base of the settings records of a trading-system test.
// Every record starts with its kind byte (1 formula, 2 securities, 3 range
// and line, 4 rules, 5 parameter grid); the base archives only that byte,
// each kind's own Serialize only its fields.
#pragma once
#include "fw/afx.h"

class CArchive;

class TestSettings
{
public:
    explicit TestSettings(BYTE nKind) : m_nKind(nKind) {}
    virtual ~TestSettings() {}

    bool IsKind(BYTE nKind) const { return m_nKind == nKind; }
    BYTE GetKind() const { return m_nKind; }
    // The kind byte.
    virtual void Serialize(CArchive& ar);

protected:
    TestSettings(const TestSettings&) = default;
    TestSettings& operator=(const TestSettings&) = default;

    BYTE m_nKind;
};
