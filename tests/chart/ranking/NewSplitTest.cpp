// The blank page view of page type 28497 in a page frame: its drawing
// paints nothing over what its window shows, its erasing leaves the page
// background and no pixels of the windows that were over it, and its right
// button opens no menu.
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

TEST(NewSplitPage, TheBlankViewPaintsNothingErasesToThePageBackgroundAndHasNoMenu)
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

    // A colour of our own in the view (after the view's first showing is
    // painted); a repaint leaves it there.
    pView->UpdateWindow();
    const COLORREF crMark = RGB(0x12, 0x9A, 0x56);
    CRect rc;
    pView->GetClientRect(&rc);
    ASSERT_GT(rc.Width(), 20);
    {
        CClientDC dc(pView);
        CBrush brush(crMark);
        dc.FillRect(&rc, &brush);
    }
    pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
    {
        CClientDC dc(pView);
        for (const CPoint& pt : { CPoint(5, 5), rc.CenterPoint(), CPoint(rc.right / 4, rc.bottom / 3) })
            EXPECT_EQ(crMark, dc.GetPixel(pt)) << pt.x << "," << pt.y;
    }
    // What the windows over the page left (our colour stands for it) goes
    // when the page is erased, as after a menu or a dialog over it closes.
    const COLORREF crBack = GetDisplaySettings()->GetColorMember(15)->GetColor();
    ASSERT_NE(crMark, crBack);
    pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    {
        CClientDC dc(pView);
        for (const CPoint& pt : { CPoint(5, 5), rc.CenterPoint(), CPoint(rc.right - 2, rc.bottom - 2) })
            EXPECT_EQ(crBack, dc.GetPixel(pt)) << pt.x << "," << pt.y;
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

#include "chart/views/DialogSplit.h"
#include "chart/views/SrvManager.h"
#include "pages/CommDataListeners.h"

// The split page's two dialogs, which no command of the program opens: the
// unit dialog shows itself when made, takes a number above the one made
// before and, closed, clears its owner's pointer; the back-office dialog
// runs modeless with parent data, answers the answers' message with 1,
// does nothing on its commands and goes with OK.
TEST(NewSplitPage, TheUnitAndBackOfficeDialogs)
{
    RegisterProgramMessages();
    std::unique_ptr<CWinApp> app(new CWinApp("Torqu"));
    CFrameWnd* pMain = new CFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app->m_pMainWnd = pMain;

    CDialogSplit* pFirst = NULL;
    CDialogSplit* pSecond = NULL;
    new CDialogSplit(&pFirst, pMain);
    new CDialogSplit(&pSecond, pMain);
    ASSERT_TRUE(pFirst != NULL && pSecond != NULL);
    EXPECT_TRUE(::IsWindowVisible(pFirst->m_hWnd));
    EXPECT_GT(pSecond->GetUnitNumber(), pFirst->GetUnitNumber());
    EXPECT_TRUE(pSecond->IsUnitNumber(pSecond->GetUnitNumber()));
    pSecond->SetUnitNumber(7);
    EXPECT_EQ(7, pSecond->GetUnitNumber());
    LOGFONTA font = {};
    const_cast<CFont&>(pFirst->GetTitleFont()).GetLogFont(&font);
    EXPECT_STREQ("楷体_GB2312", font.lfFaceName);
    pFirst->DestroyWindow();
    EXPECT_EQ(nullptr, pFirst) << "the owner's pointer cleared";
    pSecond->DestroyWindow();
    EXPECT_EQ(nullptr, pSecond);

    EXPECT_FALSE(CSrvManager::IsPageCommandAllowed());
    int nData = 0;
    CSrvManager* pManager = NULL;
    new CSrvManager(pMain, &nData, &pManager);
    ASSERT_NE(nullptr, pManager);
    ASSERT_TRUE(pManager->IsModeless());
    EXPECT_TRUE(::IsWindowVisible(pManager->m_hWnd));
    char szCaption[64] = "";
    ::GetWindowTextA(pManager->m_hWnd, szCaption, sizeof(szCaption));
    EXPECT_STREQ("后台系统管理/操作", szCaption);
    EXPECT_EQ(1, pManager->SendMessage(g_nMsgCommData, 0, 0));
    for (UINT nId : { 10064u, 10074u, 10352u, 28693u, 28860u })
        pManager->SendMessage(WM_COMMAND, nId, 0);
    EXPECT_NE(nullptr, pManager) << "its commands do nothing";
    ::SendMessageA(::GetDlgItem(pManager->m_hWnd, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pManager == NULL; }, "the dialog gone with OK"));
    // Gone from the answers' listeners: a broadcast reaches no freed window.
    BroadcastCommData(0, 0);

    // Without parent data nothing is made until it runs modal.
    CSrvManager modal(pMain, NULL);
    EXPECT_FALSE(modal.IsModeless());
    EXPECT_EQ(NULL, modal.m_hWnd);
    pMain->DestroyWindow();
    app->m_pMainWnd = NULL;
}
