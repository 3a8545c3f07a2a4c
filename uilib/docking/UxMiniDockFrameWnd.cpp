/*
 * Turns a mini frame stripped of its system caption into a floating frame with a border and
 * caption of its own. WindowProc is the hub: size and position messages lead to the layout and to
 * CorrectTop, WM_NCPAINT to the painting, and mouse messages to the hit test, the clicks and the
 * resize loop. The rectangles set by LayoutNonClient, in window coordinates, are shared by
 * painting and clicks. A nonzero m_nResizeHit means a resize is running, and several handlers
 * change their behaviour on it. Three timers put off work: 1 and 3 fire once, 2 polls the close
 * button's hover.
 */
#include "uilib/docking/UxMiniDockFrameWnd.h"
#include "uilib/docking/UxForegroundWatch.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "fw/DockContext.h"
#include "fw/WindowDC.h"
#include <windowsx.h>

IMPLEMENT_DYNCREATE(CUxMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {

// With these bits gone Windows reserves and draws no caption or border; WM_NCCALCSIZE reserves the
// room and PaintNonClient fills it.
const DWORD kRemovedStyles = WS_CAPTION | WS_THICKFRAME | MFS_4THICKFRAME;
const DWORD kRemovedExStyles = WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;

// Guards of the resize tracking and of the caption correction (one frame
// at a time is resized or corrected on the one UI thread).
bool g_bInResizeStep = false;
// Set while CorrectTop moves the window, so the WM_WINDOWPOSCHANGED of that move does not enter
// CorrectTop again.
bool g_bInTopCorrection = false;

int CxF() { return ::GetSystemMetrics(SM_CXFRAME); }
int CyF() { return ::GetSystemMetrics(SM_CYFRAME); }
int CyCap() { return ::GetSystemMetrics(SM_CYSMCAPTION); }

CRect WorkAreaOf(HWND hWnd)
{
    CUxPaintManager::MonitorParams params;
    CUxPaintManager::GetMonitorParams(params, hWnd);
    return CRect(params.rcWorkArea);
}

} // namespace

CUxMiniDockFrameWnd::CUxMiniDockFrameWnd()
    : m_rcCloseButton(0, 0, 0, 0), m_bCloseButtonHot(0), m_rcCaption(0, 0, 0, 0), m_ptLastTrack(-1, -1),
      m_nResizeHit(0), m_rcResizeStart(0, 0, 0, 0)
{
}

BOOL CUxMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle))
        return FALSE;
    // The styles must go before the frame is first laid out. Timer 1 then ticks once: its handler
    // kills it and repositions the buttons of the bar hosted by then.
    RemoveFrameStyles(TRUE);
    SetTimer(1, 1, NULL);
    EnableToolTips(TRUE);
    if (m_wndToolTip.Create(this))
        m_wndToolTip.Activate(TRUE);
    return TRUE;
}

void CUxMiniDockFrameWnd::TakeSavedFrameStyle(DWORD dwFrameStyle)
{
    const DWORD kSavedBits = WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | MFS_SYNCACTIVE | MFS_THICKFRAME |
        MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    const DWORD dwOld = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    // A bit outside the mask keeps its present value and a bit inside it takes the saved one, so
    // WS_DISABLED in dwFrameStyle, for example, is dropped.
    const DWORD dwNew = (dwOld & ~kSavedBits) | (dwFrameStyle & kSavedBits);
    if (dwNew == dwOld)
        return;
    ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)dwNew);
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

// Strips the styles that would bring the system's own frame back. Pass FALSE from within a
// position change, since SetWindowPos would then nest a second change in the running one. With
// TRUE, SWP_FRAMECHANGED makes Windows ask for the client area anew, and SWP_NOSENDCHANGING keeps
// that call from sending WM_WINDOWPOSCHANGING, whose handler calls this method.
void CUxMiniDockFrameWnd::RemoveFrameStyles(BOOL bRefresh)
{
    const UINT nFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED |
        SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
    DWORD dwStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    if (dwStyle & kRemovedStyles)
    {
        ::SetWindowLong(m_hWnd, GWL_STYLE, dwStyle & ~kRemovedStyles);
        if (bRefresh)
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, nFlags);
    }
    DWORD dwExStyle = (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE);
    if (dwExStyle & kRemovedExStyles)
    {
        ::SetWindowLong(m_hWnd, GWL_EXSTYLE, dwExStyle & ~kRemovedExStyles);
        if (bRefresh)
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, nFlags);
    }
}

// The inverse of the WM_NCCALCSIZE handler; change the two together. With 4-pixel borders and a
// 17-pixel caption, a 200 x 100 client area becomes a 208 x 125 window. The adjust type is
// ignored.
void CUxMiniDockFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    ::InflateRect(lpClientRect, CxF(), CyF());
    lpClientRect->top -= CyCap();
}

CControlBar* CUxMiniDockFrameWnd::GetHostedBar() const
{
    // Follows first children: frame, dock bar, bar. FromHandlePermanent finds an existing
    // framework object without making a temporary one, so a foreign window, or none at all, gives
    // NULL and callers must test for it.
    HWND hDock = ::GetWindow(m_hWnd, GW_CHILD);
    HWND hBar = hDock != NULL ? ::GetWindow(hDock, GW_CHILD) : NULL;
    CWnd* p = hBar != NULL ? CWnd::FromHandlePermanent(hBar) : NULL;
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CControlBar)) ? (CControlBar*)p : NULL;
}

CUxControlBar* CUxMiniDockFrameWnd::GetHostedUxBar() const
{
    return DYNAMIC_DOWNCAST(CUxControlBar, GetHostedBar());
}

// Answers -1 in every case and leaves pTI alone. The useful work is a side effect: the hosted
// bar's tip is entered in the frame's own tooltip control, which is why constness is cast away.
INT_PTR CUxMiniDockFrameWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CUxControlBar* pBar = GetHostedUxBar();
    if (m_wndToolTip.GetSafeHwnd() != NULL && pBar != NULL && (pBar->GetBarStyle() & CBRS_TOOLTIPS))
    {
        TOOLINFO ti;
        memset(&ti, 0, sizeof(ti));
        ti.cbSize = sizeof(ti);
        // LPSTR_TEXTCALLBACK is a marker, not memory, so it must be kept away from the free below.
        // A real text belongs to this method once the bar has handed it over.
        if (pBar->OnToolHitTest(point, &ti) != -1 && ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
        {
            CUxMiniDockFrameWnd* pThis = const_cast<CUxMiniDockFrameWnd*>(this);
            pThis->m_wndToolTip.AddTool(pThis, ti.lpszText, &ti.rect, 1);
            free(ti.lpszText);
        }
    }
    (void)pTI;
    return -1;
}

BOOL CUxMiniDockFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control sees no mouse messages by itself; they have to be relayed before they
    // are dispatched.
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CMiniDockFrameWnd::PreTranslateMessage(pMsg);
}

// ---- layout and painting ----------------------------------------------------

void CUxMiniDockFrameWnd::LayoutNonClient()
{
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // Moves the window rectangle to the origin, because a window DC and the click tests measure
    // from the window's corner. For a window 200 wide, with 4-pixel borders and small buttons of
    // 17 x 17, the caption is (4, 4)-(196, 21) and the close button (179, 6)-(193, 19).
    rcWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
    m_rcCaption.SetRect(CxF(), CyF(), rcWnd.Width() - CxF(), CyF() + ::GetSystemMetrics(SM_CYSMSIZE));
    m_rcCloseButton.SetRect(m_rcCaption.right - ::GetSystemMetrics(SM_CXSMSIZE), m_rcCaption.top + 2,
        m_rcCaption.right - 3, m_rcCaption.bottom - 2);
    if (CUxControlBar* pBar = GetHostedUxBar())
    {
        // The bar's buttons are made on the first layout that finds the bar without them, then
        // placed on every layout.
        if (pBar->GetNcButtonCount() == 0)
            pBar->InitNcButtons();
        pBar->RepositionNcButtons();
    }
    // During a resize the full redraw is left out, as it would run on every mouse step;
    // OnResizingMove repaints itself or through timer 3.
    if (!IsResizing())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    PassPaintMessages();
}

CString CUxMiniDockFrameWnd::GetCaptionText()
{
    CString str;
    CUxControlBar* pBar = GetHostedUxBar();
    // A container returns from this branch even with an empty text, so the frame's title further
    // down is not used for it.
    if (CUxDynControlBar* pContainer = DYNAMIC_DOWNCAST(CUxDynControlBar, pBar))
    {
        // A container: the title of its one visible bar, else nothing.
        CArray<CUxControlBar*, CUxControlBar*> bars;
        pContainer->CollectVisibleBars(bars);
        if (bars.GetSize() == 1)
            bars[0]->GetWindowText(str);
        return str;
    }
    if (pBar != NULL)
        pBar->GetWindowText(str);
    if (str.IsEmpty())
        GetWindowText(str);
    return str;
}

// Composes border, caption and buttons in one buffer the size of the window. The frame goes first,
// because the gripper and the buttons are drawn over it.
void CUxMiniDockFrameWnd::PaintNonClient()
{
    CUxControlBar* pBar = GetHostedUxBar();
    CWindowDC dcWnd(this);
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    rcWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
    // The buffer covers the whole window, so without this clip its copy would overwrite the hosted
    // bar.
    dcWnd.ExcludeClipRect(&rcClient);
    const bool bResizable = pBar != NULL && !pBar->HasFixedLayout();
    {
        // The inner block ends the buffer's life before EndPaintSession is called and while dcWnd
        // still exists.
        CUxBufferedDC dc(&dcWnd, &rcWnd, UXBDC_BUFFER | UXBDC_FILL_BK);
        PaintDockingFrameData frame;
        frame.pHelperSrc = this;
        frame.rcWindow = rcWnd;
        frame.rcClient = rcClient;
        frame.bFloating = 1;
        frame.bNoFrame = bResizable;
        frame.bPassed = bResizable;
        CUxPaintManagerPtr::Instance()->PaintDockingFrame(dc, frame);

        CRect rcText(m_rcCaption);
        // The text ends where the close button starts; a library bar may then adjust the rectangle
        // for its own buttons.
        rcText.right = m_rcCloseButton.left;
        if (pBar != NULL)
            pBar->CalcCaptionTextRect(rcText);
        rcText.DeflateRect(2, 0);
        HWND hFocus = ::GetFocus();
        CString strText = GetCaptionText();
        PaintGripperData grip;
        grip.pHelperSrc = this;
        grip.rcGripper = m_rcCaption;
        grip.rcText = rcText;
        // The caption looks active when the focus is on the frame or on anything inside it,
        // however deep.
        grip.bActive = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
        grip.bFloating = 1;
        grip.bSideBar = bResizable;
        // Points into strText, which therefore has to outlive the PaintGripper call.
        grip.pszText = strText;
        CUxPaintManagerPtr::Instance()->PaintGripper(dc, grip);
        if (pBar != NULL)
            pBar->NcButtonsPaint(dc);
        else
        {
            PaintNcButtonData button;
            button.pHelperSrc = this;
            button.rcButton = m_rcCloseButton;
            button.nGlyph = 1;
            button.bHot = m_bCloseButtonHot;
            button.bEnabled = 1;
            button.bOnCaption = 1;
            button.bNoGrow = 1;
            CUxPaintManagerPtr::Instance()->PaintNcButton(dc, button);
        }
    }
    CUxPaintManagerPtr::Instance()->EndPaintSession(this, 0);
}

// The caption stays reachable: its top never leaves the work area upward
// and never comes closer than a caption's height to its bottom.
void CUxMiniDockFrameWnd::CorrectTop()
{
    CRect rc, rcWork = WorkAreaOf(m_hWnd);
    GetWindowRect(&rc);
    int nTop = rc.top;
    if (nTop < rcWork.top)
        nTop = rcWork.top;
    // With a work area from 0 to 1040 and a 17-pixel caption, a top of 1035 becomes 1023. Should
    // the area be lower than a caption, the outer maximum lets its top edge win.
    if (nTop > rcWork.bottom - CyCap())
        nTop = std::max((int)rcWork.bottom - CyCap(), (int)rcWork.top);
    // Leaving here when nothing changes spares a move and a repaint on ordinary moves.
    if (nTop == rc.top)
        return;
    g_bInTopCorrection = true;
    SetWindowPos(NULL, rc.left, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CUxControlBar* pBar = GetHostedUxBar())
        pBar->RepositionNcButtons();
    PostMessage(WM_NCPAINT);
    PassPaintMessages();
    g_bInTopCorrection = false;
}

// ---- hit testing and clicks -------------------------------------------------

UINT CUxMiniDockFrameWnd::HitTestFrame(CPoint pt)
{
    // Works in two passes: first the plain zone of the point, then a widening of the corners.
    // After that the bar's buttons override the result, and a bar with a fixed layout narrows it.
    // Besides answering, it updates the bar's UXNC_BUTTON_HOT flag, which the button-up handler
    // relies on.
    DWORD dwStyle = GetStyle();
    if (dwStyle & MFS_MOVEFRAME)
        ::SetWindowLong(m_hWnd, GWL_STYLE, dwStyle & ~MFS_MOVEFRAME);
    CRect rc;
    GetWindowRect(&rc);
    if (!rc.PtInRect(pt))
        return HTNOWHERE;
    const int cxF = CxF(), cyF = CyF(), cyCap = CyCap();
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // The right and bottom edges are exclusive, as in PtInRect, so neighbouring zones do not
    // overlap by a pixel.
    auto in = [&](int x1, int y1, int x2, int y2) { return pt.x >= x1 && pt.x < x2 && pt.y >= y1 && pt.y < y2; };
    UINT n;
    // The order matters: top and bottom are tested before left and right and so own the pixels
    // where the borders cross, and the caption test spans the full width because the side borders
    // are already taken.
    if (in(l, t, r, t + cyF))
        n = HTTOP;
    else if (in(l, b - cyF, r, b))
        n = HTBOTTOM;
    else if (in(l, t, l + cxF, b))
        n = HTLEFT;
    else if (in(r - cxF, t, r, b))
        n = HTRIGHT;
    else if (in(l, t + cyF, r, t + cyF + cyCap))
        n = HTCAPTION;
    else
        n = HTCLIENT;
    // Corners reach further along the edge than the border is thick, to be easier to grab. In a
    // window at (0, 0) with 4-pixel borders and a 17-pixel caption, point (2, 10) is first HTLEFT
    // and then, as 10 < 17, HTTOPLEFT.
    switch (n)
    {
    case HTLEFT:
        if (in(l, t, l + cxF, t + cyCap))
            n = HTTOPLEFT;
        else if (in(l, b - cyCap, l + cxF, b))
            n = HTBOTTOMLEFT;
        break;
    case HTRIGHT:
        if (in(r - cxF, t, r, t + cyCap))
            n = HTTOPRIGHT;
        else if (in(r - cxF, b - cyCap, r, b))
            n = HTBOTTOMRIGHT;
        break;
    case HTTOP:
        if (in(l, t, l + cyCap, t + cyF))
            n = HTTOPLEFT;
        else if (in(r - cyF, t, r, t + cyF))
            n = HTTOPRIGHT;
        break;
    case HTBOTTOM:
        if (in(l, b - cyF, l + cyCap, b))
            n = HTBOTTOMLEFT;
        else if (in(r - cyF, b - cyF, r, b))
            n = HTBOTTOMRIGHT;
        break;
    default:
        break;
    }
    CUxControlBar* pBar = GetHostedUxBar();
    if (pBar == NULL)
        return n;
    UINT nButton = pBar->NcButtonsHitTest(pt);
    // HTCLIENT from the bar means that no button is under the point.
    if (nButton != HTCLIENT)
    {
        pBar->m_nNcFlags |= UXNC_BUTTON_HOT;
        return nButton;
    }
    pBar->m_nNcFlags &= ~UXNC_BUTTON_HOT;
    // A fixed layout is driven by one length, either a width or a height, so a corner is reduced
    // to its horizontal edge.
    if (pBar->HasFixedLayout())
    {
        if (n == HTTOPLEFT || n == HTTOPRIGHT)
            n = HTTOP;
        else if (n == HTBOTTOMLEFT || n == HTBOTTOMRIGHT)
            n = HTBOTTOM;
        CUxToolControlBar* pTool = DYNAMIC_DOWNCAST(CUxToolControlBar, pBar);
        // In palette mode the whole border acts as caption: the bar can be dragged by it but not
        // resized. The range test works because the border codes run from HTLEFT (10) to
        // HTBOTTOMRIGHT (17).
        if (pTool != NULL && pTool->m_bPaletteMode && n >= HTLEFT && n <= HTBOTTOMRIGHT)
            n = HTCAPTION;
    }
    return n;
}

void CUxMiniDockFrameWnd::OnNcLButtonDownFrame(UINT nHitTest, CPoint pt)
{
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // A press on the close button is swallowed so that it starts no drag; the button acts on
    // release, in OnNcLButtonUpFrame.
    if (m_rcCloseButton.PtInRect(CPoint(pt.x - rcWnd.left, pt.y - rcWnd.top)) && nHitTest == HTCAPTION)
        return;
    CControlBar* pHosted = GetHostedBar();
    CUxControlBar* pBar = GetHostedUxBar();
    if (nHitTest == HTCAPTION)
    {
        ActivateTopParent();
        if (pBar != NULL)
            BringWindowToTop();
        // With CBRS_FLOAT_MULTI there is no single bar to drag, so the press falls to
        // DefWindowProc, which moves the frame itself.
        if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) == 0 && pHosted != NULL)
        {
            // Bars of another kind, and fixed ones outside live mode, are dragged by their dock
            // context; the rest use the library's own dragging.
            if (pBar == NULL || (pBar->HasFixedLayout() && !pBar->IsLiveMode()))
            {
                if (pHosted->m_pDockContext != NULL)
                    pHosted->m_pDockContext->StartDrag(pt);
            }
            else
            {
                const int s = pBar->GetCaptionExtent();
                // The second point is the grip offset within the bar. With the window at (100,
                // 100), a press at (150, 110) and s = 16 it is (34, 2).
                pBar->StartDragging(pt, CPoint(pt.x - rcWnd.left - s, pt.y - rcWnd.top - s / 2));
            }
            return;
        }
        DefWindowProc(WM_NCLBUTTONDOWN, nHitTest, MAKELPARAM(pt.x, pt.y));
        return;
    }
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
    {
        ActivateTopParent();
        // Three ways to resize: the base class for a bar of another kind, the own loop for live or
        // freely sizable bars, the dock context for the rest. The base method is named outright,
        // because sending the message would come back to this handler.
        if (pBar == NULL)
            CMiniDockFrameWnd::WindowProc(WM_NCLBUTTONDOWN, nHitTest, MAKELPARAM(pt.x, pt.y));
        else if (pBar->IsLiveMode() || !pBar->HasFixedLayout())
            StartResizing((int)nHitTest, pt);
        else if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->StartResize((int)nHitTest, pt);
        return;
    }
    // Swallowed so that DefWindowProc does not start its own handling of a size box or a minimise
    // or maximise button.
    if (nHitTest == HTSIZE || nHitTest == HTMINBUTTON || nHitTest == HTMAXBUTTON)
        return;
    DefWindowProc(WM_NCLBUTTONDOWN, nHitTest, MAKELPARAM(pt.x, pt.y));
}

// TRUE means the release is used up; FALSE lets WindowProc pass it to the base class. A running
// resize or drag is checked first, so that letting go over a button at its end does not count as a
// click.
BOOL CUxMiniDockFrameWnd::OnNcLButtonUpFrame(CPoint pt)
{
    if (IsResizing())
    {
        StopResizing();
        return TRUE;
    }
    CUxControlBar* pBar = GetHostedUxBar();
    if (pBar != NULL && pBar->IsDragging())
        return TRUE;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    const CPoint ptWnd(pt.x - rcWnd.left, pt.y - rcWnd.top);
    // The flag comes from the latest HitTestFrame. The first visible button that accepts the click
    // ends the search, and the release counts as used even if none does.
    if (pBar != NULL && (pBar->m_nNcFlags & UXNC_BUTTON_HOT))
    {
        for (int i = 0; i < pBar->GetNcButtonCount(); i++)
        {
            CUxBarNcAreaButton* p = pBar->GetNcButton(i);
            if (p->IsButtonVisible() && p->OnClick(ptWnd))
                break;
        }
        return TRUE;
    }
    if (m_rcCloseButton.PtInRect(ptWnd))
    {
        CControlBar* pHosted = GetHostedBar();
        CFrameWnd* pFrame = pHosted != NULL ? pHosted->GetDockingFrame() : NULL;
        // Closing hides the bar at once through its docking frame; the bar object is not deleted
        // here.
        if (pHosted != NULL && pFrame != NULL)
            pFrame->ShowControlBar(pHosted, FALSE, FALSE);
        return TRUE;
    }
    return FALSE;
}

void CUxMiniDockFrameWnd::UpdateCloseHover(CPoint pt)
{
    // Library bars bring their own caption buttons, so the frame's close button needs no hover
    // state.
    if (GetHostedUxBar() != NULL)
        return;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    const BYTE bHot = m_rcCloseButton.PtInRect(CPoint(pt.x - rcWnd.left, pt.y - rcWnd.top)) ? 1 : 0;
    const BYTE bWas = m_bCloseButtonHot;
    if (bHot != m_bCloseButtonHot)
    {
        m_bCloseButtonHot = bHot;
        SendMessage(WM_NCPAINT);
    }
    // Nothing reports the mouse leaving the window here, so timer 2 polls every 20 ms. After the
    // mouse leaves, the first tick finds bHot 0 and bWas 1, repaints and keeps the timer; the next
    // finds both 0 and kills it.
    if (bHot || bWas)
        SetTimer(2, 20, NULL);
    else
        KillTimer(2);
}

// ---- resize tracking --------------------------------------------------------

void CUxMiniDockFrameWnd::StartResizing(int nHitTest, CPoint pt)
{
    // Runs a message loop of its own and returns when the resize is over. Moves reach
    // OnResizingMove through WindowProc, and StopResizing ends the loop by clearing m_nResizeHit.
    // Sizes are applied as the mouse moves, so ending by a key or a lost capture keeps the last
    // size and does not restore the first.
    CUxControlBar* pBar = GetHostedUxBar();
    if (pBar == NULL || IsResizing())
        return;
    m_nResizeHit = nHitTest;
    CancelMenuTracking();
    CancelToolTips();
    const bool bResizable = !pBar->HasFixedLayout();
    // Clipping of children is off for the length of the drag; StopResizing turns it back on under
    // the same condition, so keep the two in step.
    if (bResizable)
        ModifyStyle(WS_CLIPCHILDREN, 0);
    BringWindowToTop();
    // Capture brings mouse moves outside the frame here too, as WM_MOUSEMOVE and not as non-client
    // messages.
    CUxCaptureOwner::SetCapture(m_hWnd);
    GetWindowRect(&m_rcResizeStart);
    HWND hWnd = m_hWnd;
    (void)pt;
    const CUxForegroundWatch watch(hWnd);
    while (IsResizing() && ::IsWindow(hWnd))
    {
        ::WaitMessage();
        MSG msg;
        // The message is looked at without being removed, so that one that ends the resize can be
        // recognised before AfxPumpMessage takes and dispatches it.
        while (IsResizing() && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (watch.TakeTick(msg) && !CUxForegroundWatch::IsLost())
                continue;
            if (CUxForegroundWatch::IsLost())
            {
                StopResizing();
                break;
            }
            if (msg.message == WM_ACTIVATEAPP || msg.message == WM_COMMAND ||
                (msg.message >= WM_KEYFIRST && msg.message <= WM_SYSDEADCHAR))
            {
                // The key or command that ends the resize is removed, so it does not also act on a
                // window; WM_ACTIVATEAPP stays where it is.
                if (msg.message != WM_ACTIVATEAPP)
                    ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
                StopResizing();
                break;
            }
            if (::GetCapture() != hWnd)
            {
                StopResizing();
                break;
            }
            // A zero result means WM_QUIT was taken from the queue. It is posted again, or the
            // application's main loop would not see it.
            if (!AfxPumpMessage())
            {
                ::PostQuitMessage(0);
                StopResizing();
                break;
            }
        }
    }
}

void CUxMiniDockFrameWnd::OnResizingMove(CPoint pt)
{
    // The window calls below send messages that could lead back here in the middle of a step, and
    // Windows may repeat a move at an unchanged point.
    if (g_bInResizeStep || pt == m_ptLastTrack)
        return;
    CUxControlBar* pBar = GetHostedUxBar();
    if (pBar == NULL)
        return;
    m_ptLastTrack = pt;
    g_bInResizeStep = true;
    CRect rc;
    GetWindowRect(&rc);
    CRect rcClient;
    GetClientRect(&rcClient);
    // What the border and caption add to the client size, for example 8 x 25 with 4-pixel borders
    // and a 17-pixel caption.
    const CSize sizeNc(rc.Width() - rcClient.Width(), rc.Height() - rcClient.Height());
    int nHit = m_nResizeHit;
    const bool bFixed = pBar->HasFixedLayout() != FALSE;
    const bool bLeft = nHit == HTLEFT || nHit == HTTOPLEFT || nHit == HTBOTTOMLEFT;
    const bool bRight = nHit == HTRIGHT || nHit == HTTOPRIGHT || nHit == HTBOTTOMRIGHT;
    const bool bTop = nHit == HTTOP || nHit == HTTOPLEFT || nHit == HTTOPRIGHT;
    const bool bBottom = nHit == HTBOTTOM || nHit == HTBOTTOMLEFT || nHit == HTBOTTOMRIGHT;
    const CSize sizeMin(std::max((int)sizeNc.cx, pBar->GetMinWidth()), std::max((int)sizeNc.cy, pBar->GetMinHeight()));
    CRect rcNew(rc);
    // Each dragged edge stops at the opposite one, so the rectangle cannot turn inside out.
    if (bLeft)
        rcNew.left = std::min((int)pt.x, (int)rcNew.right);
    if (bRight)
        rcNew.right = std::max((int)pt.x, (int)rcNew.left);
    if (bTop)
        rcNew.top = std::min((int)pt.y, (int)rcNew.bottom);
    if (bBottom)
        rcNew.bottom = std::max((int)pt.y, (int)rcNew.top);
    // The minimum is restored on the dragged side and the opposite edge stays put: with right =
    // 300 and a minimum of 100, a left edge dragged to 240 goes back to 200.
    if (rcNew.Width() < sizeMin.cx)
    {
        if (bLeft)
            rcNew.left = rcNew.right - sizeMin.cx;
        else
            rcNew.right = rcNew.left + sizeMin.cx;
    }
    if (rcNew.Height() < sizeMin.cy)
    {
        if (bTop)
            rcNew.top = rcNew.bottom - sizeMin.cy;
        else
            rcNew.bottom = rcNew.top + sizeMin.cy;
    }
    if (bFixed)
    {
        // A toolbar takes the sizes its button layout allows.
        const bool bVertEdge = bLeft || bRight;
        // The length handed to the layout is a client measure: a 208-pixel width less 8 pixels of
        // frame asks for 200. LM_LENGTHY marks the length as a height.
        const int nLength = bVertEdge ? rcNew.Width() - sizeNc.cx : rcNew.Height() - sizeNc.cy - CyF();
        CSize size = pBar->CalcDynamicLayout(nLength, bVertEdge ? (LM_COMMIT | LM_HORZ) : (LM_COMMIT | LM_LENGTHY | LM_HORZ));
        // The button layout moves in jumps, so the window is left alone until the layout yields
        // another size.
        if (size != pBar->m_sizeFloated)
        {
            pBar->m_sizeFloated = size;
            CRect rcMove(rc.TopLeft(), CSize(size.cx + sizeNc.cx - CxF(), size.cy + sizeNc.cy - CyF()));
            // Dragging left or top must hold the far edge where it was when the drag began. If
            // that was 400 and rcMove spans 100 to 350, it shifts by 50 to 150 to 400. Using the
            // start rectangle keeps the steps from adding up to a drift.
            if (bLeft)
                rcMove.OffsetRect(m_rcResizeStart.right - rcMove.right, 0);
            if (bTop)
                rcMove.OffsetRect(0, m_rcResizeStart.bottom - rcMove.bottom);
            pBar->m_ptFloatPos = rcMove.TopLeft();
            SetWindowPos(NULL, rcMove.left, rcMove.top, rcMove.Width(), rcMove.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessage(WM_NCPAINT);
            RecalcLayout(TRUE);
            pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
        }
    }
    else
    {
        const CSize sizeFloatMin = pBar->GetMinFloatingSize();
        const CRect rcWork = WorkAreaOf(m_hWnd);
        // The minimum is applied first and the work area second, so the work area wins if the two
        // conflict.
        CSize size(std::min(std::max(rcNew.Width(), (int)sizeFloatMin.cx), rcWork.Width()),
            std::min(std::max(rcNew.Height(), (int)sizeFloatMin.cy), rcWork.Height()));
        if (bLeft)
            rcNew.left = rcNew.right - size.cx;
        else
            rcNew.right = rcNew.left + size.cx;
        if (bTop)
            rcNew.top = rcNew.bottom - size.cy;
        else
            rcNew.bottom = rcNew.top + size.cy;
        CPoint ptClient(0, 0);
        ClientToScreen(&ptClient);
        // The stored size leaves out what lies left of and above the client origin: a 300 x 200
        // window whose client area starts at (4, 21) gives 296 x 179.
        pBar->m_sizeFloated = CSize(size.cx - (ptClient.x - rc.left), size.cy - (ptClient.y - rc.top));
        SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        // The costly layout waits for timer 3. Setting a timer that is already running restarts
        // it, so a quick run of moves ends in one RecalcLayout.
        SetTimer(3, 1, NULL);
    }
    g_bInResizeStep = false;
}

void CUxMiniDockFrameWnd::StopResizing()
{
    // Reset even when no resize is running, so the first point of the next drag is not taken for a
    // repeat.
    m_ptLastTrack = CPoint(-1, -1);
    if (!IsResizing())
        return;
    // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that handler would
    // otherwise call StopResizing again.
    m_nResizeHit = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CUxControlBar* pBar = GetHostedUxBar();
    if (pBar != NULL && !pBar->HasFixedLayout())
        ModifyStyle(0, WS_CLIPCHILDREN);
}

// ---- messages ---------------------------------------------------------------

LRESULT CUxMiniDockFrameWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_NCCALCSIZE:
    {
        // lParam starts with the window rectangle whichever form the message takes, so one cast
        // serves both. Shrinking 208 x 125 by 4-pixel borders and a 17-pixel caption leaves 200 x
        // 100; a window too small for its frame gets an empty client area, not an inverted one.
        RECT* prc = (RECT*)lParam;
        ::InflateRect(prc, -CxF(), -CyF());
        prc->top += CyCap();
        if (prc->bottom < prc->top)
            prc->bottom = prc->top;
        if (prc->right < prc->left)
            prc->right = prc->left;
        return 0;
    }
    case WM_NCHITTEST:
    {
        UINT n = HitTestFrame(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        // The hit test may have changed which button is hot, so the caption is painted again.
        SendMessage(WM_NCPAINT);
        return n;
    }
    case WM_NCPAINT:
        PaintNonClient();
        return 0;
    case WM_NCACTIVATE:
    {
        LRESULT r = CMiniDockFrameWnd::WindowProc(nMsg, wParam, lParam);
        // Default activation handling may draw on the non-client area, so the own caption is
        // painted after it.
        SendMessage(WM_NCPAINT);
        if (wParam)
            if (CControlBar* pBar = GetHostedBar())
                pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return r;
    }
    case WM_PAINT:
        // The frame draws nothing in its client area, but it must validate it, or Windows would go
        // on sending WM_PAINT.
        ValidateRect(NULL);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_GETMINMAXINFO:
    {
        LRESULT r = CMiniDockFrameWnd::WindowProc(nMsg, wParam, lParam);
        CRect rcWork = WorkAreaOf(m_hWnd);
        MINMAXINFO* p = (MINMAXINFO*)lParam;
        // The limit of the base class is lowered to the work area where it is larger, never
        // raised.
        p->ptMaxTrackSize.x = std::min((int)p->ptMaxTrackSize.x, rcWork.Width());
        p->ptMaxTrackSize.y = std::min((int)p->ptMaxTrackSize.y, rcWork.Height());
        return r;
    }
    case WM_SIZE:
    {
        LRESULT r = CMiniDockFrameWnd::WindowProc(nMsg, wParam, lParam);
        CRect rc, rcWork = WorkAreaOf(m_hWnd);
        GetWindowRect(&rc);
        if (rc.Width() > rcWork.Width() || rc.Height() > rcWork.Height())
        {
            // The corrected size sends a WM_SIZE of its own, which does the layout, so this pass
            // returns without one.
            SetWindowPos(NULL, rc.left, rc.top, std::min(rc.Width(), rcWork.Width()),
                std::min(rc.Height(), rcWork.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
            return r;
        }
        LayoutNonClient();
        return r;
    }
    case WM_WINDOWPOSCHANGING:
    {
        LRESULT r = CMiniDockFrameWnd::WindowProc(nMsg, wParam, lParam);
        // Styles that came back since the last change are stripped again here; FALSE, because a
        // position change is already under way.
        RemoveFrameStyles(FALSE);
        return r;
    }
    case WM_WINDOWPOSCHANGED:
    {
        LRESULT r = CMiniDockFrameWnd::WindowProc(nMsg, wParam, lParam);
        const WINDOWPOS* pos = (const WINDOWPOS*)lParam;
        CUxControlBar* pBar = GetHostedUxBar();
        // A pure size change needs no correction, and during a resize moving the top would work
        // against the dragged edge.
        if (!IsResizing() && !g_bInTopCorrection && (pos->flags & SWP_NOMOVE) == 0 && pBar != NULL &&
            pBar->IsFloating())
            CorrectTop();
        return r;
    }
    case WM_NCMOUSEMOVE:
        if (IsResizing())
            return 0;
        {
            LRESULT r = DefWindowProc(nMsg, wParam, lParam);
            UpdateCloseHover(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            return r;
        }
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDownFrame((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_NCLBUTTONUP:
        if (OnNcLButtonUpFrame(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
    {
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (wParam == HTCAPTION && m_rcCloseButton.PtInRect(CPoint(pt.x - rcWnd.left, pt.y - rcWnd.top)))
            return 0;
        // A double click docks a library bar; other bars get the base class's handling.
        if (CUxControlBar* pBar = GetHostedUxBar())
        {
            pBar->ToggleDocking();
            return 0;
        }
        break;
    }
    case WM_NCRBUTTONDOWN:
        if (IsResizing())
        {
            StopResizing();
            return 0;
        }
        if (wParam == HTCAPTION && !CUxControlBar::IsFrameInHelpMode(this))
        {
            CUxControlBar* pBar = GetHostedUxBar();
            if (pBar != NULL && pBar->GetDockingFrame() != NULL)
            {
                CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
                CPoint pt;
                ::GetCursorPos(&pt);
                // The steps run from left to right and the first failure, or an empty menu,
                // deletes the popup here. Once tracking has started, this code no longer owns it.
                if (!pPopup->MakeRootMenu(pBar->GetDockingFrame()->m_hWnd) ||
                    !BuildControlBarsMenu(pBar->GetDockingFrame(), pPopup, 5, this, WM_NCRBUTTONDOWN, pBar) ||
                    pPopup->GetItemCount() == 0 || !pPopup->TrackPopupMenu(0x0800, pt.x, pt.y))
                    delete pPopup;
                return 0;
            }
        }
        break;
    case WM_MOUSEMOVE:
        if (IsResizing())
        {
            // Captured moves carry client coordinates, while OnResizingMove wants screen ones.
            // GET_X_LPARAM keeps the sign, which matters for points left of or above the frame.
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&pt);
            OnResizingMove(pt);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
        if (IsResizing())
        {
            StopResizing();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture; the frame taking it again is no reason to
        // stop.
        if (IsResizing() && (HWND)lParam != m_hWnd)
        {
            StopResizing();
            return 0;
        }
        break;
    case WM_CANCELMODE:
    {
        LRESULT r = CMiniDockFrameWnd::WindowProc(nMsg, wParam, lParam);
        CancelMenuTracking();
        CancelToolTips();
        if (IsResizing())
            StopResizing();
        return r;
    }
    case WM_TIMER:
        if (wParam == 1)
        {
            KillTimer(1);
            if (CUxControlBar* pBar = GetHostedUxBar())
                pBar->RepositionNcButtons();
            return 0;
        }
        if (wParam == 2)
        {
            CPoint pt;
            ::GetCursorPos(&pt);
            UpdateCloseHover(pt);
            return 0;
        }
        if (wParam == 3)
        {
            // Killed first, since timers repeat; the layout put off by OnResizingMove follows.
            KillTimer(3);
            RecalcLayout(TRUE);
            if (CUxControlBar* pBar = GetHostedUxBar())
                pBar->RepositionNcButtons();
            SendMessage(WM_NCPAINT);
            return 0;
        }
        break;
    default:
        break;
    }
    return CMiniDockFrameWnd::WindowProc(nMsg, wParam, lParam);
}
