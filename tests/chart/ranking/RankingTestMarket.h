// The market of the ranking tests: the Shanghai index 1A0001 and the
// shares 600000 to 600015 (named N600000 ...), added once per process.
#pragma once
#include "chart/ChartTestSupport.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace rankingtest {

inline std::vector<std::string> ShareCodes()
{
    std::vector<std::string> codes;
    for (int i = 0; i < 16; i++)
    {
        char sz[8];
        snprintf(sz, sizeof(sz), "6000%02d", i);
        codes.push_back(sz);
    }
    return codes;
}

inline void AddMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    charttest::AddMarket(0x1100, {{0, {"1A0001"}}, {1, ShareCodes()}});
}

} // namespace rankingtest
