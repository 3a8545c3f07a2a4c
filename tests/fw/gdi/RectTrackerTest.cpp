// CRectTracker: true rectangle, handles and hit tests of the styles, and
// Track's own loop moving, sizing and cancelling on a real window.
#include <gtest/gtest.h>
#include "fw/RectTracker.h"
#include <string>

namespace {

std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

LRESULT CALLBACK PlainWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

class RectTrackerTest : public testing::Test
{
protected:
    HWND m_hWnd = NULL;

    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainWndProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = "RectTrackerTestWnd";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowA("RectTrackerTestWnd", "tracker", WS_POPUP, 0, 0, 300, 300, NULL, NULL,
                                 wc.hInstance, NULL);
        ASSERT_TRUE(m_hWnd != NULL);
        // the capture goes to a window that shows
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    }
    void TearDown() override { ::DestroyWindow(m_hWnd); }

    void Queue(UINT nMsg, int x, int y, WPARAM wParam = 0)
    {
        ::PostMessage(m_hWnd, nMsg, wParam, MAKELPARAM(x, y));
    }
};

TEST_F(RectTrackerTest, TrueRectHandlesAndHits)
{
    CRectTracker tracker(CRect(100, 100, 200, 180), CRectTracker::solidLine | CRectTracker::resizeInside);
    CRect rect;
    tracker.GetTrueRect(&rect);
    EXPECT_EQ(Text(CRect(99, 99, 201, 181)), Text(rect));

    struct Case { int x, y, hit; } cases[] = {
        {50, 50, CRectTracker::hitNothing},
        {101, 101, CRectTracker::hitTopLeft},
        {198, 101, CRectTracker::hitTopRight},
        {198, 178, CRectTracker::hitBottomRight},
        {101, 178, CRectTracker::hitBottomLeft},
        {150, 101, CRectTracker::hitTop},
        {198, 140, CRectTracker::hitRight},
        {150, 178, CRectTracker::hitBottom},
        {101, 140, CRectTracker::hitLeft},
        {150, 140, CRectTracker::hitMiddle},
        {201, 140, CRectTracker::hitNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, tracker.HitTest(CPoint(c.x, c.y))) << c.x << "," << c.y;

    // an inverted rectangle is hit where it shows; its handles name the
    // sides of the rectangle as stored
    CRectTracker inverted(CRect(200, 180, 100, 100), CRectTracker::solidLine | CRectTracker::resizeInside);
    EXPECT_EQ(CRectTracker::hitMiddle, inverted.HitTest(CPoint(150, 140)));
    const int nHit = inverted.HitTest(CPoint(101, 101));
    EXPECT_EQ(CRectTracker::hitBottomRight, nHit);
    EXPECT_EQ(CRectTracker::hitTopLeft, inverted.NormalizeHit(nHit));

    // a small rectangle has corner handles only
    CRectTracker small(CRect(0, 0, 20, 20), CRectTracker::resizeInside);
    EXPECT_EQ(0x0Fu, small.GetHandleMask());
    EXPECT_EQ(0xFFu, tracker.GetHandleMask());
}

TEST_F(RectTrackerTest, TrackMovesSizesAndCancels)
{
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    CRectTracker tracker(CRect(100, 100, 200, 180), CRectTracker::solidLine | CRectTracker::resizeInside);

    // moving by the inside keeps the size
    Queue(WM_MOUSEMOVE, 160, 150);
    Queue(WM_LBUTTONUP, 170, 160);
    EXPECT_TRUE(tracker.Track(pWnd, CPoint(150, 140)));
    EXPECT_EQ(Text(CRect(120, 120, 220, 200)), Text(tracker.m_rect));
    EXPECT_EQ(NULL, ::GetCapture());

    MSG stray;
    while (::PeekMessage(&stray, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessage(&stray);
    EXPECT_EQ(CRectTracker::hitBottomRight, tracker.HitTest(CPoint(218, 198)));
    // the bottom-right handle sizes; with inversion allowed it may pass the
    // opposite corner
    Queue(WM_MOUSEMOVE, 60, 70);
    Queue(WM_LBUTTONUP, 60, 70);
    EXPECT_TRUE(tracker.Track(pWnd, CPoint(218, 198), TRUE));
    EXPECT_EQ(Text(CRect(120, 120, 62, 72)), Text(tracker.m_rect));

    // Escape gives the rectangle back
    tracker.m_rect.SetRect(100, 100, 200, 180);
    Queue(WM_MOUSEMOVE, 10, 10);
    Queue(WM_KEYDOWN, 0, 0, VK_ESCAPE);
    EXPECT_FALSE(tracker.Track(pWnd, CPoint(150, 140)));
    EXPECT_EQ(Text(CRect(100, 100, 200, 180)), Text(tracker.m_rect));

    // a press away from the tracker tracks nothing
    EXPECT_FALSE(tracker.Track(pWnd, CPoint(10, 10)));

    // without inversion the side keeps the minimum size
    Queue(WM_MOUSEMOVE, 20, 150);
    Queue(WM_LBUTTONUP, 20, 150);
    EXPECT_TRUE(tracker.Track(pWnd, CPoint(198, 140)));
    EXPECT_EQ(Text(CRect(100, 100, 100 + tracker.m_sizeMin.cx, 180)), Text(tracker.m_rect));
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
}

} // namespace
