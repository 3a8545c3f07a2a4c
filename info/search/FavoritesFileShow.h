// Opening a favourites file (a search result, the recent favourites) in the
// information browser.
#pragma once
#include "fw/afx.h"

enum { INFO_FAVORITES_LIST_KIND = 45 };

// The file's records in the information browser, captioned with the title,
// over the active page frame; a missing or empty file opens nothing.
void ShowFavoritesFile(LPCSTR lpszTitle, LPCSTR lpszPath);
// The page frame's command 28509 and the browser's find button open a new
// search dialog. Called once at start-up.
void InstallInfoSearchLinks();
