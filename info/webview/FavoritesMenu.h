// The user's Internet favourites as menu entries: the ".url" files of a
// folder (not hidden, system or folders) give entries named after the file
// without ".url", sorted by name whatever the case, with their addresses
// (key URL of section InternetShortcut, up to 2048 characters) in the same
// order; each sub-folder that holds entries becomes a popup, sorted by name.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

// Appends the folder's entries to the menu with the ids nFirstIndex + 1 on
// and returns the next free index; the entry of id n has the address
// (*pUrls)[n - 1] when pUrls is given.
int BuildFavoritesMenu(LPCSTR lpszFolder, int nFirstIndex, CMenu* pMenu, CStringArray* pUrls);
