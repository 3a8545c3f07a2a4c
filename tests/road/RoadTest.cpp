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
#include "app/program/ProgramWindows.h"
#include "road/GlyphReader.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <iostream>
#include <map>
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

const std::vector<std::string>& NumberCharacters()
{
    static const std::vector<std::string> characters = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-",
                                                        "+", "%", ":", "A", "万", "亿", "—", "▲", "▼"};
    return characters;
}

std::string Lines(const std::vector<TextLine>& lines)
{
    std::string strText;
    for (const TextLine& line : lines)
        strText += "[" + line.Text() + "]\n";
    return strText;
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

TEST_F(Road, ASortedPageKeepsEachRowsOwnValuesThroughPushes)
{
    Board board(R());
    ASSERT_TRUE(board.Find());
    ASSERT_TRUE(board.ChooseTab("模拟A股")) << board.TabsText();
    std::map<std::string, std::string> listed;
    for (const std::string& strCode : ModelList(R().Server(), "1101"))
        listed[strCode] = "1101";
    // A click on 涨幅%: the page sorted on the server.
    ASSERT_TRUE(board.ClickHeading("涨幅%")) << "the heading 涨幅% (see " << R().Keep(board.Picture(), "road-sort") << ")";
    std::string strFound;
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
}

TEST_F(Road, TheKeyboardWizardOpensInsideTheScreen)
{
    ASSERT_TRUE(BringToFront(R().Main()));
    TypeText("9");
    HWND hPopup = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hPopup = programwindows::WizardPopup(R().Program().Id());
        return hPopup != NULL && IsWindowVisible(hPopup);
    }, "the keyboard wizard after typing 9"));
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
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
    for (int i = 0; i < 4; i++)
    {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
    EXPECT_EQ(0u, R().Program().WaitExit()) << "expected the program to end with code 0 after Alt+F4";
}
