#include "RealClick.h"
#include "InputThread.h"
#include "Waits.h"
#include <sstream>

namespace testsupport {

namespace {

std::string PointText(POINT pt)
{
    std::ostringstream text;
    text << "(" << pt.x << "," << pt.y << ")";
    return text.str();
}

std::string WindowName(HWND hWnd)
{
    char szClass[64] = "";
    char szText[64] = "";
    if (hWnd != NULL)
    {
        GetClassNameA(hWnd, szClass, sizeof(szClass));
        GetWindowTextA(hWnd, szText, sizeof(szText));
    }
    std::ostringstream text;
    text << hWnd << " " << szClass << " \"" << szText << "\"";
    return text.str();
}

} // namespace

INPUT AbsoluteMouseInput(POINT pt, DWORD dwFlags)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (LONG)((((LONGLONG)pt.x << 16) + cx - 1) / cx);
    input.mi.dy = (LONG)((((LONGLONG)pt.y << 16) + cy - 1) / cy);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwFlags;
    return input;
}

void SendClickAt(POINT pt, bool bDouble, bool bRight)
{
    // Each press and release carries the point it is meant for (the pointer
    // goes there with it, in the same call: nothing comes between), and a
    // double click's four events carry one time, so that however late the
    // system takes them they make one double click and never two clicks.
    const DWORD dwTime = GetTickCount();
    INPUT inputs[4] = {};
    const int nEvents = bDouble ? 4 : 2;
    for (int i = 0; i < nEvents; i++)
    {
        const bool bDown = i % 2 == 0;
        inputs[i] = AbsoluteMouseInput(pt, bRight ? (bDown ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                                                  : (bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP));
        inputs[i].mi.time = dwTime;
    }
    SendInputOnTaker(nEvents, inputs);
}

::testing::AssertionResult WaitForKeysIn(HWND hTop, HWND hWithin, const std::string& strWhat)
{
    const DWORD dwThread = GetWindowThreadProcessId(hTop, NULL);
    return WaitFor([&] {
        if (GetForegroundWindow() != hTop)
            SetForegroundWindow(hTop);
        GUITHREADINFO info = {sizeof(info)};
        return GetForegroundWindow() == hTop && GetGUIThreadInfo(dwThread, &info) && info.hwndFocus != NULL &&
               (info.hwndFocus == hWithin || IsChild(hWithin, info.hwndFocus));
    }, strWhat);
}

POINT Centre(const RECT& rc)
{
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return pt;
}

::testing::AssertionResult ClickWhenReady(HWND hWnd, const std::function<bool(POINT&)>& pointOf,
                                          const std::string& strWhat, bool bDouble, bool bRight)
{
    const HWND hRoot = GetAncestor(hWnd, GA_ROOT);
    bool bSeen = false;   // the point of the last look, where everything held
    POINT ptSeen = {0, 0};
    POINT pt = {0, 0};
    std::string strBlocked;
    const ::testing::AssertionResult ready = WaitFor([&] {
        const bool bWasSeen = bSeen;
        bSeen = false;
        if (!IsWindow(hWnd) || !IsWindowVisible(hWnd) || !IsWindowEnabled(hWnd))
        {
            strBlocked = "the window is not shown and enabled";
            return false;
        }
        if (GetForegroundWindow() != hRoot)
        {
            // A foreground change of another process's window takes effect
            // when that window's thread has taken it: looked at again.
            SetForegroundWindow(hRoot);
            strBlocked = "the foreground is " + WindowName(GetForegroundWindow());
            return false;
        }
        if (!pointOf(pt))
        {
            strBlocked = "the point is not known";
            return false;
        }
        const HWND hUnder = WindowFromPoint(pt);
        if (hUnder != NULL && GetAncestor(hUnder, GA_ROOT) != hRoot)
        {
            // Another top-level window over the point while ours has the
            // foreground (seen under Wine: the main window over the
            // foreground window it owns): ours goes on top, where a switch
            // to it by the task bar would put it.
            SetWindowPos(hRoot, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        if (hUnder != hWnd)
        {
            strBlocked = "under " + PointText(pt) + " is " + WindowName(hUnder) + " of " +
                         WindowName(GetAncestor(hUnder, GA_ROOT));
            return false;
        }
        POINT ptCursor = {0, 0};
        if (!GetCursorPos(&ptCursor) || ptCursor.x != pt.x || ptCursor.y != pt.y)
        {
            // The pointer goes there first; the button waits for a look
            // that finds it there and everything else as it was.
            SetCursorPos(pt.x, pt.y);
            strBlocked = "the pointer is not at " + PointText(pt);
            return false;
        }
        const POINT ptBefore = ptSeen;
        bSeen = true;
        ptSeen = pt;
        if (!bWasSeen || ptBefore.x != pt.x || ptBefore.y != pt.y)
        {
            strBlocked = "the point " + PointText(pt) + " has not held for two looks";
            return false;
        }
        return true;
    }, strWhat + " ready for a click");
    if (!ready)
        return ::testing::AssertionFailure() << ready.message() << " (" << strBlocked << ")";
    SendClickAt(pt, bDouble, bRight);
    return ::testing::AssertionSuccess();
}

namespace {

MenuIdleWatch* s_pIdleWatch = NULL;

} // namespace

MenuIdleWatch::MenuIdleWatch(DWORD dwThreadId) : m_hHook(NULL), m_nIdles(0)
{
    s_pIdleWatch = this;
    m_hHook = SetWindowsHookExA(WH_CALLWNDPROC, SeeMessage, NULL, dwThreadId);
}

MenuIdleWatch::~MenuIdleWatch()
{
    if (m_hHook != NULL)
        UnhookWindowsHookEx(m_hHook);
    s_pIdleWatch = NULL;
}

LRESULT CALLBACK MenuIdleWatch::SeeMessage(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMessage = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && s_pIdleWatch != NULL && pMessage->message == WM_ENTERIDLE &&
        pMessage->wParam == MSGF_MENU)
        InterlockedIncrement(&s_pIdleWatch->m_nIdles);
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}

::testing::AssertionResult ClickMenuItemWhenReady(HWND hMenuWnd, HMENU hMenu, UINT nPosition,
                                                  const MenuIdleWatch& idle, const std::string& strWhat)
{
    const DWORD dwMenuThread = GetWindowThreadProcessId(hMenuWnd, NULL);
    bool bSeen = false;   // the item's place at the last look, where everything held
    RECT rcSeen = {0, 0, 0, 0};
    POINT pt = {0, 0};
    std::string strBlocked;
    const ::testing::AssertionResult ready = WaitFor([&] {
        const bool bWasSeen = bSeen;
        bSeen = false;
        if (!IsWindow(hMenuWnd) || !IsWindowVisible(hMenuWnd))
        {
            strBlocked = "the menu is not shown";
            return false;
        }
        // The menu's loop has the mouse: its thread is in menu mode with the
        // capture taken for the menu (on the menu window under Wine, on the
        // owner elsewhere): the press is then the menu's, and no click on
        // the window below it.
        GUITHREADINFO info = {sizeof(info)};
        if (!GetGUIThreadInfo(dwMenuThread, &info) || (info.flags & GUI_INMENUMODE) == 0 ||
            info.hwndCapture == NULL || (info.hwndCapture != hMenuWnd && info.hwndCapture != info.hwndMenuOwner))
        {
            strBlocked = "the menu's thread is not in the menu's loop with the mouse";
            return false;
        }
        // The display's pointer events from before the menu's loop (the
        // pointer put where the menu opens, the menu shown under it) come
        // to the menu as moves to that place when its thread takes them.
        // One taken between the press and the release unselects the item,
        // and under a busy Wine the move that goes with the release was
        // then seen lost: the release found no item and the menu stayed
        // open. They are all taken once the loop has gone idle.
        if (idle.Idles() == 0)
        {
            strBlocked = "the menu's loop has not gone idle";
            return false;
        }
        RECT rc;
        if (!GetMenuItemRect(NULL, hMenu, nPosition, &rc) || IsRectEmpty(&rc))
        {
            strBlocked = "the item has no place";
            return false;
        }
        pt = Centre(rc);
        const HWND hUnder = WindowFromPoint(pt);
        if (hUnder != hMenuWnd)
        {
            strBlocked = "under " + PointText(pt) + " is " + WindowName(hUnder);
            return false;
        }
        const RECT rcBefore = rcSeen;
        bSeen = true;
        rcSeen = rc;
        if (!bWasSeen || !EqualRect(&rcBefore, &rc))
        {
            strBlocked = "the item's place " + PointText(pt) + " has not held for two looks";
            return false;
        }
        return true;
    }, strWhat + " ready for a click");
    if (!ready)
        return ::testing::AssertionFailure() << ready.message() << " (" << strBlocked << ")";
    // The press and the release each carry the point: the menu takes the
    // item under the press as its selection and runs it on the release,
    // whatever moves of the display's own pointer it takes before them.
    SendClickAt(pt);
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
