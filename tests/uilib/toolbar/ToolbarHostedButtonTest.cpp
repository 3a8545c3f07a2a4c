// A library push button inside a docked bar: its menu opens away from the
// dock side.
#include "ToolbarFixture.h"
#include "uilib/theme/UxButton.h"
#include <memory>

using namespace UxInput;

// The bar is made by hand because DockedBar docks at the top. Being in m_bars, it is still
// destroyed and deleted by TearDown.
TEST_F(ToolbarTest, AButtonInABarOnTheLeftOpensItsMenuToTheRight)
{
    CUxToolControlBar* pBar = new CUxToolControlBar;
    m_bars.push_back(pBar);
    ASSERT_TRUE(pBar->Create("左侧工具栏", m_pFrame, 0xE902, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(pBar, UX_DOCKBAR_LEFT);
    ASSERT_TRUE(pBar->LoadToolBar(IDR_TOOLBAR1));
    m_pFrame->RecalcLayout();
    m_pFrame->RecalcLayout();
    Pump();
    ASSERT_NE(pBar->m_pDockBar, (CDockBar*)NULL);
    // The direction of the menu depends on the dock side, so the test stops here if the bar landed
    // elsewhere.
    ASSERT_EQ(pBar->m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);

    // The pointer deletes the button when the test body ends, before TearDown destroys the bar
    // that is its parent window.
    std::unique_ptr<CUxButton> pButton(new CUxButton);
    CRect rcBar;
    pBar->GetClientRect(&rcBar);
    // The button is 24 pixels high at the foot of the bar, with 2 pixels free on either side.
    ASSERT_TRUE(pButton->Create("菜单", WS_CHILD | WS_VISIBLE, CRect(2, rcBar.bottom - 30, rcBar.right - 2,
        rcBar.bottom - 6), pBar, ID_TOOL_E));
    pButton->GetMenu().LoadMenu(IDR_DROPMENU);
    pButton->UpdateWindow();
    Pump();
    CRect rcButton;
    pButton->GetWindowRect(&rcButton);
    RunInput({Move(rcButton.CenterPoint()), LClick()});
    ASSERT_TRUE(IsMenuTracking());
    CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
    ASSERT_NE(pMenu, (CUxPopupMenuWnd*)NULL);
    EXPECT_EQ(pMenu->GetTrackFlags() & UXTPM_ALIGN_MASK, (DWORD)UXTPM_ALIGN_RIGHT);
    CRect rcItems;
    pMenu->GetItemAreaRect(&rcItems);
    pMenu->ClientToScreen(&rcItems);
    // One pixel of overlap is allowed: with the button's right edge at 60, the items may begin at
    // 59.
    EXPECT_GE(rcItems.left, rcButton.right - 1) << "the menu lies right of the button";
    EXPECT_TRUE(m_pFrame->m_records.empty()) << "a button with a menu only opens it";
    CancelMenuTracking();
    Pump();
}
