/*
 * Scales several series onto one value axis, spreads their points over a zoomable time axis, and
 * works out what to draw, label or report for a click. The constructor fixes the lengths and
 * scales the values once; later SetRect and SetZoom only recompute positions. Positions leave the
 * scroll out, so the methods that need it apply it themselves. An empty m_x marks a page without
 * points or width, and painting, hit-testing and labelling all stop on it.
 */
#include "features/dormant/ServerDataPage.h"
#include "features/dormant/SeriesPlotter.h"
#include <algorithm>
#include <limits.h>

ServerDataPage::ServerDataPage(int nPoints, const long* pTimes, const std::vector<ChartSeries>& series,
                               const RECT& rc, int nLabelFormat)
    : m_rc(rc), m_nPoints(nPoints > 0 ? nPoints : 0), m_series(series), m_lMax(0), m_lMin(0), m_nZoom(1),
      m_nScroll(0), m_nLabelFormat(nLabelFormat), m_dStep(1)
{
    if (m_nPoints > 0 && pTimes != NULL)
        m_times.assign(pTimes, pTimes + m_nPoints);
    else
        m_times.assign((size_t)m_nPoints, 0);
    // Short series are padded with zeros and long ones cut, so an index below m_nPoints is valid
    // in each series from here on.
    for (ChartSeries& s : m_series)
        s.values.resize((size_t)m_nPoints, 0);
    Normalise();
}

// Scales the values in place, so it may run only once per page: a second run would overwrite the
// multipliers that HitTest and the value labels divide by to give back the original numbers.
void ServerDataPage::Normalise()
{
    if (m_nPoints <= 0)
        return;
    std::vector<long> maxima;
    long lMax = -1;
    for (const ChartSeries& s : m_series)
    {
        long m = -1;
        for (long v : s.values)
            if (v > m)
                m = v;
        maxima.push_back(m);
        if (m > lMax)
            lMax = m;
    }
    size_t nReference = 0;
    while (nReference < maxima.size() && maxima[nReference] != lMax)
        nReference++;
    long lMin = lMax;
    for (size_t k = 0; k < m_series.size(); k++)
    {
        ChartSeries& s = m_series[k];
        const long m = maxima[k];
        // The largest whole factor that keeps the series within lMax: maxima of 1000 and 300 give
        // 700 / 300 + 1 = 3, so 300 is drawn as 900. A maximum of 0 or less keeps 1, which also
        // avoids a division by zero.
        s.lMultiplier = (k == nReference || m <= 0) ? 1 : (lMax - m) / m + 1;
        for (long& v : s.values)
        {
            // Positive values stay within lMax, but a large negative one can leave the range of
            // long when multiplied.
            const long long scaled = (long long)v * s.lMultiplier;
            v = scaled > LONG_MAX ? LONG_MAX : (scaled < LONG_MIN ? LONG_MIN : (long)scaled);
            if (v < lMin)
                lMin = v;
        }
    }
    m_lMax = lMax;
    m_lMin = lMin;
    ComputePositions();
}

void ServerDataPage::ComputePositions()
{
    m_x.clear();
    m_edge.clear();
    if (m_nPoints <= 0 || Width() < 1)
        return;
    const double dZoomed = (double)Width() * m_nZoom;
    // Points run from half a pixel inside the left edge to half a pixel before the zoomed end: 7
    // points over 601 pixels at zoom 1 are 600 / 6 = 100 apart.
    m_dStep = (dZoomed - 1) / (m_nPoints < 2 ? 1 : m_nPoints - 1);
    m_x.resize((size_t)m_nPoints);
    m_edge.assign((size_t)m_nPoints, 0);
    double x = m_rc.left + 0.5;
    for (int i = 0; i < m_nPoints; i++)
    {
        m_x[(size_t)i] = (float)x;
        if (x >= m_rc.left + dZoomed)
            m_edge[(size_t)i] = (float)(m_rc.left + dZoomed);
        x += m_dStep;
    }
}

void ServerDataPage::SetRect(const RECT& rc)
{
    m_rc = rc;
    ComputePositions();
}

void ServerDataPage::SetZoom(int nZoom)
{
    m_nZoom = nZoom;
    ComputePositions();
}

void ServerDataPage::GetVisibleRange(int& nFirst, int& nCount) const
{
    nFirst = 0;
    nCount = m_x.empty() ? 0 : m_nPoints;
    if (m_x.empty() || m_nZoom < 2 || m_dStep <= 0)
        return;
    int nB = (int)(m_nScroll / m_dStep);
    if (nB > m_nPoints - 1)
        nB = m_nPoints - 1;
    int nLast = m_nPoints - 1;
    for (int i = nB; i < m_nPoints; i++)
        if (i * m_dStep > m_nScroll + Width())
        {
            nLast = i;
            break;
        }
    // Reaches one point past nLast, itself the first beyond the right edge if there is one; the
    // clamp below keeps the range inside the series.
    int nA = nLast - nB + 2;
    if (nA > m_nPoints - nB)
        nA = m_nPoints - nB;
    nFirst = nB;
    nCount = nA;
}

void ServerDataPage::Paint(CDC* pDC, int nStyle) const
{
    if (m_nPoints <= 0 || m_x.empty())
        return;
    SeriesPlotter plotter(m_rc);
    plotter.DrawGrid(pDC, RGB(100, 100, 100));
    int nFirst = 0, nCount = 0;
    GetVisibleRange(nFirst, nCount);
    for (const ChartSeries& s : m_series)
    {
        if (nStyle == 2)
            plotter.DrawBars(pDC, s.values.data() + nFirst, m_x.data(), nCount, GetBottom(), m_lMax, s.crColor);
        else
            plotter.DrawLine(pDC, s.values.data() + nFirst, m_x.data(), nCount, GetBottom(), m_lMax, s.crColor);
    }
}

int ServerDataPage::HitTest(int x, int y, std::vector<long>& values, long& lTime, int& nIndex) const
{
    if (x < m_rc.left || x >= m_rc.right || y < m_rc.top || y >= m_rc.bottom || m_x.empty())
        return -1;
    const double e = (double)x + m_nScroll;
    int i = 0;
    // The first point whose position reaches the click.
    if (m_dStep <= 0)
        i = e <= m_rc.left + 0.5 ? 0 : m_nPoints;
    else
    {
        // The division only estimates the index and the loops settle it. With left 0, step 100 and
        // no scroll, a click at 150 estimates 1 and moves on to 2 at 200.5: the next point to the
        // right wins, not the nearest.
        if (e > m_rc.left + 0.5)
            i = (int)std::min<double>((e - m_rc.left - 0.5) / m_dStep, m_nPoints);
        while (i > 0 && m_rc.left + 0.5 + (i - 1) * m_dStep >= e)
            i--;
        while (i < m_nPoints && m_rc.left + 0.5 + i * m_dStep < e)
            i++;
    }
    if (i < m_nPoints)
    {
        lTime = m_times[(size_t)i];
        nIndex = i;
        for (const ChartSeries& s : m_series)
            values.push_back(s.values[(size_t)i] / (s.lMultiplier != 0 ? s.lMultiplier : 1));
        return 1;
    }
    lTime = -1;
    nIndex = -1;
    for (size_t k = 0; k < m_series.size(); k++)
        values.push_back(-1);
    return 0;
}

void ServerDataPage::ComputeTimeLabels(std::vector<ServerDataTimeLabel>& labels) const
{
    labels.clear();
    if (m_x.empty())
        return;
    const int nSpacing = Width() / 6;
    double dThreshold = m_nScroll;
    for (int i = 0; i < m_nPoints && labels.size() < 7; i++)
    {
        const double dOffset = i * m_dStep;
        if (dOffset >= dThreshold)
        {
            labels.push_back(ServerDataTimeLabel{(int)(dOffset - m_nScroll), m_times[(size_t)i]});
            dThreshold += nSpacing > 0 ? nSpacing : 1;
        }
    }
}

void ServerDataPage::ComputeValueLabels(std::vector<ServerDataValueLabel>& labels) const
{
    labels.clear();
    if (m_nPoints <= 0 || m_x.empty())
        return;
    const int nRow = (m_rc.bottom - m_rc.top) / 4;
    const long long llBottom = GetBottom();
    const long long llSpan = (long long)m_lMax - llBottom;
    for (size_t k = 0; k < m_series.size(); k++)
    {
        const long lMul = m_series[k].lMultiplier != 0 ? m_series[k].lMultiplier : 1;
        for (int j = 0; j <= 4; j++)
        {
            const long long v = llBottom + j * llSpan / 4;
            // The axis value is divided back into the series' own units: with bottom 0, maximum
            // 1000 and multiplier 3, row 2 stands for 500 and is labelled 166.
            labels.push_back(ServerDataValueLabel{m_rc.bottom - j * nRow, m_series[k].crColor, (long)(v / lMul),
                                                  (int)k, j});
        }
    }
}
