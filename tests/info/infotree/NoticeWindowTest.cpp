// The notice window: the kinds of notice texts, the window sized to a plain
// text, an address notice (http, https or www) with its size and caption, an HTML notice kept in
// Setting\Notice.cfg, and the owner's pointer cleared when it closes.
#include "InfoTreeFixture.h"
#include "info/popups/DlgPrompt.h"
#include "fw/RichEditCtrl.h"
#include "base/RegisteredMessages.h"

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
