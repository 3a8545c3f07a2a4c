// Every enabled entry of the main menu chosen in the running program, on
// the pages a user has open after the login: the board (its second row
// chosen) and 990001's K-line page. Each walk goes back to its page after
// each entry; the walks are split over groups that run side by side, each
// on a desktop of its own (tests/CMakeLists.txt).
#include "road/menus/MenuRoad.h"
#include "road/menus/MenuWalk.h"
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

class MenuWalkOnTheBoard : public MenuRoad
{
protected:
    // The board alone, in front, over the whole page area.
    bool BoardHome()
    {
        if (!BackToBoard())
            return false;
        if (IsZoomed(m_hBoard))
            return true;
        SendMessageA(PageArea(), WM_MDIMAXIMIZE, (WPARAM)m_hBoard, 0);
        return testsupport::WaitFor([&] { return IsZoomed(m_hBoard) != FALSE; }, "the board over the page area") &&
               Steady(PageArea());
    }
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

class MenuWalkOnTheKLinePage : public MenuRoad
{
protected:
    void SetUp() override
    {
        MenuRoad::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(OpenKLine());
        m_hKLine = m_road.ActiveFrame();
        m_strKLine = Page();
    }
    // The page frame in front, its title and its view.
    std::string Page() const
    {
        HWND hView = m_road.ActiveView();
        return TextOf(m_road.ActiveFrame()) + "/" + (hView != NULL ? ClassOf(hView) : std::string());
    }
    // The K-line page alone over the board, in front; opened anew when an
    // entry changed the page.
    bool BackToKLine(bool bTouched)
    {
        const ::testing::AssertionResult back = KLineAgain(bTouched);
        if (!back)
            std::cout << "  back to the K-line page: " << back.message() << std::endl;
        return (bool)back;
    }
    ::testing::AssertionResult KLineAgain(bool bTouched)
    {
        for (const HWND hFrame : programwindows::PageFrames(m_road.Main()))
            if (hFrame != m_hBoard && hFrame != m_hKLine)
                SendMessageA(hFrame, WM_CLOSE, 0, 0);
        ::testing::AssertionResult step = testsupport::WaitFor(
            [&] { return programwindows::PageFrames(m_road.Main()).size() <= 2; }, "the pages the entry opened closed");
        if (!step)
            return step;
        if (!bTouched && IsWindow(m_hKLine))
        {
            if (m_road.ActiveFrame() != m_hKLine)
                SendMessageA(PageArea(), WM_MDIACTIVATE, (WPARAM)m_hKLine, 0);
            step = testsupport::WaitFor([&] { return m_road.ActiveFrame() == m_hKLine && Page() == m_strKLine; },
                                        "the K-line page in front");
            return step ? Rest(PageArea()) : step;
        }
        if (IsWindow(m_hKLine))
            SendMessageA(m_hKLine, WM_CLOSE, 0, 0);
        if (!BackToBoard())
            return ::testing::AssertionFailure() << "the board alone again";
        if (!OpenKLine())
            return ::testing::AssertionFailure() << "990001's K-line page opened again";
        m_hKLine = m_road.ActiveFrame();
        if (Page() != m_strKLine)
            return ::testing::AssertionFailure() << "the page opened again is " << Utf8(Page()) << ", not "
                                                 << Utf8(m_strKLine);
        return ::testing::AssertionSuccess();
    }
    void Walk(const std::vector<std::string>& titles,
              const std::function<bool(const std::string&)>& fnPart = nullptr)
    {
        MenuWalk walk(m_road, *m_pMenus, [this](const std::string& strTitle) { return Title(strTitle); },
                      [this](bool bTouched) { return BackToKLine(bTouched); });
        for (const std::string& strTitle : titles)
        {
            walk.Walk(strTitle, NOT_CHOSEN, LAST, fnPart);
            if (HasFatalFailure())
                break;
        }
        std::cout << "entries chosen: " << walk.Chosen() << ", listed: " << walk.Listed() << std::endl;
    }

    HWND m_hKLine = NULL;
    std::string m_strKLine;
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
