/*
 * Presses keys and mouse buttons through injected input and sees that what is held gets released.
 * A holder has a flag for being down; its release, destructor and move all go by that flag, so one
 * press isn't released twice. HeldInputs keeps such holders for presses sent elsewhere and lets go
 * of what is left when asked or destroyed. Events go through SendInputOnTaker, except a key press
 * joined with a pointer move, which is sent and waited for within RunOnTaker.
 */
#include "HeldInput.h"
#include "InputThread.h"
#include "Waits.h"
#include <iterator>

namespace testsupport {

namespace {

INPUT KeyInput(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The button's release event for its press event.
DWORD UpOf(DWORD dwDown)
{
    // The left button falls under the default, as does any other value.
    switch (dwDown)
    {
    case MOUSEEVENTF_RIGHTDOWN: return MOUSEEVENTF_RIGHTUP;
    case MOUSEEVENTF_MIDDLEDOWN: return MOUSEEVENTF_MIDDLEUP;
    default: return MOUSEEVENTF_LEFTUP;
    }
}

void Send(INPUT in)
{
    SendInputOnTaker(1, &in);
}

} // namespace

HeldKey::HeldKey(WORD vk, bool bPressNow) : m_vk(vk), m_bHeld(false)
{
    if (bPressNow)
        Press();
}

HeldKey::~HeldKey()
{
    Release();
}

// The source gives up its hold, or its destructor would release a key that the new holder still
// counts as down.
HeldKey::HeldKey(HeldKey&& other) noexcept : m_vk(other.m_vk), m_bHeld(other.m_bHeld)
{
    other.m_bHeld = false;
}

void HeldKey::Press()
{
    Send(KeyInput(m_vk, false));
    m_bHeld = true;
}

void HeldKey::Release()
{
    if (!m_bHeld)
        return;
    // Cleared first, so a later call or the destructor sends nothing more.
    m_bHeld = false;
    Send(KeyInput(m_vk, true));
}

HeldButton::HeldButton(DWORD dwDown, bool bPressNow) : m_dwDown(dwDown), m_bHeld(false)
{
    if (bPressNow)
        Press();
}

HeldButton::~HeldButton()
{
    Release();
}

HeldButton::HeldButton(HeldButton&& other) noexcept : m_dwDown(other.m_dwDown), m_bHeld(other.m_bHeld)
{
    other.m_bHeld = false;
}

void HeldButton::Press()
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = m_dwDown;
    Send(in);
    m_bHeld = true;
}

void HeldButton::Release()
{
    if (!m_bHeld)
        return;
    m_bHeld = false;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = UpOf(m_dwDown);
    Send(in);
}

HeldInputs::~HeldInputs()
{
    ReleaseAll();
}

// Follows a key event sent by other code and sends nothing itself. A repeated press keeps the one
// entry, and the release of a key not listed is ignored.
void HeldInputs::NoteKey(WORD vk, bool bUp)
{
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
        if (it->Key() == vk)
        {
            if (bUp)
            {
                it->m_bHeld = false;   // sent up already: the holder sends nothing
                m_keys.erase(it);
            }
            // The loop has to end here, since the erase may have made the iterator invalid.
            return;
        }
    if (!bUp)
    {
        // Made without pressing, as the press has been sent already; setting the flag makes the
        // holder responsible for the release.
        m_keys.emplace_back(vk, false);
        m_keys.back().m_bHeld = true;
    }
}

// One event may carry flags of several buttons, so each is looked at in turn. A press and release
// of the same button together add an entry and remove it again.
void HeldInputs::NoteMouse(DWORD dwFlags)
{
    static const DWORD kButtons[][2] = {{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
        {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}, {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}};
    for (const auto& button : kButtons)
    {
        auto it = m_buttons.begin();
        while (it != m_buttons.end() && it->m_dwDown != button[0])
            ++it;
        if ((dwFlags & button[0]) && it == m_buttons.end())
        {
            m_buttons.emplace_back(button[0], false);
            m_buttons.back().m_bHeld = true;
            // The iterator is set anew after the insertion, so that a release in the same flags
            // finds the entry.
            it = std::prev(m_buttons.end());
        }
        if ((dwFlags & button[1]) && it != m_buttons.end())
        {
            it->m_bHeld = false;
            m_buttons.erase(it);
        }
    }
}

// Releases keys before buttons, the latest first, and returns what was held, such as "key 16, left
// button", or an empty string for nothing.
std::string HeldInputs::ReleaseAll()
{
    std::string strWhat;
    while (!m_keys.empty())
    {
        strWhat += (strWhat.empty() ? "key " : ", key ") + std::to_string(m_keys.back().Key());
        m_keys.pop_back();   // its holder sends the release
    }
    while (!m_buttons.empty())
    {
        const DWORD dwDown = m_buttons.back().m_dwDown;
        strWhat += std::string(strWhat.empty() ? "" : ", ") +
                   (dwDown == MOUSEEVENTF_LEFTDOWN ? "left" : dwDown == MOUSEEVENTF_RIGHTDOWN ? "right" : "middle") +
                   " button";
        m_buttons.pop_back();
    }
    return strWhat;
}

HeldInputs& DriversHold()
{
    // Never destroyed: nothing is sent after main.
    static HeldInputs* s_pHeld = new HeldInputs;
    return *s_pHeld;
}

// Absolute moves count from 0 to 65535 across the primary screen. At a width of 1920, x = 1919
// gives 65535 and x = 960 gives 32785, rounded by MulDiv.
INPUT MouseMoveInput(POINT pt, DWORD dwFlags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    in.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    return in;
}

::testing::AssertionResult MoveNotingKey(HeldKey& key, POINT pt, bool bHold)
{
    const std::string strWhat = "the display's note of the move to " + std::to_string(pt.x) + "," +
                                std::to_string(pt.y) + " with key " + std::to_string(key.m_vk) + " pressed";
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    RunOnTaker([&] {
        POINT ptNow = {0, 0};
        // Checked before anything is sent, so this failure leaves the key unpressed.
        if (GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y)
        {
            result = ::testing::AssertionFailure() << "no move, so no note: the pointer is at " << pt.x << ","
                                                   << pt.y << " already (" << strWhat << ")";
            return;
        }
        // Sent in one call, so no other input can come between the press and the move.
        INPUT in[2] = {KeyInput(key.m_vk, false), MouseMoveInput(pt)};
        // Set by hand because Press is bypassed; without it the holder would never send the
        // release.
        key.m_bHeld = true;
        SendInput(2, in, sizeof(INPUT));
        const DWORD dwStart = GetTickCount();
        // Nothing in the loop releases the key: that it no longer reads as down is taken as the
        // sign of the note. Past the deadline the wait ends and the result becomes a failure.
        while (GetAsyncKeyState(key.m_vk) < 0 && GetTickCount() - dwStart <= WAIT_DEADLINE)
        {
            // Reads the display's events and takes nothing from the queue.
            MSG msg;
            PeekMessageA(&msg, NULL, WM_APP + 1, WM_APP + 1, PM_NOREMOVE);
            // Wakes at new input or after 5 ms, so the key's state is looked at often without a
            // busy loop.
            MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
        }
        if (GetAsyncKeyState(key.m_vk) < 0)
            result = ::testing::AssertionFailure() << "waited " << (GetTickCount() - dwStart) << " ms for " << strWhat;
        // Also done after a timeout; with bHold the key stays with the caller's holder.
        if (!bHold)
            key.Release();
    });
    return result;
}

} // namespace testsupport
