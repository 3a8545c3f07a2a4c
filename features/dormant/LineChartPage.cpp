/*
 * Holds several series over the same points and scales them onto one value axis for drawing.
 * Normalise rescales a range of the stored values in place and sets the axis limits; Paint draws
 * with these, and AppendValuesAt divides the scaling out again. The multipliers and the normalised
 * range therefore have to change together.
 */
#include "features/dormant/LineChartPage.h"
#include "features/dormant/ChartAxisType.h"
#include "features/dormant/SeriesPlotter.h"
#include <limits.h>

LineChartPage::LineChartPage(int nPoints, const std::vector<ChartSeries>& series, int nStyle, int nAxisType)
    : m_series(series), m_nPoints(nPoints > 0 ? nPoints : 0), m_nStyle(nStyle), m_nAxisType(nAxisType), m_lMax(0),
      m_lMin(0), m_nFirst(0), m_nLast(-1), m_rc()
{
    // Pads short series with zeros and cuts long ones, so an index below m_nPoints is valid in
    // each series.
    for (ChartSeries& s : m_series)
        s.values.resize((size_t)m_nPoints, 0);
}

void LineChartPage::Normalise(int a, int b)
{
    if (b < a || a < 0 || b >= m_nPoints)
        return;
    // Takes back the previous scaling over its own range before the new one is applied, or
    // multipliers would pile up. On the first call the range 0 to -1 is empty and nothing is
    // divided.
    for (ChartSeries& s : m_series)
        if (s.lMultiplier != 1 && s.lMultiplier != 0)
            for (int i = m_nFirst; i <= m_nLast; i++)
                s.values[(size_t)i] /= s.lMultiplier;
    m_nFirst = a;
    m_nLast = b;
    std::vector<long> maxima;
    long lMax = LONG_MIN;
    for (const ChartSeries& s : m_series)
    {
        long m = -1;
        for (int i = a; i <= b; i++)
            if (s.values[(size_t)i] > m)
                m = s.values[(size_t)i];
        maxima.push_back(m);
        if (m > lMax)
            lMax = m;
    }
    if (m_series.empty())
        lMax = -1;
    size_t nReference = 0;
    while (nReference < maxima.size() && maxima[nReference] != lMax)
        nReference++;
    long lMin = lMax;
    for (size_t k = 0; k < m_series.size(); k++)
    {
        ChartSeries& s = m_series[k];
        // The series with the largest maximum stays as it is. With maxima of 1000 and 30 the
        // second gets 1000 / 30 = 33 and peaks at 990. A maximum of 0 or less gives 1, which also
        // avoids dividing by zero.
        s.lMultiplier = (k == nReference || maxima[k] <= 0) ? 1 : lMax / maxima[k];
        for (int i = a; i <= b; i++)
        {
            long& v = s.values[(size_t)i];
            const long long scaled = (long long)v * s.lMultiplier;
            v = scaled > LONG_MAX ? LONG_MAX : (scaled < LONG_MIN ? LONG_MIN : (long)scaled);
            if (v < lMin)
                lMin = v;
        }
    }
    m_lMax = lMax;
    m_lMin = lMin;
    RoundAxisRange(m_nAxisType, m_lMax, m_lMin);
}

void LineChartPage::Paint(CDC* pDC, int nFirst, int nCount, const float* pX) const
{
    SeriesPlotter plotter(m_rc);
    plotter.DrawGrid(pDC, RGB(100, 100, 100));
    // The grid is already drawn, so an empty page still shows it. Equal limits leave no height to
    // scale by.
    if (m_lMin >= m_lMax || nFirst < 0 || nCount <= 0 || nFirst + nCount > m_nPoints)
        return;
    for (const ChartSeries& s : m_series)
    {
        if (s.values.empty())
            continue;
        // The values are offset by nFirst but pX is not: pX[0] belongs to point nFirst.
        if (m_nStyle == STYLE_BARS)
            plotter.DrawBars(pDC, s.values.data() + nFirst, pX, nCount, m_lMin, m_lMax, s.crColor);
        else
            plotter.DrawLine(pDC, s.values.data() + nFirst, pX, nCount, m_lMin, m_lMax, s.crColor);
    }
}

// Adds one value per series, in series order, with 0 for an index outside the points. A stored 990
// with multiplier 33 is returned as 30.
void LineChartPage::AppendValuesAt(int nIndex, std::vector<long>& values) const
{
    // Only the normalised range holds scaled values.
    const bool bScaled = nIndex >= m_nFirst && nIndex <= m_nLast;
    for (const ChartSeries& s : m_series)
    {
        if (nIndex < 0 || nIndex >= m_nPoints)
            values.push_back(0);
        else
            values.push_back(bScaled && s.lMultiplier != 0 ? s.values[(size_t)nIndex] / s.lMultiplier
                                                          : s.values[(size_t)nIndex]);
    }
}
