// The formula figure and its line studies: anchors are absolute bar
// positions and values in the units of the bar records.
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/CutTechAnalysis.h"

// Inverts the vertical scale of DataPointToPoint: with top 100, bottom 300 and values 10 to 20, y
// = 150 gives 10 + 150 / 200 * 10 = 17.5. A rectangle without height gives value 0 instead of a
// division by zero.
FigureDataPoint CDrawTechKLine::PointToDataPoint(int x, int y)
{
    if (IsTimeAxis())
        return CKqMinuteFigure::PointToDataPoint(x, y);
    FigureDataPoint point = {0.0, 0.0};
    const POINT pt = {x, y};
    point.x = (double)PointToBar(pt, 0);
    const long h = m_drawRect.bottom - m_drawRect.top;
    point.y = h <= 0 ? 0.0
                     : m_valueMin.value + ((double)(m_drawRect.bottom - y) / h) * (m_valueMax.value - m_valueMin.value);
    return point;
}

POINT CDrawTechKLine::DataPointToPoint(const FigureDataPoint& data)
{
    if (IsTimeAxis())
        return CKqMinuteFigure::DataPointToPoint(data);
    POINT pt = {-1, -1};
    const double dTop = m_valueMax.value, dBottom = m_valueMin.value;
    // A flat value range would divide by zero below, and without bar positions there is no x
    // origin, so the point stays (-1, -1).
    if (dTop == dBottom || m_xArray.empty())
        return pt;
    const int nHeight = m_drawRect.bottom - m_drawRect.top;
    pt.y = (long)(m_drawRect.bottom - (data.y - dBottom) * nHeight / (dTop - dBottom));
    // Bars outside the view are extrapolated: with first bar 100 at x 50 and width 8, bar 97 lands
    // at 26.
    pt.x = (long)(m_xArray[0] + (data.x - m_nFirstBar) * m_fBarWidth);
    return pt;
}

const KLineRecord* CDrawTechKLine::GetStudyBars(int* pnCount, int* pnPeriod)
{
    // On NULL neither output is written, so callers must test the result first.
    if (IsTimeAxis() || m_pBars == NULL || m_nDataCount <= 0)
        return NULL;
    *pnCount = m_nDataCount;
    int nPeriod = 0;
    for (CKqBase* p = GetParent(); p != NULL; p = p->GetParent())
        if (CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(p))
        {
            nPeriod = pPage->GetPeriod();
            break;
        }
    *pnPeriod = nPeriod;
    return m_pBars;
}
