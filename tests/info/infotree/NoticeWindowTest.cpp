// The notice window: the kinds of notice texts, the window sized to a plain
// text, an address notice (http, https or www) with its size and caption, an HTML notice kept in
// Setting\Notice.cfg, and the owner's pointer cleared when it closes.
#include "InfoTreeFixture.h"
#include "info/popups/DlgPrompt.h"
#include "fw/RichEditCtrl.h"
#include "base/RegisteredMessages.h"
#include "fw/net/TinyHttpServer.h"
#include "info/webview/KqHtmlManView.h"
#include "info/webview/KqIEView.h"
#include "support/Waits.h"

namespace {

class NoticeWindow : public InfoTreeBar
{
protected:
    void SetUp() override
    {
        InfoTreeBar::SetUp();
        AfxInitRichEdit2();
    }
    void TearDown() override
    {
        if (m_pNotice != NULL && m_pNotice->m_hWnd != NULL)
            m_pNotice->DestroyWindow();
        EXPECT_EQ(nullptr, m_pNotice);
        InfoTreeBar::TearDown();
    }
    CDlgPrompt* Open(const char* pszText)
    {
        m_pNotice = new CDlgPrompt(m_pFrame, pszText, &m_pNotice);
        return m_pNotice;
    }
    CRect WindowRect()
    {
        CRect rc;
        m_pNotice->GetWindowRect(&rc);
        return rc;
    }
    CString Caption()
    {
        CString str;
        m_pNotice->GetWindowText(str);
        return str;
    }
    // The window's own visible style (the notice window is not shown).
    static bool Shown(CWnd* pWnd) { return (pWnd->GetStyle() & WS_VISIBLE) != 0; }
    CDlgPrompt* m_pNotice = nullptr;
};

} // namespace

TEST(NoticeKinds, AddressesHtmlAndPlainTexts)
{
    struct Case
    {
        const char* pszText;
        int nKind;
    };
    const Case cases[] = {
        {"  WWW.example.com/a", NOTICE_ADDRESS},
        {"\r\nHTTP://a.example/x;600;400", NOTICE_ADDRESS},
        {"https://a.example/x", NOTICE_ADDRESS},
        {"<p>see the <b>HTML</b> page</p>", NOTICE_HTML},
        {"http://a.example/<html>", NOTICE_ADDRESS},
        {"<b>bold</b> but no page", NOTICE_PLAIN},
        {"go to www.example.com", NOTICE_PLAIN},
        {"", NOTICE_PLAIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nKind, CDlgPrompt::ClassifyNoticeText(c.pszText)) << c.pszText;
}

TEST_F(NoticeWindow, APlainTextSizesTheWindowWithinTheMainWindow)
{
    Open("短");
    ASSERT_NE(nullptr, m_pNotice);
    EXPECT_EQ(200, WindowRect().Width());
    EXPECT_EQ(100, WindowRect().Height());
    EXPECT_STREQ("信息提示", Caption());
    CString strText;
    m_pNotice->GetTextBox().GetWindowText(strText);
    EXPECT_STREQ("短", strText);
    EXPECT_TRUE(m_pNotice->ShowWindow(SW_SHOW));

    std::string strLong;
    for (int i = 0; i < 200; ++i)
        strLong += "第" + std::to_string(i) + "行\r\n";
    m_pNotice->ShowNotice(strLong.c_str());
    EXPECT_EQ(600 - 40, WindowRect().Height());
    EXPECT_GE(WindowRect().Width(), 200);
}

TEST_F(NoticeWindow, AnAddressNoticeTakesItsSizeAndCaption)
{
    Open("http://a.example/notice;600;400;公告标题");
    ASSERT_NE(nullptr, m_pNotice);
    EXPECT_EQ(CRect(0, 0, 600, 400), WindowRect());
    EXPECT_STREQ("公告标题", Caption());
    EXPECT_STREQ("http://a.example/notice", m_pNotice->GetNotice());
    // The page's titles become the caption, except the notice file's own.
    CString strTitle = "新标题";
    m_pNotice->SendMessage(g_nMsgTitleChange, 0, (LPARAM)&strTitle);
    EXPECT_STREQ("新标题", Caption());
    for (CString strOwn : {CDlgPrompt::GetNoticeFilePath(), CString("NOTICE.CFG")})
    {
        m_pNotice->SendMessage(g_nMsgTitleChange, 0, (LPARAM)&strOwn);
        EXPECT_STREQ("新标题", Caption());
    }
    // Without size parts the whole text is the address.
    m_pNotice->ShowNotice("www.example.com/b;7");
    EXPECT_STREQ("www.example.com/b;7", m_pNotice->GetNotice());
    EXPECT_STREQ("提示", Caption());
}

TEST_F(NoticeWindow, AnHtmlNoticeIsKeptInTheNoticeFile)
{
    SettingFile file("Notice.cfg");
    file.Write("an older and much longer notice text than the next one");
    const char* pszHtml = "<html><body>公告</body></html>";
    Open(pszHtml);
    ASSERT_NE(nullptr, m_pNotice);
    EXPECT_EQ(pszHtml, file.Read());
    EXPECT_STREQ(CDlgPrompt::GetNoticeFilePath(), m_pNotice->GetNotice());
}

TEST_F(NoticeWindow, AnEmptyNoticeIsNotShownAndClosingClearsTheOwnersPointer)
{
    Open("");
    ASSERT_NE(nullptr, m_pNotice);
    EXPECT_FALSE(m_pNotice->ShowWindow(SW_SHOW));
    EXPECT_FALSE(m_pNotice->IsWindowVisible());
    m_pNotice->ShowNotice("有内容");
    EXPECT_TRUE(m_pNotice->ShowWindow(SW_SHOW));
    m_pNotice->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(nullptr, m_pNotice);
}

TEST_F(NoticeWindow, AnAddressOrHtmlNoticeShowsItsPageAndThePagesTitleBecomesTheCaption)
{
    TinyHttpServer server;
    ASSERT_NE(server.Port(), 0u);
    server.AddPage("/notice.htm", "200 OK", "text/html", "<html><head><title>公告页面</title></head>"
                                                        "<body><p>今日公告</p></body></html>");
    const std::string url = server.Url("/notice.htm");
    Open(("  " + url + ";600;400;公告标题").c_str());
    ASSERT_NE(nullptr, m_pNotice);
    // At the top-left of the screen, 600 x 400, with the given caption; the
    // page fills the window, the text box and the close button are hidden.
    EXPECT_EQ(CRect(0, 0, 600, 400), WindowRect());
    EXPECT_STREQ("公告标题", Caption());
    CKqHtmlManView* pView = m_pNotice->GetWebView();
    ASSERT_NE(nullptr, pView);
    EXPECT_FALSE(Shown(&m_pNotice->GetTextBox()));
    EXPECT_FALSE(Shown(m_pNotice->GetDlgItem(IDOK)));
    EXPECT_TRUE(Shown(pView));
    EXPECT_EQ(nullptr, pView->GetAddressBar().GetSafeHwnd());
    CRect rcClient, rcView;
    m_pNotice->GetClientRect(&rcClient);
    pView->GetClientRect(&rcView);
    EXPECT_EQ(rcClient.Size(), rcView.Size());
    // The page's title replaces the caption once it is loaded.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Caption() == "公告页面"; }, "the page's title as the caption"));
    CKqIEView* pTab = pView->GetActiveBrowser();
    ASSERT_NE(nullptr, pTab);
    EXPECT_EQ(url, std::string(pTab->GetLocationURL()));
    // A page inside the notice window has no context menu.
    POINT ptAsked = {0, 0};
    EXPECT_EQ(S_OK, pTab->OnShowContextMenu(CHtmlWnd::CONTEXT_PAGE, &ptAsked, NULL, NULL));

    // An HTML notice: the page of Setting\Notice.cfg, whose own name never
    // becomes the caption (the page has no title of its own).
    m_pNotice->ShowNotice("<html><body><p>第二个公告</p></body></html>");
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        CString strShown = pTab->GetLocationURL();
        return strShown.CompareNoCase(CDlgPrompt::GetNoticeFilePath()) == 0 && !pTab->GetBusy();
    }, "the notice file shown"));
    // What the finished load posted (a title of the page) has been handled.
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_STREQ("公告页面", Caption());

    // A plain text afterwards is shown in the text box again.
    m_pNotice->ShowNotice("纯文本");
    EXPECT_TRUE(Shown(&m_pNotice->GetTextBox()));
    EXPECT_TRUE(Shown(m_pNotice->GetDlgItem(IDOK)));
    EXPECT_FALSE(Shown(pView));
    EXPECT_STREQ("信息提示", Caption());
}
