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
// Writes a set: its section is emptied and the ids the column catalogue
// knows are written in order under the keys "0", "1", ...; the rows written.
int WriteColumnSet(LPCSTR lpszName, const CWordArray& ids);
// Empties a set's section, keeping its name in the file.
void EmptyColumnSet(LPCSTR lpszName);
// Removes a set and its name from the file.
void DeleteColumnSet(LPCSTR lpszName);
