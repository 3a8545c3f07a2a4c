// The tick list: which pushed and answered ticks add rows, the side mark of
// a trade against the bid and the ask, the last 18 ticks of a 0x0305 answer
// and the futures trade kind.
#include "chart/side/DrawRDetailList.h"
#include "tests/chart/side/SideTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

using namespace sidetest;

namespace {
struct Fixture
{
    explicit Fixture(WORD wType, LPCSTR lpszCode, int nKind) : pStock(Stock(wType, lpszCode))
    {
        list.SetView(&host);
        list.BuildColumns(&host, nKind);
        list.SetStocks(pStock, 1, &host);
        RECT rect = {0, 0, 300, 400};
        list.SetRect(&rect, NULL);
    }
    void Take(const std::string& strPacket)
    {
        CommEventRecord event = DataEvent(strPacket);
        list.OnQuoteData(&event, &host);
    }
    // A tick answer (0x0603) of the list's security with the ticks.
    std::string Ticks(const std::vector<TickRecord>& ticks)
    {
        std::string str(20, '\0');
        PutAt(str, 0, (WORD)0x0603);
        str[2] = (char)AdvanceRequestIndex(0);
        PutAt(str, 8, pStock->m_key);
        PutAt(str, 16, (long)ticks.size());
        for (const TickRecord& tick : ticks)
            str.append((const char*)&tick, sizeof(tick));
        return str;
    }
    // A pushed record of a Shanghai/Shenzhen share: price, cumulative volume,
    // bid 1, ask 1.
    std::string Push(long lPrice, DWORD dwVolume, long lBid, long lAsk)
    {
        std::string strBody(112, '\0');
        PutAt(strBody, 12, lPrice);
        PutAt(strBody, 16, dwVolume);
        PutAt(strBody, 24, lBid);
        PutAt(strBody, 64, lAsk);
        std::string str = RealTimeAnswer(*pStock, strBody, 0x0A01);
        PutAt(str, 28, (short)30);   // minute 30 of the day
        return str;
    }
    // Pushed ticks (0x0A06): one block of the list's security.
    std::string PushedTicks(const std::vector<TickRecord>& ticks)
    {
        std::string str(20, '\0');
        PutAt(str, 0, (WORD)0x0A06);
        PutAt(str, 16, (long)1);
        str.append((const char*)&pStock->m_key, sizeof(pStock->m_key));
        const long lCount = (long)ticks.size();
        str.append((const char*)&lCount, sizeof(lCount));
        for (const TickRecord& tick : ticks)
            str.append((const char*)&tick, sizeof(tick));
        return str;
    }
    SideHost host;
    StockEntry* pStock;
    CDrawRDetailList list;
};

TickRecord Tick(short nMinute, long lPrice, DWORD dwVolume, long lBid, long lAsk, long lTrade = 0)
{
    TickRecord tick;
    memset(&tick, 0, sizeof(tick));
    tick.nMinute = nMinute;
    tick.lPrice = lPrice;
    tick.dwVolume = dwVolume;
    tick.lBid = lBid;
    tick.lAsk = lAsk;
    tick.lTrade = lTrade;
    return tick;
}
} // namespace

TEST(TickList, PushesAddRowsOnlyForNewVolume)
{
    Fixture f(0x1101, "600000", 0);
    ASSERT_NE(f.pStock, nullptr);
    f.Take(f.Ticks({}));   // no trade yet today
    f.Take(f.Push(10500, 10000, 10490, 10510));
    f.Take(f.Push(10500, 10000, 10490, 10510));   // the same cumulative volume
    EXPECT_EQ(f.list.GetRowCount(), 1);
    f.Take(f.Push(10510, 10050, 10490, 10510));   // less than one hand more
    EXPECT_EQ(f.list.GetRowCount(), 1);
    f.Take(f.Push(10510, 10300, 10490, 10510));
    EXPECT_EQ(f.list.GetRowCount(), 2);
    EXPECT_EQ(f.list.GetCellText(1 * 3 + 2).Mid(1), "3");
    // A short push (cut inside the record) adds nothing.
    std::string strCut = f.Push(10520, 20000, 10490, 10510);
    strCut.resize(strCut.size() - 8);
    f.Take(strCut);
    EXPECT_EQ(f.list.GetRowCount(), 2);
}

// A quote pushed before the list has the day's ticks carries the day's
// running volume, not a trade's: it adds no row, and the next trades count
// from it. Once the ticks came, pushes count from the last tick.
TEST(TickList, APushBeforeTheDaysTicksOnlySetsTheRunningVolume)
{
    Fixture f(0x1101, "600000", 0);
    ASSERT_NE(f.pStock, nullptr);
    f.Take(f.Push(720, 283900, 719, 720));
    EXPECT_EQ(f.list.GetRowCount(), 0) << "the day's volume shown as one trade";
    f.Take(f.Push(721, 284500, 720, 721));
    ASSERT_EQ(f.list.GetRowCount(), 1);
    EXPECT_EQ(f.list.GetCellText(2).Mid(1), "6");
    // The day's ticks replace the list; a push then adds its own volume.
    f.Take(f.Ticks({Tick(30, 720, 284000, 719, 720), Tick(31, 721, 284500, 720, 721)}));
    ASSERT_EQ(f.list.GetRowCount(), 2);
    f.Take(f.Push(722, 285000, 721, 722));
    ASSERT_EQ(f.list.GetRowCount(), 3);
    EXPECT_EQ(f.list.GetCellText(2 * 3 + 2).Mid(1), "5");
}

// Pushed ticks before the day's ticks carry the day's running volume too:
// the first only sets it, the next ones count from it.
TEST(TickList, PushedTicksBeforeTheDaysTicksStartFromTheRunningVolume)
{
    Fixture f(0x1101, "600000", 0);
    ASSERT_NE(f.pStock, nullptr);
    f.Take(f.PushedTicks({Tick(30, 720, 283900, 719, 720), Tick(30, 721, 284500, 720, 721)}));
    ASSERT_EQ(f.list.GetRowCount(), 1) << "the day's volume shown as one trade";
    EXPECT_EQ(f.list.GetCellText(2).Mid(1), "6");
    f.Take(f.PushedTicks({Tick(31, 722, 285000, 721, 722)}));
    ASSERT_EQ(f.list.GetRowCount(), 2);
    EXPECT_EQ(f.list.GetCellText(3 + 2).Mid(1), "5");
}

// A pushed quote names its trend point (minutes begun since the open) and
// the seconds of its trade; the list shows the trade's clock time, as the
// answered tick of the same trade shows it.
TEST(TickList, APushedTradeShowsItsClockTime)
{
    struct Case
    {
        int nPoint, nSeconds, nMinute;
    };
    // Point p holds the trades after minute p - 1 up to minute p itself.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 59, 0}, {31, 30, 30}, {31, 0, 31}, {121, 20, 120}, {241, 0, 241}};
    for (const Case& c : cases)
        EXPECT_EQ(c.nMinute, TickMinuteOfPoint(c.nPoint, c.nSeconds)) << c.nPoint << ":" << c.nSeconds;

    Fixture answered(0x1101, "600000", 0);
    answered.Take(answered.Ticks({Tick(29, 720, 1000, 719, 720), [] {
                                      TickRecord t = Tick(30, 721, 1500, 720, 721);
                                      t.cSeconds = 30;
                                      return t;
                                  }()}));
    ASSERT_EQ(answered.list.GetRowCount(), 2);
    Fixture pushed(0x1101, "600000", 0);
    pushed.Take(pushed.Ticks({Tick(29, 720, 1000, 719, 720)}));
    std::string strPush = pushed.Push(721, 1500, 720, 721);
    PutAt(strPush, 28, (short)31);   // the trend point of 10:00:30
    strPush[30] = 30;                // its seconds
    pushed.Take(strPush);
    ASSERT_EQ(pushed.list.GetRowCount(), 2);
    EXPECT_FALSE(answered.list.GetCellText(3).IsEmpty());
    EXPECT_EQ(answered.list.GetCellText(3), pushed.list.GetCellText(3));
}

TEST(TickList, TradeSideMarks)
{
    struct Case
    {
        long lPrice;
        char cMark;
    };
    const Case cases[] = {{10490, '-'}, {10510, '+'}, {10500, ' '}};
    for (const Case& c : cases)
    {
        Fixture f(0x1101, "600000", 0);
        const TickRecord ticks[] = {Tick(30, 10500, 1000, 10490, 10510), Tick(31, c.lPrice, 2000, 10490, 10510)};
        f.list.TakeTicks(ticks, 2);
        ASSERT_EQ(f.list.GetRowCount(), 2);
        const CString strVolume = f.list.GetCellText(1 * 3 + 2);
        ASSERT_FALSE(strVolume.IsEmpty());
        EXPECT_EQ(strVolume[0], c.cMark) << c.lPrice;
        EXPECT_EQ(strVolume.Mid(1), "10");
    }
}

TEST(TickList, AnswerOf25TicksShowsTheLast18)
{
    Fixture f(0x1101, "600000", 0);
    std::string str(156, '\0');
    PutAt(str, 0, (WORD)0x0305);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 8, f.pStock->m_key);
    PutAt(str, 152, (long)25);
    for (int i = 0; i < 25; i++)
    {
        const TickRecord tick = Tick((short)(30 + i), 10000 + i, 100 * (i + 1), 9990, 10010);
        str.append((const char*)&tick, sizeof(tick));
    }
    f.Take(str);
    ASSERT_EQ(f.list.GetRowCount(), 18);
    // The first row is the eighth tick.
    EXPECT_EQ(f.list.GetCellText(1).Mid(1), "100.07");
    // A count that runs past the packet takes only the whole ticks.
    PutAt(str, 152, (long)1000);
    f.Take(str);
    EXPECT_EQ(f.list.GetRowCount(), 18);
}

TEST(TickList, FuturesTradeKindDropsTheWarehouseCharacter)
{
    Fixture f(0x4501, "IF0001", 2);
    ASSERT_NE(f.pStock, nullptr);
    // Open interest falls while the trade is at the bid: a short closing.
    const TickRecord ticks[] = {Tick(30, 3500000, 100, 3499000, 3501000, 5000),
                                Tick(31, 3499000, 110, 3499000, 3501000, 4997)};
    f.list.TakeTicks(ticks, 2);
    ASSERT_EQ(f.list.GetRowCount(), 2);
    EXPECT_EQ(f.list.GetCellText(1 * 5 + 4), " 空平");
}

TEST(TickList, ShowsTheNewestRowsAndScrollsByWheel)
{
    Fixture f(0x1101, "600000", 0);
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 60; i++)
        ticks.push_back(Tick((short)(i * 2), 10000 + i, 100 * (i + 1), 9990, 10010));
    f.list.TakeTicks(ticks.data(), (int)ticks.size());
    ASSERT_EQ(f.list.GetRowCount(), 60);
    RECT rect = {0, 0, 300, 200};
    f.list.SetRect(&rect, NULL);
    const int nShown = f.list.GetRowsPerGroup();
    ASSERT_LT(nShown, 60);
    EXPECT_EQ(f.list.GetFirstRow(), 60 - nShown);
    const POINT inside = {100, 100};
    EXPECT_EQ(f.list.OnMouseWheel(240, inside), 1);
    EXPECT_EQ(f.list.GetFirstRow(), 58 - nShown);
    EXPECT_EQ(f.list.OnMouseWheel(-120, inside), 1);
    EXPECT_EQ(f.list.GetFirstRow(), 59 - nShown);
    EXPECT_EQ(f.list.OnMouseWheel(-120, POINT{500, 500}), 0);
    // A list whose rows all fit never moves down.
    Fixture small(0x1101, "600000", 0);
    small.list.TakeTicks(ticks.data(), 3);
    small.list.SetRect(&rect, NULL);
    EXPECT_EQ(small.list.OnKeyDown(VK_DOWN, 1, 0, NULL), 0);
    EXPECT_EQ(small.list.GetFirstRow(), 0);
}

TEST(TickList, AHongKongTradeOfAnotherKindShowsItsClockTimeAndKind)
{
    // The clock minutes of the market's trading periods (09:30-11:30,
    // 13:00-15:00), written as hours and minutes.
    StockEntry* pStock = HongKongStock("00005");
    ASSERT_NE(pStock, nullptr);
    Fixture f(pStock->m_key.wMarketType, "00005", 0);
    const TickRecord ticks[] = {Tick(62, 8500, 100, 8490, 8500, 'U'), Tick(150, 8510, 200, 8500, 8510, 'X')};
    f.list.TakeTicks(ticks, 2);
    ASSERT_EQ(f.list.GetRowCount(), 2);
    EXPECT_EQ(f.list.GetCellText(0), "10:32U");
    EXPECT_EQ(f.list.GetCellText(f.list.GetColumnCount()), "13:30X");
}
