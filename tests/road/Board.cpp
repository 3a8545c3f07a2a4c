/*
 * Drives the board of a running program from outside and checks what it shows. Window captures are
 * turned into words by three readers, one each for figures, headings and tabs, and a word's place
 * in the picture plus its window's corner gives the screen point to click. Board::Find has to
 * succeed first, since it stores the window handles that the captures and clicks use. Pictures are
 * not kept between calls, so a method sees the screen as it is when called. RowsAgree joins the
 * two sides, holding the figures read against those the quote server returns.
 */
#include "road/Board.h"
#include "road/RealInput.h"
#include "road/ShownNumber.h"
#include "app/program/ProgramRun.h"
#include "support/Waits.h"
#include <algorithm>
#include <cmath>
#include <sstream>

namespace road {

namespace {

// The letters are those of the market's index codes (1A0001, 1B0001, 1C0001, 2D01, 2E01).
const std::vector<std::string> kNumberCharacters = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-", "+",
                                                    "%", ":", "A", "B", "C", "D", "E", "万", "亿", "—", "－"};
// These captions are also the keys of the maps in RowsAgree, so a spelling changed here has to
// change there too, or that column is no longer compared.
const std::vector<std::string> kHeadings = {"代码", "名称", "开盘", "现价", "涨跌", "总手", "现手", "最高", "最低",
                                            "买入", "卖出", "涨幅%", "金额", "换手率", "振幅", "昨收", "量比"};
// The strip's own tabs, and those of reports without a tab of their own,
// which appear once such a report is opened.
const std::vector<std::string> kTabs = {"模拟A股", "深圳A股", "沪深A股", "沪深指数"};
// Kept apart from kTabs because ChooseTab and IsCurrentTab draw conclusions from a kTabs caption
// that does not read, while one of these may simply not be open.
const std::vector<std::string> kOpenedTabs = {"自选板块", "模拟指数"};
// 加亮前景颜色: the texts of the focus row.
const DWORD HIGHLIGHT_TEXT = 0xFFFF00;

// The tab reader needs both groups, or an opened tab could not be told from the others.
std::vector<std::string> AllTabs()
{
    std::vector<std::string> tabs = kTabs;
    tabs.insert(tabs.end(), kOpenedTabs.begin(), kOpenedTabs.end());
    return tabs;
}

// Carries the result out of the enumeration callback, which gets a single LPARAM.
struct TableSearch
{
    HWND hTable;
};

BOOL CALLBACK FindTable(HWND hWnd, LPARAM lParam)
{
    TableSearch* pSearch = (TableSearch*)lParam;
    // The id alone is not enough, because the grid inside the table has the id 101 as well; the
    // child 1001 is what marks the table.
    if (GetDlgCtrlID(hWnd) == 101 && GetDlgItem(hWnd, 1001) != NULL && IsWindowVisible(hWnd))
    {
        pSearch->hTable = hWnd;
        // FALSE ends the enumeration, so the first match stands.
        return FALSE;
    }
    return TRUE;
}

// Only leading question marks are cut: "?12.30" becomes "12.30", and a word made up of them
// becomes empty.
std::string Trim(const std::string& strWord)
{
    // The change's triangle is a word of its own; a mark of another shape
    // drawn before a number reads as '?'.
    if (IsMark(strWord))
        return std::string();
    size_t n = 0;
    while (n < strWord.size() && strWord[n] == '?')
        n++;
    return strWord.substr(n);
}

// Used for the expected figures in messages; the comparison itself works on the unrounded double.
std::string Figure(double d, int nDecimals)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(nDecimals);
    out << d;
    return out.str();
}

} // namespace

// The reply is taken as three words: a name, a count and the codes joined by commas, so "X 2
// 000001,600000" gives two codes. A reply with fewer words, or with a second one that is no
// number, gives an empty list.
std::vector<std::string> ModelList(linktest::QuoteServer& server, const std::string& strType)
{
    std::istringstream words(server.Command("MODEL LIST " + strType));
    std::string strName, strList;
    int nCount = 0;
    std::vector<std::string> codes;
    if (!(words >> strName >> nCount >> strList))
        return codes;
    std::istringstream list(strList);
    for (std::string strCode; std::getline(list, strCode, ',');)
        codes.push_back(strCode);
    return codes;
}

// Takes the reply's key=value words, so "last=1050" stores 1050 under "last"; words without '='
// are passed over. Values stay in the server's whole units and RowsAgree scales them.
std::map<std::string, long> ModelQuote(linktest::QuoteServer& server, const std::string& strType,
                                       const std::string& strCode)
{
    std::map<std::string, long> quote;
    std::istringstream words(server.Command("MODEL QUOTE " + strType + " " + strCode));
    for (std::string strWord; words >> strWord;)
    {
        const size_t nAt = strWord.find('=');
        if (nAt != std::string::npos)
            quote[strWord.substr(0, nAt)] = atol(strWord.c_str() + nAt + 1);
    }
    return quote;
}

// Each reader is tied to one font and one list of texts, so the same picture can be read for
// headings and for figures separately. The window handles come later, from Find.
Board::Board(RoadSession& road)
    : m_road(road), m_numbers(RoadSession::FontOf(2007), kNumberCharacters),
      m_heads(RoadSession::FontOf(2005), kHeadings), m_tabs(RoadSession::FontOf(2008), AllTabs())
{
}

bool Board::Find()
{
    TableSearch search = {NULL};
    if (!testsupport::WaitFor([&] {
            search.hTable = NULL;
            EnumChildWindows(m_road.Main(), FindTable, (LPARAM)&search);
            return search.hTable != NULL;
        }, "the board's table"))
        return false;
    m_hTable = search.hTable;
    m_hGrid = GetDlgItem(m_hTable, 101);
    m_hStrip = GetDlgItem(m_hTable, 1001);
    // An open dialog box with a 关闭 button is closed by a real click in the button's middle, since
    // a box left over the board could take the clicks meant for it.
    if (HWND hBox = programrun::FindVisibleWindow(m_road.Program().Id(), "#32770", true))
        for (HWND hButton : programrun::ChildWindows(hBox))
            if (programrun::WindowText(hButton) == "关闭")
            {
                RECT rc;
                GetWindowRect(hButton, &rc);
                BringToFront(hBox);
                ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
                testsupport::WaitFor([&] { return !IsWindowVisible(hBox); }, "the progress box closed");
            }
    return m_hGrid != NULL && m_hStrip != NULL;
}

road::Picture Board::Strip() const
{
    return m_road.Capture(m_hStrip);
}

// The picture's origin is the table window's top left corner, which is why the clicking methods
// add the corner from GetWindowRect to a word's place.
road::Picture Board::Picture() const
{
    return m_road.Capture(m_hTable);
}

std::string Board::TabsText()
{
    const road::Picture strip = Strip();
    const RECT area = {0, 0, strip.nWidth, strip.nHeight};
    std::string strText;
    for (const TextLine& line : m_tabs.ReadLines(strip, area))
        strText += line.Text();
    return strText;
}

// True means the tab was clicked or was already the current one. It does not wait for the board to
// change after the click.
bool Board::ChooseTab(const std::string& strCaption)
{
    const road::Picture strip = Strip();
    const RECT area = {0, 0, strip.nWidth, strip.nHeight};
    RECT rc;
    GetWindowRect(m_hStrip, &rc);
    std::vector<std::string> read;
    for (const TextLine& line : m_tabs.ReadLines(strip, area))
        for (const Word& word : line.words)
        {
            read.push_back(word.strText);
            if (word.strText == strCaption)
            {
                BringToFront(m_road.Main());
                ClickAt(rc.left + (word.nLeft + word.nRight) / 2, rc.top + word.nTop + m_tabs.CellHeight() / 2);
                return true;
            }
        }
    // The current tab is drawn in its own colours and font: the one tab of
    // the strip's own captions that does not read is the current one; when
    // all of them read, the current one is a tab opened for a report.
    std::vector<std::string> missing;
    for (const std::string& strTab : kTabs)
        if (std::find(read.begin(), read.end(), strTab) == read.end())
            missing.push_back(strTab);
    // With "深圳A股" asked for and the other three read, the one missing caption is the one wanted,
    // so no click is needed. Two or more missing leave the current tab undecided, and the answer
    // is false.
    if (std::find(kTabs.begin(), kTabs.end(), strCaption) != kTabs.end())
        return missing.size() == 1 && missing[0] == strCaption;
    return missing.empty() && IsCurrentTab(strCaption);
}

bool Board::IsCurrentTab(const std::string& strCaption)
{
    const road::Picture strip = Strip();
    const RECT area = {0, 0, strip.nWidth, strip.nHeight};
    std::vector<std::string> read;
    for (const TextLine& line : m_tabs.ReadLines(strip, area))
        for (const Word& word : line.words)
            read.push_back(word.strText);
    // The first of the strip's own captions that does not read settles the answer, whatever was
    // asked about.
    for (const std::string& strTab : kTabs)
        if (std::find(read.begin(), read.end(), strTab) == read.end())
            return strTab == strCaption;
    // The strip's own tabs all read: the current tab is one opened for a
    // report, the one of those that does not read.
    std::vector<std::string> missing;
    for (const std::string& strTab : kOpenedTabs)
        if (std::find(read.begin(), read.end(), strTab) == read.end())
            missing.push_back(strTab);
    return std::find(missing.begin(), missing.end(), strCaption) != missing.end() &&
           std::find(kOpenedTabs.begin(), kOpenedTabs.end(), strCaption) != kOpenedTabs.end();
}

std::vector<Board::Heading> Board::Headings(const road::Picture& table) const
{
    std::vector<Heading> headings;
    // Headings are looked for in the top three cell heights only, cut to the picture's height if
    // the table is smaller.
    const RECT area = {0, 0, table.nWidth, std::min(table.nHeight, 3 * m_heads.CellHeight())};
    for (const TextLine& line : m_heads.ReadLines(table, area))
        for (const Word& word : line.words)
            if (std::find(kHeadings.begin(), kHeadings.end(), word.strText) != kHeadings.end())
                headings.push_back({word.strText, (word.nLeft + word.nRight) / 2});
    return headings;
}

// Returns false when the caption is not among the headings now visible; it does not scroll to find
// it.
bool Board::ClickHeading(const std::string& strCaption)
{
    const road::Picture table = Picture();
    RECT rc;
    GetWindowRect(m_hTable, &rc);
    for (const Heading& heading : Headings(table))
        if (heading.strCaption == strCaption)
        {
            BringToFront(m_road.Main());
            ClickAt(rc.left + heading.nCentre, rc.top + m_heads.CellHeight() / 2 + 2);
            return true;
        }
    return false;
}

// Places are centres counted in pixels from the table's left edge, not screen positions.
std::map<std::string, int> Board::HeadingPlaces()
{
    std::map<std::string, int> places;
    for (const Heading& heading : Headings(Picture()))
        places[heading.strCaption] = heading.nCentre;
    return places;
}

std::vector<TextLine> Board::Rows(const road::Picture& table) const
{
    RECT rcTable, rcGrid;
    GetWindowRect(m_hTable, &rcTable);
    GetWindowRect(m_hGrid, &rcGrid);
    // The area starts one heading cell plus 4 pixels down, at 20 for a cell of 16, so the heading
    // line is left out, and it ends at the grid's lower edge.
    const RECT area = {0, std::min(table.nHeight, 2 * m_heads.CellHeight() / 2 + 4), table.nWidth,
                       std::min(table.nHeight, (int)(rcGrid.bottom - rcTable.top))};
    return m_numbers.ReadLines(table, area);
}

// Gives at most one code for each line, the first word that is a key of the map; lines without one
// are skipped.
std::vector<std::string> Board::ShownCodes(const std::map<std::string, std::string>& listed)
{
    std::vector<std::string> codes;
    for (const TextLine& line : Rows(Picture()))
        for (const Word& word : line.words)
            if (listed.count(word.strText))
            {
                codes.push_back(word.strText);
                break;
            }
    return codes;
}

bool Board::OpenRow(const std::string& strCode)
{
    return ClickRow(strCode, true);
}

// Finds only rows on the screen at the moment, and returns false for a code further down the list.
// The table must not move between reading its rectangle and the click.
bool Board::ClickRow(const std::string& strCode, bool bDouble)
{
    RECT rc;
    GetWindowRect(m_hTable, &rc);
    for (const TextLine& line : Rows(Picture()))
        for (const Word& word : line.words)
            if (word.strText == strCode)
            {
                BringToFront(m_road.Main());
                ClickAt(rc.left + (word.nLeft + word.nRight) / 2, rc.top + word.nTop + m_numbers.CellHeight() / 2,
                        bDouble);
                return true;
            }
    return false;
}

// A row has the focus if even one pixel inside the box of its code has exactly the highlight
// colour. The result is empty when no listed code on the screen has it.
std::string Board::FocusRow(const std::map<std::string, std::string>& listed)
{
    const road::Picture table = Picture();
    for (const TextLine& line : Rows(table))
        for (const Word& word : line.words)
            if (listed.count(word.strText))
            {
                // The lower limit is cut to the picture's height because the last line's cell may
                // reach past it.
                for (int y = line.nTop; y < std::min(table.nHeight, line.nTop + m_numbers.CellHeight()); y++)
                    for (int x = word.nLeft; x < word.nRight; x++)
                        if (table.At(x, y) == HIGHLIGHT_TEXT)
                            return word.strText;
                break;
            }
    return std::string();
}

// Compares one picture of the table with the server's figures. The map goes from code to type, and
// strFound is filled on success as well as on failure.
bool Board::RowsAgree(const std::map<std::string, std::string>& listed, std::string& strFound, bool bSorted)
{
    const road::Picture table = Picture();
    const std::vector<Heading> headings = Headings(table);
    const std::vector<TextLine> rows = Rows(table);
    // A list of 5 needs all 5 rows, while one of 300 needs only 20.
    const size_t nWanted = std::min<size_t>(listed.size(), 20);
    std::vector<std::string> wrong;
    std::vector<double> changes;
    size_t nRows = 0;
    std::string strFirstLines;
    for (const TextLine& line : rows)
    {
        if (strFirstLines.size() < 300)
            strFirstLines += "[" + line.Text() + "] ";
        std::string strCode;
        for (const Word& word : line.words)
            if (listed.count(word.strText))
                strCode = word.strText;
        if (strCode.empty())
            continue;
        nRows++;
        const std::string strType = listed.at(strCode);
        const bool bIndex = strType == "1100" || strType == "1200";
        // The quote is asked for after the picture was taken, so the two agree only if the
        // server's figures stand still in between. A key absent from the reply counts as 0.
        std::map<std::string, long> q = ModelQuote(m_road.Server(), strType, strCode);
        const double P = 100.0;
        const double dPrev = q["prev"];
        // With prev 1000, last 1050, high 1060 and low 980 this gives 现价 10.50, 涨跌 0.50, 涨幅% 5.00
        // and 振幅 8.00. The change is taken without its sign, which stands in a column of its own,
        // and a prev of 0 gives 0 instead of a division by zero.
        std::map<std::string, double> expected = {
            {"开盘", q["open"] / P}, {"现价", q["last"] / P}, {"涨跌", std::fabs(q["last"] - dPrev) / P},
            {"最高", q["high"] / P}, {"最低", q["low"] / P}, {"昨收", dPrev / P},
            {"涨幅%", dPrev > 0 ? (q["last"] - dPrev) * 100.0 / dPrev : 0},
            {"振幅", dPrev > 0 ? (q["high"] - q["low"]) * 100.0 / dPrev : 0}};
        // For the two index types these five columns are not compared.
        if (!bIndex)
        {
            expected["总手"] = q["volume"] / 100.0;
            expected["金额"] = q["amount"] / 10000.0;
            expected["买入"] = q["bid1"] / P;
            expected["卖出"] = q["ask1"] / P;
            expected["换手率"] = q["turnover"] / 100.0;
        }
        // Each word belongs to the heading nearest to it.
        std::map<std::string, std::string> shown;
        for (const Word& word : line.words)
        {
            const int nCentre = (word.nLeft + word.nRight) / 2;
            const Heading* pNearest = NULL;
            // With headings centred at 120 and 200, a word centred at 150 goes to the first, being
            // 30 away against 50.
            for (const Heading& heading : headings)
                if (pNearest == NULL || std::abs(heading.nCentre - nCentre) < std::abs(pNearest->nCentre - nCentre))
                    pNearest = &heading;
            // The sign column ("+", "-") and the flag have no heading of their own.
            if (word.strText == "+" || word.strText == "-" || Trim(word.strText).empty())
                continue;
            // A word 60 pixels or more from its nearest heading is dropped. Words under the same
            // heading are joined, so a figure read in pieces becomes one text again.
            if (pNearest != NULL && std::abs(pNearest->nCentre - nCentre) < 60)
                shown[pNearest->strCaption] += Trim(word.strText);
        }
        for (const auto& figure : expected)
        {
            bool bHeading = false;
            for (const Heading& heading : headings)
                bHeading = bHeading || heading.strCaption == figure.first;
            // Columns whose headings are not on the screen are not counted as wrong.
            if (!bHeading)
                continue;
            const std::string strShown = shown.count(figure.first) ? shown[figure.first] : "";
            const ShownNumber number = ShownNumber::Read(strShown);
            // The turnover is figured from the finance's float, a little apart from the model's.
            const double dSlack = figure.first == "换手率" ? 0.011 : 0;
            // The shown figure is rounded, so half its step is allowed: with a step of 0.01, 5.00
            // agrees with 5.004 but not with 5.006. The last, relative term takes up
            // floating-point error when a figure lies right on the half.
            const bool bOk = number.bNumber && std::fabs(number.dValue - figure.second) <= number.dStep * 0.5 + dSlack +
                                                   1e-6 * std::fabs(figure.second);
            if (!bOk)
                wrong.push_back(strCode + " " + figure.first + ": expected " +
                                Figure(figure.second, figure.first == "总手" ? 0 : 2) + ", found \"" + strShown + "\"");
        }
        if (bSorted && shown.count("涨幅%"))
            changes.push_back(ShownNumber::Read(shown["涨幅%"]).dValue);
    }
    std::ostringstream found;
    bool bOk = nRows >= nWanted && wrong.empty();
    found << nRows << " rows of its securities";
    if (nRows < nWanted)
        found << " (of " << nWanted << " wanted; the lines read: " << strFirstLines << ")";
    if (!wrong.empty())
    {
        found << ", " << wrong.size() << " figures unlike the model's:";
        // The message names at most eight figures, though the count before them covers the whole
        // list.
        for (size_t i = 0; i < wrong.size() && i < 8; i++)
            found << " " << wrong[i] << ";";
    }
    // Either direction will do, and equal neighbours fit both: 5.00, 3.00, 3.00, -1.00 passes,
    // while 5.00, 3.00, 4.00 fails. Fewer than two figures have no order to check.
    if (bSorted && changes.size() >= 2)
    {
        bool bDown = true, bUp = true;
        for (size_t i = 1; i < changes.size(); i++)
        {
            bDown = bDown && changes[i] <= changes[i - 1];
            bUp = bUp && changes[i] >= changes[i - 1];
        }
        if (!bDown && !bUp)
        {
            bOk = false;
            found << ", 涨幅% not in order down the rows";
        }
    }
    strFound = found.str();
    return bOk;
}

} // namespace road
