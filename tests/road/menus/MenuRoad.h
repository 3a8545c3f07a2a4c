// The menus' road: Torqu.exe on a fresh client folder, logged in at the test
// quote server, the board's second row chosen; the main menu's popups (Alt
// and the title's letter) and the pages' context menus (the right button)
// opened with real input and read through the menu library's description
// of its items.
#pragma once
#include "road/RoadSession.h"
#include "road/RealInput.h"
#include "road/Board.h"
#include "road/StatusStrip.h"
#include "road/menus/MenuDriver.h"
#include "app/program/ProgramWindows.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

namespace menuroad {


const int MENU_BAR_DOCK = 59419;
const char* const FIRST_TAB = "模拟A股";

inline std::string ClassOf(HWND hWnd)
{
    char szClass[128] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    return szClass;
}

inline HWND MenuBar(HWND hMain)
{
    HWND hDock = NULL;
    for (HWND h = GetWindow(hMain, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        if (ClassOf(h) == "Tavlo-DockBar" && GetDlgCtrlID(h) == MENU_BAR_DOCK)
            hDock = h;
    return hDock != NULL ? FindWindowExA(hDock, NULL, "Tavlo-ControlBar", NULL) : NULL;
}

inline std::vector<DWORD> PictureOf(HWND hWnd)
{
    int cx = 0, cy = 0;
    return testsupport::CaptureWindow(hWnd, true, cx, cy);
}

// Blanks the part of the window's picture (taken at rc) that the screen
// rectangle covers.
inline void Blank(std::vector<DWORD>& picture, const RECT& rc, const RECT& rcPart)
{
    RECT rcBlank;
    if (!IntersectRect(&rcBlank, &rc, &rcPart) ||
        picture.size() != (size_t)(rc.right - rc.left) * (rc.bottom - rc.top))
        return;
    const LONG nWidth = rc.right - rc.left;
    for (LONG y = rcBlank.top - rc.top; y < rcBlank.bottom - rc.top; y++)
        std::fill(picture.begin() + y * nWidth + (rcBlank.left - rc.left),
                  picture.begin() + y * nWidth + (rcBlank.right - rc.left), 0);
}

// The window's picture without what changes there by itself: the caret of
// its thread (it blinks) and, where hStatus is given, the status window
// (its clock turns every second, its strip rotates).
inline std::vector<DWORD> StillPicture(HWND hWnd, HWND hStatus)
{
    RECT rc, rcPart;
    GUITHREADINFO info = {sizeof(info)};
    const bool bCaret = GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, NULL), &info) && info.hwndCaret != NULL &&
                        IsWindowVisible(info.hwndCaret);
    std::vector<DWORD> picture = PictureOf(hWnd);
    if (!GetWindowRect(hWnd, &rc))
        return picture;
    if (hStatus != NULL && IsWindowVisible(hStatus) && GetWindowRect(hStatus, &rcPart))
        Blank(picture, rc, rcPart);
    if (bCaret)
    {
        rcPart = info.rcCaret;
        MapWindowPoints(info.hwndCaret, NULL, (POINT*)&rcPart, 2);
        InflateRect(&rcPart, 1, 1);
        Blank(picture, rc, rcPart);
    }
    return picture;
}

// The window's picture the same for the quiet time, what changes there by
// itself left out (StillPicture): the main window's status window, any
// window's caret. A quiet time that had to fall between two turns of the
// clock, or two blinks of a caret (no longer apart than the quiet time of
// a walk's look), lasted as long as chance let it, under load longer than
// any wait; neither tells of anything a test looks at.
inline ::testing::AssertionResult Rest(HWND hWnd, DWORD dwQuiet = 600)
{
    const HWND hStatus = GetAncestor(hWnd, GA_ROOT) == hWnd ? road::StatusWindow(hWnd) : NULL;
    return testsupport::WaitForSteadyPicture(hWnd, [&] { return StillPicture(hWnd, hStatus); }, dwQuiet,
                                             "the page at rest");
}

inline bool Steady(HWND hWnd, DWORD dwQuiet = 600)
{
    return (bool)Rest(hWnd, dwQuiet);
}

inline POINT At(HWND hWnd, double dx, double dy)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    POINT pt = {rc.left + (LONG)((rc.right - rc.left) * dx), rc.top + (LONG)((rc.bottom - rc.top) * dy)};
    return pt;
}

inline POINT operator+(POINT a, POINT b)
{
    return POINT{a.x + b.x, a.y + b.y};
}

// The shown dialogs of the process (class #32770).
inline std::vector<HWND> Dialogs(DWORD dwProcessId)
{
    std::vector<HWND> dialogs;
    for (HWND hWnd : ShownWindows(dwProcessId))
        if (ClassOf(hWnd) == "#32770")
            dialogs.push_back(hWnd);
    return dialogs;
}

inline std::string TextOf(HWND hWnd)
{
    char szText[256] = "";
    GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

// The item texts of an entry's path after the menu's title.
inline std::vector<std::string> Steps(const MenuEntry& entry)
{
    std::vector<std::string> steps;
    const std::string strSep = " > ";
    size_t nAt = entry.strPath.find(strSep);
    while (nAt != std::string::npos)
    {
        const size_t nNext = entry.strPath.find(strSep, nAt + strSep.size());
        steps.push_back(entry.strPath.substr(nAt + strSep.size(),
                                             nNext == std::string::npos ? std::string::npos
                                                                        : nNext - nAt - strSep.size()));
        nAt = nNext;
    }
    return steps;
}

// Where a command stands and whether the page lets it act.
enum class State
{
    Enabled,
    Grey,
    Either,   // as the test market's data has it
};

struct Place
{
    const char* pszPath;   // the menu's title, then the item texts
    int nId;
    State state;
};

class MenuRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string strError;
        // A client folder of the test's own: the groups of this program run
        // side by side.
        const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
        m_road.NameFolder(std::string("road-") + pTest->test_suite_name() + "-" + pTest->name());
        // The server of a user's run: its information settings and the
        // seeds of the client folder.
        ASSERT_TRUE(m_road.Start(strError, SiteSettings(),
                                 "--info-settings {folder} --client-seeds {folder}" + ServerRights()))
            << strError;
        ASSERT_TRUE(road::BringToFront(m_road.Main()));
        m_pMenus.reset(new MenuDriver(m_road.Program().Id(), m_road.Main()));
        ASSERT_TRUE(testsupport::WaitFor([&] { return (m_hBoard = m_road.ActiveFrame()) != NULL; }, "the board"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return (m_hBar = MenuBar(m_road.Main())) != NULL; }, "the menu bar"));
        ASSERT_TRUE(Steady(PageArea(), 1500));
        road::Board board(m_road);
        ASSERT_TRUE(board.Find());
        ASSERT_TRUE(board.ChooseTab(FIRST_TAB));
        // The board's second row chosen: the menus' entries act on it.
        MenuDriver::Click(At(m_road.ActiveView(), 0.2, 0.0) + POINT{0, 48});
        ASSERT_TRUE(Steady(PageArea()));
    }
    void TearDown() override
    {
        if (m_pMenus)
            m_pMenus->CloseMenus();
        EXPECT_EQ(0u, m_road.Close()) << "the program ends at the close";
    }

    HWND PageArea() const { return FindWindowExA(m_road.Main(), NULL, "MDIClient", NULL); }
    // What the server grants the user: nothing.
    virtual std::string ServerRights() const { return ""; }
    // The settings text of the login after the site's version: none.
    virtual std::string SiteSettings() const { return ""; }

    // The main menu's popups as the menu bar opens them with Alt and the
    // title's letter, read whole; keyed by path.
    std::map<std::string, MenuEntry> MainMenu()
    {
        std::map<std::string, MenuEntry> entries;
        for (const MenuItem& title : m_pMenus->Reader().Bar(m_hBar))
        {
            const size_t nMark = title.strText.find('&');
            if (!title.IsShown() || nMark == std::string::npos || nMark + 1 >= title.strText.size())
                continue;
            for (const MenuEntry& entry : m_pMenus->Read(TitleKey(title), title.Label()))
                entries.emplace(entry.strPath, entry);
        }
        return entries;
    }
    std::function<void()> TitleKey(const MenuItem& title)
    {
        const WORD wKey = (WORD)toupper((unsigned char)title.strText[title.strText.find('&') + 1]);
        return [wKey] { road::PressKeyWith(VK_MENU, wKey); };
    }
    std::function<void()> Title(const std::string& strTitle)
    {
        for (const MenuItem& title : m_pMenus->Reader().Bar(m_hBar))
            if (title.Label() == strTitle)
                return TitleKey(title);
        return [] {};
    }
    // Chooses the entry of the main menu read before.
    ::testing::AssertionResult ChooseMain(const MenuEntry& entry)
    {
        const std::string strTitle = entry.strPath.substr(0, entry.strPath.find(" > "));
        return m_pMenus->Choose(Title(strTitle), Steps(entry));
    }
    // The places checked against what was read: each entry there with its
    // command and state; the failures name the place.
    void ExpectPlaces(const std::map<std::string, MenuEntry>& entries, const std::vector<Place>& places,
                      const char* pszPage)
    {
        for (const Place& place : places)
        {
            const std::string strWhere = Utf8(pszPage) + ": " + Utf8(place.pszPath);
            auto it = entries.find(place.pszPath);
            if (it == entries.end())
            {
                ADD_FAILURE() << "no entry " << strWhere;
                continue;
            }
            EXPECT_EQ(place.nId, it->second.item.nId) << strWhere;
            if (place.state != State::Either)
            {
                EXPECT_EQ(place.state == State::Grey, it->second.item.IsGrey()) << strWhere;
            }
        }
    }
    // The first entry of the command.
    const MenuEntry* FindId(const std::map<std::string, MenuEntry>& entries, int nId)
    {
        for (const auto& entry : entries)
            if (entry.second.item.nId == nId)
                return &entry.second;
        return NULL;
    }
    // The board alone, in front (the pages the sample opened closed).
    bool BackToBoard()
    {
        for (const HWND hFrame : programwindows::PageFrames(m_road.Main()))
            if (hFrame != m_hBoard)
                SendMessageA(hFrame, WM_CLOSE, 0, 0);
        ::testing::AssertionResult back =
            testsupport::WaitFor([&] { return m_road.ActiveFrame() == m_hBoard; }, "the board again");
        if (back)
            back = Rest(PageArea());
        if (!back)
            std::cout << "  back to the board: " << back.message() << std::endl;
        return (bool)back;
    }
    // A popup of the main menu read in the state of the page now shown.
    std::map<std::string, MenuEntry> Popup(const std::string& strTitle)
    {
        std::map<std::string, MenuEntry> entries;
        for (const MenuEntry& entry : m_pMenus->Read(Title(strTitle), strTitle))
            entries.emplace(entry.strPath, entry);
        return entries;
    }
    std::map<std::string, MenuEntry> Context(POINT pt, const std::string& strName, size_t nDepth = SIZE_MAX)
    {
        std::map<std::string, MenuEntry> entries;
        for (const MenuEntry& entry : m_pMenus->Read([pt] { MenuDriver::Click(pt, true); }, strName, nDepth))
            entries.emplace(entry.strPath, entry);
        return entries;
    }
    // Where a key that changed nothing went: the windows of the keyboard
    // focus, the active window and page, the page area's place (a part
    // off the screen captures black), the screen kept as a picture.
    std::string WhereTheKeyWent()
    {
        GUITHREADINFO info = {sizeof(info)};
        GetGUIThreadInfo(GetWindowThreadProcessId(m_road.Main(), NULL), &info);
        std::ostringstream where;
        where << "the keyboard focus";
        for (HWND h = info.hwndFocus; h != NULL && h != m_road.Main(); h = GetParent(h))
            where << " in " << ClassOf(h) << " " << h << (IsWindowVisible(h) ? "" : " (hidden)");
        RECT rc;
        GetWindowRect(PageArea(), &rc);
        where << "; active window " << info.hwndActive << " (main " << m_road.Main() << "), active page "
              << m_road.ActiveFrame() << "; page area " << rc.left << "," << rc.top << "," << rc.right << ","
              << rc.bottom;
        road::Picture screen;
        screen.pixels = testsupport::CaptureWindow(GetDesktopWindow(), true, screen.nWidth, screen.nHeight);
        where << "; the screen in " << m_road.Keep(screen, "key-lost-" + std::to_string(GetCurrentProcessId()));
        return where.str();
    }
    // 990001's K-line page: chosen on the board with the keyboard wizard
    // (its trend page), then F5.
    bool OpenKLine()
    {
        const ::testing::AssertionResult opened = KLineOpened();
        if (!opened)
            std::cout << "  990001's K-line page: " << opened.message() << std::endl;
        return (bool)opened;
    }
    ::testing::AssertionResult KLineOpened()
    {
        ::testing::AssertionResult step =
            programwindows::ChooseInWizard(m_road.Program().Id(), m_road.ActiveView(), "990001", "990001");
        if (step)
            step = testsupport::WaitFor([&] { return m_road.ActiveFrame() != m_hBoard; }, "the page of 990001");
        if (step)
            step = Rest(PageArea(), 1000);
        if (!step)
            return step;
        const std::vector<DWORD> before = PictureOf(PageArea());
        road::PressKey(VK_F5);
        step = testsupport::WaitFor([&] { return PictureOf(PageArea()) != before; }, "the K-line page");
        if (!step)
            return step << "; " << WhereTheKeyWent();
        return Rest(PageArea(), 1000);
    }

    road::RoadSession m_road;
    std::unique_ptr<MenuDriver> m_pMenus;
    HWND m_hBoard = NULL;
    HWND m_hBar = NULL;
};

// A user the server grants the user functions (class 1).
class MenuRoadOfAServiceUser : public MenuRoad
{
protected:
    std::string ServerRights() const override { return " --rights guest:1:0"; }
};

inline void Print(const std::map<std::string, MenuEntry>& entries)
{
    for (const auto& entry : entries)
        std::cout << "  " << Utf8(entry.first) << " | " << entry.second.item.nId << " | "
                  << entry.second.item.strFlags << std::endl;
}

} // namespace menuroad
