// The walk over one running program's menus: every popup of a menu opened,
// every enabled entry chosen with the real mouse, what it showed read from
// the program's windows, then back to where the walk started; every grey
// entry listed with the rule that greys it.
#pragma once
#include <windows.h>
#include "road/menus/MenuReader.h"
#include "road/menus/ScreenState.h"
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace menuroad {

// One row of the walk's table.
struct WalkRow
{
    std::string strPlace;   // the page the menu belongs to
    std::string strPath;    // popup > entry
    int nId = 0;
    std::string strShown;   // what it showed; for a grey entry its rule
    bool bGrey = false;
    bool bGood = false;     // something showed, or the grey entry has its rule
};

// A place where menus open: a page, brought back by its own steps, and its
// menus (the menu bar's titles, or one context menu at a point).
struct MenuPlace
{
    std::string strName;
    // Brings the program to the page as it was first shown; true when there.
    std::function<bool()> reach;
    // The menus of the place: each opens one root popup with real input.
    std::vector<std::pair<std::string, std::function<bool()>>> menus;
};

class MenuWalk
{
public:
    MenuWalk(DWORD dwProcessId, HWND hMain);

    // Walks every menu of the place.
    void Walk(MenuPlace& place);
    // Entries left for the end of the run, in the order given (they change
    // what every later entry finds: the link to the server).
    void Defer(int nId) { m_deferred.push_back(nId); }
    // Chooses the deferred entries that the walk met.
    void WalkDeferred(MenuPlace& place);
    // The rule that greys an entry (its command); entries without one fail.
    void GreyRule(int nId, const std::string& strRule) { m_greyRules[nId] = strRule; }
    // An entry whose effect lies outside the program (the system's browser).
    void OutsideEffect(int nId, const std::string& strWhat) { m_outside[nId] = strWhat; }

    // How the test places the main window (the display has no window
    // manager): done again when an entry changed the window's frame.
    void SetPlacement(const std::function<void()>& fnPlace) { m_place = fnPlace; }

    const std::vector<WalkRow>& Rows() const { return m_rows; }
    // The table, one line per row.
    std::string Table() const;

    // Real input: the pointer at a point and a click (right: the right
    // button).
    static void Click(POINT pt, bool bRight = false);
    // Closes every open menu of the program with Esc.
    bool CloseMenus();
    // Waits until the page area's picture has not changed for the time.
    bool Steady(DWORD dwQuiet = 600);
    ScreenState Now() { return ScreenState::Take(m_dwProcessId, m_hMain, m_reader); }
    MenuReader& Reader() { return m_reader; }

private:
    struct Deferred
    {
        MenuPlace* pPlace;
        std::string strMenu;
        std::vector<int> path;
    };
    void WalkItems(MenuPlace& place, size_t nMenu, const std::vector<int>& path, const std::vector<MenuItem>& items,
                   const std::string& strPrefix);
    // Opens the menu and the sub-menus of the path but its last step; the
    // popup that holds the last step's item.
    HWND OpenPath(MenuPlace& place, size_t nMenu, const std::vector<int>& path);
    void TryEntry(MenuPlace& place, size_t nMenu, const std::vector<int>& path, const MenuItem& item,
                  const std::string& strPath);
    // Closes what the entry opened and undoes what it changed; false when
    // the place could not be reached again.
    bool GoBack(MenuPlace& place, int nId);
    // Closes a window the entry opened: a dialog with Cancel, a question
    // with No (with Yes when bConfirm: a question asked by closing), any
    // other window as its close box would.
    void CloseWindowOf(const WindowMark& mark, bool bConfirm);
    bool Reach(MenuPlace& place);
    // A row of the table; a failing one keeps a picture of the screen.
    void AddRow(WalkRow row);

    DWORD m_dwProcessId;
    HWND m_hMain;
    MenuReader m_reader;
    ScreenState m_base;
    ScreenState m_shell;   // the main window as the walk first found it
    bool m_bShellKnown = false;
    std::vector<WalkRow> m_rows;
    std::vector<int> m_deferred;
    std::vector<Deferred> m_met;
    std::map<int, std::string> m_greyRules;
    std::map<int, std::string> m_outside;
    std::function<void()> m_place;
};

} // namespace menuroad
