// 套利分析 in the running program: Torqu.exe on a fresh client folder,
// logged in at the test quote server, shows 990001; the main-menu command
// 30058 opens the arbitrage dialog, whose second security is chosen in the
// stock selection with the real mouse; OK opens the page 套利分析 on the
// K-line page with the TLFX pane, whose title is read from the screen: the
// first security's close less the second's on the newest day bar of the
// model (the second security's bars come from the server as the pane asks
// for them).
#include "road/RoadSession.h"
#include "road/GlyphReader.h"
#include "road/RealInput.h"
#include "road/ShownNumber.h"
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <iostream>
#include <memory>
#include <sstream>

using namespace road;

namespace {

const std::string kType = "1101";
const UINT COMMAND_ARBITRAGE = 30058;
const int ID_FIRST_STOCK = 10036;
const int ID_SECOND_STOCK = 10037;
const int ID_CHOOSE_SECOND = 10064;
const int ID_CATEGORIES = 1038;
const int ID_STOCKS = 1037;

struct DialogSearch
{
    DWORD dwProcessId;
    const char* pszCaption;
    HWND hWnd;
};

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    DialogSearch* pSearch = (DialogSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwPid == pSearch->dwProcessId && IsWindowVisible(hWnd) && strcmp(szClass, "#32770") == 0 &&
        programrun::WindowText(hWnd) == pSearch->pszCaption)
    {
        pSearch->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of the program with the caption, or null.
HWND DialogOf(DWORD dwProcessId, const char* pszCaption)
{
    DialogSearch search = {dwProcessId, pszCaption, NULL};
    EnumWindows(FindDialog, (LPARAM)&search);
    return search.hWnd;
}

// A click at the centre of a dialog's control, once it can land there.
::testing::AssertionResult ClickControl(HWND hDlg, int nId, const std::string& strWhat)
{
    const HWND hControl = GetDlgItem(hDlg, nId);
    return testsupport::ClickWhenReady(hControl, [&](POINT& pt) {
        RECT rc;
        if (!GetWindowRect(hControl, &rc))
            return false;
        pt = testsupport::Centre(rc);
        return true;
    }, strWhat);
}

// A click on the row of a list (rows of the list's small-icon spacing, the
// first at the top of its client area) once it can land there; then the
// list shows the row chosen.
::testing::AssertionResult ChooseRow(HWND hList, int nRow)
{
    const ::testing::AssertionResult clicked = testsupport::ClickWhenReady(hList, [&](POINT& pt) {
        const DWORD dwSpacing = (DWORD)SendMessageA(hList, LVM_GETITEMSPACING, TRUE, 0);
        const int nRowHeight = HIWORD(dwSpacing) > 8 && HIWORD(dwSpacing) < 60 ? HIWORD(dwSpacing) : 18;
        pt.x = 30;
        pt.y = nRowHeight * nRow + nRowHeight / 2;
        return ClientToScreen(hList, &pt) != FALSE;
    }, "row " + std::to_string(nRow) + " of the list");
    if (!clicked)
        return clicked;
    return testsupport::WaitFor(
        [&] { return (int)SendMessageA(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) == nRow; },
        "row " + std::to_string(nRow) + " chosen by the click");
}

// The rows [nTop, nBottom) of the first band (from the top) whose rows hold
// purple pixels (red equal to blue, no green) left of nRight, with a row
// of margin each side; false when there is none.
bool TitleRows(const Picture& picture, int nRight, long& nTop, long& nBottom)
{
    auto purple = [&](int y) {
        int n = 0;
        for (int x = 0; x < nRight; x++)
        {
            const DWORD c = picture.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            n += g == 0 && r == b && r > 40 ? 1 : 0;
        }
        return n > 0;
    };
    int y = 0;
    while (y < picture.nHeight && !purple(y))
        y++;
    if (y >= picture.nHeight)
        return false;
    nTop = y > 1 ? y - 2 : 0;
    while (y < picture.nHeight && purple(y))
        y++;
    nBottom = y + 1 < picture.nHeight ? y + 1 : picture.nHeight;
    return true;
}

// The number after the colon of the result's title ("计算结果:8.85", its
// Chinese read as unknown ink), or "".
std::string ResultText(const std::vector<TextLine>& lines)
{
    for (const TextLine& line : lines)
        for (const Word& word : line.words)
        {
            const size_t nColon = word.strText.find(':');
            if (nColon != std::string::npos && nColon + 1 < word.strText.size())
                return word.strText.substr(nColon + 1);
        }
    return "";
}

// The close of the model's newest day bar of the security (price units).
bool NewestClose(RoadSession& road, const std::string& strCode, long& lClose)
{
    const std::vector<std::vector<long>> bars = road.Server().ModelItems("MODEL BARS " + kType + " " + strCode + " 10 1");
    if (bars.size() != 1 || bars[0].size() < 5)
        return false;
    lClose = bars[0][4];
    return true;
}

} // namespace

TEST(ArbitrageRoad, ThePagesTLFXPaneShowsTheFirstCloseLessTheSecondOfTheModelsNewestDay)
{
    RoadSession road;
    std::string strError;
    ASSERT_TRUE(road.Start(strError)) << strError;
    const DWORD dwPid = road.Program().Id();

    // The security page of 990001, chosen in the board's keyboard wizard.
    ASSERT_TRUE(BringToFront(road.Main()));
    ASSERT_TRUE(testsupport::WaitFor([&] { return road.ActiveView() != NULL; }, "the board"));
    HWND hBoardFrame = road.ActiveFrame();
    ASSERT_TRUE(programwindows::ChooseInWizard(dwPid, road.ActiveView(), "990001", "990001"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return road.ActiveFrame() != NULL && road.ActiveFrame() != hBoardFrame; },
                                     "the security page of 990001"))
        << road.Keep(road.Capture(road.Main()), "arbitrage-security");

    // 套利分析: the first security is the page's.
    PostMessageA(road.Main(), WM_COMMAND, COMMAND_ARBITRAGE, 0);
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hDialog = DialogOf(dwPid, "套利分析")) != NULL; }, "the dialog"));
    EXPECT_EQ(0u, programwindows::ControlText(GetDlgItem(hDialog, ID_FIRST_STOCK)).find("990001 - "));

    // The second security: the second share of 模拟A股 (the second category).
    // The dialog has no owner: it comes to the front as a click on it would
    // bring it.
    HWND hSelect = NULL;
    ASSERT_TRUE(ClickControl(hDialog, ID_CHOOSE_SECOND, "选择品种"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hSelect = DialogOf(dwPid, "选择股票")) != NULL; },
                                     "选择股票 after a click on 选择品种"))
        << road.Keep(road.Capture(GetDesktopWindow()), "arbitrage-choose");
    HWND hCategories = GetDlgItem(hSelect, ID_CATEGORIES);
    HWND hStocks = GetDlgItem(hSelect, ID_STOCKS);
    ASSERT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hCategories, LVM_GETITEMCOUNT, 0, 0) > 1; },
                                     "the categories"));
    ASSERT_TRUE(ChooseRow(hCategories, 1)) << "the second category";
    ASSERT_TRUE(testsupport::WaitFor([&] { return SendMessageA(hStocks, LVM_GETITEMCOUNT, 0, 0) > 1; },
                                     "the shares of the category"));
    ASSERT_TRUE(ChooseRow(hStocks, 1)) << "the second share";
    ASSERT_TRUE(ClickControl(hSelect, IDOK, "OK of 选择股票"));
    std::string strSecond;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        strSecond = programwindows::ControlText(GetDlgItem(hDialog, ID_SECOND_STOCK));
        return DialogOf(dwPid, "选择股票") == NULL && strSecond.size() > 6;
    }, "the second security in the dialog")) << strSecond;
    const std::string strCode = strSecond.substr(0, 6);
    ASSERT_NE("990001", strCode) << "two securities";

    // OK: the page with the pane; its title shows the model's difference.
    ASSERT_TRUE(ClickControl(hDialog, IDOK, "OK of 套利分析"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return DialogOf(dwPid, "套利分析") == NULL; }, "the dialog closed by OK"))
        << road.Keep(road.Capture(GetDesktopWindow()), "arbitrage-ok");
    // The figures' top titles (font item 2013, "图元顶部标题", as the
    // program sizes it for the page: the item's height and the sizes near
    // it are tried): the Chinese of "计算结果" reads as unknown ink.
    std::vector<std::unique_ptr<GlyphReader>> readers;
    for (int nHeight : {0, -11, -12, -13, -14, -15, -16, 11, 12, 13, 14, 15, 16})
    {
        LOGFONTA font = RoadSession::FontOf(2013);
        if (nHeight != 0)
            font.lfHeight = nHeight;
        readers.emplace_back(new GlyphReader(
            font, {":", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-", "T", "L", "F", "X"}));
    }
    Picture view;
    std::string strShown, strRead;
    double dExpected = 0;
    const bool bAgrees = testsupport::WaitFor([&] {
        long lFirst = 0, lSecond = 0;
        if (!NewestClose(road, "990001", lFirst) || !NewestClose(road, strCode, lSecond))
            return false;
        dExpected = (lFirst - lSecond) / 100.0;
        HWND hView = road.ActiveView();
        if (hView == NULL)
            return false;
        view = road.Capture(hView);
        // The title strip of the lower pane (below the rule under the price
        // pane), left of the value axis.
        // The result's title: the first rows with the pane's line colour
        // (purple: red and blue alike, no green) in the left third.
        RECT area = {0, 0, view.nWidth * 2 / 3, 0};
        if (!TitleRows(view, view.nWidth / 3, area.top, area.bottom))
            return false;
        std::vector<TextLine> lines;
        for (const std::unique_ptr<GlyphReader>& pReader : readers)
        {
            lines = pReader->ReadLines(view, area);
            if (!ResultText(lines).empty())
                break;
        }
        strShown = ResultText(lines);
        strRead.clear();
        for (const TextLine& line : lines)
            strRead += "[" + std::to_string(line.nTop) + ": " + line.Text() + "] ";
        const ShownNumber shown = ShownNumber::Read(strShown);
        return shown.bNumber && dExpected != 0 && shown.Shows(dExpected);
    }, "the TLFX pane's result");
    EXPECT_TRUE(bAgrees) << "expected 计算结果:" << dExpected << " (990001 less " << strCode
                         << " on the model's newest day bar); the pane shows \"" << strShown << "\", lines read: " << strRead 
                         << " (see " << road.Keep(view, "arbitrage-page") << ")";
    std::cout << "the TLFX pane shows " << strShown << " for 990001 less " << strCode << ", the model " << dExpected
              << std::endl;
    road.Keep(view, "arbitrage-page");
}
