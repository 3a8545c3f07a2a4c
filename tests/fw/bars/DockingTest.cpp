// Control bars in a frame: the toolbar from its resource, the status bar's
// panes, the dialog bars, docking into rows, floating and docking back,
// dragging with the mouse, and the saved layout.
#include "BarsTestApp.h"

namespace {

class Docking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp().m_nMessageBoxes = 0;
        m_pFrame = CBarsFrame::Make(RUNTIME_CLASS(CBarsView));
        ASSERT_NE(m_pFrame, nullptr);
    }
    void TearDown() override
    {
        DestroyFrame(m_pFrame);
    }
    CDockBar* DockBar(UINT nID) { return (CDockBar*)m_pFrame->GetControlBar(nID); }
    CRect ClientRectOf(CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        m_pFrame->ScreenToClient(&rc);
        return rc;
    }
    CBarsFrame* m_pFrame = nullptr;
};

const UINT TB = AFX_IDW_TOOLBAR;

} // namespace

TEST_F(Docking, ToolBarComesFromItsResource)
{
    CToolBar& tb = m_pFrame->m_wndToolBar;
    ASSERT_EQ(tb.GetToolBarCtrl().GetButtonCount(), 5);
    EXPECT_EQ(tb.GetItemID(0), (UINT)ID_CMD_BUY);
    EXPECT_EQ(tb.GetItemID(2), (UINT)ID_SEPARATOR);
    EXPECT_EQ(tb.CommandToIndex(ID_CMD_CHART), 3);
    EXPECT_EQ(tb.CommandToIndex(4711), -1);
    EXPECT_EQ(tb.GetButtonStyle(2) & 0xFFFF, (UINT)TBBS_SEPARATOR);
    EXPECT_EQ(tb.m_sizeImage, CSize(16, 15));
    EXPECT_EQ(tb.m_sizeButton, CSize(23, 22));
    EXPECT_NE(tb.m_hbmImageWell, (HBITMAP)NULL);
    // The true-colour picture's grey ground became the button face (the
    // colour the toolbar leaves transparent); its colours stayed.
    HDC hMem = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, tb.m_hbmImageWell);
    EXPECT_EQ(::GetSysColor(COLOR_3DFACE), ::GetPixel(hMem, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(hMem, 2, 2));
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);

    UINT nID, nStyle;
    int iImage;
    tb.GetButtonInfo(3, nID, nStyle, iImage);
    EXPECT_EQ(nID, (UINT)ID_CMD_CHART);
    EXPECT_EQ(iImage, 2);   // images skip the separator
    tb.SetButtonInfo(3, ID_CMD_CHART, TBBS_CHECKBOX, 3);
    tb.GetButtonInfo(3, nID, nStyle, iImage);
    EXPECT_EQ(iImage, 3);
    EXPECT_EQ(nStyle & 0xFFFF, (UINT)TBBS_CHECKBOX);

    EXPECT_TRUE(tb.SetButtonText(0, "买入"));
    EXPECT_EQ(tb.GetButtonText(0), CString("买入"));

    CRect rc0, rc1;
    tb.GetItemRect(0, &rc0);
    tb.GetItemRect(1, &rc1);
    EXPECT_GT(rc0.Width(), 0);
    EXPECT_LE(rc0.right, rc1.left);

    // A toolbar resource of an unknown version is refused.
    CToolBar bad;
    ASSERT_TRUE(bad.Create(m_pFrame, WS_CHILD | CBRS_TOP, 0xE840));
    EXPECT_FALSE(bad.LoadToolBar(IDR_BADTOOLBAR));
    EXPECT_FALSE(bad.LoadToolBar(4711));
    bad.DestroyWindow();
}

TEST_F(Docking, ButtonsFollowTheUpdateHandlers)
{
    CToolBar& tb = m_pFrame->m_wndToolBar;
    tb.SendMessage(WM_IDLEUPDATECMDUI, TRUE);

    struct { UINT nID; BOOL bEnabled; BOOL bChecked; } cases[] = {
        { ID_CMD_BUY, TRUE, FALSE },         // a command handler
        { ID_CMD_SELL, FALSE, FALSE },       // disabled by its update handler
        { ID_CMD_CHART, TRUE, TRUE },        // checked by its update handler
        { ID_CMD_NOHANDLER, FALSE, FALSE },  // no handler at all
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nID);
        EXPECT_EQ(tb.GetToolBarCtrl().IsButtonEnabled(c.nID) != 0, c.bEnabled != 0);
        EXPECT_EQ(tb.GetToolBarCtrl().IsButtonChecked(c.nID) != 0, c.bChecked != 0);
        UINT nStyle = tb.GetButtonStyle(tb.CommandToIndex(c.nID));
        EXPECT_EQ((nStyle & TBBS_DISABLED) == 0, c.bEnabled != 0);
    }

    // The dialog bars' buttons follow the same handlers.
    m_pFrame->m_wndBar2.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_pFrame->m_wndBar2, ID_CMD_SELL)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_pFrame->m_wndBar2, ID_CMD_NOHANDLER)));

    // A toolbar button's command reaches the frame.
    int nBuy = m_pFrame->m_nBuy;
    tb.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_BUY, BN_CLICKED), (LPARAM)tb.m_hWnd);
    ::SendMessage(m_pFrame->m_wndBar1, WM_COMMAND, MAKEWPARAM(ID_CMD_BUY, BN_CLICKED),
                  (LPARAM)::GetDlgItem(m_pFrame->m_wndBar1, ID_CMD_BUY));
    EXPECT_EQ(m_pFrame->m_nBuy, nBuy + 2);
}

TEST_F(Docking, StatusBarPanes)
{
    CStatusBar& sb = m_pFrame->m_wndStatusBar;
    ASSERT_EQ(sb.GetCount(), 4);
    EXPECT_EQ(sb.CommandToIndex(ID_INDICATOR_NUM), 2);
    EXPECT_EQ(sb.GetItemID(1), (UINT)ID_INDICATOR_CAPS);
    EXPECT_EQ(sb.GetPaneText(1), CString("大写"));
    EXPECT_TRUE(sb.GetPaneStyle(0) & SBPS_STRETCH);

    // The frame's message goes to the first pane.
    m_pFrame->SetMessageText("正在下载行情");
    EXPECT_EQ(sb.GetPaneText(0), CString("正在下载行情"));
    char sz[64] = "";
    sb.GetWindowText(sz, sizeof(sz));
    EXPECT_STREQ(sz, "正在下载行情");
    sb.SetPaneStyle(2, SBPS_NORMAL);
    EXPECT_TRUE(sb.SetPaneText(2, "深证"));
    EXPECT_EQ(sb.GetStatusBarCtrl().GetText(2), CString("深证"));
    // A disabled pane keeps its text but shows nothing.
    sb.SetPaneStyle(2, SBPS_DISABLED);
    EXPECT_EQ(sb.GetPaneText(2), CString("深证"));
    EXPECT_EQ(sb.GetStatusBarCtrl().GetText(2), CString(""));

    UINT nID, nStyle;
    int cx;
    sb.GetPaneInfo(3, nID, nStyle, cx);
    EXPECT_EQ(nID, (UINT)ID_INDICATOR_SCRL);
    sb.SetPaneInfo(3, nID, nStyle, 120);
    CRect rc3, rc2;
    sb.GetItemRect(3, &rc3);
    sb.GetItemRect(2, &rc2);
    EXPECT_GE(rc3.Width(), 120);
    EXPECT_LE(rc2.right, rc3.left);

    // The key indicators follow the keyboard (the frame's handlers).
    sb.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    BOOL bCaps = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    EXPECT_EQ((sb.GetPaneStyle(1) & SBPS_DISABLED) == 0, bCaps != 0);
    EXPECT_EQ(sb.GetStatusBarCtrl().GetText(1), CString(bCaps ? "大写" : ""));

    // A pane index out of range is the framework's exception.
    EXPECT_THROW(sb.GetPaneText(4), CInvalidArgException*);
}

TEST_F(Docking, BarsTakeTheirStripsAroundTheView)
{
    CRect rcClient;
    m_pFrame->GetClientRect(&rcClient);
    CRect rcTop = ClientRectOf(DockBar(AFX_IDW_DOCKBAR_TOP));
    CRect rcStatus = ClientRectOf(&m_pFrame->m_wndStatusBar);
    CRect rcView = ClientRectOf(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));

    // Three rows at the top: the toolbar and the two dialog bars.
    CRect rcTool = ClientRectOf(&m_pFrame->m_wndToolBar);
    CRect rcBar1 = ClientRectOf(&m_pFrame->m_wndBar1);
    CRect rcBar2 = ClientRectOf(&m_pFrame->m_wndBar2);
    EXPECT_EQ(rcTop.top, 0);
    EXPECT_LT(rcTool.top, rcBar1.top);
    EXPECT_LT(rcBar1.top, rcBar2.top);
    EXPECT_EQ(rcBar1.Height(), m_pFrame->m_wndBar1.m_sizeDefault.cy);
    EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
    EXPECT_EQ(rcStatus.Width(), rcClient.Width());
    // The view has the rest (its sunken edge included).
    EXPECT_EQ(rcView.top, rcTop.bottom);
    EXPECT_EQ(rcView.bottom, rcStatus.top);

    // Hiding a bar gives its room to the view.
    m_pFrame->ShowControlBar(&m_pFrame->m_wndBar2, FALSE, FALSE);
    CRect rcView2 = ClientRectOf(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(rcView2.top, rcView.top - rcBar2.Height() + AfxBarCyBorder2());
    EXPECT_FALSE(m_pFrame->m_wndBar2.IsVisible());

    // The View menu commands toggle the bars.
    m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(m_pFrame->m_wndStatusBar.IsWindowVisible());
    m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(m_pFrame->m_wndStatusBar.IsWindowVisible());
}

// A bar hidden while one of its controls has the keyboard focus hands the
// focus to the frame's view, at once or at the next layout; a bar without
// the focus leaves it where it is.
TEST_F(Docking, AHiddenBarGivesTheKeyboardFocusToTheView)
{
    CDialogBar& bar1 = m_pFrame->m_wndBar1;
    CWnd* pView = m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    CWnd* pEdit = bar1.GetDlgItem(IDC_BAR_EDIT);
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pEdit, nullptr);
    for (const BOOL bDelay : {FALSE, TRUE})
    {
        m_pFrame->ShowControlBar(&bar1, TRUE, FALSE);
        pEdit->SetFocus();
        ASSERT_EQ(pEdit->m_hWnd, ::GetFocus());
        m_pFrame->ShowControlBar(&bar1, FALSE, bDelay);
        PumpMessages();
        EXPECT_FALSE(bar1.IsWindowVisible()) << "delayed " << bDelay;
        EXPECT_EQ(pView->m_hWnd, ::GetFocus()) << "delayed " << bDelay;
    }
    m_pFrame->ShowControlBar(&bar1, TRUE, FALSE);
    pEdit->SetFocus();
    m_pFrame->ShowControlBar(&m_pFrame->m_wndBar2, FALSE, FALSE);
    EXPECT_FALSE(m_pFrame->m_wndBar2.IsWindowVisible());
    EXPECT_EQ(pEdit->m_hWnd, ::GetFocus());
}

TEST_F(Docking, DockLeftFloatAndDockBack)
{
    const UINT B1 = ID_BAR1, B2 = ID_BAR2;
    CDockBar* pTop = DockBar(AFX_IDW_DOCKBAR_TOP);
    CDockBar* pLeft = DockBar(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(pTop, nullptr);
    ASSERT_NE(pLeft, nullptr);
    EXPECT_EQ(RowsOf(pTop), (std::vector<UINT>{ 0, TB, 0, B1, 0, B2, 0 }));
    EXPECT_EQ(RowsOf(pLeft), (std::vector<UINT>{ 0 }));

    CDialogBar* pBar1 = &m_pFrame->m_wndBar1;
    m_pFrame->DockControlBar(pBar1, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(RowsOf(pTop), (std::vector<UINT>{ 0, TB, 0, B2, 0 }));
    EXPECT_EQ(RowsOf(pLeft), (std::vector<UINT>{ 0, B1, 0 }));
    EXPECT_EQ(pBar1->m_pDockBar, pLeft);
    EXPECT_EQ(pBar1->GetBarStyle() & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_LEFT);
    m_pFrame->RecalcLayout();
    // Bars overlap the dock bar's edge by the border.
    EXPECT_EQ(ClientRectOf(pBar1).left, -AfxBarCxBorder2());
    EXPECT_EQ(ClientRectOf(pBar1).Width(), pBar1->m_sizeDefault.cx);

    // Floating leaves the bar's place kept on the left.
    m_pFrame->FloatControlBar(pBar1, CPoint(300, 300));
    EXPECT_TRUE(pBar1->IsFloating());
    EXPECT_EQ(RowsOf(pLeft), (std::vector<UINT>{ 0, B1 | 0x10000, 0 }));
    CFrameWnd* pMini = pBar1->GetParentFrame();
    ASSERT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_EQ(RowsOf(&((CMiniDockFrameWnd*)pMini)->m_wndDockBar), (std::vector<UINT>{ 0, B1, 0 }));
    EXPECT_TRUE(pMini->IsWindowVisible());
    EXPECT_EQ(pBar1->GetDockingFrame(), m_pFrame);
    HWND hWndMini = pMini->m_hWnd;
    char szTitle[32] = "";
    ::GetWindowText(hWndMini, szTitle, sizeof(szTitle));
    EXPECT_STREQ(szTitle, "委托");

    // Docking back goes to the kept place; the mini frame goes.
    pBar1->m_pDockContext->ToggleDocking();
    PumpMessages();
    EXPECT_FALSE(pBar1->IsFloating());
    EXPECT_EQ(RowsOf(pLeft), (std::vector<UINT>{ 0, B1, 0 }));
    EXPECT_FALSE(::IsWindow(hWndMini));

    // Hidden, a docked bar keeps its entry; its row takes no room. The
    // change waits for the next layout.
    m_pFrame->ShowControlBar(pBar1, FALSE, TRUE);
    EXPECT_TRUE(pBar1->IsWindowVisible());
    EXPECT_FALSE(pBar1->IsVisible());
    PumpMessages();
    EXPECT_FALSE(pBar1->IsWindowVisible());
    EXPECT_EQ(RowsOf(pLeft), (std::vector<UINT>{ 0, B1, 0 }));
    EXPECT_EQ(ClientRectOf(pLeft).Width(), 0);

    // A floating bar hidden and shown later takes its mini frame along.
    m_pFrame->ShowControlBar(pBar1, TRUE, FALSE);
    m_pFrame->FloatControlBar(pBar1, CPoint(200, 200));
    pMini = pBar1->GetParentFrame();
    m_pFrame->ShowControlBar(pBar1, FALSE, TRUE);
    PumpMessages();
    EXPECT_FALSE(pMini->IsWindowVisible());
    m_pFrame->ShowControlBar(pBar1, TRUE, TRUE);
    PumpMessages();
    EXPECT_TRUE(pMini->IsWindowVisible());
    EXPECT_TRUE(pBar1->IsWindowVisible());
}

TEST_F(Docking, DraggingWithTheMouseDocksAndFloats)
{
    CToolBar* pTool = &m_pFrame->m_wndToolBar;
    CRect rcTool;
    pTool->GetWindowRect(&rcTool);
    CRect rcClient;
    m_pFrame->GetClientRect(&rcClient);
    m_pFrame->ClientToScreen(&rcClient);

    // Grabbed near its left end, dropped on the frame's left edge.
    CPoint ptGrab(rcTool.left + 3, rcTool.top + 4);
    CPoint ptDrop(rcClient.left + 2, rcClient.top + rcClient.Height() / 2);
    auto PostMouse = [&](UINT msg, CPoint ptScreen) {
        CPoint pt = ptScreen;
        pTool->ScreenToClient(&pt);
        pTool->PostMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    };
    PostMouse(WM_MOUSEMOVE, CPoint(ptGrab.x + 20, ptGrab.y + 100));
    PostMouse(WM_MOUSEMOVE, ptDrop);
    PostMouse(WM_LBUTTONUP, ptDrop);
    pTool->m_pDockContext->StartDrag(ptGrab);
    PumpMessages();
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
    EXPECT_EQ(pTool->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(pTool->m_pDockContext->m_uMRUDockID, (UINT)AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(RowsOf(DockBar(AFX_IDW_DOCKBAR_LEFT)), (std::vector<UINT>{ 0, TB, 0 }));
    m_pFrame->RecalcLayout();
    CRect rcNow = ClientRectOf(pTool);
    EXPECT_EQ(rcNow.left, -AfxBarCxBorder2());
    EXPECT_GT(rcNow.Height(), rcNow.Width());   // the buttons stand in a column

    // Dropped in the middle of the view it floats there.
    pTool->GetWindowRect(&rcTool);
    ptGrab = CPoint(rcTool.left + 4, rcTool.top + 3);
    CPoint ptFloat(rcClient.left + 400, rcClient.top + 300);
    PostMouse(WM_MOUSEMOVE, ptFloat);
    PostMouse(WM_LBUTTONUP, ptFloat);
    pTool->m_pDockContext->StartDrag(ptGrab);
    PumpMessages();
    EXPECT_TRUE(pTool->IsFloating());
    EXPECT_EQ(RowsOf(DockBar(AFX_IDW_DOCKBAR_LEFT)), (std::vector<UINT>{ 0, TB | 0x10000, 0 }));

    // Escape cancels a drag: nothing moves.
    pTool->GetWindowRect(&rcTool);
    CPoint ptStart(rcTool.left + 4, rcTool.top + 4);
    PostMouse(WM_MOUSEMOVE, ptDrop);
    pTool->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    pTool->m_pDockContext->StartDrag(ptStart);
    PumpMessages();
    EXPECT_TRUE(pTool->IsFloating());
}

TEST_F(Docking, SavedLayoutComesBackInANewFrame)
{
    char szPath[MAX_PATH];
    ::GetTempPath(MAX_PATH, szPath);
    lstrcat(szPath, "BarsTestLayout.ini");
    ::DeleteFile(szPath);
    TestApp().UseProfileFile(szPath);

    // Toolbar at the left, first dialog bar floating, status bar hidden.
    m_pFrame->DockControlBar(&m_pFrame->m_wndToolBar, AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->FloatControlBar(&m_pFrame->m_wndBar1, CPoint(320, 260));
    m_pFrame->ShowControlBar(&m_pFrame->m_wndStatusBar, FALSE, FALSE);
    PumpMessages();
    m_pFrame->SaveBarState("行情布局");

    EXPECT_GT((int)TestApp().GetProfileInt("行情布局-Summary", "Bars", 0), 0);
    EXPECT_EQ((int)TestApp().GetProfileInt("行情布局-Summary", "ScreenCX", 0), ::GetSystemMetrics(SM_CXSCREEN));

    DestroyFrame(m_pFrame);
    m_pFrame = CBarsFrame::Make(RUNTIME_CLASS(CBarsView));
    ASSERT_NE(m_pFrame, nullptr);
    m_pFrame->LoadBarState("行情布局");
    PumpMessages();

    EXPECT_EQ(RowsOf(DockBar(AFX_IDW_DOCKBAR_LEFT)), (std::vector<UINT>{ 0, TB, 0 }));
    // Docked elsewhere the toolbar left no place at the top; floating,
    // the dialog bar did.
    EXPECT_EQ(RowsOf(DockBar(AFX_IDW_DOCKBAR_TOP)),
              (std::vector<UINT>{ 0, ID_BAR1 | 0x10000, 0, ID_BAR2, 0 }));
    EXPECT_TRUE(m_pFrame->m_wndBar1.IsFloating());
    CRect rcMini;
    m_pFrame->m_wndBar1.GetParentFrame()->GetWindowRect(&rcMini);
    EXPECT_EQ(rcMini.TopLeft(), CPoint(320, 260));
    EXPECT_FALSE(m_pFrame->m_wndStatusBar.IsWindowVisible());
    EXPECT_TRUE(m_pFrame->m_wndToolBar.IsWindowVisible());

    // An empty profile changes nothing.
    m_pFrame->LoadBarState("没有保存");
    PumpMessages();
    EXPECT_EQ(RowsOf(DockBar(AFX_IDW_DOCKBAR_LEFT)), (std::vector<UINT>{ 0, TB, 0 }));
    ::DeleteFile(szPath);
}

// A bar destroyed while its frame stays leaves its dock bar's row (the dock
// bar would otherwise lay out a window that is gone); a floating bar that
// goes takes its mini frame along, and a mini frame that goes leaves none
// of its bars pointing at its dock bar.
TEST_F(Docking, DestroyedBarsLeaveTheirRows)
{
    const UINT B1 = ID_BAR1, B2 = ID_BAR2;
    CDockBar* pTop = DockBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(pTop, nullptr);
    ASSERT_EQ(RowsOf(pTop), (std::vector<UINT>{ 0, TB, 0, B1, 0, B2, 0 }));

    m_pFrame->m_wndBar1.DestroyWindow();
    EXPECT_EQ(RowsOf(pTop), (std::vector<UINT>{ 0, TB, 0, B2, 0 }));
    EXPECT_EQ(m_pFrame->m_wndBar1.m_pDockBar, nullptr);
    m_pFrame->RecalcLayout();

    CDialogBar* pBar2 = &m_pFrame->m_wndBar2;
    m_pFrame->FloatControlBar(pBar2, CPoint(300, 300));
    CFrameWnd* pMini = pBar2->GetParentFrame();
    ASSERT_TRUE(pMini != NULL && pMini != m_pFrame);
    HWND hMini = pMini->m_hWnd;
    pMini->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hMini));
    EXPECT_EQ(pBar2->m_pDockBar, nullptr) << "the mini frame's dock bar is gone";
    m_pFrame->RecalcLayout();
    EXPECT_EQ(RowsOf(pTop), (std::vector<UINT>{ 0, TB, 0, B2 | 0x10000, 0 })) << "the kept place stays";
}

// A dock bar whose window goes keeps no pointer to the bars that went with
// it: one that deletes itself with its window is gone before the dock bar's
// object is, which must not reach it.
TEST_F(Docking, ADockBarThatGoesKeepsNoneOfItsBars)
{
    CDockBar dock;
    dock.m_bAutoDelete = FALSE;
    ASSERT_TRUE(dock.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE8F0));
    CToolBar* pBar = new CToolBar;
    ASSERT_TRUE(pBar->Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE8F1));
    pBar->m_bAutoDelete = TRUE;
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(pBar, &dock);
    ASSERT_EQ(pBar->m_pDockBar, &dock);
    const void* pGone = pBar;

    dock.DestroyWindow();   // the toolbar, its child, goes and deletes itself
    for (INT_PTR i = 0; i < dock.m_arrBars.GetSize(); i++)
        EXPECT_NE(dock.m_arrBars[i], pGone) << "entry " << i;
    EXPECT_EQ(dock.GetDockedCount(), 0);
}
