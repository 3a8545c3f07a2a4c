// The news DLL stand-in: each call of GetOutData appends
// "command=<n> kind=<k>" to PimNewsDll.log in the DLL's folder; the
// command is the int16 at the start of the buffer's data (-1 without one).
#include <windows.h>
#include <stdio.h>
#include <string.h>

namespace {

// The leading fields of the caller's out-data buffer.
#pragma pack(push, 1)
struct OutDataBufferHead
{
    int nSize;
    BYTE* pData;
};
#pragma pack(pop)

HMODULE ThisModule()
{
    HMODULE hModule = NULL;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         (LPCSTR)&ThisModule, &hModule);
    return hModule;
}

} // namespace

extern "C" int WINAPI GetOutData(void* pBuffer, void* /*pParam*/, int nKind)
{
    int nCommand = -1;
    const OutDataBufferHead* pHead = (const OutDataBufferHead*)pBuffer;
    if (pHead != NULL && pHead->pData != NULL && pHead->nSize >= 2)
    {
        short nValue = 0;
        memcpy(&nValue, pHead->pData, 2);
        nCommand = nValue;
    }
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(ThisModule(), szPath, MAX_PATH);
    char* pSlash = strrchr(szPath, '\\');
    if (pSlash == NULL)
        return 0;
    strcpy(pSlash + 1, "PimNewsDll.log");
    HANDLE hFile = ::CreateFileA(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    char szLine[64];
    const int nLength = snprintf(szLine, sizeof(szLine), "command=%d kind=%d\r\n", nCommand, nKind);
    DWORD dwWritten = 0;
    ::WriteFile(hFile, szLine, (DWORD)nLength, &dwWritten, NULL);
    ::CloseHandle(hFile);
    return 1;
}
