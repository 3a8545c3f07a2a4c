// PhaseSortParam: what the period-ranking dialog hands to the page frame
// (and the frame to the interval report) with "Compile Data" 70: the
// interval, the ranking kind, the precise ex-rights switch, the range and
// the user formula. Valid only during the call.
#pragma once
#include "fw/afx.h"

class CExpression;

struct PhaseSortParam
{
    long lEndDate;          // yyyymmdd
    long lBeginDate;        // yyyymmdd
    long lKind;             // 29913-29917
    long lPreciseExRights;  // the check box's state
    CPtrArray* pRange;      // TextIdPair*, the dialog's
    CExpression* pFormula;  // the user formula, or null
};
