// IndicatorGroup: one pane of an indicator combination, the pane's main
// indicator ("KLINE" for the main pane) and the indicators drawn over it.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CExpression;

class IndicatorGroup
{
public:
    IndicatorGroup() {}
    // The name of the first formula and one indicator per formula of the
    // array, in order; a null formula gives an empty group, a null array
    // no indicators.
    IndicatorGroup(CExpression* pFormula, const CPtrArray* pIndicators);

    CString name;
    CStringArray indicators;
};
