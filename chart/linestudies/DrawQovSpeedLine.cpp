/*
 * Reuses the numbering of GridSegment but lets only the rays to anchor 2's bar and the diagonal
 * through; other indices give an empty segment.
 */
#include "chart/linestudies/DrawQovSpeedLine.h"

namespace {
const double SPEED_DEFAULTS[] = {0.5, 0.75};
}

CDrawQovSpeedLine::CDrawQovSpeedLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawSpline(rect, pFigure, 0)
{
    LoadDefaults("QovSpeedLine");
    InitRatios(SPEED_DEFAULTS, 2, "QovSpeedLine");
}

HCURSOR CDrawQovSpeedLine::GetHandleCursor(int nHandle)
{
    return CommonCursor(nHandle);
}

int CDrawQovSpeedLine::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    return CDrawLineObj::TrackHandle(nCode, x, y, pView);
}

CLineSegment CDrawQovSpeedLine::GetSegment(int i)
{
    const int n = PositiveCount();
    // With two ratios the rays are segments 9 and 10, and the diagonal is 13.
    if (i >= 2 * n + 5 && i <= 3 * n + 4)
        return GridSegment(i);
    if (i == 4 * n + 5)
    {
        // Built here because GridSegment passes no open flags for the diagonal.
        const FigureDataPoint a = {m_anchors.x1, m_anchors.y1}, b = {m_anchors.x2, m_anchors.y2};
        return ComputeSegment(a, b, m_dwStyle);
    }
    return CLineSegment();
}
