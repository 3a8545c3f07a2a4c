// Interval columns: each column calls its interval built-in with the
// column's parameter list over the calculated security's data source; the
// plain-array forms compute the same figures over arrays of doubles.
#include "grid/analysis/IntervalColumns.h"
#include "grid/analysis/ReportColumnCall.h"
#include "formula/BuiltinFunctions.h"
#include "formula/IntervalStatistics.h"

namespace {

// Hands the series over field by field to the form the Tail functions take. Nothing is checked
// here, so null arrays, a zero count or an unknown capital100 reach them unchanged.
IntervalBars BarsOf(const IntervalSeries& s)
{
    IntervalBars b;
    b.open = s.open;
    b.high = s.high;
    b.low = s.low;
    b.close = s.close;
    b.volume = s.volume;
    b.amount = s.amount;
    b.date = s.date;
    b.count = s.count;
    b.capital100 = s.capital100;
    return b;
}

struct KeyedColumn
{
    const char* key;
    ReportColumnCompute compute;
};
// Keys must be written in upper case: LookupIntervalColumn upper-cases the requested key and
// compares exactly, so a mixed-case entry could not be found.
const KeyedColumn COLUMNS[] = {
    {"BETWEENOPEN", ReportColumnCall<FnBetweenOpen>},
    {"BETWEENCLOSE", ReportColumnCall<FnBetweenClose>},
    {"BETWEENLOW", ReportColumnCall<FnBetweenLow>},
    {"BETWEENHIGH", ReportColumnCall<FnBetweenHigh>},
    {"BETWEENVOL", ReportColumnCall<FnBetweenVol>},
    {"BETWEENAMOUNT", ReportColumnCall<FnBetweenAmount>},
    {"ZHANGDIEFUDU", ReportColumnCall<FnZhangDieFuDu>},
    {"HUANSHOULV", ReportColumnCall<FnHuanShouLv>},
    {"ZHENGDANGFUDU", ReportColumnCall<FnZhengDangFuDu>},
    {"BETWEENSHICHANGBILI", ReportColumnCall<FnBetweenShiChangBiLi>},
    {"QIANGDU", ReportColumnCall<FnQiangDu>},
    {"LIANGBIFUDU", ReportColumnCall<FnLiangBiFuDu>},
    {"BETWEENBEGINDATE", ReportColumnCall<FnBetweenBeginDate>},
    {"BETWEENENDDATE", ReportColumnCall<FnBetweenEndDate>},
};

} // namespace

double IntervalOpen(const IntervalSeries& s, long n)
{
    return TailOpen(BarsOf(s), n);
}

double IntervalTurnover(const IntervalSeries& s, long n)
{
    // Besides the volumes this needs capital100, which is why BarsOf carries it along with the
    // arrays.
    return TailTurnover(BarsOf(s), n);
}

// Takes no interval length, since the last close is the same for every n.
double IntervalClose(const IntervalSeries& s)
{
    return TailClose(BarsOf(s));
}

double IntervalHigh(const IntervalSeries& s, long n)
{
    return TailHigh(BarsOf(s), n);
}

double IntervalLow(const IntervalSeries& s, long n)
{
    return TailLow(BarsOf(s), n);
}

// Works on a bare array and its length instead of a series, so any per-bar figure can be summed.
double IntervalSum(const double* pValues, int nCount, long n)
{
    return TailSum(pValues, nCount, n);
}

double IntervalAmplitude(const IntervalSeries& s, long n)
{
    return TailAmplitude(BarsOf(s), n);
}

double IntervalVolumeRatio(const IntervalSeries& s, long n)
{
    return TailVolumeRatio(BarsOf(s), n);
}

double IntervalBeginDate(const IntervalSeries& s, long n)
{
    return TailBeginDate(BarsOf(s), n);
}

double IntervalEndDate(const IntervalSeries& s)
{
    return TailEndDate(BarsOf(s));
}

// Linear search over the table. "BetweenOpen" becomes "BETWEENOPEN" and yields the first entry's
// callback, a plain function pointer the caller need not free.
ReportColumnCompute LookupIntervalColumn(LPCSTR lpszKey)
{
    if (lpszKey == NULL)
        return NULL;
    // The copy is what gets upper-cased; the caller's string stays as it was.
    CString strKey = lpszKey;
    strKey.MakeUpper();
    for (const KeyedColumn& c : COLUMNS)
        if (strKey == c.key)
            return c.compute;
    return NULL;
}
