// Dragging toolbars live with the real mouse: along the row (with the
// horizontal move cursor), out of a shared row into a new one, a lone one
// into the next row, Ctrl out into a floating frame, and into the hidden
// dock bar of a frame side.
#include "DockingFixture.h"
#include "uilib/docking/UxToolControlBar.h"

class ToolbarDragTest : public testing::Test
{
public:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Toolbars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 900, 700)));
        ASSERT_TRUE(CUxControlBar::FrameEnableDocking(m_pFrame, CBRS_ALIGN_ANY, TRUE));
        static const UINT kIDs[] = {3001, 3002, 3003};
        for (int i = 0; i < 3; i++)
        {
            CUxToolControlBar* p = new CUxToolControlBar;
            m_bars.push_back(p);
            ASSERT_TRUE(p->Create(i == 0 ? "一" : i == 1 ? "二" : "三", m_pFrame, 0x2e01 + i,
                WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC));
            ASSERT_TRUE(p->SetButtons(kIDs, 3));
            p->EnableDocking(CBRS_ALIGN_ANY);
        }
        CUxDockBar* pTop = Side(UX_DOCKBAR_TOP);
        for (CUxToolControlBar* p : m_bars)
            pTop->DockControlBar(p);
        pTop->m_arrBars.RemoveAll();
        for (void* p : {(void*)NULL, (void*)m_bars[0], (void*)m_bars[1], (void*)NULL, (void*)m_bars[2], (void*)NULL})
            pTop->m_arrBars.Add(p);
        m_pFrame->RecalcLayout();
        m_pFrame->RecalcLayout();
        m_pFrame->SetForegroundWindow();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() == m_pFrame->m_hWnd; },
                                           "the frame in front"));
        ASSERT_TRUE(testsupport::PumpThroughQueue());
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        for (CUxToolControlBar* p : m_bars)
            delete p;
        m_bars.clear();
    }
    CUxDockBar* Side(UINT nID) { return CUxDockBar::FindRingBar(m_pFrame, 0, nID, FALSE); }
    static CRect WindowRect(CWnd* p)
    {
        CRect rc;
        p->GetWindowRect(&rc);
        return rc;
    }
    // A point on the bar's gripper.
    static CPoint GripperPoint(CUxControlBar* p)
    {
        CRect rc = WindowRect(p);
        CRect rcClient;
        p->GetClientRect(&rcClient);
        p->ClientToScreen(&rcClient);
        return CPoint(rc.left + std::max(2, (int)(rcClient.left - rc.left) / 2), rc.CenterPoint().y);
    }
    std::vector<UINT> Entries(CDockBar* pDock)
    {
        std::vector<UINT> v;
        for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); i++)
        {
            void* p = pDock->m_arrBars[i];
            v.push_back(p == NULL ? 0 : CDockBar::IsPlaceHolder(p) ? (UINT)(UINT_PTR)p : ((CWnd*)p)->GetDlgCtrlID() - 0x2e00);
        }
        return v;
    }
    // Presses on the bar's gripper, moves to each point in turn (waiting for
    // each step) and releases at the last; pfnAt runs on the driver thread
    // after each move, pressed once the drag has started. With a key
    // (pressed may press it), each move made while it is held is made with
    // it held through the display's note of the move (see MoveNotingKey),
    // and the move to the gripper is noted with it first (the key released
    // again), so that no older note stands in for the note of a later move.
    ::testing::AssertionResult DragTo(CUxControlBar* pBar, std::vector<CPoint> points,
        std::function<void(DockInput::Driver&, size_t)> at = nullptr, std::function<void(DockInput::Driver&)> pressed = nullptr,
        testsupport::HeldKey* pKey = nullptr)
    {
        const CPoint ptPress = GripperPoint(pBar);
        DockInput::Driver d;
        auto note = [&](DockInput::Driver& d, const ::testing::AssertionResult& noted) {
            if (!noted && d.strFailure.empty())
                d.strFailure = noted.message();
        };
        d.steps = {
            [&](DockInput::Driver& d) {
                POINT ptNow = {0, 0};
                ::GetCursorPos(&ptNow);
                if (pKey != nullptr && CPoint(ptNow) != ptPress)
                    note(d, testsupport::MoveNotingKey(*pKey, ptPress, false));
                else
                    DockInput::Mouse(0, ptPress);
                DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, ptPress);
                d.Wait([&] { return pBar->IsDragging() && pBar->m_ptLastDrag == ptPress && !CUxControlBar::IsInDragStep(); },
                    "the drag to start");
                if (pressed)
                    pressed(d);
                for (size_t i = 0; i < points.size(); i++)
                {
                    if (pKey != nullptr && pKey->IsHeld())
                        note(d, testsupport::MoveNotingKey(*pKey, points[i], true));
                    else
                        DockInput::Mouse(0, points[i]);
                    if (!d.Wait([&] { return pBar->m_ptLastDrag == points[i] && !CUxControlBar::IsInDragStep(); },
                            "the drag step"))
                        d.strFailure += " " + std::to_string(i) + ": last " + std::to_string(pBar->m_ptLastDrag.x) + "," +
                            std::to_string(pBar->m_ptLastDrag.y) + " want " + std::to_string(points[i].x) + "," +
                            std::to_string(points[i].y) + (pBar->IsDragging() ? " dragging" : " not dragging");
                    if (at)
                        at(d, i);
                }
                DockInput::Mouse(MOUSEEVENTF_LEFTUP, points.back());
                d.Wait([&] { return !pBar->IsDragging(); }, "the drag to end");
            },
        };
        return DockInput::Run(d);
    }
    CFrameWnd* m_pFrame = NULL;
    std::vector<CUxToolControlBar*> m_bars;
};

TEST_F(ToolbarDragTest, AlongTheRowWithTheHorizontalMoveCursor)
{
    CUxToolControlBar* T1 = m_bars[0];
    const CRect rc1 = WindowRect(T1), rc2 = WindowRect(m_bars[1]);
    const CPoint pt = GripperPoint(T1);
    HCURSOR hSeen = NULL;
    int nHint = -1;
    CRect rcMoved;
    EXPECT_TRUE(DragTo(T1, {CPoint(pt.x + 3, pt.y), CPoint(pt.x + 8, pt.y)}, [&](DockInput::Driver& d, size_t i) {
        if (i != 1)
            return;
        nHint = UxGlobals::DockTargetCurrent().nCursorHint;
        rcMoved = WindowRect(T1);
        d.Wait([&] {
            CURSORINFO ci = {sizeof(ci)};
            ::GetCursorInfo(&ci);
            hSeen = ci.hCursor;
            return hSeen == ::LoadCursor(NULL, IDC_SIZEWE);
        }, "the horizontal move cursor");
    })) << "hint " << nHint << " bar at " << rcMoved.left << " from " << rc1.left;
    EXPECT_EQ(Entries(Side(UX_DOCKBAR_TOP)), (std::vector<UINT>{0, 1, 2, 0, 3, 0})) << "the same rows";
    EXPECT_EQ(WindowRect(T1).left, rc1.left + 8);
    EXPECT_EQ(WindowRect(T1).top, rc1.top);
    EXPECT_GE(WindowRect(m_bars[1]).left, WindowRect(T1).right - 1) << "the next toolbar pushed, not overlapped";
    (void)rc2;
}

TEST_F(ToolbarDragTest, RowsNewJoinedAndSideTaken)
{
    const struct
    {
        const char* pszWhat;
        int nBar;
        std::function<CPoint(ToolbarDragTest&)> point;
        std::vector<UINT> top;
        UINT nSide;   // the side the bar ends in
    } cases[] = {
        {"sharing its row, dragged up: a new row above", 1,
            [](ToolbarDragTest& t) {
                CRect rc = WindowRect(t.m_bars[1]);
                return CPoint(GripperPoint(t.m_bars[1]).x, rc.top - 4);
            },
            {0, 2, 0, 1, 0, 3, 0}, UX_DOCKBAR_TOP},
        {"alone, dragged onto the next row: joins it", 2,
            [](ToolbarDragTest& t) {
                CRect rc1 = WindowRect(t.m_bars[1]);
                return CPoint(rc1.right + 40, rc1.CenterPoint().y);
            },
            {0, 1, 2, 3, 0}, UX_DOCKBAR_TOP},
        {"near the frame's left edge: the hidden left dock bar takes it", 2,
            [](ToolbarDragTest& t) {
                CRect F = WindowRect(t.m_pFrame);
                return CPoint(F.left + 5, F.CenterPoint().y);
            },
            {0, 1, 2, 0}, UX_DOCKBAR_LEFT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CUxToolControlBar* pBar = m_bars[c.nBar];
        const CPoint pt = c.point(*this);
        ASSERT_TRUE(DragTo(pBar, {pt}));
        EXPECT_EQ(Entries(Side(UX_DOCKBAR_TOP)), c.top);
        EXPECT_EQ(pBar->GetDockBarID(), c.nSide);
        TearDown();
        SetUp();
    }
}

TEST_F(ToolbarDragTest, CtrlFloatsItAndTheFrameFollows)
{
    CUxToolControlBar* T3 = m_bars[2];
    const CPoint pt = GripperPoint(T3);
    CRect rcAfterFirst;
    testsupport::HeldKey ctrl(VK_CONTROL, false);
    ASSERT_TRUE(DragTo(T3, {CPoint(pt.x + 40, pt.y + 60), CPoint(pt.x + 90, pt.y + 110)},
        [&](DockInput::Driver& d, size_t i) {
            if (i == 0)
            {
                // Raw handles: the framework's window objects belong to the UI thread.
                d.Wait([&] { return T3->m_pDockBar != NULL && T3->m_pDockBar->m_bFloating; }, "the toolbar floating");
                ::GetWindowRect(::GetAncestor(T3->m_hWnd, GA_ROOT), &rcAfterFirst);
            }
        },
        [&](DockInput::Driver& d) {
            // Ctrl pressed without moving floats it at once.
            ctrl.Press();
            d.Wait([&] { return T3->m_pDockBar != NULL && T3->m_pDockBar->m_bFloating; }, "the toolbar floating at once");
        },
        &ctrl));
    DockInput::Driver up;
    up.steps = {[&](DockInput::Driver&) { ctrl.Release(); }};
    ASSERT_TRUE(DockInput::Run(up));
    ASSERT_TRUE(T3->IsFloating());
    EXPECT_NE(DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, T3->GetParentFrame()), nullptr);
    EXPECT_EQ(WindowRect(T3->GetParentFrame()).TopLeft(), rcAfterFirst.TopLeft() + CSize(50, 50))
        << "moving on drags the floating frame";
    EXPECT_EQ(Entries(Side(UX_DOCKBAR_TOP)), (std::vector<UINT>{0, 1, 2, 0}));
}

// Ctrl pressed while the mouse is already on its way: the floating frame
// that the first step makes follows the later moves (a step that moves the
// bar leaves no stale point behind).
TEST_F(ToolbarDragTest, CtrlOnTheWayFloatsAndFollows)
{
    CUxToolControlBar* T3 = m_bars[2];
    const CPoint pt = GripperPoint(T3);
    const CPoint ptLast(pt.x + 120, pt.y + 150);
    testsupport::HeldKey ctrl(VK_CONTROL, false);
    ASSERT_TRUE(DragTo(T3, {CPoint(pt.x + 40, pt.y + 60), CPoint(pt.x + 80, pt.y + 100), ptLast}, nullptr,
        [&](DockInput::Driver&) { ctrl.Press(); }, &ctrl));
    DockInput::Driver up;
    up.steps = {[&](DockInput::Driver&) { ctrl.Release(); }};
    ASSERT_TRUE(DockInput::Run(up));
    ASSERT_TRUE(T3->IsFloating());
    const int c = T3->GetCaptionExtent();
    EXPECT_EQ(WindowRect(T3->GetParentFrame()).TopLeft(), CPoint(ptLast.x - c, ptLast.y - c / 2));
}

// A toolbar that fills its row (as the menu bar does).
class CFullRowTestBar : public CUxToolControlBar
{
public:
    virtual BOOL IsFullRowBar() const { return TRUE; }
};

// A lone toolbar dragged onto the row of a bar that fills its row: there is
// no room for it there, so the two rows change places.
TEST_F(ToolbarDragTest, LoneBarOntoAFullRowSwapsTheRows)
{
    static const UINT kIDs[] = {3001, 3002, 3003};
    CFullRowTestBar* F = new CFullRowTestBar;
    m_bars.push_back(F);
    ASSERT_TRUE(F->Create("满行", m_pFrame, 0x2e04, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC));
    ASSERT_TRUE(F->SetButtons(kIDs, 3));
    F->EnableDocking(CBRS_ALIGN_ANY);
    CUxDockBar* pTop = Side(UX_DOCKBAR_TOP);
    pTop->DockControlBar(F);
    pTop->m_arrBars.RemoveAll();
    for (void* p : {(void*)NULL, (void*)F, (void*)NULL, (void*)m_bars[2], (void*)NULL, (void*)m_bars[0], (void*)m_bars[1],
             (void*)NULL})
        pTop->m_arrBars.Add(p);
    m_pFrame->RecalcLayout();
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowRect(F).Width() >= WindowRect(pTop).Width() - 4; },
        "the full-row bar across the dock bar"));
    ASSERT_EQ(Entries(pTop), (std::vector<UINT>{0, 4, 0, 3, 0, 1, 2, 0}));

    const CRect rcF = WindowRect(F);
    const CPoint ptPress = GripperPoint(m_bars[2]);
    ASSERT_TRUE(DragTo(m_bars[2], {CPoint(ptPress.x + 2, ptPress.y), CPoint(ptPress.x + 2, rcF.CenterPoint().y)}));
    EXPECT_EQ(Entries(pTop), (std::vector<UINT>{0, 3, 0, 4, 0, 1, 2, 0})) << "the rows changed places";
    EXPECT_EQ(m_bars[2]->GetDockBarID(), UX_DOCKBAR_TOP);
    EXPECT_LT(WindowRect(m_bars[2]).top, WindowRect(F).top) << "the lone bar is above now";
}
