// The text form of a list of formulas (the program's own indicator list):
// sections "[name]" with the keys kind, style, periods, fullname,
// description, comment, param (name,value,lowest,highest; one per
// parameter, in order) and text (one line of the formula text per key, in
// order); lines beginning with ";" are comments. Read into formula values
// of a formula table, and the compiled-formula file made from them.
#pragma once
#include "fw/afx.h"
#include "formula/FormulaTableArchive.h"

class CFormulaTable;

// Reads the list (nLength bytes of the code page: CP_UTF8 is turned into
// the program's code page 936 first, any other is taken as it is) and adds
// a formula value per section with a name and a text to the table under its
// key (a later section of the same key replaces an earlier one). Lines and
// keys that do not fit are passed over. The number of formulas added.
int ReadFormulaTexts(const char* pText, int nLength, UINT nCodePage, CFormulaTable* pTable);

// The program's formulas: when the compiled-formula file (default path for
// an empty name) is missing, it is written from the list first (through
// SerializeFormulaTable); then the file is loaded into the table with the
// hook. A folder that has the file keeps it. 1 when the file was loaded,
// else 0.
int InstallFormulaTable(CFormulaTable* pTable, const char* pText, int nLength, UINT nCodePage, LPCSTR lpszFile,
                        FormulaLoadedHook onLoaded);
