// The themed status bar in a test frame (no code of the program makes
// one): the background colour handed to the control once per change, the
// size grip, and its place as the frame's receiver of system changes.
#include "ToolbarFixture.h"
#include "uilib/docking/UxStatusControlBar.h"
#include "uilib/theme/UxPaintManagerXP.h"

using namespace UxInput;

namespace {

// Counts the background colours the bar hands to its control.
class CCountingStatusBar : public CUxStatusControlBar
{
public:
    int m_nSetBkColor = 0;

protected:
    // Counts before the base class acts on the message, so a colour that reaches the window is
    // counted even if it equals the last one.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == SB_SETBKCOLOR)
            m_nSetBkColor++;
        return CUxStatusControlBar::WindowProc(message, wParam, lParam);
    }
};

class StatusBarTest : public ToolbarTest
{
protected:
    // The status bar is a child of the frame, so the layout after its creation gives it its place
    // and Pump lets the posted messages run before a test looks at it. It is void because
    // ASSERT_TRUE leaves the function it stands in with a plain return.
    void MakeStatusBar()
    {
        ASSERT_TRUE(m_status.Create(m_pFrame));
        static const UINT kPanes[] = {ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(m_status.SetIndicators(kPanes, 2));
        m_status.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 80);
        m_pFrame->RecalcLayout();
        Pump();
    }
    void Repaint()
    {
        // RDW_UPDATENOW paints before the call returns, so whatever the paint sends or draws can
        // be checked right after.
        m_status.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
    }
    // The dark pixels at the bar's right end: the grip's glyph (the text is
    // smoothed, so its pixels are shades of the glyph colour).
    int GripPixels()
    {
        // GetPixel reads what is on the screen, so the bar is painted afresh before its pixels are
        // counted.
        Repaint();
        CRect rc;
        m_status.GetClientRect(&rc);
        // Only a strip as wide as a vertical scroll bar is searched, measured from the right edge,
        // so panes further left don't count.
        rc.left = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
        CClientDC dc(&m_status);
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
            {
                const COLORREF clr = dc.GetPixel(x, y);
                // All three channels must lie below 0xA0: a grey of 0x80 counts, a light face of
                // 0xF0 does not, and neither does pure blue, whose blue channel is 0xFF.
                n += GetRValue(clr) < 0xA0 && GetGValue(clr) < 0xA0 && GetBValue(clr) < 0xA0 ? 1 : 0;
            }
        return n;
    }
    // The status bar is a member here and not in m_bars, so the base class doesn't destroy its
    // window. That must happen first, while the parent frame still exists; the handle is NULL if a
    // test never made the bar.
    void TearDown() override
    {
        if (m_status.GetSafeHwnd() != NULL)
            m_status.DestroyWindow();
        ToolbarTest::TearDown();
    }
    CCountingStatusBar m_status;
};

} // namespace

TEST_F(StatusBarTest, OneBackgroundColourPerChangeOfTheLook)
{
    MakeStatusBar();
    const COLORREF clrOffice = CUxPaintManagerPtr::Instance()->GetColor(1000);
    EXPECT_EQ(m_status.m_clrLastBk, clrOffice);
    // Making the bar has already handed over a first colour, so the count starts again from zero.
    m_status.m_nSetBkColor = 0;
    Repaint();
    Repaint();
    EXPECT_EQ(m_status.m_nSetBkColor, 0) << "no change, nothing sent";
    UxInstallLook(RUNTIME_CLASS(CUxPaintManager));   // the classic look
    const COLORREF clrClassic = CUxPaintManagerPtr::Instance()->GetColor(1000);
    // With equal colours in both looks there would be no change to send, and the count of 1 below
    // would prove nothing.
    ASSERT_NE(clrClassic, clrOffice);
    Repaint();
    EXPECT_EQ(m_status.m_nSetBkColor, 1);
    EXPECT_EQ(m_status.m_clrLastBk, clrClassic);
    Repaint();
    EXPECT_EQ(m_status.m_nSetBkColor, 1);
}

// The grip is checked twice, by its rectangle and by its pixels. The strip has dark pixels before
// the frame is maximized, so the zero afterwards shows that the glyph itself has gone.
TEST_F(StatusBarTest, TheGripGoesWhileTheFrameIsMaximized)
{
    MakeStatusBar();
    EXPECT_FALSE(m_status.GetGripRect().IsRectEmpty());
    EXPECT_GT(GripPixels(), 0);
    m_pFrame->ShowWindow(SW_MAXIMIZE);
    m_pFrame->RecalcLayout();
    Pump();
    EXPECT_TRUE(m_status.GetGripRect().IsRectEmpty());
    EXPECT_EQ(GripPixels(), 0);
    m_pFrame->ShowWindow(SW_RESTORE);
    Pump();
}

// The order matters: the top dock bar is the receiver only until the themed status bar exists, so
// it is asked before MakeStatusBar and again after. The toolbar and the frame are asked too, to
// show that the role moves to the status bar alone.
TEST_F(StatusBarTest, TheStatusBarIsTheFramesReceiverOfSystemChanges)
{
    CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
    CControlBar* pDockTop = m_pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(pDockTop, (CControlBar*)NULL);
    EXPECT_TRUE(CUxPaintManagerPtr::IsSysChangeHandler(pDockTop)) << "without a themed status bar";
    MakeStatusBar();
    EXPECT_TRUE(CUxPaintManagerPtr::IsSysChangeHandler(&m_status));
    EXPECT_FALSE(CUxPaintManagerPtr::IsSysChangeHandler(pDockTop));
    EXPECT_FALSE(CUxPaintManagerPtr::IsSysChangeHandler(pBar));
    EXPECT_FALSE(CUxPaintManagerPtr::IsSysChangeHandler(m_pFrame));
}

TEST_F(StatusBarTest, ARightClickListsTheFramesNamedBars)
{
    CUxToolControlBar* pBar1 = DockedBar(IDR_TOOLBAR1, 0xE900);
    CUxToolControlBar* pBar2 = DockedBar(IDR_TOOLBAR2, 0xE901);
    // DockedBar gives each bar the same caption, so the two get different ones to be told apart in
    // the menu.
    pBar1->SetWindowText("第一工具栏");
    pBar2->SetWindowText("第二工具栏");
    MakeStatusBar();
    CRect rc;
    m_status.GetWindowRect(&rc);
    RunInput({Move(rc.left + 40, rc.CenterPoint().y), Step{Step::FOREGROUND, (int)(INT_PTR)m_hFrame, 0}});
    // the right button: down and up
    INPUT in[2] = {};
    // The events carry no coordinates, so the click lands where the cursor already is, which is
    // why the move above comes first.
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(2, in, sizeof(INPUT));
    ASSERT_TRUE(testsupport::PumpUntil([] { return IsMenuTracking(); }, "the bars menu"));
    CUxPopupMenuWnd* pMenu = CUxPopupMenuSite::Instance().GetTopMenu();
    ASSERT_NE(pMenu, (CUxPopupMenuWnd*)NULL);
    int nFound = 0;
    for (int i = 0; i < pMenu->GetItemCount(); i++)
    {
        const CString str = pMenu->GetItemText(i);
        // The menu may hold other entries, and a caption may have text around it, so matching
        // items are counted instead of comparing the whole menu.
        if (str.Find("第一工具栏") >= 0 || str.Find("第二工具栏") >= 0)
            nFound++;
    }
    EXPECT_EQ(nFound, 2);
    CancelMenuTracking();
    Pump();
}
