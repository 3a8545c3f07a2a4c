/*
 * Keeps a rectangle in step with eight drag handles. TrackHandle changes the sides that belong to
 * the handle and passes the result to SetRect, which converts it back to anchors. Drawing goes the
 * other way, from the anchors through AnchorEdge to four segments.
 */
#include "chart/linestudies/DrawDwRect.h"
#include "chart/linestudies/DrawTrendLine.h"

CDrawDwRect::CDrawDwRect(const RECT& rect, CKqMinuteFigure* pFigure) : CDrawLineObj(rect, pFigure)
{
    LoadDefaults("dwrect");
}

POINT CDrawDwRect::RectHandlePoint(const RECT& r, int nHandle)
{
    // Handles run clockwise from the top left, odd numbers at corners and even ones at edge
    // middles; TrackHandle and the cursors rely on this numbering.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (nHandle)
    {
    case 1: return POINT{r.left, r.top};
    case 2: return POINT{cx, r.top};
    case 3: return POINT{r.right, r.top};
    case 4: return POINT{r.right, cy};
    case 5: return POINT{r.right, r.bottom};
    case 6: return POINT{cx, r.bottom};
    case 7: return POINT{r.left, r.bottom};
    case 8: return POINT{r.left, cy};
    default: return POINT{-1, -1};
    }
}

POINT* CDrawDwRect::GetHandlePoint(POINT* pOut, int nHandle)
{
    *pOut = RectHandlePoint(m_rect, nHandle);
    return pOut;
}

HCURSOR CDrawDwRect::GetHandleCursor(int nHandle)
{
    switch (nHandle)
    {
    case 1: case 5: return SystemCursor(IDC_SIZENWSE);
    case 2: case 6: return SystemCursor(IDC_SIZENS);
    case 3: case 7: return SystemCursor(IDC_SIZENESW);
    case 4: case 8: return SystemCursor(IDC_SIZEWE);
    default: return nHandle < 0 ? SystemCursor(IDC_SIZEALL) : NULL;
    }
}

int CDrawDwRect::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    // The copy is not normalized: dragging the left side past the right one leaves left greater
    // than right, and anchor 1 stays tied to left and top.
    CRect rect = m_rect;
    int nUsed = 1;
    switch (nCode)
    {
    case 1: rect.left = x; rect.top = y; break;
    case 2: rect.top = y; break;
    case 3: rect.right = x; rect.top = y; break;
    case 4: rect.right = x; break;
    case 5: rect.right = x; rect.bottom = y; break;
    case 6: rect.bottom = y; break;
    case 7: rect.left = x; rect.bottom = y; break;
    case 8: rect.left = x; break;
    default:
        // Negative codes shift the whole rectangle. Other codes leave it unchanged and set nUsed
        // to 0, and SetRect then does nothing.
        rect = TrackedRect(nCode, x, y, &nUsed);
        break;
    }
    SetRect(&rect, pView);
    return nUsed;
}


CLineSegment CDrawDwRect::GetSegment(int i)
{
    return AnchorEdge(i);
}

void CDrawDwRect::DrawShape(CDC* pDC)
{
    // Only odd numbers name an edge in AnchorEdge.
    for (int i : {1, 3, 5, 7})
        CDrawTrendLine::DrawSegment(pDC, GetSegment(i));
}
