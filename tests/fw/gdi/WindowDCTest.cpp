// CPaintDC, CClientDC and CWindowDC on real windows; popup menus tracked
// for an owner window.
#include "Canvas.h"
#include "fw/Wnd.h"

namespace {
// Puts a real popup window on the screen and checks the device contexts that CPaintDC, CClientDC
// and CWindowDC open on it, then picks a command from a popup menu with posted keys. The window
// procedure fills the update region and leaves what it saw in the global g_paint, which the tests
// read and through which they choose the next fill colour. SetUp must reset g_paint before it
// creates the window, because the first paint already happens there. Capture copies the client
// area into the fixture's canvas, where the pixels are counted.
const COLORREF red = RGB(255, 0, 0);
const COLORREF blue = RGB(0, 0, 255);

// What the window's WM_PAINT handler saw and did.
struct PaintLog
{
    COLORREF crFill = red;
    int nPaints = 0;
    CRect rcPaint;
    bool bHadDC = false;
};
PaintLog g_paint;

LRESULT CALLBACK PaintWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_PAINT)
    {
        // The constructor calls BeginPaint, which validates the update region; without that
        // Windows would go on sending WM_PAINT.
        CPaintDC dc(CWnd::FromHandle(hWnd));
        g_paint.bHadDC = dc.m_hDC != NULL;
        g_paint.rcPaint = dc.m_ps.rcPaint;
        ++g_paint.nPaints;
        dc.FillSolidRect(&dc.m_ps.rcPaint, g_paint.crFill);
        return 0;
    }
    // A nonzero result says the background is done, so pixels outside the update region keep their
    // old colour.
    if (nMsg == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

class WindowDCTest : public testing::Test
{
protected:
    HWND m_hWnd = NULL;
    Canvas canvas{ 100, 80 };

    void SetUp() override
    {
        WNDCLASS wc = {};
        wc.lpfnWndProc = PaintWndProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = "GdiTestPaintWnd";
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        ::RegisterClass(&wc);
        g_paint = PaintLog();
        // The border takes one pixel on each side, so 102 x 82 leaves a client area of 100 x 80,
        // the size of the canvas.
        m_hWnd = ::CreateWindowEx(WS_EX_TOPMOST, "GdiTestPaintWnd", "测试",
            WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40, 102, 82, NULL, NULL, wc.hInstance, NULL);
        ASSERT_NE(m_hWnd, nullptr);
        ::UpdateWindow(m_hWnd);
    }
    void TearDown() override
    {
        SaveIfFailed(canvas);
        ::DestroyWindow(m_hWnd);
        AfxDeleteTempMaps();
    }
    CWnd* Wnd() { return CWnd::FromHandle(m_hWnd); }
    // The client area, as the window shows it now.
    void Capture()
    {
        CClientDC dc(Wnd());
        canvas.dc().BitBlt(0, 0, 100, 80, &dc, 0, 0, SRCCOPY);
    }
};
}

TEST_F(WindowDCTest, PaintDCPaintsTheUpdateRegionAndValidatesIt)
{
    EXPECT_EQ(g_paint.nPaints, 1);
    EXPECT_TRUE(g_paint.bHadDC);
    EXPECT_EQ(g_paint.rcPaint, CRect(0, 0, 100, 80));
    EXPECT_FALSE(::GetUpdateRect(m_hWnd, NULL, FALSE));
    Capture();
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 100, 80), red), 100 * 80);

    // Only the invalidated part is painted again.
    g_paint.crFill = blue;
    // Right and bottom are exclusive: 30 - 10 = 20 wide and 25 - 20 = 5 high, so 100 pixels turn
    // blue and 7900 stay red.
    CRect rcPart(10, 20, 30, 25);
    ::InvalidateRect(m_hWnd, &rcPart, FALSE);
    ::UpdateWindow(m_hWnd);
    EXPECT_EQ(g_paint.nPaints, 2);
    EXPECT_EQ(g_paint.rcPaint, rcPart);
    Capture();
    EXPECT_EQ(canvas.CountColour(rcPart, blue), 20 * 5);
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 100, 80), red), 100 * 80 - 20 * 5);
}

TEST_F(WindowDCTest, ClientAndWindowDCsCoverTheirAreas)
{
    {
        CClientDC dc(Wnd());
        CRect rcClip;
        dc.GetClipBox(&rcClip);
        EXPECT_EQ(rcClip, CRect(0, 0, 100, 80));
        EXPECT_EQ(dc.GetWindow()->m_hWnd, m_hWnd);
        dc.FillSolidRect(0, 0, 5, 5, blue);
        EXPECT_EQ(dc.GetPixel(4, 4), blue);
    }
    {
        // The window DC starts at the border.
        CWindowDC dc(Wnd());
        CRect rcClip;
        dc.GetClipBox(&rcClip);
        EXPECT_EQ(rcClip, CRect(0, 0, 102, 82));
        dc.FillSolidRect(0, 0, 102, 1, blue);
    }
    Capture();
    EXPECT_EQ(canvas.CountColour(CRect(0, 0, 5, 5), blue), 25);
    EXPECT_EQ(canvas.Pixel(10, 0), red);   // the top border is outside the client area

    // No window: the screen.
    CClientDC screen(NULL);
    EXPECT_EQ(screen.GetDeviceCaps(HORZRES), ::GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(WindowDCTest, TrackPopupMenuReturnsTheChosenCommand)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 301, "日线");
    menu.AppendMenu(MF_STRING, 302, "周线");
    ::SetForegroundWindow(m_hWnd);
    // The menu loop reads these: down to the second item, then choose it.
    ::PostMessage(m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessage(m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessage(m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    // The call blocks until the menu closes, so the keys have to be in the queue before it.
    // TPM_RETURNCMD makes it return the chosen id instead of sending a command message.
    int nCmd = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, 60, 60, Wnd());
    EXPECT_EQ(nCmd, 302);
}
