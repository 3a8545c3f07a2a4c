// One entry of the condition alarm list: its conditions, the securities it
// watches and its switch; the entries live with whoever started the
// monitor and must outlive it.
#pragma once
#include "calc/CalcRecords.h"

class StockEntry;

struct AlarmEntry
{
    GridCalcOptions* options;              // condition or groups; date1 the reference date, date2 the bar count N
    CArray<StockEntry*, StockEntry*> securities;
    volatile LONG enabled;                 // 0: skipped; the alarm window's answer 0 clears it
    volatile LONG passes;                  // completed passes, counted on the first entry
    long groupFrom;                        // the entry's groups in the monitor's array: [groupFrom, groupTo)
    long groupTo;
    long period;                           // seconds between the starts of two passes (the first entry's)

    AlarmEntry() : options(NULL), enabled(1), passes(0), groupFrom(0), groupTo(0), period(0) {}
};

typedef CArray<AlarmEntry*, AlarmEntry*> AlarmEntryList;
