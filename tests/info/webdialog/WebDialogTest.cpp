// The web dialog of command 29811: one dialog with its tab and the form
// page, the form's checks before the add-account request, the express
// command of a page, and the file answers written where they may go.
#include "features/blocks/BlocksTestSupport.h"
#include "info/webview/KqHtmlDlg.h"
#include "market/CommSiteConfig.h"
#include "info/webview/KqHtmlView.h"
#include "info/webview/WebDialogRequests.h"
#include "html/HtmlDocument.h"
#include "html/HtmlNode.h"
#include "html/HtmlWnd.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "calc/LetterCoding.h"
#include "pages/InfoCommandHooks.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

CONTROLS_TEST_APP()

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);

namespace {

// Stands in for the page frame and keeps the information requests that the dialog sends to it, so
// a test can read the packet bytes without a server link.
class RequestFrame : public blockstest::RecordingFrame
{
public:
    std::vector<std::vector<BYTE>> m_requests;
    // A complete answer of the link, as the communication library hands it.
    using CKqChildFrame::OnLinkAnswer;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The zero check keeps WM_NULL, which is message 0, from being taken for a request should
        // the registered number still be zero.
        if (message != 0 && message == g_nMsgZiXunDataRequest)
        {
            // wParam is the byte count and lParam the packet. The bytes are copied because the
            // sender's buffer need not outlive the message.
            m_requests.push_back(std::vector<BYTE>((const BYTE*)lParam, (const BYTE*)lParam + wParam));
            return 0;
        }
        return blockstest::RecordingFrame::WindowProc(message, wParam, lParam);
    }
};

// Layout per record: name slot, 4-byte length, content, one zero byte outside the length. Names
// are copied unclipped here, so a test must keep them within WEBDLG_NAME_SLOT.
std::vector<BYTE> FileAnswer(WORD wType, const std::vector<std::pair<std::string, std::string>>& records)
{
    std::vector<BYTE> answer(WEBDLG_ANSWER_HEADER, 0);
    memcpy(answer.data(), &wType, 2);
    const int nCount = (int)records.size();
    memcpy(&answer[16], &nCount, 4);
    for (const auto& r : records)
    {
        std::vector<BYTE> name(WEBDLG_NAME_SLOT, 0);
        memcpy(name.data(), r.first.data(), r.first.size());
        answer.insert(answer.end(), name.begin(), name.end());
        const int nLength = (int)r.second.size();
        answer.insert(answer.end(), (const BYTE*)&nLength, (const BYTE*)&nLength + 4);
        answer.insert(answer.end(), r.second.begin(), r.second.end());
        answer.push_back(0);
    }
    return answer;
}

// Gives each test a main window with an active page frame that records requests. The dialog is
// opened by the test itself through Open and closed again in TearDown.
class WebDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blockstest::AddBlockMarkets();
        InstallWebDialogLinks();
        // MFC frame windows delete themselves when their window is destroyed, so the frames are
        // created with new and released through DestroyWindow, without a delete.
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new RequestFrame;
        // The qualified call goes straight to MFC's own Create, past any Create declared by a
        // class in between.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        // The dialog goes first, while its frames still exist. GetOpen must then be NULL, or the
        // next test would be handed the dialog of this one.
        CKqHtmlDlg* pOpen = CKqHtmlDlg::GetOpen();
        if (pOpen != NULL && pOpen->GetSafeHwnd() != NULL)
            pOpen->DestroyWindow();
        EXPECT_EQ((CKqHtmlDlg*)NULL, CKqHtmlDlg::GetOpen());
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        // Destroying the application's main window makes MFC post a quit message. Left in the
        // queue, it would end the message loop of a later test, so it is drained here.
        MSG msg;
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
    }
    // SendMessage returns after the command has been handled, so the dialog can be asked for at
    // once. The result is NULL if none is open, which callers check before use.
    CKqHtmlDlg* Open()
    {
        // As the page frame's command opens it.
        m_pFrame->SendMessage(WM_COMMAND, 29811, 0);
        return CKqHtmlDlg::GetOpen();
    }

    CMDIFrameWnd* m_pMain = NULL;
    RequestFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(WebDialog, TheCommandShowsOneDialogWithItsFormTab)
{
    CKqHtmlDlg* p = Open();
    ASSERT_NE((CKqHtmlDlg*)NULL, p);
    EXPECT_TRUE(::IsWindowVisible(p->m_hWnd));
    // The command given a second time must return the dialog already open instead of making
    // another.
    EXPECT_EQ(p, Open());
    HWND hTabs = ::GetDlgItem(p->m_hWnd, IDC_WEB_DIALOG_TABS);
    ASSERT_NE((HWND)NULL, hTabs);
    EXPECT_EQ(1, TabCtrl_GetItemCount(hTabs));
    char szText[64] = "";
    TCITEMA item = {};
    // The control copies the caption into the caller's buffer, so both the buffer and its size
    // must be set before the item is asked for.
    item.mask = TCIF_TEXT;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    TabCtrl_GetItem(hTabs, 0, &item);
    EXPECT_STREQ("添加账户", szText);
    ASSERT_NE((CKqHtmlView*)NULL, p->GetView());
    EXPECT_EQ(0, p->GetView()->GetStartAddress().Find("res://"));
    EXPECT_NE(-1, p->GetView()->GetStartAddress().Find("/10045"));
    // The module by its plain name: the page window loads no path.
    EXPECT_EQ(-1, p->GetView()->GetStartAddress().Find('\\'));
    // The view lies below the tab headers.
    CRect rcView;
    p->GetView()->GetWindowRect(&rcView);
    // GetWindowRect answers in screen coordinates while GetViewRect is in the dialog's client
    // coordinates; without the conversion the two could not be compared.
    p->ScreenToClient(&rcView);
    EXPECT_EQ(p->GetViewRect(), rcView);
    EXPECT_GT(rcView.top, 0);
}

namespace {
// A hook procedure receives no context pointer, so the recorded addresses and the hook handle have
// to be global.
std::vector<std::string> g_clickedUrls;
HHOOK g_hClickHook = NULL;
// A WH_CALLWNDPROC hook sees sent messages before the window procedure does; posted ones do not
// pass here. The address is copied as text since the pointer belongs to the sender.
LRESULT CALLBACK RecordClickedUrl(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && p->message == g_nMsgHtmlClickUrl && p->lParam != 0)
        g_clickedUrls.push_back((LPCSTR)p->lParam);
    // The message is passed on to the next hook, so recording does not change what the page window
    // receives.
    return CallNextHookEx(g_hClickHook, nCode, wParam, lParam);
}
} // namespace

// A download-index tab asks the information server's HTTP entry: its
// address, then the command, the serial and the request in letters.
TEST_F(WebDialog, TheDownloadIndexTabGoesToTheInformationServer)
{
    CCommSiteConfig config;
    config.WriteProfileString(INFO_SITE_SECTION, "Socket/Http/Https_Cur_Server", "测试资讯站点");
    config.WriteProfileString("测试资讯站点", "Socket/Http/Https_Address0", "10.1.2.3");
    config.WriteProfileString("测试资讯站点", "Socket/Http/Https_HttpVirtualPath0", "");
    CKqHtmlDlg* p = Open();
    ASSERT_NE((CKqHtmlDlg*)NULL, p);
    WebTabItem item;
    item.nFlags = WEBTAB_DOWNLOAD_INDEX;
    item.strCaption = "指标下载";
    item.strValue = "KDJ";
    // Recording starts after the dialog is open, so an address clicked for its first tab is not
    // counted and exactly one is expected.
    g_clickedUrls.clear();
    // The hook is limited to this thread, which is why no module handle is needed.
    g_hClickHook = SetWindowsHookExA(WH_CALLWNDPROC, RecordClickedUrl, NULL, GetCurrentThreadId());
    EXPECT_TRUE(p->OpenTabItem(item, ""));
    UnhookWindowsHookEx(g_hClickHook);
    // The current server is cleared before the assertions, because a failing ASSERT leaves the
    // test at once and would keep the setting for later tests.
    config.WriteProfileString(INFO_SITE_SECTION, "Socket/Http/Https_Cur_Server", "");
    ASSERT_EQ(1u, g_clickedUrls.size());
    EXPECT_EQ(0u, g_clickedUrls[0].find("http://10.1.2.3/info/Info.dll?PimDownIndexCommand")) << g_clickedUrls[0];
    EXPECT_NE(std::string::npos, g_clickedUrls[0].find('&'));
}

TEST_F(WebDialog, TheFormIsCheckedBeforeTheAddAccountRequestGoes)
{
    CKqHtmlDlg* p = Open();
    ASSERT_NE((CKqHtmlDlg*)NULL, p);
    std::string strBox;
    {
        // The message box is modal, so OnAddUserCommand does not return until it is closed. The
        // script has to be ready beforehand to read the text and press OK from inside that call.
        ModalScript script;
        script.Then("提示", [&](HWND hBox) {
            strBox = ModalScript::MessageBoxText(hBox);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        // Everything is filled in, but the passwords are a and b, so the check stops at the
        // mismatch and no request may reach the frame.
        p->OnAddUserCommand("PimAddUsrCommand=1&user=u&password=a&checkpassword=b&limit=1&overtime=5");
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("密码不一致，请重新输入密码！", strBox);
    EXPECT_TRUE(m_pFrame->m_requests.empty());
    // The page's own submission: the view hands the form to the dialog.
    BOOL bCancel = FALSE;
    CByteArray post;
    // The form follows the question mark of the address. The navigation must be cancelled, since
    // the address is a command to the dialog and not a page to load.
    p->GetView()->OnBeforeNavigate2(
        "res://x/PimAddUsrCommand=?PimAddUsrCommand=1&user=abcdefghijklmnop&password=pw&checkpassword=pw&limit=3&overtime=30&comment=",
        0, NULL, post, NULL, &bCancel);
    EXPECT_TRUE(bCancel);
    ASSERT_EQ(1u, m_pFrame->m_requests.size());
    const std::vector<BYTE>& r = m_pFrame->m_requests[0];
    // The comment field starts at 62 and has 128 bytes, which gives the full size of 190 even
    // though the comment is empty.
    ASSERT_EQ(190u, r.size());
    EXPECT_EQ(0x0B30, *(const WORD*)r.data());
    // Sixteen characters fill the user field, so the text is taken by length; read as a string it
    // would run on into the bytes behind it.
    EXPECT_EQ("abcdefghijklmnop", std::string((const char*)&r[23], 16));
    EXPECT_EQ('p', r[39]);
    EXPECT_EQ(3, r[56]);
    EXPECT_EQ(30, r[57]);
}

TEST_F(WebDialog, AnExpressCommandOfTwoNamesSendsTwoSlotsAndASpare)
{
    CKqHtmlDlg* p = Open();
    ASSERT_NE((CKqHtmlDlg*)NULL, p);
    // Each name carries its own command word and is encoded with its exact length, 5 and 10
    // characters.
    const CString strUrl = "http://info/page?PimExpressCommand" + EncodeLetters("a.txt", 5) +
                           "&PimExpressCommand" + EncodeLetters("news\\b.htm", 10);
    BOOL bCancel = FALSE;
    CByteArray post;
    p->GetView()->OnBeforeNavigate2(strUrl, 0, NULL, post, NULL, &bCancel);
    EXPECT_TRUE(bCancel);
    ASSERT_EQ(1u, m_pFrame->m_requests.size());
    const std::vector<BYTE>& r = m_pFrame->m_requests[0];
    // 800 bytes in all: 20 of header, the slots at 20 and 280, and a spare slot that the count of
    // 2 does not include.
    ASSERT_EQ(2u * 260 + 280, r.size());
    EXPECT_EQ(9, *(const WORD*)r.data());
    EXPECT_EQ(2, *(const int*)&r[16]);
    EXPECT_STREQ("a.txt", (const char*)&r[20]);
    EXPECT_STREQ("news\\b.htm", (const char*)&r[280]);
}

TEST_F(WebDialog, FileAnswersAreWrittenOnlyWhereTheyMayGo)
{
    ASSERT_NE((CKqHtmlDlg*)NULL, Open());
    const std::string strApp = std::string(GetAppDir());
    // Files from an earlier run would satisfy or spoil the checks below, so the target folder and
    // the outside file are removed first.
    testsupport::RemoveFolderTree(strApp + "express");
    ::DeleteFileA((strApp + "..\\outside.txt").c_str());
    // The last record tries to leave the client folder. It must be dropped without costing the
    // three valid records before it.
    std::vector<BYTE> answer = FileAnswer(9, {{"express\\one.txt", "1"},
                                              {"express\\two.txt", "22"},
                                              {"express\\deep\\three.txt", "333"},
                                              {"..\\outside.txt", "no"}});
    // The record only points at the answer's bytes, so the vector must live until SendMessage
    // returns. Total and received are equal, as for an answer that has arrived whole.
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lValue = WEBDLG_STATE_COMPLETE;
    record.lTotal = record.lReceived = (long)answer.size();
    record.pPacket = answer.data();
    // Through the page frame, as the download helper delivers it.
    m_pFrame->SendMessage(g_nMsgDownloadDataOther, 0, (LPARAM)&record);
    EXPECT_EQ("1", testsupport::ReadWholeFile(strApp + "express\\one.txt"));
    EXPECT_EQ("22", testsupport::ReadWholeFile(strApp + "express\\two.txt"));
    EXPECT_EQ("333", testsupport::ReadWholeFile(strApp + "express\\deep\\three.txt"));
    EXPECT_FALSE(testsupport::PathExists(strApp + "..\\outside.txt"));
    // An answer not complete is left alone.
    testsupport::RemoveFolderTree(strApp + "express");
    // Same bytes and sizes as before, with just the state changed. As the folder was removed, its
    // absence shows that nothing was written.
    record.lValue = 0;
    m_pFrame->SendMessage(g_nMsgDownloadDataOther, 0, (LPARAM)&record);
    EXPECT_FALSE(testsupport::PathExists(strApp + "express"));
    // The index answer: under SelfTemp, a name with ":" as 临时.tmp or a
    // fresh name beside it.
    const std::string strTemp = std::string(GetSysPath(SYSPATH_SELFTEMP));
    ::DeleteFileA((strTemp + "临时1.tmp").c_str());
    // 临时.tmp is occupied and 临时1.tmp is free, so the unusable name a:b must end in the second and
    // leave the text "taken" untouched.
    testsupport::WriteWholeFile(strTemp + "临时.tmp", std::string("taken"));
    std::vector<BYTE> index = FileAnswer(8, {{"a:b", "<html>index</html>"}});
    // The state was set to 0 for the incomplete answer and must be put back, or this one would be
    // ignored too.
    record.lValue = WEBDLG_STATE_COMPLETE;
    record.lTotal = record.lReceived = (long)index.size();
    record.pPacket = index.data();
    m_pFrame->SendMessage(g_nMsgDownloadDataOther, 0, (LPARAM)&record);
    EXPECT_EQ("taken", testsupport::ReadWholeFile(strTemp + "临时.tmp"));
    EXPECT_EQ("<html>index</html>", testsupport::ReadWholeFile(strTemp + "临时1.tmp"));
    ::DeleteFileA((strTemp + "临时.tmp").c_str());
    ::DeleteFileA((strTemp + "临时1.tmp").c_str());
}

namespace {

// A page frame that keeps what it is asked to send, with flags and kind.
class SendingFrame : public blockstest::RecordingFrame
{
public:
    struct Sent
    {
        std::vector<BYTE> bytes;
        int nFlags;
        int nKind;
    };
    std::vector<Sent> m_sent;

    int SendPacket(const void* pPacket, int nLength, int nFlags, int nKind) override
    {
        // The packet is copied, so it can be compared after the caller's buffer has changed or
        // gone.
        m_sent.push_back({std::vector<BYTE>((const BYTE*)pPacket, (const BYTE*)pPacket + nLength), nFlags, nKind});
        return 1;
    }
};

} // namespace

// Runs without the fixture and opens no dialog: the frame's own handling of the request message is
// under test. RequestFrame would catch that message before the frame could act on it, so
// SendingFrame records one step later, in SendPacket.
TEST(WebDialogRelay, ThePageFrameSendsAnInformationRequestWithFlagsFourAndRefusesAShortOne)
{
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
    SendingFrame* pFrame = new SendingFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CFrameWnd::rectDefault, pMain));
    AddUserForm form = ParseAddUserForm("PimAddUsrCommand=1&user=abc&password=p&checkpassword=p&limit=3&overtime=30");
    BYTE packet[WEBDLG_ADD_USER_SIZE];
    BuildAddUserRequest(form, 5, packet);
    // The message answers 0 although SendPacket returned 1, so its result does not tell a sent
    // request from a refused one; the count in m_sent does.
    EXPECT_EQ(0, (int)pFrame->SendMessage(g_nMsgZiXunDataRequest, sizeof(packet), (LPARAM)packet));
    ASSERT_EQ(1u, pFrame->m_sent.size());
    EXPECT_EQ(std::vector<BYTE>(packet, packet + sizeof(packet)), pFrame->m_sent[0].bytes);
    EXPECT_EQ(4, pFrame->m_sent[0].nFlags);
    EXPECT_EQ(0, pFrame->m_sent[0].nKind);
    // Shorter than a packet head, or no packet: nothing leaves.
    EXPECT_EQ(0, (int)pFrame->SendMessage(g_nMsgZiXunDataRequest, 10, (LPARAM)packet));
    EXPECT_EQ(0, (int)pFrame->SendMessage(g_nMsgZiXunDataRequest, sizeof(packet), 0));
    // Still the one packet from before, so neither refused call reached SendPacket.
    EXPECT_EQ(1u, pFrame->m_sent.size());
    // Takes the child frame down with it. Both objects delete themselves, so neither pointer may
    // be used after this.
    pMain->DestroyWindow();
}

TEST_F(WebDialog, TheServersFileAnswersOnTheLinkReachTheDialog)
{
    ASSERT_NE((CKqHtmlDlg*)NULL, Open());
    const std::string strApp = std::string(GetAppDir());
    testsupport::RemoveFolderTree(strApp + "linkexpress");
    ::DeleteFileA((strApp + "..\\evil.txt").c_str());
    // As the test server answers an express request of four names.
    std::vector<BYTE> answer = FileAnswer(9, {{"linkexpress\\a.txt", "A"},
                                              {"b_link.txt", "BB"},
                                              {"linkexpress\\c.txt", "CCC"},
                                              {"..\\evil.txt", "no"}});
    // Here lValue stays 0, which on the download message above means not complete. An answer from
    // the link must therefore be accepted without the caller setting that state.
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lEvent = 1;
    record.lTotal = record.lReceived = (long)answer.size();
    record.pPacket = answer.data();
    // Called directly, as RequestFrame makes it public; the files are on disk when it returns, so
    // no message loop is needed.
    m_pFrame->OnLinkAnswer(NULL, record);
    EXPECT_EQ("A", testsupport::ReadWholeFile(strApp + "linkexpress\\a.txt"));
    // A name without a folder goes into the client folder itself.
    EXPECT_EQ("BB", testsupport::ReadWholeFile(strApp + "b_link.txt"));
    EXPECT_EQ("CCC", testsupport::ReadWholeFile(strApp + "linkexpress\\c.txt"));
    EXPECT_FALSE(testsupport::PathExists(strApp + "..\\evil.txt"));
    testsupport::RemoveFolderTree(strApp + "linkexpress");
    ::DeleteFileA((strApp + "b_link.txt").c_str());
    // The download index: "a:b" and "..\\index.htm" only under SelfTemp.
    const std::string strTemp = std::string(GetSysPath(SYSPATH_SELFTEMP));
    ::DeleteFileA((strTemp + "临时.tmp").c_str());
    ::DeleteFileA((strTemp + "临时1.tmp").c_str());
    ::DeleteFileA((strTemp + "index.htm").c_str());
    std::vector<BYTE> index = FileAnswer(8, {{"index.htm", "<p>page</p>"}, {"a:b", "<p>ab</p>"},
                                             {"..\\index.htm", "<p>up</p>"}});
    // Sizes and pointer have to change together: old sizes with the new packet would describe
    // bytes that are not there.
    record.lTotal = record.lReceived = (long)index.size();
    record.pPacket = index.data();
    m_pFrame->OnLinkAnswer(NULL, record);
    EXPECT_EQ("<p>page</p>", testsupport::ReadWholeFile(strTemp + "index.htm"));
    EXPECT_EQ("<p>ab</p>", testsupport::ReadWholeFile(strTemp + "临时.tmp"));
    // The parent step is not stripped down to index.htm, which would collide with the first
    // record. The name counts as unusable, and as a:b already took 临时.tmp it becomes 临时1.tmp.
    EXPECT_EQ("<p>up</p>", testsupport::ReadWholeFile(strTemp + "临时1.tmp"));
    ::DeleteFileA((strTemp + "index.htm").c_str());
    ::DeleteFileA((strTemp + "临时.tmp").c_str());
    ::DeleteFileA((strTemp + "临时1.tmp").c_str());
}

namespace {

// FromHandlePermanent gives NULL for windows without a lasting MFC object, and the downcast gives
// NULL for other classes. Each call overwrites the result, so the enumeration has to stop at the
// first match.
BOOL CALLBACK FindPageWindow(HWND hWnd, LPARAM lParam)
{
    CHtmlWnd** ppFound = (CHtmlWnd**)lParam;
    *ppFound = DYNAMIC_DOWNCAST(CHtmlWnd, CWnd::FromHandlePermanent(hWnd));
    // TRUE continues the enumeration and FALSE ends it.
    return *ppFound == NULL;
}

// The page window somewhere under the view.
CHtmlWnd* PageWindowOf(CWnd* pView)
{
    // EnumChildWindows also visits children of children, so the depth of the page window does not
    // matter. The result stays NULL if there is none.
    CHtmlWnd* pFound = NULL;
    ::EnumChildWindows(pView->m_hWnd, FindPageWindow, (LPARAM)&pFound);
    return pFound;
}

// Returns the first node whose name attribute matches exactly, in the order ForEach visits them,
// or NULL. It also returns NULL while the page has no document yet, so it can be polled during
// loading.
CHtmlNode* FieldNamed(CHtmlWnd* pPage, const wchar_t* pszName)
{
    CHtmlNode* pFound = NULL;
    if (pPage->GetDocument() == NULL || pPage->GetDocument()->Root() == NULL)
        return NULL;
    pPage->GetDocument()->Root()->ForEach([&](CHtmlNode* q) {
        const std::wstring* pName = q->FindAttr(L"name");
        // The walk does not stop at a match, so the test for NULL keeps later nodes of the same
        // name from replacing the first.
        if (pFound == NULL && pName != NULL && *pName == pszName)
            pFound = q;
    });
    return pFound;
}

} // namespace

TEST_F(WebDialog, TheFormTakesTypedTextAndEnterSubmitsIt)
{
    CKqHtmlDlg* p = Open();
    ASSERT_NE((CKqHtmlDlg*)NULL, p);
    CHtmlWnd* pPage = PageWindowOf(p->GetView());
    ASSERT_NE((CHtmlWnd*)NULL, pPage);
    // The program's own form page, loaded from its resource.
    ASSERT_TRUE(PumpUntil([&] { return FieldNamed(pPage, L"comment") != NULL; }))
        << "the form page loaded: " << (LPCSTR)pPage->GetLocationURL();
    CHtmlNode* pUser = FieldNamed(pPage, L"user");
    ASSERT_NE((CHtmlNode*)NULL, pUser);
    // Typed characters go to the focused field, so the focus must be set before they are posted.
    pPage->SetFocusNode(pUser);
    // Posted characters wait in the queue and are handled while PumpUntil below runs the message
    // loop.
    for (char c : std::string("op1"))
        ::PostMessageA(pPage->m_hWnd, WM_CHAR, (WPARAM)c, 1);
    ASSERT_TRUE(PumpUntil([&] { return pUser->m_strValue == L"op1"; })) << "typed into the user field";
    // The other fields are set directly, as typing is already covered by the user field. The
    // passwords must match and limit and overtime be filled, or the form's checks would open a
    // message box instead of sending.
    FieldNamed(pPage, L"password")->m_strValue = L"pw";
    FieldNamed(pPage, L"checkpassword")->m_strValue = L"pw";
    FieldNamed(pPage, L"limit")->m_strValue = L"2";
    FieldNamed(pPage, L"overtime")->m_strValue = L"15";
    ::PostMessageA(pPage->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    // Enter was posted too, so the submission happens inside this wait. It passes through the
    // form's checks and reaches the frame as a request, with no direct call to the dialog.
    ASSERT_TRUE(PumpUntil([&] { return !m_pFrame->m_requests.empty(); })) << "the add-account request sent";
    const std::vector<BYTE>& r = m_pFrame->m_requests[0];
    ASSERT_EQ(190u, r.size());
    EXPECT_EQ(0x0B30, *(const WORD*)r.data());
    EXPECT_STREQ("op1", (const char*)&r[23]);
    // The values 2 and 15 set as text in the page arrive as single bytes in the packet.
    EXPECT_EQ(2, r[56]);
    EXPECT_EQ(15, r[57]);
}
