// The running program's main window for other programs: its handle, the
// executable path and the title under HKCU Software\KqInfo\DadEvIvuvaz.
#pragma once
#include "fw/afx.h"

#define MAIN_WINDOW_INFO_KEY "Software\\KqInfo\\DadEvIvuvaz"

// Writes Handle (DWORD), Name (the executable's path) and Title; TRUE when
// all three were written. Without a main window nothing is written.
BOOL PublishMainWindowInfo(LPCSTR lpszTitle);
