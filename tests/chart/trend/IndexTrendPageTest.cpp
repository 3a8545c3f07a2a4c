// The market-index trend page: its request, the 0x0703 and 0x0702 answers
// and 0x0A01 pushes taken into its arrays, answers that must change
// nothing, the other code of the composite indexes, zoom and cursor keys,
// and the layout of its panes.
#include "tests/chart/trend/TrendTestSupport.h"
#include "chart/trend/CutMajorIndexTrend.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "base/InfoIndexAnswer.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/painter/FigurePainter.h"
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

namespace {
// An intraday information index (0x0502) of the index: the 420-byte head
// with the source text, then 256-byte records.
std::string InfoIndexAnswer(const IndexFixture& f, const std::vector<InfoIndexRecord>& records)
{
    std::string str = Head(0x0502, *f.page, *f.pStock, 0);
    str.resize(420, '\0');
    const char szSource[] = "%s分时资讯路径;P1;1A0001;infopath.ini";
    memcpy(&str[32], szSource, sizeof(szSource));
    PutAt(str, 416, (long)(records.size() * sizeof(InfoIndexRecord)));
    for (const InfoIndexRecord& r : records)
        str.append((const char*)&r, sizeof(r));
    return str;
}

InfoIndexRecord InfoItem(long lTime, const char* pszTitle)
{
    InfoIndexRecord r = {};
    r.lDate = 20240305;
    r.lSecondId = lTime;
    memcpy(r.szTitle, pszTitle, strnlen(pszTitle, sizeof(r.szTitle)));
    return r;
}

std::vector<int> MarkedMinutes(const CCutMajorIndexTrend& page)
{
    std::vector<int> marked;
    for (int k = 0; k < page.GetPointCapacity(); ++k)
        if ((page.GetPoints()[k].nFlags & 1) != 0)
            marked.push_back(k);
    return marked;
}

struct Browsed
{
    std::string strPattern, strTitle, strIni;
};
std::vector<Browsed> s_browsed;
} // namespace

// The items of 10:00 (minute 30) and 11:05 (minute 95) mark those minutes;
// answers and pushes that rewrite the points keep the marks where they
// are. Resting over a marked minute shows "大盘信息地雷" and the items'
// titles; a click near it, or Ctrl+Enter with the cursor on it, opens the
// first item through the browser hook with the key pattern of the intraday
// paths.
TEST(IndexTrendPage, InformationItemsMarkTheirMinutesAndOpen)
{
    IndexFixture f;
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &f.host);
    std::vector<Minute> minutes(120, Minute{3000000, 0});
    for (int i = 0; i < 120; ++i)
        minutes[i].dwVolume = (DWORD)(100 * (i + 1));
    f.Feed(IndexAnswer(f, minutes));
    EXPECT_FALSE(f.page->IsInfoReceived());
    f.Feed(InfoIndexAnswer(f, {InfoItem(100000, "甲"), InfoItem(100000, "乙"), InfoItem(110500, "丙")}));
    EXPECT_TRUE(f.page->IsInfoReceived());
    EXPECT_EQ((std::vector<int>{30, 95}), MarkedMinutes(*f.page));
    f.Feed(IndexAnswer(f, minutes));
    f.Feed(IndexPush(*f.pStock, 125, 3001000, 13000));   // the gap copies point 119, not its mark
    EXPECT_EQ(126, f.page->GetPointCount());
    EXPECT_EQ((std::vector<int>{30, 95}), MarkedMinutes(*f.page));

    s_browsed.clear();
    g_pfnShowInfoDataBrowse = [](CWnd*, LPCSTR lpszPattern, const InfoIndexRecord* pItem, StockEntry*,
                                 const CPtrArray*, LPCSTR lpszIni) {
        s_browsed.push_back({lpszPattern, pItem->szTitle, lpszIni});
        return 1;
    };
    CDrawTMajorIndexTrend* pPrice = f.page->GetPriceFigure();
    const CRect rectArea(pPrice->GetPainter()->GetDrawRect());
    auto pixel = [&](int k) { return POINT{(int)pPrice->GetBarX(k), rectArea.CenterPoint().y}; };
    f.page->OnMouseMove(0, pixel(32).x, pixel(32).y, 0);
    ASSERT_NE(nullptr, f.page->GetInfoTip());
    EXPECT_EQ("大盘信息地雷\r\n1、甲\r\n2、乙", std::string((LPCSTR)f.page->GetInfoTip()->GetText()));
    EXPECT_EQ("", std::string((LPCSTR)f.page->GetInfoMineText(pixel(60))));
    EXPECT_EQ(1, f.page->TrackDrag(0, pixel(93).x, pixel(93).y, 0));
    ASSERT_EQ(1u, s_browsed.size());
    EXPECT_EQ("%s分时资讯路径", s_browsed[0].strPattern);
    EXPECT_EQ("丙", s_browsed[0].strTitle);
    EXPECT_EQ("infopath.ini", s_browsed[0].strIni);
    EXPECT_EQ(0, f.page->TrackDrag(0, pixel(60).x, pixel(60).y, 0));
    f.page->SetCursorIndex(30, &f.host);
    BYTE abKeys[256] = {};
    ::GetKeyboardState(abKeys);
    abKeys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(abKeys);
    EXPECT_EQ(1, f.page->OnCursorKey(VK_RETURN, 0));
    abKeys[VK_CONTROL] = 0;
    ::SetKeyboardState(abKeys);
    ASSERT_EQ(2u, s_browsed.size());
    EXPECT_EQ("甲", s_browsed[1].strTitle);
    g_pfnShowInfoDataBrowse = NULL;
}

// Ctrl moves the cursor by a quarter of the shown points and End and Home
// go to the day's ends.
TEST(IndexTrendPage, CtrlStepsByAQuarterOfTheShownPoints)
{
    IndexFixture f;
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &f.host);
    std::vector<Minute> minutes;
    for (int i = 0; i < 200; ++i)
        minutes.push_back({3000000 + 100 * i, (DWORD)(100 * (i + 1))});
    f.Feed(IndexAnswer(f, minutes));
    const int nQuarter = f.page->GetPriceFigure()->GetVisibleCount() / 4;
    ASSERT_GT(nQuarter, 10);
    struct Step
    {
        UINT nKey;
        int nCursor;
    };
    const Step steps[] = {{VK_HOME, 0}, {VK_RIGHT, nQuarter}, {VK_RIGHT, 2 * nQuarter}, {VK_LEFT, nQuarter},
                          {VK_END, 199}, {VK_LEFT, 199 - nQuarter}, {VK_HOME, 0}};
    BYTE abKeys[256] = {};
    ::GetKeyboardState(abKeys);
    abKeys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(abKeys);
    EXPECT_EQ(1, f.page->OnCursorKey(VK_END, 0));   // no cursor yet: the last shown point
    for (const Step& s : steps)
    {
        EXPECT_EQ(1, f.page->OnCursorKey(s.nKey, 0)) << s.nKey;
        EXPECT_EQ(s.nCursor, f.page->GetCursorIndex()) << s.nKey;
    }
    abKeys[VK_CONTROL] = 0;
    ::SetKeyboardState(abKeys);
}

namespace {
// A view whose neighbour of any security is one index.
class NeighbourHost : public charttest::TestHost
{
public:
    StockEntry* pNext = nullptr;
    int nAsked = 0;
    virtual StockEntry* GetNeighbourStock(StockEntry*, BYTE cForward)
    {
        nAsked += cForward ? 1 : 0;
        return pNext;
    }
};
} // namespace

// PageDown switches the page to the next index (its request asks for that
// index); in a leading view the key passes and the index stays.
TEST(IndexTrendPage, PageDownSwitchesToTheNextIndexButNotInALeadingView)
{
    AddMarkets();
    for (int nViewKind : {17, 18})
    {
        NeighbourHost host;
        host.GetStockInfo()->lValue = nViewKind;
        host.pNext = Stock(0x1101, "600000");
        CCutMajorIndexTrend page(&host, Stock(0x1100, "1A0001"));
        const int nHandled = page.OnKey(VK_NEXT, 1, 0);
        EXPECT_EQ(nViewKind == 17 ? 1 : 0, nHandled) << nViewKind;
        EXPECT_EQ(nViewKind == 17 ? 1 : 0, host.nAsked) << nViewKind;
        EXPECT_STREQ(nViewKind == 17 ? "600000" : "1A0001", page.GetStock()->GetCode()) << nViewKind;
        int nLength = 0;
        BYTE* pPacket = page.MakeIndexRequest(4, &nLength);
        ASSERT_NE(nullptr, pPacket);
        EXPECT_EQ(0, memcmp(pPacket + 20, &page.GetStock()->m_key, 8));
        delete[] pPacket;
    }
}
