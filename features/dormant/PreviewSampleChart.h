// PreviewSampleChart: a small chart of random sample K-line bars under the
// title "技术分析图", drawn by the chart framework's figure painter into a
// rectangle, for a settings preview. Prices lie within 4001..7999 on a value
// axis of 4000..8000. Nothing in the program draws it yet.
#pragma once
#include "fw/afxwin.h"
#include "base/KLineRecord.h"
#include <vector>

class CFigurePainter;

class PreviewSampleChart
{
public:
    enum
    {
        PRICE_BASE = 6000,
        AXIS_MIN = 4000,
        AXIS_MAX = 8000,
        FIRST_DATE = 20060101,
        MARGIN_LEFT = 40,
        MARGIN_TOP = 20,
        MARGIN_RIGHT = 5,
    };

    PreviewSampleChart(int nLeft, int nTop, int nRight, int nBottom, int nCount);
    ~PreviewSampleChart();

    void Draw(CDC* pDC);

    // One random value: four rand() calls a, b, c, d give
    // (d % 19) + (c % 19) * 10 + (b % 19) * 100 + (a % 3) * 1000 - 1999.
    static int RandomValue();

    int GetCount() const { return m_nCount; }
    const KLineRecord* GetBars() const { return m_bars.empty() ? NULL : m_bars.data(); }
    float GetX(int i) const { return m_positions[(size_t)i]; }
    const RECT& GetPlotRect() const { return m_plot; }

private:
    void Layout();
    void MakeBars();

    int m_nCount;
    std::vector<float> m_positions;
    std::vector<KLineRecord> m_bars;
    RECT m_rect;
    RECT m_plot;
    CFigurePainter* m_pPainter;

    PreviewSampleChart(const PreviewSampleChart&) = delete;
    PreviewSampleChart& operator=(const PreviewSampleChart&) = delete;
};
