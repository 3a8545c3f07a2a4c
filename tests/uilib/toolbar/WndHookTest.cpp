// Window message hooks: order, consumption, attachment and destruction.
#include "ToolbarFixture.h"
#include "uilib/docking/UxWndHook.h"
#include "uilib/docking/UxWndHookChain.h"
#include "uilib/UxGlobals.h"
#include <string>

namespace {

// The hooks and the window procedure each append a letter when the test message reaches them, so
// the string shows both who saw it and in what order.
std::string g_log;
WNDPROC g_pfnOwn = NULL;
bool g_bOwnProcAtNcDestroy = false;

LRESULT CALLBACK OwnProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_USER + 5)
        g_log += "W";
    // The window is still valid during WM_NCDESTROY, so its procedure can be read here. The flag
    // becomes true only if the subclassing was undone before this message arrived.
    if (nMsg == WM_NCDESTROY)
        g_bOwnProcAtNcDestroy = (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == g_pfnOwn;
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

class CLogHook : public CUxWndHook
{
public:
    CLogHook(char ch, bool bConsume) : m_ch(ch), m_bConsume(bConsume) {}
    virtual BOOL OnHookedMessage(LRESULT* pResult, HWND, UINT nMsg, WPARAM*, LPARAM*)
    {
        if (nMsg != WM_USER + 5)
            return FALSE;
        // The result 7 is written even when the hook does not consume the message, which lets the
        // test tell a used result from an ignored one.
        g_log += m_ch;
        *pResult = 7;
        return m_bConsume;
    }
    // The lower-case letter marks destruction: hook 'A' logs "a", hook 'B' logs "b".
    virtual void OnHookedWindowDestroyed() { g_log += (char)(m_ch - 'A' + 'a'); }
    virtual void OnHookAttached(HWND) { m_nAttached++; }
    char m_ch;
    bool m_bConsume;
    int m_nAttached = 0;
};

// Registering the class a second time fails and changes nothing, so the result is ignored and each
// test can call this.
HWND MakeWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = "UxHookTestWnd";
    ::RegisterClassA(&wc);
    g_pfnOwn = OwnProc;
    return ::CreateWindowA("UxHookTestWnd", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
}

} // namespace

TEST(WndHookTest, AConsumingHeadHookHidesTheMessageFromTheOthers)
{
    HWND hWnd = MakeWindow();
    ASSERT_NE(hWnd, (HWND)NULL);
    CLogHook tail('B', false), head('A', false);
    ASSERT_TRUE(tail.HookWindow(hWnd));
    // The third argument puts this hook in front: it is attached second, yet the log below reads
    // "ABW".
    ASSERT_TRUE(head.HookWindow(hWnd, FALSE, TRUE));
    ASSERT_TRUE(head.HookWindow(hWnd, FALSE, TRUE));
    EXPECT_EQ(head.m_nAttached, 1) << "attaching twice keeps one attachment";
    g_log.clear();
    // The reply is 0 from the default procedure, although both hooks wrote 7, because neither
    // consumed the message.
    EXPECT_EQ(::SendMessageA(hWnd, WM_USER + 5, 0, 0), 0);
    EXPECT_EQ(g_log, "ABW");
    head.m_bConsume = true;
    g_log.clear();
    EXPECT_EQ(::SendMessageA(hWnd, WM_USER + 5, 0, 0), 7);
    EXPECT_EQ(g_log, "A") << "neither the other hook nor the window";
    EXPECT_FALSE(tail.HookWindow(NULL));
    EXPECT_FALSE(tail.HookWindow((HWND)(INT_PTR)0x7777));

    g_log.clear();
    g_bOwnProcAtNcDestroy = false;
    ::DestroyWindow(hWnd);
    EXPECT_EQ(g_log, "ab");
    EXPECT_TRUE(g_bOwnProcAtNcDestroy) << "the window's own procedure is back";
    CUxWndHookChain* pChain = NULL;
    EXPECT_FALSE(UxGlobals::WndHooks().Lookup(hWnd, pChain));
    EXPECT_FALSE(head.IsHooking(hWnd));
}

TEST(WndHookTest, DetachingKeepsTheWindowSubclassed)
{
    HWND hWnd = MakeWindow();
    CLogHook hook('A', true);
    ASSERT_TRUE(hook.HookWindow(hWnd));
    EXPECT_TRUE(hook.IsHooking(hWnd));
    // The second argument TRUE detaches the hook.
    ASSERT_TRUE(hook.HookWindow(hWnd, TRUE));
    EXPECT_FALSE(hook.IsHooking(hWnd));
    EXPECT_EQ((WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC), (WNDPROC)CUxWndHookChain::HookedWndProc);
    // This hook would consume the message if it were still called, so a lone "W" proves that it is
    // not.
    g_log.clear();
    ::SendMessageA(hWnd, WM_USER + 5, 0, 0);
    EXPECT_EQ(g_log, "W");
    ::DestroyWindow(hWnd);
}
