// The stored column sets of the report grids: Setting\TableColGroup.cfg,
// one section per named set whose values hold the column ids in column
// order (the first ";"-separated field of each value).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

CString GetColumnSetFilePath();
// The names of the sets in file order; 0 for an empty or missing file.
int ReadColumnSetNames(CStringArray& names);
// The column ids of a set in file order; 0 when the set has no rows.
int ReadColumnSet(LPCSTR lpszName, CWordArray& ids);
