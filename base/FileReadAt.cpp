/*
 * Moves the handle's file pointer to the offset and reads on from there, so the position changes
 * for other users of the handle.
 */
#include "base/FileReadAt.h"

BOOL ReadFileAt(HANDLE hFile, LONGLONG nOffset, void* pBuffer, DWORD nSize)
{
    if (hFile == INVALID_HANDLE_VALUE || nOffset < 0)
        return FALSE;
    LARGE_INTEGER pos;
    pos.QuadPart = nOffset;
    if (!SetFilePointerEx(hFile, pos, NULL, FILE_BEGIN))
        return FALSE;
    DWORD dwDone = 0;
    // ReadFile may deliver less than asked; zero bytes means end of file and fails the call.
    while (dwDone < nSize)
    {
        DWORD dwRead = 0;
        if (!ReadFile(hFile, (BYTE*)pBuffer + dwDone, nSize - dwDone, &dwRead, NULL) || dwRead == 0)
            return FALSE;
        dwDone += dwRead;
    }
    return TRUE;
}
