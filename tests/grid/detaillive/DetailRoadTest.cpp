// The tick table against the test quote server over the real link: the
// request the server receives (one 28-byte 0x0601, the table as requester;
// a Hong Kong security also its 0x0A06 registration), the day's ticks the
// answer brings, and the Hong Kong ticks the server pushes on command.
#include "market/LinkTestSupport.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSender.h"
#include "chart/viewhost/KqView.h"
#include "grid/detail/GridTrendDetail.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include "market/StockLookup.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "tests/grid/GridTestTable.h"
#include <gtest/gtest.h>
#include <sstream>

using namespace linktest;

namespace {

CCommConnection* s_pLink = NULL;

int SendOverTheLink(const void* pPacket, int nLength, int, int)
{
    return s_pLink != NULL ? s_pLink->SendData(pPacket, nLength) : 0;
}

ReportDataParam ParamOf(WORD wType, LPCSTR lpszCode)
{
    ReportDataParam param = {};
    param.lBoxKind = 97;
    param.key.wMarketType = wType;
    SetStockCode(param.key, lpszCode);
    return param;
}

// A tick table of a security in the host, asking the server at once.
void OpenTable(CGridTrendDetail& grid, GridHost& host, WORD wType, LPCSTR lpszCode, int x)
{
    grid.m_bAutoDelete = 0;
    ASSERT_NE(0u, grid.Create(CRect(x, 0, x + 560, 400), host.Wnd(), 0));
    grid.SetReportDataParam(ParamOf(wType, lpszCode));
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

} // namespace

TEST(DetailRoad, TheTickTableAsksOnceTakesTheDayAndFollowsTheHongKongPush)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--stocks 40")) << strError;
    server.Command("USER tester secret");
    trendtest::AddMarket(0x1100, {{1, "990001", 10000, 0}});
    trendtest::AddMarket(0x2100, {{1, "00005", 50000, 0}});
    InstallChartHooks();
    SetRequestTimingFlag(0);
    g_pfnSendRequest = &SendOverTheLink;
    g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    LinkSettings settings;
    settings.AddServer("行情R", server.OpenSite("report"), "tester", "secret");
    SiteInfoBlock site = {};
    strcpy(site.szCurrentServer[0], "行情R");
    site.cServerKinds[0] = 1;
    site.lLogin2Present = 1;
    CCommSiteConfig config;
    config.SaveSiteInfo(&site, settings.m_strCommIni.c_str());
    LinkWindow window;
    ASSERT_GE(StartProgramConnections(window.Handle()), 1);
    CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL) << server.Command("LOG");
    ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= 1; }, "the login"));
    s_pLink = pEntry->m_pLink;
    GetDisplaySettings()->InitDefaultItems();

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

    g_pfnSendRequest = NULL;
    g_pfnGridAnswerFilter = NULL;
    s_pLink = NULL;
    share.DestroyWindow();
    hongKong.DestroyWindow();
    pManager->RemoveAllEntries();
}
