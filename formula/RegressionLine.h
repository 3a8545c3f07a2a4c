// The least-squares line through the bars [a, i] of a series, as FORCAST
// and SLOPE fit it: x is the bar's index in the data, y its value; bars
// without value stay out of the sums, and n (the period) is the point
// count whatever the number of bars with a value. The sums are taken
// afresh for every window, in bar order. Over a window whose every bar
// has a value the sums of x and x * x are whole numbers far below 2^53,
// which the additions form exactly: the dense form takes them from their
// closed forms and gives the same line to the last bit.
#pragma once
#include "formula/FormulaCell.h"

// The line from the window's sums.
inline bool RegressionLineOf(double Sy, double Sx, double Sxx, double Sxy, int i, double n, bool bForecast,
                             double* pOut)
{
    const double dDenominator = n * Sxx - Sx * Sx;
    if (dDenominator == 0.0)
        return false;
    const double dSlope = (n * Sxy - Sx * Sy) / dDenominator;
    *pOut = bForecast ? i * dSlope + (Sy / n - dSlope * Sx / n) : dSlope;
    return true;
}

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
    return RegressionLineOf(Sy, Sx, Sxx, Sxy, i, n, bForecast, pOut);
}

// 0 + 1 + ... + k and 0 + 1 + 4 + ... + k * k for 0 <= k < 1,000,000,
// each factor divided before the product (no 64-bit division, which a
// 32-bit build makes a library call).
inline long long SumUpTo(int k)
{
    return k % 2 == 0 ? (long long)(k / 2) * (k + 1) : (long long)k * ((k + 1) / 2);
}
inline long long SquaresUpTo(int n)
{
    int f1 = n, f2 = n + 1, f3 = 2 * n + 1;
    if (f1 % 2 == 0)
        f1 /= 2;
    else
        f2 /= 2;
    if (f1 % 3 == 0)
        f1 /= 3;
    else if (f2 % 3 == 0)
        f2 /= 3;
    else
        f3 /= 3;
    return (long long)f1 * f2 * f3;
}

// The sums of x and of x * x over the bars a..i (0 <= a <= i): those
// over 0..i less those over 0..a-1; false where they may not be exact
// (bars from 1,000,000 on, or a sum of squares from 2^53 on).
inline bool ExactIndexSums(int a, int i, double* pSx, double* pSxx)
{
    if (a < 0 || a > i || i >= 1000000)
        return false;
    const long long nSx = SumUpTo(i) - (a > 0 ? SumUpTo(a - 1) : 0);
    const long long nSxx = SquaresUpTo(i) - (a > 0 ? SquaresUpTo(a - 1) : 0);
    if (nSxx >= (1LL << 53))
        return false;
    *pSx = (double)nSx;
    *pSxx = (double)nSxx;
    return true;
}

// The same over a window [a, i] of the nCount bars whose every bar has a
// value. Past the bars where the whole numbers stay exact it sums as
// FitRegressionLine does.
inline bool FitDenseRegressionLine(const FormulaCell* s, int nCount, int a, int i, double n, bool bForecast,
                                   double* pOut)
{
    double dSx, dSxx;
    if (i >= nCount || !ExactIndexSums(a, i, &dSx, &dSxx))
        return FitRegressionLine(s, nCount, a, i, n, bForecast, pOut);
    double Sy = 0.0, Sxy = 0.0;
    for (int b = a; b <= i; b++)
    {
        const double y = s[b].value;
        Sy += y;
        Sxy += (double)b * y;
    }
    return RegressionLineOf(Sy, dSx, dSxx, Sxy, i, n, bForecast, pOut);
}

// Four neighbouring windows of L bars, [a, a + L - 1] to [a + 3, a + L + 2],
// of a series with a value at every bar, their sums taken side by side:
// each window still adds its bars in bar order, so each line is the one
// FitDenseRegressionLine fits. pOk[k] tells whether window k gave a line.
// False (nothing written) where the index sums may not be exact.
inline bool FitDenseRegressionLines4(const FormulaCell* s, int a, int L, double n, bool bForecast, double* pOut,
                                     bool* pOk)
{
    // The last window's sums bound the others'; each window's follow from
    // the first one's by whole-number steps.
    double aSx[4], aSxx[4];
    if (!ExactIndexSums(a + 3, a + L + 2, &aSx[3], &aSxx[3]) || !ExactIndexSums(a, a + L - 1, &aSx[0], &aSxx[0]))
        return false;
    long long nSx = (long long)aSx[0], nSxx = (long long)aSxx[0];
    for (int k = 1; k < 3; k++)
    {
        const long long nLeaving = a + k - 1, nEntering = a + k - 1 + L;
        nSx += L;
        nSxx += nEntering * nEntering - nLeaving * nLeaving;
        aSx[k] = (double)nSx;
        aSxx[k] = (double)nSxx;
    }
    double Sy0 = 0.0, Sy1 = 0.0, Sy2 = 0.0, Sy3 = 0.0;
    double Sxy0 = 0.0, Sxy1 = 0.0, Sxy2 = 0.0, Sxy3 = 0.0;
    for (int t = 0; t < L; t++)
    {
        const int b = a + t;
        const double y0 = s[b].value, y1 = s[b + 1].value, y2 = s[b + 2].value, y3 = s[b + 3].value;
        Sy0 += y0;
        Sy1 += y1;
        Sy2 += y2;
        Sy3 += y3;
        Sxy0 += (double)b * y0;
        Sxy1 += (double)(b + 1) * y1;
        Sxy2 += (double)(b + 2) * y2;
        Sxy3 += (double)(b + 3) * y3;
    }
    const double aSy[4] = {Sy0, Sy1, Sy2, Sy3}, aSxy[4] = {Sxy0, Sxy1, Sxy2, Sxy3};
    for (int k = 0; k < 4; k++)
        pOk[k] = RegressionLineOf(aSy[k], aSx[k], aSxx[k], aSxy[k], a + k + L - 1, n, bForecast, &pOut[k]);
    return true;
}
