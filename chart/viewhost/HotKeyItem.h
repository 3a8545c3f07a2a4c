// The records of the hot-key map: a key combination, the command it runs and
// one row of the keyboard settings list.
#pragma once
#include "fw/afx.h"

enum
{
    HOTKEY_SHIFT = 0x04,
    HOTKEY_CTRL = 0x08,
    HOTKEY_ALT = 0x10,
    HOTKEY_COMMAND_COUNT = 16,   // the view host's hot-key command operations 0..15
    HOTKEY_DEFAULT_ITEMS = 9,
};

// A key with its modifiers; as a 32-bit map key (key << 16) | modifiers.
#pragma pack(push, 1)
struct HotKeyCombo
{
    short nModifiers;   // HOTKEY_CTRL, HOTKEY_SHIFT, HOTKEY_ALT
    short nKey;         // virtual-key code, 0 none

    DWORD MapKey() const { return ((DWORD)(WORD)nKey << 16) | (WORD)nModifiers; }
    BOOL IsEmpty() const { return nModifiers == 0 && nKey == 0; }
};
#pragma pack(pop)

// The command a combination runs: index 0..15 (-1 until read).
struct HotKeyCommand
{
    int nCommand;
};

// One row of the keyboard settings list.
struct HotKeyItem
{
    HotKeyItem() : nCommand(-1) { combo.nModifiers = combo.nKey = 0; }
    int nCommand;
    CString strName;   // the command's name
    CString strText;   // its shortcut text (may be empty)
    HotKeyCombo combo;
};
