/*
 * Turns the two anchors into a row of vertical lines spaced by multiples of their distance.
 * GetSegment maps a segment number to an x value and leaves clipping to ComputeSegment. DrawShape
 * strokes those segments, and the inherited hit test asks for them by the same numbers, so drawing
 * and hitting agree.
 */
#include "chart/linestudies/DrawDengbi.h"
#include <math.h>

namespace {
const double CYCLE_DEFAULTS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

CDrawDengbi::CDrawDengbi(const RECT& rect, CKqMinuteFigure* pFigure, int) : CDrawRatioLine(rect, pFigure)
{
    // Both ends are open, so ComputeSegment stretches a line to the borders of the draw area
    // instead of stopping at the anchor heights.
    m_dwStyle |= LINE_STYLE_LEFT_OPEN | LINE_STYLE_RIGHT_OPEN;
}

CDrawDengbi::CDrawDengbi(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawDengbi(rect, pFigure, 0)
{
    LoadDefaults("dengbi");
    InitRatios(CYCLE_DEFAULTS, 12, "dengbi");
}

POINT* CDrawDengbi::GetHandlePoint(POINT* pOut, int nHandle)
{
    if (nHandle == 1 || nHandle == 2)
        *pOut = AnchorPixel(nHandle);
    else
        pOut->x = pOut->y = -1;
    return pOut;
}

HCURSOR CDrawDengbi::GetHandleCursor(int nHandle)
{
    if (nHandle == 1 || nHandle == 2 || nHandle < 0)
        return CommonCursor(nHandle);
    return SystemCursor(IDC_SIZENS);
}

CLineSegment CDrawDengbi::GetSegment(int i)
{
    const double x1 = m_anchors.x1, x2 = m_anchors.x2;
    double x;
    if (i == 1)
        x = x1;
    else if (i == 2)
        x = x2;
    else if (i >= 3 && i <= 13 && PositiveEntry(i - 2) > 0)
        x = x1 + (x2 - x1) * PositiveEntry(i - 2);
    else
        return CLineSegment();
    const FigureDataPoint a = {x, m_anchors.y1}, b = {x, m_anchors.y2};
    return ComputeSegment(a, b, m_dwStyle);
}

CString CDrawDengbi::LabelText(int i) const
{
    CString s;
    // Both positions are truncated before subtracting: 10.9 and 14.2 give 14 - 10 = 4.
    if (i == 2)
        s.Format("%i", (int)fabs((double)(long long)m_anchors.x2 - (double)(long long)m_anchors.x1));
    return s;
}

void CDrawDengbi::DrawShape(CDC* pDC)
{
    const int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
    {
        const CLineSegment seg = GetSegment(i);
        // A line outside the view is skipped, since later ones may still be visible.
        if (seg.IsEmpty())
            continue;
        ::MoveToEx(pDC->m_hDC, seg.m_x1, seg.m_y1, NULL);
        ::LineTo(pDC->m_hDC, seg.m_x1, seg.m_y2);
        const CString strLabel = LabelText(i);
        if (!strLabel.IsEmpty())
        {
            const int yMax = seg.m_y1 > seg.m_y2 ? seg.m_y1 : seg.m_y2;
            const RECT r = {seg.m_x1, yMax - 20, seg.m_x1 + 60, yMax};
            DrawLabel(pDC, strLabel, r);
        }
    }
}
