#include "road/menus/MenuWalk.h"
#include "road/menus/MenuRoad.h"
#include "road/RealInput.h"
#include "app/program/ProgramWindows.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>

namespace menuroad {

namespace {

// The deadline of the wait for what a choice shows: long enough for a
// dialog on a busy machine; an entry whose only sign is its own mark or a
// file is looked at after it.
const DWORD SHOWN_DEADLINE = 5000;
// How long the walk watches the page left alone for the pixels that change
// by themselves.
const DWORD NOISE_WATCH = 1500;

// The windows of the main window, shown or not, and where.
std::string Layout(HWND hParent)
{
    std::ostringstream out;
    for (HWND h = GetWindow(hParent, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
    {
        if (ClassOf(h) == "MDIClient")
        {
            RECT rc;
            GetWindowRect(h, &rc);
            out << "MDIClient " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << ";";
            continue;
        }
        RECT rc;
        GetWindowRect(h, &rc);
        out << ClassOf(h) << (IsWindowVisible(h) ? "+" : "-") << rc.left << "," << rc.top << "," << rc.right << ","
            << rc.bottom << "(" << Layout(h) << ");";
    }
    return out.str();
}

bool IsTooltip(HWND hWnd)
{
    return ClassOf(hWnd) == "tooltips_class32";
}

// The windows of the list not in the other one (tool tips left out: they
// follow the pointer).
std::vector<HWND> Added(const std::vector<HWND>& now, const std::vector<HWND>& before)
{
    std::vector<HWND> added;
    for (HWND hWnd : now)
        if (std::find(before.begin(), before.end(), hWnd) == before.end() && !IsTooltip(hWnd))
            added.push_back(hWnd);
    return added;
}

std::string Describe(HWND hWnd)
{
    return ClassOf(hWnd) + " \"" + Utf8(TextOf(hWnd)) + "\"";
}

// A window the choice opened, closed as a user closes it: a menu by Esc, a
// dialog by its Cancel (否 of a question, else its OK) once that button
// takes a click, any other window by its close. A question asked on the
// way out (退出申请?) is answered 是. Whether it was told.
bool Dismiss(HWND hWnd, bool bOnTheWayOut)
{
    if (ClassOf(hWnd) == "#32768")
    {
        road::PressKey(VK_ESCAPE);
        return true;
    }
    if (ClassOf(hWnd) == "#32770")
    {
        const std::vector<int> buttons = bOnTheWayOut ? std::vector<int>{IDYES, IDOK, IDCANCEL, IDCLOSE}
                                                      : std::vector<int>{IDCANCEL, IDNO, IDCLOSE, IDOK};
        for (const int nButton : buttons)
        {
            HWND hButton = GetDlgItem(hWnd, nButton);
            if (hButton == NULL || !IsWindowVisible(hButton))
                continue;
            if (!IsWindowEnabled(hButton))
                return false;
            PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)hButton);
            return true;
        }
    }
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return true;
}

void ListFiles(const std::string& strFolder, std::map<std::string, std::string>& files)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFolder + "*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::string strName = data.cFileName;
        if (strName == "." || strName == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            ListFiles(strFolder + strName + "\\", files);
            continue;
        }
        std::ostringstream out;
        out << data.nFileSizeLow << "@" << data.ftLastWriteTime.dwHighDateTime << "." << data.ftLastWriteTime.dwLowDateTime;
        files[strFolder + strName] = out.str();
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
}

std::string ParentPath(const std::string& strPath)
{
    return strPath.substr(0, strPath.rfind(" > "));
}

// The record of the list that names the entry: a sub-menu by its text, any
// other entry by its command.
const Unwalked* Naming(const std::vector<Unwalked>& list, const MenuEntry& entry)
{
    for (const Unwalked& listed : list)
        if (listed.pszPopup != nullptr ? entry.item.IsSubMenu() && entry.item.Label() == listed.pszPopup
                                       : !entry.item.IsSubMenu() && listed.nId == entry.item.nId)
            return &listed;
    return nullptr;
}

// The item of the popup that is the entry's (its command, at its place).
const MenuItem* Same(const std::vector<MenuItem>& items, const MenuItem& item)
{
    const MenuItem* pFound = NULL;
    for (const MenuItem& other : items)
        if (other.nId == item.nId && (pFound == NULL || other.rc.top == item.rc.top))
            pFound = &other;
    return pFound;
}

// With TORQU_WALK_TIMES set, the time each step of an entry took, a line
// per entry on the error stream (the table on the output stays as it is).
class StepClock
{
public:
    StepClock() : m_bOn(getenv("TORQU_WALK_TIMES") != NULL), m_dwLast(GetTickCount()), m_dwStart(m_dwLast) {}
    void Mark(const char* pszStep)
    {
        if (!m_bOn)
            return;
        const DWORD dwNow = GetTickCount();
        m_out << " " << pszStep << "=" << (dwNow - m_dwLast);
        m_dwLast = dwNow;
    }
    void Print(const std::string& strName)
    {
        if (m_bOn)
            std::cerr << "walk-times " << strName << " all=" << (GetTickCount() - m_dwStart) << m_out.str()
                      << std::endl;
    }

private:
    bool m_bOn;
    DWORD m_dwLast;
    DWORD m_dwStart;
    std::ostringstream m_out;
};

} // namespace

std::string NameOf(const MenuEntry& entry)
{
    std::ostringstream out;
    out << Utf8(entry.strPath) << " (" << entry.item.nId << ")";
    return out.str();
}

MenuWalk::Shown MenuWalk::Now() const
{
    Shown shown;
    shown.windows = ShownWindows(m_road.Program().Id());
    for (HWND hFrame : programwindows::PageFrames(m_road.Main()))
        if (IsWindowVisible(hFrame))
        {
            HWND hView = programwindows::LargestChild(hFrame);
            shown.pages.push_back(TextOf(hFrame) + "/" + (hView != NULL ? ClassOf(hView) : std::string()));
        }
    shown.strLayout = Layout(m_road.Main());
    shown.picture = PagePicture();
    shown.nLinksClosed = m_road.Server().Wait("closed", INT_MAX, 0);
    return shown;
}

std::vector<DWORD> MenuWalk::PagePicture() const
{
    return PictureOf(FindWindowExA(m_road.Main(), NULL, "MDIClient", NULL));
}

void MenuWalk::LearnNoise()
{
    const std::vector<DWORD> first = PagePicture();
    m_noise.assign(first.size(), false);
    // Longer than a caret's blink.
    const DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < NOISE_WATCH)
    {
        // The step between two looks: the watch samples for its whole time.
        testsupport::PumpFor(100);
        const std::vector<DWORD> now = PagePicture();
        for (size_t i = 0; i < now.size() && i < first.size(); i++)
            if (now[i] != first[i])
                m_noise[i] = true;
    }
}

bool MenuWalk::Differ(const std::vector<DWORD>& a, const std::vector<DWORD>& b) const
{
    if (a.size() != b.size() || a.size() != m_noise.size())
        return true;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i] && !m_noise[i])
            return true;
    return false;
}

std::map<std::string, std::string> MenuWalk::Files() const
{
    std::map<std::string, std::string> files;
    ListFiles(m_road.Folder(), files);
    return files;
}

std::string MenuWalk::Difference(const Shown& before) const
{
    const Shown now = Now();
    std::string strShown;
    for (HWND hWnd : Added(now.windows, before.windows))
        strShown += "window " + Describe(hWnd) + "; ";
    if (now.pages != before.pages)
    {
        strShown += "pages";
        for (const std::string& strPage : now.pages)
            strShown += " [" + Utf8(strPage) + "]";
        strShown += "; ";
    }
    if (now.nLinksClosed != before.nLinksClosed)
        strShown += "the server's link closed; ";
    if (now.strLayout != before.strLayout)
        strShown += "bars laid out anew; ";
    if (strShown.empty() && Differ(now.picture, before.picture))
        strShown = "picture changed; ";
    return strShown;
}

void MenuWalk::ListGrey(const MenuEntry& entry)
{
    ++m_nGrey;
    const Unwalked* pRule = Naming(m_greyRules, entry);
    if (pRule != nullptr)
    {
        std::cout << "  " << NameOf(entry) << " grey: " << Utf8(pRule->pszWhy) << std::endl;
    }
    else if (m_bGreyRules)
    {
        ADD_FAILURE() << NameOf(entry) << " is grey by no rule the walk knows";
    }
    else
    {
        std::cout << "  " << NameOf(entry) << " grey" << std::endl;
    }
}

void MenuWalk::KeepPictures(const std::vector<DWORD>& before, const MenuEntry& entry) const
{
    RECT rc;
    GetWindowRect(FindWindowExA(m_road.Main(), NULL, "MDIClient", NULL), &rc);
    road::Picture picture;
    picture.nWidth = rc.right - rc.left;
    picture.nHeight = rc.bottom - rc.top;
    // Named by the test: the groups run side by side, each process with its
    // own ids.
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string strName = std::string("walk-") + (pTest != NULL ? pTest->test_suite_name() : "") + "-" +
                                std::to_string(entry.item.nId);
    picture.pixels = before;
    m_road.Keep(picture, strName + "-before");
    picture.pixels = PagePicture();
    m_road.Keep(picture, strName + "-after");
}

void MenuWalk::Park() const
{
    // The status bar's far corner: no button, no row, no chart under it.
    MenuDriver::MoveTo(POINT{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
}

std::vector<MenuEntry> MenuWalk::Order(const std::vector<MenuEntry>& entries)
{
    std::vector<std::string> parents;
    for (const MenuEntry& entry : entries)
        if (std::find(parents.begin(), parents.end(), ParentPath(entry.strPath)) == parents.end())
            parents.push_back(ParentPath(entry.strPath));
    std::vector<MenuEntry> ordered;
    for (const std::string& strParent : parents)
        for (const bool bMarked : {false, true})
            for (const MenuEntry& entry : entries)
                if (ParentPath(entry.strPath) == strParent && entry.item.IsMarked() == bMarked &&
                    !entry.item.IsSubMenu())
                    ordered.push_back(entry);
    return ordered;
}

bool MenuWalk::CloseNewWindows(const Shown& before, const std::string& strName)
{
    const std::vector<HWND> opened = Added(ShownWindows(m_road.Program().Id()), before.windows);
    std::set<HWND> dismissed;
    std::string strLeft;
    const ::testing::AssertionResult closed = testsupport::WaitFor(
        [&] {
            const std::vector<HWND> added = Added(ShownWindows(m_road.Program().Id()), before.windows);
            for (HWND hWnd : added)
            {
                const bool bOnTheWayOut = std::find(opened.begin(), opened.end(), hWnd) == opened.end();
                if (dismissed.count(hWnd) == 0 && Dismiss(hWnd, bOnTheWayOut))
                    dismissed.insert(hWnd);
            }
            strLeft.clear();
            for (HWND hWnd : added)
                strLeft += " " + Describe(hWnd);
            return added.empty();
        },
        strName + ": the windows it opened closed");
    EXPECT_TRUE(closed) << "left:" << strLeft;
    return (bool)closed;
}

bool MenuWalk::Try(const MenuEntry& entry, bool bInGroup)
{
    const std::string strName = NameOf(entry);
    const std::string strTitle = entry.strPath.substr(0, entry.strPath.find(" > "));
    const std::vector<std::string> steps = Steps(entry);
    const std::vector<std::string> parent(steps.begin(), steps.end() - 1);
    const std::function<void()> open = m_fnOpenTitle(strTitle);

    StepClock clock;
    // What the program shows, painted whole.
    if (m_fnSettle)
        m_fnSettle();
    Park();
    testsupport::RepaintAndWait(m_road.Main());
    if (!Steady(m_road.Main(), 300))
        return false;
    clock.Mark("settle");
    const Shown before = Now();
    const std::map<std::string, std::string> files = Files();
    clock.Mark("look");
    const ::testing::AssertionResult chosen = m_menus.Choose(open, steps);
    if (!chosen)
    {
        ADD_FAILURE() << strName << ": " << chosen.message();
        return false;
    }
    ++m_nChosen;
    clock.Mark("choose");
    Park();
    std::string strShown;
    testsupport::WaitFor([&] { return !(strShown = Difference(before)).empty() || Files() != files; },
                         strName + " to show something", SHOWN_DEADLINE);
    clock.Mark("shown");
    Steady(m_road.Main(), 500);
    clock.Mark("steady");
    const std::string strAtRest = Difference(before);
    if (!strAtRest.empty())
        strShown = strAtRest;
    const bool bOpened = strShown.compare(0, 6, "window") == 0 || strShown.compare(0, 5, "pages") == 0;
    // The page itself changed (or another came): the walk's page is set up
    // anew.
    const bool bTouched = strShown.find("pages") != std::string::npos || strShown.find("picture") != std::string::npos ||
                          strShown.find("bars") != std::string::npos;

    // Its own mark or text, where it opened nothing: the toggles.
    const MenuItem* pNow = NULL;
    std::vector<MenuItem> items;
    if (!bOpened)
    {
        items = m_menus.ItemsAt(open, parent);
        pNow = Same(items, entry.item);
        if (bInGroup)
        {
            EXPECT_TRUE(pNow != NULL && pNow->IsMarked()) << strName << ": the choice of its group is not marked";
        }
        if (pNow != NULL && (pNow->IsMarked() != entry.item.IsMarked() || pNow->strText != entry.item.strText))
            strShown += "its entry now [" + Utf8(pNow->Label()) + " " + pNow->strFlags + "]; ";
        else
            pNow = NULL;
    }
    clock.Mark("items");
    const std::map<std::string, std::string> filesNow = Files();
    for (const auto& file : filesNow)
    {
        auto it = files.find(file.first);
        if (it == files.end() || it->second != file.second)
            strShown += "file " + Utf8(file.first.substr(m_road.Folder().size())) + "; ";
    }
    if (strShown.empty())
        ADD_FAILURE() << strName << " showed nothing";
    std::cout << "  " << strName << " -> " << (strShown.empty() ? "NOTHING" : strShown) << std::endl;
    if (strShown == "picture changed; " && getenv("TORQU_WALK_PICTURES") != NULL)
        KeepPictures(before.picture, entry);

    clock.Mark("look");
    bool bBack = CloseNewWindows(before, strName);
    clock.Mark("close");
    // A toggle that asks first (a notice before it acts): once its window
    // is answered, its own mark or text tells of it.
    if (bBack && pNow == NULL && strShown.compare(0, 6, "window") == 0 && strShown.find("pages") == std::string::npos)
    {
        Park();
        Steady(m_road.Main(), 500);
        items = m_menus.ItemsAt(open, parent);
        pNow = Same(items, entry.item);
        if (pNow != NULL && (pNow->IsMarked() != entry.item.IsMarked() || pNow->strText != entry.item.strText))
            std::cout << "  " << strName << " -> then its entry [" << Utf8(pNow->Label()) << " " << pNow->strFlags
                      << "]" << std::endl;
        else
            pNow = NULL;
        clock.Mark("asked");
    }
    // A toggle goes back by a second choice (an entry of a group, which a
    // second choice leaves as it is, is left so).
    if (pNow != NULL && !entry.item.Has('R'))
    {
        std::vector<std::string> again = parent;
        again.push_back(pNow->Label());
        const ::testing::AssertionResult back = m_menus.Choose(open, again);
        EXPECT_TRUE(back) << strName << " chosen again";
        Park();
        const bool bSteady = back && Steady(m_road.Main(), 500);
        if (!bSteady)
            std::cout << "  " << strName << ": the program did not stand still after the second choice" << std::endl;
        bBack = bBack && back && bSteady;
        clock.Mark("again");
    }
    const bool bHome = bBack && m_fnHome(bTouched);
    clock.Mark(bTouched ? "home-anew" : "home");
    clock.Print(strName);
    EXPECT_TRUE(bHome) << strName << ": the walk's page not set up again";
    return bHome;
}

void MenuWalk::Walk(const std::string& strTitle, const std::vector<Unwalked>& unwalked,
                    const std::vector<int>& last, const std::function<bool(const std::string&)>& fnPart)
{
    StepClock clock;
    // Opening the popups and closing them leaves the program as it was: a
    // change tells of an entry's choice.
    if (m_fnSettle)
        m_fnSettle();
    Park();
    testsupport::RepaintAndWait(m_road.Main());
    ASSERT_TRUE(Steady(m_road.Main(), 300));
    clock.Mark("settle");
    LearnNoise();
    clock.Mark("noise");
    const Shown before = Now();
    // The sub-menus listed whole are not opened.
    const std::vector<MenuEntry> entries =
        m_menus.Read(m_fnOpenTitle(strTitle), strTitle, SIZE_MAX, [&](const std::string& strPath) {
            return std::none_of(unwalked.begin(), unwalked.end(), [&](const Unwalked& listed) {
                return listed.pszPopup != nullptr && strPath.size() >= strlen(listed.pszPopup) &&
                       strPath.compare(strPath.size() - strlen(listed.pszPopup), std::string::npos,
                                       listed.pszPopup) == 0;
            });
        });
    ASSERT_FALSE(entries.empty()) << "the popup " << Utf8(strTitle) << " did not open";
    clock.Mark("read");
    if (m_fnSettle)
        m_fnSettle();
    Park();
    testsupport::RepaintAndWait(m_road.Main());
    ASSERT_TRUE(Steady(m_road.Main(), 300));
    if (m_bMarksTheClick)
    {
        // The pixels the opening itself changed are the page's mark of the
        // click: no sign of an entry.
        const std::vector<DWORD> now = PagePicture();
        for (size_t i = 0; i < now.size() && i < before.picture.size() && i < m_noise.size(); i++)
            if (now[i] != before.picture[i])
                m_noise[i] = true;
    }
    const std::string strChange = Difference(before);
    if (!strChange.empty())
        KeepPictures(before.picture, MenuEntry{strTitle, MenuItem()});
    ASSERT_EQ("", strChange) << "the popup " << Utf8(strTitle) << " read and closed";
    clock.Mark("settle");
    clock.Print("reading " + Utf8(strTitle));

    // The sub-menus: grey ones, and those listed whole.
    for (const MenuEntry& entry : entries)
    {
        if (!entry.item.IsSubMenu() || !entry.item.IsShown() || (fnPart && !fnPart(entry.strPath)))
            continue;
        if (entry.item.IsGrey())
            ListGrey(entry);
        else if (const Unwalked* pListed = Naming(unwalked, entry))
        {
            ++m_nListed;
            std::cout << "  " << NameOf(entry) << " not opened: " << Utf8(pListed->pszWhy) << std::endl;
        }
    }
    std::vector<MenuEntry> ordered = Order(entries);
    std::stable_partition(ordered.begin(), ordered.end(), [&](const MenuEntry& entry) {
        return std::find(last.begin(), last.end(), entry.item.nId) == last.end();
    });
    for (const MenuEntry& entry : ordered)
    {
        if (entry.item.IsSeparator() || !entry.item.IsShown() || (fnPart && !fnPart(entry.strPath)))
            continue;
        if (entry.item.IsGrey())
        {
            ListGrey(entry);
            continue;
        }
        if (const Unwalked* pListed = Naming(unwalked, entry))
        {
            ++m_nListed;
            std::cout << "  " << NameOf(entry) << " not chosen: " << Utf8(pListed->pszWhy) << std::endl;
            continue;
        }
        const bool bInGroup = std::any_of(entries.begin(), entries.end(), [&](const MenuEntry& other) {
            return ParentPath(other.strPath) == ParentPath(entry.strPath) && other.item.Has('R');
        });
        ASSERT_TRUE(Try(entry, bInGroup)) << "the walk of " << Utf8(strTitle) << " stopped at " << NameOf(entry)
                                << ": the program did not come back to its page";
    }
}

} // namespace menuroad
