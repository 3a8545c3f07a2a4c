// The resizable dialog: anchors through real resizes, the minimum size,
// the grip, the saved position, the library's system menu from Alt+Space,
// and the themed background brush of the control-colour messages.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "ResizableTestRes.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxResizableDialog.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/theme/UxPopupMenuSite.h"

UX_TEST_APP()

namespace {

using namespace UxInput;

// SetUp gives each test a fresh dialog, placed at (40, 40) with menu animation off, and records
// its window rectangle in m_rcFirst before the test resizes it. SetClientSize drives the layout;
// ChildRect and ClientSize read the result in client coordinates, so that distances to the edges
// can be subtracted directly.
class ResizableDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_NONE);
        m_pDlg = new CUxResizableDialog(IDD_RESIZABLE);
        // A failure here ends SetUp and skips the test body, but TearDown still runs, so it has to
        // cope with a dialog that has no window.
        ASSERT_TRUE(m_pDlg->Create(IDD_RESIZABLE));
        m_pDlg->SetWindowPos(NULL, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_pDlg->ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_pDlg->GetSafeHwnd());
        Pump();
        m_pDlg->GetWindowRect(&m_rcFirst);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave its menu open; it is closed before
        // its owner window goes.
        CancelMenuTracking();
        // The saved position test destroys the window itself, so the handle can be NULL by now
        // while the object still has to be deleted.
        if (m_pDlg->GetSafeHwnd() != NULL)
            m_pDlg->DestroyWindow();
        delete m_pDlg;
        // The setting is static and outlives the fixture, so the tests that follow would otherwise
        // run without animation.
        CUxPopupMenuWnd::SetDefaultMenuAnimation(UXANIM_FADE);
        Pump();
    }
    // Resizes the dialog so that its client area is cx by cy.
    void SetClientSize(int cx, int cy)
    {
        // SetWindowPos takes the outer size, so the frame (window minus client) is added: with a
        // 316 wide window around a 300 wide client, asking for 420 passes 436.
        CRect rcWindow, rcClient;
        m_pDlg->GetWindowRect(&rcWindow);
        m_pDlg->GetClientRect(&rcClient);
        m_pDlg->SetWindowPos(NULL, 0, 0, cx + rcWindow.Width() - rcClient.Width(),
            cy + rcWindow.Height() - rcClient.Height(), SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    // The control must exist, because the result of GetDlgItem is used directly.
    CRect ChildRect(UINT nID)
    {
        CRect rc;
        m_pDlg->GetDlgItem(nID)->GetWindowRect(&rc);
        m_pDlg->ScreenToClient(&rc);
        return rc;
    }
    CSize ClientSize()
    {
        CRect rc;
        m_pDlg->GetClientRect(&rc);
        return rc.Size();
    }

    CUxResizableDialog* m_pDlg = NULL;
    CRect m_rcFirst;
};

} // namespace

TEST_F(ResizableDialogTest, AnchoredControlsKeepTheirDistances)
{
    ASSERT_TRUE(m_pDlg->AddAnchor(IDC_FILL, AnchorLeftTop, AnchorRightBottom));
    ASSERT_TRUE(m_pDlg->AddAnchor(IDC_CORNER, AnchorRightBottom));
    ASSERT_TRUE(m_pDlg->AddAnchor(IDC_BOTTOM, AnchorLeftBottom, AnchorRightBottom));
    EXPECT_FALSE(m_pDlg->AddAnchor(IDC_LABEL, AnchorNone, AnchorRightBottom));
    EXPECT_FALSE(m_pDlg->AddAnchor(9999u, AnchorLeftTop));
    const CSize size0 = ClientSize();
    const CRect rcFill0 = ChildRect(IDC_FILL), rcCorner0 = ChildRect(IDC_CORNER), rcBottom0 = ChildRect(IDC_BOTTOM);
    SetClientSize(size0.cx + 120, size0.cy + 70);
    const CSize size1 = ClientSize();
    // Fatal, because the distances below mean nothing if the window did not take the requested
    // size.
    ASSERT_EQ(size1, CSize(size0.cx + 120, size0.cy + 70));
    const CRect rcFill = ChildRect(IDC_FILL), rcCorner = ChildRect(IDC_CORNER), rcBottom = ChildRect(IDC_BOTTOM);
    // all four distances
    EXPECT_EQ(rcFill.left, rcFill0.left);
    EXPECT_EQ(rcFill.top, rcFill0.top);
    // Measured from the far edge: if the client grows from 300 to 420, a control that ended at 290
    // must end at 410, still 10 away.
    EXPECT_EQ(size1.cx - rcFill.right, size0.cx - rcFill0.right);
    EXPECT_EQ(size1.cy - rcFill.bottom, size0.cy - rcFill0.bottom);
    // size and the right and bottom distances
    EXPECT_EQ(rcCorner.Size(), rcCorner0.Size());
    EXPECT_EQ(size1.cx - rcCorner.right, size0.cx - rcCorner0.right);
    EXPECT_EQ(size1.cy - rcCorner.bottom, size0.cy - rcCorner0.bottom);
    // stretched across, kept at the bottom
    EXPECT_EQ(rcBottom.Height(), rcBottom0.Height());
    // The left edge stays with the left side and the right edge follows the right side, so the
    // width takes up the whole 120.
    EXPECT_EQ(rcBottom.Width(), rcBottom0.Width() + 120);
    EXPECT_EQ(size1.cy - rcBottom.bottom, size0.cy - rcBottom0.bottom);
    // a destroyed child leaves the anchors at the next layout
    const size_t nBefore = m_pDlg->GetAnchorCount();
    m_pDlg->GetDlgItem(IDC_BOTTOM)->DestroyWindow();
    // The size differs from the current one, so that the dialog really gets a size change and lays
    // out again.
    SetClientSize(size0.cx + 60, size0.cy + 30);
    EXPECT_EQ(m_pDlg->GetAnchorCount(), nBefore - 1);
}

TEST_F(ResizableDialogTest, AHalfAnchorStoresATruncatedOffsetAndLaysOutRounded)
{
    // The width has to be odd: half of 201 is 100.5, and only such a fraction shows the difference
    // between truncating and rounding.
    SetClientSize(201, ClientSize().cy);
    ASSERT_EQ(ClientSize().cx, 201);
    CWnd* pHalf = m_pDlg->GetDlgItem(IDC_HALF);
    const CRect rc = ChildRect(IDC_HALF);
    pHalf->MoveWindow(30, rc.top, rc.Width(), rc.Height());
    ASSERT_TRUE(m_pDlg->AddAnchor(IDC_HALF, CSize(50, 0)));
    const UxAnchorRecord* p = m_pDlg->GetAnchor(pHalf->GetSafeHwnd());
    ASSERT_NE(p, (const UxAnchorRecord*)NULL);
    // 30 - 100.5 is -70.5, which truncates to -70; rounding the half up to 101 first would give
    // -71.
    EXPECT_EQ(p->nLeftTopOffsetX, -70);
    SetClientSize(301, ClientSize().cy);
    ASSERT_EQ(ClientSize().cx, 301);
    // Half of 301 is 150.5, rounded to 151, and 151 - 70 is 81. A truncated half would put the
    // control at 80.
    EXPECT_EQ(ChildRect(IDC_HALF).left, 81);
    EXPECT_EQ(ChildRect(IDC_HALF).Width(), rc.Width());
}

TEST_F(ResizableDialogTest, NeverSmallerThanAtItsFirstSize)
{
    // The size is set by code and not by dragging, so the minimum has to hold for SetWindowPos as
    // well.
    m_pDlg->SetWindowPos(NULL, 0, 0, m_rcFirst.Width() / 2, m_rcFirst.Height() / 2, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    CRect rc;
    m_pDlg->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), m_rcFirst.Size());
    EXPECT_EQ(m_pDlg->GetMinTrackSize(), m_rcFirst.Size());
}

TEST_F(ResizableDialogTest, TheGripSquareAnswersBottomRight)
{
    ASSERT_TRUE(m_pDlg->IsSizeGripShown());
    CRect rcClient;
    m_pDlg->GetClientRect(&rcClient);
    const CRect rcGrip = m_pDlg->GetGripRect();
    EXPECT_EQ(rcGrip, CRect(rcClient.right - ::GetSystemMetrics(SM_CXVSCROLL),
        rcClient.bottom - ::GetSystemMetrics(SM_CYHSCROLL), rcClient.right, rcClient.bottom));
    // The right and bottom of a rectangle lie outside it, so the last grip pixel is (right - 1,
    // bottom - 1). The top left corner belongs to the grip, and the pixel column to its left no
    // longer does.
    struct Case
    {
        CPoint pt;
        bool bGrip;
    } cases[] = {{CPoint(rcGrip.right - 1, rcGrip.bottom - 1), true}, {rcGrip.TopLeft(), true},
        {CPoint(rcGrip.left - 1, rcGrip.bottom - 1), false}, {CPoint(5, 5), false}};
    for (const Case& c : cases)
    {
        CPoint pt(c.pt);
        m_pDlg->ClientToScreen(&pt);
        // WM_NCHITTEST carries screen coordinates, hence the conversion above. The answer
        // HTBOTTOMRIGHT is what makes Windows size the window from that corner.
        const LRESULT nHit = m_pDlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(nHit == HTBOTTOMRIGHT, c.bGrip) << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(ResizableDialogTest, TheSavedPositionNeedsAllSixNumbers)
{
    CWinApp* pApp = AfxGetApp();
    ASSERT_TRUE(pApp->WriteProfileString("可调对话框", "位置", "10,20,410,320,1"));
    m_pDlg->EnableSaveRestore("可调对话框", "位置", true);
    EXPECT_TRUE(m_pDlg->IsWindowVisible()) << "five numbers change nothing";
    CRect rc;
    m_pDlg->GetWindowRect(&rc);
    // Still where SetUp put it, so the incomplete string was dropped as a whole and its first four
    // numbers were not used.
    EXPECT_EQ(rc, CRect(40, 40, 40 + m_rcFirst.Width(), 40 + m_rcFirst.Height()));

    ASSERT_TRUE(pApp->WriteProfileString("可调对话框", "位置", "10,20,410,320,1,0"));
    // Loading the complete string leaves the window hidden, so its visibility tells whether the
    // numbers were accepted.
    m_pDlg->LoadWindowRect(true);
    EXPECT_FALSE(m_pDlg->IsWindowVisible());
    WINDOWPLACEMENT wp = {sizeof(wp)};
    // The stored numbers are compared with the placement's normal rectangle, which can be read
    // while the window is hidden.
    ASSERT_TRUE(::GetWindowPlacement(m_pDlg->GetSafeHwnd(), &wp));
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 410, 320));

    // destroying the window writes its position back
    m_pDlg->ShowWindow(SW_SHOW);
    // SetWindowPos takes a size but the string stores edges: 30 + 420 is 450 and 35 + 330 is 365.
    m_pDlg->SetWindowPos(NULL, 30, 35, 420, 330, SWP_NOZORDER);
    m_pDlg->DestroyWindow();
    EXPECT_EQ(pApp->GetProfileString("可调对话框", "位置"), CString("30,35,450,365,1,0"));
    // A NULL value deletes the entry, so that a later run does not find this position.
    pApp->WriteProfileString("可调对话框", "位置", NULL);
}

TEST_F(ResizableDialogTest, AltSpaceOpensTheLibrarySystemMenuWithTheFirstItemSelected)
{
    // the program's dialogs find the commands in their owner's profile; this
    // one has a profile of its own
    UxCommandManager()->AddProfile("ResizableTest", m_pDlg->GetSafeHwnd());
    // Keys go to the window with the focus, here a control, so the dialog has to act on Alt+Space
    // pressed in one of its children.
    m_pDlg->GetDlgItem(IDC_FILL)->SetFocus();
    Pump();
    // Space is pressed while Alt is held; the release of Alt that follows must not close the menu
    // again.
    RunInput({KeyDown(VK_MENU), Key(VK_SPACE), KeyUp(VK_MENU)});
    ASSERT_TRUE(IsMenuTracking());
    CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
    ASSERT_NE(pMenu, (CUxPopupMenuWnd*)NULL);
    EXPECT_GT(pMenu->GetItemCount(), 0);
    EXPECT_EQ(pMenu->GetCurrentItemIndex(), pMenu->FindNextSelectable(1));
    // Without this check the comparison above could also pass with no item selected and none
    // selectable.
    EXPECT_GE(pMenu->GetCurrentItemIndex(), 0);
    EXPECT_NE(m_pDlg->GetGripFlags() & UXGRIP_MENU_TRACKING, 0);
    // at the top left of the client area
    CRect rcMenu;
    pMenu->GetWindowRect(&rcMenu);
    CPoint ptClient(0, 0);
    m_pDlg->ClientToScreen(&ptClient);
    EXPECT_NEAR(rcMenu.top, ptClient.y, 2);
    CancelMenuTracking();
    Pump();
    // The profile is detached while the window handle still exists; TearDown destroys the window
    // afterwards.
    UxCommandManager()->DetachWindow(m_pDlg->GetSafeHwnd());
}

TEST_F(ResizableDialogTest, ControlColourMessagesGetTheLooksBrush)
{
    CClientDC dc(m_pDlg);
    // Sent directly, so that the reply can be examined without painting: the message passes a
    // device context and a window, and its result is the background brush.
    HBRUSH h1 = (HBRUSH)m_pDlg->SendMessage(WM_CTLCOLORDLG, (WPARAM)dc.GetSafeHdc(), (LPARAM)m_pDlg->GetSafeHwnd());
    ASSERT_NE(h1, (HBRUSH)NULL);
    LOGBRUSH lb;
    ASSERT_TRUE(::GetObject(h1, sizeof(lb), &lb));
    EXPECT_EQ(lb.lbColor, CUxPaintManagerPtr::Instance()->GetColor(1000));
    HBRUSH h2 = (HBRUSH)m_pDlg->SendMessage(WM_CTLCOLORDLG, (WPARAM)dc.GetSafeHdc(), (LPARAM)m_pDlg->GetSafeHwnd());
    EXPECT_EQ(h2, h1) << "the same colour keeps the brush";
    UxInstallLook(RUNTIME_CLASS(CUxPaintManager));
    // Both looks must differ in this colour, or the last check would also pass with the old brush.
    ASSERT_NE(CUxPaintManagerPtr::Instance()->GetColor(1000), lb.lbColor);
    HBRUSH h3 = (HBRUSH)m_pDlg->SendMessage(WM_CTLCOLORDLG, (WPARAM)dc.GetSafeHdc(), (LPARAM)m_pDlg->GetSafeHwnd());
    // The colour is compared and not the handle, because Windows can reuse the handle value of a
    // deleted brush for the new one.
    ASSERT_TRUE(::GetObject(h3, sizeof(lb), &lb));
    EXPECT_EQ(lb.lbColor, CUxPaintManagerPtr::Instance()->GetColor(1000));
}
