// Every enabled entry of the pages' context menus chosen in the running
// program, on each kind of page a user reaches after the login: the board
// (its second row), 990001's K-line page (its own menu and its panes'),
// 990001's trend page, 990001's security information (F10, the
// information page) and the information list 今日焦点 of the custom menu
// (定制 > 模拟定制). The menu opens with the right button on the page's
// view; each entry is chosen with the mouse on the drawn menu and must show
// something, then the walk goes back to its page (tests/road/menus/
// MenuWalk.cpp). Grey entries are named with the rule that greys them, and
// an entry grey by no rule fails. The walks are split over groups that run
// side by side, each on a desktop of its own (tests/CMakeLists.txt).
#include "road/menus/MenuWalkRoad.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace menuroad;

namespace {

// The entries of every page's context menu that are not chosen.
const std::vector<Unwalked> LISTED = {
    {-1,
     "the main menu's copy: each of its entries sends the main menu's command, chosen by the main menu's walks "
     "(test_road_menus_walk_*)",
     "插入内容"},
};

// 左/右/上/下插入 reach the page view's beside and above inserts, which split
// "at the enclosing analysis unit" and split only a view that is not split
// and shows nothing of its own: a page that no analysis unit holds (the
// board, a chart page, an information page) is never cut by them, so they
// are grey there rather than enabled doing nothing.
const char* const UNIT_INSERTS =
    "左/右/上/下插入 split the analysis unit that holds the view (an unsplit unit showing nothing of its own): "
    "a page no analysis unit holds is not cut, grey";

// The rules that grey the entries of the pages' context menus (the page
// frame's states of its commands, the text view's own).
const std::vector<Unwalked> GREY_RULES = {
    {30040, "导出文件 is enabled for the page codes 0x60, 0x69, 0x75, 0x82-0x85, 0x99, 0xA1-0xA3 and 16 to 40 "
            "(trend, analysis and block pages; the board of a market is 0x82) and while the page view has an export"},
    {30027, "停止翻页 stops the board's automatic paging: grey while none runs"},
    {29982, UNIT_INSERTS},
    {29983, UNIT_INSERTS},
    {29984, UNIT_INSERTS},
    {29985, UNIT_INSERTS},
    {29986, "删除单元 closes the analysis unit that holds the view (its sibling takes the split's place): grey on a "
            "page that is not split"},
    {29987, "放大/缩小单元 is the beside-insert with 29987: it hides or shows the pane of the analysis unit that "
            "holds the view; grey on a page that is not split"},
    {40509, "the analysis unit's own command: grey while no analysis unit holds the page's view"},
    {40510, "the analysis unit's own command: grey while no analysis unit holds the page's view"},
    {40511, "the analysis unit's own command: grey while no analysis unit holds the page's view"},
    {40512, "the analysis unit's own command: grey while no analysis unit holds the page's view"},
    {40513, "the analysis unit's own command: grey while no analysis unit holds the page's view"},
    {29801, "十字光标 switches the K-line page's cross cursor: grey on any other page"},
    {28722, "删除叠加 removes the overlay chosen on the chart: grey while the page overlays none"},
    {32790, "复制 copies the text's selection: grey without one"},
    {10019, "备忘录 opens the memo book of the page's security: grey where the text's page shows none (an "
            "information list)"},
    {32794, "scrolling up: grey while the text's first line is at the top"},
    {32798, "scrolling up: grey while the text's first line is at the top"},
    {32795, "scrolling down: grey while the text's end is in view"},
    {32799, "scrolling down: grey while the text's end is in view"},
};

class ContextWalk : public MenuWalkRoad
{
protected:
    // Where the right button opens the page's context menu, on the view in
    // front.
    virtual POINT MenuPoint() const = 0;
    // Back to the walk's page after an entry.
    virtual bool Home(bool bTouched) { return PageHome(bTouched); }
    // The menu opened at its point and closed once: a page that marks the
    // place of the last right click keeps that mark.
    bool Hover()
    {
        m_pMenus->ItemsAt(Opener(), {});
        if (m_fnSettle)
            m_fnSettle();
        return Steady(PageArea(), 300);
    }
    // The page marks the place of the right click in its picture.
    bool m_bMarksTheClick = false;
    // Before the walk looks at the program (MenuWalk::SettleWith).
    std::function<void()> m_fnSettle;
    std::function<void()> Opener()
    {
        return [this] { MenuDriver::Click(MenuPoint(), true); };
    }

    // Walks the context menu (named strName in the paths): the entries of
    // fnPart only, when given.
    void Walk(const std::string& strName, const std::vector<Unwalked>& listed = {},
              const std::function<bool(const std::string&)>& fnPart = nullptr)
    {
        std::vector<Unwalked> all = LISTED;
        all.insert(all.end(), listed.begin(), listed.end());
        MenuWalk walk(
            m_road, *m_pMenus,
            [this](const std::string&) { return Opener(); },
            [this](bool bTouched) { return Home(bTouched) && Hover(); });
        walk.GreyBy(GREY_RULES);
        if (m_bMarksTheClick)
            walk.MarksTheClick();
        if (m_fnSettle)
            walk.SettleWith(m_fnSettle);
        ASSERT_TRUE(Hover());
        walk.Walk(strName, all, {}, fnPart);
        std::cout << "entries chosen: " << walk.Chosen() << ", listed: " << walk.Listed() << ", grey: " << walk.Grey()
                  << std::endl;
    }
};

// The board: the menu at its second row.
class ContextWalkOnTheBoard : public ContextWalk
{
protected:
    POINT MenuPoint() const override { return At(m_road.ActiveView(), 0.3, 0.0) + POINT{0, 48}; }
    bool Home(bool) override { return BoardHome(); }
};

// 990001's K-line page: the page's menu on the strip under its time axis,
// the price pane's and the indicator pane's menus in their panes.
class ContextWalkOnTheKLinePage : public ContextWalk
{
protected:
    bool WalksAPage() const override { return true; }
    POINT MenuPoint() const override
    {
        if (m_dPaneAt > 0)
            return At(m_road.ActiveView(), 0.4, m_dPaneAt);
        RECT rc;
        GetWindowRect(m_road.ActiveView(), &rc);
        return POINT{(rc.left + rc.right) / 2, rc.bottom - 3};
    }
    // The page opened anew after each entry: 平移画面 leaves the page in
    // its pan mode, which the next right click ends in place of a menu.
    bool Home(bool) override { return PageHome(true); }
    // The height in the view of the pane whose menu is walked; 0 for the
    // page's menu.
    double m_dPaneAt = 0;
};

// 990001's trend page (the keyboard wizard's choice on the board): the menu
// in the price pane.
class ContextWalkOnTheTrendPage : public ContextWalkOnTheKLinePage
{
protected:
    bool OpenPage() override
    {
        return programwindows::ChooseInWizard(m_road.Program().Id(), m_road.ActiveView(), "990001", "990001") &&
               testsupport::WaitFor([&] { return m_road.ActiveFrame() != m_hBoard; }, "the page of 990001") &&
               Steady(PageArea(), 1000);
    }
    POINT MenuPoint() const override { return At(m_road.ActiveView(), 0.3, 0.35); }
    void SetUp() override
    {
        // The time of the right click on the time axis: its box's lowest
        // line shows under the page's tab strip.
        m_bMarksTheClick = true;
        ContextWalkOnTheKLinePage::SetUp();
    }
};

// 990001's security information (F10 on its trend page): the menu on its
// text, once the text has come.
class ContextWalkOnTheInformationPage : public ContextWalkOnTheTrendPage
{
protected:
    // The information texts the server was asked for, of 990001.
    int TextsAsked()
    {
        int n = 0;
        for (const linktest::QuoteServer::LogLine& line : m_road.Server().Log())
            n += line.strEvent == "info" && line.nType == 0x0503 && line.strNote.compare(0, 11, "1101.990001") == 0;
        return n;
    }
    bool OpenPage() override
    {
        const int nAsked = TextsAsked();
        if (!ContextWalkOnTheTrendPage::OpenPage())
            return false;
        const HWND hTrend = m_road.ActiveView();
        road::PressKey(VK_F10);
        // The text's caret blinks: the page stands still between blinks.
        return testsupport::WaitFor([&] { return m_road.ActiveView() != hTrend && TextsAsked() > nAsked; },
                                    "990001's information text asked for") &&
               Steady(PageArea(), 300);
    }
    POINT MenuPoint() const override { return At(m_road.ActiveView(), 0.5, 0.5); }
};

// The information list 今日焦点 of the login's custom menu (定制 > 模拟定制
// > 今日焦点): a window of its own over the board, its title list over the
// text of the chosen title; the menu on the text. After an entry that
// changed the picture the list is closed and chosen again.
class ContextWalkOnTheInformationList : public ContextWalk
{
protected:
    void SetUp() override
    {
        ContextWalk::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(OpenList());
        // The menu leaves the list active or the main window, either way
        // (each opening of a menu brings the main window to the front):
        // the walk looks at the list active.
        m_fnSettle = [this] {
            if (IsWindow(m_hList))
                road::BringToFront(m_hList);
        };
    }
    // The list's window, shown.
    HWND List()
    {
        for (HWND hWnd : Dialogs(m_road.Program().Id()))
            if (TextOf(hWnd) == "添加主菜单-模拟定制-今日焦点")
                return hWnd;
        return NULL;
    }
    // The window's text pane (the list's content view).
    HWND TextPane() const { return GetDlgItem(m_hList, 256); }
    // The information texts the server was asked for.
    int TextsAsked()
    {
        int n = 0;
        for (const linktest::QuoteServer::LogLine& line : m_road.Server().Log())
            n += line.strEvent == "info" && line.nType == 0x0503;
        return n;
    }
    // 定制 > 模拟定制 > 今日焦点 chosen in the main menu; the list's window
    // shown with its first title's text.
    bool OpenList()
    {
        const ::testing::AssertionResult opened = ListOpened();
        if (!opened)
            std::cout << "  the information list: " << opened.message() << std::endl;
        return (bool)opened;
    }
    ::testing::AssertionResult ListOpened()
    {
        const std::map<std::string, MenuEntry> entries = Popup("定制");
        auto it = entries.find("定制 > 模拟定制 > 今日焦点");
        if (it == entries.end())
            return ::testing::AssertionFailure() << "no 定制 > 模拟定制 > 今日焦点 in the main menu";
        const int nAsked = TextsAsked();
        ::testing::AssertionResult step = ChooseMain(it->second);
        if (step)
            step = testsupport::WaitFor([&] { return (m_hList = List()) != NULL && TextPane() != NULL; },
                                        "the window \"添加主菜单-模拟定制-今日焦点\" with its text pane");
        if (step)
            step = testsupport::WaitFor([&] { return TextsAsked() > nAsked; }, "the first title's text asked for");
        // The text pane's caret blinks: the window stands still between
        // blinks.
        return step ? Rest(PageArea(), 300) : step;
    }
    POINT MenuPoint() const override { return At(TextPane(), 0.5, 0.5); }
    // The board in front with no other page, and the list over it: closed
    // and opened again after an entry that changed the picture.
    bool Home(bool bTouched) override
    {
        for (const HWND hFrame : programwindows::PageFrames(m_road.Main()))
            if (hFrame != m_hBoard)
                SendMessageA(hFrame, WM_CLOSE, 0, 0);
        if (!testsupport::WaitFor([&] { return programwindows::PageFrames(m_road.Main()).size() == 1; },
                                  "the pages the entry opened closed"))
            return false;
        if (!bTouched && IsWindow(m_hList) && IsWindowVisible(m_hList))
            return Steady(PageArea(), 300);
        if (IsWindow(m_hList))
        {
            PostMessageA(m_hList, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            if (!testsupport::WaitFor([&] { return !IsWindow(m_hList); }, "the information list closed"))
                return false;
        }
        return OpenList();
    }
    HWND m_hList = NULL;
};

} // namespace

TEST_F(ContextWalkOnTheBoard, TheBoardsMenu)
{
    Walk("报价");
}

// 历史同步回忆 on the trend page: Enter to the page, which takes it as the
// keyboard wizard's last security, the page's own.
const std::vector<Unwalked> ON_THE_TREND_PAGE = {
    {30050, "历史同步回忆 sends Enter to the page; the trend page takes Enter as the choice of the keyboard wizard's "
            "last security, 990001, which the page shows already: nothing changes"},
};

// The price pane's line type the K-line page opens with: chosen again it
// changes nothing.
const std::vector<Unwalked> ON_THE_KLINE_PAGE = {
    {28724, "Ｋ线图 is the price pane's line type the page opens with and goes back to: chosen again it changes "
            "nothing (each other type is chosen and shows its bars)"},
};

// The K-line page's menu in two groups: its sub-menus, and its own entries.
static bool InKLineSubMenu(const std::string& strPath)
{
    for (const char* pszSub : {"技术分析 > 均线组切换 > ", "技术分析 > 主图线型 > ", "技术分析 > 指标图选择 > ",
                               "技术分析 > 价格复权 > ", "技术分析 > 窗口操作 > "})
        if (strPath.compare(0, strlen(pszSub), pszSub) == 0)
            return true;
    return false;
}

TEST_F(ContextWalkOnTheKLinePage, ThePagesMenu)
{
    Walk("技术分析", ON_THE_KLINE_PAGE, [](const std::string& strPath) { return !InKLineSubMenu(strPath); });
}

TEST_F(ContextWalkOnTheKLinePage, ThePagesSubMenus)
{
    Walk("技术分析", ON_THE_KLINE_PAGE, InKLineSubMenu);
}

TEST_F(ContextWalkOnTheKLinePage, ThePanesMenus)
{
    m_dPaneAt = 0.35;
    Walk("主图", ON_THE_KLINE_PAGE);
    if (HasFatalFailure())
        return;
    m_dPaneAt = 0.8;
    Walk("副图");
}

TEST_F(ContextWalkOnTheTrendPage, ThePagesMenu)
{
    Walk("分时", ON_THE_TREND_PAGE);
}

TEST_F(ContextWalkOnTheInformationPage, TheTextsMenu)
{
    Walk("个股资料", {{32793, "停止自动翻屏 stops the text's automatic scrolling: none can run, 990001's text of the "
                              "test market fitting the page (the scrolling entries are grey by their rule)"}});
    // The text page is no analysis unit's: its menu has no layout items.
    for (const MenuItem& item : m_pMenus->ItemsAt(Opener(), {}))
        EXPECT_TRUE(item.Label() != "窗口操作" && item.Label() != "插入内容") << Utf8(item.Label());
}

TEST_F(ContextWalkOnTheInformationList, TheTextsMenu)
{
    Walk("资讯正文", {{32793, "停止自动翻屏 stops the text's automatic scrolling: none can run, the test market's text "
                              "of the title fitting the pane (the scrolling entries are grey by their rule)"}});
}
