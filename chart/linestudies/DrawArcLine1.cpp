/*
 * Draws and hit-tests half an ellipse whose centre takes x from the segment's second point and y
 * from its first; both methods rebuild it from GetSegment(1), so their geometry has to change
 * together.
 */
#include "chart/linestudies/DrawArcLine1.h"

namespace {
const long long ARC_HIT_BAND = 10000000;
}

CDrawArcLine1::CDrawArcLine1(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawTrendLine(rect, pFigure)
{
    LoadDefaults("ArcLine1");
}

void CDrawArcLine1::DrawShape(CDC* pDC)
{
    const CLineSegment seg = GetSegment(1);
    if (seg.IsEmpty() || seg.m_x2 == seg.m_x1)
        return;
    const POINT S = {seg.m_x1, seg.m_y1}, E = {seg.m_x2, seg.m_y2};
    // Mirroring gives the whole ellipse's box: S (100,200) and E (150,120) span x 100 to 200 and,
    // once normalized, y 120 to 280.
    CRect box(S.x, 2 * S.y - E.y, 2 * E.x - S.x, E.y);
    box.NormalizeRect();
    const int xa = S.x < 2 * E.x - S.x ? S.x : 2 * E.x - S.x;
    const int xb = S.x < 2 * E.x - S.x ? 2 * E.x - S.x : S.x;
    // Arc runs counterclockwise by default, so right to left passes over the top.
    if (E.y < S.y)
        ::Arc(pDC->m_hDC, box.left, box.top, box.right, box.bottom, xb, S.y, xa, S.y);
    else
        ::Arc(pDC->m_hDC, box.left, box.top, box.right, box.bottom, xa, S.y, xb, S.y);
}

int CDrawArcLine1::HitTestHandle(int x, int y, CKqView* pView, int, int)
{
    for (int i = 1; i <= 2; i++)
        if (HitsHandle(x, y, pView, i))
            return i;
    const CLineSegment seg = GetSegment(1);
    if (seg.IsEmpty())
        return 0;
    // Wide products: a large arc does not overflow.
    const long long dx = seg.m_x2 - seg.m_x1, dy = seg.m_y2 - seg.m_y1;
    const long long ex = x - seg.m_x2, ey = y - seg.m_y1;
    const long long v = ex * ex * dy * dy + ey * ey * dx * dx;
    const long long r = dx * dx * dy * dy;
    // The band is on the scale of the products, not pixels: with dx = dy = 100, horizontal offsets
    // 95 to 104 hit.
    if (v > r - ARC_HIT_BAND && v < r + ARC_HIT_BAND)
    {
        m_ptLastMouse.x = x;
        m_ptLastMouse.y = y;
        return -1;
    }
    return 0;
}
