/*
 * Shows a frame's menu as a toolbar: the menu's items become buttons, built from the document menu
 * if there is one and from the frame's own otherwise. In an MDI frame a hook on the frame, its
 * client and the active child keeps the bar in step with that child, and a group of window buttons
 * comes and goes with it. Rebuilding and child changes are put off by posted messages, with two
 * pending flags merging repeated requests. Opening a button's menu is posted too; its handler
 * either opens the menu or just marks the button, which is called flat tracking here.
 */
#include "uilib/docking/UxMenuControlBar.h"
#include "uilib/docking/UxBarMdiRightButton.h"
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/docking/UxBarNcAreaButtonMenu.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxDockBar.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "base/RegisteredMessages.h"
#include "fw/MDIFrameWnd.h"
#include "fw/MDIChildWnd.h"
#include <windowsx.h>

IMPLEMENT_DYNCREATE(CUxMenuControlBar, CUxToolControlBar)

bool CUxMenuControlBar::g_bIgnoreAltUp = false;

namespace {
// These are not running timers: the ids travel in WM_TIMER messages posted once by
// PostSyncActiveMdiChild and PostUpdateMenuBar, so there is nothing to stop.
const UINT_PTR TIMER_SYNC_CHILD = 13;
const UINT_PTR TIMER_UPDATE_MENU = 14;
}

CUxMenuControlBar::CUxMenuControlBar()
    : m_nWindowButtonsCmdID(0), m_hWndHooked(NULL), m_bFlatTracking(0), m_bSysMenuTracking(0),
      m_bTrackingReserved(0), m_nFlatTrackingIndex(-1), m_nOldFlatTrackingIndex(-1), m_bMdiApp(0),
      m_bMultiRowLayout(1), m_bSyncPending(0), m_bUpdatePending(0), m_bOptReserved(0)
{
    // The hook reports to the bar through this pointer, so it is set before a window is hooked.
    m_Hook.m_pBar = this;
    m_bNoClientDrag = 1;
}

CUxMenuControlBar::~CUxMenuControlBar()
{
    RemoveAllButtons();
    // The hook points back to this bar, so the windows still hooked are released before the bar
    // goes. Passing TRUE to HookWindow takes the hook off.
    CList<HWND, HWND> list;
    m_Hook.GetHookedWindows(list);
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        m_Hook.HookWindow(list.GetNext(pos), TRUE);
    // The document menu is only borrowed and is let go; the frame menu is owned and is destroyed.
    m_menuDoc.Detach();
    m_menuFrame.DestroyMenu();
}

// ---- queries ------------------------------------------------------------

CFrameWnd* CUxMenuControlBar::GetFrame() const { return IsChildMode() ? NULL : GetDockingFrame(); }

// NULL in child mode, outside an MDI frame, and until OnCreateBar has set m_bMdiApp.
HWND CUxMenuControlBar::GetMdiClient() const
{
    CFrameWnd* pFrame = GetFrame();
    if (!m_bMdiApp || pFrame == NULL || !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return NULL;
    return ((CMDIFrameWnd*)pFrame)->m_hWndMDIClient;
}

CWnd* CUxMenuControlBar::GetActiveMdiChild(BOOL* pbMaximized) const
{
    // Without an MDI client *pbMaximized is not written, so callers set it to FALSE beforehand.
    HWND hClient = GetMdiClient();
    if (hClient == NULL)
        return NULL;
    BOOL bMax = FALSE;
    // WM_MDIGETACTIVE returns the child and writes its maximized state through lParam.
    HWND hChild = (HWND)::SendMessage(hClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMax);
    if (pbMaximized != NULL)
        *pbMaximized = bMax;
    // FromHandle may return a temporary object, so the pointer must not be stored;
    // SyncActiveMdiChild keeps the window handle instead.
    return hChild != NULL && ::IsWindow(hChild) ? CWnd::FromHandle(hChild) : NULL;
}

HMENU CUxMenuControlBar::GetCurrentMenu() const
{
    if (m_menuDoc.GetSafeHmenu() != NULL)
        return m_menuDoc.GetSafeHmenu();
    return m_menuFrame.GetSafeHmenu();
}

CWnd* CUxMenuControlBar::GetMenuTargetWindow(BOOL* pbMaximized)
{
    if (m_bMdiApp)
        return GetActiveMdiChild(pbMaximized);
    CFrameWnd* pFrame = GetFrame();
    (void)pFrame;
    return NULL;
}

bool CUxMenuControlBar::IsWindowButton(const CUxBarButton* p) const
{
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CUxBarMdiRightButton));
}

// The group is the last button, or the last but one when a single-row bar ends with its right
// button. With 8 buttons and the right button at index 7, the group is found at 6. Returns -1 if
// there is none.
int CUxMenuControlBar::GetWindowButtonsIndex() const
{
    const int n = GetButtonsCount();
    if (n > 0 && IsWindowButton(m_buttons[n - 1]))
        return n - 1;
    if (n > 1 && !m_bMultiRowLayout && IsWindowButton(m_buttons[n - 2]))
        return n - 2;
    return -1;
}

bool CUxMenuControlBar::HasDocIconButton() const
{
    return GetButtonsCount() > 0 && m_buttons[0]->IsKindOf(RUNTIME_CLASS(CUxBarMdiDocButton)) &&
        !IsWindowButton(m_buttons[0]);
}

// The order of the tests matters: a child or floating bar is refused first, then holding a whole
// row wins over an option that is switched off.
bool CUxMenuControlBar::IsMultiRowLayout() const
{
    if (IsChildMode() || IsFloating())
        return false;
    if (HoldsWholeRow())
        return true;
    return m_bMultiRowLayout != 0;
}

void CUxMenuControlBar::GetLayoutMargins(RECT* pRect, bool)
{
    ::SetRect(pRect, 0, 1, 0, -1);
}

CUxBarButton* CUxMenuControlBar::OnCreateBarRightBtn()
{
    // UpdateMenuBar stores this answer in m_pRightBtn, so a bar with the multi-row option has no
    // right button there.
    if (m_bMultiRowLayout)
        return NULL;
    return CUxToolControlBar::OnCreateBarRightBtn();
}

void CUxMenuControlBar::InitNcButtons()
{
    // Repeated calls must not add a second button.
    if (m_arrNcButtons.GetSize() != 0)
        return;
    m_arrNcButtons.Add(new CUxBarNcAreaButtonMenu(this));
}

void CUxMenuControlBar::SetMdiWindowPopupName(LPCTSTR lpszName)
{
    // UpdateMenuBar strips the menu titles in the same way before comparing, so "&Window" here
    // matches a title "&Window" or "Window". NULL or an empty name turns the matching off.
    m_sMdiWindowPopupName = lpszName != NULL ? lpszName : "";
    m_sMdiWindowPopupName.Remove('&');
    m_sMdiWindowPopupName.Trim();
}

bool CUxMenuControlBar::GetWindowButtonsInfo(UxWindowButtonsInfo& info, CUxBarButton* pButton, bool bHorz)
{
    if (pButton == NULL || !IsWindowButton(pButton))
        return false;
    return ((CUxBarMdiRightButton*)pButton)->GetInfo(info, bHorz);
}

// ---- building -----------------------------------------------------------

BOOL CUxMenuControlBar::LoadMenuBar(UINT nResourceID)
{
    m_menuDoc.Detach();
    m_menuFrame.DestroyMenu();
    if (m_pDockSite != NULL && GetSafeHwnd() == NULL)
        return FALSE;
    if (!m_menuFrame.LoadMenu(nResourceID))
        return FALSE;
    // The commands are registered before the buttons are built, since UpdateMenuBar looks plain
    // items up by their id.
    if (!UxCommandManager()->UpdateFromMenu(UxCommandManager()->ProfileNameFromWnd(GetSafeHwnd()),
            m_menuFrame.GetSafeHmenu(), false, true, true))
        return FALSE;
    return UpdateMenuBar(true);
}

// Rebuilds the bar from nothing: old buttons and temporary commands go, one button is made per
// usable menu item, then the right button and, in an MDI frame, the window buttons are added.
BOOL CUxMenuControlBar::UpdateMenuBar(bool bDoRecalcLayout)
{
    RemoveAllButtons();
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(GetSafeHwnd());
    // Drops the commands made for submenu titles by the previous build; without this each rebuild
    // would add more of them.
    pManager->RemoveCommandsByFlags(lpszProfile, UXCMD_TEMPORARY, false);
    HMENU hMenu = m_menuDoc.GetSafeHmenu() != NULL ? m_menuDoc.GetSafeHmenu() : m_menuFrame.GetSafeHmenu();
    const int nItems = hMenu != NULL ? ::GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < nItems; i++)
    {
        char szText[1024] = {0};
        MENUITEMINFOA mii;
        // The structure is prepared anew for each item because GetMenuItemInfo overwrites cch with
        // the length of the text.
        memset(&mii, 0, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
        mii.dwTypeData = szText;
        mii.cch = sizeof(szText) - 1;
        if (!::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &mii))
            break;
        CString strText = (mii.fType & MFT_SEPARATOR) ? CString() : CString(szText);
        UINT nCmdID = 0;
        bool bWindowMenu = false;
        CUxCommandItem* pCmd = NULL;
        if (mii.hSubMenu != NULL)
        {
            // A title that opens a submenu has no command id of its own, so it gets a new
            // temporary command whose id the button can carry.
            pCmd = pManager->NewCommand(lpszProfile, 0);
            if (pCmd == NULL)
                break;
            pCmd->SetTemporary(true);
            pCmd->SetBasic(true);
            nCmdID = pCmd->m_nCmdID;
            if (m_bMdiApp && !m_sMdiWindowPopupName.IsEmpty())
            {
                CString s = strText;
                s.Remove('&');
                s.Trim();
                bWindowMenu = s == m_sMdiWindowPopupName;
            }
        }
        else if (mii.wID != 0 && (mii.fType & MFT_SEPARATOR) == 0)
        {
            nCmdID = mii.wID;
            pCmd = pManager->GetCommand(lpszProfile, nCmdID);
            if (pCmd == NULL)
            {
                // A title the profile does not know is registered, so the
                // titles after it are not lost.
                CUxCommandItem item(nCmdID);
                item.m_strMenuText = strText;
                pManager->SetupCommand(lpszProfile, item, false);
                pCmd = pManager->GetCommand(lpszProfile, nCmdID);
                if (pCmd == NULL)
                    continue;
            }
        }
        if (pCmd != NULL)
        {
            // Only empty texts are filled in, so a text already set for the command survives the
            // rebuild.
            if (pCmd->m_strToolbarText.IsEmpty())
                pCmd->m_strToolbarText = strText;
            if (pCmd->m_strMenuText.IsEmpty())
                pCmd->m_strMenuText = strText;
        }
        // An id of 0 is left for separators and for items without an id, and makes the button a
        // separator.
        CUxBarButton* pButton = new CUxBarButton(this, nCmdID, nCmdID == 0 ? TBBS_SEPARATOR : 0);
        m_buttons.Add(pButton);
        if (mii.hSubMenu != NULL)
        {
            pButton->m_hMenu = mii.hSubMenu;
            pButton->m_nStateA &= ~UXBB_POPUP_MENU;
            // The submenu still belongs to the menu it came from. With this bit cleared the button
            // does not destroy it, which would leave that menu with a dead handle.
            pButton->m_nStateB &= ~UXBB_DESTROY_MENU;
            if (bWindowMenu)
                pButton->SetAppendMdiWindowsMenu(true);
        }
    }
    // Added after all titles, so it stands last; UpdateWindowButtons later inserts its group in
    // front of it.
    m_pRightBtn = OnCreateBarRightBtn();
    if (m_pRightBtn != NULL)
        m_buttons.Add(m_pRightBtn);
    bool bChanged = false;
    // While an embedded item is active in the frame, the window buttons are left alone.
    if (m_bMdiApp && !IsEmbeddedItemActive(GetFrame()))
    {
        bChanged = UpdateWindowButtons(false);
        SyncActiveMdiChild();
    }
    if (bDoRecalcLayout || bChanged)
        OnSystemSettingsChanged();
    return TRUE;
}

// Adds the window buttons when an MDI child is active and removes them, with the document icon,
// when none is. Returns whether the set of buttons changed, which lets UpdateMenuBar decide on a
// new layout.
bool CUxMenuControlBar::UpdateWindowButtons(bool bRecalc)
{
    if (!m_bMdiApp || (m_nTrackFlags & UXTF_DRAGGING))
        return false;
    BOOL bMax = FALSE;
    CWnd* pChild = GetMenuTargetWindow(&bMax);
    if (GetButtonsCount() == 0 && pChild == NULL)
        return false;
    bool bChanged = false;
    int nGroup = GetWindowButtonsIndex();
    if (pChild != NULL && pChild->GetSafeHwnd() != NULL)
    {
        // One command id is made on first need and used again for later groups; WM_DESTROY removes
        // it.
        if (m_nWindowButtonsCmdID == 0)
        {
            CUxCommandItem* pCmd = UxCommandManager()->NewCommand(
                UxCommandManager()->ProfileNameFromWnd(GetSafeHwnd()), 0);
            if (pCmd != NULL)
                m_nWindowButtonsCmdID = pCmd->m_nCmdID;
        }
        if (nGroup < 0 && m_nWindowButtonsCmdID != 0 && (m_nSubclassState == 0 || m_nSubclassState == 1))
        {
            if (m_nSubclassState == 1)
                RemoveAllButtons();
            CUxBarMdiRightButton* pGroup = new CUxBarMdiRightButton(this, m_nWindowButtonsCmdID);
            // The group goes in front of the right button, the place where GetWindowButtonsIndex
            // looks for it.
            if (m_pRightBtn != NULL && GetButtonIndex(m_pRightBtn) >= 0)
                m_buttons.InsertAt(GetButtonIndex(m_pRightBtn), pGroup);
            else
                m_buttons.Add(pGroup);
            bChanged = true;
        }
    }
    else
    {
        if (nGroup >= 0)
        {
            // The array holds plain pointers, so the button is deleted before its entry is
            // removed.
            delete m_buttons[nGroup];
            m_buttons.RemoveAt(nGroup);
            bChanged = true;
        }
        if (HasDocIconButton())
        {
            delete m_buttons[0];
            m_buttons.RemoveAt(0);
            bChanged = true;
        }
        // These indexes may point past the end of the shortened list or at another button, so they
        // are reset.
        if (bChanged)
            m_nBtnIdxCapture = m_nBtnIdxHover = m_nBtnIdxMenuTracking = -1;
    }
    if (bRecalc)
    {
        OnSystemSettingsChanged();
        return bChanged;
    }
    return bChanged;
}

void CUxMenuControlBar::SyncActiveMdiChild()
{
    if (IsChildMode() || (m_nTrackFlags & UXTF_DRAGGING) || GetSafeHwnd() == NULL || !IsWindowVisible())
        return;
    CWnd* pChild = GetActiveMdiChild();
    HWND hChild = pChild != NULL ? pChild->m_hWnd : NULL;
    // The same child as before needs nothing. This also stops repeated layouts when several
    // messages report one activation.
    if (hChild == m_hWndHooked)
        return;
    if (m_hWndHooked != NULL)
        m_Hook.HookWindow(m_hWndHooked, TRUE);
    // Stored before the layout below, so a call that comes back here for the same child ends at
    // the comparison above.
    m_hWndHooked = hChild;
    if (hChild != NULL)
        m_Hook.HookWindow(hChild);
    // A child without a document menu of its own never sends WM_MDISETMENU
    // (only WM_MDIREFRESHMENU): the window buttons follow the active child
    // here as well, so they come with the first child and go with the last.
    if (m_bMdiApp && !IsEmbeddedItemActive(GetFrame()))
        UpdateWindowButtons(false);
    OnSystemSettingsChanged();
}

void CUxMenuControlBar::PostSyncActiveMdiChild()
{
    // A pending rebuild makes this request needless, because UpdateMenuBar synchronizes the child
    // itself in an MDI frame without an active embedded item.
    if (m_bSyncPending || m_bUpdatePending || GetSafeHwnd() == NULL)
        return;
    m_bSyncPending = 1;
    PostMessage(WM_TIMER, TIMER_SYNC_CHILD);
}

void CUxMenuControlBar::PostUpdateMenuBar()
{
    // The full rebuild replaces a pending sync. The sync message already posted still arrives, but
    // finds its flag cleared and does nothing.
    m_bSyncPending = 0;
    if (m_bUpdatePending || GetSafeHwnd() == NULL)
        return;
    m_bUpdatePending = 1;
    PostMessage(WM_TIMER, TIMER_UPDATE_MENU);
}

void CUxMenuControlBar::HideFrameNativeMenu()
{
    CFrameWnd* pFrame = GetFrame();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL || IsEmbeddedItemActive(pFrame))
        return;
    // A rebuild is posted only if a native menu was really there to take off, so repeated calls
    // cost nothing.
    if (::GetMenu(pFrame->m_hWnd) != NULL)
    {
        ::SetMenu(pFrame->m_hWnd, NULL);
        PostUpdateMenuBar();
    }
}

// ---- layout -------------------------------------------------------------

void CUxMenuControlBar::OnSystemSettingsChanged()
{
    CUxToolControlBar::OnSystemSettingsChanged();
    // Only a docked bar takes room from the frame, so a floating one needs no frame layout.
    if (GetSafeHwnd() == NULL || IsFloating() || !IsDocked())
        return;
    CFrameWnd* pFrame = GetDockingFrame();
    // The check keeps a layout that reaches this method from starting another one inside itself.
    if (pFrame != NULL && !pFrame->IsInRecalcLayout())
        pFrame->RecalcLayout(TRUE);
}

// Lets the base place the buttons in a row, then moves the window buttons to the far end of the
// bar. The gap this opens between the titles and the window buttons is kept in m_rcHookArea.
void CUxMenuControlBar::RecalcButtonPositions()
{
    CUxToolControlBar::RecalcButtonPositions();
    // Emptied first, so the early returns below leave no gap from an earlier layout.
    m_rcHookArea.SetRectEmpty();
    if (IsFloating() || GetButtonsCount() < 2 || GetSafeHwnd() == NULL)
        return;
    const int nGroup = GetWindowButtonsIndex();
    if (nGroup < 0 || !m_buttons[nGroup]->IsVisible())
        return;
    CUxBarButton* pGroup = m_buttons[nGroup];
    CRect rcGroup;
    pGroup->GetRect(&rcGroup);
    CRect rcClient;
    GetClientRect(&rcClient);
    const bool bHorz = !IsDockedVertically();
    CUxBarButton* pChevron = (nGroup + 1 < GetButtonsCount() && m_buttons[nGroup + 1] == m_pRightBtn) ? m_pRightBtn
                                                                                                   : NULL;
    int nEnd = bHorz ? rcClient.right - 1 : rcClient.bottom - 1;
    CRect rcChevron(0, 0, 0, 0);
    if (pChevron != NULL)
    {
        pChevron->GetRect(&rcChevron);
        nEnd = bHorz ? rcChevron.left : rcChevron.top;
    }
    // The free length behind the group. With a client width of 600, no chevron and the group at
    // 300 to 360, the end is 599 and the shift 239: the group moves to 539 to 599 and the gap runs
    // from 300 to 539.
    const int nShift = nEnd - (bHorz ? rcGroup.right : rcGroup.bottom);
    m_rcHookArea = rcGroup;
    // Without spare room the buttons stay where the base put them and the gap gets zero length.
    if (nShift <= 0)
    {
        if (bHorz)
            m_rcHookArea.right = m_rcHookArea.left;
        else
            m_rcHookArea.bottom = m_rcHookArea.top;
        return;
    }
    CRect rcNew(rcGroup);
    rcNew.OffsetRect(bHorz ? nShift : 0, bHorz ? 0 : nShift);
    if (bHorz)
        m_rcHookArea.right = rcNew.left;
    else
        m_rcHookArea.bottom = rcNew.top;
    if (pChevron != NULL)
    {
        // The window buttons stay at the far end, the chevron just before.
        CRect rcC(rcChevron);
        // The two change places. With the group at 300 to 360 and the chevron at 580 to 600, the
        // group is first shifted to 520 to 580; the chevron then takes 520 to 540 and the group
        // ends at 540 to 600.
        const int nChevronLen = bHorz ? rcC.Width() : rcC.Height();
        if (bHorz)
        {
            rcC.left = rcNew.left;
            rcC.right = rcC.left + nChevronLen;
            rcNew.OffsetRect(rcChevron.right - rcNew.right, 0);
        }
        else
        {
            rcC.top = rcNew.top;
            rcC.bottom = rcC.top + nChevronLen;
            rcNew.OffsetRect(0, rcChevron.bottom - rcNew.bottom);
        }
        pChevron->SetRect(rcC);
    }
    pGroup->SetRect(rcNew);
}

// ---- menus --------------------------------------------------------------

int CUxMenuControlBar::TrackButtonMenu(int nIndex, bool, bool)
{
    if (m_nSubclassState == 3)
        return 1;
    // The menu of this very button is already open, which counts as success.
    if (g_bMenuTracking && nIndex == m_nBtnIdxMenuTracking)
        return 1;
    if (!ShowBarSafely())
        return 0;
    m_bFlatTracking = 0;
    UpdateFlatTracking(false);
    // The menu is not opened inside the caller's message but from a posted one, so a return of 1
    // means the request was queued, not that a menu is showing.
    PostMessage(g_nMsgUxToolBarTrackButtonMenu, (WPARAM)nIndex);
    return 1;
}

// Runs some time after TrackButtonMenu posted its request, so the owner, the buttons and the index
// are checked afresh.
void CUxMenuControlBar::OnTrackButtonMenuMessage(int nIndex)
{
    CWnd* pOwner = IsChildMode() ? (GetOwner() != NULL ? GetOwner() : GetParent()) : GetDockingFrame();
    // A disabled owner, as under a modal dialog, makes the request lapse.
    if ((pOwner != NULL && !pOwner->IsWindowEnabled()) || GetButtonsCount() == 0)
        return;
    CUxBarButton* p = GetButton(nIndex);
    if (p == NULL)
    {
        m_bFlatTracking = 0;
        UpdateFlatTracking();
        CancelAllTracking();
        return;
    }
    // While a menu is being tracked, the base opens the menu of this button directly; otherwise
    // the code below just marks the button.
    if (p->IsAbleToTrackMenu(false) && IsMenuTracking())
    {
        CUxToolControlBar::TrackButtonMenu(nIndex, true, false);
        return;
    }
    CancelAllTracking();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_nFlatTrackingIndex = nIndex;
    m_bFlatTracking = 1;
    UpdateFlatTracking(true);
}

// Brings the buttons in line with m_bFlatTracking: when it is set, the pressed look moves from the
// old index to the new one; when it is clear, the look is removed and both indexes go back to -1.
void CUxMenuControlBar::UpdateFlatTracking(bool bRepaint)
{
    if (m_nFlatTrackingIndex < 0 && m_nOldFlatTrackingIndex < 0)
        m_bFlatTracking = 0;
    HWND hFocus = ::GetFocus();
    // The focus may be in the edit control inside a combo box, so the search climbs the parents to
    // the nearest one and closes its open list.
    for (HWND h = hFocus; h != NULL; h = ::GetParent(h))
    {
        char szClass[16] = {0};
        ::GetClassNameA(h, szClass, sizeof(szClass));
        if (lstrcmpiA(szClass, "ComboBox") == 0)
        {
            if (::SendMessage(h, CB_GETDROPPEDSTATE, 0, 0))
                ::SendMessage(h, CB_SHOWDROPDOWN, FALSE, 0);
            break;
        }
    }
    if (m_bFlatTracking)
    {
        // With an unchanged index nothing is redrawn, so repeated calls do not flicker.
        if (m_nFlatTrackingIndex != m_nOldFlatTrackingIndex)
        {
            if (CUxBarButton* pOld = GetButton(m_nOldFlatTrackingIndex))
            {
                pOld->ModifyStyle(0, TBBS_PRESSED | TBBS_CHECKED);
                if (bRepaint)
                    InvalidateButton(m_nOldFlatTrackingIndex);
            }
            if (CUxBarButton* pNew = GetButton(m_nFlatTrackingIndex))
            {
                pNew->ModifyStyle(TBBS_PRESSED);
                if (bRepaint)
                    InvalidateButton(m_nFlatTrackingIndex);
            }
            m_nOldFlatTrackingIndex = m_nFlatTrackingIndex;
            if (GetSafeHwnd() != NULL)
                UpdateWindow();
        }
        return;
    }
    // Tracking may end before the new index was ever applied; then the old one is still -1 and the
    // new one is used.
    int nOld = m_nOldFlatTrackingIndex >= 0 ? m_nOldFlatTrackingIndex : m_nFlatTrackingIndex;
    if (CUxBarButton* p = GetButton(nOld))
    {
        // A button whose menu is open keeps its pressed look.
        if (nOld != m_nBtnIdxMenuTracking)
            p->ModifyStyle(0, TBBS_PRESSED);
        if (bRepaint)
            InvalidateButton(nOld);
    }
    m_nFlatTrackingIndex = m_nOldFlatTrackingIndex = -1;
}

// Shows the system menu of pWnd as a library popup. Callers pass (UINT)-1 for the default
// alignment; false means that no menu was opened.
bool CUxMenuControlBar::TrackSystemMenu(CWnd* pWnd, CPoint* pPoint, bool bSelectAny, LPCRECT prcExclude,
    UINT nTrackFlags, bool bCombine)
{
    m_bFlatTracking = 0;
    UpdateFlatTracking();
    if (nTrackFlags == (UINT)-1)
        nTrackFlags = UXTPM_ALIGN_ABOVE;
    // Both values are read before CancelAllTracking, as the code below needs the state from before
    // the cancelling.
    const bool bWasTracking = g_bMenuTracking;
    const int nWasIndex = m_nBtnIdxMenuTracking;
    CancelAllTracking();
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    HMENU hSys = ::GetSystemMenu(pWnd->m_hWnd, FALSE);
    if (hSys == NULL)
        return false;
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    if (!pPopup->UpdateFromMenu(pWnd->m_hWnd, hSys, false, true))
    {
        delete pPopup;
        return false;
    }
    CPoint pt;
    if (pPoint != NULL)
        pt = *pPoint;
    else
    {
        CRect rcClient;
        pWnd->GetClientRect(&rcClient);
        pWnd->ClientToScreen(&rcClient);
        CRect rcWnd;
        pWnd->GetWindowRect(&rcWnd);
        // Without a given point the menu opens at the left inside the sizing frame, level with the
        // top of the client area.
        pt = CPoint(rcWnd.left + ::GetSystemMetrics(SM_CXFRAME), rcClient.top);
    }
    DWORD dwFlags = nTrackFlags | UXTPM_OWNER_DRAW | UXTPM_COMBINE_FLAT;
    if (bSelectAny)
        dwFlags |= UXTPM_SELECT_FIRST;
    if (bWasTracking)
        dwFlags |= UXTPM_EXPANDED;
    pWnd->SetFocus();
    g_bMenuTracking = bSelectAny ? bWasTracking : false;
    // Marks the button that was tracked before the cancelling again, provided it still exists.
    if (nWasIndex >= 0 && GetButton(nWasIndex) != NULL)
        SetMenuTrackingButton(nWasIndex);
    if (!pPopup->TrackPopupMenu(dwFlags, pt.x, pt.y, prcExclude, (LPARAM)this,
            bCombine ? CUxToolControlBar::PaintAttachedButton : NULL, NULL, true))
    {
        // A popup that did not open is still owned here; after success this method no longer
        // touches it.
        delete pPopup;
        CancelAllTracking();
        return false;
    }
    g_bMenuTracking = true;
    return true;
}

bool CUxMenuControlBar::TrackMainFrameSystemMenu(CPoint* pPoint, bool bSelectAny)
{
    // Set before the call, so that TrackSystemMenu takes a menu to be tracked already and adds
    // UXTPM_EXPANDED. The index of -1 leaves it no button to mark again.
    g_bMenuTracking = true;
    SetMenuTrackingButton(-1);
    CFrameWnd* pFrame = GetDockingFrame();
    m_bSysMenuTracking = TrackSystemMenu(pFrame, pPoint, bSelectAny, NULL, (UINT)-1, false);
    return m_bSysMenuTracking != 0;
}

bool CUxMenuControlBar::TrackChildFrameSystemMenu(CPoint* pPoint, bool bSelectAny)
{
    if (!m_bMdiApp)
        return false;
    // With a document icon at index 0 the menu opens from that button. The base method is called
    // by name to skip this class's posted version.
    if (HasDocIconButton())
    {
        CUxToolControlBar::TrackButtonMenu(0, bSelectAny, false);
        return true;
    }
    CWnd* pChild = GetActiveMdiChild();
    if (pChild == NULL)
        return false;
    m_bSysMenuTracking = TrackSystemMenu(pChild, pPoint, bSelectAny, NULL, (UINT)-1, false);
    return m_bSysMenuTracking != 0;
}

// ---- messages -----------------------------------------------------------

BOOL CUxMenuControlBar::OnBarMouseMove(UINT nFlags, CPoint pt)
{
    if (m_bFlatTracking)
    {
        if (OfferMouseHooks(nFlags, pt.x, pt.y, WM_MOUSEMOVE))
            return TRUE;
        // During flat tracking the mark follows the mouse: reaching another button posts a request
        // for it, while staying on the same one falls through to the base.
        const int nHit = HitTestButton(pt);
        if (nHit >= 0 && nHit != m_nFlatTrackingIndex)
        {
            TrackButtonMenu(nHit);
            return TRUE;
        }
    }
    return CUxToolControlBar::OnBarMouseMove(nFlags, pt);
}

int CUxMenuControlBar::OnCreateBar()
{
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pParent = GetParent();
    // A bar whose parent is not a frame works in child mode: it hooks the parent and takes over no
    // menu.
    if (pFrame == NULL || pParent == NULL || !pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    {
        m_nBarFlags |= UXBF_CHILD_MODE;
        if (pParent != NULL && m_hWndHooked == NULL)
        {
            m_hWndHooked = pParent->m_hWnd;
            m_Hook.HookWindow(m_hWndHooked);
        }
        return 0;
    }
    if (HMENU hMenu = ::GetMenu(pFrame->m_hWnd))
    {
        m_menuFrame.DestroyMenu();
        // The frame's menu is taken over before SetMenu removes it from the window. SetMenu does
        // not destroy the old menu, so the handle stays valid and now belongs to m_menuFrame.
        m_menuFrame.Attach(hMenu);
        UpdateMenuBar(false);
        ::SetMenu(pFrame->m_hWnd, NULL);
    }
    if (!m_Hook.HookWindow(pFrame->m_hWnd))
        return 0;
    // m_bMdiApp has to be set before SyncActiveMdiChild, because GetMdiClient answers NULL without
    // it.
    if (pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
    {
        m_bMdiApp = 1;
        HWND hClient = ((CMDIFrameWnd*)pFrame)->m_hWndMDIClient;
        if (hClient != NULL)
        {
            // The client is hooked first, so the frame change forced by the next call already
            // passes through the hook.
            m_Hook.HookWindow(hClient);
            ::SetWindowPos(hClient, NULL, 0, 0, 0, 0,
                SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOCOPYBITS |
                    SWP_NOOWNERZORDER);
        }
        SyncActiveMdiChild();
    }
    PassMsgLoop(false);
    return 0;
}

BOOL CUxMenuControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (IsChildMode() && TranslateMainFrameMessage(pMsg))
        return TRUE;
    return CUxToolControlBar::PreTranslateMessage(pMsg);
}

LRESULT CUxMenuControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The number of a registered message is known only at run time, so it cannot be a case label.
    // It would be 0 if registration had failed, and WM_NULL must not be taken for it.
    if (nMsg == g_nMsgUxToolBarTrackButtonMenu && nMsg != 0)
    {
        OnTrackButtonMenuMessage((int)wParam);
        return 0;
    }
    switch (nMsg)
    {
    case WM_CREATE:
    {
        LRESULT r = CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
        // If the base refuses the creation, no window is hooked and no menu is taken over.
        if (r == -1)
            return -1;
        OnCreateBar();
        return r;
    }
    case WM_DESTROY:
        // Done while m_hWnd is still valid, as the profile name is looked up from it.
        if (m_nWindowButtonsCmdID != 0)
            UxCommandManager()->RemoveCommand(UxCommandManager()->ProfileNameFromWnd(m_hWnd),
                m_nWindowButtonsCmdID);
        if (m_pDockBar != NULL && m_pDockBar->IsKindOf(RUNTIME_CLASS(CUxDockBar)))
            ((CUxDockBar*)m_pDockBar)->DetachControlBar(this, -1, 0, TRUE);
        {
            // The frame keeps its own menu as its default menu: it is not
            // destroyed twice.
            CFrameWnd* pFrame = GetParentFrame();
            if (pFrame != NULL && pFrame->m_hMenuDefault == m_menuFrame.GetSafeHmenu())
                m_menuFrame.Detach();
        }
        break;
    case WM_TIMER:
        if (wParam == TIMER_SYNC_CHILD)
        {
            // A cleared flag means a full rebuild has replaced this request in the meantime.
            if (m_bSyncPending)
            {
                m_bSyncPending = 0;
                SyncActiveMdiChild();
            }
            return 0;
        }
        if (wParam == TIMER_UPDATE_MENU)
        {
            if (m_bUpdatePending)
            {
                // Cleared before the rebuild, so a change reported while it runs can post a new
                // request.
                m_bUpdatePending = 0;
                UpdateMenuBar(true);
            }
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        // A press on the button whose menu is already open is swallowed, so the base does not take
        // it for a new click.
        if (!m_bFlatTracking && g_bMenuTracking &&
            HitTestButton(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) == m_nBtnIdxMenuTracking &&
            m_nBtnIdxMenuTracking >= 0)
            return 0;
        break;
    case WM_LBUTTONUP:
    {
        m_bFlatTracking = 0;
        UpdateFlatTracking(false);
        LRESULT r = CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
        // The click may have run a command that destroyed the window, so it is checked before
        // painting.
        if (::IsWindow(m_hWnd))
        {
            Invalidate();
            UpdateWindow();
        }
        return r;
    }
    case WM_LBUTTONDBLCLK:
        // The mouse hooks are offered the double click, but it goes no further whatever they
        // answer.
        OfferMouseHooks((UINT)wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), WM_LBUTTONDBLCLK);
        return 0;
    }
    return CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
}
