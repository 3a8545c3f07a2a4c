/*
 * Steers the mouse and keyboard input of a thread to the open popup menus and ends their tracking.
 * A single static object holds the top menu, the popup that takes the input and the two hooks.
 * SetTopMenu installs the hooks, and Done removes them and deletes the menu. In between, the hook
 * procedures offer each event to the input target and then either swallow it or pass it on. While
 * Done runs, a busy flag makes the hooks pass everything through.
 */
#include "uilib/theme/UxPopupMenuSite.h"
#include "fw/WinThread.h"
#include "uilib/theme/UxPopupMenuWnd.h"

// While this is set, releasing a modifier key does not end the tracking in KeyboardHook.
bool g_bMenuTracking = false;
bool g_bMenuExpanded = false;
void (*g_pfnCancelAllTracking)() = NULL;

clock_t CUxPopupMenuSite::s_nLastKey = 0;

namespace {

// Zero at start, before any initialiser runs.
CUxPopupMenuSite g_site;

// A hidden window counts as no target, so hiding the popup is enough to make the next click end
// the tracking.
bool IsValidTarget(CUxPopupMenuWnd* p)
{
    return p != NULL && p->GetSafeHwnd() != NULL && ::IsWindowVisible(p->GetSafeHwnd());
}

// Double-click messages are not in the list, so MouseHook passes them on.
bool IsButtonMessage(UINT n)
{
    switch (n)
    {
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONUP: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONDOWN: case WM_MBUTTONUP:
        return true;
    }
    return false;
}

} // namespace

CUxPopupMenuSite& CUxPopupMenuSite::Instance() { return g_site; }

// The site takes ownership, as Done deletes the menu. Replacing another menu tears that one down
// first, hooks included, which is why the hooks are checked after it. Setting the same menu again
// keeps them.
void CUxPopupMenuSite::SetTopMenu(CUxPopupMenuWnd* pMenu)
{
    if (m_pTopMenu != NULL && m_pTopMenu != pMenu)
        Done();
    m_pTopMenu = pMenu;
    if (m_hMouseHook == NULL)
        m_hMouseHook = ::SetWindowsHookExA(WH_MOUSE, MouseHook, NULL, ::GetCurrentThreadId());
    if (m_hKeyboardHook == NULL)
        m_hKeyboardHook = ::SetWindowsHookExA(WH_KEYBOARD, KeyboardHook, NULL, ::GetCurrentThreadId());
}

void CUxPopupMenuSite::Done()
{
    if (IsBusy())
        return;
    // Destroying the window and pumping messages can lead back here or into the hooks; the flag
    // makes those calls return or pass through.
    m_nFlags |= 1;
    m_pInputTarget = NULL;
    m_pAnimated = NULL;
    m_pnResult = NULL;
    if (CUxPopupMenuWnd* pTop = m_pTopMenu)
    {
        pTop->EmptyItems();
        if (pTop->GetSafeHwnd())
        {
            pTop->DestroyWindow();
            // Handles messages still queued while the menu object exists, before it is deleted.
            PassMsgLoop(false);
        }
        // Cleared before the delete, so code reached from the destructor no longer finds the menu
        // here.
        m_pTopMenu = NULL;
        delete pTop;
    }
    if (m_hMouseHook)
        ::UnhookWindowsHookEx(m_hMouseHook);
    if (m_hKeyboardHook)
        ::UnhookWindowsHookEx(m_hKeyboardHook);
    m_hMouseHook = m_hKeyboardHook = NULL;
    m_nFlags &= ~1;
}

bool CUxPopupMenuSite::IsTrackedMenu(const CUxPopupMenuWnd* p) const
{
    for (; p != NULL; p = p->GetParentMenu())
        if (p == m_pTopMenu)
            return true;
    return false;
}

// Returning 1 swallows the message; CallNextHookEx lets it go on to the application.
LRESULT CALLBACK CUxPopupMenuSite::MouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    CUxPopupMenuSite& site = g_site;
    if (nCode != HC_ACTION || site.m_pTopMenu == NULL || site.IsBusy())
        return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
    const UINT nMsg = (UINT)wParam;
    const MOUSEHOOKSTRUCT* pInfo = (const MOUSEHOOKSTRUCT*)lParam;
    CUxPopupMenuWnd* p = site.m_pInputTarget;
    if (!IsValidTarget(p))
    {
        // Without a popup to take the input the tracking ends, so the
        // application never loses its mouse to a menu that is gone.
        if (nMsg != WM_MOUSEMOVE && nMsg != WM_NCMOUSEMOVE)
        {
            site.Done();
            g_bMenuTracking = false;
        }
        return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
    }
    CPoint pt = pInfo->pt;
    p->ScreenToClient(&pt);
    bool bPass = false;
    if (IsButtonMessage(nMsg))
    {
        if (p->OnMouseClick(nMsg, pt, &bPass))
            return 1;
        if (bPass)
            return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
        const HWND hUnder = ::WindowFromPoint(pInfo->pt);
        // A click that no menu handled is still swallowed when it lands on a menu of the chain or
        // on its tip window. Anywhere else it closes the whole tree.
        for (CUxPopupMenuWnd* q = p; q != NULL; q = q->GetParentMenu())
            if (q->IsPointOverWindow(pInfo->pt)
                || (q->GetTipWnd().GetSafeHwnd() != NULL && hUnder == q->GetTipWnd().GetSafeHwnd()))
                return 1;
        if (site.m_pTopMenu)
            site.m_pTopMenu->CloseMenu(false);
        // A client-area press outside also reaches the window under it, while releases and
        // non-client clicks end here.
        if (nMsg == WM_LBUTTONDOWN || nMsg == WM_RBUTTONDOWN || nMsg == WM_MBUTTONDOWN)
            return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
        return 1;
    }
    if (nMsg == WM_MOUSEMOVE || nMsg == WM_NCMOUSEMOVE)
    {
        if (p->OnMouseMove(pt, &bPass))
            return 1;
        return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
    }
    if (nMsg == WM_MOUSEWHEEL)
    {
        if (!p->OnMouseWheel(0, pt, &bPass) && bPass)
            return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
        return 1;
    }
    return ::CallNextHookEx(site.m_hMouseHook, nCode, wParam, lParam);
}

LRESULT CALLBACK CUxPopupMenuSite::KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    CUxPopupMenuSite& site = g_site;
    if (nCode != HC_ACTION || site.m_pTopMenu == NULL || site.IsBusy())
        return ::CallNextHookEx(site.m_hKeyboardHook, nCode, wParam, lParam);
    CUxPopupMenuWnd* p = site.m_pInputTarget;
    // Bit 31 of lParam is set on release; bit 29, tested below, tells that Alt is down.
    const bool bUp = (lParam & 0x80000000) != 0;
    if (!IsValidTarget(p))
    {
        const bool bModifier = (::GetKeyState(VK_MENU) | ::GetKeyState(VK_CONTROL) | ::GetKeyState(VK_SHIFT)) & 0x8000;
        if (bUp && ((lParam & 0x20000000) || bModifier) && !g_bMenuTracking)
            site.Done();
        return ::CallNextHookEx(site.m_hKeyboardHook, nCode, wParam, lParam);
    }
    if (bUp)
        return 1;
    const clock_t now = clock();
    // A key less than 20 ms after the last one offered to the menu goes to the next hook. The time
    // is not updated then, so a fast run of keys cannot hold the menu off for longer.
    if ((now - s_nLastKey) * 1000 / CLOCKS_PER_SEC < 20)
        return ::CallNextHookEx(site.m_hKeyboardHook, nCode, wParam, lParam);
    s_nLastKey = now;
    bool bPass = false;
    // The low word holds the repeat count, the high word the scan code and key flags.
    if (!p->OnKey((UINT)wParam, (UINT)(lParam & 0xFFFF), (UINT)(lParam >> 16), &bPass) && bPass)
        return ::CallNextHookEx(site.m_hKeyboardHook, nCode, wParam, lParam);
    return 1;
}

bool IsMenuTracking() { return g_site.m_pTopMenu != NULL; }

void CancelMenuTracking()
{
    if (g_site.m_pTopMenu != NULL && !g_site.IsBusy())
        g_site.Done();
}

// True if some ancestor of hA is hB itself or also an ancestor of hB. Ancestors that fail the
// style test are skipped, and either style bit is enough to pass it.
bool HaveCommonAncestor(HWND hA, HWND hB, bool bNeedEnabled, bool bNeedVisible, bool bFailWhileTracking)
{
    if (bFailWhileTracking && IsMenuTracking())
        return false;
    if (!::IsWindow(hA) || !::IsWindow(hB))
        return false;
    if (bNeedEnabled && (!::IsWindowEnabled(hA) || !::IsWindowEnabled(hB)))
        return false;
    if (bNeedVisible && (!(::GetWindowLong(hA, GWL_STYLE) & WS_VISIBLE) || !(::GetWindowLong(hB, GWL_STYLE) & WS_VISIBLE)))
        return false;
    auto qualifies = [](HWND h) { return (::GetWindowLong(h, GWL_STYLE) & (WS_POPUP | WS_VISIBLE)) != 0; };
    for (HWND a = ::GetParent(hA); a != NULL; a = ::GetParent(a))
    {
        if (!qualifies(a))
            continue;
        if (a == hB)
            return true;
        for (HWND b = ::GetParent(hB); b != NULL; b = ::GetParent(b))
            if (b == a && qualifies(b))
                return true;
    }
    return false;
}

void PassMsgLoop(bool)
{
    MSG msg;
    // Peeks without removing, because the pump below fetches the message itself.
    while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
    {
        CWinThread* pThread = AfxGetThread();
        BOOL bOk;
        if (pThread)
            bOk = pThread->PumpMessage();
        else
        {
            bOk = ::GetMessage(&msg, NULL, 0, 0) > 0;
            if (bOk)
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        // Quit was taken from the queue, so it is posted again for the outer message loop to see.
        if (!bOk)
        {
            ::PostQuitMessage(0);
            return;
        }
    }
}
