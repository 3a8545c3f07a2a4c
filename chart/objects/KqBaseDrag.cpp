// CKqBase::TrackDrag: the modal drag of an object's rectangle. The mouse is
// captured for the view's window and the cursor confined to the limit
// rectangle; both are released on every way out of the loop (end of the
// drag, capture taken away, a quit message).
#include "chart/objects/KqBase.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

namespace {

// Undoes the capture, the cursor clip and the window DC when it goes.
class DragSession
{
public:
    explicit DragSession(HWND hWnd) : m_hWnd(hWnd), m_hDC(NULL) {}
    ~DragSession()
    {
        if (m_hDC != NULL)
        {
            m_dc.Detach();
            ::ReleaseDC(m_hWnd, m_hDC);
        }
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        ::ClipCursor(NULL);
    }
    CDC* Begin(const RECT& rectLimit)
    {
        ::ClipCursor(&rectLimit);
        ::SetCapture(m_hWnd);
        m_hDC = ::GetDC(m_hWnd);
        if (m_hDC == NULL)
            return NULL;
        m_dc.Attach(m_hDC);
        return &m_dc;
    }

private:
    HWND m_hWnd;
    HDC m_hDC;
    CDC m_dc;
};

// The XOR rectangle: its border as wide and high as the rectangle shades
// the whole area.
void DrawShade(CDC* pDC, const CRect& rect, const CRect* pLast)
{
    CSize size(rect.Width(), rect.Height());
    if (pLast != NULL)
        pDC->DrawDragRect(rect, size, pLast, CSize(pLast->Width(), pLast->Height()));
    else
        pDC->DrawDragRect(rect, size, NULL, CSize(0, 0));
}

} // namespace

int CKqBase::TrackDrag(int, int x, int y, int)
{
    CRect rectLimit;
    if (!IsVisible() || !GetTrackLimitRect(&rectLimit, x, y))
        return 0;
    CKqView* pView = GetView();
    HWND hWnd = pView != NULL ? pView->GetHwnd() : NULL;
    if (hWnd == NULL)
        return 0;

    CRect rectStart;
    GetBoundRect(&rectStart);
    CRect rectNow = rectStart;
    {
        DragSession session(hWnd);
        CDC* pDC = session.Begin(rectLimit);
        if (pDC == NULL)
            return 0;
        DrawShade(pDC, rectNow, NULL);
        BOOL bQuit = FALSE;
        int nExitCode = 0;
        while (::GetCapture() == hWnd)
        {
            MSG msg;
            if (!::GetMessage(&msg, NULL, 0, 0))
            {
                bQuit = TRUE;
                nExitCode = (int)msg.wParam;
                break;
            }
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                break;
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN)
                break;
            if (msg.message == WM_MOUSEMOVE && msg.hwnd == hWnd)
            {
                int dx = (short)LOWORD(msg.lParam) - x;
                int dy = (short)HIWORD(msg.lParam) - y;
                if (m_cDragMode == 0)
                    dy = 0;
                else if (m_cDragMode == 1)
                    dx = 0;
                CRect rectNew = rectStart;
                rectNew.OffsetRect(dx, dy);
                if (rectNew != rectNow)
                {
                    DrawShade(pDC, rectNew, &rectNow);
                    rectNow = rectNew;
                }
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        DrawShade(pDC, rectNow, NULL);
        if (bQuit)
            ::PostQuitMessage(nExitCode);
    }
    if (rectNow == rectStart)
        return 0;
    Move(&rectNow);
    OnActivate();
    return 1;
}
