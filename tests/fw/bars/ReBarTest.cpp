// A rebar with a dialog bar in a band, at the top of a plain frame.
#include "BarsTestApp.h"

// Puts a dialog bar into a rebar band and checks the frame's layout. The dialog bar is created as
// a child of the frame, and AddBar then makes the rebar its parent. RecalcLayout runs before the
// rectangles are measured, so that the rebar has its place along the top of the client area.
TEST(ReBar, BandHoldsADialogBarAndTheFrameMakesRoom)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "带区", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    CReBar* pReBar = new CReBar;
    // Both bars are on the heap and delete themselves with their windows, so destroying the frame
    // at the end releases them.
    pReBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pReBar->Create(pFrame));
    CDialogBar* pBar = new CDialogBar;
    pBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pBar->Create(pFrame, IDD_BAR2, CBRS_TOP, ID_BAR2));
    ASSERT_TRUE(pReBar->AddBar(pBar, "快捷"));

    EXPECT_EQ(pFrame->GetControlBar(AFX_IDW_REBAR), pReBar);
    EXPECT_EQ(pReBar->GetReBarCtrl().GetBandCount(), 1u);
    EXPECT_EQ(pBar->GetParent(), pReBar);
    REBARBANDINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_CHILD | RBBIM_ID;
    ASSERT_TRUE(pReBar->GetReBarCtrl().GetBandInfo(0, &info));
    EXPECT_EQ(info.hwndChild, pBar->m_hWnd);
    EXPECT_EQ(info.wID, (UINT)ID_BAR2);

    pFrame->RecalcLayout();
    CRect rcReBar;
    pReBar->GetWindowRect(&rcReBar);
    pFrame->ScreenToClient(&rcReBar);
    CRect rcClient;
    pFrame->GetClientRect(&rcClient);
    EXPECT_EQ(rcReBar.top, 0);
    EXPECT_EQ(rcReBar.Width(), rcClient.Width());
    EXPECT_GE(rcReBar.Height(), pBar->m_sizeDefault.cy);
    EXPECT_EQ(rcReBar.Height(), pReBar->CalcFixedLayout(TRUE, TRUE).cy);
    pFrame->DestroyWindow();
}
