// A recalled day seen from the side panel: the quote table ignores a history
// answer of another day than the trend page shows, and the tick request asks
// for the trend page's day.
#include "chart/side/DrawRStockTable.h"
#include "chart/side/SideHistory.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace sidetest;

namespace {
// A view host whose current chart page the test sets.
class TrendHost : public SideHost
{
public:
    virtual CCutBase* GetCurrentPage() { return m_pShown; }
    CCutBase* m_pShown = NULL;
};

// A trend page of the stock that shows the recalled day lDay.
CCutStockTrend* RecalledTrendPage(TrendHost& host, StockEntry* pStock, long lDay)
{
    CCutStockTrend* pPage = trendtest::NewPage(host, pStock, 48, TREND_STYLE_HISTORY_DAY);
    pPage->Reallocate(100);
    trendtest::Feed(*pPage, trendtest::HistoryAnswer(0x0304, *pPage, *pStock, lDay, 1000, {{1000, 100}}));
    return pPage;
}

std::string HistoryQuote(const StockEntry& stock, long lDay, long lPrevClose, long lNewest)
{
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0304);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, stock.m_key);
    str.resize(138, '\0');
    PutAt(str, 16, lDay);
    PutAt(str, 20, lPrevClose);
    PutAt(str, 24 + 12, lNewest);
    return str;
}
} // namespace

TEST(RecalledDay, QuoteTableFollowsTheDayOfTheTrendPage)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    TrendHost host;
    std::unique_ptr<CCutStockTrend> pTrend(RecalledTrendPage(host, pStock, 20240301));
    EXPECT_EQ(0, TrendPageDayOf(&host));       // not the current page yet
    host.m_pShown = pTrend.get();
    ASSERT_EQ(20240301, TrendPageDayOf(&host));

    CDrawRStockTable table(STOCK_TABLE_SHARE);
    table.SetView(&host);
    table.BuildFields(&host);
    table.SetStocks(pStock, 1, &host);
    table.AddStyle(RTABLE_NO_MOUSE);
    const int nNewest = table.FindRow("成交");
    std::string strOther = HistoryQuote(*pStock, 20240302, 1000, 1200);
    CommEventRecord other = DataEvent(strOther);
    table.OnQuoteData(&other, &host);
    EXPECT_TRUE(table.GetCellText(nNewest).IsEmpty());
    std::string strShown = HistoryQuote(*pStock, 20240301, 1000, 1100);
    CommEventRecord shown = DataEvent(strShown);
    table.OnQuoteData(&shown, &host);
    EXPECT_EQ(table.GetCellText(nNewest), "+11.00");
    host.m_pShown = NULL;
    HistoryReferencePrice() = 0;
}

TEST(RecalledDay, TickRequestCarriesTheTrendPageDay)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    ASSERT_NE(pStock, nullptr);
    TrendHost host;
    host.SetViewMode(2);
    std::unique_ptr<CCutStockTrend> pTrend(RecalledTrendPage(host, pStock, 20240228));
    host.m_pShown = pTrend.get();
    std::unique_ptr<CCutRBottom> pPage(new CCutRBottom(pStock, &host));
    pPage->ShowFigure(40001);
    int nLength = 0;
    BYTE* pPacket = pPage->MakeTickRequest(3, &nLength, NULL, NULL);
    ASSERT_NE(pPacket, nullptr);
    ASSERT_EQ(44, nLength);
    EXPECT_EQ(0x0604, *(const WORD*)pPacket);
    EXPECT_EQ(20240228, *(const long*)(pPacket + 32));
    delete[] pPacket;
    pPage->RemoveAll();
    host.m_pShown = NULL;
}
