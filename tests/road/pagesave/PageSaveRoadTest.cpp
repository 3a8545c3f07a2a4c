// A page saved in the running program comes back as saved: Torqu.exe on a
// fresh client folder, logged in at the test quote server, makes a new page
// (页面定制 → 新建, the name typed in the page dialog), puts 走势图 in its
// unit (the unit's 插入内容), saves it (页面定制 → 保存), turns it to the
// K-line page with F5 and saves it again; F5 once more without saving, and
// the program ends (Alt+F4, Y to its question). Started again on the same
// folder, the page opened with 页面定制 → 打开/删除 (Enter on the listed page)
// shows the K-line page it was saved with, and its page file holds what the
// second 保存 wrote.
//
// The entries of the menus are given as the menus deliver them (WM_COMMAND
// of the entry to the window the menu belongs to, as tools/command does):
// the menu library takes no key within 20 ms of the one before, nor any
// input while its menu unfolds, and shows nothing a test could wait for
// between the two. The keys (the page's name, Enter, F5, Alt+F4, Y) are the
// real keyboard's.
#include "road/RoadSession.h"
#include "road/PaintedChart.h"
#include "road/RealInput.h"
#include "app/program/ProgramRun.h"
#include "app/program/ProgramWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <iostream>

using namespace road;

namespace {

const char PAGE_NAME[] = "ROADPAGE";
const int ID_PAGE_NAME = 10269;       // the page dialog's name box
const UINT COMMAND_NEW_PAGE = 40502;  // 页面定制 → 新建
const UINT COMMAND_SAVE_PAGE = 40504; // 页面定制 → 保存
const UINT COMMAND_OPEN_PAGE = 40506; // 页面定制 → 打开/删除
const UINT INSERT_TREND = 40533;      // the unit's 插入内容 → 走势图

// The program's dialog with the caption, waited for.
testing::AssertionResult WaitForDialog(DWORD dwProcessId, const char* pszCaption, HWND& hDialog)
{
    return testsupport::WaitFor([&] {
        hDialog = programrun::FindVisibleWindow(dwProcessId, "#32770", true);
        return hDialog != NULL && programrun::WindowText(hDialog) == pszCaption;
    }, std::string("the dialog ") + pszCaption);
}

// A page frame other than the one given on top, waited for.
testing::AssertionResult WaitForOtherPage(RoadSession& road, HWND hBefore, const char* pszWhat)
{
    return testsupport::WaitFor([&] { return road.ActiveFrame() != NULL && road.ActiveFrame() != hBefore; }, pszWhat);
}

// The candles of the K-line page's price pane (the first between the
// panes' frames, below its title row).
size_t PriceCandles(const Picture& view)
{
    const std::vector<RowRange> panes = PanesBetweenRules(view, 60);
    if (panes.empty())
        return 0;
    RowRange pane = panes[0];
    pane.nTop += 20;
    return CandlesOf(view, CANDLE_RISING, CANDLE_FALLING, pane).size();
}

bool ShowsKLine(const Picture& view)
{
    return PriceCandles(view) >= 10;
}

// The trend page: a white divider bar under its price pane (the K-line
// page has none), which holds the white price line.
bool ShowsTrend(const Picture& view)
{
    const std::vector<RowRange> panes = PanesBetweenBars(view, PRICE_WHITE, 60);
    if (panes.size() < 2)
        return false;
    int nLine = 0;
    for (const RowRange& column : ColumnsOf(view, PRICE_WHITE, panes[0]))
        nLine += column.nTop >= 0 ? 1 : 0;
    return nLine >= 30;
}

// The page's view shows what the test waits for; its picture in picture.
testing::AssertionResult WaitForPage(RoadSession& road, bool (*pfnShows)(const Picture&), const char* pszWhat,
                                     Picture& picture)
{
    return testsupport::WaitFor([&] {
        HWND hView = road.ActiveView();
        if (hView == NULL)
            return false;
        picture = road.Capture(hView);
        return pfnShows(picture);
    }, pszWhat);
}

// The page file's bytes once they differ from the given ones (a save puts
// the whole new file in place at once).
testing::AssertionResult WaitForPageFile(const std::string& strPath, const std::string& strBefore, std::string& strNow)
{
    return testsupport::WaitFor([&] {
        strNow.clear();
        return testsupport::ReadFileBytes(strPath, strNow) && strNow != strBefore;
    }, "the page file written by 保存");
}

// A short account of a page file: its size, view count and version, and
// its first bytes in hex.
std::string Summary(const std::string& strBytes)
{
    char sz[64];
    std::string strText = std::to_string(strBytes.size()) + " bytes";
    if (strBytes.size() >= 4)
    {
        sprintf(sz, ", %u view(s), version %u:", (unsigned)(BYTE)strBytes[0] | ((unsigned)(BYTE)strBytes[1] << 8),
                (unsigned)(BYTE)strBytes[2] | ((unsigned)(BYTE)strBytes[3] << 8));
        strText += sz;
    }
    for (size_t i = 0; i < strBytes.size() && i < 48; i++)
    {
        sprintf(sz, " %02X", (unsigned)(BYTE)strBytes[i]);
        strText += sz;
    }
    return strText;
}

} // namespace

TEST(PageSaveRoad, APageSavedComesBackAsSavedAfterTheProgramEndsAndStartsAgain)
{
    RoadSession road;
    std::string strError;
    ASSERT_TRUE(road.Start(strError)) << strError;
    const DWORD dwPid = road.Program().Id();
    const std::string strFile = road.Folder() + "SelfDir\\" + PAGE_NAME + ".qte";
    ASSERT_TRUE(testsupport::WaitFor([&] { return road.ActiveView() != NULL; }, "the board"));
    HWND hBoardFrame = road.ActiveFrame();

    // 新建: the page dialog; the name typed, Enter.
    PostMessageA(road.Main(), WM_COMMAND, COMMAND_NEW_PAGE, 0);
    HWND hDialog = NULL;
    ASSERT_TRUE(WaitForDialog(dwPid, "新建页面", hDialog));
    ASSERT_TRUE(BringToFront(hDialog));
    TypeText(PAGE_NAME);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForOtherPage(road, hBoardFrame, "the new page"))
        << road.Keep(road.Capture(road.Main()), "pagesave-new");
    EXPECT_FALSE(testsupport::PathExists(strFile)) << "a new page has no page file before it is saved";

    // Its unit shows 走势图; 保存 writes the page file.
    Picture view;
    ASSERT_NE((HWND)NULL, road.ActiveView());
    PostMessageA(road.ActiveView(), WM_COMMAND, INSERT_TREND, 0);
    ASSERT_TRUE(WaitForPage(road, ShowsTrend, "the trend page in the unit", view)) << road.Keep(view, "pagesave-trend");
    PostMessageA(road.Main(), WM_COMMAND, COMMAND_SAVE_PAGE, 0);
    std::string strTrendFile;
    ASSERT_TRUE(WaitForPageFile(strFile, "", strTrendFile));

    // F5: the K-line page, a changed page; 保存 puts its file in place of
    // the trend page's.
    ASSERT_TRUE(BringToFront(road.Main()));
    PressKey(VK_F5);
    ASSERT_TRUE(WaitForPage(road, ShowsKLine, "the K-line page after F5", view)) << road.Keep(view, "pagesave-f5");
    road.Keep(view, "pagesave-saved-kline");
    PostMessageA(road.Main(), WM_COMMAND, COMMAND_SAVE_PAGE, 0);
    std::string strKLineFile;
    ASSERT_TRUE(WaitForPageFile(strFile, strTrendFile, strKLineFile));
    std::cout << "page file after the first 保存 (trend): " << Summary(strTrendFile) << std::endl;
    std::cout << "page file after 保存 of the changed page (K-line): " << Summary(strKLineFile) << std::endl;
    testsupport::WriteWholeFile(testsupport::ModuleFolder() + "pagesave-before.qte", strTrendFile);
    testsupport::WriteWholeFile(testsupport::ModuleFolder() + "pagesave-after.qte", strKLineFile);

    // F5 again, not saved; the program ends (Alt+F4, then Y to its question).
    PressKey(VK_F5);
    ASSERT_TRUE(WaitForPage(road, ShowsTrend, "the trend page after F5 again", view))
        << road.Keep(view, "pagesave-unsaved");
    ASSERT_TRUE(BringToFront(road.Main()));
    PressKeyWith(VK_MENU, VK_F4);
    HWND hQuestion = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hQuestion = programrun::FindExitQuestion(dwPid)) != NULL; },
                                     "the exit question after Alt+F4"));
    ASSERT_TRUE(BringToFront(hQuestion));
    PressKey('Y');
    EXPECT_EQ(0u, road.Program().WaitExit());
    std::string strLeft;
    EXPECT_TRUE(testsupport::ReadFileBytes(strFile, strLeft));
    EXPECT_EQ(strKLineFile, strLeft) << "the program's end writes no page file";

    // Started again: 打开/删除 lists the page; Enter opens it on the K-line
    // page it was saved with.
    ASSERT_TRUE(road.StartAgain(strError)) << strError;
    const DWORD dwPidAgain = road.Program().Id();
    ASSERT_TRUE(testsupport::WaitFor([&] { return road.ActiveView() != NULL; }, "the start page"));
    hBoardFrame = road.ActiveFrame();
    PostMessageA(road.Main(), WM_COMMAND, COMMAND_OPEN_PAGE, 0);
    ASSERT_TRUE(WaitForDialog(dwPidAgain, "打开页面", hDialog));
    EXPECT_EQ(PAGE_NAME, programwindows::ControlText(GetDlgItem(hDialog, ID_PAGE_NAME)));
    ASSERT_TRUE(BringToFront(hDialog));
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForOtherPage(road, hBoardFrame, "the page opened"));
    EXPECT_TRUE(WaitForPage(road, ShowsKLine, "the saved page's K-line page", view))
        << "expected the page as it was saved, on its K-line page (see " << road.Keep(view, "pagesave-reopened")
        << ")";
    road.Keep(view, "pagesave-reopened");
    EXPECT_EQ(0u, road.Close());
}
