// The pane-sizing tracker, the drag image window and the screen colour picker.
#include "controls/ControlsTest.h"
#include "controls/PaneSizeTracker.h"
#include "controls/GridDragWnd.h"
#include "controls/ScreenColorPicker.h"

// Drives three mouse tools through direct calls and sent messages and checks what they report
// back. The sizing test feeds points to a tracker attached to two static controls and reads the
// message that their parent records on release. The drag window test watches the system cursor
// clip, which may be confined while the window lives and has to be free after it is destroyed or
// fails to be created. The picker test counts the callbacks that reach its sink.
CONTROLS_TEST_APP()

namespace {

class CTwoPanes : public CWnd
{
public:
    CStatic m_left, m_right;
    // The wParam and lParam of each PANESIZE_MOVED in order of arrival. The test reads the lParam
    // as the distance the bar travelled.
    std::vector<std::pair<WPARAM, LPARAM>> moves;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == PANESIZE_MOVED)
            moves.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SideBySide : public CPaneSizeTracker
{
public:
    explicit SideBySide(CTwoPanes* pDlg) : m_pDlg(pDlg) { m_dwFlags = PANESIZE_VERTICAL_BAR; }
    // Has to run before the first mouse call, as it hands the tracker the two panes and the owner
    // that hears of a move. The pointers refer to the dialog and its members, so the dialog must
    // outlive the tracker.
    void Attach() override
    {
        m_pFirst = &m_pDlg->m_left;
        m_pSecond = &m_pDlg->m_right;
        m_pOwner = m_pDlg;
    }
    CTwoPanes* m_pDlg;
};

} // namespace

TEST(PaneSizeTracker, DragPastTheEdgeStopsAtTwiceTheMargin)
{
    CTwoPanes dlg;
    ASSERT_TRUE(dlg.CreateEx(0, AfxRegisterWndClass(0), "窗格", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), NULL, 0));
    // The left pane ends at 190 and the right one begins at 200; the gap between them is the bar,
    // and x = 195 hits its middle.
    ASSERT_TRUE(dlg.m_left.Create("左", WS_CHILD | WS_VISIBLE, CRect(0, 0, 190, 200), &dlg, 1));
    ASSERT_TRUE(dlg.m_right.Create("右", WS_CHILD | WS_VISIBLE, CRect(200, 0, 400, 200), &dlg, 2));
    SideBySide tracker(&dlg);
    tracker.Attach();

    // outside the gap nothing starts
    EXPECT_EQ(tracker.OnLButtonDown(MK_LBUTTON, CPoint(100, 50)), 0);
    // a click and release at the same place tells nothing
    EXPECT_EQ(tracker.OnLButtonDown(MK_LBUTTON, CPoint(195, 50)), 1);
    EXPECT_EQ(tracker.OnLButtonUp(0, CPoint(195, 50)), -1);
    EXPECT_TRUE(dlg.moves.empty());

    // the gap is 10 wide: the bar stops 20 pixels inside the right edge
    ASSERT_EQ(tracker.OnLButtonDown(MK_LBUTTON, CPoint(195, 50)), 1);
    tracker.OnMouseMove(MK_LBUTTON, CPoint(300, 50));
    tracker.OnMouseMove(MK_LBUTTON, CPoint(600, 60));
    // The mouse at 600 counts as 380, so the bar travels 380 - 195 = 185 and its left edge goes
    // from 190 to 375. The message sent on release carries the same 185.
    EXPECT_EQ(tracker.GetBarRect().left, 190 + (380 - 195));
    EXPECT_EQ(tracker.OnLButtonUp(0, CPoint(600, 50)), -1);
    ASSERT_EQ(dlg.moves.size(), 1u);
    EXPECT_EQ(dlg.moves[0].first, 1u);
    EXPECT_EQ(dlg.moves[0].second, 380 - 195);
    EXPECT_FALSE(tracker.IsTracking());

    // the owner moves its controls
    CPaneSizeTracker::MoveControl(&dlg.m_left, 30, 1, true);
    CPaneSizeTracker::MoveControl(&dlg.m_right, 30, 0, true);
    CRect rc;
    dlg.m_left.GetWindowRect(rc);
    EXPECT_EQ(rc.Width(), 220);
    dlg.m_right.GetWindowRect(rc);
    EXPECT_EQ(rc.Width(), 170);
    dlg.DestroyWindow();
}

TEST(GridDragWnd, CreationFailureFreesTheCursor)
{
    CWnd grid;
    ASSERT_TRUE(grid.CreateEx(0, AfxRegisterWndClass(0), "表格", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 250), NULL, 0));
    GridDragInfo info = {};
    ::SetRect(&info.rcWindow, 120, 120, 180, 140);
    ::SetRect(&info.rcBand, 0, 110, 2000, 140);
    info.pSource = &grid;

    CGridDragWnd* pDrag = new CGridDragWnd;
    ASSERT_TRUE(pDrag->Create(info));
    RECT rcClip;
    // (Wine confines the cursor only for the foreground window; when it
    // did, the band limits it.)
    ::GetClipCursor(&rcClip);
    if (rcClip.bottom - rcClip.top < ::GetSystemMetrics(SM_CYSCREEN))
    {
        EXPECT_EQ(rcClip.top, 110);
        EXPECT_EQ(rcClip.bottom, 140);
    }
    EXPECT_TRUE(pDrag->GetExStyle() & WS_EX_TOPMOST);
    pDrag->DestroyWindow();   // deletes itself and frees the cursor
    ::GetClipCursor(&rcClip);
    EXPECT_GT(rcClip.bottom - rcClip.top, 140 - 110);

    // A failed creation (the class is gone) leaves the cursor free.
    CGridDragWnd failing;
    ::UnregisterClassA(CGridDragWnd::s_szClassName, AfxGetInstanceHandle());
    EXPECT_FALSE(failing.Create(info));
    ::GetClipCursor(&rcClip);
    EXPECT_GT(rcClip.bottom - rcClip.top, 140 - 110);
    grid.DestroyWindow();
}

TEST(ScreenColorPicker, AnyKeyClosesWithoutAColour)
{
    struct Sink : CScreenColorSink
    {
        int nPoints = 0, nCancels = 0;
        CPoint pt;
        void OnScreenColorPoint(CPoint ptScreen) override
        {
            ++nPoints;
            pt = ptScreen;
        }
        void OnScreenPickCancelled() override { ++nCancels; }
    };
    // Declared before the picker so that it is destroyed after it, since the picker is given its
    // address.
    Sink sink;
    CScreenColorPicker picker;
    ASSERT_TRUE(picker.Create(NULL, &sink));
    picker.Show();
    CRect rc;
    picker.GetWindowRect(rc);
    EXPECT_EQ(rc.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    // The client point equals the screen point here. The click leaves the window open, as the key
    // sent next still has to reach it.
    ClickAt(picker.m_hWnd, 12, 34);
    EXPECT_EQ(sink.nPoints, 1);
    EXPECT_EQ(sink.pt, CPoint(12, 34));
    picker.SendMessage(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(sink.nCancels, 1);
    EXPECT_EQ(picker.m_hWnd, (HWND)NULL);
}
