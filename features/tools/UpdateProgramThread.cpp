#include "features/tools/UpdateProgramThread.h"
#include "features/tools/UpdateVersionText.h"
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include "info/browser/InfoPageFetch.h"
#include "pages/UpdateCheckState.h"
#include "fw/MoveInPlace.h"
#include <wininet.h>

namespace {

enum
{
    IDS_LOCAL_VERSION = 136,
    OPTION_ASK_BEFORE_EXIT = 26211,
    TEXT_BUFFER = 260,
};

// No address unless the settings name one: the check is off until configured.
const char DEFAULT_VERSION_URL[] = "";
const char VERSION_MARKER[] = "#LocVersion#";

// 0: no check; 1: one runs; 2: one runs and another waits for it.
volatile LONG s_lState = 0;
HWND s_hMainWnd = NULL;
HINSTANCE s_hInstance = NULL;

CString SettingFile(LPCSTR lpszName)
{
    return GetSysPath(SYSPATH_SETTING) + lpszName;
}

// The program's folder with its backslash and its file name.
void ProgramPath(CString& strFolder, CString& strFile)
{
    char szPath[MAX_PATH] = "";
    const DWORD dwLength = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    szPath[dwLength < MAX_PATH ? dwLength : MAX_PATH - 1] = '\0';
    CString strPath = szPath;
    const int nSlash = strPath.ReverseFind('\\');
    strFolder = strPath.Left(nSlash + 1);
    strFile = strPath.Mid(nSlash + 1);
}

// The text replaces the file through a file beside it, so that the file
// always holds one whole answer.
BOOL ReplaceFileWith(const CString& strPath, const CString& strText)
{
    const CString strTemp = strPath + ".part";
    HANDLE hFile = ::CreateFileA(strTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    const BOOL bWritten = ::WriteFile(hFile, (LPCSTR)strText, (DWORD)strText.GetLength(), &dwWritten, NULL) &&
                          dwWritten == (DWORD)strText.GetLength();
    ::CloseHandle(hFile);
    if (bWritten && AfxMoveFileInPlace(strTemp, strPath))
        return TRUE;
    ::DeleteFileA(strTemp);
    return FALSE;
}

// Starts the program of the program folder by its full path, quoted, with
// the parameters; the working folder when given. A failure is not shown.
void StartProgram(const CString& strPath, LPCSTR lpszParameters, LPCSTR lpszFolder, WORD wShow)
{
    CString strCommand = "\"" + strPath + "\"";
    if (lpszParameters != NULL && *lpszParameters != '\0')
        strCommand += CString(" ") + lpszParameters;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = wShow;
    PROCESS_INFORMATION process = {};
    if (::CreateProcessA(strPath, strCommand.GetBuffer(), NULL, NULL, FALSE, 0, NULL, lpszFolder, &startup, &process))
    {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    strCommand.ReleaseBuffer();
}

HWND MainWindow()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->m_pMainWnd != NULL ? pApp->m_pMainWnd->GetSafeHwnd() : NULL;
}

int Ask(LPCSTR lpszText, UINT nType)
{
    LPCSTR lpszTitle = AfxGetAppName();
    return ::MessageBoxA(MainWindow(), lpszText, lpszTitle != NULL ? lpszTitle : "", nType);
}

// The newer version accepted: the updater starts and the program closes
// without asking.
void HandOverToUpdater(const CString& strLocalVersion)
{
    CString strFolder, strFile;
    ProgramPath(strFolder, strFile);
    StartProgram(strFolder + "AutoUpdate.exe", "/" + strFile + "/" + strLocalVersion, NULL, SW_SHOWNA);
    SysOptionItem* pAsk = GetDisplaySettings()->GetSysOption(OPTION_ASK_BEFORE_EXIT);
    if (pAsk != NULL)
        pAsk->m_strText = "0";
    const HWND hMain = MainWindow();
    if (hMain != NULL)
        ::PostMessageA(hMain, WM_COMMAND, ID_APP_EXIT, 0);
}

// One check; whether the program is closing for the updater.
BOOL RunUpdateCheck()
{
    CString strLocalVersion;
    if (!strLocalVersion.LoadString(IDS_LOCAL_VERSION))
        strLocalVersion.Empty();

    char szUrl[TEXT_BUFFER] = "";
    ::GetPrivateProfileStringA("VersionInfo", "VerURL", DEFAULT_VERSION_URL, szUrl, sizeof(szUrl),
                               SettingFile("FilterMenu.cfg"));
    CString strUrl = szUrl;
    strUrl.Replace(VERSION_MARKER, strLocalVersion);
    if (strUrl.IsEmpty())
        return FALSE;

    // The reading asks the server itself, never a cached copy.
    ::DeleteUrlCacheEntryA(strUrl);
    CString strAnswer;
    const CString strConfig = SettingFile("UpdateConfig.ini");
    if (!FetchInfoPageText(strUrl, strAnswer) || !ReplaceFileWith(strConfig, strAnswer))
        return FALSE;

    char szServerVersion[TEXT_BUFFER] = "";
    ::GetPrivateProfileStringA("UPDATE", "Version", "", szServerVersion, sizeof(szServerVersion), strConfig);
    if (IsNewerVersionText(strLocalVersion, szServerVersion))
    {
        if (Ask("发现新的客户端版本，是否立即更新？", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return FALSE;
        HandOverToUpdater(strLocalVersion);
        return TRUE;
    }
    if (MarkUpdateCheckDone())
    {
        Ask("当前版本是最新版本！", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    char szFiles[TEXT_BUFFER] = "";
    if (::GetPrivateProfileSectionA("FileConfig", szFiles, sizeof(szFiles), strConfig) > 0)
    {
        CString strFolder, strFile;
        ProgramPath(strFolder, strFile);
        const CString strWorking = strFolder.Left(strFolder.GetLength() - 1);
        StartProgram(strFolder + "ConfigUpdate.exe", NULL, strWorking, SW_SHOWNORMAL);
    }
    return FALSE;
}

} // namespace

IMPLEMENT_DYNCREATE(CUpdateProgramThread, CWinThread)

BEGIN_MESSAGE_MAP(CUpdateProgramThread, CWinThread)
END_MESSAGE_MAP()

CUpdateProgramThread::CUpdateProgramThread()
{
}

BOOL CUpdateProgramThread::InitInstance()
{
    for (;;)
    {
        if (RunUpdateCheck())
        {
            // The program closes: a check asked for meanwhile is dropped.
            ::InterlockedExchange(&s_lState, 0);
            return FALSE;
        }
        if (::InterlockedCompareExchange(&s_lState, 1, 2) == 2)
            continue;
        if (::InterlockedCompareExchange(&s_lState, 0, 1) == 1)
            return FALSE;
    }
}

int CUpdateProgramThread::ExitInstance()
{
    return CWinThread::ExitInstance();
}

void StartUpdateCheck()
{
    if (s_hMainWnd == NULL)
    {
        CWnd* pMain = AfxGetMainWnd();
        s_hMainWnd = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
        s_hInstance = AfxGetInstanceHandle();
    }
    for (;;)
    {
        if (::InterlockedCompareExchange(&s_lState, 1, 0) == 0)
            break;
        // A check runs: one more after it (one waiting is enough).
        if (::InterlockedCompareExchange(&s_lState, 2, 1) == 1 || s_lState == 2)
            return;
    }
    if (AfxBeginThread(RUNTIME_CLASS(CUpdateProgramThread), THREAD_PRIORITY_HIGHEST, 0, 0, NULL) == NULL)
        ::InterlockedExchange(&s_lState, 0);
}

BOOL IsUpdateCheckRunning()
{
    return ::InterlockedCompareExchange(&s_lState, 0, 0) != 0;
}

HWND GetUpdateMainWindow()
{
    return s_hMainWnd;
}

HINSTANCE GetUpdateInstance()
{
    return s_hInstance;
}
