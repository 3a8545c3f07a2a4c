// The report grid against the test quote server over the real link: ten
// rows of the server's market ask with one 0x0201 (count 11, option 6, the
// grid as requester); the answer's prices fill the rows and paint in the
// rise colour; a pushed rise flashes its row; a sort by 10049 asks the
// server for the ranked page.
#include "market/LinkTestSupport.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSender.h"
#include "chart/viewhost/KqView.h"
#include "grid/GridColors.h"
#include "grid/KqGridTable.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include "market/StockLookup.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "tests/grid/GridTestTable.h"
#include "tests/support/PngWriter.h"
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

using namespace linktest;


namespace {

// Borrowed from the manager's quote entry: set only once the login has come through, and cleared
// before the entries are removed at the end of the test.
CCommConnection* s_pLink = NULL;

// Stands in as g_pfnSendRequest, so the grid's packets go out on the live link. The last two
// arguments are ignored, and while s_pLink is NULL the result is 0 and nothing is sent.
int SendOverTheLink(const void* pPacket, int nLength, int, int)
{
    return s_pLink != NULL ? s_pLink->SendData(pPacket, nLength) : 0;
}

// Looks up stock i by key, 1 giving "990001". The six digits and the terminator take 7 of the 8
// bytes. The lookup depends on AddMarket having filled the client's table first.
StockEntry* ServerStock(int i)
{
    char szCode[8];
    sprintf(szCode, "99%04d", i);
    StockKey key;
    key.wMarketType = 0x1101;
    SetStockCode(key, szCode);
    return FindStockByKey(&key, FALSE);
}

} // namespace

TEST(ReportRoad, TheServersQuotesFillTheRowsAndItsPushesFlashThem)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--stocks 40")) << strError;
    server.Command("USER tester secret");
    // The server's market as the client's table; 990001 closed at 10.00.
    std::vector<trendtest::Security> securities = {{0, "990000", 300000, 0}};
    for (int i = 1; i <= 12; i++)
    {
        char szCode[8];
        sprintf(szCode, "99%04d", i);
        // szCode is reused on each pass, so every security gets its own copy of the code. Prices
        // are in thousandths: 10000 is 10.00, and the second stock's 500 + 37 x 2 = 574 is 0.574.
        securities.push_back({1, _strdup(szCode), i == 1 ? 10000L : 500L + 37 * i, 0});
    }
    trendtest::AddMarket(0x1100, securities);
    // 10500 against a close of 10000 is a rise of 500, or 5 percent, which gives the "+10.50" and
    // "+5.00" expected in row 1 below.
    ASSERT_EQ("OK", server.Command("REPORTPRICE 1101 990001 10500 10000"));
    InstallChartHooks();
    SetRequestTimingFlag(0);
    g_pfnSendRequest = &SendOverTheLink;
    g_pfnGridAnswerFilter = &IsAnswerOfLastRequest;
    CCommDataManager* pManager = GetCommDataManager();
    // The manager is shared by the whole process, so entries left by an earlier test are dropped
    // before this one connects.
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    LinkSettings settings;
    settings.AddServer("行情R", server.OpenSite("report"), "tester", "secret");
    SiteInfoBlock site = {};
    // The name must equal the one given to AddServer, since it is what ties this slot to the test
    // server's address.
    strcpy(site.szCurrentServer[0], "行情R");
    site.cServerKinds[0] = 1;
    site.lLogin2Present = 1;
    CCommSiteConfig config;
    config.SaveSiteInfo(&site, settings.m_strCommIni.c_str());
    LinkWindow window;
    ASSERT_GE(StartProgramConnections(window.Handle()), 1);
    CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL) << server.Command("LOG") << " / " << window.Sink().m_failures.size();
    ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= 1; }, "the login"));
    s_pLink = pEntry->m_pLink;
    GetDisplaySettings()->InitDefaultItems();

    GridHost host(760, 420, true);
    CKqGridTable grid;
    ASSERT_NE(0u, grid.Create(CRect(0, 0, 740, 400), host.Wnd(), 0));
    // Row 0 is the heading, so row 1 shows the first stock, 990001.
    grid.SetFixedRowCount(1);
    for (WORD wId : {10073, 10047, 10058, 10049, 10050, 10057, 10051})
        grid.AddColumn(wId);
    grid.RebuildColumnIndex();
    std::vector<StockEntry*> stocks;
    for (int i = 1; i <= 12; i++)
        stocks.push_back(ServerStock(i));
    ASSERT_NE(nullptr, stocks[0]);
    grid.SetStocksFromKeys(stocks.data(), (int)stocks.size());
    // Twelve stocks are set but the page covers rows 1 to 10 only.
    GridPageRange page = {1, 10};
    grid.ShowPage(&page);
    window.Sink().m_onAnswer = [&grid](const CommEventRecord& answer) {
        // HandleAnswer takes a non-const record, so it works on a copy of the sink's.
        CommEventRecord copy = answer;
        grid.HandleAnswer(&copy);
    };

    grid.RequestData();
    const int nPrice = grid.GetColumnIndex(10049);
    // Row 10 is the last of the page, so waiting for its price lets the answer reach the whole
    // page before the checks.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.GetDisplayText(10, nPrice) != ""; }, "the row's price"));
    // One 0x0201 of 20 + 8 x 11 + 8 bytes, the grid as requester.
    std::string strParts = server.Command("PARTS report");
    // Read before any further request, so the index is still the one the server saw.
    std::ostringstream wanted;
    wanted << " 0201 116 " << (int)AdvanceRequestIndex(0) << " " << AddressToField32(&grid) << " ";
    EXPECT_NE(std::string::npos, strParts.find(wanted.str())) << strParts << " / " << wanted.str();
    EXPECT_STREQ("+10.50", grid.GetDisplayText(1, nPrice));
    EXPECT_STREQ("+5.00", grid.GetDisplayText(1, grid.GetColumnIndex(10057)));
    EXPECT_TRUE(testsupport::PumpThroughQueue());
    {
        GridPicture picture(host.Wnd());
        RECT rc;
        ASSERT_TRUE(grid.GetCellRect(1, nPrice, &rc));
        int nRise = 0;
        // Counts pixels of exactly the rise colour; read as a COLORREF, 0x3C3CFF is red 255, green
        // 60, blue 60.
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                nRise += picture.At(x, y) == 0x3C3CFF;
        EXPECT_GT(nRise, 5);
        RECT all = {0, 0, picture.Width(), picture.Height()};
        testsupport::SaveDCAreaAsPng(picture.DC(), all, "report-grid-live.png");
    }

    // The server pushes the registered rows 0.10 higher: row 1 flashes.
    std::string strPush = server.Command("PUSH report 0 100");
    EXPECT_EQ(0u, strPush.find("OK")) << strPush;
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.GetRowFlashColor(1) != GRID_NO_COLOR; }, "the row's flash"));
    EXPECT_EQ(GridColor(GRIDCOLOR_RISE), grid.GetRowFlashColor(1));
    EXPECT_STREQ("+10.60", grid.GetDisplayText(1, nPrice));

    // A server-ranked sort by the price asks for the page.
    grid.SetRowPaging(TRUE);
    ASSERT_TRUE(grid.BuildPages(13, -1, 0));
    ReportDataParam param = {};
    param.dwFlags = REPORT_KIND_MARKET;
    param.key.wMarketType = 0x1101;
    grid.SetReportDataParam(param);
    grid.SetSortColumn(nPrice, FALSE);
    grid.RequestData();
    // The earlier request was a 0201, so its record cannot satisfy this search.
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return server.Command("PARTS report").find(" 0203 ") != std::string::npos; },
                               "the ranked page request at the server"));

    // The hooks and the link pointer are global and outlive the test, so they are reset before the
    // grid and the link go away.
    g_pfnSendRequest = NULL;
    g_pfnGridAnswerFilter = NULL;
    s_pLink = NULL;
    // The grid lives on the stack, so destroying its window must not delete the object too.
    grid.m_bAutoDelete = 0;
    grid.DestroyWindow();
    pManager->RemoveAllEntries();
}
