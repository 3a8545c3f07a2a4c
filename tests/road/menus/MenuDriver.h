// The running program's menus driven with real input: a menu opened (by the
// caller's keys or clicks), its items read with every sub-menu opened under
// the mouse, and an entry chosen along a path of item texts.
#pragma once
#include <windows.h>
#include "road/menus/MenuReader.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace menuroad {

// One item of a menu and the item texts that lead to it from the menu's
// title ("技术分析 > 特殊指标 > 江恩正方").
struct MenuEntry
{
    std::string strPath;
    MenuItem item;
};

class MenuDriver
{
public:
    MenuDriver(DWORD dwProcessId, HWND hMain) : m_dwProcessId(dwProcessId), m_hMain(hMain) {}

    // Opens the menu with fnOpen and reads it, each sub-menu opened in turn
    // down to nDepth levels (with fnInto, only those whose path it takes:
    // the others are read as their item alone); closes it. Empty when the
    // menu did not open.
    std::vector<MenuEntry> Read(const std::function<void()>& fnOpen, const std::string& strTitle,
                                size_t nDepth = SIZE_MAX,
                                const std::function<bool(const std::string&)>& fnInto = nullptr);
    // Opens the menu, the sub-menus of the path and clicks its last item
    // (texts as Label() gives them); a failure names the step not found
    // (or grey) and the items there.
    ::testing::AssertionResult Choose(const std::function<void()>& fnOpen, const std::vector<std::string>& path);
    // The items of the sub-menu at the end of the path (the root menu for
    // an empty path) as the menu opened now shows them; the menu closes
    // again. Empty when a step was not found (or grey).
    std::vector<MenuItem> ItemsAt(const std::function<void()>& fnOpen, const std::vector<std::string>& path);
    // Closes the program's open menu (and its sub-menus) with Esc.
    bool CloseMenus();
    MenuReader& Reader() { return m_reader; }

    // Real input: the pointer at a point and a click (right: the right
    // button).
    static void Click(POINT pt, bool bRight = false);
    // Real input: the pointer moved to a point, no button pressed.
    static void MoveTo(POINT pt);

private:
    // The root menu opened by fnOpen, shown; NULL when none came.
    HWND Open(const std::function<void()>& fnOpen);
    // The sub-menu the item opens when clicked; NULL when none came.
    HWND OpenSub(HWND hPopup, size_t nItem);
    // The popup takes clicks: its show animation is over (no popup of the
    // tracking animates; until then the menu swallows input) and it is
    // painted whole.
    bool Shown(HWND hPopup);
    // Opens the menu and the sub-menus along the path; the last popup
    // opened, NULL (the menus closed, the failure given) when a step is
    // not there or grey.
    HWND Follow(const std::function<void()>& fnOpen, const std::vector<std::string>& path,
                ::testing::AssertionResult& result);
    // The shown, enabled item of the popup with the text; its index, or
    // the item count (the items seen in strSeen).
    size_t Find(const std::vector<MenuItem>& items, const std::string& strLabel, std::string& strSeen) const;
    void ReadInto(HWND hPopup, const std::string& strPath, size_t nDepth,
                  const std::function<bool(const std::string&)>& fnInto, std::vector<MenuEntry>& entries);

    DWORD m_dwProcessId;
    HWND m_hMain;
    MenuReader m_reader;
};

} // namespace menuroad
