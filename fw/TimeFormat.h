// Formatting and conversion of broken-down times, shared by CTime and
// COleDateTime. Formatting uses the C library's strftime codes. Names and the %c, %x, %X layouts are those of
// the C library's "C" locale; unlike strftime, any year from 1 to 9999 is
// accepted, and a code it does not know is left out of the result.
#pragma once
#include "fw/FwDefs.h"
#include <time.h>
#include <string>

// Codes: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%;
// '#' after '%' removes leading zeros from numbers, and makes %c and %x the
// long forms ("Wednesday, January 31, 2024"). tm_wday and tm_yday must be set.
std::string AFXAPI AfxFormatTm(LPCTSTR pszFormat, const struct tm& t);

// The SYSTEMTIME of a broken-down time (no milliseconds).
void AFXAPI AfxTmToSystemTime(const struct tm& t, SYSTEMTIME& sysTime);
