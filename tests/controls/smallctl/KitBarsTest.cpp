// The kit's gradient progress bar, the scroll bar that reports to a chosen
// window and the rebar that paints nothing of its own.
#include "controls/ControlsTest.h"
#include "controls/FlatReBar.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/NotifyScrollBar.h"
#include "fw/FrameWnd.h"
#include "support/RealClick.h"
#include "support/Waits.h"

#include <vector>

namespace {

bool Near(COLORREF a, COLORREF b, int nTolerance)
{
    return abs(GetRValue(a) - GetRValue(b)) <= nTolerance && abs(GetGValue(a) - GetGValue(b)) <= nTolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}

int CountExactly(HWND hWnd, const CRect& rc, COLORREF cr)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC hDC = ::GetDC(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += ::GetPixel(hDC, x, y) == cr ? 1 : 0;
    ::ReleaseDC(hWnd, hDC);
    return n;
}

class KitBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(WHITE_BRUSH)), "小控件",
                                    WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), NULL, 0));
    }
    void TearDown() override { m_host.DestroyWindow(); }
    CWnd m_host;
};

// A window that counts the scroll notifications it gets.
class ScrollRecorder : public CWnd
{
public:
    struct Notice
    {
        UINT nMessage;
        UINT nCode;
        HWND hBar;
    };
    std::vector<Notice> m_notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            m_notices.push_back({ message, LOWORD(wParam), (HWND)lParam });
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A parent with the framework's scroll handling (it reflects the bar's
// notifications to the bar), counting what reaches it.
class ReflectingParent : public CWnd
{
public:
    int m_nScrolls = 0;

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        m_nScrolls++;
        CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectingParent, CWnd)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

} // namespace

TEST_F(KitBars, GradientProgressShowsTheGradientUpToThePositionAndThePercent)
{
    CGradientProgressCtrl bar;
    EXPECT_EQ(0.0f, bar.m_fPos);
    EXPECT_EQ(RGB(255, 0, 0), bar.m_crStart);
    EXPECT_EQ(RGB(0, 0, 255), bar.m_crEnd);
    EXPECT_EQ(RGB(255, 255, 255), bar.m_crText);
    EXPECT_TRUE(bar.m_bShowPercent);
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), &m_host, 1));
    bar.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    const CRect rcMiddle(80, 0, 120, 24);

    // At 0: a plain button-face bar, no text.
    EXPECT_EQ(0, CountExactly(bar.m_hWnd, CRect(0, 0, 200, 24), RGB(255, 255, 255)));
    for (int x : { 1, 100, 198 })
        EXPECT_EQ(crFace, ClientPixel(bar.m_hWnd, x, 1)) << x;

    // At 0.5: red to blue over the left half, then the face; "50%" in white.
    bar.SetPos(0.5f);
    EXPECT_EQ(0.5f, bar.GetPos());
    EXPECT_EQ(0, bar.CProgressCtrl::GetPos()) << "the control gets (int)0.5";
    struct Probe
    {
        int x;
        COLORREF cr;
    };
    const Probe probes[] = {
        { 1, RGB(254, 0, 1) },     // the first steps: red
        { 50, RGB(191, 0, 64) },   // a quarter of the bar: a quarter of the way to blue
        { 95, RGB(134, 0, 121) },  // just before the position
        { 150, crFace },           // past it: the background
        { 198, crFace },
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(ClientPixel(bar.m_hWnd, p.x, 1), p.cr, 3))
            << "x " << p.x << ": " << std::hex << ClientPixel(bar.m_hWnd, p.x, 1);
    EXPECT_GT(CountExactly(bar.m_hWnd, rcMiddle, RGB(255, 255, 255)), 5) << "the percentage";

    // Without the percentage the middle holds no white.
    bar.m_bShowPercent = FALSE;
    EXPECT_EQ(0, CountExactly(bar.m_hWnd, rcMiddle, RGB(255, 255, 255)));

    // Full: blue at the right end.
    bar.SetPos(1.0f);
    EXPECT_TRUE(Near(ClientPixel(bar.m_hWnd, 198, 1), RGB(1, 0, 254), 3));

    // Back to 0: plain again.
    bar.m_bShowPercent = TRUE;
    bar.SetPos(0.0f);
    EXPECT_EQ(crFace, ClientPixel(bar.m_hWnd, 50, 1));
    EXPECT_EQ(0, CountExactly(bar.m_hWnd, CRect(0, 0, 200, 24), RGB(255, 255, 255)));
}

TEST_F(KitBars, NotifyScrollBarReportsToItsWindowOnlyWhenItHasOne)
{
    ReflectingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 60),
                                NULL, 0));
    ScrollRecorder recorder;
    ASSERT_TRUE(recorder.CreateEx(0, AfxRegisterWndClass(0), "recorder", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    CNotifyScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 300, 20), &parent, 7));
    bar.SetScrollRange(0, 100);
    auto clickRightArrow = [&]() {
        HWND hBar = bar.m_hWnd;
        return testsupport::ClickWhenReady(hBar, [hBar](POINT& pt) {
            RECT rc;
            ::GetWindowRect(hBar, &rc);
            pt = { rc.right - 5, (rc.top + rc.bottom) / 2 };
            return true;
        }, "the right arrow");
    };

    // With a window: the arrow's notifications reach it, naming the bar.
    bar.SetNotifyWnd(&recorder);
    ASSERT_TRUE(clickRightArrow());
    ASSERT_TRUE(PumpUntil([&] {
        for (const ScrollRecorder::Notice& n : recorder.m_notices)
            if (n.nCode == SB_ENDSCROLL)
                return true;
        return false;
    }));
    ASSERT_FALSE(recorder.m_notices.empty());
    EXPECT_EQ((UINT)WM_HSCROLL, recorder.m_notices[0].nMessage);
    EXPECT_EQ((UINT)SB_LINERIGHT, recorder.m_notices[0].nCode);
    EXPECT_EQ(bar.m_hWnd, recorder.m_notices[0].hBar);

    // Without one: the parent still gets the bar's notifications, nobody
    // else hears of them.
    bar.SetNotifyWnd(NULL);
    recorder.m_notices.clear();
    const int nBefore = parent.m_nScrolls;
    ASSERT_TRUE(clickRightArrow());
    ASSERT_TRUE(PumpUntil([&] { return parent.m_nScrolls >= nBefore + 2; })) << "the click's notifications";
    EXPECT_TRUE(recorder.m_notices.empty());
    EXPECT_FALSE(bar.ForwardScroll(WM_HSCROLL, SB_LINERIGHT, 0));

    bar.DestroyWindow();
    recorder.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(KitBars, FlatReBarPaintsNothingOfItsOwn)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "rebar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    CFlatReBar rebar;
    ASSERT_TRUE(rebar.Create(pFrame));
    // Erasing answers 0 (nothing erased); a paint only validates.
    HDC hDC = ::GetDC(rebar.m_hWnd);
    EXPECT_EQ(0, ::SendMessage(rebar.m_hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0));
    ::ReleaseDC(rebar.m_hWnd, hDC);
    ::InvalidateRect(rebar.m_hWnd, NULL, TRUE);
    ::UpdateWindow(rebar.m_hWnd);
    EXPECT_FALSE(::GetUpdateRect(rebar.m_hWnd, NULL, FALSE));
    pFrame->DestroyWindow();
}
