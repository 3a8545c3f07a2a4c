// The K-line page against the test quote server: the page's 0x0402 request
// goes out over the request road and a real link, the server checks and
// answers it from its synthetic bar history, the page takes the bars, asks
// for older ones until the server says none are left (0x0206), and a pushed
// quote (0x0A01) moves the running bar.
#include "market/LinkTestSupport.h"
#include "chart/kline/KLineTestSupport.h"
#include "base/CommEventRecord.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLinePeriods.h"
#include "market/AnswerPacket.h"
#include "market/FrameLinkSink.h"
#include "market/PacketHead.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace linktest;

namespace {

CCommConnection* s_pLink = NULL;
// The K-line requests (0x0402) sent over the link, each part of a composite
// counted: the server has seen every one of them when its count is this.
int s_nKLineRequestsSent = 0;

int KLineRequestsIn(const void* pPacket, int nLength)
{
    if (nLength < (int)sizeof(WORD))
        return 0;
    const WORD wType = *(const WORD*)pPacket;
    if (wType == 0x0402)
        return 1;
    std::vector<PacketPart> parts;
    if (wType != PACKET_COMPOSITE || !SplitCompositePacket(pPacket, nLength, parts))
        return 0;
    int n = 0;
    for (const PacketPart& part : parts)
        n += KLineRequestsIn(part.pData, part.nLength);
    return n;
}

int SendOverTheLink(const void* pPacket, int nLength, int, int)
{
    if (s_pLink == NULL)
        return 0;
    const int nSent = s_pLink->SendData(pPacket, nLength);
    if (nSent > 0)
        s_nKLineRequestsSent += KLineRequestsIn(pPacket, nLength);
    return nSent;
}

std::string Bytes(const std::string& strHex)
{
    std::string str;
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        str += (char)strtol(strHex.substr(i, 2).c_str(), NULL, 16);
    return str;
}

const long MARKET_DATE = 20240305;

class KLineRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string strError;
        ASSERT_TRUE(m_server.Start(strError, "--stocks 40")) << strError;
        m_server.Command("USER tester secret");
        // The server's synthetic market, in the client's tables.
        charttest::AddMarket(0x1100, {{0, {"990000"}}, {1, {"990001", "990002", "990003"}}}, MARKET_DATE);
        InstallChartHooks();
        SetRequestTimingFlag(0);
        s_nKLineRequestsSent = 0;
        g_pfnSendRequest = &SendOverTheLink;
        CCommDataManager* pManager = GetCommDataManager();
        pManager->RemoveAllEntries();
        pManager->m_bAutoStart = 1;
        m_settings.AddServer("行情T", m_server.OpenSite("kline"), "tester", "secret");
        SiteInfoBlock site;
        memset(&site, 0, sizeof(site));
        strcpy(site.szCurrentServer[0], "行情T");
        site.cServerKinds[0] = 1;
        CCommSiteConfig config;
        config.SaveSiteInfo(&site, m_settings.m_strCommIni.c_str());
        ASSERT_GE(StartProgramConnections(m_window.Handle()), 1);
        CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
        ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
        ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
        ASSERT_TRUE(
            testsupport::PumpUntil([&] { return m_window.Sink().Count(COMM_EVENT_CONNECTED) == 1; }, "the login"));
        s_pLink = pEntry->m_pLink;
        m_window.Sink().m_onAnswer = [this](const CommEventRecord& answer) {
            CommEventRecord copy = answer;
            if (answer.pPacket != NULL && answer.lReceived >= 20 && *(const WORD*)answer.pPacket == 0x0402)
                m_lastBars.assign((const char*)answer.pPacket, (size_t)answer.lReceived);
            if (m_pPage)
                m_pPage->OnQuoteData(&copy, NULL);
        };
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
        m_pPage.reset();
        g_pfnSendRequest = NULL;
        s_pLink = NULL;
        GetCommDataManager()->RemoveAllEntries();
        SetServerStatus(-1, 0);
    }

    void OpenPage(LPCSTR lpszCode, RECT rect)
    {
        klinetest::SetEntry(m_entry, 0x1101, lpszCode);
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
    }
    // The requests 0x0402 the server has seen and the newest one's bytes.
    int LastRequest(std::string& strBytes)
    {
        std::string strLine = m_server.Command("KLINELAST");
        int nCount = 0;
        char szHex[512] = "";
        sscanf(strLine.c_str(), "KLINELAST %d %511s", &nCount, szHex);
        strBytes = Bytes(szHex);
        return nCount;
    }
    int SavedBars() const { return (int)m_pPage->GetHolder(0)->Saved().size(); }

    klinetest::FormulaWorld m_world;
    QuoteServer m_server;
    LinkSettings m_settings;
    LinkWindow m_window;
    charttest::TestHost m_host;
    StockEntry m_entry;
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    std::string m_lastBars;   // the newest bar answer (0x0402) of the server
};

// The bars of a bar answer (n at +16, 32-byte bars from +20).
std::vector<KLineRecord> AnswerBars(const std::string& strAnswer)
{
    std::vector<KLineRecord> bars;
    if (strAnswer.size() < 20)
        return bars;
    long n = 0;
    memcpy(&n, &strAnswer[16], 4);
    for (long i = 0; i < n && 20 + 32 * (size_t)(i + 1) <= strAnswer.size(); ++i)
    {
        KLineRecord bar = {};
        memcpy(&bar, &strAnswer[20 + 32 * (size_t)i], 32);
        bars.push_back(bar);
    }
    return bars;
}

// Days since 1900/01/01 of a yyyymmdd date (0 for a day that is no date).
long DayNumber(DWORD dwDate)
{
    const int y = (int)(dwDate / 10000), m = (int)(dwDate / 100 % 100), d = (int)(dwDate % 100);
    if (y < 1900 || m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    static const int s_anBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int nYears = y - 1900;
    long n = 365L * nYears + (nYears + 3) / 4 - (nYears + 99) / 100 + (nYears + 299) / 400 + s_anBefore[m - 1] + d - 1;
    if (m > 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)))
        ++n;
    return n;   // 1900/01/01 was a Monday: n % 7 is the weekday from Monday
}

CString CodeOf(const StockKey& key)
{
    char sz[7];
    return CString(StockCodeText(key, sz));
}

} // namespace

TEST_F(KLineRoad, TheDayRequestReachesTheServerAndItsBarsComeBack)
{
    EXPECT_EQ("OK", m_server.Command("KLINEBARS 150 20240305"));
    OpenPage("990001", RECT{0, 0, 800, 450});
    m_pPage->RequestData();
    std::string strRequest;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return LastRequest(strRequest) >= 1; }, "the day request at the server"));
    ASSERT_EQ(44u, strRequest.size());
    const StockKey key = m_pPage->GetHolder(0)->GetKey();
    PacketHead head;
    memcpy(&head, strRequest.data(), sizeof(head));
    PeriodRequest body;
    memcpy(&body, strRequest.data() + 20, sizeof(body));
    EXPECT_EQ(0x0402, head.wType);
    EXPECT_EQ(RequesterFieldOf(m_pPage.get()), head.lRequester);
    EXPECT_EQ(3, head.nCount);
    EXPECT_EQ(0x0080, (WORD)head.nOption);
    EXPECT_EQ(0, memcmp(&strRequest[8], &key, 8));
    EXPECT_EQ(0, memcmp(&strRequest[32], &key, 8));
    EXPECT_EQ(1, body.wMultiplier);
    EXPECT_EQ(0x10, body.wPeriodCode);
    const int nWanted = body.wWanted;
    EXPECT_GT(nWanted, 30);
    EXPECT_LT(nWanted, 150);

    // The server's bars arrive, the newest on the market date.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SavedBars() == nWanted; }, "the requested bars")) << SavedBars();
    EXPECT_EQ((DWORD)MARKET_DATE, m_pPage->GetHolder(0)->Saved().back().dwTime);

    // Older bars: the rest of the history, then the server has none left.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    ASSERT_EQ(1, m_pPage->RequestOlderBars());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SavedBars() == 150; }, "all 150 bars")) << SavedBars();
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return LastRequest(strRequest) >= 2; }, "the older-bar request at the server"));
    memcpy(&body, strRequest.data() + 20, sizeof(body));
    EXPECT_EQ(nWanted, GetHeldBarCount(body));
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    m_pPage->RequestOlderBars();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return GetHeldBarCount(m_pPage->GetRequestBlock()) == -1; },
                                       "the end of the history"));
    EXPECT_EQ(150, SavedBars());
    EXPECT_EQ(0, m_pPage->GetOlderBarCount()) << "no more older-bar requests";
}

TEST_F(KLineRoad, APushedQuoteMovesTheRunningBar)
{
    EXPECT_EQ("OK", m_server.Command("KLINEBARS 100 20240305"));
    OpenPage("990002", RECT{0, 0, 800, 450});
    m_pPage->RequestData();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SavedBars() > 30; }, "more than 30 bars")) << SavedBars();
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    const KLineRecord before = m_pPage->GetHolder(0)->Saved().back();
    const int nBars = SavedBars();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_server.Command("REGISTERED kline").find("REGISTERED 0") != 0; },
                                       "the push registration at the server"))
        << m_server.Command("REGISTERED kline");
    EXPECT_EQ("OK 1", m_server.Command("PUSH kline 0 7"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pPage->GetHolder(0)->Saved().back().lClose != before.lClose; },
                                       "the pushed quote in the running bar"));
    const KLineRecord after = m_pPage->GetHolder(0)->Saved().back();
    EXPECT_EQ(nBars, SavedBars()) << "the same day's bar, not a new one";
    EXPECT_EQ(before.dwTime, after.dwTime);
}

// Each period asks the server for the base bars of its own kind (1-minute,
// 5-minute or day bars and the multiplier), and the page shows the bars that
// came for it: each shown bar is the combination of the answer's bars up to
// it (open of the first, high and low over all, close and time of the last,
// volume and amount summed), in groups that fit the period.
TEST_F(KLineRoad, EachPeriodAsksForItsKindAndShowsTheBarsOfThatKind)
{
    EXPECT_EQ("OK", m_server.Command("KLINEBARS 600 20240305"));
    struct Case
    {
        int nPeriod;
        WORD wKind;
        WORD wMultiplier;
    } cases[] = {{1, 0xC0, 1}, {2, 0x30, 1}, {3, 0x30, 3},  {4, 0x30, 6},
                 {5, 0x30, 12}, {6, 0x10, 1}, {7, 0x10, 7}, {8, 0x10, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPeriod);
        m_lastBars.clear();
        std::string strRequest;
        // A request the page of the period before sent may still be on its
        // way: this period's request is the first after every one sent.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return LastRequest(strRequest) == s_nKLineRequestsSent; },
                                           "every request sent at the server"))
            << s_nKLineRequestsSent;
        const int nBefore = s_nKLineRequestsSent;
        klinetest::SetEntry(m_entry, 0x1101, "990001");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, c.nPeriod, 0));
        m_pPage->RequestData();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return LastRequest(strRequest) > nBefore; }, "the request"));
        PeriodRequest body;
        memcpy(&body, strRequest.data() + 20, sizeof(body));
        EXPECT_EQ(c.wKind, body.wPeriodCode) << "the base bars of the period's kind";
        EXPECT_EQ(c.wMultiplier, body.wMultiplier);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_lastBars.empty() && SavedBars() > 0; }, "the answer"));
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
        const std::vector<KLineRecord> answer = AnswerBars(m_lastBars);
        ASSERT_GT(answer.size(), 1u);
        // Bars of the kind asked: day numbers, or minute times on its grid.
        for (const KLineRecord& bar : answer)
        {
            if (c.wKind == 0x10)
                ASSERT_NE(0, DayNumber(bar.dwTime)) << bar.dwTime;
            else
                ASSERT_EQ(0u, bar.dwTime % 100 % (c.wKind == 0x30 ? 5 : 1)) << bar.dwTime;
            ASSERT_EQ(c.wKind == 0x10, bar.dwTime < 100000000u) << bar.dwTime;
        }
        // The page keeps the answer's bars.
        const std::vector<KLineRecord>& saved = m_pPage->GetHolder(0)->Saved();
        ASSERT_EQ(answer.size(), saved.size());
        for (size_t i = 0; i < answer.size(); ++i)
            ASSERT_EQ(0, memcmp(&answer[i], &saved[i], 32)) << "bar " << i;
        // It shows them combined by the period.
        const std::vector<KLineRecord>& shown = m_pPage->GetHolder(0)->Working();
        size_t nNext = 0;
        for (const KLineRecord& bar : shown)
        {
            size_t nLast = nNext;
            while (nLast < answer.size() && answer[nLast].dwTime != bar.dwTime)
                ++nLast;
            ASSERT_LT(nLast, answer.size()) << "a shown bar of a time the server sent: " << bar.dwTime;
            const size_t nGroup = nLast - nNext + 1;
            long lHigh = answer[nNext].lHigh, lLow = answer[nNext].lLow;
            unsigned long long nVolume = 0;
            long long nAmount = 0;
            for (size_t k = nNext; k <= nLast; ++k)
            {
                lHigh = std::max(lHigh, answer[k].lHigh);
                lLow = std::min(lLow, answer[k].lLow);
                nVolume += answer[k].dwVolume;
                nAmount += answer[k].lAmount;
                if (c.wKind == 0x10 && c.wMultiplier == 7)
                    ASSERT_EQ(DayNumber(answer[nNext].dwTime) - DayNumber(answer[nNext].dwTime) % 7,
                              DayNumber(answer[k].dwTime) - DayNumber(answer[k].dwTime) % 7)
                        << "one week: " << answer[nNext].dwTime << " " << answer[k].dwTime;
                else if (c.wKind == 0x10 && c.wMultiplier == 30)
                    ASSERT_EQ(answer[nNext].dwTime / 100, answer[k].dwTime / 100) << "one month";
                else if (c.wKind != 0x10)
                    ASSERT_EQ(answer[nNext].dwTime / 10000, answer[k].dwTime / 10000) << "one day";
            }
            if (c.wKind != 0x10 || c.wMultiplier == 1)
                ASSERT_LE(nGroup, (size_t)c.wMultiplier);
            EXPECT_EQ(answer[nNext].lOpen, bar.lOpen) << bar.dwTime;
            EXPECT_EQ(lHigh, bar.lHigh) << bar.dwTime;
            EXPECT_EQ(lLow, bar.lLow) << bar.dwTime;
            EXPECT_EQ(answer[nLast].lClose, bar.lClose) << bar.dwTime;
            EXPECT_EQ(nVolume, (unsigned long long)bar.dwVolume) << bar.dwTime;
            EXPECT_EQ(nAmount, (long long)bar.lAmount) << bar.dwTime;
            nNext = nLast + 1;
        }
        EXPECT_EQ(answer.size(), nNext) << "every bar the server sent is shown";
        if (c.wMultiplier > 1 && c.wKind != 0x10)
            EXPECT_LT(shown.size(), answer.size());
        m_pPage.reset();
    }
}

// F8, the typed "08" with Enter and PageDown on a day page each send a new
// 0x0402 that the server logs as a packet it received: F8 steps the day to
// the week and "08" the week to the month (the base day bars with the
// period's multiplier), PageDown asks for the next security of the list.
TEST_F(KLineRoad, F8AndPageDownSendANewRequestThatTheServerLogs)
{
    EXPECT_EQ("OK", m_server.Command("KLINEBARS 150 20240305"));
    // The view pages through the market's securities, from the first.
    CPtrArray list;
    for (LPCSTR lpszCode : {"990001", "990002", "990003"})
        list.Add(charttest::Stock(0x1101, lpszCode));
    StockInfoRecord record;
    record.key = charttest::Key(0x1101, "990001");
    m_host.SetStockList(&record, &list, 0);
    OpenPage("990001", RECT{0, 0, 800, 450});
    m_pPage->RequestData();
    std::string strRequest;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return LastRequest(strRequest) >= 1; }, "the day request at the server"));
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    // The requests 0x0402 the server's log lists among the parts it
    // received (the requests go out in composite packets).
    auto logged = [&] {
        int n = 0;
        for (const std::vector<std::string>& part : m_server.Parts("kline"))
            n += part[2] == "0402" ? 1 : 0;
        return n;
    };
    const struct
    {
        const char* pszCase;
        int nKey;
        const char* pszTyped;
        int nPeriod;
        WORD wMultiplier;
        const char* pszCode;
    } cases[] = {{"F8", VK_F8, "", 7, 7, "990001"},
                 {"\"08\" Enter", VK_RETURN, "08", 8, 30, "990001"},
                 {"PageDown", VK_NEXT, "", 8, 30, "990002"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        const int nLogged = logged();
        ASSERT_GE(nLogged, 1);
        const int nSeen = LastRequest(strRequest);
        m_pPage->SetKeyText(c.pszTyped);
        EXPECT_EQ(1, m_pPage->OnPageKey(c.nKey, 0));
        EXPECT_EQ(c.nPeriod, m_pPage->GetPeriod());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return logged() > nLogged; }, "a new 0x0402 in the server's log"));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return LastRequest(strRequest) > nSeen; }, "its bytes"));
        ASSERT_EQ(44u, strRequest.size());
        PeriodRequest body;
        memcpy(&body, strRequest.data() + 20, sizeof(body));
        EXPECT_EQ(0x10, body.wPeriodCode) << "day bars";
        EXPECT_EQ(c.wMultiplier, body.wMultiplier);
        StockKey key;
        memcpy(&key, &strRequest[32], sizeof(key));
        EXPECT_EQ(CString(c.pszCode), CodeOf(key));
        EXPECT_EQ(CString(c.pszCode), CodeOf(m_pPage->GetHolder(0)->GetKey()));
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    }
}
