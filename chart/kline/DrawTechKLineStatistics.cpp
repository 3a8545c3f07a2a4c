// Interval statistics of a K-line figure: the bars of the selected range
// (or of two dates) summed up into a record or into the texts of the
// statistics dialog's controls. The previous close of an interval is the
// close of the bar before it (the first bar's open when the interval starts
// at bar 0); the mark bits the bars carry never stand in for it.
#include "chart/kline/DrawTechKLine.h"
#include "base/DateTimeHelpers.h"
#include "base/StringTokens.h"
#include "chart/kline/KLineDataHolder.h"
#include "formula/FormulaCell.h"
#include "formula/KqDataSource.h"
#include "fw/afxwin.h"
#include <commctrl.h>
#include <math.h>

namespace {

// Turns a range of bars into totals, extremes and dialog texts. ComputeInterval is the core: it
// resolves the selection or two dates to bar indices, fills the record, and returns the indices in
// IntervalBars so that WriteStatistics can look up the dates of the same bars.
// FillIntervalStatistics starts from the selection and puts the dates found into the date
// controls; FillIntervalStatisticsLong reads those controls and computes again. Dates below this
// constant count as not given.
const long FIRST_VALID_DATE = 19900101;

long TimeValueOf(long lDate)
{
    return (long)DateToTime(lDate).GetTime();
}

// Splits the yyyymmdd number by division: 20240315 gives 2024, 03 and 15.
CString DateText(DWORD dwTime)
{
    const long lDate = BarDateOf(dwTime);
    CString str;
    str.Format("%04d-%02d-%02d", (int)(lDate / 10000), (int)(lDate / 100 % 100), (int)(lDate % 100));
    return str;
}

// An index past the array, a missing control or one without a window is skipped, so callers can
// pass a partly filled array.
void SetText(CWnd* const* ppControls, int nControls, int n, const CString& strText)
{
    if (n >= 0 && n < nControls && ppControls[n] != NULL && ppControls[n]->m_hWnd != NULL)
        ppControls[n]->SetWindowText(strText);
}

// The date of a date-time control (yyyymmdd), 0 when it has none.
long ControlDate(CWnd* pControl)
{
    if (pControl == NULL || pControl->m_hWnd == NULL)
        return 0;
    SYSTEMTIME st;
    memset(&st, 0, sizeof(st));
    // The 0 returned here lies below FIRST_VALID_DATE, so ComputeInterval replaces it with the
    // date of the first or last bar.
    if (::SendMessage(pControl->m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) != GDT_VALID)
        return 0;
    return (long)st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

void SetControlDate(CWnd* pControl, long lDate)
{
    if (pControl == NULL || pControl->m_hWnd == NULL)
        return;
    SYSTEMTIME st;
    memset(&st, 0, sizeof(st));
    st.wYear = (WORD)(lDate / 10000);
    st.wMonth = (WORD)(lDate / 100 % 100);
    st.wDay = (WORD)(lDate % 100);
    ::SendMessage(pControl->m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
}

} // namespace

// Finds the bar nearest to a date by binary search, which needs the working bars in ascending date
// order. Returns -1 only when there are no bars; dates outside the data give the first or last
// bar.
int CDrawTechKLine::FindBarByDate(long lDate) const
{
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    const KLineRecord* pBars = pHolder != NULL ? pHolder->GetWorkingBars() : NULL;
    const int nCount = pHolder != NULL ? pHolder->GetWorkingCount() : 0;
    if (pBars == NULL || nCount <= 0)
        return -1;
    // The first bar on or after the date; the one before it when that is
    // nearer.
    int lo = 0, hi = nCount;
    // Invariant: bars before lo are earlier than lDate, and bars from hi on are on or after it.
    // The loop ends with lo at the first bar on or after the date, or at nCount when there is
    // none.
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (BarDateOf(pBars[mid].dwTime) < lDate)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= nCount)
        return nCount - 1;
    // Returning for lo == 0 also keeps the lo - 1 below inside the array.
    if (lo == 0 || BarDateOf(pBars[lo].dwTime) == lDate)
        return lo;
    // The distances are taken in real time, because yyyymmdd numbers jump at month ends: 20240131
    // and 20240201 differ by 70 but are one day apart. With bars on 20240105 and 20240108,
    // 20240106 goes to the earlier bar and 20240107 to the later one. On a tie the later bar wins.
    const double dAfter = difftime(DateToTime(BarDateOf(pBars[lo].dwTime)).GetTime(), DateToTime(lDate).GetTime());
    const double dBefore =
        difftime(DateToTime(lDate).GetTime(), DateToTime(BarDateOf(pBars[lo - 1].dwTime)).GetTime());
    return dBefore < dAfter ? lo - 1 : lo;
}

// The caller must set lDateFrom and lDateTo beforehand: both -1 ask for the selected range, other
// values for the bars nearest to those dates.
int CDrawTechKLine::GetIntervalStatistics(IntervalStatistics& record)
{
    IntervalBars bars;
    return ComputeInterval(record, bars);
}

int CDrawTechKLine::GetSelectedBarTimes(long& lFirst, long& lLast)
{
    // The selection ends at its cursor bar and spans its amount of bars.
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    const KLineRecord* pBars = pHolder != NULL ? pHolder->GetWorkingBars() : NULL;
    const int nCount = pHolder != NULL ? pHolder->GetWorkingCount() : 0;
    if (pBars == NULL || nCount <= 0 || !HasRangeSelection())
        return 0;
    // A cursor on bar 50 with an amount of 10 gives bars 41 to 50. Both ends are then clipped to
    // the data, and a range left empty by that is refused.
    int nLast = (int)m_selection.fCursor;
    int nFirst = nLast - (int)m_selection.fAmount + 1;
    nFirst = nFirst < 0 ? 0 : nFirst;
    nLast = nLast >= nCount ? nCount - 1 : nLast;
    if (nFirst > nLast)
        return 0;
    // These are the raw bar times, not reduced to dates by BarDateOf.
    lFirst = (long)pBars[nFirst].dwTime;
    lLast = (long)pBars[nLast].dwTime;
    return 1;
}

// Resolves the range, checks it, and only then fills the result fields. On 0 the bars are
// untouched, but missing dates in the record may already have been replaced.
int CDrawTechKLine::ComputeInterval(IntervalStatistics& record, IntervalBars& bars)
{
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    const KLineRecord* pBars = pHolder != NULL ? pHolder->GetWorkingBars() : NULL;
    const int nCount = pHolder != NULL ? pHolder->GetWorkingCount() : 0;
    if (pBars == NULL || nCount <= 0)
        return 0;
    int nFirst = 0, nLast = 0, nBars = 0;
    // Both dates must be -1 to mean the selection. A single -1 takes the date branch and counts as
    // a missing date there.
    if (record.lDateFrom == -1 && record.lDateTo == -1)
    {
        // The selected range: its last bar and its bar count.
        if (!HasRangeSelection())
            return 0;
        const int s = (int)m_selection.fCursor + 2;
        const int c = (int)m_selection.fAmount;
        nFirst = s - c < 0 ? 0 : s - c;
        const int nEnd = GetVisibleEnd() < nCount ? GetVisibleEnd() : nCount;
        nLast = s < nEnd - 1 ? s : nEnd - 1;
        nBars = c;
        if (nLast - nFirst + 1 < nBars)
            nBars = (nLast - nFirst + 1) < nCount ? nLast - nFirst + 1 : nCount;
    }
    else
    {
        // The replacement dates are written back, so the caller sees which dates were looked up.
        if (record.lDateFrom < FIRST_VALID_DATE)
            record.lDateFrom = BarDateOf(pBars[0].dwTime);
        if (record.lDateTo < FIRST_VALID_DATE)
            record.lDateTo = BarDateOf(pBars[nCount - 1].dwTime);
        nFirst = FindBarByDate(record.lDateFrom);
        nLast = FindBarByDate(record.lDateTo);
        if (nFirst < 0)
            nFirst = 0;
        if (nLast < 0)
            nLast = GetVisibleEnd() - 1;
        // Both ends count: bars 10 to 14 make 5.
        nBars = nLast - nFirst + 1;
    }
    // This also refuses dates given in reverse order, since the bar found for the end then lies
    // before the one for the start. The indexing below relies on these bounds.
    if (nFirst < 0 || nLast >= nCount || nLast < nFirst || nBars <= 0)
        return 0;
    record.key = pHolder->GetKey();
    record.lCount = nBars;
    record.lOpen = pBars[nFirst].lOpen;
    record.lOpenTime = TimeValueOf(BarDateOf(pBars[nFirst].dwTime));
    int nHigh = -1, nLow = -1;
    record.dAmount = record.dVolume = record.dCloses = 0.0;
    // Every bar of the range enters the sums, but one with an open of 0 cannot set the high or
    // low. The strict comparisons keep the earliest bar when several share an extreme.
    for (int i = nFirst; i <= nLast; ++i)
    {
        const KLineRecord& bar = pBars[i];
        record.dAmount += (double)bar.lAmount;
        record.dVolume += (double)bar.dwVolume;
        record.dCloses += (double)bar.lClose;
        if (bar.lOpen == 0)
            continue;
        if (nHigh < 0 || bar.lHigh > pBars[nHigh].lHigh)
            nHigh = i;
        if (nLow < 0 || bar.lLow < pBars[nLow].lLow)
            nLow = i;
    }
    // No bar had an open, so the first bar stands in for both extremes and the indices stay valid.
    if (nHigh < 0)
        nHigh = nLow = nFirst;
    record.lHigh = pBars[nHigh].lHigh;
    record.lHighTime = TimeValueOf(BarDateOf(pBars[nHigh].dwTime));
    record.lLow = pBars[nLow].lLow;
    record.lLowTime = TimeValueOf(BarDateOf(pBars[nLow].dwTime));
    record.lClose = pBars[nLast].lClose;
    record.lCloseTime = TimeValueOf(BarDateOf(pBars[nLast].dwTime));
    record.lPrevClose = nFirst > 0 ? pBars[nFirst - 1].lClose : pBars[nFirst].lOpen;
    record.dCapital = InstallMainDataSource()->GetCapitalField100().value;
    bars.nFirst = nFirst;
    bars.nLast = nLast;
    bars.nBars = nBars;
    bars.nHigh = nHigh;
    bars.nLow = nLow;
    return 1;
}

namespace {

// The dialog texts of one interval.
void WriteStatistics(const IntervalStatistics& r, const KLineRecord* pBars, int nFirst, int nLast, int nHigh,
                     int nLow, long lUnit, int nDecimals, CWnd* const* ppControls, int nControls)
{
    // Formats a raw price with the figure's unit and decimals, and trims the leading blanks of the
    // result.
    auto price = [&](double dValue) {
        CString str;
        FormatDoubleValue(dValue, (long)dValue, (int)lUnit, nDecimals, str, 0);
        str.TrimLeft();
        return str;
    };
    CString str;
    str.Format("共%d组数据", (int)r.lCount);
    SetText(ppControls, nControls, STAT_CONTROL_COUNT, str);
    SetText(ppControls, nControls, STAT_CONTROL_OPEN, price(r.lOpen));
    SetText(ppControls, nControls, STAT_CONTROL_OPEN_DATE, DateText(pBars[nFirst].dwTime));
    SetText(ppControls, nControls, STAT_CONTROL_HIGH, price(r.lHigh));
    SetText(ppControls, nControls, STAT_CONTROL_HIGH_DATE, DateText(pBars[nHigh].dwTime));
    SetText(ppControls, nControls, STAT_CONTROL_LOW, price(r.lLow));
    SetText(ppControls, nControls, STAT_CONTROL_LOW_DATE, DateText(pBars[nLow].dwTime));
    SetText(ppControls, nControls, STAT_CONTROL_CLOSE, price(r.lClose));
    SetText(ppControls, nControls, STAT_CONTROL_CLOSE_DATE, DateText(pBars[nLast].dwTime));
    str.Format("%.0f", r.dVolume);
    SetText(ppControls, nControls, STAT_CONTROL_VOLUME, str);
    // The amount is in thousands.
    if (r.dAmount > 99999999.0)
        str.Format("%.2f千亿", r.dAmount / 100000000.0);
    else if (r.dAmount > 99999.0)
        str.Format("%.2f亿", r.dAmount / 100000.0);
    else
        str.Format("%.2f万", r.dAmount / 10.0);
    // Three units are possible: an amount of 5000 reads 500.00万, and one of 250000 reads 2.50亿.
    SetText(ppControls, nControls, STAT_CONTROL_AMOUNT, str);
    if (r.lCount > 0)
        SetText(ppControls, nControls, STAT_CONTROL_AVERAGE, price(r.dCloses / (double)r.lCount));
    // The factor brings the quotient to the scale of the raw prices that price() takes: an amount
    // of 1500 over a volume of 1000 gives 15000. Without volume there is no average, and the
    // control is left alone.
    if (r.dVolume > 0.0)
        SetText(ppControls, nControls, STAT_CONTROL_AVERAGE_PRICE, price(r.dAmount / r.dVolume * 10000.0));
    // Capital is the divisor of the turnover, so an invalid or zero value skips both texts. A
    // volume of 5000 on a capital of 100000 gives 5.000%.
    if (IsFormulaValueValid(r.dCapital) && r.dCapital != 0.0)
    {
        str.Format("%.3f", r.dCapital);
        SetText(ppControls, nControls, STAT_CONTROL_CAPITAL, StripTrailingZeros(str));
        str.Format("%.3f%%", r.dVolume / r.dCapital * 100.0);
        SetText(ppControls, nControls, STAT_CONTROL_TURNOVER, str);
    }
    // Change and amplitude are measured against the interval's open, not the previous close. Open
    // 10000, close 10500, high 10800 and low 9900 give 5.00% and 9.000%. An open of 0 would divide
    // by zero.
    if (r.lOpen != 0)
    {
        str.Format("%.2f%%", (double)(r.lClose - r.lOpen) * 100.0 / (double)r.lOpen);
        SetText(ppControls, nControls, STAT_CONTROL_CHANGE, str);
        str.Format("%.3f%%", (double)(r.lHigh - r.lLow) * 100.0 / (double)r.lOpen);
        SetText(ppControls, nControls, STAT_CONTROL_AMPLITUDE, str);
        // The difference with its sign ("+" dropped); 0 as a number.
        CString strDifference;
        if (r.lClose == r.lOpen)
            strDifference.Format("%.*f", nDecimals, 0.0);
        else
            FormatDoubleValue((double)(r.lClose - r.lOpen), 0, (int)lUnit, nDecimals, strDifference, 0);
        if (!strDifference.IsEmpty() && strDifference[0] == '+')
            strDifference = strDifference.Mid(1);
        SetText(ppControls, nControls, STAT_CONTROL_DIFFERENCE, strDifference);
    }
}

} // namespace

int CDrawTechKLine::FillIntervalStatistics(CWnd* const* ppControls, int nControls)
{
    if (ppControls == NULL || nControls < STAT_CONTROL_MIN)
        return 0;
    IntervalStatistics record;
    memset(&record, 0, sizeof(record));
    // Selects the range branch of ComputeInterval.
    record.lDateFrom = record.lDateTo = -1;
    IntervalBars bars;
    if (!ComputeInterval(record, bars))
        return 0;
    // ComputeInterval succeeds only with a holder and bars present, so neither needs another check
    // here.
    const KLineRecord* pBars = static_cast<const KLineDataHolder*>(m_pHolder)->GetWorkingBars();
    WriteStatistics(record, pBars, bars.nFirst, bars.nLast, bars.nHigh, bars.nLow, m_nValueUnit > 0 ? m_nValueUnit : 1,
                    (int)m_nDecimals, ppControls, nControls);
    // The controls show the dates of the bars actually used, and these become the input of
    // FillIntervalStatisticsLong. A shorter array simply goes without them.
    if (nControls > STAT_CONTROL_DATE_TO)
    {
        SetControlDate(ppControls[STAT_CONTROL_DATE_FROM], BarDateOf(pBars[bars.nFirst].dwTime));
        SetControlDate(ppControls[STAT_CONTROL_DATE_TO], BarDateOf(pBars[bars.nLast].dwTime));
    }
    return 1;
}

int CDrawTechKLine::FillIntervalStatisticsLong(CWnd* const* ppControls, int nControls)
{
    // The date controls are indexed directly below, so the array must reach past the last of them.
    if (ppControls == NULL || nControls <= STAT_CONTROL_DATE_TO)
        return 0;
    const KLineDataHolder* pHolder = static_cast<const KLineDataHolder*>(m_pHolder);
    if (pHolder == NULL || pHolder->GetWorkingCount() <= 0)
        return 0;
    // Cleared first because WriteStatistics skips texts it cannot compute, and a failed
    // ComputeInterval writes none; old figures would otherwise remain beside the new dates.
    for (int i = 0; i < STAT_CONTROL_MIN; ++i)
        SetText(ppControls, nControls, i, CString());
    IntervalStatistics record;
    memset(&record, 0, sizeof(record));
    // An unset control gives 0, which opens the interval on that side: with both unset, the
    // statistics cover all working bars.
    record.lDateFrom = ControlDate(ppControls[STAT_CONTROL_DATE_FROM]);
    record.lDateTo = ControlDate(ppControls[STAT_CONTROL_DATE_TO]);
    IntervalBars bars;
    if (!ComputeInterval(record, bars))
        return 0;
    WriteStatistics(record, pHolder->GetWorkingBars(), bars.nFirst, bars.nLast, bars.nHigh, bars.nLow,
                    m_nValueUnit > 0 ? m_nValueUnit : 1, (int)m_nDecimals, ppControls, nControls);
    return 1;
}
