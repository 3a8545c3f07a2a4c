// The columns of the strength report: strength, change and turnover over
// the last n daily bars of the calculated security, in percent. Compute
// callbacks of report column definitions; the user data of each is its
// parameter list (ReportColumnParams) holding the day count, which the
// worker replaces by the bar count of the run's interval when a begin date
// is set.
#pragma once
#include "calc/ReportColumnSet.h"

// (rises + falls) / (rises - falls) x 100 over the valid closes of the last
// n bars (falls counted negative); the invalid marker without movement.
double* ComputeIntensity(double* pOut, void* pContext, void* pUserData, void* pParams, long* pnCode);
// The change in percent from the open n bars back to the last close (no
// value when fewer than n bars exist).
double* ComputeChangePercent(double* pOut, void* pContext, void* pUserData, void* pParams, long* pnCode);
// The volume of the last n bars in percent of the tradable shares.
double* ComputeTurnoverPercent(double* pOut, void* pContext, void* pUserData, void* pParams, long* pnCode);

// The same over plain arrays (what the callbacks read from the source).
double IntensityOfCloses(const double* pCloses, int nCount, int nDays);
double ChangePercentOf(const double* pOpens, const double* pCloses, int nCount, int nDays);
// Turnover: the volume of the last nDays bars (in lots, as day bars hold
// it) in percent of the tradable shares, given in lots too: the source's
// GetCapitalField100 (the finance record's 10,000 shares x 100).
double TurnoverPercentOf(const double* pVolumes, int nCount, int nDays, double dShareLots);
