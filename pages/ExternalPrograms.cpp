// Outside programs and DLLs.
#include "pages/ExternalPrograms.h"
#include <shellapi.h>
#include <tlhelp32.h>

OutsideDllCallFn g_pfnCallOutsideDll = NULL;

namespace {

const int ALREADY_RUNNING = 33;

BOOL IsFullPath(const CString& strPath)
{
    if (strPath.GetLength() >= 3 && isalpha((unsigned char)strPath[0]) && strPath[1] == ':' &&
        (strPath[2] == '\\' || strPath[2] == '/'))
        return TRUE;
    return strPath.Left(2) == "\\\\";
}

CString ProgramFolder()
{
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    CString strFolder(szExe);
    return strFolder.Left(strFolder.ReverseFind('\\') + 1);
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
    if (dwProcess != pFind->dwProcessId || !::IsWindowVisible(hWnd) || ::GetWindow(hWnd, GW_OWNER) != NULL)
        return TRUE;
    pFind->hFound = hWnd;
    return FALSE;
}

// The running process whose executable's path lies inside the program
// path (both in lower case); 0 when none.
DWORD FindRunningProgram(const CString& strLowerPath)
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
        if (::Module32First(hModules, &module) && module.szExePath[0] != '\0')
        {
            CString strExe(module.szExePath);
            strExe.MakeLower();
            if (strLowerPath.Find(strExe) >= 0)
                dwFound = entry.th32ProcessID;
        }
        ::CloseHandle(hModules);
    }
    ::CloseHandle(hSnapshot);
    return dwFound;
}

} // namespace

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
        // A name without its folder is the program folder's: never looked
        // for along the search path.
        if (!IsFullPath(strPath))
            strPath = ProgramFolder() + strPath;
        return g_pfnCallOutsideDll(strPath, lpszParameters, lpszKind);
    }
    CString strLower = strPath;
    strLower.MakeLower();
    const DWORD dwRunning = FindRunningProgram(strLower);
    if (dwRunning != 0)
    {
        WindowOfProcess find = {dwRunning, NULL};
        ::EnumWindows(FindProcessWindow, (LPARAM)&find);
        if (find.hFound != NULL)
        {
            if (::IsIconic(find.hFound))
                ::ShowWindow(find.hFound, SW_RESTORE);
            ::SetForegroundWindow(find.hFound);
        }
        return ALREADY_RUNNING;
    }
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
