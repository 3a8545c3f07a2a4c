// The K-line page on the road, as a trader sizes the window and zooms: the
// day chart of 990001 keeps its newest bar at the right edge when the main
// window is restored, dragged smaller and a bar docks beside the page; Up
// and Down change how many bars 990005's chart draws (with the cross-hair
// shown too); a week chart opened in a small window and grown to the whole
// screen asks the server for the older bars its wider area needs and draws
// them. What the page paints is read back and held against the server's
// market model. The window is sized as a window manager sizes it when the
// user restores it or drags its corner (the test display has none).
#include "road/RoadSession.h"
#include "road/RoadSuite.h"
#include "road/Board.h"
#include "app/program/ProgramWindows.h"
#include "road/PaintedChart.h"
#include "road/RealInput.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <ctime>
#include <map>
#include <functional>
#include <sstream>

using namespace road;

namespace {

const DWORD RISING = 0xFF3C3C;    // the candles' colours
const DWORD FALLING = 0x00FFE6;
const UINT COMMAND_INFO_TREE_BAR = 28508;   // 信息树: the bar docks left of the pages

// A bar of the model: its time (yyyymmdd of its last day), open and close.
struct ModelBar
{
    long lTime = 0, lOpen = 0, lClose = 0;
};

// The newest day bars of the model, oldest first.
std::vector<ModelBar> DayBars(linktest::QuoteServer& server, const std::string& strCode)
{
    std::vector<ModelBar> bars;
    for (const std::vector<long>& item : server.ModelItems("MODEL BARS 1101 " + strCode + " 10 1000"))
        if (item.size() >= 5)
            bars.push_back({item[0], item[1], item[4]});
    return bars;
}

// The week of a yyyymmdd date: weeks counted from a Monday.
long WeekOf(long lDate)
{
    std::tm day = {};
    day.tm_year = (int)(lDate / 10000) - 1900;
    day.tm_mon = (int)(lDate / 100 % 100) - 1;
    day.tm_mday = (int)(lDate % 100);
    day.tm_hour = 12;
    const long lDays = (long)(std::mktime(&day) / 86400);   // 1970/01/01 was a Thursday
    return (lDays + 3) / 7;
}

// The week bars of day bars: the days of one Monday-to-Sunday week make
// one bar (open of the first, close of the last).
std::vector<ModelBar> WeekBars(const std::vector<ModelBar>& days)
{
    std::vector<ModelBar> weeks;
    long lWeek = -1;
    for (const ModelBar& day : days)
    {
        const long lThis = WeekOf(day.lTime);
        if (weeks.empty() || lThis != lWeek)
            weeks.push_back(day);
        else
        {
            weeks.back().lTime = day.lTime;
            weeks.back().lClose = day.lClose;
        }
        lWeek = lThis;
    }
    return weeks;
}

// The candles of the price pane (the first pane, below its title row).
std::vector<Candle> PriceCandles(const Picture& view)
{
    const std::vector<RowRange> panes = PanesBetweenRules(view, 60);
    if (panes.empty())
        return std::vector<Candle>();
    RowRange pane = panes[0];
    pane.nTop += 20;
    return CandlesOf(view, RISING, FALLING, pane);
}

// Whether the candles reach the right edge of the view's chart (the value
// axis lies beyond it) and the newest, right to left, rise and fall as the
// model's newest bars do (a bar that closes at its open tells nothing; the
// running bar is left out: a push may change it between the picture and the
// model).
bool NewestCandlesAre(const std::vector<Candle>& candles, const std::vector<ModelBar>& bars, int nViewWidth,
                      std::string& strFound)
{
    const size_t COMPARED = 25;
    std::ostringstream found;
    found << candles.size() << " candles, " << bars.size() << " bars of the model;";
    if (candles.size() <= COMPARED || bars.size() <= COMPARED)
    {
        strFound = found.str() + " too few to compare";
        return false;
    }
    if (candles.back().nRight < nViewWidth * 4 / 5)
    {
        strFound = found.str() + " the newest candle ends in column " + std::to_string(candles.back().nRight) +
                   " of a view " + std::to_string(nViewWidth) + " wide: the bars do not fill the chart";
        return false;
    }
    int nWrong = 0;
    for (size_t i = 1; i <= COMPARED; i++)
    {
        const Candle& candle = candles[candles.size() - 1 - i];
        const ModelBar& bar = bars[bars.size() - 1 - i];
        if (bar.lClose != bar.lOpen && (bar.lClose > bar.lOpen) != candle.bRising)
        {
            if (nWrong++ < 4)
                found << " the bar of " << bar.lTime << (bar.lClose > bar.lOpen ? " rose" : " fell") << ", the "
                      << i + 1 << ". candle from the right " << (candle.bRising ? "rises" : "falls") << ";";
        }
    }
    if (nWrong > 0)
        found << " " << nWrong << " of the newest " << COMPARED << " candles are not the model's newest bars";
    strFound = found.str();
    return nWrong == 0;
}

// The request 0x0402 the server saw last: how many it has seen and the
// bars the page said it held (the first request of a page holds none).
int LastKLineRequest(linktest::QuoteServer& server, long& lHeld)
{
    std::istringstream line(server.Command("KLINELAST"));
    std::string strWord, strHex;
    int nRequests = 0;
    line >> strWord >> nRequests >> strHex;
    lHeld = 0;
    for (int i = 3; i >= 0 && strHex.size() >= 56; i--)
        lHeld = lHeld << 8 | strtol(strHex.substr(2 * (24 + i), 2).c_str(), NULL, 16);
    return nRequests;
}

} // namespace

class KLineOnTheRoad : public RoadSuite<KLineOnTheRoad>
{
protected:
    // The main window sized as a window manager sizes it (a restore, a
    // corner dragged), from the top left of the screen.
    void SizeMain(int cx, int cy)
    {
        SetWindowPos(R().Main(), NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Waits until the program has taken the input sent to it (it waits for
    // more with none queued).
    bool TakesInput()
    {
        HANDLE hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, R().Program().Id());
        const DWORD dwResult = hProcess != NULL ? WaitForInputIdle(hProcess, testsupport::WAIT_DEADLINE) : WAIT_FAILED;
        if (hProcess != NULL)
            CloseHandle(hProcess);
        return dwResult == 0;
    }
    static int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
    static int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
    int ViewWidth()
    {
        RECT rc = {0, 0, 0, 0};
        GetClientRect(R().ActiveView(), &rc);
        return rc.right;
    }
    // Waits until the K-line view shows the model's newest bars at its
    // right edge; the candles it drew then.
    bool WaitForNewestBars(const std::vector<ModelBar>& bars, const std::string& strWhen, std::vector<Candle>& candles,
                           const std::function<bool()>& also = nullptr)
    {
        std::string strFound;
        Picture view;
        const bool bShown = testsupport::WaitFor([&] {
            view = R().Capture(R().ActiveView());
            candles = PriceCandles(view);
            return NewestCandlesAre(candles, bars, view.nWidth, strFound) && (!also || also());
        }, "the newest bars at the right edge " + strWhen);
        EXPECT_TRUE(bShown) << "expected " << strWhen << " the newest candles at the right edge to be the model's "
                            << "newest bars; found " << strFound << " (see "
                            << R().Keep(view, "road-kline-" + std::to_string(::GetTickCount())) << ")";
        return bShown;
    }
    // Whether the program's keyboard focus lies in the page frame on top.
    bool FocusInPage()
    {
        GUITHREADINFO info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        HWND hFrame = R().ActiveFrame();
        return hFrame != NULL && GetGUIThreadInfo(GetWindowThreadProcessId(R().Main(), NULL), &info) &&
               info.hwndFocus != NULL && (info.hwndFocus == hFrame || IsChild(hFrame, info.hwndFocus));
    }
    // Opens the security's page from the board (a double click on its row),
    // then its K-line page with F5.
    void OpenKLine(const std::string& strCode)
    {
        Board board(R());
        ASSERT_TRUE(board.Find());
        std::map<std::string, std::string> listed;
        for (const std::string& strListed : ModelList(R().Server(), "1101"))
            listed[strListed] = "1101";
        ASSERT_TRUE(testsupport::WaitFor([&] {
            const std::vector<std::string> shown = board.ShownCodes(listed);
            return std::find(shown.begin(), shown.end(), strCode) != shown.end();
        }, strCode + " on the board"));
        HWND hBoard = R().ActiveFrame();
        ASSERT_TRUE(board.OpenRow(strCode));
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return R().ActiveFrame() != hBoard && R().ActiveView() != NULL && FocusInPage(); },
            "the page of " + strCode + " with the keyboard"));
        PressKey(VK_F5);
    }
    // Types the code as the user does; Enter once the keyboard wizard
    // offers the security as its entry.
    void TypeCode(const std::string& strCode)
    {
        TypeText(strCode);
        const std::wstring strWanted(strCode.begin(), strCode.end());
        ASSERT_TRUE(testsupport::WaitFor([&] {
            HWND hPopup = programwindows::WizardPopup(R().Program().Id());
            HWND hList = hPopup != NULL && IsWindowVisible(hPopup) ? GetDlgItem(hPopup, 101) : NULL;
            const int nSelected = hList != NULL ? (int)SendMessageW(hList, LB_GETCURSEL, 0, 0) : -1;
            wchar_t szItem[128] = L"";
            if (nSelected < 0 || SendMessageW(hList, LB_GETTEXTLEN, nSelected, 0) >= 127)
                return false;
            SendMessageW(hList, LB_GETTEXT, nSelected, (LPARAM)szItem);
            return std::wstring(szItem).compare(0, strWanted.size() + 1, strWanted + L" ") == 0;
        }, "the keyboard wizard offering " + strCode));
        PressKey(VK_RETURN);
    }
};

TEST_F(KLineOnTheRoad, TheDayChartKeepsItsNewestBarThroughARestoreACornerDragAndADockedBar)
{
    const std::vector<ModelBar> bars = DayBars(R().Server(), "990001");
    ASSERT_GT(bars.size(), 100u) << "the model's day bars of 990001";
    OpenKLine("990001");
    std::vector<Candle> candles;
    ASSERT_TRUE(WaitForNewestBars(bars, "on the whole screen", candles));
    const int nWhole = (int)candles.size();

    // Restored (three quarters of the screen), then the corner dragged
    // smaller: fewer bars, still ending on the newest.
    const struct
    {
        const char* pszWhat;
        int cx, cy;
    } sizes[] = {{"after a restore", ScreenWidth() * 3 / 4, ScreenHeight() * 3 / 4},
                 {"after a corner drag", ScreenWidth() * 9 / 16, ScreenHeight() * 5 / 8}};
    int nShown = nWhole;
    for (const auto& size : sizes)
    {
        const int nWidth = ViewWidth();
        SizeMain(size.cx, size.cy);
        ASSERT_TRUE(WaitForNewestBars(bars, size.pszWhat, candles, [&] { return ViewWidth() < nWidth; }));
        EXPECT_LT((int)candles.size(), nShown) << size.pszWhat << ": a narrower chart draws fewer bars";
        nShown = (int)candles.size();
    }
    // The information-tree bar docks beside the page and narrows it.
    const int nWidth = ViewWidth();
    PostMessage(R().Main(), WM_COMMAND, COMMAND_INFO_TREE_BAR, 0);
    ASSERT_TRUE(WaitForNewestBars(bars, "with the information-tree bar docked", candles,
                                  [&] { return ViewWidth() < nWidth; }));
    PostMessage(R().Main(), WM_COMMAND, COMMAND_INFO_TREE_BAR, 0);
    ASSERT_TRUE(WaitForNewestBars(bars, "with the information-tree bar gone", candles,
                                  [&] { return ViewWidth() > nWidth - 10; }));
    // The whole screen again.
    SizeMain(ScreenWidth(), ScreenHeight());
    EXPECT_TRUE(WaitForNewestBars(bars, "on the whole screen again", candles,
                                  [&] { return (int)candles.size() >= nWhole; }));
}

TEST_F(KLineOnTheRoad, UpAndDownChangeTheNumberOfBarsDrawn)
{
    // 990005 typed on the K-line page: its own K-line page.
    const std::vector<ModelBar> bars = DayBars(R().Server(), "990005");
    ASSERT_GT(bars.size(), 100u) << "the model's day bars of 990005";
    // The chart takes the keyboard with a click (which shows the
    // cross-hair; Esc hides it again).
    ASSERT_TRUE(BringToFront(R().Main()));
    RECT rc;
    GetWindowRect(R().ActiveView(), &rc);
    const POINT chart = {rc.left + (rc.right - rc.left) / 3, rc.top + (rc.bottom - rc.top) / 4};
    ClickAt(chart.x, chart.y);
    PressKey(VK_ESCAPE);
    TypeCode("990005");
    std::vector<Candle> candles;
    ASSERT_TRUE(WaitForNewestBars(bars, "on 990005's K-line page", candles));
    const int nBefore = (int)candles.size();

    // Up: wider bars, fewer of them; Down three times: narrower, more.
    ASSERT_TRUE(BringToFront(R().Main()));
    PressKey(VK_UP);
    ASSERT_TRUE(WaitForNewestBars(bars, "after Up", candles, [&] { return (int)candles.size() < nBefore; }))
        << "expected fewer than " << nBefore << " candles after Up; found " << candles.size();
    const int nUp = (int)candles.size();
    for (int n = 0; n < 3; n++)
        PressKey(VK_DOWN);
    ASSERT_TRUE(WaitForNewestBars(bars, "after Up and Down three times", candles,
                                  [&] { return (int)candles.size() > nBefore; }))
        << "expected more than " << nBefore << " candles after Down Down Down; found " << candles.size()
        << " (after Up: " << nUp << ")";

    // With the cross-hair shown (a click on the chart), Up zooms too; its
    // lines split a candle or two, so only the number of candles counts.
    const int nDown = (int)candles.size();
    ClickAt(chart.x, chart.y);
    PressKey(VK_UP);
    Picture view;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        view = R().Capture(R().ActiveView());
        return (int)PriceCandles(view).size() < nDown - 4;
    }, "fewer candles after Up with the cross-hair shown"))
        << "expected fewer than " << nDown - 4 << " candles after a click and Up; found " << PriceCandles(view).size()
        << " (see " << R().Keep(view, "road-kline-cross-hair-up") << ")";
    // The cross-hair hidden again (the program takes the key before the
    // next stage sizes its window).
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(TakesInput()) << "the program took Esc";
}

TEST_F(KLineOnTheRoad, AWeekChartOpenedSmallFetchesMoreBarsWhenTheWindowGrows)
{
    const std::vector<ModelBar> days = DayBars(R().Server(), "990005");
    const std::vector<ModelBar> weeks = WeekBars(days);
    ASSERT_GT(weeks.size(), 100u) << "the model's weeks of 990005";
    // A small window, the week chart (F8 on the day chart).
    const int nWholeWidth = ViewWidth();
    SizeMain(ScreenWidth() / 2, ScreenHeight() * 5 / 8);
    std::vector<Candle> candles;
    ASSERT_TRUE(WaitForNewestBars(days, "in the small window", candles,
                                  [&] { return ViewWidth() < nWholeWidth * 3 / 4; }));
    ASSERT_TRUE(BringToFront(R().Main()));
    PressKey(VK_F8);
    ASSERT_TRUE(WaitForNewestBars(weeks, "on the week chart in the small window", candles));
    const int nSmall = (int)candles.size();
    const int nSmallWidth = ViewWidth();
    long lHeld = 0;
    const int nRequests = LastKLineRequest(R().Server(), lHeld);

    // The whole screen: the page asks for older bars and draws as many
    // more as its wider area holds, the newest still at the right edge.
    SizeMain(ScreenWidth(), ScreenHeight());
    const int nWanted = (int)(nSmall * 0.9 * nWholeWidth / nSmallWidth);
    EXPECT_TRUE(testsupport::WaitFor([&] { return LastKLineRequest(R().Server(), lHeld) > nRequests && lHeld > 0; },
                                     "a request for older bars after the window grew"))
        << "expected the grown week chart to ask the server for the older bars it needs (requests before: "
        << nRequests << ")";
    EXPECT_TRUE(WaitForNewestBars(weeks, "on the whole screen", candles,
                                  [&] { return (int)candles.size() >= nWanted; }))
        << "expected at least " << nWanted << " week candles on the whole screen (" << nSmall << " in a view "
        << nSmallWidth << " pixels wide, now " << ViewWidth() << "); found " << candles.size();
}
