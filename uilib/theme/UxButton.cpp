// The library's push button: parts, hover and press, keys, menu, painting.
#include "uilib/theme/UxButton.h"
#include "uilib/UxGlobals.h"
#include "base/RegisteredMessages.h"
#include "fw/ControlBar.h"
#include "fw/DockBar.h"
#include "fw/MiniFrameWnd.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/docking/UxCommandItem.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/theme/UxGlyph.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"

IMPLEMENT_DYNCREATE(CUxButton, CButton)

BEGIN_MESSAGE_MAP(CUxButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

namespace {

// May be NULL when no paint manager is installed, so callers test it.
CUxPaintManager* PM() { return CUxPaintManagerPtr::Instance().GetInstalled(); }

// The width of the separated drop-down part: the arrow glyph and 6.
const int kDropDownArrowWidth = 5;
// This comes to 11 pixels: in a client area 100 wide, the drop-down part covers x from 89 to 99.
const int kDropDownPartWidth = kDropDownArrowWidth + 6;

// Messages during which the native button may draw its own look or which change what is shown;
// WindowProc and DefWindowProc paint the button again after them.
bool IsRepaintMessage(UINT message)
{
    switch (message)
    {
    case WM_SIZE:
    case WM_SETTEXT:
    case WM_WINDOWPOSCHANGED:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_CLICK:
    case BM_SETIMAGE:
        return true;
    default:
        return false;
    }
}

} // namespace

CUxButton::CUxButton()
    : m_nMenuTrackFlags(UXTPM_ALIGN_BELOW), m_nMenuLeftAreaWidth(0), m_nTextFormat(DT_CENTER | DT_VCENTER),
      m_bDrawBorder(TRUE), m_bFlat(FALSE), m_bDefaultButton(FALSE), m_bHover(FALSE), m_bPushed(FALSE),
      m_bMouseTracking(FALSE), m_bKeyTracking(FALSE), m_bSeparatedDropDown(FALSE), m_bAutoChangeID(FALSE),
      m_bAutoChangeLook(FALSE), m_nPressedPart(UXBTN_PART_NONE), m_hCursor(NULL), m_hIconIn(NULL), m_hIconOut(NULL)
{
}

CUxButton::~CUxButton()
{
    if (m_tip.GetSafeHwnd() != NULL)
        m_tip.DestroyWindow();
    // Two nulls make SetIcons destroy the icons the button still owns.
    SetIcons(NULL, NULL);
    if (m_hCursor != NULL)
        ::DestroyCursor(m_hCursor);
    if (m_menu.m_hMenu != NULL)
        m_menu.DestroyMenu();
}

// ---- settings ---------------------------------------------------------------------

void CUxButton::SetIcons(HICON hIconIn, HICON hIconOut)
{
    // The button takes ownership of both handles, and one handle may fill both slots. After
    // SetIcons(A, NULL) both hold A; SetIcons(B, NULL) then destroys A through the first test, and
    // the second skips it because the old handles are equal. Handles that stay in use are not
    // destroyed.
    HICON hOldIn = m_hIconIn, hOldOut = m_hIconOut;
    m_hIconIn = hIconIn;
    m_hIconOut = hIconOut != NULL ? hIconOut : hIconIn;
    if (hOldIn != NULL && hOldIn != hIconIn && hOldIn != m_hIconOut)
        ::DestroyIcon(hOldIn);
    if (hOldOut != NULL && hOldOut != hOldIn && hOldOut != hIconIn && hOldOut != m_hIconOut)
        ::DestroyIcon(hOldOut);
    if (m_hWnd != NULL)
        Repaint();
}

void CUxButton::LoadIcons(UINT nIconIn, UINT nIconOut)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    // Loaded without LR_SHARED, so these icons belong to the button and SetIcons may destroy them
    // later. The zero sizes keep the size stored in the resource.
    HICON hIn = (HICON)::LoadImage(hInst, MAKEINTRESOURCE(nIconIn), IMAGE_ICON, 0, 0, 0);
    HICON hOut = nIconOut != 0 ? (HICON)::LoadImage(hInst, MAKEINTRESOURCE(nIconOut), IMAGE_ICON, 0, 0, 0) : NULL;
    SetIcons(hIn, hOut);
}

bool CUxButton::SetCursorId(int nCursorId)
{
    if (m_hCursor != NULL)
        ::DestroyCursor(m_hCursor);
    m_hCursor = NULL;
    // With -1 the button has no cursor of its own and OnSetCursor falls back to the base class.
    if (nCursorId == -1)
        return true;
    // The program's resources are tried first; only if they lack the ID is it taken as that of a
    // system cursor.
    m_hCursor = (HCURSOR)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nCursorId), IMAGE_CURSOR, 0, 0, 0);
    if (m_hCursor == NULL)
    {
        // a system cursor is shared: the button keeps a copy it may destroy
        HCURSOR hSystem = ::LoadCursor(NULL, MAKEINTRESOURCE(nCursorId));
        if (hSystem != NULL)
            m_hCursor = (HCURSOR)::CopyIcon((HICON)hSystem);
    }
    return m_hCursor != NULL;
}

void CUxButton::SetBorderDrawn(BOOL bOn)
{
    m_bDrawBorder = bOn;
    if (m_hWnd != NULL)
        Repaint();
}

void CUxButton::SetFlatLook(BOOL bOn)
{
    m_bFlat = bOn;
    if (m_hWnd != NULL)
        Repaint();
}

void CUxButton::SetContentAlign(int nAlign)
{
    // The value replaces the whole text format. Anything but these three single flags is ignored
    // and leaves the format as it was.
    if (nAlign != DT_CENTER && nAlign != DT_RIGHT && nAlign != DT_VCENTER)
        return;
    m_nTextFormat = nAlign;
    if (m_hWnd != NULL)
        Repaint();
}

void CUxButton::SetSeparatedDropDown(BOOL bOn)
{
    m_bSeparatedDropDown = bOn;
    if (m_hWnd != NULL)
        Repaint();
}

void CUxButton::CreateTip()
{
    // PreTranslateMessage calls this for the messages it sees, so an existing tip must end it at
    // once. A new tip starts inactive until a text is set.
    if (m_tip.GetSafeHwnd() != NULL || m_hWnd == NULL)
        return;
    if (m_tip.Create(this))
        m_tip.Activate(FALSE);
}

void CUxButton::SetTipText(LPCTSTR lpszText, BOOL bActivate)
{
    if (lpszText == NULL || *lpszText == 0 || m_hWnd == NULL)
        return;
    CreateTip();
    if (m_tip.GetSafeHwnd() == NULL)
        return;
    // The button is registered once, as tool 1; later calls only replace the text and the active
    // state.
    if (m_tip.GetToolCount() == 0)
    {
        CRect rc;
        GetClientRect(&rc);
        m_tip.AddTool(this, lpszText, &rc, 1);
    }
    m_tip.UpdateTipText(lpszText, this, 1);
    m_tip.Activate(bActivate);
}

void CUxButton::SetTipText(UINT nStringId, BOOL bActivate)
{
    CString str;
    if (!str.LoadString(nStringId))
        return;
    SetTipText((LPCTSTR)str, bActivate);
}

void CUxButton::EnableTip(BOOL bActivate)
{
    if (m_tip.GetSafeHwnd() != NULL && m_tip.GetToolCount() > 0)
        m_tip.Activate(bActivate);
}

// ---- parts ------------------------------------------------------------------------

void CUxButton::GetSplitRects(RECT* pMain, RECT* pDropDown) const
{
    // Without a window both rectangles are empty, and without a separated drop-down the main part
    // is the whole client area. With a separated one and a client width of 100, the main part runs
    // from 0 to 89 and the drop-down from 89 to 100.
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        ::GetClientRect(m_hWnd, &rc);
    CRect rcDrop(0, 0, 0, 0);
    if (m_bSeparatedDropDown)
    {
        rcDrop.SetRect(rc.right - kDropDownPartWidth, rc.top, rc.right, rc.bottom);
        rc.right = rcDrop.left;
    }
    if (pMain)
        *pMain = rc;
    if (pDropDown)
        *pDropDown = rcDrop;
}

int CUxButton::HitTestPart(POINT pt) const
{
    CRect rcMain, rcDrop;
    GetSplitRects(&rcMain, &rcDrop);
    // PtInRect leaves out the right edge, so the shared border belongs to the drop-down part
    // alone.
    if (rcMain.PtInRect(pt))
        return UXBTN_PART_MAIN;
    if (m_bSeparatedDropDown && rcDrop.PtInRect(pt))
        return UXBTN_PART_DROPDOWN;
    return UXBTN_PART_NONE;
}

int CUxButton::HitTestCursor() const
{
    if (m_hWnd == NULL)
        return UXBTN_PART_NONE;
    POINT pt;
    // The live cursor position is used, not the point of the message. Where another window covers
    // the button, the cursor counts as outside.
    if (!::GetCursorPos(&pt) || ::WindowFromPoint(pt) != m_hWnd)
        return UXBTN_PART_NONE;
    if (!m_bSeparatedDropDown)
        return UXBTN_PART_MAIN;
    ::ScreenToClient(m_hWnd, &pt);
    return HitTestPart(pt);
}

// ---- hover and press ----------------------------------------------------------------

void CUxButton::Repaint()
{
    if (m_hWnd == NULL)
        return;
    // Invalidate only marks the area; UpdateWindow paints at once, so a state shows before the
    // calling handler goes on, for example into a menu or a command.
    Invalidate(TRUE);
    UpdateWindow();
}

void CUxButton::ClearStates()
{
    m_bHover = m_bPushed = m_bMouseTracking = m_bKeyTracking = FALSE;
}

bool CUxButton::MayHover() const
{
    if (IsMenuTracking() || m_hWnd == NULL)
        return false;
    HWND hActive = ::GetActiveWindow();
    if (hActive == NULL)
        return false;
    if (!::IsWindowEnabled(m_hWnd) || !(::GetWindowLong(m_hWnd, GWL_STYLE) & WS_VISIBLE))
        return false;
    if (!::IsWindowEnabled(hActive) || !(::GetWindowLong(hActive, GWL_STYLE) & WS_VISIBLE))
        return false;
    // If the active window is found among the parents and is visible or a popup, hovering is
    // allowed. Otherwise the common ancestor test decides.
    for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h))
        if (h == hActive && (::GetWindowLong(h, GWL_STYLE) & (WS_VISIBLE | WS_POPUP)) != 0)
            return true;
    return HaveCommonAncestor(m_hWnd, hActive, true, true, true);
}

void CUxButton::OnMouseMove(UINT, CPoint)
{
    // While Space holds the button down, the mouse handlers leave its state alone.
    if (m_bKeyTracking)
        return;
    Default();
    const int nPart = HitTestCursor();
    // During a press only the part that was pressed counts. Pressing the main part and sliding
    // onto the drop-down part gives false and lifts the button; sliding back gives true and, with
    // the left button still down, pushes it in again.
    const bool bUnder = m_bMouseTracking ? nPart == m_nPressedPart : nPart != UXBTN_PART_NONE;
    if (bUnder && MayHover())
    {
        // The capture is taken for mere hovering too, so that moves outside the button still
        // arrive here and can end the hover.
        if (!HoldsCapture())
            CUxCaptureOwner::SetCapture(m_hWnd);
        if (!m_bHover)
        {
            m_bHover = TRUE;
            if ((::GetKeyState(VK_LBUTTON) & 0x8000) != 0 && m_bMouseTracking)
                m_bPushed = TRUE;
            Repaint();
        }
    }
    else
    {
        // During a press the capture is kept outside the button, so that sliding back and the
        // release of the mouse button are still noticed.
        if (HoldsCapture() && !m_bMouseTracking)
            ::ReleaseCapture();
        if (m_bHover)
        {
            m_bHover = m_bPushed = FALSE;
            Repaint();
        }
    }
}

void CUxButton::OnLButtonDown(UINT, CPoint)
{
    if (m_bKeyTracking)
        return;
    Default();
    // Remembered until the release: OnMouseMove and OnLButtonUp compare against it, and painting
    // uses it to show which part is down.
    m_nPressedPart = HitTestCursor();
    if (m_nPressedPart == UXBTN_PART_NONE)
        return;
    m_bMouseTracking = m_bPushed = m_bHover = TRUE;
    CUxCaptureOwner::SetCapture(m_hWnd);
    Repaint();
}

void CUxButton::OnLButtonUp(UINT, CPoint)
{
    if (m_bKeyTracking)
        return;
    const int nPart = HitTestCursor();
    // Worked out before the states are cleared. The release must fall on the pressed part, so
    // going down on one part and up on the other is no click.
    const bool bClick = m_bPushed && m_bMouseTracking && nPart == m_nPressedPart;
    // Cleared before the capture is released, so OnCaptureChanged finds nothing to undo and does
    // not repaint.
    m_bMouseTracking = m_bPushed = m_bHover = FALSE;
    m_nPressedPart = UXBTN_PART_NONE;
    if (HoldsCapture())
        ::ReleaseCapture();
    Repaint();
    // The click comes last because its command may destroy the window.
    if (bClick && m_hWnd != NULL && IsWindowEnabled() && IsWindowVisible())
        OnClick(false, m_bSeparatedDropDown && nPart == UXBTN_PART_DROPDOWN);
}

void CUxButton::OnCaptureChanged(CWnd* pWnd)
{
    Default();
    // Taking the capture again for the same window is not a loss of it.
    if (pWnd != NULL && pWnd->GetSafeHwnd() == m_hWnd)
        return;
    if (m_bHover || m_bPushed)
    {
        m_bHover = m_bPushed = FALSE;
        Repaint();
    }
}

void CUxButton::OnKillFocus(CWnd*)
{
    Default();
    if (m_bHover || m_bPushed)
    {
        // The flags go first, so the capture change that follows causes no extra paint. The
        // repaint below is needed even without them, since the focus look changes.
        m_bHover = m_bPushed = FALSE;
        if (HoldsCapture())
            ::ReleaseCapture();
    }
    Repaint();
}

BOOL CUxButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hCursor != NULL && nHitTest == HTCLIENT)
    {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

// ---- keys -------------------------------------------------------------------------

BOOL CUxButton::PreTranslateMessage(MSG* pMsg)
{
    if (!IsMenuTracking())
    {
        CreateTip();
        if (m_tip.GetSafeHwnd() != NULL)
            m_tip.RelayEvent(pMsg);
    }
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)
        && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE))
    {
        // The keys are swallowed as well when the button is disabled or hidden or a mouse press is
        // under way, so they cannot start a second click.
        if (!IsWindowEnabled() || !IsWindowVisible() || m_bMouseTracking)
            return TRUE;
        const bool bDown = pMsg->message == WM_KEYDOWN;
        // Return clicks when it goes down, Space when it comes up. Space going down only shows the
        // pressed look and sets key tracking; the release of Return is swallowed without effect.
        if ((bDown && pMsg->wParam == VK_RETURN) || (!bDown && pMsg->wParam == VK_SPACE))
        {
            if (HoldsCapture())
                ::ReleaseCapture();
            // Key tracking must end before the click, because the mouse handlers ignore input
            // while it is set.
            ClearStates();
            Repaint();
            OnClick(true, false);
        }
        else if (bDown && pMsg->wParam == VK_SPACE)
        {
            m_bKeyTracking = m_bPushed = m_bHover = TRUE;
            CUxCaptureOwner::SetCapture(m_hWnd);
            Repaint();
        }
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- clicks and the menu ------------------------------------------------------------

void CUxButton::SendClickCommand(UINT nID)
{
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)m_hWnd);
}

void CUxButton::OnClick(bool bSelectAny, bool bDropDownPart)
{
    // A plain button tries its menu on any click, a separated one only when the drop-down part was
    // clicked. A key click passes false for the part, so on a separated button it sends the
    // command. Without a menu the click goes on to the command.
    if (!m_bSeparatedDropDown || bDropDownPart)
        if (TrackButtonMenu(bSelectAny))
            return;
    if (m_menu.m_hMenu != NULL && (!m_bSeparatedDropDown || bDropDownPart))
        return;
    // The command may destroy the button, so the handle is kept in a local and tested before any
    // member is used again.
    HWND hWnd = m_hWnd;
    SendClickCommand((UINT)::GetDlgCtrlID(hWnd));
    if (::IsWindow(hWnd))
        Repaint();
}

DWORD CUxButton::MenuAlignment(CWnd** ppReceiver) const
{
    DWORD dwAlign = 0;
    bool bFound = false;
    CWnd* pReceiver = GetParent();
    if (pReceiver != NULL && pReceiver->IsKindOf(RUNTIME_CLASS(CControlBar)))
    {
        // Climbs from the parent bar through nested control bars to the first window that is not
        // one, which becomes the receiver. A mini frame gives its parent frame instead, so the
        // menu of a floating bar goes to the frame behind it.
        for (CWnd* p = pReceiver; p != NULL; p = p->GetParent())
        {
            if (p->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            {
                pReceiver = p->GetParentFrame();
                break;
            }
            if (!p->IsKindOf(RUNTIME_CLASS(CControlBar)))
            {
                pReceiver = p;
                break;
            }
            CControlBar* pBar = (CControlBar*)p;
            // The innermost docked bar decides the side, and bFound keeps bars further out from
            // changing it. A left dock bar gives UXTPM_ALIGN_RIGHT.
            if (!bFound && pBar->m_pDockBar != NULL)
            {
                switch (pBar->m_pDockBar->GetDlgCtrlID())
                {
                case AFX_IDW_DOCKBAR_LEFT: dwAlign = UXTPM_ALIGN_RIGHT; bFound = true; break;
                case AFX_IDW_DOCKBAR_RIGHT: dwAlign = UXTPM_ALIGN_LEFT; bFound = true; break;
                case AFX_IDW_DOCKBAR_BOTTOM: dwAlign = UXTPM_ALIGN_ABOVE; bFound = true; break;
                case AFX_IDW_DOCKBAR_TOP:
                case AFX_IDW_DOCKBAR_FLOAT: dwAlign = UXTPM_ALIGN_BELOW; bFound = true; break;
                default: break;
                }
            }
        }
    }
    if (ppReceiver)
        *ppReceiver = pReceiver;
    // The top bit marks a side that was found, so an alignment value of 0 could still be told from
    // none. Without it the caller keeps its own flags.
    return bFound ? (0x80000000u | dwAlign) : 0;
}

bool CUxButton::TrackButtonMenu(bool bSelectAny)
{
    if (m_menu.m_hMenu == NULL || m_hWnd == NULL)
        return false;
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(m_hWnd);
    if (lpszProfile != NULL)
        pManager->UpdateFromMenu(lpszProfile, m_menu.m_hMenu, false, true, true);
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    pPopup->SetLeftAreaWidth(m_nMenuLeftAreaWidth);
    CWnd* pReceiver = NULL;
    DWORD dwFlags = (DWORD)m_nMenuTrackFlags;
    const DWORD dwAlign = MenuAlignment(&pReceiver);
    // Only the alignment bits are replaced, and the mask also strips the marker bit.
    if (dwAlign & 0x80000000u)
        dwFlags = (dwFlags & ~(DWORD)UXTPM_ALIGN_MASK) | (dwAlign & UXTPM_ALIGN_MASK);
    HWND hReceiver = pReceiver != NULL ? pReceiver->GetSafeHwnd() : NULL;
    pPopup->UpdateFromMenu(hReceiver, m_menu.m_hMenu, true, true);
    SetFocus();
    CRect rc;
    GetWindowRect(&rc);
    dwFlags |= UXTPM_COMBINE_FLAT;
    if (bSelectAny)
        dwFlags |= UXTPM_SELECT_FIRST;
    // Without automatic ID change nothing is read back here. A failed track still returns true, so
    // OnClick does not send the button's own command in place of the menu.
    if (!m_bAutoChangeID)
    {
        if (!pPopup->TrackPopupMenu(dwFlags, rc.CenterPoint().x, rc.CenterPoint().y, &rc, (LPARAM)this,
                PaintCombined, NULL, false))
            delete pPopup;
        return true;
    }
    UINT nResult = 0;
    HWND hWnd = m_hWnd;
    // The button must learn the choice before anyone acts on it, so the popup waits and holds the
    // command back; it is sent below, after the button has taken the new ID.
    if (!pPopup->TrackPopupMenu(dwFlags | UXTPM_WAIT | UXTPM_NO_DELIVERY, rc.CenterPoint().x, rc.CenterPoint().y,
            &rc, (LPARAM)this, PaintCombined, &nResult, false))
    {
        delete pPopup;
        return true;
    }
    // Messages are handled during the wait, so the button may be gone by now. A result of 0 means
    // that nothing was chosen and the button keeps its ID.
    if (nResult == 0 || !::IsWindow(hWnd))
        return true;
    ::SetWindowLongPtr(hWnd, GWLP_ID, (LONG_PTR)nResult);
    if (m_bAutoChangeLook && lpszProfile != NULL)
        if (CUxCommandItem* pCommand = pManager->GetCommand(lpszProfile, nResult))
        {
            SetWindowText(!pCommand->m_strToolbarText.IsEmpty() ? pCommand->m_strToolbarText
                                                                : pCommand->m_strMenuText);
            CUxCommandIcon* pIcon = pManager->GetCommandIcon(lpszProfile, nResult);
            // SetIcons takes ownership, so it gets a copy and the manager keeps its icon. A
            // command without an icon clears the button's.
            HICON hIcon = pIcon != NULL && !pIcon->IsEmpty() ? ::CopyIcon(pIcon->GetIcon()) : NULL;
            SetIcons(hIcon, NULL);
        }
    // For example, choosing command 1201 first makes 1201 the control ID and then sends WM_COMMAND
    // with 1201 to the parent, so later clicks that send the button's ID repeat that command.
    SendClickCommand(nResult);
    if (::IsWindow(hWnd))
        Repaint();
    return true;
}

void CUxButton::PaintCombined(LPARAM lCookie, CDC& dc, CUxPopupBaseWnd* pPopup, const RECT& rcExclude, int)
{
    CUxButton* pButton = (CUxButton*)lCookie;
    if (pButton == NULL || pPopup == NULL || ::IsRectEmpty(&rcExclude) || pButton->GetSafeHwnd() == NULL)
        return;
    CPoint ptButton(0, 0), ptPopup(0, 0);
    pButton->ClientToScreen(&ptButton);
    pPopup->ClientToScreen(&ptPopup);
    // Moves the drawing origin from the popup to the button. With the button at screen (100, 50)
    // and the popup at (100, 74) the offset is (0, -24), so the button appears in the popup's DC
    // just where it stands on screen.
    const CPoint ptOld = dc.OffsetViewportOrg(ptButton.x - ptPopup.x, ptButton.y - ptPopup.y);
    pButton->RenderButton(dc, true);
    dc.SetViewportOrg(ptOld);
}

bool CUxButton::OnPutToPopupMenu(CUxPopupMenuWnd* pPopup)
{
    if (m_menu.m_hMenu == NULL || pPopup == NULL)
        return false;
    HWND hTarget = pPopup->GetCommandTarget();
    CUxPopupMenuWnd* pChild = new CUxPopupMenuWnd;
    pChild->MakeRootMenu(hTarget);
    pChild->UpdateFromMenu(hTarget, m_menu.m_hMenu, true, true);
    CString strText;
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(m_hWnd);
    CUxCommandItem* pCommand = lpszProfile != NULL ? pManager->GetCommand(lpszProfile, GetDlgCtrlID()) : NULL;
    if (pCommand != NULL)
        strText = pCommand->m_strMenuText;
    // The command's menu text has priority; the caption serves when there is no profile, no
    // command or no text.
    if (strText.IsEmpty())
        GetWindowText(strText);
    // The popup gets a copy, so the button's icon stays its own. If the insertion fails, the copy
    // and the child menu are freed here.
    HICON hIcon = m_hIconIn != NULL ? ::CopyIcon(m_hIconIn) : NULL;
    if (!pPopup->InsertSubMenu(pChild, -1, strText, hIcon))
    {
        delete pChild;
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
        return false;
    }
    return true;
}

// ---- painting ---------------------------------------------------------------------

void CUxButton::FillPaintData(CDC& dc, bool bTransparent, HICON hIcon, bool bFocused, bool bFrameWhenHot)
{
    CUxPaintManager* pm = PM();
    if (pm == NULL)
        return;
    CString strText;
    GetWindowText(strText);
    // A checked button is drawn pushed in even when nothing holds it down.
    bool bPushed = m_bPushed || SendMessage(BM_GETCHECK) != 0;
    const bool bEnabled = IsWindowEnabled() != FALSE;
    bool bFlat = m_bFlat != FALSE;
    const bool bHover = m_bHover && !IsMenuTracking();
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CControlBar)))
    {
        // On a control bar the button is flat whatever its own setting and shows no focus.
        bFocused = false;
        bFlat = true;
    }
    if (!bHover && !bPushed && pm->HasDockerBackground(this, 0))
    {
        // Child areas are cut out of the DC first, so the background is not painted over child
        // windows.
        CUxPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd, CUxPaintManager::StandardChildFilter);
        pm->PaintDockerBackground(dc, this, 0);
        bTransparent = true;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    CUxCommandIcon icon;
    if (hIcon != NULL)
        icon.AssignIcon(hIcon, false);
    PaintPushButtonData data(this, true, rcClient, strText, bFlat, bHover, bPushed, false, bEnabled, bFrameWhenHot,
        bFocused, m_bDefaultButton != FALSE, HasDropDownMenu(), (UINT)m_nTextFormat, NULL, 0, bTransparent);
    data.pIcon = hIcon != NULL ? &icon : NULL;
    data.bSeparatedDropDown = m_bSeparatedDropDown ? 1 : 0;
    // A press on the drop-down part moves the pushed look from the main part to that part.
    if (m_bSeparatedDropDown && m_nPressedPart == UXBTN_PART_DROPDOWN && data.bPushed)
    {
        data.bPushed = 0;
        data.bDropDownPushed = 1;
    }
    pm->PaintPushButton(dc, data);
    if (hIcon != NULL)
        icon.DetachAsIcon();   // the button keeps its icon
}

void CUxButton::RenderButton(CDC& dc, bool bTransparent)
{
    const bool bFocused = ::GetFocus() == m_hWnd;
    // The hot icon shows while hovering. SetIcons fills the other slot with the same icon when
    // none was given, so the button does not lose its icon in the normal state.
    FillPaintData(dc, bTransparent, m_bHover ? m_hIconIn : m_hIconOut, bFocused, m_bDrawBorder != FALSE);
}

void CUxButton::PaintNow(HDC hDC)
{
    CRect rc;
    GetClientRect(&rc);
    CDC* pTarget = CDC::FromHandle(hDC);
    CUxBufferedDC buffer;
    // If the buffer cannot be attached, the button is drawn straight to the target, with the same
    // content.
    if (buffer.Attach(pTarget, &rc, UXBDC_BUFFER | UXBDC_FILL_BK))
    {
        RenderButton(buffer, false);
        buffer.Flush(true);
    }
    else
        RenderButton(*pTarget, false);
}

void CUxButton::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    PaintNow(hDC);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CUxButton::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here: PaintNow asks the buffer to fill the background, which avoids
    // flicker between erasing and painting.
    return FALSE;
}

void CUxButton::OnEnable(BOOL)
{
    Default();
    // The native button may draw its own look while handling the change, so the button is painted
    // over it at once, without waiting for WM_PAINT.
    HDC hDC = ::GetDC(m_hWnd);
    PaintNow(hDC);
    ::ReleaseDC(m_hWnd, hDC);
}

// ---- window -----------------------------------------------------------------------

void CUxButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    const DWORD dwStyle = GetStyle();
    BYTE nLow = (BYTE)(dwStyle & 0xFF);
    if ((nLow & 0x0F) == BS_DEFPUSHBUTTON)
        m_bDefaultButton = TRUE;
    // Reduces the type bits to a plain push button after the default state has been noted:
    // BS_DEFPUSHBUTTON (0x01) and BS_OWNERDRAW (0x0B) both become 0.
    if (nLow & (0x01 | 0x02 | 0x08))
    {
        nLow &= (BYTE)~(0x01 | 0x02 | 0x08);
        SendMessage(BM_SETSTYLE, nLow, TRUE);
    }
    if (CUxPaintManager* pm = PM())
    {
        CFont& font = pm->GetFont(m_bDefaultButton ? CUxPaintManager::FONT_BOLD : CUxPaintManager::FONT_NORMAL);
        SendMessage(WM_SETFONT, (WPARAM)font.GetSafeHandle(), FALSE);
    }
    // Posted, because MFC calls PreSubclassWindow before its window procedure is in place. When
    // the message is handled later, OnEnable paints the button.
    PostMessage(WM_ENABLE, IsWindowEnabled(), 0);
}

LRESULT CUxButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == 0)
        return CButton::WindowProc(message, wParam, lParam);
    // The second press of a double click is dropped. Its release then finds no mouse tracking and
    // causes no second click.
    if (message == WM_LBUTTONDBLCLK)
        return 0;
    // While a menu is being tracked, moving onto a toolbar button opens that button's menu. The
    // move ends here even if the button has none, so no hover begins.
    if (message == WM_MOUSEMOVE && g_bMenuTracking)
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CUxToolControlBar)))
        {
            TrackButtonMenu(false);
            return 0;
        }
    }
    if (message == WM_NOTIFY && m_tip.GetSafeHwnd() != NULL)
    {
        const NMHDR* pHdr = (const NMHDR*)lParam;
        if (pHdr != NULL && pHdr->hwndFrom == m_tip.GetSafeHwnd() && pHdr->code == TTN_SHOW)
        {
            ::SetWindowPos(m_tip.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
            return 0;
        }
    }
    if (message == g_nMsgUxControlBarPutToPopupMenu)
        return OnPutToPopupMenu((CUxPopupMenuWnd*)wParam) ? 1 : 0;
    if (message == g_nMsgUxToolBarContinueTrackMenu)
    {
        // A nonzero lParam asks for the first item to be selected.
        TrackButtonMenu(lParam != 0);
        return 1;
    }
    if (message == g_nMsgUxPopupMenuPrepareMenu || message == g_nMsgUxPopupMenuPopupNext
        || message == g_nMsgUxPopupMenuPopupPrev || message == g_nMsgUxPopupMenuNotifyMenuExpanded
        || message == g_nMsgUxPopupMenuNotifyMenuClosed || message == g_nMsgUxPopupMenuPopupDrawItem
        || message == g_nMsgUxPopupMenuPopupDrawLeftArea)
    {
        // Popup notifications that reach the button are passed on unchanged, and the parent's
        // answer is returned.
        CWnd* pParent = GetParent();
        return pParent != NULL ? pParent->SendMessage(message, wParam, lParam) : 0;
    }
    if (message == WM_SYSCOLORCHANGE || message == WM_SETTINGCHANGE || message == WM_DISPLAYCHANGE
        || message == WM_THEMECHANGED)
    {
        const LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
        UxGlobals::ForwardSystemChange(this, message, wParam, lParam);
        return lResult;
    }
    const LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
    // The window may have been destroyed while the message was handled, so it is tested before
    // painting.
    if (IsRepaintMessage(message) && ::IsWindow(m_hWnd))
        Repaint();
    return lResult;
}

LRESULT CUxButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers that call Default come through here without returning to WindowProc first, so the
    // native look is replaced as soon as the native procedure is done.
    const LRESULT lResult = CButton::DefWindowProc(message, wParam, lParam);
    if (IsRepaintMessage(message) && m_hWnd != NULL && ::IsWindow(m_hWnd))
        Repaint();
    return lResult;
}
