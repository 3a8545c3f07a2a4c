/*
 * Keeps an array of owned button objects and does for them what Windows does for child controls:
 * hit testing, hover, press, menu tracking, painting and command updates. Buttons are addressed by
 * index, with the optional expand button kept last. Three shared indexes name the hovered,
 * captured and menu-tracking button, with -1 for none, and they are reset when buttons are
 * inserted or removed. WindowProc offers presses and moves to the hooks before the buttons and the
 * base bar see them. OnSystemSettingsChanged recalculates the positions and does nothing before
 * the window exists.
 */
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/theme/UxDescribeItems.h"
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/docking/UxToolBarCmdUI.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/UxGlobals.h"
#include "base/RegisteredMessages.h"
#include "fw/afxmt.h"
#include "fw/afxres.h"
#include <windowsx.h>

IMPLEMENT_DYNCREATE(CUxToolControlBar, CUxControlBar)

bool CUxToolControlBar::g_bLargeIcons = false;
bool CUxToolControlBar::g_bShowScreenTips = true;
bool CUxToolControlBar::g_bShowShortcutsInTips = false;
// One default for all toolbars, 23 wide and 20 high, handed out by GetButtonDefaultSize.
CSize CUxToolControlBar::g_sizeDefButton(23, 20);

// The three tracking indexes start at -1 because 0 is a valid button, and a NULL hook pointer
// means that no hook is called.
CUxToolControlBar::CUxToolControlBar()
    : m_pRightBtn(NULL), m_bChevronShowsBarsList(1), m_bPaletteMode(0), m_bOptionsReserved(0), m_nLayoutFlags(0),
      m_nBtnIdxMenuTracking(-1), m_nBtnIdxCapture(-1), m_nBtnIdxHover(-1), m_pfnPaintHook1(NULL),
      m_pfnMouseHook1(NULL), m_pfnPaintHook2(NULL), m_pfnMouseHook2(NULL), m_rcHookArea(0, 0, 0, 0),
      m_sizeFixed(0, 0)
{
    // The popup menus end the toolbars' tracking through this hand-over.
    g_pfnCancelAllTracking = &CUxToolControlBar::CancelAllTracking;
    m_cxLeftBorder = m_cxRightBorder = 5;
    m_cyTopBorder = m_cyBottomBorder = 0;
    m_nCaptionHeight = 10;
    m_nCaptionWidth = 8;
    m_nBarFlags &= ~UXBF_CAPTION_AT_TOP;
    m_nBarFlags |= UXBF_FIXED_LAYOUT;
    m_nTrackFlags &= ~UXTF_SIZE_CHILD;
}

CUxToolControlBar::~CUxToolControlBar()
{
    // The bar owns its buttons. The expand button sits in the same array and is deleted with the
    // others.
    RemoveAllButtons();
}

// ---- content ------------------------------------------------------------

BOOL CUxToolControlBar::SetButtons(const UINT* pIDs, int nCount)
{
    // The old content goes first, so an empty list just clears the bar, expand button included,
    // and counts as success.
    RemoveAllButtons();
    if (pIDs == NULL || nCount <= 0)
        return TRUE;
    try
    {
        // An ID of 0 becomes a separator: the IDs 100, 0, 101 give two buttons with a separator
        // between them, and the expand button then takes index 3.
        for (int i = 0; i < nCount; i++)
            m_buttons.Add(new CUxBarButton(this, pIDs[i], pIDs[i] == 0 ? TBBS_SEPARATOR : 0));
        m_pRightBtn = OnCreateBarRightBtn();
        if (m_pRightBtn != NULL)
            m_buttons.Add(m_pRightBtn);
    }
    catch (CException* e)
    {
        // The exception ends here. Buttons added before it stay in the array and are freed by the
        // next RemoveAllButtons.
        e->Delete();
        return FALSE;
    }
    OnSystemSettingsChanged();
    return TRUE;
}

// Has the command manager read the toolbar resource into this window's profile and return the
// command IDs, from which SetButtons then builds the buttons.
BOOL CUxToolControlBar::LoadToolBar(UINT nIDResource)
{
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(GetSafeHwnd());
    UINT* pIDs = NULL;
    int nCount = 0;
    if (!pManager->UpdateFromToolBar(lpszProfile, nIDResource, &pIDs, &nCount, false, true, RGB(192, 192, 192)))
        return FALSE;
    BOOL bResult = SetButtons(pIDs, nCount);
    // The ID array is owned here and SetButtons only reads it, so it is freed whether or not the
    // buttons were built.
    delete[] pIDs;
    return bResult;
}

// Takes ownership of the button only when it returns TRUE; after FALSE the caller still has to
// free it. Passing false for bRecalc lets a caller insert several buttons and recalculate once.
BOOL CUxToolControlBar::InsertSpecButton(int nPos, CUxBarButton* pButton, bool bRecalc)
{
    // A button may be in the array only once, since RemoveAllButtons deletes each entry.
    if (pButton == NULL || GetButtonIndex(pButton) >= 0)
        return FALSE;
    int nCount = GetButtonsCount();
    // The expand button must stay last, so appending means the place just before it: with four
    // entries, the last being the expand button, a position of -1 or 4 becomes 3.
    int nLast = m_pRightBtn != NULL ? nCount - 1 : nCount;
    if (nPos < 0 || nPos == nCount)
        nPos = nLast;
    if (nPos > nCount)
        return FALSE;
    if (nPos > nLast)
        nPos = nLast;
    m_buttons.InsertAt(nPos, pButton);
    // Later buttons have moved up by one, so a stored index could now name the wrong button.
    m_nBtnIdxCapture = m_nBtnIdxHover = m_nBtnIdxMenuTracking = -1;
    if (bRecalc)
        OnSystemSettingsChanged();
    return TRUE;
}

BOOL CUxToolControlBar::InsertButton(int nPos, UINT nCmdID, bool bRecalc)
{
    // Tested before the allocation. A negative position is let through, because InsertSpecButton
    // treats it as an append.
    if (nPos > GetButtonsCount())
        return FALSE;
    CUxBarButton* pButton = NULL;
    try
    {
        pButton = new CUxBarButton(this, nCmdID, nCmdID == 0 ? TBBS_SEPARATOR : 0);
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    if (!InsertSpecButton(nPos, pButton, bRecalc))
    {
        // The bar did not take the button over, so it is still owned here.
        delete pButton;
        return FALSE;
    }
    return TRUE;
}

// Removes and deletes one button. The expand button is refused, because m_pRightBtn would be left
// pointing at a deleted object.
BOOL CUxToolControlBar::RemoveButton(int nIndex, bool bRecalc)
{
    CUxBarButton* pButton = GetButton(nIndex);
    if (pButton == NULL || pButton == m_pRightBtn)
        return FALSE;
    if (m_pRightBtn != NULL)
    {
        // The expand button's hidden list points at the bar's own buttons, so the entry has to go
        // before the button is deleted.
        CUxBarContentExpandButton* pChevron = GetRightButton();
        // Runs backwards because RemoveAt shifts the entries behind the removed one.
        for (INT_PTR i = pChevron->m_arrHidden.GetSize() - 1; i >= 0; i--)
            if (pChevron->m_arrHidden[i] == pButton)
                pChevron->m_arrHidden.RemoveAt(i);
    }
    m_buttons.RemoveAt(nIndex);
    delete pButton;
    m_nBtnIdxCapture = m_nBtnIdxHover = m_nBtnIdxMenuTracking = -1;
    if (bRecalc)
        OnSystemSettingsChanged();
    return TRUE;
}

// Adds the expand button at most once; a repeated call just succeeds. Positions are not
// recalculated here.
BOOL CUxToolControlBar::InitContentExpandButton()
{
    if (m_pRightBtn != NULL)
        return TRUE;
    m_pRightBtn = OnCreateBarRightBtn();
    if (m_pRightBtn == NULL)
        return FALSE;
    m_buttons.Add(m_pRightBtn);
    return TRUE;
}

void CUxToolControlBar::RemoveAllButtons()
{
    // Must come before the loop, which deletes the expand button along with the buttons its list
    // points at.
    if (m_pRightBtn != NULL)
        GetRightButton()->m_arrHidden.RemoveAll();
    for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
        delete m_buttons[i];
    m_buttons.RemoveAll();
    m_pRightBtn = NULL;
    m_nBtnIdxCapture = m_nBtnIdxHover = m_nBtnIdxMenuTracking = -1;
}

// Replaces all four hooks together, so passing NULL for one switches it off.
void CUxToolControlBar::SetHooks(UxToolBarPaintHook pfnPaint1, UxToolBarMouseHook pfnMouse1,
    UxToolBarPaintHook pfnPaint2, UxToolBarMouseHook pfnMouse2)
{
    m_pfnPaintHook1 = pfnPaint1;
    m_pfnMouseHook1 = pfnMouse1;
    m_pfnPaintHook2 = pfnPaint2;
    m_pfnMouseHook2 = pfnMouse2;
}

// ---- accessors ----------------------------------------------------------

CUxBarButton* CUxToolControlBar::GetButton(int nIndex) const
{
    // Any index outside the array, -1 included, gives NULL. Many callers rely on this and pass a
    // tracking index without testing it first.
    return nIndex >= 0 && nIndex < GetButtonsCount() ? m_buttons[nIndex] : NULL;
}

int CUxToolControlBar::CommandToIndex(UINT nCmdID) const
{
    // The first match wins when several buttons share an ID.
    for (int i = 0; i < GetButtonsCount(); i++)
        if (m_buttons[i]->GetCmdID(false) == nCmdID)
            return i;
    return -1;
}

UINT CUxToolControlBar::GetButtonID(int nIndex) const
{
    CUxBarButton* p = GetButton(nIndex);
    return p != NULL ? p->GetCmdID(false) : 0;
}

void CUxToolControlBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle) const
{
    CUxBarButton* p = GetButton(nIndex);
    nID = p != NULL ? p->GetCmdID(false) : 0;
    nStyle = p != NULL ? p->GetStyle() : 0;
}

void CUxToolControlBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle)
{
    CUxBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return;
    p->SetCmdID(nID);
    p->SetStyle(nStyle);
    // Repaints even when nothing changed, unlike SetButtonStyle.
    InvalidateButton(nIndex);
    if (GetSafeHwnd() != NULL)
        UpdateWindow();
}

UINT CUxToolControlBar::GetButtonStyle(int nIndex) const
{
    CUxBarButton* p = GetButton(nIndex);
    return p != NULL ? p->GetStyle() : 0;
}

void CUxToolControlBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    CUxBarButton* p = GetButton(nIndex);
    // Command updates set the same style again and again. Without this test each of them would
    // repaint the button at once through UpdateWindow.
    if (p == NULL || p->GetStyle() == nStyle)
        return;
    p->SetStyle(nStyle);
    InvalidateButton(nIndex);
    if (GetSafeHwnd() != NULL)
        UpdateWindow();
}

CWnd* CUxToolControlBar::GetButtonCtrl(int nIndex) const
{
    CUxBarButton* p = GetButton(nIndex);
    return p != NULL ? p->CtrlGet() : NULL;
}

BOOL CUxToolControlBar::SetButtonCtrl(int nIndex, CWnd* pCtrl, bool bCtrlAutoDestroyed)
{
    CUxBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return FALSE;
    // A control must be a live child of this bar and carry the button's command ID. NULL skips
    // these tests and is passed on to the button.
    if (pCtrl != NULL && (pCtrl->GetSafeHwnd() == NULL || (pCtrl->GetStyle() & WS_CHILD) == 0 ||
                             pCtrl->GetParent() != this || (UINT)pCtrl->GetDlgCtrlID() != p->GetCmdID(false)))
        return FALSE;
    p->CtrlSet(pCtrl, bCtrlAutoDestroyed);
    OnSystemSettingsChanged();
    return TRUE;
}

HMENU CUxToolControlBar::GetButtonMenu(int nIndex) const
{
    CUxBarButton* p = GetButton(nIndex);
    return p != NULL ? p->GetMenu() : NULL;
}

BOOL CUxToolControlBar::SetButtonMenu(int nIndex, HMENU hMenu, bool bPopupMenu, bool bAutoDestroyMenu,
    bool bRecalc)
{
    CUxBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return FALSE;
    p->SetMenu(hMenu, bPopupMenu, bAutoDestroyMenu);
    if (bRecalc)
        OnSystemSettingsChanged();
    return TRUE;
}

BOOL CUxToolControlBar::MarkButtonAsMdiWindowsMenu(int nIndex, bool bAppend)
{
    CUxBarButton* p = GetButton(nIndex);
    if (p == NULL)
        return FALSE;
    p->SetAppendMdiWindowsMenu(bAppend);
    return TRUE;
}

// Walks round the bar from nBtnNow to the next button that can be selected, wrapping at both ends:
// with five buttons, forward from 4 continues at 0. When none qualifies, nBtnNow is returned
// unchanged.
int CUxToolControlBar::GetVisibleButton(int nBtnNow, bool bNext, bool bPassDisabled) const
{
    const int nCount = GetButtonsCount();
    if (nCount == 0)
        return -1;
    // A single button is returned without any of the tests below.
    if (nCount == 1)
        return 0;
    int n = nBtnNow;
    // A negative start lies just outside the array, so the first step lands on 0 going forward or
    // on the last button going back.
    if (n < 0)
        n = bNext ? -1 : nCount;
    // The step limit ends the walk even from a negative start, which n never meets again.
    for (int nStep = 0; nStep < nCount; nStep++)
    {
        n = bNext ? n + 1 : n - 1;
        if (n >= nCount)
            n = 0;
        if (n < 0)
            n = nCount - 1;
        if (n == nBtnNow)
            break;
        CUxBarButton* p = m_buttons[n];
        if (!p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN) || p->IsSeparator())
            continue;
        if (p->IsKindOf(RUNTIME_CLASS(CUxBarContentExpandButton)) && p == m_pRightBtn && IsMenuBar())
            continue;
        // On a menu bar, an entry with neither a menu nor a command has nothing to select.
        if (IsMenuBar() && !p->IsAbleToTrackMenu(false) && p->GetCmdID(false) == 0)
            continue;
        if (bPassDisabled && p->IsDisabled())
            continue;
        if (IsWindowButton(p))
            continue;
        return n;
    }
    return nBtnNow;
}

// Adds up the widths of all entries, hidden ones included. The height stays 0.
CSize CUxToolControlBar::GetButtonsExtent() const
{
    CSize s(0, 0);
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CSize b;
        m_buttons[i]->GetSize(&b);
        s.cx += b.cx;
    }
    return s;
}

int CUxToolControlBar::GetButtonIndex(const CUxBarButton* pButton) const
{
    for (int i = 0; i < GetButtonsCount(); i++)
        if (m_buttons[i] == pButton)
            return i;
    return -1;
}

void CUxToolControlBar::InvalidateButton(int nIndex)
{
    CUxBarButton* p = GetButton(nIndex);
    if (p == NULL || GetSafeHwnd() == NULL)
        return;
    CRect rc;
    p->GetRect(&rc);
    // Over a docker background the refreshed area of the expand button grows by the look's offset
    // plus one pixel: an offset of (2, 0) adds 3 on the left and right and 1 above and below.
    if (p == m_pRightBtn && CUxPaintManagerPtr::Instance()->HasDockerBackground(this, 0))
    {
        CSize s(0, 0);
        CUxPaintManagerPtr::Instance()->GetToolbarButtonOffset(s);
        rc.InflateRect(s.cx + 1, s.cy + 1);
    }
    InvalidateRect(&rc, TRUE);
}

void CUxToolControlBar::GetButtonRect(int nIndex, RECT* pRect) const
{
    CUxBarButton* p = GetButton(nIndex);
    if (p == NULL)
    {
        ::SetRectEmpty(pRect);
        return;
    }
    p->GetRect(pRect);
}

bool CUxToolControlBar::IsLargeIcons() const { return g_bLargeIcons; }
bool CUxToolControlBar::IsDisplayScreenTips() const { return g_bShowScreenTips; }
bool CUxToolControlBar::IsDisplayShortcutKeysOnScreenTips() const { return g_bShowShortcutsInTips; }

CUxBarButton* CUxToolControlBar::OnCreateBarRightBtn()
{
    // Palettes have no expand button. Callers therefore accept NULL, and otherwise put the new
    // button into the array, which then owns it.
    if (m_bPaletteMode)
        return NULL;
    return new CUxBarContentExpandButton(this);
}

void CUxToolControlBar::GetLayoutMargins(RECT* pRect, bool) { ::SetRectEmpty(pRect); }
void CUxToolControlBar::GetButtonDefaultSize(CSize* pSize) { *pSize = g_sizeDefButton; }

// Several rows are possible only for a docked bar that has its row to itself; child, floating and
// palette bars are ruled out.
bool CUxToolControlBar::IsMultiRowLayout() const
{
    return !IsChildMode() && m_pDockSite != NULL && !IsFloating() && !m_bPaletteMode && HoldsWholeRow();
}

CWnd* CUxToolControlBar::GetMenuTargetWindow(BOOL*) { return NULL; }

// ---- hooks --------------------------------------------------------------

int CUxToolControlBar::OnPaintHook1(CDC* pDC, RECT* pRect, int nReserved, int nWidth2)
{
    if (m_pfnPaintHook1 == NULL || IsFloating())
        return 0;
    CRect rc(*pRect);
    // In state 1 the caller's rectangle is kept and only its right edge is moved to the strip's.
    // Otherwise the hook area is used, less the width reported by the second hook: a right edge of
    // 300 and a width of 40 give 260.
    if (m_nSubclassState != 1)
    {
        rc = HookPaintArea(*pRect);
        rc.right -= nWidth2;
    }
    else
        rc.right = m_rcHookArea.right;
    return m_pfnPaintHook1(this, pDC, &rc, nReserved, 0, 0);
}

int CUxToolControlBar::OnPaintHook2(CDC* pDC, RECT* pRect, int nReserved)
{
    // DoPaint uses this result as a width, so 0 leaves the whole area to the first hook.
    if (m_pfnPaintHook2 == NULL || IsFloating())
        return 0;
    CRect rc(*pRect);
    if (m_nSubclassState != 1)
        rc = HookPaintArea(*pRect);
    else
        rc.right = m_rcHookArea.right;
    return m_pfnPaintHook2(this, pDC, &rc, nReserved, 0, 0);
}

CRect CUxToolControlBar::HookPaintArea(const RECT& rcPainted)
{
    // The strip may still be empty because no layout has run yet, so the positions are
    // recalculated before falling back to the whole client area.
    if (m_rcHookArea.IsRectEmpty())
        RecalcButtonPositions();
    // Without a strip of their own the hooks paint under the whole bar;
    // the mouse hooks still get only the strip (none), so the buttons
    // keep their clicks.
    CRect rc(m_rcHookArea);
    if (rc.IsRectEmpty())
        GetClientRect(&rc);
    if (rc.Height() != rcPainted.bottom - rcPainted.top)
        rc.bottom = rcPainted.bottom;
    return rc;
}

// State 2 admits only moves, and state 1 only other messages inside the strip. In the remaining
// states moves pass anywhere and the rest only inside the strip. Both edges are excluded, so a
// strip from 100 to 200 admits x from 101 to 199.
bool CUxToolControlBar::IsHookMessageAdmitted(UINT nMsg, int x) const
{
    if (m_nSubclassState == 2)
        return nMsg == WM_MOUSEMOVE;
    if (m_nSubclassState == 1)
        return nMsg != WM_MOUSEMOVE && x > m_rcHookArea.left && x < m_rcHookArea.right;
    return nMsg == WM_MOUSEMOVE || (x > m_rcHookArea.left && x < m_rcHookArea.right);
}

BOOL CUxToolControlBar::OnMouseHook1(UINT nFlags, int x, int y, UINT nMsg)
{
    if (m_pfnMouseHook1 == NULL || !IsHookMessageAdmitted(nMsg, x))
        return FALSE;
    return m_pfnMouseHook1(this, nFlags, x, y, &m_rcHookArea, nMsg);
}

BOOL CUxToolControlBar::OnMouseHook2(UINT nFlags, int x, int y, UINT nMsg)
{
    if (m_pfnMouseHook2 == NULL || !IsHookMessageAdmitted(nMsg, x))
        return FALSE;
    return m_pfnMouseHook2(this, nFlags, x, y, &m_rcHookArea, nMsg);
}

// The second hook is asked first. If it returns TRUE the first is not called, and the caller
// treats the message as handled.
BOOL CUxToolControlBar::OfferMouseHooks(UINT nFlags, int x, int y, UINT nMsg)
{
    return OnMouseHook2(nFlags, x, y, nMsg) || OnMouseHook1(nFlags, x, y, nMsg);
}

// ---- hit testing --------------------------------------------------------

int CUxToolControlBar::HitTestButtonEx(CPoint pt, UINT nRequired, UINT nExcluded, bool bNearest) const
{
    // While the bar has the mouse captured, the point may lie over a foreign window on top of it.
    // That is no hit, unless the nearest button is wanted.
    if (GetSafeHwnd() != NULL && ::GetCapture() == m_hWnd)
    {
        CPoint ptScreen(pt);
        ClientToScreen(&ptScreen);
        HWND hUnder = ::WindowFromPoint(ptScreen);
        if (hUnder != m_hWnd && !::IsChild(m_hWnd, hUnder) && !bNearest)
            return -1;
    }
    int nBest = -1;
    double dBest = 0;
    bool bBestAcross = false;
    const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CUxBarButton* p = m_buttons[i];
        if (!p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN))
            continue;
        // A separator directly before a hidden button counts as hidden too; PaintButtons skips the
        // same ones.
        if (p->IsSeparator() && i + 1 < GetButtonsCount() && (m_buttons[i + 1]->GetStyle() & TBBS_HIDDEN))
            continue;
        if ((p->GetStyle() & nRequired) != nRequired || (p->GetStyle() & nExcluded) != 0)
            continue;
        CRect rc;
        p->GetRect(&rc);
        if (rc.PtInRect(pt))
            return i;
        if (!bNearest)
            continue;
        // A button in the point's own row, or column on a vertical bar, beats a nearer one
        // elsewhere. For the point (100, 5), a button in its row centred at (140, 10) wins with
        // 1625 over one in the next row centred at (100, 30) with 625.
        const bool bAcross = bHorz ? (pt.y >= rc.top && pt.y < rc.bottom) : (pt.x >= rc.left && pt.x < rc.right);
        const double dx = pt.x - (rc.left + rc.right) / 2.0, dy = pt.y - (rc.top + rc.bottom) / 2.0;
        // The squared distance orders the buttons just as the distance would, so no root is
        // needed.
        const double d = dx * dx + dy * dy;
        if (nBest < 0 || (bAcross && !bBestAcross) || (bAcross == bBestAcross && d < dBest))
        {
            nBest = i;
            dBest = d;
            bBestAcross = bAcross;
        }
    }
    return nBest;
}

// Leaves separators out, so a press on one finds no button and can go to the bar itself.
int CUxToolControlBar::HitTestButton(CPoint pt) const { return HitTestButtonEx(pt, 0, TBBS_SEPARATOR, false); }

// ---- menus --------------------------------------------------------------

void CUxToolControlBar::CancelAllTracking()
{
    // Cleared before the bars are visited, so repaints caused by the loop already see that
    // tracking is over.
    g_bMenuTracking = false;
    {
        // The inner block limits the lock to the walk over the bars; it is released before the
        // popup menu is touched.
        CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
        CArray<CUxControlBar*, CUxControlBar*>& bars = UxGlobals::AllBars();
        for (INT_PTR i = 0; i < bars.GetSize(); i++)
        {
            CUxControlBar* p = bars[i];
            if (p->IsKindOf(RUNTIME_CLASS(CUxToolControlBar)))
                ((CUxToolControlBar*)p)->SetMenuTrackingButton(-1);
        }
    }
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    CUxPopupMenuWnd* pTop = site.GetTopMenu();
    // Posted rather than sent, so the menu closes after the current handler has returned.
    if (pTop != NULL && !site.IsBusy() && pTop->GetSafeHwnd() != NULL && pTop->IsWindowVisible())
        pTop->PostMessage(WM_CANCELMODE);
    CWnd::CancelToolTips(TRUE);
}

// Moves the pressed look from the old tracking button to the new one. With -1 it only releases the
// old one.
void CUxToolControlBar::SetMenuTrackingButton(int nIndex)
{
    if (CUxBarButton* pOld = GetButton(m_nBtnIdxMenuTracking))
    {
        if (m_nBtnIdxMenuTracking != nIndex)
        {
            // For buttons the first argument holds the styles to add and the second those to
            // remove, the reverse of CWnd::ModifyStyle.
            pOld->ModifyStyle(0, TBBS_PRESSED | TBBS_CHECKED | TBBS_INDETERMINATE);
            pOld->UnmarkPressedByMouse();
            InvalidateButton(m_nBtnIdxMenuTracking);
        }
    }
    m_nBtnIdxMenuTracking = nIndex;
    if (CUxBarButton* pNew = GetButton(nIndex))
    {
        pNew->ModifyStyle(TBBS_PRESSED, TBBS_CHECKED | TBBS_INDETERMINATE);
        pNew->MarkPressedByMouse();
        InvalidateButton(nIndex);
    }
    if (GetSafeHwnd() != NULL)
        UpdateWindow();
}

// Returns 1 when the menu is opened, already open or queued, and 0 when the button cannot open one
// now.
int CUxToolControlBar::TrackButtonMenu(int nIndex, bool bSelectAny, bool bDelayed)
{
    if (HoldsWholeRow())
        return 0;
    // The menu of this button is already being tracked, so it is not opened a second time.
    if (g_bMenuTracking && nIndex == m_nBtnIdxMenuTracking)
        return 1;
    CUxBarButton* p = GetButton(nIndex);
    if (!ShowBarSafely() || p == NULL || p->IsDisabled() || (p->GetStyle() & TBBS_HIDDEN) ||
        !p->IsAbleToTrackMenu(false))
        return 0;
    if (bDelayed)
    {
        // The posted message comes back through OnTrackButtonMenuMessage, which calls this method
        // with bDelayed false. The tests above therefore run again on the state at that time, and
        // nothing is posted twice.
        PostMessage(g_nMsgUxToolBarTrackButtonMenu, (WPARAM)nIndex);
        return 1;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    p->OnTrackPopup(pt, bSelectAny);
    return 1;
}

void CUxToolControlBar::OnTrackButtonMenuMessage(int nIndex)
{
    CWnd* pOwner = IsChildMode() ? (GetOwner() != NULL ? GetOwner() : GetParent()) : GetDockingFrame();
    // A disabled owner usually means that a modal dialog is open, so the queued request is
    // dropped.
    if (pOwner != NULL && !pOwner->IsWindowEnabled())
        return;
    if (GetButtonsCount() == 0)
        return;
    CUxBarButton* p = GetButton(nIndex);
    // An index without a button, such as -1, is a request to end tracking.
    if (p == NULL)
    {
        CancelAllTracking();
        return;
    }
    if (p->IsAbleToTrackMenu(false) && IsMenuTracking())
    {
        TrackButtonMenu(nIndex, true, false);
        return;
    }
    // Reached when the button has no menu or tracking has ended in the meantime, so what is left
    // of the tracking is cleared.
    CancelAllTracking();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Draws the menu-tracking button once more into the popup's DC, where the popup leaves room for
// it. The cookie is the bar's pointer.
void CUxToolControlBar::PaintAttachedButton(LPARAM lCookie, CDC& dc, CUxPopupBaseWnd* pPopup,
    const RECT& rcExclude, int)
{
    CUxToolControlBar* pBar = (CUxToolControlBar*)lCookie;
    if (pBar == NULL || pPopup == NULL || ::IsRectEmpty(&rcExclude) || pBar->GetSafeHwnd() == NULL)
        return;
    CUxBarButton* p = pBar->GetButton(pBar->m_nBtnIdxMenuTracking);
    if (p == NULL)
        return;
    if (p == pBar->m_pRightBtn && !pBar->IsMenuBar() && !pBar->IsChildMode() &&
        CUxPaintManagerPtr::Instance()->HasDockerBackground(pBar, 0) && CUxPaintManager::GetScreenBitsPerPixel() > 8)
        return;
    // The button is drawn without its hover, pressed and checked look, so style and hover are
    // saved here and put back after painting.
    const UINT nStyle = p->GetStyle();
    const bool bHover = p->IsHover();
    p->SetHover(false);
    p->m_nStyle = nStyle & ~(TBBS_CHECKED | TBBS_PRESSED | TBBS_CHECKBOX);
    CRect rcButton;
    p->GetRect(&rcButton);
    // The excluded part comes in screen coordinates: bar client
    // coordinates land on it in the menu's client area.
    CRect rcEx(rcExclude);
    pPopup->ScreenToClient(&rcEx);
    CPoint ptOrg = dc.GetViewportOrg();
    // Shifts the origin so that the button's bar coordinates fall on the excluded part: a button
    // at x 50 and an excluded part at x 10 move the origin by -40.
    dc.SetViewportOrg(ptOrg.x + rcEx.left - rcButton.left, ptOrg.y + rcEx.top - rcButton.top);
    p->Paint(&dc, !pBar->IsDockedVertically());
    dc.SetViewportOrg(ptOrg);
    p->m_nStyle = nStyle;
    p->SetHover(bHover);
}

// ---- command UI ---------------------------------------------------------

void CUxToolControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CWnd* pWndTarget = pTarget;
    // A bar in child mode sends its updates to its owner, or to its parent if it has none, rather
    // than to the frame.
    if (IsChildMode())
        pWndTarget = GetOwner() != NULL ? GetOwner() : GetParent();
    else
    {
        CUxControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        // Updating while something is being tracked could overwrite the pressed and checked styles
        // that tracking has set.
        if (IsTrackingAnything() || pTarget == NULL)
            return;
    }
    if (pWndTarget == NULL || (GetStyle() & WS_VISIBLE) == 0)
        return;
    for (int i = 0; i < GetButtonsCount(); i++)
        m_buttons[i]->OnUpdateCmdUI(pWndTarget, bDisableIfNoHndler, i);
    // Child controls on the bar are updated separately from the button objects.
    UpdateDialogControls(pWndTarget, bDisableIfNoHndler);
}

// Refreshes one button at once, so that a click is judged by the command's present state and not
// by the last idle update.
void CUxToolControlBar::UpdateButtonCmdUI(int nIndex)
{
    CUxBarButton* p = GetButton(nIndex);
    CWnd* pTarget = IsChildMode() ? (GetOwner() != NULL ? GetOwner() : GetParent()) : (CWnd*)GetParentFrame();
    if (p == NULL || pTarget == NULL)
        return;
    CFrameWnd* pFrame = pTarget->IsFrameWnd() ? (CFrameWnd*)pTarget : NULL;
    // A frame decides through m_bAutoMenuEnable whether commands without a handler are disabled;
    // for any other target they are.
    p->OnUpdateCmdUI(pTarget, pFrame != NULL ? pFrame->m_bAutoMenuEnable : TRUE, nIndex);
}

// ---- painting -----------------------------------------------------------

CFont* CUxToolControlBar::GetLayoutFont(bool bVertical)
{
    CUxPaintManager* pPaint = CUxPaintManagerPtr::Instance().operator->();
    return &pPaint->GetFont(bVertical && !m_bPaletteMode ? CUxPaintManager::FONT_NORMAL_VERT_DOWN
                                                         : CUxPaintManager::FONT_NORMAL);
}

void CUxToolControlBar::PaintButtons(CDC& dc, const CRect& rcClient)
{
    CUxPaintManagerPtr& paint = CUxPaintManagerPtr::Instance();
    const int nWrapKind = GetWrapKind();
    const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_bPaletteMode;
    const bool bVertMulti = !bHorz && IsMultiRowLayout();
    const int nGap = paint->GetWrappedRowGap(this);
    const int nCount = GetButtonsCount();
    // Paints one background band per row. A band reaches down to the lowest button and ends at a
    // wrap or at the last entry, and the next starts one pixel below: rows ending at 22 and 45
    // give 0 to 22 and 23 to 45. On a vertical bar wraps do not end a band.
    if (paint->IsBarGradientFilled(this))
    {
        CRect rcBand(rcClient.left, rcClient.top, rcClient.right, rcClient.top);
        for (int i = 0; i < nCount; i++)
        {
            CUxBarButton* p = m_buttons[i];
            if (p->IsVisible() && !p->IsSeparator() && (p->GetStyle() & TBBS_HIDDEN) == 0)
            {
                CRect rc;
                p->GetRect(&rc);
                rcBand.bottom = std::max<int>(rcBand.bottom, rc.bottom);
            }
            const bool bEnd = i == nCount - 1 || ((m_dwStyle & CBRS_ORIENT_HORZ) && p->IsWrap(nWrapKind));
            if (!bEnd)
                continue;
            if (!rcBand.IsRectEmpty() && dc.RectVisible(&rcBand))
                paint->PaintToolbarRowBackground(dc, this, i, rcBand);
            rcBand.top = rcBand.bottom + 1;
            rcBand.bottom = rcBand.top;
        }
    }
    // In state 1 only the last entry is painted.
    const int nFirst = m_nSubclassState == 1 ? nCount - 1 : 0;
    for (int i = nFirst; i < nCount; i++)
    {
        CUxBarButton* p = m_buttons[i];
        if (!p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN))
            continue;
        if (p->IsSeparator() && i + 1 < nCount && (m_buttons[i + 1]->GetStyle() & TBBS_HIDDEN))
            continue;
        CRect rc;
        p->GetRect(&rc);
        if (!p->IsSeparator())
        {
            if (dc.RectVisible(&rc))
                p->Paint(&dc, bHorz);
            continue;
        }
        // Selects the direction of the separator line. It is flipped below for a separator at a
        // wrap, which runs along the row instead of across it.
        bool bFlag = !bVertMulti;
        if (p->IsWrap(nWrapKind))
        {
            // The line at a wrap is drawn in the gap between two rows, so without a gap there is
            // no room for it.
            if (nGap == 0)
                continue;
            if (bHorz)
                rc = CRect(rcClient.left, rc.bottom, rcClient.right, rc.bottom + nGap);
            else if (bVertMulti)
                rc = CRect(rc.left - nGap, rcClient.top, rc.left, rcClient.bottom);
            // The line stops 3 pixels before the expand button instead of running into it.
            if (IsMultiRowLayout() && m_pRightBtn != NULL && m_pRightBtn->IsVisible())
            {
                CRect rcChevron;
                m_pRightBtn->GetRect(&rcChevron);
                if (bHorz)
                    rc.right = std::min<int>(rc.right, rcChevron.left - 3);
                else
                    rc.bottom = std::min<int>(rc.bottom, rcChevron.top - 3);
            }
            bFlag = !bFlag;
        }
        if (bFlag)
            rc.DeflateRect(0, 1);
        else
            rc.DeflateRect(1, 0);
        if (!rc.IsRectEmpty() && dc.RectVisible(&rc))
            paint->PaintSeparator(dc, rc, bFlag, true, this, 0);
    }
}

void CUxToolControlBar::DoPaint(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // In state 3 the bar shrinks itself to zero size and paints nothing. The height test keeps it
    // from resizing again once it is empty.
    if (m_nSubclassState == 3)
    {
        if (rcClient.Height() > 0)
            SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (rcClient.IsRectEmpty())
        return;
    // Cuts the child windows out first, so copying the buffer to the screen does not paint over
    // the controls.
    CUxPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CUxBufferedDC dc(pDC, &rcClient, UXBDC_BUFFER | UXBDC_FILL_BK);
    CUxPaintManagerPtr& paint = CUxPaintManagerPtr::Instance();
    paint->PaintControlBarClientArea(dc, rcClient, this, 0);
    CRect rcHook(rcClient);
    // The second hook runs twice: here for its width, which the first hook's area is shortened by,
    // and again below so that its painting ends up on top.
    int nWidth2 = OnPaintHook2(&dc, &rcHook, 0);
    rcHook = rcClient;
    OnPaintHook1(&dc, &rcHook, 0, nWidth2);
    rcHook = rcClient;
    OnPaintHook2(&dc, &rcHook, 0);
    dc.SetTextColor(paint->GetColor(UXC_TEXT));
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld = dc.SelectObject(GetLayoutFont((m_dwStyle & CBRS_ORIENT_HORZ) == 0));
    PaintButtons(dc, rcClient);
    // The font is owned by the paint manager and must be out of the buffer DC before that is
    // destroyed.
    dc.SelectObject(pOld);
    paint->EndPaintSession(this, 0);
}

DWORD CUxToolControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dw = CUxControlBar::RecalcDelayShow(lpLayout);
    // The base class may have changed the bar's size, so the buttons are placed again.
    if (IsDocked() && IsVisible())
        RecalcButtonPositions();
    return dw;
}

void CUxToolControlBar::OnSystemSettingsChanged()
{
    if (GetSafeHwnd() == NULL)
        return;
    CUxControlBar::OnSystemSettingsChanged();
    RecalcButtonPositions();
    // A child bar repaints itself. A docked bar with several rows may need a different height, so
    // it asks its dock bar for a delayed layout instead.
    if (IsChildMode())
    {
        Invalidate();
        UpdateWindow();
    }
    else if (m_pDockBar != NULL && m_pDockBar->IsKindOf(RUNTIME_CLASS(CUxDockOuterBar)) && IsMultiRowLayout())
        ((CUxDockOuterBar*)m_pDockBar)->RequestDelayedRecalc();
}

int CUxToolControlBar::QueryHelpHitTest(CPoint pt)
{
    CUxBarButton* p = GetButton(HitTestButton(pt));
    if (p == NULL)
        return -1;
    int r = p->OnHelpHitTest(pt);
    // Both -1 and -2 from a button become -2, so -1 from this method means that no button was hit.
    return (r == -1 || r == -2) ? -2 : r;
}

INT_PTR CUxToolControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // No tool tips while a menu is being tracked.
    if (g_bMenuTracking || IsMenuTracking())
        return -1;
    CUxBarButton* p = GetButton(HitTestButton(point));
    if (p != NULL)
    {
        INT_PTR n = p->OnToolHitTest(point, pTI);
        if (n != -1)
            return n;
    }
    return CUxControlBar::OnToolHitTest(point, pTI);
}

// ---- mouse --------------------------------------------------------------

void CUxToolControlBar::UpdateHover(CPoint pt)
{
    // A negative coordinate asks for the current cursor position instead.
    if (pt.x < 0 || pt.y < 0)
    {
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
    }
    int nHit = -1;
    HWND hActive = ::GetActiveWindow();
    // Buttons light up only while the bar's own window tree is active or a menu is being tracked,
    // not under a background window.
    if (IsMenuTracking() || (hActive != NULL && (hActive == m_hWnd || ::IsChild(hActive, m_hWnd) ||
                                                   hActive == ::GetAncestor(m_hWnd, GA_ROOT))))
        nHit = HitTestButton(pt);
    if (nHit >= 0)
    {
        CUxBarButton* p = m_buttons[nHit];
        CFrameWnd* pSite = m_pDockSite;
        // In help mode a button takes hover only if it can open a menu and its help hit test
        // returns -3.
        if (pSite != NULL && pSite->m_bHelpMode && !(p->IsAbleToTrackMenu(false) && p->OnHelpHitTest(pt) == -3))
            nHit = -1;
        else if (g_bMenuTracking && (IsWindowButton(p) || p->IsDisabled()))
            nHit = -1;
    }
    // Most moves stay on the same button, and returning here saves repainting it.
    if (nHit == m_nBtnIdxHover)
        return;
    if (CUxBarButton* pOld = GetButton(m_nBtnIdxHover))
    {
        pOld->SetHover(false);
        InvalidateButton(m_nBtnIdxHover);
        UpdateWindow();
        // Cleared before OnHover, so code called from there sees no hovered button.
        m_nBtnIdxHover = -1;
        pOld->OnHover(pt, false);
    }
    m_nBtnIdxHover = nHit;
    if (CUxBarButton* pNew = GetButton(nHit))
    {
        pNew->SetHover(true);
        InvalidateButton(nHit);
        UpdateWindow();
        pNew->OnHover(pt, true);
    }
}

BOOL CUxToolControlBar::OnBarMouseMove(UINT nFlags, CPoint pt)
{
    // While the bar itself is dragged its buttons take no hover.
    if (IsDragging())
        return CUxControlBar::OnBarMouseMove(nFlags, pt);
    if (IsMenuTracking() && !g_bMenuTracking)
        return TRUE;
    // While a button is held, its pressed look follows the pointer: off when it leaves the
    // rectangle, on when it returns. If the capture has been lost, the press is given up.
    if (CUxBarButton* p = GetButton(m_nBtnIdxCapture))
    {
        CRect rc;
        p->GetRect(&rc);
        if (::GetCapture() == m_hWnd && rc.PtInRect(pt))
            p->ModifyStyle(TBBS_PRESSED);
        else
        {
            p->ModifyStyle(0, TBBS_PRESSED);
            if (::GetCapture() != m_hWnd)
                m_nBtnIdxCapture = -1;
        }
        InvalidateButton(GetButtonIndex(p));
        UpdateWindow();
        return TRUE;
    }
    UpdateHover(pt);
    // Nothing is hovered, pressed or tracked any more and the pointer is over another window, so
    // the capture is released to let that window get its mouse messages.
    if (::GetCapture() == m_hWnd && m_nBtnIdxHover < 0 && m_nBtnIdxCapture < 0 && m_nBtnIdxMenuTracking < 0)
    {
        CPoint ptScreen(pt);
        ClientToScreen(&ptScreen);
        if (::WindowFromPoint(ptScreen) != m_hWnd)
            ::ReleaseCapture();
    }
    (void)nFlags;
    return m_nBtnIdxHover >= 0 || CUxControlBar::OnBarMouseMove(nFlags, pt);
}

void CUxToolControlBar::OnLButtonDownToolBar(UINT, CPoint pt)
{
    ReturnFocusToFrame();
    const int nHit = HitTestButton(pt);
    CUxBarButton* p = GetButton(nHit);
    if (p == NULL)
    {
        // A press beside the buttons belongs to the bar itself, as the start of a drag.
        if (m_pDockBar != NULL && !IsMenuTracking())
            OnLButtonDownBar(pt);
        return;
    }
    m_nBtnIdxCapture = nHit;
    // Brings the enabled state up to date before IsDisabled is tested below.
    UpdateButtonCmdUI(nHit);
    // OnClick can run code that destroys the bar. The copied handle lets that be checked
    // afterwards without reading a member.
    HWND hWnd = m_hWnd;
    if (p->IsDisabled() || (g_bMenuTracking && m_nBtnIdxMenuTracking == nHit))
        return;
    p->ModifyStyle(TBBS_PRESSED);
    p->MarkPressedByMouse();
    InvalidateButton(nHit);
    UpdateWindow();
    p->OnClick(pt, true);
    if (!::IsWindow(hWnd))
        return;
    // A visible control on the button handles the mouse itself. Otherwise the bar takes the
    // capture, so that the release arrives even outside its window.
    if (!g_bMenuTracking)
    {
        CWnd* pCtrl = p->CtrlGet();
        if (pCtrl != NULL && pCtrl->GetSafeHwnd() != NULL && pCtrl->IsWindowVisible())
            m_nBtnIdxCapture = -1;
        else
            CWnd::SetCapture();
    }
}

void CUxToolControlBar::OnLButtonUpToolBar(UINT, CPoint pt)
{
    const int nCapture = m_nBtnIdxCapture;
    const int nHover = m_nBtnIdxHover;
    // Both indexes are cleared before the capture is released, because the WM_CAPTURECHANGED
    // handler sends WM_CANCELMODE while either is set.
    m_nBtnIdxHover = -1;
    CUxBarButton* p = GetButton(nCapture);
    m_nBtnIdxCapture = -1;
    HWND hWnd = m_hWnd;
    if (p != NULL)
    {
        p->UnmarkPressedByMouse();
        InvalidateButton(nCapture);
        CRect rc;
        p->GetRect(&rc);
        if (rc.PtInRect(pt))
        {
            UpdateButtonCmdUI(nCapture);
            if (!p->IsDisabled() && (p->GetStyle() & TBBS_CHECKBOX))
            {
                // The indeterminate bit is dropped before the check bit is flipped, so an
                // indeterminate button becomes checked and a checked one unchecked.
                UINT n = p->GetStyle();
                if (n & TBBS_INDETERMINATE)
                    n &= ~TBBS_INDETERMINATE;
                p->SetStyle(n ^ TBBS_CHECKED);
            }
            // Released before OnClick, since the command may open a dialog or a menu that needs
            // the mouse.
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
            p->ModifyStyle(0, TBBS_PRESSED);
            p->OnClick(pt, false);
        }
        else
            p->ModifyStyle(0, TBBS_PRESSED);
        // The click may have destroyed the bar or removed the button. GetButtonIndex only compares
        // the pointer, so it can be asked before p is used again.
        if (::IsWindow(hWnd) && !g_bMenuTracking && GetButtonIndex(p) >= 0)
        {
            SetButtonStyle(nCapture, p->GetStyle());
            UpdateButtonCmdUI(nCapture);
        }
    }
    if (!::IsWindow(hWnd))
        return;
    if (CUxBarButton* pHover = GetButton(nHover))
    {
        pHover->SetHover(false);
        InvalidateButton(nHover);
        pHover->OnHover(pt, false);
    }
    if (::GetCapture() == m_hWnd && !g_bMenuTracking)
        ::ReleaseCapture();
    UpdateWindow();
}

void CUxToolControlBar::OnCancelModeToolBar()
{
    if (CUxBarButton* p = GetButton(m_nBtnIdxCapture))
    {
        // The button whose menu is open keeps its pressed look.
        if (m_nBtnIdxCapture != m_nBtnIdxMenuTracking)
        {
            p->ModifyStyle(0, TBBS_PRESSED);
            p->UnmarkPressedByMouse();
        }
    }
    if (CUxBarButton* p = GetButton(m_nBtnIdxHover))
    {
        p->SetHover(false);
        p->OnHover(CPoint(-1, -1), false);
    }
    // Cleared before ReleaseCapture, so that the capture change does not lead back into this
    // method.
    m_nBtnIdxCapture = m_nBtnIdxHover = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate();
    UpdateWindow();
}

// Collects one item per button, with its flags as letters, its text and its screen rectangle, and
// sends them to the receiver. A disabled button with a menu, for example, gets "PG".
LRESULT CUxToolControlBar::DescribeButtons(HWND hReceiver)
{
    CArray<UxDescribedItem, const UxDescribedItem&> described;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        const CUxBarButton* pButton = GetButton(i);
        if (pButton == NULL)
            continue;
        UxDescribedItem one;
        one.nCmdID = (int)pButton->GetCmdID();
        if (pButton->IsSeparator())
            one.strFlags += 'S';
        if (pButton->GetMenu() != NULL)
            one.strFlags += 'P';
        if (pButton->IsDisabled())
            one.strFlags += 'G';
        if (pButton->IsPressed())
            one.strFlags += 'C';
        if (pButton->IsIndeterminate())
            one.strFlags += 'I';
        if (!pButton->IsVisible())
            one.strFlags += 'H';
        pButton->GetText(one.strText);
        CRect rc;
        pButton->GetRect(&rc);
        // Hidden buttons and those without an area report no position of their own.
        if (m_hWnd != NULL && pButton->IsVisible() && !rc.IsRectEmpty())
        {
            ClientToScreen(&rc);
            one.rcScreen = rc;
        }
        described.Add(one);
    }
    return UxSendDescribedItems(m_hWnd, hReceiver, described);
}

LRESULT CUxToolControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == UxDescribeBarButtonsMessage())
        return DescribeButtons((HWND)wParam);
    // The ID is tested against 0 because WM_NULL has that value and would otherwise match an ID
    // that is not registered yet.
    if (nMsg == g_nMsgUxToolBarTrackButtonMenu && nMsg != 0)
    {
        OnTrackButtonMenuMessage((int)wParam);
        return 0;
    }
    // These macros keep the sign: with the mouse captured, the pointer can be left of or above the
    // bar and give negative coordinates.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (nMsg)
    {
    case WM_LBUTTONDOWN:
        if (OfferMouseHooks((UINT)wParam, x, y, nMsg))
            return 0;
        // While the bar itself is being tracked, the press goes to the base class.
        if (IsTrackingAnything())
            break;
        OnLButtonDownToolBar((UINT)wParam, CPoint(x, y));
        return 0;
    case WM_MOUSEMOVE:
        if (OfferMouseHooks((UINT)wParam, x, y, nMsg))
            return 0;
        break;
    case WM_LBUTTONUP:
        // Only a release that ends a press or hover on a button is handled here; others go to the
        // base class.
        if ((m_nBtnIdxCapture >= 0 || m_nBtnIdxHover >= 0) && !IsTrackingAnything())
        {
            OnLButtonUpToolBar((UINT)wParam, CPoint(x, y));
            return 0;
        }
        break;
    // The second press of a double click is swallowed, so it neither presses a button nor reaches
    // the base bar.
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_RBUTTONUP:
        if (OfferMouseHooks((UINT)wParam, x, y, nMsg))
            return 0;
        break;
    case WM_CANCELMODE:
    {
        LRESULT r = CUxControlBar::WindowProc(nMsg, wParam, lParam);
        OnCancelModeToolBar();
        return r;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. If it is another one, the release will not
        // arrive here, so the press is cancelled.
        if ((m_nBtnIdxCapture >= 0 || m_nBtnIdxHover >= 0) && (HWND)lParam != m_hWnd)
            SendMessage(WM_CANCELMODE);
        break;
    case WM_SIZE:
    {
        // The base class takes the new size first, and the buttons are then placed in it.
        LRESULT r = CUxControlBar::WindowProc(nMsg, wParam, lParam);
        OnSystemSettingsChanged();
        return r;
    }
    case WM_SETTINGCHANGE:
    {
        LRESULT r = CUxControlBar::WindowProc(nMsg, wParam, lParam);
        // A child bar lays itself out again; a docked one leaves it to the frame, which arranges
        // its bars together.
        if (IsChildMode())
            OnSystemSettingsChanged();
        else if (CFrameWnd* pFrame = GetDockingFrame())
            pFrame->DelayRecalcLayout();
        return r;
    }
    }
    return CUxControlBar::WindowProc(nMsg, wParam, lParam);
}
