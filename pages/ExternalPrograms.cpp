// Outside programs and DLLs.
#include "pages/ExternalPrograms.h"
#include "pages/InfoLinkTarget.h"
#include <shellapi.h>
#include <tlhelp32.h>

OutsideDllCallFn g_pfnCallOutsideDll = NULL;

namespace {

const int ALREADY_RUNNING = 33;

CString ProgramFolder()
{
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    CString strFolder(szExe);
    return strFolder.Left(strFolder.ReverseFind('\\') + 1);
}

CString FullPathOf(const CString& strPath)
{
    char szFull[MAX_PATH * 2] = "";
    LPSTR lpszName = NULL;
    const DWORD dwLength = ::GetFullPathNameA(strPath, sizeof(szFull), szFull, &lpszName);
    if (dwLength == 0 || dwLength >= sizeof(szFull))
        return CString();
    return CString(szFull);
}

CString FolderOf(const CString& strPath)
{
    return strPath.Left(strPath.ReverseFind('\\') + 1);
}

BOOL FileExists(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesA(strPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

struct WindowOfProcess
{
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindProcessWindow(HWND hWnd, LPARAM lParam)
{
    WindowOfProcess* pFind = (WindowOfProcess*)lParam;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != pFind->dwProcessId || ::GetParent(hWnd) != NULL || !::IsWindowVisible(hWnd))
        return TRUE;
    char szTitle[1024] = "";
    if (::GetWindowTextA(hWnd, szTitle, sizeof(szTitle)) <= 0)
        return TRUE;
    pFind->hFound = hWnd;
    return FALSE;
}

// The running process whose executable is the program (whole paths
// compared without letter case); 0 when none.
DWORD FindRunningProgram(const CString& strProgram)
{
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD dwFound = 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Process32First(hSnapshot, &entry); bMore && dwFound == 0;
         bMore = ::Process32Next(hSnapshot, &entry))
    {
        // The process's first module is its executable.
        HANDLE hModules = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, entry.th32ProcessID);
        if (hModules == INVALID_HANDLE_VALUE)
            continue;
        MODULEENTRY32 module;
        module.dwSize = sizeof(module);
        if (::Module32First(hModules, &module) && IsSameProgramFile(module.szExePath, strProgram))
            dwFound = entry.th32ProcessID;
        ::CloseHandle(hModules);
    }
    ::CloseHandle(hSnapshot);
    return dwFound;
}

} // namespace

CString ResolveOutsideDllPath(LPCSTR lpszPath)
{
    CString strPath(lpszPath != NULL ? lpszPath : "");
    strPath.Trim();
    strPath.Replace('/', '\\');
    if (strPath.IsEmpty())
        return CString();
    const CString strFolder = ProgramFolder();
    const CString strExtern = strFolder + "ExternDll\\";
    CString strFull;
    if (strPath.Find('\\') < 0 && strPath.Find(':') < 0)
    {
        // A bare name: the program folder's, else ExternDll's; never looked
        // for along the search path.
        strFull = FullPathOf(strFolder + strPath);
        if (!FileExists(strFull) && FileExists(FullPathOf(strExtern + strPath)))
            strFull = FullPathOf(strExtern + strPath);
    }
    else
    {
        const BOOL bFull = (strPath.GetLength() >= 3 && strPath[1] == ':' && strPath[2] == '\\') ||
                           strPath.Left(2) == "\\\\";
        if (!bFull && strPath.Find(':') >= 0)
            return CString();
        strFull = FullPathOf(bFull ? strPath : strFolder + strPath);
    }
    // Also no name the system would read as "." or ".." later.
    if (strFull.IsEmpty() || HasDottedName(strFull) || !IsPathInsideFolder(strFolder, strFull))
        return CString();
    if (FolderOf(strFull).CompareNoCase(strFolder) == 0)
        return strFull;
    const CString strFullExtern = FullPathOf(strExtern);
    if (strFull.GetLength() > strFullExtern.GetLength() &&
        strFull.Left(strFullExtern.GetLength()).CompareNoCase(strFullExtern) == 0)
        return strFull;
    return CString();
}

BOOL IsSameProgramFile(LPCSTR lpszRunning, LPCSTR lpszProgram)
{
    if (lpszRunning == NULL || lpszProgram == NULL || *lpszRunning == '\0' || *lpszProgram == '\0')
        return FALSE;
    CString strRunning(lpszRunning);
    CString strProgram(lpszProgram);
    strRunning.Replace('/', '\\');
    strProgram.Replace('/', '\\');
    strProgram.Trim();
    // A program named without a folder matches by its file name alone.
    if (strProgram.Find('\\') < 0)
        return strRunning.Mid(strRunning.ReverseFind('\\') + 1).CompareNoCase(strProgram) == 0;
    const CString strFullRunning = FullPathOf(strRunning);
    const CString strFullProgram = FullPathOf(strProgram);
    return !strFullRunning.IsEmpty() && strFullRunning.CompareNoCase(strFullProgram) == 0;
}

BOOL ActivateProcessWindow(DWORD dwProcessId)
{
    WindowOfProcess find = {dwProcessId, NULL};
    ::EnumWindows(FindProcessWindow, (LPARAM)&find);
    if (find.hFound == NULL)
        return FALSE;
    if (::IsIconic(find.hFound))
        ::ShowWindow(find.hFound, SW_RESTORE);
    ::SetForegroundWindow(find.hFound);
    ::SetActiveWindow(find.hFound);
    ::SetFocus(find.hFound);
    return TRUE;
}

int RunExternalProgram(LPCSTR lpszPath, LPCSTR lpszParameters, LPCSTR lpszDirectory, LPCSTR lpszKind)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return 0;
    CString strPath(lpszPath);
    strPath.TrimLeft(" ");
    if (strPath.IsEmpty())
        return 0;
    const int nDot = strPath.ReverseFind('.');
    const CString strExtension = nDot >= 0 ? strPath.Mid(nDot + 1) : CString();
    if (strExtension.CompareNoCase("dll") == 0)
    {
        if (lpszParameters == NULL || lpszKind == NULL || g_pfnCallOutsideDll == NULL)
            return 0;
        const CString strDll = ResolveOutsideDllPath(strPath);
        if (strDll.IsEmpty())
            return 0;
        return g_pfnCallOutsideDll(strDll, lpszParameters, lpszKind);
    }
    const DWORD dwRunning = FindRunningProgram(strPath);
    if (dwRunning != 0 && ActivateProcessWindow(dwRunning))
        return ALREADY_RUNNING;
    LPCSTR lpszRunParameters = lpszParameters;
    if (lpszRunParameters != NULL && strcmp(lpszRunParameters, "无") == 0)
        lpszRunParameters = NULL;
    CWnd* pMain = AfxGetMainWnd();
    return (int)(INT_PTR)::ShellExecuteA(pMain != NULL ? pMain->m_hWnd : NULL, "open", strPath, lpszRunParameters,
                                         lpszDirectory, SW_SHOWNORMAL);
}

BOOL IsOpenableLink(LPCSTR lpszTarget)
{
    if (lpszTarget == NULL)
        return FALSE;
    CString strTarget(lpszTarget);
    strTarget.Trim();
    if (strTarget.IsEmpty())
        return FALSE;
    CString strLower = strTarget;
    strLower.MakeLower();
    if (strLower.Left(7) == "http://" || strLower.Left(8) == "https://")
        return strTarget.GetLength() > (strLower[4] == 's' ? 8 : 7);
    const DWORD dwAttributes = ::GetFileAttributesA(strTarget);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

CString LinkTarget(UINT nID)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return CString();
    CString strKey;
    strKey.Format("%u", nID);
    CString strTarget = pApp->GetProfileString("system", strKey, "");
    strTarget.Trim();
    return strTarget;
}

} // namespace

BOOL IsLinkCommand(UINT nID)
{
    return nID >= 28795 && nID <= 28825;
}

void RunLinkCommand(UINT nID)
{
    const CString strTarget = LinkTarget(nID);
    if (!IsOpenableLink(strTarget))
        return;
    CWnd* pMain = AfxGetMainWnd();
    ::ShellExecuteA(pMain != NULL ? pMain->m_hWnd : NULL, "open", strTarget, NULL, NULL, SW_SHOWNORMAL);
}

void UpdateLinkCommand(CCmdUI* pCmdUI)
{
    // Toolbar buttons are asked on every idle pass: the profile and the
    // file are looked at only for a menu that opens.
    if (pCmdUI->m_pMenu == NULL)
    {
        pCmdUI->Enable(TRUE);
        return;
    }
    pCmdUI->Enable(IsOpenableLink(LinkTarget(pCmdUI->m_nID)));
}
