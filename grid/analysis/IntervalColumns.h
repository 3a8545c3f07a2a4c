// The columns of the interval report: figures over the last N daily bars of
// the calculated security (the worker cuts the data at the interval's last
// day and writes the interval's bar count as N into the column's parameter
// list). Compute callbacks of report column definitions, and the same over
// plain arrays.
#pragma once
#include "calc/ReportColumnSet.h"

// The result code a column gives for a date: the worker stores its number
// as a text without decimals.
const long INTERVAL_DATE_RESULT = -30000;

// A security's bars as the columns read them; null arrays are missing
// series. Dates are yyyymmdd numbers.
struct IntervalSeries
{
    const double* open = nullptr;
    const double* high = nullptr;
    const double* low = nullptr;
    const double* close = nullptr;
    const double* volume = nullptr;
    const double* amount = nullptr;
    const double* date = nullptr;
    int count = 0;
    double capital100 = 0;   // tradable shares in lots (10,000 shares x 100); FORMULA_NO_VALUE_LOW when unknown
};

// Each gives the invalid marker (CALC_NO_VALUE) where it has no value.
double IntervalOpen(const IntervalSeries& s, long n);          // open of bar count - n
double IntervalClose(const IntervalSeries& s);                 // last close
double IntervalHigh(const IntervalSeries& s, long n);          // highest of the last min(n, count)
double IntervalLow(const IntervalSeries& s, long n);           // lowest of the last min(n, count)
double IntervalSum(const double* pValues, int nCount, long n); // bars max(count - n, 0) .. last
double IntervalAmplitude(const IntervalSeries& s, long n);     // (high - low) / low x 100
double IntervalVolumeRatio(const IntervalSeries& s, long n);   // mean volume ratio of the last bars
double IntervalTurnover(const IntervalSeries& s, long n);      // volume of the last bars in % of capital100
double IntervalBeginDate(const IntervalSeries& s, long n);
double IntervalEndDate(const IntervalSeries& s);

// The callback of a column key ("BetweenOpen" ... "BETWEENENDDATE", as the
// interval report names them; any case); null for any other key.
ReportColumnCompute LookupIntervalColumn(LPCSTR lpszKey);
