// Clicks by real input (SendInput): the Close button acts on release, and a
// right click on a bar opens the library's bar list.
#include "BarsFixture.h"
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "support/Waits.h"

namespace {

void SendMouse(DWORD dwFlags, CPoint pt)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    in.mi.dx = ::MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = ::MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ::SendInput(1, &in, sizeof(in));
}

} // namespace

TEST_F(BarsTest, RealClicksOnCloseAndRightClickMenu)
{
    UxCommandManager()->AddProfile("BarsInput");
    ASSERT_TRUE(UxCommandManager()->AttachWindow("BarsInput", m_pFrame->m_hWnd));
    CTestResizableBar* pBar = NewBar("关我", 0x1d01);
    CTestResizableBar* pOther = NewBar("留下", 0x1d02);
    ASSERT_TRUE(pBar != NULL && pOther != NULL);
    SideBar(m_pFrame, 59419)->DockControlBar(pBar);
    SideBar(m_pFrame, 59422)->DockControlBar(pOther);
    m_pFrame->RecalcLayout();
    m_pFrame->SetForegroundWindow();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() == m_pFrame->m_hWnd; },
                                       "the frame in front"));

    // Right click in the client area of the other bar: the bar list.
    CRect rcOther;
    pOther->GetClientRect(&rcOther);
    pOther->ClientToScreen(&rcOther);
    const CPoint ptOther = rcOther.CenterPoint();
    pOther->m_edit.ShowWindow(SW_HIDE);   // the click lands on the bar itself
    SendMouse(MOUSEEVENTF_RIGHTDOWN, ptOther);
    SendMouse(MOUSEEVENTF_RIGHTUP, ptOther);
    ASSERT_TRUE(testsupport::PumpUntil([] { return IsMenuTracking(); }, "the bar list"));
    CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
    ASSERT_NE(pMenu, nullptr);
    ASSERT_EQ(pMenu->GetItemCount(), 2);
    EXPECT_STREQ(pMenu->GetItemText(0), "关我");
    EXPECT_STREQ(pMenu->GetItemText(1), "留下");
    CancelMenuTracking();
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsMenuTracking(); }, "the bar list to close"));

    // Close: the press changes nothing, the release hides the bar.
    CRect rcWnd;
    pBar->GetWindowRect(&rcWnd);
    CPoint pt = rcWnd.TopLeft() + pBar->GetNcButton(0)->m_rc.CenterPoint();
    SendMouse(0, pt);
    EXPECT_TRUE(testsupport::PumpUntil(testsupport::InputTaken, "the move taken"));
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    EXPECT_TRUE(testsupport::PumpUntil(testsupport::InputTaken, "the press taken"));
    EXPECT_TRUE(pBar->IsWindowVisible());
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !pBar->IsWindowVisible(); }, "the bar to hide"));
    UxCommandManager()->DetachWindow(m_pFrame->m_hWnd);
}
