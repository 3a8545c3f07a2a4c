// A calendar time as text by a format of the C runtime's strftime codes,
// with the format checked first: formats come from formula texts, and the
// runtime treats a conversion it does not know as an invalid parameter.
#pragma once
#include "fw/afx.h"

// Longest text a formatted time may give (characters without the zero).
const int TIME_FORMAT_MAX_TEXT = 127;

// Whether every '%' of the format starts a conversion the runtime
// documents: one of a A b B c d H I j m M p S U w W x X y Y z Z, optionally
// with the '#' flag, or "%%".
bool IsTimeFormatAccepted(LPCSTR lpszFormat);

// The local time formatted; empty for a format that is not accepted, for a
// time the runtime cannot break down and for a text longer than
// TIME_FORMAT_MAX_TEXT characters.
CString FormatTimeWithFormat(const CTime& time, LPCSTR lpszFormat);
