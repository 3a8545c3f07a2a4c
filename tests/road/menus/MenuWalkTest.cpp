// Every enabled entry of the main menu chosen in the running program, on
// the pages a user has open after the login: the board (its second row
// chosen) and 990001's K-line page. Each walk goes back to its page after
// each entry; the walks are split over groups that run side by side, each
// on a desktop of its own (tests/CMakeLists.txt).
#include "road/menus/MenuWalkRoad.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace menuroad;

namespace {

// Entries the test market gives nothing to show, or that would end the
// walk's program; everywhere.
const std::vector<Unwalked> NOT_CHOSEN = {
    {57649, "arranges the icons of minimised pages: the walk's pages are never minimised"},
    {28794, "opens the maker's web address with the system's browser, a program of its own (none on the test "
            "desktop)"},
    {28880, "applies the colour scheme 系统缺省, the test market's only one and the one in use: no colour changes"},
    {30021, "fetches the update description from the maker's download server (FilterMenu.cfg VerURL), which the "
            "test market does not serve: the check ends silently on the failed download"},
    {29158, "the page in front: its entry brings to the front the page that is there (with a second page open "
            "TheMainMenuOnTheBoard chooses it)"},
};

// Chosen after all others of their popup: they end the server's
// connection and the program (the exit's question answered 否).
const std::vector<int> LAST = {30005, 57665};

class MenuWalkOnTheBoard : public MenuWalkRoad
{
protected:
    void Walk(const std::vector<std::string>& titles)
    {
        MenuWalk walk(m_road, *m_pMenus, [this](const std::string& strTitle) { return Title(strTitle); },
                      [this](bool) { return BoardHome(); });
        for (const std::string& strTitle : titles)
        {
            walk.Walk(strTitle, NOT_CHOSEN, LAST);
            if (HasFatalFailure())
                break;
        }
        std::cout << "entries chosen: " << walk.Chosen() << ", listed: " << walk.Listed() << std::endl;
    }
};

class MenuWalkOnTheKLinePage : public MenuWalkRoad
{
protected:
    bool WalksAPage() const override { return true; }
    void Walk(const std::vector<std::string>& titles,
              const std::function<bool(const std::string&)>& fnPart = nullptr)
    {
        MenuWalk walk(m_road, *m_pMenus, [this](const std::string& strTitle) { return Title(strTitle); },
                      [this](bool bTouched) { return PageHome(bTouched); });
        for (const std::string& strTitle : titles)
        {
            walk.Walk(strTitle, NOT_CHOSEN, LAST, fnPart);
            if (HasFatalFailure())
                break;
        }
        std::cout << "entries chosen: " << walk.Chosen() << ", listed: " << walk.Listed() << std::endl;
    }
};

} // namespace

TEST_F(MenuWalkOnTheBoard, SystemAndWindowMenus)
{
    Walk({"窗口", "系统"});
}

TEST_F(MenuWalkOnTheBoard, FunctionAndInformationMenus)
{
    Walk({"功能", "资讯", "服务", "帮助"});
}

TEST_F(MenuWalkOnTheBoard, AnalysisMenu)
{
    Walk({"技术分析"});
}

TEST_F(MenuWalkOnTheBoard, BlockAndToolMenus)
{
    Walk({"板块", "工具", "定制"});
}

TEST_F(MenuWalkOnTheBoard, StyleMenu)
{
    Walk({"风格"});
}

// 技术分析 on the K-line page in two groups: its sub-menus of periods,
// adjustments and 特殊指标 entries, and its own entries.
static bool InAnalysisSubMenu(const std::string& strPath)
{
    for (const char* pszSub : {"技术分析 > 分析周期 > ", "技术分析 > 价格复权 > ", "技术分析 > 特殊指标 > ",
                               "技术分析 > 江恩分析 > "})
        if (strPath.compare(0, strlen(pszSub), pszSub) == 0)
            return true;
    return false;
}

TEST_F(MenuWalkOnTheKLinePage, AnalysisSubMenus)
{
    Walk({"技术分析"}, InAnalysisSubMenu);
}

TEST_F(MenuWalkOnTheKLinePage, AnalysisMenu)
{
    Walk({"技术分析"}, [](const std::string& strPath) { return !InAnalysisSubMenu(strPath); });
}

TEST_F(MenuWalkOnTheKLinePage, FunctionAndBlockMenus)
{
    Walk({"功能", "板块"});
}
