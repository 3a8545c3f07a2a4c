/*
 * Draws and serves a group of window buttons that share one bar button. GetInfo is the single
 * source of geometry: it works out from the target window's styles which sub-buttons exist and
 * where they lie, and layout, painting, hit testing and the popup entries call it afresh, so
 * nothing is cached between them. An empty rectangle means an absent sub-button. Clicks, tips and
 * help go through HitTestSubButton, which turns a point into a system command and a string
 * identifier.
 */
#include "uilib/docking/UxBarMdiRightButton.h"
#include "uilib/docking/UxMenuControlBar.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "fw/afxres.h"

IMPLEMENT_DYNAMIC(CUxBarMdiRightButton, CUxBarMdiDocButton)

CUxBarMdiRightButton::CUxBarMdiRightButton(CUxToolControlBar* pBar, UINT nCmdID) : CUxBarMdiDocButton(pBar, nCmdID)
{
}

// The totals depend only on styles and system metrics, so CalculateLayout can use them before the
// button has its place. The sub-rectangles start from m_ActiveRect and are right only once that is
// set. False means no live target window, and then info must not be used.
bool CUxBarMdiRightButton::GetInfo(UxWindowButtonsInfo& info, bool bHorz) const
{
    info = UxWindowButtonsInfo();
    info.pBar = m_pBar;
    info.pTarget = AfxGetMainWnd();
    if (info.pTarget == NULL || info.pTarget->GetSafeHwnd() == NULL)
        info.pTarget = GetMainFrame();
    if (info.pTarget == NULL || info.pTarget->GetSafeHwnd() == NULL)
        return false;
    HWND hTarget = info.pTarget->m_hWnd;
    const DWORD dwStyle = (DWORD)::GetWindowLongA(hTarget, GWL_STYLE);
    const DWORD dwExStyle = (DWORD)::GetWindowLongA(hTarget, GWL_EXSTYLE);
    info.nFlags = 1;
    HMENU hSys = ::GetSystemMenu(hTarget, FALSE);
    if (hSys != NULL)
    {
        UINT n = ::GetMenuState(hSys, SC_CLOSE, MF_BYCOMMAND);
        // GetMenuState gives (UINT)-1 when the menu has no such command; testing only the grey
        // bits would misread that value, so it is checked first.
        if (n != (UINT)-1 && (n & (MF_GRAYED | MF_DISABLED)) == 0)
            info.nFlags |= 2;
    }
    if (dwStyle & WS_MAXIMIZEBOX)
        info.nFlags |= 4;
    if (dwStyle & WS_MINIMIZEBOX)
        info.nFlags |= 8;
    if ((dwStyle & WS_MAXIMIZEBOX) && (dwExStyle & WS_EX_CONTEXTHELP))
        info.nFlags |= 16;
    int nSide = std::max<int>(::GetSystemMetrics(SM_CYSMSIZE), ::GetSystemMetrics(SM_CXSMSIZE)) + 1;
    // The side is the larger small-caption metric plus 1, at least 18, less 2. Metrics of 17 and
    // 15 give 18 and so 16; metrics of 21 give 22 and so 20.
    nSide = std::max<int>(nSide, 18) - 2;
    info.cxButton = info.cyButton = nSide;
    // With a side of 16 and a minimise box but no maximise box or help, 2 * 16 + 6 is 38 and the
    // close button adds 18, giving 56: a lead of 2 and three slots of 18.
    int nAlong = (info.nFlags & 8) ? 2 * nSide + 6 : 2;
    if (info.nFlags & 4)
        nAlong += nSide + 2;
    if (info.nFlags & 16)
        nAlong += nSide + 2;
    nAlong += nSide + 2;
    if (bHorz)
    {
        info.cxTotal = nAlong;
        info.cyTotal = nSide + 2;
    }
    else
    {
        info.cxTotal = nSide + 2;
        info.cyTotal = nAlong;
    }
    const CRect& R = m_ActiveRect;
    CPoint pen = bHorz ? CPoint(R.left + 2, R.top + (R.Height() - nSide) / 2)
                       : CPoint(R.left + (R.Width() - nSide) / 2, R.top + 2);
    // Places one square at the pen and moves the pen on by the side plus a gap of 2, so the order
    // of the calls below is the order on screen, with close last. The gap keeps the squares from
    // overlapping, which lets hit testing stop at the first match.
    auto next = [&](CRect& rc) {
        rc = CRect(pen, CSize(nSide, nSide));
        if (bHorz)
            pen.x += nSide + 2;
        else
            pen.y += nSide + 2;
    };
    if (info.nFlags & 16)
        next(info.rcHelp);
    // Restore and maximise never both get a rectangle: a minimise box brings the minimise and
    // restore pair, and the maximise square appears only without it.
    if (info.nFlags & 8)
    {
        next(info.rcMinimize);
        next(info.rcRestore);
    }
    else if (info.nFlags & 4)
        next(info.rcMaximize);
    next(info.rcClose);
    return true;
}

// Across the bar the group takes at least the size passed in, so it fills the row; along the bar
// it takes its own length. Without a target it shrinks to 1 by 1 instead of an empty size.
CSize CUxBarMdiRightButton::CalculateLayout(CDC*, CSize sizePreCalc, bool bHorz)
{
    UxWindowButtonsInfo info;
    if (!GetInfo(info, bHorz))
        m_ActiveSize = CSize(1, 1);
    else if (bHorz)
        m_ActiveSize = CSize(info.cxTotal, std::max<int>(info.cyTotal, sizePreCalc.cy));
    else
        m_ActiveSize = CSize(std::max<int>(info.cxTotal, sizePreCalc.cx), info.cyTotal);
    return m_ActiveSize;
}

void CUxBarMdiRightButton::Paint(CDC* pDC, bool bHorz)
{
    UxWindowButtonsInfo info;
    if (!IsVisible() || !GetInfo(info, bHorz))
        return;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    // The cursor is read at paint time because the hover and pressed states belong to the whole
    // button; only the sub-button under the cursor may show them.
    m_pBar->ScreenToClient(&ptCursor);
    const bool bMaximized = info.pTarget->IsZoomed() != FALSE;
    struct Sub
    {
        const CRect* rc;
        UINT nCmd;
    } subs[] = {
        {&info.rcHelp, SC_CONTEXTHELP},
        {&info.rcMinimize, SC_MINIMIZE},
        {&info.rcRestore, (UINT)(bMaximized ? SC_RESTORE : SC_MAXIMIZE)},
        {&info.rcMaximize, SC_MAXIMIZE},
        {&info.rcClose, SC_CLOSE},
    };
    for (const Sub& s : subs)
    {
        if (s.rc->IsRectEmpty())
            continue;
        const bool bIn = s.rc->PtInRect(ptCursor) != FALSE;
        PaintPushButtonData data(this, bHorz, *s.rc, "", true, IsHover() && bIn, IsPressed() && bIn, false,
            !IsDisabled(), true, false, false, false, DT_CENTER | DT_VCENTER, NULL, s.nCmd, false);
        CUxPaintManagerPtr::Instance()->PaintPushButton(*pDC, data);
    }
}

UINT CUxBarMdiRightButton::HitTestSubButton(CPoint pt, UINT* pnStringID) const
{
    UxWindowButtonsInfo info;
    // Painting is told its direction, but here it comes from the state bit; both must agree or
    // clicks would land on other squares than those drawn.
    if (!GetInfo(info, !(m_nStateA & UXBB_VERT)))
        return 0;
    struct Sub
    {
        const CRect* rc;
        UINT nCmd;
        UINT nString;
    } subs[] = {
        {&info.rcHelp, SC_CONTEXTHELP, 57669},
        {&info.rcMinimize, SC_MINIMIZE, 61186},
        {&info.rcRestore, SC_RESTORE, 61202},
        {&info.rcMaximize, SC_MAXIMIZE, 61187},
        {&info.rcClose, SC_CLOSE, 61190},
    };
    for (const Sub& s : subs)
    {
        if (!s.rc->IsRectEmpty() && s.rc->PtInRect(pt))
        {
            if (pnStringID != NULL)
                *pnStringID = s.nString;
            return s.nCmd;
        }
    }
    return 0;
}

// Acts on release only, and does nothing in a gap between the squares, where the hit test gives 0.
void CUxBarMdiRightButton::OnClick(CPoint pt, bool bDown)
{
    if (bDown || HoldsWholeRow())
        return;
    UINT nCmd = HitTestSubButton(pt);
    CWnd* pMain = AfxGetMainWnd();
    if (nCmd == 0 || pMain == NULL)
        return;
    // The hit test reports SC_RESTORE for this square even when Paint shows it as maximise, so the
    // window's present state decides which way it toggles.
    if (nCmd == SC_RESTORE)
    {
        pMain->ShowWindow(pMain->IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
        return;
    }
    CPoint ptScreen(pt);
    m_pBar->ClientToScreen(&ptScreen);
    // Posted, not sent, so the command, a close for instance, runs after this click handler has
    // returned. WM_SYSCOMMAND carries the mouse position in screen coordinates.
    pMain->PostMessage(WM_SYSCOMMAND, nCmd, MAKELPARAM(ptScreen.x, ptScreen.y));
}

// The string identifier serves as the hit code, so each sub-button counts as a separate tool
// although all share the rectangle of the whole button. If the string cannot be loaded, the tip
// text is left to be asked for by callback.
INT_PTR CUxBarMdiRightButton::OnToolHitTest(CPoint pt, TOOLINFO* pTI)
{
    UINT nString = 0;
    if (HitTestSubButton(pt, &nString) == 0)
        return -1;
    if (pTI != NULL)
    {
        CString strText;
        if (strText.LoadString(nString))
            FillToolInfo(pTI, m_pBar->GetSafeHwnd(), m_ActiveRect, nString, strText);
        else
        {
            pTI->rect = m_ActiveRect;
            pTI->uId = nString;
            pTI->hwnd = m_pBar->GetSafeHwnd();
            pTI->lpszText = LPSTR_TEXTCALLBACK;
        }
    }
    return (INT_PTR)nString;
}

int CUxBarMdiRightButton::OnHelpHitTest(CPoint pt)
{
    UINT nString = 0;
    return HitTestSubButton(pt, &nString) != 0 ? (int)nString : -1;
}

int CUxBarMdiRightButton::PutToPopupMenu(CUxPopupMenuWnd* pPopup)
{
    UxWindowButtonsInfo info;
    // The direction only affects rectangles and totals, which are not used here, so true serves
    // for a vertical bar as well.
    if (!GetInfo(info, true))
        return 0;
    const int nCount = pPopup->GetItemCount();
    // InsertItem(0) adds a separator; the check avoids two in a row when the entry before this
    // group already ended with one.
    if (nCount == 0 || !pPopup->GetItem(nCount - 1)->IsSeparator())
        pPopup->InsertItem(0);
    HWND hTarget = info.pTarget->m_hWnd;
    pPopup->InsertItem(SC_CONTEXTHELP, -1, NULL, NULL, hTarget);
    if (info.nFlags & 8)
    {
        pPopup->InsertItem(SC_MINIMIZE, -1, NULL, NULL, hTarget);
        pPopup->InsertItem(SC_RESTORE, -1, NULL, NULL, hTarget);
    }
    if ((info.nFlags & 4) && (info.nFlags & 8))
        pPopup->InsertItem(SC_MAXIMIZE, -1, NULL, NULL, hTarget);
    else if (info.nFlags & 4)
        pPopup->InsertItem(SC_RESTORE, -1, NULL, NULL, hTarget);
    if (info.nFlags & 2)
        pPopup->InsertItem(SC_CLOSE, -1, NULL, NULL, hTarget);
    return 1;
}
