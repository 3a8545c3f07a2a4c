/*
 * Sends key and mouse input through the system's input queue, so the window meant to get keys must
 * be brought to the front first.
 */
#include "road/RealInput.h"
#include "support/RealClick.h"
#include "support/Waits.h"

namespace road {

namespace {

void SendKey(WORD wKey, bool bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wKey;
    input.ki.wScan = (WORD)MapVirtualKeyA(wKey, 0);
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

} // namespace

bool BringToFront(HWND hWnd)
{
    HWND hRoot = GetAncestor(hWnd, GA_ROOT);
    return testsupport::WaitFor([&] {
        if (GetForegroundWindow() == hRoot)
            return true;
        SetForegroundWindow(hRoot);
        return GetForegroundWindow() == hRoot;
    }, "the program's window in the foreground");
}

void PressKey(WORD wKey)
{
    SendKey(wKey, false);
    SendKey(wKey, true);
}

void PressKeyWith(WORD wHeld, WORD wKey)
{
    // The held key goes down first and up last, so the other key's press and release both fall
    // inside it.
    SendKey(wHeld, false);
    PressKey(wKey);
    SendKey(wHeld, true);
}

void TypeText(const std::string& strText)
{
    for (char c : strText)
    {
        // Digits and capitals equal their virtual key codes. Small letters do not ('a' is 0x61,
        // the code of VK_NUMPAD1), so they are sent as their capital's key.
        if (c == ',')
            PressKey(VK_OEM_COMMA);
        else if (c >= 'a' && c <= 'z')
            PressKey((WORD)(c - 'a' + 'A'));
        else
            PressKey((WORD)(unsigned char)c);
    }
}

void ClickAt(int x, int y, bool bDouble)
{
    const POINT pt = {x, y};
    testsupport::SendClickAt(pt, bDouble);
}

} // namespace road
