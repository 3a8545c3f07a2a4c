// The figures of an interval: the last N bars of a security's data summed
// up in one number (first open, last close, extremes, volume and amount,
// dates, change, amplitude, turnover, strength and volume-ratio level).
// The interval built-ins compute them over a data source's arrays and the
// reports' plain-array helpers over arrays of doubles: both read the bars
// in place through BarValues. Each gives FORMULA_NO_VALUE where it has
// none; a bar holding FORMULA_NO_VALUE has no value.
#pragma once
#include "formula/FormulaCell.h"
#include <string.h>

// A series read in place: the values of an array of formula cells or of
// doubles; missing when null.
class BarValues
{
public:
    BarValues() : m_pBase(NULL), m_nStride(0) {}
    BarValues(const FormulaCell* pCells) : m_pBase((const BYTE*)pCells), m_nStride(sizeof(FormulaCell)) {}
    BarValues(const double* pValues) : m_pBase((const BYTE*)pValues), m_nStride(sizeof(double)) {}

    bool Exists() const { return m_pBase != NULL; }
    double operator[](long i) const
    {
        double d;
        memcpy(&d, m_pBase + (size_t)i * m_nStride, sizeof(d));
        return d;
    }

private:
    const BYTE* m_pBase;
    size_t m_nStride;
};

// A security's bars as the interval figures read them (dates yyyymmdd).
struct IntervalBars
{
    BarValues open, high, low, close, volume, amount, date;
    long count = 0;
    // Tradable shares x 100 (CKqDataSource::GetCapitalField100);
    // FORMULA_NO_VALUE_LOW when missing.
    double capital100 = FORMULA_NO_VALUE_LOW;
};

double TailOpen(const IntervalBars& b, long n);        // open of bar count - n, when that is a bar
double TailClose(const IntervalBars& b);               // close of the last bar
double TailHigh(const IntervalBars& b, long n);        // highest high of the last min(n, count) bars
double TailLow(const IntervalBars& b, long n);         // lowest low of the same bars
double TailSum(const BarValues& v, long nCount, long n);   // bars max(count - n, 0) .. count - 1; 0 when empty
double TailBeginDate(const IntervalBars& b, long n);   // date of bar max(count - n, 0); none for n <= 0
double TailEndDate(const IntervalBars& b);             // date of the last bar
double TailChange(const IntervalBars& b, long n);      // (close - open) / open x 100
double TailAmplitude(const IntervalBars& b, long n);   // (high - low) / low x 100
// The volume of the last n bars in percent of the capital. bMarketShare:
// a capital of FORMULA_NO_VALUE is missing too (both give the same number
// whenever both compute).
double TailTurnover(const IntervalBars& b, long n, bool bMarketShare = false);
// Strength of the last n closes: (rises + falls) / (rises - falls) x 100,
// falls counted negative; none without movement.
double TailStrength(const BarValues& closes, long nCount, long n);
// The mean of the volume ratios of the last min(n, count) bars that are
// not 0 (bar i's volume against the five-bar mean before it).
double TailVolumeRatio(const IntervalBars& b, long n);
