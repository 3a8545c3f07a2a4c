// Stand-ins for the base services until base/ provides them: folders below
// the executable's folder and an appending run log.
#include "market/BaseServices.h"

CString GetSysPath(int nKind, WORD)
{
    char szPath[MAX_PATH];
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    CString strDir(szPath);
    strDir = strDir.Left(strDir.ReverseFind('\\') + 1);
    const char* pszFolder = nKind == 4 ? "Setting\\" : nKind == 18 ? "FenshiDat\\" : nKind == 19 ? "InitDat\\" : "Default\\";
    CString strPath = strDir + pszFolder;
    CreateDirectoryA(strPath, NULL);
    return strPath;
}

void WriteRunLog(CString strText, int)
{
    static CRITICAL_SECTION* s_pLock = [] {
        CRITICAL_SECTION* p = new CRITICAL_SECTION;
        InitializeCriticalSection(p);
        return p;
    }();
    EnterCriticalSection(s_pLock);
    SYSTEMTIME st;
    GetLocalTime(&st);
    CString strLine;
    strLine.Format("%04d-%02d-%02d %02d:%02d:%02d\t%s\r\n", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                   st.wSecond, (LPCSTR)strText);
    HANDLE h = CreateFileA(GetSysPath(4) + "runlog.dat", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_ALWAYS, 0, NULL);
    if (h != INVALID_HANDLE_VALUE)
    {
        SetFilePointer(h, 0, NULL, FILE_END);
        DWORD n;
        WriteFile(h, (LPCSTR)strLine, strLine.GetLength(), &n, NULL);
        CloseHandle(h);
    }
    LeaveCriticalSection(s_pLock);
}
