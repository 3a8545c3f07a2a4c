// The communication library (our RuvuRiva.dll), its wrapper and the
// connection manager against the test quote server.
#include "market/LinkTestSupport.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace linktest;

namespace {

// Builds a packet head followed by 8 zero bytes. The same bytes serve the tests as login data, as
// a plain request and as the single part of a composite one.
std::string MarketListRequest()
{
    // The whole struct is copied out as raw bytes, so the fields not set below must be zero and
    // not stack contents.
    PacketHead head = {};
    head.wType = PACKET_MARKET_INIT;
    head.lRequester = 0x5151;
    head.nCount = 1;
    std::string strPacket((const char*)&head, sizeof(head));
    strPacket.append(8, '\0');
    return strPacket;
}

// Lays out an 18-byte head, then one 2-byte length per part, then the parts themselves. A single
// part of n bytes thus gives a packet of 18 + 2 + n bytes.
std::string Composite(const std::vector<std::string>& parts)
{
    std::string strPacket(18, '\0');
    WORD wType = PACKET_COMPOSITE;
    memcpy(&strPacket[0], &wType, 2);
    // The server kind sits in byte 3 above the two lowest bits, which stay zero here.
    strPacket[3] = (char)(SERVER_KIND_QUOTE << 2);
    short nCount = (short)parts.size();
    memcpy(&strPacket[16], &nCount, 2);
    for (const std::string& strPart : parts)
    {
        // All lengths come before the first part, hence the two loops. A length is a 16-bit signed
        // value, so a part has to stay below 32768 bytes.
        short nLength = (short)strPart.size();
        strPacket.append((const char*)&nLength, 2);
    }
    for (const std::string& strPart : parts)
        strPacket += strPart;
    return strPacket;
}

// The manager, the server status and the site block are program-wide and outlive a test. Resetting
// them before and after each fixture test keeps one test's links and flags out of the next.
void ResetManager()
{
    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    pManager->m_bRelay = 0;
    pManager->m_bReportStatus = 0;
    SetServerStatus(-1, 0);
    // This also clears cExplicitLogin, which ASecondEntryOfAKindMakesNoLink expects to find at 0.
    memset(&GetProgramSiteInfo(), 0, sizeof(SiteInfoBlock));
}

// One server process serves the whole suite. The tests stay apart by opening a site of their own
// name and, for most log counts, asking for that site.
class LinkAgainstServer : public testing::Test
{
protected:
    // A failed start is only noted here, in s_bStarted and s_strError. SetUp then fails each test
    // with the server's own error text.
    static void SetUpTestSuite()
    {
        s_pServer = new QuoteServer;
        std::string strError;
        s_bStarted = s_pServer->Start(strError, "--stocks 400");
        s_strError = strError;
        if (s_bStarted)
        {
            // This is the login that QuoteEntryOnNewSite saves unless told otherwise.
            s_pServer->Command("USER tester secret");
            s_pServer->Command("USER decoy wrong");
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = NULL;
    }
    // When this assertion fails, gtest skips the test body but still runs TearDown, which
    // therefore has to cope with m_pSettings being null.
    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << s_strError;
        ResetManager();
        m_pSettings.reset(new LinkSettings);
    }
    void TearDown() override
    {
        // The entries go first, while the settings still exist. The window they were given is a
        // member of the fixture and is destroyed only after TearDown.
        ResetManager();
        m_pSettings.reset();
    }

    // One quote entry whose current server is a new site of the server.
    CommThreadData* QuoteEntryOnNewSite(const std::string& strSite, const char* lpszServer,
                                         const char* lpszPassword = "secret")
    {
        // The server reports the port it opened, and that port goes into the settings. They must
        // be complete before StartProgramConnections, which loads the server data into the link's
        // block.
        int nPort = s_pServer->OpenSite(strSite);
        m_pSettings->AddServer(lpszServer, nPort, "tester", lpszPassword);
        m_pSettings->SetSite(lpszServer, FALSE);
        EXPECT_EQ(1, StartProgramConnections(m_window.Handle()));
        CommThreadData* pEntry = GetCommDataManager()->GetEntry(SERVER_KIND_QUOTE);
        // ASSERT macros need a function returning void, so a failure here does not stop the test.
        // The callers assert the pointers again before they use them.
        EXPECT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
        return pEntry;
    }

    // Static because gtest creates a new fixture object for each test, while the server lasts for
    // the suite.
    static QuoteServer* s_pServer;
    static bool s_bStarted;
    static std::string s_strError;
    std::unique_ptr<LinkSettings> m_pSettings;
    // Being a plain member, the window and its sink are new for each test, which the exact event
    // counts rely on.
    LinkWindow m_window;
};
QuoteServer* LinkAgainstServer::s_pServer = NULL;
bool LinkAgainstServer::s_bStarted = false;
std::string LinkAgainstServer::s_strError;

// Follows one link through its whole life: login with data, a plain request, a composite request
// and the disconnect. Each stage builds on the one before, so the stages cannot be reordered.
TEST_F(LinkAgainstServer, LogsInSendsReceivesAndDisconnectsWithItsEventsInOrder)
{
    CommThreadData* pEntry = QuoteEntryOnNewSite("order", "行情S");
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    CCommConnection* pLink = pEntry->m_pLink;
    // The saved password came back from its protected form.
    EXPECT_STREQ("secret", pLink->GetBlock().szPassword);
    // Held by reference, so that the waiting conditions below see events as they arrive.
    RecordingSink& sink = m_window.Sink();
    // The login data travels with the login.
    std::string strLoginData = MarketListRequest();
    // Has to come before ConnectServer, because connecting is what copies the login data into the
    // link's block.
    pLink->SetLoginData(strLoginData.data(), (int)strLoginData.size(), 0);

    // A result of 1 says only that the attempt has begun. The outcome comes later as events, which
    // is why the test pumps messages until it sees one.
    ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CONNECTED) == 1; }, "the login"));
    std::vector<long> kinds;
    for (const LinkEvent& event : sink.m_events)
        kinds.push_back(event.lEvent);
    // The comparison covers the whole list, so a third status text or a repeated connected event
    // would fail it as well.
    EXPECT_EQ((std::vector<long>{ COMM_EVENT_CONNECTING, COMM_EVENT_STATUS_TEXT, COMM_EVENT_STATUS_TEXT,
                                  COMM_EVENT_CONNECTED }),
              kinds);
    EXPECT_EQ(0x0102, sink.m_events.back().lLinkId);
    // The login answer: connected flag, status word, server number.
    EXPECT_EQ(1, IsLinkConnected(SERVER_KIND_QUOTE));
    // The status word is kept twice, in the entry and in the program-wide status. Both must show
    // the login answer.
    EXPECT_EQ(0x01, pEntry->m_nStatusWord);
    EXPECT_EQ(0x01, GetServerStatus(SERVER_KIND_QUOTE));
    EXPECT_EQ(1, pLink->GetBlock().nServerNumber);
    EXPECT_EQ(pLink, GetCommDataManager()->FindConnectedLink(SERVER_KIND_QUOTE));
    EXPECT_EQ(NULL, GetCommDataManager()->FindConnectedLink(SERVER_KIND_FUTURES));
    EXPECT_EQ(1, s_pServer->CountLog("login-ok", "order"));
    // Counted without a site name, so it covers everything the shared server has logged so far,
    // whichever tests ran before.
    EXPECT_EQ(0, s_pServer->CountLog("password-seen"));
    for (const QuoteServer::LogLine& line : s_pServer->Log())
    {
        if (line.strEvent == "login-ok" && line.strSite == "order")
        {
            // The server logs how many bytes of login data it received. With no matching line this
            // loop would check nothing; the login-ok count above makes sure there is one.
            EXPECT_EQ((int)strLoginData.size(), line.nLength);
        }
    }
    // Applied login: the login data is gone, and so is its address.
    EXPECT_EQ(0, pLink->GetLoginDataLength());
    EXPECT_EQ(0, pLink->GetBlock().lLoginData);

    // A market list request: a long answer arrives in receiving steps, is
    // queued for the worker, and the tables are built.
    std::string strRequest = MarketListRequest();
    ASSERT_EQ(1, pLink->SendData(strRequest.data(), (int)strRequest.size()));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return std::count(sink.m_answerTypes.begin(), sink.m_answerTypes.end(), 0x0101) == 1; },
        "the market list answer"));
    std::vector<LinkEvent> data = sink.Of(COMM_EVENT_DATA);
    // Asserted, since front() and back() below need elements, and two events are the least that
    // can show a partial step followed by a complete one.
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(COMM_DATA_RECEIVING, data.front().lValue);
    EXPECT_LT(data.front().lReceived, data.front().lTotal);
    EXPECT_EQ(COMM_DATA_COMPLETE, data.back().lValue);
    EXPECT_EQ(data.back().lTotal, data.back().lReceived);
    // The worker builds the tables after the answer has been queued, so the table may appear later
    // than the answer and has to be waited for.
    EXPECT_TRUE(testsupport::PumpUntil([] { return FindMarketTable(0x1200) != NULL; }, "the market table 0x1200"));

    // A composite request gets a compressed composite answer; its part is
    // handed on as if it had come alone.
    std::string strComposite = Composite({ MarketListRequest() });
    ASSERT_EQ(1, pLink->SendData(strComposite.data(), (int)strComposite.size()));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return std::count(sink.m_answerTypes.begin(), sink.m_answerTypes.end(), 0x0101) == 2; },
        "the second market list answer"));
    // The data event carries the type of the outer packet, while m_answerTypes records the 0x0101
    // part unpacked from it. That is why the two checks name different types.
    EXPECT_EQ(PACKET_COMPRESSED, sink.Of(COMM_EVENT_DATA).back().wType);

    // Disconnecting waits for the library with idle pumps; nothing follows.
    size_t nBefore = sink.m_events.size();
    EXPECT_EQ(0, pLink->Disconnect());
    EXPECT_FALSE(pLink->HasHandle());
    EXPECT_GE(sink.Count(COMM_EVENT_IDLE_PUMP), 1);
    // Events from nBefore on arose during Disconnect. Idle pumps are allowed among them; a closed
    // or failed event is not.
    for (size_t i = nBefore; i < sink.m_events.size(); i++)
        EXPECT_EQ(COMM_EVENT_IDLE_PUMP, sink.m_events[i].lEvent);
    EXPECT_EQ(1, s_pServer->Wait("closed", 1, testsupport::WAIT_DEADLINE, "order"));
    // Taken before the queue is emptied, so that an event still waiting in it would show up as
    // growth.
    size_t nAfter = sink.m_events.size();
    // The library's thread ended within Disconnect: what it posted is all queued.
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_EQ(nAfter, sink.m_events.size());
}

// Covers two ways for a login to fail: the server refuses and gives a reason, or nothing answers
// at the port and there is no reason to show.
TEST_F(LinkAgainstServer, WrongPasswordIsRefusedAndNeverTravels)
{
    CommThreadData* pEntry = QuoteEntryOnNewSite("refuse", "行情R", "wrong");
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    RecordingSink& sink = m_window.Sink();
    ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_LOGIN_FAILED) == 1; }, "the failed login"));
    LinkEvent failed = sink.Of(COMM_EVENT_LOGIN_FAILED)[0];
    EXPECT_TRUE(failed.bHasDetail);
    EXPECT_EQ("用户名或密码错误", failed.strText);
    EXPECT_EQ(0, failed.lValue);
    // The entry keeps the server's reason, which GetConnectionStatusText shows in place of the
    // plain state.
    EXPECT_EQ("用户名或密码错误", std::string(pEntry->m_strStatusText));
    ASSERT_EQ(1u, sink.m_failures.size());
    // The message is put together from a fixed prefix, the server name, two colons and the reason.
    EXPECT_EQ("登陆失败,服务器行情R::用户名或密码错误", sink.m_failures[0]);
    EXPECT_EQ(1, s_pServer->CountLog("login-bad-proof", "refuse"));
    // "wrong" is the password of another user: it would be seen in clear.
    EXPECT_EQ(0, s_pServer->CountLog("password-seen"));
    EXPECT_EQ(0, IsLinkConnected(SERVER_KIND_QUOTE));

    // A closed port: the failure has no text, and the entry's text goes.
    s_pServer->Command("CLOSE refuse");
    ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_LOGIN_FAILED) == 2; }, "the second failed login"));
    EXPECT_FALSE(sink.Of(COMM_EVENT_LOGIN_FAILED)[1].bHasDetail);
    // Without a reason from the server, a fixed hint to check the network takes its place.
    EXPECT_EQ("登陆失败,服务器行情R::请查看网络", sink.m_failures[1]);
    // The text of the first refusal must not survive, or it would be shown as the reason for a
    // failure it has nothing to do with.
    EXPECT_TRUE(pEntry->m_strStatusText.IsEmpty());
}

// Holds a login open by having the server keep quiet, then checks that neither a timer tick nor a
// failure event ends it, and that Disconnect does.
TEST_F(LinkAgainstServer, SilentServerLeavesTheAttemptUnderWay)
{
    CommThreadData* pEntry = QuoteEntryOnNewSite("silent", "行情Q");
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    // Must be set before connecting, or the login could be answered at once.
    s_pServer->Command("MODE silent silent");
    ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    // No event marks a login left waiting, so the link's status is polled instead.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pEntry->m_pLink->GetConnectStatus(0) == PIM_STATUS_LOGGING_IN; },
                                       "the link logging in"));
    EXPECT_EQ(1, s_pServer->Wait("connect", 1, testsupport::WAIT_DEADLINE, "silent"));
    // The timer leaves a link alone while its attempt is under way.
    pEntry->m_nCountdown = 0;
    // The countdown was put to 0 first, so that remaining wait ticks cannot be what holds the
    // timer back. The handle is then compared across the tick to show that the link was not
    // replaced.
    long lHandle = pEntry->m_pLink->GetHandle();
    pEntry->OnTimerTick();
    EXPECT_EQ(lHandle, pEntry->m_pLink->GetHandle());
    EXPECT_EQ(0, m_window.Sink().Count(COMM_EVENT_LOGIN_FAILED));
    EXPECT_EQ(0, pEntry->m_pLink->Disconnect());
    EXPECT_EQ(PIM_STATUS_NONE, pEntry->m_pLink->GetConnectStatus(0));
}

// The number in the BYE command arrives as the lValue of the closed event. With 0 the link is
// closed but keeps its handle; with 1 it loses the handle too.
TEST_F(LinkAgainstServer, GoodbyeWithTheFinalFlagRetiresTheLink)
{
    CommThreadData* pEntry = QuoteEntryOnNewSite("bye", "行情B");
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    RecordingSink& sink = m_window.Sink();
    ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CONNECTED) == 1; }, "the login"));
    s_pServer->Command("BYE bye 0");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CLOSED) == 1; }, "the closed link"));
    EXPECT_EQ(0, sink.Of(COMM_EVENT_CLOSED)[0].lValue);
    EXPECT_TRUE(pEntry->m_pLink->HasHandle());   // closed, not retired
    EXPECT_FALSE(pEntry->m_pLink->IsConnected());

    // A closed link that still has its handle can be connected again, through the same entry.
    ASSERT_EQ(1, GetCommDataManager()->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CONNECTED) == 2; }, "the second login"));
    // Saved now because the link drops it on the final goodbye; the lookup at the end needs the
    // old value.
    long lHandle = pEntry->m_pLink->GetHandle();
    s_pServer->Command("BYE bye 1");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CLOSED) == 2; }, "the second closed link"));
    EXPECT_EQ(1, sink.Of(COMM_EVENT_CLOSED)[1].lValue);
    EXPECT_FALSE(pEntry->m_pLink->HasHandle());
    // A retired handle must no longer lead to a connection, so that a late event carrying it finds
    // no link.
    EXPECT_EQ(NULL, GetCommDataManager()->FindConnectionByHandle(lHandle));
}

// The manager without a server.
class ConnectionManager : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is cleared before the new settings are made, so no entry of an earlier test
        // is left when they take effect.
        ResetManager();
        m_pSettings.reset(new LinkSettings);
    }
    void TearDown() override
    {
        ResetManager();
        m_pSettings.reset();
    }
    std::unique_ptr<LinkSettings> m_pSettings;
    LinkWindow m_window;
};

// Carries the arguments and the result of one OnCommNotify call, since a thread routine takes a
// single pointer.
struct NotifyCall
{
    CCommDataManager* pManager;
    CCommSink* pSink;
    WPARAM wParam;
    LPARAM lParam;
    int nResult;
};

DWORD WINAPI NotifyFromWorker(LPVOID pParam)
{
    NotifyCall* pCall = (NotifyCall*)pParam;
    pCall->nResult = pCall->pManager->OnCommNotify(pCall->pSink, pCall->wParam, pCall->lParam);
    return 0;
}

// OnCommNotify called on a thread of its own; its result.
int askFromWorker(CCommDataManager* pManager, CCommSink* pSink, WPARAM wParam, LPARAM lParam)
{
    // The result starts at -1, so that a call that never ran cannot pass for one that returned 0.
    NotifyCall call = { pManager, pSink, wParam, lParam, -1 };
    HANDLE hThread = CreateThread(NULL, 0, NotifyFromWorker, &call, 0, NULL);
    // The thread writes into call, which lives on this stack frame, so the function must not
    // return before the thread has ended.
    testsupport::WaitForEnd(hThread, "the worker");
    CloseHandle(hThread);
    return call.nResult;
}

TEST_F(ConnectionManager, EventsFromOtherThreadsOnlyInRelayMode)
{
    m_pSettings->SetSite("行情Q", TRUE);
    ASSERT_EQ(1, StartProgramConnections(m_window.Handle()));
    CCommConnection* pLink = GetCommDataManager()->GetConnection(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pLink != NULL);
    // An invented handle, there so that the closed event below can be matched to this link.
    pLink->SetHandle(0x99);
    // The program-wide manager answers its own thread only.
    EXPECT_EQ(0, askFromWorker(GetCommDataManager(), &m_window.Sink(), COMM_REQUEST_IS_CONNECTED, (LPARAM)pLink));
    CommEventRecord closed = { 36, 0x99, COMM_EVENT_CLOSED, 0x0102, 0, 0, 0, 0, NULL };
    // The refused call and the accepted one both return 0. What tells them apart is the sink's
    // count, which rises only for the call made on the manager's own thread.
    EXPECT_EQ(0, askFromWorker(GetCommDataManager(), &m_window.Sink(), 0, (LPARAM)&closed));
    EXPECT_EQ(0, m_window.Sink().Count(COMM_EVENT_CLOSED));
    EXPECT_EQ(0, GetCommDataManager()->OnCommNotify(&m_window.Sink(), 0, (LPARAM)&closed));
    EXPECT_EQ(1, m_window.Sink().Count(COMM_EVENT_CLOSED));
    // The invented handle is taken back before TearDown removes the entry, as the library never
    // issued it.
    pLink->SetHandle(0);

    // A relaying manager: no library initialisation, handles taken from
    // connected events, any thread.
    CCommDataManager relay;
    // Set before CreateConnections, so that the entries are already made in relay mode.
    relay.m_bAutoStart = 0;
    ASSERT_EQ(1, relay.CreateConnections(m_window.Handle(), g_nMsgCommData, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE,
                                         TRUE, NULL));
    CommThreadData* pEntry = relay.GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    EXPECT_EQ(0, pEntry->m_pLink->GetBlock().wPort);   // no server loaded
    EXPECT_EQ(0u, pEntry->m_nTimerId);
    // The record names only the server kind, and its handle is new to the relay. The link is
    // therefore found by kind, takes over 0x4321, and the record's lLinkId is rewritten to 0x0102.
    CommEventRecord connected = { 36, 0x4321, COMM_EVENT_CONNECTED, SERVER_KIND_QUOTE, 0, 0, 0, 0, NULL };
    CFrameLinkSink quiet;
    EXPECT_EQ(0, askFromWorker(&relay, &quiet, 0, (LPARAM)&connected));
    EXPECT_EQ(0x4321, pEntry->m_pLink->GetHandle());
    EXPECT_EQ(0x0102, connected.lLinkId);
    // Cleared before relay goes out of scope and its entry with it.
    pEntry->m_pLink->SetHandle(0);
}

// A port of this machine on which nothing listens.
int ClosedPort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address still has port 0, which makes the system choose a free port. getsockname then
    // reads back which one it was.
    bind(s, (sockaddr*)&addr, sizeof(addr));
    int nLength = sizeof(addr);
    getsockname(s, (sockaddr*)&addr, &nLength);
    closesocket(s);
    // The port is stored in network byte order, while the settings take an ordinary number.
    return ntohs(addr.sin_port);
}

TEST_F(ConnectionManager, TimerNeverConnectsALinkWithoutPortOrAddress)
{
    m_pSettings->SetSite("行情无", TRUE);   // no such server: nothing is loaded
    ASSERT_EQ(1, StartProgramConnections(m_window.Handle()));
    CommThreadData* pEntry = GetCommDataManager()->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    // Ticks repeatedly, since a connect may be put off for some ticks and a single one would prove
    // little.
    for (int i = 0; i < 12; i++)
        pEntry->OnTimerTick();
    EXPECT_FALSE(pEntry->m_pLink->HasHandle());
    // Written straight into the block, to show that a missing port is enough to hold the timer
    // back even when there is an address.
    strcpy(pEntry->m_pLink->GetBlock().szAddress, "127.0.0.1");   // an address, still no port
    for (int i = 0; i < 12; i++)
        pEntry->OnTimerTick();
    EXPECT_FALSE(pEntry->m_pLink->HasHandle());
}

// The futures link depends on the quote link. While that is down, neither the timer nor an
// ordinary connect starts it; only a forced connect does.
TEST_F(ConnectionManager, FuturesWaitForTheQuoteLink)
{
    WritePrivateProfileStringA(COMM_SWITCH_SECTION, "期货", "1", m_pSettings->m_strOptions.c_str());
    // Both servers get real port numbers, since the timer passes over a link without a port anyway
    // and the test would then pass for the wrong reason. Nothing listens there, so the quote link
    // stays down.
    m_pSettings->AddServer("行情Q", ClosedPort(), "u", "p");
    m_pSettings->AddServer("期货F", ClosedPort(), "u", "p");
    m_pSettings->SetSite("行情Q", TRUE);
    CCommSiteConfig config;
    ASSERT_TRUE(config.SetCurrentServerName("期货F", SERVER_KIND_FUTURES));
    ASSERT_EQ(2, StartProgramConnections(m_window.Handle()));
    CCommDataManager* pManager = GetCommDataManager();
    CommThreadData* pFutures = pManager->GetEntry(SERVER_KIND_FUTURES);
    ASSERT_TRUE(pFutures != NULL && pFutures->m_pLink != NULL);
    EXPECT_EQ(SERVER_KIND_QUOTE, pFutures->m_wPrerequisite);
    EXPECT_EQ(NO_PREREQUISITE_KIND, pManager->GetEntry(SERVER_KIND_QUOTE)->m_wPrerequisite);
    EXPECT_NE(0, pFutures->m_pLink->GetBlock().wPort);

    // The quote link exists and is down.
    for (int i = 0; i < 5; i++)
        pFutures->OnTimerTick();
    EXPECT_FALSE(pFutures->m_pLink->HasHandle());
    EXPECT_EQ(0, pManager->ConnectServer(SERVER_KIND_FUTURES, FALSE, 0, NULL, 0));
    EXPECT_FALSE(pFutures->m_pLink->HasHandle());
    // TRUE as the second argument overrides the prerequisite that made the same call with FALSE
    // return 0.
    EXPECT_EQ(1, pManager->ConnectServer(SERVER_KIND_FUTURES, TRUE, 0, NULL, 0));
    // A handle means that an attempt was started, not that it succeeded; the port is closed.
    EXPECT_TRUE(pFutures->m_pLink->HasHandle());
    EXPECT_EQ(FIRST_CONNECT_WAIT_TICKS, pFutures->m_nCountdown);
}

TEST_F(ConnectionManager, PendingKindsAreTakenUntilEveryLinkHasAHandle)
{
    WritePrivateProfileStringA(COMM_SWITCH_SECTION, "外汇", "1", m_pSettings->m_strOptions.c_str());
    m_pSettings->SetSite("行情Q", TRUE);
    ASSERT_EQ(2, StartProgramConnections(m_window.Handle()));
    CCommDataManager* pManager = GetCommDataManager();
    std::vector<WORD> taken;
    for (int i = 0; i < 3; i++)
        taken.push_back(pManager->TakePendingKind());
    // The order in which the two kinds are handed out is left open, so only they are sorted. The
    // third value stays in place: {4, 1, 0xFFFF} passes, but 0xFFFF earlier than last does not.
    std::sort(taken.begin(), taken.begin() + 2);
    EXPECT_EQ((std::vector<WORD>{ 1, 4, 0xFFFF }), taken);

    // Pending again, but every link has a handle.
    pManager->EnableConnectionTimer(FALSE, -1, FALSE);
    // Invented handles are enough, as TakePendingKind looks at whether a link has one and not at
    // its connection.
    pManager->GetEntry(SERVER_KIND_QUOTE)->m_pLink->SetHandle(0x77);
    pManager->GetEntry(SERVER_KIND_FOREX)->m_pLink->SetHandle(0x78);
    EXPECT_EQ(0xFFFF, pManager->TakePendingKind());
    pManager->GetEntry(SERVER_KIND_QUOTE)->m_pLink->SetHandle(0);
    // The quote kind is offered as soon as its handle is gone, so the call that returned 0xFFFF
    // did not use up its pending mark.
    EXPECT_EQ(SERVER_KIND_QUOTE, pManager->TakePendingKind());
    pManager->GetEntry(SERVER_KIND_FOREX)->m_pLink->SetHandle(0);
}

// A kind keeps its first entry; a second one for it opens no link and
// leaves the login it was given unused.
TEST_F(ConnectionManager, ASecondEntryOfAKindMakesNoLink)
{
    m_pSettings->SetSite("行情Q", TRUE);
    ASSERT_EQ(1, StartProgramConnections(m_window.Handle()));
    CCommDataManager* pManager = GetCommDataManager();
    CommThreadData* pFirst = pManager->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pFirst != NULL && pFirst->m_pLink != NULL);
    // Starting from 0, a change seen at the end can only come from the second AddEntry.
    ASSERT_EQ(0, GetProgramSiteInfo().cExplicitLogin);
    LoginRecord login = {};
    strcpy(login.szUserId, "tester");
    strcpy(login.szAddress, "127.0.0.1");
    login.wPort = 7709;
    // The result is 1 although the new entry is dropped, so it cannot be used to tell whether an
    // entry was added. The pointer and the entry count below settle that.
    EXPECT_EQ(1, pManager->AddEntry(SERVER_KIND_QUOTE, m_window.Handle(), 0x0102, NO_PREREQUISITE_KIND, &login));
    EXPECT_EQ(pFirst, pManager->GetEntry(SERVER_KIND_QUOTE));
    EXPECT_EQ(1, pManager->GetEntryCount());
    EXPECT_EQ(0, GetProgramSiteInfo().cExplicitLogin) << "the dropped entry's link took the login";
}

TEST_F(ConnectionManager, StatusTextAndConnectionMenu)
{
    m_pSettings->AddServer("行情A", ClosedPort(), "u", "p");
    m_pSettings->AddServer("行情B", ClosedPort(), "u", "p");
    m_pSettings->SetSite("行情A", TRUE);
    ASSERT_EQ(1, StartProgramConnections(m_window.Handle()));
    CCommDataManager* pManager = GetCommDataManager();
    EXPECT_EQ("行情A：断开", std::string(pManager->GetConnectionStatusText()));
    pManager->GetEntry(SERVER_KIND_QUOTE)->m_strStatusText = "拒绝";
    // A status text in the entry replaces the state after the colon; the server name stays.
    EXPECT_EQ("行情A：拒绝", std::string(pManager->GetConnectionStatusText()));

    CMenu menu;
    pManager->BuildConnectionMenu(&menu, TRUE);
    // The four items are the submenu of the quote servers, a separator, the settings and the
    // reconnect command.
    ASSERT_EQ(4u, menu.GetMenuItemCount());
    CString strText;
    menu.GetMenuString(0, strText, MF_BYPOSITION);
    // The menu has its own wording for a link that is down and does not take up the status text
    // set above.
    EXPECT_EQ("行情A 没有连接", std::string(strText));
    HMENU hServers = ::GetSubMenu(menu.m_hMenu, 0);
    ASSERT_TRUE(hServers != NULL);
    ASSERT_EQ(2, ::GetMenuItemCount(hServers));
    char szItem[64];
    ::GetMenuStringA(hServers, 0, szItem, sizeof(szItem), MF_BYPOSITION);
    // The current server is marked twice, by the word in front of its name and by the check mark.
    EXPECT_STREQ("连接行情A", szItem);
    EXPECT_EQ(COMM_MENU_SERVER_FIRST + 0 + 1, (int)::GetMenuItemID(hServers, 0));
    EXPECT_TRUE(::GetMenuState(hServers, 0, MF_BYPOSITION) & MF_CHECKED);
    ::GetMenuStringA(hServers, 1, szItem, sizeof(szItem), MF_BYPOSITION);
    EXPECT_STREQ("行情B", szItem);
    // Command ids step by 16 from one server to the next: the first server has +1 and the second
    // +17.
    EXPECT_EQ(COMM_MENU_SERVER_FIRST + 16 + 1, (int)::GetMenuItemID(hServers, 1));
    EXPECT_EQ(0u, menu.GetMenuItemID(1));   // separator
    EXPECT_EQ((UINT)COMM_MENU_SETTINGS, menu.GetMenuItemID(2));
    EXPECT_EQ((UINT)COMM_MENU_RECONNECT_ALL, menu.GetMenuItemID(3));
}

TEST_F(ConnectionManager, SwitchingToANameHoldingTheCurrentOneOnlyToggles)
{
    m_pSettings->AddServer("行情A", ClosedPort(), "u", "p");
    m_pSettings->AddServer("行情B", ClosedPort(), "u", "p");
    m_pSettings->SetSite("行情A", TRUE);
    ASSERT_EQ(1, StartProgramConnections(m_window.Handle()));
    CCommDataManager* pManager = GetCommDataManager();
    CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
    // The given name contains 行情A, the current server's name, so it counts as the current one,
    // though no server of that name is configured. The link was down, so toggling connects it.
    pManager->SwitchConnection(SERVER_KIND_QUOTE, "备用行情A1");
    EXPECT_STREQ("行情A", pEntry->m_pLink->GetBlock().szServerName);
    EXPECT_TRUE(pEntry->m_pLink->HasHandle());   // toggled: connect called
    EXPECT_NE(0u, pEntry->m_nTimerId);

    // 行情B does not contain the current name, so this is a real switch. The kind still leads to the
    // quote entry with the bit 0x10 set.
    pManager->SwitchConnection(0x10 | SERVER_KIND_QUOTE, "行情B");
    EXPECT_STREQ("行情B", pEntry->m_pLink->GetBlock().szServerName);
    EXPECT_EQ("行情B", std::string(pEntry->m_strServerName));
    SiteInfoBlock site = {};
    CCommSiteConfig config;
    // Read back through a new config object, which shows that the choice was saved and not just
    // kept in the link and its entry.
    ASSERT_NE(0, config.LoadSiteInfo(&site));
    EXPECT_EQ("行情B", std::string(GetCurrentServerName(&site, SERVER_KIND_QUOTE)));
}

} // namespace

namespace {

// Uses a connection on its own, without manager or entry, to pin down how its login data and the
// fields of its block follow each other.
TEST(CommConnection, LoginDataAndSendsWithoutAHandle)
{
    CCommConnection link;
    // Makes sure that the zeros below come from the missing handle and not from a missing library.
    ASSERT_TRUE(CRuvuRivaDll::IsLoaded());
    // No handle: nothing reaches the library.
    EXPECT_EQ(0, link.SendData("x", 1));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(PIM_STATUS_NONE, link.GetConnectStatus(0));

    // Connecting without login data leaves the block's login fields alone.
    ServerConfigBlock& block = link.GetBlock();
    block.nLoginDataLength = 3;
    block.lLoginData = 0x1234;
    EXPECT_EQ(0, link.Connect());   // no address: refused at once
    EXPECT_EQ(3, block.nLoginDataLength);
    EXPECT_EQ(0x1234, block.lLoginData);

    // Login data is copied into the block when connecting, and dropped
    // from it when the copy goes.
    link.SetLoginData("abcd", 4, 9);
    EXPECT_EQ(4, link.GetLoginDataLength());
    EXPECT_EQ(9, link.GetLoginValue());
    // Still refused for want of an address, yet the block is filled, so the login data is copied
    // before the address is checked.
    link.Connect();
    EXPECT_EQ(4, block.nLoginDataLength);
    // The block points at the link's own copy, so the pointer is good only as long as the link
    // keeps that data.
    EXPECT_EQ(link.GetLoginData(), GetBlockLoginData(block));
    link.SetLoginData(NULL, 0, 0);
    EXPECT_EQ(0, link.GetLoginDataLength());
    EXPECT_EQ(NULL, link.GetLoginData());
    // Clearing the copy must clear the block too, or the block would go on pointing at memory that
    // is gone.
    EXPECT_EQ(NULL, GetBlockLoginData(block));
    EXPECT_EQ(0, block.nLoginDataLength);
}

} // namespace

namespace {

// The default run: the server writes Communication.ini for its synthetic
// market, and the client connects to it at start-up.
TEST(DefaultSetup, WrittenSettingsConnectToTheSyntheticMarket)
{
    // This test has no fixture, so it resets the shared manager itself, here and at its end.
    ResetManager();
    LinkSettings settings;
    std::string strClient = settings.m_strFolder + "client\\";
    CreateDirectoryA(strClient.c_str(), NULL);
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini " + UnixPath(strClient))) << strError;
    std::string strIni = strClient + "Setting\\Communication.ini";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strIni.c_str()));
    // Must follow the server's start, which writes the file, and precede StartProgramConnections,
    // which takes the server name and user from it.
    SetCommIniPath(strIni.c_str());

    LinkWindow window;
    RecordingSink& sink = window.Sink();
    ASSERT_EQ(1, StartProgramConnections(window.Handle()));
    CommThreadData* pEntry = GetCommDataManager()->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    EXPECT_STREQ("行情模拟服务器", pEntry->m_pLink->GetBlock().szServerName);
    EXPECT_STREQ("guest", pEntry->m_pLink->GetBlock().szUserId);
    // No ConnectServer call is made here: the connection timers alone have to bring about the
    // login.
    ASSERT_TRUE(StartConnectionTimers(window.Handle()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CONNECTED) == 1; }, "the login"));
    EXPECT_EQ(1, server.CountLog("login-ok", "default"));

    std::string strRequest = MarketListRequest();
    ASSERT_EQ(1, pEntry->m_pLink->SendData(strRequest.data(), (int)strRequest.size()));
    ASSERT_TRUE(testsupport::PumpUntil([] {
        MarketTable* pTable = FindMarketTable(0x1100);
        // The name is part of the condition, so a table that exists but is not yet named keeps the
        // wait going.
        return pTable != NULL && strcmp(pTable->m_szName, "模拟上海") == 0;
    }, "the market table 0x1100 with its name"));
    // Removes the entries while the window, the server and the settings still exist; as locals
    // they are destroyed right after this.
    ResetManager();
}

} // namespace
