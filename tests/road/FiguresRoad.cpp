// The figures of a security page held against each other and against the
// market model, as a user reads them: Torqu.exe on a fresh client folder,
// logged in at the test quote server, opens a share that has more volume
// offered than bid (chosen in the keyboard wizard); the panel's 委差, the
// price axis of the intraday chart, the 量比指标 pane beside the panel's
// 量比, and 区间统计 of 功能. The stages run in order on one running program.
#include "road/RoadSession.h"
#include "road/Board.h"
#include "road/GlyphReader.h"
#include "road/PaintedChart.h"
#include "road/RealInput.h"
#include "road/ShownNumber.h"
#include "road/SidePanelReader.h"
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

using namespace road;

namespace {

const std::string kType = "1101";
const short AXIS_FONT_ITEM = 2011;    // 纵向坐标: the value axes' labels
const short TITLE_FONT_ITEM = 2013;   // 图元顶部标题: the panes' title rows
const short CHART_TEXT_FONT_ITEM = 2014;   // 图元内文本
const DWORD DIVIDER_WHITE = 0xFFFFFF;
const DWORD RISE_RED = 0xFF3C3C;      // 上涨
const DWORD FALL_GREEN = 0x00E600;    // 下跌
const UINT COMMAND_INTERVAL_STATISTICS = 30065;
// The intraday 区间统计's value fields.
const int ID_FIRST_TIME = 21040, ID_LAST_TIME = 21041, ID_MINUTES = 21042, ID_INNER = 21051, ID_OUTER = 21052,
          ID_TOTAL = 21054;

RoadSession* s_pRoad = NULL;
std::string s_strStartError;
std::string s_strCode;   // the share the stages read

long Sum(const std::map<std::string, long>& q, const char* pszField)
{
    long lSum = 0;
    for (int i = 1; i <= 5; i++)
    {
        auto it = q.find(pszField + std::to_string(i));
        lSum += it != q.end() ? it->second : 0;
    }
    return lSum;
}

// The commonest colour of the word's ink: the pixels of its cells that
// are not the line's background.
DWORD InkOf(const Picture& picture, const Word& word, int nHeight, DWORD dwBackground)
{
    std::map<DWORD, int> counts;
    for (int y = word.nTop; y < word.nTop + nHeight && y < picture.nHeight; y++)
        for (int x = word.nLeft; x < word.nRight && x < picture.nWidth; x++)
            if (picture.At(x, y) != dwBackground)
                counts[picture.At(x, y)]++;
    DWORD dwBest = dwBackground;
    int nBest = 0;
    for (const auto& count : counts)
        if (count.second > nBest)
        {
            nBest = count.second;
            dwBest = count.first;
        }
    return dwBest;
}

// Readers of a font item at its height and the next two smaller ones (the
// program's font may come out a pixel or two smaller than the item here).
std::vector<std::unique_ptr<GlyphReader>> ReadersOf(short nFontItem, const std::vector<std::string>& characters)
{
    std::vector<std::unique_ptr<GlyphReader>> readers;
    for (int nLess = 0; nLess <= 2; nLess++)
    {
        LOGFONTA font = RoadSession::FontOf(nFontItem);
        font.lfHeight += font.lfHeight < 0 ? nLess : -nLess;
        readers.emplace_back(new GlyphReader(font, characters));
    }
    return readers;
}

// A picture's part: the rectangle of a window's child in the picture of
// the window.
RECT PartOf(HWND hWindow, HWND hChild)
{
    RECT rcWindow = {}, rc = {};
    GetWindowRect(hWindow, &rcWindow);
    GetWindowRect(hChild, &rc);
    OffsetRect(&rc, -rcWindow.left, -rcWindow.top);
    return rc;
}

// The words read in a rectangle of the picture, joined line by line.
std::string TextIn(const GlyphReader& reader, const Picture& picture, const RECT& area)
{
    std::string strText;
    for (const TextLine& line : reader.ReadLines(picture, area))
        strText += (strText.empty() ? "" : " ") + line.Text();
    return strText;
}

// Minutes of the trading day from 09:30 to the clock time hh:mm (the
// lunch break from 11:30 to 13:00 does not count).
int TradingMinutes(int nClock)
{
    const int h = nClock / 100, m = nClock % 100, t = h * 60 + m;
    if (t <= 11 * 60 + 30)
        return t - (9 * 60 + 30);
    if (t <= 13 * 60)
        return 120;
    return 120 + t - 13 * 60;
}

// "12/17 09:30" -> 930; -1 when the text is none.
int ClockOf(const std::string& strText)
{
    const size_t nColon = strText.rfind(':');
    if (nColon == std::string::npos || nColon < 2 || nColon + 3 > strText.size())
        return -1;
    return atoi(strText.substr(nColon - 2, 2).c_str()) * 100 + atoi(strText.substr(nColon + 1, 2).c_str());
}

} // namespace

class FiguresRoad : public testing::Test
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
    void SetUp() override { ASSERT_EQ("", s_strStartError) << "the program on the test server"; }
    RoadSession& R() { return *s_pRoad; }

    HWND Side()
    {
        HWND hView = R().ActiveView();
        return hView != NULL ? R().SidePanelOf(hView) : NULL;
    }
};

// A share of the model whose five asks hold more than its five bids (委比
// below 0): its page, opened in the keyboard wizard.
TEST_F(FiguresRoad, TheKeyboardWizardOpensAShareWithMoreOfferedThanBid)
{
    for (const std::string& strCode : ModelList(R().Server(), kType))
    {
        const std::map<std::string, long> q = ModelQuote(R().Server(), kType, strCode);
        if (Sum(q, "askvol") - Sum(q, "bidvol") >= 100)
        {
            s_strCode = strCode;
            break;
        }
    }
    ASSERT_FALSE(s_strCode.empty()) << "a share of the model with more volume offered than bid";
    ASSERT_TRUE(BringToFront(R().Main()));
    ASSERT_TRUE(testsupport::WaitFor([&] { return R().ActiveView() != NULL; }, "the board"));
    HWND hBoardFrame = R().ActiveFrame();
    ASSERT_TRUE(programwindows::ChooseInWizard(R().Program().Id(), R().ActiveView(), s_strCode.c_str(),
                                               s_strCode.c_str()));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return R().ActiveFrame() != NULL && R().ActiveFrame() != hBoardFrame && Side() != NULL;
    }, "the security page of " + s_strCode))
        << R().Keep(R().Capture(R().Main()), "figures-open");
}

// 委差 is the bids less the asks in hands; the panel shows its size and
// tells its sign by its colour (the fall colour below 0), as 委比 beside it
// shows the same sign with a minus.
TEST_F(FiguresRoad, ThePanelsWeiChaIsTheModelsBidsLessAsksInTheFallColour)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    HWND hSide = Side();
    ASSERT_NE((HWND)NULL, hSide);
    const SidePanelReader panel;
    const GlyphReader sizer(RoadSession::FontOf(2003), {"0"});
    std::string strFound;
    Picture side;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const std::map<std::string, long> q = ModelQuote(R().Server(), kType, s_strCode);
        const long B = Sum(q, "bidvol"), A = Sum(q, "askvol");
        side = R().Capture(hSide);
        std::ostringstream found;
        bool bOk = false;
        for (const TextLine& line : panel.ReadLabelledLines(side))
            for (size_t i = 0; i + 1 < line.words.size(); i++)
            {
                if (line.words[i].strText != "委差")
                    continue;
                const Word& figure = line.words[i + 1];
                const ShownNumber shown = ShownNumber::Read(figure.strText);
                const DWORD dwInk = InkOf(side, figure, sizer.CellHeight(), line.dwBackground);
                const long lHands = (A - B) / 100;
                bOk = shown.bNumber && shown.Shows((double)lHands) && dwInk == FALL_GREEN;
                found << "委差 \"" << figure.strText << "\" in colour 0x" << std::hex << dwInk << std::dec
                      << "; the model's bids " << B / 100 << " less asks " << A / 100 << " hands";
            }
        strFound = found.str().empty() ? "no 委差 on the panel" : found.str();
        return bOk;
    }, "委差 of " + s_strCode))
        << "expected 委差 to show the size of the model's bids less asks in the fall colour (0x00e600); found "
        << strFound << " (see " << R().Keep(side, "figures-weicha") << ")";
}

// The intraday chart's price axis: its middle label is the previous close
// at 0.00%, and every label's percentage is its own price's distance from
// the previous close, to the two decimals shown.
TEST_F(FiguresRoad, ThePriceAxisIsCentredOnThePreviousCloseAndEachPercentageIsItsPrices)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    HWND hView = R().ActiveView();
    ASSERT_NE((HWND)NULL, hView);
    const auto readers = ReadersOf(AXIS_FONT_ITEM, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-", "%"});
    std::string strFound;
    Picture view;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const double dPrev = ModelQuote(R().Server(), kType, s_strCode)["prev"] / 100.0;
        view = R().Capture(hView);
        const std::vector<RowRange> panes = PanesBetweenBars(view, DIVIDER_WHITE, 60);
        if (panes.empty())
        {
            strFound = "no price pane";
            return false;
        }
        // The prices left of the frame, the percentages right of it, paired
        // by their rows.
        int xLeft = 0, xRight = 0;
        if (!FrameColumns(view, panes[0], xLeft, xRight) || xLeft < 8 || xRight + 8 >= view.nWidth)
        {
            strFound = "no frame in the price pane";
            return false;
        }
        // The axes' ticks, in the frame's colour, touch the labels: they go.
        const DWORD dwFrame = view.At(xLeft, (panes[0].nTop + panes[0].nBottom) / 2);
        for (int y = panes[0].nTop; y < panes[0].nBottom; y++)
            for (int d = 1; d <= 8; d++)
                for (int x : {xLeft - d, xRight + d})
                    if (view.At(x, y) == dwFrame)
                        view.pixels[(size_t)y * view.nWidth + x] = 0;
        const RECT left = {0, panes[0].nTop, xLeft - 1, panes[0].nBottom};
        const RECT right = {xRight + 2, panes[0].nTop, view.nWidth, panes[0].nBottom};
        std::vector<std::pair<int, std::string>> prices, percents;
        for (const auto& pReader : readers)
        {
            std::vector<std::pair<int, std::string>> p, c;
            for (const TextLine& line : pReader->ReadLines(view, left))
                for (const Word& word : line.words)
                    if (ShownNumber::Read(word.strText).bNumber && word.strText.back() != '%')
                        p.push_back({line.nTop, word.strText});
            for (const TextLine& line : pReader->ReadLines(view, right))
                for (const Word& word : line.words)
                    if (word.strText.size() > 1 && word.strText.back() == '%')
                        c.push_back({line.nTop, word.strText.substr(0, word.strText.size() - 1)});
            if (p.size() + c.size() > prices.size() + percents.size())
            {
                prices = p;
                percents = c;
            }
        }
        std::ostringstream found;
        int nLabels = 0, nCentre = 0, nAbove = 0, nBelow = 0;
        bool bOk = true;
        for (const auto& shownPrice : prices)
        {
            std::string strPrice = shownPrice.second, strPercent;
            for (const auto& shownPercent : percents)
                if (std::abs(shownPercent.first - shownPrice.first) <= 3)
                    strPercent = shownPercent.second;
            const ShownNumber price = ShownNumber::Read(strPrice), percent = ShownNumber::Read(strPercent);
            if (!price.bNumber || !percent.bNumber)
                continue;
            nLabels++;
            const double dDistance = std::fabs(price.dValue - dPrev) * 100.0 / dPrev;
            if (!percent.Shows(dDistance))
            {
                bOk = false;
                found << " " << strPrice << " at " << strPercent << "% (its distance " << dDistance << "%);";
            }
            if (percent.dValue == 0)
            {
                nCentre++;
                if (!price.Shows(dPrev))
                {
                    bOk = false;
                    found << " the 0.00% line at " << strPrice << ";";
                }
            }
            else
                (nCentre == 0 ? nAbove : nBelow)++;
        }
        strFound = std::to_string(nLabels) + " labels, " + std::to_string(nAbove) + " above and " +
                   std::to_string(nBelow) + " below the 0.00% line (" + std::to_string(nCentre) + " such)," +
                   found.str();
        return bOk && nCentre == 1 && nLabels >= 5 && std::abs(nAbove - nBelow) <= 1;
    }, "the price axis of " + s_strCode))
        << "expected the middle label of the price axis at the previous close "
        << ModelQuote(R().Server(), kType, s_strCode)["prev"] / 100.0
        << " and 0.00%, the same number of labels above and below it, and each label's percentage its price's "
           "distance from the previous close; found "
        << strFound << " (see " << R().Keep(view, "figures-axis") << ")";
}

// The 量比指标 pane (the key '/' on the intraday chart) ends on the ratio the
// panel shows as 量比 (the pane counts the day's points less the opening
// one, the panel all the points: they differ by less than a percent).
TEST_F(FiguresRoad, TheVolumeRatioPaneEndsOnThePanelsRatio)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    HWND hView = R().ActiveView();
    ASSERT_NE((HWND)NULL, hView);
    HWND hSide = Side();
    ASSERT_NE((HWND)NULL, hSide);
    ASSERT_TRUE(BringToFront(R().Main()));
    const Picture before = R().Capture(hView);
    const size_t nPanes = PanesBetweenBars(before, DIVIDER_WHITE, 40).size();
    PressKey(VK_DIVIDE);
    // The title row's font: its own item, or the chart texts' of the settings.
    std::vector<std::unique_ptr<GlyphReader>> titles;
    for (short nItem : {TITLE_FONT_ITEM, CHART_TEXT_FONT_ITEM, AXIS_FONT_ITEM})
        for (auto& pReader : ReadersOf(nItem, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."}))
            titles.push_back(std::move(pReader));
    const SidePanelReader panel;
    std::string strFound;
    Picture view, side;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        view = R().Capture(hView);
        side = R().Capture(hSide);
        const std::vector<RowRange> panes = PanesBetweenBars(view, DIVIDER_WHITE, 40);
        if (panes.size() <= nPanes)
        {
            strFound = std::to_string(panes.size()) + " panes";
            return false;
        }
        // The title row at the top of the pane, right of the frame (the
        // panes' frames stand one over the other): "量比指标", "量比：" and
        // the ratio, its one number.
        std::string strRatio, strLines;
        for (const auto& pReader : titles)
        {
            int xFrame = 0, xEnd = 0;
            if (!FrameColumns(view, panes.front(), xFrame, xEnd) || xFrame + 1 >= view.nWidth / 2)
                continue;
            const RECT area = {xFrame + 1, panes.back().nTop, view.nWidth / 2,
                               std::min(panes.back().nBottom, panes.back().nTop + 3 * pReader->CellHeight())};
            const std::vector<TextLine> lines = pReader->ReadLines(view, area);
            if (!lines.empty())
                strLines += " [" + lines.front().Text() + "]";
            if (!lines.empty())
                for (const Word& word : lines.front().words)
                    if (strRatio.empty() && word.strText.find('.') != std::string::npos &&
                        ShownNumber::Read(word.strText).bNumber)
                        strRatio = word.strText;
        }
        const std::string strPanel = SidePanelReader::Shown(panel.ReadFigures(side), "量比");
        const ShownNumber pane = ShownNumber::Read(strRatio), shown = ShownNumber::Read(strPanel);
        strFound = "the pane's 量比 \"" + strRatio + "\", the panel's \"" + strPanel + "\"; the title read" + strLines;
        return pane.bNumber && shown.bNumber && shown.dValue > 0 &&
               std::fabs(pane.dValue - shown.dValue) <= 0.01 * shown.dValue + pane.dStep + shown.dStep;
    }, "the 量比指标 pane of " + s_strCode))
        << "expected the 量比指标 pane's title to end on the panel's 量比; found " << strFound << " (see "
        << R().Keep(view, "figures-ratio-pane") << " and " << R().Keep(side, "figures-ratio-panel") << ")";
}

// 功能 → 区间统计 on the intraday chart: the day's ticks split at the
// reference price: 区间内盘 (the ticks at it) and 区间外盘 (the others)
// make the total volume; the sides are the model's inner and outer
// volumes, the panel's 内盘 and 外盘; the minutes counted are the trading
// minutes from the first time to the last.
TEST_F(FiguresRoad, IntervalStatisticsAgreesWithItselfAndTheModel)
{
    ASSERT_FALSE(s_strCode.empty()) << "the security page is open";
    PostMessageA(R().Main(), WM_COMMAND, COMMAND_INTERVAL_STATISTICS, 0);
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hDialog = programrun::FindVisibleWindow(R().Program().Id(), "#32770", true);
        const std::string strCaption = hDialog != NULL ? programrun::WindowText(hDialog) : std::string();
        return strCaption.size() > 8 && strCaption.substr(strCaption.size() - 8) == "区间统计";
    }, "the dialog 区间统计")) << R().Keep(R().Capture(R().Main()), "figures-interval-none");
    // The dialog's font: 宋体 of 9 points.
    LOGFONTA font = {};
    font.lfHeight = -12;
    font.lfCharSet = GB2312_CHARSET;
    strcpy(font.lfFaceName, "宋体");
    const GlyphReader values(font, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", ":", "/", "%", "万",
                                    "亿", "个", "(", ")", "-"});
    std::string strFound;
    Picture picture;
    const bool bAgrees = testsupport::WaitFor([&] {
        const std::map<std::string, long> q = ModelQuote(R().Server(), kType, s_strCode);
        picture = R().Capture(hDialog);
        auto field = [&](int nId) { return TextIn(values, picture, PartOf(hDialog, GetDlgItem(hDialog, nId))); };
        const std::string strInner = field(ID_INNER), strOuter = field(ID_OUTER), strTotal = field(ID_TOTAL);
        const std::string strFirst = field(ID_FIRST_TIME), strLast = field(ID_LAST_TIME), strMinutes = field(ID_MINUTES);
        const ShownNumber inner = ShownNumber::Read(strInner), outer = ShownNumber::Read(strOuter),
                          total = ShownNumber::Read(strTotal);
        std::ostringstream found;
        found << "区间内盘 \"" << strInner << "\", 区间外盘 \"" << strOuter << "\", 总成交量 \"" << strTotal
              << "\", 起始 \"" << strFirst << "\", 终止 \"" << strLast << "\", 分钟数 \"" << strMinutes << "\";";
        strFound = found.str();
        if (!inner.bNumber || !outer.bNumber || !total.bNumber || total.dValue <= 0)
            return false;
        bool bOk = std::fabs(inner.dValue + outer.dValue - total.dValue) <= inner.dStep + outer.dStep + total.dStep;
        bOk = bOk && inner.Shows(q.at("inner") / 100.0) && outer.Shows(q.at("outer") / 100.0);
        const int nFirst = ClockOf(strFirst), nLast = ClockOf(strLast);
        bOk = bOk && nFirst >= 0 && nLast >= nFirst &&
              atoi(strMinutes.c_str()) == TradingMinutes(nLast) - TradingMinutes(nFirst) + 1;
        return bOk;
    }, "the figures of 区间统计");
    EXPECT_TRUE(bAgrees) << "expected 区间内盘 + 区间外盘 = 总成交量, the sides the model's inner and outer volumes, "
                            "and the minutes those from the first time to the last; found "
                         << strFound << " (see " << R().Keep(picture, "figures-interval") << ")";
    PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hDialog) || !IsWindowVisible(hDialog); },
                                     "区间统计 closed"));
}
