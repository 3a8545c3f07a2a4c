// The market-index trend page: its request, the 0x0703 and 0x0702 answers
// and 0x0A01 pushes taken into its arrays, answers that must change
// nothing, the other code of the composite indexes, zoom and cursor keys,
// and the layout of its panes.
#include "tests/chart/trend/TrendTestSupport.h"
#include "chart/trend/CutMajorIndexTrend.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include <gtest/gtest.h>
#include <memory>

using namespace trendtest;

namespace {
const long INDEX_PREV_CLOSE = 3000000;   // 1A0001 of the test market

struct IndexFixture
{
    explicit IndexFixture(int nViewKind = 17)
    {
        AddMarkets();
        host.GetStockInfo()->lValue = nViewKind;
        pStock = Stock(0x1100, "1A0001");
        page.reset(new CCutMajorIndexTrend(&host, pStock));
    }
    void Feed(const std::string& strPacket)
    {
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = event.lReceived = (long)strPacket.size();
        event.pPacket = (BYTE*)strPacket.data();
        page->OnQuoteData(&event, &host);
    }
    charttest::TestHost host;
    StockEntry* pStock;
    std::unique_ptr<CCutMajorIndexTrend> page;
};

struct LeadMinute
{
    long lPrice;
    DWORD dwVolume;
    short nRatio, nCount1, nCount2;
};

// 0x0703: 16 head bytes, open, high, low from 16, count at 96, 8-byte records from 100.
const int COUNT_OF_RECORDS = 0x10000;   // the claimed count is the records'

std::string IndexAnswer(const IndexFixture& f, const std::vector<Minute>& minutes, long lOpen = 0,
                        int nClaimed = COUNT_OF_RECORDS)
{
    std::string str = Head(0x0703, *f.page, *f.pStock, 1);
    str.resize(100, '\0');
    PutAt(str, 16, lOpen);
    PutAt(str, 96, (short)(nClaimed != COUNT_OF_RECORDS ? nClaimed : (int)minutes.size()));
    for (const Minute& m : minutes)
        Put(str, m);
    return str;
}

// 0x0702: the same head, 16-byte records.
std::string LeadingAnswer(const IndexFixture& f, const std::vector<LeadMinute>& minutes)
{
    std::string str = Head(0x0702, *f.page, *f.pStock, 1);
    str.resize(100, '\0');
    PutAt(str, 96, (short)minutes.size());
    for (const LeadMinute& m : minutes)
    {
        Put(str, m.lPrice);
        Put(str, m.dwVolume);
        Put(str, m.nRatio);
        Put(str, m.nCount1);
        Put(str, m.nCount2);
        str.append(2, '\0');
    }
    return str;
}

std::string IndexPush(const StockEntry& stock, WORD wMinute, long lPrice, DWORD dwCum, short nRatio = 0,
                      short nCount1 = 0, short nCount2 = 0)
{
    std::string str = RealtimePush(stock, wMinute, lPrice, dwCum);
    PutAt(str, 20 + 74, nRatio);
    PutAt(str, 20 + 76, nCount1);
    PutAt(str, 20 + 78, nCount2);
    return str;
}
} // namespace

TEST(IndexTrendPage, RequestAsksForTheIndexWithThePageAsRequester)
{
    struct Case
    {
        int nViewKind;
        WORD wType;
    };
    const Case cases[] = {{17, 0x0703}, {16, 0x0703}, {18, 0x0702}, {27, 0x0702}};
    for (const Case& c : cases)
    {
        IndexFixture f(c.nViewKind);
        int nLength = 0;
        BYTE* pPacket = f.page->MakeIndexRequest(0x37, &nLength);
        ASSERT_NE(nullptr, pPacket);
        EXPECT_EQ(28, nLength);
        const PacketHead* pHead = reinterpret_cast<const PacketHead*>(pPacket);
        EXPECT_EQ(c.wType, pHead->wType) << c.nViewKind;
        EXPECT_EQ(0x37, pHead->cRequestIndex);
        EXPECT_EQ(RequesterFieldOf(f.page.get()), pHead->lRequester);
        EXPECT_EQ(0, memcmp(&f.pStock->m_key, pPacket + 8, 8));
        EXPECT_EQ(0, memcmp(&f.pStock->m_key, pPacket + 20, 8));
        EXPECT_EQ(1, pHead->nCount);
        delete[] pPacket;
    }
}

TEST(IndexTrendPage, TrendAnswerFillsPointsAndVolumes)
{
    struct Case
    {
        long lOpen;
        long lFirstPrice;   // point 0 when the first record is empty
    };
    const Case cases[] = {{3010000, 3010000}, {0, INDEX_PREV_CLOSE}};
    for (const Case& c : cases)
    {
        IndexFixture f;
        // Empty first record; a falling cumulative volume; an empty record
        // after a price copies the point before it.
        f.Feed(IndexAnswer(f, {{0, 0}, {3020000, 500}, {3030000, 400}, {0, 0}, {3040000, 900}}, c.lOpen));
        ASSERT_EQ(5, f.page->GetPointCount());
        const TrendPoint* p = f.page->GetPoints();
        const long* v = f.page->GetMinuteVolume();
        EXPECT_EQ(c.lFirstPrice, p[0].lPrice) << c.lOpen;
        EXPECT_EQ(3020000, p[1].lPrice);
        EXPECT_EQ(3030000, p[3].lPrice);
        EXPECT_EQ(500, v[1]);
        EXPECT_EQ(0, v[2]);        // 400 after 500
        EXPECT_EQ(0, v[3]);
        EXPECT_EQ(400, v[4]);      // from the highest so far
        EXPECT_EQ(5, f.page->GetPriceFigure()->GetPointCount());
        EXPECT_EQ(60000, f.page->GetPriceFigure()->GetDeviation());   // 40000 up: 2%
    }
}

TEST(IndexTrendPage, PushAfterThreePointsFillsTheGapWithCopies)
{
    IndexFixture f;
    f.Feed(IndexAnswer(f, {{3010000, 100}, {3020000, 300}, {3015000, 600}}));
    ASSERT_EQ(3, f.page->GetPointCount());
    f.Feed(IndexPush(*f.pStock, 5, 3050000, 1000));
    ASSERT_EQ(6, f.page->GetPointCount());
    const TrendPoint* p = f.page->GetPoints();
    const long* v = f.page->GetMinuteVolume();
    for (int m : {3, 4})
    {
        EXPECT_EQ(3015000, p[m].lPrice) << m;
        EXPECT_EQ(0, v[m]) << m;
    }
    EXPECT_EQ(3050000, p[5].lPrice);
    EXPECT_EQ(400, v[5]);
    // The same minute again: price replaced, volume added; a falling
    // cumulative volume adds nothing.
    f.Feed(IndexPush(*f.pStock, 5, 3060000, 1200));
    f.Feed(IndexPush(*f.pStock, 5, 3070000, 1100));
    EXPECT_EQ(3070000, p[5].lPrice);
    EXPECT_EQ(600, v[5]);
    EXPECT_EQ(1200.0, f.page->GetLastCumVolume());
    EXPECT_GE(f.page->GetCumAmount(), 0.0);
}

TEST(IndexTrendPage, AnswersThatMustChangeNothing)
{
    IndexFixture f;
    // A push before the first answer.
    f.Feed(IndexPush(*f.pStock, 2, 3050000, 1000));
    EXPECT_EQ(0, f.page->GetPointCount());
    // An answer claiming more records than it holds is dropped whole.
    f.Feed(IndexAnswer(f, {{3010000, 100}, {3020000, 300}}, 0, 3));
    EXPECT_EQ(0, f.page->GetPointCount());
    // Shorter than its head; a negative count.
    f.Feed(IndexAnswer(f, {}).substr(0, 98));
    f.Feed(IndexAnswer(f, {{3010000, 100}}, 0, 0x8000));
    EXPECT_EQ(0, f.page->GetPointCount());
    f.Feed(IndexAnswer(f, {{3010000, 100}, {3020000, 300}}));
    ASSERT_EQ(2, f.page->GetPointCount());
    // An answer of an older batch.
    std::string strOld = IndexAnswer(f, {{2000000, 1}});
    strOld[2] = (char)(AdvanceRequestIndex(0) + 1);
    f.Feed(strOld);
    EXPECT_EQ(3010000, f.page->GetPoints()[0].lPrice);
    // Another index's push; a push for a minute past the day.
    StockEntry* pOther = Stock(0x1101, "600000");
    f.Feed(IndexPush(*pOther, 1, 1, 1));
    f.Feed(IndexPush(*f.pStock, 241, 3090000, 5000));
    EXPECT_EQ(2, f.page->GetPointCount());
    EXPECT_EQ(3020000, f.page->GetPoints()[1].lPrice);
    // A push cut inside its record.
    f.Feed(IndexPush(*f.pStock, 3, 3090000, 5000).substr(0, 20 + 40));
    EXPECT_EQ(2, f.page->GetPointCount());
}

TEST(IndexTrendPage, LeadingAnswerGivesLeadingLineAndDifferences)
{
    IndexFixture f(18);
    f.Feed(LeadingAnswer(f, {{3010000, 100, 0, 5, 2}, {3020000, 300, 150, 7, 1}, {3030000, 600, 0, 1, 4}}));
    ASSERT_EQ(3, f.page->GetPointCount());
    const long* plLeading = f.page->GetLeading();
    const long* plDiff = f.page->GetDifferences();
    ASSERT_NE(nullptr, plLeading);
    EXPECT_EQ(INDEX_PREV_CLOSE, plLeading[0]);        // first ratio 0: the previous close
    EXPECT_EQ(3045000, plLeading[1]);                 // 1.5%
    EXPECT_EQ(3045000, plLeading[2]);                 // 0 repeats the previous ratio
    EXPECT_EQ(3, plDiff[0]);
    EXPECT_EQ(6, plDiff[1]);
    EXPECT_EQ(-3, plDiff[2]);
    EXPECT_EQ(plLeading, f.page->GetPriceFigure()->GetLeading());
    EXPECT_EQ(plDiff, f.page->GetPriceFigure()->GetDifferences());
    // A pushed minute with ratio 0 keeps the previous leading value.
    f.Feed(IndexPush(*f.pStock, 4, 3040000, 900, 0, 9, 3));
    EXPECT_EQ(3045000, plLeading[3]);
    EXPECT_EQ(0, plDiff[3]);
    EXPECT_EQ(3045000, plLeading[4]);
    EXPECT_EQ(6, plDiff[4]);
    f.Feed(IndexPush(*f.pStock, 4, 3040000, 950, 200, 2, 3));
    EXPECT_EQ(3060000, plLeading[4]);
    EXPECT_EQ(-1, plDiff[4]);
}

TEST(IndexTrendPage, CompositeIndexesHaveAnotherCode)
{
    struct Case
    {
        WORD wType;
        const char* pszCode;
        int nResult;
        const char* pszOut;
    };
    const Case cases[] = {
        {0x1100, "1A0001", 1, "000001"}, {0x1200, "2A01\0\0", 1, "399001"}, {0x120E, "2a01  ", 1, "399001"},
        {0x1101, "600000", 0, "600000"}, {0x1101, "1A0001", 0, "1A0001"}, {0x4100, "1A0001", 0, "1A0001"},
    };
    for (const Case& c : cases)
    {
        StockKey in = {}, out = {};
        in.wMarketType = c.wType;
        memcpy(in.szCode, c.pszCode, 6);
        EXPECT_EQ(c.nResult, CCutMajorIndexTrend::GetMarketIndexCode(&in, &out)) << c.pszCode;
        EXPECT_EQ(0, memcmp(out.szCode, c.pszOut, 6)) << c.pszCode;
        EXPECT_EQ(c.wType, out.wMarketType);
    }
    IndexFixture f;
    EXPECT_EQ(0, memcmp(f.page->GetIndexEntry().m_key.szCode, "000001", 6));
}

TEST(IndexTrendPage, UpStopsAtLevelSevenAndCursorKeysMove)
{
    IndexFixture f;
    EXPECT_EQ(-1, f.page->GetZoomLevel());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(1, f.page->OnKeyDown(VK_UP, 1, 0, &f.host));
    EXPECT_EQ(7, f.page->GetZoomLevel());
    f.page->OnKeyDown(VK_DOWN, 1, 0, &f.host);
    EXPECT_EQ(6, f.page->GetZoomLevel());
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &f.host);
    std::vector<Minute> minutes;
    for (int i = 0; i < 30; ++i)
        minutes.push_back({3000000 + 1000 * i, (DWORD)(100 * (i + 1))});
    f.Feed(IndexAnswer(f, minutes));
    ASSERT_EQ(30, f.page->GetPointCount());
    const int nFirst = std::max(0, f.page->GetPriceFigure()->GetFirstBar());
    const int nLast = std::min(29, nFirst + f.page->GetPriceFigure()->GetVisibleCount() - 1);
    struct Step
    {
        UINT nKey;
        int nCursor;   // -1: the cursor is hidden
        int nResult;
    };
    const Step steps[] = {
        {VK_LEFT, nLast, 1},     {VK_LEFT, nLast - 1, 1}, {VK_HOME, nFirst, 1}, {VK_RIGHT, nFirst + 1, 1},
        {VK_END, nLast, 1},      {VK_ESCAPE, -1, 1},      {VK_ESCAPE, -1, 0},   {VK_RIGHT, nFirst, 1},
        {VK_ESCAPE, -1, 1},      {VK_HOME, nFirst, 1},    {VK_ESCAPE, -1, 1},   {VK_END, nLast, 1},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.nResult, f.page->OnCursorKey(s.nKey, 0)) << s.nKey;
        EXPECT_EQ(s.nCursor, f.page->GetCursorIndex()) << s.nKey;
    }
}

TEST(IndexTrendPage, PanesSplitTwoThirdsWithTheBarOnTheVolumePane)
{
    IndexFixture f;
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &f.host);
    const CRect rectPrice = f.page->GetPriceFigure()->m_rect, rectVolume = f.page->GetVolumeFigure()->m_rect;
    EXPECT_EQ(0, rectPrice.top);
    EXPECT_EQ(400 / 3 * 2, rectPrice.bottom);
    EXPECT_EQ(400, rectVolume.bottom);
    // The bar lies on the volume pane's top, the panes one pixel apart as
    // a divider bar places them.
    const CRect rectBar = f.page->GetDivider()->m_rect;
    EXPECT_EQ(rectPrice.bottom, rectBar.top);
    EXPECT_EQ(rectBar.top + 1, rectVolume.top);
    EXPECT_EQ(5, rectBar.Height());
    // The title keeps the proportions of the moment.
    CRect rectMoved = rectPrice;
    rectMoved.bottom = 200;
    f.page->GetPriceFigure()->Move(&rectMoved);
    CRect rectLower = rectVolume;
    rectLower.top = 200;
    f.page->GetVolumeFigure()->Move(&rectLower);
    f.page->ShowTitle(1);
    EXPECT_EQ(200, f.page->GetPriceFigure()->m_rect.bottom);
}

TEST(IndexTrendPage, TitleItemsOfTheLeadingView)
{
    IndexFixture lead(18), plain(17);
    CStringArray texts;
    lead.page->GetTitleTexts(texts);
    ASSERT_EQ(5, texts.GetSize());
    EXPECT_STREQ("分时", texts[1]);
    EXPECT_STREQ("均线", texts[2]);
    EXPECT_STREQ("领先", texts[3]);
    EXPECT_STREQ("成交量", texts[4]);
    EXPECT_EQ(lead.pStock->GetName(), texts[0]);
    plain.page->GetTitleTexts(texts);
    ASSERT_EQ(3, texts.GetSize());
    EXPECT_STREQ("成交量", texts[2]);
}

TEST(IndexTrendPage, FiguresAreReadyToDrawAfterLayout)
{
    IndexFixture f;
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &f.host);
    CDrawTMajorIndexTrend* pPrice = f.page->GetPriceFigure();
    EXPECT_TRUE(pPrice->IsVisible());
    EXPECT_TRUE(f.page->GetVolumeFigure()->IsVisible());
    EXPECT_EQ(241, pPrice->GetDataCount());
    EXPECT_GT(pPrice->GetRowCount(), 0);
    EXPECT_EQ(0, pPrice->GetRowCount() % 2);
}
