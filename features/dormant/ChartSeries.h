// ChartSeries: one integer time series of the server monitor's chart
// windows: its multiplier onto the shared value axis, colour and values.
#pragma once
#include "fw/FwDefs.h"
#include <vector>

struct ChartSeries
{
    long lMultiplier = 1;
    COLORREF crColor = RGB(100, 200, 250);
    std::vector<long> values;

    ChartSeries() = default;
    ChartSeries(long lMul, COLORREF cr, std::vector<long> v) : lMultiplier(lMul), crColor(cr), values(std::move(v)) {}
};
