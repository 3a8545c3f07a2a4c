/*
 * Drives a program's popup menus with simulated mouse and keyboard input and reads them back
 * through the menu reader. Reading, choosing and listing start alike: leftover menus are closed,
 * the main window is brought to the front, the caller's function opens the root popup, and the
 * code waits until that popup can take clicks. Sub-menus are then opened one at a time by clicking
 * their items. Popups are read afresh between steps, since a child's window is known only once it
 * is open. Reading and listing close the menus afterwards; a choice waits for its own click to
 * close them.
 */
#include "road/menus/MenuDriver.h"
#include "road/RealInput.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"

namespace menuroad {

bool MenuDriver::Shown(HWND hPopup)
{
    // An empty item list counts as not ready, so a popup whose items can't be read yet is polled
    // again. The flag is looked for on the first item only.
    if (!testsupport::WaitFor(
            [&] {
                const std::vector<MenuItem> items = m_reader.Popup(hPopup);
                return !items.empty() && !items[0].Has('A');
            },
            "the menu's show animation over"))
        return false;
    return (bool)testsupport::WaitForSteadyPicture(
        hPopup, [&] {
            int cx = 0, cy = 0;
            return testsupport::CaptureWindow(hPopup, true, cx, cy);
        },
        150, "the menu shown");
}

// Each event carries its point: a pointer position the program reports late
// (its window system's motion from an earlier move) cannot send the press
// elsewhere.
void MenuDriver::Click(POINT pt, bool bRight)
{
    testsupport::SendClickAt(pt, false, bRight);
}

void MenuDriver::MoveTo(POINT pt)
{
    INPUT input = testsupport::AbsoluteMouseInput(pt);
    SendInput(1, &input, sizeof(input));
}

bool MenuDriver::CloseMenus()
{
    // Esc ends the menu's tracking: the menu and its open sub-menus close
    // together (a second Esc would reach the page: 返回).
    if (m_reader.OpenPopups(m_dwProcessId).empty())
        return true;
    road::PressKey(VK_ESCAPE);
    return (bool)testsupport::WaitFor([&] { return m_reader.OpenPopups(m_dwProcessId).empty(); },
                                      "the menus closed by Esc");
}

HWND MenuDriver::Open(const std::function<void()>& fnOpen)
{
    // Leftover popups must go first: the wait below accepts exactly one open popup, and an old one
    // would be taken for the new menu or make the count two.
    if (!CloseMenus() || !road::BringToFront(m_hMain))
        return NULL;
    fnOpen();
    HWND hPopup = NULL;
    if (!testsupport::WaitFor(
            [&] {
                const std::vector<HWND> open = m_reader.OpenPopups(m_dwProcessId);
                hPopup = open.size() == 1 ? open[0] : NULL;
                return hPopup != NULL;
            },
            "the menu open"))
        return NULL;
    return Shown(hPopup) ? hPopup : NULL;
}

HWND MenuDriver::OpenSub(HWND hPopup, size_t nItem)
{
    std::vector<MenuItem> items = m_reader.Popup(hPopup);
    // The range test also serves Follow, which passes on Find's result unchecked: the item count,
    // meaning not found or grey, ends here as NULL without a click.
    if (nItem >= items.size() || !items[nItem].IsSubMenu() || items[nItem].IsGrey())
        return NULL;
    Click(testsupport::Centre(items[nItem].rc));
    HWND hChild = NULL;
    if (!testsupport::WaitFor(
            [&] {
                items = m_reader.Popup(hPopup);
                return nItem < items.size() && (hChild = items[nItem].hChild) != NULL && IsWindowVisible(hChild);
            },
            "the sub-menu open"))
        return NULL;
    return Shown(hChild) ? hChild : NULL;
}

void MenuDriver::ReadInto(HWND hPopup, const std::string& strPath, size_t nDepth,
                          const std::function<bool(const std::string&)>& fnInto, std::vector<MenuEntry>& entries)
{
    const std::vector<MenuItem> items = m_reader.Popup(hPopup);
    for (size_t i = 0; i < items.size(); i++)
    {
        if (items[i].IsSeparator() || !items[i].IsShown())
            continue;
        const std::string strItemPath = strPath + " > " + items[i].Label();
        // Recorded before the decision to descend, so a sub-menu that is grey, too deep or refused
        // by fnInto still appears as an entry. With nDepth 1 the root's sub-menus are opened, but
        // not theirs.
        entries.push_back({strItemPath, items[i]});
        if (!items[i].IsSubMenu() || items[i].IsGrey() || nDepth == 0 || (fnInto && !fnInto(strItemPath)))
            continue;
        // Opening the next sub-menu of this menu closes the one before.
        HWND hChild = OpenSub(hPopup, i);
        // A sub-menu that did not open adds no entries of its own, and the reading goes on with
        // the next item.
        if (hChild != NULL)
            ReadInto(hChild, strItemPath, nDepth - 1, fnInto, entries);
    }
}

std::vector<MenuEntry> MenuDriver::Read(const std::function<void()>& fnOpen, const std::string& strTitle,
                                        size_t nDepth, const std::function<bool(const std::string&)>& fnInto)
{
    std::vector<MenuEntry> entries;
    HWND hRoot = Open(fnOpen);
    if (hRoot != NULL)
        ReadInto(hRoot, strTitle, nDepth, fnInto, entries);
    // Needed even when Open gave NULL: a popup may have appeared without coming to rest.
    CloseMenus();
    return entries;
}

size_t MenuDriver::Find(const std::vector<MenuItem>& items, const std::string& strLabel, std::string& strSeen) const
{
    size_t nAt = items.size();
    for (size_t i = 0; i < items.size() && nAt == items.size(); i++)
    {
        if (!items[i].IsSeparator() && items[i].IsShown() && items[i].Label() == strLabel)
            nAt = i;
        // The loop ends at the first match, so the text lists the items up to and including it, or
        // all of them when none matches.
        strSeen += " [" + Utf8(items[i].Label()) + " " + items[i].strFlags + "]";
    }
    // A grey match is reported like a missing one: in a popup of 5 items, a grey match at index 2
    // returns 5.
    return nAt < items.size() && items[nAt].IsGrey() ? items.size() : nAt;
}

HWND MenuDriver::Follow(const std::function<void()>& fnOpen, const std::vector<std::string>& path,
                        ::testing::AssertionResult& result)
{
    HWND hPopup = Open(fnOpen);
    if (hPopup == NULL)
    {
        result = ::testing::AssertionFailure() << "the menu did not open";
        return NULL;
    }
    for (const std::string& strStep : path)
    {
        std::string strSeen;
        const size_t nAt = Find(m_reader.Popup(hPopup), strStep, strSeen);
        hPopup = OpenSub(hPopup, nAt);
        if (hPopup == NULL)
        {
            CloseMenus();
            result = ::testing::AssertionFailure() << "the sub-menu " << Utf8(strStep)
                                                   << " not found, grey or not opened among" << strSeen;
            return NULL;
        }
    }
    return hPopup;
}

::testing::AssertionResult MenuDriver::Choose(const std::function<void()>& fnOpen,
                                              const std::vector<std::string>& path)
{
    if (path.empty())
        return ::testing::AssertionFailure() << "no item to choose";
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // All steps but the last are sub-menus to open. For {"港股指数", "模拟港股国企"} Follow opens the first
    // and the second is clicked below; a path of one step leaves Follow at the root popup.
    HWND hPopup = Follow(fnOpen, std::vector<std::string>(path.begin(), path.end() - 1), result);
    if (hPopup == NULL)
        return result;
    const std::vector<MenuItem> items = m_reader.Popup(hPopup);
    std::string strSeen;
    const size_t nAt = Find(items, path.back(), strSeen);
    if (nAt == items.size())
    {
        CloseMenus();
        return ::testing::AssertionFailure() << Utf8(path.back()) << " not found or grey among" << strSeen;
    }
    Click(testsupport::Centre(items[nAt].rc));
    // Success means only that the menus closed after the click. The command's effect may come
    // later, so callers wait for it themselves.
    return testsupport::WaitFor([&] { return m_reader.OpenPopups(m_dwProcessId).empty(); },
                                "the menu closed by the choice");
}

std::vector<MenuItem> MenuDriver::ItemsAt(const std::function<void()>& fnOpen, const std::vector<std::string>& path)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // The failure text in result is dropped; the caller sees just an empty list.
    HWND hPopup = Follow(fnOpen, path, result);
    std::vector<MenuItem> items;
    if (hPopup != NULL)
        items = m_reader.Popup(hPopup);
    CloseMenus();
    return items;
}

} // namespace menuroad
