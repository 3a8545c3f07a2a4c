// The running program's menus as its menu library describes them: the menu
// bar's titles and the items of every shown popup menu (command, state,
// text, place on the screen, open sub-menu), read through the library's
// describe messages into a window of this test.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace menuroad {

struct MenuItem
{
    int nId = 0;              // command; -1 a sub-menu; 0 a separator
    std::string strFlags;     // S separator, P sub-menu, G grey, C checked, R radio, I indeterminate, H not shown,
                              // A no input taken now (an animation runs)
    std::string strText;      // as the program has it (code page 936)
    std::string strAccel;
    RECT rc = {0, 0, 0, 0};   // on the screen
    HWND hChild = NULL;       // the open sub-menu

    bool Has(char c) const { return strFlags.find(c) != std::string::npos; }
    bool IsSeparator() const { return Has('S'); }
    bool IsSubMenu() const { return Has('P'); }
    bool IsGrey() const { return Has('G'); }
    bool IsMarked() const { return Has('C') || Has('R'); }
    bool IsShown() const { return !Has('H') && rc.right > rc.left; }
    // The text without its mnemonic marks.
    std::string Label() const;
};

class MenuReader
{
public:
    MenuReader();
    ~MenuReader();

    // The items of a shown popup menu of the library; empty for any other
    // window.
    std::vector<MenuItem> Popup(HWND hPopup);
    // The buttons of a library toolbar (the menu bar's titles).
    std::vector<MenuItem> Bar(HWND hBar);
    // The shown popup menus of the process, the root first and each next
    // one the sub-menu the one before it has open.
    std::vector<HWND> OpenPopups(DWORD dwProcessId);

private:
    std::vector<MenuItem> Ask(HWND hWnd, UINT nMessage);
    HWND m_hReceiver = NULL;
};

// The shown top-level windows of the process, front first.
std::vector<HWND> ShownWindows(DWORD dwProcessId);

// UTF-8 of a text of code page 936.
std::string Utf8(const std::string& strGbk);

} // namespace menuroad
