/*
 * Maps a period code to minutes through a fixed switch; a month counts as 30 days, 30 * 1440 =
 * 43200.
 */
#include "datastore/PeriodMinutes.h"

int GetPeriodMinutes(int nPeriodCode)
{
    switch (nPeriodCode)
    {
    case 16:
    case 32: return 1440;
    case 48: return 5;
    case 64: return 15;
    case 80: return 30;
    case 96: return 60;
    case 112: return 120;
    case 128: return 10080;
    case 144: return 43200;
    default: return nPeriodCode;
    }
}
