// CControlBar.
#include "fw/ControlBar.h"
#include "fw/DockBar.h"
#include "fw/DockContext.h"
#include "fw/ControlBarInfo.h"
#include "fw/MiniDockFrameWnd.h"
#include "fw/PaintDC.h"
#include "fw/DC.h"
#include "fw/WindowDC.h"
#include "fw/Brush.h"
#include "fw/CmdUI.h"

#include <stdlib.h>
#include <windowsx.h>
#include <string.h>

// Implements the behaviour shared by bars that sit along a frame's edges or float in a mini frame.
// The parent sends WM_SIZEPARENT, and each bar takes its strip from the rectangle passed along and
// leaves the rest to the next one. Show and hide requests are kept as flags in m_nStateFlags until
// a layout or an idle update carries them out. Messages from child controls go to the bar's own
// handlers and then to its owner. Creation registers the bar with its parent frame, and
// destruction undoes the links to dock bar and frame before the window is gone.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_TIMER()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_bAutoDelete(FALSE), m_cxLeftBorder(6), m_cxRightBorder(6), m_cyTopBorder(2),
      m_cyBottomBorder(2), m_cxDefaultGap(2), m_nMRUWidth(32767), m_pData(NULL), m_nCount(0),
      m_nStateFlags(0), m_dwStyle(0), m_dwDockStyle(0), m_pDockSite(NULL), m_pDockBar(NULL),
      m_pDockContext(NULL)
{
}

CControlBar::~CControlBar()
{
    // Also done by OnDestroy; a bar whose window never existed gets here.
    if (m_pDockSite != NULL)
        m_pDockSite->RemoveControlBar(this);

    // The member is cleared before the delete, so code reached from the context's destructor finds
    // NULL and not a half-destroyed object.
    CDockContext* pDockContext = m_pDockContext;
    m_pDockContext = NULL;
    delete pDockContext;

    // Matches the calloc in AllocElements; elements are released as raw memory, so anything they
    // own must be freed by the derived class beforehand.
    free(m_pData);
    m_pData = NULL;
    m_nCount = 0;

    // The window goes with the object (its handlers are no longer there).
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

// The new style is already stored when OnBarStyleChange runs, so an override reads the new value
// from m_dwStyle and gets the old one only as its argument. Setting the same style again does not
// call it.
void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle != dwStyle)
    {
        DWORD dwOldStyle = m_dwStyle;
        m_dwStyle = dwStyle;
        OnBarStyleChange(dwOldStyle, dwStyle);
    }
}

void CControlBar::OnBarStyleChange(DWORD, DWORD)
{
}

// Stores the values only; nothing is laid out or repainted, so a visible bar needs a new layout
// afterwards. The names fit a horizontal bar, and CalcInsideRect turns them for a vertical one.
void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

BOOL CControlBar::IsDockBar() const
{
    return FALSE;
}

// For a floating bar the parent frame is just the mini frame around it, so the search goes one
// frame further up to the frame it docks to. A bar that has no parent frame falls back to
// m_pDockSite. The result can be NULL.
CFrameWnd* CControlBar::GetDockingFrame() const
{
    CFrameWnd* pFrameWnd = GetParentFrame();
    if (pFrameWnd == NULL)
        pFrameWnd = m_pDockSite;
    if (pFrameWnd != NULL && pFrameWnd->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrameWnd = pFrameWnd->GetParentFrame();
    return pFrameWnd;
}

// A dock bar answers for itself, while an ordinary bar floats exactly when the dock bar holding it
// does. A bar without a dock bar is never floating.
BOOL CControlBar::IsFloating() const
{
    if (IsDockBar())
        return ((const CDockBar*)this)->m_bFloating;
    return m_pDockBar != NULL && m_pDockBar->m_bFloating;
}

// 32767 stands for "as long as possible" along the stretched direction; OnSizeParent cuts it down
// to the space available. With bStretch and bHorz set the result is 32767 x 0, so a derived class
// has to supply the thickness.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size;
    size.cx = (bStretch && bHorz) ? 32767 : 0;
    size.cy = (bStretch && !bHorz) ? 32767 : 0;
    return size;
}

// The length is ignored and only the stretch and horizontal bits of nMode count here, so a bar of
// fixed shape needs to override CalcFixedLayout alone.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    ASSERT((dwDockStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI)) == 0);
    // A bar that may float never also floats several to a frame and sizes.
    ASSERT(((dwDockStyle & CBRS_FLOAT_MULTI) == 0) || ((m_dwStyle & CBRS_SIZE_DYNAMIC) == 0));

    // The context is created once and kept when docking is enabled again with other sides. The
    // mouse handlers start a drag only when it exists.
    m_dwDockStyle = dwDockStyle;
    if (m_pDockContext == NULL)
        m_pDockContext = new CDockContext(this);

    // Floating bars get their owner from the frame.
    if (m_hWndOwner == NULL)
        m_hWndOwner = ::GetParent(m_hWnd);
}

// --- Delayed show and hide --------------------------------------------------

void CControlBar::DelayShow(BOOL bShow)
{
    // Dropping both flags first lets a later request cancel an earlier one. Hiding a visible bar
    // sets delayHide; showing it again before the change happens clears that flag and sets
    // nothing, because the window is still visible.
    m_nStateFlags &= ~(delayHide | delayShow);
    if (bShow && (GetStyle() & WS_VISIBLE) == 0)
        m_nStateFlags |= delayShow;
    else if (!bShow && (GetStyle() & WS_VISIBLE) != 0)
        m_nStateFlags |= delayHide;
}

// Reports the state the bar is heading for, not the one on screen: a pending hide counts as hidden
// and a pending show as visible, whatever WS_VISIBLE says.
BOOL CControlBar::IsVisible() const
{
    if (m_nStateFlags & delayHide)
        return FALSE;
    if ((m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE) != 0)
        return TRUE;
    return FALSE;
}

// Returns the alignment and border bits with WS_VISIBLE as it will be once the pending change is
// done. In a real layout the change is added to the deferred batch and the flags are cleared. In a
// query, where hDWP is NULL, the flags stay set for the layout that follows.
DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dwStyle = (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | (GetStyle() & WS_VISIBLE);

    if (m_nStateFlags & (delayHide | delayShow))
    {
        UINT swpFlags = 0;
        if (m_nStateFlags & delayHide)
        {
            if (dwStyle & WS_VISIBLE)
                swpFlags = SWP_HIDEWINDOW;
        }
        else if ((dwStyle & WS_VISIBLE) == 0)
            swpFlags = SWP_SHOWWINDOW;

        // Focus has to leave before the window is hidden, or keystrokes would keep going to a
        // control nobody can see.
        if (swpFlags == SWP_HIDEWINDOW)
            HandOnFocus();
        if (swpFlags != 0)
        {
            // The layout treats the bar as already shown or hidden.
            dwStyle ^= WS_VISIBLE;
            // The flags are cleared before the deferred call because the batch now holds the
            // change; left set, they would make the next layout or idle update handle it again.
            if (lpLayout->hDWP != NULL)
            {
                m_nStateFlags &= ~(delayShow | delayHide);
                lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, NULL, 0, 0, 0, 0,
                    swpFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        else
            m_nStateFlags &= ~(delayShow | delayHide);
    }
    return dwStyle;
}

// Does nothing unless the focus is on the bar or one of its descendants, so hiding a bar does not
// pull the focus from an unrelated window.
void CControlBar::HandOnFocus()
{
    const HWND hFocus = ::GetFocus();
    if (m_hWnd == NULL || hFocus == NULL || (hFocus != m_hWnd && !::IsChild(m_hWnd, hFocus)))
        return;
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SetFocus();
}

// --- Layout -----------------------------------------------------------------

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    // Takes the bar's strip from lpLayout->rect. In a free area of 400 x 300, a top bar asking for
    // 32767 x 28 is cut to 400 x 28 and placed at y 0, and rect.top moves to 28. A bottom bar of
    // that size gets top 300 - 28 = 272, and rect.bottom becomes 272. The order in which bars
    // receive the message therefore decides who gets the corners.
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    DWORD dwStyle = RecalcDelayShow(lpLayout);

    // Uses the style from RecalcDelayShow, so a bar about to be hidden already takes no space and
    // one about to be shown already gets its own.
    if ((dwStyle & WS_VISIBLE) && (dwStyle & CBRS_ALIGN_ANY) != 0)
    {
        CRect rect(lpLayout->rect);
        CSize sizeAvail = rect.Size();

        // A floating bar of dynamic size is measured by its last used width, whatever its
        // orientation; other bars are measured for the side they are docked to.
        DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
            dwMode |= LM_HORZ | LM_MRUWIDTH;
        else if (dwStyle & CBRS_ORIENT_HORZ)
            dwMode |= LM_HORZ | LM_HORZDOCK;
        else
            dwMode |= LM_VERTDOCK;

        CSize size = CalcDynamicLayout(-1, dwMode);
        size.cx = std::min(size.cx, sizeAvail.cx);
        size.cy = std::min(size.cy, sizeAvail.cy);

        if (dwStyle & CBRS_ORIENT_HORZ)
        {
            // Horizontal bars stack, so their heights add up while the widest one sets the width.
            // The vertical branch below does the same with the axes exchanged.
            lpLayout->sizeTotal.cy += size.cy;
            lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
            if (dwStyle & CBRS_ALIGN_TOP)
                lpLayout->rect.top += size.cy;
            else if (dwStyle & CBRS_ALIGN_BOTTOM)
            {
                rect.top = rect.bottom - size.cy;
                lpLayout->rect.bottom -= size.cy;
            }
        }
        else if (dwStyle & CBRS_ORIENT_VERT)
        {
            lpLayout->sizeTotal.cx += size.cx;
            lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
            if (dwStyle & CBRS_ALIGN_LEFT)
                lpLayout->rect.left += size.cx;
            else if (dwStyle & CBRS_ALIGN_RIGHT)
            {
                rect.left = rect.right - size.cx;
                lpLayout->rect.right -= size.cx;
            }
        }
        // The left and top edges are final by now, moved already for right and bottom bars, so the
        // size can be applied from that corner for each side.
        rect.right = rect.left + size.cx;
        rect.bottom = rect.top + size.cy;

        // Only a real layout moves the window (not a query).
        if (lpLayout->hDWP != NULL)
            AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    }
    return 0;
}

// Shrinks rect from the outer bounds to the area left for items: first the drawn edges, then the
// margins, then the gripper. With the default margins and neither edges nor gripper, a horizontal
// 200 x 30 bar keeps 6..194 by 2..28, and a vertical 30 x 200 bar keeps 2..28 by 6..194.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    DWORD dwStyle = m_dwStyle;
    int cx2 = AfxBarCxBorder2(), cy2 = AfxBarCyBorder2();
    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += cx2;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += cy2;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= cx2;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= cy2;

    // True only with the gripper style set and the floating style clear, the same test as in
    // DrawGripper. The two must agree, or the gripper would be drawn over items or leave an empty
    // gap.
    BOOL bGripper = (m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz)
    {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if (bGripper)
            rect.left += AFX_CX_BORDER_GRIPPER + AFX_CX_GRIPPER + AFX_CX_BORDER_GRIPPER;
    }
    else
    {
        // Margins turn with the bar: the left margin becomes the top one and the top margin the
        // left one, so items keep their distance from the bar's ends.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if (bGripper)
            rect.top += AFX_CY_BORDER_GRIPPER + AFX_CY_GRIPPER + AFX_CY_BORDER_GRIPPER;
    }
}

// --- Painting ---------------------------------------------------------------

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    // Works on a copy of the style, since the floating case below drops the border bits for this
    // drawing only.
    DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;

    COLORREF clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    int cx = ::GetSystemMetrics(SM_CXBORDER), cy = ::GetSystemMetrics(SM_CYBORDER);

    // A floating bar's edges are drawn by its frame.
    if (m_dwStyle & CBRS_FLOATING)
        dwStyle &= ~CBRS_BORDER_ANY;

    // Keeps the full bounds while the edges are drawn; rect itself shrinks at the end.
    CRect rect1 = rect, rect2 = rect;
    if (dwStyle & CBRS_BORDER_LEFT)
        pDC->FillSolidRect(0, rect2.top, cx, rect2.Height(), clrBtnShadow);
    if (dwStyle & CBRS_BORDER_TOP)
        pDC->FillSolidRect(0, 0, rect.right, cy, clrBtnShadow);
    if (dwStyle & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(rect1.right - cx, rect2.top, cx, rect2.Height(), clrBtnShadow);
    if (dwStyle & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(0, rect1.bottom - cy, rect.right, cy, clrBtnShadow);

    // The highlight lies just inside the shadow line. For a width of 100 and cx of 1, the left
    // edge has shadow at 0 and highlight at 1, and the right edge has highlight at 98 and shadow
    // at 99.
    if (dwStyle & CBRS_BORDER_3D)
    {
        if (dwStyle & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(cx, rect2.top, cx, rect2.Height(), clrBtnHilite);
        if (dwStyle & CBRS_BORDER_TOP)
            pDC->FillSolidRect(0, cy, rect.right, cy, clrBtnHilite);
        if (dwStyle & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(rect1.right - 2 * cx, rect2.top, cx, rect2.Height(), clrBtnHilite);
        if (dwStyle & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(0, rect1.bottom - 2 * cy, rect.right, cy, clrBtnHilite);
    }

    // Each edge takes two line widths from rect even without the 3D style, so the inner area does
    // not depend on that style. Callers go on drawing inside the reduced rect.
    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += 2 * cx;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += 2 * cy;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 2 * cx;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2 * cy;
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    // Only docked bars with the style show the gripper.
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    // A horizontal bar has an upright gripper at its left end, a vertical bar a flat one at its
    // top. Its ends keep the top and bottom margins, as the items do.
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        pDC->Draw3dRect(rect.left + AFX_CX_BORDER_GRIPPER, rect.top + m_cyTopBorder,
            AFX_CX_GRIPPER, rect.Height() - m_cyTopBorder - m_cyBottomBorder, clrHilite, clrShadow);
    else
        pDC->Draw3dRect(rect.left + m_cyTopBorder, rect.top + AFX_CY_BORDER_GRIPPER,
            rect.Width() - m_cyTopBorder - m_cyBottomBorder, AFX_CY_GRIPPER, clrHilite, clrShadow);
}

// Borders come first because DrawBorders shrinks rect, and the gripper is placed inside what
// remains.
void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(rect);
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rect);
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

// All four sides are added, so rectInside must hold offsets: right and bottom are negative to move
// those edges inwards. CalcInsideRect yields such values when it starts from an empty rectangle at
// 0, as in 6, 2, -6, -2 for the default horizontal margins.
void CControlBar::CalcNonClientBorders(NCCALCSIZE_PARAMS* lpncsp, const CRect& rectInside)
{
    lpncsp->rgrc[0].left += rectInside.left;
    lpncsp->rgrc[0].top += rectInside.top;
    lpncsp->rgrc[0].right += rectInside.right;
    lpncsp->rgrc[0].bottom += rectInside.bottom;
}

void CControlBar::EraseNonClient()
{
    // The window DC without the client area.
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(rectClient);
    CRect rectWindow;
    GetWindowRect(rectWindow);
    ScreenToClient(rectWindow);
    // A window DC has its origin at the window's corner, so the client rectangle is shifted to
    // match. If the window starts at -6, -2 in client coordinates, the client area begins at 6, 2.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(rectClient);

    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    DrawBorders(&dc, rectWindow);

    // DrawBorders has shrunk rectWindow, so this clip keeps the background fill off the edges just
    // drawn.
    dc.IntersectClipRect(rectWindow);
    ::FillRect(dc.m_hDC, rectWindow, ::GetSysColorBrush(COLOR_BTNFACE));
    DrawGripper(&dc, rectWindow);
}

HBRUSH CControlBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The control that sent the message may choose its own brush; the default one is used only
    // when it declines.
    LRESULT lResult;
    if (pWnd->SendChildNotifyLastMsg(&lResult))
        return (HBRUSH)lResult;
    (void)pDC;
    (void)nCtlColor;
    return (HBRUSH)Default();
}

void CControlBar::OnWindowPosChanging(LPWINDOWPOS lpWndPos)
{
    // Straight to the system: common controls under the bar repaint badly
    // otherwise.
    ::DefWindowProc(m_hWnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)lpWndPos);
    // Without a size change cx and cy carry no meaning, so they must not be compared below.
    if (lpWndPos->flags & SWP_NOSIZE)
        return;

    // The borders on the right and at the bottom move with the size.
    CRect rect;
    GetWindowRect(&rect);
    CSize sizePrev = rect.Size();
    int cx = lpWndPos->cx, cy = lpWndPos->cy;
    int cx2 = AfxBarCxBorder2(), cy2 = AfxBarCyBorder2();
    if (cx != sizePrev.cx && (m_dwStyle & CBRS_BORDER_RIGHT))
    {
        // Two strips are invalidated: where the border will be, and where it was. Growing from 100
        // to 120 with cx2 of 2 repaints 118..120 and 98..100, since otherwise the old border would
        // remain inside the bar.
        rect.SetRect(cx - cx2, 0, cx, cy);
        InvalidateRect(&rect);
        rect.SetRect(sizePrev.cx - cx2, 0, sizePrev.cx, cy);
        InvalidateRect(&rect);
    }
    if (cy != sizePrev.cy && (m_dwStyle & CBRS_BORDER_BOTTOM))
    {
        rect.SetRect(0, cy - cy2, cx, cy);
        InvalidateRect(&rect);
        rect.SetRect(0, sizePrev.cy - cy2, cx, sizePrev.cy);
        InvalidateRect(&rect);
    }
}

// --- Creation and destruction ----------------------------------------------

int CControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Reads m_dwStyle, so the bar style has to be set before the window is created for tool tips
    // to be enabled here.
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips();

    // A bar created in a frame is one of its control bars.
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsFrameWnd())
    {
        // The IsFrameWnd test is what makes this cast valid. The link is taken back in OnDestroy.
        m_pDockSite = (CFrameWnd*)pParent;
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // A bar that goes while its dock bar stays leaves its row (the dock bar
    // would otherwise lay out a bar that no longer exists). A floating bar's
    // frame is not taken down from here: the bar is its descendant.
    if (m_pDockBar != NULL)
    {
        if (::IsWindow(m_pDockBar->m_hWnd))
        {
            // The docking context is hidden from RemoveControlBar only while a floating bar is
            // removed, then put back so that the destructor still finds it and deletes it.
            CDockContext* pContext = m_pDockContext;
            if (m_pDockBar->m_bFloating)
                m_pDockContext = NULL;
            m_pDockBar->RemoveControlBar(this, -1, 0);
            m_pDockContext = pContext;
        }
        // Cleared even when the dock bar's window is already gone, so later calls such as
        // IsFloating do not follow a stale pointer.
        m_pDockBar = NULL;
    }
    if (m_pDockSite != NULL)
    {
        // The pointer is cleared afterwards, so the destructor does not remove the bar from the
        // frame a second time.
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = NULL;
    }
    CWnd::OnDestroy();
}

BOOL CControlBar::DestroyWindow()
{
    // A floating bar goes with its mini frame.
    if (m_hWnd != NULL && IsFloating())
    {
        // The frame is destroyed only when this is the last bar in it; with two or more docked
        // there, just this bar's window goes. Either way an m_bAutoDelete bar deletes itself in
        // PostNcDestroy, so the caller must not use it after the call.
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)) &&
            ((CMiniDockFrameWnd*)pFrame)->m_wndDockBar.GetDockedCount() <= 1)
            return pFrame->DestroyWindow();
    }
    return CWnd::DestroyWindow();
}

void CControlBar::PostNcDestroy()
{
    // Such a bar must have been allocated with new, and nothing may touch its members after this
    // point.
    if (m_bAutoDelete)
        delete this;
}

// Replaces the element array with a zero-filled one; old contents are not carried over. The old
// array is freed only after the new one is there, so a FALSE result leaves data and count as they
// were. A count of 0 just empties the bar.
BOOL CControlBar::AllocElements(int nElements, int cbElement)
{
    ASSERT(nElements >= 0 && cbElement >= 0);
    void* pData = NULL;
    if (nElements > 0)
    {
        pData = calloc((size_t)nElements, (size_t)cbElement);
        if (pData == NULL)
            return FALSE;
    }
    free(m_pData);
    m_pData = pData;
    m_nCount = nElements;
    return TRUE;
}

// --- Messages ---------------------------------------------------------------

LRESULT CControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    {
        // Messages from the bar's controls: the bar's own handlers first,
        // then the owner (the frame) gets them.
        LRESULT lResult = 0;
        // OnWndMsg is called directly, and not CWnd::WindowProc, because its result tells whether
        // a handler took the message; only unhandled ones travel on to the owner.
        if (OnWndMsg(nMsg, wParam, lParam, &lResult))
            return lResult;
        CWnd* pOwner = GetOwner();
        // The handle comparison keeps a bar that is its own owner from sending the message to
        // itself without end.
        if (pOwner != NULL && pOwner->m_hWnd != m_hWnd)
            return pOwner->SendMessage(nMsg, wParam, lParam);
        return DefWindowProc(nMsg, wParam, lParam);
    }
    default:
        break;
    }
    return CWnd::WindowProc(nMsg, wParam, lParam);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;

    // Show the prompt of the item under the mouse (fly-by help).
    if ((m_dwStyle & CBRS_FLYBY) && pMsg->message == WM_MOUSEMOVE)
    {
        // The message may belong to a child control, so the point goes through screen coordinates
        // from that window to the bar before the hit test.
        CPoint point(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        ::ClientToScreen(pMsg->hwnd, &point);
        ScreenToClient(&point);
        INT_PTR nHit = OnToolHitTest(point, NULL);
        SetStatusText(nHit);
    }

    // Keys of the bar's dialog controls go to the owner's frame.
    CWnd* pOwner = GetOwner();
    // Only keyboard messages are offered to the owner, which lets its shortcuts work while a
    // control in the bar has the focus. What it leaves goes on to dialog-style input handling.
    if (pOwner != NULL && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        pOwner->PreTranslateMessage(pMsg))
        return TRUE;
    return PreTranslateInput(pMsg);
}

BOOL CControlBar::SetStatusText(INT_PTR nHit)
{
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        return FALSE;
    // A miss, -1, takes the prompt back only if this bar had set one. The statusSet flag thus
    // keeps mouse moves over empty space from popping a message again and again.
    if (nHit == -1)
    {
        if (m_nStateFlags & statusSet)
        {
            pOwner->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
            m_nStateFlags &= ~statusSet;
        }
        return FALSE;
    }
    pOwner->SendMessage(WM_SETMESSAGESTRING, (WPARAM)nHit);
    m_nStateFlags |= statusSet;
    return TRUE;
}

// Killing the timer first restarts the full interval, so repeated calls push the event back.
void CControlBar::ResetTimer(UINT nEvent, UINT nTime)
{
    KillTimer(nEvent);
    SetTimer(nEvent, nTime, NULL);
}

void CControlBar::OnTimer(UINT_PTR nIDEvent)
{
    CWnd::OnTimer(nIDEvent);
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint pt)
{
    // A press on the bar's empty space starts dragging it.
    if (m_pDockBar != NULL && m_pDockContext != NULL && OnToolHitTest(pt, NULL) == -1)
    {
        // StartDrag gets the point in screen coordinates, because the bar itself moves during a
        // drag.
        ClientToScreen(&pt);
        m_pDockContext->StartDrag(pt);
    }
    else
        CWnd::OnLButtonDown(nFlags, pt);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    // A double click on the empty space docks or floats the bar.
    if (m_pDockBar != NULL && m_pDockContext != NULL && OnToolHitTest(pt, NULL) == -1)
        m_pDockContext->ToggleDocking();
    else
        CWnd::OnLButtonDblClk(nFlags, pt);
}

int CControlBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT nMsg)
{
    // A click on a floating bar activates its frame's top-level window.
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, nMsg);
    // When the base class refuses activation, the frame must not be brought forward either.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    if (IsFloating())
    {
        CFrameWnd* pFrame = GetTopLevelFrame();
        if (pFrame != NULL)
            pFrame->ActivateTopParent();
    }
    return nResult;
}

LRESULT CControlBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    INT_PTR nID = OnToolHitTest(point, NULL);
    // An item under the point gives a command help ID; elsewhere the bar's own control ID is used.
    // A bar whose ID is 0 has no help context and returns 0.
    if (nID != -1)
        return HID_BASE_COMMAND + nID;
    nID = _AfxGetDlgCtrlID(m_hWnd);
    return nID != 0 ? HID_BASE_CONTROL + nID : 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A delayed show or hide happens now.
    BOOL bVis = (GetStyle() & WS_VISIBLE) != 0;
    UINT swpFlags = 0;
    // Acts only when the window differs from the request. The flags are cleared in either case, so
    // a request already met by other means does not linger.
    if ((m_nStateFlags & delayHide) && bVis)
        swpFlags = SWP_HIDEWINDOW;
    else if ((m_nStateFlags & delayShow) && !bVis)
        swpFlags = SWP_SHOWWINDOW;
    m_nStateFlags &= ~(delayShow | delayHide);
    if (swpFlags != 0)
        SetWindowPos(NULL, 0, 0, 0, 0,
            swpFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Visible bars (in a visible dock bar) update their items.
    if ((GetStyle() & WS_VISIBLE) &&
        (m_pDockBar == NULL || (m_pDockBar->GetStyle() & WS_VISIBLE)))
    {
        // The update goes to the owner if it is a frame, otherwise to the nearest parent frame;
        // without either the items keep their state.
        CWnd* pOwner = GetOwner();
        CFrameWnd* pTarget = (pOwner != NULL && pOwner->IsFrameWnd()) ? (CFrameWnd*)pOwner : NULL;
        if (pTarget == NULL)
            pTarget = GetParentFrame();
        if (pTarget != NULL)
            OnUpdateCmdUI(pTarget, (BOOL)wParam);
    }
    return 0;
}

LRESULT CControlBar::OnInitialUpdate(WPARAM, LPARAM)
{
    // The first update: items without handlers are disabled at once.
    OnIdleUpdateCmdUI(TRUE, 0);
    return 0;
}

// --- State archive ---------------------------------------------------------

void CControlBar::GetBarInfo(CControlBarInfo* pInfo)
{
    pInfo->m_nBarID = (UINT)_AfxGetDlgCtrlID(m_hWnd);
    pInfo->m_pBar = this;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_nMRUWidth = m_nMRUWidth;

    if (m_pDockBar != NULL)
    {
        // The place in the dock bar.
        CRect rect;
        GetWindowRect(&rect);
        // The position is stored relative to the dock bar, the coordinates in which SetWindowPos
        // in SetBarInfo places the bar again.
        m_pDockBar->ScreenToClient(&rect);
        pInfo->m_pointPos = rect.TopLeft();

        if (m_pDockContext != NULL)
        {
            // m_bDocking marks the saved docking fields as filled; SetBarInfo copies them back
            // only when it is set.
            pInfo->m_bDocking = TRUE;
            pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
            pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
            pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
            pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
        }
    }
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd*)
{
    UINT nFlags = (pInfo->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // The pair -1, -1 means that no position was recorded, so the bar stays where it is. A single
    // -1 is an ordinary coordinate.
    if (pInfo->m_pointPos.x == -1 && pInfo->m_pointPos.y == -1)
        nFlags |= SWP_NOMOVE;

    m_nMRUWidth = pInfo->m_nMRUWidth;
    // Only the effect of the commit matters, as the size returned is dropped. The width is
    // restored first so that an override can lay its items out with it; the version in this class
    // changes nothing.
    CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);

    if (pInfo->m_bDocking && m_pDockContext != NULL)
    {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }

    // Visibility now (clearing any pending delayed change), the place in
    // its dock bar.
    m_nStateFlags &= ~(delayShow | delayHide);
    // Shows or hides and moves in one call. The size arguments are 0 because SWP_NOSIZE leaves the
    // size to the layout.
    SetWindowPos(NULL, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0, nFlags);
}
