// IntervalStatData: the range a chart page hands to the interval statistics
// (its "阶段统计"): the first and last bar dates as the bars hold them, or
// the start and end times hhmm of a selected stretch of the day (0: none).
#pragma once
#include <stdint.h>

struct IntervalStatData
{
    int32_t lStartDate;
    int32_t lEndDate;
    int32_t lStartTime;
    int32_t lEndTime;
};
