// The page splitter: proportional layout, locked bars, the right-hand
// panel's option bit, bar colours and focus moves between panes.
#include "controls/ControlsTest.h"
#include "controls/KqSplitterWnd.h"
#include "controls/KitPageLink.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"

#include <vector>

// Drives the splitter inside a popup host, with a scripted page layer in place of the program's
// own. The fields of that link decide which frame, current pane and chart view the splitter is
// told about, and its lists record the panes activated and released. Tests build the panes with
// Make, then send drags and keys straight to the splitter, so each result can be checked as soon
// as the call returns. The link and the display settings are global: setup installs the link, and
// teardown destroys the windows before removing it and clearing the options.
CONTROLS_TEST_APP()

namespace {

class CPaneView : public CView
{
    // CreateView makes its panes from a runtime class, so a pane view has to support dynamic
    // creation.
    DECLARE_DYNCREATE(CPaneView)
public:
    virtual void OnDraw(CDC* pDC)
    {
        CRect rc;
        GetClientRect(rc);
        pDC->FillSolidRect(rc, RGB(255, 255, 255));
    }
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

// The page layer as the splitter sees it.
class TestLink : public CKitPageLink
{
public:
    // Borrowed. Tests that set it clear it again before the frame goes away, because teardown
    // still destroys the splitter with this link installed.
    CFrameWnd* pFrame = nullptr;
    bool bFixedLayout = false;
    CWnd* pCurrent = nullptr;
    CView* pChart = nullptr;
    std::vector<CWnd*> activated;
    std::vector<CWnd*> released;

    CFrameWnd* GetActiveFrame() override { return pFrame; }
    bool HasPageDefinitionEntries(CFrameWnd*) override { return bFixedLayout; }
    CWnd* GetCurrentPane(CFrameWnd*) override { return pCurrent; }
    CView* GetActiveCutPage(CFrameWnd*) override { return pChart; }
    CView* pActiveView = nullptr;
    CView* GetActiveView(CFrameWnd*) override { return pActiveView; }
    void ActivatePane(CFrameWnd*, CWnd* pPane) override
    {
        activated.push_back(pPane);
        // Moving the current pane along lets the next key start from the pane just activated, as
        // in the Tab test.
        pCurrent = pPane;
    }
    // Without the null check a null window would count as a chart whenever pChart is unset.
    bool IsChartPageView(CWnd* pWnd) override { return pWnd != nullptr && pWnd == pChart; }
    // Records the call and destroys nothing.
    void ReleaseChartPages(CWnd* pView) override { released.push_back(pView); }
};

// A key the view receives.
class CKeyView : public CPaneView
{
    DECLARE_DYNCREATE(CKeyView)
public:
    UINT m_nLastKey = 0;
    LPARAM m_lLastParam = 0;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Keys are recorded and swallowed here, before the view's normal handling sees them.
        if (message == WM_KEYDOWN || message == WM_CHAR)
        {
            m_nLastKey = (UINT)wParam;
            m_lLastParam = lParam;
            return 0;
        }
        return CPaneView::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CKeyView, CPaneView)

// The splitter's parent: counts the pane messages passed on to it.
class CHostWnd : public CWnd
{
public:
    int nParentMsgs = 0;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is counted and still passed on to the base class.
        if (message == g_nMsgParentMsg)
            ++nParentMsgs;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class KqSplitter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    "拆分窗口", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 300), NULL, 0));
    }
    void TearDown() override
    {
        // The splitter goes first, while the link is still installed, because its destruction
        // calls ReleaseChartPages. A test may already have destroyed it, hence the check.
        if (m_split.m_hWnd != NULL)
            m_split.DestroyWindow();
        m_host.DestroyWindow();
        SetKitPageLink(NULL);
        // The display options are shared by all tests, so changed bits would leak into the next
        // one.
        GetDisplaySettings()->SetDisplayOptions(0);
    }
    // A 1 x 2 (or rows x cols) splitter of the style, cx x 200 large.
    void Make(int nStyle, int cx, int nRows = 1, int nCols = 2, CRuntimeClass* pView = RUNTIME_CLASS(CPaneView),
              int cxFirst = 100)
    {
        ASSERT_TRUE(m_split.CreateStatic(&m_host, nRows, nCols));
        m_split.SetSplitterStyle(nStyle);
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c)
                ASSERT_TRUE(m_split.CreateView(r, c, pView, CSize(100, 100), NULL));
        // Column 0 alone gets a wanted width; the last column takes what is left.
        m_split.SetColumnInfo(0, cxFirst, 10);
        m_split.MoveWindow(0, 0, cx, 200);
        // Needed for KQSPLIT_PROPORTIONAL, which lays nothing out when it is merely resized.
        m_split.RecalcLayout();
    }
    int ClientWidth(int row, int col)
    {
        CRect rc;
        m_split.GetPane(row, col)->GetClientRect(&rc);
        return rc.Width();
    }
    // Gives the width from the last layout, so a resize without a layout leaves it unchanged.
    int Column(int col)
    {
        int cx, cxMin;
        m_split.GetColumnInfo(col, cx, cxMin);
        return cx;
    }
    // xFrom has to hit a bar. With no border the first bar starts right after column 0, so a
    // column 300 wide is dragged from x 300. The coordinates are client ones, and y 50 lies inside
    // the 200-pixel height.
    void Drag(int xFrom, int xTo)
    {
        m_split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(xFrom, 50));
        m_split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xTo, 50));
        m_split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(xTo, 50));
    }
    // Passes a key on as a pane does: the pane in wParam and a pointer to the message in lParam.
    // The message can live on the stack because SendMessage returns after it is handled. The tests
    // read 1 as a focus move and 0 as none.
    LRESULT SendPaneKey(CWnd* pFrom, UINT nKey)
    {
        MSG msg = {};
        msg.hwnd = pFrom->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = nKey;
        return m_split.SendMessage(g_nMsgParentMsg, (WPARAM)pFrom, (LPARAM)&msg);
    }
    // Changes the key table of this thread, which GetKeyState reads; the high bit means pressed.
    // Set it back to false after use, or later keys are taken as shifted.
    static void SetShift(bool bDown)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = bDown ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }

    // Declared first, so it outlives the host and the splitter.
    TestLink m_link;
    CHostWnd m_host;
    CKqSplitterWnd m_split;
};

} // namespace

TEST_F(KqSplitter, ConstructionDefaults)
{
    EXPECT_EQ(m_split.GetSplitterStyle(), KQSPLIT_PLAIN);
    EXPECT_EQ(m_split.m_cxSplitter, 1);
    EXPECT_EQ(m_split.m_cxSplitterGap, 1);
    EXPECT_EQ(m_split.m_cxBorder, 0);
    EXPECT_FLOAT_EQ(*m_split.GetSplitRatio(), 0.5f);
    // Compares addresses: the splitter points at the colour in the settings and holds no copy.
    EXPECT_EQ(m_split.GetSplitterColor(),
              &GetDisplaySettings()->GetColorMember(COLOR_MEMBER_SPLIT_BORDER)->m_crColor);
    // Creates the splitter by runtime class, as a framework would, and checks that it still counts
    // as a CSplitterWnd.
    CObject* pObject = RUNTIME_CLASS(CKqSplitterWnd)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CSplitterWnd)));
    delete pObject;
}

TEST_F(KqSplitter, ProportionalLayoutKeepsTheFirstColumnsShare)
{
    Make(KQSPLIT_PROPORTIONAL, 400);
    ASSERT_EQ(Column(0), 100);
    EXPECT_EQ(m_split.GetReferenceRect().Width(), 400);

    // Its own WM_SIZE does not lay out a style-5 splitter: the owner does.
    m_split.MoveWindow(0, 0, 800, 200);
    EXPECT_EQ(Column(0), 100);
    m_split.RecalcLayout();
    // 100 of 400 is a quarter, and a quarter of 800 is 200.
    EXPECT_EQ(Column(0), 200);
    // The gap is read from the splitter because this style takes its bar sizes from the border
    // pen.
    EXPECT_EQ(ClientWidth(0, 1), 800 - 200 - m_split.m_cxSplitterGap);
    // The pane keeps its border (a view turns it into a client edge).
    CWnd* pPane = m_split.GetPane(0, 0);
    EXPECT_TRUE((pPane->GetStyle() & WS_BORDER) || (pPane->GetExStyle() & WS_EX_CLIENTEDGE));
}

TEST_F(KqSplitter, FirstColumnOfTheFullWidthBecomesHalf)
{
    Make(KQSPLIT_PROPORTIONAL, 400, 1, 2, RUNTIME_CLASS(CPaneView), 400);
    ASSERT_GE(Column(0), 400);
    m_split.MoveWindow(0, 0, 800, 200);
    m_split.RecalcLayout();
    // Its old share was the whole width, which would leave the second column nothing at 800; half
    // of 800 is 400.
    EXPECT_EQ(Column(0), 400);
}

TEST_F(KqSplitter, OtherStylesLayOutOnResizeAsTheFramework)
{
    Make(KQSPLIT_PAGE_FRAME, 400);
    m_split.SetColumnInfo(0, 100, 10);
    m_split.RecalcLayout();
    m_split.MoveWindow(0, 0, 800, 200);
    // No RecalcLayout follows the resize: this style lays itself out, keeps column 0 at 100 and
    // gives the other column 800 - 100 - 1 = 699.
    EXPECT_EQ(Column(0), 100);
    EXPECT_EQ(ClientWidth(0, 1), 800 - 100 - 1);
}

TEST_F(KqSplitter, StyleFourDragSetsThePanelOptionBit)
{
    Make(KQSPLIT_PAGE_FRAME, 400);
    m_split.SetColumnInfo(0, 300, 10);
    m_split.SetColumnInfo(1, 0, 10);
    m_split.RecalcLayout();
    GetDisplaySettings()->SetDisplayOptions(0x80 | 0x01);

    // Column 1 dragged shut.
    Drag(300, 399);
    // Column 0 grows to 399 and the one-pixel bar takes the rest of the 400.
    EXPECT_LE(Column(1), 0);
    // Bit 0x80 is cleared with the closed panel, and 0x01 is left alone.
    EXPECT_EQ(GetDisplaySettings()->GetDisplayOptions(), (DWORD)0x01);
    // and open again
    Drag(Column(0), 250);
    EXPECT_GT(Column(1), 0);
    EXPECT_EQ(GetDisplaySettings()->GetDisplayOptions(), (DWORD)0x81);
    // the drag emptied the reference rectangle
    EXPECT_TRUE(m_split.GetReferenceRect().IsRectEmpty());
}

TEST_F(KqSplitter, FixedPageLayoutLocksTheBars)
{
    Make(KQSPLIT_PAGE_FRAME, 400);
    m_split.SetColumnInfo(0, 200, 10);
    m_split.RecalcLayout();
    CFrameWnd frame;
    m_link.pFrame = &frame;   // only its address is asked for
    m_link.bFixedLayout = true;
    Drag(200, 100);
    EXPECT_EQ(Column(0), 200);
    // The button press never started a drag, which is why the column stayed put.
    EXPECT_FALSE(m_split.IsTracking());

    m_link.bFixedLayout = false;
    // The same drag now works, so it was the fixed layout that held the bar.
    Drag(200, 100);
    EXPECT_LT(Column(0), 110);
    m_link.pFrame = nullptr;
}

TEST_F(KqSplitter, BarsTakeTheStylesColours)
{
    COLORREF crPanel = RGB(10, 200, 30);
    Make(KQSPLIT_PAGE_FRAME, 400);
    m_split.SetSplitterStyle(KQSPLIT_PAGE_FRAME, &crPanel);
    m_split.SetColumnInfo(0, 200, 10);
    m_split.RecalcLayout();
    // Lets the pending paint messages run before a pixel is read.
    ASSERT_TRUE(PumpThrough());
    // Column 0 is 200 wide, so x 200 is the bar itself.
    EXPECT_EQ(ClientPixel(m_split.m_hWnd, 200, 100), crPanel);

    // Other styles fill with the split-border colour.
    LineStyleItem* pBorder = GetDisplaySettings()->GetColorMember(COLOR_MEMBER_SPLIT_BORDER);
    COLORREF crOld = pBorder->m_crColor;
    pBorder->m_crColor = RGB(0, 0, 128);
    m_split.SetSplitterStyle(KQSPLIT_PLAIN);
    EXPECT_EQ(ClientPixel(m_split.m_hWnd, 200, 100), RGB(0, 0, 128));
    // The settings outlive this test, so the old colour goes back.
    pBorder->m_crColor = crOld;
}

TEST_F(KqSplitter, StyleFiveTakesTheBorderPenWidth)
{
    LineStyleItem* pBorder = GetDisplaySettings()->GetColorMember(COLOR_MEMBER_SPLIT_BORDER);
    long nOld = pBorder->m_nPenWidth;
    pBorder->m_nPenWidth = 0;
    // No window exists in this test; setting the style works on the bare object.
    m_split.SetSplitterStyle(KQSPLIT_PROPORTIONAL);
    // A pen width of 0 is raised to 1 in the settings themselves, not just in the splitter.
    EXPECT_EQ(pBorder->m_nPenWidth, 1);
    pBorder->m_nPenWidth = 3;
    // The style is set again so that the splitter picks up the new width.
    m_split.SetSplitterStyle(KQSPLIT_PROPORTIONAL);
    EXPECT_EQ(m_split.m_cxSplitter, 3);
    EXPECT_EQ(m_split.m_cySplitterGap, 3);
    pBorder->m_nPenWidth = nOld;
}

TEST_F(KqSplitter, TabMovesTheFocusBetweenPanes)
{
    Make(KQSPLIT_PLAIN, 400);
    CFrameWnd frame;
    m_link.pFrame = &frame;
    CWnd* pLeft = m_split.GetPane(0, 0);
    CWnd* pRight = m_split.GetPane(0, 1);

    // Tab from the right pane wraps round to the left one.
    m_link.pCurrent = pRight;
    EXPECT_EQ(SendPaneKey(pRight, VK_TAB), 1);
    ASSERT_EQ(m_link.activated.size(), 1u);
    EXPECT_EQ(m_link.activated[0], pLeft);

    // Shift+Tab from the left pane goes back to the right one.
    SetShift(true);
    // The Tab before made the left pane current, so this move starts there.
    EXPECT_EQ(SendPaneKey(pLeft, VK_TAB), 1);
    SetShift(false);
    ASSERT_EQ(m_link.activated.size(), 2u);
    EXPECT_EQ(m_link.activated[1], pRight);

    // Up and Down need a ranking grid that takes the move.
    EXPECT_EQ(SendPaneKey(pRight, VK_DOWN), 0);
    EXPECT_EQ(m_link.activated.size(), 2u);

    // Without a current pane nothing moves.
    m_link.pCurrent = nullptr;
    SendPaneKey(pRight, VK_TAB);
    EXPECT_EQ(m_link.activated.size(), 2u);
    m_link.pFrame = nullptr;
}

TEST_F(KqSplitter, PlainArrowsStayWithAChartPane)
{
    // Two rows in one column, so Down has a neighbour to move to.
    Make(KQSPLIT_PROPORTIONAL, 400, 2, 1);
    CFrameWnd frame;
    m_link.pFrame = &frame;
    CWnd* pTop = m_split.GetPane(0, 0);
    CWnd* pBottom = m_split.GetPane(1, 0);
    m_link.pChart = (CView*)pTop;
    m_link.pCurrent = pTop;
    // A plain Down is left to the chart, so no pane is activated; with Shift held the same key
    // moves the focus.
    SendPaneKey(pTop, VK_DOWN);
    EXPECT_TRUE(m_link.activated.empty());
    SetShift(true);
    EXPECT_EQ(SendPaneKey(pTop, VK_DOWN), 1);
    SetShift(false);
    ASSERT_EQ(m_link.activated.size(), 1u);
    EXPECT_EQ(m_link.activated[0], pBottom);

    // Destroying releases the chart pane's pages instead of destroying it first.
    m_split.DestroyWindow();
    // Just the top pane is released, since pChart still names it at this point; the bottom pane is
    // no chart.
    ASSERT_EQ(m_link.released.size(), 1u);
    EXPECT_EQ(m_link.released[0], pTop);
    m_link.pFrame = nullptr;
    m_link.pChart = nullptr;
}

TEST_F(KqSplitter, KeysGoToTheActiveChartView)
{
    Make(KQSPLIT_PAGE_FRAME, 400, 1, 2, RUNTIME_CLASS(CKeyView));
    CFrameWnd frame;
    m_link.pFrame = &frame;
    CKeyView* pView = (CKeyView*)m_split.GetPane(0, 1);
    m_link.pChart = pView;
    m_split.SendMessage(WM_CHAR, 'A', 0x001E0001);
    EXPECT_EQ(pView->m_nLastKey, (UINT)'A');
    // The view does not get the lParam that was sent: its low word is 0 and its high word 0xFFFF.
    EXPECT_EQ(pView->m_lLastParam, (LPARAM)MAKELPARAM(0, 0xFFFF));
    m_link.pChart = nullptr;
    m_link.pFrame = nullptr;
}

TEST_F(KqSplitter, SwapPaneTakesThePanesPlace)
{
    Make(KQSPLIT_PLAIN, 400);
    CWnd* pOld = m_split.GetPane(0, 1);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 10, 10), &m_host, 5));
    // The host is not one of the panes, so the swap is refused with 0.
    EXPECT_EQ(m_split.SwapPane(&m_host, &other), 0);
    EXPECT_EQ(m_split.SwapPane(pOld, &other), 1);
    EXPECT_EQ(other.GetParent(), &m_split);
    // Panes are looked up by child ID, so the newcomer must carry the ID of row 0, column 1.
    EXPECT_EQ(other.GetDlgCtrlID(), m_split.IdFromRowCol(0, 1));
    // The swap leaves the old pane alive for the caller to destroy. A view deletes itself along
    // with its window, so pOld must not be used after this.
    pOld->DestroyWindow();
    EXPECT_EQ(m_split.GetPane(0, 1), &other);
}

TEST_F(KqSplitter, PlainStyleKeysGoToTheFrameAndItsView)
{
    // The frame and a parent that records what reaches them.
    struct CKeyFrame : CFrameWnd
    {
        UINT nLastKey = 0;
        virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_KEYDOWN)
                nLastKey = (UINT)wParam;
            return CFrameWnd::WindowProc(message, wParam, lParam);
        }
    };
    Make(KQSPLIT_PLAIN, 400, 1, 2, RUNTIME_CLASS(CKeyView));
    CKeyFrame* pFrame = new CKeyFrame;   // a frame deletes itself
    ASSERT_TRUE(pFrame->Create(NULL, "页面", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    m_link.pFrame = pFrame;
    CKeyView* pView = (CKeyView*)m_split.GetPane(0, 0);
    m_link.pActiveView = pView;

    // In this style Escape reaches the frame, while the numeric 5 below goes to the active view
    // with its lParam zeroed.
    m_split.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_EQ(pFrame->nLastKey, (UINT)VK_ESCAPE);
    m_split.SendMessage(WM_KEYDOWN, VK_NUMPAD5, 0x00010001);
    EXPECT_EQ(pView->m_nLastKey, (UINT)VK_NUMPAD5);
    EXPECT_EQ(pView->m_lLastParam, 0);

    // Messages from panes that are not key presses go on to the parent.
    MSG msg = {};
    msg.message = WM_CHAR;
    m_split.SendMessage(g_nMsgParentMsg, (WPARAM)pView, (LPARAM)&msg);
    // The two keys above went straight to the splitter and were not pane messages, so this is the
    // first one the host counts.
    EXPECT_EQ(m_host.nParentMsgs, 1);

    // Both pointers are cleared before the frame is destroyed, so teardown cannot reach a deleted
    // frame through the link.
    m_link.pActiveView = nullptr;
    m_link.pFrame = nullptr;
    pFrame->DestroyWindow();
}
