// Packed times of market data, by their number of decimal digits:
// 9 or 10 digits YYMMDDhhmm (YY years since 1990), up to 8 digits YYYYMMDD
// when value / 10000 is at least 1900, else MMDDhhmm of the current local
// year.
#pragma once
#include "fw/FwDefs.h"
#include <time.h>

// The local time of a packed time as a time value (seconds since 1970, by
// the runtime's local-time conversion), or -1 when the day (1-31), month
// (1-12), hour (0-23) or minute (0-59) is out of range.
time_t PackedTimeToTime(long lPacked);
