// Small helpers of the local data library: the packed date-time decoder of
// bar times and the file checksum with which local files are compared with
// the server's list.
#pragma once
#include "fw/FwDefs.h"

// Seconds since 1970 (local time) of a packed date-time, or -1:
// - more than 8 decimal characters: YYMMDDHHMM read unsigned, YY = year - 1990;
// - else value / 10000 of 1900 or more: yyyymmdd at 00:00;
// - else MMDDHHMM in the current year.
// -1 unless month 1-12, day 1-31, hour 0-23 and minute 0-59.
long ParsePackedTime(long lValue);

// CRC-32 (reflected polynomial 0xEDB88320, register started at 0, no final
// inversion) of the bytes that text-mode reading delivers from the file
// between two offsets: a CR before an LF is dropped and reading stops at
// the byte 0x1A. lFrom < 0 or beyond the end counts as 0; lTo < 0 or beyond
// the end counts as the end. 0 when the file cannot be opened or the range
// is empty.
DWORD FileCrc32(LPCSTR lpszPath, long lFrom, long lTo);
// The same register update over a memory block, continuing from dwCrc.
DWORD UpdateCrc32(DWORD dwCrc, const void* pData, size_t nLength);
