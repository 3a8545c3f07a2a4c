/*
 * Reads a file's times and size through the C runtime and narrows them to long, which has 32 bits
 * on Windows.
 */
#include "base/FileStatus.h"
#include <sys/stat.h>
#include <sys/utime.h>

int GetFileStatusInfo(LPCSTR lpszPath, FileStatusInfo* pInfo)
{
    struct _stat st;
    if (lpszPath == NULL || pInfo == NULL || _stat(lpszPath, &st) != 0)
        return 0;
    pInfo->lModified = (long)st.st_mtime;
    pInfo->lReserved = 0;
    pInfo->lSize = (long)st.st_size;
    return 1;
}

long SetFileModifiedTime(LPCSTR lpszPath, long lTime)
{
    struct _stat st;
    if (lpszPath == NULL || _stat(lpszPath, &st) != 0)
        return 0;
    struct _utimbuf times;
    // _utime writes both times together, so the access time just read is passed back.
    times.actime = st.st_atime;
    times.modtime = (time_t)lTime;
    if (_utime(lpszPath, &times) != 0)
        return 0;
    return lTime;
}
