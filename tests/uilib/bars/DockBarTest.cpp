/*
 * Checks dock bars along the sides of a frame: how bars are placed in rows, how rings of dock bars
 * are numbered and linked, and which buttons and menus the bars offer. A dock bar keeps its rows
 * in m_arrBars as runs of bars divided by NULL entries, so placement is verified by reading that
 * array. Input is imitated by sending messages or calling methods directly. The menu tests replace
 * the fixture's frame with one that records the menu construction message in globals, which
 * outlive a single test. An attached command window or installed paint manager is taken out again
 * at the end.
 */
#include "BarsFixture.h"
#include "uilib/docking/UxBarNcAreaButton.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxPopupMenuConstructData.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "base/RegisteredMessages.h"

// Docking without a rectangle gives each of the two bars its own row, so the heights add up: 26
// from the fixed bar's CalcDynamicLayout plus the docked height of 30 set below makes 56.
TEST_F(BarsTest, StretchedDockBarIsTheSumOfItsRows)
{
    CTestFixedBar* p1 = Own(new CTestFixedBar);
    CTestResizableBar* p2 = Own(new CTestResizableBar);
    ASSERT_TRUE(p2->CreateIn(m_pFrame, "R", 0x1401));
    ASSERT_TRUE(p1->CreateIn(m_pFrame, "F", 0x1402));
    CUxDockBar* pTop = SideBar(m_pFrame, 59419);
    pTop->DockControlBar(p1);
    pTop->DockControlBar(p2);
    p2->m_sizeDockedH.cy = 30;
    CSize sz = pTop->CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(sz.cy, 56);
}

TEST_F(BarsTest, FullRowBarNeverSharesARowAndSameRectDocksNothing)
{
    CTestFixedBar* pMenu = Own(new CTestFixedBar(true));
    CTestResizableBar* pBar = Own(new CTestResizableBar);
    ASSERT_TRUE(pBar->CreateIn(m_pFrame, "R", 0x1501));
    ASSERT_TRUE(pMenu->CreateIn(m_pFrame, "菜单", 0x1502));
    CUxDockBar* pTop = SideBar(m_pFrame, 59419);
    pTop->DockControlBar(pMenu);
    m_pFrame->RecalcLayout();
    CRect rc;
    pMenu->GetWindowRect(&rc);
    // The rectangle has the menu's top and bottom and overlaps its right end by 10 pixels, so by
    // position alone it asks for the menu's own row. Only IsFullRowBar speaks against that.
    CRect rcBeside(rc.right - 10, rc.top, rc.right + 190, rc.bottom);
    pTop->DockControlBar(pBar, &rcBeside);
    INT_PTR nMenu = pTop->FindBar(pMenu), nBar = pTop->FindBar(pBar);
    ASSERT_GT(nMenu, 0);
    ASSERT_GT(nBar, 0);
    bool bSeparated = false;
    // The two bars may stand in either order; a NULL anywhere between them means that they are in
    // different rows.
    for (INT_PTR i = std::min(nMenu, nBar) + 1; i < std::max(nMenu, nBar); i++)
        if (pTop->m_arrBars[i] == NULL)
            bSeparated = true;
    EXPECT_TRUE(bSeparated);
    // Docking at the rectangle the bar already has changes nothing.
    CPtrArray before;
    // The copy holds the bare pointers, row-dividing NULLs included, so the comparison below
    // notices a changed row break as well as a moved bar.
    before.Copy(pTop->m_arrBars);
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    pTop->DockControlBar(pBar, &rcBar);
    ASSERT_EQ(before.GetSize(), pTop->m_arrBars.GetSize());
    for (INT_PTR i = 0; i < before.GetSize(); i++)
        EXPECT_EQ(before[i], pTop->m_arrBars[i]);
}

// Ring 1 stays empty while ring 2 gets a bar. Removing the empty ring must renumber the survivor
// from 2 to 1 and link it directly to the outermost dock bar, without replacing the object.
TEST_F(BarsTest, EmptyInnerRingDisappears)
{
    CTestResizableBar* pBar = NewBar("R", 0x1601);
    ASSERT_TRUE(pBar != NULL);
    int n1 = CUxDockBar::CreateInnerRing(m_pFrame);
    int n2 = CUxDockBar::CreateInnerRing(m_pFrame);
    ASSERT_EQ(n1, 1);
    ASSERT_EQ(n2, 2);
    CUxDockBar* pRing2 = CUxDockBar::FindRingBar(m_pFrame, 2, 59420, FALSE);
    ASSERT_NE(pRing2, nullptr);
    pRing2->DockControlBar(pBar);
    CUxDockBar::RemoveEmptyRings(m_pFrame);
    EXPECT_EQ(CUxDockBar::FindRingBar(m_pFrame, 2, 59420, FALSE), nullptr);
    EXPECT_EQ(pRing2->m_nRing, 1);
    EXPECT_EQ(SideBar(m_pFrame, 59420)->m_pRingInner, pRing2);
}

TEST_F(BarsTest, CloseButtonGeometryAndReleaseHides)
{
    CTestResizableBar* pBar = NewBar("关闭测试", 0x1701);
    ASSERT_TRUE(pBar != NULL);
    SideBar(m_pFrame, 59419)->DockControlBar(pBar);
    m_pFrame->RecalcLayout();
    // SWP_FRAMECHANGED forces a new non-client calculation, so the button and gripper rectangles
    // checked below belong to the 300 by 150 window.
    pBar->SetWindowPos(NULL, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ASSERT_EQ(pBar->GetNcButtonCount(), 2);
    CUxBarNcAreaButton* pClose = pBar->GetNcButton(0);
    CUxBarNcAreaButton* pMenu = pBar->GetNcButton(1);
    EXPECT_TRUE(pClose->IsButtonVisible());
    EXPECT_FALSE(pMenu->IsButtonVisible());
    const CRect& g = pBar->m_rcGripper;
    // The button is a square 6 pixels smaller than the caption height and ends 3 pixels before the
    // gripper's right edge: a caption of 20 would give a 14 by 14 button.
    EXPECT_EQ(pClose->m_rc.Height(), pBar->m_nCaptionHeight - 6);
    EXPECT_EQ(pClose->m_rc.Width(), pClose->m_rc.Height());
    EXPECT_EQ(pClose->m_rc.right, g.right - 3);
    // Pressing does nothing; the release hides the bar.
    CRect rcWnd;
    pBar->GetWindowRect(&rcWnd);
    // m_rc is relative to the window's top left corner, not the client area, while the non-client
    // messages carry screen coordinates.
    CPoint pt = rcWnd.TopLeft() + pClose->m_rc.CenterPoint();
    EXPECT_EQ(pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTMINBUTTON);
    pBar->SendMessage(WM_NCLBUTTONDOWN, HTMINBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(pBar->IsWindowVisible());
    pBar->SendMessage(WM_NCLBUTTONUP, HTMINBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(pBar->IsWindowVisible());
}

namespace {
// Nonzero makes CMenuFrame fill the menu itself at the first notification. A test that sets it
// must put it back to 0, or later menus would be filled the same way.
int g_nPreAnswer = 0;
int g_nNotifications = 0;
CString g_strCaptionMenuItem;   // the first item of the caption menu, after construction
// Stands in for a main frame that takes part in building bar menus. The message arrives with bit 0
// of nFlags clear before the library fills the menu, and with it set afterwards. Returning 1 to
// the first call claims the menu as filled; returning 0 leaves the filling to the library.
class CMenuFrame : public CFrameWnd
{
protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == g_nMsgUxControlBarConstructPopupMenu)
        {
            g_nNotifications++;
            CUxPopupMenuConstructData* p = (CUxPopupMenuConstructData*)wParam;
            if ((p->nFlags & 1) && p->nEventKind == UXPMC_CAPTION_MENU && p->pPopupMenu->GetItemCount() > 0)
                g_strCaptionMenuItem = p->pPopupMenu->GetItemText(0);
            if ((p->nFlags & 1) == 0 && g_nPreAnswer)
            {
                // Two separators in a row give the clean-up something to do: of these three
                // entries the test expects one separator and the item 0x1999 to remain.
                p->pPopupMenu->InsertItem(0, -1);
                p->pPopupMenu->InsertItem(0, -1);
                p->pPopupMenu->InsertOwnItem(0x1999, -1, "自己的");
                return 1;
            }
            return 0;
        }
        return CFrameWnd::WindowProc(nMsg, wParam, lParam);
    }
};
} // namespace

TEST_F(BarsTest, BarListMenu)
{
    // An MFC frame deletes itself when its window is destroyed, so the pointer is simply
    // overwritten. TearDown then destroys the replacement.
    m_pFrame->DestroyWindow();
    m_pFrame = new CMenuFrame;
    ASSERT_TRUE(m_pFrame->Create(NULL, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 840, 640)));
    // The frame registers under a command profile, as the main frame does.
    UxCommandManager()->AddProfile("BarsTest");
    ASSERT_TRUE(UxCommandManager()->AttachWindow("BarsTest", m_pFrame->m_hWnd));
    CTestResizableBar* r[4];
    const char* names[4] = {"一", "二", "", "三"};
    for (int i = 0; i < 4; i++)
    {
        r[i] = Own(new CTestResizableBar);
        ASSERT_TRUE(r[i]->CreateIn(m_pFrame, names[i], 0x1800 + i));
    }
    CTestFixedBar* f1 = Own(new CTestFixedBar);
    CTestFixedBar* f2 = Own(new CTestFixedBar(true));
    ASSERT_TRUE(f1->CreateIn(m_pFrame, "工具", 0x1810));
    ASSERT_TRUE(f2->CreateIn(m_pFrame, "菜单栏", 0x1811));
    // Fixed bars first in the list of bars.
    CArray<CUxControlBar*, CUxControlBar*>& all = UxGlobals::AllBars();
    for (CUxControlBar* p : {(CUxControlBar*)f2, (CUxControlBar*)f1})
    {
        for (INT_PTR i = 0; i < all.GetSize(); i++)
            if (all[i] == p)
            {
                all.RemoveAt(i);
                break;
            }
        // Each bar goes in at index 0, so the one handled last ends up first: f2, then f1, gives
        // the order f1, f2, followed by the resizable bars.
        all.InsertAt(0, p);
    }
    g_nPreAnswer = 0;
    g_nNotifications = 0;
    CUxPopupMenuWnd menu;
    ASSERT_TRUE(menu.MakeRootMenu(m_pFrame->m_hWnd));
    EXPECT_TRUE(BuildControlBarsMenu(m_pFrame, &menu, UXPMC_BAR_CLIENT, r[0], WM_RBUTTONUP, r[0]));
    EXPECT_EQ(g_nNotifications, 2);
    // Six bars exist, but the one with an empty name gets no entry. Two fixed bars, one separator
    // and three named resizable bars make 6.
    ASSERT_EQ(menu.GetItemCount(), 6);
    const char* expected[6] = {"工具", "菜单栏", NULL, "一", "二", "三"};
    for (int i = 0; i < 6; i++)
    {
        if (expected[i] == NULL)
            EXPECT_TRUE(menu.GetItem(i)->IsSeparator());
        else
            EXPECT_STREQ(menu.GetItemText(i), expected[i]) << i;
    }
    // A receiver that fills the menu keeps it, only the separators cleaned.
    g_nPreAnswer = 1;
    CUxPopupMenuWnd own;
    ASSERT_TRUE(own.MakeRootMenu(m_pFrame->m_hWnd));
    EXPECT_TRUE(BuildControlBarsMenu(m_pFrame, &own, UXPMC_BAR_CLIENT, r[0], WM_RBUTTONUP, r[0]));
    ASSERT_EQ(own.GetItemCount(), 2);
    EXPECT_TRUE(own.GetItem(0)->IsSeparator());
    EXPECT_EQ(own.GetItemCommandId(1), 0x1999);
    g_nPreAnswer = 0;
    UxCommandManager()->DetachWindow(m_pFrame->m_hWnd);
}

TEST_F(BarsTest, SysColorChangeReachesTheManagersOnce)
{
    class CCountingLook : public CUxPaintManagerOffice2003
    {
    public:
        int* pCount;
        virtual void OnSysColorChange() { (*pCount)++; CUxPaintManagerOffice2003::OnSysColorChange(); }
    };
    int nCount = 0;
    CCountingLook* pLook = new CCountingLook;
    // The counter must be set before the look is installed, since OnSysColorChange writes through
    // this pointer. It points to a local variable, so the look must also be uninstalled before the
    // test returns.
    pLook->pCount = &nCount;
    CUxPaintManagerPtr::Instance().InstallPaintManager(pLook);
    for (int i = 0; i < 10; i++)
    {
        CTestResizableBar* p = Own(new CTestResizableBar);
        ASSERT_TRUE(p->CreateIn(m_pFrame, "条", 0x1900 + i));
        SideBar(m_pFrame, 59420)->DockControlBar(p);
    }
    // The message goes to the frame's descendants at all depths, so ten bars and their edit
    // controls receive it, yet the look may be told only once.
    m_pFrame->SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
    EXPECT_EQ(nCount, 1);
    CUxPaintManagerPtr::Instance().InstallPaintManager(NULL);
}

TEST_F(BarsTest, CaptionButtonTipsAndTheCaptionMenu)
{
    m_pFrame->DestroyWindow();
    m_pFrame = new CMenuFrame;
    ASSERT_TRUE(m_pFrame->Create(NULL, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 840, 640)));
    CTestResizableBar* pBar = NewBar("提示", 0x1a01);
    ASSERT_TRUE(pBar != NULL);
    SideBar(m_pFrame, 59419)->DockControlBar(pBar);
    m_pFrame->RecalcLayout();
    const struct { int nButton; const char* pszTip; } tips[] = {
        {0, "\xB9\xD8\xB1\xD5"},               // 关闭
        {1, "\xC5\xE4\xD6\xC3..."},            // 配置...
    };
    for (const auto& t : tips)
    {
        TOOLINFO ti;
        memset(&ti, 0, sizeof(ti));
        EXPECT_EQ(pBar->GetNcButton(t.nButton)->OnToolHitTest(CPoint(0, 0), &ti), 0x1a01);
        // LPSTR_TEXTCALLBACK is a marker value, not a string; comparing or freeing it would crash,
        // so the test stops here if it is found.
        ASSERT_NE(ti.lpszText, LPSTR_TEXTCALLBACK);
        EXPECT_STREQ(ti.lpszText, t.pszTip);
        // The hit test hands over a heap copy of the tip text, which the caller has to release
        // with free.
        free(ti.lpszText);
    }
    // The caption menu holds the sub-menu "显示/隐藏" of the frame's bars.
    CUxBarNcAreaButton* pMenu = pBar->GetNcButton(1);
    // This button is hidden on such a bar, so it is given a rectangle by hand to let the click at
    // (6, 6) fall inside it.
    pMenu->m_rc.SetRect(0, 0, 12, 12);
    g_strCaptionMenuItem.Empty();
    EXPECT_TRUE(pMenu->OnClick(CPoint(6, 6)));
    EXPECT_STREQ(g_strCaptionMenuItem, "\xCF\xD4\xCA\xBE/\xD2\xFE\xB2\xD8");
    // OnClick returns with the menu still open, so it is closed and the remaining messages are
    // handled before the frame goes away.
    CancelMenuTracking();
    Pump();
}

TEST_F(BarsTest, RingsAreInsertedAndRowsPlaced)
{
    CTestResizableBar* a = NewBar("A", 0x1c01);
    CTestResizableBar* b = NewBar("B", 0x1c02);
    CTestResizableBar* c = NewBar("C", 0x1c03);
    ASSERT_TRUE(a != NULL && b != NULL && c != NULL);
    ASSERT_EQ(CUxDockBar::CreateInnerRing(m_pFrame), 1);
    // Ring 1 is empty on every side: nothing is inserted.
    EXPECT_EQ(CUxDockBar::InsertRing(m_pFrame, 1), -1);
    CUxDockBar* pRing1 = CUxDockBar::FindRingBar(m_pFrame, 1, 59422, FALSE);
    pRing1->DockControlBar(a);
    // Ring 1 now holds a bar, so a new ring takes number 1 and the old one moves inwards to 2. The
    // old object keeps its bar, and the new one is linked between it and the outermost dock bar.
    EXPECT_EQ(CUxDockBar::InsertRing(m_pFrame, 1), 1);
    EXPECT_EQ(pRing1->m_nRing, 2);
    CUxDockBar* pNew = CUxDockBar::FindRingBar(m_pFrame, 1, 59422, FALSE);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_pRingInner, pRing1);
    EXPECT_EQ(pNew->m_pRingOuter, SideBar(m_pFrame, 59422));
    EXPECT_EQ(pNew->GetSideBar(59419, FALSE)->m_nRing, 1);
    // New rows before and after a neighbour, and the inner side's first row.
    pRing1->DockBarInNewRow(b, a, TRUE);
    pRing1->DockBarAsRow(c, TRUE);
    // The row of a starts as NULL, a, NULL. Placing b before it gives NULL, b, NULL, a, NULL, and
    // c as the first row adds two more entries: three bars and four NULLs make 7.
    const void* expected[] = {NULL, c, NULL, b, NULL, a, NULL};
    ASSERT_EQ(pRing1->m_arrBars.GetSize(), 7);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(pRing1->m_arrBars[i], expected[i]) << i;
}
