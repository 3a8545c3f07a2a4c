/*
 * Reads whole files into memory and turns template files into lines, seeding a missing or empty
 * template with its default text. LoadTemplateLines gets the bytes from ReadWholeFile, splits them
 * and drops comment lines. When nothing could be read, it decides by the file's attributes whether
 * the default may be written.
 */
#include "features/account/TemplateFiles.h"
#include "market/UserServiceCodec.h"
#include <stdlib.h>

namespace {

// Writes the text as the whole file; silent on failure.
void WriteWholeFile(LPCSTR lpszPath, const CString& strText)
{
    // CREATE_ALWAYS cuts an existing file to nothing, so callers must first make sure that there
    // is no content to lose. Share mode 0 keeps others from opening the file during the write.
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    ::WriteFile(hFile, (LPCSTR)strText, (DWORD)strText.GetLength(), &dwWritten, NULL);
    ::CloseHandle(hFile);
}

// A missing file, or one of no bytes: what the default may fill.
bool IsMissingOrEmpty(LPCSTR lpszPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Another error, such as denied access, does not prove that the file is missing, so it gives
    // false.
    if (!::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &data))
        return ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND;
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && data.nFileSizeHigh == 0 &&
           data.nFileSizeLow == 0;
}

bool IsCommentLine(const CString& strLine)
{
    LPCSTR p = strLine;
    // The full-width semicolon is compared as two bytes, its length in GBK; the length test keeps
    // the comparison inside the line. Leading blanks are not skipped, so " ;x" is not a comment.
    return p[0] == ';' || (strLine.GetLength() >= 2 && memcmp(p, "；", 2) == 0);
}

} // namespace

int ReadWholeFile(BYTE** ppBuffer, int* pnLength, LPCSTR lpszPath)
{
    // *ppBuffer must be NULL on entry, so a buffer the caller still holds is not overwritten and
    // lost.
    if (ppBuffer == NULL || *ppBuffer != NULL || pnLength == NULL || lpszPath == NULL || *lpszPath == '\0')
        return 0;
    *pnLength = 0;
    // Full sharing lets the open succeed even if another program already has the file open for
    // writing.
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    int nResult = 0;
    // The length is returned as an int, hence the upper bound.
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF)
    {
        const DWORD dwSize = (DWORD)size.QuadPart;
        BYTE* pBuffer = (BYTE*)calloc(dwSize, 1);
        DWORD dwRead = 0;
        // A short read counts as failure: the buffer is freed and the caller's pointer stays NULL.
        if (pBuffer != NULL && ::ReadFile(hFile, pBuffer, dwSize, &dwRead, NULL) && dwRead == dwSize)
        {
            *ppBuffer = pBuffer;
            *pnLength = (int)dwSize;
            nResult = 1;
        }
        else
            free(pBuffer);
    }
    ::CloseHandle(hFile);
    return nResult;
}

int LoadTemplateLines(CStringArray& arrLines, LPCSTR lpszPath, LPCSTR lpszDefault)
{
    arrLines.RemoveAll();
    BYTE* pBuffer = NULL;
    int nLength = 0;
    if (!ReadWholeFile(&pBuffer, &nLength, lpszPath))
    {
        // Only a missing or empty template is seeded: a file that exists
        // but cannot be read now keeps what it holds.
        if (lpszDefault != NULL && *lpszDefault != '\0' && lpszPath != NULL && *lpszPath != '\0' &&
            IsMissingOrEmpty(lpszPath))
            WriteWholeFile(lpszPath, lpszDefault);
        // The default just written is not loaded: the array stays empty and a later call reads the
        // new file.
        return 0;
    }
    CStringArray lines;
    // The buffer holds exactly nLength bytes and no closing zero, so the length has to be passed.
    SplitToArray(CString((LPCSTR)pBuffer, nLength), lines, "\r\n");
    free(pBuffer);
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        if (!IsCommentLine(lines[i]))
            arrLines.Add(lines[i]);
    }
    return arrLines.GetSize() > 0 ? 1 : 0;
}

int FindStringNoCase(const CStringArray& arr, const CString& strText, int nStart)
{
    // To go on after a match at i, call again with i + 1; past the last element this gives -1, so
    // such a loop ends.
    if (strText.IsEmpty() || nStart < 0 || nStart >= arr.GetSize())
        return -1;
    for (int i = nStart; i < (int)arr.GetSize(); i++)
    {
        if (arr[i].CompareNoCase(strText) == 0)
            return i;
    }
    return -1;
}
