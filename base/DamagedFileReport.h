// What the program tells the user about a damaged file it set aside: one
// line in the run log every time, and once per file and run a text in the
// program's notice window (the sink the program installs at start; a text
// of a file met before that waits for it; none in a program without that
// window), naming the file, where it went and what the program did instead.
#pragma once
#include "fw/afx.h"

typedef void (*DamagedFileNoticeFn)(LPCSTR lpszText);
// Installs the sink and gives it the texts that waited for it.
void SetDamagedFileNotice(DamagedFileNoticeFn pfnNotice);

// lpszAside: where the file went ("" when it stayed in place);
// lpszInstead: what the program does instead.
void ReportDamagedFile(LPCSTR lpszPath, LPCSTR lpszAside, LPCSTR lpszInstead);
