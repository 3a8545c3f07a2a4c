// The trend page driven as a user drives it: page keys (sub-indicator cycle,
// multi-day Up and Down, Tab, Delete) and cursor keys, overlays (colours,
// the refusal of a fourth, renumbering, their answers and pushes), the days
// of multi-day mode (merge, trim, a repeated day), its title and axis
// labels, the figure-point limit, the text export and the information
// items marked on the minutes of the day.
#include "base/InfoConfig.h"
#include "base/OutDataDll.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/trend/DrawTOverlayTrend.h"
#include "chart/trend/DrawTVolume.h"
#include "support/TestFiles.h"
#include "tests/chart/trend/TrendTestSupport.h"
#include <gtest/gtest.h>
#include <fstream>
#include <memory>
#include <sstream>

// The program's own g_pfnTrendMessageBox, put back after a test replaced it.
static const TrendMessageBoxFn s_pfnProgramTrendMessageBox = g_pfnTrendMessageBox;

using namespace trendtest;

namespace {
// Text and caption of one message box the page asked for. They are copied into strings, so they
// stay readable after the call that passed them has returned.
struct Box
{
    std::string strText, strCaption;
};
// Shared by the tests in this program because the message box hook is a plain function pointer
// without a context; the fixture empties it at each start.
std::vector<Box> s_boxes;

// Stands in for the real message box: a modal box would stop the test run until someone closed it.
// IDOK lets the page carry on as if the user had confirmed.
int CaptureBox(HWND, LPCSTR lpszText, LPCSTR lpszCaption, UINT)
{
    s_boxes.push_back({lpszText, lpszCaption});
    return IDOK;
}

// Prepares the global state the pages lean on and puts it back afterwards. In a test the fixture
// has to be declared before its pages: locals are destroyed in reverse order, so the pages go
// while the host they were laid out on still exists.
struct PageFixture
{
    PageFixture()
    {
        AddMarkets();
        // The display settings are global, so their default items are set up once per process, by
        // the first fixture, and not again for each test.
        static bool s_bSettings = false;
        if (!s_bSettings)
            GetDisplaySettings()->InitDefaultItems();
        s_bSettings = true;
        s_boxes.clear();
        g_pfnTrendMessageBox = CaptureBox;
        // The selected overlay is static and outlives a page; a selection left over from another
        // test would otherwise meet the overlays of this one. The destructor clears it for the
        // same reason.
        CDrawTOverlayTrend::SetSelected(-1);
    }
    ~PageFixture()
    {
        g_pfnTrendMessageBox = s_pfnProgramTrendMessageBox;
        CDrawTOverlayTrend::SetSelected(-1);
    }
    // Makes a page and lays it out at 800 by 600, so that tests which turn points into pixels have
    // real panes to work with. The caller owns the page. The default code 48 is the state without
    // a sub-indicator.
    CCutStockTrend* Page(WORD wType, LPCSTR lpszCode, int nCode = 48, DWORD dwStyle = 0)
    {
        CCutStockTrend* pPage = NewPage(host, Stock(wType, lpszCode), nCode, dwStyle);
        const RECT rect = {0, 0, 800, 600};
        pPage->SetRect(&rect, &host);
        return pPage;
    }
    WindowHost host;
};

// Builds n minutes whose price climbs by one unit and whose running volume climbs by dwStep.
// Minutes(3, 10000) gives 10000/100, 10001/200 and 10002/300, so a price tells which minute it
// came from.
std::vector<Minute> Minutes(int n, long lFirst, DWORD dwStep = 100)
{
    std::vector<Minute> minutes;
    for (int i = 0; i < n; ++i)
        minutes.push_back({lFirst + i, dwStep * (i + 1)});
    return minutes;
}

// An index past the end gives an empty string, so a missing title shows up as a failed comparison
// and not as an access outside the array.
CString Title(const CCutStockTrend& page, int i)
{
    CStringArray texts;
    page.GetTitleTexts(texts);
    return i < texts.GetSize() ? texts[i] : CString();
}

// Calls the key handler directly, with no message queue in between, and passes on its result: 1
// when the page took the key, 0 when it did not.
int Key(CCutStockTrend& page, UINT nKey)
{
    return page.OnKeyDown(nKey, 1, 0, page.m_pView);
}

// A 0x0302 answer for an overlay figure.
std::string OverlayAnswer(const CCutStockTrend& page, const CKqBase& overlay, const std::vector<Minute>& minutes)
{
    // The packet is built as an answer for the page and then readdressed. The security in it
    // remains the page's own, so it is the requester field at offset 4 that leads the points to
    // the overlay.
    std::string str = TrendAnswer(page, *page.m_pStock, minutes);
    PutAt(str, 0, (WORD)0x0302);
    PutAt(str, 4, RequesterFieldOf(&overlay));
    return str;
}

std::string ReadFile(const CString& strPath)
{
    // Binary mode keeps the \r\n pairs as they are on disk, which the export test compares. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in((LPCSTR)strPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(TrendKeys, EndCyclesTheSubIndicatorOfAShareAndAFuture)
{
    PageFixture f;
    // The codes are listed in the order End must produce them from the state without a
    // sub-indicator. A future has one more stop, 51, ahead of the two it shares with a share; both
    // cycles close at 48.
    struct Case
    {
        WORD wType;
        LPCSTR lpszCode;
        std::vector<int> codes;
    } aCases[] = {
        {0x1101, "600000", {49, 50, 48}},
        {0x4501, "IF0001", {51, 49, 50, 48}},
    };
    for (const Case& c : aCases)
    {
        std::unique_ptr<CCutStockTrend> page(f.Page(c.wType, c.lpszCode));
        // Starting from a known state makes the first End land on the first code of the list.
        page->SetSubIndicator(TREND_SUB_NONE, 0);
        for (int nCode : c.codes)
        {
            EXPECT_EQ(1, Key(*page, VK_END)) << c.lpszCode;
            EXPECT_EQ(nCode, page->GetSubIndicator()) << c.lpszCode;
            // The low byte of the view's kind word carries the same code as the page.
            EXPECT_EQ(nCode, f.host.GetStockInfo()->lKindWord & 0xFF) << "the view's record follows";
        }
        // Home goes back the other way; '*' is End.
        EXPECT_EQ(1, Key(*page, VK_HOME));
        // After a full round the page is at 48 again, so one step back is 50, the last stop before
        // the wrap.
        EXPECT_EQ(TREND_SUB_VOLUME_RATIO, page->GetSubIndicator()) << c.lpszCode;
        EXPECT_EQ(1, Key(*page, VK_MULTIPLY));
        EXPECT_EQ(TREND_SUB_NONE, page->GetSubIndicator()) << c.lpszCode;
    }
}

TEST(TrendKeys, LeftAndRightMoveTheCursorWithinTheFilledPoints)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(5, 10000)));
    ASSERT_EQ(5, page->GetPointCount());
    // Without a cursor Left shows it on the last filled point.
    EXPECT_EQ(1, Key(*page, VK_LEFT));
    EXPECT_EQ(4, page->GetCursorIndex());
    EXPECT_EQ(1, Key(*page, VK_RIGHT));
    EXPECT_EQ(4, page->GetCursorIndex()) << "Right stops at the last filled point";
    EXPECT_EQ(1, Key(*page, VK_HOME));
    EXPECT_EQ(0, page->GetCursorIndex()) << "Home with the cursor: the first visible point";
    EXPECT_EQ(1, Key(*page, VK_LEFT));
    EXPECT_EQ(0, page->GetCursorIndex()) << "Left on point 0 stays there";
    EXPECT_EQ(1, Key(*page, VK_RIGHT));
    EXPECT_EQ(1, page->GetCursorIndex());
    // Esc hides the cursor; End then cycles the sub-indicator again.
    EXPECT_EQ(1, Key(*page, VK_ESCAPE));
    EXPECT_EQ(-1, page->GetCursorIndex());
    // The same key has two meanings: while a cursor is shown Home and End belong to the cursor,
    // and just without one do they change the sub-indicator.
    EXPECT_EQ(1, Key(*page, VK_END));
    EXPECT_EQ(TREND_SUB_BUY_SELL, page->GetSubIndicator());
}

TEST(TrendKeys, DownAndUpStepThroughMultiDayMode)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    EXPECT_STREQ("分时", Title(*page, 1));
    struct Step
    {
        UINT nKey;
        LPCSTR lpszTitle;
        bool bMultiDay;
    } aSteps[] = {
        {VK_DOWN, "最近2日分时", true},
        {VK_DOWN, "最近3日分时", true},
        {VK_UP, "最近2日分时", true},
        {VK_UP, "分时", false},
        {VK_DOWN, "最近2日分时", true},
    };
    for (const Step& s : aSteps)
    {
        EXPECT_EQ(1, Key(*page, s.nKey));
        EXPECT_STREQ(s.lpszTitle, Title(*page, 1));
        EXPECT_EQ(s.bMultiDay, page->IsStyle(TREND_STYLE_MULTI_DAY) != 0) << s.lpszTitle;
    }
    // "当日分时" leaves it; Down then starts at two days again.
    EXPECT_EQ(1, page->OnCommand(TREND_COMMAND_TODAY, 0));
    EXPECT_FALSE(page->IsStyle(TREND_STYLE_MULTI_DAY));
    EXPECT_EQ(1, Key(*page, VK_DOWN));
    EXPECT_STREQ("最近2日分时", Title(*page, 1));
}

// Several days are drawn without the value axes; back at today, by Up, by
// "当日分时" or by another security, the price and volume panes have their
// axes again as a page made for today has them.
TEST(TrendKeys, TodayAfterSeveralDaysHasItsValueAxesBack)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    // The painter flags of an untouched page are the reference. Each way back must restore them in
    // full, not just the axis bits.
    const DWORD dwTrend = page->GetTrendFigure()->GetPainter()->GetFlags();
    const DWORD dwVolume = page->GetVolumeFigure()->GetPainter()->GetFlags();
    ASSERT_EQ(0x50000u, dwTrend & 0x50000) << "a page of today has both value axes";
    struct Back
    {
        LPCSTR lpszHow;
        // The lambdas capture nothing, so they convert to plain function pointers; the page is
        // handed in as an argument.
        void (*pfnBack)(CCutStockTrend&);
    } aWays[] = {
        {"Up", [](CCutStockTrend& p) { EXPECT_EQ(1, Key(p, VK_UP)); }},
        {"当日分时", [](CCutStockTrend& p) { EXPECT_EQ(1, p.OnCommand(TREND_COMMAND_TODAY, 0)); }},
        {"another security", [](CCutStockTrend& p) { EXPECT_EQ(1, p.SetPageStock(Stock(0x1201, "000002"))); }},
    };
    // The same page goes through all three ways, so a flag lost in one round would also show up in
    // the next one.
    for (const Back& way : aWays)
    {
        EXPECT_EQ(1, Key(*page, VK_DOWN));
        ASSERT_TRUE(page->IsStyle(TREND_STYLE_MULTI_DAY));
        // The mask 0x50000 holds two bits, one for each value axis, and both have to be off while
        // several days are shown.
        EXPECT_EQ(0u, page->GetTrendFigure()->GetPainter()->GetFlags() & 0x50000) << way.lpszHow;
        way.pfnBack(*page);
        EXPECT_FALSE(page->IsStyle(TREND_STYLE_MULTI_DAY)) << way.lpszHow;
        EXPECT_EQ(dwTrend, page->GetTrendFigure()->GetPainter()->GetFlags()) << way.lpszHow;
        EXPECT_EQ(dwVolume, page->GetVolumeFigure()->GetPainter()->GetFlags()) << way.lpszHow;
    }
}

TEST(TrendKeys, TabSwitchesTickModeAndDropsOverlaysAndSubIndicator)
{
    PageFixture f;
    // The page starts with code 49, so that Tab has a sub-indicator to drop as well as an overlay.
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000", 49));
    ASSERT_EQ(TREND_SUB_BUY_SELL, page->GetSubIndicator());
    ASSERT_TRUE(page->AddOverlay(Stock(0x1201, "000002")) != NULL);
    EXPECT_EQ(1, Key(*page, VK_TAB));
    EXPECT_TRUE(page->IsStyle(TREND_STYLE_TICK));
    EXPECT_EQ(0, page->GetOverlayCount());
    EXPECT_EQ(TREND_SUB_NONE, page->GetSubIndicator());
    EXPECT_STREQ("TICK图", Title(*page, 1));
    // A result of 0 means the key was not taken; the sub-indicator cycle does not run in tick
    // mode.
    EXPECT_EQ(0, Key(*page, VK_END)) << "no sub-indicator in tick mode";
    EXPECT_EQ(1, Key(*page, VK_TAB));
    EXPECT_FALSE(page->IsStyle(TREND_STYLE_TICK));
}

TEST(TrendOverlays, ThreeTakeColourItemsSevenToNineAndAFourthIsRefused)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    // This refusal is silent: NULL comes back and no message is queued, unlike the refusal of a
    // fourth overlay below.
    EXPECT_TRUE(page->AddOverlay(page->m_pStock) == NULL) << "a security does not overlay itself";
    EXPECT_EQ(0, page->GetOverlayCount());
    EXPECT_TRUE(s_boxes.empty());
    StockEntry* apOthers[] = {Stock(0x1201, "000002"), Stock(0x1100, "1A0001"), Stock(0x2101, "00001")};
    for (int i = 0; i < 3; ++i)
    {
        const CDrawTOverlayTrend* pOverlay = page->AddOverlay(apOthers[i]);
        ASSERT_TRUE(pOverlay != NULL);
        EXPECT_EQ(i, pOverlay->m_lOverlayIndex);
        // The colour item follows from the overlay index: 7 + 0, 7 + 1 and 7 + 2. The comparison
        // is on the pointer, so the overlay must refer to the settings' own item and not to a
        // copy.
        EXPECT_EQ(GetDisplaySettings()->GetColorItem((short)(7 + i)), pOverlay->m_pColorItem);
    }
    ASSERT_EQ(3, page->GetOverlayCount());
    // All three places are taken, so the caller gets NULL and the user one message. Callers of
    // AddOverlay have to be ready for NULL.
    EXPECT_TRUE(page->AddOverlay(Stock(0x2301, "08001")) == NULL);
    EXPECT_EQ(3, page->GetOverlayCount());
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_EQ("超出最大叠加支数，不能再叠加！", s_boxes[0].strText);
    EXPECT_EQ("叠加提示", s_boxes[0].strCaption);
    // The legend names every overlay after the page's own items.
    EXPECT_STREQ("N000002", Title(*page, 4));
}

TEST(TrendOverlays, TwoAndAPendingOneRefuseAThird)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    ASSERT_TRUE(page->AddOverlay(Stock(0x1201, "000002")) != NULL);
    ASSERT_TRUE(page->AddOverlay(Stock(0x1100, "1A0001")) != NULL);
    // A pending security reserves a place: two overlays plus one pending make three, and a
    // different security is turned away with the message.
    page->SetPendingOverlay(Stock(0x2301, "08001"));
    EXPECT_TRUE(page->AddOverlay(Stock(0x2101, "00001")) == NULL);
    EXPECT_EQ(1u, s_boxes.size());
    // The reserved place is used by the pending security itself, so the count rises to 3 without a
    // second message.
    EXPECT_EQ(1, page->AddPendingOverlay()) << "the pending one itself is taken";
    EXPECT_EQ(3, page->GetOverlayCount());
}

TEST(TrendOverlays, DeletingTheSelectedOneRenumbersTheOthers)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    // Added as 0, 1, 2; the map keeps them by code: 000002, 00001, 1A0001.
    CDrawTOverlayTrend* a = page->AddOverlay(Stock(0x1201, "000002"));
    page->AddOverlay(Stock(0x1100, "1A0001"));
    CDrawTOverlayTrend* c = page->AddOverlay(Stock(0x2101, "00001"));
    // Index 1 means the second one added, 1A0001. By position in the map it would be 00001, so
    // this deletion would hit the wrong overlay if the two orders were mixed up.
    CDrawTOverlayTrend::SetSelected(1);
    EXPECT_EQ(1, page->OnCommand(TREND_COMMAND_DELETE_OVERLAY, 0));
    ASSERT_EQ(2, page->GetOverlayCount());
    // The two survivors close the gap: a keeps index 0, and c moves from 2 to 1 and takes colour
    // item 8 with it.
    EXPECT_EQ(a, page->GetOverlay(0));
    EXPECT_EQ(c, page->GetOverlay(1));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(i, page->GetOverlay(i)->m_lOverlayIndex);
        EXPECT_EQ(GetDisplaySettings()->GetColorItem((short)(7 + i)), page->GetOverlay(i)->m_pColorItem);
    }
    // The selection is an index, so after the renumbering a kept 1 would point at c; it is cleared
    // instead.
    EXPECT_EQ(-1, CDrawTOverlayTrend::GetSelected());
    // A change of the page's security drops an overlay of that security.
    StockEntry entry;
    // A separate copy of the entry is used, so the overlay has to be recognised by its security
    // and not by the address of the entry.
    entry.CopyFrom(Stock(0x2101, "00001"));
    page->SetPageStock(&entry);
    EXPECT_EQ(1, page->GetOverlayCount());
}

TEST(TrendOverlays, AnswersFillThemAndAPushMovesEveryLastPoint)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(3, 10000)));
    CDrawTOverlayTrend* a = page->AddOverlay(Stock(0x1201, "000002"));
    CDrawTOverlayTrend* b = page->AddOverlay(Stock(0x2101, "00001"));
    ASSERT_TRUE(a != NULL && b != NULL);
    // The overlays get different numbers of points, 4 and 2, so the push below reaches one past
    // its end and the other on its last point.
    Feed(*page, OverlayAnswer(*page, *a, Minutes(4, 20000)));
    Feed(*page, OverlayAnswer(*page, *b, Minutes(2, 50000)));
    ASSERT_EQ(4, a->m_lOverlayPointCount);
    ASSERT_EQ(2, b->m_lOverlayPointCount);
    EXPECT_EQ(20003, a->m_pOverlayPoints[3].lPrice);
    EXPECT_EQ(3, page->GetPointCount()) << "an overlay's answer leaves the page's points";
    // One push with a record of each overlay: each moves its own last point
    // (a to its minute 5 after filling the gap, b's minute 1 updates its last).
    std::string str(20, '\0');
    PutAt(str, 0, (WORD)0x0A01);
    // The number of records is at offset 16 of the 20-byte head; the records follow one after
    // another.
    PutAt(str, 16, (short)2);
    struct Record
    {
        StockEntry* pStock;
        WORD wMinute;
        long lPrice;
    } aRecords[] = {{a->m_pStock, 5, 20500}, {b->m_pStock, 1, 50900}};
    for (const Record& r : aRecords)
    {
        // The length of a record depends on the market type of its security, so each one is sized
        // for its own market; a wrong length would shift the records after it. Bytes that are not
        // set stay zero.
        std::string strRecord(32 + GetRealTimeBodySize(r.pStock->m_key.wMarketType), '\0');
        PutAt(strRecord, 0, r.pStock->m_key);
        PutAt(strRecord, 8, r.wMinute);
        PutAt(strRecord, 44, r.lPrice);
        PutAt(strRecord, 48, (DWORD)900);
        str += strRecord;
    }
    Feed(*page, str);
    // Overlay a held points 0 to 3. Minute 5 makes the count 6: point 4 repeats 20003 and point 5
    // takes the pushed price.
    ASSERT_EQ(6, a->m_lOverlayPointCount);
    EXPECT_EQ(20003, a->m_pOverlayPoints[4].lPrice) << "the gap repeats the last point";
    EXPECT_EQ(20500, a->m_pOverlayPoints[5].lPrice);
    // Minute 1 is already b's last point, so its price is replaced and the count stays at 2.
    ASSERT_EQ(2, b->m_lOverlayPointCount);
    EXPECT_EQ(50900, b->m_pOverlayPoints[1].lPrice);
}

TEST(TrendDays, FiveDaysToThreeCutsTwoDaysFromEveryArray)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    const int d = page->GetPointsPerDay();
    ASSERT_EQ(241, d);
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(3, 10000)));
    page->OnCommand(TREND_COMMAND_DAYS_BASE + 4, 0);   // "最近5日": four days before today
    ASSERT_EQ(4, page->GetExtraDays());
    const long alDates[] = {20240304, 20240229, 20240301, 20240228};   // answers in any order
    // The prices encode the date: day of month times 1000, plus the minute. 20240228 starts at
    // 28000 and 20240301 at 1000, so a point tells which day it belongs to.
    for (long lDate : alDates)
        Feed(*page, HistoryAnswer(0x0304, *page, *page->m_pStock, lDate, 9000, Minutes(d, lDate % 100 * 1000)));
    ASSERT_EQ(4, page->GetHeldDayCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(page->GetDayHolder(i)->lDate, page->GetDayHolder(i + 1)->lDate) << "ascending dates";
    // Four past days and today take 5 * 241 = 1205 places. The past days are full and today has
    // three points, so the count is 4 * 241 + 3 = 967.
    ASSERT_EQ(5 * d, page->GetPointCapacity());
    EXPECT_EQ(4 * d + 3, page->GetPointCount()) << "today's three points last";
    EXPECT_EQ(28000, page->GetPoints()[0].lPrice);
    EXPECT_EQ(10000, page->GetPoints()[4 * d].lPrice);
    EXPECT_STREQ("最近5日分时", Title(*page, 1));
    std::vector<long> prices, volumes, averages;
    // Keeps the last three of the five days, today's unfilled part included, to compare them after
    // the trim.
    for (int k = 2 * d; k < 5 * d; ++k)
    {
        prices.push_back(page->GetPoints()[k].lPrice);
        volumes.push_back(page->GetMinuteVolume()[k]);
        averages.push_back(page->GetAveragePrice()[k]);
    }
    // The two oldest days go, 2 * 241 = 482 places from the front. What was at index 482 must now
    // be at 0 in the price, volume and average arrays alike, or the three would no longer describe
    // the same minute.
    page->OnCommand(TREND_COMMAND_DAYS_BASE + 2, 0);   // "最近3日"
    ASSERT_EQ(2, page->GetHeldDayCount());
    EXPECT_EQ(20240301, page->GetDayHolder(0)->lDate);
    ASSERT_EQ(3 * d, page->GetPointCapacity());
    EXPECT_EQ(2 * d + 3, page->GetPointCount());
    for (int k = 0; k < 3 * d; ++k)
    {
        ASSERT_EQ(prices[k], page->GetPoints()[k].lPrice) << k;
        ASSERT_EQ(volumes[k], page->GetMinuteVolume()[k]) << k;
        ASSERT_EQ(averages[k], page->GetAveragePrice()[k]) << k;
    }
    EXPECT_STREQ("最近3日分时", Title(*page, 1));

    // A day already held takes the new header and nothing else.
    Feed(*page, HistoryAnswer(0x0304, *page, *page->m_pStock, 20240301, 9500, Minutes(d, 77000)));
    EXPECT_EQ(2, page->GetHeldDayCount());
    EXPECT_EQ(9500, page->GetDayHolder(0)->lPrevClose);
    EXPECT_EQ(9000, page->GetDayHolder(1)->lPrevClose);
    EXPECT_EQ(prices[0], page->GetPoints()[0].lPrice);
    EXPECT_EQ(2 * d + 3, page->GetPointCount());

    // Axis labels: month and day near the boundaries of past days, the
    // time on today.
    CString strOut, strText;
    // Index 0 is the first point of 1 March and gets a date, while index 120, in the middle of
    // that day, gets no label. Index 480 is close to the end of 4 March and shows that day.
    EXPECT_STREQ("03/01", page->FormatTimeLabel(strOut, 0, strText, 3));
    EXPECT_STREQ("", page->FormatTimeLabel(strOut, d / 2, strText, 3));
    EXPECT_STREQ("03/04", page->FormatTimeLabel(strOut, d + d - 2, strText, 3));
    EXPECT_STREQ("09:30", page->FormatTimeLabel(strOut, 2 * d - 1, strText, 3)) << "today's first point";
    // The last argument picks the form: with 1 a past point is given by date and time together, so
    // point 1 of 1 March reads 09:31.
    EXPECT_STREQ("03/01-09:31", page->FormatTimeLabel(strOut, 1, strText, 1));
    // Points beyond one day's 241 are not figure points, however long the arrays.
    POINT pt;
    EXPECT_EQ(1, page->GetFigurePoint(241, &pt, page->GetTrendFigure()));
    EXPECT_EQ(0, page->GetFigurePoint(242, &pt, page->GetTrendFigure()));
}

TEST(TrendDays, AShortDayDoesNotLandOnTheNextDaysPoints)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    const int d = page->GetPointsPerDay();
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(3, 10000)));
    page->OnCommand(TREND_COMMAND_DAYS_BASE + 2, 0);
    Feed(*page, HistoryAnswer(0x0304, *page, *page->m_pStock, 20240304, 9000, Minutes(d, 40000)));
    // The older day arrives second and has to go in front of the full one. It has just 5 points
    // but still takes a whole day of 241 places, so 4 March begins at index 241 and not at 5.
    Feed(*page, HistoryAnswer(0x0304, *page, *page->m_pStock, 20240301, 9000, Minutes(5, 30000)));
    ASSERT_EQ(3 * d, page->GetPointCapacity());
    EXPECT_EQ(30004, page->GetPoints()[4].lPrice);
    EXPECT_EQ(40000, page->GetPoints()[d].lPrice);
    EXPECT_EQ(10000, page->GetPoints()[2 * d].lPrice);
    // The count runs to the last filled point of today, 2 * 241 + 3 = 485, and so includes the
    // unfilled places of the short day.
    EXPECT_EQ(2 * d + 3, page->GetPointCount());
    // A damaged day (more points claimed than sent) changes nothing.
    std::string str = HistoryAnswer(0x0304, *page, *page->m_pStock, 20240229, 9000, Minutes(5, 1));
    // Offset 136 holds the number of points: the packet now claims 400 while carrying 5.
    PutAt(str, 136, (short)400);
    Feed(*page, str);
    EXPECT_EQ(2, page->GetHeldDayCount());
}

TEST(TrendExport, TextTableOfThePointsInBothTextModes)
{
    PageFixture f;
    const CString strDir = GetSysPath(SYSPATH_SETTING);
    const CString strFile = strDir + "trend-export.txt";
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    ::DeleteFileA(strFile);
    // Mode 0 writes label and value together with a colon; mode 1, used further down, puts a tab
    // between them so that they land in separate columns.
    EXPECT_EQ(1, page->ExportToFile(strFile, 0, NULL));
    EXPECT_EQ("股票名称:N600000\t股票代码:600000\r\n\r\n时间\t最新价\t涨跌幅\t均价\t量\t\r\n", ReadFile(strFile))
        << "no points: the header lines only";
    // Two points: one below the previous close (10000), shares in lots.
    Feed(*page, TrendAnswer(*page, *page->m_pStock, {{9950, 30000}, {10020, 50000}}));
    EXPECT_EQ(1, page->ExportToFile(strFile, 1, NULL));
    const std::string strText = ReadFile(strFile);
    EXPECT_EQ(0u, strText.find("股票名称:\tN600000\t股票代码:\t600000\r\n\r\n"));
    std::vector<std::string> lines;
    // Just text ended by \r\n becomes a line; an unfinished rest would be left out. The count of
    // five therefore also shows that the last row has its line end.
    for (size_t nAt = 0, nEnd; (nEnd = strText.find("\r\n", nAt)) != std::string::npos; nAt = nEnd + 2)
        lines.push_back(strText.substr(nAt, nEnd - nAt));
    ASSERT_EQ(5u, lines.size());
    // The change is written as a distance without a sign: 9.95 against a close of 10.00 gives
    // 0.05.
    EXPECT_EQ("03050930\t9.95\t0.05\t9.95\t300\t", lines[3]);
    // The average is weighted by volume: (9.95 * 30000 + 10.02 * 20000) / 50000 = 9.978, rounded
    // to 9.98.
    EXPECT_EQ("03050931\t10.02\t0.02\t9.98\t200\t", lines[4]);
    // An index's volume is not divided.
    std::unique_ptr<CCutStockTrend> index(f.Page(0x1100, "1A0001"));
    Feed(*index, TrendAnswer(*index, *index->m_pStock, {{3000000, 30000}}));
    EXPECT_EQ(1, index->ExportToFile(strFile, 0, NULL));
    EXPECT_NE(std::string::npos, ReadFile(strFile).find("\t30000\t\r\n"));
    // The successful exports have been silent, so the single message counted below belongs to the
    // failed one.
    EXPECT_TRUE(s_boxes.empty());
    // A file that cannot be made: "保存失败", nothing created.
    const CString strBad = strDir + "no-such-folder\\trend.txt";
    EXPECT_EQ(0, page->ExportToFile(strBad, 0, NULL));
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_EQ("保存失败", s_boxes[0].strText);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strBad));
    ::DeleteFileA(strFile);
}

TEST(TrendCursor, PixelToPointToPixelGivesTheDaysPointsBack)
{
    PageFixture f;
    // The widths give columns of different, mostly fractional size, so that an error in rounding
    // between pixel and point shows up in at least one of them.
    for (int nWidth : {800, 640, 1601})
    {
        std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
        const RECT rect = {0, 0, nWidth, 600};
        page->SetRect(&rect, &f.host);
        Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(241, 9900)));
        CDrawTStockTrend* pFigure = page->GetTrendFigure();
        // The first and last points and their neighbours are included because a rounding error
        // would run over the edge of the day there.
        for (int i : {0, 1, 120, 239, 240})
        {
            const double dPrice = page->GetPoints()[i].lPrice;
            const POINT pt = pFigure->ValueToPoint(dPrice, i);
            const FigureDataPoint back = pFigure->PointToValue(pt.x, pt.y);
            EXPECT_EQ(i, (int)back.x) << "width " << nWidth << " pixel " << pt.x;
            const POINT again = pFigure->ValueToPoint(back.y, (int)back.x);
            EXPECT_EQ(pt.x, again.x) << "width " << nWidth << " point " << i;
            // A pixel covers a range of prices, so the height may differ by one after the round
            // trip; the column may not.
            EXPECT_NEAR(pt.y, again.y, 1) << "width " << nWidth << " point " << i;
        }
    }
}

TEST(TrendOverlays, AHandedOverSecurityBecomesAnOverlayOutsideMultiDayMode)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    StockEntry chosen;
    chosen.CopyFrom(Stock(0x1201, "000002"));
    // The same security is offered under another kind first, which shows that it is the kind that
    // decides.
    EXPECT_EQ(0, page->DropIndicator(14, &chosen)) << "only kind 13 is a security";
    EXPECT_EQ(1, page->DropIndicator(13, &chosen));
    ASSERT_EQ(1, page->GetOverlayCount());
    EXPECT_EQ(Stock(0x1201, "000002")->m_key.wMarketType, page->GetOverlay(0)->m_pStock->m_key.wMarketType);
    // Base + 1 means one day before today, so this shows two days.
    page->OnCommand(TREND_COMMAND_DAYS_BASE + 1, 0);
    EXPECT_EQ(0, page->GetOverlayCount()) << "multi-day mode drops the overlays";
    EXPECT_EQ(0, page->DropIndicator(13, &chosen)) << "and takes none";
}

TEST(TrendOverlays, TheCommonScaleHoldsThePageAndItsOverlays)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, {{10100, 100}, {10200, 200}}, 0, 10200, 10000));
    // Read by value now, because the ratio behind the pointer changes once the page shares its
    // scale with an overlay.
    const double dOwnStep = *page->AxisRatio();
    CDrawTOverlayTrend* pIndex = page->AddOverlay(Stock(0x1100, "1A0001"));
    ASSERT_TRUE(pIndex != NULL);
    Feed(*page, OverlayAnswer(*page, *pIndex, {{3030000, 100}, {3060000, 200}}));
    // The page's trend is sent again after the overlay's, so that the scale is worked out with the
    // points of both in place.
    Feed(*page, TrendAnswer(*page, *page->m_pStock, {{10100, 100}, {10200, 200}}, 0, 10200, 10000));
    // The page moves 2%, the index 2%: the common ratio is a few percent,
    // not the page's own price step.
    EXPECT_GT(*page->AxisRatio(), 0.019) << "own step was " << dOwnStep;
    EXPECT_LT(*page->AxisRatio(), 0.05) << "own step was " << dOwnStep;
}

TEST(TrendDataWindow, LinesOfAPointByKindOfSecurity)
{
    PageFixture f;
    // The layout number returned and the number of lines both depend on the kind of security, so a
    // caller cannot assume a fixed position for a line.
    struct Case
    {
        WORD wType;
        LPCSTR lpszCode;
        long lPrice;
        int nLayout;
        size_t nLines;
    } aCases[] = {
        {0x4501, "IF0001", 3510000, 258, 7},   // date, time, price, change, average, volume, open interest
        {0x1101, "600000", 10100, 2, 6},
        {0x1100, "1A0001", 3010000, 1, 4},
    };
    for (const Case& c : aCases)
    {
        std::unique_ptr<CCutStockTrend> page(f.Page(c.wType, c.lpszCode));
        Feed(*page, TrendAnswer(*page, *page->m_pStock, {{c.lPrice, 100}, {c.lPrice + 10, 300}}));
        CStringArray lines;
        EXPECT_EQ(c.nLayout, page->GetPointDataLines(1, lines)) << c.lpszCode;
        ASSERT_EQ(c.nLines, (size_t)lines.GetSize()) << c.lpszCode;
        // Point 0 is 09:30, so point 1 is 09:31. The index, with four lines, starts with the time;
        // the others have the date ahead of it.
        EXPECT_STREQ("+09:31", lines[c.nLines == 4 ? 0 : 1]) << c.lpszCode;
    }
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    CStringArray lines;
    // Both ends of the valid range are tried from outside: -1, and the capacity itself, which is
    // one past the last index.
    EXPECT_EQ(0, page->GetPointDataLines(-1, lines));
    EXPECT_EQ(0, page->GetPointDataLines(page->GetPointCapacity(), lines));
}

TEST(TrendMenus, CheckMarksFollowTheSubIndicatorAndTheDays)
{
    PageFixture f;
    struct Case
    {
        WORD wType;
        LPCSTR lpszCode;
        int nCode;
        int nDays;          // "最近%d日" command offset, 0 today
        UINT nChecked;      // of 28403..28406
        UINT nDayChecked;   // of 29858..29947, 0 none
        bool bOpenInterestItem;
    } aCases[] = {
        {0x1101, "600000", 49, 0, 28405, 0, false},
        {0x1101, "600000", 50, 2, 28404, 29938, false},
        {0x4501, "IF0001", 51, 0, 28406, 0, true},
    };
    for (const Case& c : aCases)
    {
        std::unique_ptr<CCutStockTrend> page(f.Page(c.wType, c.lpszCode));
        page->SetSubIndicator(c.nCode, 0);
        // With nDays 0 the page stays at today and none of the day items may be checked. With 2
        // the command is 29938, whose own item must carry the mark.
        if (c.nDays > 0)
            page->OnCommand(TREND_COMMAND_DAYS_BASE + c.nDays, 0);
        CMenu menu;
        menu.CreatePopupMenu();
        for (UINT n = 28403; n <= 28406; n++)
            menu.AppendMenu(MF_STRING, n, "x");
        menu.AppendMenu(MF_STRING, TREND_COMMAND_TODAY, "当日分时");
        for (UINT n = 29937; n <= 29945; n++)
            menu.AppendMenu(MF_STRING, n, "d");
        page->CheckMenuItems(&menu);
        // GetMenuState gives -1 for an item that is not in the menu: the open interest item is
        // taken out for a share and left in for a future.
        EXPECT_EQ(c.bOpenInterestItem, ::GetMenuState(menu.m_hMenu, 28406, MF_BYCOMMAND) != (UINT)-1) << c.lpszCode;
        for (UINT n = 28403; n <= 28406; n++)
            if (::GetMenuState(menu.m_hMenu, n, MF_BYCOMMAND) != (UINT)-1)
            {
                EXPECT_EQ(n == c.nChecked, (::GetMenuState(menu.m_hMenu, n, MF_BYCOMMAND) & MF_CHECKED) != 0)
                    << c.lpszCode << " " << n;
            }
        for (UINT n = 29937; n <= 29945; n++)
            EXPECT_EQ(n == c.nDayChecked, (::GetMenuState(menu.m_hMenu, n, MF_BYCOMMAND) & MF_CHECKED) != 0) << n;
        EXPECT_EQ(0, page->IsPageCommandEnabled(TREND_COMMAND_DELETE_OVERLAY)) << "no overlay to delete";
    }
}

TEST(TrendCursor, StockAndPriceUnderTheMouseKeepTheDecimals)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, {{10000, 100}, {10160, 300}}));
    CDrawTStockTrend* pFigure = page->GetTrendFigure();
    const POINT pt = pFigure->ValueToPoint(10160.0, 1);
    TrendStockPrice record;
    ASSERT_EQ(1, page->GetStockAndPriceAt(pt, &record));
    EXPECT_EQ(0, record.lZero);
    EXPECT_EQ(0, memcmp(record.abStock, &page->m_pStock->m_key, sizeof(StockKey)));
    // The record holds the security's key in its first 8 bytes and the name after it.
    EXPECT_EQ(0, memcmp(record.abStock + 8, "N600000", 7));
    // 10160 at unit 1000 is 10.16; a division in whole numbers on the way would lose the decimals.
    EXPECT_FLOAT_EQ(10.16f, record.fPrice) << "the exact price, not 10";
    // Beyond the filled points nothing is written.
    const POINT later = pFigure->ValueToPoint(10160.0, 100);
    record.lZero = 77;
    EXPECT_EQ(0, page->GetStockAndPriceAt(later, &record));
    EXPECT_EQ(77, record.lZero);
}

TEST(TrendInterval, StatisticsOfARangeAndNoneForAnEmptyOrReversedOne)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, {{10000, 100}, {10300, 300}, {9900, 600}, {10100, 1000}}));
    TrendIntervalRecord record = {};
    record.lFirstDate = record.lLastDate = 20240305;
    // Times are hours and minutes as one number: 931 to 933 are the points 1 to 3, both ends
    // included, which makes a count of 3.
    record.lFirstTime = 931;
    record.lLastTime = 933;
    ASSERT_EQ(1, page->FillIntervalStatistics(&record));
    EXPECT_EQ(3, record.lCount);
    EXPECT_EQ(10300, record.lFirstPrice);
    EXPECT_EQ(10300, record.lHigh);
    EXPECT_EQ(9900, record.lLow);
    EXPECT_EQ(10100, record.lLastPrice);
    // The price before the range is that of point 0, the last one outside it.
    EXPECT_EQ(10000, record.lPriceBefore);
    // The volumes are differences of the running totals: 300 - 100, 600 - 300 and 1000 - 600,
    // together 900.
    EXPECT_DOUBLE_EQ(200.0 + 300.0 + 400.0, record.dVolume);
    // The high is at 09:31 and the low at 09:32, and the two moments are kept in seconds.
    EXPECT_EQ(record.lLowAt - record.lHighAt, 60) << "a minute apart";
    EXPECT_EQ(0, memcmp(&record.key, &page->m_pStock->m_key, sizeof(StockKey)));
    struct Range
    {
        long lFirst, lLast;
    } aRefused[] = {{933, 931}, {1000, 1030}, {1400, 1500}};   // reversed, unfilled, unfilled
    for (const Range& r : aRefused)
    {
        TrendIntervalRecord none = {};
        none.lFirstDate = none.lLastDate = 20240305;
        none.lFirstTime = r.lFirst;
        none.lLastTime = r.lLast;
        none.lCount = 77;
        EXPECT_EQ(0, page->FillIntervalStatistics(&none)) << r.lFirst << "-" << r.lLast;
        EXPECT_EQ(77, none.lCount);
    }
    std::unique_ptr<CCutStockTrend> empty(f.Page(0x1101, "600000"));
    TrendIntervalRecord nothing = {};
    nothing.lFirstDate = nothing.lLastDate = -1;
    EXPECT_EQ(0, empty->FillIntervalStatistics(&nothing)) << "a page without points";
}

namespace {
// An intraday information index (0x0502) of the page's security: the
// 420-byte head with the source text, then 256-byte records.
std::string InfoIndexAnswer(const CCutStockTrend& page, const std::vector<InfoIndexRecord>& records)
{
    // The head is padded to 420 bytes; the source text goes to offset 32 with its terminator, and
    // the length of the records in bytes, not their number, to 416. Their parts are separated by
    // semicolons: the path pattern is the first and the ini file the last.
    std::string str = Head(0x0502, page, *page.m_pStock, 0);
    str.resize(420, '\0');
    const char szSource[] = "%s分时资讯路径;P1;600000;infopath.ini";
    memcpy(&str[32], szSource, sizeof(szSource));
    PutAt(str, 416, (long)(records.size() * sizeof(InfoIndexRecord)));
    for (const InfoIndexRecord& r : records)
        str.append((const char*)&r, sizeof(r));
    return str;
}

// The record is zeroed first, so a shorter title is terminated. strnlen keeps a long one within
// the field, which then has no terminator.
InfoIndexRecord InfoItem(long lDate, long lTime, const char* pszTitle)
{
    InfoIndexRecord r = {};
    r.lDate = lDate;
    r.lSecondId = lTime;
    memcpy(r.szTitle, pszTitle, strnlen(pszTitle, sizeof(r.szTitle)));
    return r;
}
} // namespace

// Two items at 10:00 (minute 30) and three at 11:05 (minute 95) of the
// day mark those points only; an item of another date marks nothing. The
// marked minute lists its items numbered; a later day's answer of the page
// marks the points again.
TEST(TrendInfoMine, TheDaysItemsMarkTheirMinutes)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(120, 10000)));
    // Minutes are counted from 09:30: 10:00 is 30 and 11:05 is 95. The item of the day before
    // stands at 13:30, which on this day would be minute 150.
    const std::string strIndex =
        InfoIndexAnswer(*page, {InfoItem(20240305, 100000, "甲"), InfoItem(20240305, 100000, "乙"),
                                InfoItem(20240305, 110500, "丙"), InfoItem(20240305, 110500, "丁"),
                                InfoItem(20240305, 110500, "戊"), InfoItem(20240304, 133000, "昨日")});
    Feed(*page, strIndex);
    std::vector<int> marked;
    // The search covers the whole capacity and not just the 120 filled points, so a wrong mark at
    // minute 150 would be found too.
    for (int k = 0; k < page->GetPointCapacity(); ++k)
        if ((page->GetPoints()[k].nFlags & 1) != 0)
            marked.push_back(k);
    EXPECT_EQ((std::vector<int>{30, 95}), marked);
    CStringArray lines;
    EXPECT_EQ(3, page->GetInfoMineLines(95, lines));
    EXPECT_EQ((std::vector<std::string>{"1、丙", "2、丁", "3、戊"}),
              (std::vector<std::string>{(LPCSTR)lines[0], (LPCSTR)lines[1], (LPCSTR)lines[2]}));
    EXPECT_EQ(2, page->GetInfoMineLines(30, lines));
    EXPECT_EQ(0, page->GetInfoMineLines(94, lines));
    EXPECT_EQ(0, page->GetInfoMineLines(-1, lines));
    EXPECT_EQ(0, page->GetInfoMineLines(page->GetPointCapacity(), lines));

    // The day's trend again: the marks stay with their minutes.
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(120, 10000)));
    EXPECT_EQ(1, page->GetPoints()[95].nFlags & 1);
    EXPECT_EQ(0, page->GetPoints()[96].nFlags & 1);

    // The pixels of the price pane: a click two points left of minute 95
    // opens its first item in the information browser; resting there shows
    // its three lines.
    struct Browsed
    {
        std::string strPattern, strTitle, strIni;
        const CPtrArray* pGroups;
    };
    // Static, because a lambda without captures, as the function pointer requires, can reach just
    // static data. It is emptied here for a repeated run in the same process.
    static std::vector<Browsed> s_browsed;
    s_browsed.clear();
    g_pfnShowInfoDataBrowse = [](CWnd*, LPCSTR lpszPattern, const InfoIndexRecord* pItem, StockEntry*,
                                 const CPtrArray* pGroups, LPCSTR lpszIni) {
        s_browsed.push_back({lpszPattern, pItem->szTitle, lpszIni, pGroups});
        return 1;
    };
    // Gives the pixel of minute k at the price 10000, the first price of the day and so inside the
    // price pane.
    auto pixel = [&](int k) { return page->GetTrendFigure()->ValueToPoint(10000.0, k); };
    EXPECT_EQ(1, page->ShowInfoMine(pixel(93)));
    ASSERT_EQ(1u, s_browsed.size());
    EXPECT_EQ("%s分时资讯路径", s_browsed[0].strPattern);
    EXPECT_EQ("丙", s_browsed[0].strTitle);
    EXPECT_EQ("infopath.ini", s_browsed[0].strIni);
    // The browser receives the address of the page's own groups and not a copy, so they have to
    // stay alive while it uses them.
    EXPECT_EQ(&page->GetInfoMine(), s_browsed[0].pGroups);
    EXPECT_EQ("1、丙\r\n2、丁\r\n3、戊", std::string((LPCSTR)page->GetInfoMineText(pixel(95))));
    // Minute 32 is two points to the right of 30, so the search works on both sides of a mark.
    EXPECT_EQ("1、甲\r\n2、乙", std::string((LPCSTR)page->GetInfoMineText(pixel(32))));
    // Nothing within three points, or outside the price pane.
    EXPECT_EQ("", std::string((LPCSTR)page->GetInfoMineText(pixel(60))));
    EXPECT_EQ(0, page->ShowInfoMine(pixel(60)));
    EXPECT_EQ(0, page->ShowInfoMine(POINT{-5, -5}));
    EXPECT_EQ(1u, s_browsed.size());
    // The hook is global; left in place, it would go on catching calls made by later tests.
    g_pfnShowInfoDataBrowse = NULL;

    // Another security's index, or one of another kind, changes nothing.
    std::string strOther = strIndex;
    // The security's key is at offset 8 of the packet; everything else is the index accepted
    // above.
    PutAt(strOther, 8, Stock(0x1200, "000002")->m_key);
    Feed(*page, strOther);
    std::string strF10 = strIndex;
    // The new source text is shorter than the old one. The sizeof copies its terminator along, so
    // the end of the old text does not remain readable behind it.
    memcpy(&strF10[32], "%sF10资讯路径;P1;600000;infopath.ini", sizeof("%sF10资讯路径;P1;600000;infopath.ini"));
    Feed(*page, strF10);
    EXPECT_EQ(3, page->GetInfoMineLines(95, lines));
}

namespace {
// A pushed information index (0x1103) of the page's security: the head of
// the latest request, then 256-byte records.
std::string InfoPush(const CCutStockTrend& page, const std::vector<InfoIndexRecord>& records)
{
    // Here the head carries the number of records, unlike the 0x0502 answer, which gives a length
    // in bytes.
    std::string str = Head(0x1103, page, *page.m_pStock, (short)records.size());
    for (const InfoIndexRecord& r : records)
        str.append((const char*)&r, sizeof(r));
    return str;
}

// Bit 0 of a point's flags is the mark. The whole capacity is searched, so marks beyond the filled
// points count as well.
std::vector<int> MarkedPoints(const CCutStockTrend& page)
{
    std::vector<int> marked;
    for (int k = 0; k < page.GetPointCapacity(); ++k)
        if ((page.GetPoints()[k].nFlags & 1) != 0)
            marked.push_back(k);
    return marked;
}
} // namespace

// The information DLL turns a pushed index into item groups by minute: they
// replace the held items and mark their minutes. A cut packet, one of an
// older request, a page in multi-day mode or a missing DLL change nothing.
TEST(TrendInfoMine, APushedIndexMarksItsMinutesThroughTheInformationDll)
{
    PageFixture f;
    // Drops a loader kept from an earlier test, so that the DLL is looked up on disk again and
    // moving the file has an effect.
    ReleaseInfoDllLoader();
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(200, 10000)));
    // One held item at minute 30 is the state that every refused push below must leave untouched.
    Feed(*page, InfoIndexAnswer(*page, {InfoItem(20240305, 100000, "甲")}));
    ASSERT_EQ((std::vector<int>{30}), MarkedPoints(*page));

    // Three items share minute 95, as 11:05:10 and 11:05:59 count as 11:05, and one of another
    // minute stands between them, so grouping cannot rely on neighbours. 13:30 is minute 150: the
    // midday break is not counted, 13:00 being 120.
    const std::vector<InfoIndexRecord> pushed = {InfoItem(20240305, 110500, "丙"), InfoItem(20240305, 133000, "推送"),
                                                 InfoItem(20240305, 110510, "丁"), InfoItem(20240305, 110559, "戊")};
    // Without the DLL beside the program nothing changes.
    const std::string strDll = testsupport::ModuleFolder() + "infoDll.dll";
    const std::string strAway = strDll + ".away";
    ASSERT_TRUE(MoveFileA(strDll.c_str(), strAway.c_str()));
    EXPECT_EQ(0, page->OnInfoPush(nullptr, nullptr));
    Feed(*page, InfoPush(*page, pushed));
    EXPECT_EQ((std::vector<int>{30}), MarkedPoints(*page)) << "no DLL";
    // The loader is released once more before the DLL returns, so that the failed attempt is not
    // remembered and the pushes below can find it.
    ReleaseInfoDllLoader();
    ASSERT_TRUE(MoveFileA(strAway.c_str(), strDll.c_str()));

    CStringArray lines;
    struct Refused
    {
        const char* pszWhat;
        std::string strPacket;
        DWORD dwStyle;
    };
    std::string strCut = InfoPush(*page, pushed);
    // One byte less than the records announced in the head need.
    strCut.resize(strCut.size() - 1);
    std::string strOlder = InfoPush(*page, pushed);
    // Lowering byte 2 makes the head differ from the page's latest request, so the push counts as
    // an old one.
    strOlder[2] = (char)(strOlder[2] - 1);
    std::string strOther = InfoPush(*page, pushed);
    PutAt(strOther, 8, Stock(0x1200, "000002")->m_key);
    // The first three cases damage or readdress the packet and add no style. The last sends an
    // intact packet, so there the refusal can come from the page's style alone.
    for (const Refused& r : {Refused{"a cut packet", strCut, 0}, Refused{"an older request's", strOlder, 0},
                             Refused{"another security's", strOther, 0},
                             Refused{"a page of a held date", InfoPush(*page, pushed), TREND_STYLE_HELD_DATE}})
    {
        page->AddStyle(r.dwStyle);
        Feed(*page, r.strPacket);
        // The style is taken off again before the check, so that the page is an ordinary one for
        // the whole push at the end.
        page->RemoveStyle(r.dwStyle);
        EXPECT_EQ((std::vector<int>{30}), MarkedPoints(*page)) << r.pszWhat;
        EXPECT_EQ(1, page->GetInfoMineLines(30, lines)) << r.pszWhat;
    }

    // The whole push replaces the items: minutes 95 and 150 are marked, 30
    // no longer; minute 95 lists its three items in the order they came.
    Feed(*page, InfoPush(*page, pushed));
    EXPECT_EQ((std::vector<int>{95, 150}), MarkedPoints(*page));
    ASSERT_EQ(3, page->GetInfoMineLines(95, lines));
    EXPECT_EQ("1、丙", std::string((LPCSTR)lines[0]));
    EXPECT_EQ("3、戊", std::string((LPCSTR)lines[2]));
    EXPECT_EQ(1, page->GetInfoMineLines(150, lines));
    EXPECT_EQ("1、推送", std::string((LPCSTR)lines[0]));
}

// Laying the page out again keeping proportions keeps the third pane's
// share: the price, volume and buy/sell panes stay about 1/2, 1/4 and 1/4
// of the height; a change of panes starts from those shares.
TEST(TrendLayout, AThirdPaneKeepsItsShareWhenLaidOutAgain)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000", 48));
    const RECT rect = {0, 0, 800, 600};
    page->LayoutChildren(&rect, &f.host, 1);
    page->SetSubIndicator(49, 0);
    // Laid out several times with the same rectangle: a share that is rounded or redistributed
    // each time would drift away from 300 and 150 with every round.
    for (int i = 0; i < 3; ++i)
    {
        page->LayoutChildren(&rect, &f.host, 1);
        const CKqBase* pSub = page->GetBottomFigure();
        ASSERT_EQ((const CKqBase*)page->GetBuySellFigure(), pSub);
        EXPECT_NEAR(300, page->GetTrendFigure()->m_rect.bottom - page->GetTrendFigure()->m_rect.top, 3) << i;
        EXPECT_NEAR(150, pSub->m_rect.bottom - pSub->m_rect.top, 3) << i;
    }
    page->SetSubIndicator(48, 0);
    page->LayoutChildren(&rect, &f.host, 1);
    // With the third pane gone the price pane has two thirds of the 600 pixels and the volume pane
    // the rest.
    EXPECT_NEAR(400, page->GetTrendFigure()->m_rect.bottom - page->GetTrendFigure()->m_rect.top, 3);
}

// The pixel of a point is where the figure drew it, at every point of the
// day: the points span the drawing area inside the axis margins, so the
// mouse over a drawn point (and the time label under it) names that point
// or, at a column's edge, its neighbour; never a point some minutes away.
TEST(TrendCursor, APointsPixelIsWhereItIsDrawn)
{
    PageFixture f;
    for (int nWidth : {800, 1601})
    {
        std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
        const RECT rect = {0, 0, nWidth, 600};
        page->SetRect(&rect, &f.host);
        Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(241, 9900)));
        CDrawTStockTrend* pFigure = page->GetTrendFigure();
        // Without a margin on the left, leaving the margins out of the conversion would go
        // unnoticed, so the test insists on one.
        ASSERT_GT(pFigure->GetPainter()->GetMargins().left, 0) << "a pane with a value axis";
        // The width of one column in pixels, averaged over the 240 steps between the first and
        // last point. It is the tolerance for the distance between drawn position and computed
        // pixel.
        const double dStep = (double)(pFigure->GetBarX(240) - pFigure->GetBarX(0)) / 240.0;
        for (int i : {0, 30, 95, 120, 200, 240})
        {
            const POINT pt = pFigure->ValueToPoint((double)page->GetPoints()[i].lPrice, i);
            EXPECT_LE(std::abs((double)pFigure->GetBarX(i) - (double)pt.x), dStep)
                << "width " << nWidth << " point " << i;
            // The drawn position is fractional and the mouse works in whole pixels. Adding 0.5
            // rounds it, which at a column's edge can land on the neighbour, hence the tolerance
            // of one point.
            const int nBack = (int)pFigure->PointToValue((int)(pFigure->GetBarX(i) + 0.5), pt.y).x;
            EXPECT_LE(std::abs(nBack - i), 1) << "width " << nWidth << " point " << i;
        }
    }
}

// The information tip armed over a marked minute runs its timer on the
// view's window; the timer ends with the page.
TEST(TrendInfoMine, TheTipsTimerEndsWithThePage)
{
    PageFixture f;
    std::unique_ptr<CCutStockTrend> page(f.Page(0x1101, "600000"));
    Feed(*page, TrendAnswer(*page, *page->m_pStock, Minutes(120, 10000)));
    Feed(*page, InfoIndexAnswer(*page, {InfoItem(20240305, 110500, "丙")}));
    const POINT pt = page->GetTrendFigure()->ValueToPoint(10000.0, 95);
    // Minute 95 is marked, so moving the mouse over it arms the tip.
    EXPECT_EQ(1, page->OnMouseMove(0, pt.x, pt.y, 0));
    CDrawCursorLabel* pTip = page->GetInfoTip();
    ASSERT_NE(nullptr, pTip);
    EXPECT_EQ(1, pTip->GetTimerStep());
    // The timer's id is the tip's address. It is saved as a number beforehand because the tip must
    // not be used once the page is gone.
    const UINT_PTR nTimer = (UINT_PTR)pTip;
    // The page is destroyed here while the host lives on, so the view's window still exists and
    // could hold a forgotten timer.
    page.reset();
    // KillTimer fails when the window has no timer of that id, which is the result wanted here.
    EXPECT_FALSE(::KillTimer(f.host.m_hWnd, nTimer)) << "no timer left on the view's window";
}
