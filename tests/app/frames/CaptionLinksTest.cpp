// The caption band's link buttons: laid out from the band's right end when
// the band paints; a press on a button of kind 9999 shows the trading bar
// (dock bar 4103, made on the first press), the next press hides it and the
// third shows the same window again; a double click on the button neither
// maximizes nor restores the frame.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "support/Waits.h"
#include "app/CaptionLinkButtons.h"
#include "app/MainFrame.h"
#include "app/VelmoranApp.h"
#include "features/trading/DlgToolBarInfoXiaDan.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "toolbars/DockBarCache.h"
#include "uilib/docking/UxMenuControlBar.h"

TEST(CaptionLinks, AButtonOfKind9999TogglesTheTradingBar)
{
    if (GetDockBarMaker(DOCKBAR_KIND_TRADING) == NULL)
        InstallTradingBar();
    CMainFrame* pMain = OpenTestMainFrame();
    ASSERT_NE(pMain, (CMainFrame*)NULL);
    CKqChildFrame* pPage = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(nullptr, pPage);
    pMain->ShowWindow(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pMain->IsZoomed() != FALSE; }, "the maximized main window"));
    CUxMenuControlBar* pBar = pMain->m_pMenuBar;
    ASSERT_NE(pBar, nullptr);
    pBar->RecalcButtonPositions();
    const CRect rcBand = pBar->m_rcHookArea;
    ASSERT_FALSE(rcBand.IsRectEmpty());

    pMain->m_captionLinks.Add("交易", CAPTION_LINK_TRADING_BAR);
    pMain->m_captionLinks.Add("行情", CAPTION_LINK_COMMAND, "", 0x7FF0);
    pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const CaptionLinkButton* pTrading = pMain->m_captionLinks.GetAt(0);
    const CaptionLinkButton* pCommand = pMain->m_captionLinks.GetAt(1);
    ASSERT_FALSE(pTrading->rect.IsRectEmpty()) << "laid out when the band painted";
    EXPECT_EQ(rcBand.right, pTrading->rect.right);
    EXPECT_EQ(pTrading->rect.left - CAPTION_LINK_GAP, pCommand->rect.right);
    EXPECT_EQ(pTrading->rect.Width(), pCommand->rect.Width()) << "two characters' width each";

    const CPoint pt = pTrading->rect.CenterPoint();
    const LPARAM lpButton = MAKELPARAM(pt.x, pt.y);
    auto Press = [&] {
        pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lpButton);
        pBar->SendMessage(WM_LBUTTONUP, 0, lpButton);
    };
    EXPECT_EQ(nullptr, FindDockBar(pMain->GetDockBarMap(), DOCKBAR_KIND_TRADING));
    Press();
    CControlBar* pTradingBar = FindDockBar(pMain->GetDockBarMap(), DOCKBAR_KIND_TRADING);
    ASSERT_NE(nullptr, pTradingBar);
    const HWND hTradingBar = pTradingBar->GetSafeHwnd();
    EXPECT_TRUE(pTradingBar->IsWindowVisible());
    Press();
    EXPECT_FALSE(::IsWindowVisible(hTradingBar));
    Press();
    EXPECT_EQ(pTradingBar, FindDockBar(pMain->GetDockBarMap(), DOCKBAR_KIND_TRADING));
    EXPECT_EQ(hTradingBar, pTradingBar->GetSafeHwnd());
    EXPECT_TRUE(::IsWindowVisible(hTradingBar));
    // A double click on the button leaves the frame maximized.
    pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lpButton);
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_TRUE(pMain->IsZoomed());
    EXPECT_TRUE(::IsWindowVisible(hTradingBar));

    pMain->m_captionLinks.RemoveAll();
    RemoveDockBar(pMain->GetDockBarMap(), DOCKBAR_KIND_TRADING, TRUE);
    pPage->DestroyWindow();
    // No longer the application's main window: its end posts no quit.
    GetVelmoranApp()->m_pMainWnd = NULL;
    pMain->DestroyWindow();
}
