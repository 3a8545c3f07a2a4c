// A real click of the mouse's left button, as a user makes it, on a window
// of any process. The click is sent once it can land where it is aimed:
// the window shown and enabled, its top-level window in the foreground (and
// on top), the aimed point the same at two looks in a row (the layout has
// settled), the window under the point the aimed one (no other window,
// progress window, tip or popup over it) and the pointer there. A busy
// machine only makes these come later; the click goes at once when they
// hold.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace testsupport {

// Clicks (twice for a double click) at the screen point the function gives
// for the window, read again at each look; false from the function: the
// point is not known yet. Success, or a failure naming what it waited for
// and what stood in the way at the last look. bRight: the right button
// (a menu it opens runs its loop when this thread next takes messages).
// Not for an item of a pop-up menu: ClickMenuItemWhenReady.
::testing::AssertionResult ClickWhenReady(HWND hWnd, const std::function<bool(POINT&)>& pointOf,
                                          const std::string& strWhat, bool bDouble = false, bool bRight = false);

// Counts the times a menu's loop on the thread went idle: the loop sends
// its owner WM_ENTERIDLE (MSGF_MENU) when it finds no message waiting, and
// it looks for one only after taking the display's pending events (under
// Wine PeekMessage takes them when the queue is empty). Made before the
// menu opens (the loop goes idle once and then again only after input),
// and one at a time.
class MenuIdleWatch
{
public:
    explicit MenuIdleWatch(DWORD dwThreadId = GetCurrentThreadId());
    ~MenuIdleWatch();
    MenuIdleWatch(const MenuIdleWatch&) = delete;
    MenuIdleWatch& operator=(const MenuIdleWatch&) = delete;

    LONG Idles() const { return m_nIdles; }

private:
    static LRESULT CALLBACK SeeMessage(int nCode, WPARAM wParam, LPARAM lParam);

    HHOOK m_hHook;
    volatile LONG m_nIdles;
};

// A real click on the item at the position of a pop-up menu (a window of
// class #32768) that another thread of this process tracks, as a user
// makes it. A menu window is never the foreground window, and while its
// loop runs the display's pointer is the menu's (under Wine it is grabbed
// for the menu, and moves of it asked from elsewhere are refused), so the
// click waits for the menu's own states instead: the menu shown, its
// thread in the menu's loop with the mouse captured for it
// (GetGUIThreadInfo), the loop gone idle once (watched from before the
// menu opened: every pointer event of the display from before, which
// comes to the menu as a move, taken), the item's place the same at two
// looks and the menu window under it. Then it presses and releases there
// once, each event carrying the point. Success, or a failure naming what
// it waited for and what stood in the way at the last look.
::testing::AssertionResult ClickMenuItemWhenReady(HWND hMenuWnd, HMENU hMenu, UINT nPosition,
                                                  const MenuIdleWatch& idle, const std::string& strWhat);

// Waits until the top-level window is in front (asked for at each look)
// and its thread's keyboard focus is the window hWithin or inside it: then
// keys typed as a user types them reach it. Success, or a failure naming
// what was waited for.
::testing::AssertionResult WaitForKeysIn(HWND hTop, HWND hWithin, const std::string& strWhat);

// A pointer move to the screen point, with the button flags given, in the
// absolute coordinates that land on that very pixel (the system takes
// coordinate * screen size / 65536).
INPUT AbsoluteMouseInput(POINT pt, DWORD dwFlags = 0);

// Presses and releases the button (twice for a double click) at the screen
// point, at once: the pointer moves there with the first press.
// From a helper thread while an InputThread stands, the events go through
// the thread that made it.
void SendClickAt(POINT pt, bool bDouble = false, bool bRight = false);

// The centre of a rectangle.
POINT Centre(const RECT& rc);

} // namespace testsupport
