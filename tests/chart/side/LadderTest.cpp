// The price ladder: the requests it makes, how ticks become levels (the
// split between the sides, Hong Kong and cumulative volumes, full lists and
// pushes), the cursor keys, and the bars it paints around the zero axis.
#include "chart/side/DrawRDetailList.h"
#include "chart/side/DrawRPriceLadder.h"
#include "chart/side/RTableCell.h"
#include "chart/side/SideHistory.h"
#include "tests/chart/side/DibCanvas.h"
#include "tests/chart/side/SideTestSupport.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <climits>
#include <memory>

using namespace sidetest;

namespace {
StockEntry* HKStock()
{
    AddMarkets();
    static bool s_bDone = false;
    if (!s_bDone)
    {
        s_bDone = true;
        charttest::AddMarket(0x2100, {{1, {"00005"}}});
    }
    return charttest::Stock(0x2101, "00005");
}

TickRecord Tick(long lPrice, DWORD dwVolume, long lBid, long lAsk)
{
    TickRecord tick;
    memset(&tick, 0, sizeof(tick));
    tick.lPrice = lPrice;
    tick.dwVolume = dwVolume;
    tick.lBid = lBid;
    tick.lAsk = lAsk;
    return tick;
}

// A tick answer (0x0601 or 0x0604) of the current request for the stock;
// nCount may claim more ticks than follow.
std::string TickAnswer(const StockEntry& stock, const std::vector<TickRecord>& ticks, WORD wType = 0x0601,
                       long lCount = -1)
{
    std::string str(20, '\0');
    PutAt(str, 0, wType);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, stock.m_key);
    PutAt(str, 16, lCount >= 0 ? lCount : (long)ticks.size());
    for (const TickRecord& tick : ticks)
        str.append((const char*)&tick, sizeof(tick));
    return str;
}

// A pushed 0x0A06 with one block per (key, ticks).
std::string TickPush(const std::vector<std::pair<StockKey, std::vector<TickRecord>>>& blocks)
{
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0A06);
    PutAt(str, 8, blocks.front().first);
    PutAt(str, 16, (long)blocks.size());
    for (const auto& block : blocks)
    {
        str.append((const char*)&block.first, sizeof(StockKey));
        const long lCount = (long)block.second.size();
        str.append((const char*)&lCount, 4);
        for (const TickRecord& tick : block.second)
            str.append((const char*)&tick, sizeof(tick));
    }
    return str;
}

void Feed(CDrawRPriceLadder& ladder, SideHost& host, const std::string& strPacket)
{
    CommEventRecord event = DataEvent(strPacket);
    ladder.OnQuoteData(&event, &host);
}

std::unique_ptr<CDrawRPriceLadder> NewLadder(SideHost& host, StockEntry* pStock)
{
    std::unique_ptr<CDrawRPriceLadder> pLadder(new CDrawRPriceLadder(60, 30, 30, 40));
    pLadder->SetView(&host);
    pLadder->SetLadderStock(pStock);
    RECT rect = {0, 0, 300, 400};
    pLadder->SetRect(&rect, NULL);
    pLadder->Show(1, NULL);
    return pLadder;
}
} // namespace

TEST(PriceLadder, RequestsTheDayOrTheRecalledDay)
{
    StockEntry* pStock = Stock(0x1101, "600000");
    SideHost host;
    std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
    int nLength = 0;
    BYTE* pPacket = pLadder->MakeLadderRequest(9, &nLength);
    ASSERT_NE(pPacket, nullptr);
    ASSERT_EQ(nLength, 28);
    EXPECT_EQ(*(const WORD*)pPacket, 0x0601);
    EXPECT_EQ(pPacket[2], 9);
    EXPECT_EQ(*(const long*)(pPacket + 4), RequesterFieldOf(pLadder.get()));
    EXPECT_EQ(*(const short*)(pPacket + 16), 1);
    EXPECT_EQ(memcmp(pPacket + 8, &pStock->m_key, 8), 0);
    EXPECT_EQ(memcmp(pPacket + 20, &pStock->m_key, 8), 0);
    delete[] pPacket;

    // A recalled day: the date of the trend page the view shows.
    class TrendHost : public SideHost
    {
    public:
        virtual CCutBase* GetCurrentPage() { return m_pShown; }
        CCutBase* m_pShown = NULL;
    } trendHost;
    std::unique_ptr<CCutStockTrend> pTrend(trendtest::NewPage(trendHost, pStock, 48, TREND_STYLE_HISTORY_DAY));
    pTrend->Reallocate(100);
    trendtest::Feed(*pTrend, trendtest::HistoryAnswer(0x0304, *pTrend, *pStock, 20240228, 1000, {{1000, 100}}));
    trendHost.m_pShown = pTrend.get();
    std::unique_ptr<CDrawRPriceLadder> pHistory = NewLadder(trendHost, pStock);
    pHistory->AddStyle(0x800000);
    pHistory->FeedTicks(std::vector<TickRecord>{Tick(1000, 100, 990, 1010)}.data(), 1, TRUE, 0);
    ASSERT_EQ(pHistory->GetLevelCount(), 1);
    pPacket = pHistory->MakeLadderRequest(4, &nLength);
    ASSERT_NE(pPacket, nullptr);
    ASSERT_EQ(nLength, 44);
    EXPECT_EQ(*(const WORD*)pPacket, 0x0604);
    EXPECT_EQ(*(const short*)(pPacket + 16), 3);
    EXPECT_EQ(*(const WORD*)(pPacket + 28), 0xFFFF);
    EXPECT_EQ(*(const long*)(pPacket + 32), 20240228);
    EXPECT_EQ(memcmp(pPacket + 36, "\0\0\0\0\0\0\0\0", 8), 0);
    EXPECT_EQ(pHistory->GetLevelCount(), 0);    // the levels go first
    delete[] pPacket;
    trendHost.m_pShown = NULL;
}

TEST(PriceLadder, TicksMakeLevels)
{
    // Prices around a reference of 1000, bid 990 and ask 1010.
    struct Case
    {
        const char* pszName;
        bool bHK;
        std::vector<TickRecord> ticks;
        std::vector<CDrawRPriceLadder::Level> levels;   // descending prices
    };
    const Case cases[] = {
        {"at the bid sells, at the ask buys", false,
         {Tick(990, 100, 990, 1010), Tick(1010, 300, 990, 1010)},
         {{1010, 0, 200}, {990, 100, 0}}},
        {"nearer side takes it all", false,
         {Tick(995, 100, 990, 1010), Tick(1006, 150, 990, 1010)},
         {{1006, 0, 50}, {995, 100, 0}}},
        {"an odd share between the sides goes to the buy side", false,
         {Tick(1000, 7, 990, 1010), Tick(1000, 8, 990, 1010)},
         {{1000, 3, 5}}},
        {"a cumulative volume that did not grow adds nothing", false,
         {Tick(990, 100, 990, 1010), Tick(1010, 100, 990, 1010), Tick(1010, 90, 990, 1010)},
         {{990, 100, 0}}},
        {"a zero volume is skipped", false, {Tick(1010, 0, 990, 1010)}, {}},
        {"Hong Kong ticks count their own volume", true,
         {Tick(990, 100, 990, 1010), Tick(990, 100, 990, 1010), Tick(1010, 40, 990, 1010)},
         {{1010, 0, 40}, {990, 200, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SideHost host;
        StockEntry* pStock = c.bHK ? HKStock() : Stock(0x1101, "600000");
        ASSERT_NE(pStock, nullptr);
        std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
        Feed(*pLadder, host, TickAnswer(*pStock, c.ticks));
        ASSERT_EQ(pLadder->GetLevelCount(), (int)c.levels.size());
        for (size_t i = 0; i < c.levels.size(); i++)
        {
            EXPECT_EQ(pLadder->GetLevel((int)i).lPrice, c.levels[i].lPrice);
            EXPECT_EQ(pLadder->GetLevel((int)i).lSell, c.levels[i].lSell);
            EXPECT_EQ(pLadder->GetLevel((int)i).lBuy, c.levels[i].lBuy);
        }
    }
}

TEST(PriceLadder, OneShareBetweenTheSidesStillHasAScale)
{
    // Halving a 1-share trade used to leave both sides 0 and a volume axis
    // of 0 (a division by zero when painting).
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
    Feed(*pLadder, host, TickAnswer(*pStock, {Tick(1000, 1, 990, 1010)}));
    ASSERT_EQ(pLadder->GetLevelCount(), 1);
    EXPECT_EQ(pLadder->GetLevel(0).lBuy + pLadder->GetLevel(0).lSell, 1);
    EXPECT_EQ(pLadder->GetLargestVolume(), 1);
    DibCanvas canvas(300, 400);
    pLadder->Draw(&canvas.m_dc, 0, 0);
    RECT plot = pLadder->GetPlotRect();
    EXPECT_GT(canvas.Count(*SideColor(SIDE_COLOR_RISE), plot), 0);
}

TEST(PriceLadder, FullListReplacesPushesAndWalksStayInThePacket)
{
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    StockEntry* pOther = Stock(0x1201, "000002");
    std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
    Feed(*pLadder, host, TickAnswer(*pStock, {Tick(990, 100, 990, 1010)}));
    // A push whose block stands behind another security's.
    Feed(*pLadder, host,
         TickPush({{pOther->m_key, {Tick(5000, 10, 4990, 5010)}},
                   {pStock->m_key, {Tick(1010, 150, 990, 1010), Tick(1020, 180, 990, 1010)}}}));
    ASSERT_EQ(pLadder->GetLevelCount(), 3);
    EXPECT_EQ(pLadder->GetLevel(0).lPrice, 1020);
    EXPECT_EQ(pLadder->GetLevel(0).lBuy, 30);
    // A full list replaces everything, pushes included.
    Feed(*pLadder, host, TickAnswer(*pStock, {Tick(1000, 40, 990, 1010)}));
    ASSERT_EQ(pLadder->GetLevelCount(), 1);
    EXPECT_EQ(pLadder->GetLevel(0).lPrice, 1000);
    // Counts that run past the bytes end the walk at the last whole tick.
    Feed(*pLadder, host, TickAnswer(*pStock, {Tick(980, 10, 990, 1010), Tick(985, 20, 990, 1010)}, 0x0601, 1000000));
    EXPECT_EQ(pLadder->GetLevelCount(), 2);
    std::string strPush = TickPush({{pStock->m_key, {Tick(1030, 50, 990, 1010)}}});
    PutAt(strPush, 28, (long)0x7FFFFFFF);
    Feed(*pLadder, host, strPush);
    EXPECT_EQ(pLadder->GetLevelCount(), 2);
    PutAt(strPush, 16, (long)-5);
    Feed(*pLadder, host, strPush);
    EXPECT_EQ(pLadder->GetLevelCount(), 2);
    // A history answer is not for a live ladder; another stock's list is
    // not for this one.
    Feed(*pLadder, host, TickAnswer(*pStock, {Tick(1000, 40, 990, 1010)}, 0x0604));
    Feed(*pLadder, host, TickAnswer(*pOther, {Tick(1000, 40, 990, 1010)}));
    EXPECT_EQ(pLadder->GetLevelCount(), 2);
}

TEST(PriceLadder, CursorKeys)
{
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
    Feed(*pLadder, host,
         TickAnswer(*pStock, {Tick(990, 100, 990, 1010), Tick(1000, 200, 990, 1010), Tick(1010, 300, 990, 1010)}));
    ASSERT_EQ(pLadder->GetLevelCount(), 3);
    struct Step
    {
        UINT nKey;
        int nTaken;
        bool bShown;
        int nCursor;
    };
    const Step steps[] = {
        {VK_ESCAPE, 0, false, 0},  // hidden: Esc is not taken
        {VK_HOME, 0, false, 0},    // Home and End only move a shown cursor
        {VK_UP, 1, true, 2},       // Up with the cursor hidden: the last level
        {VK_UP, 1, true, 1},
        {VK_DOWN, 1, true, 2},
        {VK_DOWN, 1, true, 0},     // wraps past the last level
        {VK_UP, 1, true, 2},       // wraps from 0
        {VK_HOME, 1, true, 0},
        {VK_END, 1, true, 2},
        {VK_ESCAPE, 1, false, 2},  // Esc hides it
        {VK_DOWN, 1, true, 0},     // Down with the cursor hidden: level 0
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.nKey);
        EXPECT_EQ(pLadder->OnKeyDown(s.nKey, 1, 0, &host), s.nTaken);
        EXPECT_EQ(pLadder->IsCursorShown() != 0, s.bShown);
        if (s.bShown)
        {
            EXPECT_EQ(pLadder->GetCursor(), s.nCursor);
        }
    }
    // The wheel acts as Up and Down inside the ladder, not outside it.
    EXPECT_EQ(pLadder->OnMouseWheel(-2 * WHEEL_DELTA, POINT{150, 200}), 1);
    EXPECT_EQ(pLadder->GetCursor(), 2);
    EXPECT_EQ(pLadder->OnMouseWheel(WHEEL_DELTA, POINT{500, 200}), 0);
    EXPECT_EQ(pLadder->GetCursor(), 2);

    // A single level takes no cursor, by key or by click.
    Feed(*pLadder, host, TickAnswer(*pStock, {Tick(1000, 200, 990, 1010)}));
    ASSERT_EQ(pLadder->GetLevelCount(), 1);
    pLadder->OnKeyDown(VK_ESCAPE, 1, 0, &host);
    EXPECT_EQ(pLadder->OnKeyDown(VK_UP, 1, 0, &host), 1);
    EXPECT_FALSE(pLadder->IsCursorShown());
    DibCanvas canvas(300, 400);
    pLadder->Draw(&canvas.m_dc, 0, 0);
    pLadder->HitTestHandle(150, pLadder->GetLevelY(0), &host, 1, 0);
    EXPECT_FALSE(pLadder->IsCursorShown());
}

TEST(PriceLadder, ClickPicksTheNearestLevel)
{
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
    Feed(*pLadder, host,
         TickAnswer(*pStock, {Tick(980, 100, 990, 1010), Tick(1000, 200, 990, 1010), Tick(1020, 300, 990, 1010)}));
    DibCanvas canvas(300, 400);
    pLadder->Draw(&canvas.m_dc, 0, 0);
    for (int n = 0; n < 3; n++)
    {
        SCOPED_TRACE(n);
        pLadder->HitTestHandle(150, pLadder->GetLevelY(n), &host, 1, 0);
        EXPECT_TRUE(pLadder->IsCursorShown());
        EXPECT_EQ(pLadder->GetCursor(), n);
    }
}

TEST(PriceLadder, BarsLeftAndRightOfTheZeroAxis)
{
    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
    // 1010 bought (at the ask), 990 sold (at the bid).
    Feed(*pLadder, host, TickAnswer(*pStock, {Tick(1010, 300, 990, 1010), Tick(990, 700, 990, 1010)}));
    DibCanvas canvas(300, 400);
    pLadder->Draw(&canvas.m_dc, 0, 0);
    const int x = pLadder->GetCentreX();
    const RECT plot = pLadder->GetPlotRect();
    const COLORREF crRise = *SideColor(SIDE_COLOR_RISE);
    const COLORREF crFall = *SideColor(SIDE_COLOR_FALL);
    const COLORREF crAxis = *SideColor(SIDE_COLOR_HLINE);
    const int yBuy = pLadder->GetLevelY(0);
    const int ySell = pLadder->GetLevelY(1);
    ASSERT_LT(yBuy, ySell);    // the higher price above
    // The axis: three pixels wide at the centre; beside it only the row
    // lines cross.
    for (int dx = -1; dx <= 1; dx++)
        EXPECT_EQ(canvas.Count(crAxis, RECT{x + dx, plot.top, x + dx + 1, plot.bottom}), plot.bottom - plot.top)
            << dx;
    EXPECT_LE(canvas.Count(crAxis, RECT{x + 2, plot.top, x + 3, plot.bottom}), pLadder->GetRows() + 1);
    EXPECT_LE(canvas.Count(crAxis, RECT{x - 2, plot.top, x - 1, plot.bottom}), pLadder->GetRows() + 1);
    // The buy bar left of the axis in 上涨, nothing of it right; the sell
    // bar right in 下跌, nothing of it left.
    EXPECT_GT(canvas.Count(crRise, RECT{plot.left, yBuy - 1, x - 1, yBuy + 2}), 0);
    EXPECT_EQ(canvas.Count(crRise, RECT{x + 2, plot.top, plot.right, plot.bottom}), 0);
    EXPECT_GT(canvas.Count(crFall, RECT{x + 2, ySell - 1, plot.right, ySell + 2}), 0);
    EXPECT_EQ(canvas.Count(crFall, RECT{plot.left, plot.top, x - 1, plot.bottom}), 0);
    // The larger volume (400 sold) reaches the plot's right edge.
    EXPECT_GT(canvas.Count(crFall, RECT{plot.right - 3, ySell - 1, plot.right, ySell + 2}), 0);
}

TEST(PriceLadder, GridCountsAreEven)
{
    struct Case
    {
        int nWidth, nHeight;
        int nRows, nColumns;
    };
    // Plot = rectangle less 60+30 wide and 30+40 high.
    const Case cases[] = {{190, 130, 4, 2}, {90 + 100, 70 + 36, 2, 2}, {90 + 72, 70 + 18, 2, 2}, {90 + 20, 70 + 10, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nHeight);
        SideHost host;
        std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, Stock(0x1101, "600000"));
        RECT rect = {0, 0, c.nWidth, c.nHeight};
        pLadder->SetRect(&rect, NULL);
        EXPECT_EQ(pLadder->GetRows(), c.nRows);
        EXPECT_EQ(pLadder->GetColumns(), c.nColumns);
    }
}

// The header band's cells: a label beside the cursor's value only when both
// fit; a narrow pane shows the value alone rather than one over the other.
TEST(PriceLadder, HeaderValuesNeverCoverTheirLabels)
{
    const struct
    {
        int nLeft, nRight, nLabel, nValue;
        BOOL bFits;
    } aCases[] = {
        {0, 100, 30, 20, TRUE},   // 30 + 2 <= 100 - 4 - 20
        {0, 56, 30, 20, TRUE},    // exactly: 32 <= 32
        {0, 55, 30, 20, FALSE},
        {60, 80, 30, 8, FALSE},   // a 20-pixel cell
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.bFits, CDrawRPriceLadder::HeaderLabelFits(c.nLeft, c.nRight, c.nLabel, c.nValue)) << c.nRight;

    SideHost host;
    StockEntry* pStock = Stock(0x1101, "600000");
    const COLORREF crLabel = *SideColor(SIDE_COLOR_FIXED);
    const COLORREF crValues[] = {*SideColor(SIDE_COLOR_RISE), *SideColor(SIDE_COLOR_FALL)};
    for (int nWidth : {300, 150})
    {
        SCOPED_TRACE(nWidth);
        std::unique_ptr<CDrawRPriceLadder> pLadder = NewLadder(host, pStock);
        RECT rect = {0, 0, nWidth, 400};
        pLadder->SetRect(&rect, NULL);
        Feed(*pLadder, host, TickAnswer(*pStock, {Tick(1000, 30000, 990, 1010), Tick(990, 70000, 990, 1010)}));
        pLadder->OnKeyDown(VK_UP, 1, 0, NULL);
        ASSERT_TRUE(pLadder->IsCursorShown());
        DibCanvas canvas(nWidth, 400);
        pLadder->Draw(&canvas.m_dc, 0, 0);
        const RECT plot = pLadder->GetPlotRect();
        const int nCell = (plot.right - plot.left) / 3;
        int nLabelled = 0;
        for (int c = 1; c <= 2; c++)   // the buy and sell volumes
        {
            int nLabelRight = -1, nValueLeft = INT_MAX;
            for (int x = plot.left + c * nCell; x < plot.left + (c + 1) * nCell; x++)
            {
                const RECT column = {x, 0, x + 1, plot.top - 9};
                if (canvas.Count(crLabel, column) > 0)
                    nLabelRight = x;
                if (canvas.Count(crValues[c - 1], column) > 0 && nValueLeft == INT_MAX)
                    nValueLeft = x;
            }
            EXPECT_NE(INT_MAX, nValueLeft) << "cell " << c << " shows its value";
            if (nLabelRight >= 0)
            {
                ++nLabelled;
                EXPECT_LT(nLabelRight, nValueLeft) << "cell " << c << ": the label ends before the value";
            }
        }
        if (nWidth == 300)
            EXPECT_EQ(2, nLabelled) << "a wide pane keeps its labels";
    }
}
