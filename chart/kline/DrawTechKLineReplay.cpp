// The replay of CDrawTechKLine: the figure shows its bars from the first
// one and steps on bar by bar (the replay dialog drives it), then goes back
// to the view it had.
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineBarTime.h"
#include "chart/kline/KLinePeriods.h"
#include <stdlib.h>

namespace {

const int REPLAY_ZOOM_LEVEL = 6;

// Days from 1970-01-01 of a civil date.
long long DaysOf(int y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A bar date number as minutes on one scale; false for a number that is no
// date of the period.
bool MinutesOf(DWORD dwNumber, int nPeriod, long long& llMinutes)
{
    BarCalendar cal;
    if (!BarNumberToCalendar(dwNumber, nPeriod, MULTI_UNIT_DAYS, cal) || cal.nMonth < 1 || cal.nMonth > 12)
        return false;
    llMinutes = DaysOf(cal.nYear, cal.nMonth, cal.nDay) * 1440 + cal.nHour * 60 + cal.nMinute;
    return true;
}

} // namespace

int CDrawTechKLine::BeginReplay()
{
    if (m_nDataCount <= 0)
        return 0;
    m_replay.bActive = true;
    m_replay.nPosition = 0;
    m_replay.nStart = 0;
    const int nEnd = m_nFirstBar + m_nVisibleCount;
    m_replay.nEnd = nEnd < m_nDataCount ? nEnd : m_nDataCount;
    m_replay.nFirst = 0;
    m_replay.nSavedLevel = m_nZoomLevel;
    m_replay.fSavedWidth = m_fBarWidth;
    m_replay.bSavedFreeWidth = m_bFreeWidth;
    m_replay.nSavedFirst = m_nFirstBar;
    if (!IsTimeAxis())
        SetZoom(REPLAY_ZOOM_LEVEL, m_bReduced);
    ShowFromBar(0);
    return 1;
}

int CDrawTechKLine::StepReplay(int n)
{
    if (!m_replay.bActive)
        return 0;
    int nPosition = m_replay.nPosition + n;
    const int nLast = m_replay.nEnd - m_replay.nStart;
    nPosition = nPosition < 0 ? 0 : (nPosition > nLast ? nLast : nPosition);
    if (nPosition == m_replay.nPosition)
        return 0;
    m_replay.nPosition = nPosition;
    int v = m_replay.nStart + nPosition;
    if (v >= m_replay.nFirst && v - m_replay.nFirst <= m_nVisibleCount)
    {
        if (!IsTimeAxis())
            CalcVisibleRange();
    }
    else
    {
        v -= m_nVisibleCount;
        if (v < 0)
            v = 0;
        m_replay.nFirst = v;
        ShowFromBar(v);
    }
    m_rectRepaint = m_rect;
    return 1;
}

int CDrawTechKLine::EndReplay()
{
    if (!m_replay.bActive)
        return 0;
    // The zoom the replay started from comes back as it was (a free width
    // as its width), then the bars end where they ended.
    if (!IsTimeAxis())
    {
        if (m_replay.bSavedFreeWidth)
        {
            ApplyDragBodyRule(m_replay.fSavedWidth);
            Recalc();
        }
        else
            SetZoom(m_replay.nSavedLevel, m_bReduced);
    }
    const int nFirst = m_replay.nEnd - m_nVisibleCount;
    ShowFromBar(nFirst > 0 ? nFirst : 0);
    m_replay = ReplayState();
    m_rectRepaint = m_rect;
    return 1;
}

void CDrawTechKLine::ShowFromBar(int nBar)
{
    const int nLast = m_nDataCount - 1;
    m_nFirstBar = nBar > nLast ? nLast : nBar;
    if (m_nFirstBar < 0)
        m_nFirstBar = 0;
    if (GetPainter() != NULL)
        GetPainter()->SetSecondAxisRange(m_nFirstBar, -1.0, -1.0, -1.0, -1, -1, -1);
    if (!IsTimeAxis())
        CalcVisibleRange();
    m_rectRepaint = m_rect;
}

int CDrawTechKLine::FindNearestBar(DWORD dwDate) const
{
    if (!m_replay.bActive || m_pBars == NULL || !IsPriceFigure() || m_cOverlaid != 0)
        return -1;
    const CCutTechAnalysis* pPage = dynamic_cast<const CCutTechAnalysis*>(m_pParent);
    const int nPeriod = pPage != NULL ? pPage->GetPeriod() : KLINE_PERIOD_DAY;
    long long llWanted = 0;
    if (!MinutesOf(dwDate, nPeriod, llWanted))
        return -1;
    int nBest = -1;
    long long llBest = 0;
    for (int i = m_replay.nStart; i < m_replay.nEnd && i < m_nDataCount; ++i)
    {
        long long llBar = 0;
        if (!MinutesOf(m_pBars[i].dwTime, nPeriod, llBar))
            continue;
        const long long llDistance = llBar > llWanted ? llBar - llWanted : llWanted - llBar;
        // The first of equally near bars stays.
        if (nBest < 0 || llDistance < llBest)
        {
            nBest = i - m_replay.nStart;
            llBest = llDistance;
        }
    }
    return nBest;
}
