// Ending a process of this program.
#include "app/ProcessExit.h"
#include "base/PsapiLoader.h"
#include <stdarg.h>

CString g_strDiagnosticLogPath;

namespace {

const DWORD LOG_LIMIT = 3145728;

void LogLine(LPCSTR lpszFormat, ...)
{
    char szLine[256];
    va_list args;
    va_start(args, lpszFormat);
    const int nLength = wvsprintfA(szLine, lpszFormat, args);
    va_end(args);
    AppendDiagnosticLog(g_strDiagnosticLogPath, szLine, nLength, TRUE);
}

} // namespace

void AppendDiagnosticLog(LPCSTR lpszPath, char* pText, int nLength, BOOL bTimeLine)
{
    // These returns leave the caller's buffer as it is. Past them it is zeroed, even if the file
    // could not be opened.
    if (pText == NULL || nLength <= 0 || lpszPath == NULL || *lpszPath == '\0')
        return;
    // A missing file is created. The sharing flags let other processes read, write or delete the
    // log while it is open here.
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
    {
        // The size is tested before writing, so one entry can carry the file past the limit; the
        // next call then empties it.
        if (::GetFileSize(hFile, NULL) > LOG_LIMIT)
        {
            ::SetFilePointer(hFile, 0, NULL, FILE_BEGIN);
            ::SetEndOfFile(hFile);
        }
        ::SetFilePointer(hFile, 0, NULL, FILE_END);
        DWORD dwWritten = 0;
        if (bTimeLine)
        {
            SYSTEMTIME now;
            ::GetLocalTime(&now);
            char szStamp[64];
            const int nStamp = wsprintfA(szStamp, "时间:%04d-%02d-%02d %02d:%02d:%02d\r\n", now.wYear, now.wMonth,
                                         now.wDay, now.wHour, now.wMinute, now.wSecond);
            ::WriteFile(hFile, szStamp, (DWORD)nStamp, &dwWritten, NULL);
        }
        ::WriteFile(hFile, pText, (DWORD)nLength, &dwWritten, NULL);
        if (bTimeLine)
            ::WriteFile(hFile, "\r\n", 2, &dwWritten, NULL);
        ::CloseHandle(hFile);
    }
    // The text must therefore be in writable memory and is gone after the call; LogLine passes a
    // local array.
    memset(pText, 0, (size_t)nLength);
}

BOOL ForceExitProcess(DWORD dwProcessId)
{
    CPsapiLoader loader;
    if (!loader.InitPSAPI())
    {
        // GetLastError is evaluated as an argument, before LogLine opens the log file and can
        // change the error code.
        LogLine("manager.InitPSAPI()错误号:%i,nProcess:%i", (int)::GetLastError(), (int)dwProcessId);
        loader.Unload();
        return FALSE;
    }
    if (dwProcessId == 0)
    {
        char szPath[MAX_PATH] = "";
        ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
        dwProcessId = loader.FindOtherProcess(szPath);
    }
    BOOL bResult = FALSE;
    // Only the right to terminate is requested. An id of 0 makes the call fail, so the result
    // stays FALSE and the error is logged.
    HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE, FALSE, dwProcessId);
    if (hProcess != NULL)
    {
        bResult = ::TerminateProcess(hProcess, 0);
        if (!bResult)
            LogLine("ForceExit错误号:%i,nProcess:%i", (int)::GetLastError(), (int)dwProcessId);
        ::CloseHandle(hProcess);
    }
    else
        LogLine("ForceExit错误号:%i,nProcess:%i", (int)::GetLastError(), (int)dwProcessId);
    // TerminateProcess returns before the process is fully gone. The half second gives it time to
    // end, but nothing checks that it has.
    if (bResult)
    {
        ::Sleep(500);
        LogLine("成功关闭 nProcess:%i", (int)dwProcessId);
    }
    loader.Unload();
    return bResult;
}
