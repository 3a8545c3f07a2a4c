/*
 * Draws one straight piece between two anchors, taking its pixel ends from ComputeSegment each
 * time it is asked.
 */
#include "chart/linestudies/DrawTrendLine.h"

CDrawTrendLine::CDrawTrendLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawLineObj(rect, pFigure)
{
    LoadDefaults("trendline");
}

POINT* CDrawTrendLine::GetHandlePoint(POINT* pOut, int nHandle)
{
    // Handles other than 1 and 2 give the point (-1, -1).
    if (nHandle == 1 || nHandle == 2)
        *pOut = AnchorPixel(nHandle);
    else
        pOut->x = pOut->y = -1;
    return pOut;
}

CLineSegment CDrawTrendLine::AnchorSegment()
{
    // The style goes along with the anchors, so the computed ends can differ from the anchor
    // pixels.
    const FigureDataPoint p1 = {m_anchors.x1, m_anchors.y1}, p2 = {m_anchors.x2, m_anchors.y2};
    return ComputeSegment(p1, p2, m_dwStyle);
}

CLineSegment CDrawTrendLine::GetSegment(int)
{
    // The index is ignored, as there is one segment.
    return AnchorSegment();
}

void CDrawTrendLine::DrawSegment(CDC* pDC, const CLineSegment& seg)
{
    if (seg.IsEmpty())
        return;
    ::MoveToEx(pDC->m_hDC, seg.m_x1, seg.m_y1, NULL);
    ::LineTo(pDC->m_hDC, seg.m_x2, seg.m_y2);
}

void CDrawTrendLine::DrawShape(CDC* pDC)
{
    DrawSegment(pDC, GetSegment(1));
}

int CDrawTrendLine::ShowProperties(int, CKqView* pView)
{
    return EditProperties(pView, TRUE);
}
