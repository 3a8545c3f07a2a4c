// A page frame logging in at the test quote server: the accepted login's
// settings text goes through the login-answer worker, the link shows as
// connected and the after-login work sends one composite with the link's
// start packet, the archive requests and its market list; a login refused
// in its answer prompts the server's text, and one without a settings text
// starts nothing. Without automatic connect the library's settings dialog
// opens, and its OK writes the settings and logs in. Requests take the link
// of their kind, the local link or both, and a split page's reload reaches
// the server as one cycle of its panes' requests.
#include "market/LinkTestSupport.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "calc/WaitProgressDlg.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "fw/File.h"
#include "fw/MDIFrameWnd.h"
#include "market/CommSiteConfig.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "pages/KqChildFrame.h"
#include "pages/RequestRoad.h"
#include "datastore/LocalLink.h"
#include "chart/pageview/PageRequestLink.h"
#include "chart/pageview/ViewCutPage.h"
#include "pages/PageRequestHooks.h"
#include "market/ServerConfigBlock.h"
#include "support/OwnWindows.h"
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

using namespace linktest;

namespace {

class TestFrame : public CKqChildFrame
{
public:
    std::vector<std::string> m_prompts;
    std::vector<std::string> m_waitTexts;
    bool m_bShownInWindow = false;
    std::vector<std::string> m_failureTexts;   // as the wait window's status line shows them

protected:
    void ShowPrompt(LPCSTR lpszText) override { m_prompts.push_back(lpszText); }
    void ShowWaitPrompt(CommThreadData* pEntry, LPCSTR lpszText) override
    {
        m_waitTexts.push_back(lpszText);
        CKqChildFrame::ShowWaitPrompt(pEntry, lpszText);
    }
    void ShowLoginFailure(CommThreadData* pEntry, LPCSTR lpszMessage) override
    {
        CKqChildFrame::ShowLoginFailure(pEntry, lpszMessage);
        CWaitProgressDlg* pDialog = GetConnectProgressWindow();
        CString strShown;
        if (pDialog != NULL && pDialog->m_status.m_hWnd != NULL)
            pDialog->m_status.GetWindowText(strShown);
        m_failureTexts.push_back((LPCSTR)strShown);
    }
    void ShowConnectResult(LPCSTR lpszText) override
    {
        m_waitTexts.push_back(lpszText);
        CWaitProgressDlg* pDialog = GetConnectProgressWindow();
        if (pDialog != NULL)
            m_bShownInWindow = true;
        CKqChildFrame::ShowConnectResult(lpszText);
    }
};

void ResetManager()
{
    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    pManager->m_bRelay = 0;
    SetServerStatus(-1, 0);
    SetLinkConnected(-1, 0);
    memset(&GetProgramSiteInfo(), 0, sizeof(SiteInfoBlock));
}

class LoginRoad : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterProgramMessages();
        s_pServer = new QuoteServer;
        std::string strError;
        s_bStarted = s_pServer->Start(strError, "--stocks 40");
        s_strError = strError;
        if (s_bStarted)
            s_pServer->Command("USER tester secret");
        InstallRequestSubmitter();
        g_pfnSendRequest = &SendLinkRequestHook;
    }
    static void TearDownTestSuite()
    {
        g_pfnSendRequest = NULL;
        delete s_pServer;
        s_pServer = NULL;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << s_strError;
        ResetManager();
        m_pSettings.reset(new LinkSettings);
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new TestFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     CFrameWnd::rectDefault, m_pMain));
    }
    void TearDown() override
    {
        ResetManager();
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pSettings.reset();
    }
    // A quote entry on a new site of the server, notifying the frame.
    CommThreadData* Connect(int nPort, const char* lpszServer)
    {
        EXPECT_NE(0, nPort);
        m_pSettings->AddServer(lpszServer, nPort, "tester", "secret");
        m_pSettings->SetSite(lpszServer, FALSE);
        EXPECT_EQ(1, StartProgramConnections(m_pFrame->m_hWnd));
        CommThreadData* pEntry = GetCommDataManager()->GetEntry(SERVER_KIND_QUOTE);
        EXPECT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
        if (pEntry != NULL)
        {
            EXPECT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
        }
        return pEntry;
    }

    static QuoteServer* s_pServer;
    static bool s_bStarted;
    static std::string s_strError;
    std::unique_ptr<LinkSettings> m_pSettings;
    CMDIFrameWnd* m_pMain = NULL;
    TestFrame* m_pFrame = NULL;
};
QuoteServer* LoginRoad::s_pServer = NULL;
bool LoginRoad::s_bStarted = false;
std::string LoginRoad::s_strError;

} // namespace

TEST_F(LoginRoad, AnAcceptedLoginSendsTheStartupBatchAsOneComposite)
{
    int nPort = s_pServer->OpenSite("main");
    s_pServer->Command("IDENTITY main 0x12345678");
    s_pServer->Command("SETTINGS main [站点公共信息]\\n当前版本号=3\\n");
    ASSERT_TRUE(Connect(nPort, "行情主站") != NULL);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return s_pServer->Command("PARTS main").find(" 0103 ") != std::string::npos; }, "the start-up batch"));
    EXPECT_EQ(0x12345678, g_lMainServerIdentity);
    ASSERT_FALSE(m_pFrame->m_waitTexts.empty());
    EXPECT_EQ("行情主站:连接成功", m_pFrame->m_waitTexts.back());
    EXPECT_EQ("行情主站:正在尝试连接...", m_pFrame->m_waitTexts.front());
    EXPECT_TRUE(m_pFrame->m_bShownInWindow);

    // The parts the server took from the link's composites ("site conn
    // type length byte2 requester timed"): the start packet and the market
    // list, next to each other with the batch's request index.
    std::string strParts = s_pServer->Command("PARTS main");
    ASSERT_EQ(0u, strParts.find("PARTS "));
    std::vector<std::vector<std::string>> parts;
    std::istringstream items(strParts.substr(strParts.find(' ', 6) + 1));
    std::string strItem;
    while (std::getline(items, strItem, '|'))
    {
        std::istringstream fields(strItem);
        std::vector<std::string> row;
        std::string strField;
        while (fields >> strField)
            row.push_back(strField);
        if (row.size() >= 7)
            parts.push_back(row);
    }
    size_t nStart = 0;
    while (nStart < parts.size() && parts[nStart][2] != "0103")
        nStart++;
    ASSERT_LT(nStart + 1, parts.size()) << strParts;
    EXPECT_EQ("28", parts[nStart][3]);
    // Then the settings server's files and archives, then the market list,
    // all with the batch's request index.
    size_t nList = nStart + 1;
    while (nList < parts.size() && parts[nList][2] != "0101")
        nList++;
    ASSERT_LT(nList, parts.size()) << strParts;
    std::vector<std::string> between;
    for (size_t i = nStart + 1; i < nList; i++)
        between.push_back(parts[i][2]);
    // The settings files (0x0505: Notice.cfg, clientversion.ini, sjsxxn.ini,
    // condition.ini, SelectStockTree.ini), the three archives, then the
    // profile's package requests (0x0808).
    std::vector<std::string> expected(5, "0505");
    for (const char* psz : {"0806", "0803", "0801"})
        expected.push_back(psz);
    while (expected.size() < between.size() && between[expected.size()] == "0808")
        expected.push_back("0808");
    EXPECT_EQ(expected, between) << strParts;
    EXPECT_GT(expected.size(), 8u) << "the package requests follow the archives";
    EXPECT_EQ(parts[nStart][4], parts[nList][4]);
    int nListLength = atoi(parts[nList][3].c_str());
    EXPECT_TRUE(nListLength >= 36 && (nListLength - 20) % 8 == 0) << nListLength;
}

TEST_F(LoginRoad, RequestsTakeTheLinkOfTheirKindTheLocalLinkOrBoth)
{
    int nPort = s_pServer->OpenSite("route");
    CommThreadData* pEntry = Connect(nPort, "行情路由");
    ASSERT_TRUE(pEntry != NULL);
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return s_pServer->CountLog("login-ok", "route") == 1; }, "the login at route"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pEntry->m_pLink->IsConnected() != FALSE; }, "the connected link"));
    // The local link answers to a window of its own.
    CWnd sink;
    ASSERT_TRUE(sink.CreateEx(0, AfxRegisterWndClass(0), "local", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    long hLocal = 0;
    ServerConfigBlock block = {};
    SetBlockNotifyWindow(block, sink.m_hWnd);
    SetBlockHandleAddress(block, &hLocal);
    ASSERT_EQ(1, GetLocalLink()->Connect(&block));
    ASSERT_NE(0, hLocal);
    BYTE request[28] = {};
    WORD wType = 0x0301;
    memcpy(request, &wType, 2);
    auto send = [&](int nFlags, int nKind) {
        return SendRequestThrough(GetCommDataManager(), GetLocalLink(), hLocal, request, (int)sizeof(request), nFlags,
                                  nKind);
    };
    const int nSavedSeveral = g_nUseSeveralServers;
    // Results: 1 a live link took it, 2 the local link, 3 both.
    g_nUseSeveralServers = 0;
    EXPECT_EQ(1, send(0, SERVER_KIND_INFO)) << "one server in use: every kind goes to the quote link";
    EXPECT_EQ(3, send(REQUEST_ALSO_LOCAL, SERVER_KIND_QUOTE));
    EXPECT_EQ(2, send(REQUEST_LOCAL_ONLY, SERVER_KIND_QUOTE));
    EXPECT_EQ(1, GetLastDirectReadFlag());
    // Several servers: the quote link serves futures as well (its status
    // word says so), but not for a request that wants the kind exactly.
    g_nUseSeveralServers = 1;
    pEntry->m_nStatusWord |= 0x08;
    EXPECT_EQ(1, send(0, SERVER_KIND_FUTURES));
    EXPECT_EQ(2, send(REQUEST_EXACT_KIND, SERVER_KIND_FUTURES));
    g_nUseSeveralServers = nSavedSeveral;
    GetLocalLink()->Disconnect(hLocal);
    sink.DestroyWindow();
    // The server took the three requests the live link carried.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return s_pServer->CountLog("packet", "route") >= 3; },
                                       "the three requests at the server"));
    // Every request went out before the wait; a fourth would follow the
    // third on the same link within the server's next read.
    testsupport::PumpFor(300);
    EXPECT_EQ(3, s_pServer->CountLog("packet", "route"));
}

namespace {

// A pane's request in the frame's cycle: a quote request of one share with
// the pane's number (71 the left, 72 the right) as requester.
CWnd* s_pLeftPane = NULL;
int PaneQuoteRequest(CWnd* pView, BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, CPtrArray&)
{
    const int nLength = (int)sizeof(PacketHead) + (int)sizeof(StockKey);
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = 0x0201;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = pView == s_pLeftPane ? 71 : 72;
    pHead->key.wMarketType = 0x1101;
    memcpy(pHead->key.szCode, "600000", 6);
    pHead->nCount = 1;
    memcpy(pPacket + sizeof(PacketHead), &pHead->key, sizeof(StockKey));
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
    return 1;
}

} // namespace

TEST_F(LoginRoad, ASplitPagesReloadReachesTheServerAsOneCycleOfItsPanes)
{
    int nPort = s_pServer->OpenSite("reload");
    CommThreadData* pEntry = Connect(nPort, "行情刷新");
    ASSERT_TRUE(pEntry != NULL);
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return s_pServer->CountLog("login-ok", "reload") == 1; }, "the login at reload"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pEntry->m_pLink->IsConnected() != FALSE; }, "the connected link"));
    // A split page of two panes, none of them active.
    m_pFrame->m_nPageType = PAGE_TYPE_SPLIT;
    CViewCutPage* pTop = new CViewCutPage;
    ASSERT_TRUE(pTop->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pFrame, AFX_IDW_PANE_FIRST,
                             NULL));
    pTop->SendMessage(WM_INITIALUPDATE);
    ASSERT_EQ(1, pTop->Split(SPLIT_COLUMNS));
    s_pLeftPane = pTop->GetFirstPane();
    InstallPageRequestHooks();
    PageRequestHooks saved = g_pageRequestHooks;
    g_pageRequestHooks.pfnGetViewRequests = &PaneQuoteRequest;
    const int nIndex = (BYTE)(AdvanceRequestIndex(0) + 1);
    m_pFrame->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + 104, 0);
    g_pageRequestHooks = saved;
    // The parts of type 0201 ("site conn type length byte2 requester timed").
    std::vector<std::string> quotes;
    auto readQuotes = [&] {
        quotes.clear();
        std::string strParts = s_pServer->Command("PARTS reload");
        size_t nAt = strParts.find(' ', 6);
        std::istringstream items(nAt == std::string::npos ? "" : strParts.substr(nAt + 1));
        std::string strItem;
        while (std::getline(items, strItem, '|'))
            if (strItem.find(" 0201 ") != std::string::npos)
                quotes.push_back(strItem.substr(strItem.find(" 0201 ") + 6));
        return quotes.size() >= 2;
    };
    ASSERT_TRUE(testsupport::PumpUntil(readQuotes, "the quotes of both panes"));
    std::ostringstream left, right;
    left << "28 " << nIndex << " 71 ";
    right << "28 " << nIndex << " 72 ";
    ASSERT_EQ(2u, quotes.size());
    EXPECT_EQ(0u, quotes[0].find(left.str())) << quotes[0];
    EXPECT_EQ(0u, quotes[1].find(right.str())) << quotes[1];
    EXPECT_EQ(nIndex, (int)AdvanceRequestIndex(0));
}

TEST_F(LoginRoad, ALoginRefusedInItsAnswerPromptsTheServersText)
{
    int nPort = s_pServer->OpenSite("refusing");
    s_pServer->Command("ANSWERREFUSE refusing 密码错误");
    ASSERT_TRUE(Connect(nPort, "行情拒绝") != NULL);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pFrame->m_prompts.empty(); }, "the server's refusal text"));
    EXPECT_EQ((std::vector<std::string>{ "密码错误" }), m_pFrame->m_prompts);
    // A part request would go out as the answer that brought the prompt is
    // handled, and reach the server over the loopback link within this time.
    testsupport::PumpFor(500);
    EXPECT_EQ(0, s_pServer->CountLog("part", "refusing"));
    for (const std::string& strText : m_pFrame->m_waitTexts)
        EXPECT_EQ(std::string::npos, strText.find("连接成功"));
}

TEST_F(LoginRoad, AConnectFailureWithoutALibraryTextAsksToCheckTheNetworkInTheWaitWindow)
{
    int nPort = s_pServer->OpenSite("shut");
    s_pServer->Command("CLOSE shut");
    ASSERT_TRUE(Connect(nPort, "行情关闭") != NULL);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pFrame->m_failureTexts.empty(); }, "the failure text"));
    EXPECT_EQ("登陆失败,服务器行情关闭::请查看网络", m_pFrame->m_failureTexts[0]);
    EXPECT_TRUE(m_pFrame->m_prompts.empty());
}

TEST_F(LoginRoad, WithoutASettingsTextNothingRunsAfterTheLogin)
{
    int nPort = s_pServer->OpenSite("bare");
    ASSERT_TRUE(Connect(nPort, "行情空") != NULL);
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return s_pServer->CountLog("login-ok", "bare") == 1; }, "the login at bare"));
    // What runs after a login runs once its answer is in and within the
    // link's first 1 s tick after it; a part request then reaches the server.
    testsupport::PumpFor(1500);
    EXPECT_EQ(0, s_pServer->CountLog("part", "bare"));
    for (const std::string& strText : m_pFrame->m_waitTexts)
        EXPECT_EQ(std::string::npos, strText.find("连接成功"));
}

TEST_F(LoginRoad, AServerMoveNoticeMovesTheLinkOnlyToAServerOfTheSite)
{
    int nFirst = s_pServer->OpenSite("movefrom");
    int nSecond = s_pServer->OpenSite("moveto");
    m_pSettings->AddServer("行情乙", nSecond, "tester", "secret");
    CommThreadData* pEntry = Connect(nFirst, "行情甲");
    ASSERT_TRUE(pEntry != NULL);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return s_pServer->CountLog("login-ok", "movefrom") == 1; },
                                       "the login at movefrom"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pEntry->m_pLink->HasHandle() != FALSE; }, "the link's handle"));

    auto notice = [&](int nPort) {
        BYTE packet[52] = {};
        WORD wType = 0x010E;
        memcpy(packet, &wType, 2);
        strcpy((char*)packet + 20, "127.0.0.1");
        WORD wPort = (WORD)nPort;
        short nValid = 1;
        memcpy(packet + 40, &wPort, 2);
        memcpy(packet + 42, &nValid, 2);
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lLink = pEntry->m_pLink->GetHandle();
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = sizeof(packet);
        record.pPacket = packet;
        m_pFrame->OnMarketLinkEvent(0, &record);
    };
    // An address the site does not list changes nothing.
    notice(nSecond + 1000 > 65535 ? nSecond - 1000 : nSecond + 1000);
    MSG pending;
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return !::PeekMessageA(&pending, m_pFrame->m_hWnd, g_nMsgGetPimMain, g_nMsgGetPimMain, PM_NOREMOVE);
    }, "the frame to take the notice"));
    // The frame switches the link as it takes the notice: the server's name
    // in the link's block shows it, once what the notice posted has run.
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_STREQ("行情甲", pEntry->m_pLink->GetBlock().szServerName);
    EXPECT_EQ(0, s_pServer->CountLog("login-ok", "moveto"));
    // The site's second server takes the link.
    notice(nSecond);
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return s_pServer->CountLog("login-ok", "moveto") == 1; }, "the login at moveto"));
    EXPECT_STREQ("行情乙", pEntry->m_pLink->GetBlock().szServerName);
    // A pointer the frame did not post is not taken.
    BYTE foreign[52] = {};
    EXPECT_FALSE(m_pFrame->SwitchServerOfNotice((LPARAM)foreign));
}

namespace {

// Fills the library's settings dialog once it shows and presses OK (or
// Cancel), from a thread of its own while the test's thread runs the dialog.
struct DialogFiller
{
    std::string strAddress, strPort, strUser, strPassword;
    bool bOk = true;
    volatile LONG lDone = 0;
    HANDLE hThread = NULL;

    static DWORD WINAPI Run(LPVOID p)
    {
        DialogFiller* pSelf = (DialogFiller*)p;
        HWND hDlg = NULL;
        if (!testsupport::WaitFor([&] {
                hDlg = testsupport::FindOwnWindow(NULL, "通讯设置");
                return hDlg != NULL && ::GetDlgItem(hDlg, 1001) != NULL;
            }, "the settings dialog"))
        {
            InterlockedExchange(&pSelf->lDone, 3);
            return 0;
        }
        ::SetDlgItemTextA(hDlg, 1001, pSelf->strAddress.c_str());
        ::SetDlgItemTextA(hDlg, 1002, pSelf->strPort.c_str());
        ::SetDlgItemTextA(hDlg, 1003, pSelf->strUser.c_str());
        ::SetDlgItemTextA(hDlg, 1004, pSelf->strPassword.c_str());
        // The password is shown masked.
        LONG lStyle = ::GetWindowLongA(::GetDlgItem(hDlg, 1004), GWL_STYLE);
        ::PostMessageA(hDlg, WM_COMMAND, pSelf->bOk ? IDOK : IDCANCEL, 0);
        InterlockedExchange(&pSelf->lDone, (lStyle & ES_PASSWORD) ? 1 : 2);
        return 0;
    }
    void Start() { hThread = ::CreateThread(NULL, 0, &Run, this, 0, NULL); }
    ~DialogFiller()
    {
        if (hThread != NULL)
        {
            testsupport::WaitForEnd(hThread, "the dialog filler");
            ::CloseHandle(hThread);
        }
    }
};

} // namespace

TEST_F(LoginRoad, WithoutAutomaticConnectTheSettingsDialogOpensAndItsOkLogsIn)
{
    int nPort = s_pServer->OpenSite("dialog");
    s_pServer->Command("SETTINGS dialog [站点公共信息]\\n当前版本号=3\\n");
    // A site without automatic connect whose quote server has no record yet.
    m_pSettings->SetSite("行情设置", FALSE);
    ASSERT_EQ(1, StartProgramConnections(m_pFrame->m_hWnd));
    ASSERT_TRUE(GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE) != NULL);

    // Cancel first: nothing is written and nothing connects.
    {
        DialogFiller cancel;
        cancel.strAddress = "127.0.0.1";
        cancel.strPort = "1";
        cancel.bOk = false;
        cancel.Start();
        EXPECT_FALSE(StartConnectionTimers(m_pFrame->m_hWnd));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return cancel.lDone != 0; }, "the dialog answered"));
        EXPECT_TRUE(testsupport::PumpUntil([] { return testsupport::FindOwnWindow(NULL, "通讯设置") == NULL; },
                                           "the settings dialog to close"));
        EXPECT_EQ(1, cancel.lDone);
        ServerRecord record = {};
        CCommSiteConfig config;
        EXPECT_FALSE(config.LoadServerRecord("行情设置", &record, SERVER_KIND_ANY));
    }
    DialogFiller filler;
    filler.strAddress = "127.0.0.1";
    filler.strPort = std::to_string(nPort);
    filler.strUser = "tester";
    filler.strPassword = "secret";
    filler.Start();
    EXPECT_FALSE(StartConnectionTimers(m_pFrame->m_hWnd));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return filler.lDone != 0; }, "the dialog answered"));
    EXPECT_EQ(1, filler.lDone);
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return s_pServer->CountLog("login-ok", "dialog") == 1; }, "the login at dialog"));
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return s_pServer->Command("PARTS dialog").find(" 0103 ") != std::string::npos; },
                               "the start-up batch at dialog"));

    // The program reads what the dialog wrote: address, port, user and the
    // protected password; the password is not in the file in clear.
    ServerRecord record = {};
    CCommSiteConfig config;
    ASSERT_TRUE(config.LoadServerRecord("行情设置", &record, SERVER_KIND_ANY));
    EXPECT_STREQ("127.0.0.1", record.block.szAddress);
    EXPECT_EQ(nPort, (int)record.block.wPort);
    EXPECT_STREQ("tester", record.block.szUserId);
    EXPECT_STREQ("secret", record.block.szPassword);
    SiteInfoBlock site = {};
    ASSERT_NE(0, config.LoadSiteInfo(&site));
    EXPECT_STREQ("行情设置", site.szCurrentServer[0]);
    EXPECT_EQ(0, site.cAutoConnect);
    CFile file;
    ASSERT_TRUE(file.Open(m_pSettings->m_strCommIni.c_str(), CFile::modeRead));
    std::string strText((size_t)file.GetLength(), '\0');
    file.Read(&strText[0], (UINT)strText.size());
    EXPECT_EQ(std::string::npos, strText.find("secret"));
}

namespace {

// An event of the link with the given handle, as the link library sends
// it to the frame ("PIM Comm Data"); with a packet, a complete answer.
void SendLinkEvent(CWnd* pFrame, long lHandle, long lEvent, std::vector<BYTE>* pPacket = NULL)
{
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lLink = lHandle;
    record.lEvent = lEvent;
    if (pPacket != NULL)
    {
        record.lValue = COMM_DATA_COMPLETE;
        record.lTotal = record.lReceived = (long)pPacket->size();
        record.pPacket = pPacket->data();
    }
    pFrame->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
}

std::vector<BYTE> EmptyAnswer(WORD wType)
{
    std::vector<BYTE> packet(sizeof(PacketHead), 0);
    memcpy(packet.data(), &wType, sizeof(wType));
    return packet;
}

} // namespace

// The connection progress window closes after the login's answers whatever
// their order (the index strip's answer first or last), also where server
// kinds are switched on without a server set, as in a fresh program's
// options: such a link never connects and waits for nothing. A kind whose
// server is set but that is not connected yet still holds the window for
// one more answer.
TEST_F(LoginRoad, TheProgressWindowClosesAfterTheLoginsAnswersInEitherOrder)
{
    const WORD INDEX_STRIP = 0x0A02, QUOTES = 0x0201;
    const long QUOTE_HANDLE = 0x77;
    for (const char* lpszKind : { "资讯", "期货", "外汇", "港股", "外盘" })
        WritePrivateProfileStringA(COMM_SWITCH_SECTION, lpszKind, "1", m_pSettings->m_strOptions.c_str());
    m_pSettings->AddServer("行情次序", s_pServer->OpenSite("order"), "tester", "secret");
    m_pSettings->SetSite("行情次序", TRUE);
    ASSERT_EQ(6, StartProgramConnections(m_pFrame->m_hWnd));
    CCommDataManager* pManager = GetCommDataManager();
    CCommConnection* pQuote = pManager->GetConnection(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pQuote != NULL);

    struct Case
    {
        std::vector<WORD> answers;
        bool bForexServer;   // the forex kind has a server, not connected
        bool bClosed;
    } cases[] = {
        { { QUOTES, INDEX_STRIP }, false, true },
        { { INDEX_STRIP, QUOTES }, false, true },
        { { QUOTES, INDEX_STRIP }, true, false },
        { { INDEX_STRIP, QUOTES, INDEX_STRIP, QUOTES }, true, true },
    };
    for (const Case& c : cases)
    {
        std::ostringstream what;
        for (WORD wType : c.answers)
            what << std::hex << wType << " ";
        what << (c.bForexServer ? "with a forex server waiting" : "");
        CommThreadData* pForex = pManager->GetEntry(SERVER_KIND_FOREX);
        ASSERT_TRUE(pForex != NULL && pForex->m_pLink != NULL);
        strcpy(pForex->m_pLink->GetBlock().szAddress, c.bForexServer ? "127.0.0.1" : "");
        pForex->m_pLink->GetBlock().wPort = c.bForexServer ? 1 : 0;
        // No timer connects anything here; every entry waits again.
        pManager->EnableConnectionTimer(FALSE, -1, FALSE);
        pQuote->SetHandle(QUOTE_HANDLE);
        SendLinkEvent(m_pFrame, QUOTE_HANDLE, COMM_EVENT_CONNECTING);
        ASSERT_TRUE(GetConnectProgressWindow() != NULL) << what.str();
        for (WORD wType : c.answers)
        {
            std::vector<BYTE> answer = EmptyAnswer(wType);
            SendLinkEvent(m_pFrame, QUOTE_HANDLE, COMM_EVENT_DATA, &answer);
        }
        EXPECT_EQ(c.bClosed, GetConnectProgressWindow() == NULL) << what.str();
        CloseConnectProgressWindow();
    }
    pQuote->SetHandle(0);
}
