// Template files of the program's HTML pages (under Setting\): a whole file
// read into a buffer, a template read as lines without comment lines (or
// seeded with its default text), and a case-blind search of a text array.
#pragma once
#include "fw/afxcoll.h"

// Reads the whole file into a new buffer (the caller frees it with free):
// 1 with the buffer and its length; 0 for a non-null *ppBuffer, an empty
// path, a file that cannot be opened for reading, or an empty file.
int ReadWholeFile(BYTE** ppBuffer, int* pnLength, LPCSTR lpszPath);
// The template's lines (split at CR LF; lines starting with ";" or "；"
// dropped): 1 when a line remains. A missing or empty file is created with
// the default text (when there is one) and gives 0; a file that exists but
// cannot be read is left as it is.
int LoadTemplateLines(CStringArray& arrLines, LPCSTR lpszPath, LPCSTR lpszDefault);
// The index of the first element from nStart equal to the text, letter case
// ignored; -1 for an empty text, a start outside the array or no match.
int FindStringNoCase(const CStringArray& arr, const CString& strText, int nStart);
