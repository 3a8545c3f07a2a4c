// The splitters of docked resizable bars with the real mouse: the row
// splitter changes the row's thickness (the next row gives it back), within
// bounds; an in-row splitter moves length to the neighbour; the tracker is
// an inverted line; Esc and a lost capture change nothing.
#include "DockingFixture.h"

namespace {

// Where two pictures of one rectangle differ by inversion (screen).
CRect InvertedArea(const ScreenPicture& a, const ScreenPicture& b)
{
    // UnionRect ignores an empty rectangle, so the first inverted pixel replaces this start value
    // and later ones widen it. Pixels (5,7) and (9,7) give (5,7,10,8); with no such pixel the
    // result stays empty.
    CRect rc(0, 0, 0, 0);
    for (int y = a.rc.top; y < a.rc.bottom; y++)
        for (int x = a.rc.left; x < a.rc.right; x++)
            if (a.At(x, y) != b.At(x, y) && (a.At(x, y) ^ 0xFFFFFF) == b.At(x, y))
                rc.UnionRect(&rc, CRect(x, y, x + 1, y + 1));
    return rc;
}

std::string Show(const CRect& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
        std::to_string(rc.bottom);
}

} // namespace

// Adds a second row holding T below the row of B and N, so that the row splitter has a neighbour
// to trade thickness with. Drag carries out one whole drag on B and returns what was seen while
// the button was down; the tests then compare the bars' sizes from before and after.
class SplitterTest : public DockingTest
{
public:
    void SetUp() override
    {
        DockingTest::SetUp();
        T = NewBar("第二行", 0x2d08);
        ASSERT_NE(T, nullptr);
        Side(UX_DOCKBAR_TOP)->DockControlBar(T);   // a second row at the top
        // The layout and the pumped messages come before any test reads B's splitter rectangles,
        // which depend on where the rows ended up.
        m_pFrame->RecalcLayout();
        ASSERT_TRUE(testsupport::PumpThroughQueue());
    }
    // Presses at the centre of the splitter rectangle (window coordinates of
    // the bar), moves by delta, then ends with the given step.
    // The tracker is taken as there once it stands at the point, or once
    // reached says so (a tracker held back by the bars' minimums).
    struct Result
    {
        ScreenPicture before, during;
        CRect rcTracker;   // the tracker line on the screen
        // Read while the button is down. For the row splitter the tests compare it with row
        // thicknesses; for the in-row splitter it runs against the pointer, -30 for 30 pixels to
        // the right.
        int nTrackValue = 0;
        // A screen coordinate: y for the row splitter, x for the in-row splitter.
        int nTrackPos = 0;
        // Becomes true just before the end action, so it stays false when the step does not get
        // that far.
        bool bTracked = false;
    };
    // The steps run on the driver's thread while the test's thread handles the bar's messages. The
    // delta should lie along one axis, since any horizontal part makes the default wait watch x
    // alone.
    Result Drag(CRect rcSplitter, CSize delta, std::function<void(DockInput::Driver&, CPoint)> end,
        std::function<bool()> reached = nullptr)
    {
        Result res;
        const CPoint pt = WindowRect(B).TopLeft() + rcSplitter.CenterPoint();
        const CPoint ptTo = pt + delta;
        const CRect rcArea = WindowRect(m_pFrame);
        DockInput::Driver d;
        // The step captures this function's locals by reference, so it must be over before Drag
        // returns; Run is called below while they still exist.
        d.steps = {
            [&](DockInput::Driver& d) {
                DockInput::Mouse(0, pt);
                // Taken with the pointer already on the splitter but before the press, so this
                // picture shows no tracker line and can serve as the reference.
                res.before = DockInput::Picture(rcArea);
                DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, pt);
                // Both conditions matter: a move sent before the bar holds the capture could go to
                // another window and be lost to the drag.
                d.Wait([&] { return (B->m_nTrackFlags & (UXTF_ROW_RESIZING | UXTF_SPLITTER_RESIZING)) != 0 &&
                                    DockInput::CaptureOnThreadOf(B->m_hWnd) == B->m_hWnd; },
                    "the tracking to start");
                DockInput::Mouse(0, ptTo);
                const bool bHorzMove = delta.cx != 0;
                // Without a reached function the tracker must stand exactly at the pointer. On a
                // timeout the flags and the tracker's place are added to the failure text.
                if (!d.Wait([&] { return reached ? reached() : B->m_nTrackPos == (bHorzMove ? ptTo.x : ptTo.y); },
                        "the tracker at the point"))
                    d.strFailure += " (" + std::string(B->m_nTrackFlags & (UXTF_ROW_RESIZING | UXTF_SPLITTER_RESIZING)
                        ? "tracking" : "not tracking") + ", tracker at " + std::to_string(B->m_nTrackPos) + "; " +
                        WhereTheDragStands(B) + ")";
                // The picture and the track fields have to be read before the end action, which
                // finishes the tracking and clears the flags tested below.
                res.during = DockInput::Picture(rcArea);
                res.nTrackValue = B->m_nTrackValue;
                res.nTrackPos = B->m_nTrackPos;
                if (B->m_nTrackFlags & UXTF_ROW_RESIZING)
                {
                    // The row tracker spans the whole dock bar and is centred on the track
                    // position: height 6 at y 200 gives 197 to 203. Halving rounds down, so an odd
                    // height of 5 gives 198 to 202, one pixel less.
                    res.rcTracker = WindowRect(Side(UX_DOCKBAR_TOP));
                    res.rcTracker.top = B->m_nTrackPos - B->m_rcRowResizer.Height() / 2;
                    res.rcTracker.bottom = B->m_nTrackPos + B->m_rcRowResizer.Height() / 2;
                }
                else
                {
                    // The in-row tracker is only as tall as the bar B and is placed by x instead.
                    res.rcTracker = WindowRect(B);
                    res.rcTracker.left = B->m_nTrackPos - B->m_rcSplitterNext.Width() / 2;
                    res.rcTracker.right = B->m_nTrackPos + B->m_rcSplitterNext.Width() / 2;
                }
                res.bTracked = true;
                end(d, ptTo);
                // Waiting for the flags to clear keeps the caller from reading sizes while the
                // drag is still being finished.
                d.Wait([&] { return (B->m_nTrackFlags & (UXTF_ROW_RESIZING | UXTF_SPLITTER_RESIZING)) == 0; },
                    "the tracking to end");
            },
        };
        EXPECT_TRUE(DockInput::Run(d));
        EXPECT_TRUE(testsupport::PumpThroughQueue());
        return res;
    }
    static void Release(DockInput::Driver&, CPoint pt) { DockInput::Mouse(MOUSEEVENTF_LEFTUP, pt); }
    CDockTestBar* T = NULL;
};

TEST_F(SplitterTest, RowSplitterMovesThicknessToTheNextRow)
{
    // The zeros are row ends: B and N share the first row, T stands alone in the second.
    ASSERT_EQ(Entries(Side(UX_DOCKBAR_TOP)), (std::vector<UINT>{0, 0x2d01, 0x2d02, 0, 0x2d08, 0}));
    const int nB = B->m_sizeDockedH.cy, nT = T->m_sizeDockedH.cy;
    Result r = Drag(B->m_rcRowResizer, CSize(0, 20), Release);
    ASSERT_TRUE(r.bTracked);
    EXPECT_EQ(B->m_sizeDockedH.cy, nB + 20);
    EXPECT_EQ(N->m_sizeDockedH.cy, nB + 20) << "every resizable bar of the row";
    EXPECT_EQ(T->m_sizeDockedH.cy, nT - 20) << "the next row gives it back";
    PictureChange c = Compare(r.before, r.during, r.rcTracker, 1000, 1000);
    EXPECT_GT(c.nInverted, 0) << "the tracker line";
    // Equal counts mean that no pixel outside the tracker's rectangle was inverted.
    EXPECT_EQ(c.nInverted, c.nInBand) << "inverted only on the line";
}

TEST_F(SplitterTest, RowSplitterBounds)
{
    CRect rcFrame = WindowRect(m_pFrame);
    const int nMin = B->GetMinHeight();
    const int yResizer = WindowRect(B).top + B->m_rcRowResizer.CenterPoint().y;
    // Aims 2 pixels below the frame's top edge, far past the bound. No reached function is given,
    // so Drag waits for the track position to follow the pointer all the way; the bound is looked
    // for in nTrackValue.
    Result up = Drag(B->m_rcRowResizer, CSize(0, rcFrame.top + 2 - yResizer), Release);
    EXPECT_EQ(up.nTrackValue, 2 * nMin) << "never thinner than twice the minimum";
    EXPECT_GE(B->m_sizeDockedH.cy, 2 * nMin);
    // The resizer's place is worked out anew because the first drag moved it. Only y is used: the
    // distance from there to 2 pixels above the screen's bottom.
    const CPoint ptLow(0, ::GetSystemMetrics(SM_CYSCREEN) - 2 - (WindowRect(B).top + B->m_rcRowResizer.CenterPoint().y));
    Result down = Drag(B->m_rcRowResizer, CSize(0, ptLow.y), Release);
    EXPECT_LE(down.nTrackValue, rcFrame.Height() - nMin) << "never thicker than the frame less the minimum";
    // Shows that the second drag really thickened the row, which the upper bound alone would not.
    EXPECT_GT(down.nTrackValue, 2 * nMin);
}

TEST_F(SplitterTest, InRowSplitterMovesLengthToTheNextBar)
{
    // An empty rectangle would put the press somewhere other than on a splitter.
    ASSERT_FALSE(B->m_rcSplitterNext.IsRectEmpty());
    const int nB = B->m_sizeDockedH.cx, nN = N->m_sizeDockedH.cx;
    Result r = Drag(B->m_rcSplitterNext, CSize(30, 0), Release);
    ASSERT_TRUE(r.bTracked);
    EXPECT_EQ(B->m_sizeDockedH.cx, nB + 30);
    EXPECT_EQ(N->m_sizeDockedH.cx, nN - 30);
}

// The next bar has only 10 pixels above its minimum: the tracker stops
// where the next bar keeps its minimum, and a drag of 30 gives the bar 10.
TEST_F(SplitterTest, InRowSplitterStopsTheNextBarAtItsMinimum)
{
    const int nMinN = N->GetMinWidth();
    const int nRow = B->m_sizeDockedH.cx + N->m_sizeDockedH.cx;
    // The sum of both lengths stays the same, so the row remains exactly filled. With a row of 400
    // and a minimum of 50, B gets 340 and N gets 60. The assertions below make sure the layout
    // kept these lengths.
    B->m_sizeDockedH.cx = nRow - (nMinN + 10);
    N->m_sizeDockedH.cx = nMinN + 10;
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    ASSERT_EQ(N->m_sizeDockedH.cx, nMinN + 10);
    ASSERT_EQ(WindowRect(N).Width(), nMinN + 10);
    const int nB = B->m_sizeDockedH.cx;
    // Where an unhindered tracker would stand; computed before the drag, which changes B's length
    // and its splitter.
    const int xTo = WindowRect(B).left + B->m_rcSplitterNext.CenterPoint().x + 30;
    // The tracker never gets to the pointer here, so the default wait would fail. The track value
    // still reports the full 30 pixels, and that shows the move was handled.
    Result r = Drag(B->m_rcSplitterNext, CSize(30, 0), Release, [&] { return B->m_nTrackValue == -30; });
    ASSERT_TRUE(r.bTracked);
    EXPECT_LT(r.nTrackPos, xTo) << "the tracker held back";
    // N is the last bar of the row, so its right edge is the dock bar's; its left edge can go no
    // further than its minimum width from there.
    EXPECT_EQ(r.nTrackPos, WindowRect(Side(UX_DOCKBAR_TOP)).right - nMinN) << "where the next bar keeps its minimum";
    EXPECT_EQ(N->m_sizeDockedH.cx, nMinN) << "the next bar stops at its minimum";
    EXPECT_EQ(B->m_sizeDockedH.cx, nB + 10) << "the bar grows by what the next bar had";
}

TEST_F(SplitterTest, EscAndALostCaptureChangeNothing)
{
    const struct
    {
        const char* pszWhat;
        bool bRow;
        bool bEsc;
    } cases[] = {{"Esc on the row splitter", true, true}, {"Esc on the in-row splitter", false, true},
        {"capture lost on the row splitter", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const CSize hB = B->m_sizeDockedH, hN = N->m_sizeDockedH, hT = T->m_sizeDockedH;
        const CRect rcB = WindowRect(B);
        Result r = Drag(c.bRow ? B->m_rcRowResizer : B->m_rcSplitterNext, c.bRow ? CSize(0, 25) : CSize(25, 0),
            [&](DockInput::Driver&, CPoint pt) {
                if (c.bEsc)
                {
                    DockInput::Key(VK_ESCAPE, false);
                    DockInput::Key(VK_ESCAPE, true);
                }
                else
                    ::PostMessage(B->m_hWnd, WM_CANCELMODE, 0, 0);
                (void)pt;
            });
        // The cancelling input left the mouse button down. It is released only after Drag has seen
        // the tracking end, so the release cannot complete the drag, and the next case starts with
        // the button up.
        DockInput::Driver up;
        up.steps = {[](DockInput::Driver&) { DockInput::Mouse(MOUSEEVENTF_LEFTUP, 0, 0); }};
        EXPECT_TRUE(DockInput::Run(up));
        EXPECT_TRUE(r.bTracked);
        EXPECT_EQ(B->m_sizeDockedH, hB);
        EXPECT_EQ(N->m_sizeDockedH, hN);
        EXPECT_EQ(T->m_sizeDockedH, hT);
        EXPECT_EQ(WindowRect(B), rcB);
        const ScreenPicture after = ScreenPicture::Take(WindowRect(m_pFrame));
        // Without proof that the line was drawn, finding nothing left of it below would mean
        // nothing.
        EXPECT_GT(Compare(r.before, r.during, r.rcTracker, 1000, 1000).nInverted, 0) << "the tracker drawn";
        EXPECT_EQ(Compare(r.before, after, r.rcTracker, 1000, 1000).nInBand, 0) << "the tracker erased";
    }
}

// The other inputs that end a splitter drag as cancelled: the middle button,
// another window taking the mouse capture, another application coming to
// the front; the sizes stay and the tracker goes.
TEST_F(SplitterTest, OtherCancellingInputsChangeNothing)
{
    enum How { MIDDLE_BUTTON, CAPTURE_TAKEN, OTHER_APP };
    const struct
    {
        const char* pszWhat;
        bool bRow;
        How how;
    } cases[] = {{"the middle button on the row splitter", true, MIDDLE_BUTTON},
        {"the capture taken on the in-row splitter", false, CAPTURE_TAKEN},
        {"another application in front on the row splitter", true, OTHER_APP},
        {"another application in front on the in-row splitter", false, OTHER_APP}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const CSize hB = B->m_sizeDockedH, hN = N->m_sizeDockedH, hT = T->m_sizeDockedH;
        const CRect rcB = WindowRect(B);
        const HWND hFrame = m_pFrame->m_hWnd;
        Result r = Drag(c.bRow ? B->m_rcRowResizer : B->m_rcSplitterNext, c.bRow ? CSize(0, 25) : CSize(25, 0),
            [&](DockInput::Driver&, CPoint pt) {
                switch (c.how)
                {
                case MIDDLE_BUTTON:
                    DockInput::Mouse(MOUSEEVENTF_MIDDLEDOWN, pt);
                    DockInput::Mouse(MOUSEEVENTF_MIDDLEUP, pt);
                    break;
                case CAPTURE_TAKEN:
                    // SetCapture works only for windows of the calling thread, so it has to run on
                    // the test's thread and not on the driver's.
                    DockInput::OnTestThread([hFrame] { ::SetCapture(hFrame); });
                    break;
                case OTHER_APP:
                {
                    // A window of the driver's thread takes the front (it goes
                    // with the thread).
                    HWND hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0,
                        30, 30, NULL, NULL, NULL, NULL);
                    ::SetForegroundWindow(hOther);
                    break;
                }
                }
            });
        DockInput::Driver up;
        up.steps = {[](DockInput::Driver&) { DockInput::Mouse(MOUSEEVENTF_LEFTUP, 0, 0); }};
        EXPECT_TRUE(DockInput::Run(up));
        // After the case that takes the capture the frame still holds it; it would otherwise
        // receive the mouse input of whatever follows.
        if (::GetCapture() == hFrame)
            ::ReleaseCapture();
        EXPECT_TRUE(r.bTracked);
        EXPECT_EQ(B->m_sizeDockedH, hB);
        EXPECT_EQ(N->m_sizeDockedH, hN);
        EXPECT_EQ(T->m_sizeDockedH, hT);
        EXPECT_EQ(WindowRect(B), rcB);
        ASSERT_TRUE(testsupport::PumpThroughQueue());   // the frame's repaints done
        const ScreenPicture after = ScreenPicture::Take(WindowRect(m_pFrame));
        // Only the tracker's rectangle is looked at for what is left.
        const int nDrawn = Compare(r.before, r.during, r.rcTracker, 1000, 1000).nInverted;
        const int nLeft = Compare(r.before, after, r.rcTracker, 1000, 1000).nInBand;
        EXPECT_GT(nDrawn, 0) << "the tracker drawn";
        // For the other cases not one inverted pixel may remain. With another application in front
        // fewer than one in twenty may: of 2000 drawn, at most 99.
        if (c.how != OTHER_APP)
            EXPECT_EQ(nLeft, 0) << "the tracker erased; inverted pixels left in " << Show(InvertedArea(r.before, after))
                                << ", the tracker at " << Show(r.rcTracker);
        else   // the captions turn inactive (a few text pixels may be exact inverses)
            EXPECT_LT(nLeft * 20, nDrawn) << "the tracker erased";
        // Each case gets a new frame and new bars, so activation or capture left by one does not
        // reach the next. Clearing m_owned between the two calls leaves it with only the new bars.
        // The framework's own TearDown then takes down the last set.
        TearDown();
        m_owned.clear();
        SetUp();
    }
}
