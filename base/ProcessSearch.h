// Running processes whose executable path holds a given text (the data
// download closes such background programs before a current-day download).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// Appends the path and id of every running process whose full executable
// path contains one of the texts (exact, case-sensitive); returns the size
// of the path array afterwards, 0 (arrays unchanged) when an array is
// missing or the process list cannot be had.
int FindProcessesByName(const CStringArray* pTexts, CStringArray* pPaths, CDWordArray* pIds);
