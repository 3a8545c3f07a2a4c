/*
 * Appends marked records to a log file: one function supplies the path and local time, the other
 * does the writing.
 */
#include "base/ErrorList.h"
#include "base/SysPath.h"

void AppendErrorRecord(LPCSTR lpszText, int nLength)
{
    if (lpszText == NULL || nLength < 1)
        return;
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    AppendErrorRecordTo(GetAppDir() + ERROR_LIST_FILE, lpszText, nLength, &st);
}

void AppendErrorRecordTo(LPCSTR lpszPath, LPCSTR lpszText, int nLength, const SYSTEMTIME* pTime)
{
    if (lpszPath == NULL || lpszText == NULL || nLength < 1)
        return;
    // OPEN_ALWAYS makes a missing file and keeps the contents of an existing one. Others may read
    // meanwhile, but a second writer's open fails.
    HANDLE hFile = ::CreateFileA(lpszPath, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    char szMarker[48];
    // The 5th at 14:03:09 gives ***05140309***; an unknown time gives ***00-1-1-1***.
    if (pTime != NULL)
        wsprintfA(szMarker, "***%02d%02d%02d%02d***", pTime->wDay, pTime->wHour, pTime->wMinute, pTime->wSecond);
    else
        wsprintfA(szMarker, "***%02d%02d%02d%02d***", 0, -1, -1, -1);
    // The length, not a terminator, bounds the text written.
    DWORD dwWritten = 0;
    ::SetFilePointer(hFile, 0, NULL, FILE_END);
    ::WriteFile(hFile, szMarker, (DWORD)strlen(szMarker), &dwWritten, NULL);
    ::WriteFile(hFile, lpszText, (DWORD)nLength, &dwWritten, NULL);
    ::WriteFile(hFile, "\\r\\n", 4, &dwWritten, NULL);
    ::CloseHandle(hFile);
}
