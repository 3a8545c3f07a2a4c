// Hot-key scheme files (Keyboard folder): loading and saving the program's
// hot-key map, and loading the scheme of the current page style.
#pragma once
#include "fw/afx.h"

enum
{
    HOTKEY_FILE_LOAD = 1,   // any other mode saves
};

// Mode 1 empties the map and loads the file into it; a file that cannot be
// read to its end is set aside as "<path>.bad", logged, and the map is left
// empty. Other modes save the map: written to a temporary file beside the
// path, which then replaces the path in one step, so a failed write leaves
// the old scheme as it was. 1 on success, 0 on failure.
int HotKeyFile(LPCSTR lpszPath, int nMode);

// Reads a scheme file's bytes into the map (not emptied first): after the
// 16-byte archive header when the bytes start with its words 0 and 1 and
// that read ends exactly at the end, else from the start. True when read;
// a failed read keeps the entries it read.
bool ReadHotKeySchemeBytes(const BYTE* pData, size_t nSize);

// Loads the hot-key scheme that the current page style names (its hot-key
// template, a file of the Keyboard folder); nothing when it names none. The
// name argument is not used. 1 when a scheme was loaded.
int LoadHotKeyScheme(LPCSTR lpszUnused = NULL);
