/*
 * Takes a snapshot of what a process shows (top-level windows, page frames, bars, the front page's
 * child windows and the page area's picture) and tells in words how two snapshots differ. Take
 * does the live reading of windows; the comparisons work on the stored marks alone. Windows are
 * matched by handle, so both snapshots must come from the same run of the program.
 */
#include "road/menus/ScreenState.h"
#include "support/WindowCapture.h"
#include <algorithm>

namespace menuroad {

namespace {

// Carries the search through the single LPARAM of EnumWindows; the reader is borrowed and must
// outlive the enumeration.
struct TopSearch
{
    DWORD dwProcessId;
    HWND hMain;
    MenuReader* pReader;
    std::vector<WindowMark> found;
};

WindowMark MarkOf(HWND hWnd)
{
    WindowMark mark;
    mark.hWnd = hWnd;
    mark.strClass = ClassOf(hWnd);
    mark.strText = TextOf(hWnd);
    GetWindowRect(hWnd, &mark.rc);
    mark.bVisible = IsWindowVisible(hWnd) != FALSE;
    return mark;
}

// Tips come and go with the pointer; menus are what is being chosen.
bool IsPassing(HWND hWnd, MenuReader& reader)
{
    const std::string strClass = ClassOf(hWnd);
    // #32769 is the system's class for the desktop window.
    if (strClass == "tooltips_class32" || strClass == "#32769")
        return true;
    // A window in which the reader finds no entries counts as an ordinary window and stays in the
    // snapshot.
    return !reader.Popup(hWnd).empty();
}

BOOL CALLBACK CollectTops(HWND hWnd, LPARAM lParam)
{
    TopSearch* pSearch = (TopSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    // The process is tested first, so windows of other programs are neither sent messages nor read
    // as menus.
    if (dwPid == pSearch->dwProcessId && hWnd != pSearch->hMain && IsWindowVisible(hWnd) &&
        !IsPassing(hWnd, *pSearch->pReader))
        pSearch->found.push_back(MarkOf(hWnd));
    return TRUE;
}

struct ChildSearch
{
    std::vector<WindowMark> found;
};

// EnumChildWindows reaches every depth, and IsWindowVisible is false below a hidden parent, so
// hiding one panel drops all it holds.
BOOL CALLBACK CollectChildren(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd))
        ((ChildSearch*)lParam)->found.push_back(MarkOf(hWnd));
    return TRUE;
}

std::string Words(const WindowMark& mark)
{
    std::string str = mark.strText;
    if (str.empty())
        str = mark.strClass;
    return "\"" + str + "\"";
}

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

} // namespace

bool WindowMark::operator==(const WindowMark& other) const
{
    // The class is left out because it stays the same for a window's whole life.
    return hWnd == other.hWnd && strText == other.strText && bVisible == other.bVisible && SameRect(rc, other.rc);
}

std::string ClassOf(HWND hWnd)
{
    char sz[64] = "";
    GetClassNameA(hWnd, sz, sizeof(sz));
    return sz;
}

std::string TextOf(HWND hWnd)
{
    // Text beyond 255 characters is cut. The timeout keeps a hung window from stopping the caller:
    // after 5 seconds the buffer is still empty and "" is returned.
    char sz[256] = "";
    DWORD_PTR dwResult = 0;
    if (hWnd != NULL)
        SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(sz), (LPARAM)sz, SMTO_BLOCK, 5000, &dwResult);
    return sz;
}

HWND PageArea(HWND hMain)
{
    return FindWindowExA(hMain, NULL, "MDIClient", NULL);
}

// The parts are read one after another, not at one instant, so a program still changing can give a
// mixed snapshot.
ScreenState ScreenState::Take(DWORD dwProcessId, HWND hMain, MenuReader& reader)
{
    ScreenState state;
    TopSearch tops = {dwProcessId, hMain, &reader, {}};
    EnumWindows(CollectTops, (LPARAM)&tops);
    state.m_tops = tops.found;
    std::sort(state.m_tops.begin(), state.m_tops.end(),
              [](const WindowMark& a, const WindowMark& b) { return a.hWnd < b.hWnd; });
    HWND hClient = PageArea(hMain);
    for (HWND h = hClient != NULL ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        state.m_frames.push_back(MarkOf(h));
    // GetWindow walks the frames in z-order, which changes with each activation. Sorted by handle,
    // the same frames compare equal in SamePagesAs whichever is in front; m_hActive alone tells
    // that.
    std::sort(state.m_frames.begin(), state.m_frames.end(),
              [](const WindowMark& a, const WindowMark& b) { return a.hWnd < b.hWnd; });
    // Stays 0 without a page area, on a timeout or with no page open; the page's windows are then
    // not collected.
    DWORD_PTR dwActive = 0;
    if (hClient != NULL)
        SendMessageTimeoutA(hClient, WM_MDIGETACTIVE, 0, 0, SMTO_BLOCK, 5000, &dwActive);
    state.m_hActive = (HWND)dwActive;
    // Only the bits that shape the frame are kept: WS_DISABLED, for one, is set while a modal
    // dialog is open and would pass for a changed frame.
    state.m_lMainStyle = GetWindowLongA(hMain, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_POPUP | WS_MAXIMIZE);
    GetWindowRect(hMain, &state.m_rcMain);
    for (HWND h = GetWindow(hMain, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        if (h != hClient)
            state.m_bars.push_back(MarkOf(h));
    if (state.m_hActive != NULL)
    {
        ChildSearch children;
        EnumChildWindows(state.m_hActive, CollectChildren, (LPARAM)&children);
        // A window's text may follow the data (a clock, a price): its
        // place and visibility say what shows.
        for (WindowMark& mark : children.found)
            mark.strText.clear();
        state.m_pageWindows = children.found;
    }
    if (hClient != NULL)
        state.m_picture = testsupport::CaptureWindow(hClient, true, state.m_nWidth, state.m_nHeight);
    return state;
}

// Only shown windows are collected, so one that was hidden before and is shown now counts as new.
std::vector<WindowMark> ScreenState::NewWindows(const ScreenState& before) const
{
    std::vector<WindowMark> fresh;
    for (const WindowMark& mark : m_tops)
        if (std::none_of(before.m_tops.begin(), before.m_tops.end(),
                         [&](const WindowMark& old) { return old.hWnd == mark.hWnd; }))
            fresh.push_back(mark);
    return fresh;
}

bool ScreenState::SameShellAs(const ScreenState& other) const
{
    return m_lMainStyle == other.m_lMainStyle && SameRect(m_rcMain, other.m_rcMain) && m_bars == other.m_bars;
}

// Maximising or a changed sizing border keeps the kind; gaining WS_POPUP or losing the caption
// changes it.
bool ScreenState::SameFrameKindAs(const ScreenState& other) const
{
    const LONG lKind = WS_POPUP | WS_CAPTION;
    return (m_lMainStyle & lKind) == (other.m_lMainStyle & lKind);
}

// The strictest comparison: a single differing pixel, such as a blinking caret's, makes it false.
bool ScreenState::SamePagesAs(const ScreenState& other) const
{
    return m_frames == other.m_frames && m_hActive == other.m_hActive && m_pageWindows == other.m_pageWindows &&
           m_picture == other.m_picture;
}

std::vector<std::string> ScreenState::ChangesSince(const ScreenState& before) const
{
    std::vector<std::string> changes;
    for (const WindowMark& mark : NewWindows(before))
        changes.push_back("window " + Words(mark) + (mark.strClass == "#32770" ? " (dialog)" : ""));
    for (const WindowMark& mark : before.m_tops)
        if (std::none_of(m_tops.begin(), m_tops.end(), [&](const WindowMark& now) { return now.hWnd == mark.hWnd; }))
            changes.push_back("window " + Words(mark) + " closed");
    // The page frames carry no caption of their own: a page is told by
    // its frame.
    for (const WindowMark& mark : m_frames)
    {
        auto old = std::find_if(before.m_frames.begin(), before.m_frames.end(),
                                [&](const WindowMark& o) { return o.hWnd == mark.hWnd; });
        if (old == before.m_frames.end())
            changes.push_back(mark.hWnd == m_hActive ? "a new page in front" : "a new page behind");
        else if (!SameRect(old->rc, mark.rc) || old->bVisible != mark.bVisible)
            changes.push_back("a page moved, sized or hidden");
    }
    for (const WindowMark& mark : before.m_frames)
        if (std::none_of(m_frames.begin(), m_frames.end(), [&](const WindowMark& now) { return now.hWnd == mark.hWnd; }))
            changes.push_back("a page closed");
    // A page opened since is already told as new, so only one that existed before counts here.
    // With A and B open and B in front, closing B gives both "a page closed" and "another page in
    // front".
    if (m_hActive != before.m_hActive &&
        std::any_of(before.m_frames.begin(), before.m_frames.end(),
                    [&](const WindowMark& old) { return old.hWnd == m_hActive; }))
        changes.push_back("another page in front");
    if (m_lMainStyle != before.m_lMainStyle || !SameRect(m_rcMain, before.m_rcMain))
        changes.push_back("the main window's frame changed (style or place)");
    for (const WindowMark& mark : m_bars)
    {
        auto old = std::find_if(before.m_bars.begin(), before.m_bars.end(),
                                [&](const WindowMark& o) { return o.hWnd == mark.hWnd; });
        if (old == before.m_bars.end())
            changes.push_back("bar " + Words(mark) + " made");
        else if (old->bVisible != mark.bVisible)
            changes.push_back("bar " + Words(mark) + (mark.bVisible ? " shown" : " hidden"));
        else if (!SameRect(old->rc, mark.rc))
            changes.push_back("bar " + Words(mark) + " resized");
    }
    // Compared only while the same page is in front: another page's windows have other handles and
    // would always differ.
    if (m_hActive == before.m_hActive && m_pageWindows != before.m_pageWindows)
        changes.push_back("the page's windows changed");
    // The picture is the last resort, since the changes above usually repaint the page area too
    // and would only be told twice.
    if (changes.empty() && m_picture != before.m_picture)
    {
        size_t nDiffer = 0;
        // Pictures of different sizes cannot be matched pixel by pixel, so the whole new one
        // counts: 480000 pixels before and 464000 now are told as 464000.
        if (m_picture.size() == before.m_picture.size())
            for (size_t i = 0; i < m_picture.size(); i++)
                nDiffer += m_picture[i] != before.m_picture[i] ? 1 : 0;
        else
            nDiffer = m_picture.size();
        changes.push_back("the page repainted (" + std::to_string(nDiffer) + " pixels)");
    }
    return changes;
}

} // namespace menuroad
