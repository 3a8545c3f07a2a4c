// ViewCommandParam: the parameter block a page view hands with one of its
// view commands: the history recall (40003: the day of a security, the day
// count of a multi-day chart) and the data-edit window (28729, zeroed).
// Kept in memory only; copied whole.
#pragma once
#include "fw/afx.h"

class StockEntry;

enum
{
    VIEW_COMMAND_HISTORY_RECALL = 40003,
};

struct ViewCommandParam
{
    long lCommand = 0;            // the view command
    long lDate = 0;               // yyyymmdd
    long lValue = 0;              // the sender's own value (the K-line page: the bar)
    long* plDayCount = NULL;      // the day count of the requesting multi-day chart, or null
    StockEntry* pStock = NULL;    // the security
    long alUnused[4] = {0, 0, 0, 0};
};
