// The menus of the running program, every one: Torqu.exe on a fresh client
// folder, logged in at the test quote server, its main menu and the context
// menus of its page kinds opened with the real mouse; every enabled entry
// is chosen in turn and what it showed is read from the program's windows
// (a window, a page, a dialog, a changed check mark, the page repainted),
// then the walk goes back to where it started. Every grey entry is listed
// with the rule that greys it. The walk prints its table.
#include "road/RoadSession.h"
#include "road/RealInput.h"
#include "road/Board.h"
#include "road/menus/MenuWalk.h"
#include "app/program/ProgramWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

using namespace road;
using namespace menuroad;

namespace {

const UINT PAGE_TYPE_QUOTE_BOARD = 26201;
const int MENU_BAR_DOCK = 59419;
const int COMMAND_DISCONNECT = 30005;
const int COMMAND_HOME_PAGE = 28794;
const char* const FIRST_TAB = "模拟A股";

HWND MenuBar(HWND hMain)
{
    HWND hDock = NULL;
    for (HWND h = GetWindow(hMain, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        if (ClassOf(h) == "Tavlo-DockBar" && GetDlgCtrlID(h) == MENU_BAR_DOCK)
            hDock = h;
    return hDock != NULL ? FindWindowExA(hDock, NULL, "Tavlo-ControlBar", NULL) : NULL;
}

void SendKey(WORD wKey, bool bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wKey;
    input.ki.wScan = (WORD)MapVirtualKeyA(wKey, 0);
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

// The key pressed with Alt held down (a menu title's mnemonic).
void PressWithAlt(WORD wKey)
{
    SendKey(VK_MENU, false);
    SendKey(wKey, false);
    SendKey(wKey, true);
    SendKey(VK_MENU, true);
}

POINT At(HWND hWnd, double dx, double dy)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    POINT pt = {rc.left + (LONG)((rc.right - rc.left) * dx), rc.top + (LONG)((rc.bottom - rc.top) * dy)};
    return pt;
}

// The program's pages as the walk needs them, each reached from the board.
class Pages
{
public:
    Pages(RoadSession& road, MenuWalk& walk) : m_road(road), m_walk(walk) {}

    bool Start()
    {
        if (!testsupport::WaitFor([&] { return (m_hBoard = m_road.ActiveFrame()) != NULL; }, "the board"))
            return false;
        // Its quotes shown.
        if (!m_walk.Steady(1500))
            return false;
        // The start is over: the progress of the login has gone.
        if (!testsupport::WaitFor([&] { return m_walk.Now().NewWindows(ScreenState()).empty(); },
                                  "no window but the main window"))
            return false;
        return true;
    }
    // The board alone in front, maximized, on its first tab with its second
    // row chosen. A board that an entry closed is opened again as a new
    // page (the program's new page is its board).
    bool Board()
    {
        HWND hClient = PageArea(m_road.Main());
        if (!IsWindow(m_hBoard))
        {
            m_hBoard = NULL;
            if (programwindows::PageFrames(m_road.Main()).empty())
                PostMessageA(m_road.Main(), WM_COMMAND, ID_FILE_NEW, 0);
            if (!testsupport::WaitFor([&] { return (m_hBoard = m_road.ActiveFrame()) != NULL; }, "the board"))
                return false;
        }
        for (const HWND hFrame : programwindows::PageFrames(m_road.Main()))
            if (hFrame != m_hBoard)
                SendMessageA(hFrame, WM_CLOSE, 0, 0);
        if (!testsupport::WaitFor([&] { return programwindows::PageFrames(m_road.Main()).size() == 1; },
                                  "the other pages closed"))
            return false;
        SendMessageA(hClient, WM_MDIACTIVATE, (WPARAM)m_hBoard, 0);
        SendMessageA(hClient, WM_MDIMAXIMIZE, (WPARAM)m_hBoard, 0);
        if (!BringToFront(m_road.Main()) || !m_walk.Steady(1000))
            return false;
        if (!m_firstBoard.empty() && m_walk.Now().Picture() == m_firstBoard)
            return true;
        // Its first tab (an entry may have shown a block or another market).
        road::Board board(m_road);
        if (!board.Find() || !board.ChooseTab(FIRST_TAB))
            return false;
        // The board's second row chosen: the menus' entries act on it.
        RECT rc;
        GetWindowRect(m_road.ActiveView(), &rc);
        POINT pt = {rc.left + (rc.right - rc.left) / 5, rc.top + 48};
        MenuWalk::Click(pt, false);
        if (!m_walk.Steady(1000))
            return false;
        if (m_firstBoard.empty())
            m_firstBoard = m_walk.Now().Picture();
        return true;
    }
    // 990001's trend page, chosen on the board with the keyboard wizard.
    bool Security()
    {
        if (!Board())
            return false;
        if (!programwindows::ChooseInWizard(m_road.Program().Id(), m_road.ActiveView(), "990001", "990001"))
            return false;
        return testsupport::WaitFor([&] { return m_road.ActiveFrame() != m_hBoard; }, "the page of 990001") &&
               m_walk.Steady(1000);
    }
    // Its technical analysis (F5 on the trend page).
    bool KLine()
    {
        if (!Security())
            return false;
        const std::vector<DWORD> before = m_walk.Now().Picture();
        PressKey(VK_F5);
        return testsupport::WaitFor([&] { return m_walk.Now().Picture() != before; }, "the K-line page") &&
               m_walk.Steady(1000);
    }

private:
    RoadSession& m_road;
    MenuWalk& m_walk;
    HWND m_hBoard = NULL;
    std::vector<DWORD> m_firstBoard;
};

// The first row of the view that one colour other than the background
// crosses from side to side, below its first tenth: the divider between
// the K-line page's price pane and the pane under it; -1 when none.
int DividerRow(HWND hView)
{
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(hView, true, cx, cy);
    for (int y = cy / 10; y < cy * 9 / 10; y++)
    {
        const DWORD dwFirst = pixels[(size_t)y * cx + 2];
        if (dwFirst == 0)
            continue;
        int nSame = 0;
        for (int x = 2; x < cx * 2 / 3; x++)
            nSame += pixels[(size_t)y * cx + x] == dwFirst ? 1 : 0;
        if (nSame >= cx * 2 / 3 - 4)
            return y;
    }
    return -1;
}

// The rules that grey entries, as the program's update rules state them.
void KnownGreyRules(MenuWalk& walk)
{
    const char* const CHART_FIGURE = "only on a page with a chart figure";
    const char* const KLINE = "only on a technical-analysis (K-line) page";
    const char* const SECURITY_CHART = "only on a security's trend or K-line page (page code 96 or 105)";
    walk.GreyRule(29803, CHART_FIGURE);
    walk.GreyRule(30040, "only on pages whose record is a quote list, a ranking or a security's page (its page code)");
    walk.GreyRule(30065, "only on a page that shows a security's minutes or bars");
    for (int nId = 29770; nId <= 29775; nId++)
        walk.GreyRule(nId, "only on a K-line page: the page's moving-cost figure takes it");
    walk.GreyRule(30038, "only on a trend page with its figure or a K-line page");
    walk.GreyRule(29862, KLINE);
    walk.GreyRule(29874, KLINE);
    walk.GreyRule(30071, KLINE);
    walk.GreyRule(29801, KLINE);
    walk.GreyRule(30070, "only on a chart page (page kinds 3 to 9)");
    walk.GreyRule(28773, SECURITY_CHART);
    walk.GreyRule(28774, SECURITY_CHART);
}

} // namespace

TEST(MenuRoad, EveryEnabledEntryShowsSomethingAndEveryGreyEntryHasItsRule)
{
    RoadSession road;
    std::string strError;
    // The server of a user's run, its clock still: its web pages, the
    // update description (自动升级 answers), the information settings, the
    // screening conditions, the system blocks and the seeds of the client
    // folder.
    ASSERT_TRUE(road.Start(strError, "", "--web-port 0 --info-settings {folder} --intraday-info --condition-ini {folder} "
                                     "--push-blocks --client-seeds {folder}"))
        << strError;
    ASSERT_TRUE(BringToFront(road.Main()));
    MenuWalk walk(road.Program().Id(), road.Main());
    // Over the whole screen, as the session placed it.
    walk.SetPlacement([&] {
        ShowWindow(road.Main(), SW_RESTORE);
        SetWindowPos(road.Main(), NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    });
    Pages pages(road, walk);
    ASSERT_TRUE(pages.Start());

    // The main menu on the board: each title opens its popup.
    HWND hBar = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hBar = MenuBar(road.Main())) != NULL; }, "the menu bar"));
    MenuPlace mainMenu;
    mainMenu.strName = "主菜单 (报价)";
    mainMenu.reach = [&] { return pages.Board(); };
    std::vector<MenuItem> titles = walk.Reader().Bar(hBar);
    for (size_t i = 0; i < titles.size(); i++)
    {
        // The titles (the window buttons of the active page have no text).
        if (!titles[i].IsShown() || titles[i].IsSeparator() || titles[i].strText.empty())
            continue;
        // Alt and the title's mnemonic open its popup.
        const size_t nMark = titles[i].strText.find('&');
        if (nMark == std::string::npos || nMark + 1 >= titles[i].strText.size())
            continue;
        const char cKey = (char)toupper((unsigned char)titles[i].strText[nMark + 1]);
        mainMenu.menus.push_back({titles[i].Label(), [cKey] {
                                      PressWithAlt((WORD)cKey);
                                      return true;
                                  }});
    }
    ASSERT_FALSE(mainMenu.menus.empty());
    KnownGreyRules(walk);
    walk.OutsideEffect(COMMAND_HOME_PAGE, "the address handed to the system's browser (outside the program)");
    // 断开连接 ends the link that every later page needs: it goes last.
    walk.Defer(COMMAND_DISCONNECT);
    walk.Walk(mainMenu);

    // The pages' context menus, opened with the right button.
    MenuPlace board;
    board.strName = "报价";
    board.reach = [&] { return pages.Board(); };
    board.menus.push_back({"报价", [&] {
                               MenuWalk::Click(At(road.ActiveView(), 0.3, 0.12), true);
                               return true;
                           }});
    walk.Walk(board);

    MenuPlace trend;
    trend.strName = "分时走势 990001";
    trend.reach = [&] { return pages.Security(); };
    trend.menus.push_back({"分时", [&] {
                               MenuWalk::Click(At(road.ActiveView(), 0.3, 0.3), true);
                               return true;
                           }});
    walk.Walk(trend);

    MenuPlace kline;
    kline.strName = "技术分析 990001";
    kline.reach = [&] { return pages.KLine(); };
    auto rowPoint = [&](int nRowOffset) {
        HWND hView = road.ActiveView();
        RECT rc;
        GetWindowRect(hView, &rc);
        const int nDivider = DividerRow(hView);
        POINT pt = {rc.left + (rc.right - rc.left) / 3, rc.top + (nDivider < 0 ? 8 : nDivider + nRowOffset)};
        return pt;
    };
    kline.menus.push_back({"技术分析", [&] {
                               MenuWalk::Click(rowPoint(0), true);
                               return true;
                           }});
    kline.menus.push_back({"主图", [&] {
                               HWND hView = road.ActiveView();
                               RECT rc;
                               GetWindowRect(hView, &rc);
                               POINT pt = {rc.left + (rc.right - rc.left) / 3, rc.top + 8};
                               MenuWalk::Click(pt, true);
                               return true;
                           }});
    kline.menus.push_back({"指标", [&] {
                               MenuWalk::Click(rowPoint(8), true);
                               return true;
                           }});
    walk.Walk(kline);

    walk.WalkDeferred(mainMenu);

    // The table, line by line, and kept beside the test as menus-table.txt.
    const std::string strTable = Utf8(walk.Table());
    std::cout << "The menus of Torqu.exe, entry by entry (place | popup > entry | command | what it showed, or the "
                 "rule that greys it):"
              << std::endl;
    std::istringstream lines(strTable);
    for (std::string strLine; std::getline(lines, strLine);)
        std::cout << strLine << std::endl;
    testsupport::WriteWholeFile(testsupport::ModuleFolder() + "menus-table.txt", strTable);
    for (const WalkRow& row : walk.Rows())
        EXPECT_TRUE(row.bGood) << Utf8(row.strPlace + " | " + row.strPath + " | " + std::to_string(row.nId) + ": " +
                                       row.strShown);
    EXPECT_EQ(0u, road.Close()) << "the program ends at the close";
}
