// The toolbar rows of the outermost dock bar: an overflowing row closes its
// gaps, then shrinks toolbars, and only then wraps; a resizable bar
// overflows instead; no bar returns toward its place after a wrap; and a
// drag inside a tight row trades length for priority.
#include "BarsFixture.h"

namespace {

// A toolbar-like fixed bar with a row-position record, a desired length
// and a minimum length of the test's choice.
class CRowTestBar : public CUxControlBar
{
public:
    CRowTestBar(int cx, int cxMin) : m_cx(cx), m_cxMin(cxMin) { m_nBarFlags |= UXBF_FIXED_LAYOUT; }
    virtual CSize CalcDynamicLayout(int, DWORD) { return CSize(m_cx, 26); }
    virtual CSize GetMinSize(bool) { return CSize(m_cxMin, 26); }
    virtual RowPositionRecord* GetRowPositionRecord() { return &m_rec; }
    virtual void SetRowPositionRecord(const RowPositionRecord& rec) { m_rec = rec; }
    virtual BOOL CanStretchAcrossRow() const { return TRUE; }
    BOOL CreateIn(CFrameWnd* pFrame, UINT nID)
    {
        if (!Create("row", pFrame, nID, WS_CHILD | WS_VISIBLE | CBRS_TOP))
            return FALSE;
        EnableDocking(CBRS_ALIGN_ANY);
        return TRUE;
    }
    // Non-client width: the dock bar adds it to the minimum.
    int NcWidth()
    {
        CRect rcW, rcC;
        GetWindowRect(&rcW);
        GetClientRect(&rcC);
        return rcW.Width() - rcC.Width();
    }
    int m_cx, m_cxMin;
    RowPositionRecord m_rec;
};

class RowsTest : public BarsTest
{
protected:
    void SetUp() override
    {
        BarsTest::SetUp();
        ASSERT_TRUE(CUxControlBar::FrameEnableDocking(m_pFrame, CBRS_ALIGN_ANY, TRUE));
    }
    CRowTestBar* Bar(int cx, int cxMin)
    {
        CRowTestBar* p = Own(new CRowTestBar(cx, cxMin));
        EXPECT_TRUE(p->CreateIn(m_pFrame, 0x2000 + (UINT)m_owned.size()));
        return p;
    }
    // Docks the bars into one row of the top dock bar, puts each at the
    // given x (dock-bar client coordinates) with its desired width and no
    // remembered place, and returns the top dock bar.
    CUxDockOuterBar* Row(std::initializer_list<std::pair<CControlBar*, int>> bars)
    {
        CUxDockOuterBar* pTop = DYNAMIC_DOWNCAST(CUxDockOuterBar, SideBar(m_pFrame, 59419));
        EXPECT_NE(pTop, nullptr);
        if (pTop == NULL)
            return NULL;
        std::vector<CControlBar*> list;
        for (auto& b : bars)
            list.push_back(b.first);
        for (CControlBar* p : list)
            pTop->DockControlBar(p);
        pTop->m_arrBars.RemoveAll();
        pTop->m_arrBars.Add(NULL);
        for (CControlBar* p : list)
            pTop->m_arrBars.Add(p);
        pTop->m_arrBars.Add(NULL);
        m_pFrame->RecalcLayout();
        for (auto& b : bars)
        {
            CSize size = b.first->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
            b.first->SetWindowPos(NULL, b.second, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            if (CUxControlBar* pUx = DYNAMIC_DOWNCAST(CUxControlBar, b.first))
                pUx->ResetRowPositionRecord();
        }
        return pTop;
    }
    int Avail(CUxDockOuterBar* pTop)
    {
        if (!pTop->m_rectLayout.IsRectEmpty())
            return pTop->m_rectLayout.Width();
        CRect rc;
        m_pFrame->GetClientRect(&rc);
        return rc.Width();
    }
    CRect Place(CUxDockOuterBar* pTop, CControlBar* p)
    {
        CRect rc;
        p->GetWindowRect(&rc);
        pTop->ScreenToClient(&rc);
        return rc;
    }
};

} // namespace

TEST_F(RowsTest, OverflowClosesGapsFirst)
{
    CRowTestBar* a = Bar(200, 50);
    CRowTestBar* b = Bar(200, 50);
    CRowTestBar* c = Bar(200, 50);
    CUxDockOuterBar* pTop = Row({{a, 0}, {b, 250}, {c, 0}});
    ASSERT_TRUE(pTop != NULL);
    int W = Avail(pTop);
    ASSERT_GT(W, 740);
    // c sits 50 px before the end, then grows by 90: 40 px too long with
    // free space in front of it.
    c->SetWindowPos(NULL, W - 250, 0, 200, 26, SWP_NOZORDER | SWP_NOACTIVATE);
    c->m_cx = 290;
    CSize size = pTop->CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(Place(pTop, a), CRect(0, 0, 200, 26));
    EXPECT_EQ(Place(pTop, b), CRect(250, 0, 450, 26));
    EXPECT_EQ(Place(pTop, c), CRect(W - 290, 0, W, 26));
    // One more pixel than the gaps hold: the last bars shrink instead.
    c->m_cx = W - 400 + 1;
    pTop->CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(Place(pTop, a), CRect(0, 0, 200, 26));
    EXPECT_EQ(Place(pTop, b), CRect(200, 0, 400, 26));
    EXPECT_EQ(Place(pTop, c), CRect(400, 0, W, 26));
    EXPECT_LT(size.cy, 40);   // one row
}

TEST_F(RowsTest, OverflowShrinksToMinimumsBeforeWrapping)
{
    struct Case
    {
        int nMin;      // client minimum of every bar
        bool bWraps;
    } cases[] = {{100, false}, {290, true}};
    for (const Case& t : cases)
    {
        SCOPED_TRACE(t.nMin);
        CRowTestBar* a = Bar(300, t.nMin);
        CRowTestBar* b = Bar(300, t.nMin);
        CRowTestBar* c = Bar(300, t.nMin);
        CUxDockOuterBar* pTop = Row({{a, 0}, {b, 300}, {c, 600}});
        ASSERT_TRUE(pTop != NULL);
        int W = Avail(pTop);
        int nOverflow = 900 - W;
        ASSERT_GT(nOverflow, 0);
        ASSERT_LT(nOverflow, 200 - c->NcWidth());
        // b remembers a place further right: it would return there in a
        // row that did not wrap.
        CSize size = pTop->CalcFixedLayout(TRUE, TRUE);
        if (!t.bWraps)
        {
            EXPECT_EQ(Place(pTop, a), CRect(0, 0, 300, 26));
            EXPECT_EQ(Place(pTop, b), CRect(300, 0, 600, 26));
            EXPECT_EQ(Place(pTop, c), CRect(600, 0, W, 26));   // the last bar gave the length
            EXPECT_LT(size.cy, 40);
        }
        else
        {
            EXPECT_EQ(Place(pTop, a).top, 0);
            EXPECT_EQ(Place(pTop, b).top, 0);
            EXPECT_EQ(Place(pTop, c), CRect(0, 26, 300, 52));
            EXPECT_GT(size.cy, 40);
        }
        for (CControlBar* p : {(CControlBar*)a, (CControlBar*)b, (CControlBar*)c})
            p->DestroyWindow();
        pTop->m_arrBars.RemoveAll();
        pTop->m_arrBars.Add(NULL);
    }
}

TEST_F(RowsTest, NoReturnTowardRememberedPlaceAfterWrap)
{
    // Without a wrap, a bar goes back toward where the user put it ...
    CRowTestBar* a = Bar(200, 50);
    CRowTestBar* b = Bar(200, 50);
    CUxDockOuterBar* pTop = Row({{a, 0}, {b, 200}});
    ASSERT_TRUE(pTop != NULL);
    int W = Avail(pTop);
    b->m_rec.rcLast = CRect(350, 0, 550, 26);
    pTop->CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(Place(pTop, b).left, 350);

    // ... after a wrap nothing moves back.
    CRowTestBar* c = Bar(300, 290);
    CRowTestBar* d = Bar(300, 290);
    pTop = Row({{c, 0}, {d, 300}, {a, 600}});
    a->m_cx = 300;
    a->m_cxMin = 290;
    ASSERT_GT(900, W);
    pTop->CalcFixedLayout(TRUE, TRUE);
    ASSERT_EQ(Place(pTop, a).top, 26);   // wrapped
    d->m_rec.rcLast = CRect(W - 300, 0, W, 26);
    pTop->CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(Place(pTop, d).left, 300);
    EXPECT_EQ(Place(pTop, a).left, 0);
}

TEST_F(RowsTest, ResizableBarOverflowsInsteadOfWrapping)
{
    CRowTestBar* a = Bar(300, 100);
    CRowTestBar* b = Bar(300, 100);
    CTestResizableBar* r = NewBar("R", 0x2100);
    ASSERT_TRUE(r != NULL);
    r->m_sizeDockedH = CSize(400, 26);
    CUxDockOuterBar* pTop = Row({{a, 0}, {b, 300}, {r, 700}});
    ASSERT_TRUE(pTop != NULL);
    int W = Avail(pTop);
    ASSERT_GT(700 + r->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cx, W);
    int nStart = std::max(600, (int)Place(pTop, r).left);
    pTop->CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(Place(pTop, a), CRect(0, 0, 300, 26));
    EXPECT_EQ(Place(pTop, b), CRect(300, 0, 600, 26));
    CRect rcR = Place(pTop, r);
    EXPECT_EQ(rcR.top, 0);
    EXPECT_EQ(rcR.left, nStart);
    EXPECT_EQ(rcR.right, W);   // cut at the end of the row
}

TEST_F(RowsTest, MoveBarInRowTradesLengthForPriority)
{
    struct Case
    {
        int nBar;        // which bar is dragged
        int nMinLoss;    // how far above its minimum the bar is
        int nPreferred;  // expected preferred length after +10 (0: unchanged)
    } cases[] = {{1, 100, 290}, {1, 4, 296}, {0, 100, 0}};
    for (const Case& t : cases)
    {
        SCOPED_TRACE(t.nBar * 1000 + t.nMinLoss);
        CRowTestBar* a = Bar(300, 100);
        CRowTestBar* b = Bar(300, 100);
        CRowTestBar* c = Bar(300, 100);
        CRowTestBar* bars[] = {a, b, c};
        CRowTestBar* p = bars[t.nBar];
        CUxDockOuterBar* pTop = Row({{a, 0}, {b, 300}, {c, 600}});
        ASSERT_TRUE(pTop != NULL);
        p->m_cxMin = 300 - p->NcWidth() - t.nMinLoss;
        ASSERT_GT(900, Avail(pTop));
        // The row is shrunk into one tight visual row.
        pTop->CalcFixedLayout(TRUE, TRUE);
        ASSERT_EQ(Place(pTop, c).top, 0);
        int orders[3] = {a->m_rec.nOrder, b->m_rec.nOrder, c->m_rec.nOrder};
        BOOL bChanged = 2;
        pTop->MoveBarInRow(p, 10, &bChanged);
        if (t.nPreferred != 0)
        {
            EXPECT_TRUE(bChanged);
            EXPECT_EQ(p->m_rec.cxPreferred, t.nPreferred);
            EXPECT_EQ(p->m_rec.nOrder, 1);
        }
        else
        {
            EXPECT_FALSE(bChanged);
            EXPECT_EQ(p->m_rec.cxPreferred, 300);
            EXPECT_EQ(a->m_rec.nOrder, orders[0]);
            EXPECT_EQ(b->m_rec.nOrder, orders[1]);
            EXPECT_EQ(c->m_rec.nOrder, orders[2]);
        }
        for (CRowTestBar* q : bars)
            q->DestroyWindow();
        pTop->m_arrBars.RemoveAll();
        pTop->m_arrBars.Add(NULL);
    }
}

TEST_F(RowsTest, RenumberingPutsTheBarFirstAndKeepsTheOthersOrder)
{
    CRowTestBar* a = Bar(100, 50);
    CRowTestBar* b = Bar(100, 50);
    CRowTestBar* c = Bar(100, 50);
    CUxDockOuterBar* pTop = Row({{a, 0}, {b, 100}, {c, 200}});
    ASSERT_TRUE(pTop != NULL);
    a->m_rec.nOrder = 2;
    b->m_rec.nOrder = 0;
    c->m_rec.nOrder = 1;
    b->RenumberRowPositions();
    EXPECT_EQ(b->m_rec.nOrder, 1);
    EXPECT_EQ(c->m_rec.nOrder, 2);
    EXPECT_EQ(a->m_rec.nOrder, 3);
    a->RenumberRowPositions();
    EXPECT_EQ(a->m_rec.nOrder, 1);
    EXPECT_EQ(b->m_rec.nOrder, 2);
    EXPECT_EQ(c->m_rec.nOrder, 3);
}

TEST_F(RowsTest, ReorderBarInRowJoinsNextToTheDropPoint)
{
    CRowTestBar* a = Bar(100, 40);
    CRowTestBar* b = Bar(100, 40);
    CRowTestBar* c = Bar(100, 40);
    CUxDockOuterBar* pTop = Row({{a, 0}, {b, 100}, {c, 0}});
    ASSERT_TRUE(pTop != NULL);
    // a and b in the first row, c alone in the second.
    pTop->m_arrBars.RemoveAll();
    for (void* p : {(void*)NULL, (void*)a, (void*)b, (void*)NULL, (void*)c, (void*)NULL})
        pTop->m_arrBars.Add(p);
    c->SetWindowPos(NULL, 0, 26, 100, 26, SWP_NOZORDER | SWP_NOACTIVATE);
    CArray<CControlBar*, CControlBar*> others;
    others.Add(a);
    others.Add(b);

    // Too long for the row together with the others: nothing happens.
    a->m_cxMin = b->m_cxMin = Avail(pTop) / 2;
    EXPECT_FALSE(pTop->ReorderBarInRow(c, others, 150));
    EXPECT_EQ(pTop->FindBar(c), 4);

    // Dropped on the first half of b: it joins the row just before b,
    // aligned with b and not starting after it.
    a->m_cxMin = b->m_cxMin = 40;
    EXPECT_TRUE(pTop->ReorderBarInRow(c, others, 150));
    ASSERT_EQ(pTop->m_arrBars.GetSize(), 5);
    EXPECT_EQ(pTop->m_arrBars[1], (void*)a);
    EXPECT_EQ(pTop->m_arrBars[2], (void*)c);
    EXPECT_EQ(pTop->m_arrBars[3], (void*)b);
    EXPECT_EQ(pTop->m_arrBars[4], (void*)NULL);
    EXPECT_EQ(Place(pTop, c), CRect(100, 0, 200, 26));
}
