// The library's version, written into both state archives: 0x02020201 in
// full, 0x0202 short, "2.2.2.1" as text.
#pragma once
#include "fw/afxwin.h"

DWORD GetLibraryVersion(bool bShort);
// The four bytes of the full version, most significant first, joined by
// chSeparator.
CString FormatLibraryVersion(CString& strOut, char chSeparator);
