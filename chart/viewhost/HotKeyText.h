// The text form of hot-key combinations: "Ctrl+Shift+Alt+<key name>".
#pragma once
#include "chart/viewhost/HotKeyItem.h"

// "F1".."F12" (any case) give 112..123; any other text the code of its first
// character; an empty text 0.
int KeyTextToCode(LPCSTR lpszText);
// 48-57 and 65-90 the character, 97-111 the character (key - 48) (keypad
// 1-9, then the keypad operators), 112-123 "F1".."F12", others empty.
CString KeyCodeToText(int nKey);
// Tokens at '+': "Ctrl", "Shift", "Alt" (any case) add their modifier; the
// last token names the key. No token: modifiers 0, key 0.
HotKeyCombo ParseHotKeyText(LPCSTR lpszText);
// "Ctrl+", "Shift+", "Alt+" as set, then the key's name.
CString FormatHotKeyText(const HotKeyCombo& combo);
