// CScrollView: sizes, scroll positions, the DC origin and scale-to-fit.
#include "FrameTestApp.h"
#include "fw/gdi/Canvas.h"

namespace {

// Checks the scrolling view through the picture view of the shared MDI program. Each test opens
// its own picture document with NewPictView, which runs the waiting messages before it looks up
// the view and returns NULL when no document was opened. The test then changes sizes or positions
// and reads the outcome from the view, from a DC set up by OnPrepareDC, or from pixels counted on
// a Canvas. New scroll sizes stay with that one view, as the fixture closes the documents after
// each test.
class ScrollViewTest : public MdiFixture
{
protected:
    CPictView* NewPictView()
    {
        CDocument* pDoc = m_pPictTemplate->OpenDocumentFile(NULL);
        PumpMessages();
        if (pDoc == NULL)
            return NULL;
        return (CPictView*)FirstView(pDoc);
    }
};

TEST_F(ScrollViewTest, ScrollsWithinTheAreaAndShiftsTheOrigin)
{
    CPictView* pView = NewPictView();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetTotalSize(), CSize(2000, 1500));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));
    // The area is larger than the window: both bars are shown.
    EXPECT_NE(pView->GetStyle() & WS_VSCROLL, 0u);
    EXPECT_NE(pView->GetStyle() & WS_HSCROLL, 0u);

    pView->ScrollToPosition(CPoint(300, 200));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(300, 200));
    // In MM_TEXT a logical unit is one pixel, so both getters agree.
    EXPECT_EQ(pView->GetDeviceScrollPosition(), CPoint(300, 200));

    Canvas canvas(300, 300);
    pView->OnPrepareDC(&canvas.dc());
    // The origin is the negated scroll position, which puts area point (300, 200) at the window's
    // top left corner.
    EXPECT_EQ(canvas.dc().GetViewportOrg(), CPoint(-300, -200));
    EXPECT_EQ(canvas.dc().GetMapMode(), MM_TEXT);

    // The square at (400, 300) in the area is drawn at (100, 100).
    Canvas picture(300, 300);
    pView->SendMessage(WM_PRINTCLIENT, (WPARAM)picture.dc().m_hDC, PRF_CLIENT);
    SaveIfFailed(picture);
    RECT rcSeen = { 100, 100, 150, 150 };
    EXPECT_EQ(picture.CountColour(rcSeen, RGB(0, 255, 0)), 50 * 50);
    RECT rcAll = { 0, 0, 300, 300 };
    // The same 2500 pixels over the whole canvas show that no green fell outside the expected
    // square.
    EXPECT_EQ(picture.CountColour(rcAll, RGB(0, 255, 0)), 50 * 50);
}

TEST_F(ScrollViewTest, PositionsStayInsideTheArea)
{
    CPictView* pView = NewPictView();
    ASSERT_NE(pView, nullptr);
    CRect rcClient;
    pView->GetClientRect(&rcClient);

    // The furthest position is the area less the client size: a client 600 wide would stop x at
    // 2000 - 600 = 1400.
    pView->ScrollToPosition(CPoint(100000, 100000));
    EXPECT_EQ(pView->GetScrollPosition(),
              CPoint(2000 - rcClient.Width(), 1500 - rcClient.Height()));

    pView->ScrollToPosition(CPoint(-50, -50));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ScrollViewTest, ScrollBarMessagesMoveByLinesAndPages)
{
    CPictView* pView = NewPictView();
    ASSERT_NE(pView, nullptr);
    // Default steps: a page is a tenth of the area, a line a tenth of a page.
    EXPECT_EQ(pView->m_pageDev, CSize(200, 150));
    EXPECT_EQ(pView->m_lineDev, CSize(20, 15));

    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 15));
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0));
    // The page step adds to the line step before it: 15 + 150 = 165.
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 165));
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(20, 165));
    // Only the vertical position goes back; x keeps the 20 from the horizontal step.
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(20, 0));
    pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(20, 0));
}

TEST_F(ScrollViewTest, MetricMappingModesScrollInLogicalUnits)
{
    CPictView* pView = NewPictView();
    ASSERT_NE(pView, nullptr);
    // 300 mm by 300 mm: more than a window of this size shows.
    pView->SetScrollSizes(MM_LOMETRIC, CSize(3000, 3000));
    EXPECT_EQ(pView->GetTotalSize(), CSize(3000, 3000));

    pView->ScrollToPosition(CPoint(500, -400));
    CPoint pt = pView->GetScrollPosition();
    // The position passes through whole pixels and back, so it may be off by a fraction of one. At
    // 96 dpi a pixel is about 2.6 units of 0.1 mm, which a tolerance of 3 covers.
    EXPECT_NEAR(pt.x, 500, 3);
    EXPECT_NEAR(pt.y, -400, 3);   // y grows upwards in metric modes

    Canvas canvas(100, 100);
    pView->OnPrepareDC(&canvas.dc());
    EXPECT_EQ(canvas.dc().GetMapMode(), MM_LOMETRIC);
    CPoint ptDev = pView->GetDeviceScrollPosition();
    EXPECT_EQ(canvas.dc().GetViewportOrg(), CPoint(-ptDev.x, -ptDev.y));
    // Device offsets count downwards, so y is positive here although the logical position was
    // negative.
    EXPECT_GT(ptDev.x, 0);
    EXPECT_GT(ptDev.y, 0);
}

TEST_F(ScrollViewTest, ScaleToFitStretchesTheAreaOverTheWindow)
{
    CPictView* pView = NewPictView();
    ASSERT_NE(pView, nullptr);
    // Scrolls away first, so that the return to (0, 0) below has something to undo.
    pView->ScrollToPosition(CPoint(300, 200));

    pView->SetScaleToFitSize(CSize(100, 50));
    EXPECT_EQ(pView->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));

    CRect rcClient;
    pView->GetClientRect(&rcClient);
    Canvas canvas(100, 100);
    pView->OnPrepareDC(&canvas.dc());
    EXPECT_EQ(canvas.dc().GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(canvas.dc().GetWindowExt(), CSize(100, 50));
    // The extent comes from the view's client area, not from the canvas, whose 100 x 100 size
    // plays no part.
    EXPECT_EQ(canvas.dc().GetViewportExt(), rcClient.Size());
    EXPECT_EQ(canvas.dc().GetViewportOrg(), CPoint(0, 0));
}

TEST_F(ScrollViewTest, FillOutsideRectPaintsOnlyBeyondTheArea)
{
    CPictView* pView = NewPictView();
    ASSERT_NE(pView, nullptr);
    pView->SetScrollSizes(MM_TEXT, CSize(100, 80));
    CRect rcClient;
    pView->GetClientRect(&rcClient);
    // The window must be larger than the area in both directions, or there would be no outside
    // strip to fill on that side.
    ASSERT_GT(rcClient.Width(), 100);
    ASSERT_GT(rcClient.Height(), 80);

    Canvas canvas(rcClient.Width(), rcClient.Height());
    CBrush brush(RGB(0, 0, 255));
    pView->FillOutsideRect(&canvas.dc(), &brush);
    SaveIfFailed(canvas);
    RECT rcArea = { 0, 0, 100, 80 };
    // OnDraw is not run here, so the area must keep the canvas's white.
    EXPECT_EQ(canvas.CountColour(rcArea, RGB(255, 255, 255)), 100 * 80);
    // Blue fills all the rest: a 400 x 300 client would give 120000 - 8000 = 112000 pixels.
    EXPECT_EQ(canvas.CountColour(rcClient, RGB(0, 0, 255)),
              rcClient.Width() * rcClient.Height() - 100 * 80);
}

TEST_F(ScrollViewTest, ResizeParentToFitMakesTheWholeAreaVisible)
{
    CPictView* pView = NewPictView();
    ASSERT_NE(pView, nullptr);
    pView->SetScrollSizes(MM_TEXT, CSize(200, 150));
    // FALSE lets the frame grow as well as shrink to reach the size.
    pView->ResizeParentToFit(FALSE);
    PumpMessages();

    CRect rcClient;
    pView->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), CSize(200, 150));
    EXPECT_EQ(pView->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
}

} // namespace
