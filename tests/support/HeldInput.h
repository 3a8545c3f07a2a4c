// Keys and mouse buttons that a test's input holds down across its waits.
//
// A key or button pressed through SendInput stays down on the test group's
// display until something releases it: a test that stops between the press
// and the release (an assertion returning early, a wait running out, an
// exception) would leave it down for every test after it. A HeldKey or
// HeldButton sends the release when it goes, unless it was released before.
//
// Under Wine every pointer move sent as input also moves the display's
// pointer (a grab, the move, the grab let go), and the display then notes
// the pointer's entry into the window under it together with the state of
// its own keys, which the thread of that window takes as the keys' state
// when it next reads the display's events: a modifier key held through
// SendInput, which the display knows nothing of, reads up again from then
// on, for GetKeyState and GetAsyncKeyState alike, whenever that thread reads
// the note (before or after it takes the move). MoveNotingKey makes that
// moment known, so that a move can reach its window with the key held.
#pragma once
#include <windows.h>
#include <string>
#include <list>
#include <gtest/gtest.h>

namespace testsupport {

class HeldInputs;

// The events are sent as SendInputOnTaker sends them (on the thread of the
// InputThread that stands, else here).
class HeldKey
{
public:
    // Presses the key now, or (bPressNow false) holds nothing until Press.
    explicit HeldKey(WORD vk, bool bPressNow = true);
    ~HeldKey();
    HeldKey(HeldKey&& other) noexcept;
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;
    HeldKey& operator=(HeldKey&&) = delete;

    // Presses the key (again, when held: the press a held key repeats).
    void Press();
    // Releases the key if held.
    void Release();
    bool IsHeld() const { return m_bHeld; }
    WORD Key() const { return m_vk; }

private:
    friend ::testing::AssertionResult MoveNotingKey(HeldKey& key, POINT pt, bool bHold);
    friend class HeldInputs;
    WORD m_vk;
    bool m_bHeld;
};

// A mouse button pressed where the pointer is and released there.
class HeldButton
{
public:
    // dwDown: MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTDOWN or
    // MOUSEEVENTF_MIDDLEDOWN. Pressed now, or (bPressNow false) not until
    // Press.
    explicit HeldButton(DWORD dwDown = MOUSEEVENTF_LEFTDOWN, bool bPressNow = true);
    ~HeldButton();
    HeldButton(HeldButton&& other) noexcept;
    HeldButton(const HeldButton&) = delete;
    HeldButton& operator=(const HeldButton&) = delete;
    HeldButton& operator=(HeldButton&&) = delete;

    void Press();
    // Releases the button where the pointer is, if held (no move: the
    // display's pointer stays, and no note of it follows).
    void Release();
    bool IsHeld() const { return m_bHeld; }

private:
    friend class HeldInputs;
    DWORD m_dwDown;
    bool m_bHeld;
};

// What the input drivers hold down between their steps, and between their
// runs of steps within one test: the keys and mouse buttons they sent down
// and not yet up (noted as they send them). Whatever the drivers' set holds
// when a test ends, whatever way it ended, is released then (the test
// programs' main does it after each test), and so is what a driver holds
// when a wait of its runs out.
class HeldInputs
{
public:
    HeldInputs() = default;
    ~HeldInputs();
    HeldInputs(const HeldInputs&) = delete;
    HeldInputs& operator=(const HeldInputs&) = delete;

    // A key event sent.
    void NoteKey(WORD vk, bool bUp);
    // The flags of a mouse event sent (its button presses and releases).
    void NoteMouse(DWORD dwFlags);
    // Releases what is held (the keys in the reverse order of their
    // presses, then the buttons where the pointer is); what was released,
    // named ("" when nothing was held).
    std::string ReleaseAll();
    bool HoldsAny() const { return !m_keys.empty() || !m_buttons.empty(); }

private:
    std::list<HeldKey> m_keys;
    std::list<HeldButton> m_buttons;
};

// The drivers' set.
HeldInputs& DriversHold();

// The absolute mouse event of a move to the screen point (dwFlags added).
INPUT MouseMoveInput(POINT pt, DWORD dwFlags = 0);

// Presses the key (again, when held) and moves the pointer to the screen
// point, both in one SendInput on the thread that takes the input (that of
// the InputThread that stands, else this one), before that thread can take
// either; that thread then reads the display's events, with looks at its
// queue that take no input, until the key reads up: the display's note of
// the move has been taken. bHold: the key's press is still queued ahead of
// the move, and the thread takes it, which sets the key down for it, with
// no note left to take it back up: the move reaches its window with the key
// held (GetKeyState; GetAsyncKeyState reads it up until the release). Not
// bHold: the key goes up again, and the move is one whose note is taken.
//
// The notes of the moves of one thread come in the order of the moves, and
// the wait ends at the first note taken: the moves before, on that thread,
// must have had their notes taken (made with MoveNotingKey themselves), or
// an older note ends it. A failure names the key and the point when no note
// came within the wait deadline, or at once when the pointer is there
// already (no move, no note).
::testing::AssertionResult MoveNotingKey(HeldKey& key, POINT pt, bool bHold);

} // namespace testsupport
