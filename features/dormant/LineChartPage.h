// LineChartPage: one page of the multi-series chart window: series over the
// window's points, scaled onto one value axis over the visible range only
// (the largest series keeps multiplier 1, the others get the integer ratio
// of the maxima), drawn as lines or bars.
#pragma once
#include "features/dormant/ChartSeries.h"
#include "fw/afxgdi.h"
#include <vector>

class LineChartPage
{
public:
    enum { STYLE_LINE = 0, STYLE_BARS = 1 };

    LineChartPage(int nPoints, const std::vector<ChartSeries>& series, int nStyle, int nAxisType);

    void SetRect(const RECT& rcPlot) { m_rc = rcPlot; }
    // Undoes the previous range's scaling, then scales [a, b]; nothing when
    // b < a.
    void Normalise(int a, int b);
    void Paint(CDC* pDC, int nFirst, int nCount, const float* pX) const;
    // Every series' value at the index divided by its multiplier.
    void AppendValuesAt(int nIndex, std::vector<long>& values) const;

    int GetSeriesCount() const { return (int)m_series.size(); }
    const ChartSeries& GetSeries(int n) const { return m_series[(size_t)n]; }
    long GetMaximum() const { return m_lMax; }
    long GetMinimum() const { return m_lMin; }
    int GetAxisType() const { return m_nAxisType; }
    int GetStyle() const { return m_nStyle; }

private:
    std::vector<ChartSeries> m_series;
    int m_nPoints;
    int m_nStyle;
    int m_nAxisType;
    long m_lMax;
    long m_lMin;
    int m_nFirst;
    int m_nLast;
    RECT m_rc;
};
