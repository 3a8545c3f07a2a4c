// The market-breadth page: the bottom pane and request of each index kind,
// the 0x0704/0x0705/0x0706 answers and 0x0A01 pushes taken into its
// series, answers that change nothing, the 1/2, 1/4, 1/4 split, cursor keys
// and zoom, and the title.
#include "tests/chart/trend/TrendTestSupport.h"
#include "chart/trend/CutMajorIndexADLBBI.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/DrawTIndexADL.h"
#include "chart/trend/DrawTIndexLongShort.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "market/StockRules.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>
#include <memory>

using namespace trendtest;

namespace {
// Holds one breadth page for the index 1A0001, builds the packets it understands and feeds them
// through OnQuoteData. The host is declared before the page, so the page is destroyed first and
// its host pointer stays valid for its whole life.
struct BreadthFixture
{
    explicit BreadthFixture(int nVariant)
    {
        AddMarkets();
        pStock = Stock(0x1100, "1A0001");
        page.reset(new CCutMajorIndexADLBBI(&host, pStock, nVariant));
    }
    void Feed(const std::string& strPacket)
    {
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        event.lValue = COMM_DATA_COMPLETE;
        // Total and received are equal, which presents the packet as complete. The event points
        // straight into the string's bytes, so the string has to live until OnQuoteData returns.
        event.lTotal = event.lReceived = (long)strPacket.size();
        event.pPacket = (BYTE*)strPacket.data();
        page->OnQuoteData(&event, &host);
    }
    // Head, open at 16, count at 96, then the records as given.
    std::string Answer(WORD wType, const std::vector<std::vector<long>>& records, long lOpen = 0, int nClaim = -1)
    {
        // The head is padded to 100 bytes because the records start there, right behind the count
        // at 96 and two filler bytes.
        std::string str = Head(wType, *page, *pStock, 1);
        str.resize(100, '\0');
        PutAt(str, 16, lOpen);
        // With nClaim at -1 the true number of records is written; any value from 0 up is written
        // as given, so a packet can claim records it does not hold.
        PutAt(str, 96, (short)(nClaim >= 0 ? nClaim : (int)records.size()));
        for (const std::vector<long>& r : records)
        {
            // Each record starts with the price and the cumulative volume; the rest depends on the
            // type. A 0x0704 record needs three values in its list, the other two types need four.
            Put(str, r[0]);
            Put(str, r[1]);
            if (wType == 0x0704)
                Put(str, r[2]);
            else if (wType == 0x0705)
            {
                // The two counts sit in the middle of four shorts, with a zero on either side.
                Put(str, (short)0);
                Put(str, (short)r[2]);
                Put(str, (short)r[3]);
                Put(str, (short)0);
            }
            else if (wType == 0x0706)
            {
                Put(str, r[2]);
                Put(str, r[3]);
            }
        }
        return str;
    }
    // Builds a push whose record starts at byte 20. Buy, sell and ADL lie at 64, 68 and 92 within
    // the record, so it is stretched to at least 96 bytes to hold the last of them.
    std::string Push(WORD wMinute, long lPrice, DWORD dwCum, long lBuy = 0, long lSell = 0, long lAdl = 0)
    {
        std::string str = RealtimePush(*pStock, wMinute, lPrice, dwCum);
        str.resize(std::max<size_t>(str.size(), 20 + 96), '\0');
        PutAt(str, 20 + 64, lBuy);
        PutAt(str, 20 + 68, lSell);
        PutAt(str, 20 + 92, lAdl);
        return str;
    }
    charttest::TestHost host;
    StockEntry* pStock;
    std::unique_ptr<CCutMajorIndexADLBBI> page;
};
} // namespace

TEST(IndexBreadthPage, EachKindHasItsPaneRequestAndTitle)
{
    struct Case
    {
        int nVariant;
        WORD wType;
        const char* pszTitle;
    };
    // Two variants share each request type, for example 21 and 30 for 0x0704, and must behave
    // alike.
    const Case cases[] = {{21, 0x0704, "ADL 指标"},  {30, 0x0704, "ADL 指标"}, {22, 0x0705, "多空指标"},
                          {31, 0x0705, "多空指标"}, {23, 0x0706, "买卖力道"}, {32, 0x0706, "买卖力道"}};
    for (const Case& c : cases)
    {
        BreadthFixture f(c.nVariant);
        EXPECT_EQ(c.wType, f.page->GetRequestType());
        ASSERT_NE(nullptr, f.page->GetBottomFigure()) << c.nVariant;
        // Comparing both sides as booleans checks that the right figure class is there and that
        // the other two are not.
        EXPECT_EQ(c.wType == 0x0704, dynamic_cast<CDrawTIndexADL*>(f.page->GetBottomFigure()) != NULL);
        EXPECT_EQ(c.wType == 0x0705, dynamic_cast<CDrawTIndexLongShort*>(f.page->GetBottomFigure()) != NULL);
        EXPECT_EQ(c.wType == 0x0706, dynamic_cast<CDrawTBuySellStrength*>(f.page->GetBottomFigure()) != NULL);
        int nLength = 0;
        BYTE* pPacket = f.page->MakeIndexRequest(9, &nLength);
        ASSERT_NE(nullptr, pPacket);
        // The second copy of the key starts at 20 and takes 8 bytes, which gives 28.
        EXPECT_EQ(28, nLength);
        EXPECT_EQ(c.wType, *(WORD*)pPacket);
        EXPECT_EQ(RequesterFieldOf(f.page.get()), reinterpret_cast<PacketHead*>(pPacket)->lRequester);
        EXPECT_EQ(0, memcmp(pPacket + 8, &f.pStock->m_key, 8));
        EXPECT_EQ(0, memcmp(pPacket + 20, &f.pStock->m_key, 8));
        // The caller owns the packet and frees it with delete[].
        delete[] pPacket;
        CStringArray texts;
        f.page->GetTitleTexts(texts);
        ASSERT_EQ(4, texts.GetSize());
        EXPECT_STREQ("分时", texts[1]);
        EXPECT_STREQ("成交量", texts[2]);
        EXPECT_STREQ(c.pszTitle, texts[3]);
    }
    // 17 is none of the six variants above, so the page has neither a bottom figure nor a request
    // to send.
    BreadthFixture none(17);
    EXPECT_EQ(nullptr, none.page->GetBottomFigure());
    int nLength = 0;
    EXPECT_EQ(nullptr, none.page->MakeIndexRequest(9, &nLength));
}

TEST(IndexBreadthPage, AnswersFillTheSeriesAndZeroRepeatsThePreviousValue)
{
    BreadthFixture adl(21);
    // Record 0 has no price, so the point takes the opening value; the ADL of 0 in record 1 takes
    // the 7 before it; the volume falls from 100 to 90 in record 2, which would otherwise give
    // -10.
    adl.Feed(adl.Answer(0x0704, {{0, 0, 7}, {3010000, 100, 0}, {3020000, 90, 12}}, 3005000));
    ASSERT_EQ(3, adl.page->GetPointCount());
    EXPECT_EQ(3005000, adl.page->GetPoints()[0].lPrice);   // the opening value
    EXPECT_EQ(7, adl.page->GetAdl()[0]);
    EXPECT_EQ(7, adl.page->GetAdl()[1]);                   // 0 repeats
    EXPECT_EQ(12, adl.page->GetAdl()[2]);
    EXPECT_EQ(0, adl.page->GetMinuteVolume()[2]);          // falling cumulative volume
    BreadthFixture buySell(23);
    // The second buy value is 0 and repeats the 50 of the first record, while sell moves on from
    // 60 to 70.
    buySell.Feed(buySell.Answer(0x0706, {{3010000, 100, 50, 60}, {3020000, 200, 0, 70}}));
    EXPECT_EQ(50, buySell.page->GetBuy()[1]);
    EXPECT_EQ(70, buySell.page->GetSell()[1]);
    BreadthFixture longShort(22);
    longShort.Feed(longShort.Answer(0x0705, {{0, 0, 9, 4}, {3010000, 100, 3, 8}}, 0));
    EXPECT_EQ(3000000, longShort.page->GetPoints()[0].lPrice);   // no opening value: the previous close
    // The series keeps the difference of the two counts: 9 - 4 = 5, then 3 - 8 = -5.
    EXPECT_EQ(5, longShort.page->GetLongShort()[0]);
    EXPECT_EQ(-5, longShort.page->GetLongShort()[1]);
}

TEST(IndexBreadthPage, PushesFillGapsAndKeepTheLastValues)
{
    BreadthFixture f(22);
    // A push before the first answer changes nothing.
    f.Feed(f.Push(2, 3050000, 500));
    EXPECT_EQ(0, f.page->GetPointCount());
    // Fills minutes 0 to 2, so the push for minute 5 leaves a gap at 3 and 4. The last long/short
    // value is 1 - 4 = -3, which the later minutes repeat.
    f.Feed(f.Answer(0x0705, {{3010000, 100, 9, 4}, {3020000, 200, 6, 4}, {3015000, 300, 1, 4}}));
    f.Feed(f.Push(5, 3050000, 700));
    ASSERT_EQ(6, f.page->GetPointCount());
    for (int m : {3, 4})
    {
        EXPECT_EQ(3015000, f.page->GetPoints()[m].lPrice) << m;
        EXPECT_EQ(0, f.page->GetMinuteVolume()[m]) << m;
    }
    // The whole rise since the last answer, 700 - 300, goes to the pushed minute and is not spread
    // over the gap.
    EXPECT_EQ(400, f.page->GetMinuteVolume()[5]);
    // The push carries no counts: the long/short line keeps its last value.
    for (int m : {3, 4, 5})
        EXPECT_EQ(-3, f.page->GetLongShort()[m]) << m;
    BreadthFixture adl(21);
    adl.Feed(adl.Answer(0x0704, {{3010000, 100, 7}}));
    adl.Feed(adl.Push(3, 3020000, 300, 0, 0, 0));
    EXPECT_EQ(7, adl.page->GetAdl()[3]);                   // 0 repeats
    // A second push for the same minute replaces its value and adds no point.
    adl.Feed(adl.Push(3, 3020000, 300, 0, 0, 15));
    EXPECT_EQ(15, adl.page->GetAdl()[3]);
    // Cut inside the record, too many records claimed, a minute past the day.
    adl.Feed(adl.Push(4, 3020000, 300).substr(0, 60));
    // The answer claims two records but holds one and is dropped as a whole, so point 0 does not
    // become 1.
    adl.Feed(adl.Answer(0x0704, {{1, 1, 1}}, 0, 2));
    adl.Feed(adl.Push(241, 3020000, 300));
    // Minute 3 is still the last point, so none of the three bad packets left a trace.
    EXPECT_EQ(4, adl.page->GetPointCount());
    EXPECT_EQ(3010000, adl.page->GetPoints()[0].lPrice);
}

TEST(IndexBreadthPage, PanesSplitHalfQuarterQuarter)
{
    BreadthFixture f(21);
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &f.host);
    // Of 400 pixels the trend pane takes 200, the volume pane the next 100 and the bottom pane
    // what remains.
    EXPECT_EQ(200, f.page->GetTrendFigure()->m_rect.bottom);
    EXPECT_EQ(300, f.page->GetVolumeFigure()->m_rect.bottom);
    EXPECT_EQ(400, f.page->GetBottomFigure()->m_rect.bottom);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(5, f.page->GetDivider(i)->m_rect.Height());
        // Each bar starts on the bottom edge of the pane above it, at 200 and at 300.
        EXPECT_EQ(i == 0 ? 200 : 300, f.page->GetDivider(i)->m_rect.top);
    }
    // ShowTitle keeps the proportions of the moment; a resize restores the split.
    CRect rectTrend = f.page->GetTrendFigure()->m_rect;
    rectTrend.bottom = 100;
    f.page->GetTrendFigure()->Move(&rectTrend);
    f.page->ShowTitle(1);
    EXPECT_EQ(100, f.page->GetTrendFigure()->m_rect.bottom);
    // The rectangle is the same as before, yet SetRect still drops the moved edge and goes back to
    // one half.
    f.page->SetRect(&rect, &f.host);
    EXPECT_EQ(200, f.page->GetTrendFigure()->m_rect.bottom);
}

TEST(IndexBreadthPage, CursorKeysAndZoom)
{
    BreadthFixture f(21);
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &f.host);
    EXPECT_EQ(0, f.page->OnCursorKey(VK_ESCAPE, 0));     // no cursor: not handled
    std::vector<std::vector<long>> records;
    for (int i = 0; i < 20; ++i)
        records.push_back({3000000 + 1000 * i, 100 * (i + 1), i});
    f.Feed(f.Answer(0x0704, records));
    // Without a cursor the left key starts at the last of the 20 points.
    EXPECT_EQ(1, f.page->OnCursorKey(VK_LEFT, 0));
    EXPECT_EQ(19, f.page->GetCursorIndex());
    EXPECT_EQ(1, f.page->OnCursorKey(VK_HOME, 0));
    EXPECT_EQ(0, f.page->GetCursorIndex());
    // The key is reported as unhandled and the cursor stays on 0, as the step to 1 by the next key
    // shows.
    EXPECT_EQ(0, f.page->OnCursorKey(VK_LEFT, 0));       // below 0 at the first minute
    EXPECT_EQ(1, f.page->OnCursorKey(VK_RIGHT, 0));
    EXPECT_EQ(1, f.page->GetCursorIndex());
    EXPECT_EQ(1, f.page->OnCursorKey(VK_END, 0));
    EXPECT_EQ(19, f.page->GetCursorIndex());
    EXPECT_EQ(1, f.page->OnCursorKey(VK_ESCAPE, 0));
    EXPECT_EQ(-1, f.page->GetCursorIndex());
    // Nine presses are more than the range holds, so this also checks that the zoom stops at 7,
    // and below that it stops at 0.
    for (int i = 0; i < 9; ++i)
        f.page->OnKey(VK_UP, 1, 0);
    EXPECT_EQ(7, f.page->GetZoomLevel());
    for (int i = 0; i < 9; ++i)
        f.page->OnKey(VK_DOWN, 1, 0);
    EXPECT_EQ(0, f.page->GetZoomLevel());
}

namespace {
// A host that notes what the page hands its data window.
class DataWindowHost : public charttest::TestHost
{
public:
    // The old texts are cleared before the null check, so a call without values leaves the list
    // empty; the test reads that as a hidden window. The texts are copied so that they can be
    // compared after the call.
    void ShowCursorData(const CStringArray* pValues, const StockEntry*, int nFlags) override
    {
        m_texts.clear();
        if (pValues != NULL)
            for (INT_PTR i = 0; i < pValues->GetSize(); ++i)
                m_texts.push_back((LPCSTR)pValues->GetAt(i));
        m_nFlags = nFlags;
        m_nCalls++;
    }
    std::vector<std::string> m_texts;
    int m_nFlags = -1;
    int m_nCalls = 0;
};

// Drops one leading sign or space, so that a value can be compared without regard to how its
// direction is marked. An empty text is returned as it is.
std::string Unsigned(const std::string& str)
{
    return !str.empty() && (str[0] == '+' || str[0] == '-' || str[0] == ' ') ? str.substr(1) : str;
}
} // namespace

// The cursor minute's time, index, change and volume go to the view's data
// window as the index trend kind; Esc hides it.
TEST(IndexBreadthPage, TheCursorMinuteFillsTheDataWindow)
{
    AddMarkets();
    // Declared before the fixture, so it outlives the page that f holds.
    DataWindowHost host;
    StockEntry* pStock = Stock(0x1100, "1A0001");
    BreadthFixture f(21);
    // Replaces the fixture's page with one that reports to this host. Feed would still pass the
    // fixture's own host, which is why the event is filled in by hand below; Answer works as
    // before, since it reads the current page.
    f.page.reset(new CCutMajorIndexADLBBI(&host, pStock, 21));
    const RECT rect = {0, 0, 600, 400};
    f.page->SetRect(&rect, &host);
    std::vector<std::vector<long>> records;
    for (int i = 0; i < 20; ++i)
        records.push_back({3000000 + 1000 * i, 100 * (i + 1), i});
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    // Kept in a named string because the event only points to its bytes.
    const std::string strAnswer = f.Answer(0x0704, records);
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)strAnswer.size();
    event.pPacket = (BYTE*)strAnswer.data();
    f.page->OnQuoteData(&event, &host);
    ASSERT_EQ(1, f.page->OnCursorKey(VK_LEFT, 0));
    ASSERT_EQ(19, f.page->GetCursorIndex());
    EXPECT_EQ(0x01, host.m_nFlags);
    ASSERT_EQ(4u, host.m_texts.size());
    CString strStamp, strScratch;
    f.page->FormatTimeLabel(strStamp, 19, strScratch, 0);
    // The first four characters of the stamp are skipped. A remainder of 0949 is compared as
    // 09:49, and the full stamp is accepted too.
    const std::string strMinute = std::string((LPCSTR)strStamp).substr(4);
    EXPECT_TRUE(host.m_texts[0] == strMinute.substr(0, 2) + ":" + strMinute.substr(2) ||
                host.m_texts[0] == std::string((LPCSTR)strStamp))
        << host.m_texts[0] << " for " << (LPCSTR)strStamp << ": no sign before the time";
    char szIndex[32];
    // The last record holds 3000000 + 1000 * 19 = 3019000, which is shown divided by the price
    // unit of the index.
    snprintf(szIndex, sizeof(szIndex), "%.2f", 3019000.0 / GetPriceUnit(&pStock->m_key));
    EXPECT_EQ(szIndex, Unsigned(host.m_texts[1]));
    // The cumulative volume goes from 1900 to 2000 in the last minute, so the text should read
    // 100.
    EXPECT_EQ(Unsigned(host.m_texts[3]), std::to_string(f.page->GetMinuteVolume()[19]));
    ASSERT_EQ(1, f.page->OnCursorKey(VK_ESCAPE, 0));
    EXPECT_TRUE(host.m_texts.empty()) << "hidden";
}
