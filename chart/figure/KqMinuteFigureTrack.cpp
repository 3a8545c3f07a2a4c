// CKqMinuteFigure::TrackRange: the modal loop in which the user drags out a
// range on a pane. The loop draws the dragged rectangle (XOR) in mode 2 and
// reports the movement and the end to the figure's range hooks. The mouse
// capture and the cursor clip go on every way out of the loop.
#include "chart/figure/KqMinuteFigure.h"
#include "base/PublicData.h"
#include "chart/objects/ModalCapture.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"

namespace {

// These three bits live in the view's page style, so they outlive one call of TrackRange. The
// function sets them and never takes them off. A call that starts with PAGE_BIT_CLICKED already
// set reports movement through the hook instead of drawing outlines.
const DWORD PAGE_BIT_CLICKED = 0x8000;    // a left click during a mode-2 drag
const DWORD PAGE_BIT_MOVED = 0x10000;     // the first movement after it
const DWORD PAGE_BIT_CLICKED_AGAIN = 0x20000;

// The XOR tools of the loop: a pen and brush in the inverse of the default
// line colour.
class XorOutline
{
public:
    // The DC may be missing, in which case the constructor stops here and the other methods do
    // nothing. Each channel of the line colour is subtracted from 255, so a line of (255, 0, 0)
    // gives a pen of (0, 255, 255).
    explicit XorOutline(HWND hWnd) : m_hWnd(hWnd), m_hDC(::GetDC(hWnd)), m_hPen(NULL), m_hOldPen(NULL), m_nOldRop(0)
    {
        if (m_hDC == NULL)
            return;
        CPublicData* pData = GetDisplaySettings();
        LineStyleItem* pItem = pData != NULL ? pData->GetColorMember(0) : NULL;
        const COLORREF crLine = pItem != NULL ? pItem->GetColor() : RGB(255, 255, 255);
        m_hPen = ::CreatePen(PS_SOLID, 1, RGB(255 - GetRValue(crLine), 255 - GetGValue(crLine), 255 - GetBValue(crLine)));
        m_hOldPen = ::SelectObject(m_hDC, m_hPen);
        // Without the hollow brush, Rectangle would XOR the whole interior and not just the
        // border.
        m_hOldBrush = ::SelectObject(m_hDC, ::GetStockObject(NULL_BRUSH));
        m_nOldRop = ::SetROP2(m_hDC, R2_XORPEN);
    }
    // The old pen must be back in the DC before DeleteObject, because GDI cannot delete a pen that
    // is still selected. The hollow brush is a stock object and needs no deletion.
    ~XorOutline()
    {
        if (m_hDC == NULL)
            return;
        ::SetROP2(m_hDC, m_nOldRop);
        ::SelectObject(m_hDC, m_hOldBrush);
        ::SelectObject(m_hDC, m_hOldPen);
        ::DeleteObject(m_hPen);
        ::ReleaseDC(m_hWnd, m_hDC);
    }
    // GDI leaves the right and bottom edges out of a rectangle, hence the + 1: corners at 10 and
    // 20 put lines on 10 and on 20. XOR drawing makes a second call with the same rectangle
    // restore the pixels.
    void Outline(const RECT& rect)
    {
        if (m_hDC != NULL)
            ::Rectangle(m_hDC, rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    }

private:
    HWND m_hWnd;
    HDC m_hDC;
    HPEN m_hPen;
    HGDIOBJ m_hOldPen;
    HGDIOBJ m_hOldBrush = NULL;
    int m_nOldRop;
};

// Sorts each axis by itself, so the drag may run in any direction: (30, 5) and (10, 9) give {10,
// 5, 30, 9}.
RECT Normalised(POINT a, POINT b)
{
    RECT rect = {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
    return rect;
}

} // namespace

int CKqMinuteFigure::TrackRange(int nMode, int x, int y, BYTE* pCode)
{
    CKqView* pView = GetView();
    HWND hWnd = pView != NULL ? pView->GetHwnd() : NULL;
    if (hWnd == NULL)
        return 0;
    const int nCode = pCode != NULL ? *pCode : 0;
    const bool bDateStrip = nCode == TRACK_CODE_DATE_LEFT || nCode == TRACK_CODE_DATE_RIGHT;
    // The clip area: the date strip, or the figure's track limit.
    RECT rectClip;
    if (bDateStrip && m_pPainter != NULL)
    {
        const RECT draw = m_pPainter->GetDrawRect();
        // The date strip is the bottom margin under the drawing area: with draw.bottom 500 and a
        // margin of 20 it spans 500 to 520. Without a painter, a strip code takes the ordinary
        // track limit below.
        rectClip = RECT{draw.left, draw.bottom, draw.right, draw.bottom + m_pPainter->GetMargins().bottom};
        pView->LogicalToDeviceRect(&rectClip);
        CWnd* pHost = pView->GetHostWnd();
        // A cursor clip is given in screen coordinates, so the rectangle is mapped as two points
        // from its window to the desktop.
        HWND hHost = pHost != NULL && pHost->m_hWnd != NULL ? pHost->m_hWnd : hWnd;
        ::MapWindowPoints(hHost, NULL, (POINT*)&rectClip, 2);
    }
    else if (!GetTrackLimitRect(&rectClip, x, y))
        return 0;

    m_nTrackOutlines = 0;
    // The caller's point is logical while mouse messages carry device pixels, so the start is
    // converted once and the loop works in device coordinates.
    POINT ptStart = {x, y};
    pView->LogicalToDevicePoint(&ptStart);
    POINT ptCurrent = ptStart;
    RECT rectLast = {0, 0, 0, 0};
    bool bMoved = false;
    // Read once before the loop, so page-style changes made during the drag do not alter the
    // decision.
    const bool bZoomOnRelease = nMode == 2 && nCode != TRACK_CODE_DATE_RIGHT && !pView->IsPageStyle(PAGE_BIT_CLICKED);
    int nResult = 0;
    {
        // The inner scope destroys both helpers before the closing hooks run, so those hooks find
        // the DC already released. The last outline has to be erased inside this scope for the
        // same reason.
        XorOutline outline(hWnd);
        ModalCapture capture(hWnd, pView, &rectClip);
        MSG msg;
        while (capture.Next(msg))
        {
            const bool bKey = msg.message == WM_KEYDOWN;
            if (bKey && msg.wParam == VK_ESCAPE)
            {
                // Clearing bMoved skips the range selection after the loop. If PAGE_BIT_CLICKED is
                // set, the function still goes through the clicked ending and returns 4.
                bMoved = false;
                break;
            }
            if (bKey || msg.message == WM_LBUTTONDOWN)
            {
                // A left click (or a key) during a mode-2 drag of a formula
                // figure.
                if (nMode == 2 && (m_nOptionWord & 1) == 0 && TakesTrackClicks() && nCode != TRACK_CODE_DATE_RIGHT)
                {
                    // A click with PAGE_BIT_CLICKED already set only raises the third bit. The
                    // loop runs on, but later moves are no longer reported and ptStart stays at
                    // the last reported point.
                    if (pView->IsPageStyle(PAGE_BIT_CLICKED))
                        pView->AddPageStyle(PAGE_BIT_CLICKED_AGAIN, 1);
                    else
                    {
                        // The bit is set before the hook is called, so the hook can already see
                        // it.
                        pView->AddPageStyle(PAGE_BIT_CLICKED, 1);
                        OnTrackRange(2, ptStart.x, ptStart.y, ptCurrent.x, ptCurrent.y, TRACK_CODE_CLICK);
                        break;
                    }
                }
                continue;
            }
            if (bKey || msg.message == WM_KEYUP || msg.message == WM_CHAR)
                continue;
            if (msg.message == WM_MOUSEMOVE)
            {
                // The cast to short keeps the sign. With the mouse captured, a point left of the
                // window arrives as 0xFFF6, which must become -10 and not 65526.
                ptCurrent.x = (short)LOWORD(msg.lParam);
                ptCurrent.y = (short)HIWORD(msg.lParam);
                if (msg.hwnd != hWnd)
                    ::MapWindowPoints(msg.hwnd, hWnd, &ptCurrent, 1);
                const RECT rect = Normalised(ptStart, ptCurrent);
                const WPARAM wWanted = nMode == 2 ? MK_RBUTTON : MK_LBUTTON;
                // Measured against ptStart, so a rectangle dragged back to its exact starting
                // point counts as not moved and selects nothing.
                bMoved = ptCurrent.x != ptStart.x || ptCurrent.y != ptStart.y;
                // An exact comparison: a second button or a held Shift or Ctrl adds flags to
                // wParam, and such a move draws and reports nothing.
                if (msg.wParam == wWanted)
                {
                    if (nMode == 2 && nCode != TRACK_CODE_DATE_RIGHT)
                    {
                        if (!pView->IsPageStyle(PAGE_BIT_CLICKED))
                        {
                            outline.Outline(rect);
                            if (!::IsRectEmpty(&rectLast))
                                outline.Outline(rectLast);
                            // A clicked drag or one on the date strip draws no outline. The count
                            // tells the code after the loop, where an XOR without a matching first
                            // draw would leave a rectangle on screen.
                            m_nTrackOutlines++;
                        }
                        else if (bMoved)
                        {
                            if (!pView->IsPageStyle(PAGE_BIT_MOVED))
                            {
                                // The first movement is reported with its own code ahead of the
                                // ordinary move report, and the bit keeps that from happening
                                // twice.
                                pView->AddPageStyle(PAGE_BIT_MOVED, 1);
                                OnTrackRange(2, ptStart.x, ptStart.y, ptCurrent.x, ptCurrent.y, TRACK_CODE_FIRST_MOVE);
                            }
                            if (!pView->IsPageStyle(PAGE_BIT_CLICKED_AGAIN))
                            {
                                OnTrackRange(2, ptStart.x, ptStart.y, ptCurrent.x, ptCurrent.y, TRACK_CODE_MOVE);
                                // Moving the start makes each report a step and not the whole
                                // distance: moves from 100 to 104 and then 109 arrive as 100 to
                                // 104 and 104 to 109.
                                ptStart = ptCurrent;
                            }
                        }
                    }
                    else if (nMode == 2)
                    {
                        if (bMoved)
                        {
                            OnTrackRange(2, ptStart.x, ptStart.y, ptCurrent.x, ptCurrent.y, TRACK_CODE_DATE_RIGHT);
                            ptStart = ptCurrent;
                        }
                    }
                    else if (nCode == TRACK_CODE_DATE_LEFT)
                    {
                        if (bMoved)
                        {
                            OnTrackRange(nMode, ptStart.x, ptStart.y, ptCurrent.x, ptCurrent.y, TRACK_CODE_DATE_LEFT);
                            ptStart = ptCurrent;
                        }
                    }
                    else if (pView->IsPageStyle(PAGE_BIT_CLICKED) && bMoved)
                    {
                        if (!pView->IsPageStyle(PAGE_BIT_MOVED))
                            pView->AddPageStyle(PAGE_BIT_MOVED, 1);
                        if (!pView->IsPageStyle(PAGE_BIT_CLICKED_AGAIN))
                        {
                            OnTrackRange(nMode, ptStart.x, ptStart.y, ptCurrent.x, ptCurrent.y, 0);
                            ptStart = ptCurrent;
                        }
                    }
                }
                rectLast = rect;
                continue;
            }
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP)
                break;
            ModalCapture::Pass(msg);
        }
        // The last outline goes with the loop.
        if (nMode == 2 && !::IsRectEmpty(&rectLast) && m_nTrackOutlines > 0)
            outline.Outline(rectLast);
    }
    // The end report comes before OnObjectChanged and the button message, while the view still has
    // its clicked state.
    if (pView->IsPageStyle(PAGE_BIT_CLICKED_AGAIN))
        OnTrackRange(nMode, ptStart.x, ptStart.y, ptCurrent.x, ptCurrent.y, TRACK_CODE_END_CLICKED);
    if (pView->IsPageStyle(PAGE_BIT_CLICKED))
    {
        // SendMessage returns only after the window procedure has handled the button release, so
        // that work is finished before the caller gets 4.
        pView->OnObjectChanged(NULL);
        ::SendMessage(hWnd, WM_RBUTTONUP, 0, 0);
        return 4;
    }
    if (!bMoved)
        return 0;
    POINT a = ptStart, b = ptCurrent;
    if (nMode == 2)
    {
        // The left point first.
        if (b.x < a.x)
        {
            // Whole points are exchanged, so y is not sorted: (300, 40) and (120, 90) become (120,
            // 90) and (300, 40).
            const POINT t = a;
            a = b;
            b = t;
        }
        pView->DeviceToLogicalPoint(&a);
        pView->DeviceToLogicalPoint(&b);
        // A hook result other than 0 accepts the range. Only then may the view zoom and the
        // function return 4.
        if (OnRangeSelected(a.x, a.y, b.x, b.y, bZoomOnRelease ? TRACK_CODE_ZOOM_SELECT : TRACK_CODE_SELECT) != 0)
        {
            if (bZoomOnRelease && !::IsRectEmpty(&rectLast))
            {
                RECT chart = {0, 0, 0, 0};
                pView->GetChartRect(&chart);
                // The zoom takes its horizontal extent from the dragged rectangle and keeps the
                // full height of the chart.
                pView->SetViewRect(RECT{rectLast.left, chart.top, rectLast.right, chart.bottom});
            }
            nResult = 4;
        }
    }
    else
        OnRangeSelected(a.x, a.y, b.x, b.y, 0);
    return nResult;
}
