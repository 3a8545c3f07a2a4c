// The caption bar of a page frame on a real MDI child frame: its template
// and place, a press that drags the frame like its caption, and a double
// click that fills the MDI client and a second one that gives the frame its
// place back; real mouse input.
#include "controls/ControlsTest.h"
#include "toolbars/FrameCaptionBar.h"
#include "toolbars/MdiChildFill.h"
#include "fw/MDIFrameWnd.h"
#include "fw/MDIChildWnd.h"
#include "support/RealClick.h"

#include <functional>
#include <vector>

CONTROLS_TEST_APP()

namespace {

// A page frame stand-in: it keeps its fill toggle as the page frame does.
class CFillFrame : public CMDIChildWnd
{
public:
    CMdiChildFill m_fill;
    // Runs when the system's move loop of the frame starts.
    std::function<void()> m_onEnterMove;
    int m_nMoveLoops = 0;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERSIZEMOVE)
        {
            ++m_nMoveLoops;
            if (m_onEnterMove)
                m_onEnterMove();
        }
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};

BOOL ToggleTestFrame(CFrameWnd* pFrame)
{
    CFillFrame* pFill = dynamic_cast<CFillFrame*>(pFrame);
    if (pFill == NULL)
        return FALSE;
    pFill->m_fill.Toggle(pFill);
    return TRUE;
}

// Real mouse input at a screen point: a move with the given button flags.
INPUT MouseAt(CPoint pt, DWORD dwFlags)
{
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN) - 1, cyScreen = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)(pt.x * 65535LL / cxScreen);
    in.mi.dy = (LONG)(pt.y * 65535LL / cyScreen);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | dwFlags;
    return in;
}

void SendMouse(std::vector<INPUT> in)
{
    ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

class CaptionBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pfnToggleFrameFill = &ToggleTestFrame;
        m_pMain = new CMDIFrameWnd;   // a frame deletes itself
        ASSERT_TRUE(m_pMain->Create(NULL, "主窗口", WS_OVERLAPPEDWINDOW, CRect(40, 40, 760, 560)));
        m_pMain->ShowWindow(SW_SHOW);
        m_pMain->UpdateWindow();
        ::SetForegroundWindow(m_pMain->m_hWnd);
        m_pFrame = new CFillFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(30, 20, 430, 320), m_pMain));
        m_pBar = new CFrameCaptionBar;
        ASSERT_TRUE(m_pBar->Create(m_pFrame, IDD_FRAME_CAPTION_BAR, FRAME_CAPTION_BAR_STYLE, IDD_FRAME_CAPTION_BAR));
        m_pFrame->RecalcLayout();
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        g_pfnToggleFrameFill = NULL;
        if (::IsWindow(m_pMain->m_hWnd))
            m_pMain->DestroyWindow();
    }
    // The frame's place in the MDI client.
    CRect FramePlace()
    {
        CRect rc;
        m_pFrame->GetWindowRect(&rc);
        ::MapWindowPoints(NULL, m_pMain->m_hWndMDIClient, (LPPOINT)&rc, 2);
        return rc;
    }
    CRect ClientArea()
    {
        CRect rc;
        ::GetClientRect(m_pMain->m_hWndMDIClient, &rc);
        return rc;
    }
    POINT BarPoint()
    {
        CRect rc;
        m_pBar->GetWindowRect(&rc);
        return CPoint(rc.left + 60, rc.top + rc.Height() / 2);
    }

    CMDIFrameWnd* m_pMain = nullptr;
    CFillFrame* m_pFrame = nullptr;
    CFrameCaptionBar* m_pBar = nullptr;
};

} // namespace

TEST_F(CaptionBar, ThinBarAcrossTheTopOfTheFrame)
{
    EXPECT_EQ(IDD_FRAME_CAPTION_BAR, (UINT)m_pBar->GetDlgCtrlID());
    EXPECT_EQ((DWORD)(CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY),
              m_pBar->GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY));
    CRect rcBar, rcClient;
    m_pBar->GetWindowRect(&rcBar);
    m_pFrame->GetClientRect(&rcClient);
    m_pFrame->ClientToScreen(&rcClient);
    EXPECT_EQ(rcClient.left, rcBar.left);
    EXPECT_EQ(rcClient.top, rcBar.top);
    EXPECT_EQ(rcClient.right, rcBar.right);
    // 11 dialog units of the 9-point template font, no controls.
    CRect rcUnits(0, 0, 4, 11);
    HWND hProbe = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_FRAME_CAPTION_BAR),
                                       m_pMain->m_hWnd, NULL, 0);
    ASSERT_NE(nullptr, hProbe);
    ::MapDialogRect(hProbe, &rcUnits);
    ::DestroyWindow(hProbe);
    EXPECT_NEAR(rcUnits.Height(), rcBar.Height(), 2);
    EXPECT_EQ(nullptr, ::GetWindow(m_pBar->m_hWnd, GW_CHILD));
}

TEST_F(CaptionBar, APressDragsTheFrameLikeItsCaption)
{
    const CRect rcBefore = FramePlace();
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return ::WindowFromPoint(BarPoint()) == m_pBar->m_hWnd; }, "the bar on top at the press point"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return ::GetForegroundWindow() == m_pMain->m_hWnd; }, "the frame in front"));
    // The press; the moves and the release once the frame's move loop runs.
    const CPoint ptFrom = BarPoint(), ptTo = ptFrom + CPoint(70, 50);
    m_pFrame->m_onEnterMove = [&] {
        std::vector<INPUT> in;
        for (int i = 1; i <= 8; ++i)
            in.push_back(MouseAt(CPoint(ptFrom.x + (ptTo.x - ptFrom.x) * i / 8, ptFrom.y + (ptTo.y - ptFrom.y) * i / 8), 0));
        in.push_back(MouseAt(ptTo, MOUSEEVENTF_LEFTUP));
        SendMouse(in);
    };
    SendMouse({MouseAt(ptFrom, 0), MouseAt(ptFrom, MOUSEEVENTF_LEFTDOWN)});
    ASSERT_TRUE(PumpUntil([&] { return FramePlace().TopLeft() == rcBefore.TopLeft() + CPoint(70, 50); }))
        << "now at " << FramePlace().left << "," << FramePlace().top;
    EXPECT_EQ(1, m_pFrame->m_nMoveLoops) << "the system's move loop, as for a caption";
    EXPECT_EQ(rcBefore.Size(), FramePlace().Size());
    EXPECT_FALSE(m_pFrame->m_fill.IsFilled());
}

TEST_F(CaptionBar, DoubleClickFillsTheClientAndASecondOneRestores)
{
    const CRect rcBefore = FramePlace();
    ASSERT_NE(ClientArea(), rcBefore);
    ASSERT_TRUE(testsupport::ClickWhenReady(
        m_pBar->m_hWnd, [&](POINT& pt) { pt = BarPoint(); return true; }, "the caption bar", true));
    ASSERT_TRUE(PumpUntil([&] { return m_pFrame->m_fill.IsFilled(); }));
    EXPECT_EQ(ClientArea(), FramePlace()) << "over the whole MDI client";
    EXPECT_EQ(rcBefore, m_pFrame->m_fill.GetPlaceBefore());

    ASSERT_TRUE(testsupport::ClickWhenReady(
        m_pBar->m_hWnd, [&](POINT& pt) { pt = BarPoint(); return true; }, "the caption bar", true));
    ASSERT_TRUE(PumpUntil([&] { return !m_pFrame->m_fill.IsFilled(); }));
    EXPECT_EQ(rcBefore, FramePlace()) << "back in its place";
}

TEST_F(CaptionBar, WithoutAPageFrameADoubleClickChangesNothing)
{
    g_pfnToggleFrameFill = [](CFrameWnd*) -> BOOL { return FALSE; };
    const CRect rcBefore = FramePlace();
    m_pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(rcBefore, FramePlace());
    g_pfnToggleFrameFill = NULL;
    m_pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(rcBefore, FramePlace());
    // Its command 10070 does nothing and its update leaves the bar alone.
    m_pBar->SendMessage(WM_COMMAND, 10070, 0);
    m_pBar->OnUpdateCmdUI(m_pFrame, TRUE);
    EXPECT_TRUE(m_pBar->IsWindowEnabled());
}
