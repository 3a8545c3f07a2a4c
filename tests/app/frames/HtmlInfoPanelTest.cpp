// The featured-information panel over the main frame: the red loading text
// until its page is complete, addresses (a plain name is a file of
// Face\1\, "WWW." a web address, the login markers), and its page's links
// clicked for real: 工具条 -101 maximises and restores the main window, a
// column link opens the information browser as the link asks and writes
// the column into InfoTree.ini.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "html/HtmlDocument.h"
#include "html/HtmlLayout.h"
#include "html/HtmlNode.h"
#include "info/browser/DlgDownloadAttachFile.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/webview/HtmlInfoDlg.h"
#include "info/webview/KqHtmlView.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <string>

namespace {

const char PANEL_PAGE[] =
    "<html><head><title>特色资讯</title></head><body>"
    "<p><a href=\"?x&工具条&-101\">最大化</a></p>"
    "<p><a href=\"?x&资讯&要闻&12&2\">要闻</a></p>"
    "<p><a href=\"?x&资讯&公告&13\">公告</a></p>"
    "</body></html>";

class HtmlInfoPanel : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, nullptr);
        s_pMain->ShowWindow(SW_SHOWNORMAL);
    }
    static void TearDownTestSuite()
    {
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    void SetUp() override
    {
        m_strFace = CHtmlInfoDlg::GetFaceFolder(1);
        MakeDir(m_strFace, TRUE);
        // The last test's panel may still be reading the page as it goes
        // (a busy machine keeps its load from finishing): the page is
        // written once nothing holds it open.
        const std::string strPage = (LPCSTR)(m_strFace + "panel.htm");
        ASSERT_TRUE(Pump([&] { return testsupport::WriteWholeFile(strPage, std::string(PANEL_PAGE)); },
                         "the panel's page written"));
        s_pMain->ShowWindow(SW_SHOWNORMAL);
    }
    void TearDown() override
    {
        if (m_pPanel != NULL)
            m_pPanel->DestroyWindow();
        EXPECT_EQ(m_pPanel, nullptr);   // the panel cleared its owner's pointer
        if (CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding())
            pBrowser->DestroyWindow();
        if (CDlgDownloadAttachFile* pDownload = CHtmlInfoDlg::GetDownloadDialog())
            pDownload->DestroyWindow();
        s_pMain->ShowWindow(SW_SHOWNORMAL);
    }

    ::testing::AssertionResult Pump(const std::function<bool()>& condition, const std::string& strWhat)
    {
        return testsupport::PumpUntil(condition, strWhat);
    }
    void OpenPanel(LPCSTR lpszAddress)
    {
        // The creator keeps the panel in its pointer, which the panel clears.
        m_pPanel = new CHtmlInfoDlg(s_pMain, &m_pPanel, lpszAddress);
        ASSERT_NE(m_pPanel->GetSafeHwnd(), (HWND)NULL);
    }
    CHtmlNode* Link(int nIndex)
    {
        CHtmlNode* found = nullptr;
        int n = 0;
        m_pPanel->GetView()->GetBrowser().GetDocument()->Body()->ForEach([&](CHtmlNode* p) {
            if (p->Is(L"a") && n++ == nIndex)
                found = p;
        });
        return found;
    }
    void Click(CHtmlNode* pNode)
    {
        ASSERT_NE(pNode, nullptr);
        CHtmlWnd& wnd = m_pPanel->GetView()->GetBrowser();
        RECT rc = wnd.GetLayout()->BoundsOf(pNode);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 - wnd.GetScrollY()};
        ::ClientToScreen(wnd.m_hWnd, &pt);
        ::SetForegroundWindow(s_pMain->m_hWnd);
        ::SetCursorPos(pt.x, pt.y);
        INPUT in[2] = {};
        in[0].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1] = in[0];
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, in, sizeof(INPUT));
        ASSERT_TRUE(Pump(testsupport::InputTaken, "the click taken"));
    }
    // Pixels of the red text (smoothed edges included).
    static int CountRed(const std::vector<DWORD>& pixels)
    {
        int n = 0;
        for (DWORD p : pixels)
            if (((p >> 16) & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60)
                ++n;
        return n;
    }
    // The panel over the main frame's other children (as in its host bar).
    void Place()
    {
        m_pPanel->SetWindowPos(&CWnd::wndTop, 10, 10, 300, 200, SWP_SHOWWINDOW);
    }

    static CMainFrame* s_pMain;
    CHtmlInfoDlg* m_pPanel = NULL;
    CString m_strFace;
};

CMainFrame* HtmlInfoPanel::s_pMain = NULL;

} // namespace

TEST_F(HtmlInfoPanel, AddressesAreFacePagesOrWebAddressesAndKeepTheirMarkersWithoutALogin)
{
    struct Case
    {
        const char* pszGiven;
        std::string shown;
    } cases[] = {
        {"panel.htm", std::string(m_strFace) + "panel.htm"},
        {"WWW.example.com/a.htm", "WWW.example.com/a.htm"},
        {"http://127.0.0.1/x", "http://127.0.0.1/x"},
        {"Http://127.0.0.1/y", "Http://127.0.0.1/y"},
        {"wwwpage.htm", std::string(m_strFace) + "wwwpage.htm"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CHtmlInfoDlg::PrepareAddress(c.pszGiven), c.shown.c_str()) << c.pszGiven;
    // The password goes into an https address only.
    struct Login
    {
        const char* pszGiven;
        const char* pszFilled;
    } logins[] = {
        {"https://h/?u=%username%&p=%password%", "https://h/?u=张三&p=secret"},
        {"http://h/?u=%username%&p=%password%", "http://h/?u=张三&p="},
        {"login.htm?u=%username%&p=%password%", "login.htm?u=张三&p="},
    };
    for (const Login& l : logins)
        EXPECT_STREQ(CHtmlInfoDlg::FillLoginMarkers(l.pszGiven, "张三", "secret"), l.pszFilled) << l.pszGiven;

    // Without a connection the markers stay.
    OpenPanel("panel.htm");
    ASSERT_NE(m_pPanel, nullptr);
    m_pPanel->OpenUrl("http://127.0.0.1:1/?u=%username%&p=%password%");
    EXPECT_STREQ(m_pPanel->GetAddress(), "http://127.0.0.1:1/?u=%username%&p=%password%");
}

TEST_F(HtmlInfoPanel, TheRedLoadingTextShowsUntilThePageIsComplete)
{
    OpenPanel("panel.htm");
    ASSERT_NE(m_pPanel, nullptr);
    Place();
    // Nothing pumped yet: the page is on its way.
    ASSERT_FALSE(m_pPanel->IsPageReady());
    m_pPanel->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    int cx = 0, cy = 0;
    std::vector<DWORD> before = testsupport::CaptureWindow(m_pPanel->m_hWnd, false, cx, cy);
    EXPECT_GT(CountRed(before), 20) << "数据装载中... in red";
    CRect rcView;
    m_pPanel->GetView()->GetWindowRect(&rcView);
    EXPECT_TRUE(rcView.IsRectEmpty());

    ASSERT_TRUE(Pump([&] { return m_pPanel->IsPageReady(); }, "the page complete"));
    m_pPanel->GetView()->GetWindowRect(&rcView);
    EXPECT_EQ(rcView.Width(), 300);
    EXPECT_EQ(rcView.Height(), 200);
    testsupport::RepaintAndWait(m_pPanel->m_hWnd);
    std::vector<DWORD> after = testsupport::CaptureWindow(m_pPanel->m_hWnd, false, cx, cy);
    EXPECT_EQ(CountRed(after), 0);
    CString strShown = m_pPanel->GetView()->GetLocationURL();
    EXPECT_GE(strShown.Find("Face\\1\\panel.htm"), 0) << (LPCSTR)strShown;
}

TEST_F(HtmlInfoPanel, ToolbarAndColumnLinksRunTheirActions)
{
    OpenPanel("panel.htm");
    ASSERT_NE(m_pPanel, nullptr);
    Place();
    ASSERT_TRUE(Pump([&] { return m_pPanel->IsPageReady(); }, "the page complete"));
    const CString strShown = m_pPanel->GetView()->GetLocationURL();

    // 工具条 -101: maximised, and the same link again restores.
    ASSERT_FALSE(s_pMain->IsZoomed());
    Click(Link(0));
    ASSERT_TRUE(Pump([&] { return s_pMain->IsZoomed() != FALSE; }, "the main window maximised"));
    Click(Link(0));
    ASSERT_TRUE(Pump([&] { return !s_pMain->IsZoomed(); }, "the main window restored"));
    EXPECT_STREQ(m_pPanel->GetView()->GetLocationURL(), strShown);

    // A column link with o = 2: the browser without its content pane, the
    // source after the title heading, the column in InfoTree.ini and its
    // titles asked for in the download window.
    const CString strTree = GetSysPath(SYSPATH_SETTING) + "InfoTree.ini";
    ::WritePrivateProfileStringA(HTMLINFO_SYSTEM_SECTION, NULL, NULL, strTree);
    Click(Link(1));
    CDlgKqInfoDataBrowse* pBrowser = CDlgKqInfoDataBrowse::GetFreeStanding();
    ASSERT_NE(pBrowser, nullptr);
    EXPECT_EQ(pBrowser->IsContentPaneShown(), 0);
    EXPECT_EQ(pBrowser->IsListShown(), 1);
    EXPECT_STREQ(pBrowser->GetTitleSuffix(), HTMLINFO_SOURCE_SUFFIX);
    char szValue[128] = "";
    ::GetPrivateProfileStringA(HTMLINFO_SYSTEM_SECTION, "要闻", "", szValue, sizeof(szValue), strTree);
    EXPECT_STREQ(szValue, "12\\12;12\\%s");
    CDlgDownloadAttachFile* pDownload = CHtmlInfoDlg::GetDownloadDialog();
    ASSERT_NE(pDownload, nullptr);
    EXPECT_EQ(pDownload->GetTemplate(), (UINT)IDD_DOWNLOAD_INDEX);
    CString strCaption;
    pDownload->GetWindowText(strCaption);
    EXPECT_STREQ(strCaption, "下载资讯标题");

    // Without o the content pane comes back and the suffix goes.
    Click(Link(2));
    EXPECT_EQ(pBrowser->IsContentPaneShown(), 1);
    EXPECT_STREQ(pBrowser->GetTitleSuffix(), "");
    ::GetPrivateProfileStringA(HTMLINFO_SYSTEM_SECTION, "公告", "", szValue, sizeof(szValue), strTree);
    EXPECT_STREQ(szValue, "13\\13;13\\%s");
    EXPECT_STREQ(m_pPanel->GetView()->GetLocationURL(), strShown);
}
