// The board sorted by its headings as a trader sorts it, on a program of
// its own: the headings stand where they stood while the sorted pages come
// in, so that a second click at the same place sorts the same column the
// other way; the row clicked on a sorted board stays the focus row, drawn
// as such, while the market moves on and after the wheel scrolled the page.
#include "road/RoadSession.h"
#include "road/Board.h"
#include "road/RealInput.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

using namespace road;

namespace {

// Whether the rows shown run by a field of the model's quotes ("last" for
// 现价, "prev" for 昨收) upwards or downwards, over a screenful of them;
// what was found, for the message.
bool RowsRunBy(RoadSession& road, Board& board, const std::map<std::string, std::string>& listed,
               const std::string& strField, bool bUpwards, std::string& strFound)
{
    const std::vector<std::string> codes = board.ShownCodes(listed);
    std::ostringstream found;
    found << codes.size() << " rows:";
    bool bOk = codes.size() >= 20;
    long lBefore = 0;
    for (size_t i = 0; i < codes.size(); i++)
    {
        const long lValue = ModelQuote(road.Server(), listed.at(codes[i]), codes[i])[strField];
        if (i < 12)
            found << " " << codes[i] << " " << lValue / 100.0;
        if (i > 0 && (bUpwards ? lValue < lBefore : lValue > lBefore))
        {
            bOk = false;
            found << " (out of order at " << codes[i] << ")";
        }
        lBefore = lValue;
    }
    strFound = found.str();
    return bOk;
}

void TurnWheel(int nNotches)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = (DWORD)(-nNotches * WHEEL_DELTA);
    SendInput(1, &input, sizeof(input));
}

} // namespace

class BoardRoad : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pRoad.reset(new RoadSession);
        if (!s_pRoad->Start(s_strStartError) && s_strStartError.empty())
            s_strStartError = "did not start";
    }
    static void TearDownTestSuite() { s_pRoad.reset(); }
    void SetUp() override { ASSERT_EQ("", s_strStartError) << "the program on the test server"; }
    RoadSession& R() { return *s_pRoad; }
    // The board on 沪深A股 with the model's rows: the shares of both markets,
    // more of them than the board shows on a screen.
    void ShowBothMarkets(Board& board, std::map<std::string, std::string>& listed)
    {
        ASSERT_TRUE(board.Find());
        ASSERT_TRUE(board.ChooseTab("沪深A股")) << board.TabsText();
        listed.clear();
        for (const char* pszType : {"1101", "1201"})
            for (const std::string& strCode : ModelList(R().Server(), pszType))
                listed[strCode] = pszType;
        std::string strFound;
        ASSERT_TRUE(testsupport::WaitFor([&] { return board.RowsAgree(listed, strFound); }, "the rows of 沪深A股"))
            << strFound;
        ASSERT_LT(board.ShownCodes(listed).size(), listed.size()) << "more securities than rows shown";
    }

    static std::unique_ptr<RoadSession> s_pRoad;
    static std::string s_strStartError;
};

std::unique_ptr<RoadSession> BoardRoad::s_pRoad;
std::string BoardRoad::s_strStartError;

// On a page of other securities the sorted columns stand where they stood:
// 昨收, far right, moves with every column left of it.
TEST_F(BoardRoad, ASecondClickOnAHeadingAtTheSamePlaceSortsTheSameColumnTheOtherWay)
{
    Board board(R());
    std::map<std::string, std::string> listed;
    ASSERT_NO_FATAL_FAILURE(ShowBothMarkets(board, listed));
    std::string strFound;

    // 昨收 clicked: the cheapest shares first, sorted upwards; the headings
    // left of it stand where they stood.
    const std::map<std::string, int> places = board.HeadingPlaces();
    ASSERT_TRUE(places.count("昨收"));
    ASSERT_TRUE(board.ClickHeading("昨收")) << "the heading 昨收 (see " << R().Keep(board.Picture(), "board-road-headings")
                                          << ")";
    POINT ptHeading;
    GetCursorPos(&ptHeading);
    const DWORD dwFirstClick = GetTickCount();
    ASSERT_TRUE(testsupport::WaitFor([&] { return RowsRunBy(R(), board, listed, "prev", true, strFound); },
                                     "the board sorted upwards by 昨收"))
        << "expected the rows by the model's previous close upwards after a click on 昨收; found " << strFound
        << " (see " << R().Keep(board.Picture(), "board-road-sorted-up") << ")";
    std::ostringstream moved;
    for (const auto& place : board.HeadingPlaces())
        if (places.count(place.first) && places.at(place.first) < places.at("昨收") &&
            std::abs(place.second - places.at(place.first)) > 1)
            moved << " " << place.first << " from " << places.at(place.first) << " to " << place.second << ";";
    EXPECT_EQ("", moved.str()) << "expected the headings left of 昨收 where they stood before the sort (see "
                               << R().Keep(board.Picture(), "board-road-sorted-headings") << ")";
    // The mouse not moved, a second click: the same column, downwards. A
    // click within the double-click time of the first would be a double
    // click, which a heading takes as nothing.
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetTickCount() - dwFirstClick > GetDoubleClickTime(); },
                                     "the double-click time past since the first click"));
    ClickAt(ptHeading.x, ptHeading.y);
    EXPECT_TRUE(testsupport::WaitFor([&] { return RowsRunBy(R(), board, listed, "prev", false, strFound); },
                                     "the board sorted downwards by 昨收"))
        << "expected the rows by the model's previous close downwards after a second click at the same place; found "
        << strFound << " (see " << R().Keep(board.Picture(), "board-road-sorted-down") << ")";
    // Esc: the board unsorted again.
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(testsupport::WaitFor([&] { return board.RowsAgree(listed, strFound); }, "沪深A股 unsorted"))
        << strFound;
}

TEST_F(BoardRoad, TheFocusRowOfASortedBoardStaysShownWhenTheWheelMovesThePageOn)
{
    // More rows than a screenful, so that the page moves on.
    Board board(R());
    std::map<std::string, std::string> listed;
    ASSERT_NO_FATAL_FAILURE(ShowBothMarkets(board, listed));
    std::string strFound;
    ASSERT_TRUE(board.ClickHeading("现价"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return RowsRunBy(R(), board, listed, "last", true, strFound); },
                                     "沪深A股 sorted upwards by 现价"))
        << strFound;
    std::vector<std::string> codes = board.ShownCodes(listed);

    // The last row shown clicked: the focus row.
    const std::string strLast = codes.back();
    ASSERT_TRUE(board.ClickRow(strLast));
    EXPECT_TRUE(testsupport::WaitFor([&] { return board.FocusRow(listed) == strLast; },
                                     "the clicked row drawn as the focus row"))
        << "expected " << strLast << " drawn as the focus row after a click on it; found \"" << board.FocusRow(listed)
        << "\" (see " << R().Keep(board.Picture(), "board-road-clicked") << ")";
    // The wheel turned down: the focus goes down past the last row, the
    // page moves on by rows the server sorts, and the focus row is drawn
    // on the last row of the page moved on.
    TurnWheel(1);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        codes = board.ShownCodes(listed);
        return !codes.empty() && codes.back() != strLast && RowsRunBy(R(), board, listed, "last", true, strFound);
    }, "the sorted page moved on by the wheel"))
        << strFound << " (see " << R().Keep(board.Picture(), "board-road-wheel") << ")";
    const std::string strFocus = board.FocusRow(listed);
    EXPECT_EQ(codes.back(), strFocus) << "expected the last row of the page the wheel moved on drawn as the focus row"
                                      << " (see " << R().Keep(board.Picture(), "board-road-wheel-focus") << ")";
}
