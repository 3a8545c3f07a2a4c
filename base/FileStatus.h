// A file's modification time and size as the data files' headers and the
// download code keep them: 32-bit time values (seconds since 1970, UTC).
#pragma once
#include "fw/FwDefs.h"

struct FileStatusInfo
{
    long lModified;   // modification time
    long lReserved;   // always 0
    long lSize;       // bytes
};

// Fills the record from the file's status; 1 on success, 0 (record
// unchanged) when the status cannot be read or an argument is NULL.
int GetFileStatusInfo(LPCSTR lpszPath, FileStatusInfo* pInfo);
// Sets the file's modification time (its access time stays) and returns
// lTime; 0 when the status cannot be read or the time cannot be set.
long SetFileModifiedTime(LPCSTR lpszPath, long lTime);
