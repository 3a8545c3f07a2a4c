// The right-hand panel's small tables against the test quote server over
// the real link: the requests the server receives (盘 a 36-byte 0x0602 /
// 0x0607 / 0x0608 asking for at least 5 rows, nothing again for the same
// security with rows; 值 a 28-byte 0x0207 and 0x0606; 单 a 164-byte 0x0901,
// nothing for a second security of the same market, another for another
// market), what their answers fill, and the market-wide tick push; the bid
// and ask detail's own request (nothing again for the same security and
// day, 前一日 with yesterday at +32) and its rows.
#include "market/LinkTestSupport.h"
#include "base/AddressField.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/viewhost/KqView.h"
#include "fw/WinApp.h"
#include "grid/detail/GridHisBuySellOrder.h"
#include "grid/rightpanel/DefRightBase.h"
#include "grid/rightpanel/GridBuySellOrder.h"
#include "grid/rightpanel/GridFinance.h"
#include "grid/rightpanel/GridMassData.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string.h>

using namespace linktest;

namespace {

CCommConnection* s_pLink = NULL;

int SendOverTheLink(const void* pPacket, int nLength, int, int)
{
    return s_pLink != NULL ? s_pLink->SendData(pPacket, nLength) : 0;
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

void Connect(QuoteServer& server, LinkSettings& settings, LinkWindow& window, const char* pszArgs = "--stocks 40")
{
    std::string strError;
    ASSERT_TRUE(server.Start(strError, pszArgs)) << strError;
    server.Command("USER tester secret");
    trendtest::AddMarket(0x1100, {{0, "990000", 300000, 0}, {1, "990001", 10000, 0}, {1, "990002", 10000, 0}});
    trendtest::AddMarket(0x1200, {{1, "990042", 10000, 0}});
    trendtest::AddMarket(0x2100, {{1, "00005", 50000, 0}});
    trendtest::AddMarket(0x4500, {{1, "IF0001", 300000, 0}});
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

void Disconnect()
{
    g_pfnSendRequest = NULL;
    g_pfnGridAnswerFilter = NULL;
    s_pLink = NULL;
    GetCommDataManager()->RemoveAllEntries();
}

StockEntry* Stock(WORD wType, LPCSTR lpszCode)
{
    StockKey key = {};
    key.wMarketType = wType;
    SetStockCode(key, lpszCode);
    return FindStockByKey(&key, FALSE);
}

// The panel's request for a security, sent as the panel page sends it; the
// number of packets that went out.
int Ask(CDefRightBase* pPanel, UINT nId, StockEntry* pStock)
{
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    short nLength = 0;
    PanelCommandInfo info;
    info.nPanelId = (int)nId;
    BYTE cAt = cIndex;
    info.pArea = &cAt;
    info.pnLengthOut = &nLength;
    info.pStock = pStock;
    info.pPackets = &packets;
    info.pLengths = &lengths;
    pPanel->SetStock(pStock);
    pPanel->SendMessage(g_nMsgParentMsg, nId, (LPARAM)&info);
    if (info.pPacket != NULL && nLength > 0)
    {
        packets.Add(info.pPacket);
        lengths.Add((DWORD)nLength);
    }
    const int nCount = (int)packets.GetSize();
    if (nCount > 0)
    {
        stocks.Add(pStock);
        SubmitRequests(cIndex, &packets, &lengths, &stocks, 0x1801);
    }
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    return nCount;
}

// The order-book requests the server saw: "type length day" items.
std::vector<std::string> BookRequestsSeen(QuoteServer& server)
{
    std::vector<std::string> found;
    std::istringstream items(server.Command("BOOKSEEN").substr(std::string("BOOKSEEN ").size()));
    std::string count, item;
    items >> count;
    items.get();
    while (std::getline(items, item, '|'))
        if (!item.empty() && item != "\n")
            found.push_back(item.substr(0, item.find_last_not_of("\r\n") + 1));
    return found;
}

} // namespace

TEST(RightRoad, ThePanelsAskTheServerAndShowItsAnswers)
{
    QuoteServer server;
    LinkSettings settings;
    LinkWindow window;
    Connect(server, settings, window);
    if (HasFatalFailure())
        return;
    // A page frame is active: the order book fills only then.
    std::unique_ptr<CWinApp> pApp(new CWinApp("Torqu"));
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    pApp->m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CRect(0, 0, 900, 600), pMain));
    CDefRightBase* pBook = CDefRightBase::CreatePanel(pFrame, 40031);
    CDefRightBase* pValues = CDefRightBase::CreatePanel(pFrame, 40034);
    CDefRightBase* pMass = CDefRightBase::CreatePanel(pFrame, 40033);
    ASSERT_TRUE(pBook != NULL && pValues != NULL && pMass != NULL);
    pBook->MoveWindow(0, 0, 240, 300);
    pValues->MoveWindow(250, 0, 240, 400);
    pMass->MoveWindow(500, 0, 240, 400);
    CGridBuySellOrder* pBookGrid = dynamic_cast<CGridBuySellOrder*>(pBook->GetGrid());
    CGridFinance* pValueGrid = dynamic_cast<CGridFinance*>(pValues->GetGrid());
    CGridMassData* pMassGrid = dynamic_cast<CGridMassData*>(pMass->GetGrid());
    window.Sink().m_onAnswer = [&](const CommEventRecord& answer) {
        CommEventRecord copy = answer;
        pBookGrid->HandleAnswer(&copy);
        pValueGrid->HandleAnswer(&copy);
        pMassGrid->HandleAnswer(&copy);
    };

    // 盘: share, Hong Kong, future: a 36-byte request of each layout asking
    // for at least 5 rows, the table as requester.
    const struct
    {
        WORD wType;
        const char* pszCode;
        const char* pszRequest;
    } aBooks[] = {{0x1101, "990001", "0602"}, {0x2101, "00005", "0607"}, {0x4501, "IF0001", "0608"}};
    for (const auto& c : aBooks)
    {
        StockEntry* pStock = Stock(c.wType, c.pszCode);
        ASSERT_NE(nullptr, pStock) << c.pszCode;
        ASSERT_EQ(1, Ask(pBook, 40031, pStock)) << c.pszCode;
        std::ostringstream wanted;
        wanted << " " << c.pszRequest << " 36 " << (int)AdvanceRequestIndex(0) << " " << AddressToField32(pBookGrid)
               << " ";
        ASSERT_TRUE(testsupport::PumpUntil([&] { return PartsOfType(server, c.pszRequest).size() == 1; },
                                           std::string("the ") + c.pszRequest + " request"))
            << server.Command("PARTS report");
        EXPECT_NE(std::string::npos, PartsOfType(server, c.pszRequest)[0].find(wanted.str()))
            << PartsOfType(server, c.pszRequest)[0] << " / " << wanted.str();
        if (c.wType == 0x1101)
        {
            EXPECT_TRUE(testsupport::PumpUntil([&] { return pBookGrid->GetDataRows() > 0; }, "the share's snapshots"));
            // Again for the same security with rows: nothing is sent.
            EXPECT_EQ(0, Ask(pBook, 40031, pStock));
        }
        if (c.wType == 0x2101)
            EXPECT_TRUE(testsupport::PumpUntil([&] { return pBookGrid->GetDataRows() > 0; }, "the Hong Kong snapshots"));
    }
    EXPECT_EQ(1u, PartsOfType(server, "0602").size()) << "the second ask for the share sent nothing";
    const std::vector<std::string> shareBook = PartsOfType(server, "0602");

    // 值: a 28-byte 0x0207 and a 28-byte 0x0606; the limits and values show.
    StockEntry* pShare = Stock(0x1101, "990001");
    EXPECT_EQ(2, Ask(pValues, 40034, pShare));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pValueGrid->GetRowCount() >= 18; }, "the derived values"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !pValueGrid->GetItemText(0, 1).IsEmpty(); }, "the limits"));
    ASSERT_EQ(1u, PartsOfType(server, "0207").size());
    ASSERT_EQ(1u, PartsOfType(server, "0606").size());
    EXPECT_NE(std::string::npos, PartsOfType(server, "0207")[0].find(" 0207 28 "));
    EXPECT_NE(std::string::npos, PartsOfType(server, "0606")[0].find(" 0606 28 "));
    EXPECT_EQ(CString("涨停价"), pValueGrid->GetItemText(0, 0));

    // 单: a 164-byte 0x0901; a second security of the same market sends
    // nothing, a security of another market another request.
    EXPECT_EQ(1, Ask(pMass, 40033, pShare));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PartsOfType(server, "0901").size() == 1; }, "the 0x0901"));
    EXPECT_NE(std::string::npos, PartsOfType(server, "0901")[0].find(" 0901 164 "));
    EXPECT_EQ(0, Ask(pMass, 40033, Stock(0x1101, "990002")));
    EXPECT_EQ(1, Ask(pMass, 40033, Stock(0x1201, "990042")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PartsOfType(server, "0901").size() == 2; }, "the second 0x0901"));

    // The market-wide push: its big trades of known securities join the table.
    EXPECT_EQ(1, Ask(pMass, 40033, pShare));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PartsOfType(server, "0901").size() == 3; }, "the third 0x0901"));
    const int nBefore = pMassGrid->GetDataRows();
    // Twenty minutes of the market's trades, one push a minute.
    EXPECT_EQ(0u, server.Command("MASSPUSH report 20").find("OK"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pMassGrid->GetDataRows() > nBefore; }, "a pushed big order"));

    pMain->DestroyWindow();
    pApp->m_pMainWnd = NULL;
    Disconnect();
}

TEST(RightRoad, TheBidAndAskDetailAsksOncePerSecurityAndDay)
{
    QuoteServer server;
    LinkSettings settings;
    LinkWindow window;
    // The server's day is the markets' trading date.
    Connect(server, settings, window, "--stocks 40 --date 20240305");
    if (HasFatalFailure())
        return;
    std::unique_ptr<CWinApp> pApp(new CWinApp("Torqu"));
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    pApp->m_pMainWnd = pMain;
    CKqChildFrame* pFrame = new CKqChildFrame;
    ASSERT_TRUE(pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CRect(0, 0, 900, 600), pMain));
    CGridHisBuySellOrder* pGrid = new CGridHisBuySellOrder(NULL);
    ASSERT_TRUE(pGrid->Create(CRect(0, 0, 800, 500), pFrame, 2001, WS_CHILD | WS_VISIBLE));
    window.Sink().m_onAnswer = [&](const CommEventRecord& answer) {
        CommEventRecord copy = answer;
        pGrid->HandleAnswer(&copy);
    };
    ReportDataParam param = {};
    param.lBoxKind = 104;
    param.key = Stock(0x1101, "990001")->m_key;
    pGrid->SetReportDataParam(param);
    GridInitInfo info;
    info.dwFlags = GRIDINIT_COLUMNS;
    info.strColumnSet = "缺省";
    pGrid->InitGrid(&info);
    const long lToday = pGrid->GetDay();
    ASSERT_EQ(20240305, lToday);

    // Today's snapshots: a 36-byte 0x0602 with 0 at +32.
    pGrid->RequestData();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return BookRequestsSeen(server).size() == 1; }, "the 0x0602 of today"))
        << server.Command("LOG");
    EXPECT_EQ("0602 36 0", BookRequestsSeen(server)[0]);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !pGrid->GetSnapshots().empty(); }, "today's snapshots"));
    const CString strTrade = pGrid->GetItemText(1, 0);
    EXPECT_TRUE(strTrade.Find("+买") > 0 || strTrade.Find("-卖") > 0) << (LPCSTR)strTrade;
    EXPECT_FALSE(pGrid->CanGoForward()) << "后一日 is not offered on the trading date";

    // The same security and day: nothing; 前一日: yesterday at +32. The
    // server sees the requests in order, so two in all means the repeat
    // sent nothing.
    pGrid->RequestData();
    pGrid->OnTableCommand(HIS_BOOK_PREVIOUS_DAY);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return BookRequestsSeen(server).size() >= 2; }, "the 0x0602 of 前一日"));
    ASSERT_EQ(2u, BookRequestsSeen(server).size());
    EXPECT_EQ("0602 36 20240304", BookRequestsSeen(server)[1]);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pGrid->GetDay() != lToday && !pGrid->GetSnapshots().empty(); },
                                       "the snapshots of the day before"));
    EXPECT_TRUE(pGrid->CanGoForward());

    pMain->DestroyWindow();
    pApp->m_pMainWnd = NULL;
    Disconnect();
}
