// The main road as a user walks it: Torqu.exe on a fresh client folder,
// logged in at the test quote server, driven with the real keyboard and
// mouse; what it paints is read back and held against the server's market
// model: the board's rows on every tab, the security page's panel and tick
// list, the intraday line's last minutes, the K-line page after F5, Esc
// back to the board, the keyboard wizard inside the screen, closing.
// The stages run in order on one running program.
#include "road/RoadSession.h"
#include "road/Board.h"
#include "road/RealInput.h"
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "road/GlyphReader.h"
#include "road/PaintedChart.h"
#include "road/ShownNumber.h"
#include "road/SidePanelReader.h"
#include "road/StatusStrip.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

using namespace road;

namespace {

RoadSession* s_pRoad = NULL;

// The report table window of the board (id 101, with the tab strip 1001).
struct TableSearch
{
    HWND hTable;
};

BOOL CALLBACK FindTable(HWND hWnd, LPARAM lParam)
{
    TableSearch* pSearch = (TableSearch*)lParam;
    if (GetDlgCtrlID(hWnd) == 101 && GetDlgItem(hWnd, 1001) != NULL && IsWindowVisible(hWnd))
    {
        pSearch->hTable = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND BoardTable(HWND hMain)
{
    TableSearch search = {NULL};
    EnumChildWindows(hMain, FindTable, (LPARAM)&search);
    return search.hTable;
}

} // namespace

class Road : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pRoad = new RoadSession;
        std::string strError;
        if (!s_pRoad->Start(strError))
            s_strStartError = strError.empty() ? "did not start" : strError;
    }
    static void TearDownTestSuite()
    {
        delete s_pRoad;
        s_pRoad = NULL;
    }
    void SetUp() override
    {
        ASSERT_EQ("", s_strStartError) << "the program on the test server";
    }
    RoadSession& R() { return *s_pRoad; }

    static std::string s_strStartError;
};

std::string Road::s_strStartError;

TEST_F(Road, TheBoardShowsTheModelsRowsOnEveryTab)
{
    Board board(R());
    ASSERT_TRUE(board.Find());
    struct Tab
    {
        const char* pszName;
        std::vector<std::string> types;
    };
    const Tab tabs[] = {{"模拟A股", {"1101"}},
                        {"深圳A股", {"1201"}},
                        {"沪深A股", {"1101", "1201"}},
                        {"沪深指数", {"1100", "1200"}}};
    for (const Tab& tab : tabs)
    {
        SCOPED_TRACE(tab.pszName);
        std::map<std::string, std::string> listed;   // code -> type
        for (const std::string& strType : tab.types)
            for (const std::string& strCode : ModelList(R().Server(), strType))
                listed[strCode] = strType;
        ASSERT_FALSE(listed.empty());
        if (!board.ChooseTab(tab.pszName))
        {
            ADD_FAILURE() << "expected the tab " << tab.pszName << " on the board's tab strip; found the tabs \""
                          << board.TabsText() << "\" (see " << R().Keep(board.Strip(), "road-board-tabs") << ")";
            continue;
        }
        std::string strFound;
        const bool bRows = testsupport::WaitFor([&] { return board.RowsAgree(listed, strFound); },
                                                std::string("the rows of ") + tab.pszName + " as the model has them");
        EXPECT_TRUE(bRows) << "tab " << tab.pszName << ": expected a screenful of its " << listed.size()
                           << " securities with the model's figures; found " << strFound << " (see "
                           << R().Keep(board.Picture(), std::string("road-board-") + tab.types[0]) << ")";
    }
}

// The status bar's index strip shows the main index as soon as its quote
// arrives and follows its pushes (the strip does not rotate here: nothing
// but the quotes changes what it shows).
TEST_F(Road, TheStatusBarShowsTheModelsMainIndex)
{
    StatusStrip strip(R());
    ASSERT_TRUE(strip.Find()) << "the status bar along the bottom of the main window (see "
                              << R().Keep(R().Capture(R().Main()), "road-status") << ")";
    std::string strFound;
    EXPECT_TRUE(testsupport::WaitFor([&] { return strip.ShowsIndex("1100", "1A0001", "模拟综合指数", strFound); },
                                     "the main index on the status bar"))
        << "expected the status bar to show 模拟综合指数 with the model's figures; " << strFound << " (see "
        << R().Keep(strip.Picture(), "road-status-index") << ")";
    // A minute of trading: the index moves and the strip with it.
    EXPECT_EQ(0u, R().Server().Command("CLOCK +60 default").find("OK"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return strip.ShowsIndex("1100", "1A0001", "模拟综合指数", strFound); },
                                     "the main index on the status bar after a minute"))
        << "expected after a minute's pushes the status bar's 模拟综合指数 at the model's figures; " << strFound
        << " (see " << R().Keep(strip.Picture(), "road-status-index-pushed") << ")";
}

TEST_F(Road, ASortedPageKeepsEachRowsOwnValuesThroughPushes)
{
    Board board(R());
    ASSERT_TRUE(board.Find());
    ASSERT_TRUE(board.ChooseTab("模拟A股")) << board.TabsText();
    std::map<std::string, std::string> listed;
    for (const std::string& strCode : ModelList(R().Server(), "1101"))
        listed[strCode] = "1101";
    // The tab's own rows and columns first: the headings stand where the
    // tab shown before had its columns until then.
    std::string strFound;
    ASSERT_TRUE(testsupport::WaitFor([&] { return board.RowsAgree(listed, strFound); }, "the rows of 模拟A股"))
        << strFound;
    // A click on 涨幅%: the page sorted on the server.
    ASSERT_TRUE(board.ClickHeading("涨幅%")) << "the heading 涨幅% (see " << R().Keep(board.Picture(), "road-sort") << ")";
    EXPECT_TRUE(testsupport::WaitFor([&] { return board.RowsAgree(listed, strFound, true); },
                                     "the sorted page as the model has it"))
        << "expected the rows sorted by 涨幅% with the model's figures; found " << strFound << " (see "
        << R().Keep(board.Picture(), "road-sorted") << ")";
    // The market moves on for two minutes and pushes what changed: every
    // row keeps showing its own security's figures.
    EXPECT_EQ(0u, R().Server().Command("CLOCK +120 default").find("OK"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return board.RowsAgree(listed, strFound, true); },
                                     "the sorted page after the pushes as the model has it"))
        << "expected after two minutes' pushes the rows with the model's figures; found " << strFound << " (see "
        << R().Keep(board.Picture(), "road-sorted-pushed") << ")";
}

// Reports without a tab of their own open on tabs of their own, as the
// navigation bar's entries open them (股票 → 自定义板块 → 自选板块, and
// 股票 → 系统分类 → 模拟指数: the commands the entries send): the watch list
// of a fresh client folder is empty and shows no row; 模拟指数 shows its
// indexes beside it; each tab shows its own report again when chosen.
TEST_F(Road, TheWatchListAndAMarketOfTheBarOpenOnTabsOfTheirOwn)
{
    Board board(R());
    ASSERT_TRUE(board.Find());
    ASSERT_TRUE(board.ChooseTab("模拟A股")) << board.TabsText();
    std::map<std::string, std::string> every, indexes;
    for (const char* pszType : {"1101", "1201", "1100", "1200"})
        for (const std::string& strCode : ModelList(R().Server(), pszType))
            every[strCode] = pszType;
    for (const std::string& strCode : ModelList(R().Server(), "1100"))
        indexes[strCode] = "1100";
    ASSERT_FALSE(indexes.empty());
    const UINT kWatchListEntry = 26237, kIndexesEntry = 26637;

    std::vector<std::string> shown;
    auto watchListShown = [&] {
        shown = board.ShownCodes(every);
        return board.IsCurrentTab("自选板块") && shown.empty();
    };
    // A tab the strip shows as 自选板块 from the start shows the watch list.
    if (board.TabsText().find("自选板块") != std::string::npos)
    {
        ASSERT_TRUE(board.ChooseTab("自选板块")) << board.TabsText();
        EXPECT_TRUE(testsupport::WaitFor(watchListShown, "the empty watch list on the strip's tab 自选板块"))
            << "expected no row on the tab 自选板块 (the watch list is empty); found " << shown.size()
            << " rows of securities (see " << R().Keep(board.Picture(), "road-watchlist-tab") << ")";
        ASSERT_TRUE(board.ChooseTab("模拟A股")) << board.TabsText();
    }
    PostMessageA(R().Main(), WM_COMMAND, kWatchListEntry, 0);
    EXPECT_TRUE(testsupport::WaitFor(watchListShown, "the empty watch list on its own tab"))
        << "expected the tab 自选板块 current with no row (the watch list is empty); found the tabs \""
        << board.TabsText() << "\" and " << shown.size() << " rows of securities (see "
        << R().Keep(board.Picture(), "road-watchlist") << ")";

    PostMessageA(R().Main(), WM_COMMAND, kIndexesEntry, 0);
    std::string strFound;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return board.IsCurrentTab("模拟指数") && board.RowsAgree(indexes, strFound);
    }, "模拟指数 on its own tab"))
        << "expected the tab 模拟指数 current with the model's indexes; found the tabs \"" << board.TabsText()
        << "\" and " << strFound << " (see " << R().Keep(board.Picture(), "road-indexes") << ")";
    const std::string strTabs = board.TabsText();
    EXPECT_NE(std::string::npos, strTabs.find("自选板块")) << "the watch list keeps its tab; the tabs read \""
                                                         << strTabs << "\"";

    // Each tab again shows its own report.
    ASSERT_TRUE(board.ChooseTab("自选板块")) << board.TabsText();
    EXPECT_TRUE(testsupport::WaitFor(watchListShown, "the empty watch list chosen again"))
        << shown.size() << " rows of securities (see " << R().Keep(board.Picture(), "road-watchlist-again") << ")";
    std::map<std::string, std::string> shares;
    for (const std::string& strCode : ModelList(R().Server(), "1101"))
        shares[strCode] = "1101";
    ASSERT_TRUE(board.ChooseTab("模拟A股")) << board.TabsText();
    EXPECT_TRUE(testsupport::WaitFor([&] { return board.RowsAgree(shares, strFound); }, "模拟A股 chosen again"))
        << strFound << " (see " << R().Keep(board.Picture(), "road-shares-again") << ")";
}

// The security the road opens from the board, and its market type.
std::string s_strCode;
const std::string kType = "1101";


// The trend page's price line against the model's minutes. A day's trend
// points (the opening auction and 240 minutes) lie evenly over the pane's
// frame, the first one column inside it; the line must end at the last
// minute, and each of the last minutes must lie on it, its rows scaled by
// the day's highest and lowest minute.
bool TrendTailAgrees(const Picture& view, const std::vector<std::vector<long>>& minutes, int nLast,
                     std::string& strFound)
{
    const int DAY_POINTS = 241;
    std::ostringstream found;
    const std::vector<RowRange> panes = PanesBetweenBars(view, PRICE_WHITE, 60);
    if (panes.empty() || minutes.size() < 2)
    {
        strFound = "no price pane (or no minutes)";
        return false;
    }
    RowRange pane = panes[0];
    pane.nTop += 24;   // the title row
    int xLeft = 0, xRight = 0;
    if (!FrameColumns(view, pane, xLeft, xRight, {PRICE_WHITE, AVERAGE_YELLOW}))
    {
        strFound = "no frame around the price pane";
        return false;
    }
    const int n = (int)minutes.size();
    auto column = [&](int k) {
        return xLeft + 1 + (int)((double)k * (xRight - xLeft - 2) / (DAY_POINTS - 1) + 0.5);
    };
    const std::vector<RowRange> price = ColumnsOf(view, PRICE_WHITE, pane);
    const int xFirst = column(0), xLast = column(n - 1);
    int xInk = -1, yTop = INT_MAX, yBottom = -1;
    for (int x = xLeft + 1; x < xRight; x++)
        if (price[x].nTop >= 0)
        {
            xInk = x;
            yTop = std::min(yTop, price[x].nTop);
            yBottom = std::max(yBottom, price[x].nBottom - 1);
        }
    found << n << " minutes over columns " << xFirst << ".." << xLast << " of the frame " << xLeft << ".." << xRight
          << ", the line's rows " << yTop << ".." << yBottom << ";";
    if (xInk < 0 || yBottom <= yTop)
    {
        strFound = found.str() + " no price line";
        return false;
    }
    // A line drawn to a point ends one column before it at the latest.
    if (xInk < xLast - 2 || xInk > xLast + 1)
    {
        strFound = found.str() + " the line ends in column " + std::to_string(xInk) + ", not at the last minute";
        return false;
    }
    long lHigh = LONG_MIN, lLow = LONG_MAX;
    for (const auto& minute : minutes)
    {
        lHigh = std::max(lHigh, minute[0]);
        lLow = std::min(lLow, minute[0]);
    }
    bool bOk = true;
    for (int k = std::max(0, n - nLast); k < n; k++)
    {
        const int x = column(k);
        const double y = lHigh == lLow ? (yTop + yBottom) / 2.0
                                       : yTop + (double)(lHigh - minutes[k][0]) * (yBottom - yTop) / (lHigh - lLow);
        // The column estimated from the frame may lie one right of the one
        // drawn, and a line drawn to a point ends one column before it.
        int nFrom = INT_MAX, nTo = -1;
        for (int i = std::max(0, x - 2); i <= std::min(view.nWidth - 1, x + 1); i++)
            if (price[i].nTop >= 0)
            {
                nFrom = std::min(nFrom, price[i].nTop);
                nTo = std::max(nTo, price[i].nBottom - 1);
            }
        const bool bOn = nTo >= 0 && y >= nFrom - 2.5 && y <= nTo + 2.5;
        if (!bOn)
        {
            bOk = false;
            found << " minute " << k + 1 << " at " << minutes[k][0] / 100.0 << ": expected row " << (int)(y + 0.5)
                  << " in column " << x << ", the line there covers rows "
                  << (nTo < 0 ? std::string("none") : std::to_string(nFrom) + ".." + std::to_string(nTo)) << ";";
        }
    }
    strFound = found.str();
    return bOk;
}

// The K-line page's candles against the model's day bars: the newest
// candles, right to left, rise and fall as the bars do, and their highs and
// lows lie on one price scale. The averages and the high and low marks are
// drawn over the candles: an end under such a line is measured only as far
// as it shows, so it is left out of the scale and then held to lie within
// the line.
bool CandlesAgree(const Picture& view, const std::vector<std::vector<long>>& bars, std::string& strFound)
{
    const double LIMIT = 3.0;
    std::ostringstream found;
    const std::vector<RowRange> panes = PanesBetweenRules(view, 60);
    if (panes.empty())
    {
        strFound = "no price pane";
        return false;
    }
    RowRange pane = panes[0];
    pane.nTop += 20;   // the title row
    std::vector<Candle> candles = CandlesOf(view, CANDLE_RISING, CANDLE_FALLING, pane);
    const size_t nCompared = std::min<size_t>(std::min(candles.size(), bars.size()), 40);
    found << candles.size() << " candles;";
    if (nCompared < 10)
    {
        strFound = found.str() + " too few to compare";
        return false;
    }
    struct End
    {
        double dValue;
        int nRow;
        int nHidden;    // rows beyond it under a line
        int nOutward;   // -1 a high (hidden above), +1 a low (hidden below)
        std::string strName;
    };
    std::vector<End> ends;
    int nColours = 0;
    std::string strColours;
    for (size_t i = 0; i < nCompared; i++)
    {
        const Candle& candle = candles[candles.size() - 1 - i];
        const std::vector<long>& bar = bars[bars.size() - 1 - i];   // time, open, high, low, close, ...
        ends.push_back({(double)bar[2], candle.nHigh, candle.nHighHidden, -1, "the high of bar " + std::to_string(bar[0])});
        ends.push_back({(double)bar[3], candle.nLow, candle.nLowHidden, 1, "the low of bar " + std::to_string(bar[0])});
        if (bar[4] != bar[1] && (bar[4] > bar[1]) != candle.bRising)
        {
            nColours++;
            if (strColours.size() < 200)
                strColours += " bar " + std::to_string(bar[0]) + (bar[4] > bar[1] ? " rose" : " fell") +
                              ", its candle " + (candle.bRising ? "rises" : "falls") + ";";
        }
    }
    std::vector<double> values, rows;
    for (const End& end : ends)
        if (end.nHidden == 0)
        {
            values.push_back(end.dValue);
            rows.push_back(end.nRow);
        }
    const LineFit fit = LineFit::Through(values, rows);
    // How far each end lies from the scale, beyond what a line over it hides.
    double dWorst = 0;
    const End* pWorst = NULL;
    int nHidden = 0;
    for (const End& end : ends)
    {
        double dOff = fit.a + fit.b * end.dValue - end.nRow;   // > 0: the scale puts it lower
        if (end.nHidden > 0)
        {
            nHidden++;
            const double dOutward = dOff * end.nOutward;   // > 0: beyond the end as measured
            dOff = dOutward > 0 ? std::max(0.0, dOutward - end.nHidden) : -dOutward;
        }
        if (std::fabs(dOff) > dWorst || pWorst == NULL)
        {
            dWorst = std::fabs(dOff);
            pWorst = &end;
        }
    }
    found << " the newest " << nCompared << " candles' highs and lows lie within " << dWorst
          << " pixels of one price scale (" << (fit.b < 0 ? "higher up" : "upside down") << "; " << nHidden
          << " ends under lines drawn over them), the farthest " << pWorst->strName << " at "
          << pWorst->dValue / 100.0 << " drawn at row " << pWorst->nRow << ";";
    if (nColours > 0)
        found << " " << nColours << " candles of the wrong colour:" << strColours;
    strFound = found.str();
    return values.size() >= 20 && dWorst <= LIMIT && fit.b < 0 && nColours == 0;
}

TEST_F(Road, ADoubleClickOpensTheSecurityPage)
{
    Board board(R());
    ASSERT_TRUE(board.Find());
    ASSERT_TRUE(board.ChooseTab("模拟A股")) << board.TabsText();
    std::map<std::string, std::string> listed;
    for (const std::string& strCode : ModelList(R().Server(), kType))
        listed[strCode] = kType;
    std::vector<std::string> codes;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(codes = board.ShownCodes(listed)).empty(); }, "a row to open"));
    s_strCode = codes[codes.size() / 2];
    HWND hBoardFrame = R().ActiveFrame();
    ASSERT_TRUE(board.OpenRow(s_strCode));
    HWND hView = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hView = R().ActiveFrame() != hBoardFrame ? R().ActiveView() : NULL;
        return hView != NULL && R().SidePanelOf(hView) != NULL;
    }, "the security page of " + s_strCode))
        << "expected the security page after a double click on " << s_strCode << " (see "
        << R().Keep(R().Capture(R().Main()), "road-open") << ")";
    HWND hSide = R().SidePanelOf(hView);
    ASSERT_NE((HWND)NULL, hSide) << "the side panel beside the page";
}

// The side panel's quote, order book and tick list as the model has them.
TEST_F(Road, TheSidePanelShowsTheModelsQuote)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    HWND hView = R().ActiveView();
    ASSERT_NE((HWND)NULL, hView);
    HWND hSide = R().SidePanelOf(hView);
    ASSERT_NE((HWND)NULL, hSide) << "the side panel beside the page";
    // The panel's figures: the model's quote at the server clock (the
    // change's triangle reads as its sign).
    const SidePanelReader panel;
    const double P = 100.0, H = 100.0;
    std::string strFound;
    Picture side;
    const bool bPanel = testsupport::WaitFor([&] {
        std::map<std::string, long> q = ModelQuote(R().Server(), kType, s_strCode);
        const double dPrev = q["prev"];
        const std::vector<std::pair<std::string, double>> expected = {
            {"成交", q["last"] / P},   {"涨跌", (q["last"] - dPrev) / P}, {"幅度", (q["last"] - dPrev) * 100.0 / dPrev},
            {"总手", q["volume"] / H}, {"换手", q["turnover"] / 100.0},   {"外盘", q["outer"] / H},
            {"内盘", q["inner"] / H},  {"均价", q["average"] / P},       {"开盘", q["open"] / P},
            {"最高", q["high"] / P},   {"最低", q["low"] / P},           {"总额", (double)q["amount"]}};
        side = R().Capture(hSide);
        const SidePanelReader::Figures figures = panel.ReadFigures(side);
        std::ostringstream found;
        bool bOk = true;
        for (const auto& figure : expected)
        {
            const std::string strShown = SidePanelReader::Shown(figures, figure.first);
            const double dExpected = figure.second;
            const ShownNumber number = ShownNumber::Read(strShown);
            const double dSlack = figure.first == "换手" ? 0.011 : 0;
            if (!(number.bNumber && std::fabs(number.dValue - dExpected) <= number.dStep * 0.5 + dSlack +
                                                                                 1e-6 * std::fabs(dExpected)))
            {
                bOk = false;
                found << " " << figure.first << ": expected " << figure.second << ", found \"" << strShown << "\";";
            }
        }
        // The order book: 卖⑤ .. 卖① and 买① .. 买⑤, each a price and a
        // volume in hands; the level's circled digit reads as '?'.
        auto sells = figures.count("卖") ? figures.at("卖") : std::vector<std::string>();
        auto buys = figures.count("买") ? figures.at("买") : std::vector<std::string>();
        for (auto* pSide : {&sells, &buys})
        {
            std::vector<std::string> kept;
            for (std::string strWord : *pSide)
            {
                strWord.erase(0, strWord.find_first_not_of('?'));
                if (!strWord.empty())
                    kept.push_back(strWord);
            }
            pSide->swap(kept);
        }
        const std::vector<std::pair<std::string, double>> book = {
            {sells.size() >= 2 ? sells[sells.size() - 2] : "", q["ask1"] / P},
            {sells.size() >= 2 ? sells[sells.size() - 1] : "", q["askvol1"] / H},
            {buys.size() >= 2 ? buys[0] : "", q["bid1"] / P},
            {buys.size() >= 2 ? buys[1] : "", q["bidvol1"] / H}};
        const char* const apszBook[] = {"卖① price", "卖① volume", "买① price", "买① volume"};
        for (size_t i = 0; i < book.size(); i++)
            if (!ShownNumber::Read(book[i].first).Shows(book[i].second))
            {
                bOk = false;
                found << " " << apszBook[i] << ": expected " << book[i].second << ", found \"" << book[i].first
                      << "\";";
            }
        strFound = found.str();
        return bOk;
    }, "the side panel's figures of " + s_strCode);
    EXPECT_TRUE(bPanel) << "the side panel of " << s_strCode << ":" << strFound << " (see "
                        << R().Keep(side, "road-panel") << ")";

    // The tick list: each row a trade of the model (time, price, own volume in hands).
    const std::vector<std::vector<long>> ticks = R().Server().ModelItems("MODEL TICKS " + kType + " " + s_strCode + " 400");
    ASSERT_FALSE(ticks.empty());
    const bool bTicks = testsupport::WaitFor([&] {
        side = R().Capture(hSide);
        std::ostringstream found;
        int nRows = 0, nWrong = 0;
        for (TextLine line : panel.ReadLines(side))
        {
            // A row's time: hh:mm, or hh:mm:ss to the second; then the
            // price and the volume (and the triangle of the trade's side).
            while (!line.words.empty() && line.words[0].strText == "?")
                line.words.erase(line.words.begin());
            const std::string& strTime = line.words.size() >= 3 ? line.words[0].strText : std::string();
            const bool bSeconds = strTime.size() == 8 && strTime[5] == ':';
            if ((strTime.size() != 5 && !bSeconds) || strTime[2] != ':')
                continue;
            const int nMinute = atoi(strTime.c_str()) * 60 + atoi(strTime.c_str() + 3);
            const long lSecond = nMinute * 60L + (bSeconds ? atoi(strTime.c_str() + 6) : 0);
            const ShownNumber price = ShownNumber::Read(line.words[1].strText);
            const ShownNumber volume = ShownNumber::Read(line.words[2].strText);
            nRows++;
            bool bTrade = false;
            for (const auto& tick : ticks)
                bTrade = bTrade || ((bSeconds ? tick[0] == lSecond : tick[0] / 60 == nMinute) &&
                                    price.Shows(tick[1] / P) &&
                                    volume.Shows(std::floor(tick[2] / H)));
            if (!bTrade)
            {
                nWrong++;
                if (nWrong <= 5)
                    found << " [" << line.Text() << "]";
            }
        }
        strFound = std::to_string(nRows) + " tick rows, " + std::to_string(nWrong) + " of them no trade of the model:" +
                   found.str();
        return nRows >= 5 && nWrong == 0;
    }, "the tick list of " + s_strCode);
    EXPECT_TRUE(bTicks) << "expected the tick list of " << s_strCode << " to show the model's trades; found "
                        << strFound << " (see " << R().Keep(side, "road-ticks") << ")";
}

// 恢复默认设置 (30063) brings the colour and font schemes back and says so;
// the panel goes on showing the day's open, high and low, not the price
// three times.
TEST_F(Road, RestoringTheDefaultSettingsLeavesThePanelsDay)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    HWND hView = R().ActiveView();
    ASSERT_NE((HWND)NULL, hView);
    HWND hSide = R().SidePanelOf(hView);
    ASSERT_NE((HWND)NULL, hSide) << "the side panel beside the page";
    PostMessageA(R().Main(), WM_COMMAND, 30063, 0);
    HWND hBox = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hBox = programrun::FindVisibleWindow(R().Program().Id(), "#32770", true);
        if (hBox == NULL)
            return false;
        for (HWND hChild : programrun::ChildWindows(hBox))
            if (programrun::WindowText(hChild).find("恢复默认设置") != std::string::npos)
                return true;
        return false;
    }, "the message of 恢复默认设置"));
    // The user presses Enter on the message.
    ASSERT_TRUE(BringToFront(hBox));
    PressKey(VK_RETURN);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hBox); }, "the message gone after Enter"));
    const SidePanelReader panel;
    std::string strFound;
    Picture side;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const std::map<std::string, long> q = ModelQuote(R().Server(), kType, s_strCode);
        side = R().Capture(hSide);
        const SidePanelReader::Figures figures = panel.ReadFigures(side);
        std::ostringstream found;
        bool bOk = true;
        for (const char* pszField : {"开盘", "最高", "最低"})
        {
            const std::string strModel = std::string(pszField) == "开盘" ? "open"
                                         : std::string(pszField) == "最高" ? "high" : "low";
            const std::string strShown = SidePanelReader::Shown(figures, pszField);
            if (!ShownNumber::Read(strShown).Shows(q.at(strModel) / 100.0))
            {
                bOk = false;
                found << " " << pszField << ": expected " << q.at(strModel) / 100.0 << ", found \"" << strShown
                      << "\";";
            }
        }
        strFound = found.str();
        return bOk;
    }, "the panel's open, high and low after 恢复默认设置"))
        << "the side panel of " << s_strCode << " after 恢复默认设置:" << strFound << " (see "
        << R().Keep(side, "road-panel-defaults") << ")";
}

TEST_F(Road, TheIntradayLineEndsOnTheModelsMinutesThroughPushes)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    HWND hView = R().ActiveView();
    ASSERT_NE((HWND)NULL, hView);
    std::string strFound;
    Picture view;
    auto tailAgrees = [&] {
        const auto minutes = R().Server().ModelItems("MODEL MINUTES " + kType + " " + s_strCode);
        view = R().Capture(hView);
        return TrendTailAgrees(view, minutes, 10, strFound);
    };
    EXPECT_TRUE(testsupport::WaitFor(tailAgrees, "the intraday line of " + s_strCode))
        << "expected the price line's last ten minutes at the model's prices; found " << strFound << " (see "
        << R().Keep(view, "road-trend") << ")";
    // Three minutes of trading pushed while the server holds back its
    // answers to day requests: the line grows by the model's minutes through
    // the pushes alone (the day asked again would mend a dropped push).
    EXPECT_EQ(0u, R().Server().Command("HOLD 0301").find("OK"));
    EXPECT_EQ(0u, R().Server().Command("CLOCK +180 default").find("OK"));
    EXPECT_TRUE(testsupport::WaitFor(tailAgrees, "the intraday line after three pushed minutes"))
        << "expected after three minutes' pushes (no day answered meanwhile) the line's last minutes at the model's "
           "prices; found "
        << strFound << " (see " << R().Keep(view, "road-trend-pushed") << ")";
    EXPECT_EQ(0u, R().Server().Command("HOLD off").find("OK"));
}

TEST_F(Road, F5DrawsTheKLineOfTheModelsBarsAndBackTheTrendKeepsTheMissedMinutes)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    HWND hView = R().ActiveView();
    ASSERT_NE((HWND)NULL, hView);
    ASSERT_TRUE(BringToFront(R().Main()));
    PressKey(VK_F5);
    const DWORD dwPressed = GetTickCount();
    Picture view;
    std::string strFound;
    const bool bCandles = testsupport::WaitFor([&] {
        hView = R().ActiveView();
        view = R().Capture(hView);
        return CandlesOf(view, CANDLE_RISING, CANDLE_FALLING, {0, view.nHeight}).size() >= 10;
    }, "candles after F5");
    const DWORD dwShown = GetTickCount() - dwPressed;
    ASSERT_TRUE(bCandles) << "expected the K-line page's candles after F5, with nothing else done; found none (see "
                          << R().Keep(view, "road-kline") << ")";
    std::cout << "candles shown " << dwShown << " ms after F5" << std::endl;
    const std::vector<std::vector<long>> bars = R().Server().ModelItems("MODEL BARS " + kType + " " + s_strCode + " 10 200");
    EXPECT_TRUE(testsupport::WaitFor([&] {
        view = R().Capture(hView);
        return CandlesAgree(view, bars, strFound);
    }, "the candles of the model's day bars"))
        << "expected the newest candles to be the model's day bars; found " << strFound << " (see "
        << R().Keep(view, "road-kline-bars") << ")";

    // Two minutes pass on the K-line page; F5 goes back to the trend page,
    // whose line has the minutes it did not see drawn as the model has them.
    EXPECT_EQ(0u, R().Server().Command("CLOCK +120 default").find("OK"));
    ASSERT_TRUE(BringToFront(R().Main()));
    PressKey(VK_F5);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const auto minutes = R().Server().ModelItems("MODEL MINUTES " + kType + " " + s_strCode);
        hView = R().ActiveView();
        view = R().Capture(hView);
        return TrendTailAgrees(view, minutes, 10, strFound);
    }, "the intraday line back from the K-line page"))
        << "expected back on the trend page the line's last minutes at the model's prices; found " << strFound
        << " (see " << R().Keep(view, "road-trend-back") << ")";
}

TEST_F(Road, EscGoesBackToTheBoard)
{
    ASSERT_TRUE(BringToFront(R().Main()));
    PressKey(VK_ESCAPE);
    HWND hTable = NULL;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        HWND hFrame = R().ActiveFrame();
        hTable = BoardTable(R().Main());
        return hFrame != NULL && hTable != NULL && IsChild(hFrame, hTable);
    }, "the board on top after Esc"))
        << "expected the board's page on top; found the page \"" << programrun::WindowText(R().ActiveFrame())
        << "\" (see " << R().Keep(R().Capture(R().Main()), "road-esc") << ")";
    // The board back with its rows' figures.
    Board board(R());
    ASSERT_TRUE(board.Find());
    std::map<std::string, std::string> listed;
    for (const std::string& strCode : ModelList(R().Server(), kType))
        listed[strCode] = kType;
    std::string strFound;
    EXPECT_TRUE(testsupport::WaitFor([&] { return board.RowsAgree(listed, strFound); }, "the board's rows after Esc"))
        << "expected back on the board the rows of 模拟A股 with the model's figures; found " << strFound << " (see "
        << R().Keep(board.Picture(), "road-esc-board") << ")";
}

TEST_F(Road, TheKeyboardWizardOpensInsideTheScreen)
{
    // A click on a row of the board, then a digit typed.
    Board board(R());
    ASSERT_TRUE(board.Find());
    RECT rc;
    GetWindowRect(board.Table(), &rc);
    ASSERT_TRUE(BringToFront(R().Main()));
    ClickAt(rc.left + 60, rc.top + 140);
    TypeText("9");
    HWND hPopup = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hPopup = programwindows::WizardPopup(R().Program().Id());
        return hPopup != NULL && IsWindowVisible(hPopup);
    }, "the keyboard wizard after typing 9"))
        << "expected the keyboard wizard after 9 typed on the board; found none (the foreground window \""
        << programrun::WindowText(GetForegroundWindow()) << "\"; see "
        << R().Keep(R().Capture(R().Main()), "road-wizard") << ")";
    RECT rcPopup, rcScreen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(hPopup, &rcPopup);
    EXPECT_TRUE(rcPopup.left >= rcScreen.left && rcPopup.top >= rcScreen.top && rcPopup.right <= rcScreen.right &&
                rcPopup.bottom <= rcScreen.bottom)
        << "expected the wizard inside the screen (0,0)-(" << rcScreen.right << "," << rcScreen.bottom
        << "); found it at (" << rcPopup.left << "," << rcPopup.top << ")-(" << rcPopup.right << ","
        << rcPopup.bottom << ") (see " << R().Keep(R().Capture(GetDesktopWindow()), "road-wizard") << ")";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindowVisible(hPopup); }, "the wizard gone after Esc"));
}

TEST_F(Road, ClosingTheMainWindowEndsTheProgram)
{
    ASSERT_TRUE(BringToFront(R().Main()));
    // Alt+F4, as a user closes the window.
    PressKeyWith(VK_MENU, VK_F4);
    // The program asks "是否退出系统？" (No is the default): the user presses Y.
    HWND hQuestion = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return (hQuestion = programrun::FindExitQuestion(R().Program().Id())) != NULL;
    }, "the exit question after Alt+F4"));
    ASSERT_TRUE(BringToFront(hQuestion));
    PressKey('Y');
    EXPECT_EQ(0u, R().Program().WaitExit()) << "expected the program to end with code 0 after Alt+F4 and Yes";
}
