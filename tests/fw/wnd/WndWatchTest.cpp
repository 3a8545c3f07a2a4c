// Watching a window object across calls that may destroy it: the watch
// tells the object and its window apart from what came after them, however
// the window went, and the count of window changes it rests on moves with
// every attach, detach and destruction.
#include "WndTestApp.h"
#include "fw/WndWatch.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

// A window whose object keeps WM_NCDESTROY from the framework's handling:
// its object stays mapped after the window went.
class CSwallowingWnd : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCDESTROY)
            return ::DefWindowProc(m_hWnd, message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

BOOL MakePopup(CWnd& wnd)
{
    return wnd.CreateEx(0, AfxRegisterWndClass(0), "watch", WS_POPUP, 0, 0, 10, 10, NULL, NULL);
}

TEST(WndWatch, TellsTheSameWindowFromWhatCameAfter)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void(CWnd&)> change;   // done to the watched object
        BOOL bSame;
    } cases[] = {
        { "nothing happens", [](CWnd&) {}, TRUE },
        { "another window comes and goes",
          [](CWnd&) {
              CWnd other;
              ASSERT_TRUE(MakePopup(other));
              other.DestroyWindow();
          },
          TRUE },
        { "the object destroys its window", [](CWnd& wnd) { wnd.DestroyWindow(); }, FALSE },
        { "the window is destroyed by its handle", [](CWnd& wnd) { ::DestroyWindow(wnd.m_hWnd); }, FALSE },
        { "the object lets its window go", [](CWnd& wnd) { ::DestroyWindow(wnd.Detach()); }, FALSE },
        { "the object takes a new window",
          [](CWnd& wnd) {
              wnd.DestroyWindow();
              ASSERT_TRUE(MakePopup(wnd));
          },
          FALSE },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CWnd wnd;
        ASSERT_TRUE(MakePopup(wnd));
        CWndWatch watch(&wnd);
        EXPECT_EQ(watch.GetWnd(), &wnd);
        EXPECT_EQ(watch.GetHwnd(), wnd.m_hWnd);
        EXPECT_TRUE(watch.IsSame());
        c.change(wnd);
        EXPECT_EQ(watch.IsSame(), c.bSame);
        EXPECT_EQ(watch.IsSame(), c.bSame);   // asked again: the same answer
        if (wnd.m_hWnd != NULL)
            wnd.DestroyWindow();
        EXPECT_FALSE(watch.IsSame());         // once gone, gone
    }
}

TEST(WndWatch, AWindowWhoseObjectKeepsItsMappingIsStillSeenGone)
{
    CSwallowingWnd wnd;
    ASSERT_TRUE(MakePopup(wnd));
    const HWND hWnd = wnd.m_hWnd;
    CWndWatch watch(&wnd);
    ASSERT_TRUE(watch.IsSame());
    ::DestroyWindow(hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);   // still mapped
    EXPECT_FALSE(watch.IsSame());
    wnd.Detach();
}

TEST(WndWatch, NoObjectOrNoWindowIsNeverTheSame)
{
    CWndWatch none(NULL);
    EXPECT_FALSE(none.IsSame());
    CWnd unmade;
    CWndWatch unmadeWatch(&unmade);
    EXPECT_FALSE(unmadeWatch.IsSame());
}

TEST(WndWatch, WindowChangesCountAttachDetachAndDestruction)
{
    CWnd wnd;
    LONG nBefore = AfxGetWindowChanges();
    ASSERT_TRUE(MakePopup(wnd));
    EXPECT_GT(AfxGetWindowChanges(), nBefore);
    nBefore = AfxGetWindowChanges();
    wnd.SendMessage(WM_NULL);
    wnd.ShowWindow(SW_HIDE);
    EXPECT_EQ(AfxGetWindowChanges(), nBefore);   // messages change nothing
    const HWND hWnd = wnd.Detach();
    EXPECT_GT(AfxGetWindowChanges(), nBefore);
    nBefore = AfxGetWindowChanges();
    ASSERT_TRUE(wnd.Attach(hWnd));
    EXPECT_GT(AfxGetWindowChanges(), nBefore);
    nBefore = AfxGetWindowChanges();
    wnd.DestroyWindow();
    EXPECT_GT(AfxGetWindowChanges(), nBefore);
}

} // namespace
