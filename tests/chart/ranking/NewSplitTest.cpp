// The blank page view of page type 28497 in a page frame: it paints
// nothing over what its window shows, and its right button opens no menu.
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/views/ViewNewSplit.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include "pages/PageViewClasses.h"
#include <memory>

namespace {

// A visible pop-up menu window (class #32768) of this process.
HWND VisibleMenu()
{
    for (HWND h = ::FindWindowExA(NULL, NULL, "#32768", NULL); h != NULL; h = ::FindWindowExA(NULL, h, "#32768", NULL))
    {
        DWORD dwPid = 0;
        ::GetWindowThreadProcessId(h, &dwPid);
        if (dwPid == ::GetCurrentProcessId() && ::IsWindowVisible(h))
            return h;
    }
    return NULL;
}

} // namespace

TEST(NewSplitPage, TheBlankViewPaintsNothingAndHasNoMenu)
{
    RegisterProgramMessages();
    static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
    (void)s_bItems;
    RegisterChartPageViews();
    EXPECT_EQ(RUNTIME_CLASS(CViewNewSplit), FindViewClass("CViewNewSplit"));
    std::unique_ptr<CWinApp> app(new CWinApp("Torqu"));
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app->m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CRect(0, 0, 600, 400), pMain));
    CViewNewSplit* pView = new CViewNewSplit;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), pFrame, AFX_IDW_PANE_FIRST,
                              NULL));
    pFrame->SetActiveView(pView, FALSE);
    pView->SendMessage(WM_INITIALUPDATE);
    pMain->MDIActivate(pFrame);
    testsupport::PumpUntil([] { return true; }, "the windows shown");

    // A colour of our own in the view; a repaint leaves it there.
    const COLORREF crMark = RGB(0x12, 0x9A, 0x56);
    CRect rc;
    pView->GetClientRect(&rc);
    ASSERT_GT(rc.Width(), 20);
    {
        CClientDC dc(pView);
        CBrush brush(crMark);
        dc.FillRect(&rc, &brush);
    }
    pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    {
        CClientDC dc(pView);
        for (const CPoint& pt : { CPoint(5, 5), rc.CenterPoint(), CPoint(rc.right / 4, rc.bottom / 3) })
            EXPECT_EQ(crMark, dc.GetPixel(pt)) << pt.x << "," << pt.y;
    }

    // A right click, and the context-menu key: no menu comes up.
    const CPoint ptClient = rc.CenterPoint();
    CPoint ptScreen = ptClient;
    pView->ClientToScreen(&ptScreen);
    pView->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    pView->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    pView->PostMessage(WM_CONTEXTMENU, (WPARAM)pView->m_hWnd, MAKELPARAM(ptScreen.x, ptScreen.y));
    EXPECT_FALSE(testsupport::PumpUntil([] { return VisibleMenu() != NULL; }, "a menu", 1000));
    if (HWND hMenu = VisibleMenu())
        ::PostMessageA(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
    pMain->DestroyWindow();
    app->m_pMainWnd = NULL;
}
