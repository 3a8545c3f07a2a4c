// Range drags on a figure pane (TrackRange) fed posted mouse messages: Esc,
// the order of the reported points, the exact button state a drawn
// rectangle needs, and the release of the capture and the view's tool
// field on every way out. The loop confines the cursor (ClipCursor) on the
// shared desktop, so this group takes the desktop's input lock. Then the
// K-line figure's answer to a selected range: the range menu or the zoom,
// nothing for one bar or at the widest bars.
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineDataHolder.h"
#include "market/PimMain.h"
#include <memory>
#include <vector>

using namespace klinetest;

namespace {

// Serves as chart rectangle and pane rectangle. The host window has the same size, sits at 0,0 and
// is a borderless popup, so client, pane and screen coordinates agree.
const RECT WINDOW_RECT = {0, 0, 800, 450};

// A view host with a real window that notes the right-button ups it gets.
class WindowHost : public charttest::TestHost
{
public:
    WindowHost()
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "range drag", WS_POPUP, 0, 0, 800, 450, NULL, NULL,
                                   ::GetModuleHandle(NULL), NULL);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        // Swapped in after the user data is set, because Proc finds its host through that pointer.
        // The returned procedure is kept so that Proc can pass messages on.
        m_pOldProc = (WNDPROC)::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)&Proc);
    }
    ~WindowHost() override { ::DestroyWindow(m_hWnd); }
    HWND GetHwnd() override { return m_hWnd; }
    void GetChartRect(RECT* pRect) override { *pRect = WINDOW_RECT; }
    // Keeps only the wParam of a right-button up, which is where the range menu's code arrives,
    // and hands each message on to the STATIC window's own procedure.
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        WindowHost* pThis = (WindowHost*)::GetWindowLongPtrA(hWnd, GWLP_USERDATA);
        if (nMsg == WM_RBUTTONUP && pThis != nullptr)
            pThis->m_rightUps.push_back(wParam);
        return ::CallWindowProcA(pThis->m_pOldProc, hWnd, nMsg, wParam, lParam);
    }

    HWND m_hWnd;
    WNDPROC m_pOldProc;
    std::vector<WPARAM> m_rightUps;
};

// One record for both hooks, so a single list shows which was called, how often and in what order.
struct HookCall
{
    bool bSelected;   // OnRangeSelected, else OnTrackRange
    int x1, y1, x2, y2, nCode;
};

// A pane that notes its range hooks.
class RecordingPane : public CKqMinuteFigure
{
public:
    RecordingPane()
    {
        m_rect = WINDOW_RECT;
    }
    // Window rectangle in screen coordinates, the units ClipCursor works in.
    int GetTrackLimitRect(RECT* pOut, int, int) override
    {
        ::GetWindowRect(GetView()->GetHwnd(), pOut);
        return 1;
    }
    int OnTrackRange(int, int x1, int y1, int x2, int y2, int nCode) override
    {
        m_calls.push_back(HookCall{false, x1, y1, x2, y2, nCode});
        return 0;
    }
    // Returning 0 means the hook took nothing, and TrackRange then returns 0 too. Esc gives the
    // same result, so the tests tell the two apart by m_calls.
    int OnRangeSelected(int x1, int y1, int x2, int y2, int nCode) override
    {
        m_calls.push_back(HookCall{true, x1, y1, x2, y2, nCode});
        return 0;
    }
    std::vector<HookCall> m_calls;
};

class RangeTrack : public testing::Test
{
protected:
    RangeTrack() { m_pane.SetView(&m_host); }
    // TrackRange runs its loop on the test's own thread, so the whole drag must be queued before
    // the call. Each batch needs a message that ends the drag, such as a button up, Esc or
    // WM_CANCELMODE.
    void Post(UINT nMsg, WPARAM wParam, int x, int y) { ::PostMessageA(m_host.m_hWnd, nMsg, wParam, MAKELPARAM(x, y)); }
    void ExpectReleased(const char* pszCase)
    {
        EXPECT_EQ(NULL, ::GetCapture()) << pszCase;
        EXPECT_EQ(0u, m_host.m_dwToolState) << pszCase;
        // The cursor is free again: the clip is the whole screen, larger
        // than the 800 x 450 window it was confined to.
        RECT clip;
        ::GetClipCursor(&clip);
        // At least, not equal: SM_CXSCREEN measures the primary monitor only, while the free clip
        // spans all monitors.
        EXPECT_GE(clip.right - clip.left, ::GetSystemMetrics(SM_CXSCREEN)) << pszCase;
        EXPECT_GE(clip.bottom - clip.top, ::GetSystemMetrics(SM_CYSCREEN)) << pszCase;
    }

    // Declared before the pane, so it is destroyed after it and the pane's view pointer stays
    // valid.
    WindowHost m_host;
    RecordingPane m_pane;
};

} // namespace

TEST_F(RangeTrack, EscCallsNoHookAndEndsTheDrag)
{
    for (int nMode : {2, 0})
    {
        m_pane.m_calls.clear();
        // A nonzero start value, so that the 0 expected afterwards proves the drag cleared the
        // field.
        m_host.m_dwToolState = 0x30003;
        // The move gives Esc a range to discard. Without it the missing hook call would only show
        // that an unmoved drag reports nothing.
        Post(WM_MOUSEMOVE, nMode == 2 ? MK_RBUTTON : MK_LBUTTON, 250, 150);
        Post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
        EXPECT_EQ(0, m_pane.TrackRange(nMode, 300, 100, NULL)) << nMode;
        EXPECT_TRUE(m_pane.m_calls.empty()) << nMode;
        ExpectReleased("Esc");
    }
}

TEST_F(RangeTrack, ARightToLeftDragReportsTheLeftPointFirst)
{
    Post(WM_MOUSEMOVE, MK_RBUTTON, 250, 120);
    Post(WM_MOUSEMOVE, MK_RBUTTON, 200, 150);
    Post(WM_RBUTTONUP, 0, 200, 150);
    EXPECT_EQ(0, m_pane.TrackRange(2, 300, 100, NULL)) << "the hook took nothing";
    ASSERT_EQ(1u, m_pane.m_calls.size());
    // The drag ran from (300,100) to (200,150). The points are swapped whole, so y 150 travels
    // with x 200 instead of each axis being sorted by itself.
    const HookCall& call = m_pane.m_calls[0];
    EXPECT_TRUE(call.bSelected);
    EXPECT_EQ(200, call.x1);
    EXPECT_EQ(150, call.y1);
    EXPECT_EQ(300, call.x2);
    EXPECT_EQ(100, call.y2);
    EXPECT_EQ(TRACK_CODE_ZOOM_SELECT, call.nCode);
    // Matches the two moves made with the right button alone.
    EXPECT_EQ(2, m_pane.GetTrackOutlineCount());
    ExpectReleased("right to left");

    // The other modes report the points as they came.
    m_pane.m_calls.clear();
    Post(WM_MOUSEMOVE, MK_LBUTTON, 200, 150);
    Post(WM_LBUTTONUP, 0, 200, 150);
    EXPECT_EQ(0, m_pane.TrackRange(0, 300, 100, NULL));
    ASSERT_EQ(1u, m_pane.m_calls.size());
    // Same start and end in mode 0: x1 stays at the press point 300 though it lies to the right,
    // and the code is 0.
    EXPECT_EQ(300, m_pane.m_calls[0].x1);
    EXPECT_EQ(200, m_pane.m_calls[0].x2);
    EXPECT_EQ(0, m_pane.m_calls[0].nCode);
}

TEST_F(RangeTrack, OnlyTheExactButtonStateDrawsAndAnUnmovedDragReportsNothing)
{
    // The last three key states are 6, 10 and 3. Each contains MK_RBUTTON (2), so testing that bit
    // alone would draw for them; only equality gives 0 outlines.
    const struct
    {
        const char* pszCase;
        WPARAM wKeys;
        int nOutlines;
    } cases[] = {
        {"right button", MK_RBUTTON, 2},
        {"right button and Shift", MK_RBUTTON | MK_SHIFT, 0},
        {"right button and Ctrl", MK_RBUTTON | MK_CONTROL, 0},
        {"both buttons", MK_RBUTTON | MK_LBUTTON, 0},
    };
    for (const auto& c : cases)
    {
        Post(WM_MOUSEMOVE, c.wKeys, 320, 120);
        Post(WM_MOUSEMOVE, c.wKeys, 340, 130);
        Post(WM_RBUTTONUP, 0, 340, 130);
        m_pane.TrackRange(2, 300, 100, NULL);
        // The 0 after the first case's 2 also shows that the count starts afresh with each drag.
        EXPECT_EQ(c.nOutlines, m_pane.GetTrackOutlineCount()) << c.pszCase;
        ExpectReleased(c.pszCase);
    }
    // Drops what the four drags above reported, so the check below sees only the unmoved one.
    m_pane.m_calls.clear();
    Post(WM_RBUTTONUP, 0, 300, 100);
    EXPECT_EQ(0, m_pane.TrackRange(2, 300, 100, NULL));
    EXPECT_TRUE(m_pane.m_calls.empty()) << "no movement, no hook";
}

TEST_F(RangeTrack, CancelModeOrALostCaptureEndTheLoop)
{
    Post(WM_MOUSEMOVE, MK_RBUTTON, 250, 150);
    Post(WM_CANCELMODE, 0, 0, 0);
    m_host.m_dwToolState = 0x10001;
    // Only the release is pinned here; the result and the hook calls are left unchecked.
    m_pane.TrackRange(2, 300, 100, NULL);
    ExpectReleased("cancel mode");
    // A window of the thread takes the capture while the loop runs.
    HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                    ::GetModuleHandle(NULL), NULL);
    struct Taker
    {
        // Runs only if the drag loop dispatches messages for other windows of the thread. The
        // registered name yields the same number here and at the post, so no constant is shared.
        static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        {
            if (nMsg == ::RegisterWindowMessageA("range drag test: take the capture"))
            {
                ::SetCapture(hWnd);
                return 0;
            }
            return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
        }
    };
    ::SetWindowLongPtrA(hOther, GWLP_WNDPROC, (LONG_PTR)&Taker::Proc);
    Post(WM_MOUSEMOVE, MK_RBUTTON, 250, 150);
    ::PostMessageA(hOther, ::RegisterWindowMessageA("range drag test: take the capture"), 0, 0);
    m_host.m_dwToolState = 0x10001;
    m_pane.TrackRange(2, 300, 100, NULL);
    // ExpectReleased does not fit here, as it wants no capture at all. The loop must not release a
    // capture that is no longer its own, yet must still clear the tool field.
    EXPECT_EQ(hOther, ::GetCapture()) << "the other window keeps what it took";
    EXPECT_EQ(0u, m_host.m_dwToolState);
    ::ReleaseCapture();
    ::DestroyWindow(hOther);
}

namespace {

class KLineRange : public testing::Test
{
protected:
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = WINDOW_RECT;
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        // The answer carries the holder's key, the request index and the page's requester field,
        // so the page can match it to its request.
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage.get()), DayBars(300, 20240305));
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
    }
    // The array starts at the first visible bar: with first bar 200, bar 210 reads entry 10. A bar
    // before the first would wrap to a huge index.
    int BarX(int nBar) const { return (int)m_pMain->GetXArray()[(size_t)(nBar - m_pMain->GetFirstBar())]; }

    FormulaWorld m_world;
    WindowHost m_host;
    StockEntry m_entry;
    // Declared after the host and the entry it was given pointers to, so it is destroyed before
    // them. It also owns the figure m_pMain points to.
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    CDrawTechKLine* m_pMain = nullptr;
};

} // namespace

TEST_F(KLineRange, ASelectionOpensTheRangeMenuOrZooms)
{
    ASSERT_NE(nullptr, m_pMain);
    const int nFirst = m_pMain->GetFirstBar();
    // The right-button drag: the range menu's right-button up (code 38).
    EXPECT_EQ(1, m_pMain->OnRangeSelected(BarX(nFirst + 10), 100, BarX(nFirst + 30), 120, TRACK_CODE_SELECT));
    // The test pumps no messages itself, so the up must reach the window before OnRangeSelected
    // returns.
    EXPECT_EQ(std::vector<WPARAM>{RANGE_MENU_CODE}, m_host.m_rightUps);
    // Both end bars count: 30 - 10 + 1 = 21. The cursor below is the right end.
    EXPECT_EQ(21.0f, m_pMain->GetSelection().fAmount);
    EXPECT_EQ((float)(nFirst + 30), m_pMain->GetSelection().fCursor);
    EXPECT_EQ(1, m_pMain->OnRangeSelected(BarX(nFirst + 10), 100, BarX(nFirst + 30), 120, TRACK_CODE_ZOOM_SELECT));
    EXPECT_EQ(2u, m_host.m_rightUps.size());
    EXPECT_EQ(0, m_pPage->GetZoomDepth());
    // A selection of another drag zooms the page into it.
    EXPECT_EQ(1, m_pMain->OnRangeSelected(BarX(nFirst + 30), 100, BarX(nFirst + 10), 120, 0));
    EXPECT_EQ(1, m_pPage->GetZoomDepth());
    EXPECT_EQ(2u, m_host.m_rightUps.size());
}

TEST_F(KLineRange, OneBarOrTheWidestBarsGiveNothing)
{
    ASSERT_NE(nullptr, m_pMain);
    const int nBar = m_pMain->GetFirstBar() + 5;
    // The points lie one pixel apart, so both fall on the same bar.
    EXPECT_EQ(0, m_pMain->OnRangeSelected(BarX(nBar), 100, BarX(nBar) + 1, 120, TRACK_CODE_SELECT));
    EXPECT_TRUE(m_host.m_rightUps.empty()) << "one bar only repaints";
    TechZoomRecord zoom;
    zoom.cCode = TECH_ZOOM_WIDTH;
    zoom.fAmount = 80.0f;
    // Index of the last of the 300 bars.
    zoom.fCursor = 299;
    zoom.dwChain = 0;
    ASSERT_EQ(1, m_pMain->OnZoomEvent(zoom));
    // Read again because the zoom changes which bars are visible, and BarX counts from the first
    // of them.
    const int nFirst = m_pMain->GetFirstBar();
    // Spans four bars, so the 0 comes from the bar width and not from the one-bar rule above.
    EXPECT_EQ(0, m_pMain->OnRangeSelected(BarX(nFirst), 100, BarX(nFirst + 3), 120, TRACK_CODE_SELECT));
    EXPECT_TRUE(m_host.m_rightUps.empty()) << "no zoom beyond the widest bars";
}
