// The least-squares line through the bars [a, i] of a series, as FORCAST
// and SLOPE fit it: x is the bar's index in the data, y its value; bars
// without value stay out of the sums, and n (the period) is the point
// count whatever the number of bars with a value. The sums are taken
// afresh for every window, in bar order.
#pragma once
#include "formula/FormulaCell.h"

// The slope (or, with bForecast, the line's value at x = i) into *pOut;
// false when the window has no bar with a value or its points lie on one
// x (the denominator n * Sxx - Sx * Sx is 0). Bars at or past nCount have
// no value.
inline bool FitRegressionLine(const FormulaCell* s, int nCount, int a, int i, double n, bool bForecast,
                              double* pOut)
{
    double Sy = 0.0, Sx = 0.0, Sxx = 0.0, Sxy = 0.0;
    bool bAny = false;
    const int nLast = i < nCount ? i : nCount - 1;
    for (int b = a; b <= nLast; b++)
    {
        const double y = s[b].value;
        if (y == FORMULA_NO_VALUE)
            continue;
        const double x = b;
        Sy += y;
        Sx += x;
        Sxx += x * x;
        Sxy += x * y;
        bAny = true;
    }
    if (!bAny)
        return false;
    const double dDenominator = n * Sxx - Sx * Sx;
    if (dDenominator == 0.0)
        return false;
    const double dSlope = (n * Sxy - Sx * Sy) / dDenominator;
    *pOut = bForecast ? i * dSlope + (Sy / n - dSlope * Sx / n) : dSlope;
    return true;
}
