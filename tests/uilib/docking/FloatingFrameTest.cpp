// The library's floating frame with the real mouse and keyboard: its
// caption stays on the work area vertically only, a resize never outgrows
// the work area, a key ends a resize, its borders' hit codes, and the close
// button of a bar of another kind.
#include "DockingFixture.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/theme/UxPaintManager.h"

namespace {

// A framework bar of a fixed size (not one of the library's).
class CForeignBar : public CControlBar
{
public:
    // Gives the bar a real child window of the frame with an empty rectangle, because its size
    // comes from CalcFixedLayout once it is laid out. Returns FALSE when no window could be made,
    // and docking is then left disabled.
    BOOL CreateIn(CFrameWnd* pFrame, UINT nID)
    {
        m_dwStyle = CBRS_TOP;
        if (!CWnd::Create(NULL, "外来", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pFrame, nID))
            return FALSE;
        // Has to follow the window's creation: MFC takes the bar's owner from its parent window
        // here, and creates the dock context without which a bar can be neither docked nor
        // floated.
        EnableDocking(CBRS_ALIGN_ANY);
        return TRUE;
    }
    // Both arguments are ignored, so the bar has the same 160 by 60 size whether docked or
    // floating, horizontal or vertical.
    virtual CSize CalcFixedLayout(BOOL, BOOL) { return CSize(160, 60); }
    // Pure virtual in CControlBar, so the empty body is what lets the class be instantiated.
    virtual void OnUpdateCmdUI(CFrameWnd*, BOOL) {}
};

} // namespace

class FloatingTest : public DockingTest
{
public:
    // Floats B and runs the queue before looking up its new parent frame. The result is null if
    // that frame is of another class, so callers assert on it. The check in here is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    CUxMiniDockFrameWnd* FloatB(int x, int y)
    {
        B->FloatControlBar(x, y, CBRS_ALIGN_TOP);
        EXPECT_TRUE(testsupport::PumpThroughQueue());
        return DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, B->GetParentFrame());
    }
    static CRect WorkArea(CWnd* p)
    {
        CUxPaintManager::MonitorParams params;
        CUxPaintManager::GetMonitorParams(params, p->m_hWnd);
        return CRect(params.rcWorkArea);
    }
    static CPoint CaptionOf(CUxMiniDockFrameWnd* pMini)
    {
        // The caption rectangle is relative to the frame's window, so the frame's screen position
        // is added. The point is 20 px in from the caption's left end at half its height: a frame
        // at x 300 whose caption starts at 3 is pressed at x 323.
        CRect rc = WindowRect(pMini);
        return CPoint(rc.left + pMini->m_rcCaption.left + 20, rc.top + pMini->m_rcCaption.CenterPoint().y);
    }
};

TEST_F(FloatingTest, CaptionSnapsBackVerticallyOnly)
{
    const struct
    {
        const char* pszWhat;
        bool bBottom;
    } cases[] = {{"dragged above the work area", false}, {"dragged below it", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CUxMiniDockFrameWnd* pMini = FloatB(300, 300);
        ASSERT_NE(pMini, nullptr);
        const CRect rcWork = WorkArea(pMini);
        const CRect rcBefore = WindowRect(pMini);
        const CPoint ptPress = CaptionOf(pMini);
        // Pressing 20 px into the caption and dropping at x 20 puts the frame's left edge at minus
        // the caption's own offset: with an offset of 3 it lands at -3, just off a work area that
        // starts at 0. The y values lie 6 px from the top of the screen and 2 px above the work
        // area's lower end, so that the caption needs correcting vertically.
        const CPoint ptDrop(20, c.bBottom ? rcWork.bottom - 2 : 6);
        DockInput::Driver d;
        d.steps = {
            [&](DockInput::Driver& d) { Press(d, B, ptPress); },
            [&](DockInput::Driver& d) { MoveTo(d, B, ptDrop); },
            [&](DockInput::Driver& d) { Release(d, B, ptDrop); },
        };
        // Kept in a variable so that the cursor can be read before the assertion, whose message
        // reports where the drag stopped.
        const ::testing::AssertionResult ran = DockInput::Run(d);
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        ASSERT_TRUE(ran) << " to " << ptDrop.x << "," << ptDrop.y << "; last step at " << B->m_ptLastDrag.x << ","
                         << B->m_ptLastDrag.y << ", cursor at " << ptCursor.x << "," << ptCursor.y
                         << (B->IsDragging() ? ", dragging" : ", not dragging");
        // The checks below compare with the rectangle taken before the drag, which only makes
        // sense if B was not given a new frame.
        ASSERT_EQ(B->GetParentFrame(), pMini) << "the same floating frame moved";
        const CRect rc = WindowRect(pMini);
        EXPECT_EQ(rc.left, rcBefore.left + ptDrop.x - ptPress.x) << "never corrected horizontally";
        EXPECT_LT(rc.left, rcWork.left) << "the frame may leave the screen sideways";
        const int nCyCap = ::GetSystemMetrics(SM_CYSMCAPTION);
        // At the bottom one small caption's height stays visible: with a work area ending at 768
        // and a caption of 18, the top is 750.
        EXPECT_EQ(rc.top, c.bBottom ? rcWork.bottom - nCyCap : rcWork.top);
        EXPECT_EQ(rc.Size(), rcBefore.Size());
        // Each case starts from a newly built layout, so B and the floating frame must be fetched
        // again. The last SetUp leaves a live fixture for the TearDown that the test framework
        // runs after the body.
        TearDown();
        m_owned.clear();
        SetUp();
    }
}

TEST_F(FloatingTest, ResizeIsCutToTheWorkAreaAndAKeyEndsIt)
{
    // Starting 100 px left of the screen makes the cut reachable. With the right edge following
    // the cursor to 1022 on a 1024 px screen, the frame would be 1122 wide, more than a work area
    // of 1024.
    CUxMiniDockFrameWnd* pMini = FloatB(-100, 200);
    ASSERT_NE(pMini, nullptr);
    const CRect rcWork = WorkArea(pMini);
    CRect rc = WindowRect(pMini);
    // The right side of a rectangle is exclusive, so the last column belonging to the frame is one
    // less.
    const CPoint ptBorder(rc.right - 1, rc.CenterPoint().y);
    ASSERT_EQ(pMini->HitTestFrame(ptBorder), (UINT)HTRIGHT);
    const CPoint ptWide(::GetSystemMetrics(SM_CXSCREEN) - 2, ptBorder.y);
    const CPoint ptMid(ptBorder.x + 150, ptBorder.y);
    CRect rcAtMid, rcAfterKey;
    DockInput::Driver d;
    d.steps = {
        [&](DockInput::Driver& d) {
            DockInput::Mouse(0, ptBorder);
            DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, ptBorder);
            // Both the flag and the capture are awaited: until the frame has the capture, a move
            // off its border would go to whatever window lies under the cursor.
            d.Wait([&] { return pMini->IsResizing() && DockInput::CaptureOnThreadOf(pMini->m_hWnd) == pMini->m_hWnd; },
                "the resize to start");
            DockInput::Mouse(0, ptWide);
            d.Wait([&] { return WindowRect(pMini).Width() == rcWork.Width(); },
                "the frame as wide as the work area (" + std::to_string(rcWork.Width()) + ")");
            // Adds the geometry only when a failure is already noted, to tell a frame that never
            // grew from one cut at another width.
            if (!d.strFailure.empty())
                d.strFailure += " width " + std::to_string(WindowRect(pMini).Width()) + " left " +
                    std::to_string(WindowRect(pMini).left) + " to " + std::to_string(ptWide.x);
            DockInput::Mouse(MOUSEEVENTF_LEFTUP, ptWide);
            d.Wait([&] { return !pMini->IsResizing(); }, "the resize to end");
        },
        [&](DockInput::Driver& d) {
            // A key ends the next resize at the size it has.
            const CRect rcNow = WindowRect(pMini);
            // The first resize moved the right border, so the press point is worked out again from
            // the current rectangle.
            const CPoint ptRight(rcNow.right - 1, rcNow.CenterPoint().y);
            // Dragging inwards keeps the width below the work area's, so the cut plays no part: a
            // border at 924 is pressed at 923 and dragged to 803.
            const CPoint ptIn(ptRight.x - 120, ptRight.y);
            DockInput::Mouse(0, ptRight);
            DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, ptRight);
            d.Wait([&] { return pMini->IsResizing() && DockInput::CaptureOnThreadOf(pMini->m_hWnd) == pMini->m_hWnd; },
                "the second resize to start");
            DockInput::Mouse(0, ptIn);
            // The edge goes to the cursor's x itself, although the press was one pixel inside it.
            d.Wait([&] { return WindowRect(pMini).right == ptIn.x; }, "the right edge to follow");
            rcAtMid = WindowRect(pMini);
            DockInput::Key(VK_ESCAPE, false);
            DockInput::Key(VK_ESCAPE, true);
            d.Wait([&] { return !pMini->IsResizing(); }, "the key to end the resize");
            // The button is still down here, so a resize that had survived the key would follow
            // this move by another 60 px and fail the size comparison below. Releasing it last
            // leaves no button held for later tests.
            DockInput::Mouse(0, CPoint(ptIn.x - 60, ptIn.y));
            DockInput::Mouse(MOUSEEVENTF_LEFTUP, CPoint(ptIn.x - 60, ptIn.y));
        },
    };
    // The steps fill the captured rectangle while the drive is running, so it is compared only
    // after Run has returned.
    ASSERT_TRUE(DockInput::Run(d));
    EXPECT_EQ(WindowRect(pMini), rcAtMid) << "the resize ended at the last size";
    EXPECT_LE(WindowRect(pMini).Width(), rcWork.Width());
}

// Another application coming to the front ends a resize at the size it has.
TEST_F(FloatingTest, AnotherApplicationInFrontEndsAResize)
{
    CUxMiniDockFrameWnd* pMini = FloatB(300, 300);
    ASSERT_NE(pMini, nullptr);
    const CRect rc = WindowRect(pMini);
    const CPoint ptRight(rc.right - 1, rc.CenterPoint().y);
    ASSERT_EQ(pMini->HitTestFrame(ptRight), (UINT)HTRIGHT);
    const CPoint ptOut(ptRight.x + 80, ptRight.y);
    CRect rcAtSwitch;
    DockInput::Driver d;
    d.steps = {
        [&](DockInput::Driver& d) {
            DockInput::Mouse(0, ptRight);
            DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, ptRight);
            d.Wait([&] { return pMini->IsResizing() && DockInput::CaptureOnThreadOf(pMini->m_hWnd) == pMini->m_hWnd; },
                "the resize to start");
            DockInput::Mouse(0, ptOut);
            d.Wait([&] { return WindowRect(pMini).right == ptOut.x; }, "the right edge to follow");
            // Taken before the other window appears, so it holds the size the switch must
            // preserve.
            rcAtSwitch = WindowRect(pMini);
            // A window of the driver's thread takes the front (it goes with
            // the thread).
            HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 30, 30,
                NULL, NULL, NULL, NULL);
            ::SetForegroundWindow(hOther);
            // Neither a key nor a button release has been sent, so only the loss of the foreground
            // can satisfy this wait.
            d.Wait([&] { return !pMini->IsResizing(); }, "the switch to end the resize");
            // A further move with the button still down: a live resize would take the right edge
            // 60 px beyond the recorded one.
            DockInput::Mouse(0, CPoint(ptOut.x + 60, ptOut.y));
            DockInput::Mouse(MOUSEEVENTF_LEFTUP, CPoint(ptOut.x + 60, ptOut.y));
        },
    };
    ASSERT_TRUE(DockInput::Run(d));
    EXPECT_EQ(WindowRect(pMini), rcAtSwitch) << "the resize ended at the last size";
}

// The border codes of a floating frame: the corner zones along the top and
// bottom are a caption's height at the left and a frame's width at the
// right; a toolbar has no corners, and in palette mode every border moves it.
TEST_F(FloatingTest, BorderHitCodes)
{
    CUxMiniDockFrameWnd* pMini = FloatB(300, 300);
    ASSERT_NE(pMini, nullptr);
    const CRect rc = WindowRect(pMini);
    const int cyF = ::GetSystemMetrics(SM_CYFRAME), cyCap = ::GetSystemMetrics(SM_CYSMCAPTION);
    const struct
    {
        // The points sit on both sides of each zone's limit. With a caption of 18 and a frame
        // width of 4, offsets 17 and 18 from the left are the last corner pixel and the first of
        // the plain top; in a frame 200 wide, 196 is a corner and 194 is not.
        CPoint pt;
        UINT nCode;
    } cases[] = {
        {CPoint(rc.left + cyCap - 1, rc.top), HTTOPLEFT},
        {CPoint(rc.left + cyCap, rc.top), HTTOP},
        {CPoint(rc.right - cyF, rc.top), HTTOPRIGHT},
        {CPoint(rc.right - cyF - 2, rc.top), HTTOP},
        {CPoint(rc.left, rc.bottom - 1), HTBOTTOMLEFT},
        {CPoint(rc.left, rc.CenterPoint().y), HTLEFT},
        {CPoint(rc.right - 1, rc.CenterPoint().y), HTRIGHT},
        {CPoint(rc.CenterPoint().x, rc.top + cyF + 2), HTCAPTION},
        {CPoint(rc.CenterPoint().x, rc.bottom - 1), HTBOTTOM},
        {CPoint(rc.right + 5, rc.top), HTNOWHERE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pMini->HitTestFrame(c.pt), c.nCode) << c.pt.x - rc.left << "," << c.pt.y - rc.top;

    // A floating toolbar: corners are edges; in palette mode borders move it.
    CUxToolControlBar* pTool = new CUxToolControlBar;
    // Handed to the fixture before the first fatal assertion, which would otherwise leave the test
    // early with the bar unrecorded.
    m_owned.push_back(pTool);
    ASSERT_TRUE(pTool->Create("工具", m_pFrame, 0x2d10));
    pTool->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->FloatControlBar(pTool, CPoint(500, 300));
    CUxMiniDockFrameWnd* pToolMini = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, pTool->GetParentFrame());
    ASSERT_NE(pToolMini, nullptr);
    const CRect rt = WindowRect(pToolMini);
    // At a toolbar's corners the top and bottom codes win over the side ones.
    EXPECT_EQ(pToolMini->HitTestFrame(CPoint(rt.left, rt.top)), (UINT)HTTOP);
    EXPECT_EQ(pToolMini->HitTestFrame(CPoint(rt.right - 1, rt.bottom - 1)), (UINT)HTBOTTOM);
    // Set directly on the bar with no message or new layout in between, so the hit test has to
    // read the mode at each call.
    pTool->m_bPaletteMode = 1;
    EXPECT_EQ(pToolMini->HitTestFrame(CPoint(rt.left, rt.CenterPoint().y)), (UINT)HTCAPTION);
    EXPECT_EQ(pToolMini->HitTestFrame(CPoint(rt.CenterPoint().x, rt.bottom - 1)), (UINT)HTCAPTION);
}

// The close button of a frame holding a bar of another kind hides the bar
// when the button is released on it; pressed there and released elsewhere,
// nothing happens.
TEST_F(FloatingTest, CloseButtonOfAForeignBarActsOnRelease)
{
    // A local object, unlike the heap-allocated toolbar above, so its lifetime ends with this
    // test's body, before the fixture is torn down.
    CForeignBar foreign;
    ASSERT_TRUE(foreign.CreateIn(m_pFrame, 0x2d20));
    m_pFrame->FloatControlBar(&foreign, CPoint(400, 250));
    CUxMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, foreign.GetParentFrame());
    ASSERT_NE(pMini, nullptr) << "the library's floating frame";
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    const CRect rc = WindowRect(pMini);
    // The button's rectangle is relative to the frame's window too, so its centre is offset by the
    // frame's screen corner.
    const CPoint ptClose = rc.TopLeft() + pMini->m_rcCloseButton.CenterPoint();
    // Still inside the frame but well off the button, so the release tests the position and not
    // merely leaving the window.
    const CPoint ptAway(rc.left + 30, rc.bottom - 10);
    DockInput::Driver away;
    away.steps = {
        [&](DockInput::Driver&) {
            DockInput::Mouse(0, ptClose);
            DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, ptClose);
            DockInput::Mouse(0, ptAway);
            DockInput::Mouse(MOUSEEVENTF_LEFTUP, ptAway);
        },
    };
    ASSERT_TRUE(DockInput::Run(away));
    EXPECT_TRUE(foreign.IsWindowVisible()) << "released away from the button: nothing";
    // The same points are used again, since the first click should have neither moved nor hidden
    // the frame.
    DockInput::Driver on;
    on.steps = {
        [&](DockInput::Driver& d) {
            DockInput::Mouse(0, ptClose);
            DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, ptClose);
            DockInput::Mouse(MOUSEEVENTF_LEFTUP, ptClose);
            d.Wait([&] { return !foreign.IsWindowVisible(); }, "the bar hidden");
        },
    };
    ASSERT_TRUE(DockInput::Run(on));
    EXPECT_FALSE(foreign.IsWindowVisible());
    // The frame goes before the bar of this test does, and deletes itself.
    m_pFrame->DestroyWindow();
    // The fixture's teardown still runs after this body and must not find a pointer to the deleted
    // frame.
    m_pFrame = NULL;
}
