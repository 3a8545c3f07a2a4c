// The error list error.dat in the client's program folder: the places where
// chart figures caught an exception, one record after another without line
// breaks. A record is the marker "***DDhhmmss***" (day of month, hour,
// minute and second of the local time of writing), the caller's bytes and
// the four characters \r\n (backslash, r, backslash, n). The file only
// grows; the client never reads it.
#pragma once
#include "fw/afx.h"

#define ERROR_LIST_FILE "error.dat"

// Appends one record of nLength bytes of the text, stamped now; nothing for
// a length below 1, and the record is dropped when the file cannot be
// opened or made.
void AppendErrorRecord(LPCSTR lpszText, int nLength);
// The same with the given local time (null: the fields of an unknown time,
// day 00 and hour, minute and second -1) into the given file.
void AppendErrorRecordTo(LPCSTR lpszPath, LPCSTR lpszText, int nLength, const SYSTEMTIME* pTime);
