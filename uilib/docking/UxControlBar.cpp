/*
 * Implements the window behaviour of a dockable control bar: creation, docking queries, showing
 * and hiding, focus, painting and mouse handling. WindowProc is the hub; it sends mouse messages
 * to row resizing, splitter resizing or dragging according to m_nTrackFlags, and hands what it
 * does not finish to CControlBar. Queries look at the dock site first and fall back to style bits
 * when there is none. A bar whose parent is neither a frame nor a control bar runs in child mode,
 * where most docking steps are skipped. Every live bar is also listed in UxGlobals::AllBars,
 * guarded by its lock.
 */
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/UxGlobals.h"
#include "fw/MiniDockFrameWnd.h"
#include "fw/PreviewView.h"
#include "fw/View.h"
#include "fw/afxmt.h"
#include <windowsx.h>

// Supplies the runtime class on which the IsKindOf tests and the casts to CUxControlBar in this
// code depend.
IMPLEMENT_DYNCREATE(CUxControlBar, CControlBar)

const char* const CUxControlBar::CLASS_NAME = "Tavlo-ControlBar";

// The extra size is caption plus splitter: with a small caption of 17 and a frame of 4, the
// caption height is 18, the splitter 4 and the extra 22. The extra height is copied from the extra
// width, so the width must be declared earlier in the class.
CUxControlBar::CUxControlBar()
    : m_nBarFlags(UXBF_CAPTION_AT_TOP | UXBF_FRAME_LAYOUT | UXBF_IN_BAR_LIST),
      m_nCaptionHeight(::GetSystemMetrics(SM_CYSMCAPTION) + 1),
      m_nCaptionWidth(::GetSystemMetrics(SM_CYSMCAPTION) + 1),
      m_nSplitterHeight(std::min(::GetSystemMetrics(SM_CYFRAME), 4)),
      m_nSplitterWidth(std::min(::GetSystemMetrics(SM_CXFRAME), 4)),
      m_nNcExtraWidth(::GetSystemMetrics(SM_CYSMCAPTION) + std::min(::GetSystemMetrics(SM_CYFRAME), 4) + 1),
      m_nNcExtraHeight(m_nNcExtraWidth), m_nTrackPos(0), m_nTrackValue(0), m_sizeDockedH(200, 150),
      m_sizeDockedV(150, 200), m_sizeFloated(200, 200), m_rcGripper(0, 0, 0, 0), m_rcRowResizer(0, 0, 0, 0),
      m_rcSplitterNext(0, 0, 0, 0), m_rcSplitterPrev(0, 0, 0, 0), m_nTrackFlags(UXTF_SIZE_CHILD),
      m_bNoClientDrag(0), m_nSubclassState(0), m_nHiddenLength(0), m_ptFloatPos(0, 0), m_ptGrabFloat(0, 0),
      m_ptGrabHorz(0, 0), m_ptGrabVert(0, 0), m_nNcFlags(0), m_ptLastDrag(-1, -1), m_bInShowChanged(FALSE)
{
    RegisterBarClass();
    CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
    UxGlobals::AllBars().Add(this);
}

CUxControlBar::~CUxControlBar()
{
    {
        // The inner block releases the lock before the buttons are destroyed, so Destroy does not
        // run while the list is held.
        CSingleLock lock(&UxGlobals::AllBarsLock(), TRUE);
        CArray<CUxControlBar*, CUxControlBar*>& bars = UxGlobals::AllBars();
        for (INT_PTR i = 0; i < bars.GetSize(); i++)
        {
            if (bars[i] == this)
            {
                bars.RemoveAt(i);
                break;
            }
        }
    }
    DestroyNcButtons();
}

bool CUxControlBar::RegisterBarClass()
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSA wc;
    // Registration happens once per module; later calls find the class and return true, which lets
    // several creation paths call this freely.
    if (::GetClassInfoA(hInst, CLASS_NAME, &wc))
        return true;
    memset(&wc, 0, sizeof(wc));
    // CS_DBLCLKS is required for the double-click messages that toggle docking in WindowProc. The
    // background brush stays NULL, and WM_ERASEBKGND is answered without erasing.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = CLASS_NAME;
    return ::RegisterClassA(&wc) != 0;
}

// Runs on WM_NCDESTROY and again in the destructor. Emptying the array makes the second run find
// nothing, so no button is destroyed twice.
void CUxControlBar::DestroyNcButtons()
{
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
        m_arrNcButtons[i]->Destroy();
    m_arrNcButtons.RemoveAll();
}

// An index out of range throws instead of returning NULL, so callers need no NULL test for a bad
// index.
CUxBarNcAreaButton* CUxControlBar::GetNcButton(int n) const
{
    if (n < 0 || n >= (int)m_arrNcButtons.GetSize())
        AfxThrowInvalidArgException();
    return m_arrNcButtons[n];
}

// The caption comes from the given name, else from the menu text of the command with the bar's id,
// else from the string resource of that id. With no name and an id of 0 or -1 it stays empty.
BOOL CUxControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (!RegisterBarClass())
        return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;
    CString strCaption;
    if (lpszWindowName != NULL)
        strCaption = lpszWindowName;
    else if (nID != 0 && nID != (UINT)-1)
    {
        CUxCommandManager* pManager = UxCommandManager();
        CUxCommandItem* pItem = NULL;
        if (pManager != NULL && pParentWnd != NULL)
            pItem = pManager->GetCommand(pManager->ProfileNameFromWnd(pParentWnd->GetSafeHwnd()), nID);
        if (pItem != NULL && !pItem->m_strMenuText.IsEmpty())
        {
            strCaption = pItem->m_strMenuText;
            // The ampersand marks a menu mnemonic, so "&Output" becomes the caption "Output".
            strCaption.Remove('&');
        }
        else
            strCaption.LoadString(nID);
    }
    // Only the first line serves as caption: "Output\nShow the output" is cut to "Output".
    int nLF = strCaption.Find('\n');
    if (nLF >= 0)
        strCaption = strCaption.Left(nLF);
    // The bar style bits were kept in m_dwStyle above and are masked out here, so that they are
    // not taken for window styles.
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | WS_CLIPCHILDREN;
    return CWnd::Create(CLASS_NAME, strCaption, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CUxControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterBarClass() || !CControlBar::PreCreateWindow(cs))
        return FALSE;
    // Assigned after the base call so that a class name chosen there does not survive.
    cs.lpszClass = CLASS_NAME;
    return TRUE;
}

void CUxControlBar::PreSubclassWindow()
{
    CControlBar::PreSubclassWindow();
    // Cleared when a window is attached, so that a bar object whose earlier window was destroyed
    // works again with a new one.
    m_nBarFlags &= ~UXBF_DESTROYING;
    if (!IsChildMode())
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL && !pParent->IsKindOf(RUNTIME_CLASS(CControlBar)) &&
            !pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        {
            // In child mode the bar style is read back from the window itself, since the window
            // need not have come through Create.
            m_dwStyle = GetStyle() & CBRS_ALL;
            m_nBarFlags |= UXBF_CHILD_MODE;
        }
    }
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips(TRUE);
}

// ---- queries ------------------------------------------------------------

UINT CUxControlBar::GetDockBarID() const
{
    // The recorded dock bar goes first, then the parent window. If the one chosen is not a dock
    // bar, the bar counts as floating.
    CWnd* pDock = m_pDockBar != NULL ? (CWnd*)m_pDockBar : GetParent();
    if (pDock != NULL && pDock->IsKindOf(RUNTIME_CLASS(CDockBar)))
        return pDock->GetDlgCtrlID();
    return UX_DOCKBAR_FLOAT;
}

// With a dock site the dock bar's id decides; without one the answer comes from the bar's own
// style bits. The other side queries follow the same pattern.
BOOL CUxControlBar::IsDockedAtTop() const
{
    return m_pDockSite != NULL ? GetDockBarID() == UX_DOCKBAR_TOP : (m_dwStyle & 0x2800) != 0;
}
BOOL CUxControlBar::IsDockedAtBottom() const
{
    return m_pDockSite != NULL ? GetDockBarID() == UX_DOCKBAR_BOTTOM : (m_dwStyle & 0x8200) != 0;
}
BOOL CUxControlBar::IsDockedAtLeft() const
{
    return m_pDockSite != NULL ? GetDockBarID() == UX_DOCKBAR_LEFT : (m_dwStyle & 0x1400) != 0;
}
BOOL CUxControlBar::IsDockedAtRight() const
{
    return m_pDockSite != NULL ? GetDockBarID() == UX_DOCKBAR_RIGHT : (m_dwStyle & 0x4100) != 0;
}
BOOL CUxControlBar::IsDockedHorizontally() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0xAA00) != 0;
    UINT n = GetDockBarID();
    return n == UX_DOCKBAR_TOP || n == UX_DOCKBAR_BOTTOM;
}
BOOL CUxControlBar::IsDockedVertically() const
{
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0x5500) != 0;
    UINT n = GetDockBarID();
    return n == UX_DOCKBAR_LEFT || n == UX_DOCKBAR_RIGHT;
}
// A bar without a dock site reports docked, and IsFloating reports FALSE for it. The range test
// relies on the ids of the four side dock bars lying between TOP and BOTTOM.
BOOL CUxControlBar::IsDocked() const
{
    if (m_pDockSite == NULL)
        return TRUE;
    UINT n = GetDockBarID();
    return n >= UX_DOCKBAR_TOP && n <= UX_DOCKBAR_BOTTOM;
}
BOOL CUxControlBar::IsFloating() const
{
    if (m_pDockSite == NULL)
        return FALSE;
    UINT n = GetDockBarID();
    return !(n >= UX_DOCKBAR_TOP && n <= UX_DOCKBAR_BOTTOM) && GetParentFrame() != NULL;
}

// In the dock bar's array a NULL entry ends a row. For NULL, A, B, NULL, C, NULL the bars A and C
// are first and B is not. Placeholders stand for absent bars and are not counted.
BOOL CUxControlBar::IsFirstInRow(BOOL bResizableOnly) const
{
    if (m_pDockBar == NULL)
        return FALSE;
    int nCount = 0;
    for (INT_PTR i = 0; i < m_pDockBar->m_arrBars.GetSize(); i++)
    {
        void* p = m_pDockBar->m_arrBars[i];
        if (p == NULL)
        {
            nCount = 0;
            continue;
        }
        if (CDockBar::IsPlaceHolder(p))
            continue;
        CControlBar* pBar = (CControlBar*)p;
        if (pBar == this)
            return nCount == 0;
        if (bResizableOnly &&
            (!pBar->IsKindOf(RUNTIME_CLASS(CUxControlBar)) || ((CUxControlBar*)pBar)->HasFixedLayout()))
            return FALSE;
        nCount++;
    }
    return FALSE;
}

CFrameWnd* CUxControlBar::GetDockingFrame() const
{
    if (m_pDockSite != NULL)
        return m_pDockSite;
    CFrameWnd* pFrame = GetParentFrame();
    // The mini frame around a floating bar is only a carrier, so the search goes on to the frame
    // that owns it.
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    return pFrame;
}

BOOL CUxControlBar::IsFrameInHelpMode(CWnd* pWnd)
{
    if (pWnd == NULL)
        return FALSE;
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pWnd : pWnd->GetParentFrame();
    for (; pFrame != NULL; pFrame = pFrame->GetParentFrame())
    {
        // Mini frames are stepped over without a look at their help flag; the loop continues with
        // the frame above.
        if (pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            continue;
        if (pFrame->m_bHelpMode)
            return TRUE;
    }
    return FALSE;
}

// The framework holds no in-place OLE items: only print preview is looked at.
BOOL CUxControlBar::IsEmbeddedItemActive(CFrameWnd*)
{
    return FALSE;
}

BOOL CUxControlBar::IsFrameInPrintPreview()
{
    if (IsChildMode() || m_pDockSite == NULL)
        return FALSE;
    CView* pView = m_pDockSite->GetActiveView();
    return pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CPreviewView));
}

// ---- bar operations -----------------------------------------------------

BOOL CUxControlBar::AppendToBarListMenu(CUxPopupMenuWnd* pPopup)
{
    if ((m_nBarFlags & UXBF_IN_BAR_LIST) == 0 || pPopup == NULL)
        return FALSE;
    return pPopup->InsertItem(GetDlgCtrlID(), -1) ? TRUE : FALSE;
}

// The result tells whether the bar is visible at the end. In child mode nothing is shown; the
// current style is only reported.
BOOL CUxControlBar::ShowBarSafely()
{
    if (IsChildMode())
        return (GetStyle() & WS_VISIBLE) != 0;
    if (IsVisible())
        return TRUE;
    if (m_nStateFlags & tempHide)
        return FALSE;
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == NULL)
        return FALSE;
    pFrame->ShowControlBar(this, TRUE, TRUE);
    pFrame->RecalcLayout();
    PassMsgLoop(false);
    // The message loop above can run code that destroys the bar, so the handle is tested before
    // its visibility.
    return ::IsWindow(m_hWnd) && IsWindowVisible();
}

// Nothing is moved or resized. The frame-changed flag alone makes Windows send WM_NCCALCSIZE
// again, so the non-client area is measured afresh.
void CUxControlBar::RecalcNcArea()
{
    if (IsWindowVisible())
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

// A negative width or height means that the current client size is used. Only the first child
// window is placed, and it fills the area.
void CUxControlBar::RepositionSingleChild(int cx, int cy, BOOL bRedraw)
{
    if ((m_nTrackFlags & UXTF_SIZE_CHILD) == 0)
        return;
    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild == NULL)
        return;
    CRect rc;
    if (cx < 0 || cy < 0)
        GetClientRect(&rc);
    else
        rc.SetRect(0, 0, cx, cy);
    if (IsFloating())
        rc.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    pChild->MoveWindow(&rc, FALSE);
    if (bRedraw)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_NOFRAME);
}

void CUxControlBar::OnSystemSettingsChanged()
{
    if ((m_nBarFlags & UXBF_FRAME_LAYOUT) == 0 || IsChildMode())
        return;
    CFrameWnd* pFrame = GetParentFrame();
    // A frame already inside its layout is left alone, which keeps a settings change from starting
    // a nested layout.
    if (pFrame == NULL || pFrame->IsIconic() || pFrame->IsInRecalcLayout())
        return;
    if (IsFloating() && HasFixedLayout())
        pFrame->RecalcLayout();
    else
        pFrame->m_nIdleFlags |= CFrameWnd::idleLayout | CFrameWnd::idleNotify;
}

// With frame docking this is a plain show or hide switch. Otherwise a visible bar is hidden only
// with bForce; without it the command shows the bar if needed, raises its mini frame and gives it
// the focus.
void CUxControlBar::ToggleVisibility(BOOL bForce)
{
    CFrameWnd* pFrame = m_pDockSite != NULL ? m_pDockSite : GetDockingFrame();
    if (pFrame == NULL)
        return;
    BOOL bVisible = IsVisible();
    if (UsesFrameDocking())
    {
        pFrame->ShowControlBar(this, !bVisible, FALSE);
        return;
    }
    if (bForce && bVisible)
    {
        pFrame->ShowControlBar(this, FALSE, FALSE);
        return;
    }
    if (!bVisible)
        pFrame->ShowControlBar(this, TRUE, FALSE);
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        pParentFrame->BringWindowToTop();
    SetFocus();
}

void CUxControlBar::UpdateToggleCommandUI(CCmdUI* pCmdUI, BOOL bForce)
{
    pCmdUI->Enable(TRUE);
    // The check mark is set only where ToggleVisibility really switches. Where the command just
    // activates the bar, a mark would promise a hide that does not come.
    if (bForce || UsesFrameDocking())
        pCmdUI->SetCheck(IsVisible() ? 1 : 0);
}

void CUxControlBar::ReturnFocusToFrame()
{
    if (!::IsWindow(m_hWnd))
        return;
    CWnd* pTarget = IsChildMode() ? GetParent() : (CWnd*)GetDockingFrame();
    if (pTarget == NULL)
        pTarget = this;
    HWND hFocus = ::GetFocus();
    // If the focus already lies in the target or below it, moving it would take it from the child
    // that has it.
    if (hFocus != NULL && (hFocus == pTarget->m_hWnd || ::IsChild(pTarget->m_hWnd, hFocus)))
        return;
    HWND hActive = ::GetActiveWindow();
    // An active window related to this bar by a common ancestor also keeps the focus where it is.
    if (hActive != NULL && HaveCommonAncestor(m_hWnd, hActive, true, true, true))
        return;
    pTarget->SetFocus();
}

BOOL CUxControlBar::PreTranslateBarsMessage(CWnd* pParentWnd, MSG* pMsg)
{
    if (pParentWnd == NULL)
        return FALSE;
    for (HWND h = ::GetWindow(pParentWnd->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        // Only windows with a permanent wrapper are considered, so no temporary object is cast to
        // a bar. The first bar that handles the message ends the loop.
        CWnd* p = CWnd::FromHandlePermanent(h);
        if (p != NULL && p->IsKindOf(RUNTIME_CLASS(CUxControlBar)) && p->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return FALSE;
}

// UXBF_DESTROYING also serves as a busy mark here: a nested call during OnUpdateCmdUI returns at
// once. Code that tests the flag meanwhile sees it set although the window is not going away.
void CUxControlBar::UpdateCmdUIGuarded(CFrameWnd* pTarget, BOOL bDisableIfNoHandler)
{
    if (m_nBarFlags & UXBF_DESTROYING)
        return;
    m_nBarFlags |= UXBF_DESTROYING;
    OnUpdateCmdUI(pTarget, bDisableIfNoHandler);
    m_nBarFlags &= ~UXBF_DESTROYING;
}

void CUxControlBar::UpdateBarsCmdUI(CWnd* pParentWnd, BOOL bDisableIfNoHandler)
{
    if (pParentWnd == NULL)
        return;
    for (HWND h = ::GetWindow(pParentWnd->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        CWnd* p = CWnd::FromHandlePermanent(h);
        if (p != NULL && p->IsKindOf(RUNTIME_CLASS(CUxControlBar)))
        {
            CUxControlBar* pBar = (CUxControlBar*)p;
            pBar->UpdateCmdUIGuarded(pBar->IsChildMode() ? NULL : pBar->GetDockingFrame(), bDisableIfNoHandler);
        }
    }
}

// FALSE means that the frame has no bar with this id. Bars of other classes get a plain show or
// hide switch, without regard to bForce.
BOOL CUxControlBar::ToggleBarCommand(CFrameWnd* pFrame, UINT nBarID, BOOL bForce)
{
    CControlBar* pBar = pFrame != NULL ? pFrame->GetControlBar(nBarID) : NULL;
    if (pBar == NULL)
        return FALSE;
    if (pBar->IsKindOf(RUNTIME_CLASS(CUxControlBar)))
        ((CUxControlBar*)pBar)->ToggleVisibility(bForce);
    else
        pFrame->ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

BOOL CUxControlBar::PreTranslateMessage(MSG* pMsg)
{
    // The base is CWnd, not CControlBar, because the walk through the owner and its frames follows
    // below. PreTranslateInput runs last, after those windows have declined the message.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    CFrameWnd* pTop = GetTopLevelFrame();
    // In help mode the owners and the bar's own input handling are skipped, and the message goes
    // on to normal dispatch.
    if (pTop != NULL && pTop->m_bHelpMode)
        return FALSE;
    if (!IsChildMode())
    {
        CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
        // The permanent map is checked at every step, so the loop stops at a window that is gone
        // or has only a temporary wrapper.
        for (CWnd* p = pOwner; p != NULL && ::IsWindow(p->m_hWnd) && CWnd::FromHandlePermanent(p->m_hWnd) == p;
             p = p->GetParentFrame())
        {
            if (p->PreTranslateMessage(pMsg))
                return TRUE;
        }
    }
    return PreTranslateInput(pMsg);
}

INT_PTR CUxControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    if (g_bMenuTracking || IsMenuTracking())
        return -1;
    CUxControlBar* pThis = const_cast<CUxControlBar*>(this);
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    CUxBarNcAreaButton* pButton = NULL;
    // The buttons are tested in screen coordinates, while the button found receives the original
    // client point.
    if (pThis->NcButtonsHitTest(ptScreen, &pButton) != HTCLIENT && pButton != NULL)
        return pButton->OnToolHitTest(point, pTI);
    return -1;
}

void CUxControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (IsChildMode() || IsTrackingAnything() || !IsWindowVisible())
        return;
    // The hot and active states are polled here during command updates. The old flags are kept so
    // that painting happens only on a change and not on every update.
    BYTE nOld = m_nNcFlags;
    CPoint pt;
    ::GetCursorPos(&pt);
    if (NcButtonsHitTest(pt) != HTCLIENT)
        m_nNcFlags |= UXNC_BUTTON_HOT;
    else
        m_nNcFlags &= ~UXNC_BUTTON_HOT;
    HWND hFocus = ::GetFocus();
    if (hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus)))
        m_nNcFlags |= UXNC_ACTIVE;
    else
        m_nNcFlags &= ~UXNC_ACTIVE;
    if (nOld != m_nNcFlags)
    {
        SendMessage(WM_NCPAINT);
        // The parent's non-client area is repainted as well, since the flags may affect what it
        // draws around the bar.
        if (GetParent() != NULL)
            GetParent()->SendMessage(WM_NCPAINT);
    }
}

void CUxControlBar::DoPaint(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty() || !pDC->RectVisible(&rc))
        return;
    // Child areas are cut from the clip region before the buffer is made, so that copying the
    // buffer back does not paint over the children.
    CUxPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CUxBufferedDC dc(pDC, &rc, UXBDC_BUFFER | UXBDC_FILL_BK);
    CUxPaintManagerPtr::Instance()->PaintControlBarClientArea(dc, rc, this, 0);
    CUxPaintManagerPtr::Instance()->EndPaintSession(this, 0);
}

// TRUE means that the move was used up. A hot non-client button comes first, then row resizing,
// splitter resizing and dragging, so one move drives one action only.
BOOL CUxControlBar::OnBarMouseMove(UINT, CPoint pt)
{
    UpdateCursor(pt);
    if (m_nNcFlags & UXNC_BUTTON_HOT)
        return TRUE;
    if (m_nTrackFlags & UXTF_ROW_RESIZING)
    {
        OnRowResizingMove();
        return TRUE;
    }
    if (m_nTrackFlags & UXTF_SPLITTER_RESIZING)
    {
        OnSplitterResizingMove();
        return TRUE;
    }
    if (IsDragging())
    {
        CPoint ptScreen(pt);
        ClientToScreen(&ptScreen);
        OnDraggingMove(ptScreen, FALSE);
        // A drag step can redock or destroy the bar, so the window and the drag state are tested
        // again before more is done.
        if (::IsWindow(m_hWnd) && IsDragging())
        {
            // The step may have moved the bar: the point and the cursor anew.
            CPoint ptNow(ptScreen);
            ScreenToClient(&ptNow);
            UpdateCursor(ptNow);
        }
        return TRUE;
    }
    return IsTrackingAnything();
}

// ---- messages -----------------------------------------------------------

void CUxControlBar::OnSystemChange(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    UxGlobals::ForwardSystemChange(this, nMsg, wParam, lParam);
    if (nMsg == WM_SYSCOLORCHANGE || nMsg == WM_SETTINGCHANGE)
        OnSystemSettingsChanged();
}

// A press takes one of three routes: a fixed-layout bar outside live mode goes to the dock
// context, a floating bar passes the press to its mini frame as a caption click, and the rest use
// the bar's own dragging.
void CUxControlBar::OnLButtonDownBar(CPoint point)
{
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    if (m_pDockContext != NULL && !IsLiveMode() && HasFixedLayout())
    {
        m_pDockContext->StartDrag(ptScreen);
        return;
    }
    CFrameWnd* pParentFrame = GetParentFrame();
    if (IsFloating() && pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
    {
        pParentFrame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
        return;
    }
    if (!HasFixedLayout())
        SetFocus();
    // Tested after SetFocus, so a bar that cannot be dragged by its client area still takes the
    // focus.
    if (m_bNoClientDrag)
        return;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // The second argument is the grab offset: pointer (120, 80) on a window at (100, 70) gives
    // (20, 10).
    StartDragging(ptScreen, ptScreen - rcWnd.TopLeft());
}

LRESULT CUxControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A case that breaks goes on to CControlBar at the end; a case that returns keeps the message
    // from it.
    switch (nMsg)
    {
    case WM_CREATE:
        if (!IsChildMode() && !HasFixedLayout())
        {
            CFrameWnd* pFrame = GetParentFrame();
            if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
                pFrame = pFrame->GetParentFrame();
            if (pFrame != NULL)
                FrameEnableDocking(pFrame, CBRS_ALIGN_ANY, TRUE);
        }
        break;
    case WM_DESTROY:
        m_nBarFlags |= UXBF_DESTROYING;
        break;
    case WM_NCDESTROY:
        m_nBarFlags |= UXBF_DESTROYING;
        DestroyNcButtons();
        break;
    case WM_CLOSE:
        m_nBarFlags |= UXBF_DESTROYING;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGING:
        // Adding the flag makes every position change of a docked or child bar recompute its
        // non-client area.
        if (IsDocked() || IsChildMode())
            ((WINDOWPOS*)lParam)->flags |= SWP_FRAMECHANGED;
        break;
    case WM_WINDOWPOSCHANGED:
        if (IsDocked() || IsChildMode())
        {
            if (!HasFixedLayout())
                OnBarShowChanged();
            if (((WINDOWPOS*)lParam)->flags & SWP_FRAMECHANGED)
                RepositionNcButtons();
            else
                RecalcNcArea();
        }
        break;
    case WM_NCCALCSIZE:
        if (IsDocked() || IsChildMode() || IsFloating())
        {
            OnNcCalcSizeBar((NCCALCSIZE_PARAMS*)lParam);
            return 0;
        }
        break;
    case WM_NCHITTEST:
        return OnNcHitTestBar(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_NCPAINT:
        // Only docked and child bars draw their own border. For a floating bar the message is
        // still swallowed, so the default border is not drawn.
        if (IsDocked() || IsChildMode())
            OnNcPaintBar();
        return 0;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDownBar((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_NCLBUTTONUP:
        if (OnNcLButtonUpBar(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            return 0;
        break;
    case WM_NCRBUTTONUP:
        ShowBarListMenu(2, WM_RBUTTONUP);
        return 0;
    case WM_RBUTTONUP:
        if (IsChildMode() || GetDockingFrame() == NULL || IsFrameInHelpMode(this))
            break;
        ShowBarListMenu(1, WM_RBUTTONUP);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (IsDocked() && wParam == HTCAPTION)
        {
            ToggleDocking();
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (IsDocked())
        {
            ToggleDocking();
            return 0;
        }
        break;
    case WM_CANCELMODE:
        // The TRUE passed to each Stop call marks the operation as cancelled, where WM_LBUTTONUP
        // passes FALSE to complete it.
        if (m_nTrackFlags & UXTF_ROW_RESIZING)
            StopRowResizing(TRUE);
        if (m_nTrackFlags & UXTF_SPLITTER_RESIZING)
            StopSplitterResizing(TRUE);
        if (m_nTrackFlags & UXTF_DRAGGING)
            StopDragging(TRUE);
        CancelMenuTracking();
        CancelToolTips();
        if (m_nNcFlags & UXNC_BUTTON_HOT)
        {
            m_nNcFlags &= ~UXNC_BUTTON_HOT;
            PostMessage(WM_NCPAINT);
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture cancels only the two resizing operations; a drag is ended by
        // WM_CANCELMODE or the button release.
        if (m_nTrackFlags & UXTF_ROW_RESIZING)
            StopRowResizing(TRUE);
        if (m_nTrackFlags & UXTF_SPLITTER_RESIZING)
            StopSplitterResizing(TRUE);
        break;
    case WM_MOUSEMOVE:
        if (OnBarMouseMove((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        if (m_pDockBar == NULL || IsMenuTracking())
            break;
        OnLButtonDownBar(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (m_nTrackFlags & UXTF_ROW_RESIZING)
            StopRowResizing(FALSE);
        else if (m_nTrackFlags & UXTF_SPLITTER_RESIZING)
            StopSplitterResizing(FALSE);
        else if (m_nTrackFlags & UXTF_DRAGGING)
            StopDragging(FALSE);
        else
            break;
        return 0;
    case WM_SIZE:
        // UXTF_NO_WM_SIZE lets a caller resize the bar without the child being moved.
        if ((m_nTrackFlags & UXTF_NO_WM_SIZE) == 0)
        {
            RepositionSingleChild(LOWORD(lParam), HIWORD(lParam), TRUE);
            CFrameWnd* pFrame = GetParentFrame();
            if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            {
                RepositionNcButtons();
                pFrame->SendMessage(WM_NCPAINT);
            }
        }
        return 0;
    case WM_SHOWWINDOW:
    {
        LRESULT r = CControlBar::WindowProc(nMsg, wParam, lParam);
        // lParam is 0 when the message comes from a ShowWindow call. Changes caused by the
        // parent's state carry another value and are not reported.
        if (lParam == 0)
            OnBarShowChanged();
        return r;
    }
    case WM_SETFOCUS:
    {
        LRESULT r = CControlBar::WindowProc(nMsg, wParam, lParam);
        CWnd* pChild = GetWindow(GW_CHILD);
        if (!HasFixedLayout() && pChild != NULL)
            pChild->SetFocus();
        if (IsMinimizedInRow())
            ExpandInRow();
        // Expanding the row may move the focus or destroy the child, so the focus is given a
        // second time and only if the window still exists.
        if (!HasFixedLayout() && pChild != NULL && ::IsWindow(pChild->m_hWnd))
            pChild->SetFocus();
        return r;
    }
    case WM_SETTEXT:
    {
        LRESULT r = CControlBar::WindowProc(nMsg, wParam, lParam);
        BOOL bTextOnCaption = FALSE;
        if (QueryGripper(NULL, &bTextOnCaption) && bTextOnCaption)
            SendMessage(WM_NCPAINT);
        return r;
    }
    case WM_SIZEPARENT:
        if (m_nBarFlags & UXBF_FRAME_LAYOUT)
            break;
        // A bar outside frame layout swallows the message and so takes no space from the frame.
        return 0;
    case WM_HELPHITTEST:
    {
        // A running mouse operation is cancelled first, so that the help lookup does not happen in
        // the middle of a drag.
        if (::GetCapture() == m_hWnd)
            SendMessage(WM_CANCELMODE);
        int r = QueryHelpHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (r == -3)
            return 0;
        if (r == -2)
            return -1;
        if (r == -1)
            break;
        // Command ids are moved up by 0x10000 to form a help id: id 0x64 gives 0x10064. The values
        // -3, -2 and -1 are answers of their own and are handled before.
        return r + 0x10000;
    }
    case WM_INITIALUPDATE:
        UpdateCmdUIGuarded(IsChildMode() ? NULL : GetDockingFrame(), TRUE);
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
    {
        // The base class sees the change first, so the forwarding and the layout request come
        // after its own update.
        LRESULT r = CControlBar::WindowProc(nMsg, wParam, lParam);
        OnSystemChange(nMsg, wParam, lParam);
        return r;
    }
    default:
        break;
    }
    return CControlBar::WindowProc(nMsg, wParam, lParam);
}

// ---- the bar list menu --------------------------------------------------

void CUxControlBar::ShowBarListMenu(int nEventKind, UINT nSourceMessage)
{
    if (IsChildMode() || GetDockingFrame() == NULL || IsFrameInHelpMode(this))
        return;
    CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
    if (pOwner == NULL)
        return;
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    // The popup is owned here until tracking starts. If it cannot be built, has no items or fails
    // to start, it is deleted; after a successful start it is not touched again.
    if (!pPopup->MakeRootMenu(pOwner->m_hWnd) ||
        !BuildControlBarsMenu(GetDockingFrame(), pPopup, nEventKind, this, nSourceMessage, this) ||
        pPopup->GetItemCount() == 0)
    {
        delete pPopup;
        return;
    }
    pOwner->SetFocus();
    CPoint pt;
    ::GetCursorPos(&pt);
    if (!pPopup->TrackPopupMenu(UXTPM_OWNER_DRAW, pt.x, pt.y))
        delete pPopup;
}
