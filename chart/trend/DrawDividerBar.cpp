/*
 * Implements a bar between two groups of figures that the user drags to resize them. The bar holds
 * figure ids in two lists, left or upper and right or lower, and looks the figures up through its
 * page. TrackDrag runs its own message loop with a guide line, then shifts the bar's rectangle and
 * has ApplyPosition fit the figures to it. Drawing, drag limits and fitting all start from that
 * rectangle.
 */
#include "chart/trend/DrawDividerBar.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

namespace {
HCURSOR s_hVertCursor = NULL;
HCURSOR s_hHorzCursor = NULL;
bool s_bCursorsLoaded = false;

void LoadDividerCursors()
{
    if (s_bCursorsLoaded)
        return;
    // Set before the loads, so a failed load is not tried again; OnSetCursor then falls back to
    // the system cursors.
    s_bCursorsLoaded = true;
    HINSTANCE hInstance = ::GetModuleHandle(NULL);
    s_hVertCursor = ::LoadCursor(hInstance, MAKEINTRESOURCE(IDC_DIVIDER_VERTICAL));
    s_hHorzCursor = ::LoadCursor(hInstance, MAKEINTRESOURCE(IDC_DIVIDER_HORIZONTAL));
}

void NormaliseRect(RECT& r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}
} // namespace

CDrawDividerBar::CDrawDividerBar(CKqView* pView, CKqBase* pPage, bool bVertical) : m_bVertical(bVertical)
{
    LoadDividerCursors();
    m_pView = pView;
    m_pParent = pPage;
    SetKind(bVertical ? 0 : 1);
    // Draw skips the bar while its rectangle is empty.
    SetRectEmpty(&m_rect);
}

CDrawDividerBar::~CDrawDividerBar()
{
}

void CDrawDividerBar::RemoveAll()
{
    m_firstIds.RemoveAll();
    m_secondIds.RemoveAll();
}

void CDrawDividerBar::Reset()
{
    RemoveAll();
    SetRectEmpty(&m_rect);
}

bool CDrawDividerBar::ContainsFigure(DWORD dwId, int nSide) const
{
    // A non-zero side means the first list here and in GetFirstFigureId, whereas the loop in
    // ApplyPosition counts the first list as side 0.
    const CDWordArray& ids = nSide != 0 ? m_firstIds : m_secondIds;
    for (INT_PTR i = 0; i < ids.GetSize(); i++)
        if (ids[i] == dwId)
            return true;
    return false;
}

long CDrawDividerBar::GetFirstFigureId(int nSide) const
{
    const CDWordArray& ids = nSide != 0 ? m_firstIds : m_secondIds;
    return ids.GetSize() > 0 ? (long)ids[0] : -1;
}

// Looked up by id on each use, so a figure that has left the page gives NULL, which the callers
// skip.
CKqBase* CDrawDividerBar::FindFigure(DWORD dwId) const
{
    return m_pParent != NULL ? m_pParent->FindChildById((int)dwId) : NULL;
}

// A vertical bar from 300 to 304 sets the right edge of the first group to 299 and the left edge
// of the second to 305. A horizontal bar counts by its upper edge alone: at 200 the upper group
// ends at 200 and the lower one starts at 201.
void CDrawDividerBar::ApplyPosition()
{
    const long lLow = m_bVertical ? std::min(m_rect.left, m_rect.right) : std::min(m_rect.top, m_rect.bottom);
    const long lHigh = m_bVertical ? std::max(m_rect.left, m_rect.right) : lLow;
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        const CDWordArray& ids = nSide == 0 ? m_firstIds : m_secondIds;
        for (INT_PTR i = 0; i < ids.GetSize(); i++)
        {
            CKqBase* pFigure = FindFigure(ids[i]);
            if (pFigure == NULL)
                continue;
            RECT r;
            pFigure->GetRect(&r);
            if (m_bVertical)
                (nSide == 0 ? r.right : r.left) = nSide == 0 ? lLow - 1 : lHigh + 1;
            else
                (nSide == 0 ? r.bottom : r.top) = nSide == 0 ? lLow : lLow + 1;
            // An edge moved past its opposite one would leave the rectangle inside out.
            NormaliseRect(r);
            pFigure->Move(&r);
        }
    }
}

bool CDrawDividerBar::GetDragBoundsInPage(RECT* pOut) const
{
    // Starts at the bar and only grows, stopping 10 short of the figures' far edges. A left figure
    // starting at 0 and a right one ending at 800 let a vertical bar travel from 10 to 790.
    RECT r = m_rect;
    for (INT_PTR i = 0; i < m_firstIds.GetSize(); i++)
    {
        CKqBase* pFigure = FindFigure(m_firstIds[i]);
        if (pFigure == NULL)
            continue;
        RECT f;
        pFigure->GetRect(&f);
        if (m_bVertical && f.left + 10 < r.left)
            r.left = f.left + 10;
        if (!m_bVertical && f.top + 10 < r.top)
            r.top = f.top + 10;
    }
    for (INT_PTR i = 0; i < m_secondIds.GetSize(); i++)
    {
        CKqBase* pFigure = FindFigure(m_secondIds[i]);
        if (pFigure == NULL)
            continue;
        RECT f;
        pFigure->GetRect(&f);
        if (m_bVertical && r.right < f.right - 10)
            r.right = f.right - 10;
        if (!m_bVertical)
        {
            // Only the first lower figure that exists counts.
            if (r.bottom < f.bottom - 10)
                r.bottom = f.bottom - 10;
            break;
        }
    }
    if (m_bVertical ? r.left >= r.right : r.top >= r.bottom)
        return false;
    *pOut = r;
    return true;
}

int CDrawDividerBar::GetTrackLimitRect(RECT* pOut, int, int)
{
    RECT r;
    if (pOut == NULL || !GetDragBoundsInPage(&r))
        return 0;
    if (m_pView != NULL)
    {
        // The bounds end up in screen coordinates because TrackDrag hands them to ClipCursor.
        m_pView->LogicalToDeviceRect(&r);
        HWND hWnd = m_pView->GetHwnd();
        if (hWnd != NULL)
        {
            ::ClientToScreen(hWnd, (POINT*)&r.left);
            ::ClientToScreen(hWnd, (POINT*)&r.right);
        }
    }
    *pOut = r;
    return 1;
}

void CDrawDividerBar::DrawGuide(CDC* pDC, int nPosition) const
{
    if (m_bVertical)
    {
        pDC->MoveTo(nPosition, m_rect.top);
        pDC->LineTo(nPosition, m_rect.bottom);
    }
    else
    {
        pDC->MoveTo(m_rect.left, nPosition);
        pDC->LineTo(m_rect.right, nPosition);
    }
}

int CDrawDividerBar::TrackDrag(int, int x, int y, int)
{
    RECT rectBounds;
    if (!HasFigures() || !GetTrackLimitRect(&rectBounds, x, y))
        return 0;
    HWND hWnd = m_pView != NULL ? m_pView->GetHwnd() : NULL;
    if (hWnd == NULL)
        return 0;
    ::SetCapture(hWnd);
    ::ClipCursor(&rectBounds);
    HDC hDC = ::GetDC(hWnd);
    CDC dc;
    dc.Attach(hDC);
    const COLORREF crBack = GetChartBackColor();
    CPen pen(PS_SOLID, 1, RGB(255 - GetRValue(crBack), 255 - GetGValue(crBack), 255 - GetBValue(crBack)));
    CPen* pOldPen = dc.SelectObject(&pen);
    // R2_NOT inverts the pixels, so drawing the same guide line a second time erases it.
    const int nOldRop = dc.SetROP2(R2_NOT);
    const int nStart = m_bVertical ? x : y;
    const int nBase = m_bVertical ? m_rect.left : m_rect.top;
    // A last guide of 0 means that no line is on the screen yet.
    int nDistance = 0, nLastGuide = 0;
    BOOL bQuit = FALSE;
    int nExitCode = 0;
    while (::GetCapture() == hWnd)
    {
        MSG msg;
        if (!::GetMessage(&msg, NULL, 0, 0))
        {
            bQuit = TRUE;
            // This loop has swallowed the quit message, so its code is kept and posted again after
            // the cleanup for the outer loop.
            nExitCode = (int)msg.wParam;
            break;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_LBUTTONUP ||
            msg.message == WM_RBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE)
        {
            // Read as signed, since captured moves may lie left of or above the window: 0xFFFB is
            // -5. A drag begun at 302 on a bar at 300 and now at 350 has distance 48 and its guide
            // at 348.
            const int nAt = m_bVertical ? (short)LOWORD(msg.lParam) : (short)HIWORD(msg.lParam);
            nDistance = nAt - nStart;
            const int nGuide = nBase + nDistance;
            DrawGuide(&dc, nGuide);
            if (nLastGuide != 0)
                DrawGuide(&dc, nLastGuide);
            nLastGuide = nGuide;
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (nLastGuide != 0)
        DrawGuide(&dc, nLastGuide);
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    ::ClipCursor(NULL);
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldPen);
    // Detached so that the CDC does not delete a handle that ReleaseDC has to give back.
    dc.Detach();
    ::ReleaseDC(hWnd, hDC);
    if (bQuit)
        ::PostQuitMessage(nExitCode);
    if (nDistance == 0)
        return 0;
    RECT r = m_rect;
    ::OffsetRect(&r, m_bVertical ? nDistance : 0, m_bVertical ? 0 : nDistance);
    m_rect = r;
    ApplyPosition();
    // Reported only after the figures have moved, and for the whole page when there is one.
    if (m_pView != NULL)
        m_pView->OnObjectChanged(m_pParent != NULL ? m_pParent : this);
    return 1;
}

int CDrawDividerBar::OnSetCursor(int nCode, POINT)
{
    if (nCode != 0 || !IsVisible())
        return 0;
    HCURSOR hCursor = m_bVertical ? s_hVertCursor : s_hHorzCursor;
    if (hCursor == NULL)
        hCursor = ::LoadCursor(NULL, m_bVertical ? IDC_SIZEWE : IDC_SIZENS);
    ::SetCursor(hCursor);
    return 1;
}

void CDrawDividerBar::Draw(CDC* pDC, int, int)
{
    if (pDC == NULL || !IsVisible() || ::IsRectEmpty(&m_rect))
        return;
    CChartMemDC chart(pDC);
    CBrush brush(RGB(255, 255, 255));
    chart.FillRect(&m_rect, &brush);
}
