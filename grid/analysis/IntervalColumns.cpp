// Interval columns.
#include "grid/analysis/IntervalColumns.h"
#include "grid/analysis/IntensityColumns.h"
#include "grid/analysis/ReportColumnParams.h"
#include "formula/KqDataSource.h"
#include "calc/CalcRecords.h"

#include <cmath>
#include <vector>

namespace {

bool HasValue(double d)
{
    return d != FORMULA_NO_VALUE && d != FORMULA_NO_VALUE_LOW;
}

// The arrays of a data source, copied out of its cells.
struct SourceSeries
{
    std::vector<double> arrays[DATA_ID_DATE + 1];
    IntervalSeries series;

    explicit SourceSeries(const CKqDataSource* pSource)
    {
        if (pSource == NULL)
            return;
        series.count = (int)pSource->GetBarCount();
        const double* apFields[DATA_ID_DATE + 1] = {};
        for (int nId = DATA_ID_OPEN; nId <= DATA_ID_DATE; ++nId)
        {
            const FormulaCell* pCells = pSource->GetDataArray(nId);
            if (pCells == NULL || series.count <= 0)
                continue;
            arrays[nId].reserve((size_t)series.count);
            for (int i = 0; i < series.count; ++i)
                arrays[nId].push_back(pCells[i].value);
            apFields[nId] = arrays[nId].data();
        }
        series.open = apFields[DATA_ID_OPEN];
        series.high = apFields[DATA_ID_HIGH];
        series.low = apFields[DATA_ID_LOW];
        series.close = apFields[DATA_ID_CLOSE];
        series.volume = apFields[DATA_ID_VOLUME];
        series.amount = apFields[DATA_ID_AMOUNT];
        series.date = apFields[DATA_ID_DATE];
        series.capital100 = const_cast<CKqDataSource*>(pSource)->GetCapitalField100().value;
    }
};

// The mean volume of the five bars k - 4 .. k: 0 for k < 5, the invalid
// marker without volumes, with five bars or fewer, or past the last bar.
double FiveBarVolume(const IntervalSeries& s, int k)
{
    if (k < 5)
        return 0.0;
    if (s.volume == NULL || s.count <= 5 || k >= s.count)
        return CALC_NO_VALUE;
    double dSum = 0.0;
    for (int i = k - 4; i <= k; ++i)
        dSum += s.volume[i];
    return dSum * 0.2;
}

double VolumeRatioOfBar(const IntervalSeries& s, int i)
{
    const double dAverage = FiveBarVolume(s, i - 1);
    if (!HasValue(dAverage) || dAverage <= 0.0 || std::fabs(dAverage) <= 0.0001)
        return 0.0;
    return s.volume[i] / dAverage;
}

typedef double (*SeriesColumn)(const IntervalSeries& s, long n, long* pnCode);

template <SeriesColumn COLUMN>
double* Column(double* pOut, void* pContext, void* pUserData, void*, long* pnCode)
{
    const SourceSeries source((const CKqDataSource*)pContext);
    const long n = ReportColumnParams::ReadLength(pUserData, source.series.count);
    long nCode = 1;
    *pOut = COLUMN(source.series, n, &nCode);
    if (pnCode != NULL && nCode != 1)
        *pnCode = nCode;
    return pOut;
}

double OpenColumn(const IntervalSeries& s, long n, long*) { return IntervalOpen(s, n); }
double CloseColumn(const IntervalSeries& s, long, long*) { return IntervalClose(s); }
double HighColumn(const IntervalSeries& s, long n, long*) { return IntervalHigh(s, n); }
double LowColumn(const IntervalSeries& s, long n, long*) { return IntervalLow(s, n); }
double VolumeColumn(const IntervalSeries& s, long n, long*)
{
    return s.volume != NULL ? IntervalSum(s.volume, s.count, n) : CALC_NO_VALUE;
}
double AmountColumn(const IntervalSeries& s, long n, long*)
{
    return s.amount != NULL ? IntervalSum(s.amount, s.count, n) : CALC_NO_VALUE;
}
double ChangeColumn(const IntervalSeries& s, long n, long*)
{
    return ChangePercentOf(s.open, s.close, s.count, (int)n);
}
// Turnover and share of the market: the interval's volume against the
// tradable shares, as the strength report counts it.
double TurnoverColumn(const IntervalSeries& s, long n, long*) { return IntervalTurnover(s, n); }
double AmplitudeColumn(const IntervalSeries& s, long n, long*) { return IntervalAmplitude(s, n); }
double StrengthColumn(const IntervalSeries& s, long n, long*) { return IntensityOfCloses(s.close, s.count, (int)n); }
double VolumeRatioColumn(const IntervalSeries& s, long n, long*) { return IntervalVolumeRatio(s, n); }
double BeginDateColumn(const IntervalSeries& s, long n, long* pnCode)
{
    *pnCode = INTERVAL_DATE_RESULT;
    return IntervalBeginDate(s, n);
}
double EndDateColumn(const IntervalSeries& s, long, long* pnCode)
{
    *pnCode = INTERVAL_DATE_RESULT;
    return IntervalEndDate(s);
}

struct KeyedColumn
{
    const char* key;
    ReportColumnCompute compute;
};
const KeyedColumn COLUMNS[] = {
    {"BETWEENOPEN", Column<OpenColumn>},
    {"BETWEENCLOSE", Column<CloseColumn>},
    {"BETWEENLOW", Column<LowColumn>},
    {"BETWEENHIGH", Column<HighColumn>},
    {"BETWEENVOL", Column<VolumeColumn>},
    {"BETWEENAMOUNT", Column<AmountColumn>},
    {"ZHANGDIEFUDU", Column<ChangeColumn>},
    {"HUANSHOULV", Column<TurnoverColumn>},
    {"ZHENGDANGFUDU", Column<AmplitudeColumn>},
    {"BETWEENSHICHANGBILI", Column<TurnoverColumn>},
    {"QIANGDU", Column<StrengthColumn>},
    {"LIANGBIFUDU", Column<VolumeRatioColumn>},
    {"BETWEENBEGINDATE", Column<BeginDateColumn>},
    {"BETWEENENDDATE", Column<EndDateColumn>},
};

} // namespace

double IntervalOpen(const IntervalSeries& s, long n)
{
    const long nFirst = s.count - n;
    if (s.open == NULL || nFirst < 0 || nFirst >= s.count)
        return CALC_NO_VALUE;
    return s.open[nFirst];
}

double IntervalTurnover(const IntervalSeries& s, long n)
{
    if (!HasValue(s.capital100))
        return CALC_NO_VALUE;
    return TurnoverPercentOf(s.volume, s.count, (int)n, s.capital100);
}

double IntervalClose(const IntervalSeries& s)
{
    return s.close != NULL && s.count >= 1 ? s.close[s.count - 1] : CALC_NO_VALUE;
}

double IntervalHigh(const IntervalSeries& s, long n)
{
    double dResult = CALC_NO_VALUE;
    const long k = n < s.count ? n : s.count;
    for (long i = s.count - 1; s.high != NULL && i >= s.count - k; --i)
        if (HasValue(s.high[i]) && (dResult == CALC_NO_VALUE || s.high[i] > dResult))
            dResult = s.high[i];
    return dResult;
}

double IntervalLow(const IntervalSeries& s, long n)
{
    double dResult = CALC_NO_VALUE;
    const long k = n < s.count ? n : s.count;
    for (long i = s.count - 1; s.low != NULL && i >= s.count - k; --i)
        if (HasValue(s.low[i]) && (dResult == CALC_NO_VALUE || s.low[i] < dResult))
            dResult = s.low[i];
    return dResult;
}

double IntervalSum(const double* pValues, int nCount, long n)
{
    if (pValues == NULL)
        return CALC_NO_VALUE;
    double dSum = 0.0;
    for (long i = nCount - n > 0 ? nCount - n : 0; i < nCount; ++i)
        if (HasValue(pValues[i]))
            dSum += pValues[i];
    return dSum;
}

double IntervalAmplitude(const IntervalSeries& s, long n)
{
    const double dHigh = IntervalHigh(s, n), dLow = IntervalLow(s, n);
    if (!HasValue(dHigh) || !HasValue(dLow) || std::fabs(dLow) <= 0.0001)
        return CALC_NO_VALUE;
    return (dHigh - dLow) / dLow * 100.0;
}

double IntervalVolumeRatio(const IntervalSeries& s, long n)
{
    const long k = n < s.count ? n : s.count;
    if (k <= 0 || s.volume == NULL)
        return CALC_NO_VALUE;
    double dSum = 0.0;
    int nRatios = 0;
    for (long i = s.count - 1; i >= s.count - k; --i)
    {
        const double dRatio = VolumeRatioOfBar(s, (int)i);
        if (dRatio != 0.0)
        {
            dSum += dRatio;
            ++nRatios;
        }
    }
    return nRatios > 0 ? dSum / nRatios : CALC_NO_VALUE;
}

double IntervalBeginDate(const IntervalSeries& s, long n)
{
    if (s.date == NULL || s.count < 1 || n <= 0)
        return CALC_NO_VALUE;
    return s.date[s.count - n > 0 ? s.count - n : 0];
}

double IntervalEndDate(const IntervalSeries& s)
{
    return s.date != NULL && s.count > 0 ? s.date[s.count - 1] : CALC_NO_VALUE;
}

ReportColumnCompute LookupIntervalColumn(LPCSTR lpszKey)
{
    if (lpszKey == NULL)
        return NULL;
    CString strKey = lpszKey;
    strKey.MakeUpper();
    for (const KeyedColumn& c : COLUMNS)
        if (strKey == c.key)
            return c.compute;
    return NULL;
}
