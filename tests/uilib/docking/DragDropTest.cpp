// Dragging a resizable bar by its caption with the real mouse: where each
// drop puts it, the outline that shows the place while the button is held
// (inverted: drawn once the screen changes along its border only, drawn
// twice the screen is as before), Ctrl, and the cancelling inputs.
#include "DockingFixture.h"

namespace {

const int kCxFrame = ::GetSystemMetrics(SM_CXFRAME);
const int kCyFrame = ::GetSystemMetrics(SM_CYFRAME);

std::string Show(const std::vector<UINT>& v)
{
    std::string s;
    for (UINT n : v)
        s += (s.empty() ? "" : ",") + std::to_string(n == 0 ? 0 : n - 0x2d00);
    return s;
}

} // namespace

// One drop: the point, the kind the outline shows there, and what the
// layout is afterwards.
struct DropCase
{
    const char* pszWhat;
    std::function<CPoint(DockingTest&)> point;
    int nKind;
    std::function<void(DockingTest&)> check;
};

class DropTest : public DockingTest
{
public:
    // Drags B from its caption to the drop point, back over itself and to
    // the point again, then releases it there.
    void Drop(const DropCase& c)
    {
        SCOPED_TRACE(c.pszWhat);
        const CPoint ptPress = CaptionPoint(B);
        const CPoint ptDrop = c.point(*this);
        const CPoint ptHome(ptPress.x + 3, ptPress.y);
        const CRect rcArea = PictureArea();
        ScreenPicture before, during, after;
        DockTarget shown;
        DockInput::Driver d;
        d.steps = {
            [&](DockInput::Driver& d) {
                Press(d, B, ptPress);
                before = DockInput::Picture(rcArea);
            },
            [&](DockInput::Driver& d) {
                MoveTo(d, B, ptDrop);
                shown = UxGlobals::DockTargetShown();
                during = DockInput::Picture(rcArea);
            },
            [&](DockInput::Driver& d) {
                MoveTo(d, B, ptHome);
                after = DockInput::Picture(rcArea);
            },
            [&](DockInput::Driver& d) {
                MoveTo(d, B, ptDrop);
                Release(d, B, ptDrop);
            },
        };
        ASSERT_TRUE(DockInput::Run(d));
        EXPECT_EQ(shown.nKind, c.nKind) << "drop " << ptDrop.x << "," << ptDrop.y << " target "
            << (shown.pTargetBar ? shown.pTargetBar->GetDlgCtrlID() : 0) << " rc " << shown.rcTarget.left << ","
            << shown.rcTarget.top << "," << shown.rcTarget.right << "," << shown.rcTarget.bottom << " B "
            << WindowRect(B).left << "," << WindowRect(B).top << "," << WindowRect(B).right << "," << WindowRect(B).bottom;
        EXPECT_FALSE(shown.bNone);
        const PictureChange drawn = Compare(before, during, OutlineOf(shown), kCxFrame, kCyFrame);
        if (c.nKind == UXDT_NOTHING)
            EXPECT_EQ(drawn.nInBand + drawn.nElsewhere, 0) << "no outline over the bar itself";
        else
        {
            EXPECT_GT(drawn.nInBand, 0) << "the outline drawn";
            EXPECT_EQ(drawn.nInverted, drawn.nInBand) << "by inversion";
            EXPECT_EQ(drawn.nElsewhere, 0) << "only the outline's border changes";
        }
        const PictureChange erased = Compare(before, after, OutlineOf(shown), kCxFrame, kCyFrame);
        EXPECT_EQ(erased.nInBand + erased.nElsewhere, 0) << "drawn again, the outline is gone";
        EXPECT_TRUE(UxGlobals::DockTargetShown().bNone);
        EXPECT_TRUE(UxGlobals::DockTargetCurrent().bNone);
        c.check(*this);
    }
};

TEST_F(DropTest, DropsOfAResizableBar)
{
    std::vector<UINT> topBefore;
    CRect rcBBefore;
    int nNeighbourLength = 0, nBWidth = 0;
    const DropCase cases[] = {
        {"the outer 16 px of the top strip of a bar: a new row above its row, across the dock bar",
            [](DockingTest& t) {
                CRect rc = t.WindowRect(t.N);
                return CPoint(rc.CenterPoint().x, rc.top + 8);
            },
            UXDT_ABOVE,
            [](DockingTest& t) {
                EXPECT_EQ(Show(t.Entries(t.Side(UX_DOCKBAR_TOP))), "0,1,0,2,0");
                CRect rcDock;
                t.Side(UX_DOCKBAR_TOP)->GetClientRect(&rcDock);
                EXPECT_GE(t.WindowRect(t.B).Width(), rcDock.Width() - 8);
                EXPECT_LT(t.WindowRect(t.B).bottom, t.WindowRect(t.N).top + 2);
            }},
        {"the inner 16 px of the strip of a bar alone in its row: a new row, no nesting",
            [](DockingTest& t) {
                CRect rc = t.WindowRect(t.D);
                return CPoint(rc.CenterPoint().x, rc.top + 24);
            },
            UXDT_ABOVE,
            [](DockingTest& t) {
                EXPECT_EQ(Show(t.Entries(t.Side(UX_DOCKBAR_BOTTOM))), "0,1,0,5,0");
                EXPECT_EQ(Show(t.Entries(t.Side(UX_DOCKBAR_TOP))), "0,2,0");
                EXPECT_FALSE(t.B->GetParent()->IsKindOf(RUNTIME_CLASS(CUxControlBar))) << "no container";
            }},
        {"16 px inside the inner edge of the outermost left dock bar: a new ring 1, the bar a new column",
            [](DockingTest& t) {
                CRect rc = t.InnerArea();
                return CPoint(rc.left + 8, rc.CenterPoint().y);
            },
            UXDT_EDGE_LEFT,
            [](DockingTest& t) {
                CUxDockBar* pRing1 = CUxDockBar::FindRingBar(t.m_pFrame, 1, UX_DOCKBAR_LEFT, FALSE);
                CUxDockBar* pRing2 = CUxDockBar::FindRingBar(t.m_pFrame, 2, UX_DOCKBAR_LEFT, FALSE);
                ASSERT_TRUE(pRing1 != NULL && pRing2 != NULL);
                EXPECT_EQ(Show(t.Entries(pRing1)), "0,1,0");
                EXPECT_EQ(Show(t.Entries(pRing2)), "0,6,0") << "the old ring 1 moved in";
                EXPECT_EQ(t.WindowRect(t.B).left, t.WindowRect(t.L).right);
            }},
        {"over the bar itself: nothing changes",
            [](DockingTest& t) { return t.CaptionPoint(t.B) + CPoint(20, 0); },
            UXDT_NOTHING,
            [&](DockingTest& t) {
                EXPECT_EQ(t.Entries(t.Side(UX_DOCKBAR_TOP)), topBefore);
                EXPECT_EQ(t.WindowRect(t.B), rcBBefore);
            }},
        {"empty space: the bar floats at the cursor less the grab offset, its neighbour takes its length",
            [](DockingTest& t) {
                CRect rc;
                t.m_pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rc);
                t.m_pFrame->ClientToScreen(&rc);
                return rc.CenterPoint() - CSize(60, 60);
            },
            UXDT_FLOAT,
            [&](DockingTest& t) {
                ASSERT_TRUE(t.B->IsFloating());
                CUxMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, t.B->GetParentFrame());
                ASSERT_NE(pMini, nullptr) << "the library's floating frame";
                EXPECT_EQ(t.N->m_sizeDockedH.cx, nNeighbourLength + nBWidth);
                EXPECT_EQ(Show(t.Entries(t.Side(UX_DOCKBAR_TOP))), "0,2,0");
            }},
    };
    for (const DropCase& c : cases)
    {
        topBefore = Entries(Side(UX_DOCKBAR_TOP));
        rcBBefore = WindowRect(B);
        nNeighbourLength = N->m_sizeDockedH.cx;
        nBWidth = rcBBefore.Width();
        Drop(c);
        TearDown();
        m_owned.clear();
        SetUp();
    }
}

// Where a floated bar's frame lands: the cursor less the grab offset of a
// caption press (the caption's smaller extent across, half of it down).
TEST_F(DropTest, FloatingFrameLandsAtTheCursorLessTheGrabOffset)
{
    const CPoint ptPress = CaptionPoint(B);
    const int c = B->GetCaptionExtent();
    ASSERT_GT(c, 2);
    CRect rcView;
    m_pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rcView);
    m_pFrame->ClientToScreen(&rcView);
    const CPoint ptDrop = rcView.CenterPoint();
    DockInput::Driver d;
    d.steps = {
        [&](DockInput::Driver& d) { Press(d, B, ptPress); },
        [&](DockInput::Driver& d) { MoveTo(d, B, ptDrop); },
        [&](DockInput::Driver& d) { Release(d, B, ptDrop); },
    };
    ASSERT_TRUE(DockInput::Run(d));
    CFrameWnd* pMini = B->GetParentFrame();
    ASSERT_TRUE(pMini != NULL && pMini != m_pFrame);
    EXPECT_EQ(WindowRect(pMini).TopLeft(), CPoint(ptDrop.x - c, ptDrop.y - c / 2));
    EXPECT_EQ(B->m_ptFloatPos, WindowRect(pMini).TopLeft());
}

// Ctrl keeps the bar from docking: held while moving the outline is the
// floating one; pressed or released without moving, the target changes at
// once. (A Ctrl held before the press is not tested: under the test display
// the display's own modifier state takes the key back up at the press.)
TEST_F(DropTest, CtrlShowsTheFloatingOutline)
{
    const CPoint ptPress = CaptionPoint(B);
    CRect rcD = WindowRect(D);
    const CPoint ptOverD(rcD.CenterPoint().x, rcD.top + 8);
    int nCtrlHeld = -1, nCtrlUp = -1, nCtrlAgain = -1;
    DockInput::Driver d;
    d.steps = {
        [&](DockInput::Driver& d) {
            // Moved over a docking place with Ctrl held, then Ctrl up and
            // down again without moving. The display's note of a move takes
            // a held Ctrl back up (see MoveNotingKey): the note of the move
            // to the press point is taken before the drag starts, and the
            // move over D is made with Ctrl held through its note.
            testsupport::HeldKey ctrl(VK_CONTROL, false);
            const ::testing::AssertionResult noted = testsupport::MoveNotingKey(ctrl, ptPress, false);
            if (!noted)
                d.strFailure = noted.message();
            Press(d, B, ptPress);
            const ::testing::AssertionResult held = testsupport::MoveNotingKey(ctrl, ptOverD, true);
            if (!held && d.strFailure.empty())
                d.strFailure = held.message();
            d.Wait([&] { return B->m_ptLastDrag == ptOverD && !CUxControlBar::IsInDragStep(); },
                "the drag step over D");
            nCtrlHeld = UxGlobals::DockTargetShown().nKind;
            ctrl.Release();
            d.Wait([] { return UxGlobals::DockTargetShown().nKind == UXDT_ABOVE; }, "the target above D");
            nCtrlUp = UxGlobals::DockTargetShown().nKind;
            ctrl.Press();
            d.Wait([] { return UxGlobals::DockTargetShown().nKind == UXDT_FLOAT; }, "the floating target again");
            nCtrlAgain = UxGlobals::DockTargetShown().nKind;
            Release(d, B, ptOverD);
        },
    };
    ASSERT_TRUE(DockInput::Run(d));
    EXPECT_EQ(nCtrlHeld, UXDT_FLOAT);
    EXPECT_EQ(nCtrlUp, UXDT_ABOVE) << "Ctrl up without moving: the target under the cursor";
    EXPECT_EQ(nCtrlAgain, UXDT_FLOAT);
    EXPECT_TRUE(B->IsFloating()) << "released with Ctrl: floats";
}

// Esc, a right click and another application coming to the front end the
// drag: the outline goes and the layout stays as it was.
TEST_F(DropTest, CancellingInputsLeaveTheLayout)
{
    enum How { ESC, RIGHT_CLICK, OTHER_APP };
    const struct
    {
        const char* pszWhat;
        How how;
    } cases[] = {{"Esc", ESC}, {"a right click", RIGHT_CLICK}, {"another application in front", OTHER_APP}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const std::vector<UINT> topBefore = Entries(Side(UX_DOCKBAR_TOP));
        const CRect rcB = WindowRect(B);
        const CPoint ptPress = CaptionPoint(B);
        CRect rcN = WindowRect(N);
        const CPoint ptOverN(rcN.CenterPoint().x, rcN.top + 8);
        const CRect rcArea = PictureArea();
        ScreenPicture before, during, after;
        DockTarget shown;
        HWND hOther = NULL;
        DockInput::Driver d;
        d.steps = {
            [&](DockInput::Driver& d) {
                Press(d, B, ptPress);
                before = DockInput::Picture(rcArea);
                MoveTo(d, B, ptOverN);
                shown = UxGlobals::DockTargetShown();
                during = DockInput::Picture(rcArea);
            },
            [&](DockInput::Driver& d) {
                switch (c.how)
                {
                case ESC:
                    DockInput::Key(VK_ESCAPE, false);
                    DockInput::Key(VK_ESCAPE, true);
                    break;
                case RIGHT_CLICK:
                    DockInput::Mouse(MOUSEEVENTF_RIGHTDOWN, ptOverN);
                    DockInput::Mouse(MOUSEEVENTF_RIGHTUP, ptOverN);
                    break;
                case OTHER_APP:
                    // A window of this (other) thread takes the front.
                    hOther = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 30, 30,
                        NULL, NULL, NULL, NULL);
                    ::SetForegroundWindow(hOther);
                    break;
                }
                d.Wait([&] {
                    MSG msg;
                    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                        ::DispatchMessage(&msg);
                    return !B->IsDragging() && UxGlobals::DockTargetShown().bNone;
                }, "the drag to end");
                after = DockInput::Picture(rcArea);
                DockInput::Mouse(MOUSEEVENTF_LEFTUP, ptOverN);
                if (hOther != NULL)
                    ::DestroyWindow(hOther);
            },
        };
        ASSERT_TRUE(DockInput::Run(d));
        EXPECT_EQ(shown.nKind, UXDT_ABOVE);
        const PictureChange drawn = Compare(before, during, OutlineOf(shown), kCxFrame, kCyFrame);
        EXPECT_GT(drawn.nInBand, 0);
        EXPECT_EQ(drawn.nInverted, drawn.nInBand);
        EXPECT_EQ(drawn.nElsewhere, 0);
        const PictureChange erased = Compare(before, after, OutlineOf(shown), kCxFrame, kCyFrame);
        if (c.how != OTHER_APP)
            EXPECT_EQ(erased.nInBand + erased.nElsewhere, 0) << "the outline erased";
        else   // the bars' captions turn inactive (a few text pixels may be exact inverses)
            EXPECT_LT(erased.nInverted * 20, drawn.nInverted) << "the outline erased";
        ASSERT_TRUE(testsupport::PumpThroughQueue());
        EXPECT_EQ(Entries(Side(UX_DOCKBAR_TOP)), topBefore);
        EXPECT_EQ(WindowRect(B), rcB);
        EXPECT_FALSE(B->IsFloating());
        TearDown();
        m_owned.clear();
        SetUp();
    }
}
