// Strength, change and turnover columns: QIANGDU, ZHANGDIEFUDU and
// HUANSHOULV called with the column's parameter list; the plain-array
// forms compute the same figures over arrays of doubles.
#include "grid/analysis/IntensityColumns.h"
#include "grid/analysis/ReportColumnCall.h"
#include "formula/BuiltinFunctions.h"
#include "formula/IntervalStatistics.h"

// Computes strength, change and turnover figures in two forms. The plain-array functions pass the
// caller's data to the Tail functions, for change and turnover wrapped in an IntervalBars. The
// column callbacks forward their arguments unchanged to ReportColumnCall, whose template argument
// selects the formula function.
double IntensityOfCloses(const double* pCloses, int nCount, int nDays)
{
    return TailStrength(pCloses, nCount, nDays);
}

double ChangePercentOf(const double* pOpens, const double* pCloses, int nCount, int nDays)
{
    IntervalBars b;
    // Only the pointers are stored, so both arrays must hold nCount values and outlive the call.
    b.open = pOpens;
    b.close = pCloses;
    b.count = nCount;
    return TailChange(b, nDays);
}

double TurnoverPercentOf(const double* pVolumes, int nCount, int nDays, double dShareLots)
{
    IntervalBars b;
    b.volume = pVolumes;
    b.count = nCount;
    // Must be in the same unit as the volumes, since the result is their ratio.
    b.capital100 = dShareLots;
    return TailTurnover(b, nDays);
}

double* ComputeIntensity(double* pOut, void* pContext, void* pUserData, void* pParams, long* pnCode)
{
    return ReportColumnCall<FnQiangDu>(pOut, pContext, pUserData, pParams, pnCode);
}

double* ComputeChangePercent(double* pOut, void* pContext, void* pUserData, void* pParams, long* pnCode)
{
    return ReportColumnCall<FnZhangDieFuDu>(pOut, pContext, pUserData, pParams, pnCode);
}

double* ComputeTurnoverPercent(double* pOut, void* pContext, void* pUserData, void* pParams, long* pnCode)
{
    return ReportColumnCall<FnHuanShouLv>(pOut, pContext, pUserData, pParams, pnCode);
}
