// Permanent and temporary window objects, and the thread's main window.
#include "WndTestApp.h"
#include <gtest/gtest.h>

namespace {

// Temporary objects of foreign windows live until idle time.
TEST(HandleMaps, TemporaryWindowsAreFreedAtIdleTime)
{
    HWND hWnd = ::CreateWindow("STATIC", "foreign", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(hWnd, (HWND)NULL);
    CWnd* pTemp = CWnd::FromHandle(hWnd);
    ASSERT_NE(pTemp, (CWnd*)NULL);
    EXPECT_EQ(pTemp->m_hWnd, hWnd);
    EXPECT_EQ(CWnd::FromHandle(hWnd), pTemp);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), (CWnd*)NULL);
    EXPECT_EQ(afxMapHWND().LookupTemporary(hWnd), pTemp);
    EXPECT_EQ(CWnd::FromHandle(NULL), (CWnd*)NULL);

    // locked maps survive idle time
    AfxLockTempMaps();
    TestApp().OnIdle(1);
    EXPECT_EQ(afxMapHWND().LookupTemporary(hWnd), pTemp);
    AfxUnlockTempMaps(FALSE);

    TestApp().OnIdle(1);
    EXPECT_EQ(afxMapHWND().LookupTemporary(hWnd), (CWnd*)NULL);
    EXPECT_TRUE(::IsWindow(hWnd));   // only the wrapper goes

    // attaching makes it permanent; detaching leaves the window alone
    CWnd wnd;
    ASSERT_TRUE(wnd.Attach(hWnd));
    EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
    EXPECT_FALSE(CWnd().Attach(hWnd));
    EXPECT_EQ(wnd.Detach(), hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), (CWnd*)NULL);
    ::DestroyWindow(hWnd);
}

TEST(HandleMaps, SafeHandleThroughNullPointer)
{
    CWnd* pNull = NULL;
    EXPECT_EQ(pNull->GetSafeHwnd(), (HWND)NULL);
}

TEST(HandleMaps, MainWindowDestructionQuitsTheThread)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    TestApp().m_pMainWnd = &wnd;
    EXPECT_EQ(AfxGetMainWnd(), &wnd);
    wnd.DestroyWindow();
    EXPECT_EQ(TestApp().m_pMainWnd, (CWnd*)NULL);
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
}

} // namespace
