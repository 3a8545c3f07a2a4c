// Pinyin initials of GBK names: the program-wide map from a character to its
// initial letters, filled from Setting\pyjc.dat, and the making of the
// 16-byte initials field of a stock entry.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// Character (one GBK character as text) -> letters ("L", or "C,Z" for a
// character of several readings, letters in ascending order).
CMapStringToString& GetPinyinMap();

// Empties the map, then reads sections "A" to "Z" of Setting\pyjc.dat when
// it exists. The map is filled at start-up and not changed afterwards.
void LoadPinyinTable();
// The same from the given ini file; FALSE when the file does not exist.
BOOL LoadPinyinTableFrom(LPCSTR lpszPath);
void FreePinyinMap();

// Takes the next character at rpText (two bytes when both have the high bit
// set, else one; never past the terminating NUL), advances rpText and
// rnBytes by its length and fills readings with its letters (empty when the
// character is not in the map).
void NextCharReadings(LPCSTR& rpText, int& rnBytes, CStringArray& readings);

// Fills the initials buffer of a name: the buffer size is the high word of
// dwLength when above 0, else 16; the name is read character by character
// until the low word of dwLength bytes have been read or its terminating NUL
// is reached. Up to four 4-letter variants at bytes 0, 4, 8 and 12.
void MakePinyinInitials(LPCSTR lpszName, char* pOut, DWORD dwLength);
