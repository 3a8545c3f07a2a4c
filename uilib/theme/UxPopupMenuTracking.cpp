// Showing and tracking of CUxPopupMenuWnd: the menus never take focus or
// activation; the tracking site's hooks hand them mouse and keys.
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxDescribeItems.h"
#include "base/RegisteredMessages.h"
#include "fw/ClientDC.h"
#include "fw/WinApp.h"
#include "fw/afxres.h"
#include "uilib/docking/UxCommandItem.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxCommandRanges.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuEditWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxSoundPlayer.h"

namespace {

#pragma pack(push, 1)
// Sent by address in WPARAM by ShowPopup. The packing puts pMenu at offset 1, directly after the
// flag byte, and receivers must use the same layout. The receiver answers in nFlags: bit 1 refuses
// the menu, bit 0 asks for another command update.
struct PrepareMenuData
{
    BYTE nFlags;
    CUxPopupMenuWnd* pMenu;
};
#pragma pack(pop)

// The flags OpenSubMenu hands down to a submenu. The no-tracking and context-help modes need no
// copy, because their queries walk up the parents.
const DWORD INHERITED_FLAGS = UXTPM_NO_DELIVERY | UXTPM_NO_UPDATE_UI | UXTPM_NO_SHADOW;

void CancelToolbarTracking()
{
    if (g_bMenuTracking && g_pfnCancelAllTracking)
        g_pfnCancelAllTracking();
}

// The frame of the program that shows status texts for the window: its
// top-level window when that is one of our frames.
CWnd* StatusFrameOf(HWND hWnd)
{
    // The permanent map is used so that a window the framework has no object for gives NULL
    // instead of a temporary wrapper.
    HWND hTop = hWnd ? ::GetAncestor(hWnd, GA_ROOT) : NULL;
    CWnd* pTop = hTop ? CWnd::FromHandlePermanent(hTop) : NULL;
    return pTop && pTop->IsFrameWnd() ? pTop : NULL;
}

// The framework's prompt of a system command in the status bar.
UINT SysCommandPrompt(UINT nCmdID)
{
    switch (nCmdID)
    {
    case SC_SIZE: return 0xEF00;
    case SC_MOVE: return 0xEF01;
    case SC_MINIMIZE: return 0xEF02;
    case SC_MAXIMIZE: return 0xEF03;
    case SC_NEXTWINDOW: return 0xEF04;
    case SC_PREVWINDOW: return 0xEF05;
    case SC_CLOSE: return 0xEF06;
    case SC_RESTORE: return 0xEF12;
    case SC_TASKLIST: return 0xEF13;
    }
    // A system command without an entry, such as SC_CONTEXTHELP, shows the idle text.
    return AFX_IDS_IDLEMESSAGE;
}

} // namespace

CUxPopupMenuSite* CUxPopupMenuWnd::GetTrackingSite() const { return &CUxPopupMenuSite::Instance(); }

CUxPopupMenuWnd* CUxPopupMenuWnd::GetRootMenu()
{
    CUxPopupMenuWnd* p = this;
    while (p->m_pParent)
        p = p->m_pParent;
    return p;
}

// The mode of one menu holds for the submenus below it, so the whole parent chain is searched and
// the flag need not be set on each popup.
bool CUxPopupMenuWnd::IsNoTrackingMode() const
{
    for (const CUxPopupMenuWnd* p = this; p; p = p->m_pParent)
        if (p->m_dwTrackFlags & UXTPM_NO_TRACKING)
            return true;
    return false;
}

bool CUxPopupMenuWnd::IsContextHelpMode() const
{
    for (const CUxPopupMenuWnd* p = this; p; p = p->m_pParent)
        if (p->m_dwTrackFlags & UXTPM_CONTEXT_HELP)
            return true;
    return false;
}

bool CUxPopupMenuWnd::IsShadowEnabled() const { return !(m_dwTrackFlags & UXTPM_NO_SHADOW); }

// Recognized by the paint callback that OpenSubMenu passes to ShowPopup; ResetState clears it at
// the start of a showing.
bool CUxPopupMenuWnd::IsSubMenuPopup() const { return m_pfnCombinedPaint == SubMenuPaintCallback; }

// Shows this menu as the root and returns false if it is refused or cannot be shown. With
// UXTPM_WAIT it returns only after tracking has ended. Without it the call returns while the menu
// is up, and pnResult must then stay valid, because EndTracking writes through it later.
bool CUxPopupMenuWnd::TrackPopupMenu(DWORD dwFlags, int x, int y, LPCRECT prcExclude, LPARAM lCookie,
    UxCombinedPaintCallback pfnCallback, UINT* pnResult, bool bCookieIsObject)
{
    if (pnResult)
        *pnResult = 0;
    // the application's context-help mode (the frames keep none of their own)
    if (m_hTarget && AfxGetApp() && AfxGetApp()->m_bHelpMode)
        dwFlags |= UXTPM_CONTEXT_HELP;
    if (dwFlags & UXTPM_NO_TRACKING)
        dwFlags = (dwFlags & ~(DWORD)0x08F0) | 0x1700;
    const bool bNoTracking = (dwFlags & UXTPM_NO_TRACKING) != 0;
    // a dropped list of the focused combo box (or of the focus's parent) closes first
    const HWND hFocus = ::GetFocus();
    // The focus may sit in the edit inside a combo box, so the parent is tried as well. The loop
    // stops after the first list it closes.
    for (HWND h : {hFocus, hFocus ? ::GetParent(hFocus) : (HWND)NULL})
    {
        char szClass[16] = "";
        if (h && ::GetClassNameA(h, szClass, sizeof(szClass)) && lstrcmpiA(szClass, "ComboBox") == 0
            && ::SendMessage(h, CB_GETDROPPEDSTATE, 0, 0))
        {
            ::SendMessage(h, CB_SHOWDROPDOWN, FALSE, 0);
            break;
        }
    }
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (site.GetTopMenu() != NULL)
    {
        // A busy site cannot be interrupted, so the new menu is refused. Otherwise the earlier
        // tracking ends here, even if the new menu will not track.
        if (site.IsBusy())
            return false;
        site.Done();
    }
    if (HWND hCapture = ::GetCapture())
    {
        // Only a capture held by a window with a permanent framework object is taken away; other
        // captures are left alone.
        if (CWnd::FromHandlePermanent(hCapture))
        {
            ::ReleaseCapture();
            ::SendMessage(hCapture, WM_CANCELMODE, 0, 0);
        }
    }
    if (!bNoTracking)
    {
        // The site must know the menu before ShowPopup runs: the prepare message goes out only for
        // the top menu, and BecomeInputTarget ignores menus the site does not track.
        site.SetTopMenu(this);
        site.SetResult(pnResult);
    }
    // Stored ahead of ShowPopup, which stores them again, because its first test already reads
    // them through IsNoTrackingMode and would otherwise see those of the last showing.
    m_dwTrackFlags = dwFlags;
    if (!bNoTracking)
        UpdateCommandUI();
    if (!ShowPopup(dwFlags, x, y, prcExclude, lCookie, pfnCallback, bCookieIsObject))
    {
        if (!bNoTracking)
        {
            // the caller keeps the menu: the site lets it go before it ends
            site.m_pTopMenu = NULL;
            site.Done();
        }
        return false;
    }
    if (!(dwFlags & UXTPM_WAIT))
        return true;
    // The handle is copied because ending the tracking deletes this object while messages are
    // pumped. From here on this is only compared as a pointer, and no member may be read.
    const HWND hWnd = m_hWnd;
    while (site.GetTopMenu() == this && ::IsWindow(hWnd))
    {
        ::WaitMessage();
        PassMsgLoop(false);
    }
    // The window can be gone while the site still holds a tracking. It is ended here unless the
    // toolbars are tracking and manage it themselves.
    if (!g_bMenuTracking && site.GetTopMenu() != NULL)
        site.Done();
    return true;
}

// Sets the enabled state of the system commands from the style and state of the target window.
// Without a target the items keep the state they have.
void CUxPopupMenuWnd::RefreshSysCommands()
{
    HWND hTarget = m_hTarget;
    if (hTarget == NULL)
        return;
    const DWORD dwStyle = (DWORD)::GetWindowLong(hTarget, GWL_STYLE);
    const bool bMin = ::IsIconic(hTarget) != FALSE, bMax = ::IsZoomed(hTarget) != FALSE;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        if (!item.IsCommand() || !IsSystemCommand((UINT)item.nCmdID))
            continue;
        bool bOn;
        // For a maximized window with both boxes, size, move and maximize are off while minimize
        // and restore are on.
        switch (item.nCmdID)
        {
        case SC_SIZE: case SC_MOVE: bOn = !bMin && !bMax; break;
        case SC_MINIMIZE: bOn = (dwStyle & WS_MINIMIZEBOX) && !bMin; break;
        case SC_MAXIMIZE: bOn = (dwStyle & WS_MAXIMIZEBOX) && !bMax; break;
        case SC_CLOSE:
        {
            HMENU hSys = ::GetSystemMenu(hTarget, FALSE);
            const UINT nState = hSys ? ::GetMenuState(hSys, SC_CLOSE, MF_BYCOMMAND) : 0;
            // GetMenuState gives -1 when the system menu lacks the command, and a window without a
            // system menu gives 0 here; both leave Close enabled. Only a grayed or disabled entry
            // turns it off.
            bOn = nState == (UINT)-1 || !(nState & (MF_GRAYED | MF_DISABLED));
            break;
        }
        case SC_RESTORE: bOn = (dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && (bMin || bMax); break;
        case SC_CONTEXTHELP: bOn = (::GetWindowLong(hTarget, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0; break;
        // Other system commands skip the update below and keep their state.
        default: continue;
        }
        if (CUxCommandItem* pCommand = GetItemCommand(item))
            pCommand->Enable(bOn);
        item.nKind = bOn ? (item.nKind | UXMK_ENABLED) : (item.nKind & ~UXMK_ENABLED);
    }
}

// Forgets selection, scrolling, areas, cookie and callback of the previous showing. ShowPopup must
// call it before it stores the new cookie and callback and before it decides on expansion, or it
// would wipe them.
void CUxPopupMenuWnd::ResetState()
{
    m_nCurrent = m_nPendingSubMenu = -1;
    m_nScrollOffset = m_nScrollStep = m_nExpandHover = 0;
    m_rcScrollUp.SetRectEmpty();
    m_rcScrollDown.SetRectEmpty();
    m_rcExpand.SetRectEmpty();
    m_nLeftAreaWidth = 0;
    m_lCookie = 0;
    m_pfnCombinedPaint = NULL;
    m_nMenuFlags &= ~(UXMF_SCROLLABLE | UXMF_HIDDEN_ITEMS | UXMF_EXPANDED) | UXMF_HIDDEN_ITEMS;
}

// The common path for roots, from TrackPopupMenu, and submenus, from OpenSubMenu: ask the target,
// reset, choose items, place, create the window, animate, show. It returns false if the target
// refuses the menu or the window cannot be made.
bool CUxPopupMenuWnd::ShowPopup(DWORD dwFlags, int x, int y, LPCRECT prcExclude, LPARAM lCookie,
    UxCombinedPaintCallback pfnCallback, bool bCookieIsObject)
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    // The parameter is tested too, because m_dwTrackFlags does not take the new flags until
    // further down.
    const bool bNoTracking = IsNoTrackingMode() || (dwFlags & UXTPM_NO_TRACKING);
    if (site.GetTopMenu() == this && !bNoTracking && m_hTarget)
    {
        PrepareMenuData data = {0, this};
        ::SendMessage(m_hTarget, g_nMsgUxPopupMenuPrepareMenu, (WPARAM)&data, (LPARAM)this);
        // The refusal is tested first, so it wins when the receiver sets both bits.
        if (data.nFlags & 2)
            return false;
        if (data.nFlags & 1)
            UpdateCommandUI();
    }
    if (!bNoTracking)
        RefreshSysCommands();
    ResetState();
    m_dwTrackFlags = dwFlags;
    m_lCookie = lCookie;
    m_pfnCombinedPaint = pfnCallback;
    m_bCookieIsObject = bCookieIsObject;
    const bool bRoot = (m_nMenuFlags & UXMF_ROOT) != 0;
    // A root expands by its flag, a submenu when its parent is already expanded. This has to come
    // after ResetState, which clears the bit, and before UpdateDisplayedItems.
    if ((bRoot && (dwFlags & UXTPM_EXPANDED)) || (m_pParent && (m_pParent->m_nMenuFlags & UXMF_EXPANDED)))
        m_nMenuFlags |= UXMF_EXPANDED;
    UpdateDisplayedItems();
    // One negative coordinate is enough to take both from the cursor.
    if (x < 0 || y < 0)
    {
        POINT pt;
        ::GetCursorPos(&pt);
        x = pt.x;
        y = pt.y;
    }
    m_ptTrack = CPoint(x, y);
    if (prcExclude)
    {
        m_rcExclude = *prcExclude;
        m_nPlacement = 1;
        const DWORD dwCombine = dwFlags & (UXTPM_COMBINE | UXTPM_COMBINE_FLAT);
        CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
        // UXTPM_COMBINE alone combines in any look, UXTPM_COMBINE_FLAT alone only in the flat
        // look. With both bits set neither comparison holds and placement stays 1; a combined
        // popup gets 3.
        if (dwCombine == UXTPM_COMBINE || (dwCombine == UXTPM_COMBINE_FLAT && pm && pm->IsFlatLook()))
            m_nPlacement |= 2;
    }
    else
    {
        // Without a rectangle to avoid, a small square around the point stands in: a point at 100,
        // 50 gives 97, 47 to 103, 53.
        m_rcExclude.SetRect(x - 3, y - 3, x + 3, y + 3);
        m_nPlacement = 0;
    }
    // A submenu is owned by its parent menu, so Windows keeps it above the parent and destroys it
    // along with the parent.
    CWnd* pOwner = m_pParent ? (CWnd*)m_pParent : CWnd::FromHandle(m_hTarget);
    if (!CreatePopupWindow(pOwner))
        return false;
    if (dwFlags & UXTPM_SELECT_FIRST)
        SetCurrentItem(FindNextSelectable(1), false, false, true);
    if (!bNoTracking)
    {
        m_nAnimation = g_bMenuTracking ? UXANIM_NONE : GetDefaultAnimation();
        m_nSoundAfterAnimation = UXSOUND_MENU_POPUP2;
        StartAnimation();
        // StartAnimation sets no timer for UXANIM_NONE, so the immediate kind is started instead
        // and the popup still goes through the animation path.
        if (m_nAnimation == UXANIM_NONE)
        {
            m_nAnimation = UXANIM_IMMEDIATE;
            StartAnimation();
        }
    }
    else
    {
        m_nAnimation = UXANIM_NONE;
        m_nAnimState |= 1;
    }
    if (m_rgnWindow.GetSafeHandle())
    {
        // The window owns the region it is given, so it gets a copy and m_rgnWindow remains with
        // the menu.
        HRGN hCopy = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(hCopy, (HRGN)m_rgnWindow.GetSafeHandle(), NULL, RGN_COPY);
        ::SetWindowRgn(m_hWnd, hCopy, FALSE);
    }
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Comes last, when the window is visible, so that input is not routed to a popup the user
    // cannot see yet.
    if (!bNoTracking)
        BecomeInputTarget();
    return true;
}

// Replaces a window left from an earlier showing and builds a new one, still hidden. An empty
// rectangle from CalcWindowRect makes it fail before a window exists.
bool CUxPopupMenuWnd::CreatePopupWindow(CWnd* pOwner)
{
    if (GetSafeHwnd())
        DestroyWindow();
    bool bHadEdits = false;
    for (int i = 0; i < m_items.GetSize(); i++)
        if (m_items[i].IsInPlaceEdit())
        {
            m_items[i].pEditWnd = NULL;   // the old window went with the menu's window
            bHadEdits = true;
        }
    if (bHadEdits)
        UpdateDisplayedItems();
    const CRect rc = CalcWindowRect();
    if (rc.IsRectEmpty())
        return false;
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(NULL, IDC_ARROW),
        (HBRUSH)(COLOR_BTNFACE + 1), NULL);
    // Must precede the creation and showing of the window, while the screen at rc still shows what
    // lies behind the menu.
    CaptureBackground(rc);
    if (!CreateEx(IsNoTrackingMode() ? 0 : WS_EX_TOPMOST, lpszClass, "", WS_POPUP, rc.left, rc.top, rc.Width(),
            rc.Height(), pOwner ? pOwner->GetSafeHwnd() : NULL, NULL, NULL))
        return false;
    CalcScrollAreas();
    if (!IsContextHelpMode())
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // The edits are children of the menu's window, so they can only be made once it exists.
    CreateInPlaceEdits();
    return true;
}

// Gives each edit item without a window its edit. The target is asked first and may store its own
// window through the pointer to pEditWnd; otherwise a CInPlaceEditWnd is made. Items that already
// have a window are skipped.
void CUxPopupMenuWnd::CreateInPlaceEdits()
{
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        if (!item.IsInPlaceEdit() || item.pEditWnd != NULL)
            continue;
        CRect rcEdit(0, 0, 0, 0);
        GetItemEditRect(i, &rcEdit);
        HWND hTarget = item.hTarget ? item.hTarget : m_hTarget;
        if (hTarget && g_nMsgUxPopupMenuCreateInplaceEdit)
        {
            PopupCreateEditData data = {&item.pEditWnd, this, &item, item.pEditBuffer, item.pfnEditCheck,
                item.pfnEditCommit, item.pfnEditHook, item.lEditCookie, rcEdit};
            ::SendMessage(hTarget, g_nMsgUxPopupMenuCreateInplaceEdit, (WPARAM)&data, 0);
            if (item.pEditWnd != NULL)
                continue;   // the receiver made its own edit
        }
        CInPlaceEditWnd* pEdit = new CInPlaceEditWnd(item.pEditBuffer, item.pfnEditCheck, item.pfnEditCommit,
            item.pfnEditHook, item.lEditCookie);
        if (!pEdit->Create(this, rcEdit, item.IsCommand() ? (UINT)item.nCmdID : (UINT)-1))
        {
            // An edit deletes itself along with its window. With no window made, that never
            // happens, so it must be deleted here.
            delete pEdit;
            continue;
        }
        item.pEditWnd = pEdit;
    }
}

void CUxPopupMenuWnd::DestroyInPlaceEdits()
{
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        CWnd* pEdit = m_items[i].pEditWnd;
        // Cleared before the window is destroyed, so the item does not name an edit that has just
        // deleted itself.
        m_items[i].pEditWnd = NULL;
        // only the edits on this menu's window (a copied item may name another's)
        if (pEdit && m_hWnd && pEdit->GetSafeHwnd() && ::IsChild(m_hWnd, pEdit->GetSafeHwnd()))
            pEdit->DestroyWindow();   // our own edit deletes itself with its window
    }
}

// Finds the item whose edit is hChild or contains it, since an edit supplied by the target may
// have child windows of its own. The menu's own window, NULL and foreign windows give -1.
int CUxPopupMenuWnd::ItemOfChildWindow(HWND hChild) const
{
    if (hChild == NULL || GetSafeHwnd() == NULL || hChild == m_hWnd)
        return -1;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        const CWnd* pEdit = m_items[i].pEditWnd;
        if (pEdit && pEdit->GetSafeHwnd() && (pEdit->GetSafeHwnd() == hChild || ::IsChild(pEdit->GetSafeHwnd(), hChild)))
            return i;
    }
    return -1;
}

// True tells the mouse handlers that the point is over an edit, which must then get the message
// itself. The item is selected on the way, without opening anything.
bool CUxPopupMenuWnd::SelectEditUnder(CPoint ptScreen)
{
    const int nEditItem = ItemOfChildWindow(::WindowFromPoint(ptScreen));
    if (nEditItem < 0)
        return false;
    if (nEditItem != m_nCurrent)
        SetCurrentItem(nEditItem, false);
    return true;
}

int CUxPopupMenuWnd::FocusedEditItem() const
{
    return ItemOfChildWindow(::GetFocus());
}

// Shows the edit of an item and moves the focus into it. It fails for an item that is not editable
// or has no edit window. From then on FocusedEditItem reports the item, which changes how OnKey
// and OnMouseMove behave.
bool CUxPopupMenuWnd::ShowItemEdit(int nIndex)
{
    PopupMenuItem* p = GetItem(nIndex);
    if (p == NULL || !p->IsInPlaceEdit() || !(p->nEditFlags & UXME_EDITABLE) || GetSafeHwnd() == NULL)
        return false;
    if (p->pEditWnd == NULL || p->pEditWnd->GetSafeHwnd() == NULL)
        return false;
    if (m_nCurrent != nIndex)
        SetCurrentItem(nIndex, false);
    // Read after the selection, because SetCurrentItem may scroll the item into view and move its
    // edit rectangle.
    CRect rcEdit;
    if (!GetItemEditRect(nIndex, &rcEdit))
        return false;
    HideTip();
    p->pEditWnd->SetWindowPos(NULL, rcEdit.left, rcEdit.top, rcEdit.Width(), rcEdit.Height(),
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    p->pEditWnd->SetFocus();
    return true;
}

// Starts the animation the caller has put into m_nAnimation. A waiting submenu and the expand
// timer are dropped first. The site records the one animated popup, and until that is cleared the
// menus swallow input.
void CUxPopupMenuWnd::StartAnimation()
{
    if (IsNoTrackingMode())
        return;
    SetPendingSubMenuItem(-1);
    if (GetSafeHwnd())
        KillTimer(UXTIMER_EXPAND);
    m_nExpandHover = 0;
    PrepareAnimation();
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (m_nAnimation != UXANIM_NONE && GetSafeHwnd())
    {
        SetTimer(UXTIMER_ANIMATION, 30, NULL);
        s_nLastAnimTime = clock();
        site.SetAnimatedPopup(this);
    }
    else if (site.GetAnimatedPopup() == this)
        site.SetAnimatedPopup(NULL);
}

void CUxPopupMenuWnd::OnAnimationStepDone(bool bFinished)
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (bFinished && site.GetAnimatedPopup() == this)
        site.SetAnimatedPopup(NULL);
}

// The popup takes the input when its animation ends, but only if the site still tracks it, since
// it may have been closed meanwhile.
void CUxPopupMenuWnd::OnAnimationFinished()
{
    CUxPopupBaseWnd::OnAnimationFinished();
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, NULL, FALSE);
    if (!IsNoTrackingMode() && CUxPopupMenuSite::Instance().IsTrackedMenu(this))
        BecomeInputTarget();
}

void CUxPopupMenuWnd::BecomeInputTarget()
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (site.IsTrackedMenu(this))
        site.SetInputTarget(this);
}

CUxPopupMenuWnd* CUxPopupMenuWnd::GetInputTarget() const { return CUxPopupMenuSite::Instance().GetInputTarget(); }

// Gives the input back to the parent if that is still visible, otherwise to nobody. A popup that
// does not hold the input changes nothing, so closing it cannot take the input from another one.
void CUxPopupMenuWnd::ReleaseInputTarget()
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (site.GetInputTarget() == this)
        site.SetInputTarget(m_pParent && m_pParent->GetSafeHwnd() && m_pParent->IsWindowVisible() ? m_pParent : NULL);
}

// Tests the full window rectangle, so points cut away by the window region count as inside.
bool CUxPopupMenuWnd::IsPointOverWindow(CPoint ptScreen)
{
    if (GetSafeHwnd() == NULL || !IsWindowVisible())
        return false;
    CRect rc;
    GetWindowRect(&rc);
    return rc.PtInRect(ptScreen) != FALSE;
}

bool CUxPopupMenuWnd::IsTipShown() const
{
    return m_tip.GetSafeHwnd() != NULL && ::IsWindowVisible(m_tip.GetSafeHwnd());
}

void CUxPopupMenuWnd::HideTip(bool bRepaint)
{
    if (m_tip.GetSafeHwnd() == NULL)
        return;
    // The repaint runs as an immediate animation. It is left out while a popup is animated,
    // because StartAnimation would replace the site's entry.
    if (bRepaint && CUxPopupMenuSite::Instance().GetAnimatedPopup() == NULL && GetSafeHwnd())
    {
        m_nAnimation = UXANIM_IMMEDIATE;
        StartAnimation();
    }
    m_tip.Hide();
}

void CUxPopupMenuWnd::ReleaseGraphics()
{
    if (GetSafeHwnd())
    {
        KillTimer(UXTIMER_ANIMATION);
        ::SetWindowRgn(m_hWnd, NULL, FALSE);
    }
    m_shadow.Reset();
    m_shadowExclude.Reset();
    ReleaseAnimationBitmaps();
}

// Takes the highlight off the current item and closes its open submenu. Only the submenu's window
// is destroyed at once; the item keeps its child for the next opening. The codes below -1 name no
// item, so for them only the index is reset.
void CUxPopupMenuWnd::ClearCurrentItem()
{
    PopupMenuItem* p = GetItem(m_nCurrent);
    if (p)
    {
        p->nState &= ~UXMI_HIGHLIGHTED;
        if (p->pChild && p->pChild->GetSafeHwnd())
        {
            p->pChild->CloseMenu(true);
            p->pChild->DestroyWindow();
        }
    }
    m_nCurrent = -1;
}

// Arranges for the submenu of an item to open in 500 ms. A negative index only cancels, and each
// call drops the earlier wait, so one submenu at most is pending.
void CUxPopupMenuWnd::SetPendingSubMenuItem(int nIndex)
{
    if (GetSafeHwnd())
        KillTimer(UXTIMER_SUBMENU);
    m_nPendingSubMenu = nIndex;
    if (nIndex >= 0 && GetSafeHwnd())
        SetTimer(UXTIMER_SUBMENU, 500, NULL);
}

// Opens the submenu of an item: a hidden window is shown again, a missing one is created, and a
// visible one is left as it is. Items without a submenu and children that cannot open are ignored.
void CUxPopupMenuWnd::OpenSubMenu(int nIndex, bool bSelectFirst)
{
    PopupMenuItem* p = GetItem(nIndex);
    if (p == NULL || !p->IsSubMenu() || p->pChild == NULL || !p->pChild->CanOpen())
        return;
    CUxPopupMenuWnd* pChild = p->pChild;
    if (pChild->GetSafeHwnd() && !pChild->IsWindowVisible())
        pChild->ShowWindow(SW_SHOWNA);
    else if (pChild->GetSafeHwnd() == NULL)
    {
        CRect rcItem;
        GetItemRect(nIndex, &rcItem);
        // The strip to the left of the items is added, so the submenu keeps clear of the parent's
        // whole width when it opens on the left side.
        rcItem.left -= m_nLeftAreaWidth;
        ClientToScreen(&rcItem);
        DWORD dwFlags = m_dwTrackFlags & INHERITED_FLAGS;
        if (p->nState & UXMI_COMBINED_SUBMENU)
            dwFlags |= UXTPM_COMBINE_FLAT;
        pChild->m_hTarget = p->hTarget ? p->hTarget : m_hTarget;
        // Set before ShowPopup, which looks up the parents for the no-tracking mode, the expansion
        // and the window's owner.
        pChild->m_pParent = this;
        // The item's index goes along as the cookie. The submenu uses it later to see whether the
        // parent is still on this item and to select it again on the left arrow.
        if (!pChild->ShowPopup(dwFlags, rcItem.right, rcItem.top, &rcItem, nIndex, SubMenuPaintCallback, false))
            return;
    }
    if (bSelectFirst)
        pChild->SetCurrentItem(pChild->FindNextSelectable(1), false);
}

// Moves the highlight, scrolls the item into view, updates the status text and, with bOpen, opens
// its submenu. An item that is hidden or not selectable does not become current. Indexes below -1
// are area codes and are kept as they are.
void CUxPopupMenuWnd::SetCurrentItem(int nIndex, bool bOpen, bool bRepaint, bool bSelectFirstInSubMenu)
{
    // Setting the same item again skips this, so its open submenu survives.
    if (nIndex != m_nCurrent)
        ClearCurrentItem();
    PopupMenuItem* p = GetItem(nIndex);
    if (p != NULL && p->IsShown() && p->IsSelectable())
    {
        m_nCurrent = nIndex;
        p->nState |= UXMI_HIGHLIGHTED;
        if (m_nMenuFlags & UXMF_SCROLLABLE)
        {
            CRect rcItem;
            GetItemRect(nIndex, &rcItem);
            const int nTop = m_rcScrollUp.bottom, nBottom = m_rcScrollDown.top;
            if (rcItem.top < nTop)
                m_nScrollOffset += nTop - rcItem.top;
            else if (rcItem.bottom > nBottom)
                m_nScrollOffset -= rcItem.bottom - nBottom;
            if (m_nScrollOffset > 0)
                m_nScrollOffset = 0;
            const int nMin = GetMinScrollOffset();
            if (m_nScrollOffset < nMin)
                m_nScrollOffset = nMin;
        }
    }
    else if (nIndex < 0 || p == NULL)
        m_nCurrent = nIndex < -1 ? nIndex : -1;
    // The status text changes only if the item really became current and the target lies in one of
    // the program's frames.
    if (CWnd* pFrame = p != NULL && m_nCurrent == nIndex ? StatusFrameOf(m_hTarget) : NULL)
    {
        CUxCommandItem* pCommand = GetItemCommand(*p);
        // System commands are tested first, as their prompts come from the table above and not
        // from a command's status tip.
        if (p->IsCommand() && IsSystemCommand((UINT)p->nCmdID))
            pFrame->SendMessage(WM_SETMESSAGESTRING, SysCommandPrompt((UINT)p->nCmdID));
        else if (p->IsCommand() && p->nCmdID > 0 && pCommand)
            pFrame->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)(LPCSTR)pCommand->GetStatusTip());
        else
            pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    }
    // Painted at once, so the new highlight is on the screen before a submenu opens below.
    if (bRepaint && GetSafeHwnd())
    {
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        ::UpdateWindow(m_hWnd);
    }
    // While the item's edit is visible, its submenu stays closed so that it does not cover the
    // edit.
    const bool bEditShown = p != NULL && p->pEditWnd != NULL && p->pEditWnd->GetSafeHwnd()
        && p->pEditWnd->IsWindowVisible();
    if (bOpen && p != NULL && m_nCurrent == nIndex && !bEditShown)
        OpenSubMenu(nIndex, bSelectFirstInSubMenu);
}

// Hides this popup and its parents, then repaints the area they covered in the target's top window
// immediately. Otherwise remains of the menus could stay on the screen while a command runs.
void CUxPopupMenuWnd::HideWithAncestors()
{
    CRect rcCovered(0, 0, 0, 0);
    for (CUxPopupMenuWnd* p = this; p; p = p->m_pParent)
        if (p->GetSafeHwnd() && p->IsWindowVisible())
        {
            CRect rc;
            p->GetWindowRect(&rc);
            rcCovered.UnionRect(&rcCovered, &rc);
            p->ShowWindow(SW_HIDE);
        }
    HWND hTop = m_hTarget ? ::GetAncestor(m_hTarget, GA_ROOT) : NULL;
    if (hTop && !rcCovered.IsRectEmpty())
    {
        ::MapWindowPoints(NULL, hTop, (POINT*)&rcCovered, 2);
        ::RedrawWindow(hTop, &rcCovered, NULL,
            RDW_INVALIDATE | RDW_ERASE | RDW_VALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    }
}

// Ends the tracking with a choice; nCmdID 0 means cancelled. The result is stored, the command
// looked up, the menus hidden and their closing posted, and the command is delivered last. Without
// delivery allowed by the root, the caller still gets the id through the result.
void CUxPopupMenuWnd::EndTracking(UINT nCmdID, HWND hTarget, PopupMenuItem* pItem)
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (UINT* pResult = site.GetResult())
        *pResult = nCmdID;
    CUxPopupMenuWnd* pRoot = GetRootMenu();
    // Only the root's flag decides, whichever submenu the choice was made in.
    const bool bDeliver = !(pRoot->m_dwTrackFlags & UXTPM_NO_DELIVERY);
    if (hTarget == NULL)
        hTarget = m_hTarget;
    CUxCommandItem* pCommand = NULL;
    if (bDeliver && nCmdID != 0)
    {
        CUxCommandManager* pManager = UxCommandManager();
        LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(hTarget);
        // A target without a profile gives no command: the result is stored and the menus close,
        // but nothing is delivered.
        pCommand = lpszProfile ? pManager->GetCommand(lpszProfile, nCmdID) : NULL;
        if (pCommand && pItem)
            pCommand->m_strMenuText = pItem->strText;
    }
    const bool bNoTracking = IsNoTrackingMode();
    HideWithAncestors();
    if (CUxPopupMenuWnd* pTop = site.GetTopMenu())
        if (pTop->GetSafeHwnd())
            pTop->PostMessage(WM_CLOSE);
    CancelToolbarTracking();
    // Only locals are used from here on. A command that pumps messages, say for a dialog, can let
    // the posted WM_CLOSE delete this menu before Deliver returns. The target is checked too, as
    // it may be gone by now.
    if (!bNoTracking && pCommand && ::IsWindow(hTarget))
    {
        pCommand->Deliver(hTarget, false);
        if (CUxSoundPlayer* p = CUxSoundPlayer::Instance())
            p->PlaySound(UXSOUND_MENU_COMMAND);
    }
}

// Closes the open submenus and drops this popup's tip, graphics and input. With bNoPost the caller
// destroys the window right afterwards; without it the window is hidden and WM_CLOSE posted, so a
// handler of this popup can still return normally.
void CUxPopupMenuWnd::CloseMenu(bool bNoPost)
{
    const bool bNoTracking = IsNoTrackingMode();
    CWinApp* pApp = AfxGetApp();
    if (CWnd* pFrame = pApp && pApp->m_pMainWnd ? StatusFrameOf(pApp->m_pMainWnd->GetSafeHwnd()) : NULL)
        pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    if (!bNoTracking)
    {
        HideTip();
        ReleaseGraphics();
        ReleaseInputTarget();
    }
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        item.nState &= ~UXMI_HIGHLIGHTED;
        if (item.pChild && item.pChild->GetSafeHwnd())
        {
            item.pChild->CloseMenu(true);
            item.pChild->DestroyWindow();
        }
    }
    m_nCurrent = -1;
    if (!bNoPost && GetSafeHwnd())
    {
        ShowWindow(SW_HIDE);
        // A popup without tracking is only hidden and keeps its window.
        if (!bNoTracking)
            PostMessage(WM_CLOSE);
        if (m_nMenuFlags & UXMF_ROOT)
            CancelToolbarTracking();
    }
}

// Finds where a key leads. Direction 1 gives the current item or else the first, 2 goes down, 3
// up, and 4 and 5 are the page keys. The answer is an index, UXHT_EXPAND if hidden items should be
// shown first, or -1 for no move.
int CUxPopupMenuWnd::FindNextSelectable(int nDirection)
{
    EnsureDisplayUpdated();
    const int n = (int)m_items.GetSize();
    auto ok = [&](int i) { return m_items[i].IsShown() && m_items[i].IsSelectable(); };
    const bool bHidden = (m_nMenuFlags & UXMF_HIDDEN_ITEMS) != 0;
    bool bAny = false;
    for (int i = 0; i < n; i++)
        bAny = bAny || ok(i);
    // Nothing can be selected but items are hidden, so the only useful step is to expand.
    if (!bAny && bHidden && !(m_nMenuFlags & UXMF_EXPANDED))
        return UXHT_EXPAND;
    int nFirst = -1;
    for (int i = 0; i < n && nFirst < 0; i++)
        if (ok(i))
            nFirst = i;
    if (nDirection == 1)
        return m_nCurrent >= 0 ? m_nCurrent : nFirst;
    // With nothing current, the up and page keys also start at the first item.
    if (m_nCurrent < 0)
        return nFirst >= 0 ? nFirst : (bHidden ? UXHT_EXPAND : -1);
    if (nDirection == 4 || nDirection == 5)
        return -1;
    if (nDirection == 2)
    {
        for (int i = m_nCurrent + 1; i < n; i++)
            if (ok(i))
                return i;
        // Going down past the last item offers the hidden items before wrapping; going up wraps
        // straight away. In items 0 to 4 without hidden ones, down from 4 starts again at 0.
        if (bHidden)
            return UXHT_EXPAND;
        for (int i = 0; i < m_nCurrent; i++)
            if (ok(i))
                return i;
        return -1;
    }
    if (nDirection == 3)
    {
        for (int i = m_nCurrent - 1; i >= 0; i--)
            if (ok(i))
                return i;
        for (int i = n - 1; i > m_nCurrent; i--)
            if (ok(i))
                return i;
        return -1;
    }
    return -1;
}

// Begins scrolling in the area under the cursor. The area code becomes m_nCurrent, and the step is
// positive for up because the offset runs from a negative value towards 0.
void CUxPopupMenuWnd::StartScrolling(int nArea)
{
    SetPendingSubMenuItem(-1);
    // Has to come before the area code is stored, since it closes the submenu of the old item and
    // resets m_nCurrent.
    ClearCurrentItem();
    m_nCurrent = nArea;
    m_nScrollStep = nArea == UXHT_SCROLL_UP ? 5 : -5;
    if (GetSafeHwnd())
    {
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        SetTimer(UXTIMER_SCROLL, 15, NULL);
    }
    BecomeInputTarget();
}

void CUxPopupMenuWnd::EndScrolling()
{
    if (GetSafeHwnd())
        KillTimer(UXTIMER_SCROLL);
    m_nScrollStep = 0;
    // Only an area code is reset; an item that became current in the meantime stays selected.
    if (m_nCurrent < -1)
        m_nCurrent = -1;
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, NULL, FALSE);
}

// One step of 5 pixels for each timer tick. The cursor is looked up anew each time, so scrolling
// stops when it leaves the areas and turns round when it moves to the other one.
void CUxPopupMenuWnd::ScrollTick()
{
    SetPendingSubMenuItem(-1);
    if (PopupMenuItem* p = GetItem(m_nCurrent))
        if (p->pChild && p->pChild->GetSafeHwnd())
        {
            p->pChild->CloseMenu(true);
            p->pChild->DestroyWindow();
        }
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    m_nScrollStep = m_rcScrollUp.PtInRect(pt) ? 5 : m_rcScrollDown.PtInRect(pt) ? -5 : 0;
    if (m_nScrollStep == 0)
    {
        EndScrolling();
        return;
    }
    m_nScrollOffset += m_nScrollStep;
    const int nMin = GetMinScrollOffset();
    // The end is clamped: from -7 the offset goes to -2, then to 3, which becomes 0 and ends the
    // scrolling.
    if (m_nScrollOffset >= 1)
    {
        m_nScrollOffset = 0;
        EndScrolling();
        return;
    }
    if (m_nScrollOffset < nMin)
    {
        m_nScrollOffset = nMin;
        EndScrolling();
        return;
    }
    ::InvalidateRect(m_hWnd, NULL, FALSE);
}

// Shows the hidden items. If the size stays the same a repaint is enough; otherwise the window is
// hidden, measured again, moved and unfolded with an animation. It does nothing while a popup is
// animated.
void CUxPopupMenuWnd::Expand()
{
    SetPendingSubMenuItem(-1);
    HideTip();
    if (CUxPopupMenuSite::Instance().GetAnimatedPopup() != NULL || IsTipShown())
        return;
    const CSize szOld(m_nContentWidth, m_nContentHeight);
    m_nMenuFlags |= UXMF_EXPANDED;
    UpdateDisplayedItems();
    if (GetSafeHwnd() == NULL)
        return;
    if (szOld == CSize(m_nContentWidth, m_nContentHeight))
    {
        CalcScrollAreas();
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        ::UpdateWindow(m_hWnd);
    }
    else
    {
        CRect rcOld;
        GetWindowRect(&rcOld);
        ::SetWindowRgn(m_hWnd, NULL, FALSE);
        // The old menu must be off the screen and the window behind it repainted before
        // CaptureBackground runs, or the old menu would become part of the captured background.
        ShowWindow(SW_HIDE);
        HWND hTop = m_hTarget ? ::GetAncestor(m_hTarget, GA_ROOT) : NULL;
        if (hTop)
        {
            ::MapWindowPoints(NULL, hTop, (POINT*)&rcOld, 2);
            ::RedrawWindow(hTop, &rcOld, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
        // Shadow and animation bitmaps belong to the old size and must go before the new rectangle
        // is used.
        ReleaseGraphics();
        const CRect rc = CalcWindowRect();
        CaptureBackground(rc);
        ::SetWindowPos(m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE);
        if (m_rgnWindow.GetSafeHandle())
        {
            HRGN hCopy = ::CreateRectRgn(0, 0, 0, 0);
            ::CombineRgn(hCopy, (HRGN)m_rgnWindow.GetSafeHandle(), NULL, RGN_COPY);
            ::SetWindowRgn(m_hWnd, hCopy, FALSE);
        }
        CalcScrollAreas();
        m_nSoundAfterAnimation = UXSOUND_MENU_POPUP;
        m_nAnimation = UXANIM_UNFOLD;
        StartAnimation();
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Sent after the window has its new place, so the receiver finds the menu already expanded.
    if (m_hTarget)
        ::SendMessage(m_hTarget, g_nMsgUxPopupMenuNotifyMenuExpanded, 0, (LPARAM)this);
}

// Handles the submenu, scroll and expand timers and returns false for others.
bool CUxPopupMenuWnd::OnPopupTimer(UINT_PTR nTimer)
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (nTimer == UXTIMER_SUBMENU)
    {
        // The timer is left running here, so the submenu gets another try 500 ms later, when the
        // animation may be over.
        if (site.GetAnimatedPopup() != NULL)
            return true;
        if (GetSafeHwnd())
            KillTimer(UXTIMER_SUBMENU);
        const int nPending = m_nPendingSubMenu;
        m_nPendingSubMenu = -1;
        if (!site.IsBusy() && nPending >= 0)
        {
            CRect rc;
            CPoint pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            // The submenu opens only if the cursor still rests on its item; otherwise the wait is
            // simply forgotten.
            if (GetItemRect(nPending, &rc) && rc.PtInRect(pt))
                SetCurrentItem(nPending, true);
        }
        return true;
    }
    if (nTimer == UXTIMER_SCROLL)
    {
        ScrollTick();
        return true;
    }
    if (nTimer == UXTIMER_EXPAND)
    {
        // OnMouseMove starts the count at 1, which the first tick turns into 0 and then 50. The
        // limit is passed at 1500, on the 30th tick, so with a 30 ms timer the menu expands after
        // about 0.9 seconds.
        if (m_nExpandHover < 2)
            m_nExpandHover = 0;
        m_nExpandHover += 50;
        if (m_nExpandHover > 1499)
        {
            if (GetSafeHwnd())
                KillTimer(UXTIMER_EXPAND);
            m_nExpandHover = 0;
            CPoint pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            if ((m_nMenuFlags & UXMF_HIDDEN_ITEMS) && !(m_nMenuFlags & UXMF_EXPANDED)
                && site.GetAnimatedPopup() == NULL && m_rcExpand.PtInRect(pt))
                Expand();
        }
        return true;
    }
    return false;
}

// While this holds, the mouse and key handlers take the input without acting on it, so nothing
// changes a menu that is animated or whose tracking is ending.
bool CUxPopupMenuWnd::IsSwallowingInput()
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    return !IsAnimationFinished() || site.IsBusy() || site.GetTopMenu() == NULL || site.GetAnimatedPopup() != NULL;
}

bool CUxPopupMenuWnd::OnMouseWheel(int, CPoint, bool* pbPass)
{
    *pbPass = false;
    return true;
}

// Returns true if the menu has dealt with the move; pbPass tells the caller to let the message go
// on to the window under the cursor. A popup the cursor has left asks its parent, and so up the
// chain.
bool CUxPopupMenuWnd::OnMouseMove(CPoint pt, bool* pbPass)
{
    *pbPass = false;
    if (IsSwallowingInput())
        return true;
    CPoint ptScreen(pt);
    ClientToScreen(&ptScreen);
    if (SelectEditUnder(ptScreen))
    {
        *pbPass = true;   // the edit gets the mouse
        return false;
    }
    // While the user types in an edit, moving the mouse over other items must not take the
    // selection away.
    if (FocusedEditItem() >= 0)
        return true;
    if (!IsPointOverWindow(ptScreen))
    {
        if (m_pParent && m_pParent->GetSafeHwnd())
        {
            CPoint ptParent(ptScreen);
            m_pParent->ScreenToClient(&ptParent);
            bool bPass = false;
            // m_lCookie is the parent's item that opened this popup. If the parent took the move
            // and is now on something else, this popup closes; over its own item it stays open.
            if (m_pParent->OnMouseMove(ptParent, &bPass) && m_pParent->m_nCurrent != m_lCookie)
            {
                CloseMenu(false);
                return true;
            }
        }
        *pbPass = true;
        return false;
    }
    const int nHit = HitTest(pt);
    if (nHit == UXHT_EXPAND)
    {
        ClearCurrentItem();
        BecomeInputTarget();
        if (m_nExpandHover == 0)
        {
            // The value 1 marks that the hover has begun, so further moves over the entry do not
            // restart the timer.
            m_nExpandHover = 1;
            SetTimer(UXTIMER_EXPAND, 30, NULL);
        }
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        return true;
    }
    if (m_nExpandHover != 0)
    {
        KillTimer(UXTIMER_EXPAND);
        m_nExpandHover = 0;
    }
    if (nHit == UXHT_SCROLL_UP || nHit == UXHT_SCROLL_DOWN)
    {
        if (m_nScrollStep == 0)
            StartScrolling(nHit);
        return true;
    }
    PopupMenuItem* p = GetItem(nHit);
    // Only a change of item counts. Moves within the same item restart neither the submenu wait
    // nor the delay of the tip.
    if (p != NULL && p->IsSelectable() && nHit != m_nCurrent)
    {
        SetPendingSubMenuItem(-1);
        BecomeInputTarget();
        SetCurrentItem(nHit, false);
        if (p->IsSubMenu())
        {
            HideTip();
            if (p->pChild && p->pChild->GetSafeHwnd() == NULL)
                SetPendingSubMenuItem(nHit);
        }
        else if (GetInputTarget() == this)
        {
            CUxCommandItem* pCommand = GetItemCommand(*p);
            if (pCommand && !pCommand->GetStatusTip().IsEmpty())
            {
                CRect rc;
                GetItemRect(nHit, &rc);
                ClientToScreen(&rc);
                m_tip.SetText(pCommand->GetStatusTip());
                m_tip.Show(this, rc);
            }
            else
                HideTip();
        }
        return true;
    }
    if (p == NULL && nHit == UXHT_NONE && m_nCurrent >= 0)
    {
        PopupMenuItem* pCurrent = GetItem(m_nCurrent);
        // In a gap between items the highlight goes, unless the current item's submenu is open;
        // removing it would close that submenu.
        if (pCurrent && !(pCurrent->pChild && pCurrent->pChild->GetSafeHwnd()))
        {
            SetPendingSubMenuItem(-1);
            SetCurrentItem(-1, false);
        }
    }
    return true;
}

// Chooses an item by keyboard. A submenu opens with its first item selected and takes the input, a
// toggle leaves the menu open, and pfnChoose can end the choice by returning true. Otherwise the
// tracking ends with the command; with no item passed, the command's menu text stays unchanged.
void CUxPopupMenuWnd::ActivateItem(int nIndex)
{
    PopupMenuItem* p = GetItem(nIndex);
    if (p == NULL || !p->IsSelectable())
        return;
    if (p->IsSubMenu())
    {
        SetCurrentItem(nIndex, true, true, true);
        if (p->pChild && p->pChild->GetSafeHwnd())
            p->pChild->BecomeInputTarget();
        return;
    }
    if (p->IsToggle())
    {
        p->pfnToggle(this, p);
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        return;
    }
    if (p->pfnChoose && p->pfnChoose(this, p))
        return;
    EndTracking((UINT)p->nCmdID, p->hTarget ? p->hTarget : m_hTarget, NULL);
}

// Acts when a button is released; a press inside the menu is only swallowed. The return value and
// pbPass work as in OnMouseMove.
bool CUxPopupMenuWnd::OnMouseClick(UINT nMessage, CPoint pt, bool* pbPass)
{
    *pbPass = false;
    if (IsSwallowingInput())
        return true;
    const bool bUp = nMessage == WM_NCLBUTTONUP || nMessage == WM_LBUTTONUP || nMessage == WM_RBUTTONUP
        || nMessage == WM_MBUTTONUP || nMessage == WM_NCRBUTTONUP || nMessage == WM_NCMBUTTONUP;
    CPoint ptScreen(pt);
    ClientToScreen(&ptScreen);
    if (SelectEditUnder(ptScreen))
    {
        *pbPass = true;   // the edit gets the mouse
        return false;
    }
    if (!IsPointOverWindow(ptScreen))
    {
        // A click on the tip belongs to the menu and must not count as a click outside.
        if (m_tip.GetSafeHwnd() && ::WindowFromPoint(ptScreen) == m_tip.GetSafeHwnd())
            return true;
        if (m_pParent && m_pParent->GetSafeHwnd())
        {
            CPoint ptParent(ptScreen);
            m_pParent->ScreenToClient(&ptParent);
            bool bPass = false;
            if (m_pParent->OnMouseClick(nMessage, ptParent, &bPass) && !bPass)
            {
                // The parent has used the click. Its handling may already have destroyed this
                // window, so that is checked before closing.
                if (GetSafeHwnd())
                    CloseMenu(false);
                return true;
            }
        }
        else if ((m_nMenuFlags & UXMF_ROOT) && nMessage == WM_NCLBUTTONUP)
            CloseMenu(false);
        return false;
    }
    bool bOnEditButton = false;
    const int nHit = HitTest(pt, NULL, &bOnEditButton);
    if (bUp && (nHit == UXHT_SCROLL_UP || nHit == UXHT_SCROLL_DOWN))
    {
        StartScrolling(nHit);
        return true;
    }
    if (bUp && nHit == UXHT_EXPAND)
    {
        if ((m_nMenuFlags & UXMF_HIDDEN_ITEMS) && !(m_nMenuFlags & UXMF_EXPANDED))
            Expand();
        return true;
    }
    PopupMenuItem* p = GetItem(nHit);
    if (p == NULL)
    {
        if (bUp && nMessage == WM_NCLBUTTONUP)
            CloseMenu(false);
        return true;
    }
    if (!bUp || !p->IsSelectable())
        return true;
    // A click on the button beside the edit does not start editing; it goes on to the steps below,
    // so pfnChoose can handle it.
    if (p->IsInPlaceEdit() && !IsContextHelpMode() && !bOnEditButton)
    {
        SetCurrentItem(nHit, false);
        ShowItemEdit(nHit);
        return true;
    }
    if (p->IsSubMenu())
    {
        // A submenu that is already open stays open on a second click.
        if (!(p->pChild && p->pChild->GetSafeHwnd()))
            SetCurrentItem(nHit, true);
        return true;
    }
    if (p->IsToggle())
    {
        p->pfnToggle(this, p);
        ::InvalidateRect(m_hWnd, NULL, FALSE);
        return true;
    }
    if (p->pfnChoose && p->pfnChoose(this, p))
        return true;
    EndTracking((UINT)p->nCmdID, p->hTarget ? p->hTarget : m_hTarget, p);
    return true;
}

// Handles a key for the popup that has the input. With the focus in an item's edit only a few keys
// are kept and the rest pass to the edit. Otherwise the navigation keys are handled first, and the
// remaining ones are matched against the items' mnemonics.
bool CUxPopupMenuWnd::OnKey(UINT nChar, UINT, UINT, bool* pbPass)
{
    *pbPass = false;
    if (IsSwallowingInput())
        return true;
    const bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0, bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0,
               bAlt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    const int nEditItem = FocusedEditItem();
    if (nEditItem >= 0)
    {
        // the focus is in an item's edit: the menu keeps only Alt and
        // Escape and turns the clipboard keys into the edit's messages
        HWND hEdit = ::GetFocus();
        // The order of the tests matters: Shift+Delete has to be recognized as cut before plain
        // Delete removes the selection. Alt posts its message, so the tracking ends only after
        // this handler has returned.
        UINT nEditMsg = 0;
        if (bAlt || nChar == VK_MENU)
            ::PostMessage(m_hWnd, WM_CANCELMODE, 0, 0);
        else if (nChar == VK_ESCAPE)
            ::SetFocus(m_hWnd);
        else if ((bCtrl && nChar == VK_INSERT) || (bCtrl && nChar == 'C'))
            nEditMsg = WM_COPY;
        else if ((bShift && nChar == VK_INSERT) || (bCtrl && nChar == 'V'))
            nEditMsg = WM_PASTE;
        else if ((bShift && nChar == VK_DELETE) || (bCtrl && nChar == 'X'))
            nEditMsg = WM_CUT;
        else if (nChar == VK_DELETE)
            nEditMsg = g_nMsgUxInPlaceEditDeleteSelection;
        else if (bCtrl && nChar == 'A')
            nEditMsg = g_nMsgUxInPlaceEditSelectAll;
        else
        {
            *pbPass = true;
            return false;
        }
        if (nEditMsg != 0)
            ::SendMessage(hEdit, nEditMsg, 0, 0);
        return true;
    }
    switch (nChar)
    {
    case VK_RETURN:
        // Enter on an item with an edit starts editing. If the edit cannot be shown, the item is
        // activated like others.
        if (PopupMenuItem* pCurrent = GetItem(m_nCurrent))
            if (pCurrent->IsInPlaceEdit() && ShowItemEdit(m_nCurrent))
                return true;
        ActivateItem(m_nCurrent);
        return true;
    case VK_RIGHT:
    {
        PopupMenuItem* p = GetItem(m_nCurrent);
        if (p && p->IsSubMenu() && p->pChild && p->pChild->GetSafeHwnd() == NULL)
        {
            SetCurrentItem(m_nCurrent, true, true, true);
            // The submenu may fail to open; the input moves only to one that has a window.
            if (p->pChild->GetSafeHwnd())
                p->pChild->BecomeInputTarget();
        }
        else if (g_bMenuTracking && m_hTarget)
            ::PostMessage(m_hTarget, g_nMsgUxPopupMenuPopupNext, 0, (LPARAM)this);
        return true;
    }
    case VK_LEFT:
        if (m_pParent)
        {
            CUxPopupMenuWnd* pParent = m_pParent;
            // The cookie holds the index OpenSubMenu passed, so the parent selects the item this
            // popup came from. It is selected without bOpen, or the submenu would open again at
            // once.
            const int nItem = (int)m_lCookie;
            CloseMenu(true);
            DestroyWindow();
            pParent->SetCurrentItem(nItem, false);
            pParent->BecomeInputTarget();
        }
        else if (g_bMenuTracking && m_hTarget)
            ::PostMessage(m_hTarget, g_nMsgUxPopupMenuPopupPrev, 0, (LPARAM)this);
        return true;
    case VK_MENU:
    case VK_ESCAPE:
        EndTracking(0);
        return true;
    case VK_SPACE:
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    {
        if (nChar == VK_DOWN && bCtrl && (m_nMenuFlags & UXMF_HIDDEN_ITEMS))
        {
            Expand();
            return true;
        }
        const int nDir = nChar == VK_UP ? 3 : nChar == VK_DOWN ? 2 : nChar == VK_PRIOR ? 4 : 5;
        const int nOld = m_nCurrent;
        const int n = FindNextSelectable(nDir);
        if (n == UXHT_EXPAND)
        {
            Expand();
            // After expanding, the search goes on behind the old position: from item 3 it starts
            // at 4, and with nothing selected, -1, it starts at 0.
            for (int i = nOld + 1; i < m_items.GetSize(); i++)
                if (m_items[i].IsShown() && m_items[i].IsSelectable())
                {
                    SetCurrentItem(i, false);
                    break;
                }
        }
        else if (n >= 0 && n != m_nCurrent)
            SetCurrentItem(n, false);
        return true;
    }
    }
    // Mnemonics are typed without modifiers here; combinations with Shift, Ctrl or Alt are
    // swallowed.
    if (bShift || bCtrl || bAlt)
        return true;
    BYTE keys[256];
    ::GetKeyboardState(keys);
    WORD wChar = 0;
    // Only a key that yields exactly one character counts; dead keys and keys without a character
    // give other results.
    if (::ToAsciiEx(nChar, ::MapVirtualKey(nChar, 0), keys, &wChar, 0, ::GetKeyboardLayout(0)) != 1)
        return true;
    const char ch = (char)wChar;
    const int nFound = FindItemByMnemonic(ch, m_nCurrent);
    if (nFound < 0)
    {
        const PopupMenuItem* pCurrent = GetItem(m_nCurrent);
        char sz[2] = {ch, 0};
        ::CharUpperA(sz);
        // If the search finds nothing, the current item itself may still carry the letter. The
        // character is made upper case for the comparison with chMnemonic.
        if (pCurrent && pCurrent->chMnemonic == sz[0])
            ActivateItem(m_nCurrent);
        return true;
    }
    // A second search shows whether the letter is unique. If item 1 is found and the search from
    // there gives 4, item 1 is only selected and the next press can move on; if it gives 1 again
    // or nothing, item 1 is activated.
    const int nOther = FindItemByMnemonic(ch, nFound);
    if (nOther == nFound || nOther < 0)
        ActivateItem(nFound);
    else
        SetCurrentItem(nFound, true);
    return true;
}

// Paints straight away instead of waiting for WM_PAINT. The raising methods need this, as they
// move windows with SWP_NOREDRAW.
void CUxPopupMenuWnd::RepaintNow()
{
    if (GetSafeHwnd() == NULL)
        return;
    CClientDC dc(this);
    PaintPopup(dc, true);
}

void CUxPopupMenuWnd::RaiseWithSubMenus()
{
    if (GetSafeHwnd() == NULL)
        return;
    const PopupMenuItem* p = GetItem(m_nCurrent);
    if (p && p->pChild && p->pChild->GetSafeHwnd() && p->pChild->IsWindowVisible())
        p->pChild->RaiseWithSubMenus();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE);
    RepaintNow();
}

// Brings a whole chain of untracked popups to the front without activating it. Each parent is
// placed directly behind the popup it opened, so the submenus stay on top.
void CUxPopupMenuWnd::RaiseWithAncestors()
{
    RaiseWithSubMenus();
    HWND hAbove = m_hWnd;
    for (CUxPopupMenuWnd* p = m_pParent; p != NULL && p->GetSafeHwnd(); p = p->m_pParent)
    {
        ::SetWindowPos(p->m_hWnd, hAbove, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE);
        p->RepaintNow();
        hAbove = p->m_hWnd;
    }
}

BOOL CUxPopupMenuWnd::DestroyWindow()
{
    // Must run while the menu still has its window, because DestroyInPlaceEdits recognizes its own
    // edits as children of m_hWnd.
    DestroyInPlaceEdits();
    return CUxPopupBaseWnd::DestroyWindow();
}

LRESULT CUxPopupMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Compared outside the switch, because the number comes from a call at run time and cannot be
    // a case label.
    if (message == UxDescribePopupItemsMessage())
        return DescribeItems((HWND)wParam);
    switch (message)
    {
    case WM_ACTIVATEAPP:
        // The user has switched to another program, so the menu closes.
        if (!wParam)
            CloseMenu(false);
        break;
    case WM_CANCELMODE:
        if (!IsNoTrackingMode())
        {
            CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
            CancelToolbarTracking();
            if (site.IsTrackedMenu(this) && !site.IsBusy())
            {
                site.Done();   // deletes this menu's tree: nothing may follow
                return 0;
            }
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (IsNoTrackingMode())
        {
            // A popup without tracking is brought to the front by a click but does not take the
            // activation from the program's window.
            RaiseWithAncestors();
            return MA_NOACTIVATE;
        }
        break;
    case WM_DESTROY:
        // the edits go with the window (and delete themselves)
        for (int i = 0; i < m_items.GetSize(); i++)
            m_items[i].pEditWnd = NULL;
        break;
    case WM_SHOWWINDOW:
        if (wParam && IsNoTrackingMode())
            ::InvalidateRect(m_hWnd, NULL, FALSE);
        break;
    case WM_SETCURSOR:
        // Over a child window, such as an edit, wParam names that child, and the message goes to
        // the base class instead.
        if (!IsContextHelpMode() && (HWND)wParam == m_hWnd)
        {
            CPoint pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            bool bInEdit = false;
            const PopupMenuItem* p = GetItem(HitTest(pt, &bInEdit));
            const bool bBeam = p && bInEdit && (p->nEditFlags & UXME_EDITABLE);
            ::SetCursor(::LoadCursor(NULL, bBeam ? IDC_IBEAM : IDC_ARROW));
            return TRUE;
        }
        break;
    }
    return CUxPopupBaseWnd::WindowProc(message, wParam, lParam);
}

// The last step of closing a tracked root, whether by a posted WM_CLOSE or by its owner's end. The
// target is told first, while the pointer in the message is still valid, and then the site ends
// the tracking. Submenus and untracked popups do nothing here and stay with their owners.
void CUxPopupMenuWnd::PostNcDestroy()
{
    if ((m_nMenuFlags & UXMF_ROOT) && !IsNoTrackingMode())
    {
        if (m_hTarget && ::IsWindow(m_hTarget))
            ::SendMessage(m_hTarget, g_nMsgUxPopupMenuNotifyMenuClosed, 0, (LPARAM)this);
        CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
        // If the site is busy or holds another menu, this object is not its to end here.
        // TrackPopupMenu relies on that when showing fails: it clears the top menu so that the
        // caller keeps the object.
        if (!site.IsBusy() && site.GetTopMenu() == this)
            site.Done();   // deletes this object
    }
}
