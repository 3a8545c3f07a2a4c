// Running the downloaded setup program.
#include "pages/DownloadedSetup.h"
#include "pages/KqChildFrameNotify.h"
#include "base/FileSha256.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "fw/afxres.h"
#include <shellapi.h>

namespace {

// ReverseFind gives -1 when the path holds no backslash, so Mid then starts at 0 and returns the
// whole text.
CString OwnFileName()
{
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    CString strExe(szExe);
    return strExe.Mid(strExe.ReverseFind('\\') + 1);
}

// Returns FALSE so that a failing step can leave with one statement. The reason in brackets
// reaches only the run log; the prompt, whose hook may be null, shows the fixed text.
BOOL Refuse(const CString& strWhy)
{
    if (g_pfnShowNoticePrompt != NULL)
        g_pfnShowNoticePrompt(SETUP_REFUSED_TEXT);
    WriteRunLog(CString(SETUP_REFUSED_TEXT) + strWhy);
    return FALSE;
}

} // namespace

BOOL RunDownloadedSetup(HWND hFrame, LPCSTR lpszDeclaredDigest)
{
    const CString strFolder = GetAppDir();
    const CString strSetup = strFolder + "Setup.EXE";
    BYTE declared[32];
    if (!ParseSha256Text(lpszDeclaredDigest, declared))
        return Refuse("(没有校验码)");
    // Held open, writers shut out, from the check until the program runs.
    HANDLE hFile = ::CreateFileA(strSetup, GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, NULL,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return Refuse("(文件不存在)");
    BYTE actual[32];
    // The digests are compared only after hashing succeeded, since actual is not initialised
    // before that.
    if (!Sha256OfOpenFile(hFile, actual) || memcmp(actual, declared, sizeof(actual)) != 0)
    {
        ::CloseHandle(hFile);
        return Refuse("(校验码不符)");
    }
    SYSTEMTIME now;
    ::GetSystemTime(&now);
    FILETIME ftNow;
    // Uses the handle already open, which is why it was opened with FILE_WRITE_ATTRIBUTES. A
    // failure here does not stop the start.
    if (::SystemTimeToFileTime(&now, &ftNow))
        ::SetFileTime(hFile, NULL, NULL, &ftNow);
    const CString strParameters = "/" + OwnFileName();
    const INT_PTR nResult = (INT_PTR)::ShellExecuteA(hFrame, "open", strSetup, strParameters, strFolder,
                                                     SW_SHOWNORMAL);
    ::CloseHandle(hFile);
    if (nResult <= 32)
        return Refuse("(无法启动)");
    // Posted rather than sent, so this function returns before the frame handles the exit command.
    if (hFrame != NULL)
        ::PostMessageA(hFrame, WM_COMMAND, ID_APP_EXIT, 0);
    return TRUE;
}
