/*
 * Runs one toolbar button: its size, painting, mouse handling, tooltip, command state and
 * drop-down menu. The effective command ID selects icon, tooltip and delivered command, while the
 * plain ID selects the caption and the state update; they part when a choice from an ID-changing
 * drop-down is adopted. A press reaches OnTrackPopup through OnClick if a menu is to open,
 * otherwise the release reaches OnDeliverCmd. A hosted control, where present, replaces the
 * button's own drawing and clicks while it is shown. Menu tracking is shared by the bars through
 * g_bMenuTracking and g_bMenuExpanded.
 */
#include "uilib/docking/UxBarButton.h"
#include "uilib/docking/MenuCommandUI.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/docking/UxToolBarCmdUI.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/UxGlobals.h"
#include "base/RegisteredMessages.h"
#include "fw/afxres.h"
#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNCREATE(CUxBarButton, CObject)

CString UxStripMnemonic(const CString& strText)
{
    CString s;
    const int n = strText.GetLength();
    for (int i = 0; i < n; i++)
    {
        char ch = strText[i];
        if (ch == '&')
        {
            // A doubled ampersand stands for a literal one and a single one only marks the
            // mnemonic: "Save && E&xit" becomes "Save & Exit".
            if (i + 1 < n && strText[i + 1] == '&')
            {
                s += '&';
                i++;
            }
            continue;
        }
        s += ch;
    }
    return s;
}

// Dynamic creation needs a constructor without arguments; with no bar and ID 0 the button starts
// as a separator.
CUxBarButton::CUxBarButton()
    : m_pBar(NULL), m_nCmdID(0), m_nEffectiveCmdID(0), m_nStyle(TBBS_SEPARATOR), m_ActiveSize(0, 0),
      m_ActiveRect(0, 0, 0, 0), m_nStateA(UXBB_VISIBLE), m_nStateB(0), m_pCtrl(NULL), m_hMenu(NULL)
{
}

CUxBarButton::CUxBarButton(CUxToolControlBar* pBar, UINT nCmdID, UINT nStyle)
    : m_pBar(pBar), m_nCmdID(nCmdID), m_nEffectiveCmdID(nCmdID), m_nStyle(nStyle), m_ActiveSize(0, 0),
      m_ActiveRect(0, 0, 0, 0), m_nStateA(UXBB_VISIBLE), m_nStateB(0), m_pCtrl(NULL), m_hMenu(NULL)
{
    // The ID overrides the style passed in: ID 0 forces the separator bit, any other ID clears it.
    if (nCmdID == 0)
        m_nStyle |= TBBS_SEPARATOR;
    else
        m_nStyle &= ~TBBS_SEPARATOR;
}

// Destroys the hosted control, and the menu only if SetMenu was told to take it over; IsMenu skips
// a handle that has already been destroyed.
CUxBarButton::~CUxBarButton()
{
    CtrlSet(NULL, false);
    if ((m_nStateB & UXBB_DESTROY_MENU) && m_hMenu != NULL && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
    m_hMenu = NULL;
}

bool CUxBarButton::HoldsWholeRow() const { return m_pBar != NULL && m_pBar->HoldsWholeRow(); }

LPCTSTR CUxBarButton::ProfileName() const
{
    return UxCommandManager()->ProfileNameFromWnd(m_pBar != NULL ? m_pBar->GetSafeHwnd() : NULL);
}

CUxCommandItem* CUxBarButton::GetCommand(bool bEffective) const
{
    if (m_pBar == NULL || IsSeparator())
        return NULL;
    return UxCommandManager()->GetCommand(ProfileName(), GetCmdID(bEffective));
}

// On a vertical bar a control counts only if it allows that; otherwise it is hidden and the button
// is laid out and painted like an ordinary one.
bool CUxBarButton::ShowsControl() const
{
    return m_pCtrl != NULL && ((m_nStateA & UXBB_VERT) == 0 || IsCtrlVisibleVertically());
}

// Brings the hosted control in line with the button's visible, enabled and checked state. The
// setters of style, visibility, hover and rectangle end with this call, so a new setter that
// changes such state should do the same.
void CUxBarButton::UpdateCtrl()
{
    if (m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL)
        return;
    const bool bShow = IsVisible() && (m_nStyle & TBBS_HIDDEN) == 0 && ShowsControl();
    m_pCtrl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_pCtrl->EnableWindow(!IsDisabled());
    if (m_pCtrl->IsKindOf(RUNTIME_CLASS(CButton)))
    {
        // Pressed or checked gives 1 and wins over indeterminate, which gives 2.
        WPARAM nCheck = (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED)) ? 1 : IsIndeterminate() ? 2 : 0;
        m_pCtrl->SendMessage(BM_SETCHECK, nCheck);
    }
}

bool CUxBarButton::IsLargeIcon() const { return !IsSeparator() && m_pBar != NULL && m_pBar->IsLargeIcons(); }
bool CUxBarButton::IsDisplayScreenTip() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->IsDisplayScreenTips();
}
bool CUxBarButton::IsDisplayShortcutKeysOnScreenTip() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->IsDisplayShortcutKeysOnScreenTips();
}

// With bEffectiveOnly the plain ID and the separator bit stay. For a button with ID 100,
// SetCmdID(205, true, true) leaves m_nCmdID at 100 and makes 205 the command that is shown and
// sent.
void CUxBarButton::SetCmdID(UINT nCmdID, bool bEffectiveOnly, bool bEffectiveRecalcLayout)
{
    const UINT nOld = m_nEffectiveCmdID;
    m_nEffectiveCmdID = nCmdID;
    if (!bEffectiveOnly)
    {
        m_nCmdID = nCmdID;
        if (nCmdID == 0)
            m_nStyle |= TBBS_SEPARATOR;
        else
            m_nStyle &= ~TBBS_SEPARATOR;
    }
    // Another effective command can bring an icon of another size, so the bar is told, but only on
    // a real change.
    if (bEffectiveRecalcLayout && nOld != nCmdID && m_pBar != NULL)
        m_pBar->OnSystemSettingsChanged();
}

void CUxBarButton::SetSeparatedDropDown(bool bOn)
{
    SetB(UXBB_SEPARATED_DROPDOWN, bOn);
    UpdateCtrl();
}

// Replaces the hosted control, destroying the old one's window first; passing the same pointer
// again only updates the flag.
void CUxBarButton::CtrlSet(CWnd* pCtrl, bool bCtrlAutoDestroyed)
{
    if (m_pCtrl != NULL && m_pCtrl != pCtrl)
    {
        if (m_pCtrl->GetSafeHwnd() != NULL)
            m_pCtrl->DestroyWindow();
        // The flag still describes the old control here, so it must be tested before the new value
        // is stored. A control that deletes itself with its window would otherwise be freed twice.
        if ((m_nStateA & UXBB_CTRL_AUTO_DESTROYED) == 0)
            delete m_pCtrl;
    }
    m_pCtrl = pCtrl;
    SetA(UXBB_CTRL_AUTO_DESTROYED, bCtrlAutoDestroyed);
}

// Replaces all style bits. Without the pressed bit the memory of a press on the arrow is cleared,
// and the separator bit sets both IDs to 0.
void CUxBarButton::SetStyle(UINT nStyle)
{
    m_nStyle = nStyle;
    if ((nStyle & TBBS_PRESSED) == 0)
        m_nStateB &= ~UXBB_PRESSED_ON_ARROW;
    if (nStyle & TBBS_SEPARATOR)
        m_nCmdID = m_nEffectiveCmdID = 0;
    UpdateCtrl();
}

void CUxBarButton::SetVisible(bool bVisible)
{
    SetA(UXBB_VISIBLE, bVisible);
    UpdateCtrl();
}

void CUxBarButton::SetHover(bool bHover)
{
    SetA(UXBB_HOVER, bHover);
    UpdateCtrl();
}

// Uses the plain ID, so the caption stays the same when a drop-down choice changes the effective
// command.
void CUxBarButton::GetText(CString& strText) const
{
    strText.Empty();
    if (IsSeparator() || m_pBar == NULL)
        return;
    CUxCommandItem* pCmd = UxCommandManager()->GetCommand(ProfileName(), m_nCmdID);
    if (pCmd == NULL)
        return;
    strText = pCmd->m_strToolbarText;
    // Text from a tab onwards is cut: "Open\tCtrl+O" gives "Open".
    int nTab = strText.Find('\t');
    if (nTab >= 0)
        strText = strText.Left(nTab);
}

// A shown control is only moved. It keeps its own size, from which CalculateLayout took the
// button's width.
void CUxBarButton::SetRect(const RECT& rc)
{
    m_ActiveRect = rc;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && ShowsControl())
    {
        m_pCtrl->SetWindowPos(NULL, rc.left, rc.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    UpdateCtrl();
}

// The arrow zone is the strip CalculateLayout adds for a menu. The arrow is 5 wide, so a button
// from x = 100 to 140 has its zone from 140 - (5 + 6) = 129 to 140; on a vertical bar it is the
// bottom 11 rows.
void CUxBarButton::CalcDropDownRect(RECT* pRect) const
{
    CRect rc(m_ActiveRect);
    const bool bVert = m_pBar != NULL && m_pBar->IsDockedVertically() && !IsNoRotateVerticalLayout();
    if (!bVert)
        rc.left = rc.right - (UxGlobals::DropDownArrow().Width() + 6);
    else
        rc.top = rc.bottom - (UxGlobals::DropDownArrowCw().Height() + 6);
    *pRect = rc;
}

// Swaps the menu, first destroying an owned one unless it is the same handle. NULL removes the
// menu but leaves the flags and the style as they were.
void CUxBarButton::SetMenu(HMENU hMenu, bool bPopupMenu, bool bAutoDestroyMenu)
{
    if ((m_nStateB & UXBB_DESTROY_MENU) && m_hMenu != NULL && m_hMenu != hMenu && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
    m_hMenu = hMenu;
    if (hMenu != NULL)
    {
        if (m_pBar != NULL)
            UxCommandManager()->UpdateFromMenu(ProfileName(), hMenu, false, true, true);
        SetA(UXBB_POPUP_MENU, bPopupMenu);
        // OnUpdateCmdUI passes over menu buttons of a menu bar and so would not lift a disabled
        // bit left here.
        m_nStyle &= ~TBBS_DISABLED;
        SetB(UXBB_DESTROY_MENU, bAutoDestroyMenu);
    }
}

bool CUxBarButton::IsAbleToTrackMenu(bool) const { return m_hMenu != NULL; }

// Stores the size in m_ActiveSize and returns it. sizePreCalc acts as a minimum for command
// buttons, as the height beside a shown control, and as the whole size when no command is known.
CSize CUxBarButton::CalculateLayout(CDC* pDC, CSize sizePreCalc, bool bHorz)
{
    if (IsNoRotateVerticalLayout())
        bHorz = true;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && ShowsControl())
    {
        CRect rc;
        m_pCtrl->GetWindowRect(&rc);
        m_ActiveSize = CSize(rc.Width(), sizePreCalc.cy);
        return m_ActiveSize;
    }
    m_ActiveSize = sizePreCalc;
    if (IsSeparator())
    {
        // A separator is 6 pixels along the bar and keeps the given size across it.
        if (bHorz)
            m_ActiveSize.cx = 6;
        else
            m_ActiveSize.cy = 6;
        return m_ActiveSize;
    }
    if (GetCommand(false) == NULL && GetCommand(true) == NULL)
        return m_ActiveSize;
    CSize content(0, 0);
    CUxCommandIcon* pIcon = GetIconPtr();
    if (pIcon != NULL && !pIcon->IsEmpty())
    {
        CSize s = pIcon->GetSize();
        // The same doubling as in Paint, so the scaled icon fits the space reserved here.
        if (IsLargeIcon())
            s = CSize(s.cx * 2, s.cy * 2);
        content = CSize(s.cx + 2, s.cy + 2);
    }
    CString strText;
    GetText(strText);
    if (!strText.IsEmpty() && pDC != NULL)
    {
        CString s = UxStripMnemonic(strText);
        CRect rcText(0, 0, 0, 0);
        pDC->DrawText(s, &rcText, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        if (bHorz)
        {
            // A 16 by 16 icon gives 18 by 18; with text 40 by 13 the content is 18 + 50 + 2 = 70
            // wide and 18 + 2 = 20 high, and the final margin of 6 makes it 76 by 26.
            content.cx += rcText.Width() + 10;
            content.cy = std::max<int>(content.cy, rcText.Height());
        }
        else
        {
            // On a vertical bar the text runs downwards, so its width adds to the height: 18 + 45
            // + 2 + 6 = 71 for the same text.
            content.cy += rcText.Width() + 5;
            content.cx = std::max<int>(content.cx, rcText.Height());
        }
        content.cx += 2;
        content.cy += 2;
    }
    m_ActiveSize.cx = std::max<int>(m_ActiveSize.cx, content.cx + 6);
    m_ActiveSize.cy = std::max<int>(m_ActiveSize.cy, content.cy + 6);
    // Menu bar buttons show no arrow, and Paint decides by the same test, so the two must change
    // together.
    if (IsAbleToTrackMenu(false) && m_pBar != NULL && !m_pBar->IsMenuBar())
    {
        if (bHorz)
            m_ActiveSize.cx += UxGlobals::DropDownArrow().Width() + 6;
        else
            m_ActiveSize.cy += UxGlobals::DropDownArrowCw().Height() + 6;
    }
    return m_ActiveSize;
}

CUxCommandIcon* CUxBarButton::GetIconPtr() const
{
    if (m_pBar == NULL || IsSeparator())
        return NULL;
    return UxCommandManager()->GetCommandIcon(ProfileName(), m_nEffectiveCmdID);
}

CWnd* CUxBarButton::GetCmdTargetWnd() const
{
    if (m_pBar == NULL)
        return NULL;
    CWnd* pOwner = m_pBar->GetOwner();
    return pOwner != NULL ? pOwner : m_pBar->GetParent();
}

// Does nothing while a hosted control is shown, since that draws itself. Otherwise it gathers the
// button's state into one PaintPushButtonData and leaves the drawing to the installed paint
// manager.
void CUxBarButton::Paint(CDC* pDC, bool bHorz)
{
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && ShowsControl())
        return;
    CRect rc(m_ActiveRect);
    rc.DeflateRect(1, 1);
    if (rc.IsRectEmpty() || !IsVisible() || (m_nStyle & TBBS_HIDDEN) || !pDC->RectVisible(&rc))
        return;
    if (IsNoRotateVerticalLayout())
        bHorz = true;
    const bool bAnyMenu = g_bMenuTracking || IsMenuTracking();
    // A button held down by the mouse looks hot only while no menu is tracked; during tracking
    // only real hovering counts.
    const bool bHover = IsHover() || (!bAnyMenu && IsPressedByMouse());
    const bool bEnabled = !IsDisabled();
    const bool bPushed = IsPressed();
    CString strText;
    GetText(strText);
    CUxCommandIcon* pIcon = GetIconPtr();
    // Declared at this level because data.pIcon may point to it until PaintPushButton returns.
    // Scaling into a copy leaves the command's own icon at its size.
    CUxCommandIcon iconLarge;
    if (pIcon != NULL && !pIcon->IsEmpty() && IsLargeIcon())
    {
        CSize s = pIcon->GetSize();
        iconLarge.Scale(*pIcon, s.cx * 2, s.cy * 2);
        pIcon = &iconLarge;
    }
    const bool bDropDown = IsAbleToTrackMenu(false) && m_pBar != NULL && !m_pBar->IsMenuBar();
    PaintPushButtonData data(this, bHorz, rc, strText, true, bHover, bPushed, IsIndeterminate(), bEnabled, true,
        false, false, bDropDown, DT_CENTER | DT_VCENTER, NULL, 0, !(bEnabled && (bHover || bPushed)));
    data.pIcon = pIcon;
    if (IsSeparatedDropDown())
    {
        data.bSeparatedDropDown = 1;
        // The arrow part looks pushed only under the mouse, and then after a press on the arrow or
        // during menu tracking.
        data.bDropDownPushed = bHover && ((m_nStateB & UXBB_PRESSED_ON_ARROW) || g_bMenuTracking);
    }
    CUxPaintManagerPtr::Instance()->PaintPushButton(*pDC, data);
}

void CUxBarButton::ShowStatusTip(UINT nID)
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    CFrameWnd* pFrame = m_pBar->GetTopLevelFrame();
    if (pFrame == NULL)
        return;
    // ID 0 and IDs above 0x7FFFFFFF have no command text, so the frame shows its idle message.
    if (nID == 0 || nID > 0x7FFFFFFF)
        pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    else
    {
        CUxCommandItem* pCmd = GetCommand(true);
        // WM_SETMESSAGESTRING takes either a text in lParam or a string ID in wParam. SendMessage
        // returns after the text has been used, so passing a pointer to the command's string is
        // enough.
        if (pCmd != NULL && !pCmd->m_strStatusTip.IsEmpty())
            pFrame->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)(LPCSTR)pCmd->m_strStatusTip);
        else
            pFrame->SendMessage(WM_SETMESSAGESTRING, nID);
    }
}

// Entering while a menu is tracked opens this button's popup, which lets the user slide from menu
// to menu. Otherwise it shows the status text, and leaving restores the idle message.
void CUxBarButton::OnHover(CPoint pt, bool bHover)
{
    if (HoldsWholeRow() || m_pBar == NULL)
        return;
    if (bHover)
    {
        if (g_bMenuTracking)
            OnTrackPopup(pt, false);
        else
        {
            const bool bIdle = m_pBar->IsMenuBar() || IsKindOf(RUNTIME_CLASS(CUxBarContentExpandButton)) ||
                m_nCmdID == 0 || m_nCmdID > 0x7FFFFFFF;
            ShowStatusTip(bIdle ? 0 : m_nEffectiveCmdID);
        }
        // With the capture the bar also learns that the mouse has left it. A visible control needs
        // its mouse messages itself, so no capture is taken over one.
        if (!(m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && m_pCtrl->IsWindowVisible()) &&
            m_pBar->GetSafeHwnd() != NULL && ::GetCapture() != m_pBar->m_hWnd)
            m_pBar->CWnd::SetCapture();
    }
    else
    {
        ShowStatusTip(0);
        // Only the bar's own capture is released, never one that another window has taken since.
        if (m_pBar->GetSafeHwnd() != NULL && ::GetCapture() == m_pBar->m_hWnd)
            ::ReleaseCapture();
    }
}

// Called with bDown true for the press and false for the release. Menus open on the press,
// commands are sent on the release.
void CUxBarButton::OnClick(CPoint pt, bool bDown)
{
    if (HoldsWholeRow() || m_pBar == NULL)
        return;
    if (bDown)
    {
        CUxToolControlBar::CancelAllTracking();
        m_nStateB &= ~UXBB_PRESSED_ON_ARROW;
        bool bOnArrow = false;
        if (IsSeparatedDropDown())
        {
            CRect rcDrop;
            CalcDropDownRect(&rcDrop);
            bOnArrow = rcDrop.PtInRect(pt) != FALSE;
            // Kept until the release, which must know where the press began; Paint reads it too.
            if (bOnArrow)
                m_nStateB |= UXBB_PRESSED_ON_ARROW;
        }
        // A plain menu button opens from anywhere, a separated one only from its arrow. Elsewhere
        // the press just shows the status text.
        if (IsAbleToTrackMenu(false) && (!IsSeparatedDropDown() || bOnArrow))
        {
            g_bMenuExpanded = false;
            OnTrackPopup(pt, false);
        }
        else
            ShowStatusTip(m_nEffectiveCmdID);
        return;
    }
    ShowStatusTip(0);
    const bool bPressedOnArrow = (m_nStateB & UXBB_PRESSED_ON_ARROW) != 0;
    m_nStateB &= ~UXBB_PRESSED_ON_ARROW;
    // This kind of button already did its work on the press.
    if (IsAbleToTrackMenu(false) && !IsSeparatedDropDown())
        return;
    // Press and release both on the arrow send no command. A press on the arrow released outside
    // it goes on to the command.
    if (IsSeparatedDropDown() && bPressedOnArrow)
    {
        CRect rcDrop;
        CalcDropDownRect(&rcDrop);
        if (rcDrop.PtInRect(pt))
            return;
    }
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && m_pCtrl->IsWindowVisible())
    {
        // The control acts on its own clicks, so the bar only gives up its mouse capture and no
        // command is sent.
        if (::GetCapture() == m_pBar->GetSafeHwnd())
            m_pBar->SendMessage(WM_CANCELMODE);
        return;
    }
    OnDeliverCmd();
}

// The plain ID decides whether the button can send at all, the effective ID which command goes
// out. An effective ID the command manager does not know sends nothing.
void CUxBarButton::OnDeliverCmd()
{
    if (m_nCmdID == 0 || m_nCmdID > 0x7FFFFFFF || m_pBar == NULL)
        return;
    CUxCommandItem* pCmd = UxCommandManager()->GetCommand(ProfileName(), m_nEffectiveCmdID);
    if (pCmd != NULL)
        pCmd->Deliver(GetCmdTargetWnd(), false);
}

void CUxBarButton::FillToolInfo(TOOLINFO* pTI, HWND hWnd, const RECT& rc, UINT nID, const CString& strText)
{
    pTI->rect = rc;
    pTI->uId = nID;
    pTI->hwnd = hWnd;
    size_t n = (size_t)strText.GetLength() + 1;
    // The text is copied with malloc because MFC releases a tool's text with free(). If that
    // fails, LPSTR_TEXTCALLBACK makes the tooltip ask for its text later.
    char* psz = (char*)malloc(n);
    if (psz != NULL)
        memcpy(psz, (LPCSTR)strText, n);
    pTI->lpszText = psz != NULL ? psz : LPSTR_TEXTCALLBACK;
}

// Returns -1 when there is no tip to show, else the effective ID. A NULL pTI asks only for that
// answer, so no text is allocated.
INT_PTR CUxBarButton::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    if (!IsDisplayScreenTip())
        return -1;
    CUxCommandItem* pCmd = GetCommand(true);
    if (pCmd == NULL || pCmd->m_strTooltipText.IsEmpty())
        return -1;
    if (pTI == NULL)
        return (INT_PTR)m_nEffectiveCmdID;
    CString strTip = pCmd->m_strTooltipText;
    if (IsDisplayShortcutKeysOnScreenTip() && !pCmd->m_strAccelText.IsEmpty())
    {
        if (!strTip.IsEmpty())
            strTip += " ";
        // A tip "Save" with the key "Ctrl+S" becomes "Save (Ctrl+S)".
        strTip += "(" + pCmd->m_strAccelText + ")";
    }
    FillToolInfo(pTI, m_pBar->GetSafeHwnd(), m_ActiveRect, m_nEffectiveCmdID, strTip);
    return (INT_PTR)m_nEffectiveCmdID;
}

// Returns the plain ID for a known command, -1 for none, and -3 for a menu button, whose popup
// opens here only in help mode.
int CUxBarButton::OnHelpHitTest(CPoint pt)
{
    if (IsSeparator())
        return -1;
    if (IsAbleToTrackMenu(false))
    {
        CFrameWnd* pSite = m_pBar != NULL ? m_pBar->m_pDockSite : NULL;
        if (pSite == NULL || !pSite->m_bHelpMode)
            return -3;
        OnTrackPopup(pt, false);
        return -3;
    }
    return GetCommand(false) != NULL ? (int)m_nCmdID : -1;
}

void CUxBarButton::OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHndler, int nIndex)
{
    if (IsSeparator() || m_pBar == NULL || pTarget == NULL)
        return;
    // A popup heading has no command handler of its own, so an update with bDisableIfNoHndler
    // would grey it.
    if (m_pBar->IsMenuBar() && IsAbleToTrackMenu(false))
        return;
    CUxToolBarCmdUI state;
    state.m_pOther = m_pBar;
    state.m_nIndex = (UINT)nIndex;
    state.m_nIndexMax = (UINT)m_pBar->GetButtonsCount();
    // The plain ID is asked, so the state follows the button's own command even after a drop-down
    // choice.
    state.m_nID = m_nCmdID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
}

bool CUxBarButton::IsPlainCommandButton() const
{
    return !IsSeparator() && !(m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL);
}

void CUxBarButton::RedrawButton(bool bUpdateNow)
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL || !IsVisible() || (m_nStyle & TBBS_HIDDEN))
        return;
    m_pBar->InvalidateButton(m_pBar->GetButtonIndex(this));
    if (bUpdateNow)
        m_pBar->UpdateWindow();
}

// Makes the popup open away from the edge the bar sits on: to the right of a left bar, above a
// bottom bar, and below in the remaining cases. A bar in child mode is judged by its style bits,
// others by where they are docked.
UINT CUxBarButton::GetTrackPopupFlags() const
{
    if (m_pBar == NULL)
        return UXTPM_ALIGN_BELOW;
    if (m_pBar->IsChildMode())
    {
        DWORD dw = m_pBar->GetBarStyle();
        if (dw & CBRS_ALIGN_LEFT)
            return UXTPM_ALIGN_RIGHT;
        if (dw & CBRS_ALIGN_RIGHT)
            return UXTPM_ALIGN_LEFT;
        if (dw & CBRS_ALIGN_BOTTOM)
            return UXTPM_ALIGN_ABOVE;
        return UXTPM_ALIGN_BELOW;
    }
    if (m_pBar->IsDockedAtLeft())
        return UXTPM_ALIGN_RIGHT;
    if (m_pBar->IsDockedAtRight())
        return UXTPM_ALIGN_LEFT;
    if (m_pBar->IsDockedAtBottom())
        return UXTPM_ALIGN_ABOVE;
    return UXTPM_ALIGN_BELOW;
}

// Builds a popup from m_hMenu; the caller owns it, and NULL means it could not be filled. m_pBar
// must be set, which OnTrackPopup checks first.
CUxPopupMenuWnd* CUxBarButton::BuildPopup()
{
    CWnd* pTarget = GetCmdTargetWnd();
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    CMenu menu;
    menu.Attach(m_hMenu);
    BOOL bMaximized = FALSE;
    // Item states are refreshed before the popup reads the menu, so it starts with current ones.
    if (CWnd* pUpdate = m_pBar->GetMenuTargetWindow(&bMaximized))
        UpdateMenuCommandUI(&menu, pUpdate);
    const bool bOk = pPopup->UpdateFromMenu(pTarget != NULL ? pTarget->GetSafeHwnd() : NULL, m_hMenu,
        IsContainerOfPopupLikeMenu(), true);
    // Without Detach the destructor of the local CMenu would destroy the button's menu.
    menu.Detach();
    if (!bOk)
    {
        delete pPopup;
        return NULL;
    }
    if (IsAppendMdiWindowsMenu())
        pPopup->UpdateMdiWindowsMenu(NULL);
    return pPopup;
}

// Takes over pPopup: after a failure it is deleted here and tracking is cancelled, and callers do
// not use it after a success either.
bool CUxBarButton::TrackBuiltPopup(CUxPopupMenuWnd* pPopup, DWORD dwFlags, UINT* pnResult)
{
    CRect rc(m_ActiveRect);
    m_pBar->ClientToScreen(&rc);
    CPoint pt;
    ::GetCursorPos(&pt);
    dwFlags |= GetTrackPopupFlags();
    if (g_bMenuExpanded)
        dwFlags |= UXTPM_EXPANDED;
    // Set before the call, because with UXTPM_WAIT the call returns only when the menu has closed.
    m_pBar->SetMenuTrackingButton(m_pBar->GetButtonIndex(this));
    if (!pPopup->TrackPopupMenu(dwFlags, pt.x, pt.y, &rc, (LPARAM)m_pBar, CUxToolControlBar::PaintAttachedButton,
            pnResult, true))
    {
        delete pPopup;
        CUxToolControlBar::CancelAllTracking();
        return false;
    }
    return true;
}

// Opens the button's popup in one of two ways: without waiting, or, for a button that adopts the
// chosen command, waiting for the choice. Every path returns -1, so the result does not tell
// whether a menu opened.
int CUxBarButton::OnTrackPopup(CPoint, bool bSelectAny)
{
    if (HoldsWholeRow() || m_pBar == NULL || IsDisabled())
        return -1;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL)
    {
        // A button with a control opens no popup itself but passes the request on to the control.
        m_pCtrl->SendMessage(g_nMsgUxToolBarContinueTrackMenu, (WPARAM)this, bSelectAny ? 1 : 0);
        return -1;
    }
    if (!IsAbleToTrackMenu(false))
        return -1;
    const int nIndex = m_pBar->GetButtonIndex(this);
    // The popup of this button is already open; repeated hovering must not close and reopen it.
    if (g_bMenuTracking && m_pBar->m_nBtnIdxMenuTracking == nIndex)
        return -1;
    // Saved before CancelAllTracking and put back once the new popup is built, so moving from one
    // menu to the next still counts as tracking.
    const bool bWasTracking = g_bMenuTracking;
    CUxToolControlBar::CancelAllTracking();
    if (m_pBar->IsFloating())
    {
        if (CFrameWnd* pFrame = m_pBar->GetParentFrame())
        {
            pFrame->ActivateTopParent();
            pFrame->BringWindowToTop();
        }
    }
    CUxPopupMenuWnd* pPopup = BuildPopup();
    if (pPopup == NULL)
    {
        CUxToolControlBar::CancelAllTracking();
        return -1;
    }
    g_bMenuTracking = bWasTracking;
    DWORD dwFlags = UXTPM_OWNER_DRAW | UXTPM_COMBINE_FLAT;
    if (bSelectAny)
        dwFlags |= UXTPM_SELECT_FIRST;
    CFrameWnd* pSite = m_pBar->m_pDockSite;
    const bool bHelp = pSite != NULL && pSite->m_bHelpMode;
    // Help mode takes this way even for an ID-changing button, so no choice is adopted then. The
    // tracking flag is set only after the popup has opened.
    if (!IsAutoChangeID() || bHelp)
    {
        if (TrackBuiltPopup(pPopup, dwFlags, NULL))
        {
            g_bMenuTracking = true;
            m_pBar->SetMenuTrackingButton(nIndex);
        }
        return -1;
    }
    // Set before the call here, since the menu is already over when the call returns.
    g_bMenuTracking = true;
    UINT nResult = 0;
    HWND hBar = m_pBar->GetSafeHwnd();
    if (!TrackBuiltPopup(pPopup, dwFlags | UXTPM_WAIT | UXTPM_NO_DELIVERY, &nResult))
        return -1;
    // The bar may be destroyed while the menu is open. The handle was copied beforehand, so this
    // test does not touch the button or the bar.
    if (nResult != 0 && ::IsWindow(hBar))
    {
        // Choosing 205 makes it the effective command, then sends it; UXTPM_NO_DELIVERY left the
        // sending to this button.
        SetCmdID(nResult, true, true);
        OnDeliverCmd();
    }
    return -1;
}

// Adds the button to a popup and returns 1 on success, 0 on failure. A hosted control is asked
// first, and a non-zero answer means it has added itself.
int CUxBarButton::PutToPopupMenu(CUxPopupMenuWnd* pPopup)
{
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL &&
        m_pCtrl->SendMessage(g_nMsgUxControlBarPutToPopupMenu, (WPARAM)pPopup) != 0)
        return 1;
    CWnd* pTarget = GetCmdTargetWnd();
    HWND hTarget = pTarget != NULL ? pTarget->GetSafeHwnd() : NULL;
    if (m_hMenu == NULL)
        return pPopup->InsertItem((int)m_nEffectiveCmdID, -1, NULL, NULL, hTarget) ? 1 : 0;
    CUxCommandItem* pCmd = GetCommand(true);
    CString strText;
    if (pCmd != NULL)
        strText = !pCmd->m_strMenuText.IsEmpty() ? pCmd->m_strMenuText : pCmd->m_strToolbarText;
    CUxCommandIcon* pIcon = GetIconPtr();
    HICON hIcon = pIcon != NULL ? pIcon->GetIcon(FALSE) : NULL;
    // A menu button goes in without a command ID, with the menu text or, if that is empty, the
    // toolbar text.
    if (!pPopup->InsertItem(-1, -1, strText, hIcon, hTarget))
        return 0;
    // The new item was added at the end, so it has the last index; its sub-menu is then filled
    // from the button's menu.
    CUxPopupMenuWnd* pChild = pPopup->GetItemSubMenu(pPopup->GetItemCount() - 1);
    if (pChild != NULL)
        pChild->UpdateFromMenu(hTarget, m_hMenu, IsContainerOfPopupLikeMenu(), false);
    return 1;
}
