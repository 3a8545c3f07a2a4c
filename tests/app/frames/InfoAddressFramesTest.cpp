// An address sent to a page frame ("Compile Drag Data" 4105 and 4115, as the
// information tree, the status strip's links and the featured panel send
// it) opens the information page, whose web view shows it: with its address
// bar for 4105, without for kind 5 and for 4115; kind 3 opens the page only.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "base/DragDataParam.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "chart/pageview/PageViewRegistration.h"
#include "info/trees/InfoPageRegistration.h"
#include "info/trees/ViewInfo.h"
#include "info/advanced/InfoTextCtrl.h"
#include "info/webview/KqHtmlManView.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>

namespace {

class InfoAddressFrames : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterChartPageViews();
        RegisterInfoPageViews();
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, nullptr);
        s_pMain->ShowWindow(SW_SHOW);
    }
    static void TearDownTestSuite()
    {
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    void SetUp() override { DestroyAllPageFrames(s_pMain); }
    void TearDown() override { DestroyAllPageFrames(s_pMain); }

    static CMainFrame* s_pMain;
};

CMainFrame* InfoAddressFrames::s_pMain = NULL;

} // namespace

TEST_F(InfoAddressFrames, AnAddressOpensTheInformationPageWhoseWebViewShowsIt)
{
    const CString strFolder = GetSysPath(SYSPATH_HTML);
    MakeDir(strFolder, TRUE);
    struct Case
    {
        UINT nCode;
        long lKind;
        const char* pszName;   // the page file sent
        bool bShown;           // the web view shows it
        bool bBar;             // with the address bar
    } cases[] = {{4105, 3, "addr_d.htm", false, false},
                 {4105, 1, "addr_a.htm", true, true},
                 {4105, 5, "addr_b.htm", true, false},
                 {4115, 1, "addr_c.htm", true, false},
                 {4105, 1, "addr_e.htm", true, true}};
    // One after the other: the page opened by the first is taken again.
    for (const Case& c : cases)
    {
        const CString strFile = strFolder + c.pszName;
        ASSERT_TRUE(testsupport::WriteWholeFile((LPCSTR)strFile, std::string("<title>t</title><p>") + c.pszName));
        // The address goes to a page frame (here the quote board's place: any
        // page frame that is active).
        CKqChildFrame* pFrom = CreatePageFrame(30121, 1, NULL, NULL, NULL);
        ASSERT_NE(pFrom, nullptr);
        DragDataParam param;
        param.lKind = c.lKind;
        param.SetText(strFile);
        pFrom->SendMessage(g_nMsgCompileDragData, c.nCode, (LPARAM)&param);
        // The information page is opened (or activated); its view is a CViewInfo.
        HWND hActive = (HWND)::SendMessage(s_pMain->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
        CKqChildFrame* pInfoFrame = DYNAMIC_DOWNCAST(CKqChildFrame, CWnd::FromHandlePermanent(hActive));
        ASSERT_NE(pInfoFrame, nullptr) << c.pszName;
        ASSERT_NE(pInfoFrame, pFrom) << c.pszName;
        // Its first child is the page's CViewInfo.
        CWnd* pFirst = pInfoFrame->GetWindow(GW_CHILD);
        CViewInfo* pInfo = pFirst != NULL ? DYNAMIC_DOWNCAST(CViewInfo, CWnd::FromHandlePermanent(pFirst->m_hWnd)) : NULL;
        ASSERT_NE(pInfo, nullptr) << c.pszName;
        CKqHtmlManView* pWeb = pInfo->GetWebView();
        if (!c.bShown)
        {
            EXPECT_TRUE(pWeb == NULL || pWeb->GetShownAddress().Find(c.pszName) < 0) << c.pszName;
            EXPECT_EQ(0, pInfo->IsWebShown()) << c.pszName;
            continue;
        }
        ASSERT_NE(pWeb, nullptr) << c.pszName;
        EXPECT_EQ(c.bBar, pWeb->GetAddressBar().GetSafeHwnd() != NULL) << c.pszName;
        EXPECT_EQ(c.bBar ? 1 : 0, pInfo->GetAddressBar()) << c.pszName;
        EXPECT_TRUE(testsupport::PumpUntil([&] { return pWeb->GetShownAddress().Find(c.pszName) >= 0; },
                                           std::string("the page ") + c.pszName));
        EXPECT_TRUE(pWeb->IsWindowVisible()) << c.pszName;
        EXPECT_FALSE(pInfo->GetTextView()->IsWindowVisible()) << c.pszName;
        EXPECT_EQ(INFOPAGE_PARAM_BROWSER, pInfo->GetPageParameter()) << c.pszName;
        // The page of the frame stays the information page (the browser tab
        // is active inside it): the keyboard wizard's choices reach it.
        EXPECT_EQ((CView*)pInfo, pInfoFrame->GetActivePageView()) << c.pszName;
    }
}
