// The request road against the test quote server: SubmitRequests groups a
// cycle's packets by server kind into composites with push registrations,
// waits 150 ms (a newer cycle replaces the waiting one), and the bytes the
// server receives are checked part by part. Until the frame hub lands, a
// test sender stands behind SendRequest: it notes each composite's server
// kind and sends it over the link of that kind (a quote and a futures link;
// kinds without a link here go over the quote link); answers come back
// through the connection manager, which splits composites, and go to the
// chart objects of a test view host.
#include "market/LinkTestSupport.h"
#include "chart/ChartTestSupport.h"
#include "chart/objects/KqBase.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/PushRegistration.h"
#include "chart/requests/RequestGatherScope.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/viewhost/StandInPage.h"
#include "market/CommSiteConfig.h"
#include "market/SiteInfoBlock.h"
#include "market/ServerKind.h"
#include <gtest/gtest.h>
#include <sstream>

using namespace charttest;
using namespace linktest;

namespace {

struct SentComposite
{
    int nKind;
    int nFlags;
    std::string strBytes;
    DWORD dwTick;
};
std::vector<SentComposite> s_sent;
CCommConnection* s_pLink = NULL;

// The link of a kind when the test has one (quotes and futures), else the
// quote link.
int TestSender(const void* pPacket, int nLength, int nFlags, int nServerKind)
{
    s_sent.push_back({nServerKind, nFlags, std::string((const char*)pPacket, nLength), GetTickCount()});
    CCommConnection* pLink = GetCommDataManager()->FindConnectedLink(nServerKind);
    if (pLink == NULL)
        pLink = s_pLink;
    return pLink != NULL ? pLink->SendData(pPacket, nLength) : 0;
}

// One part of a composite as the server logged it.
struct Part
{
    std::string strSite;
    int nConn;
    unsigned nType;
    int nLength;
    int nByte2;
    long lRequester;
    int nTimed;
};

// The parts of a composite as written: type and length of each.
std::vector<std::pair<WORD, int>> PartsOf(const std::string& strComposite)
{
    std::vector<std::pair<WORD, int>> parts;
    if (strComposite.size() < 18)
        return parts;
    WORD wCount = 0;
    memcpy(&wCount, &strComposite[16], 2);
    size_t nAt = 18 + 2 * (size_t)wCount;
    for (int i = 0; i < wCount; i++)
    {
        short nLength = 0;
        memcpy(&nLength, &strComposite[18 + 2 * i], 2);
        WORD wType = 0;
        if (nLength >= 2 && nAt + 2 <= strComposite.size())
            memcpy(&wType, &strComposite[nAt], 2);
        parts.push_back({wType, nLength});
        nAt += nLength;
    }
    return parts;
}

std::string Request(WORD wType, WORD wMarketType, LPCSTR lpszCode, BYTE cIndex, int nLength = 28)
{
    std::string str(nLength, '\0');
    memcpy(&str[0], &wType, 2);
    str[2] = (char)cIndex;
    if (nLength >= 28)
    {
        StockKey key = Key(wMarketType, lpszCode);
        memcpy(&str[8], &key, 8);
        memcpy(&str[20], &key, 8);
    }
    return str;
}

BYTE* Heap(const std::string& str)
{
    BYTE* p = new BYTE[str.size()];
    memcpy(p, str.data(), str.size());
    return p;
}

class RequestRoad : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pServer = new QuoteServer;
        std::string strError;
        s_bStarted = s_pServer->Start(strError, "--stocks 40");
        s_strError = strError;
        if (s_bStarted)
            s_pServer->Command("USER tester secret");
        // The synthetic market of the server, in the client's tables.
        AddMarket(0x1100, {{0, {"990000"}}, {1, {"990001", "990002", "990003"}}});
    }
    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = NULL;
    }
    void SetUp() override
    {
        // The road is tested with the stand-in page of the trend class.
        RegisterPageCreator(PAGE_CLASS_STOCK_TREND,
                            [](const PageCreation& creation) -> CCutBase* { return new CStandInPage(creation); });
        ASSERT_TRUE(s_bStarted) << s_strError;
        InstallChartHooks();
        SetRequestTimingFlag(0);
        s_sent.clear();
        g_pfnSendRequest = &TestSender;
        CCommDataManager* pManager = GetCommDataManager();
        pManager->RemoveAllEntries();
        pManager->m_bAutoStart = 1;
        m_pSettings.reset(new LinkSettings);
        // A quote site and a futures site: composites go over the link of
        // their kind.
        m_strSite = "road" + std::to_string(++s_nSite);
        m_strFuturesSite = m_strSite + "f";
        m_pSettings->AddServer("行情T", s_pServer->OpenSite(m_strSite), "tester", "secret");
        m_pSettings->AddServer("期货T", s_pServer->OpenSite(m_strFuturesSite), "tester", "secret");
        WritePrivateProfileStringA(COMM_SWITCH_SECTION, "期货", "1", m_pSettings->m_strOptions.c_str());
        SiteInfoBlock site;
        memset(&site, 0, sizeof(site));
        strcpy(site.szCurrentServer[0], "行情T");
        strcpy(site.szCurrentServer[1], "期货T");
        site.cServerKinds[0] = 1;
        site.lLogin2Present = 1;
        CCommSiteConfig config;
        config.SaveSiteInfo(&site, m_pSettings->m_strCommIni.c_str());
        ASSERT_EQ(2, StartProgramConnections(m_window.Handle()));   // quotes and futures
        CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
        ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
        ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
        ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_FUTURES, TRUE, 0, NULL, 0));
        ASSERT_TRUE(
            testsupport::PumpUntil([&] { return m_window.Sink().Count(COMM_EVENT_CONNECTED) == 2; }, "both logins"));
        ASSERT_TRUE(pManager->FindConnectedLink(SERVER_KIND_FUTURES) != NULL);
        s_pLink = pEntry->m_pLink;
        // Until the frame hub lands: every answer part to the view host.
        m_window.Sink().m_onAnswer = [this](const CommEventRecord& answer) {
            CommEventRecord copy = answer;
            m_host.DispatchQuoteData(&copy);
        };
    }
    void TearDown() override
    {
        // Nothing of this test stays armed for the next.
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
        g_pfnSendRequest = NULL;
        s_pLink = NULL;
        SetRequestTimingFlag(0);
        GetCommDataManager()->RemoveAllEntries();
        SetServerStatus(-1, 0);
        m_pSettings.reset();
        RegisterPageCreator(PAGE_CLASS_STOCK_TREND, NULL);
    }

    // Waits (bounded) until the server has received n composites on this site.
    bool ServerGot(int nComposites)
    {
        return s_pServer->Wait("packet", nComposites, testsupport::WAIT_DEADLINE, m_strSite) >= nComposites;
    }
    std::vector<Part> Parts(const std::string& strSite = "")
    {
        std::vector<Part> parts;
        std::string strLine = s_pServer->Command("PARTS " + (strSite.empty() ? m_strSite : strSite));
        size_t nItems = strLine.find(' ', 6);
        std::string strItems = nItems == std::string::npos ? "" : strLine.substr(nItems + 1);
        std::istringstream items(strItems);
        std::string strItem;
        while (std::getline(items, strItem, '|'))
        {
            std::istringstream in(strItem);
            Part part = {};
            in >> part.strSite >> part.nConn >> std::hex >> part.nType >> std::dec >> part.nLength >> part.nByte2 >>
                part.lRequester >> part.nTimed;
            parts.push_back(part);
        }
        return parts;
    }
    std::string Last(const std::string& strSite = "")
    {
        std::string strLine = s_pServer->Command("LAST " + (strSite.empty() ? m_strSite : strSite));
        std::string strHex = strLine.size() > 5 ? strLine.substr(5) : "";
        std::string strBytes;
        for (size_t i = 0; i + 1 < strHex.size(); i += 2)
            strBytes += (char)strtol(strHex.substr(i, 2).c_str(), NULL, 16);
        return strBytes;
    }

    static QuoteServer* s_pServer;
    static bool s_bStarted;
    static std::string s_strError;
    static int s_nSite;
    std::unique_ptr<LinkSettings> m_pSettings;
    std::string m_strSite;
    std::string m_strFuturesSite;
    LinkWindow m_window;
    TestHost m_host;
};
QuoteServer* RequestRoad::s_pServer = NULL;
bool RequestRoad::s_bStarted = false;
std::string RequestRoad::s_strError;
int RequestRoad::s_nSite = 0;

} // namespace

TEST_F(RequestRoad, CycleGoesOutByKindAfterTheWaitWithItsRegistrations)
{
    BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    for (const std::string& str : {Request(0x0301, 0x1101, "990001", cIndex), Request(0x0301, 0x1101, "990002", cIndex),
                                   Request(0x0301, 0x4501, "IF0001", cIndex)})
    {
        packets.Add(Heap(str));
        lengths.Add((DWORD)str.size());
    }
    // The same security twice: it is registered once.
    stocks.Add(Stock(0x1101, "990001"));
    stocks.Add(Stock(0x1101, "990002"));
    stocks.Add(Stock(0x1101, "990001"));
    DWORD dwStart = GetTickCount();
    EXPECT_EQ(1, SubmitRequests(cIndex, &packets, &lengths, &stocks, 1));
    // During the call: the reset composite, to the quote server.
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(SERVER_KIND_QUOTE, s_sent[0].nKind);
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0A01, 28}, {0x0209, 28}}), PartsOf(s_sent[0].strBytes));
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
    {
        EXPECT_EQ(nullptr, packets[i]);
        EXPECT_EQ(0u, lengths[i]);
    }
    EXPECT_TRUE(IsRequestBatchWaiting());
    ASSERT_TRUE(testsupport::PumpUntil([] { return s_sent.size() == 3; }, "the two batches sent"));
    EXPECT_GE(s_sent[1].dwTick - dwStart, 100u);
    // Newest group first: futures, then quotes.
    EXPECT_EQ(SERVER_KIND_FUTURES, s_sent[1].nKind);
    EXPECT_EQ(SERVER_KIND_QUOTE, s_sent[2].nKind);
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0301, 28}, {0x0A01, 28 + 16}, {0x0209, 28}}),
              PartsOf(s_sent[1].strBytes));
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0301, 28}, {0x0301, 28}, {0x0A01, 28 + 16}, {0x0209, 28}}),
              PartsOf(s_sent[2].strBytes));

    // What each server received, part by part: the quote server the reset
    // composite and the quote packets, the futures server its packet.
    ASSERT_TRUE(ServerGot(2));
    ASSERT_EQ(1, s_pServer->Wait("packet", 1, testsupport::WAIT_DEADLINE, m_strFuturesSite));
    auto TypesOf = [](const std::vector<Part>& parts) {
        std::vector<unsigned> types;
        for (const Part& part : parts)
            types.push_back(part.nType);
        return types;
    };
    std::vector<Part> parts = Parts();
    ASSERT_EQ(6u, parts.size());
    EXPECT_EQ((std::vector<unsigned>{0x0A01, 0x0209, 0x0301, 0x0301, 0x0A01, 0x0209}), TypesOf(parts));
    EXPECT_EQ(0, parts[0].nByte2);           // the reset composite's registrations
    EXPECT_EQ(cIndex, parts[2].nByte2);
    EXPECT_EQ(cIndex, parts[4].nByte2);
    EXPECT_EQ(0, parts[2].nTimed);
    EXPECT_EQ(s_sent[2].strBytes, Last());
    EXPECT_EQ("REGISTERED 2 0", s_pServer->Command("REGISTERED " + m_strSite));
    std::vector<Part> futures = Parts(m_strFuturesSite);
    EXPECT_EQ((std::vector<unsigned>{0x0301, 0x0A01, 0x0209}), TypesOf(futures));
    EXPECT_EQ(s_sent[1].strBytes, Last(m_strFuturesSite));
}

namespace {

// The road's window of this thread whose timers send the waiting cycles.
BOOL CALLBACK NoteBatchWindow(HWND hWnd, LPARAM lParam)
{
    char szClass[32] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpA(szClass, "TorquRequestBatch") != 0)
        return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}

} // namespace

TEST_F(RequestRoad, ANewerCycleReplacesTheWaitingOne)
{
    BYTE cFirst = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    std::string strFirst = Request(0x0301, 0x1101, "990001", cFirst);
    packets.Add(Heap(strFirst));
    lengths.Add((DWORD)strFirst.size());
    SubmitRequests(cFirst, &packets, &lengths, &stocks, 1);
    // The first cycle's timer comes due; no message is taken, so it cannot
    // fire before the newer cycle replaces the waiting one.
    HWND hBatch = NULL;
    EnumThreadWindows(GetCurrentThreadId(), NoteBatchWindow, (LPARAM)&hBatch);
    ASSERT_NE((HWND)NULL, hBatch);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        MSG msg;
        return PeekMessageA(&msg, hBatch, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    }, "the first cycle's timer due"));
    BYTE cSecond = AdvanceRequestIndex(1);
    packets.RemoveAll();
    lengths.RemoveAll();
    std::string strSecond = Request(0x0301, 0x1101, "990002", cSecond);
    packets.Add(Heap(strSecond));
    lengths.Add((DWORD)strSecond.size());
    SubmitRequests(cSecond, &packets, &lengths, &stocks, 1);
    EXPECT_EQ(2u, s_sent.size());   // both reset composites at once
    ASSERT_TRUE(testsupport::PumpUntil([] { return s_sent.size() == 3; }, "the newest batch sent"));
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "no batch waiting"));
    // The first cycle's timer, had it stayed, comes due before one of its period set now.
    ASSERT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));
    ASSERT_EQ(3u, s_sent.size());
    EXPECT_EQ((BYTE)cSecond, (BYTE)s_sent[2].strBytes[18 + 2 * 3 + 2]);
    ASSERT_TRUE(ServerGot(3));
    for (const Part& part : Parts())
        EXPECT_FALSE(part.nType == 0x0301 && part.nByte2 == cFirst);
}

TEST_F(RequestRoad, AtOnceCyclesAndTheTimedForm)
{
    BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    std::string str = Request(0x0301, 0x1101, "990001", cIndex);
    packets.Add(Heap(str));
    lengths.Add((DWORD)str.size());
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 0x1001);
    EXPECT_EQ(2u, s_sent.size());
    EXPECT_FALSE(IsRequestBatchWaiting());

    // Timed, no registrations: 18 + 2 + 16 + 28 bytes, entry 44, routing 0.
    SetRequestTimingFlag(1);
    packets.RemoveAll();
    lengths.RemoveAll();
    std::string strFlagged = str;
    strFlagged[3] = 0x02;   // a flag bit of the routing byte
    packets.Add(Heap(strFlagged));
    lengths.Add((DWORD)strFlagged.size());
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 0x1801);
    ASSERT_EQ(3u, s_sent.size());
    const std::string& strTimed = s_sent[2].strBytes;
    ASSERT_EQ(64u, strTimed.size());
    short nEntry = 0;
    memcpy(&nEntry, &strTimed[18], 2);
    EXPECT_EQ(44, nEntry);
    EXPECT_EQ(0, strTimed[3]);
    WORD wTimed = 0;
    memcpy(&wTimed, &strTimed[20], 2);
    EXPECT_EQ(0x0904, wTimed);
    ASSERT_TRUE(ServerGot(3));
    std::vector<Part> parts = Parts();
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(0x0301u, parts.back().nType);
    EXPECT_EQ(28, parts.back().nLength);
    EXPECT_EQ(1, parts.back().nTimed);
    EXPECT_EQ(strTimed, Last());
}

TEST_F(RequestRoad, ShortPacketsDropAndUnknownKindsGoToTheQuoteServer)
{
    BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    std::string strShort(10, '\x01');
    std::string strKind7 = Request(0x0301, 0x1101, "990001", cIndex);
    strKind7[3] = (char)(7 << 2);
    packets.Add(Heap(strShort));
    lengths.Add(10);
    packets.Add(Heap(strKind7));
    lengths.Add((DWORD)strKind7.size());
    packets.Add(NULL);
    lengths.Add(28);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 0x1801);
    EXPECT_EQ(nullptr, packets[0]);
    EXPECT_EQ(0u, lengths[0]);
    EXPECT_EQ(28u, lengths[2]);   // a null slot is left as it is
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(SERVER_KIND_QUOTE, s_sent[0].nKind);
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0301, 28}}), PartsOf(s_sent[0].strBytes));
    EXPECT_EQ(0, s_sent[0].strBytes[20 + 3]);   // the kind bits are cleared
    ASSERT_TRUE(ServerGot(1));
}

TEST_F(RequestRoad, StocksWithoutPacketsRegisterWithEveryServerKind)
{
    StockEntry futures;
    futures.m_key = Key(0x4501, "IF0001");
    CPtrArray packets, stocks;
    CDWordArray lengths;
    stocks.Add(Stock(0x1101, "990001"));
    stocks.Add(&futures);
    BYTE cIndex = AdvanceRequestIndex(1);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
    ASSERT_EQ(5u, s_sent.size());
    std::vector<int> kinds;
    for (const SentComposite& sent : s_sent)
        kinds.push_back(sent.nKind);
    EXPECT_EQ((std::vector<int>{1, 2, 4, 5, 6}), kinds);
    // The quote server serves itself: no kind filter; futures keep their own.
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0A01, 28 + 16}, {0x0209, 28 + 8}}), PartsOf(s_sent[0].strBytes));
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0A01, 28 + 16}, {0x0209, 28 + 8}}), PartsOf(s_sent[1].strBytes));
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0A01, 28 + 16}, {0x0209, 28}}), PartsOf(s_sent[2].strBytes));
    // A batch timer set by the submission comes due before one of its period set now.
    ASSERT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));
    EXPECT_EQ(5u, s_sent.size());
    EXPECT_FALSE(IsRequestBatchWaiting());
    ASSERT_TRUE(ServerGot(4));   // kinds 4, 5 and 6 have no link here: the quote link takes them
    EXPECT_EQ(1, s_pServer->Wait("packet", 1, testsupport::WAIT_DEADLINE, m_strFuturesSite));
}

TEST_F(RequestRoad, AnswersReachTheirPageAndFiltersHoldEndToEnd)
{
    StockInfoRecord record;
    record.lValue = 96;
    record.key = Key(0x1101, "990001");
    m_host.SwitchPage(&record, 1, 1, 0, 0);
    CStandInPage* pPage = dynamic_cast<CStandInPage*>(m_host.GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    // The server's real-time answer: the market model's price at the server clock.
    const long lPrice = s_pServer->ModelQuote("1101", "990001", "last");
    ASSERT_GT(lPrice, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pPage->GetPrice() == lPrice; }, "the model's price"))
        << pPage->GetPrice();
    EXPECT_EQ(CString("N990001 990001"), pPage->GetText().Left(14));

    // A push with any byte 2 reaches the page: the registered share trades 5 higher.
    EXPECT_EQ("OK 1", s_pServer->Command("PUSH " + m_strSite + " 0x77 5"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pPage->GetPrice() == lPrice + 5; }, "the pushed price"))
        << pPage->GetPrice();
    EXPECT_EQ(lPrice + 5, s_pServer->ModelQuote("1101", "990001", "last"));

    // Stamped with the previous index, or naming another requester: ignored.
    auto Dispatch = [&](BYTE cIndex, long lRequester, long lPrice) {
        std::string strAnswer = AnswerHead(0x0201, cIndex, lRequester, 1) +
                                RealTimeRecord(Key(0x1101, "990001"), lPrice, 112);
        CommEventRecord event = {};
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)strAnswer.size();
        event.pPacket = (BYTE*)&strAnswer[0];
        m_host.DispatchQuoteData(&event);
    };
    BYTE cNow = AdvanceRequestIndex(0);
    Dispatch((BYTE)(cNow - 1), RequesterFieldOf(pPage), 999);
    EXPECT_EQ(lPrice + 5, pPage->GetPrice());
    CKqBase other(NULL);
    Dispatch(cNow, RequesterFieldOf(&other), 999);
    EXPECT_EQ(lPrice + 5, pPage->GetPrice());
    Dispatch(cNow, RequesterFieldOf(pPage), 999);
    EXPECT_EQ(999, pPage->GetPrice());

    // The index wraps from 255 to 0, and answers stamped 0 pass.
    while (AdvanceRequestIndex(0) != 255)
        AdvanceRequestIndex(1);
    pPage->RequestData();
    EXPECT_EQ(0, AdvanceRequestIndex(0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pPage->GetPrice() == lPrice + 5; }, "the answer's price"))
        << pPage->GetPrice();
    EXPECT_EQ(1, IsAnswerOfLastRequest(AnswerHead(0x0301, 0, 0, 0).data()));
    EXPECT_EQ(0, IsAnswerOfLastRequest(AnswerHead(0x0301, 255, 0, 0).data()));
    EXPECT_EQ(1, IsAnswerOfLastRequest(AnswerHead(0x0A06, 255, 0, 0).data()));
    EXPECT_EQ(0, IsAnswerOfLastRequest(NULL));
    m_host.ReleasePages();
}

TEST(RequestParts, LongRegistrationsSplitAndOverlongRequestsAreDropped)
{
    std::vector<StockKey> keys;
    for (int i = 0; i < 9000; i++)
    {
        char szCode[7];
        sprintf(szCode, "%06d", i);
        keys.push_back(Key(0x1101, szCode));
    }
    CPtrArray packets;
    CDWordArray lengths;
    BYTE* pComposite = NULL;
    int nLength = 0;
    ASSERT_EQ(1, BuildCompositeRequest(3, packets, lengths, keys, 1, 0, 1, 0, &pComposite, &nLength));
    std::string strComposite((const char*)pComposite, nLength);
    delete[] pComposite;
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0A01, 28 + 8 * 4000}, {0x0A01, 28 + 8 * 4000},
                                                  {0x0A01, 28 + 8 * 1000}, {0x0209, 28}}),
              PartsOf(strComposite));
    EXPECT_EQ(0u, (size_t)packets.GetSize());

    markettest::ClearRunLog();
    std::string strHuge(40000, '\0');
    packets.Add(Heap(strHuge));
    lengths.Add((DWORD)strHuge.size());
    std::string strSmall = Request(0x0301, 0x1101, "600000", 3);
    packets.Add(Heap(strSmall));
    lengths.Add((DWORD)strSmall.size());
    ASSERT_EQ(1, BuildCompositeRequest(3, packets, lengths, std::vector<StockKey>(), 0, 0, 1, 0, &pComposite,
                                       &nLength));
    strComposite.assign((const char*)pComposite, nLength);
    delete[] pComposite;
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0, 0}, {0x0301, 28}}), PartsOf(strComposite));
    std::string strLog = markettest::ReadRunLog();
    EXPECT_NE(std::string::npos, strLog.find("40000")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("DrawBaseLib")) << strLog;
}

TEST(RequestFlags, KeepWaitingNoGroupPushAndRoutingOne)
{
    s_sent.clear();
    g_pfnSendRequest = &TestSender;
    SetRequestTimingFlag(0);
    auto Submit = [](BYTE cIndex, LPCSTR lpszCode, BYTE cRouting, int nFlags) {
        CPtrArray packets, stocks;
        CDWordArray lengths;
        std::string str = Request(0x0301, 0x1101, lpszCode, cIndex);
        str[3] = (char)cRouting;
        packets.Add(Heap(str));
        lengths.Add((DWORD)str.size());
        SubmitRequests(cIndex, &packets, &lengths, &stocks, nFlags);
    };
    // 0x2000: a waiting cycle of the same index wins over the new one.
    Submit(5, "600000", 0, 0x801);
    Submit(5, "600001", 0, 0x2801);
    ASSERT_TRUE(testsupport::PumpUntil([] { return s_sent.size() == 1; }, "the first request sent"));
    EXPECT_EQ(std::string("600000"), s_sent[0].strBytes.substr(20 + 8 + 2, 6));
    // Another index replaces it as usual.
    Submit(6, "600000", 0, 0x801);
    Submit(7, "600001", 0, 0x2801);
    ASSERT_TRUE(testsupport::PumpUntil([] { return s_sent.size() == 2; }, "the second request sent"));
    EXPECT_EQ(std::string("600001"), s_sent[1].strBytes.substr(20 + 8 + 2, 6));

    // 0x100: the reset composite still goes, the group's carries no
    // registrations; the routing byte is the parts' flag bits, or 1 with 0x200.
    s_sent.clear();
    Submit(8, "600000", 0x02, 0x1101);
    ASSERT_EQ(2u, s_sent.size());
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0301, 28}}), PartsOf(s_sent[1].strBytes));
    EXPECT_EQ(0x02, s_sent[1].strBytes[3]);
    Submit(9, "600000", 0x02, 0x1B01);
    ASSERT_EQ(3u, s_sent.size());
    EXPECT_EQ(0x01, s_sent[2].strBytes[3]);
    EXPECT_EQ(0x1B01, s_sent[2].nFlags);

    EXPECT_EQ(1, IsAnswerType(AnswerHead(0x0A01, 0, 0, 0).data(), 0));
    EXPECT_EQ(0, IsAnswerType(AnswerHead(0x0201, 0, 0, 0).data(), 0));
    EXPECT_EQ(1, IsAnswerType(AnswerHead(0x0201, 0, 0, 0).data(), 0x0201));
    EXPECT_EQ(1, IsAnswerType0A06(AnswerHead(0x0A06, 0, 0, 0).data()));
    EXPECT_EQ(0, IsAnswerType0A06(NULL));
    g_pfnSendRequest = NULL;
}

namespace {
// A cycle of one 0x0301 request of an object (its requester field) for a
// security, with the security to push when one is given.
void SubmitOf(const CKqBase* pRequester, WORD wMarketType, LPCSTR lpszCode, StockEntry* pStock, int nFlags)
{
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    std::string str = Request(0x0301, wMarketType, lpszCode, cIndex);
    const long lRequester = RequesterFieldOf(pRequester);
    memcpy(&str[4], &lRequester, sizeof(lRequester));
    packets.Add(Heap(str));
    lengths.Add((DWORD)str.size());
    if (pStock != NULL)
        stocks.Add(pStock);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, nFlags);
}
} // namespace

TEST(RequestFlags, ARequesterThatGoesTakesItsWaitingRequestsAlong)
{
    s_sent.clear();
    g_pfnSendRequest = &TestSender;
    SetRequestTimingFlag(0);
    auto Submit = [](const CKqBase* pRequester, LPCSTR lpszCode) {
        SubmitOf(pRequester, 0x1101, lpszCode, NULL, 0x801);
    };
    // Two objects ask in turn (the later cycle takes the earlier one's
    // request along); the first goes before the batch leaves: only the
    // second's request goes out.
    std::unique_ptr<CKqBase> pGoing(new CKqBase((const RECT*)NULL));
    std::unique_ptr<CKqBase> pStaying(new CKqBase((const RECT*)NULL));
    Submit(pGoing.get(), "600000");
    Submit(pStaying.get(), "600001");
    ASSERT_TRUE(IsRequestBatchWaiting());
    pGoing.reset();
    EXPECT_TRUE(IsRequestBatchWaiting());
    ASSERT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the batch sent"));
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0301, 28}}), PartsOf(s_sent[0].strBytes));
    EXPECT_EQ(std::string("600001"), s_sent[0].strBytes.substr(20 + 8 + 2, 6));
    // A batch of the gone object's requests alone is dropped whole.
    s_sent.clear();
    Submit(pStaying.get(), "600002");
    ASSERT_TRUE(IsRequestBatchWaiting());
    pStaying.reset();
    EXPECT_FALSE(IsRequestBatchWaiting());
    EXPECT_TRUE(s_sent.empty());
    g_pfnSendRequest = NULL;
}

// A later cycle that takes an earlier one's requests along registers the
// earlier one's securities too (after its own): the page whose requests
// rode along keeps its pushes.
TEST(RequestFlags, RequestsTakenAlongKeepTheirSecuritiesPushed)
{
    static const bool s_bMarket = charttest::AddMarket(0x1200, {{1, {"000001", "000002"}}}) != NULL;
    ASSERT_TRUE(s_bMarket);
    s_sent.clear();
    g_pfnSendRequest = &TestSender;
    SetRequestTimingFlag(0);
    auto Submit = [](const CKqBase* pRequester, LPCSTR lpszCode) {
        SubmitOf(pRequester, 0x1201, lpszCode, Stock(0x1201, lpszCode), 1);
    };
    std::unique_ptr<CKqBase> pEarlier(new CKqBase((const RECT*)NULL));
    std::unique_ptr<CKqBase> pLater(new CKqBase((const RECT*)NULL));
    Submit(pEarlier.get(), "000001");
    Submit(pLater.get(), "000002");
    ASSERT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the batch sent"));
    ASSERT_EQ(3u, s_sent.size()) << "two reset composites, then the batch";
    const std::string& strBatch = s_sent[2].strBytes;
    ASSERT_EQ((std::vector<std::pair<WORD, int>>{{0x0301, 28}, {0x0301, 28}, {0x0A01, 28 + 16}, {0x0209, 28}}),
              PartsOf(strBatch));
    // The registration's two keys: the later cycle's security, then the
    // earlier one's.
    const size_t nRegistration = 18 + 2 * 4 + 28 + 28;
    EXPECT_EQ(std::string("000002"), strBatch.substr(nRegistration + 20 + 2, 6));
    EXPECT_EQ(std::string("000001"), strBatch.substr(nRegistration + 28 + 2, 6));
    g_pfnSendRequest = NULL;
}

TEST(RequestGather, PagesCyclesJoinTheGatheringCycle)
{
    s_sent.clear();
    g_pfnSendRequest = &TestSender;
    const BYTE cFrame = AdvanceRequestIndex(1);
    CPtrArray gathered, gatheredStocks;
    CDWordArray gatheredLengths;
    StockEntry stock;
    {
        RequestGatherScope gather(cFrame, &gathered, &gatheredLengths, &gatheredStocks);
        // Two pages each take an index of their own and submit, the way a
        // chart page requests its data.
        for (LPCSTR lpszCode : {"600000", "600001"})
        {
            const BYTE cOwn = AdvanceRequestIndex(1);
            CPtrArray packets, stocks;
            CDWordArray lengths;
            std::string str = Request(0x0301, 0x1101, lpszCode, cOwn);
            packets.Add(Heap(str));
            lengths.Add((DWORD)str.size());
            packets.Add(NULL);   // an empty slot stays the page's
            lengths.Add(0);
            stocks.Add(&stock);
            SubmitRequests(cOwn, &packets, &lengths, &stocks, 1);
            EXPECT_EQ(NULL, packets[0]) << "the scope took the packet";
        }
        EXPECT_EQ(2, gather.GetCount());
    }
    // Nothing went out, nor does when a batch timer set meanwhile would
    // have come due; the frame's index is the newest again.
    ASSERT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ(cFrame, AdvanceRequestIndex(0));
    ASSERT_EQ(2, gathered.GetSize());
    ASSERT_EQ(2, gatheredLengths.GetSize());
    EXPECT_EQ(2, gatheredStocks.GetSize());
    for (INT_PTR i = 0; i < gathered.GetSize(); i++)
    {
        EXPECT_EQ(cFrame, static_cast<BYTE*>(gathered[i])[2]);
        EXPECT_EQ(28u, gatheredLengths[i]);
    }
    const StockKey second = Key(0x1101, "600001");
    EXPECT_EQ(0, memcmp(static_cast<BYTE*>(gathered[1]) + 8, &second, 8));
    // Sent as the frame's one cycle: one composite with both requests.
    SubmitRequests(cFrame, &gathered, &gatheredLengths, &gatheredStocks, 0x1801);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<std::pair<WORD, int>>{{0x0301, 28}, {0x0301, 28}}), PartsOf(s_sent[0].strBytes));
}
