// The detail tables against the test quote server over the real link: the
// request the server receives (the tick table and the price distribution
// one 28-byte 0x0601 with the table as requester, a Hong Kong security also
// its 0x0A06 registration; the five-minute index table a 28-byte 0x0605;
// the daily bars a 44-byte 0x0402, and after Home a second one continuing
// after the bars held), what the answers bring, and the Hong Kong ticks
// the server pushes on command.
#include "market/LinkTestSupport.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSender.h"
#include "chart/viewhost/KqView.h"
#include "grid/detail/GridMajorIndexDetail.h"
#include "grid/detail/GridSpread.h"
#include "grid/detail/GridTechDetail.h"
#include "grid/detail/GridTrendDetail.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include "market/StockLookup.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "tests/grid/GridTestTable.h"
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <string.h>
#include <utility>

using namespace linktest;

namespace {

CCommConnection* s_pLink = NULL;

int SendOverTheLink(const void* pPacket, int nLength, int, int)
{
    return s_pLink != NULL ? s_pLink->SendData(pPacket, nLength) : 0;
}

ReportDataParam ParamOf(WORD wType, LPCSTR lpszCode, long lKind, DWORD dwFlags)
{
    ReportDataParam param = {};
    param.lBoxKind = lKind;
    param.dwFlags = dwFlags;
    param.key.wMarketType = wType;
    SetStockCode(param.key, lpszCode);
    return param;
}

// A detail table of a security in the host, asking the server at once
// (the low byte of the flags: the page's period, 6 for days).
void OpenTable(CGridTableDetailBase& grid, GridHost& host, WORD wType, LPCSTR lpszCode, int x, long lKind = 97,
               DWORD dwFlags = 0)
{
    grid.m_bAutoDelete = 0;
    ASSERT_NE(0u, grid.Create(CRect(x, 0, x + 560, 400), host.Wnd(), 0));
    grid.SetReportDataParam(ParamOf(wType, lpszCode, lKind, dwFlags));
    GridInitInfo info;
    info.strColumnSet = "缺省";
    grid.InitGrid(&info);
    grid.RequestData();
}

// The server's parts of a type: "site conn type length byte2 requester timed" lines.
std::vector<std::string> PartsOfType(QuoteServer& server, const char* pszType)
{
    std::vector<std::string> found;
    std::istringstream parts(server.Command("PARTS report"));
    std::string item;
    while (std::getline(parts, item, '|'))
        if (item.find(std::string(" ") + pszType + " ") != std::string::npos)
            found.push_back(item);
    return found;
}

// Logs in at the server over the real link; requests go over it and the
// answers reach the window's sink.
void Connect(QuoteServer& server, LinkSettings& settings, LinkWindow& window)
{
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--stocks 40")) << strError;
    server.Command("USER tester secret");
    trendtest::AddMarket(0x1100, {{0, "990000", 300000, 0}, {1, "990001", 10000, 0}});
    trendtest::AddMarket(0x2100, {{1, "00005", 50000, 0}});
    InstallChartHooks();
    SetRequestTimingFlag(0);
    g_pfnSendRequest = &SendOverTheLink;
    g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    settings.AddServer("行情R", server.OpenSite("report"), "tester", "secret");
    SiteInfoBlock site = {};
    strcpy(site.szCurrentServer[0], "行情R");
    site.cServerKinds[0] = 1;
    site.lLogin2Present = 1;
    CCommSiteConfig config;
    config.SaveSiteInfo(&site, settings.m_strCommIni.c_str());
    ASSERT_GE(StartProgramConnections(window.Handle()), 1);
    CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL) << server.Command("LOG");
    ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= 1; }, "the login"));
    s_pLink = pEntry->m_pLink;
    GetDisplaySettings()->InitDefaultItems();
}

// Back to no link.
void Disconnect()
{
    g_pfnSendRequest = NULL;
    g_pfnGridAnswerFilter = NULL;
    s_pLink = NULL;
    GetCommDataManager()->RemoveAllEntries();
}

} // namespace

TEST(DetailRoad, TheTickTableAsksOnceTakesTheDayAndFollowsTheHongKongPush)
{
    QuoteServer server;
    LinkSettings settings;
    LinkWindow window;
    Connect(server, settings, window);
    if (HasFatalFailure())
        return;

    GridHost host(1140, 420, true);
    CGridTrendDetail share;
    CGridTrendDetail hongKong;
    window.Sink().m_onAnswer = [&](const CommEventRecord& answer) {
        CommEventRecord copy = answer;
        share.HandleAnswer(&copy);
        hongKong.HandleAnswer(&copy);
    };

    // A share: one 28-byte 0x0601 with the table as requester.
    OpenTable(share, host, 0x1101, "990001", 0);
    const BYTE cShareIndex = AdvanceRequestIndex(0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !share.GetTicks().empty(); }, "the share's ticks"));
    std::vector<std::string> ticks = PartsOfType(server, "0601");
    ASSERT_EQ(1u, ticks.size()) << server.Command("PARTS report");
    std::ostringstream wanted;
    wanted << " 0601 28 " << (int)cShareIndex << " " << AddressToField32(&share) << " ";
    EXPECT_NE(std::string::npos, ticks[0].find(wanted.str())) << ticks[0] << " / " << wanted.str();
    EXPECT_TRUE(PartsOfType(server, "0A06").empty());
    // Every trade of the model's day so far is a row (whole lots each).
    std::istringstream model(server.Command("MODEL TICKS 1101 990001 100000"));
    std::string strWord;
    int nModelTicks = 0;
    model >> strWord >> nModelTicks;
    EXPECT_EQ((size_t)nModelTicks, share.GetTicks().size());

    // A Hong Kong security adds its push registration, and the server's
    // pushes add its new trades.
    OpenTable(hongKong, host, 0x2101, "00005", 570);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !hongKong.GetTicks().empty(); }, "the Hong Kong ticks"));
    ticks = PartsOfType(server, "0601");
    const std::vector<std::string> pushes = PartsOfType(server, "0A06");
    ASSERT_EQ(2u, ticks.size());
    ASSERT_EQ(1u, pushes.size()) << server.Command("PARTS report");
    EXPECT_NE(std::string::npos, pushes[0].find(" 0A06 28 ")) << pushes[0];
    const size_t nBefore = hongKong.GetTicks().size();
    EXPECT_EQ(0u, server.Command("SIDEPUSH report 3").find("OK"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return hongKong.GetTicks().size() > nBefore; }, "the pushed Hong Kong ticks"));

    share.DestroyWindow();
    hongKong.DestroyWindow();
    Disconnect();
}

// The price distribution, the five-minute index table and the daily bars
// each ask the server once with their own request; the daily bars ask
// again after Home, continuing after the bars they hold.
TEST(DetailRoad, TheOtherTablesAskTheServerWithTheirOwnRequests)
{
    QuoteServer server;
    LinkSettings settings;
    LinkWindow window;
    Connect(server, settings, window);
    if (HasFatalFailure())
        return;

    GridHost host(1140, 420, true);
    CGridSpread spread;
    CGridMajorIndexDetail minutes(NULL, 5);
    CGridTechDetail days;
    window.Sink().m_onAnswer = [&](const CommEventRecord& answer) {
        CommEventRecord copy = answer;
        if (spread.m_hWnd != NULL)
            spread.HandleAnswer(&copy);
        if (minutes.m_hWnd != NULL)
            minutes.HandleAnswer(&copy);
        if (days.m_hWnd != NULL)
            days.HandleAnswer(&copy);
    };

    // The price distribution: one 28-byte 0x0601, the table as requester.
    OpenTable(spread, host, 0x1101, "990001", 0, 98);
    const BYTE cSpreadIndex = AdvanceRequestIndex(0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return spread.GetRows().GetCount() > 0; }, "the distribution's rows"));
    std::vector<std::string> parts = PartsOfType(server, "0601");
    ASSERT_EQ(1u, parts.size()) << server.Command("PARTS report");
    std::ostringstream wanted;
    wanted << " 0601 28 " << (int)cSpreadIndex << " " << AddressToField32(&spread) << " ";
    EXPECT_NE(std::string::npos, parts[0].find(wanted.str())) << parts[0] << " / " << wanted.str();
    spread.DestroyWindow();

    // The five-minute table of the index: one 28-byte 0x0605.
    OpenTable(minutes, host, 0x1100, "990000", 0, 103);
    const BYTE cIndexIndex = AdvanceRequestIndex(0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return minutes.GetMinutes().GetCount() > 0; }, "the index's minutes"));
    parts = PartsOfType(server, "0605");
    ASSERT_EQ(1u, parts.size()) << server.Command("PARTS report");
    wanted.str("");
    wanted << " 0605 28 " << (int)cIndexIndex << " " << AddressToField32(&minutes) << " ";
    EXPECT_NE(std::string::npos, parts[0].find(wanted.str())) << parts[0] << " / " << wanted.str();
    minutes.DestroyWindow();

    // The daily bars: a 44-byte 0x0402 with 3 at +16; Home after the first
    // answer sends a second one that continues after the bars held.
    OpenTable(days, host, 0x1101, "990001", 0, 101, 6);
    const BYTE cDaysIndex = AdvanceRequestIndex(0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return days.GetBars().GetCount() > 0; }, "the daily bars"))
        << server.Command("KLINELAST");
    parts = PartsOfType(server, "0402");
    ASSERT_EQ(1u, parts.size()) << server.Command("PARTS report");
    wanted.str("");
    wanted << " 0402 44 " << (int)cDaysIndex << " " << AddressToField32(&days) << " ";
    EXPECT_NE(std::string::npos, parts[0].find(wanted.str())) << parts[0] << " / " << wanted.str();
    auto lastBarRequest = [&] {
        std::istringstream last(server.Command("KLINELAST"));
        std::string strWord, strHex;
        int nSeen = 0;
        last >> strWord >> nSeen >> strHex;
        std::string bytes;
        for (size_t i = 0; i + 1 < strHex.size(); i += 2)
            bytes += (char)strtol(strHex.substr(i, 2).c_str(), NULL, 16);
        return std::make_pair(nSeen, bytes);
    };
    auto readLong = [](const std::string& bytes, size_t at) {
        long l = 0;
        if (at + sizeof(l) <= bytes.size())
            memcpy(&l, bytes.data() + at, sizeof(l));
        return l;
    };
    std::pair<int, std::string> first = lastBarRequest();
    ASSERT_EQ(44u, first.second.size());
    EXPECT_EQ(3, (short)(BYTE)first.second[16] | ((BYTE)first.second[17] << 8));
    const long lHeld = days.GetServerCount();
    ASSERT_GT(lHeld, 0);
    days.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return lastBarRequest().first == first.first + 1; },
                                       "a second bar request after Home"));
    const std::string second = lastBarRequest().second;
    ASSERT_EQ(44u, second.size());
    EXPECT_EQ(lHeld, readLong(second, 24)) << "continues after the bars held";
    EXPECT_EQ(2u, PartsOfType(server, "0402").size());
    days.DestroyWindow();
    Disconnect();
}
