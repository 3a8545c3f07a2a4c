/*
 * Supplies the shared behaviour of small buttons in the caption of a bar or of its floating frame.
 * Reposition computes m_rc from the caption, and hit testing, cursor, click, tip and painting all
 * rely on that rectangle, so it must run first and again whenever the caption changes. HitTest
 * also records hover and press in m_nButtonFlags, which PaintWithGlyph later turns into the look.
 * Derived classes add the glyph, the tip and the action.
 */
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/docking/UxControlBar.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/UxGlobals.h"
#include "uilib/docking/UxMiniDockFrameWnd.h"

IMPLEMENT_DYNCREATE(CUxBarNcAreaButton, CObject)

CUxBarNcAreaButton::CUxBarNcAreaButton(CUxControlBar* pBar) : m_pBar(pBar), m_rc(0, 0, 0, 0), m_nButtonFlags(0) {}

// The caption is measured from the window's corner, the gripper for a docked bar and the frame's
// caption for a floating one. On false the output arguments may be partly filled, so callers must
// not use them.
bool CUxBarNcAreaButton::GetCaptionInfo(CRect& rcCaption, CRect& rcWindow, BOOL& bCaptionAtTop,
    BOOL& bTextOnCaption)
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return false;
    if (m_pBar->IsFloating())
    {
        // On the caption of the floating frame.
        CUxMiniDockFrameWnd* pFrame = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, m_pBar->GetParentFrame());
        // The cast gives NULL when the parent frame is of another class; such a bar has no caption
        // to put buttons on.
        if (pFrame == NULL)
            return false;
        pFrame->GetWindowRect(&rcWindow);
        rcCaption = pFrame->m_rcCaption;
        rcCaption.left -= 2;
        rcCaption.top -= 2;
        rcCaption.right += 1;
        rcCaption.bottom += 2;
        bCaptionAtTop = bTextOnCaption = TRUE;
        return !rcCaption.IsRectEmpty();
    }
    m_pBar->GetWindowRect(&rcWindow);
    if (!m_pBar->QueryGripper(&bCaptionAtTop, &bTextOnCaption))
        return false;
    rcCaption = m_pBar->m_rcGripper;
    return !rcCaption.IsRectEmpty();
}

bool CUxBarNcAreaButton::IsButtonVisible()
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || !m_pBar->IsWindowVisible())
        return false;
    CRect rcCaption, rcWindow;
    BOOL bTop = FALSE, bText = FALSE;
    return GetCaptionInfo(rcCaption, rcWindow, bTop, bText);
}

// Buttons are laid out in a chain, so pPrev must already have been repositioned. Without a caption
// m_rc keeps its former value.
void CUxBarNcAreaButton::Reposition(CUxBarNcAreaButton* pPrev)
{
    CRect rcCaption, rcWindow;
    BOOL bTop = FALSE, bText = FALSE;
    if (!GetCaptionInfo(rcCaption, rcWindow, bTop, bText))
        return;
    CRect rc(rcCaption);
    if (bTop)
    {
        // The button is a square at the right end. A caption of (0, 0, 200, 20) shrinks to (2, 3,
        // 198, 17), and its height of 14 gives (183, 3, 197, 17) after the shift by 1. A next
        // button then ends at 183 - 3 = 180 and starts at 166.
        rc.DeflateRect(2, 3);
        rc.left = rc.right - rc.Height();
        rc.OffsetRect(-1, 0);
        if (pPrev != NULL)
            rc.OffsetRect(pPrev->m_rc.left - 3 - rc.right, 0);
    }
    else
    {
        // On a side caption the chain runs downwards from the top: (0, 0, 20, 200) gives (3, 3,
        // 17, 17), and the next button starts at 17 + 3 = 20.
        rc.DeflateRect(3, 2);
        rc.bottom = rc.top + rc.Width();
        rc.OffsetRect(0, 1);
        if (pPrev != NULL)
            rc.OffsetRect(0, pPrev->m_rc.bottom + 3 - rc.top);
    }
    m_rc = rc;
}

// HTCLIENT means a miss and HTNOWHERE a hit; derived classes replace the latter with their own
// code. The call changes state: a miss clears hover and pressed together.
UINT CUxBarNcAreaButton::HitTest(CPoint ptWindow)
{
    if (m_rc.PtInRect(ptWindow))
    {
        m_nButtonFlags |= UXNB_HOVER;
        // GetAsyncKeyState reports the physical buttons, so the swap setting must be applied by
        // hand to find the primary one. The press counts only while no other button is held.
        bool bLeft = (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
        bool bOthers = (::GetAsyncKeyState(VK_MBUTTON) & 0x8000) != 0 ||
            (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON) & 0x8000) != 0;
        if (bLeft && !bOthers)
            m_nButtonFlags |= UXNB_PRESSED;
        return HTNOWHERE;
    }
    m_nButtonFlags &= ~(UXNB_HOVER | UXNB_PRESSED);
    return HTCLIENT;
}

HCURSOR CUxBarNcAreaButton::QueryCursor(CPoint ptWindow)
{
    return m_rc.PtInRect(ptWindow) ? UxGlobals::CursorArrow() : NULL;
}

// Only reports whether the click belongs to this button; the action is left to derived classes.
bool CUxBarNcAreaButton::OnClick(CPoint ptWindow) { return m_rc.PtInRect(ptWindow) != FALSE; }

INT_PTR CUxBarNcAreaButton::OnToolHitTest(CPoint, TOOLINFO*) { return -1; }

bool CUxBarNcAreaButton::IsBarActive()
{
    return m_pBar != NULL && (m_pBar->m_nNcFlags & UXNC_ACTIVE) != 0;
}

void CUxBarNcAreaButton::PaintWithGlyph(CDC& dc, int nGlyph)
{
    if (m_rc.IsRectEmpty())
        return;
    bool bMenu = IsMenuTracking();
    bool bInMenu = (m_nButtonFlags & UXNB_IN_MENU) != 0;
    bool bEnabled = (m_nButtonFlags & UXNB_DISABLED) == 0;
    PaintNcButtonData data;
    data.pHelperSrc = this;
    data.rcButton = m_rc;
    data.nGlyph = nGlyph;
    // A disabled button, one whose menu is being tracked and one shown in a menu get neither the
    // hot nor the pushed look, whatever flags HitTest left.
    data.bHot = (m_nButtonFlags & UXNB_HOVER) && bEnabled && !bMenu && !bInMenu;
    data.bPushed = (m_nButtonFlags & UXNB_PRESSED) && bEnabled && !bMenu && !bInMenu;
    data.bEnabled = bEnabled;
    data.bOnCaption = (m_pBar != NULL && !m_pBar->HasFixedLayout()) || bInMenu;
    data.bCaptionActive = IsBarActive();
    data.bNoGrow = m_pBar != NULL && m_pBar->IsFloating();
    CUxPaintManagerPtr::Instance()->PaintNcButton(dc, data);
}

INT_PTR CUxBarNcAreaButton::FillToolInfo(TOOLINFO* pTI, const char* pszTip)
{
    if (m_pBar == NULL)
        return -1;
    if (pTI != NULL)
    {
        CRect rc(m_rc);
        CRect rcWnd, rcClient;
        m_pBar->GetWindowRect(&rcWnd);
        m_pBar->GetClientRect(&rcClient);
        m_pBar->ClientToScreen(&rcClient);
        // m_rc counts from the window's corner but a tool rectangle from the client area's, so the
        // border is taken off: with the window at x 100 and the client area at 104, a left edge of
        // 10 becomes 6.
        rc.OffsetRect(rcWnd.left - rcClient.left, rcWnd.top - rcClient.top);
        pTI->rect = rc;
        pTI->uId = m_pBar->GetDlgCtrlID();
        pTI->hwnd = m_pBar->m_hWnd;
        size_t n = strlen(pszTip) + 1;
        // The text is copied with malloc because it must outlive this call; it is not freed here,
        // so whoever receives pTI has to release it with free.
        char* psz = (char*)malloc(n);
        if (psz != NULL)
            memcpy(psz, pszTip, n);
        pTI->lpszText = psz != NULL ? psz : LPSTR_TEXTCALLBACK;
    }
    return m_pBar->GetDlgCtrlID();
}
