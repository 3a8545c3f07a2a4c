// Outside programs and DLLs.
#include "pages/ExternalPrograms.h"
#include "pages/InfoLinkTarget.h"
#include "base/OutDataBuffer.h"
#include "base/OutDataDll.h"
#include "base/ProgramLauncher.h"
#include "base/ProcessList.h"
#include <map>
#include <string>
#include <new>
#include <shellapi.h>
#include <stdlib.h>

namespace {

const int ALREADY_RUNNING = 33;
// A start the shell reported without an instance value.
const int SHELL_STARTED = 42;

// The processes RunExternalProgram started, by the path in upper case. Each
// keeps its process handle open: while it is held the system gives the
// process's id to no other process, so an ended program is never taken for
// a later process that got its id.
struct StartedProcesses
{
    std::map<std::string, HANDLE> handles;
    ~StartedProcesses()
    {
        for (const auto& started : handles)
            ::CloseHandle(started.second);
    }
};

std::map<std::string, HANDLE>& StartedPrograms()
{
    static StartedProcesses s_started;
    return s_started.handles;
}

std::string StartedKey(LPCSTR lpszPath)
{
    CString strKey(lpszPath != NULL ? lpszPath : "");
    strKey.Trim();
    strKey.MakeUpper();
    return std::string((LPCSTR)strKey);
}

// The id of a process handle (GetProcessId where the system has it).
DWORD ProcessIdOf(HANDLE hProcess)
{
    typedef DWORD(WINAPI * ProcessIdFn)(HANDLE);
    static const ProcessIdFn s_pfnProcessId = reinterpret_cast<ProcessIdFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetProcessId")));
    return s_pfnProcessId != NULL && hProcess != NULL ? s_pfnProcessId(hProcess) : 0;
}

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

// The loaders of the outside DLLs by full path (without letter case), each
// loaded on first use and kept until the program ends.
class OutsideDllLoaders
{
public:
    ~OutsideDllLoaders()
    {
        for (POSITION pos = m_loaders.GetStartPosition(); pos != NULL;)
        {
            CString strPath;
            void* pLoader = NULL;
            m_loaders.GetNextAssoc(pos, strPath, pLoader);
            delete static_cast<COutDataDll*>(pLoader);
        }
    }
    COutDataDll* Of(const CString& strFullPath)
    {
        CString strKey = strFullPath;
        strKey.MakeLower();
        void* pLoader = NULL;
        if (!m_loaders.Lookup(strKey, pLoader))
        {
            pLoader = new (std::nothrow) COutDataDll(strFullPath);
            if (pLoader == NULL)
                return NULL;
            m_loaders.SetAt(strKey, pLoader);
        }
        return static_cast<COutDataDll*>(pLoader);
    }

private:
    CMapStringToPtr m_loaders;
};

// The DLL's GetOutData with the parameters as the buffer's input text, the
// call's record and the kind text as a number; 0 when the DLL or its export
// is missing.
int CallOutsideDll(LPCSTR lpszFullPath, LPCSTR lpszParameters, LPCSTR lpszKind)
{
    static OutsideDllLoaders s_loaders;
    COutDataDll* pDll = s_loaders.Of(lpszFullPath);
    if (pDll == NULL || !pDll->IsLoaded())
        return 0;
    COutDataBuffer buffer;
    if (!buffer.SetText(lpszParameters))
        return 0;
    OutsideDllCall call = {lpszFullPath, lpszParameters, lpszKind};
    const int nResult = pDll->GetOutData(&buffer, &call, (int)atol(lpszKind));
    buffer.Free();
    return nResult;
}

} // namespace

OutsideDllCallFn g_pfnCallOutsideDll = &CallOutsideDll;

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
    const DWORD dwStarted = FindStartedProgram(strPath);
    if (dwStarted != 0 && CProgramLauncher::ActivateProcessWindow(dwStarted))
        return ALREADY_RUNNING;
    const DWORD dwRunning = CProgramLauncher::FindRunningProgram(strPath);
    if (dwRunning != 0 && dwRunning != dwStarted && CProgramLauncher::ActivateProcessWindow(dwRunning))
        return ALREADY_RUNNING;
    LPCSTR lpszRunParameters = lpszParameters;
    if (lpszRunParameters != NULL && strcmp(lpszRunParameters, "无") == 0)
        lpszRunParameters = NULL;
    CWnd* pMain = AfxGetMainWnd();
    SHELLEXECUTEINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    // As ShellExecute: a path the shell cannot open (no program for the
    // document's type, a missing file) gives its error value, never a box
    // of the system's that waits in the caller's thread.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = pMain != NULL ? pMain->m_hWnd : NULL;
    info.lpVerb = "open";
    info.lpFile = strPath;
    info.lpParameters = lpszRunParameters;
    info.lpDirectory = lpszDirectory;
    info.nShow = SW_SHOWNORMAL;
    const BOOL bStarted = ::ShellExecuteExA(&info);
    if (info.hProcess != NULL)
    {
        HANDLE& hKept = StartedPrograms()[StartedKey(strPath)];
        if (hKept != NULL)
            ::CloseHandle(hKept);
        hKept = info.hProcess;
    }
    // The shell's result: above 32 when it started the program.
    const int nResult = (int)(INT_PTR)info.hInstApp;
    if (!bStarted)
        return nResult > 32 ? SE_ERR_NOASSOC : nResult;
    return nResult > 32 ? nResult : SHELL_STARTED;
}

DWORD FindStartedProgram(LPCSTR lpszPath)
{
    std::map<std::string, HANDLE>& started = StartedPrograms();
    const auto it = started.find(StartedKey(lpszPath));
    if (it == started.end())
        return 0;
    const DWORD dwProcessId = ProcessIdOf(it->second);
    if (dwProcessId != 0 && ::WaitForSingleObject(it->second, 0) == WAIT_TIMEOUT)
        return dwProcessId;
    // Ended since: its handle let go, so its id may come back for another
    // process.
    ::CloseHandle(it->second);
    started.erase(it);
    return 0;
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
