// The page views' splitter: hiding and showing a pane, the maximise toggle,
// the proportional layout with fixed panes, dragging, the profile and the
// answers passed on to the panes.
#include "controls/ControlsTest.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "controls/KitPageLink.h"
#include "base/RegisteredMessages.h"
#include "fw/View.h"
#include "fw/WinApp.h"

#include <vector>

// Runs real splitter windows and checks the pane layout that results. The fixture's Make creates a
// two-pane splitter under a shared host window, sizes it and lays it out; the tests then toggle,
// maximise, drag or load a saved layout and compare the sizes the splitter reports with the pane
// windows themselves. The panes count one application message, which shows whether the splitter
// passes it on. Saved layouts live in the application's profile under a key made from the layout
// id, so tests that read or write them use ids of their own.
CONTROLS_TEST_APP()

namespace {

// The splitter creates its panes from a CRuntimeClass, so this view has to be dynamically
// creatable. A test casts the result of GetPane back to this type to read the counters.
class CCountingPane : public CView
{
    DECLARE_DYNCREATE(CCountingPane)
public:
    int m_nCommData = 0;
    LPARAM m_lLast = 0;
    // OnDraw is pure virtual in CView, so a pane that can be created must override it. The plain
    // fill needs no document.
    virtual void OnDraw(CDC* pDC)
    {
        CRect rc;
        GetClientRect(rc);
        pDC->FillSolidRect(rc, RGB(255, 255, 255));
    }
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The message is counted and ends here: returning 0 keeps it from CView. The raw lParam is
        // kept so that a test can compare it with the pointer it sent.
        if (message == g_nMsgCommData)
        {
            ++m_nCommData;
            m_lLast = lParam;
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CCountingPane, CView)

class PaneSplitter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host must be visible, because IsWindowVisible, which the tests ask of the panes,
        // also needs each parent window to be visible. A failed ASSERT here skips the test body,
        // so no splitter is built on a missing host.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    "拆分", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 300), NULL, 0));
    }
    void TearDown() override
    {
        // The splitters go before their host, each window before its C++ object. A splitter whose
        // creation failed has no window but still has to be deleted.
        for (ST_SplitterWnd* p : m_made)
        {
            if (p->m_hWnd != NULL)
                p->DestroyWindow();
            delete p;
        }
        m_host.DestroyWindow();
    }
    // A side-by-side (or stacked) splitter of two counting panes, cx x cy,
    // its first column (row) nFirst wide when given.
    ST_SplitterWnd* Make(int nLayoutId, BOOL bSideBySide, int cx, int cy, int nStyle = KQSPLIT_PLAIN,
                         int nFirst = 0)
    {
        ST_SplitterWnd* p = new ST_SplitterWnd(nLayoutId, bSideBySide);
        // Recorded before the window is created, so TearDown frees the object even when creation
        // fails. It also raises the count used for the child id below: the first splitter gets
        // AFX_IDW_PANE_FIRST + 1, the second + 2, and siblings under the host never share an id.
        m_made.push_back(p);
        EXPECT_TRUE(p->CreateSplitter(&m_host, RUNTIME_CLASS(CCountingPane), RUNTIME_CLASS(CCountingPane), NULL,
                                      bSideBySide, AFX_IDW_PANE_FIRST + (int)m_made.size()));
        // The border of CreateSplitter is not wanted in the measurements.
        p->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        p->SetSplitterStyle(nStyle);
        if (nFirst > 0)
        {
            // This stores the wanted size of the first pane with a minimum of 0; the layout at the
            // end turns it into the actual size.
            if (bSideBySide)
                p->SetColumnInfo(0, nFirst, 0);
            else
                p->SetRowInfo(0, nFirst, 0);
        }
        p->MoveWindow(0, 0, cx, cy);
        // A proportional splitter is laid out by its ratio, the others by
        // the framework's layout.
        if (nStyle == KQSPLIT_PROPORTIONAL)
            p->LayoutPanes(FALSE);
        else
            p->RecalcLayout();
        return p;
    }
    // Gives the current width of a column as the splitter holds it; the minimum is read too, as
    // GetColumnInfo demands, and dropped.
    static int Column(ST_SplitterWnd* p, int col)
    {
        int cx = 0, cxMin = 0;
        p->GetColumnInfo(col, cx, cxMin);
        return cx;
    }
    // The pane covers the splitter's whole width.
    static bool FillsWidth(ST_SplitterWnd* p, CWnd* pPane)
    {
        // The pane's screen rectangle is converted to the splitter's client coordinates before
        // comparing. The test is by inequality, so a pane reaching past the client edges also
        // counts as filling it.
        CRect rcPane, rcClient;
        pPane->GetWindowRect(&rcPane);
        p->ScreenToClient(&rcPane);
        p->GetClientRect(&rcClient);
        return pPane->IsWindowVisible() && rcPane.left <= rcClient.left && rcPane.right >= rcClient.right;
    }
    static int WindowWidth(CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        return rc.Width();
    }
    static void Drag(CWnd* pWnd, int xFrom, int xTo)
    {
        // Positions are client coordinates of the splitter, at a height of 50 that lies on a
        // vertical bar. SendMessage handles each step before it returns, so the new layout can be
        // read straight after the call.
        pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(xFrom, 50));
        pWnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xTo, 50));
        pWnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(xTo, 50));
    }
    static CString ReadProfile(int nLayoutId)
    {
        CString strKey;
        strKey.Format("Panes_%d", nLayoutId);
        // A missing key reads as an empty string, so a layout that was not saved fails the
        // comparison instead of stopping the test.
        return AfxGetApp()->GetProfileString("SplitterWnd", strKey, "");
    }
    static void WriteProfile(int nLayoutId, LPCSTR lpszValue)
    {
        CString strKey;
        strKey.Format("Panes_%d", nLayoutId);
        AfxGetApp()->WriteProfileString("SplitterWnd", strKey, lpszValue);
    }

    CWnd m_host;
    // Owns the splitters; TearDown deletes them, so a test must not delete what Make returned.
    std::vector<ST_SplitterWnd*> m_made;
};

} // namespace

TEST_F(PaneSplitter, ConstructionAndDynamicCreation)
{
    // No window is created here: the object alone must report nothing hidden, no captured size
    // (-1) and an even ratio.
    ST_SplitterWnd split(7, TRUE);
    EXPECT_EQ(-1, split.GetHiddenColumn());
    EXPECT_EQ(-1, split.GetHiddenRow());
    int nSize = 0;
    split.GetPaneSize(0, &nSize);
    EXPECT_EQ(-1, nSize);
    EXPECT_FLOAT_EQ(0.5f, *split.GetSplitRatio());
    CObject* pObject = RUNTIME_CLASS(ST_SplitterWnd)->CreateObject();
    ASSERT_NE(nullptr, pObject);
    ST_SplitterWnd* pMade = DYNAMIC_DOWNCAST(ST_SplitterWnd, pObject);
    ASSERT_NE(nullptr, pMade);
    // The default constructor used by CreateObject gives a stacked splitter, unlike the TRUE
    // passed above.
    EXPECT_FALSE(pMade->IsColumns());
    EXPECT_TRUE(pMade->IsKindOf(RUNTIME_CLASS(CKqSplitterWnd)));
    delete pObject;
}

TEST_F(PaneSplitter, TogglePaneHidesAColumnAndRestoresTheCapturedWidths)
{
    ST_SplitterWnd* p = Make(1, TRUE, 400, 200, KQSPLIT_PLAIN, 150);
    // Pane pointers are taken before toggling, since a hidden pane can no longer be reached
    // through GetPane.
    CWnd* pFirst = p->GetPane(0, 0);
    CWnd* pSecond = p->GetPane(0, 1);
    ASSERT_NE(nullptr, pSecond);
    ASSERT_EQ(150, Column(p, 0));
    const int nSecondWidth = Column(p, 1);

    // TogglePane returns the index hidden after the call, or -1 when nothing is hidden. Hiding
    // column 1 of 400 pixels leaves one column of 400.
    EXPECT_EQ(1, p->TogglePane(1));
    EXPECT_EQ(1, p->GetColumnCount());
    EXPECT_TRUE(p->IsPaneHidden(1));
    EXPECT_EQ(nullptr, p->GetPane(0, 1));
    EXPECT_EQ(pFirst, p->GetPane(0, 0));
    EXPECT_FALSE(pSecond->IsWindowVisible());
    EXPECT_EQ(400, Column(p, 0));
    EXPECT_TRUE(FillsWidth(p, pFirst));

    // Another index while column 1 is hidden changes nothing.
    EXPECT_EQ(1, p->TogglePane(0));
    EXPECT_EQ(1, p->GetColumnCount());

    EXPECT_EQ(-1, p->TogglePane(1));
    EXPECT_EQ(2, p->GetColumnCount());
    EXPECT_EQ(pFirst, p->GetPane(0, 0));
    EXPECT_EQ(pSecond, p->GetPane(0, 1));
    EXPECT_TRUE(pSecond->IsWindowVisible());
    EXPECT_EQ(150, Column(p, 0));
    EXPECT_EQ(nSecondWidth, Column(p, 1));
}

TEST_F(PaneSplitter, HidingTheFirstRowMovesTheSecondUpAndBack)
{
    ST_SplitterWnd* p = Make(2, FALSE, 300, 400, KQSPLIT_PLAIN, 120);
    CWnd* pTop = p->GetPane(0, 0);
    CWnd* pBottom = p->GetPane(1, 0);
    EXPECT_EQ(0, p->TogglePane(0));
    EXPECT_EQ(1, p->GetRowCount());
    // With row 0 hidden the bottom pane answers at position 0, so a position does not identify a
    // pane while one is hidden.
    EXPECT_EQ(pBottom, p->GetPane(0, 0));
    EXPECT_EQ(nullptr, p->GetPane(1, 0));
    EXPECT_FALSE(pTop->IsWindowVisible());
    EXPECT_EQ(-1, p->TogglePane(0));
    EXPECT_EQ(pTop, p->GetPane(0, 0));
    EXPECT_EQ(pBottom, p->GetPane(1, 0));
    int cy = 0, cyMin = 0;
    p->GetRowInfo(0, cy, cyMin);
    EXPECT_EQ(120, cy);
}

TEST_F(PaneSplitter, ToggleMaximizeLetsOnePaneFillTheSplitter)
{
    ST_SplitterWnd* p = Make(3, TRUE, 400, 200, KQSPLIT_PLAIN, 100);
    CWnd* pFirst = p->GetPane(0, 0);
    CWnd* pSecond = p->GetPane(0, 1);
    // Maximising the second pane hides the other, column 0; the same call again brings it back at
    // its earlier 100 pixels.
    p->ToggleMaximize(pSecond);
    EXPECT_EQ(0, p->GetHiddenColumn());
    EXPECT_EQ(pSecond, p->GetPane(0, 0));
    EXPECT_TRUE(FillsWidth(p, pSecond));
    p->ToggleMaximize(pSecond);
    EXPECT_EQ(-1, p->GetHiddenColumn());
    EXPECT_EQ(pFirst, p->GetPane(0, 0));
    EXPECT_EQ(100, Column(p, 0));
}

TEST_F(PaneSplitter, ProfileRestoresSizesAndTheHiddenColumn)
{
    // The first number comes back as the hidden column, the second and fourth as the sizes of
    // panes 0 and 1. The width of 321 is 220 + 100 plus the gap of 1.
    WriteProfile(40, "0 220 -1 100");
    ST_SplitterWnd* p = Make(40, TRUE, 321, 200);
    CWnd* pFirst = p->GetPane(0, 0);
    CWnd* pSecond = p->GetPane(0, 1);
    p->LoadLayout();
    EXPECT_EQ(0, p->GetHiddenColumn());
    EXPECT_EQ(pSecond, p->GetPane(0, 0));
    EXPECT_FALSE(pFirst->IsWindowVisible());
    int n0 = 0, n1 = 0;
    p->GetPaneSize(0, &n0);
    p->GetPaneSize(1, &n1);
    EXPECT_EQ(220, n0);
    EXPECT_EQ(100, n1);
    // Shown again, the columns are 220 and 100 pixels (with a 1-pixel gap).
    p->TogglePane(0);
    EXPECT_EQ(220, Column(p, 0));
    EXPECT_EQ(100, Column(p, 1));
    EXPECT_EQ(pFirst, p->GetPane(0, 0));

    // Saving and a later start: the same sizes, nothing hidden.
    p->SaveLayout();
    EXPECT_EQ(CString("-1 220 -1 100"), ReadProfile(40));
    ST_SplitterWnd* pAgain = Make(40, TRUE, 321, 200);
    pAgain->LoadLayout();
    EXPECT_EQ(-1, pAgain->GetHiddenColumn());
    EXPECT_EQ(220, Column(pAgain, 0));
}

TEST_F(PaneSplitter, ProfileValuesThatAreMissingOrDamagedChangeNothing)
{
    // The last value begins with a valid column index but has too few numbers; nothing may be
    // hidden on the strength of that first number.
    for (LPCSTR lpszValue : { "", "garbage", "1 2" })
    {
        WriteProfile(41, lpszValue);
        ST_SplitterWnd* p = Make(41, TRUE, 400, 200, KQSPLIT_PLAIN, 130);
        p->LoadLayout();
        EXPECT_EQ(-1, p->GetHiddenColumn()) << lpszValue;
        EXPECT_EQ(130, Column(p, 0)) << lpszValue;
    }
    // Never captured: the saved sizes are 100.
    ST_SplitterWnd split(42, TRUE);
    split.SaveLayout();
    EXPECT_EQ(CString("-1 100 -1 100"), ReadProfile(42));
}

TEST_F(PaneSplitter, ProportionalLayoutSplitsByTheRatio)
{
    ST_SplitterWnd* p = Make(5, TRUE, 401, 200, KQSPLIT_PROPORTIONAL);
    EXPECT_TRUE(p->LayoutPanes(FALSE));
    // Half of 401 is 200.5: the first column takes 201 and the second the remaining 200.
    EXPECT_EQ(201, Column(p, 0));
    EXPECT_EQ(200, Column(p, 1));
    // The panes follow: the last one is narrowed by the gap.
    const int g = p->m_cxSplitterGap;
    EXPECT_EQ(201, WindowWidth(p->GetPane(0, 0)));
    EXPECT_EQ(200 - g, WindowWidth(p->GetPane(0, 1)));
    CRect rcSecond;
    p->GetPane(0, 1)->GetWindowRect(&rcSecond);
    p->ScreenToClient(&rcSecond);
    EXPECT_EQ(201 + g, rcSecond.left);
}

TEST_F(PaneSplitter, PaneSizesFromRatioMinimumsAndFixedPanes)
{
    struct Case
    {
        const char* name;
        int T, m0, m1;
        BOOL F0, F1;
        int s0, s1;
    };
    // With both panes fixed at 100 and 50 in 400, the remaining 250 is halved: 100 + 125 = 225 and
    // 50 + 125 = 175. A minimum of 300 for the second beats its half of 200 and leaves 100, while
    // a minimum of 50 changes nothing. A first pane of 90 in 50 leaves no room, and the second
    // gets 1 rather than a negative size.
    const Case cases[] = {
        { "ratio only", 401, 0, 0, FALSE, FALSE, 201, 200 },
        { "both fixed share the rest", 400, 100, 50, TRUE, TRUE, 225, 175 },
        { "both fixed without room", 120, 100, 50, TRUE, TRUE, 100, 50 },
        { "second fixed", 400, 0, 80, FALSE, TRUE, 320, 80 },
        { "second minimum kept", 400, 0, 300, FALSE, FALSE, 100, 300 },
        { "second minimum below the rest", 400, 0, 50, FALSE, FALSE, 200, 200 },
        { "first fixed", 400, 90, 0, TRUE, FALSE, 90, 310 },
        { "first minimum not fixed", 400, 90, 0, FALSE, FALSE, 90, 310 },
        { "fixed first wider than all", 50, 90, 0, TRUE, FALSE, 90, 1 },
    };
    for (const Case& c : cases)
    {
        int s0 = 0, s1 = 0;
        ST_SplitterWnd::ComputePaneSizes(c.T, 1, 0.5f, c.m0, c.m1, c.F0, c.F1, s0, s1);
        EXPECT_EQ(c.s0, s0) << c.name;
        EXPECT_EQ(c.s1, s1) << c.name;
        // The sum is checked only where both minimums fit: in 120 pixels the panes of 100 and 50
        // keep their sizes and exceed the total.
        if (c.F0 && c.F1 && c.T >= c.m0 + c.m1)
        {
            EXPECT_LE(s0 + s1, c.T) << c.name << ": fixed panes overlap";
        }
    }
}

TEST_F(PaneSplitter, ADraggedBarSetsTheRatioThatAResizeKeeps)
{
    ST_SplitterWnd* p = Make(6, TRUE, 400, 200, KQSPLIT_PROPORTIONAL);
    ASSERT_EQ(200, Column(p, 0));
    // Find the drop point that leaves the first pane 150 pixels wide.
    int xDrop = 150;
    Drag(p, Column(p, 0), xDrop);
    // The bar may land some pixels off the drop point, so the second drag shifts the target by the
    // measured error. If 150 gave 147, the next drop would be at 153.
    if (Column(p, 0) != 150)
    {
        xDrop += 150 - Column(p, 0);
        Drag(p, Column(p, 0), xDrop);
    }
    ASSERT_EQ(150, Column(p, 0));
    EXPECT_EQ(250, Column(p, 1));
    // 150 of 400 is 0.375; at a width of 800 the same ratio gives 300 and leaves 500. MoveWindow
    // alone must bring the new layout about.
    EXPECT_FLOAT_EQ(0.375f, *p->GetSplitRatio());

    p->MoveWindow(0, 0, 800, 200);
    EXPECT_EQ(300, Column(p, 0));
    EXPECT_EQ(500, Column(p, 1));
    EXPECT_EQ(300, WindowWidth(p->GetPane(0, 0)));
}

TEST_F(PaneSplitter, CommDataReachesEveryPaneTheHiddenOneToo)
{
    ST_SplitterWnd* p = Make(8, TRUE, 400, 200, KQSPLIT_PLAIN, 100);
    CCountingPane* pFirst = (CCountingPane*)p->GetPane(0, 0);
    CCountingPane* pSecond = (CCountingPane*)p->GetPane(0, 1);
    p->TogglePane(1);
    int nRecord = 0;
    EXPECT_EQ(0, p->SendMessage(g_nMsgCommData, 3, (LPARAM)&nRecord));
    EXPECT_EQ(1, pFirst->m_nCommData);
    EXPECT_EQ(1, pSecond->m_nCommData);
    EXPECT_EQ((LPARAM)&nRecord, pSecond->m_lLast);
    // A zero lParam carries no record, and the splitter does not pass it on: the count stays at 1.
    p->SendMessage(g_nMsgCommData, 3, 0);
    EXPECT_EQ(1, pFirst->m_nCommData);
}

TEST_F(PaneSplitter, FixedSizeRequestsSetAndResetTheMinimums)
{
    ST_SplitterWnd* p = Make(9, TRUE, 400, 200, KQSPLIT_PLAIN, 120);
    CWnd* pSecond = p->GetPane(0, 1);
    int nSize = 90;
    EXPECT_TRUE(p->SetPaneFixedSize(pSecond, &nSize, 0x2000, TRUE));
    int cx = 0, cxMin = 0;
    p->GetColumnInfo(1, cx, cxMin);
    EXPECT_EQ(90, cxMin);
    // A non-positive size fixes the current width and reports the total.
    nSize = 0;
    p->SetPaneFixedSize(p->GetPane(0, 0), &nSize, 0x2000, TRUE);
    p->GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(120, cxMin);
    // nSize is output as well as input: the 120 just fixed for column 0 plus the 90 already fixed
    // for column 1 gives 210.
    EXPECT_EQ(120 + 90, nSize);
    // A height request of a side-by-side splitter fixes nothing.
    nSize = 40;
    p->SetPaneFixedSize(pSecond, &nSize, 0x4000, FALSE);
    int cy = 0, cyMin = 0;
    p->GetRowInfo(0, cy, cyMin);
    EXPECT_EQ(0, cyMin);
    // The host is not a pane of this splitter, so the request is refused.
    EXPECT_FALSE(p->SetPaneFixedSize(&m_host, &nSize, 0x2000, TRUE));
    p->ResetFixedSizes();
    p->GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(0, cxMin);
    p->GetColumnInfo(1, cx, cxMin);
    EXPECT_EQ(0, cxMin);
    // Plain views are never fixed panes.
    EXPECT_FALSE(p->IsPaneWidthFixed(0, 0));
    EXPECT_FALSE(p->IsPaneHeightFixed(0, 0));
}
