// The window helpers of the painters: a parent's background painted into a
// child's DC, and dispatching the waiting paint messages.
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxDrawHelpers.h"

namespace {

int g_nPaints = 0;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_ERASEBKGND)
    {
        // stripes every 10 pixels of the parent's client area
        HDC hDC = (HDC)wParam;
        for (int x = 0; x < 400; x += 20)
        {
            RECT rc = {x, 0, x + 10, 400};
            ::FillRect(hDC, &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        }
        return 77;
    }
    if (nMsg == WM_PAINT)
    {
        g_nPaints++;
        PAINTSTRUCT ps;
        ::BeginPaint(hWnd, &ps);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

} // namespace

TEST(WindowHelpers, ParentBackgroundAndPaintMessages)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = "UxStripedParent";
    ::RegisterClassA(&wc);
    HWND hParent = ::CreateWindowA("UxStripedParent", "", WS_POPUP, 0, 0, 400, 400, NULL, NULL, wc.hInstance, NULL);
    HWND hChild = ::CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 25, 30, 100, 50, hParent, NULL, NULL, NULL);
    ASSERT_NE(hChild, (HWND)NULL);
    UxCanvas24 canvas(100, 50);
    EXPECT_EQ(PaintParentBackground(hChild, canvas.dc().GetSafeHdc(), NULL), 77);
    // child x 0 is parent x 25: the stripe 20..30 is black, 30..40 not
    EXPECT_EQ(canvas.Pixel(2, 10), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(7, 10), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(17, 10), RGB(0, 0, 0));
    // a clip rectangle keeps the rest of the DC as it was
    UxCanvas24 clipped(100, 50);
    PaintParentBackground(hChild, clipped.dc().GetSafeHdc(), CRect(10, 0, 100, 50));
    EXPECT_EQ(clipped.Pixel(2, 10), RGB(255, 255, 255));
    EXPECT_EQ(clipped.Pixel(17, 10), RGB(0, 0, 0));
    EXPECT_EQ(PaintParentBackground(hParent, canvas.dc().GetSafeHdc(), NULL), 0);   // no parent

    ::ShowWindow(hParent, SW_SHOWNA);
    ::InvalidateRect(hParent, NULL, TRUE);
    g_nPaints = 0;
    EXPECT_TRUE(PassPaintMessages(true, true, true));
    EXPECT_GE(g_nPaints, 1);
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, hParent, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ::DestroyWindow(hParent);
}
