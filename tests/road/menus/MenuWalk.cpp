#include "road/menus/MenuWalk.h"
#include "road/RealInput.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include <algorithm>
#include <iostream>
#include <sstream>

namespace menuroad {

namespace {

POINT Centre(const RECT& rc)
{
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return pt;
}

void SendMouse(DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    SendInput(1, &input, sizeof(input));
}

// Waits for the condition without failing the test: what did not happen
// is the walk's finding, written into its table.
bool Within(const std::function<bool()>& condition, DWORD dwDeadline)
{
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        if (condition())
            return true;
        if (GetTickCount() - dwStart >= dwDeadline)
            return false;
        testsupport::PumpFor(50);
    }
}

std::vector<DWORD> PictureOf(HWND hWnd)
{
    int cx = 0, cy = 0;
    return testsupport::CaptureWindow(hWnd, true, cx, cy);
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string str;
    for (const std::string& part : parts)
        str += (str.empty() ? "" : "; ") + part;
    return str;
}

// The time an entry is given to show something: pages ask the server for
// their data first.
const DWORD EFFECT_TIME = 8000;
// The time a menu, a window or a page is given to come or go.
const DWORD SHOW_TIME = 15000;

// What the screen shows, kept beside the test as "menus-<n>.png"; its name.
std::string KeepScreen(int nNumber)
{
    const std::string strName = "menus-" + std::to_string(nNumber) + ".png";
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HDC hScreen = GetDC(NULL);
    testsupport::SaveDCAreaAsPng(hScreen, rc, testsupport::ModuleFolder() + strName);
    ReleaseDC(NULL, hScreen);
    return strName;
}

} // namespace

void MenuWalk::AddRow(WalkRow row)
{
    if (!row.bGood && !row.bGrey)
        row.strShown += " (see " + KeepScreen((int)m_rows.size()) + ")";
    // The walk as it goes (the table follows at the end).
    std::cout << "walk: " << Utf8(row.strPlace + " | " + row.strPath + " | " + row.strShown) << std::endl;
    m_rows.push_back(row);
}

MenuWalk::MenuWalk(DWORD dwProcessId, HWND hMain) : m_dwProcessId(dwProcessId), m_hMain(hMain) {}

void MenuWalk::Click(POINT pt, bool bRight)
{
    SetCursorPos(pt.x, pt.y);
    SendMouse(MOUSEEVENTF_MOVE);
    SendMouse(bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    SendMouse(bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

bool MenuWalk::CloseMenus()
{
    // Each Esc closes the innermost menu.
    for (size_t nOpen = m_reader.OpenPopups(m_dwProcessId).size(); nOpen > 0;)
    {
        road::BringToFront(m_hMain);
        road::PressKey(VK_ESCAPE);
        size_t nNow = nOpen;
        if (!Within([&] { return (nNow = m_reader.OpenPopups(m_dwProcessId).size()) < nOpen; }, SHOW_TIME))
            return false;
        nOpen = nNow;
    }
    return true;
}

bool MenuWalk::Steady(DWORD dwQuiet)
{
    HWND hArea = PageArea(m_hMain);
    return (bool)testsupport::WaitForSteadyPicture([&] { return PictureOf(hArea); }, dwQuiet, "the pages at rest");
}

bool MenuWalk::Reach(MenuPlace& place)
{
    CloseMenus();
    if (m_bShellKnown && !Now().SameShellAs(m_shell) && m_place)
        m_place();
    if (!place.reach())
        return false;
    Steady();
    m_base = Now();
    if (!m_bShellKnown)
    {
        m_shell = m_base;
        m_bShellKnown = true;
    }
    return true;
}

void MenuWalk::Walk(MenuPlace& place)
{
    if (!Reach(place))
    {
        WalkRow row;
        row.strPlace = place.strName;
        row.strShown = "the page could not be reached";
        AddRow(row);
        return;
    }
    for (size_t nMenu = 0; nMenu < place.menus.size(); nMenu++)
    {
        HWND hRoot = OpenPath(place, nMenu, {0});
        const std::vector<MenuItem> items = m_reader.Popup(hRoot);
        CloseMenus();
        if (items.empty())
        {
            WalkRow row;
            row.strPlace = place.strName;
            row.strPath = place.menus[nMenu].first;
            row.strShown = "the menu did not open";
            AddRow(row);
            continue;
        }
        WalkItems(place, nMenu, {}, items, place.menus[nMenu].first);
    }
}

void MenuWalk::WalkItems(MenuPlace& place, size_t nMenu, const std::vector<int>& path,
                         const std::vector<MenuItem>& items, const std::string& strPrefix)
{
    for (size_t i = 0; i < items.size(); i++)
    {
        const MenuItem& item = items[i];
        if (item.IsSeparator() || !item.IsShown())
            continue;
        std::vector<int> itemPath = path;
        itemPath.push_back((int)i);
        const std::string strPath = strPrefix + " > " + item.Label();
        if (item.IsSubMenu())
        {
            // The sub-menu opened under its item.
            HWND hPopup = OpenPath(place, nMenu, itemPath);
            std::vector<MenuItem> now = m_reader.Popup(hPopup);
            HWND hChild = NULL;
            if (i < now.size())
            {
                Click(Centre(now[i].rc));
                Within([&] {
                    now = m_reader.Popup(hPopup);
                    return i < now.size() && (hChild = now[i].hChild) != NULL;
                }, SHOW_TIME);
            }
            std::vector<MenuItem> children;
            if (hChild != NULL)
            {
                testsupport::WaitForSteadyPicture([&] { return PictureOf(hChild); }, 150, "the sub-menu shown");
                children = m_reader.Popup(hChild);
            }
            CloseMenus();
            if (children.empty() && !item.IsGrey())
            {
                WalkRow row;
                row.strPlace = place.strName;
                row.strPath = strPath;
                row.nId = item.nId;
                row.strShown = "its sub-menu did not open";
                AddRow(row);
                continue;
            }
            WalkItems(place, nMenu, itemPath, children, strPath);
            continue;
        }
        if (item.IsGrey())
        {
            WalkRow row;
            row.strPlace = place.strName;
            row.strPath = strPath;
            row.nId = item.nId;
            row.bGrey = true;
            auto rule = m_greyRules.find(item.nId);
            row.bGood = rule != m_greyRules.end();
            row.strShown = row.bGood ? rule->second : "grey by no known rule";
            AddRow(row);
            continue;
        }
        if (std::find(m_deferred.begin(), m_deferred.end(), item.nId) != m_deferred.end())
        {
            m_met.push_back({&place, place.menus[nMenu].first, itemPath});
            continue;
        }
        TryEntry(place, nMenu, itemPath, item, strPath);
    }
}

HWND MenuWalk::OpenPath(MenuPlace& place, size_t nMenu, const std::vector<int>& path)
{
    if (!CloseMenus())
        return NULL;
    road::BringToFront(m_hMain);
    if (!place.menus[nMenu].second())
        return NULL;
    HWND hPopup = NULL;
    if (!Within([&] {
            const std::vector<HWND> open = m_reader.OpenPopups(m_dwProcessId);
            hPopup = open.size() == 1 ? open[0] : NULL;
            return hPopup != NULL;
        }, SHOW_TIME))
        return NULL;
    // The menu takes clicks once it is up (past its fade).
    testsupport::WaitForSteadyPicture([&] { return PictureOf(hPopup); }, 150, "the menu shown");
    for (size_t k = 0; k + 1 < path.size(); k++)
    {
        const size_t nAt = (size_t)path[k];
        std::vector<MenuItem> items = m_reader.Popup(hPopup);
        if (nAt >= items.size() || !items[nAt].IsSubMenu())
            return NULL;
        Click(Centre(items[nAt].rc));
        HWND hChild = NULL;
        if (!Within([&] {
                items = m_reader.Popup(hPopup);
                return nAt < items.size() && (hChild = items[nAt].hChild) != NULL;
            }, SHOW_TIME))
            return NULL;
        testsupport::WaitForSteadyPicture([&] { return PictureOf(hChild); }, 150, "the sub-menu shown");
        hPopup = hChild;
    }
    return hPopup;
}

void MenuWalk::TryEntry(MenuPlace& place, size_t nMenu, const std::vector<int>& path, const MenuItem& item,
                        const std::string& strPath)
{
    WalkRow row;
    row.strPlace = place.strName;
    row.strPath = strPath;
    row.nId = item.nId;
    const DWORD dwStart = GetTickCount();
    const size_t nAt = (size_t)path.back();
    HWND hPopup = OpenPath(place, nMenu, path);
    std::vector<MenuItem> items = m_reader.Popup(hPopup);
    if (nAt >= items.size() || items[nAt].nId != item.nId)
    {
        CloseMenus();
        row.strShown = "the entry was not found again in its menu";
        AddRow(row);
        Reach(place);
        return;
    }
    const MenuItem shown = items[nAt];
    Click(Centre(shown.rc));
    if (!Within([&] { return m_reader.OpenPopups(m_dwProcessId).empty(); }, SHOW_TIME))
    {
        CloseMenus();
        row.strShown = "the menu stayed open after the click";
        AddRow(row);
        return;
    }
    std::vector<std::string> seen;
    Within([&] { return !(seen = Now().ChangesSince(m_base)).empty(); }, EFFECT_TIME);
    if (!seen.empty())
    {
        // Settled: two looks a moment apart agree.
        ScreenState last = Now();
        Within([&] {
            testsupport::PumpFor(400);
            ScreenState now = Now();
            const bool bSame = now.SameWindowsAs(last) && now.SamePagesAs(last) && now.SameShellAs(last);
            last = now;
            return bSame;
        }, SHOW_TIME);
        for (const std::string& strChange : last.ChangesSince(m_base))
            if (std::find(seen.begin(), seen.end(), strChange) == seen.end())
                seen.push_back(strChange);
    }
    // A check mark: the menu shows the entry's state anew.
    const bool bMarkedBefore = shown.IsMarked();
    bool bMarkChanged = false;
    const bool bWindowsOnly = !seen.empty() && Now().SameWindowsAs(m_base) == false;
    if (!bWindowsOnly && (seen.empty() || bMarkedBefore || seen.size() == 1))
    {
        HWND hAgain = OpenPath(place, nMenu, path);
        const std::vector<MenuItem> again = m_reader.Popup(hAgain);
        CloseMenus();
        if (nAt < again.size() && again[nAt].nId == item.nId && again[nAt].IsMarked() != bMarkedBefore)
        {
            bMarkChanged = true;
            seen.push_back(again[nAt].IsMarked() ? "check mark on" : "check mark off");
        }
        // An entry that names the state it switches to reads the other one.
        if (nAt < again.size() && again[nAt].nId == item.nId && again[nAt].strText != shown.strText)
        {
            bMarkChanged = true;
            seen.push_back("the entry now reads " + again[nAt].Label());
        }
    }
    if (seen.empty())
    {
        auto outside = m_outside.find(item.nId);
        if (outside != m_outside.end())
        {
            row.bGood = true;
            row.strShown = outside->second;
        }
        else if (bMarkedBefore)
        {
            row.bGood = true;
            row.strShown = "nothing to change: the marked (current) choice already";
        }
        else
            row.strShown = "NOTHING VISIBLE";
    }
    else
    {
        row.bGood = true;
        row.strShown = Joined(seen);
    }
    // Back: a mark or the main window's frame goes back with the entry
    // itself; what it opened is closed; the page is brought back.
    if (bMarkChanged)
        PostMessageA(m_hMain, WM_COMMAND, (WPARAM)item.nId, 0);
    if (!GoBack(place, item.nId))
        row.strShown += " [the page could not be brought back]";
    row.strShown += " {" + std::to_string(GetTickCount() - dwStart) + " ms}";
    AddRow(row);
}

void MenuWalk::CloseWindowOf(const WindowMark& mark, bool bConfirm)
{
    if (mark.strClass == "#32768")
    {
        // A menu of the system's kind (not the library's): Esc.
        road::BringToFront(mark.hWnd);
        road::PressKey(VK_ESCAPE);
        return;
    }
    if (mark.strClass != "#32770")
    {
        PostMessageA(mark.hWnd, WM_CLOSE, 0, 0);
        return;
    }
    // A question the entry asked is answered no; one that closing a
    // window asked, yes (the window is to go).
    const bool bQuestion = GetDlgItem(mark.hWnd, IDYES) != NULL && GetDlgItem(mark.hWnd, IDNO) != NULL;
    // A notice with only its OK button is taken note of.
    UINT nAnswer = IDCANCEL;
    if (bQuestion)
        nAnswer = bConfirm ? IDYES : IDNO;
    else if (GetDlgItem(mark.hWnd, IDOK) != NULL && GetDlgItem(mark.hWnd, IDCANCEL) == NULL)
        nAnswer = IDOK;
    PostMessageA(mark.hWnd, WM_COMMAND, nAnswer, 0);
}

bool MenuWalk::GoBack(MenuPlace& place, int nId)
{
    // The entry's own windows; what appears while they close (a question
    // whether to leave) is answered so that they go.
    std::vector<HWND> own;
    for (const WindowMark& mark : Now().NewWindows(m_base))
        own.push_back(mark.hWnd);
    for (int nRound = 0; nRound < 6; nRound++)
    {
        const std::vector<WindowMark> fresh = Now().NewWindows(m_base);
        if (fresh.empty())
            break;
        for (const WindowMark& mark : fresh)
            CloseWindowOf(mark, std::find(own.begin(), own.end(), mark.hWnd) == own.end());
        // A window that does not go on its Cancel is closed as its close
        // box would.
        if (!Within([&] { return Now().NewWindows(m_base).size() < fresh.size(); }, SHOW_TIME))
            for (const WindowMark& mark : fresh)
                if (IsWindow(mark.hWnd) && IsWindowVisible(mark.hWnd))
                    PostMessageA(mark.hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    if (!Now().SameShellAs(m_base))
    {
        // The main window's frame or bars: the entry once more, then the
        // window where the test placed it.
        PostMessageA(m_hMain, WM_COMMAND, (WPARAM)nId, 0);
        Within([&] {
            for (const WindowMark& mark : Now().NewWindows(m_base))
                CloseWindowOf(mark, false);
            return Now().SameFrameKindAs(m_base);
        }, SHOW_TIME);
        if (m_place)
            m_place();
        Within([&] { return Now().SameShellAs(m_base); }, SHOW_TIME);
    }
    CloseMenus();
    const ScreenState now = Now();
    if (now.SameWindowsAs(m_base) && now.SamePagesAs(m_base) && now.SameShellAs(m_base))
        return true;
    return Reach(place) && Now().SameShellAs(m_base);
}

void MenuWalk::WalkDeferred(MenuPlace& place)
{
    for (const Deferred& met : m_met)
    {
        if (met.pPlace != &place)
            continue;
        for (size_t nMenu = 0; nMenu < place.menus.size(); nMenu++)
        {
            if (place.menus[nMenu].first != met.strMenu)
                continue;
            Reach(place);
            HWND hPopup = OpenPath(place, nMenu, met.path);
            const std::vector<MenuItem> items = m_reader.Popup(hPopup);
            CloseMenus();
            const size_t nAt = (size_t)met.path.back();
            if (nAt < items.size())
                TryEntry(place, nMenu, met.path, items[nAt], met.strMenu + " > " + items[nAt].Label());
        }
    }
}

std::string MenuWalk::Table() const
{
    std::ostringstream out;
    for (const WalkRow& row : m_rows)
        out << (row.bGood ? "  " : "!! ") << row.strPlace << " | " << row.strPath << " | " << row.nId << " | "
            << (row.bGrey ? "grey: " : "") << row.strShown << "\n";
    return out.str();
}

} // namespace menuroad
