// The exchange calculation: one formula over one security's bars in a date
// window, up to three of its output lines copied into the parameter block's
// series holder. It runs on the caller's thread with the batch worker's
// data reader and data source, so only while no batch worker runs.
#pragma once
#include "calc/ExchCalcParam.h"

// Result codes of QovExchCalc.
enum
{
    EXCH_CALC_OK = 0,
    EXCH_CALC_COPY_FAILED = 1,     // a series could not be copied, an exception, or a batch worker runs
    EXCH_CALC_NO_BARS = 100,       // no bars, or none up to the end date
    EXCH_CALC_BAD_REQUEST = 101,   // null block or key, or a period GetPeriodTypeInfo rejects
    EXCH_CALC_NO_LINE = 103,       // the formula produced no main line
};

// The window: from the first bar at or after the begin date (bar 0 when
// there is none or it lies after the end bar) to the first bar at or after
// the end date (the last bar when every bar lies before it). *pFirstBar
// points to the window's first bar; the main line's cells of the window go
// to series 0, the second and third lines' (when they exist and are not
// empty) to series 1 and 2.
int QovExchCalc(ExchCalcParam* pParam);
