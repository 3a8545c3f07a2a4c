// Private-profile (ini) helpers: single values, section and key lists,
// values of any length, ini text held in memory, and the help texts.
// File names are full paths. A read given no file name or a missing file
// does not touch the file system and reports failure; a read never creates
// a file. A write given no file name returns 0, as does a write that the
// system could not make (a read-only file, a full disk).
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// Names of the section's keys (of the sections when lpszSection is null).
BOOL ReadIniSectionKeys(LPCSTR lpszSection, CStringArray& arrNames, LPCSTR lpszFile);
// Values of the section's keys, in key order.
BOOL ReadIniSectionValues(LPCSTR lpszSection, CStringArray& arrValues, LPCSTR lpszFile);
// The section's "key=value" lines, in key order (FALSE: no such section).
BOOL ReadIniSectionLines(LPCSTR lpszSection, CStringArray& arrLines, LPCSTR lpszFile);
// 1 and the value when the key exists; 0 and nValue = 0 when missing;
// 0 and nValue untouched when there is no file.
BOOL ReadIniInt(LPCSTR lpszSection, LPCSTR lpszKey, int& nValue, LPCSTR lpszFile);
int GetIniInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault, LPCSTR lpszFile);
BOOL WriteIniInt(LPCSTR lpszSection, LPCSTR lpszKey, int nValue, LPCSTR lpszFile);
// 0 and strValue untouched when there is no file; else strValue gets the
// value (empty when missing) and the result is 1 when it is not empty.
BOOL ReadIniString(LPCSTR lpszSection, LPCSTR lpszKey, CString& strValue, LPCSTR lpszFile);
CString GetIniString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPCSTR lpszFile);
// A null key deletes the section, a null value the key. Every read and
// write of a file goes through its one profile object (CProfileFile): the
// file is written whole under a temporary name that then takes its place,
// so a write cut short leaves the old file; reads see every write.
BOOL WriteIniString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, LPCSTR lpszFile);
// The section holds the pairs and nothing else (a list of "key=value"
// strings, each ended by a zero, the list by another; a null list removes
// the section), in one replacement of the file, as WriteIniString.
BOOL WriteIniSection(LPCSTR lpszSection, LPCSTR lpszPairs, LPCSTR lpszFile);
// The value of any length (or the default); no check that the file exists.
CString ReadIniValue(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPCSTR lpszFile);
// 1 when some element read as a hexadecimal number equals wValue.
BOOL IsHexValueInList(const CStringArray& arrList, WORD wValue);
// Reads ini-format text held in memory: the value of a key of a section,
// the key names of a section, or (no section) the section names.
BOOL ParseIniText(LPCSTR lpszSection, LPCSTR lpszKey, CString* pValue, CStringArray* pNames,
                  LPCSTR lpszText, int nLength);
// The help text of a key ("[12345]") in the help-text file, or "这是什么?";
// a key missing from the file is appended to it for filling in by hand.
CString GetWhatsThisText(LPCSTR lpszFile, LPCSTR lpszKey);
