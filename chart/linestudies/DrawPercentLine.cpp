/*
 * Builds level lines from the two anchors and the ratio slots of the base class. GetSegment turns
 * an index into a line, DrawShape walks the indices and adds labels, and DiagonalCrossing puts a
 * drag handle where such a line meets the line through both anchors. TrackHandle goes the other
 * way and writes a ratio from the mouse height. Slot s belongs to segment s + 3 and handle s + 4,
 * so the offsets in these methods must change together.
 */
#include "chart/linestudies/DrawPercentLine.h"
#include "chart/linestudies/DrawTrendLine.h"

namespace {
const double PERCENT_DEFAULTS[] = {0.125, 0.25, 0.33, 0.375, 0.5, 0.625, 0.667, 0.75, 0.875};
}

// The unnamed int only selects this overload, which sets the style but reads no section, so that a
// derived tool can load its own.
CDrawPercentLine::CDrawPercentLine(const RECT& rect, CKqMinuteFigure* pFigure, int) : CDrawRatioLine(rect, pFigure)
{
    m_dwStyle |= LINE_STYLE_LEFT_OPEN | LINE_STYLE_RIGHT_OPEN;
}

CDrawPercentLine::CDrawPercentLine(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawPercentLine(rect, pFigure, 0)
{
    LoadDefaults("PercentLine");
    InitRatios(PERCENT_DEFAULTS, 9, "PercentLine");
}

CString CDrawPercentLine::LabelText(double r) const
{
    // A ratio of 0.125 gives "12.50%".
    CString s;
    s.Format("%.2f%%", 100.0 * r);
    return s;
}

CLineSegment CDrawPercentLine::GetSegment(int i)
{
    // A level line needs two different bar positions, so anchors on the same bar are set one bar
    // apart, in the stored anchors themselves.
    if (m_anchors.x1 == m_anchors.x2)
        m_anchors.x2 = m_anchors.x1 + 1;
    const double x1 = m_anchors.x1, y1 = m_anchors.y1, x2 = m_anchors.x2, y2 = m_anchors.y2;
    double y;
    if (i == 1)
        y = y1;
    else if (i == 2)
        y = y2;
    else if (i >= 3 && i <= 14 && PositiveEntry(i - 3) > 0)
        y = y1 + PositiveEntry(i - 3) * (y2 - y1);
    else
        return CLineSegment();
    // Both points share one value, which keeps the line level; with anchors at 10 and 20, a ratio
    // of 0.25 gives 12.5.
    const FigureDataPoint a = {x1, y}, b = {x2, y};
    return ComputeSegment(a, b, m_dwStyle);
}

POINT CDrawPercentLine::DiagonalCrossing(double r, int nSegment)
{
    POINT none = {-1, -1};
    const CLineSegment ratio = GetSegment(nSegment);
    if (ratio.IsEmpty() || r <= 0)
        return none;
    const POINT a1 = AnchorPixel(1), a2 = AnchorPixel(2);
    const CStraightLine diagonal(a1.x, a1.y, a2.x, a2.y);
    POINT cross;
    if (!diagonal.Intersect(ratio.m_line, &cross))
        return none;
    // The crossing must also hit the computed piece of the ratio line; otherwise the handle gets
    // the point (-1, -1), which stands for no position.
    CLineSegment closed(ratio.m_x1, ratio.m_y1, ratio.m_x2, ratio.m_y2);
    if (!closed.HitTest(cross))
        return none;
    return cross;
}

POINT* CDrawPercentLine::GetHandlePoint(POINT* pOut, int nHandle)
{
    pOut->x = pOut->y = -1;
    if (nHandle == 1 || nHandle == 2)
        *pOut = AnchorPixel(nHandle);
    else if (nHandle >= 4 && nHandle <= 15)
        *pOut = DiagonalCrossing(PositiveEntry(nHandle - 4), nHandle - 1);
    return pOut;
}

HCURSOR CDrawPercentLine::GetHandleCursor(int nHandle)
{
    if (nHandle == 1 || nHandle == 2 || nHandle < 0)
        return CommonCursor(nHandle);
    if (nHandle == 3)
        return SystemCursor(IDC_ARROW);
    if (nHandle >= 4 && nHandle <= 15 && PositiveEntry(nHandle - 4) > 0)
        return SystemCursor(IDC_SIZENS);
    return NULL;
}

int CDrawPercentLine::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    if (nCode == 1 || nCode == 2 || nCode < 0)
        return CDrawLineObj::TrackHandle(nCode, x, y, pView);
    if (nCode >= 4 && nCode <= 15 && PositiveEntry(nCode - 4) > 0)
    {
        const int Y1 = m_rect.top, Y2 = m_rect.bottom;
        const int lo = Y1 < Y2 ? Y1 : Y2, hi = Y1 < Y2 ? Y2 : Y1;
        // The strict bounds keep the new ratio between 0 and 1, so a drag cannot reach 0 and drop
        // the line from the positive entries; they also rule out a division by zero.
        if (Y1 != Y2 && y > lo && y < hi)
        {
            // With anchor 1 at pixel 300, anchor 2 at 100 and the mouse at 250, the ratio is 50 /
            // 200 = 0.25.
            m_adRatios[nCode - 4] = (double)(Y1 - y) / (double)(Y1 - Y2);
            NotifyView(pView);
        }
        const CRect rect = m_rect;
        SetRect(&rect, pView);
        return 1;
    }
    return 0;
}

void CDrawPercentLine::DrawShape(CDC* pDC)
{
    const int nCount = GetHandleCount();
    for (int i = 1; i <= nCount; i++)
    {
        const CLineSegment seg = GetSegment(i);
        if (seg.IsEmpty())
            continue;
        if (i > 2)
        {
            // The label box is 60 by 20 pixels and stands on the line at its left end, whichever
            // way the segment runs.
            const int m = seg.m_x1 < seg.m_x2 ? seg.m_x1 : seg.m_x2;
            const RECT r = {m, seg.m_y1 - 20, m + 60, seg.m_y1};
            DrawLabel(pDC, LabelText(PositiveEntry(i - 3)), r);
        }
        CDrawTrendLine::DrawSegment(pDC, seg);
    }
}
