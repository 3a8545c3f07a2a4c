// What the running program shows, taken at one moment, to tell what a menu
// entry did: its top-level windows (dialogs, floating bars, message boxes;
// not its menus and tips), its page frames and the active one, the main
// window's style and bars, the active page's windows and the picture of
// the page area.
#pragma once
#include <windows.h>
#include "road/menus/MenuReader.h"
#include <string>
#include <vector>

namespace menuroad {

struct WindowMark
{
    HWND hWnd = NULL;
    std::string strClass;
    std::string strText;   // code page 936
    RECT rc = {0, 0, 0, 0};
    bool bVisible = false;

    bool operator==(const WindowMark& other) const;
};

class ScreenState
{
public:
    // The state of the process's windows; hMain its main window.
    static ScreenState Take(DWORD dwProcessId, HWND hMain, MenuReader& reader);

    // What is different from the earlier state, in words; empty
    // when nothing the user sees changed.
    std::vector<std::string> ChangesSince(const ScreenState& before) const;
    // The top-level windows that were not there before.
    std::vector<WindowMark> NewWindows(const ScreenState& before) const;
    bool SameWindowsAs(const ScreenState& other) const { return m_tops == other.m_tops; }
    // The main window's style, place and bars as before.
    bool SameShellAs(const ScreenState& other) const;
    // The main window's kind of frame (a caption, or a popup over the
    // whole screen) as before, wherever it stands.
    bool SameFrameKindAs(const ScreenState& other) const;
    // The pages (frames, the active one, its windows and picture) as before.
    bool SamePagesAs(const ScreenState& other) const;
    HWND ActiveFrame() const { return m_hActive; }
    const std::vector<WindowMark>& Frames() const { return m_frames; }
    const std::vector<DWORD>& Picture() const { return m_picture; }
    int PictureWidth() const { return m_nWidth; }
    int PictureHeight() const { return m_nHeight; }

private:
    std::vector<WindowMark> m_tops;
    std::vector<WindowMark> m_frames;
    HWND m_hActive = NULL;
    LONG m_lMainStyle = 0;
    RECT m_rcMain = {0, 0, 0, 0};
    std::vector<WindowMark> m_bars;
    std::vector<WindowMark> m_pageWindows;
    std::vector<DWORD> m_picture;
    int m_nWidth = 0, m_nHeight = 0;
};

// The page area (the main window's MDI client).
HWND PageArea(HWND hMain);
std::string ClassOf(HWND hWnd);
std::string TextOf(HWND hWnd);

} // namespace menuroad
