// Commands that stand in the program's menus and bars by this program's own
// choice, reached as a user reaches them: Torqu.exe on a fresh client
// folder, logged in at the test quote server with the Hong Kong market and
// its index list; the main menu opened with Alt and the title's letter, the
// navigation bar's function tree with the mouse.
// - 系统 holds the classification popups (沪深分类 .. 外汇分类, those of the
//   markets the server offers) and the Hong Kong index list (港股指数);
// - 功能 holds 导航栏 and 资讯树, the navigation bar and the
//   information-tree bar shown and hidden, checked while shown;
// - 资讯 › 外部超连接 lists the links of the profile's section 外部超连接设置;
// - 工具 › 外部委托 lists the trading links of the profile's section 外部委托设置;
// - the navigation bar's 即时分析 › 分析周期 pops the period menu up beside
//   the bar.
#include "road/RoadSession.h"
#include "road/RealInput.h"
#include "road/Board.h"
#include "road/menus/MenuDriver.h"
#include "road/ShownNumber.h"
#include "road/SidePanelReader.h"
#include "app/program/ProgramWindows.h"
#include "support/RealClick.h"
#include "support/RemoteTree.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>

using namespace road;
using namespace menuroad;

namespace {

const int MENU_BAR_DOCK = 59419;
const int INFO_TREE_ID = 1001;       // the information-tree bar's tree
const int FUNCTION_TREE_ID = 32801;  // the navigation bar's function tree

std::string ClassOf(HWND hWnd)
{
    char szClass[128] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    return szClass;
}

struct ChildSearch
{
    int nId;
    const char* pszClass;
    HWND hFound;
};

BOOL CALLBACK FindChild(HWND hWnd, LPARAM lParam)
{
    ChildSearch* pSearch = (ChildSearch*)lParam;
    if (GetDlgCtrlID(hWnd) == pSearch->nId && ClassOf(hWnd) == pSearch->pszClass)
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The main window's descendant of the id and class; NULL when none.
HWND Child(HWND hMain, int nId, const char* pszClass)
{
    ChildSearch search = {nId, pszClass, NULL};
    EnumChildWindows(hMain, FindChild, (LPARAM)&search);
    return search.hFound;
}

bool Shown(HWND hWnd)
{
    return hWnd != NULL && IsWindowVisible(hWnd);
}

std::vector<DWORD> PictureOf(HWND hWnd)
{
    int cx = 0, cy = 0;
    return testsupport::CaptureWindow(hWnd, true, cx, cy);
}

bool Steady(HWND hWnd, DWORD dwQuiet = 600)
{
    return (bool)testsupport::WaitForSteadyPicture(hWnd, [&] { return PictureOf(hWnd); }, dwQuiet, "the page at rest");
}

void Print(const std::map<std::string, MenuEntry>& entries)
{
    for (const auto& entry : entries)
        std::cout << "  " << Utf8(entry.first) << " | " << entry.second.item.nId << " | "
                  << entry.second.item.strFlags << std::endl;
}

// Whether an entry's path begins with the text.
bool AnyUnder(const std::map<std::string, MenuEntry>& entries, const std::string& strPrefix)
{
    for (const auto& entry : entries)
        if (entry.first.compare(0, strPrefix.size(), strPrefix) == 0)
            return true;
    return false;
}

struct PopupSearch
{
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindSystemPopup(HWND hWnd, LPARAM lParam)
{
    PopupSearch* pSearch = (PopupSearch*)lParam;
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId == pSearch->dwProcessId && IsWindowVisible(hWnd) && ClassOf(hWnd) == "#32768")
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The shown popup menu of the system's own kind (not the menu library's)
// of the process; NULL when none.
HWND SystemPopup(DWORD dwProcessId)
{
    PopupSearch search = {dwProcessId, NULL};
    EnumWindows(FindSystemPopup, (LPARAM)&search);
    return search.hFound;
}

class MenuPlaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string strError;
        ASSERT_TRUE(m_road.Start(strError, "",
                                 "--info-settings {folder} --client-seeds {folder} --hong-kong {folder}"))
            << strError;
        ASSERT_TRUE(BringToFront(m_road.Main()));
        m_pMenus.reset(new MenuDriver(m_road.Program().Id(), m_road.Main()));
        ASSERT_TRUE(testsupport::WaitFor([&] { return (m_hBoard = m_road.ActiveFrame()) != NULL; }, "the board"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return (m_hBar = MenuBar()) != NULL; }, "the menu bar"));
        ASSERT_TRUE(Steady(PageArea(), 1500));
    }
    void TearDown() override
    {
        if (m_pMenus)
            m_pMenus->CloseMenus();
        EXPECT_EQ(0u, m_road.Close()) << "the program ends at the close";
    }

    HWND PageArea() const { return FindWindowExA(m_road.Main(), NULL, "MDIClient", NULL); }
    HWND MenuBar() const
    {
        HWND hDock = NULL;
        for (HWND h = GetWindow(m_road.Main(), GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
            if (ClassOf(h) == "Tavlo-DockBar" && GetDlgCtrlID(h) == MENU_BAR_DOCK)
                hDock = h;
        return hDock != NULL ? FindWindowExA(hDock, NULL, "Tavlo-ControlBar", NULL) : NULL;
    }
    // Alt and the title's letter.
    std::function<void()> Title(const std::string& strTitle)
    {
        for (const MenuItem& title : m_pMenus->Reader().Bar(m_hBar))
        {
            const size_t nMark = title.strText.find('&');
            if (title.Label() == strTitle && nMark != std::string::npos && nMark + 1 < title.strText.size())
            {
                const WORD wKey = (WORD)toupper((unsigned char)title.strText[nMark + 1]);
                return [wKey] { PressKeyWith(VK_MENU, wKey); };
            }
        }
        return [] {};
    }
    // A popup of the main menu, read whole in the state of the page shown.
    std::map<std::string, MenuEntry> Popup(const std::string& strTitle)
    {
        std::map<std::string, MenuEntry> entries;
        for (const MenuEntry& entry : m_pMenus->Read(Title(strTitle), strTitle))
            entries.emplace(entry.strPath, entry);
        return entries;
    }
    ::testing::AssertionResult Choose(const std::string& strTitle, const std::vector<std::string>& path)
    {
        return m_pMenus->Choose(Title(strTitle), path);
    }
    // The entry of the popup read anew; NULL state when missing.
    MenuItem ItemOf(const std::string& strTitle, const std::string& strPath)
    {
        const std::map<std::string, MenuEntry> entries = Popup(strTitle);
        auto it = entries.find(strPath);
        return it != entries.end() ? it->second.item : MenuItem();
    }

    RoadSession m_road;
    std::unique_ptr<MenuDriver> m_pMenus;
    HWND m_hBoard = NULL;
    HWND m_hBar = NULL;
};

} // namespace

// 系统 lists the classifications of the markets the server offers (the
// exchanges' and Hong Kong's, no futures, overseas or foreign exchange
// popup) and the Hong Kong index list, also on the board the program
// showed before the market tables came; a classification's sub-market
// shows its securities on the board, an index of the list opens its page.
TEST_F(MenuPlaces, TheSystemMenuHoldsTheClassificationsAndTheHongKongIndexList)
{
    // The market tables come after the board: the popups list them once
    // the last of them, the index list's, is there.
    std::map<std::string, MenuEntry> system;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            system = Popup("系统");
            return system.count("系统 > 港股指数 > 模拟港股国企") && system.count("系统 > 港股分类 > 模拟窝轮") &&
                   system.count("系统 > 沪深分类 > 模拟深圳A股") && system.count("系统 > 沪深分类 > 模拟深圳指数");
        },
        "the markets in 系统"))
        << (Print(system), "(read last: above)");
    Print(system);
    for (const char* pszPath : {"系统 > 沪深分类 > 模拟指数", "系统 > 沪深分类 > 模拟A股", "系统 > 沪深分类 > 模拟深圳指数",
                                "系统 > 沪深分类 > 模拟深圳A股", "系统 > 港股分类 > 模拟港股", "系统 > 港股分类 > 模拟窝轮"})
    {
        ASSERT_TRUE(system.count(pszPath)) << Utf8(pszPath);
        EXPECT_GT(system.at(pszPath).item.nId, 0) << Utf8(pszPath);
        EXPECT_FALSE(system.at(pszPath).item.IsGrey()) << Utf8(pszPath);
    }
    // The two indexes of the 0x2300 table, in its order.
    ASSERT_TRUE(system.count("系统 > 港股指数 > 模拟港股指数"));
    EXPECT_EQ(40831, system.at("系统 > 港股指数 > 模拟港股指数").item.nId);
    ASSERT_TRUE(system.count("系统 > 港股指数 > 模拟港股国企"));
    EXPECT_EQ(40832, system.at("系统 > 港股指数 > 模拟港股国企").item.nId);
    EXPECT_FALSE(system.at("系统 > 港股指数 > 模拟港股国企").item.IsGrey());
    for (const char* pszAbsent : {"系统 > 期货分类", "系统 > 外盘报价", "系统 > 外汇分类"})
        EXPECT_FALSE(AnyUnder(system, pszAbsent)) << Utf8(pszAbsent) << ": the server offers no such market";
    EXPECT_FALSE(AnyUnder(system, "系统 > 沪深分类 > 无")) << "the popup's place holder is gone";

    // 沪深分类 › 模拟指数: the board lists the Shanghai indexes, with the
    // model's figures.
    road::Board board(m_road);
    ASSERT_TRUE(board.Find());
    ASSERT_TRUE(Choose("系统", {"沪深分类", "模拟指数"}));
    std::map<std::string, std::string> listed;
    for (const std::string& strCode : ModelList(m_road.Server(), "1100"))
        listed[strCode] = "1100";
    ASSERT_FALSE(listed.empty());
    std::string strFound;
    EXPECT_TRUE(testsupport::WaitFor([&] { return board.Find() && board.RowsAgree(listed, strFound); },
                                     "the rows of 模拟指数"))
        << strFound;

    // 港股指数 › 模拟港股国企: the page of HKI002.
    const std::vector<DWORD> before = PictureOf(PageArea());
    ASSERT_TRUE(Choose("系统", {"港股指数", "模拟港股国企"}));
    ASSERT_TRUE(testsupport::WaitFor([&] { return PictureOf(PageArea()) != before; }, "the index's page"));
    ASSERT_TRUE(Steady(PageArea(), 1000));
    // Its side panel shows the model's quote of HKI002.
    const HWND hSide = m_road.SidePanelOf(m_road.ActiveView());
    ASSERT_NE((HWND)NULL, hSide) << "the side panel of the index's page";
    const SidePanelReader panel;
    std::string strShown;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            std::map<std::string, long> quote = ModelQuote(m_road.Server(), "2300", "HKI002");
            const SidePanelReader::Figures figures = panel.ReadFigures(m_road.Capture(hSide));
            strShown.clear();
            bool bAgree = true;
            for (const char* pszField : {"成交", "开盘"})
            {
                const std::string strFigure = SidePanelReader::Shown(figures, pszField);
                const ShownNumber number = ShownNumber::Read(strFigure);
                const long lModel = quote[std::string(pszField) == "成交" ? "last" : "open"];
                bAgree = bAgree && number.bNumber && std::fabs(number.dValue - lModel / 100.0) < 0.005;
                strShown += std::string(" ") + Utf8(pszField) + " " + strFigure + " (model " +
                            std::to_string(lModel) + ")";
            }
            return bAgree;
        },
        "HKI002's quote in the side panel"))
        << strShown;
}

// 功能 › 资讯树 shows the information-tree bar and checks itself; chosen
// again it hides the bar.
TEST_F(MenuPlaces, TheFunctionMenuShowsAndHidesTheInformationTree)
{
    const MenuItem before = ItemOf("功能", "功能 > 资讯树");
    ASSERT_EQ(29251, before.nId);
    EXPECT_FALSE(before.IsMarked());
    EXPECT_FALSE(Shown(Child(m_road.Main(), INFO_TREE_ID, "SysTreeView32")));

    ASSERT_TRUE(Choose("功能", {"资讯树"}));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Shown(Child(m_road.Main(), INFO_TREE_ID, "SysTreeView32")); },
                                     "the information tree shown"));
    EXPECT_TRUE(ItemOf("功能", "功能 > 资讯树").IsMarked());

    ASSERT_TRUE(Choose("功能", {"资讯树"}));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !Shown(Child(m_road.Main(), INFO_TREE_ID, "SysTreeView32")); },
                                     "the information tree hidden"));
    EXPECT_FALSE(ItemOf("功能", "功能 > 资讯树").IsMarked());
}

// 资讯 › 外部超连接 lists the keys of the profile's 外部超连接设置 (ids
// 28575 up), read as the popup opens; a key's web link opens its page.
TEST_F(MenuPlaces, TheInformationMenuEndsWithTheProfilesOutsideLinks)
{
    const std::string strProfile = m_road.Folder() + "Setting\\Torquelin.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("外部超连接设置", "模拟链接一", "about:blank;url", strProfile.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("外部超连接设置", "模拟链接二", "about:blank;url", strProfile.c_str()));
    const std::map<std::string, MenuEntry> info = Popup("资讯");
    Print(info);
    ASSERT_TRUE(info.count("资讯 > 外部超连接 > 模拟链接一"));
    EXPECT_EQ(28575, info.at("资讯 > 外部超连接 > 模拟链接一").item.nId);
    ASSERT_TRUE(info.count("资讯 > 外部超连接 > 模拟链接二"));
    EXPECT_EQ(28576, info.at("资讯 > 外部超连接 > 模拟链接二").item.nId);
    EXPECT_FALSE(info.count("资讯 > 外部超连接 > 外部超连接设置")) << "the place holder gives its place to the links";

    const size_t nFrames = programwindows::PageFrames(m_road.Main()).size();
    ASSERT_TRUE(Choose("资讯", {"外部超连接", "模拟链接二"}));
    EXPECT_TRUE(testsupport::WaitFor([&] { return programwindows::PageFrames(m_road.Main()).size() == nFrames + 1; },
                                     "the link's web page"));
}

// An information menu of 80 entries: the entries past the 59th take the
// commands after the custom menu's placeholder and the profile's link
// sections (28573-28586), so 长列表4's e61, e62, e75 and e76 carry commands
// of their own (e62 no longer 外部超连接's first link's 28575) and e62
// opens its own page.
TEST_F(MenuPlaces, ALongInformationMenuKeepsItsEntriesApartFromTheOutsideLinks)
{
    const std::string strProfile = m_road.Folder() + "Setting\\Torquelin.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("外部超连接设置", "模拟链接一", "about:blank;url", strProfile.c_str()));
    std::string strTree;
    for (int n = 1; n <= 80; n++)
    {
        // Four popups of 20, each within the screen's height.
        if (n % 20 == 1)
            strTree += "[长列表" + std::to_string(n / 20 + 1) + "]\r\n";
        strTree += "e" + std::to_string(n) + "=about:blank;url\r\n";
    }
    ASSERT_TRUE(testsupport::WriteWholeFile(m_road.Folder() + "Setting\\InfoTree.ini", strTree));
    const std::map<std::string, MenuEntry> info = Popup("资讯");
    Print(info);
    const std::pair<const char*, int> aEntries[] = {
        {"资讯 > 长列表4 > e61", 28588}, {"资讯 > 长列表4 > e62", 28589},
        {"资讯 > 长列表4 > e75", 28602}, {"资讯 > 长列表4 > e76", 28603},
        {"资讯 > 外部超连接 > 模拟链接一", 28575},
    };
    for (const auto& entry : aEntries)
    {
        ASSERT_TRUE(info.count(entry.first)) << entry.first;
        EXPECT_EQ(entry.second, info.at(entry.first).item.nId) << entry.first;
    }
    for (const auto& entry : info)
        if (entry.first.find("长列表") != std::string::npos)
        {
            EXPECT_FALSE(entry.second.item.nId >= 28573 && entry.second.item.nId <= 28586) << entry.first;
        }

    const size_t nFrames = programwindows::PageFrames(m_road.Main()).size();
    ASSERT_TRUE(Choose("资讯", {"长列表4", "e62"}));
    EXPECT_TRUE(testsupport::WaitFor([&] { return programwindows::PageFrames(m_road.Main()).size() == nFrames + 1; },
                                     "e62's web page"));
}

// 工具 › 外部委托, after 外部程序设置, lists the keys of the
// profile's 外部委托设置 (ids 28581 up), the trading links that the
// outside-programs page writes beside the programs; a key's link opens.
TEST_F(MenuPlaces, TheToolsMenuListsTheProfilesTradingLinks)
{
    const std::string strProfile = m_road.Folder() + "Setting\\Torquelin.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("外部委托设置", "模拟委托一", "about:blank;url", strProfile.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("外部委托设置", "模拟委托二", "about:blank;url", strProfile.c_str()));
    const std::map<std::string, MenuEntry> tools = Popup("工具");
    Print(tools);
    ASSERT_TRUE(tools.count("工具 > 外部委托 > 模拟委托一"));
    EXPECT_EQ(28581, tools.at("工具 > 外部委托 > 模拟委托一").item.nId);
    ASSERT_TRUE(tools.count("工具 > 外部委托 > 模拟委托二"));
    EXPECT_EQ(28582, tools.at("工具 > 外部委托 > 模拟委托二").item.nId);
    EXPECT_FALSE(tools.count("工具 > 外部委托 > 外部委托设置")) << "the place holder gives its place to the links";

    const size_t nFrames = programwindows::PageFrames(m_road.Main()).size();
    ASSERT_TRUE(Choose("工具", {"外部委托", "模拟委托一"}));
    EXPECT_TRUE(testsupport::WaitFor([&] { return programwindows::PageFrames(m_road.Main()).size() == nFrames + 1; },
                                     "the link's web page"));
}

// 功能 › 导航栏 shows the navigation bar, drawn; in its function tree 即时分析 ›
// 分析周期 (a double click) pops the period menu up at the bar's right edge,
// at the entry's height.
TEST_F(MenuPlaces, TheNavigationBarsPeriodEntryPopsThePeriodsUpBesideTheBar)
{
    ASSERT_TRUE(Choose("功能", {"导航栏"}));
    HWND hTree = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return Shown(hTree = Child(m_road.Main(), FUNCTION_TREE_ID, "SysTreeView32")); },
        "the navigation bar's function tree"));
    EXPECT_TRUE(ItemOf("功能", "功能 > 导航栏").IsMarked());
    // The bar is drawn where it came: its caption band in its colour on
    // the screen, not what the place showed before.
    const HWND hBar = GetParent(GetParent(hTree));
    const COLORREF band = GetSysColor(COLOR_SCROLLBAR);
    const DWORD dwBand = (GetRValue(band) << 16) | (GetGValue(band) << 8) | GetBValue(band);
    DWORD dwShown = 0;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            int cx = 0, cy = 0;
            const std::vector<DWORD> picture = testsupport::CaptureWindow(hBar, true, cx, cy);
            dwShown = cx > 20 && cy > 20 ? picture[10 * cx + cx / 2] : 0xFFFFFFFF;
            return dwShown == dwBand;
        },
        "the navigation bar's caption band drawn"))
        << std::hex << dwShown << " against " << dwBand;
    ASSERT_TRUE(Steady(m_road.Main()));

    HANDLE hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, m_road.Program().Id());
    ASSERT_NE((HANDLE)NULL, hProcess);
    const HTREEITEM hRoot = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    const HTREEITEM hFolder = testsupport::FindItem(hProcess, hTree, hRoot, "即时分析");
    const HTREEITEM hEntry = testsupport::FindItem(hProcess, hTree, hRoot, "分析周期");
    ASSERT_NE((HTREEITEM)NULL, hFolder);
    ASSERT_NE((HTREEITEM)NULL, hEntry);
    // The folder opened with a click on its label and the Right key.
    ASSERT_TRUE(testsupport::ClickWhenReady(hTree, [&](POINT& pt) {
        RECT rc = {};
        if (!testsupport::ItemScreenRect(hProcess, hTree, hFolder, rc))
            return false;
        pt = testsupport::Centre(rc);
        return true;
    }, "the label of 即时分析"));
    PressKey(VK_RIGHT);
    RECT rcEntry = {};
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return testsupport::ItemScreenRect(hProcess, hTree, hEntry, rcEntry); }, "分析周期 shown"));
    ASSERT_TRUE(testsupport::ClickWhenReady(hTree, [&](POINT& pt) {
        RECT rc = {};
        if (!testsupport::ItemScreenRect(hProcess, hTree, hEntry, rc))
            return false;
        pt = testsupport::Centre(rc);
        return true;
    }, "the label of 分析周期", true));
    CloseHandle(hProcess);

    // The period menu: a popup menu of the system's own.
    HWND hPopup = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hPopup = SystemPopup(m_road.Program().Id())) != NULL; },
                                     "the period menu"));
    // Beside the bar: its left edge at the bar's right edge, at the height
    // of the entry.
    RECT rcPopup = {}, rcBar = {};
    GetWindowRect(hPopup, &rcPopup);
    GetWindowRect(hBar, &rcBar);
    EXPECT_LE(std::abs(rcPopup.left - rcBar.right), 4) << rcPopup.left << " against " << rcBar.right;
    EXPECT_LE(std::abs(rcPopup.top - (rcEntry.top + rcEntry.bottom) / 2), 4) << "at the cursor's height";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(testsupport::WaitFor([&] { return SystemPopup(m_road.Program().Id()) == NULL; }, "the menu closed"));
}
