// The road's screen reader on pictures the running program painted (kept
// from road runs): the status strip's index with the rise triangle between
// its value and its change, the side panel's labels with their figures and
// its order book, the tick list's rows with their triangles, and a board row
// of a security that has not moved (its change drawn as the no-value text).
#include "road/GlyphReader.h"
#include "road/RoadSession.h"
#include "road/ShownNumber.h"
#include "road/SidePanelReader.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace road;

namespace {

// A picture from a BMP of the reader's folder; empty when it does not load.
Picture Fixture(const std::string& strName)
{
    Picture picture;
    const std::string strPath = testsupport::SourceTreeFile("tests/road/reader/" + strName);
    // LR_CREATEDIBSECTION keeps the file's own pixels instead of matching them to the display, so
    // the colours read do not depend on the screen's depth.
    HBITMAP hBitmap =
        (HBITMAP)LoadImageA(NULL, strPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (hBitmap == NULL)
        return picture;
    BITMAP bm = {};
    GetObjectA(hBitmap, sizeof(bm), &bm);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks GetDIBits for the top row first; a positive one would turn the
    // picture upside down.
    info.bmiHeader.biHeight = -bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // At 32 bits a row needs no padding, so width times height DWORDs hold the picture exactly.
    picture.pixels.resize((size_t)bm.bmWidth * bm.bmHeight);
    HDC hDC = GetDC(NULL);
    // GetDIBits returns the number of rows copied. The size is set only after a full copy;
    // otherwise the pixels are dropped, so a partly read picture is not taken for a good one.
    if (GetDIBits(hDC, hBitmap, 0, bm.bmHeight, picture.pixels.data(), &info, DIB_RGB_COLORS) == bm.bmHeight)
    {
        picture.nWidth = bm.bmWidth;
        picture.nHeight = bm.bmHeight;
        // The fourth byte of a 32-bit BI_RGB pixel has no defined value; clearing it leaves
        // 0x00RRGGBB, so equal colours compare equal.
        for (DWORD& dw : picture.pixels)
            dw &= 0xFFFFFF;
    }
    else
        picture.pixels.clear();
    ReleaseDC(NULL, hDC);
    DeleteObject(hBitmap);
    return picture;
}

// For failure messages: each line stands in its own brackets, so a text split over two lines shows
// as [a][b].
std::string AllText(const std::vector<TextLine>& lines)
{
    std::string strText;
    for (const TextLine& line : lines)
        strText += "[" + line.Text() + "]";
    return strText;
}

// Drops everything but the texts, in line order, so a line can be compared with a list of expected
// words.
std::vector<std::string> Words(const TextLine& line)
{
    std::vector<std::string> words;
    for (const Word& word : line.words)
        words.push_back(word.strText);
    return words;
}

} // namespace

TEST(RoadReader, TheStatusStripsTriangleStandsApartFromTheValueAndTheChange)
{
    const Picture strip = Fixture("status-index.bmp");
    ASSERT_GT(strip.nWidth, 0) << "the picture status-index.bmp";
    // The triangle is not among the texts given here, yet it is expected as a word of its own
    // below.
    const GlyphReader reader(RoadSession::FontOf(2001),
                             {"模拟综合指数", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-", "亿", "—", "－"});
    const std::vector<TextLine> lines = reader.ReadLines(strip, {0, 0, strip.nWidth, strip.nHeight});
    bool bFound = false;
    for (const TextLine& line : lines)
    {
        const std::vector<std::string> words = Words(line);
        // The name and the four words after it must fit: with 5 words only i = 0 passes (0 + 4 <
        // 5). Adding to i instead of subtracting from the unsigned size keeps a shorter line from
        // wrapping round. The loop stops at a match, so later words cannot overwrite it.
        for (size_t i = 0; i + 4 < words.size() + 0 && !bFound; i++)
            bFound = words[i] == "模拟综合指数" &&
                     std::vector<std::string>(words.begin() + i + 1, words.begin() + i + 5) ==
                         std::vector<std::string>({"3200.86", "▲", "2.61", "20.99亿"});
    }
    EXPECT_TRUE(bFound) << "expected 模拟综合指数 3200.86 ▲ 2.61 20.99亿; read " << AllText(lines);
}

TEST(RoadReader, EachPanelLabelHasItsOwnFigure)
{
    const Picture side = Fixture("panel-quote.bmp");
    ASSERT_GT(side.nWidth, 0) << "the picture panel-quote.bmp";
    const SidePanelReader reader;
    const SidePanelReader::Figures figures = reader.ReadFigures(side);
    const struct
    {
        const char* pszLabel;
        const char* pszFigure;
    } cases[] = {{"成交", "17.70"}, {"均价", "18.12"}, {"涨跌", "-0.41"},  {"开盘", "18.01"},
                 {"幅度", "-2.26%"}, {"最高", "18.53"}, {"总手", "20.94万"}, {"最低", "17.61"},
                 {"换手", "1.35%"},  {"量比", "1.01"},  {"现手", "469"},    {"总额", "3.80亿"},
                 {"外盘", "9.46万"}, {"内盘", "11.48万"}};
    // Gathered before the checks, so a failure tells a label that was not read from one that got
    // another label's figure.
    std::string strRead;
    for (const auto& figure : figures)
    {
        strRead += " " + figure.first + ":";
        for (const std::string& strWord : figure.second)
            strRead += " " + strWord;
    }
    for (const auto& c : cases)
        EXPECT_EQ(c.pszFigure, SidePanelReader::Shown(figures, c.pszLabel)) << c.pszLabel << "; read" << strRead;
}

TEST(RoadReader, TheOrderBooksLevelsReadPriceAndVolume)
{
    const Picture side = Fixture("panel-book.bmp");
    ASSERT_GT(side.nWidth, 0) << "the picture panel-book.bmp";
    const SidePanelReader reader;
    const SidePanelReader::Figures figures = reader.ReadFigures(side);
    // The words under a label, without their leading question marks; a label that was not read
    // gives an empty list, which fails the comparison.
    auto kept = [&](const char* pszLabel) {
        std::vector<std::string> words;
        auto it = figures.find(pszLabel);
        if (it != figures.end())
            for (std::string strWord : it->second)
            {
                // "?17.75" becomes "17.75". For a word of question marks alone the search gives
                // npos, the erase empties it and the next check drops it. A question mark further
                // in stays and fails the comparison.
                strWord.erase(0, strWord.find_first_not_of('?'));
                if (!strWord.empty())
                    words.push_back(strWord);
            }
        return words;
    };
    // Five levels, each a price and then its volume, from the top down. The prices fall from 17.75
    // to 17.71 here and go on from 17.70 to 17.66 under 买, so the order is checked too.
    EXPECT_EQ(std::vector<std::string>({"17.75", "77", "17.74", "75", "17.73", "32", "17.72", "30", "17.71", "28"}),
              kept("卖"));
    EXPECT_EQ(std::vector<std::string>({"17.70", "86", "17.69", "55", "17.68", "24", "17.67", "90", "17.66", "59"}),
              kept("买"));
}

TEST(RoadReader, TheTickListsRowsReadTimePriceVolumeAndTriangle)
{
    const Picture side = Fixture("panel-quote.bmp");
    ASSERT_GT(side.nWidth, 0) << "the picture panel-quote.bmp";
    const SidePanelReader reader;
    const std::vector<TextLine> lines = reader.ReadLines(side);
    const std::vector<std::vector<std::string>> rows = {{"11:20:51", "17.72", "514", "▼"},
                                                        {"11:21:20", "17.74", "714", "▲"},
                                                        {"11:21:49", "17.72", "609", "▼"},
                                                        {"11:22:38", "17.74", "438", "▲"}};
    // Counts the lines equal to an expected row in all four words; a line with a word more or less
    // does not count, and other lines of the panel are passed over.
    size_t nFound = 0;
    for (const std::vector<std::string>& row : rows)
        for (const TextLine& line : lines)
            nFound += Words(line) == row ? 1 : 0;
    EXPECT_EQ(rows.size(), nFound) << "read " << AllText(lines);
}

TEST(RoadReader, AnUnchangedSecuritysChangeReadsAsTheNoValueText)
{
    const Picture board = Fixture("board-unchanged.bmp");
    ASSERT_GT(board.nWidth, 0) << "the picture board-unchanged.bmp";
    const GlyphReader reader(RoadSession::FontOf(2007), {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-",
                                                         "+", "%", ":", "A", "万", "亿", "—", "－"});
    const std::vector<TextLine> lines = reader.ReadLines(board, {0, 0, board.nWidth, board.nHeight});
    bool bFound = false;
    for (const TextLine& line : lines)
    {
        const std::vector<std::string> words = Words(line);
        // The row is known by its code as the first word; the check for an empty line must come
        // before words[0].
        if (!words.empty() && words[0] == "990008")
        {
            const std::vector<std::string> figures(words.begin() + 1, words.end());
            // The size test comes first because it guards the access to the last figure; three is
            // the least that can hold 3.85 and two no-value texts. The last figure must be such a
            // text and count as 0 but not as 0.01, so it is read as no change and not as matching
            // just any number.
            bFound = figures.size() >= 3 && figures[figures.size() - 1] == "－" &&
                     std::find(figures.begin(), figures.end(), "3.85") != figures.end() &&
                     std::count(figures.begin(), figures.end(), "－") == 2 &&
                     ShownNumber::Read(figures[figures.size() - 1]).Shows(0) &&
                     !ShownNumber::Read(figures[figures.size() - 1]).Shows(0.01);
        }
    }
    EXPECT_TRUE(bFound) << "expected the row 990008 with 3.85 and two no-value texts; read " << AllText(lines);
}
