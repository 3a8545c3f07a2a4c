// The interval statistics' figures: volume and amount texts, the bar pass
// and its pickers' limits, the intraday pass with its tick request and
// answers, and the share pie drawn into a bitmap.
#include "features/tools/IntervalFigures.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "support/BmpBytes.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

IntervalBar Bar(int nDate, int nOpen, int nHigh, int nLow, int nClose, int nAmount, uint32_t nVolume)
{
    IntervalBar bar = {};
    bar.nDate = nDate;
    bar.nOpen = nOpen;
    bar.nHigh = nHigh;
    bar.nLow = nLow;
    bar.nClose = nClose;
    bar.nAmount = nAmount;
    bar.nVolume = nVolume;
    return bar;
}

IntervalTick Tick(int nMinute, int nPrice, int nVolume, int nReference)
{
    IntervalTick tick = {};
    tick.nMinute = (int16_t)nMinute;
    tick.nPrice = nPrice;
    tick.nVolume = nVolume;
    tick.nReference = nReference;
    return tick;
}

} // namespace

TEST(IntervalFigures, VolumesAndAmountsInTheirUnits)
{
    struct Case
    {
        int32_t nValue;
        int nUnit;
        BOOL bAmount;
        const char* pszText;
    };
    const Case cases[] = {
        {5, 1, TRUE, "5000.00"},      {123456, 1, TRUE, "1.23亿"},  {99999, 1, FALSE, "10.00万"},
        {9999, 1, FALSE, "9999"},     {9999, 1000, FALSE, "999.90万"}, {150000000, 1, FALSE, "1.50亿"},
        {250000000, 1, TRUE, "2.50千亿"}, {12, 1, TRUE, "1.20万"},
    };
    for (const Case& c : cases)
    {
        CString strText;
        FormatVolumeOrAmount(c.nValue, c.nUnit, c.bAmount, strText);
        EXPECT_EQ(c.pszText, std::string(strText)) << c.nValue << " " << c.nUnit;
    }
    CString strText;
    EXPECT_NEAR(5000.0, FormatVolumeOrAmount(5, 1, TRUE, strText), 0.01);
    EXPECT_NEAR(100000, FormatVolumeOrAmount(99999, 1, FALSE, strText), 0.01);
}

TEST(IntervalFigures, TheBarPassCountsItsRange)
{
    std::vector<IntervalBar> bars;
    for (int i = 0; i < 10; i++)
        bars.push_back(Bar(20240101 + i, 1000 + i * 10, 1100 + i * 10, 900 + i * 10, 1005 + i * 10, 5000, 2000));
    // Range 20240103..20240107: bars 2..6.
    BarRangeFigures r = CalculateBarRange(bars.data(), 10, 20240103, 20240107, 0x1101, 100, 2, 100, FALSE, 0);
    EXPECT_EQ(2, r.nFirst);
    EXPECT_EQ(7, r.nEnd);
    EXPECT_EQ(5, r.nCount);
    EXPECT_EQ("10.20", std::string(r.texts[0]));     // open of bar 2
    EXPECT_EQ("10.65", std::string(r.texts[3]));     // close of bar 6
    EXPECT_EQ("11.60", std::string(r.texts[1]));
    EXPECT_EQ("9.20", std::string(r.texts[2]));
    EXPECT_EQ("1.00万", std::string(r.texts[4]));    // 10000 hands
    // Change and amplitude in the price unit (100 here), like the prices.
    EXPECT_EQ("0.45(4.41%)", std::string(r.texts[7]));   // 10.65 - 10.20
    EXPECT_EQ("2.40(26.09%)", std::string(r.texts[8]));  // 11.60 - 9.20
    EXPECT_EQ("", std::string(r.texts[9]));           // no finance record
    // No range: all bars.
    r = CalculateBarRange(bars.data(), 10, 0, 0, 0x1101, 100, 2, 100, FALSE, 0);
    EXPECT_EQ(10, r.nCount);
    // An index shows no average price and no turnover.
    r = CalculateBarRange(bars.data(), 10, 0, 0, 0x1100, 100, 2, 100, TRUE, 1000000);
    EXPECT_FALSE(r.bShown[6]);
    EXPECT_FALSE(r.bShown[9]);
    EXPECT_TRUE(r.bShown[5]);
    r = CalculateBarRange(bars.data(), 10, 0, 0, 0x1101, 100, 2, 100, TRUE, 1000000);
    EXPECT_TRUE(r.bShown[6]);
    EXPECT_TRUE(r.bShown[9]);
}

TEST(IntervalFigures, AVolumeSumPast32BitsGoesOnInThousands)
{
    // Three bars of 1,000,000,000 hands: the third passes 2^31 - 1.
    std::vector<IntervalBar> bars;
    for (int i = 0; i < 3; i++)
        bars.push_back(Bar(20240101 + i, 1000, 1000, 1000, 1000, 1000, 1000000000u));
    const BarRangeFigures r = CalculateBarRange(bars.data(), 3, 0, 0, 0x1101, 100, 2, 100, TRUE, 100000000);
    EXPECT_TRUE(r.bVolumeThousands);
    EXPECT_FALSE(r.bAmountThousands);
    EXPECT_EQ(2000000 + 1000000, r.nVolume);          // (2e9) / 1000 + 1e9 / 1000
    // Shown with unit 1000: 3,000,000 thousands = 30.00亿 hands.
    EXPECT_EQ("30.00亿", std::string(r.texts[4]));
    // The turnover takes sum × 1000: 3e9 / (100 × 1e8 × 0.0001) = 3000 %.
    EXPECT_EQ("3000.00%", std::string(r.texts[9]));
}

TEST(IntervalFigures, ThePickersKeepTheRangeInOrderAndOnTheBars)
{
    struct Case
    {
        int nStart, nEnd;
        int nClampedStart, nClampedEnd;
    };
    const Case cases[] = {
        {20240105, 20240103, 20240103, 20240105},   // start after end: each goes to the other
        {20231201, 20240103, 20240101, 20240103},   // before the first bar
        {20240102, 20250101, 20240102, 20240110},   // after the last bar
        {20240102, 20240103, 20240102, 20240103},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.nClampedStart, ClampRangeStart(c.nStart, c.nEnd, 20240101)) << c.nStart;
        EXPECT_EQ(c.nClampedEnd, ClampRangeEnd(c.nStart, c.nEnd, 20240110)) << c.nEnd;
    }
}

TEST(IntervalFigures, TheTickRequest)
{
    StockKey key = {};
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "600000", 6);
    int nKind = 0;
    std::string strPacket = MakeTickRequest(key, 7, 0x1234, &nKind);
    ASSERT_EQ(36u, strPacket.size());
    PacketHead head;
    memcpy(&head, strPacket.data(), sizeof(head));
    EXPECT_EQ(0x0601, head.wType);
    EXPECT_EQ(7, head.cRequestIndex);
    EXPECT_EQ(0x1234, head.lRequester);
    EXPECT_EQ((short)0xFFF0, head.nCount);
    EXPECT_EQ(0, memcmp(strPacket.data() + 20, &key, 8));
    EXPECT_EQ(std::string("\xFF\xFF\0\0\0\0\0\0", 8), strPacket.substr(28));
    EXPECT_EQ(SERVER_KIND_QUOTE, nKind);
    key.wMarketType = 0x2101;
    MakeTickRequest(key, 7, 0, &nKind);
    EXPECT_EQ(SERVER_KIND_HK, nKind);
}

TEST(IntervalFigures, TickAnswersThatOverclaimAreIgnoredWhole)
{
    std::vector<IntervalTick> ticks = {Tick(1, 1000, 100, 1000)};
    auto answer = [](WORD wType, int32_t nCount, int nRecords, int nSize, int32_t nFlag = 0) {
        std::string out(wType == 0x0601 ? 20 : 28, '\0');
        memcpy(&out[0], &wType, 2);
        if (wType == 0x0601)
            memcpy(&out[16], &nCount, 4);
        else
        {
            memcpy(&out[20], &nFlag, 4);
            memcpy(&out[24], &nCount, 4);
        }
        for (int i = 0; i < nRecords; i++)
        {
            std::string rec(nSize, '\0');
            IntervalTick t = Tick(i, 2000 + i, 500 * (i + 1), 2000);
            memcpy(&rec[0], &t, sizeof(t));
            out += rec;
        }
        return out;
    };
    struct Case
    {
        const char* what;
        std::string strAnswer;
        int nResult;
        size_t nTicks;
    };
    const Case cases[] = {
        {"two ticks", answer(0x0601, 2, 2, 24), 1, 2},
        {"claims three, holds two", answer(0x0601, 3, 2, 24), 0, 1},
        {"no count", answer(0x0601, 0, 2, 24), 0, 1},
        {"96-byte records", answer(0x0602, 2, 2, 96), 1, 2},
        {"96-byte, overclaimed", answer(0x0607, 5, 2, 96), 0, 1},
        {"96-byte with its flag", answer(0x0602, 2, 2, 96, 1), 0, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<IntervalTick> list = ticks;
        EXPECT_EQ(c.nResult, ReadTickAnswer((const BYTE*)c.strAnswer.data(), c.strAnswer.size(), list)) << c.what;
        EXPECT_EQ(c.nTicks, list.size()) << c.what;
    }
}

TEST(IntervalFigures, TheIntradayPassClassifiesTheTicks)
{
    // Cumulative volumes in shares, hands of 100; threshold 500 hands.
    const std::vector<IntervalTick> ticks = {
        Tick(0, 1000, 10000, 1000),          // 100 hands, buy, small
        Tick(120, 1010, 59900, 1010),        // 499 hands, buy, small
        Tick(121, 1020, 109900, 0),          // 500 hands, sell, big (11:31)
        Tick(122, 1030, 169900, 1030),       // 600 hands, buy, big (13:01)
    };
    IntradayFigures r = CalculateIntraday(ticks.data(), 4, 0, 0, FALSE, 100, 500);
    EXPECT_EQ(4, r.nTicks);
    EXPECT_EQ(1699, r.nVolume);
    EXPECT_EQ(599, r.nSmallBuy);
    EXPECT_EQ(600, r.nBigBuy);
    EXPECT_EQ(500, r.nBigSell);
    EXPECT_EQ(0, r.nSmallSell);
    ASSERT_EQ(2u, r.bigOrders.size());
    EXPECT_EQ(11 * 60 + 31, r.bigOrders[0].nClock);
    EXPECT_FALSE(r.bigOrders[0].bBuy);
    EXPECT_EQ(13 * 60 + 1, r.bigOrders[1].nClock);
    EXPECT_EQ(1030, r.bigOrders[1].nPrice);
    // Shares: 600 / 1699 = 35 %, 599 = 35 %, 500 = 29 %, 0, unknown 1.
    EXPECT_EQ((std::vector<int>{35, 35, 29, 0, 1}), std::vector<int>(r.shares, r.shares + 5));
    // Threshold 400: the 499-hand tick is big too.
    r = CalculateIntraday(ticks.data(), 4, 0, 0, FALSE, 100, 400);
    EXPECT_EQ(3u, r.bigOrders.size());
    // A range 11:30-13:01: the first counted tick (minute 120) adds its own
    // difference from the tick before it, not its whole day.
    r = CalculateIntraday(ticks.data(), 4, 1130, 1301, FALSE, 100, 500);
    EXPECT_EQ(3, r.nTicks);
    EXPECT_EQ(499 + 500 + 600, r.nVolume);
    // Hong Kong ticks carry their own volumes.
    r = CalculateIntraday(ticks.data(), 1, 0, 0, TRUE, 100, 500);
    EXPECT_EQ(100, r.nVolume);
    // Ticks without volume: four shares of 0 and 不明成交 100.
    const IntervalTick still[] = {Tick(0, 1000, 0, 1000), Tick(1, 1000, 0, 1000)};
    r = CalculateIntraday(still, 2, 0, 0, FALSE, 100, 500);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 100}), std::vector<int>(r.shares, r.shares + 5));
}

TEST(IntervalFigures, ClockMinutesAndRangeLengths)
{
    EXPECT_EQ(11 * 60 + 31, ClockMinuteOfTick(121));
    EXPECT_EQ(13 * 60 + 1, ClockMinuteOfTick(122));
    EXPECT_EQ(9 * 60 + 30, ClockMinuteOfTick(0));
    struct Case
    {
        int s, t, nMinutes;
    };
    const Case cases[] = {
        {570, 600, 31},                    // morning only
        {600, 800, 800 - 600 - 89},        // across lunch
        {780, 900, 121},                   // afternoon only
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nMinutes, RangeMinutes(c.s, c.t)) << c.s << "-" << c.t;
}

TEST(IntervalFigures, ThePieHasItsColoursAndLabels)
{
    const RECT rc = {0, 0, 200, 200};
    const SIZE label = {30, 12};
    // 50 % big buy, 3 % small buy, 47 % big sell: the big slices are
    // labelled, the thin one not; the last closes on the start line.
    const int shares[] = {50, 3, 47, 0, 0};
    const std::vector<PieSlice> slices = LayoutPercentPie(rc, shares, 5, label);
    ASSERT_EQ(3u, slices.size());
    EXPECT_TRUE(slices[0].bLabel);
    EXPECT_FALSE(slices[1].bLabel);
    EXPECT_TRUE(slices[2].bLabel);
    EXPECT_EQ(200, slices[2].ptEnd.x);
    EXPECT_EQ(100, slices[2].ptEnd.y);
    EXPECT_EQ(200, slices[0].ptStart.x);
    // Drawn into a bitmap: the pixels inside the slices have their colours.
    void* pBits = NULL;
    HBITMAP hBitmap = testsupport::CreateTopDownDib(200, 200, 32, &pBits);
    ASSERT_NE((HBITMAP)NULL, hBitmap);
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    ::PatBlt(hdc, 0, 0, 200, 200, BLACKNESS);
    const int drawn[] = {25, 25, 25, 25, 0};
    DrawPercentPie(CDC::FromHandle(hdc), rc, drawn, 5);
    ::GdiFlush();
    auto pixel = [&](int x, int y) {
        const DWORD v = ((const DWORD*)pBits)[y * 200 + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    // Quarter 1 (upper right) big buy, 2 (upper left) small buy, 3 big
    // sell, 4 small sell.
    EXPECT_EQ((COLORREF)0x0000FF, pixel(160, 70));
    EXPECT_EQ((COLORREF)0x00FF00, pixel(40, 70));
    EXPECT_EQ((COLORREF)0xFF0000, pixel(40, 130));
    EXPECT_EQ((COLORREF)0x00FFFF, pixel(160, 130));
    EXPECT_EQ(RGB(0, 0, 0), pixel(2, 2));      // outside the circle
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hBitmap);
}
