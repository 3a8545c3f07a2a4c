// ServerDataPage: one page of the server monitor's drawing window: series
// over the same time points, scaled onto one value axis by integer
// multipliers, with their x positions at the window's zoom and scroll, its
// time and value labels, and the point under a click.
#pragma once
#include "features/dormant/ChartSeries.h"
#include "fw/afxgdi.h"
#include <vector>

struct ServerDataTimeLabel
{
    int x;          // from the plot's left edge
    long lTime;
};

struct ServerDataValueLabel
{
    int y;
    COLORREF crColor;
    long lValue;
    int nSeries;
    int nRow;
};

class ServerDataPage
{
public:
    enum { LABEL_BYTES = 0, LABEL_INTEGERS = 1 };

    ServerDataPage(int nPoints, const long* pTimes, const std::vector<ChartSeries>& series, const RECT& rc,
                   int nLabelFormat);

    void SetRect(const RECT& rc);
    void SetZoom(int nZoom);
    void SetScroll(int nScroll) { m_nScroll = nScroll; }
    // Draw style 1 lines, 2 bars.
    void Paint(CDC* pDC, int nStyle) const;
    // 1: the point at client x was found, its time and index given and the
    // values of the series appended; 0: beyond the points (-1 appended for
    // each series); -1: outside the page.
    int HitTest(int x, int y, std::vector<long>& values, long& lTime, int& nIndex) const;
    void ComputeTimeLabels(std::vector<ServerDataTimeLabel>& labels) const;
    void ComputeValueLabels(std::vector<ServerDataValueLabel>& labels) const;

    int GetSeriesCount() const { return (int)m_series.size(); }
    const ChartSeries& GetSeries(int n) const { return m_series[(size_t)n]; }
    long GetMaximum() const { return m_lMax; }
    long GetMinimum() const { return m_lMin; }
    int GetLabelFormat() const { return m_nLabelFormat; }
    double GetStep() const { return m_dStep; }
    // The drawn range's bottom: the minimum when it is 0 or less, else 0.
    long GetBottom() const { return m_lMin <= 0 ? m_lMin : 0; }
    // The x positions of the points (client pixels) at the current zoom.
    const std::vector<float>& GetPositions() const { return m_x; }
    // First drawn point and count at the current zoom and scroll.
    void GetVisibleRange(int& nFirst, int& nCount) const;

private:
    void Normalise();
    void ComputePositions();
    int Width() const { return m_rc.right - m_rc.left; }

    RECT m_rc;
    int m_nPoints;
    std::vector<long> m_times;
    std::vector<float> m_x;
    std::vector<float> m_edge;     // the zoomed width's right edge once x reaches it, else 0
    std::vector<ChartSeries> m_series;
    long m_lMax;
    long m_lMin;
    int m_nZoom;
    int m_nScroll;
    int m_nLabelFormat;
    double m_dStep;
};
