// The real keyboard and mouse of the display, as a user uses them: keys go
// to the foreground window's focus, clicks to the window under the pointer.
#pragma once
#include <windows.h>
#include <string>

namespace road {

// Brings the window to the foreground (as a click on it would); whether
// it is there.
bool BringToFront(HWND hWnd);
// One key pressed and released.
void PressKey(WORD wKey);
// One key pressed and released while another is held (Alt+F4: VK_MENU,
// VK_F4).
void PressKeyWith(WORD wHeld, WORD wKey);
// The characters typed one by one: digits, capital letters and ','.
void TypeText(const std::string& strText);
// The pointer moved to the screen point and the left button clicked (twice
// for a double click).
void ClickAt(int x, int y, bool bDouble = false);

} // namespace road
