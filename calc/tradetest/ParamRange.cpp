/*
 * Holds the arithmetic of one parameter's range: FromParameter chooses the limits and step,
 * StepCount and ValueAt walk them, and ApplyTo hands them back to a parameter.
 */
#include "calc/tradetest/ParamRange.h"
#include "formula/NumericValue.h"
#include <math.h>
#include <string.h>
#include <algorithm>

long ParamRange::StepCount() const
{
    if (dStep == 0)
        return 1;
    const double dSteps = (dMax - dMin) / dStep;
    // A count beyond what a long holds (or none at all) is no range.
    if (!(dSteps > -2147483647.0 && dSteps < 2147483646.0))
        return 1;
    // From 0 to 10 by 3 gives 3.33, cut to 3, so 4 values: 0, 3, 6 and 9.
    return (long)dSteps + 1;
}

double ParamRange::ValueAt(long i) const
{
    if (i < 0)
        return dMin;
    return std::min(dMin + i * dStep, dMax);
}

ParamRange ParamRange::FromParameter(LPCSTR lpszName, double dMinimum, double dMaximum, double dValue, double dStep,
                                     bool bVary)
{
    ParamRange range;
    memset(&range, 0, sizeof(range));
    if (lpszName != NULL)
        strncpy(range.szName, lpszName, sizeof(range.szName) - 1);
    range.dMax = dMaximum;
    range.dMin = dMinimum;
    const double dSpan = dMaximum - dMinimum;
    if (bVary && dSpan >= 6)
    {
        // Limits 1 and 100 with a value of 12 give 7 to 17; a value of 3 gives 1 to 8.
        range.dMax = std::min(dValue + 5, dMaximum);
        range.dMin = std::max(dValue - 5, dMinimum);
        range.dStep = 1;
    }
    else if (dStep != 0)
        range.dStep = dStep;
    else
        range.dStep = dSpan != 0 ? dSpan : 1;
    return range;
}

void ParamRange::ApplyTo(CNumericValue* pParameter) const
{
    if (pParameter == NULL)
        return;
    pParameter->SetUpperBound(dMax);
    pParameter->SetLowerBound(dMin);
    pParameter->SetFourth(dStep);
}
