// TestGridSettings (kind 5): the parameter grid of an optimisation run,
// owned and copied deeply.
#pragma once
#include "calc/tradetest/ParamGrid.h"
#include "calc/tradetest/TestSettings.h"

class TestGridSettings : public TestSettings
{
public:
    TestGridSettings() : TestSettings(5) {}
    TestGridSettings(const TestGridSettings&) = delete;
    TestGridSettings& operator=(const TestGridSettings&) = delete;
    void CopyFrom(const TestGridSettings& other) { m_grid.CopyFrom(other.m_grid); }

    // The grid's archive.
    void Serialize(CArchive& ar) override { m_grid.Serialize(ar); }

    ParamGrid m_grid;
};
