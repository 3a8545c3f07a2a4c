// The pages that show several indexes: the classified-index page (six
// figures, the list after the broad indexes without 2D01, six requests
// with the figures as requesters, answers and pushes per figure, thirds and
// halves, cursor keys and zoom, titles in the index's price unit) and the
// Shanghai-Shenzhen page (two trend and two volume panes split 2/6, 1/6,
// 2/6 and the rest, two requests, volume per minute, a page file).
#include "tests/chart/trend/TrendTestSupport.h"
#include "chart/painter/FigurePainter.h"
#include "chart/trend/CutMulIndex.h"
#include "chart/trend/CutSHSZIndex.h"
#include "chart/trend/DrawDividerBar.h"
#include "chart/trend/DrawTMajorIndexTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "market/PacketHead.h"
#include <gtest/gtest.h>
#include <memory>

using namespace trendtest;

namespace {
const WORD CLASSIFIED_TYPE = 0x1300;   // an exchange of this test alone
const WORD SHORT_TYPE = 0x1500;        // one with only two classified indexes

// An exchange whose index list (kind 0, price unit 100) holds the given
// codes, previous close 100000 + 1000 x position.
void AddIndexList(WORD wType, const std::vector<const char*>& codes)
{
    std::vector<SubMarketInfo> infos = {markettest::MakeSub("idx", wType, 0, (short)codes.size(), 100, 2)};
    infos[0].nTotalMinutes = 240;
    std::vector<MarketStockRecord> stocks;
    for (size_t i = 0; i < codes.size(); ++i)
        stocks.push_back(markettest::MakeStock((std::string("N") + codes[i]).c_str(), wType, codes[i],
                                               100000 + 1000 * (long)i, 0));
    std::string strBlock = markettest::MakeMarketBlock("mkt", wType, 20240305, 1, infos, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL, TRUE);
}

void AddIndexMarkets()
{
    AddMarkets();
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    AddIndexList(CLASSIFIED_TYPE, {"3A01", "3A02", "3A03", "3C01", "2d01", "3C02", "3C03", "3C04", "3C05", "3C06", "3C07"});
    AddIndexList(SHORT_TYPE, {"5A01", "5A02", "5A03", "5C01", "5C02"});
    // The Shenzhen index beside the share of the trend tests.
    AddMarket(0x1200, {{0, "2A01", 9850000, 0}, {1, "000002", 20000, 0}});
}

std::string Text(const RECT& r)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "(%ld,%ld,%ld,%ld)", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    return sz;
}

// A 0x0703 answer to a figure: head, count at 96, 8-byte records.
std::string Answer0703(const CKqBase& requester, const StockKey& key, const std::vector<std::pair<long, DWORD>>& records,
                       int nClaim = -1, short nVolumeUnit = 1)
{
    std::string str(100, '\0');
    PutAt(str, 0, (WORD)0x0703);
    str[2] = (char)AdvanceRequestIndex(0);
    PutAt(str, 4, RequesterFieldOf(&requester));
    PutAt(str, 8, key);
    PutAt(str, 92, nVolumeUnit);
    PutAt(str, 96, (short)(nClaim >= 0 ? nClaim : (int)records.size()));
    for (const auto& r : records)
    {
        Put(str, r.first);
        Put(str, r.second);
    }
    return str;
}

// One 0x0A01 push with a record per (entry, minute, price, volume).
struct PushedMinute
{
    const StockEntry* pEntry;
    WORD wMinute;
    long lPrice;
    DWORD dwCum;
};
std::string Push(const std::vector<PushedMinute>& minutes)
{
    std::string str;
    for (const PushedMinute& m : minutes)
    {
        const std::string strOne = RealtimePush(*m.pEntry, m.wMinute, m.lPrice, m.dwCum);
        str += str.empty() ? strOne : strOne.substr(20);
    }
    PutAt(str, 16, (short)minutes.size());
    return str;
}

struct ClassifiedFixture
{
    explicit ClassifiedFixture(WORD wType = CLASSIFIED_TYPE, const char* pszPageCode = "3A01")
    {
        AddIndexMarkets();
        pStock = Stock(wType, pszPageCode);
        page.reset(new CCutMulIndex(&host, pStock));
    }
    void Feed(const std::string& strPacket)
    {
        CommEventRecord event = WholeEvent(strPacket);
        page->OnQuoteData(&event, &host);
    }
    charttest::TestHost host;
    StockEntry* pStock;
    std::unique_ptr<CCutMulIndex> page;
};
} // namespace

TEST(ClassifiedIndexPage, ListsSixAfterTheBroadIndexesWithoutTheLeftOutCode)
{
    ClassifiedFixture f;
    ASSERT_TRUE(f.page->IsListReady());
    const char* apszCodes[] = {"3C01", "3C02", "3C03", "3C04", "3C05", "3C06"};   // "2d01" in any case is left out
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        EXPECT_STREQ(apszCodes[i], f.page->GetSlotEntry(i).GetCode()) << i;
        EXPECT_EQ(241, f.page->GetSlot(i).GetCapacity()) << i;
        EXPECT_EQ(f.page->GetSlotEntry(i).m_lRefPrice, f.page->GetSlot(i).m_lBasePrice);
    }
    // Six requests, each with its figure as requester and its key at 8 and 20.
    CPtrArray packets, stocks;
    CDWordArray lengths;
    f.page->MakeRequests(5, packets, lengths, &stocks);
    ASSERT_EQ(6, packets.GetSize());
    for (int i = 0; i < 6; ++i)
    {
        const BYTE* p = (const BYTE*)packets[i];
        EXPECT_EQ(28u, lengths[i]);
        EXPECT_EQ(0x0703, *(const WORD*)p);
        EXPECT_EQ(5, p[2]);
        EXPECT_EQ(RequesterFieldOf(f.page->GetSlotFigure(i)), reinterpret_cast<const PacketHead*>(p)->lRequester);
        EXPECT_EQ(0, memcmp(p + 8, &f.page->GetSlotEntry(i).m_key, 8));
        EXPECT_EQ(0, memcmp(p + 20, &f.page->GetSlotEntry(i).m_key, 8));
        delete[] (BYTE*)packets[i];
    }
    // Fewer classified indexes: the last slots stay empty and ask with an empty key.
    ClassifiedFixture few(SHORT_TYPE, "5A01");
    EXPECT_STREQ("5C02", few.page->GetSlotEntry(1).GetCode());
    packets.RemoveAll();
    lengths.RemoveAll();
    few.page->MakeRequests(5, packets, lengths, NULL);
    ASSERT_EQ(6, packets.GetSize());
    const BYTE abEmpty[8] = {};
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_TRUE(few.page->GetSlotEntry(i).IsBlank()) << i;
        EXPECT_FALSE(few.page->GetSlot(i).IsAllocated()) << i;
        EXPECT_EQ(0, memcmp((const BYTE*)packets[i] + 8, abEmpty, 8)) << i;
    }
    for (INT_PTR i = 0; i < packets.GetSize(); ++i)
        delete[] (BYTE*)packets[i];
}

TEST(ClassifiedIndexPage, AnAnswerChangesOnlyItsFigureAndPushesMoveEachSeparately)
{
    ClassifiedFixture f;
    const StockEntry& two = f.page->GetSlotEntry(2);
    // A push before the first answer changes nothing.
    f.Feed(Push({{&two, 3, 103500, 900}}));
    EXPECT_EQ(0, f.page->GetSlot(2).m_nPointCount);
    f.Feed(Answer0703(*f.page->GetSlotFigure(2), two.m_key, {{0, 0}, {103100, 100}, {0, 150}}));
    for (int i = 0; i < MUL_INDEX_SLOTS; ++i)
    {
        EXPECT_EQ(i == 2 ? 3 : 0, f.page->GetSlot(i).m_nPointCount) << i;
        EXPECT_EQ(i == 2 ? 3 : 0, f.page->GetSlotFigure(i)->GetPointCount()) << i;
    }
    const TrendPoint* p = f.page->GetSlot(2).GetPoints();
    EXPECT_EQ(two.m_lRefPrice, p[0].lPrice);   // no price at minute 0: the previous close
    EXPECT_EQ(103100, p[2].lPrice);            // later: the previous point
    // Dropped: another figure as requester, another key, more records claimed than held.
    f.Feed(Answer0703(*f.page->GetSlotFigure(1), two.m_key, {{1, 1}}));
    f.Feed(Answer0703(*f.page->GetSlotFigure(2), f.page->GetSlotEntry(1).m_key, {{1, 1}}));
    f.Feed(Answer0703(*f.page->GetSlotFigure(2), two.m_key, {{1, 1}}, 2));
    EXPECT_EQ(0, f.page->GetSlot(1).m_nPointCount);
    EXPECT_EQ(3, f.page->GetSlot(2).m_nPointCount);
    EXPECT_EQ(103100, f.page->GetSlot(2).GetPoints()[1].lPrice);
    // A push for minute 5 repeats point 2 in minutes 3 and 4; slot 0 has no answer yet.
    const StockEntry& zero = f.page->GetSlotEntry(0);
    f.Feed(Push({{&zero, 5, 99000, 10}, {&two, 5, 104000, 400}}));
    ASSERT_EQ(6, f.page->GetSlot(2).m_nPointCount);
    for (int m : {3, 4})
        EXPECT_EQ(103100, f.page->GetSlot(2).GetPoints()[m].lPrice) << m;
    EXPECT_EQ(104000, f.page->GetSlot(2).GetPoints()[5].lPrice);
    EXPECT_EQ(0, f.page->GetSlot(0).m_nPointCount);
    // A push of an older batch still counts (pushes pass every serial); an
    // answer of an older batch does not.
    std::string strOld = Answer0703(*f.page->GetSlotFigure(0), zero.m_key, {{99500, 10}});
    strOld[2] = (char)(AdvanceRequestIndex(0) - 1);
    f.Feed(strOld);
    EXPECT_EQ(0, f.page->GetSlot(0).m_nPointCount);
    // A minute at or past the capacity is dropped.
    f.Feed(Push({{&two, 241, 1, 1}}));
    EXPECT_EQ(6, f.page->GetSlot(2).m_nPointCount);
}

TEST(ClassifiedIndexPage, TheTitleShowsValuesInTheIndexPriceUnit)
{
    ClassifiedFixture f;
    const StockEntry& one = f.page->GetSlotEntry(1);   // previous close 105000, unit 100
    TitleValueItem items[3];
    int nCount = 0;
    f.page->GetSlotTitle(1, items, &nCount);
    ASSERT_EQ(1, nCount);   // no points: the name alone
    EXPECT_STREQ("N3C02", items[0].strText);
    struct Case
    {
        long lPrice;
        double dValue, dDistance;
        int nColorPlace;
    };
    // A fall keeps its minus sign, so the marker after it points down.
    const Case cases[] = {{106250, 1062.50, 12.50, 17}, {105000, 1050.00, 0.0, 19}, {103000, 1030.00, -20.00, 18}};
    for (const Case& c : cases)
    {
        f.Feed(Answer0703(*f.page->GetSlotFigure(1), one.m_key, {{c.lPrice, 10}}));
        f.page->GetSlotTitle(1, items, &nCount);
        ASSERT_EQ(3, nCount);
        EXPECT_DOUBLE_EQ(c.dValue, items[1].dValue);
        EXPECT_DOUBLE_EQ(c.dDistance, items[2].dValue);
        EXPECT_EQ(1, items[2].cFlags);   // the marker follows the sign
        EXPECT_EQ(2, items[1].nDecimals);
        EXPECT_EQ(CFigurePainter::ColorItem(c.nColorPlace)->GetColor(), items[1].crColor) << c.lPrice;
    }
}

TEST(ClassifiedIndexPage, ThirdsAndHalvesWithTheRightColumnTwoPixelsInside)
{
    ClassifiedFixture f;
    const RECT rect = {10, 20, 610, 420};
    f.page->SetRect(&rect, &f.host);
    // The page cuts at the thirds (210, 410) and the half (220), the right
    // column ends 2 pixels inside; each bar then takes its 5 pixels between
    // its neighbours (they give up a pixel beside it).
    const CRect expected[6] = {{10, 20, 209, 220}, {216, 20, 409, 220}, {416, 20, 608, 220},
                               {10, 221, 209, 420}, {216, 221, 409, 420}, {416, 221, 608, 420}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Text(expected[i]), Text(f.page->GetSlotFigure(i)->m_rect)) << i;
    EXPECT_EQ("(10,220,610,225)", Text(f.page->GetBar(0)->m_rect));
    EXPECT_EQ("(210,20,215,420)", Text(f.page->GetBar(1)->m_rect));
    EXPECT_EQ("(410,20,415,420)", Text(f.page->GetBar(2)->m_rect));
    // Kept proportions follow the figures as they stand; a resize restores the shares.
    CRect rectTop = f.page->GetSlotFigure(0)->m_rect;
    rectTop.bottom = 120;
    f.page->GetSlotFigure(0)->Move(&rectTop);
    f.page->LayoutChildren(&rect, &f.host, 1);
    EXPECT_EQ(120, f.page->GetSlotFigure(0)->m_rect.bottom);
    const RECT rectWider = {0, 0, 900, 600};
    f.page->SetRect(&rectWider, &f.host);
    EXPECT_EQ("(300,0,305,600)", Text(f.page->GetBar(1)->m_rect));
    EXPECT_EQ("(600,0,605,600)", Text(f.page->GetBar(2)->m_rect));
    EXPECT_EQ("(0,300,900,305)", Text(f.page->GetBar(0)->m_rect));
    EXPECT_EQ(898, f.page->GetSlotFigure(5)->m_rect.right);
}

TEST(ClassifiedIndexPage, CursorKeysZoomAndEscape)
{
    ClassifiedFixture f;
    const RECT rect = {0, 0, 900, 600};
    f.page->SetRect(&rect, &f.host);
    std::vector<std::pair<long, DWORD>> records;
    for (int i = 0; i < 200; ++i)
        records.push_back({100000 + 10 * i, (DWORD)(10 * (i + 1))});
    f.Feed(Answer0703(*f.page->GetSlotFigure(0), f.page->GetSlotEntry(0).m_key, records));
    const int nVisible = f.page->GetSlotFigure(0)->GetVisibleCount();
    ASSERT_GT(nVisible, 200);
    struct Step
    {
        UINT nKey;
        bool bCtrl;
        int nHandled, nCursor;
    };
    const Step steps[] = {
        {VK_LEFT, false, 0, -1},           // no cursor, first minute shown: below 0 is not handled
        {VK_RIGHT, false, 1, 0},           {VK_RIGHT, false, 1, 1},
        {VK_END, false, 1, 199},           {VK_LEFT, false, 1, 198},
        {VK_LEFT, true, 1, 198 - nVisible / 4}, {VK_HOME, false, 1, 0},
        {VK_RIGHT, true, 1, nVisible / 4}, {VK_END, true, 1, 199},
        {VK_RIGHT, false, 1, 199},         {VK_HOME, true, 1, 0},
        {VK_ESCAPE, false, 0, -1},         // hides the cursor, the key stays unhandled
    };
    BYTE abKeys[256] = {};
    for (const Step& s : steps)
    {
        ::GetKeyboardState(abKeys);
        abKeys[VK_CONTROL] = s.bCtrl ? 0x80 : 0;
        ::SetKeyboardState(abKeys);
        EXPECT_EQ(s.nHandled, f.page->OnCursorKey(s.nKey, 0)) << s.nKey << " ctrl " << s.bCtrl;
        EXPECT_EQ(std::max(-1, s.nCursor), f.page->GetCursorIndex()) << s.nKey << " ctrl " << s.bCtrl;
    }
    abKeys[VK_CONTROL] = 0;
    ::SetKeyboardState(abKeys);
    for (int i = 0; i < 8; ++i)
        f.page->OnKey(VK_UP, 1, 0);
    EXPECT_EQ(7, f.page->GetZoomLevel());
    for (int i = 0; i < 9; ++i)
        f.page->OnKey(VK_DOWN, 1, 0);
    EXPECT_EQ(0, f.page->GetZoomLevel());
}

TEST(ShanghaiShenzhenPage, TwoIndexesTwoRequestsAndFourPanes)
{
    AddIndexMarkets();
    charttest::TestHost host;
    CCutSHSZIndex page(&host, Stock(0x1100, "1A0001"));
    ASSERT_TRUE(page.IsListReady());
    EXPECT_STREQ("1A0001", page.GetIndexEntry(0).GetCode());
    EXPECT_STREQ("2A01", page.GetIndexEntry(1).GetCode());
    CPtrArray packets;
    CDWordArray lengths;
    page.MakeRequests(3, packets, lengths, NULL);
    ASSERT_EQ(2, packets.GetSize());
    for (int i = 0; i < 2; ++i)
    {
        const BYTE* p = (const BYTE*)packets[i];
        EXPECT_EQ(0x0703, *(const WORD*)p);
        EXPECT_EQ(RequesterFieldOf(page.GetTrendFigure(i)), reinterpret_cast<const PacketHead*>(p)->lRequester);
        EXPECT_EQ(0, memcmp(p + 20, &page.GetIndexEntry(i).m_key, 8));
        delete[] (BYTE*)packets[i];
    }
    // 2/6, 1/6, 2/6 and the rest, 5-pixel bars under the upper three panes.
    const RECT rect = {0, 0, 800, 605};
    page.SetRect(&rect, &host);
    const int anBottoms[4] = {200, 300, 500, 605};
    CKqDrawObj* apPanes[4] = {page.GetTrendFigure(0), page.GetVolumeFigure(0), page.GetTrendFigure(1),
                              page.GetVolumeFigure(1)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(anBottoms[i], apPanes[i]->m_rect.bottom) << i;
        EXPECT_EQ(800, apPanes[i]->m_rect.right) << i;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Text(CRect(0, anBottoms[i], 800, anBottoms[i] + 5)), Text(page.GetBar(i)->m_rect)) << i;
    // Kept proportions follow the panes as they stand (a taller Shanghai
    // trend pane stays taller at double the height); a resize restores the shares.
    CRect rectTrend = page.GetTrendFigure(0)->m_rect;
    rectTrend.bottom = 300;
    page.GetTrendFigure(0)->Move(&rectTrend);
    const RECT rectDouble = {0, 0, 800, 1210};
    page.LayoutChildren(&rectDouble, &host, 1);
    EXPECT_EQ(600, page.GetTrendFigure(0)->m_rect.bottom);
    page.SetRect(&rectDouble, &host);
    EXPECT_EQ(2 * (1210 / 6), page.GetTrendFigure(0)->m_rect.bottom);
}

TEST(ShanghaiShenzhenPage, VolumesPerMinuteFromAnswersAndPushes)
{
    AddIndexMarkets();
    charttest::TestHost host;
    CCutSHSZIndex page(&host, Stock(0x1100, "1A0001"));
    const StockEntry& sz = page.GetIndexEntry(1);
    CommEventRecord event;
    // A falling cumulative volume counts as 0; a minute with volume but no value keeps the line.
    std::string str = Answer0703(*page.GetTrendFigure(1), sz.m_key, {{9860000, 100}, {0, 180}, {9870000, 150}});
    event = WholeEvent(str);
    page.OnQuoteData(&event, &host);
    const IndexSeries& s = page.GetSeries(1);
    ASSERT_EQ(3, s.m_nPointCount);
    EXPECT_EQ((std::vector<long>{100, 80, 0}), std::vector<long>(s.GetMinuteVolume(), s.GetMinuteVolume() + 3));
    EXPECT_EQ(9860000, s.GetPoints()[1].lPrice);
    EXPECT_EQ(0, page.GetSeries(0).m_nPointCount);   // the other index is untouched
    for (const PushedMinute& m : {PushedMinute{&sz, 2, 9875000, 200}, PushedMinute{&sz, 4, 9880000, 260}})
    {
        str = Push({m});
        event = WholeEvent(str);
        page.OnQuoteData(&event, &host);
    }
    ASSERT_EQ(5, s.m_nPointCount);
    EXPECT_EQ((std::vector<long>{100, 80, 20, 0, 60}), std::vector<long>(s.GetMinuteVolume(), s.GetMinuteVolume() + 5));
    EXPECT_EQ(9875000, s.GetPoints()[3].lPrice);
}

TEST(ShanghaiShenzhenPage, APageFileBuildsFiguresAndSeries)
{
    AddIndexMarkets();
    charttest::TestHost host;
    CCutSHSZIndex page(&host, Stock(0x1100, "1A0001"));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        page.Serialize(ar);
    }
    file.SeekToBegin();
    CCutSHSZIndex loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    ASSERT_TRUE(loaded.IsListReady());
    ASSERT_NE(nullptr, loaded.GetTrendFigure(1));
    EXPECT_STREQ("2A01", loaded.GetIndexEntry(1).GetCode());
    EXPECT_EQ(241, loaded.GetSeries(1).GetCapacity());
    // A page file without the indexes leaves the page empty: no figures asked for.
    CCutSHSZIndex blank;
    CMemFile empty;
    {
        CArchive ar(&empty, CArchive::store);
        blank.Serialize(ar);
    }
    empty.SeekToBegin();
    CCutSHSZIndex loadedBlank;
    {
        CArchive ar(&empty, CArchive::load);
        loadedBlank.Serialize(ar);
    }
    EXPECT_FALSE(loadedBlank.IsListReady());
    EXPECT_FALSE(loadedBlank.GetSeries(0).IsAllocated());
}
