// Splitter windows: a static 2 x 2 splitter keeps its row and column
// sizes when the frame grows and takes new ones from a dragged split bar;
// a dynamic one splits and joins again.
#include "BarsTestApp.h"

namespace {

class CPaneView : public CView
{
    DECLARE_DYNCREATE(CPaneView)
public:
    // CView declares OnDraw pure virtual, so this empty body is what lets the class be
    // instantiated.
    virtual void OnDraw(CDC*) {}
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

// A frame whose client is a splitter.
class CSplitFrame : public CFrameWnd
{
public:
    CSplitterWnd m_wndSplitter;
    // Must be set before the frame's Create, because OnCreateClient reads it during that call.
    BOOL m_bDynamic = FALSE;
protected:
    // Runs inside the frame's Create. Returning FALSE here makes that Create fail, which Make then
    // reports.
    virtual BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
    {
        // For a dynamic splitter 2, 2 is the maximum, not the starting layout: it opens with one
        // pane, whose view class comes from pContext.
        if (m_bDynamic)
            return m_wndSplitter.Create(this, 2, 2, CSize(20, 20), pContext);
        if (!m_wndSplitter.CreateStatic(this, 2, 2))
            return FALSE;
        // A static splitter does not make its own panes, so all four cells must be filled before
        // the first layout.
        for (int row = 0; row < 2; row++)
            for (int col = 0; col < 2; col++)
                if (!m_wndSplitter.CreateView(row, col, RUNTIME_CLASS(CPaneView), CSize(150, 100), pContext))
                    return FALSE;
        // The ideal height is 100 and the minimum 10. Only row 0 and column 0 get explicit sizes,
        // since the last row and column take what is left.
        m_wndSplitter.SetRowInfo(0, 100, 10);
        m_wndSplitter.SetColumnInfo(0, 150, 10);
        return TRUE;
    }
};

class Splitter : public ::testing::Test
{
protected:
    // Each test calls this first; the helpers below dereference the frame it creates.
    void Make(BOOL bDynamic)
    {
        m_pFrame = new CSplitFrame;
        m_pFrame->m_bDynamic = bDynamic;
        // The context can live on the stack because it is needed only while Create runs and hands
        // it to OnCreateClient.
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
        ASSERT_TRUE(m_pFrame->Create(NULL, "拆分", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), NULL, NULL, 0, &context));
        m_pFrame->ShowWindow(SW_SHOW);
        // Lays out the panes and handles pending messages, so the sizes are settled before a test
        // measures them.
        m_pFrame->RecalcLayout();
        PumpMessages();
    }
    void TearDown() override { DestroyFrame(m_pFrame); }
    CSize PaneSize(int row, int col)
    {
        CRect rc;
        m_pFrame->m_wndSplitter.GetPane(row, col)->GetWindowRect(&rc);
        return rc.Size();
    }
    // Returns the current width, which can differ from the ideal one passed to SetColumnInfo; the
    // minimum is read and dropped.
    int Column0()
    {
        int cx, cxMin;
        m_pFrame->m_wndSplitter.GetColumnInfo(0, cx, cxMin);
        return cx;
    }
    int Row0()
    {
        int cy, cyMin;
        m_pFrame->m_wndSplitter.GetRowInfo(0, cy, cyMin);
        return cy;
    }
    CSplitFrame* m_pFrame = nullptr;
};

} // namespace

TEST_F(Splitter, StaticPanesKeepTheirSizesWhenTheFrameGrows)
{
    Make(FALSE);
    CSplitterWnd& split = m_pFrame->m_wndSplitter;
    EXPECT_EQ(split.GetRowCount(), 2);
    EXPECT_EQ(split.GetColumnCount(), 2);
    // Pane IDs advance by 16 per row and 1 per column: 1 * 16 + 1 = 17.
    EXPECT_EQ(split.IdFromRowCol(1, 1), AFX_IDW_PANE_FIRST + 17);
    EXPECT_EQ(split.GetPane(1, 0)->GetDlgCtrlID(), split.IdFromRowCol(1, 0));
    int row, col;
    EXPECT_TRUE(split.IsChildPane(split.GetPane(1, 1), row, col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);

    EXPECT_EQ(Row0(), 100);
    EXPECT_EQ(Column0(), 150);
    EXPECT_EQ(PaneSize(0, 0), CSize(150, 100));

    CRect rcInside;
    split.GetInsideRect(rcInside);
    CSize sizeLast = PaneSize(1, 1);
    // Two columns have one gap between them, so the last column is the inside width less 150 and
    // that gap.
    EXPECT_EQ(sizeLast.cx, rcInside.Width() - 150 - split.m_cxSplitterGap);

    // The frame grows: the first row and column stay, the last take the rest.
    m_pFrame->SetWindowPos(NULL, 0, 0, 800, 560, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    EXPECT_EQ(Row0(), 100);
    EXPECT_EQ(Column0(), 150);
    // The frame went from 600 x 400 to 800 x 560 and its borders did not change, so the last pane
    // gains the full 200 and 160.
    EXPECT_EQ(PaneSize(1, 1).cx, sizeLast.cx + 200);
    EXPECT_EQ(PaneSize(1, 1).cy, sizeLast.cy + 160);

    // Too small for the ideal size: the first column gets what there is.
    split.SetColumnInfo(0, 5000, 10);
    split.RecalcLayout();
    EXPECT_LT(Column0(), 800);
    EXPECT_GE(PaneSize(0, 1).cx, 0);
    // Valid columns are 0 and 1, so index 2 is the first one refused.
    EXPECT_THROW(split.SetColumnInfo(2, 10, 10), CInvalidArgException*);
}

TEST_F(Splitter, DraggedSplitBarsSetNewSizes)
{
    Make(FALSE);
    CSplitterWnd& split = m_pFrame->m_wndSplitter;
    ASSERT_EQ(Column0(), 150);

    // The vertical bar between the columns, dragged 40 pixels right.
    int xBar = split.m_cxBorder + 150 + 3;
    // 50 lies within the 100 pixels of row 0, away from the horizontal bar.
    int y = split.m_cyBorder + 50;
    // The point is 3 pixels past the end of column 0, inside the bar. The h in the hit code goes
    // with the bar that changes widths, the v below with the one that changes heights.
    EXPECT_EQ(split.HitTest(CPoint(xBar, y)), CSplitterWnd::hSplitterBar1);
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(xBar, y));
    EXPECT_TRUE(split.IsTracking());
    split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xBar + 20, y));
    // Moves count from where the button went down, not from the previous move: the result is 150 +
    // 40 = 190, not 150 + 20 + 40.
    split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(xBar + 40, y));
    split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(xBar + 40, y));
    EXPECT_FALSE(split.IsTracking());
    EXPECT_EQ(Column0(), 190);
    EXPECT_EQ(PaneSize(0, 0).cx, 190);
    EXPECT_EQ(PaneSize(1, 0).cx, 190);

    // The horizontal bar, dragged up 30 pixels.
    int x = split.m_cxBorder + 20;
    int yBar = split.m_cyBorder + 100 + 3;
    EXPECT_EQ(split.HitTest(CPoint(x, yBar)), CSplitterWnd::vSplitterBar1);
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, yBar));
    split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, yBar - 30));
    split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, yBar - 30));
    EXPECT_EQ(Row0(), 70);

    // Escape cancels a drag.
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, split.m_cyBorder + 70 + 3));
    // Row 0 is now 70 high, so the drag began at the bar's new place. This move would change the
    // height if Escape did not discard it.
    split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 200));
    split.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(split.IsTracking());
    EXPECT_EQ(Row0(), 70);

    // The sizes stay through a resize of the frame.
    m_pFrame->SetWindowPos(NULL, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    // A drag replaces the ideal sizes set in OnCreateClient, so a new layout does not bring back
    // 150 and 100.
    EXPECT_EQ(Column0(), 190);
    EXPECT_EQ(Row0(), 70);
}

TEST_F(Splitter, DynamicSplitterSplitsAndJoins)
{
    Make(TRUE);
    CSplitterWnd& split = m_pFrame->m_wndSplitter;
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_EQ(split.GetColumnCount(), 1);
    EXPECT_EQ(split.GetScrollStyle(), (DWORD)(WS_HSCROLL | WS_VSCROLL));
    EXPECT_NE(split.GetDlgItem(AFX_IDW_SIZE_BOX), nullptr);

    EXPECT_TRUE(split.SplitRow(120));
    EXPECT_EQ(split.GetRowCount(), 2);
    ASSERT_NE(split.GetPane(1, 0), nullptr);
    EXPECT_TRUE(split.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CPaneView)));
    // The second row gets a vertical scroll bar of its own, with the next ID.
    EXPECT_NE(split.GetDlgItem(AFX_IDW_VSCROLL_FIRST + 1), nullptr);
    EXPECT_FALSE(split.SplitRow(120));   // two rows at most
    EXPECT_TRUE(split.SplitColumn(200));
    EXPECT_EQ(split.GetColumnCount(), 2);
    EXPECT_NE(split.GetPane(1, 1), nullptr);

    // Too small to split: refused.
    split.DeleteColumn(1);
    // Column 1 was deleted first so that the limit of two columns cannot be the reason for the
    // refusal.
    EXPECT_FALSE(split.SplitColumn(5));
    EXPECT_EQ(split.GetColumnCount(), 1);

    split.DeleteRow(0);
    // Deleting row 0 moves the lower pane up: it answers to (0, 0) now, and the ID of (1, 0) is
    // free again.
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_NE(split.GetPane(0, 0), nullptr);
    EXPECT_EQ(split.GetDlgItem(split.IdFromRowCol(1, 0)), nullptr);
}
