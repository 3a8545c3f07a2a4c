// The trend page against the test quote server over the real link: the
// view host opens a security's trend page, whose request goes out as one
// 28-byte 0x0301 with the page as requester; the market model's day fills
// the arrays (the server tells its minutes: MODEL MINUTES); its minute and
// realtime pushes each add one point; its pushed information index marks
// the minutes of its items; the laid-out page paints the day on
// black: the price line white, the average line and rising volume yellow,
// falling volume cyan.
#include "market/LinkTestSupport.h"
#include "base/PublicData.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include "tests/support/PngWriter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <sstream>

using namespace linktest;

namespace {

CCommConnection* s_pLink = NULL;

int SendOverTheLink(const void* pPacket, int nLength, int, int)
{
    return s_pLink != NULL ? s_pLink->SendData(pPacket, nLength) : 0;
}

// A black 32-bit memory DC whose pixels are read from its memory.
class Canvas
{
public:
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy), m_pBits(NULL)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc.CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_dc.m_hDC, &info, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        memset(m_pBits, 0, (size_t)cx * cy * 4);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    int Count(const CRect& r, COLORREF cr) const
    {
        ::GdiFlush();
        int n = 0;
        for (int y = std::max(0L, r.top); y < std::min((long)m_cy, r.bottom); ++y)
            for (int x = std::max(0L, r.left); x < std::min((long)m_cx, r.right); ++x)
            {
                const DWORD dw = m_pBits[(size_t)y * m_cx + x];
                n += RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF) == cr ? 1 : 0;
            }
        return n;
    }
    CDC m_dc;

private:
    int m_cx, m_cy;
    DWORD* m_pBits;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

CRect RectOf(CKqBase* pObject)
{
    RECT r = {};
    if (pObject != NULL)
        pObject->GetRect(&r);
    return CRect(r);
}

} // namespace

TEST(TrendRoad, TheServersDayFillsThePageAndItsPushesAddPoints)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--stocks 40")) << strError;
    server.Command("USER tester secret");
    ASSERT_EQ("OK", server.Command("TRENDCLOCK 120"));
    // The server's market as the client's table: 990001 at its previous close.
    const long lPrevClose = server.ModelQuote("1101", "990001", "prev");
    ASSERT_GT(lPrevClose, 0);
    trendtest::AddMarket(0x1100, {{0, "990000", 300000, 0}, {1, "990001", lPrevClose, 200000}});
    InstallChartHooks();
    SetRequestTimingFlag(0);
    g_pfnSendRequest = &SendOverTheLink;
    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    LinkSettings settings;
    settings.AddServer("行情T", server.OpenSite("trend"), "tester", "secret");
    SiteInfoBlock site = {};
    strcpy(site.szCurrentServer[0], "行情T");
    site.cServerKinds[0] = 1;
    site.lLogin2Present = 1;
    CCommSiteConfig config;
    config.SaveSiteInfo(&site, settings.m_strCommIni.c_str());
    LinkWindow window;
    ASSERT_GE(StartProgramConnections(window.Handle()), 1);
    CommThreadData* pEntry = pManager->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) >= 1; }, "the login"));
    s_pLink = pEntry->m_pLink;
    trendtest::WindowHost host;
    window.Sink().m_onAnswer = [&host](const CommEventRecord& answer) {
        CommEventRecord copy = answer;
        host.DispatchQuoteData(&copy);
    };

    StockInfoRecord record;
    record.lValue = 96;
    record.lKindWord = 48;
    record.key = charttest::Key(0x1101, "990001");
    host.SwitchPage(&record, 1, 1, 0, 0);
    CCutStockTrend* pPage = dynamic_cast<CCutStockTrend*>(host.GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pPage->GetPointCount() == 120; }, "the day's 120 minutes"))
        << pPage->GetPointCount();

    // One 28-byte day request, the page as requester.
    std::string strParts = server.Command("PARTS trend");
    std::ostringstream wanted;
    wanted << " 0301 28 " << (int)AdvanceRequestIndex(0) << " " << RequesterFieldOf(pPage) << " ";
    EXPECT_NE(std::string::npos, strParts.find(wanted.str())) << strParts << " / " << wanted.str();
    EXPECT_EQ("TRENDKEYS 1", server.Command("TRENDKEYS"));

    // The day as the server's model made it: prices, minute volumes, the average.
    ASSERT_EQ(120, pPage->GetPointCount());
    const std::vector<std::vector<long>> minutes = server.ModelItems("MODEL MINUTES 1101 990001");
    ASSERT_EQ(120u, minutes.size());
    double dAmount = 0, dVolume = 0;
    for (int k = 0; k < 120; ++k)
    {
        EXPECT_EQ(minutes[k][0], pPage->GetPoints()[k].lPrice) << k;
        EXPECT_EQ(minutes[k][1], pPage->GetMinuteVolume()[k]) << k;
        dAmount += (double)minutes[k][0] * minutes[k][1];
        dVolume += minutes[k][1];
    }
    EXPECT_EQ((long)(dAmount / dVolume + 0.5), pPage->GetAveragePrice()[119]);
    EXPECT_EQ(minutes[119][0], pPage->GetBarRecords()[119].lClose);
    EXPECT_EQ(server.ModelQuote("1101", "990001", "last"), pPage->GetPoints()[119].lPrice);
    EXPECT_EQ(server.ModelQuote("1101", "990001", "volume"), (long)dVolume);
    EXPECT_EQ(120, pPage->GetDataSource()->GetBarCount()) << "the bars reach the formula data source";

    // A pushed minute, then a pushed realtime quote: one point each, the model's next minutes.
    EXPECT_EQ("OK 1", server.Command("TRENDPUSH trend minute"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pPage->GetPointCount() == 121; }, "the pushed minute 121"))
        << pPage->GetPointCount();
    std::vector<std::vector<long>> next = server.ModelItems("MODEL MINUTES 1101 990001 120");
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ(next[0][0], pPage->GetPoints()[120].lPrice);
    EXPECT_EQ(next[0][1], pPage->GetMinuteVolume()[120]);
    EXPECT_EQ("OK 1", server.Command("TRENDPUSH trend realtime"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pPage->GetPointCount() == 122; }, "the pushed minute 122"))
        << pPage->GetPointCount();
    next = server.ModelItems("MODEL MINUTES 1101 990001 121");
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ(next[0][0], pPage->GetPoints()[121].lPrice);
    EXPECT_EQ(next[0][1], pPage->GetMinuteVolume()[121]);
    EXPECT_EQ(122, pPage->GetDataSource()->GetBarCount());

    // The pushed information index of the day reaches the page over the link
    // and, through infoDll.dll beside the test, becomes its held items: the
    // minutes 10:00, 11:05 and the clock's last point. (The client's table
    // here has a date of its own, so no point of it carries their date.)
    ASSERT_EQ(0, pPage->GetInfoMine().GetSize());
    EXPECT_EQ("OK 1", server.Command("INFOPUSH trend"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pPage->GetInfoMine().GetSize() == 3; }, "the pushed items"))
        << pPage->GetInfoMine().GetSize();

    // Laid out and painted: the day on black in the page's colours.
    GetDisplaySettings()->InitDefaultItems();
    Canvas canvas(1600, 1000);
    const CRect rect(0, 0, 1600, 1000);
    pPage->SetRect(&rect, &host);
    pPage->DrawFigures(&canvas.m_dc);
    const CRect trend = RectOf(pPage->GetTrendFigure()), volume = RectOf(pPage->GetVolumeFigure());
    ASSERT_GT(trend.Height(), 100);
    ASSERT_GT(volume.Height(), 20);
    EXPECT_GT(canvas.Count(trend, RGB(255, 255, 255)), 200) << "price line";
    EXPECT_GT(canvas.Count(trend, RGB(255, 255, 84)), 200) << "average line";
    EXPECT_GT(canvas.Count(volume, RGB(255, 255, 84)), 100) << "rising volume";
    EXPECT_GT(canvas.Count(volume, RGB(0, 255, 255)), 100) << "falling volume";
    EXPECT_GT(canvas.Count(rect, RGB(0, 0, 0)), 1600 * 1000 / 2) << "black page";
    testsupport::SaveDCAreaAsPng(canvas.m_dc.m_hDC, rect, "trend-road.png");

    // An index laid over the page: its own day, asked for with its figure
    // as requester, on the common percentage scale.
    CDrawTOverlayTrend* pOverlay = pPage->AddOverlay(charttest::Stock(0x1100, "990000"));
    ASSERT_NE(nullptr, pOverlay);
    pPage->RequestData();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pOverlay->m_lOverlayPointCount >= 122; }, "the overlay's day"))
        << pOverlay->m_lOverlayPointCount;
    const std::vector<std::vector<long>> indexMinutes = server.ModelItems("MODEL MINUTES 1100 990000");
    ASSERT_GE(indexMinutes.size(), 122u);
    for (int k = 0; k < 122; ++k)
        EXPECT_EQ(indexMinutes[k][0], pOverlay->m_pOverlayPoints[k].lPrice) << k;
    EXPECT_LT(*pPage->AxisRatio(), 0.2) << "a common scale of a few percent";
    EXPECT_EQ(122, pPage->GetPointCount()) << "the page keeps its own day";
    EXPECT_EQ(minutes[0][0], pPage->GetPoints()[0].lPrice);
    // A pushed quote moves the page's and the overlay's last points.
    EXPECT_EQ("TRENDKEYS 2", server.Command("TRENDKEYS"));
    EXPECT_EQ("OK 1", server.Command("TRENDPUSH trend realtime"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pOverlay->m_lOverlayPointCount >= 123; }, "the overlay's pushed point"))
        << pOverlay->m_lOverlayPointCount;
    EXPECT_EQ(123, pPage->GetPointCount());
    EXPECT_EQ(server.ModelQuote("1100", "990000", "last"), pOverlay->m_pOverlayPoints[122].lPrice);
    EXPECT_LT(*pPage->AxisRatio(), 0.2) << "still a common scale of a few percent";

    host.ReleasePages();
    g_pfnSendRequest = NULL;
    s_pLink = NULL;
    pManager->RemoveAllEntries();
}
