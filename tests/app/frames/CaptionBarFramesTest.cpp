// The caption bar on a page frame, as a page frame makes it when the main
// window's frame-style bit 0x10 is set: its double click fills the MDI
// client with the page frame and a second one gives the frame its place
// back (CChildFrame::ToggleFillClient); other frames are left alone.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/VelmoranApp.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "toolbars/FrameCaptionBar.h"

namespace {

CRect PlaceInClient(CWnd* pFrame, HWND hClient)
{
    CRect rc;
    pFrame->GetWindowRect(&rc);
    ::MapWindowPoints(NULL, hClient, (LPPOINT)&rc, 2);
    return rc;
}

} // namespace

TEST(CaptionBarFrames, DoubleClickFillsTheClientWithThePageFrame)
{
    CMainFrame* pMain = OpenTestMainFrame();
    ASSERT_NE(pMain, (CMainFrame*)NULL);
    g_pfnToggleFrameFill = &CChildFrame::ToggleFillOf;
    CKqChildFrame* pPage = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pPage);
    ASSERT_TRUE(pPage->IsKindOf(RUNTIME_CLASS(CChildFrame)));
    CChildFrame* pChild = (CChildFrame*)pPage;
    CFrameCaptionBar* pBar = new CFrameCaptionBar;
    ASSERT_TRUE(pBar->Create(pPage, IDD_FRAME_CAPTION_BAR, FRAME_CAPTION_BAR_STYLE, IDD_FRAME_CAPTION_BAR));
    pPage->RecalcLayout();

    // A place of its own inside the client first.
    const HWND hClient = pMain->m_hWndMDIClient;
    pPage->MoveWindow(20, 10, 300, 200);
    const CRect rcBefore = PlaceInClient(pPage, hClient);
    CRect rcClient;
    ::GetClientRect(hClient, &rcClient);
    ASSERT_NE(rcClient, rcBefore);

    pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 4));
    EXPECT_TRUE(pChild->IsFillingClient());
    EXPECT_EQ(rcClient, PlaceInClient(pPage, hClient)) << "over the whole MDI client";
    pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 4));
    EXPECT_FALSE(pChild->IsFillingClient());
    EXPECT_EQ(rcBefore, PlaceInClient(pPage, hClient)) << "back in its place";

    // The main frame is no page frame: the toggle leaves it.
    EXPECT_FALSE(CChildFrame::ToggleFillOf(pMain));

    g_pfnToggleFrameFill = NULL;
    pPage->DestroyWindow();
    // No longer the application's main window: its end posts no quit.
    GetVelmoranApp()->m_pMainWnd = NULL;
    pMain->DestroyWindow();
}
