// The reserved command ranges of the command manager: recent files, OLE
// verbs, system commands and the MDI window list. Such commands always count
// as basic, never as usage-fixed, and their usage is never saved.
#pragma once
#include "fw/FwDefs.h"

bool IsMruFileCommand(UINT nCmdID);      // 0xE110..0xE11F
bool IsOleVerbCommand(UINT nCmdID);      // 0xE210..0xE21F
bool IsSystemCommand(UINT nCmdID);       // 0xF000..0xF1EF, delivered as WM_SYSCOMMAND
bool IsMdiWindowCommand(UINT nCmdID);    // 0xFF00..0xFF09
bool IsReservedCommand(UINT nCmdID);     // any of the four
// Ids a profile can hold: 1..0x7FFFFFFF.
inline bool IsStorableCommandId(UINT nCmdID) { return nCmdID != 0 && nCmdID <= 0x7FFFFFFF; }
