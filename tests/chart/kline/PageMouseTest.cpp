// The K-line page and the mouse: the information window's lines of the
// cursor bar, clicks that toggle the cross-hair or open a marked bar's
// after-hours item, the smart tip of a pane title and the date strip's
// cursor.
#include "KLineTestSupport.h"
#include "base/AddressField.h"
#include "base/InfoConfig.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineCursorInfo.h"
#include "chart/pageview/CutPageBox.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "market/PimMain.h"
#include <memory>
#include <string>

using namespace klinetest;

namespace {

// A bar with prices in thousandths: 10.00 open, 10.50 high, 9.80 low and 10.20 close. Against a
// previous close of 10000 the change is 200/10000 = 2.00% and the amplitude 700/10000 = 7.00%. A
// previous close of 0 stands for bar 0, which has no bar before it.
CursorBarRecord Bar(long lPrevClose, double dVolume = 1234567.0, long lAmount = 50)
{
    CursorBarRecord bar;
    bar.dwTime = 20240305;
    bar.lOpen = 10000;
    bar.lHigh = 10500;
    bar.lLow = 9800;
    bar.lClose = 10200;
    bar.lAmount = lAmount;
    bar.dVolume = dVolume;
    bar.lExtra = 0;
    bar.lPrevClose = lPrevClose;
    return bar;
}

// Settings to go with Bar: 1000 price units to one, shown with two decimals. A tradable capital of
// 0 means that no turnover can be worked out, and the value box text ends up as the last line.
CursorInfoContext Context(WORD wType)
{
    CursorInfoContext context;
    context.wMarketType = wType;
    context.nPriceUnit = 1000;
    context.nPriceDecimals = 2;
    context.dTradableCapital = 0.0;
    context.strValueBox = "10.15";
    return context;
}

// A line as the window shows it: the number formatter's sign character
// ("+", "-" or a blank, which colours the text) comes first.
std::string Shown(const CString& strLine)
{
    std::string str((LPCSTR)strLine);
    // Takes off one leading character at most. Empty lines come through unchanged, which the tests
    // of missing places rely on.
    if (!str.empty() && (str[0] == '+' || str[0] == '-' || str[0] == ' '))
        str.erase(0, 1);
    return str;
}

} // namespace

// The number of lines depends on the market and on the previous close: a share has 11, but 10 on
// bar 0, where the amplitude line is left out altogether. The layout result tells the window which
// form to use, with foreign exchange and futures adding a bit to the plain one.
TEST(CursorInfo, LinesAndLayoutsByMarket)
{
    const struct
    {
        const char* pszCase;
        WORD wType;
        long lPrevClose;
        double dVolume;
        int nLines;
        int nLayout;
    } cases[] = {
        {"share", 0x1101, 10000, 1234567.0, 11, CURSOR_INFO_PLAIN},     // date, 4 prices, vol, amount, change, turnover, amplitude, value
        {"share, bar 0", 0x1101, 0, 1234567.0, 10, CURSOR_INFO_PLAIN},  // no amplitude
        {"fund", 0x1104, 10000, 500.0, 12, CURSOR_INFO_FUND},
        {"bond", 0x1103, 10000, 500.0, 12, CURSOR_INFO_BOND},
        {"Hong Kong", 0x2101, 10000, 500.0, 10, CURSOR_INFO_HONG_KONG},
        {"foreign exchange", 0x8101, 10000, 500.0, 8, CURSOR_INFO_PLAIN | CURSOR_INFO_FOREX_BIT},
        {"futures", 0x4501, 10000, 500.0, 10, CURSOR_INFO_PLAIN | CURSOR_INFO_FUTURES_BIT},
    };
    for (const auto& c : cases)
    {
        CStringArray lines;
        EXPECT_EQ(c.nLayout, FormatCursorInfo(Bar(c.lPrevClose, c.dVolume), Context(c.wType), lines)) << c.pszCase;
        EXPECT_EQ(c.nLines, (int)lines.GetSize()) << c.pszCase;
        ASSERT_GT(lines.GetSize(), 0) << c.pszCase;
        // The date is the first line in each market, cut to two digits of the year.
        EXPECT_STREQ("240305", lines[0]) << c.pszCase;
        EXPECT_STREQ(" 10.15", lines[lines.GetSize() - 1]) << c.pszCase;
    }
}

// Checks the texts behind the line numbers: 5 is the volume, 6 the amount, 7 the change and 9 the
// amplitude. The amount is held in thousands, so 50 reads as 5万.
TEST(CursorInfo, VolumeAmountChangeAndAmplitudeTexts)
{
    CStringArray lines;
    FormatCursorInfo(Bar(10000), Context(0x1101), lines);
    ASSERT_EQ(11, lines.GetSize());
    EXPECT_EQ("123万", Shown(lines[5])) << "1,234,567";
    EXPECT_EQ("5万", Shown(lines[6])) << "50 thousand";
    EXPECT_NE(-1, lines[7].Find("2.00%")) << (LPCSTR)lines[7];
    EXPECT_NE(-1, lines[9].Find("7.00%")) << (LPCSTR)lines[9];
    const struct
    {
        double dVolume;
        const char* pszText;
    } volumes[] = {{999999.0, "999999"}, {1000000.0, "100万"}, {2500000000.0, "25亿"}};
    // The volume is written in full up to 999999 and shortened from one million on: 1000000/10000
    // gives 100万, and 2500000000/100000000 gives 25亿.
    for (const auto& v : volumes)
    {
        FormatCursorInfo(Bar(10000, v.dVolume), Context(0x1101), lines);
        EXPECT_EQ(v.pszText, Shown(lines[5])) << v.dVolume;
    }
    // Market word 0x5900: the change as a price and no amplitude text.
    FormatCursorInfo(Bar(10000), Context(0x5901), lines);
    EXPECT_EQ(-1, lines[7].Find("%")) << (LPCSTR)lines[7];
    // The change as a price is 10200 - 10000 = 200 units, or 0.20.
    EXPECT_NE(-1, lines[7].Find("0.20")) << (LPCSTR)lines[7];
    // Here the amplitude keeps its line with an empty text, unlike bar 0 of a share, where the
    // line is missing.
    EXPECT_STREQ("", lines[lines.GetSize() - 2]);
}

// The data window's value texts of a bar: ten places (time, four prices,
// volume, amount, change, turnover, the further value), a place the
// security has no line for left empty, the turnover and the further value
// without a sign, and the bar's whole date or its minute as MMDDhhmm.
TEST(CursorInfo, BoxValuesKeepTheirPlacesByMarket)
{
    const struct
    {
        const char* pszCase;
        WORD wType;
        DWORD dwTime;
        bool bMinute;
        int nKind;
        const char* pszTime;
        bool bVolume, bTurnover, bExtra;
    } cases[] = {
        {"share", 0x1101, 20080305, false, CUTBOX_KLINE, "20080305", true, true, false},
        {"share, a minute bar", 0x1101, 1803051430, true, CUTBOX_KLINE, "03051430", true, true, false},
        {"fund", 0x1104, 20080305, false, CUTBOX_FUND_KLINE, "20080305", true, true, true},
        {"bond", 0x1103, 20080305, false, CUTBOX_BOND_KLINE, "20080305", true, true, true},
        {"Hong Kong", 0x2101, 20080305, false, CUTBOX_KLINE, "20080305", true, false, false},
        {"foreign exchange", 0x8101, 20080305, false, CUTBOX_KLINE | CUTBOX_TICK_TREND, "20080305", false, false,
         false},
    };
    for (const auto& c : cases)
    {
        CursorBarRecord bar = Bar(10000, 1234567.0);
        // A minute bar's time is YYMMDDhhmm, so 1803051430 loses its year and shows as 03051430. A
        // day bar's date is shown whole.
        bar.dwTime = c.dwTime;
        bar.lExtra = 1500;
        CStringArray lines, values;
        const int nLayout = FormatCursorInfo(bar, Context(c.wType), lines);
        // The lines are not evenly placed across markets, so the function needs the layout and the
        // market type as well to put each text in its fixed place.
        EXPECT_EQ(c.nKind, CursorInfoBoxValues(lines, nLayout, c.wType, bar.dwTime, c.bMinute, values)) << c.pszCase;
        // The tenth place exists for funds and bonds alone. A missing volume or turnover still
        // takes up its place as an empty text, so the later places don't move.
        ASSERT_EQ(c.bExtra ? 10 : 9, (int)values.GetSize()) << c.pszCase;
        EXPECT_STREQ(c.pszTime, values[0]) << c.pszCase;
        for (int i = 1; i <= 4; i++)
            EXPECT_STREQ(lines[i], values[i]) << c.pszCase << " " << i;
        EXPECT_EQ(c.bVolume ? "123万" : "", Shown(values[5])) << c.pszCase;
        EXPECT_EQ(c.bVolume ? "5万" : "", Shown(values[6])) << c.pszCase;
        EXPECT_NE(-1, values[7].Find("2.00%")) << c.pszCase << " " << (LPCSTR)values[7];
        // With a capital of 0 the turnover reads 0.00%, while a market without a turnover leaves
        // the place empty.
        EXPECT_STREQ(c.bTurnover ? "0.00%" : "", values[8]) << c.pszCase;
        if (c.bExtra)
        {
            // The further value is 1500 units of a thousandth, shown with three decimals.
            EXPECT_STREQ("1.500", values[9]) << c.pszCase;
        }
    }
    // The turnover of a known capital comes without its sign.
    CursorBarRecord bar = Bar(10000, 1234567.0);
    CursorInfoContext context = Context(0x1101);
    // 1234567 of 123456700 is exactly 1.00%.
    context.dTradableCapital = 123456700.0;
    CStringArray lines, values;
    const int nLayout = FormatCursorInfo(bar, context, lines);
    // Makes sure that the line does carry a sign; without one the comparison below would prove
    // nothing.
    ASSERT_EQ('-', lines[8][0]);
    CursorInfoBoxValues(lines, nLayout, 0x1101, bar.dwTime, false, values);
    EXPECT_STREQ("1.00%", values[8]);
}

namespace {

// The hook is a plain function without a context argument, so it leaves what it saw in these
// globals. SetUp resets just the call count, so the other values mean something only after the
// count has gone up.
int g_nBrowsed = 0;
std::string g_strKeyFormat;
long g_lBrowsedDate = 0;
int g_nBrowsedItems = 0;

// Stands in for opening an item: it records the call and returns 1. A null item is recorded as
// date 0.
int BrowseHook(HWND, LPCSTR lpszKeyFormat, const InfoIndexRecord* pItem, const StockKey*, int nItems)
{
    g_nBrowsed++;
    g_strKeyFormat = lpszKeyFormat;
    g_lBrowsedDate = pItem != nullptr ? pItem->lDate : 0;
    g_nBrowsedItems = nItems;
    return 1;
}

// Fixture with a page of 200 day bars that has been painted once into a bitmap, so that mouse
// positions can be taken from the figures' real layout.
class PageMouse : public testing::Test
{
protected:
    // The order matters: the bars go in before the painting, and the painting comes before a test
    // asks for positions. The cross-hair bit is cleared last, so the tests start with it hidden.
    void SetUp() override
    {
        charttest::AddStandardMarkets();
        SetEntry(m_entry, 0x1101, "600000");
        RECT rect = {0, 0, 800, 450};
        m_host.SetViewRect(rect);
        m_pPage.reset(new CCutTechAnalysis(&rect, &m_host, &m_entry, 3, 6, 0));
        m_bars = DayBars(200, 20240305);
        std::string packet = BarAnswer(m_pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                       RequesterFieldOf(m_pPage.get()), m_bars);
        m_pPage->TakeAnswer((const BYTE*)packet.data(), (int)packet.size(), false);
        m_pMain = m_pPage->GetFigureById(TECH_ID_KLINE);
        HDC hScreen = ::GetDC(NULL);
        m_dc.Attach(::CreateCompatibleDC(hScreen));
        // The bitmap is made for the screen's context. A new memory context holds a monochrome
        // bitmap, and one compatible with it would be monochrome too.
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, 800, 450);
        ::ReleaseDC(NULL, hScreen);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        PaintPage(*m_pPage, &m_dc);
        m_dwOptions = GetDisplaySettings()->GetDisplayOptions();
        GetDisplaySettings()->SetDisplayOptions(m_dwOptions & ~0x200u);
        g_nBrowsed = 0;
        // The hook is static and shared by all pages, so the previous one is kept for TearDown.
        m_pOldHook = CCutTechAnalysis::SetInfoBrowseHook(&BrowseHook);
    }
    // Undoes SetUp. The old bitmap is selected back first, because a bitmap can't be deleted while
    // it is selected, and Detach gives up the handle so that the CDC object doesn't delete it a
    // second time.
    void TearDown() override
    {
        CCutTechAnalysis::SetInfoBrowseHook(m_pOldHook);
        GetDisplaySettings()->SetDisplayOptions(m_dwOptions);
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_dc.Detach());
    }
    // A point in the column of the bar at the height.
    POINT BarPoint(int nBar, int y) const
    {
        // Positions are stored from the first visible bar on: with a first bar of 60, bar 150 is
        // entry 90. The bar must be visible, since the index isn't checked.
        POINT pt = {(long)m_pMain->GetPositions()[(size_t)(nBar - m_pMain->GetFirstBar())].x, y};
        return pt;
    }

    FormulaWorld m_world;
    charttest::TestHost m_host;
    StockEntry m_entry;
    // Declared after the host and the entry it was given by address, so it is destroyed before
    // them.
    std::unique_ptr<CCutTechAnalysis> m_pPage;
    std::vector<KLineRecord> m_bars;
    CDrawTechKLine* m_pMain = nullptr;
    CDC m_dc;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
    DWORD m_dwOptions = 0;
    TechInfoBrowseHook m_pOldHook = nullptr;
};

} // namespace

// Two clicks on the same point, the first showing the cross-hair and the second hiding it. The
// cursors don't stay at the clicked bar 180 then: each pane goes back to 199, the last of 200
// bars.
TEST_F(PageMouse, TwoClicksToggleTheCrossHairAndPutTheCursorsOnTheLastBar)
{
    ASSERT_NE(nullptr, m_pMain);
    const POINT pt = BarPoint(180, 150);
    EXPECT_EQ(1, m_pPage->OnLButtonDown(MK_LBUTTON, pt.x, pt.y));
    EXPECT_TRUE(m_pPage->IsCrossHairActive());
    EXPECT_NE(0u, GetDisplaySettings()->GetDisplayOptions() & 0x200);
    // Shown where it was clicked before the mouse moves (Esc then hides a
    // cross-hair the user sees).
    EXPECT_EQ(180, m_pPage->GetCursorBar());
    EXPECT_EQ(180, m_pMain->GetCursorBar());
    // Moves to the bar and height that were clicked, as the first mouse movement would; this step
    // fills the information window.
    m_pPage->MoveCursor(180, 150, NULL);
    ASSERT_EQ(180, m_pMain->GetCursorBar());
    EXPECT_EQ(CURSOR_INFO_PLAIN, m_pPage->GetCursorInfoLayout());
    EXPECT_LT(0, m_pPage->GetCursorInfoLines().GetSize()) << "the information window follows the cross-hair";

    EXPECT_EQ(1, m_pPage->OnLButtonDown(MK_LBUTTON, pt.x, pt.y));
    EXPECT_FALSE(m_pPage->IsCrossHairActive());
    EXPECT_EQ(0u, GetDisplaySettings()->GetDisplayOptions() & 0x200);
    for (int i = 0; i < m_pPage->GetPaneCount(); ++i)
        EXPECT_EQ(199, dynamic_cast<CDrawTechKLine*>(m_pPage->GetPane(i)->GetFirstMember())->GetCursorBar()) << i;
    EXPECT_EQ(0, g_nBrowsed);
}

TEST_F(PageMouse, AClickAboveAMarkedBarOpensItsFirstItem)
{
    // Two items on the date of bar 150, one on another day.
    CPtrArray* pRecords = new CPtrArray;
    for (long lDate : {(long)m_bars[150].dwTime, (long)m_bars[150].dwTime, (long)m_bars[20].dwTime})
    {
        InfoIndexRecord* pRecord = new InfoIndexRecord;
        // The record is cleared because the test sets the date alone.
        memset(pRecord, 0, sizeof(*pRecord));
        pRecord->lDate = lDate;
        pRecords->Add(pRecord);
    }
    m_pPage->PrepareBarMarks(pRecords);
    const RECT rectDraw = m_pMain->GetPainter()->GetDrawRect();
    // Marks are hit in a strip along the top of the drawing area. 5 pixels down is inside it,
    // while 17 pixels down, used below, is already outside.
    const POINT inStrip = BarPoint(150, rectDraw.top + 5);
    EXPECT_EQ(1, m_pPage->OnLButtonDown(MK_LBUTTON, inStrip.x, inStrip.y));
    EXPECT_EQ(1, g_nBrowsed);
    EXPECT_EQ("%s盘后资讯路径", g_strKeyFormat);
    EXPECT_EQ((long)m_bars[150].dwTime, g_lBrowsedDate);
    // Both records of that date are counted; the one dated to bar 20 is not.
    EXPECT_EQ(2, g_nBrowsedItems);
    EXPECT_FALSE(m_pPage->IsCrossHairActive()) << "the cross-hair is left alone";

    // Below the strip, or above an unmarked bar: the cross-hair toggles.
    const POINT below = BarPoint(150, rectDraw.top + 17);
    EXPECT_EQ(1, m_pPage->OnLButtonDown(MK_LBUTTON, below.x, below.y));
    EXPECT_TRUE(m_pPage->IsCrossHairActive());
    const POINT unmarked = BarPoint(151, rectDraw.top + 5);
    EXPECT_EQ(1, m_pPage->OnLButtonDown(MK_LBUTTON, unmarked.x, unmarked.y));
    EXPECT_FALSE(m_pPage->IsCrossHairActive());
    // The two clicks in between toggled the cross-hair on and off again without reaching the hook.
    EXPECT_EQ(1, g_nBrowsed);
}

// The top margin of a pane is its title and answers the mouse with a tip; the drawing area below
// gives 0. The date strip is the bottom margin of the lowest figure.
TEST_F(PageMouse, PaneTitlesGiveSmartTipsAndTheDateStripItsCursor)
{
    CDrawTechKLine* pVol = m_pPage->GetFigureById(TECH_ID_VOL);
    ASSERT_NE(nullptr, pVol);
    const RECT title = pVol->GetPainter()->GetMarginStrip(FP_MARGIN_TOP);
    ASSERT_LT(title.top, title.bottom);
    EXPECT_EQ(1, m_pPage->OnMouseMove(0, (title.left + title.right) / 2, title.top + 1, 0));
    EXPECT_STREQ("VOL 智能提示", m_pPage->GetTipTitle());
    const RECT body = pVol->GetPainter()->GetDrawRect();
    EXPECT_EQ(0, m_pPage->OnMouseMove(0, (body.left + body.right) / 2, (body.top + body.bottom) / 2, 0));

    CDrawTechKLine* pBottom = m_pPage->GetBottomFigure();
    const RECT strip = pBottom->GetPainter()->GetMarginStrip(FP_MARGIN_BOTTOM);
    ASSERT_LT(strip.top, strip.bottom);
    const int y = (strip.top + strip.bottom) / 2;
    const struct
    {
        // The last 100 pixels of the strip don't count as date strip: right - 101 is the last
        // point inside and right - 100 the first outside.
        int x;
        bool bTimeCursor;
    } cases[] = {{strip.left + 1, true}, {strip.right - 101, true}, {strip.right - 100, false}, {strip.right - 1, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bTimeCursor, m_pPage->IsOverDateStrip(c.x, y)) << c.x;
        // The cursor handler has to agree with the hit test: 1 where the page sets its own cursor,
        // 0 where it leaves the default.
        EXPECT_EQ(c.bTimeCursor ? 1 : 0, m_pPage->OnSetCursor(0, POINT{c.x, y})) << c.x;
    }
    EXPECT_FALSE(m_pPage->IsOverDateStrip(strip.left + 1, strip.top - 2)) << "above the strip";
}
