// Answers and pushes fed to the trend page's quote interface, arrays read
// back: record placement, the volume rules of the markets, gap filling of
// pushes, the leading line of an index day, and answers that must change
// nothing.
#include "tests/chart/trend/TrendTestSupport.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTVolumeRatio.h"
#include <gtest/gtest.h>
#include <memory>

using namespace trendtest;

namespace {
struct PageFixture
{
    explicit PageFixture(WORD wType, LPCSTR lpszCode, int nCode = 48, DWORD dwStyle = 0)
    {
        AddMarkets();
        pStock = Stock(wType, lpszCode);
        page.reset(NewPage(host, pStock, nCode, dwStyle));
    }
    charttest::TestHost host;
    StockEntry* pStock;
    std::unique_ptr<CCutStockTrend> page;
};
} // namespace

TEST(TrendAnswers, LongerTrendAnswerTakesTheLastRecords)
{
    PageFixture f(0x1101, "600000");
    // Three records of padding in front: 24 bytes more than 156 + 8 x 2.
    // A share's volumes come in shares (whole lots of 100).
    Feed(*f.page, TrendAnswer(*f.page, *f.pStock, {{10100, 20000}, {10200, 50000}}, 0, 0, 0, 3));
    ASSERT_EQ(2, f.page->GetPointCount());
    EXPECT_EQ(10100, f.page->GetPoints()[0].lPrice);
    EXPECT_EQ(10200, f.page->GetPoints()[1].lPrice);
    EXPECT_EQ(20000, f.page->GetMinuteVolume()[0]);
    EXPECT_EQ(30000, f.page->GetMinuteVolume()[1]);
    // Average: (10100 x 200 + 10200 x 300) / 500, rounded.
    EXPECT_EQ(10160, f.page->GetAveragePrice()[1]);
    // Volume ratio against the five-day average of 24000 lots, as the
    // board's 量比 takes it: 240 x 500 lots x 100 / (2 x 24000).
    EXPECT_EQ(250, f.page->GetVolumeRatio()[1]);
    EXPECT_EQ(10000 + 0, f.page->GetPrevClose());
}

TEST(TrendAnswers, FallingCumulativeVolumeOfAShanghaiShareGivesZero)
{
    PageFixture f(0x1101, "600000");
    Feed(*f.page, TrendAnswer(*f.page, *f.pStock, {{10100, 200}, {10150, 150}, {10200, 400}}));
    ASSERT_EQ(3, f.page->GetPointCount());
    EXPECT_EQ(0, f.page->GetMinuteVolume()[1]);
    EXPECT_EQ(200, f.page->GetMinuteVolume()[2]);
    EXPECT_EQ(400.0, f.page->GetLastCumVolume());
}

TEST(TrendAnswers, HongKongBoardsCountVolumesTheirOwnWay)
{
    struct Case
    {
        WORD wType;
        LPCSTR lpszCode;
        long alExpected[3];
        double dTotal;
    } aCases[] = {{0x2101, "00001", {100, 300, 200}, 600.0}, {0x2301, "08001", {100, 200, 0}, 300.0}};
    for (const Case& c : aCases)
    {
        PageFixture f(c.wType, c.lpszCode);
        Feed(*f.page, TrendAnswer(*f.page, *f.pStock, {{5000, 100}, {5010, 300}, {5020, 200}}));
        ASSERT_EQ(3, f.page->GetPointCount()) << c.lpszCode;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(c.alExpected[k], f.page->GetMinuteVolume()[k]) << c.lpszCode << " minute " << k;
        EXPECT_EQ(c.dTotal, f.page->GetLastCumVolume()) << c.lpszCode;
    }
}

TEST(TrendAnswers, MinutePushFillsTheGapFromTheLastPoint)
{
    PageFixture f(0x1101, "600000");
    std::vector<Minute> minutes;
    for (int i = 0; i < 90; ++i)
        minutes.push_back({10000 + i, (DWORD)(100 * (i + 1))});
    Feed(*f.page, TrendAnswer(*f.page, *f.pStock, minutes));
    ASSERT_EQ(90, f.page->GetPointCount());
    const TrendPoint last = f.page->GetPoints()[89];
    const long lLastAverage = f.page->GetAveragePrice()[89];
    Feed(*f.page, MinutePush(*f.pStock, 100, 10500, 50));
    EXPECT_EQ(101, f.page->GetPointCount());
    for (int k = 90; k < 100; ++k)
    {
        EXPECT_EQ(0, memcmp(&last, &f.page->GetPoints()[k], sizeof(TrendPoint))) << k;
        EXPECT_EQ(0, f.page->GetMinuteVolume()[k]) << k;
        EXPECT_EQ(lLastAverage, f.page->GetAveragePrice()[k]) << k;
    }
    EXPECT_EQ(10500, f.page->GetPoints()[100].lPrice);
    EXPECT_EQ(50, f.page->GetMinuteVolume()[100]);
    EXPECT_EQ(9050.0, f.page->GetLastCumVolume());
    // A push for an earlier minute goes to the last filled point.
    Feed(*f.page, MinutePush(*f.pStock, 20, 10600, 10));
    EXPECT_EQ(101, f.page->GetPointCount());
    EXPECT_EQ(10600, f.page->GetPoints()[100].lPrice);
    EXPECT_EQ(60, f.page->GetMinuteVolume()[100]);
    EXPECT_EQ(10019, f.page->GetPoints()[19].lPrice);
    // A minute outside the day changes nothing.
    Feed(*f.page, MinutePush(*f.pStock, 241, 1, 10));
    EXPECT_EQ(101, f.page->GetPointCount());
}

// The average of a point in whole price units (the texts') and unrounded
// (the line's), from the answer, a gap filled by a minute push and a
// realtime push.
TEST(TrendAnswers, TheAverageKeepsItsUnroundedValueBesideTheWholeOne)
{
    PageFixture f(0x1101, "600000");
    Feed(*f.page, TrendAnswer(*f.page, *f.pStock, {{10001, 100}, {10002, 300}}));
    ASSERT_EQ(2, f.page->GetPointCount());
    const double dTwo = (10001.0 * 100 + 10002.0 * 200) / 300;
    EXPECT_NEAR(dTwo, f.page->GetExactAverage()[1], 1e-6);
    EXPECT_EQ(10002, f.page->GetAveragePrice()[1]);
    EXPECT_DOUBLE_EQ(10001.0, f.page->GetExactAverage()[0]);
    // Minute 4 of a push: 2 and 3 copy point 1, 4 averages 100 more at 10004.
    Feed(*f.page, MinutePush(*f.pStock, 4, 10004, 100));
    ASSERT_EQ(5, f.page->GetPointCount());
    EXPECT_DOUBLE_EQ(f.page->GetExactAverage()[1], f.page->GetExactAverage()[3]);
    EXPECT_EQ(10002, f.page->GetAveragePrice()[3]);
    const double dFour = (10001.0 * 100 + 10002.0 * 200 + 10004.0 * 100) / 400;
    EXPECT_NEAR(dFour, f.page->GetExactAverage()[4], 1e-6);
    EXPECT_EQ(10002, f.page->GetAveragePrice()[4]);
    // A realtime push of minute 5 with the running volume 700.
    Feed(*f.page, RealtimePush(*f.pStock, 5, 10005, 700));
    ASSERT_EQ(6, f.page->GetPointCount());
    const double dFive = (dFour * 400 + 10005.0 * 300) / 700;
    EXPECT_NEAR(dFive, f.page->GetExactAverage()[5], 1e-6);
    EXPECT_EQ((long)(dFive + 0.5), f.page->GetAveragePrice()[5]);
}

TEST(TrendAnswers, PushesToAPageWithoutPointsAreIgnored)
{
    PageFixture f(0x1101, "600000");
    Feed(*f.page, MinutePush(*f.pStock, 5, 10500, 50));
    Feed(*f.page, RealtimePush(*f.pStock, 5, 10500, 50));
    EXPECT_EQ(0, f.page->GetPointCount());
    EXPECT_EQ(0, f.page->GetPoints()[5].lPrice);
}

TEST(TrendAnswers, RealtimePushExtendsTheDayByOnePoint)
{
    PageFixture f(0x1101, "600000");
    Feed(*f.page, TrendAnswer(*f.page, *f.pStock, {{10100, 200}, {10200, 500}}));
    Feed(*f.page, RealtimePush(*f.pStock, 2, 10300, 800, 10300, 10000));
    ASSERT_EQ(3, f.page->GetPointCount());
    EXPECT_EQ(10300, f.page->GetPoints()[2].lPrice);
    EXPECT_EQ(300, f.page->GetMinuteVolume()[2]);
    EXPECT_EQ(800.0, f.page->GetLastCumVolume());
    // The same minute again adds to the point; a falling total adds nothing.
    Feed(*f.page, RealtimePush(*f.pStock, 2, 10310, 900));
    EXPECT_EQ(3, f.page->GetPointCount());
    EXPECT_EQ(400, f.page->GetMinuteVolume()[2]);
    Feed(*f.page, RealtimePush(*f.pStock, 2, 10320, 100));
    EXPECT_EQ(400, f.page->GetMinuteVolume()[2]);
    EXPECT_EQ(10320, f.page->GetPoints()[2].lPrice);
    // Only the new bar is built; the formula data source holds every bar,
    // the changed one with its new values.
    EXPECT_EQ(10320, f.page->GetBarRecords()[2].lClose);
    EXPECT_EQ(400, f.page->GetBarRecords()[2].dwVolume);
    CKqDataSource* pSource = f.page->GetDataSource();
    ASSERT_EQ(3, pSource->GetBarCount());
    ASSERT_NE(nullptr, pSource->GetDataArray(4));
    EXPECT_NEAR(10.32, pSource->GetDataArray(4)[2].GetValue(), 1e-9) << "close in the price unit";
    EXPECT_NEAR(10.10, pSource->GetDataArray(4)[0].GetValue(), 1e-9);
    // A new stock empties the source.
    f.page->SetPageStock(Stock(0x1201, "000002"));
    EXPECT_EQ(0, pSource->GetBarCount());
}

TEST(TrendAnswers, UpdatesKeepTheSubIndicatorTitleOnTheCursorPoint)
{
    PageFixture f(0x1101, "600000", 50);
    Feed(*f.page, TrendAnswer(*f.page, *f.pStock, {{10100, 200}, {10200, 500}, {10250, 900}}));
    EXPECT_EQ(2, f.page->GetVolumeRatioFigure()->GetCursorIndex()) << "without a cursor: the last point";
    f.page->SetCursorIndex(1);
    Feed(*f.page, RealtimePush(*f.pStock, 3, 10300, 1000));
    ASSERT_EQ(4, f.page->GetPointCount());
    EXPECT_EQ(1, f.page->GetVolumeRatioFigure()->GetCursorIndex());
    // A pane that is not the page's sub-indicator follows its last point.
    EXPECT_EQ(3, f.page->GetBuySellFigure()->GetCursorIndex());
}

TEST(TrendAnswers, IndexDayShowsTheLeadingLineAsItsAverage)
{
    PageFixture f(0x1100, "1A0001", 48, TREND_STYLE_HISTORY_DAY);
    // The page asks with 0x0309 for an index of kind 18.
    int nLength = 0;
    std::unique_ptr<BYTE[]> request(f.page->MakeTrendRequest(0, AdvanceRequestIndex(0), &nLength, NULL, NULL));
    ASSERT_EQ(36, nLength);
    EXPECT_EQ(0x0309, *(WORD*)request.get());
    EXPECT_EQ(1, f.page->GetIndexLeadingLine());
    Feed(*f.page, HistoryAnswer(0x0309, *f.page, *f.pStock, 20240304, 3000000,
                                {{3010000, 1000}, {3020000, 3000}}, 2500.0f));
    ASSERT_EQ(2, f.page->GetPointCount());
    // (2500 x 0.0001 + 1) x 3000000, not the volume-weighted average.
    EXPECT_EQ(3750000, f.page->GetAveragePrice()[0]);
    EXPECT_EQ(3750000, f.page->GetAveragePrice()[1]);
    EXPECT_STREQ("2024/03/04 一", (LPCSTR)f.page->GetHistoryTitle());
    EXPECT_EQ(20240304, f.page->GetTodayHolder().lDate);
}

TEST(TrendAnswers, OpenInterestRepeatsTheLastValueForZeros)
{
    PageFixture f(0x4501, "IF0001");
    EXPECT_EQ(TREND_SUB_OPEN_INTEREST, f.page->GetSubIndicator());
    std::string str = Head(0x060B, *f.page, *f.pStock, 4);
    for (long l : {0L, 500L, 0L, 700L})
        Put(str, l);
    Feed(*f.page, str);
    const long* pValues = f.page->GetOpenInterest();
    EXPECT_EQ(0, pValues[0]);
    EXPECT_EQ(500, pValues[1]);
    EXPECT_EQ(500, pValues[2]);
    EXPECT_EQ(700, pValues[3]);
}

TEST(TrendAnswers, ForeignOrOldOrShortAnswersChangeNothing)
{
    PageFixture f(0x1101, "600000");
    Feed(*f.page, TrendAnswer(*f.page, *f.pStock, {{10100, 200}}));
    ASSERT_EQ(1, f.page->GetPointCount());
    const std::string strGood = TrendAnswer(*f.page, *f.pStock, {{9000, 100}, {9100, 300}});
    std::string strOld = strGood;
    strOld[2] = (char)(AdvanceRequestIndex(0) - 1);
    std::string strForeign = strGood;
    PutAt(strForeign, 4, (long)0x1234);
    std::string strOtherKey = strGood;
    PutAt(strOtherKey, 8, Stock(0x1201, "000002")->m_key);
    // Claims three records, holds two.
    std::string strShort = strGood;
    PutAt(strShort, 16, (short)3);
    std::string strTiny = strGood.substr(0, 100);
    std::string strNegative = strGood;
    PutAt(strNegative, 16, (short)-1);
    for (const std::string* p : {&strOld, &strForeign, &strOtherKey, &strShort, &strTiny, &strNegative})
    {
        Feed(*f.page, *p);
        EXPECT_EQ(1, f.page->GetPointCount());
        EXPECT_EQ(10100, f.page->GetPoints()[0].lPrice);
    }
    // A minute push record that claims more items than it holds.
    std::string strPush = MinutePush(*f.pStock, 0, 1, 1);
    PutAt(strPush, 28, (long)5);
    Feed(*f.page, strPush);
    EXPECT_EQ(10100, f.page->GetPoints()[0].lPrice);
    Feed(*f.page, strGood);
    EXPECT_EQ(2, f.page->GetPointCount());
}
