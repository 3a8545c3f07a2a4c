// CWnd's default message handlers: each runs the window's original
// procedure; those of owner-draw, colour, scroll and parent-notify
// messages first offer the message to the child control (reflection).
#include "fw/Wnd.h"
#include "fw/ThreadState.h"
#include "fw/WinThread.h"
#include "fw/WinApp.h"
#include "fw/Menu.h"
#include "fw/DC.h"
#include "fw/afxres.h"

// Gives CWnd's message handlers their base behaviour, usually ending in Default() unless something
// else has taken the message. Default() gets no arguments, so changing a by-value argument before
// calling down does not change what it works on. Reflecting handlers call SendChildNotifyLastMsg()
// on a child object or ReflectLastMsg() on a handle, and a TRUE result skips Default(). Handlers
// for system-wide changes first repeat the message to the descendants of a top-level window.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// FALSE makes the creation of the window fail, so the result of Default() has to be passed on.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
BOOL CWnd::OnQueryOpen() { return (BOOL)Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnIconEraseBkgnd(CDC*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWinIniChange(LPCTSTR) { Default(); }
void CWnd::OnFontChange() { Default(); }
void CWnd::OnTimeChange() { Default(); }
void CWnd::OnCancelMode() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
void CWnd::OnCompacting(UINT) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
UINT CWnd::OnNcHitTest(CPoint) { return (UINT)Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnDeadChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysDeadChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnUnInitMenuPopup(CMenu*, UINT) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
// The full LRESULT is handed back because both halves count: the high word holds the action, the
// low word the menu item.
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnPaletteIsChanging(CWnd*) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnStyleChanging(int, LPSTYLESTRUCT) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }

// lResult is uninitialised, so it may be read only after SendChildNotifyLastMsg() has returned
// TRUE. A NULL object or one with no window attached goes straight to Default().
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult;
    if (pWnd != NULL && pWnd->m_hWnd != NULL && pWnd->SendChildNotifyLastMsg(&lResult))
        return (HBRUSH)lResult;   // the control chose its colours
    return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU)
    {
        // For a menu, hwndItem carries an HMENU and not a window handle, so it must not reach
        // ReflectLastMsg(). A menu without a permanent CMenu falls through to Default().
        CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem);
        if (pMenu != NULL)
        {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    else if (ReflectLastMsg(lpDrawItemStruct->hwndItem))
    {
        return;
    }
    Default();
}

namespace {

// The permanent popup menu below pMenu that holds item nID.
CMenu* FindPopupMenuFromID(HMENU hMenu, UINT nID)
{
    // The search is depth first and yields the popup that directly holds the item. With File (100,
    // 101) and Edit (200) on the bar, looking for 200 goes through File, gets NULL, then matches
    // at index 0 of Edit and returns Edit's CMenu. An invalid menu handle gives a count of -1, so
    // the loop does not run.
    int nItems = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nItems; i++)
    {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != NULL)
        {
            if (CMenu* pFound = FindPopupMenuFromID(hSub, nID))
                return pFound;
        }
        else if (::GetMenuItemID(hMenu, i) == nID)
        {
            // This is NULL if the popup has no permanent CMenu; the levels above then treat the
            // item as not found and go on searching.
            return CMenu::FromHandlePermanent(hMenu);
        }
    }
    return NULL;
}

} // namespace

// MEASUREITEMSTRUCT carries no handle of the menu or control, so the target has to be found by ID:
// itemID for menus, CtlID for controls.
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU)
    {
        CMenu* pMenu = NULL;
        HMENU hMenu = ::GetMenu(m_hWnd);
        if (hMenu != NULL)
            pMenu = FindPopupMenuFromID(hMenu, lpMeasureItemStruct->itemID);
        if (pMenu == NULL)
        {
            // FALSE fetches the system menu without resetting it. It is searched only when the
            // menu bar gave no match, so the bar wins if an ID occurs in both.
            HMENU hSys = ::GetSystemMenu(m_hWnd, FALSE);
            if (hSys != NULL)
                pMenu = FindPopupMenuFromID(hSys, lpMeasureItemStruct->itemID);
        }
        if (pMenu != NULL)
        {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    }
    else
    {
        CWnd* pChild = GetDescendantWindow(lpMeasureItemStruct->CtlID, TRUE);
        if (pChild != NULL && pChild->SendChildNotifyLastMsg())
            return;
    }
    Default();
}

// The control's answer is the sort order of two items, negative, zero or positive, so it is
// returned unchanged.
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT lResult;
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return (int)lResult;
    return (int)Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    // Only whether the control handled the message matters here, so no result is fetched.
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

// The list box's answer, an item index or a negative code, decides what happens to the key and is
// returned as it is.
int CWnd::OnCharToItem(UINT, CListBox* pWnd, UINT)
{
    LRESULT lResult;
    if (pWnd != NULL && ((CWnd*)pWnd)->SendChildNotifyLastMsg(&lResult))
        return (int)lResult;
    return (int)Default();
}

int CWnd::OnVKeyToItem(UINT, CListBox* pWnd, UINT)
{
    LRESULT lResult;
    if (pWnd != NULL && ((CWnd*)pWnd)->SendChildNotifyLastMsg(&lResult))
        return (int)lResult;
    return (int)Default();
}

// pScrollBar is NULL when the message comes from the window's own scroll bar; there is no control
// to ask then.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && ((CWnd*)pScrollBar)->SendChildNotifyLastMsg())
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && ((CWnd*)pScrollBar)->SendChildNotifyLastMsg())
        return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // Only for creation and destruction is lParam the child's window handle; for mouse buttons it
    // holds coordinates and must not be cast to HWND. The low word is tested because the high word
    // can carry the child's ID.
    if (LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY)
    {
        if (ReflectLastMsg((HWND)lParam))
            return;
    }
    Default();
}

// The WS_CHILD test keeps descendants that are child windows from broadcasting again when the
// message reaches this same handler in them.
void CWnd::OnSysColorChange()
{
    // top-level windows pass the change on to their children
    if (!(GetStyle() & WS_CHILD))
        SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0L, TRUE, TRUE);
    Default();
}

void CWnd::OnSettingChange(UINT, LPCTSTR)
{
    if (!(GetStyle() & WS_CHILD))
    {
        // Descendants get the message with its original number, wParam and lParam, so the thread's
        // record must still describe this message when it is read here.
        const MSG* pMsg = &AfxGetThreadState()->m_lastSentMsg;
        SendMessageToDescendants(pMsg->message, pMsg->wParam, pMsg->lParam, TRUE, TRUE);
    }
    Default();
}

void CWnd::OnDevModeChange(LPTSTR lpDeviceName)
{
    if (!(GetStyle() & WS_CHILD))
    {
        // The device name travels in the recorded lParam, so the parameter itself is not needed.
        const MSG* pMsg = &AfxGetThreadState()->m_lastSentMsg;
        SendMessageToDescendants(pMsg->message, pMsg->wParam, pMsg->lParam, TRUE, TRUE);
    }
    (void)lpDeviceName;
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    if (!(GetStyle() & WS_CHILD))
    {
        CWnd* pMainWnd = AfxGetMainWnd();
        // GetKeyState() is negative while a key is down, so help starts only with Shift, Ctrl and
        // Alt all up; Shift+F1 goes to Default(). So do requests to child windows and those made
        // when there is no main window.
        if (pMainWnd != NULL && GetKeyState(VK_SHIFT) >= 0 &&
            GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)
        {
            pMainWnd->SendMessage(WM_COMMAND, ID_HELP);
            return TRUE;
        }
    }
    return Default() != 0;
}

// Broadcasts like OnSettingChange(), but also returns the result of Default().
LRESULT CWnd::OnDisplayChange(WPARAM, LPARAM)
{
    if (!(GetStyle() & WS_CHILD))
    {
        const MSG* pMsg = &AfxGetThreadState()->m_lastSentMsg;
        SendMessageToDescendants(pMsg->message, pMsg->wParam, pMsg->lParam, TRUE, TRUE);
    }
    return Default();
}

LRESULT CWnd::OnActivateTopLevel(WPARAM wParam, LPARAM)
{
    // The low word of wParam is the activation state. Tool tips are cancelled only on
    // deactivation, and not while the thread's m_bKeepToolTips is set.
    if (LOWORD(wParam) == WA_INACTIVE && !AfxGetThreadState()->m_bKeepToolTips)
        CancelToolTips(TRUE);
    return 0;
}

// Answers the query with a fixed 0; Default() is not consulted.
LRESULT CWnd::OnQuery3dControls(WPARAM, LPARAM)
{
    return 0;
}
