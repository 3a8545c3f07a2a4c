// Strength, change and turnover columns.
#include "grid/analysis/IntensityColumns.h"
#include "grid/analysis/ReportColumnParams.h"
#include "formula/KqDataSource.h"
#include "calc/CalcRecords.h"

#include <vector>

namespace {

bool IsValid(double d)
{
    return d != FORMULA_NO_VALUE && d != FORMULA_NO_VALUE_LOW;
}

// The values of a data array of the source, null without bars.
std::vector<double> ArrayOf(const CKqDataSource* pSource, int nId)
{
    std::vector<double> values;
    const FormulaCell* pCells = pSource != NULL ? pSource->GetDataArray(nId) : NULL;
    if (pCells == NULL)
        return values;
    values.reserve((size_t)pSource->GetBarCount());
    for (long i = 0; i < pSource->GetBarCount(); ++i)
        values.push_back(pCells[i].value);
    return values;
}

long DaysOf(void* pUserData)
{
    const long nDays = ReportColumnParams::ReadLength(pUserData, 1);
    return nDays > 0 ? nDays : 1;
}

} // namespace

double IntensityOfCloses(const double* pCloses, int nCount, int nDays)
{
    if (pCloses == NULL || nCount <= 0 || nDays <= 0)
        return CALC_NO_VALUE;
    const int nFirst = nCount > nDays ? nCount - nDays : 0;
    double dRises = 0.0, dFalls = 0.0, dPrevious = 0.0;
    int nValid = 0;
    for (int i = nFirst; i < nCount; ++i)
    {
        if (!IsValid(pCloses[i]))
            continue;
        if (nValid > 0)
        {
            const double d = pCloses[i] - dPrevious;
            if (d > 0)
                dRises += d;
            else
                dFalls += d;
        }
        dPrevious = pCloses[i];
        ++nValid;
    }
    if (nValid < 2 || dRises - dFalls == 0.0)
        return CALC_NO_VALUE;
    return (dRises + dFalls) / (dRises - dFalls) * 100.0;
}

double ChangePercentOf(const double* pOpens, const double* pCloses, int nCount, int nDays)
{
    if (pOpens == NULL || pCloses == NULL || nCount <= 0 || nDays <= 0)
        return CALC_NO_VALUE;
    const int nFirst = nCount > nDays ? nCount - nDays : 0;
    const double dOpen = pOpens[nFirst], dClose = pCloses[nCount - 1];
    if (!IsValid(dOpen) || !IsValid(dClose) || dOpen == 0.0)
        return CALC_NO_VALUE;
    return (dClose - dOpen) / dOpen * 100.0;
}

double TurnoverPercentOf(const double* pVolumes, int nCount, int nDays, double dShareLots)
{
    if (pVolumes == NULL || nCount <= 0 || nDays <= 0 || !IsValid(dShareLots) || dShareLots <= 0.0)
        return CALC_NO_VALUE;
    const int nFirst = nCount > nDays ? nCount - nDays : 0;
    double dSum = 0.0;
    for (int i = nFirst; i < nCount; ++i)
        if (IsValid(pVolumes[i]))
            dSum += pVolumes[i];
    return dSum / dShareLots * 100.0;
}

double* ComputeIntensity(double* pOut, void* pContext, void* pUserData, void*, long*)
{
    const std::vector<double> closes = ArrayOf((const CKqDataSource*)pContext, DATA_ID_CLOSE);
    *pOut = IntensityOfCloses(closes.data(), (int)closes.size(), (int)DaysOf(pUserData));
    return pOut;
}

double* ComputeChangePercent(double* pOut, void* pContext, void* pUserData, void*, long*)
{
    const CKqDataSource* pSource = (const CKqDataSource*)pContext;
    const std::vector<double> opens = ArrayOf(pSource, DATA_ID_OPEN);
    const std::vector<double> closes = ArrayOf(pSource, DATA_ID_CLOSE);
    *pOut = opens.size() == closes.size()
                ? ChangePercentOf(opens.data(), closes.data(), (int)closes.size(), (int)DaysOf(pUserData))
                : CALC_NO_VALUE;
    return pOut;
}

double* ComputeTurnoverPercent(double* pOut, void* pContext, void* pUserData, void*, long*)
{
    CKqDataSource* pSource = (CKqDataSource*)pContext;
    *pOut = CALC_NO_VALUE;
    if (pSource == NULL)
        return pOut;
    const std::vector<double> volumes = ArrayOf(pSource, DATA_ID_VOLUME);
    // The share base: the tradable shares in lots, as the volumes are.
    *pOut = TurnoverPercentOf(volumes.data(), (int)volumes.size(), (int)DaysOf(pUserData),
                              pSource->GetCapitalField100().value);
    return pOut;
}
