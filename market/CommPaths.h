// The program-wide paths of the link settings: Communication.ini and the
// main option file (Torquelin.ini), both in the settings folder unless set
// otherwise before first use.
#pragma once
#include "fw/afx.h"

// The path of Communication.ini; the settings folder's one when not set.
CString GetCommIniPath();
void SetCommIniPath(LPCSTR lpszPath);
// The path of the main option file; the settings folder's Torquelin.ini
// when not set.
CString GetMainOptionFilePath();
void SetMainOptionFilePath(LPCSTR lpszPath);
// Fills in the paths that are still empty.
void InitCommPaths();

// The Communication_Default.ini that goes with a Communication.ini path: the
// name replaced (without regard to case); the path itself when it does not
// name Communication.ini.
CString GetDefaultCommIniPath(LPCSTR lpszCommIniPath);
