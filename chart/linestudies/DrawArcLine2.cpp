/*
 * Draws concentric half circles around the first anchor, each radius being a ratio of the distance
 * to the second anchor, together with the line joining the two. GetSegment converts the stored
 * anchors to a pixel segment, and both drawing and hit testing start from its result. Hit codes
 * are positive for a handle, negative for the line or an arc and 0 for a miss.
 */
#include "chart/linestudies/DrawArcLine2.h"
#include "chart/linestudies/DrawTrendLine.h"
#include <math.h>

namespace {
const double ARC_DEFAULTS[] = {0.666666, 0.611111, 0.5, 0.388888, 0.333333};
const double ARC_HIT_BAND = 200.0;
const int ARC_HIT_ENTRIES = 5;
} // namespace

CDrawArcLine2::CDrawArcLine2(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawRatioLine(rect, pFigure)
{
    LoadDefaults("ArcLine2");
    InitRatios(ARC_DEFAULTS, 5, "ArcLine2");
    m_dRadius = 1.0;
}

void CDrawArcLine2::SerializeTail(CArchive& ar)
{
    // The base data comes first and the radius after it; loading has to read in the order storing
    // wrote.
    CDrawRatioLine::SerializeTail(ar);
    if (ar.IsStoring())
        ar << m_dRadius;
    else
        ar >> m_dRadius;
}

POINT* CDrawArcLine2::GetHandlePoint(POINT* pOut, int nHandle)
{
    if (nHandle == 1 || nHandle == 2)
        *pOut = AnchorPixel(nHandle);
    else
        pOut->x = pOut->y = -1;
    return pOut;
}

int CDrawArcLine2::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    int nUsed = 0;
    const CRect rect = TrackedRect(nCode, x, y, &nUsed);
    const double dx = rect.right - rect.left, dy = rect.bottom - rect.top;
    m_dRadius = sqrt(dx * dx + dy * dy);
    SetRect(&rect, pView);
    return nUsed;
}

int CDrawArcLine2::HitTestHandle(int x, int y, CKqView* pView, int, int)
{
    const int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
        if (HitsHandle(x, y, pView, i))
            return i;
    m_ptLastMouse.x = x;
    m_ptLastMouse.y = y;
    const POINT p = {x, y};
    for (int i = 1; i <= 2; i++)
        if (GetSegment(i).HitTest(p))
            return -i;
    const CLineSegment seg = GetSegment(1);
    if (seg.IsEmpty())
        return 0;
    const double px = x - seg.m_x1, py = y - seg.m_y1;
    const double lx = seg.m_x2 - seg.m_x1, ly = seg.m_y2 - seg.m_y1;
    const double d2 = px * px + py * py, l2 = lx * lx + ly * ly;
    for (int k = 0; k < ARC_HIT_ENTRIES; k++)
    {
        const double r = m_adRatios[k];
        // Comparing squares avoids a root: for length 100 and ratio 0.5 the test is 2500 plus or
        // minus 200, about 48 to 52 pixels from the centre.
        if (d2 > l2 * r * r - ARC_HIT_BAND && d2 < l2 * r * r + ARC_HIT_BAND)
            return -1;
    }
    return 0;
}

CLineSegment CDrawArcLine2::GetSegment(int i)
{
    // Indices 1 and 2 give the same segment, any other index a default-constructed one.
    if (i != 1 && i != 2)
        return CLineSegment();
    const FigureDataPoint p1 = {m_anchors.x1, m_anchors.y1}, p2 = {m_anchors.x2, m_anchors.y2};
    return ComputeSegment(p1, p2, m_dwStyle);
}

void CDrawArcLine2::DrawShape(CDC* pDC)
{
    const CLineSegment seg = GetSegment(1);
    if (seg.IsEmpty())
        return;
    CDrawTrendLine::DrawSegment(pDC, seg);
    const double lx = seg.m_x2 - seg.m_x1, ly = seg.m_y2 - seg.m_y1;
    const int R = (int)sqrt(lx * lx + ly * ly);
    const POINT S = {seg.m_x1, seg.m_y1};
    // Arc goes counterclockwise by default, so right to left covers the upper half; a second point
    // level with the first takes the lower half.
    const bool bUp = seg.m_y2 < seg.m_y1;
    for (double r : m_adRatios)
    {
        if (r <= 0)
            continue;
        const int rad = (int)(R * r);
        if (bUp)
            ::Arc(pDC->m_hDC, S.x - rad, S.y - rad, S.x + rad, S.y + rad, S.x + rad, S.y, S.x - rad, S.y);
        else
            ::Arc(pDC->m_hDC, S.x - rad, S.y - rad, S.x + rad, S.y + rad, S.x - rad, S.y, S.x + rad, S.y);
    }
}
