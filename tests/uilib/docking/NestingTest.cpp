// Nested containers with the real mouse: a drop on the inner half of a
// bar's top strip puts the dragged bar and that bar into a container in the
// bar's place, one above the other; the container's own splitter moves
// length between its bars; a bar that leaves a container of two dissolves
// it (the other takes its place and size); hidden bars hide it; floating, its
// caption shows the title of its one visible bar.
#include "DockingFixture.h"
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxToolControlBar.h"
#include "support/WindowCapture.h"

namespace {

const int kCxFrame = ::GetSystemMetrics(SM_CXFRAME);
const int kCyFrame = ::GetSystemMetrics(SM_CYFRAME);

// Pictures of the screen taken on the test thread, which is the one that
// draws: what it drew reaches the screen once it has looked for a message
// and found none, so that look comes first. The driver thread sends the
// request and waits for the picture.
const UINT WM_TAKE_PICTURE = WM_APP + 0x47;

struct PictureJob
{
    CRect rc;
    ScreenPicture pic;
};

LRESULT CALLBACK PictureProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_TAKE_PICTURE)
    {
        MSG msg;
        ::PeekMessageA(&msg, hWnd, WM_TAKE_PICTURE + 1, WM_TAKE_PICTURE + 1, PM_NOREMOVE);
        PictureJob* pJob = (PictureJob*)lParam;
        pJob->pic = ScreenPicture::Take(pJob->rc);
        return 1;
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

BOOL CALLBACK NoteShownWindow(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd))
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

class NestingTest : public DockingTest
{
public:
    void SetUp() override
    {
        DockingTest::SetUp();
        static const char kClass[] = "NestTestPictures";
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PictureProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = kClass;
        ::RegisterClassA(&wc);   // fails harmlessly once registered
        m_hPictures = ::CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        ASSERT_NE(m_hPictures, (HWND)NULL);
    }
    void TearDown() override
    {
        if (m_hPictures != NULL)
            ::DestroyWindow(m_hPictures);
        m_hPictures = NULL;
        DockingTest::TearDown();
    }
    // Called on the driver thread.
    ScreenPicture Picture(const CRect& rc)
    {
        PictureJob job;
        job.rc = rc;
        ::SendMessageA(m_hPictures, WM_TAKE_PICTURE, 0, (LPARAM)&job);
        return job.pic;
    }

    // Where a drag ended and what the screen showed.
    struct DragResult
    {
        DockTarget shown;
        CRect rcOutline;   // where the outline of the shown target lies
        ScreenPicture before, during;
    };
    // Drags pBar by its caption from ptPress to ptDrop and releases it there.
    DragResult DragTo(CUxControlBar* pBar, CPoint ptPress, CPoint ptDrop, const CRect& rcArea)
    {
        DragResult r;
        // Whatever the layout before the drag left to paint is painted now,
        // in the frame and in the floating frames beside it (a frame just
        // floated may not have painted yet, and a press is taken before a
        // paint): the picture before the drag is the screen the outline is
        // drawn on.
        std::vector<HWND> shown;
        ::EnumThreadWindows(::GetCurrentThreadId(), NoteShownWindow, (LPARAM)&shown);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return testsupport::PaintedThrough(shown); },
                                           "the frames painted before the drag"));
        DockInput::Driver d;
        d.steps = {
            [&](DockInput::Driver& d) {
                Press(d, pBar, ptPress);
                r.before = Picture(rcArea);
            },
            [&](DockInput::Driver& d) {
                MoveTo(d, pBar, ptDrop);
                // On a busy machine the display's late note of an earlier
                // pointer move can take the drag a step back after it stood at
                // the point, and what the layout left to paint can reach the
                // screen late: the picture is taken again until the drag stands
                // at the point, showing one target, in two pictures alike.
                bool bTaken = false;
                d.Wait([&] {
                    if (pBar->m_ptLastDrag != ptDrop || CUxControlBar::IsInDragStep())
                        return false;
                    const DockTarget shown = UxGlobals::DockTargetShown();
                    const ScreenPicture pic = Picture(rcArea);
                    const DockTarget after = UxGlobals::DockTargetShown();
                    const bool bSame = bTaken && pic.pixels == r.during.pixels && shown.nKind == r.shown.nKind &&
                        shown.pTargetBar == r.shown.pTargetBar && CRect(shown.rcTarget) == CRect(r.shown.rcTarget);
                    r.shown = shown;
                    r.rcOutline = OutlineOf(shown);
                    r.during = pic;
                    bTaken = true;
                    return bSame && after.nKind == shown.nKind && after.pTargetBar == shown.pTargetBar &&
                        CRect(after.rcTarget) == CRect(shown.rcTarget) && pBar->m_ptLastDrag == ptDrop &&
                        !CUxControlBar::IsInDragStep();
                }, "the drag standing at the point in two pictures alike");
                Release(d, pBar, ptDrop);
            },
        };
        EXPECT_TRUE(DockInput::Run(d));
        return r;
    }
    // A point in the inner half of the top strip of a docked bar.
    CPoint InnerTopStrip(CUxControlBar* pBar)
    {
        CRect rc = WindowRect(pBar);
        return CPoint(rc.CenterPoint().x, rc.top + 24);
    }
    // Drags D onto the inner half of N's top strip (N shares its row with B).
    DragResult NestDAboveN()
    {
        return DragTo(D, CaptionPoint(D), InnerTopStrip(N), PictureArea());
    }
    static CUxDynControlBar* ContainerOf(CControlBar* pBar)
    {
        CUxDockDynBar* pInner = DYNAMIC_DOWNCAST(CUxDockDynBar, (CObject*)pBar->m_pDockBar);
        return pInner != NULL ? pInner->GetContainer() : NULL;
    }
    static std::vector<void*> EntriesOf(CDockBar* pDock)
    {
        std::vector<void*> v;
        for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); i++)
            v.push_back(pDock->m_arrBars[i]);
        return v;
    }
    // Beside the test program, for a look at what a container shows.
    static std::string PicturePath(const char* pszName)
    {
        char sz[MAX_PATH] = "";
        ::GetModuleFileNameA(NULL, sz, MAX_PATH);
        std::string s(sz);
        return s.substr(0, s.find_last_of("\\/") + 1) + pszName;
    }
    CRect ClientOnScreen(CWnd* p)
    {
        CRect rc;
        p->GetClientRect(&rc);
        p->ClientToScreen(&rc);
        return rc;
    }

    HWND m_hPictures = NULL;
};

TEST_F(NestingTest, InnerStripOfABarSharingItsRowNestsBothInAContainer)
{
    const CRect rcN = WindowRect(N);
    DragResult r = NestDAboveN();

    EXPECT_EQ(r.shown.nKind, UXDT_ABOVE);
    EXPECT_TRUE(r.shown.bNested);
    EXPECT_EQ(r.shown.pTargetBar, N);
    EXPECT_EQ(CRect(r.shown.rcTarget), CRect(rcN.left, rcN.top, rcN.right, rcN.top + rcN.Height() / 2))
        << "the upper half of the bar";
    const PictureChange drawn = Compare(r.before, r.during, r.rcOutline, kCxFrame, kCyFrame);
    EXPECT_GT(drawn.nInBand, 0) << "the outline drawn";
    EXPECT_EQ(drawn.nInverted, drawn.nInBand) << "by inversion";
    EXPECT_EQ(drawn.nElsewhere, 0) << "only the outline's border changes";

    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr) << "N sits in a container";
    EXPECT_EQ(ContainerOf(D), pContainer);
    EXPECT_EQ(pContainer->GetDlgCtrlID(), (int)UX_DOCKBAR_LEFT);
    EXPECT_EQ(pContainer->m_pInnerDockBar->GetDlgCtrlID(), (int)UX_DOCKBAR_LEFT) << "bars one below the other";
    EXPECT_EQ(EntriesOf(pContainer->m_pInnerDockBar), (std::vector<void*>{NULL, D, N, NULL})) << "D first";
    EXPECT_EQ(EntriesOf(Side(UX_DOCKBAR_TOP)), (std::vector<void*>{NULL, B, pContainer, NULL}))
        << "the container in N's place";
    EXPECT_EQ(EntriesOf(Side(UX_DOCKBAR_BOTTOM)), (std::vector<void*>{NULL})) << "D left the bottom";
    EXPECT_FALSE(D->IsFloating());
    EXPECT_TRUE(D->IsDocked());

    // Laid out: the container where N was, D over N, each half of it.
    EXPECT_EQ(WindowRect(pContainer), rcN);
    const CRect rcInside = ClientOnScreen(pContainer);
    const CRect rcD = WindowRect(D), rcN2 = WindowRect(N);
    EXPECT_EQ(rcD.TopLeft(), rcInside.TopLeft());
    EXPECT_EQ(rcD.bottom, rcN2.top) << "D directly above N";
    EXPECT_EQ(rcN2.bottom, rcInside.bottom);
    EXPECT_EQ(rcD.Width(), rcInside.Width());
    EXPECT_EQ(rcN2.Width(), rcInside.Width());
    EXPECT_LE(std::abs(rcD.Height() - rcN2.Height()), 1) << "halves";
    EXPECT_TRUE(D->IsWindowVisible() && N->IsWindowVisible());
    testsupport::SaveWindowPicture(m_pFrame->m_hWnd, PicturePath("nested-docked.png"));
}

TEST_F(NestingTest, ContainersOwnSplitterMovesLengthBetweenItsBars)
{
    NestDAboveN();
    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr);
    ASSERT_FALSE(D->m_rcSplitterNext.IsRectEmpty()) << "a splitter below D";
    const int nD = WindowRect(D).Height(), nN = WindowRect(N).Height();
    const CRect rcContainer = WindowRect(pContainer);
    const CPoint pt = WindowRect(D).TopLeft() + D->m_rcSplitterNext.CenterPoint();
    const CPoint ptTo = pt + CSize(0, 20);
    const CRect rcArea = PictureArea();
    ScreenPicture before, during;
    int nTrackPos = 0;
    DockInput::Driver d;
    d.steps = {
        [&](DockInput::Driver& d) {
            DockInput::Mouse(0, pt);
            before = Picture(rcArea);
            DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, pt);
            d.Wait([&] { return (D->m_nTrackFlags & UXTF_SPLITTER_RESIZING) != 0 &&
                                DockInput::CaptureOnThreadOf(D->m_hWnd) == D->m_hWnd; },
                "the tracking to start");
            DockInput::Mouse(0, ptTo);
            d.Wait([&] { return D->m_nTrackPos == ptTo.y; }, "the tracker at the point");
            nTrackPos = D->m_nTrackPos;
            during = Picture(rcArea);
            DockInput::Mouse(MOUSEEVENTF_LEFTUP, ptTo);
            d.Wait([&] { return (D->m_nTrackFlags & UXTF_SPLITTER_RESIZING) == 0; }, "the tracking to end");
        },
    };
    ASSERT_TRUE(DockInput::Run(d));
    // The tracker: a line across D at the cursor, drawn by inversion.
    CRect rcTracker = WindowRect(D);
    rcTracker.top = nTrackPos - D->m_rcSplitterNext.Height() / 2;
    rcTracker.bottom = nTrackPos + D->m_rcSplitterNext.Height() / 2;
    const PictureChange drawn = Compare(before, during, rcTracker, rcTracker.Width(), rcTracker.Height());
    EXPECT_GT(drawn.nInBand, 0) << "the tracker drawn";
    EXPECT_EQ(drawn.nInverted, drawn.nInBand + drawn.nElsewhere) << "by inversion";
    EXPECT_EQ(drawn.nElsewhere, 0) << "nothing but the tracker";

    ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowRect(D).Height() == nD + 20; }, "D 20 px taller"));
    EXPECT_EQ(WindowRect(N).Height(), nN - 20) << "N gives the 20 px";
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(N).top);
    EXPECT_EQ(WindowRect(pContainer), rcContainer) << "the container keeps its place";
}

TEST_F(NestingTest, ABarLeavingAContainerOfTwoDissolvesIt)
{
    NestDAboveN();
    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr);
    const HWND hContainer = pContainer->m_hWnd, hInner = pContainer->m_pInnerDockBar->m_hWnd;
    const CRect rcContainer = WindowRect(pContainer);
    CRect rcView;
    m_pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rcView);
    m_pFrame->ClientToScreen(&rcView);
    DragResult r = DragTo(D, CaptionPoint(D), rcView.CenterPoint(), PictureArea());
    EXPECT_EQ(r.shown.nKind, UXDT_FLOAT);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !::IsWindow(hContainer); }, "the container gone"));
    EXPECT_FALSE(::IsWindow(hInner));
    EXPECT_TRUE(D->IsFloating());
    EXPECT_EQ(N->m_pDockBar, Side(UX_DOCKBAR_TOP));
    EXPECT_EQ(N->GetParent(), Side(UX_DOCKBAR_TOP));
    EXPECT_EQ(EntriesOf(Side(UX_DOCKBAR_TOP)), (std::vector<void*>{NULL, B, N, NULL})) << "N in the container's place";
    EXPECT_EQ(N->m_sizeDockedH, rcContainer.Size());
    m_pFrame->RecalcLayout();
    EXPECT_EQ(WindowRect(N), rcContainer) << "and its exact size";
    EXPECT_TRUE(N->IsWindowVisible());
}

// Hiding and showing the bars of a container, one step after the other.
TEST_F(NestingTest, HiddenBarsHideTheContainerAndAShownOneBringsItBack)
{
    NestDAboveN();
    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr);
    const HWND hContainer = pContainer->m_hWnd;
    struct Step
    {
        const char* pszWhat;
        CControlBar* pBar;
        BOOL bShow;
        bool bContainerVisible;
        CControlBar* pFills;   // the bar that then fills the container alone
    };
    const Step steps[] = {
        {"D hidden: the container stays, N fills it", D, FALSE, true, N},
        {"N hidden too: the container hides", N, FALSE, false, NULL},
        {"D shown: the container is back, D fills it", D, TRUE, true, D},
        {"N shown: both again", N, TRUE, true, NULL},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.pszWhat);
        m_pFrame->ShowControlBar(s.pBar, s.bShow, FALSE);
        m_pFrame->RecalcLayout();
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return (pContainer->IsWindowVisible() != FALSE) == s.bContainerVisible; }, "the container's state"));
        EXPECT_TRUE(::IsWindow(hContainer)) << "the container is kept";
        EXPECT_EQ(ContainerOf(D), pContainer);
        EXPECT_EQ(ContainerOf(N), pContainer);
        if (s.pFills != NULL)
        {
            EXPECT_EQ(WindowRect(s.pFills), ClientOnScreen(pContainer));
        }
    }
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(N).top);
    EXPECT_EQ(WindowRect(D).top, ClientOnScreen(pContainer).top);
    EXPECT_EQ(WindowRect(N).bottom, ClientOnScreen(pContainer).bottom);
}

// A bar dropped on the top strip of a floating bar's frame nests with it in
// a container inside that frame: the caption is empty while both bars show,
// the other's title while one is hidden.
TEST_F(NestingTest, FloatingContainerCaptionShowsItsOneVisibleBar)
{
    CRect rcView;
    m_pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rcView);
    m_pFrame->ClientToScreen(&rcView);
    B->m_sizeFloated = CSize(260, 220);
    B->FloatControlBar(rcView.left + 40, rcView.top + 20, CBRS_ALIGN_TOP);
    CUxMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, B->GetParentFrame());
    ASSERT_NE(pMini, nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pMini->IsWindowVisible() != FALSE; }, "the floating frame"));
    const CRect rcL = WindowRect(pMini);
    const CPoint ptDrop(rcL.CenterPoint().x, rcL.top + 20);
    DragResult r = DragTo(D, CaptionPoint(D), ptDrop, PictureArea());
    EXPECT_EQ(r.shown.nKind, UXDT_ABOVE);
    EXPECT_TRUE(r.shown.bNested);
    EXPECT_EQ(r.shown.pTargetBar, B);
    // The outline is drawn in the floating frame, one pixel up and left of
    // the place (the frame is not the dock site).
    CRect rcOutline(r.rcOutline);
    rcOutline.OffsetRect(-1, -1);
    const PictureChange drawn = Compare(r.before, r.during, rcOutline, kCxFrame, kCyFrame);
    EXPECT_GT(drawn.nInBand, 0) << "the outline drawn";
    EXPECT_EQ(drawn.nInverted, drawn.nInBand) << "by inversion";
    EXPECT_EQ(drawn.nElsewhere, 0) << "only the outline's border changes";

    CUxDynControlBar* pContainer = ContainerOf(B);
    ASSERT_NE(pContainer, nullptr);
    EXPECT_EQ(ContainerOf(D), pContainer);
    EXPECT_EQ(pContainer->GetParentFrame(), pMini) << "in B's floating frame";
    EXPECT_TRUE(pContainer->IsFloating());
    EXPECT_FALSE(D->IsFloating()) << "a bar in a container counts as docked";
    EXPECT_EQ(EntriesOf(pContainer->m_pInnerDockBar), (std::vector<void*>{NULL, D, B, NULL}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowRect(D).bottom == WindowRect(B).top; }, "D above B"));
    EXPECT_EQ(pMini->GetCaptionText(), CString("")) << "two visible bars: no title";
    testsupport::SaveWindowPicture(m_pFrame->m_hWnd, PicturePath("nested-floating.png"));

    // The frame's bottom border dragged 80 px down: the bars fill the taller
    // container (its dock bar lies inside the floating frame's border).
    const CRect rcMini = WindowRect(pMini);
    CWnd* pInnerDock = pContainer->m_pInnerDockBar;
    const int nInsideBefore = WindowRect(pInnerDock).Height();
    const CPoint ptBorder(rcMini.CenterPoint().x, rcMini.bottom - 1);
    ASSERT_EQ(pMini->HitTestFrame(ptBorder), (UINT)HTBOTTOM);
    const CPoint ptDown(ptBorder.x, ptBorder.y + 80);
    DockInput::Driver d;
    d.steps = {
        [&](DockInput::Driver& d) {
            DockInput::Mouse(0, ptBorder);
            DockInput::Mouse(MOUSEEVENTF_LEFTDOWN, ptBorder);
            d.Wait([&] { return pMini->IsResizing() && DockInput::CaptureOnThreadOf(pMini->m_hWnd) == pMini->m_hWnd; },
                "the resize to start");
            DockInput::Mouse(0, ptDown);
            if (!d.Wait([&] { return WindowRect(pMini).bottom == ptDown.y; }, "the bottom edge to follow"))
                d.strFailure += " (at " + std::to_string(WindowRect(pMini).bottom) + ", not " +
                    std::to_string(ptDown.y) + ")";
            DockInput::Mouse(MOUSEEVENTF_LEFTUP, ptDown);
            d.Wait([&] { return !pMini->IsResizing(); }, "the resize to end");
        },
    };
    ASSERT_TRUE(DockInput::Run(d));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return WindowRect(pInnerDock).Height() >= nInsideBefore + 78 &&
                     WindowRect(B).bottom == WindowRect(pInnerDock).bottom; },
        "the bars filling the taller container"))
        << "inside " << WindowRect(pInnerDock).top << ".." << WindowRect(pInnerDock).bottom << " was " << nInsideBefore
        << "; D " << WindowRect(D).top << ".." << WindowRect(D).bottom << " B " << WindowRect(B).top << ".."
        << WindowRect(B).bottom;
    EXPECT_EQ(WindowRect(D).top, WindowRect(pInnerDock).top);
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(B).top);
    EXPECT_LE(std::abs(WindowRect(D).Height() - WindowRect(B).Height()), 1) << "both grew";

    m_pFrame->ShowControlBar(D, FALSE, FALSE);
    EXPECT_EQ(pMini->GetCaptionText(), CString("拖动")) << "the other's title";
    EXPECT_TRUE(pMini->IsWindowVisible());
    m_pFrame->ShowControlBar(D, TRUE, FALSE);
    m_pFrame->ShowControlBar(B, FALSE, FALSE);
    EXPECT_EQ(pMini->GetCaptionText(), CString("下边"));
}

// Made smaller than its bars allow, a container's rows keep their first
// bar's minimum thickness and its bars their minimum length (they overflow);
// its own minimum size is built from them.
TEST_F(NestingTest, ShrinkingAContainerStopsAtItsBarsMinimum)
{
    ASSERT_TRUE(N->NestBarBeside(D, UX_DOCKBAR_TOP));
    m_pFrame->RecalcLayout();
    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr);
    CUxDockDynBar* pInner = pContainer->m_pInnerDockBar;
    EXPECT_EQ(pContainer->CalcMinimumSize(),
        CSize(std::min(D->GetMinWidth(), N->GetMinWidth()), D->GetMinHeight() + N->GetMinHeight()))
        << "one row of two bars one below the other";

    pInner->SetWindowPos(NULL, 0, 0, 3, 3, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pInner->CalcFixedLayout(TRUE, FALSE);
    EXPECT_EQ(D->m_sizeDockedV.cx, D->GetMinWidth()) << "the row: its first bar's minimum thickness";
    EXPECT_EQ(N->m_sizeDockedV.cx, D->GetMinWidth());
    EXPECT_EQ(D->m_sizeDockedV.cy, D->GetMinHeight());
    EXPECT_EQ(N->m_sizeDockedV.cy, N->GetMinHeight());
    EXPECT_EQ(WindowRect(D).Size(), CSize(D->GetMinWidth(), D->GetMinHeight()));
    EXPECT_EQ(WindowRect(D).bottom, WindowRect(N).top);

    // Room again: the container lays its dock bar over its client area, the
    // rows fill it.
    pContainer->RepositionSingleChild();
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowRect(N).bottom == ClientOnScreen(pContainer).bottom; },
        "the bars filling the container again"));
    EXPECT_EQ(WindowRect(D).top, ClientOnScreen(pContainer).top);
    EXPECT_EQ(WindowRect(D).Width(), ClientOnScreen(pContainer).Width());
}

// Containers nest: a bar dropped on the inner half of the left strip of a
// bar inside a container splits that bar again, in a container of its own
// inside the first.
TEST_F(NestingTest, ABarInsideAContainerIsSplitAgain)
{
    // L and D share the left column, then B goes above L in a container.
    CUxDockBar* pLeft = Side(UX_DOCKBAR_LEFT);
    pLeft->DockControlBar(D);
    pLeft->m_arrBars.RemoveAll();
    for (void* p : {(void*)NULL, (void*)L, (void*)D, (void*)NULL})
        pLeft->m_arrBars.Add(p);
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(L->NestBarBeside(B, UX_DOCKBAR_TOP));
    m_pFrame->RecalcLayout();
    CUxDynControlBar* pOuter = ContainerOf(L);
    ASSERT_NE(pOuter, nullptr);
    ASSERT_GT(WindowRect(L).Height(), 3 * 32) << "room between the top and bottom strips";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return L->IsWindowVisible() && N->IsWindowVisible(); }, "the bars shown"));

    const CRect rcL = WindowRect(L);
    const CPoint ptDrop(rcL.left + 24, rcL.CenterPoint().y);
    DragResult r = DragTo(N, CaptionPoint(N), ptDrop, PictureArea());
    EXPECT_EQ(r.shown.nKind, UXDT_LEFT_OF);
    EXPECT_TRUE(r.shown.bNested);
    EXPECT_EQ(r.shown.pTargetBar, L);
    const PictureChange drawn = Compare(r.before, r.during, r.rcOutline, kCxFrame, kCyFrame);
    EXPECT_GT(drawn.nInBand, 0) << "the outline drawn";
    EXPECT_EQ(drawn.nInverted, drawn.nInBand) << "by inversion";

    CUxDynControlBar* pInner = ContainerOf(L);
    ASSERT_NE(pInner, nullptr);
    ASSERT_NE(pInner, pOuter) << "a second container";
    EXPECT_EQ(pInner->GetDlgCtrlID(), (int)UX_DOCKBAR_TOP) << "side by side";
    EXPECT_EQ(ContainerOf(N), pInner);
    EXPECT_EQ(ContainerOf(pInner), pOuter) << "inside the first";
    EXPECT_EQ(EntriesOf(pInner->m_pInnerDockBar), (std::vector<void*>{NULL, N, L, NULL})) << "N on the left";
    EXPECT_EQ(EntriesOf(pOuter->m_pInnerDockBar), (std::vector<void*>{NULL, B, pInner, NULL}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowRect(N).right == WindowRect(L).left; }, "N beside L"));
    EXPECT_EQ(WindowRect(N).top, WindowRect(L).top);
    EXPECT_EQ(WindowRect(B).bottom, WindowRect(pInner).top) << "B above the new container";
}

// A bar that leaves a container for a new row dissolves it as one that
// floats does.
TEST_F(NestingTest, ABarLeavingForANewRowDissolvesTheContainer)
{
    NestDAboveN();
    CUxDynControlBar* pContainer = ContainerOf(N);
    ASSERT_NE(pContainer, nullptr);
    const HWND hContainer = pContainer->m_hWnd;
    const CRect rcContainer = WindowRect(pContainer);
    const CRect rcR = WindowRect(R);
    DragResult r = DragTo(D, CaptionPoint(D), CPoint(rcR.CenterPoint().x, rcR.top + 8), PictureArea());
    EXPECT_EQ(r.shown.nKind, UXDT_ABOVE);
    EXPECT_FALSE(r.shown.bNested);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !::IsWindow(hContainer); }, "the container gone"));
    EXPECT_EQ(D->m_pDockBar, Side(UX_DOCKBAR_RIGHT));
    EXPECT_EQ(EntriesOf(Side(UX_DOCKBAR_TOP)), (std::vector<void*>{NULL, B, N, NULL}));
    m_pFrame->RecalcLayout();
    EXPECT_EQ(WindowRect(N), rcContainer) << "N in the container's place and size";
}

// Docking from code next to a bar nests where DockNextTo's table says so:
// along a top row the bar goes right of the target (left with bAfter),
// across a left column left of it (right with bAfter); each bar takes its
// half of the target's place.
TEST_F(NestingTest, DockNextToNestsBesideTheBar)
{
    // The bar docked from code comes from the side that leaves the
    // target's place as it is.
    const struct
    {
        const char* pszWhat;
        CUxControlBar* (*target)(NestingTest&);
        CUxControlBar* (*bar)(NestingTest&);
        BOOL bAlongRow, bAfter;
        bool bBarFirst;
    } cases[] = {
        {"along N's top row", [](NestingTest& t) -> CUxControlBar* { return t.N; },
            [](NestingTest& t) -> CUxControlBar* { return t.D; }, TRUE, FALSE, false},
        {"along N's top row, bAfter", [](NestingTest& t) -> CUxControlBar* { return t.N; },
            [](NestingTest& t) -> CUxControlBar* { return t.D; }, TRUE, TRUE, true},
        {"across L's left column", [](NestingTest& t) -> CUxControlBar* { return t.L; },
            [](NestingTest& t) -> CUxControlBar* { return t.R; }, FALSE, FALSE, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CUxControlBar* T = c.target(*this);
        CUxControlBar* P = c.bar(*this);
        const CRect rcT = WindowRect(T);
        ASSERT_TRUE(T->DockNextTo(P, c.bAlongRow, c.bAfter, NULL, TRUE));
        CUxDynControlBar* pContainer = ContainerOf(T);
        ASSERT_NE(pContainer, nullptr);
        EXPECT_EQ(ContainerOf(P), pContainer);
        EXPECT_EQ(pContainer->GetDlgCtrlID(), (int)UX_DOCKBAR_TOP) << "side by side";
        EXPECT_EQ(EntriesOf(pContainer->m_pInnerDockBar),
            c.bBarFirst ? (std::vector<void*>{NULL, P, T, NULL}) : (std::vector<void*>{NULL, T, P, NULL}));
        EXPECT_EQ(WindowRect(pContainer), rcT) << "in the bar's place";
        CControlBar* pLeft = c.bBarFirst ? (CControlBar*)P : T;
        CControlBar* pRight = c.bBarFirst ? (CControlBar*)T : P;
        EXPECT_EQ(WindowRect(pLeft).right, WindowRect(pRight).left);
        EXPECT_LE(std::abs(WindowRect(pLeft).Width() - WindowRect(pRight).Width()), 1) << "halves";
        TearDown();
        m_owned.clear();
        SetUp();
    }
}

// The docking flag: no bar of the library answers it, and a container asks
// that base answer first, so even bars inside that all answer it leave the
// container answering no.
TEST_F(NestingTest, DockFlagOfAContainerAsksTheBaseFirst)
{
    struct CFlagBar : public CDockTestBar
    {
        virtual BOOL QueryDockFlag(int) { return TRUE; }
    };
    CFlagBar* pOne = new CFlagBar;
    CFlagBar* pTwo = new CFlagBar;
    m_owned.push_back(pOne);
    m_owned.push_back(pTwo);
    ASSERT_TRUE(pOne->CreateIn(m_pFrame, "一", 0x2d11) && pTwo->CreateIn(m_pFrame, "二", 0x2d12));
    Side(UX_DOCKBAR_BOTTOM)->DockControlBar(pOne);
    Side(UX_DOCKBAR_BOTTOM)->DockControlBar(pTwo);
    ASSERT_TRUE(pOne->NestBarBeside(pTwo, UX_DOCKBAR_LEFT));
    CUxDynControlBar* pContainer = ContainerOf(pOne);
    ASSERT_NE(pContainer, nullptr);
    ASSERT_EQ(ContainerOf(pTwo), pContainer);
    EXPECT_TRUE(pOne->QueryDockFlag(1) && pTwo->QueryDockFlag(1));
    for (int nFlag : {0, 1, 7})
    {
        EXPECT_FALSE(pContainer->QueryDockFlag(nFlag)) << nFlag;
        EXPECT_FALSE(B->QueryDockFlag(nFlag)) << nFlag;
    }
    CUxToolControlBar* pTool = new CUxToolControlBar;
    m_owned.push_back(pTool);
    ASSERT_TRUE(pTool->Create("工具", m_pFrame, 0x2d13));
    EXPECT_FALSE(pTool->QueryDockFlag(1));
}
