/*
 * Builds a box on the two anchors, divides it by the ratios in both directions and adds rays from
 * anchor 1 and the diagonal. GridSegment holds the whole numbering, which depends on the current
 * number of positive ratios, and DrawShape simply walks it through the virtual GetSegment. A
 * derived tool can therefore show a selection of the same grid by overriding GetSegment. Only the
 * two anchors can be taken as handles with a position.
 */
#include "chart/linestudies/DrawSpline.h"
#include "chart/linestudies/DrawTrendLine.h"

namespace {
const double SPLINE_DEFAULTS[] = {0.125, 0.25, 0.333, 0.5};
}

// Sets the style without reading defaults; CDrawQovSpeedLine starts here and then loads its own
// section.
CDrawSpline::CDrawSpline(const RECT& rect, CKqMinuteFigure* pFigure, int) : CDrawRatioLine(rect, pFigure)
{
    m_dwStyle |= LINE_STYLE_RIGHT_OPEN;
}

CDrawSpline::CDrawSpline(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawSpline(rect, pFigure, 0)
{
    LoadDefaults("spline");
    InitRatios(SPLINE_DEFAULTS, 4, "spline");
}

POINT* CDrawSpline::GetHandlePoint(POINT* pOut, int nHandle)
{
    if (nHandle == 1 || nHandle == 2)
        *pOut = AnchorPixel(nHandle);
    else
        pOut->x = pOut->y = -1;
    return pOut;
}

HCURSOR CDrawSpline::GetHandleCursor(int nHandle)
{
    if (nHandle == 1 || nHandle == 2 || nHandle < 0)
        return CommonCursor(nHandle);
    return SystemCursor(IDC_ARROW);
}

int CDrawSpline::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    const RECT R = GetFigureDrawRect();
    const POINT p = {x, y};
    // A mouse point outside the figure leaves the study as it is, and the code is reported as not
    // used.
    if (!::PtInRect(&R, p))
        return 0;
    return CDrawLineObj::TrackHandle(nCode, x, y, pView);
}

CLineSegment CDrawSpline::GridSegment(int i)
{
    const double x1 = m_anchors.x1, y1 = m_anchors.y1, x2 = m_anchors.x2, y2 = m_anchors.y2;
    const double dx = x2 - x1, dy = y2 - y1;
    const int n = PositiveCount();
    FigureDataPoint a, b;
    // The box, the inner lines and the diagonal keep 0 and end at their points; just the two
    // groups of rays take the open ends of the style.
    DWORD dwFlags = 0;
    if (i == 1) { a = {x1, y1}; b = {x2, y1}; }
    else if (i == 2) { a = {x2, y1}; b = {x2, y2}; }
    else if (i == 3) { a = {x2, y2}; b = {x1, y2}; }
    else if (i == 4) { a = {x1, y2}; b = {x1, y1}; }
    else if (i >= 5 && i <= n + 4)
    {
        const double r = PositiveEntry(i - 5);
        a = {x1, y1 + dy * r};
        b = {x2, y1 + dy * r};
    }
    else if (i >= n + 5 && i <= 2 * n + 4)
    {
        const double r = PositiveEntry(i - n - 5);
        a = {x1 + dx * r, y1};
        b = {x1 + dx * r, y2};
    }
    else if (i >= 2 * n + 5 && i <= 3 * n + 4)
    {
        // With anchors at values 10 and 20, a ratio of 0.25 sends the ray through 12.5 on anchor
        // 2's bar.
        const double r = PositiveEntry(i - 2 * n - 5);
        a = {x1, y1};
        b = {x2, y1 + dy * r};
        dwFlags = m_dwStyle;
    }
    else if (i >= 3 * n + 5 && i <= 4 * n + 4)
    {
        // Here the ratio divides the width instead, and the ray passes through that bar position
        // at anchor 2's value.
        const double r = PositiveEntry(i - 3 * n - 5);
        a = {x1, y1};
        b = {x1 + dx * r, y2};
        dwFlags = m_dwStyle;
    }
    else if (i == 4 * n + 5) { a = {x1, y1}; b = {x2, y2}; }
    else
        return CLineSegment();
    return ComputeSegment(a, b, dwFlags);
}

CLineSegment CDrawSpline::GetSegment(int i)
{
    return GridSegment(i);
}

void CDrawSpline::DrawShape(CDC* pDC)
{
    const int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
        CDrawTrendLine::DrawSegment(pDC, GetSegment(i));
}
