/*
 * Draws a filled up or down arrow of fixed size at the top left corner of the anchor rectangle.
 * DrawStudy refreshes m_rect from the anchors and then forces its size, while HitTestHandle relies
 * only on the corner and applies the same size itself. Every tracking code goes to MoveWhole, so
 * the handles share one cursor.
 */
#include "chart/linestudies/DrawArrow.h"
#include "chart/viewhost/KqView.h"

namespace {
const POINT UP_ARROW[7] = {{4, 10}, {4, 6}, {0, 6}, {6, 0}, {12, 6}, {8, 6}, {8, 10}};
const POINT DOWN_ARROW[7] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
const int ARROW_WIDTH = 12;
const int ARROW_HEIGHT = 18;
} // namespace

CDrawArrow::CDrawArrow(const RECT& rect, CKqMinuteFigure* pFigure, int nKey) : CDrawLineObj(rect, pFigure)
{
    m_nTypeKey = nKey;
    LoadDefaults(nKey == 30099 ? "UpArrow" : "DownArrow");
}

POINT* CDrawArrow::GetHandlePoint(POINT* pOut, int nHandle)
{
    *pOut = CDrawDwRect::RectHandlePoint(m_rect, nHandle);
    return pOut;
}

HCURSOR CDrawArrow::GetHandleCursor(int nHandle)
{
    // Handle 0 and numbers above 8 get no cursor from here.
    if ((nHandle >= 1 && nHandle <= 8) || nHandle < 0)
        return SystemCursor(IDC_SIZEALL);
    return NULL;
}

void CDrawArrow::DrawStudy(CDC* pDC, const RECT* pClip)
{
    if (m_pFigure == NULL || pDC == NULL)
        return;
    RectFromAnchors();
    if (!HitTest(pClip))
        return;
    const int x = m_rect.left, y = m_rect.top;
    m_rect.right = x + ARROW_WIDTH;
    m_rect.bottom = y + ARROW_HEIGHT;
    POINT points[7];
    const POINT* pShape = IsUp() ? UP_ARROW : DOWN_ARROW;
    // Shifts the shape down inside the 18 pixel cell: the up arrow then spans y 4 to 14, the down
    // arrow 2 to 11.
    const int dy = IsUp() ? 4 : 2;
    for (int i = 0; i < 7; i++)
        points[i] = POINT{pShape[i].x + x, pShape[i].y + y + dy};
    HRGN hRegion = ::CreatePolygonRgn(points, 7, ALTERNATE);
    HBRUSH hBrush = ::CreateSolidBrush(m_pen.lopnColor);
    if (hRegion != NULL && hBrush != NULL)
        ::FillRgn(pDC->m_hDC, hRegion, hBrush);
    // FillRgn takes ownership of neither object, so each is freed here even when creating the
    // other failed.
    if (hBrush != NULL)
        ::DeleteObject(hBrush);
    if (hRegion != NULL)
        ::DeleteObject(hRegion);
    if (IsCurrent())
        DrawTracker(pDC, 1, pClip);
}

int CDrawArrow::HitTestHandle(int x, int y, CKqView* pView, int nEndEdit, int nFlags)
{
    if (pView != NULL && pView->IsMouseMessage(WM_LBUTTONUP))
        NotifyView(pView);
    const RECT box = {m_rect.left, m_rect.top, m_rect.left + ARROW_WIDTH, m_rect.top + ARROW_HEIGHT};
    const POINT p = {x, y};
    // PtInRect leaves out the right and bottom edges: with left at 100, x from 100 to 111 hits.
    if (::PtInRect(&box, p))
    {
        m_ptLastMouse = p;
        return -1;
    }
    return CDrawLineObj::HitTestHandle(x, y, pView, nEndEdit, nFlags);
}


int CDrawArrow::TrackHandle(int nCode, int x, int y, CKqView* pView)
{
    return MoveWhole(nCode, x, y, pView);
}

CLineSegment CDrawArrow::GetSegment(int i)
{
    return AnchorEdge(i);
}

int CDrawArrow::ShowProperties(int, CKqView* pView)
{
    return EditProperties(pView, FALSE);
}
