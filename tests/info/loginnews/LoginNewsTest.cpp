// The login news popup: without an address it closes at once; with an
// address and no caption it shows the page under an empty caption.
#include "tests/controls/ControlsTest.h"
#include "info/popups/DlgHtmlNews.h"
#include "info/webview/KqHtmlManView.h"
#include "support/TestFiles.h"
#include <string>

CONTROLS_TEST_APP()

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace {

BOOL CALLBACK CollectNewsPopup(HWND hWnd, LPARAM lParam)
{
    if (CWnd::FromHandlePermanent(hWnd) != NULL &&
        DYNAMIC_DOWNCAST(CDlgHtmlNews, CWnd::FromHandlePermanent(hWnd)) != NULL)
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> PopupsOfThisThread()
{
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectNewsPopup, (LPARAM)&found);
    return found;
}

} // namespace

TEST(LoginNews, WithoutAnAddressThePopupClosesAtOnce)
{
    AfxGetApp()->WriteProfileString(LOGIN_NEWS_SECTION, "地址", "");
    AfxGetApp()->WriteProfileString(LOGIN_NEWS_SECTION, "标题", "要闻");
    ShowLoginNewsPopup();
    EXPECT_TRUE(PumpUntil([] { return PopupsOfThisThread().empty(); }));
}

TEST(LoginNews, AnAddressWithoutCaptionShowsThePageUnderAnEmptyCaption)
{
    const std::string strFolder = testsupport::MakeTempFolder("loginnews");
    const std::string strPage = strFolder + "news.htm";
    testsupport::WriteWholeFile(strPage, std::string("<html><body><p>今日要闻</p></body></html>"));
    AfxGetApp()->WriteProfileString(LOGIN_NEWS_SECTION, "地址", strPage.c_str());
    AfxGetApp()->WriteProfileString(LOGIN_NEWS_SECTION, "标题", "");
    ShowLoginNewsPopup();
    std::vector<HWND> popups = PopupsOfThisThread();
    ASSERT_EQ(1u, popups.size());
    CDlgHtmlNews* p = DYNAMIC_DOWNCAST(CDlgHtmlNews, CWnd::FromHandlePermanent(popups[0]));
    ASSERT_NE((CDlgHtmlNews*)NULL, p);
    // Without an address the popup closes on what it posts itself: here it
    // has been handled and the popup stays.
    EXPECT_TRUE(PumpThrough());
    EXPECT_TRUE(::IsWindow(popups[0]));
    EXPECT_TRUE(::IsWindowVisible(popups[0]));
    EXPECT_EQ("", ModalScript::WindowText(popups[0]));
    ASSERT_NE((CKqHtmlManView*)NULL, p->GetWebView());
    EXPECT_EQ(IDC_LOGIN_NEWS_VIEW, p->GetWebView()->GetDlgCtrlID());
    EXPECT_TRUE(PumpUntil([&] { return p->GetWebView()->GetShownAddress().Find("news.htm") >= 0; }));
    // Escape closes it, and it goes.
    p->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(popups[0]));
    testsupport::RemoveFolderTree(strFolder);
}
