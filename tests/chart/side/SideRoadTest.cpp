// The small-figure page against the test quote server over the real link:
// choosing the tick list sends one 36-byte 0x0603 (count 2, the list's rows +
// 2 ticks), choosing it again sends nothing, the server's ticks fill the list
// and its pushed tick blocks (0x0A06) add rows; a Hong Kong stock registers
// for pushes with a 28-byte 0x0A06; a recalled day asks with a 44-byte 0x0604.
#include "market/LinkTestSupport.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/side/DrawRDetailList.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

using namespace linktest;

namespace {

CCommConnection* s_pLink = NULL;
int s_nSends = 0;   // the composites handed to the link

int SendOverTheLink(const void* pPacket, int nLength, int, int)
{
    ++s_nSends;
    return s_pLink != NULL ? s_pLink->SendData(pPacket, nLength) : 0;
}

std::string Bytes(const std::string& strHex)
{
    std::string str;
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        str += (char)strtol(strHex.substr(i, 2).c_str(), NULL, 16);
    return str;
}

// The parts of a composite request (0x8FFE: count at 16, lengths from 18).
std::vector<std::string> PartsOfComposite(const std::string& str)
{
    std::vector<std::string> parts;
    if (str.size() < 18 || *(const WORD*)str.data() != 0x8FFE)
        return parts;
    const WORD wCount = *(const WORD*)&str[16];
    size_t nAt = 18 + 2 * (size_t)wCount;
    for (int i = 0; i < wCount && 18 + 2 * (size_t)i + 2 <= str.size(); ++i)
    {
        const short nLength = *(const short*)&str[18 + 2 * i];
        if (nLength < 2 || nAt + nLength > str.size())
            break;
        parts.push_back(str.substr(nAt, nLength));
        nAt += nLength;
    }
    return parts;
}

// A view host whose current chart page a test may set (a recalled day).
class RoadHost : public sidetest::SideHost
{
public:
    virtual CCutBase* GetCurrentPage() { return m_pShown != NULL ? m_pShown : SideHost::GetCurrentPage(); }
    CCutBase* m_pShown = NULL;
};

class SideRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string strError;
        ASSERT_TRUE(m_server.Start(strError, "--stocks 40")) << strError;
        m_server.Command("USER tester secret");
        ASSERT_EQ("OK", m_server.Command("TRENDCLOCK 120"));
        sidetest::AddMarkets();
        InstallChartHooks();
        SetRequestTimingFlag(0);
        g_pfnSendRequest = &SendOverTheLink;
        CCommDataManager* pManager = GetCommDataManager();
        pManager->RemoveAllEntries();
        pManager->m_bAutoStart = 1;
        m_settings.AddServer("行情T", m_server.OpenSite("side"), "tester", "secret");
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
            m_host.DispatchQuoteData(&copy);
        };
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
        if (m_pPage)
            m_pPage->RemoveAll();
        m_pPage.reset();
        m_host.m_pShown = NULL;
        m_window.Sink().m_onAnswer = nullptr;
        g_pfnSendRequest = NULL;
        s_pLink = NULL;
        GetCommDataManager()->RemoveAllEntries();
        SetServerStatus(-1, 0);
    }

    void OpenPage(StockEntry* pStock)
    {
        m_pPage.reset(new CCutRBottom(pStock, &m_host));
        RECT rect = {0, 0, 300, 600};
        m_pPage->SetRect(&rect, NULL);
    }
    // The number of parts of a type the server logged.
    int PartCount(const std::string& strType)
    {
        int n = 0;
        for (const std::vector<std::string>& part : LoggedParts())
            n += part[2] == strType ? 1 : 0;
        return n;
    }
    // Logged parts: "site conn type length byte2 requester timed".
    std::vector<std::vector<std::string>> LoggedParts()
    {
        std::string strAnswer = m_server.Command("PARTS side");
        std::vector<std::vector<std::string>> parts;
        size_t nAt = strAnswer.find(' ', 6);
        if (nAt == std::string::npos)
            return parts;
        std::stringstream items(strAnswer.substr(nAt + 1));
        std::string strItem;
        while (std::getline(items, strItem, '|'))
        {
            std::stringstream words(strItem);
            std::vector<std::string> fields;
            for (std::string strWord; words >> strWord;)
                fields.push_back(strWord);
            if (fields.size() >= 7)
                parts.push_back(fields);
        }
        return parts;
    }
    // The part of a type in the last composite the server received.
    std::string LastPart(WORD wType)
    {
        std::string strLine = m_server.Command("LAST side");
        for (const std::string& part : PartsOfComposite(Bytes(strLine.size() > 5 ? strLine.substr(5) : "")))
            if (*(const WORD*)part.data() == wType)
                return part;
        return "";
    }
    int Rows() { return m_pPage->GetLowerList() != nullptr ? m_pPage->GetLowerList()->GetRowCount() : -1; }

    QuoteServer m_server;
    LinkSettings m_settings;
    LinkWindow m_window;
    RoadHost m_host;
    std::unique_ptr<CCutRBottom> m_pPage;
};

} // namespace

TEST_F(SideRoad, TheTickListAsksOnceTakesTheServersTicksAndItsPushes)
{
    StockEntry* pStock = sidetest::Stock(0x1101, "600000");
    OpenPage(pStock);
    m_pPage->ShowFigure(40001);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PartCount("0603") == 1; }, "the tick request at the server"))
        << m_server.Command("PARTS side");
    std::string strTicks = LastPart(0x0603);
    ASSERT_EQ(36u, strTicks.size());
    CDrawRDetailList* pList = m_pPage->GetLowerList();
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(2, *(const short*)&strTicks[16]);
    EXPECT_EQ(RequesterFieldOf(pList), *(const long*)&strTicks[4]);
    EXPECT_EQ(0, memcmp(&strTicks[8], &pStock->m_key, 8));
    EXPECT_EQ(0, memcmp(&strTicks[20], &pStock->m_key, 8));
    // The list was made for this choice and laid out before the page
    // asked: the rows it shows + 2 (it used to ask for 3, counting its rows
    // before it had its rectangle).
    const int nWanted = pList->GetRowsPerGroup() + 2;
    ASSERT_GT(nWanted, 3);
    EXPECT_EQ(nWanted, *(const short*)&strTicks[28]);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Rows() == nWanted; }, "the rows the list shows")) << Rows();

    // The page's next batch asks for as many.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    ASSERT_EQ(1, m_pPage->SubmitPageRequests());
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return PartCount("0603") == 2; }, "the second tick request at the server"));
    strTicks = LastPart(0x0603);
    ASSERT_EQ(36u, strTicks.size());
    EXPECT_EQ(nWanted, *(const short*)&strTicks[28]);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Rows() == nWanted; }, "the rows the list shows")) << Rows();

    // Choosing the list again sends nothing.
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the request batch to go out"));
    const int nSends = s_nSends;
    EXPECT_EQ(0, m_pPage->ShowFigure(40001));
    // A request would wait for the batch's timer, then go to the link.
    ASSERT_TRUE(testsupport::PumpPastTimer(REQUEST_BATCH_DELAY_MS));
    EXPECT_EQ(nSends, s_nSends);
    EXPECT_EQ(2, PartCount("0603"));

    // The server's next tick arrives as a pushed block and adds one row.
    EXPECT_EQ("SIDEKEYS 1", m_server.Command("SIDEKEYS"));
    EXPECT_EQ("OK 1", m_server.Command("SIDEPUSH side"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Rows() == nWanted + 1; }, "one more tick row")) << Rows();
    EXPECT_EQ(pList->GetRowCount() - pList->GetRowsPerGroup(), pList->GetFirstRow()) << "the newest rows show";
}

TEST_F(SideRoad, AHongKongStockRegistersItsTicksForPushes)
{
    // The answers are taken for a security of the market tables.
    static bool s_bMarket = false;
    if (!s_bMarket)
        charttest::AddMarket(0x2100, {{1, {"00001"}}});
    s_bMarket = true;
    StockEntry* pHk = charttest::Stock(0x2101, "00001");
    ASSERT_NE(nullptr, pHk);
    const StockEntry& hk = *pHk;
    OpenPage(pHk);
    m_pPage->ShowFigure(40001);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PartCount("0A06") == 1; }, "the push registration at the server"))
        << m_server.Command("PARTS side");
    EXPECT_EQ(1, PartCount("0603"));
    const std::string strRegistration = LastPart(0x0A06);
    ASSERT_EQ(28u, strRegistration.size());
    EXPECT_EQ(1, *(const short*)&strRegistration[16]);
    EXPECT_EQ(0, memcmp(&strRegistration[20], &hk.m_key, 8));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Rows() > 0; }, "the tick rows"));
    const int nRows = Rows();
    EXPECT_EQ("OK 1", m_server.Command("SIDEPUSH side"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Rows() == nRows + 1; }, "the pushed tick row")) << Rows();
}

TEST_F(SideRoad, ARecalledDayAsksForItsTicks)
{
    m_host.SetViewMode(2);
    StockEntry* pStock = sidetest::Stock(0x1101, "600000");
    // The view shows the trend page of a recalled day.
    std::unique_ptr<CCutStockTrend> pTrend(trendtest::NewPage(m_host, pStock, 48, TREND_STYLE_HISTORY_DAY));
    pTrend->Reallocate(100);
    trendtest::Feed(*pTrend, trendtest::HistoryAnswer(0x0304, *pTrend, *pStock, 20240228, 1000, {{1000, 100}}));
    m_host.m_pShown = pTrend.get();
    OpenPage(pStock);
    m_pPage->ShowFigure(40001);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PartCount("0604") == 1; }, "the day request at the server"))
        << m_server.Command("PARTS side");
    EXPECT_EQ(0, PartCount("0603"));
    const std::string strDay = LastPart(0x0604);
    ASSERT_EQ(44u, strDay.size());
    EXPECT_EQ(3, *(const short*)&strDay[16]);
    EXPECT_EQ(-1, *(const short*)&strDay[28]);
    EXPECT_EQ(0, memcmp(&strDay[20], &pStock->m_key, 8));
    EXPECT_EQ(20240228, *(const long*)&strDay[32]);
    m_pPage->RemoveAll();
    m_pPage.reset();
    m_host.m_pShown = NULL;
}
