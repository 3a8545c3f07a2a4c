// Views paint what OnDraw draws: into a memory DC (WM_PRINTCLIENT) and on
// the screen (WM_PAINT).
#include "FrameTestApp.h"
#include "fw/gdi/Canvas.h"

namespace {

class ViewDrawing : public MdiFixture
{
};

TEST_F(ViewDrawing, AViewDrawsItsSquareAndChineseTextIntoAMemoryDC)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    CView* pView = FirstView(pDoc);

    Canvas canvas(200, 120);
    pView->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.dc().m_hDC, PRF_CLIENT);
    SaveIfFailed(canvas);

    const RECT& rcSquare = CTextView::rectSquare;
    int nSquare = (rcSquare.right - rcSquare.left) * (rcSquare.bottom - rcSquare.top);
    EXPECT_EQ(canvas.CountColour(rcSquare, RGB(255, 0, 0)), nSquare);

    // The text (four CJK characters, 24 pixels high) leaves dark pixels
    // to the right of its origin and nothing above it.
    RECT rcText = { CTextView::ptText.x, CTextView::ptText.y, 200, 120 };
    int nDark = canvas.Count(rcText, [](COLORREF c) {
        return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    });
    EXPECT_GT(nDark, 40);
    RECT rcAbove = { 0, 45, 200, CTextView::ptText.y };
    EXPECT_EQ(canvas.CountNot(rcAbove, RGB(255, 255, 255)), 0);
}

TEST_F(ViewDrawing, PaintingTheWindowCallsOnDraw)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    CView* pView = FirstView(pDoc);
    PumpMessages();

    int nBefore = g_log.draws;
    pView->Invalidate();
    pView->UpdateWindow();
    EXPECT_EQ(g_log.draws, nBefore + 1);
}

TEST_F(ViewDrawing, ClickingAViewMakesItTheActiveView)
{
    CTextDoc* pDoc = NewTextDoc();
    ASSERT_NE(pDoc, nullptr);
    m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    PumpMessages();

    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView1 = pDoc->GetNextView(pos);
    CView* pView2 = pDoc->GetNextView(pos);
    CFrameWnd* pFrame1 = pView1->GetParentFrame();
    ASSERT_EQ(m_pMainFrame->MDIGetActive(), pView2->GetParentFrame());

    // The mouse activates the child frame of the view it lands on.
    pView1->SendMessage(WM_MOUSEACTIVATE, (WPARAM)m_pMainFrame->m_hWnd,
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    PumpMessages();
    EXPECT_EQ(m_pMainFrame->MDIGetActive(), pFrame1);
    EXPECT_EQ(pFrame1->GetActiveView(), pView1);

    // A frame without active view has none after its view goes.
    pFrame1->SetActiveView(NULL);
    EXPECT_EQ(pFrame1->GetActiveView(), nullptr);
    EXPECT_EQ(pFrame1->GetActiveDocument(), nullptr);
    pFrame1->SetActiveView(pView1);
    EXPECT_EQ(pFrame1->GetActiveDocument(), pDoc);
}

} // namespace
