// Intelligent selection: conditions evaluated as of a reference date (over
// the last N bars before it, or all of them), each security reported like
// condition selection does ("Compile Data" 4, then 5), and the securities
// that met each condition of the first group written to
// Setting\IntelligentSelect.ini under the condition's formula name. In
// value mode (flag 0x0400) each record carries the condition line's last
// value instead of a yes or no.
#pragma once
#include "fw/afxwin.h"

// The worker routine (parameter: the library's state word).
DWORD WINAPI RunIntelligentSelection(LPVOID pState);

// Writes the code as a key with an empty value into the section of
// Setting\IntelligentSelect.ini; an empty code removes the whole section.
// When the file does not exist it is made empty and nothing is written: 0.
// A section or code with a control character, a bracket (or in the code
// '=' or ';') is refused: 0. Else 1.
int WriteIntelligentSelectEntry(LPCSTR lpszSection, LPCSTR lpszCode);
