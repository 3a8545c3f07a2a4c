// The splitters of docked resizable bars with the real mouse: the row
// splitter changes the row's thickness (the next row gives it back), within
// bounds; an in-row splitter moves length to the neighbour; the tracker is
// an inverted line; Esc and a lost capture change nothing.
#include "DockingFixture.h"

class SplitterTest : public DockingTest
{
public:
    void SetUp() override
    {
        DockingTest::SetUp();
        T = NewBar("第二行", 0x2d08);
        ASSERT_NE(T, nullptr);
        Side(UX_DOCKBAR_TOP)->DockControlBar(T);   // a second row at the top
        m_pFrame->RecalcLayout();
        testsupport::PumpFor(50);
    }
    // Presses at the centre of the splitter rectangle (window coordinates of
    // the bar), moves by delta, then ends with the given step.
    struct Result
    {
        ScreenPicture before, during;
        CRect rcTracker;   // the tracker line on the screen
        int nTrackValue = 0;
        bool bTracked = false;
    };
    Result Drag(CRect rcSplitter, CSize delta, std::function<void(DockInput::Driver&, CPoint)> end)
    {
        Result res;
        const CPoint pt = WindowRect(B).TopLeft() + rcSplitter.CenterPoint();
        const CPoint ptTo = pt + delta;
        const CRect rcArea = WindowRect(m_pFrame);
        DockInput::Driver d;
        d.steps = {
            [&](DockInput::Driver& d) {
                DockInput::Mouse(0, pt);
                res.before = DockInput::Picture(rcArea);
                DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, pt);
                d.Wait([&] { return (B->m_nTrackFlags & (UXTF_ROW_RESIZING | UXTF_SPLITTER_RESIZING)) != 0 &&
                                    DockInput::CaptureOnThreadOf(B->m_hWnd) == B->m_hWnd; },
                    "the tracking to start");
                DockInput::Mouse(0, ptTo);
                const bool bHorzMove = delta.cx != 0;
                d.Wait([&] { return B->m_nTrackPos == (bHorzMove ? ptTo.x : ptTo.y); }, "the tracker at the point");
                res.during = DockInput::Picture(rcArea);
                res.nTrackValue = B->m_nTrackValue;
                if (B->m_nTrackFlags & UXTF_ROW_RESIZING)
                {
                    res.rcTracker = WindowRect(Side(UX_DOCKBAR_TOP));
                    res.rcTracker.top = B->m_nTrackPos - B->m_rcRowResizer.Height() / 2;
                    res.rcTracker.bottom = B->m_nTrackPos + B->m_rcRowResizer.Height() / 2;
                }
                else
                {
                    res.rcTracker = WindowRect(B);
                    res.rcTracker.left = B->m_nTrackPos - B->m_rcSplitterNext.Width() / 2;
                    res.rcTracker.right = B->m_nTrackPos + B->m_rcSplitterNext.Width() / 2;
                }
                res.bTracked = true;
                end(d, ptTo);
                d.Wait([&] { return (B->m_nTrackFlags & (UXTF_ROW_RESIZING | UXTF_SPLITTER_RESIZING)) == 0; },
                    "the tracking to end");
            },
        };
        EXPECT_TRUE(DockInput::Run(d));
        testsupport::PumpFor(50);
        return res;
    }
    static void Release(DockInput::Driver&, CPoint pt) { DockInput::Mouse(MOUSEEVENTF_LEFTUP, pt); }
    CDockTestBar* T = NULL;
};

TEST_F(SplitterTest, RowSplitterMovesThicknessToTheNextRow)
{
    ASSERT_EQ(Entries(Side(UX_DOCKBAR_TOP)), (std::vector<UINT>{0, 0x2d01, 0x2d02, 0, 0x2d08, 0}));
    const int nB = B->m_sizeDockedH.cy, nT = T->m_sizeDockedH.cy;
    Result r = Drag(B->m_rcRowResizer, CSize(0, 20), Release);
    ASSERT_TRUE(r.bTracked);
    EXPECT_EQ(B->m_sizeDockedH.cy, nB + 20);
    EXPECT_EQ(N->m_sizeDockedH.cy, nB + 20) << "every resizable bar of the row";
    EXPECT_EQ(T->m_sizeDockedH.cy, nT - 20) << "the next row gives it back";
    PictureChange c = Compare(r.before, r.during, r.rcTracker, 1000, 1000);
    EXPECT_GT(c.nInverted, 0) << "the tracker line";
    EXPECT_EQ(c.nInverted, c.nInBand) << "inverted only on the line";
}

TEST_F(SplitterTest, RowSplitterBounds)
{
    CRect rcFrame = WindowRect(m_pFrame);
    const int nMin = B->GetMinHeight();
    const int yResizer = WindowRect(B).top + B->m_rcRowResizer.CenterPoint().y;
    Result up = Drag(B->m_rcRowResizer, CSize(0, rcFrame.top + 2 - yResizer), Release);
    EXPECT_EQ(up.nTrackValue, 2 * nMin) << "never thinner than twice the minimum";
    EXPECT_GE(B->m_sizeDockedH.cy, 2 * nMin);
    const CPoint ptLow(0, ::GetSystemMetrics(SM_CYSCREEN) - 2 - (WindowRect(B).top + B->m_rcRowResizer.CenterPoint().y));
    Result down = Drag(B->m_rcRowResizer, CSize(0, ptLow.y), Release);
    EXPECT_LE(down.nTrackValue, rcFrame.Height() - nMin) << "never thicker than the frame less the minimum";
    EXPECT_GT(down.nTrackValue, 2 * nMin);
}

TEST_F(SplitterTest, InRowSplitterMovesLengthToTheNextBar)
{
    ASSERT_FALSE(B->m_rcSplitterNext.IsRectEmpty());
    const int nB = B->m_sizeDockedH.cx, nN = N->m_sizeDockedH.cx;
    Result r = Drag(B->m_rcSplitterNext, CSize(30, 0), Release);
    ASSERT_TRUE(r.bTracked);
    EXPECT_EQ(B->m_sizeDockedH.cx, nB + 30);
    EXPECT_EQ(N->m_sizeDockedH.cx, nN - 30);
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
        DockInput::Driver up;
        up.steps = {[](DockInput::Driver&) { DockInput::Mouse(MOUSEEVENTF_LEFTUP, 0, 0); }};
        EXPECT_TRUE(DockInput::Run(up));
        EXPECT_TRUE(r.bTracked);
        EXPECT_EQ(B->m_sizeDockedH, hB);
        EXPECT_EQ(N->m_sizeDockedH, hN);
        EXPECT_EQ(T->m_sizeDockedH, hT);
        EXPECT_EQ(WindowRect(B), rcB);
        const ScreenPicture after = ScreenPicture::Take(WindowRect(m_pFrame));
        EXPECT_GT(Compare(r.before, r.during, r.rcTracker, 1000, 1000).nInverted, 0) << "the tracker drawn";
        EXPECT_EQ(Compare(r.before, after, r.rcTracker, 1000, 1000).nInBand, 0) << "the tracker erased";
    }
}
