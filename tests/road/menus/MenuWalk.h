// A walk through a popup of the running program's main menu: every shown,
// enabled entry chosen in turn with the mouse on the drawn menu, what it
// showed (a window, a page, a changed picture, a changed mark or text of
// its own, a file in the client folder) waited for and named, and the
// program taken back to the page the walk started from: the windows it
// opened closed (their Cancel, 否 or OK), the pages it opened closed, a
// toggled entry chosen once more. An entry that shows nothing fails, named
// by its path and command.
#pragma once
#include <windows.h>
#include "road/RoadSession.h"
#include "road/menus/MenuDriver.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace menuroad {

// An entry the walk does not choose, with the reason (its command, and the
// path's title when the reason holds in one place only); with pszPopup, the
// sub-menu of that text, listed whole and not opened. The same record names
// the rule that greys an entry.
struct Unwalked
{
    int nId;
    const char* pszWhy;
    const char* pszPopup = nullptr;
};

class MenuWalk
{
public:
    // fnOpenTitle opens a title's popup; fnHome takes the program back to
    // the walk's page (set up anew when the entry changed the page or its
    // picture: its argument) and answers whether it is there.
    MenuWalk(road::RoadSession& road, MenuDriver& menus,
             std::function<std::function<void()>(const std::string&)> fnOpenTitle,
             std::function<bool(bool)> fnHome)
        : m_road(road), m_menus(menus), m_fnOpenTitle(fnOpenTitle), m_fnHome(fnHome)
    {
    }

    // Reads the title's popup whole and chooses each enabled entry in turn;
    // the entries of the table are listed with their reason, not chosen;
    // the commands of last are chosen after all others (they end what the
    // others need: the server's connection).
    // With fnPart, only the entries whose path it takes (a part of a long
    // popup, the rest walked by another group).
    void Walk(const std::string& strTitle, const std::vector<Unwalked>& unwalked, const std::vector<int>& last = {},
              const std::function<bool(const std::string&)>& fnPart = nullptr);
    // The rules that grey entries: from then on each grey entry (or grey
    // sub-menu) the walk meets is named with its rule, and one that no rule
    // names fails.
    void GreyBy(const std::vector<Unwalked>& rules)
    {
        m_greyRules = rules;
        m_bGreyRules = true;
    }
    // The page marks the place of the click that opens the menu (the trend
    // page's time on its axis, partly under its tab strip): the pixels that
    // opening the menu changes tell of no entry.
    void MarksTheClick() { m_bMarksTheClick = true; }
    // What the walk does before it looks at the program (once a menu read
    // is closed, before each choice): a window of its own whose activation
    // a menu leaves either way is made active again.
    void SettleWith(std::function<void()> fnSettle) { m_fnSettle = fnSettle; }
    // The entries chosen, those listed and the grey ones, over all walks.
    size_t Chosen() const { return m_nChosen; }
    size_t Listed() const { return m_nListed; }
    size_t Grey() const { return m_nGrey; }

private:
    // What the program shows of itself: its shown top-level windows, the
    // pages (each frame's title and view), the windows of the main window
    // (bars shown or hidden, moved), the page area's picture, the links to
    // the test server it closed.
    struct Shown
    {
        std::vector<HWND> windows;
        std::vector<std::string> pages;
        std::string strLayout;
        std::vector<DWORD> picture;
        int nLinksClosed = 0;   // the server's links the program closed
    };
    Shown Now() const;
    // The page area's picture as the screen shows it now.
    std::vector<DWORD> PagePicture() const;
    // The pixels of the page area that change by themselves (a caret's
    // blink), seen while the program is left alone for a while.
    void LearnNoise();
    // Whether two page pictures differ outside the noise.
    bool Differ(const std::vector<DWORD>& a, const std::vector<DWORD>& b) const;
    // The client folder's files with their size and time.
    std::map<std::string, std::string> Files() const;
    // What differs from before: "" when nothing does.
    std::string Difference(const Shown& before) const;
    // The entries in the order chosen: in each popup the marked ones last
    // (chosen after the others, each of them shows its choice and the
    // walk ends with the marks the popup had).
    static std::vector<MenuEntry> Order(const std::vector<MenuEntry>& entries);
    // Chooses the entry; false when the walk cannot go on from where the
    // program is.
    // bInGroup: the entry is one of a group of choices (its popup marks
    // one with a radio mark), so the choice marks it.
    bool Try(const MenuEntry& entry, bool bInGroup);
    // Closes the windows shown since before (each once); whether all went.
    bool CloseNewWindows(const Shown& before, const std::string& strName);
    // The page area's picture before and now, kept beside the test as
    // walk-<test>-<command>-before.png and -after.png.
    void KeepPictures(const std::vector<DWORD>& before, const MenuEntry& entry) const;
    // The pointer where it touches nothing of the pages.
    void Park() const;
    // A grey entry named with the rule that greys it.
    void ListGrey(const MenuEntry& entry);

    road::RoadSession& m_road;
    MenuDriver& m_menus;
    std::function<std::function<void()>(const std::string&)> m_fnOpenTitle;
    std::function<bool(bool)> m_fnHome;
    std::function<void()> m_fnSettle;
    std::vector<bool> m_noise;
    std::vector<Unwalked> m_greyRules;
    bool m_bGreyRules = false;
    bool m_bMarksTheClick = false;
    size_t m_nChosen = 0;
    size_t m_nListed = 0;
    size_t m_nGrey = 0;
};

// The entry's name in a failure: its path and command (in UTF-8).
std::string NameOf(const MenuEntry& entry);

} // namespace menuroad
