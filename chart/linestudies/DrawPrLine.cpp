/*
 * Draws the line through the anchors and parallels to it, each fixed by one point on the
 * perpendicular at anchor 1. GetHandlePoint computes that point from the base distance and a
 * ratio, and GetSegment runs a line of the anchor slope through it, so handles and lines share
 * their numbers. TrackHandle reverses this and turns the mouse's distance from the anchor line
 * into a base distance or a ratio. Distances are in pixels, while the anchors are in bars and
 * values.
 */
#include "chart/linestudies/DrawPrLine.h"
#include "chart/linestudies/DrawTrendLine.h"

CDrawPrLine::CDrawPrLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawRatioLine(rect, pFigure)
{
    m_dwStyle |= LINE_STYLE_LEFT_OPEN | LINE_STYLE_RIGHT_OPEN;
    LoadDefaults("prline");
    InitRatios(NULL, 0, "prline");
    m_nBaseDistance = 20;
}

void CDrawPrLine::SerializeTail(CArchive& ar)
{
    // The ratios come first and the distance after them, in reading as in writing; another order
    // would misread stored records.
    CDrawRatioLine::SerializeTail(ar);
    if (ar.IsStoring())
        ar << (LONG)m_nBaseDistance;
    else
    {
        LONG l = 0;
        ar >> l;
        m_nBaseDistance = l;
    }
}

// AnchorLine works on m_rect, so the rectangle is rebuilt from the anchors after each change to
// keep the pixel line in step with them.
int CDrawPrLine::SetRect(const RECT* pRect, CKqView* pView)
{
    const int nResult = CDrawLineObj::SetRect(pRect, pView);
    // The anchors snap to the bar grid.
    RectFromAnchors();
    return nResult;
}

CStraightLine CDrawPrLine::AnchorLine() const
{
    return CStraightLine(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

POINT* CDrawPrLine::GetHandlePoint(POINT* pOut, int nHandle)
{
    pOut->x = pOut->y = -1;
    if (nHandle == 1 || nHandle == 2)
    {
        *pOut = AnchorPixel(nHandle);
        return pOut;
    }
    // With a base distance of 20, handle 3 lies 20 pixels from the anchor line and a ratio of 0.5
    // puts its handle at 10.
    double d = 0.0;
    if (nHandle == 3)
        d = m_nBaseDistance;
    else if (nHandle >= 4 && nHandle <= 15 && PositiveEntry(nHandle - 4) > 0)
        d = m_nBaseDistance * PositiveEntry(nHandle - 4);
    else
        return pOut;
    const POINT a1 = AnchorPixel(1);
    const CStraightLine perpendicular = AnchorLine().Perpendicular(&a1);
    const POINT pt = perpendicular.PointAtDistance(d);
    const RECT R = GetFigureDrawRect();
    // A point outside the figure is left at (-1, -1), and GetSegment then returns no line for it.
    if (::PtInRect(&R, pt))
        *pOut = pt;
    return pOut;
}

HCURSOR CDrawPrLine::GetHandleCursor(int nHandle)
{
    if (nHandle == 1 || nHandle == 2 || nHandle < 0)
        return CommonCursor(nHandle);
    return SystemCursor(IDC_SIZENS);
}

int CDrawPrLine::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    const RECT R = GetFigureDrawRect();
    const POINT p = {x, y};
    if (!::PtInRect(&R, p))
        return 0;
    if (nCode == 1 || nCode == 2 || nCode < 0)
        return CDrawLineObj::TrackHandle(nCode, x, y, pView);
    // The distance is signed, so the side of the anchor line counts; the cast drops the fraction
    // of a pixel.
    const int nDistance = (int)AnchorLine().SignedDistance(p);
    if (nCode == 3)
    {
        // The ratios are multiples of this distance, so moving handle 3 shifts their parallels
        // too.
        m_nBaseDistance = nDistance;
        NotifyView(pView);
        return 1;
    }
    if (nCode >= 4 && nCode <= 15 && PositiveEntry(nCode - 4) > 0)
    {
        // The ratio is a quotient, so a base distance of 0 leaves it unchanged; a distance of 30
        // over a base of 20 gives 1.5.
        if (m_pFigure != NULL && pView != NULL && m_nBaseDistance != 0)
        {
            m_adRatios[nCode - 4] = (double)nDistance / m_nBaseDistance;
            NotifyView(pView);
        }
        return 1;
    }
    return 0;
}

CLineSegment CDrawPrLine::GetSegment(int i)
{
    if (i == 1 || i == 2)
    {
        const FigureDataPoint p1 = {m_anchors.x1, m_anchors.y1}, p2 = {m_anchors.x2, m_anchors.y2};
        return ComputeSegment(p1, p2, m_dwStyle);
    }
    POINT pt;
    GetHandlePoint(&pt, i);
    if (pt.x == -1 && pt.y == -1)
        return CLineSegment();
    const CStraightLine line((int)pt.x, (int)pt.y, AnchorLine().m_dSlope, TRUE);
    POINT c1, c2;
    // Only a line that meets the figure border in two points leaves a piece to draw.
    if (line.ClipToRect(GetFigureDrawRect(), &c1, &c2) != 2)
        return CLineSegment();
    return CLineSegment(c1.x, c1.y, c2.x, c2.y);
}

void CDrawPrLine::DrawShape(CDC* pDC)
{
    const int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
        CDrawTrendLine::DrawSegment(pDC, GetSegment(i));
}
