// The two bar kinds nothing asks for, made through the cache: the button
// strip (4098) with its command buttons at the left, and the page tab bar
// (4102) with its tab strip along the bottom.
#include "DockBarsFixture.h"
#include "toolbars/DlgToolBarMain.h"
#include "toolbars/DlgToolBarPage.h"
#include <commctrl.h>
#include <string>

namespace {

int s_nStrips = 0;

CWnd* MakeStrip(CWnd* pParent, DWORD)
{
    CWnd* pStrip = new CWnd;
    if (!pStrip->Create(NULL, "标签", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, 0xFFFF))
    {
        delete pStrip;
        return NULL;
    }
    ++s_nStrips;
    return pStrip;
}

} // namespace

class ButtonAndPageBars : public DockBars
{
protected:
    void SetUp() override
    {
        DockBars::SetUp();
        SetDockBarMaker(DOCKBAR_KIND_BUTTONS, &MakeButtonDockBar);
        SetDockBarMaker(DOCKBAR_KIND_PAGE_TABS, &MakePageTabDockBar);
        m_pfnOldStrip = g_pfnMakePageTabStrip;
        g_pfnMakePageTabStrip = &MakeStrip;
        s_nStrips = 0;
    }
    void TearDown() override
    {
        g_pfnMakePageTabStrip = m_pfnOldStrip;
        DockBars::TearDown();
    }
    PageTabStripMaker m_pfnOldStrip = NULL;
};

TEST_F(ButtonAndPageBars, TheButtonStripSendsAButtonsCommandWhenItIsPressed)
{
    CDlgToolBarMain* pBar = DYNAMIC_DOWNCAST(CDlgToolBarMain, Bar(DOCKBAR_KIND_BUTTONS));
    ASSERT_NE(nullptr, pBar);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(CRect(0, 0, BUTTONBAR_WIDTH, 600), BarRect(pBar));
    EXPECT_EQ(DOCKBAR_LEFT, pBar->GetBarFlags() & DOCKBAR_SIDES);

    CStdToolBarCtrl& buttons = pBar->m_wndButtons;
    ASSERT_TRUE(::IsWindow(buttons.m_hWnd));
    EXPECT_EQ(BUTTONBAR_CONTROL_ID, buttons.GetDlgCtrlID());
    int nCount = 0;
    const UINT* pCommands = CDlgToolBarMain::GetButtonCommands(&nCount);
    ASSERT_EQ(11, nCount);
    ASSERT_EQ(nCount, buttons.GetButtonCount());
    // One 24 x 24 image per button from the strip's bitmap.
    HIMAGELIST hImages = (HIMAGELIST)buttons.SendMessage(TB_GETIMAGELIST, 0, 0);
    ASSERT_NE(nullptr, hImages);
    EXPECT_EQ(nCount, ImageList_GetImageCount(hImages));
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON button = {};
        ASSERT_TRUE(buttons.GetButton(i, &button));
        EXPECT_EQ((int)pCommands[i], button.idCommand) << i;
    }

    // The press of the third button: its command goes to the main window.
    CRect rcButton;
    ASSERT_TRUE(buttons.GetItemRect(2, &rcButton));
    EXPECT_EQ((int)pCommands[2], buttons.HitTest(rcButton.CenterPoint().x, rcButton.CenterPoint().y));
    EXPECT_EQ(-1, buttons.HitTest(-5, -5));
    m_pFrame->commands.clear();
    buttons.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcButton.CenterPoint().x, rcButton.CenterPoint().y));
    buttons.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
    ASSERT_FALSE(m_pFrame->commands.empty());
    EXPECT_EQ(pCommands[2], m_pFrame->commands[0]);

    // A button's tip is its command text up to the line feed, at most 79 characters.
    EXPECT_EQ(CString("选择股票"), CStdToolBarCtrl::GetTipText(29878));
    EXPECT_EQ(79, CStdToolBarCtrl::GetTipText(30013).GetLength());
    EXPECT_TRUE(CStdToolBarCtrl::GetTipText(29849).IsEmpty());
    // The strip's tip control asks for a tip in the character set the strip
    // answers it with (Unicode, as the common controls' toolbar does); the
    // strip gives the text in either set.
    HWND hTips = (HWND)buttons.SendMessage(TB_GETTOOLTIPS, 0, 0);
    EXPECT_EQ(NFR_UNICODE, (int)buttons.SendMessage(WM_NOTIFYFORMAT, (WPARAM)hTips, NF_QUERY));
    WCHAR szExpected[80] = {};
    ::MultiByteToWideChar(CP_ACP, 0, CStdToolBarCtrl::GetTipText(pCommands[0]), -1, szExpected, 80);
    ASSERT_NE(L'\0', szExpected[0]);
    NMTTDISPINFOW wide = {};
    wide.hdr.hwndFrom = hTips;
    wide.hdr.idFrom = pCommands[0];
    wide.hdr.code = TTN_NEEDTEXTW;
    buttons.SendMessage(WM_NOTIFY, wide.hdr.idFrom, (LPARAM)&wide);
    EXPECT_EQ(std::wstring(szExpected), std::wstring(wide.szText));
    NMTTDISPINFOA narrow = {};
    narrow.hdr.hwndFrom = hTips;
    narrow.hdr.idFrom = pCommands[0];
    narrow.hdr.code = TTN_NEEDTEXTA;
    buttons.SendMessage(WM_NOTIFY, narrow.hdr.idFrom, (LPARAM)&narrow);
    EXPECT_EQ(CStdToolBarCtrl::GetTipText(pCommands[0]), CString(narrow.szText));

    // The bar's window goes with its buttons.
    const HWND hButtons = buttons.m_hWnd;
    DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
    EXPECT_FALSE(::IsWindow(hButtons));
}

TEST_F(ButtonAndPageBars, ThePageBarHoldsItsTabStripAlongTheBottom)
{
    CDlgToolBarPage* pBar = DYNAMIC_DOWNCAST(CDlgToolBarPage, Bar(DOCKBAR_KIND_PAGE_TABS));
    ASSERT_NE(nullptr, pBar);
    ASSERT_NE(nullptr, pBar->m_pTabBar);
    EXPECT_EQ(1, s_nStrips);
    EXPECT_EQ(pBar, pBar->m_pTabBar->GetParent());
    EXPECT_EQ(pBar, Bar(DOCKBAR_KIND_PAGE_TABS));
    EXPECT_EQ(1, s_nStrips) << "the strip is made once";
    m_pFrame->RecalcLayout();
    EXPECT_EQ(CRect(0, 600 - PAGEBAR_HEIGHT, 800, 600), BarRect(pBar));
    // The content area (one pixel off the top edge) widened by 2 above and 3 below.
    CRect rcStrip;
    pBar->m_pTabBar->GetWindowRect(&rcStrip);
    pBar->ScreenToClient(&rcStrip);
    EXPECT_EQ(CRect(0, 1 - 2, 800, PAGEBAR_HEIGHT + 3), rcStrip);

    // Without a strip maker the bar stands empty.
    DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
    g_pfnMakePageTabStrip = NULL;
    pBar = DYNAMIC_DOWNCAST(CDlgToolBarPage, Bar(DOCKBAR_KIND_PAGE_TABS));
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(nullptr, pBar->m_pTabBar);
}
