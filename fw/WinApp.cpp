// The application object: start-up, profile settings, message boxes.
#include "fw/WinApp.h"
#include "fw/Wnd.h"
#include "fw/CommandLineInfo.h"
#include "fw/ThreadState.h"
#include "fw/Exception.h"
#include "fw/ProfileFile.h"
#include "fw/afxres.h"
#include <shlwapi.h>
#include <stdlib.h>
#include <vector>

// Drives a GUI program from start to exit and gives it settings storage, printer defaults, help
// and message boxes. Constructing the application object registers it as both g_pApp and the
// current thread object, so it must exist before AfxWinMain runs. AfxWinMain then calls
// AfxWinInit, InitApplication, InitInstance and Run, with AfxWinTerm at the end of each path.
// Profile calls choose their store by m_pszRegistryKey: the registry when it is set, otherwise the
// file named by m_pszProfileName. Prompt texts pass through AfxLoadFrameworkString and
// AfxFormatStrings, and AfxMessageBox hands them to DoMessageBox.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {
CWinApp* g_pApp = NULL;   // the one application object
}

// Returns NULL before the application object is constructed and again after its destructor has
// run.
CWinApp* AFXAPI AfxGetApp()
{
    return g_pApp;
}

LPCTSTR AFXAPI AfxGetAppName()
{
    return g_pApp != NULL ? g_pApp->m_pszAppName : _T("");
}

// ---------------------------------------------------------------------------
// Construction

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    // The name is copied because the destructor frees it. NULL means not chosen yet, and
    // SetCurrentHandles fills it in later.
    m_pszAppName = lpszAppName != NULL ? _strdup(lpszAppName) : NULL;

    // the application is the main thread's CWinThread
    AfxGetModuleThreadState()->m_pCurrentWinThread = this;
    // GetCurrentThread returns a pseudo handle that means the calling thread, so it must not be
    // used from another thread to refer to this one.
    m_hThread = ::GetCurrentThread();
    m_nThreadID = ::GetCurrentThreadId();
    ASSERT(g_pApp == NULL);   // one CWinApp object only
    g_pApp = this;

    m_hInstance = NULL;
    m_lpCmdLine = NULL;
    m_nCmdShow = SW_SHOWNORMAL;
    // These names must start as NULL: SetCurrentHandles fills in only those that are still NULL,
    // so a value set earlier survives start-up.
    m_pszExeName = NULL;
    m_pszHelpFilePath = NULL;
    m_pszProfileName = NULL;
    m_pszRegistryKey = NULL;
    m_eHelpType = afxWinHelp;
    m_pDocManager = NULL;
    m_pRecentFileList = NULL;
    m_pCmdInfo = NULL;
    m_bHelpMode = FALSE;
    m_dwPromptContext = 0;
    m_hDevMode = NULL;
    m_hDevNames = NULL;
    m_nWaitCursorCount = 0;
    m_hcurWaitCursorRestore = NULL;
    m_nNumPreviewPages = 0;
}

CWinApp::~CWinApp()
{
    DeleteDocManager();
    if (m_hDevMode != NULL)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames != NULL)
        ::GlobalFree(m_hDevNames);
    // Each of these strings must come from _strdup or be NULL, since a literal assigned to one of
    // them would break free(). NULL needs no test because free() ignores it.
    free((void*)m_pszAppName);
    free((void*)m_pszRegistryKey);
    free((void*)m_pszExeName);
    free((void*)m_pszHelpFilePath);
    free((void*)m_pszProfileName);

    // The globals are cleared only if they still refer to this object, so destroying it cannot
    // unregister another one.
    if (g_pApp == this)
        g_pApp = NULL;
    AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
    if (pState->m_pCurrentWinThread == this)
        pState->m_pCurrentWinThread = NULL;
    m_hThread = NULL;   // a pseudo handle
}

// Derives the default names from the path of the executable. For C:\Dir\Tool.exe the results are
// Tool, then the title resource or Tool, then C:\Dir\Tool.HLP and Tool.INI. m_hInstance must be
// set first, because it selects the module whose path is read.
void CWinApp::SetCurrentHandles()
{
    TCHAR szBuff[_MAX_PATH + 8];
    DWORD dwRet = ::GetModuleFileName(m_hInstance, szBuff, _MAX_PATH);
    // GetModuleFileName returns the full buffer size when the path is cut off, and then may not
    // terminate it. A length of 40 puts the zero at index 40, a length of 260 puts it at 259, and
    // a failure (0) gives an empty string.
    szBuff[dwRet < _MAX_PATH ? dwRet : _MAX_PATH - 1] = 0;
    // Without an extension this points at the terminating zero, so cutting here and appending
    // later work in both cases.
    LPTSTR lpszExt = ::PathFindExtension(szBuff);
    *lpszExt = 0;   // no extension
    CString strExeName = ::PathFindFileName(szBuff);

    if (m_pszExeName == NULL)
        m_pszExeName = _strdup(strExeName);
    // m_pszExeName must be filled in before this step, which falls back to it.
    if (m_pszAppName == NULL)
    {
        // AFX_IDS_APP_TITLE, else the executable's name
        CString strTitle;
        if (strTitle.LoadString(AFX_IDS_APP_TITLE) && !strTitle.IsEmpty())
            m_pszAppName = _strdup(strTitle);
        else
            m_pszAppName = _strdup(m_pszExeName);
    }
    if (m_pszHelpFilePath == NULL)
    {
        // The 8 extra characters of szBuff leave room for .HLP even after a path of full length
        // without an extension.
        lstrcpy(lpszExt, _T(".HLP"));
        m_pszHelpFilePath = _strdup(szBuff);
        *lpszExt = 0;
    }
    if (m_pszProfileName == NULL)
    {
        CString strIni = strExeName + _T(".INI");
        m_pszProfileName = _strdup(strIni);
    }
}

// ---------------------------------------------------------------------------
// Program start

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    ::SetErrorMode(::SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // GetModuleHandle(NULL) gives the handle of the executable that started the process.
    if (hInstance == NULL)
        hInstance = ::GetModuleHandle(NULL);
    // The handles are set before SetCurrentHandles because that call loads the title from the
    // string resources.
    AfxSetInstanceHandle(hInstance);
    AfxSetResourceHandle(hInstance);

    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        // m_hInstance has to be stored before SetCurrentHandles reads it.
        pApp->m_hInstance = hInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        pApp->SetCurrentHandles();
    }
    AfxInitThread();
    return TRUE;
}

void AFXAPI AfxWinTerm()
{
    AfxTermThread();
}

// Returns -1 when start-up fails before InitInstance, the result of ExitInstance when InitInstance
// returns FALSE, and otherwise the result of Run.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    int nReturnCode = -1;
    CWinThread* pThread = AfxGetThread();
    CWinApp* pApp = AfxGetApp();

    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        goto InitFailure;
    if (pApp != NULL && !pApp->InitApplication())
        goto InitFailure;
    if (pThread == NULL)
        goto InitFailure;

    // FALSE from InitInstance ends the program without entering the message loop. A main window
    // that was already created is destroyed first, and ExitInstance still runs, so its clean-up
    // must cope with a half-finished InitInstance.
    if (!pThread->InitInstance())
    {
        if (pThread->m_pMainWnd != NULL)
            pThread->m_pMainWnd->DestroyWindow();
        nReturnCode = pThread->ExitInstance();
        goto InitFailure;
    }
    nReturnCode = pThread->Run();

// The successful path falls through to this label too, so AfxWinTerm runs once whatever happened
// before.
InitFailure:
    AfxWinTerm();
    return nReturnCode;
}

// ---------------------------------------------------------------------------
// Overridables

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    // Without a main window nothing would be there to close and end the loop. The quit message is
    // posted first, so that the loop finds it and ends with exit code 0.
    if (m_pMainWnd == NULL)
    {
        TRACE("Warning: m_pMainWnd is NULL in CWinApp::Run - quitting application\n");
        AfxPostQuitMessage(0);
    }
    return CWinThread::Run();
}

int CWinApp::ExitInstance()
{
    // ProcessShellCommand leaves m_pCmdInfo set after AppUnregister. The settings are then not
    // saved, which would write entries back just after the program was unregistered.
    if (m_pCmdInfo == NULL || m_pCmdInfo->m_nShellCommand != CCommandLineInfo::AppUnregister)
        SaveStdProfileSettings();
    // When the loop has ended on WM_QUIT, wParam of the last message is the exit code given to
    // PostQuitMessage.
    return (int)AfxGetThreadState()->m_msgCur.wParam;
}

// Idle work is done in two rounds. Count 0 runs the thread's work and the document templates' work
// and returns TRUE to ask for another call; count 1 runs the thread's work again and returns
// FALSE, so idling stops until it is started afresh.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0)
    {
        CWinThread::OnIdle(lCount);
        IdleDocTemplates();
    }
    else if (lCount == 1)
    {
        CWinThread::OnIdle(lCount);
    }
    return lCount < 1;   // more to do while lCount < 1
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return CWinThread::PreTranslateMessage(pMsg);
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    return CWinThread::ProcessWndProcException(e, pMsg);
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    return CWinThread::IsIdleMessage(pMsg);
}

// Wait cursor requests nest by counting. Calls with 1, 1, -1, -1 take the count through 1, 2, 1,
// 0, and the earlier cursor returns only at the last one. Code 0 leaves the count alone and sets
// the wait cursor again while a wait is active.
void CWinApp::DoWaitCursor(int nCode)
{
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0)
    {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        // Only the outermost request saves the previous cursor; a nested one would save the wait
        // cursor itself and restore that at the end.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = hcurPrev;
    }
    else
    {
        m_nWaitCursorCount = 0;   // no underflow
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

void CWinApp::EnableModeless(BOOL)
{
}

void CWinApp::HideApplication()
{
    if (m_pMainWnd != NULL)
    {
        // Owned popups are hidden while their owner is still visible, then the owner itself.
        m_pMainWnd->ShowOwnedPopups(FALSE);
        m_pMainWnd->ShowWindow(SW_HIDE);
    }
}

BOOL CWinApp::RunEmbedded()
{
    return m_pCmdInfo != NULL && m_pCmdInfo->m_bRunEmbedded;
}

BOOL CWinApp::RunAutomated()
{
    return m_pCmdInfo != NULL && m_pCmdInfo->m_bRunAutomated;
}

// ---------------------------------------------------------------------------
// Command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Element 0 is the program itself, so parsing starts at 1. For "/p a.txt" ParseParam receives
    // "p" as a flag and then "a.txt" as a plain, last parameter.
    for (int i = 1; i < __argc; i++)
    {
        LPCTSTR pszParam = __argv[i];
        BOOL bFlag = FALSE;
        BOOL bLast = (i + 1) == __argc;
        if (pszParam[0] == '-' || pszParam[0] == '/')
        {
            bFlag = TRUE;
            // Only one switch character is removed, so "--x" arrives as the flag "-x".
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, bLast);
    }
}

// Carries out the command that ParseCommandLine collected. TRUE means the program should go on to
// run; FALSE means the command failed, or was a print or unregister job that is finished.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    BOOL bResult = TRUE;
    switch (rCmdInfo.m_nShellCommand)
    {
    case CCommandLineInfo::FileNew:
        // The command is routed first so that a handler for ID_FILE_NEW takes precedence;
        // OnFileNew is the fallback when nothing handled it. Success is then judged by whether a
        // main window exists.
        if (!AfxGetApp()->OnCmdMsg(ID_FILE_NEW, 0, NULL, NULL))
            OnFileNew();
        if (m_pMainWnd == NULL)
            bResult = FALSE;
        break;

    case CCommandLineInfo::FileOpen:
        if (!OpenDocumentFile(rCmdInfo.m_strFileName))
            bResult = FALSE;
        break;

    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint:
        // Must come before OpenDocumentFile, so that a window shown with m_nCmdShow while the
        // document opens stays hidden.
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd != NULL)
        {
            // SendMessage returns only after the print command has been handled, so m_pCmdInfo
            // needs to be valid just for this call. It is cleared at once because rCmdInfo belongs
            // to the caller.
            m_pCmdInfo = &rCmdInfo;
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            m_pCmdInfo = NULL;
        }
        bResult = FALSE;
        break;

    case CCommandLineInfo::FileDDE:
        // The original show command is kept here as a plain number, not an address, because the
        // next line overwrites m_nCmdShow.
        m_pCmdInfo = (CCommandLineInfo*)(UINT_PTR)m_nCmdShow;
        m_nCmdShow = SW_HIDE;
        break;

    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        // Stays set after the return so that ExitInstance can see the command; rCmdInfo therefore
        // has to live until then.
        m_pCmdInfo = &rCmdInfo;
        bResult = FALSE;
        break;

    case CCommandLineInfo::FileNothing:
        break;
    }
    return bResult;
}

// ---------------------------------------------------------------------------
// Commands and help

void CWinApp::OnAppExit()
{
    // Asking the window to close, instead of quitting directly, runs its normal WM_CLOSE handling,
    // which can still refuse.
    if (m_pMainWnd != NULL)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != NULL)
        pMainWnd->WinHelp(dwData, nCmd);
}

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != NULL)
        pMainWnd->HtmlHelp(dwData, nCmd);
}

void CWinApp::OnHelp()
{
    // A nonzero context is the topic of the message box now showing, set by DoMessageBox. It goes
    // out with the default command HELP_CONTEXT; otherwise the index opens.
    if (m_dwPromptContext != 0)
        WinHelp(m_dwPromptContext);
    else
        WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpIndex()
{
    WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpFinder()
{
    WinHelp(0, HELP_FINDER);
}

void CWinApp::OnHelpUsing()
{
    WinHelp(0, HELP_HELPONHELP);
}

void CWinApp::OnContextHelp()
{
    // help mode is driven by the frame windows
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLG pd;
    memset(&pd, 0, sizeof(pd));
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
    pd.hDevMode = m_hDevMode;
    pd.hDevNames = m_hDevNames;
    pd.Flags = PD_PRINTSETUP;
    // FALSE is passed because the dialog was given the current handles and may itself have
    // replaced them, so SelectPrinter must not free the old values. When the dialog is cancelled
    // the stored handles stay as they are.
    if (::PrintDlg(&pd))
        SelectPrinter(pd.hDevNames, pd.hDevMode, FALSE);
}

// Fetches the default printer on first use and keeps its handles for later calls. The caller
// receives the same handles, not copies, and must not free them, as they remain with the
// application object.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    if (m_hDevNames == NULL)
    {
        PRINTDLG pd;
        memset(&pd, 0, sizeof(pd));
        pd.lStructSize = sizeof(pd);
        // PD_RETURNDEFAULT fills in the handles without showing a dialog, and requires both to be
        // NULL on entry, which the memset ensures.
        pd.Flags = PD_RETURNDEFAULT;
        if (!::PrintDlg(&pd))
            return FALSE;
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
    }
    pPrintDlg->hDevNames = m_hDevNames;
    pPrintDlg->hDevMode = m_hDevMode;
    return TRUE;
}

// Takes over both handles, which the destructor later frees. Pass bFreeOld as FALSE when the old
// ones are already released or owned elsewhere.
void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    // Selecting the handle already held must do nothing; freeing it first would leave the member
    // pointing at released memory.
    if (m_hDevNames != hDevNames)
    {
        if (m_hDevNames != NULL && bFreeOld)
            ::GlobalFree(m_hDevNames);
        m_hDevNames = (HGLOBAL)hDevNames;
    }
    if (m_hDevMode != hDevMode)
    {
        if (m_hDevMode != NULL && bFreeOld)
            ::GlobalFree(m_hDevMode);
        m_hDevMode = (HGLOBAL)hDevMode;
    }
}

// ---------------------------------------------------------------------------
// Resources

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    // The search uses the group type because a cursor's name belongs to its group resource, from
    // which LoadCursor picks the fitting image. LoadIcon works the same way.
    return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return LoadCursor(MAKEINTRESOURCE(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    // A NULL instance selects the system's predefined cursors, so no resource module is searched.
    return ::LoadCursor(NULL, lpszCursorName);
}

HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const
{
    return ::LoadCursor(NULL, MAKEINTRESOURCE(nIDCursor));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    return ::LoadIcon(NULL, lpszIconName);
}

HICON CWinApp::LoadOEMIcon(UINT nIDIcon) const
{
    return ::LoadIcon(NULL, MAKEINTRESOURCE(nIDIcon));
}

// ---------------------------------------------------------------------------
// Profile settings

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    if (lpszRegistryKey == NULL)
        return;
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = _strdup(lpszRegistryKey);
    // the profile name becomes the application's key name
    free((void*)m_pszProfileName);
    // The application name is copied as it is now, so changing m_pszAppName afterwards does not
    // move the settings.
    m_pszProfileName = _strdup(m_pszAppName != NULL ? m_pszAppName : _T(""));
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

// Opens the application's key, creating the missing levels below Software, even when the caller
// only wants to read. The caller must close the result; NULL means that no registry key is set or
// that a step failed.
HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
        return NULL;
    HKEY hAppKey = NULL;
    HKEY hSoftKey = NULL;
    HKEY hCompanyKey = NULL;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, _T("software"), 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS)
    {
        DWORD dw;
        if (::RegCreateKeyEx(hSoftKey, m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE,
                KEY_WRITE | KEY_READ, NULL, &hCompanyKey, &dw) == ERROR_SUCCESS)
        {
            ::RegCreateKeyEx(hCompanyKey, m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE,
                KEY_WRITE | KEY_READ, NULL, &hAppKey, &dw);
        }
    }
    // The parent keys can be closed here because an open registry key does not depend on the
    // handles used to reach it.
    if (hSoftKey != NULL)
        ::RegCloseKey(hSoftKey);
    if (hCompanyKey != NULL)
        ::RegCloseKey(hCompanyKey);
    return hAppKey;
}

// Opens or creates the section below the application's key. The caller closes the returned key,
// and NULL reports failure.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    HKEY hSectionKey = NULL;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == NULL)
        return NULL;
    DWORD dw;
    ::RegCreateKeyEx(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE,
        KEY_WRITE | KEY_READ, NULL, &hSectionKey, &dw);
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

// Deletes a key with everything below it, children first, since RegDeleteKey refuses a key that
// still has subkeys. The first error stops the work and is returned, and whatever was deleted up
// to then stays deleted.
LONG CWinApp::DelRegTree(HKEY hParentKey, const CString& strKeyName)
{
    HKEY hCurrentKey;
    LONG lResult = ::RegOpenKeyEx(hParentKey, strKeyName, 0, KEY_READ | KEY_WRITE, &hCurrentKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    TCHAR szSubKeyName[256];
    for (;;)
    {
        // The index stays 0 because each pass deletes the key it found and the next one moves up.
        // With subkeys A and B the passes find A, then B, then ERROR_NO_MORE_ITEMS. Counting
        // upwards would skip keys.
        lResult = ::RegEnumKey(hCurrentKey, 0, szSubKeyName, _countof(szSubKeyName));
        if (lResult != ERROR_SUCCESS)
            break;
        lResult = DelRegTree(hCurrentKey, CString(szSubKeyName));
        if (lResult != ERROR_SUCCESS)
            break;
    }
    ::RegCloseKey(hCurrentKey);
    // ERROR_NO_MORE_ITEMS is the normal end of the loop and means that the key is now free of
    // subkeys.
    if (lResult == ERROR_NO_MORE_ITEMS || lResult == ERROR_SUCCESS)
        lResult = ::RegDeleteKey(hParentKey, strKeyName);
    return lResult;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (lpszSection == NULL || lpszEntry == NULL)
        return (UINT)nDefault;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return (UINT)nDefault;
        DWORD dwValue;
        DWORD dwType;
        DWORD dwCount = sizeof(DWORD);
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
        ::RegCloseKey(hSecKey);
        // A value of another type or size counts as absent. A stored -1 comes back as 4294967295
        // and is -1 again once cast to int.
        if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(dwValue))
            return (UINT)dwValue;
        return (UINT)nDefault;
    }
    CProfileFile* pFile = CProfileFile::FromPath(m_pszProfileName);
    if (pFile == NULL)
        return (UINT)nDefault;
    return pFile->GetInt(lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (lpszSection == NULL || lpszEntry == NULL)
        return FALSE;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return FALSE;
        LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_DWORD, (LPBYTE)&nValue, sizeof(nValue));
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    // The longest text, "-2147483648", takes 12 characters with its terminator.
    TCHAR szT[16];
    wsprintf(szT, _T("%d"), nValue);
    return WriteProfileString(lpszSection, lpszEntry, szT);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    // NULL becomes an empty string here, so each later return can hand back lpszDefault without a
    // test.
    if (lpszDefault == NULL)
        lpszDefault = _T("");
    if (lpszSection == NULL || lpszEntry == NULL)
        return lpszDefault;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return lpszDefault;
        CString strValue;
        DWORD dwType = 0, dwCount = 0;
        // The first query passes no buffer and only learns the type and size in bytes. Types other
        // than REG_SZ, such as REG_EXPAND_SZ, lead to the default.
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        if (lResult == ERROR_SUCCESS && dwType == REG_SZ)
        {
            // The registry does not guarantee a terminator. The extra zero byte ends the text
            // anyway: three stored bytes "abc" are read into a buffer of four.
            std::vector<BYTE> buf(dwCount + 1, 0);
            lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, buf.data(), &dwCount);
            strValue = (LPCTSTR)buf.data();
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS && dwType == REG_SZ)
            return strValue;
        return lpszDefault;
    }
    CProfileFile* pFile = CProfileFile::FromPath(m_pszProfileName);
    if (pFile == NULL)
        return lpszDefault;
    return pFile->GetString(lpszSection, lpszEntry, lpszDefault);
}

// Also the way to delete: a NULL entry removes the whole section, and a NULL value removes one
// entry.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (lpszSection == NULL)
        return FALSE;
    if (m_pszRegistryKey != NULL)
    {
        LONG lResult;
        if (lpszEntry == NULL)   // delete the whole section
        {
            HKEY hAppKey = GetAppRegistryKey();
            if (hAppKey == NULL)
                return FALSE;
            // RegDeleteKey removes the section with its values but fails when it has subkeys;
            // DelRegTree is the method for such trees.
            lResult = ::RegDeleteKey(hAppKey, lpszSection);
            ::RegCloseKey(hAppKey);
        }
        else if (lpszValue == NULL)   // delete the entry
        {
            HKEY hSecKey = GetSectionKey(lpszSection);
            if (hSecKey == NULL)
                return FALSE;
            // Deleting an entry that does not exist gives FALSE, as RegDeleteValue reports it as
            // an error.
            lResult = ::RegDeleteValue(hSecKey, lpszEntry);
            ::RegCloseKey(hSecKey);
        }
        else
        {
            HKEY hSecKey = GetSectionKey(lpszSection);
            if (hSecKey == NULL)
                return FALSE;
            // The size is in bytes and includes the terminator, so "abc" is stored as four bytes.
            lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_SZ,
                (LPBYTE)lpszValue, (lstrlen(lpszValue) + 1) * sizeof(TCHAR));
            ::RegCloseKey(hSecKey);
        }
        return lResult == ERROR_SUCCESS;
    }
    // The one writer of the file: it is replaced whole, never rewritten in place.
    CProfileFile* pFile = CProfileFile::FromPath(m_pszProfileName);
    if (pFile == NULL)
        return FALSE;
    return pFile->WriteString(lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    // Both outputs are required. They are reset before any other check, so after a later FALSE the
    // caller sees NULL and 0.
    if (ppData == NULL || pBytes == NULL)
        return FALSE;
    *ppData = NULL;
    *pBytes = 0;
    if (lpszSection == NULL || lpszEntry == NULL)
        return FALSE;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return FALSE;
        DWORD dwType = 0, dwCount = 0;
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        // At least one byte is allocated, so an empty registry value succeeds with a length of 0
        // and a block that the caller still has to delete.
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
        {
            *ppData = new BYTE[dwCount > 0 ? dwCount : 1];
            lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, *ppData, &dwCount);
            *pBytes = dwCount;
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
            return TRUE;
        // Reached with a block when the second query failed, or with NULL when the value was
        // absent or of another type; delete[] accepts both.
        delete[] *ppData;
        *ppData = NULL;
        *pBytes = 0;
        return FALSE;
    }

    // ini file: two letters 'A'..'P' per byte, low nibble first
    CString str = GetProfileString(lpszSection, lpszEntry, NULL);
    int nLen = str.GetLength();
    // An absent entry arrives as an empty string, and an odd length cannot consist of letter
    // pairs.
    if (nLen == 0 || (nLen % 2) != 0)
        return FALSE;
    LPCTSTR psz = str;
    // All letters are checked before anything is allocated, so a rejected text leaves nothing to
    // free.
    for (int i = 0; i < nLen; i++)
    {
        if (psz[i] < 'A' || psz[i] > 'P')
            return FALSE;   // not written by WriteProfileBinary
    }
    *pBytes = (UINT)nLen / 2;
    *ppData = new BYTE[*pBytes];
    // For "KD", K gives 10 as the low half and D gives 3 as the high half, so the byte is 3 * 16 +
    // 10 = 58, or 0x3A.
    for (int i = 0; i < nLen; i += 2)
        (*ppData)[i / 2] = (BYTE)(((psz[i + 1] - 'A') << 4) + (psz[i] - 'A'));
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (lpszSection == NULL || lpszEntry == NULL || (pData == NULL && nBytes != 0))
        return FALSE;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return FALSE;
        LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    std::vector<TCHAR> text((size_t)nBytes * 2 + 1);
    for (UINT i = 0; i < nBytes; i++)
    {
        // The low half goes first, matching GetProfileBinary: 0x3A becomes K (10) and then D (3).
        // Changing the order would make existing files unreadable.
        text[i * 2] = (TCHAR)((pData[i] & 0x0F) + 'A');
        text[i * 2 + 1] = (TCHAR)(((pData[i] >> 4) & 0x0F) + 'A');
    }
    text[(size_t)nBytes * 2] = 0;
    return WriteProfileString(lpszSection, lpszEntry, text.data());
}

// ---------------------------------------------------------------------------
// Message boxes

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    EnableModeless(FALSE);
    HWND hWndTop;
    HWND hWnd = CWnd::GetSafeOwner_(NULL, &hWndTop);
    // the owner stays enabled so that the focus comes back to it
    if (hWnd != hWndTop)
        ::EnableWindow(hWnd, TRUE);

    // The context is saved and put back, so a message box opened while another is showing does not
    // lose the outer one's help topic.
    DWORD dwOldPromptContext = m_dwPromptContext;
    if (nIDPrompt != 0)
        m_dwPromptContext = HID_BASE_PROMPT + nIDPrompt;

    // An icon is added only when the caller chose none: a question mark for yes/no boxes and an
    // exclamation mark for OK boxes. Other types, such as MB_RETRYCANCEL, stay without one.
    if ((nType & MB_ICONMASK) == 0)
    {
        switch (nType & MB_TYPEMASK)
        {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        }
    }

    int nResult = ::MessageBox(hWnd, lpszPrompt, m_pszAppName, nType);

    m_dwPromptContext = dwOldPromptContext;
    // hWndTop is the window reported by GetSafeOwner_; it is enabled again after the box closes so
    // that it can take input.
    if (hWndTop != NULL)
        ::EnableWindow(hWndTop, TRUE);
    EnableModeless(TRUE);
    return nResult;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);

    // Without an application object there is no stored name, so the executable's file name,
    // extension included, becomes the title.
    HWND hWndTop;
    HWND hWnd = CWnd::GetSafeOwner_(NULL, &hWndTop);
    TCHAR szTitle[_MAX_PATH];
    DWORD dw = ::GetModuleFileName(NULL, szTitle, _MAX_PATH);
    szTitle[dw < _MAX_PATH ? dw : _MAX_PATH - 1] = 0;
    int nResult = ::MessageBox(hWnd, lpszText, ::PathFindFileName(szTitle), nType);
    if (hWndTop != NULL)
        ::EnableWindow(hWndTop, TRUE);
    return nResult;
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString string = AfxLoadFrameworkString(nIDPrompt);
    // The default of -1 means that the prompt's own number also selects its help topic.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(string, nType, nIDHelp);
}

// ---------------------------------------------------------------------------
// Framework strings

namespace {

struct FRAMEWORK_STRING
{
    UINT nID;
    LPCSTR lpsz;
};

// Built-in texts for programs that lack these string resources. The %1 and %2 marks are filled in
// by AfxFormatStrings, so a replacement text should keep the same marks.
const FRAMEWORK_STRING s_frameworkStrings[] = {
    { AFX_IDS_OPENFILE, "打开" },
    { AFX_IDS_SAVEFILE, "另存为" },
    { AFX_IDS_ALLFILTER, "所有文件 (*.*)" },
    { AFX_IDS_UNTITLED, "无标题" },
    { AFX_IDP_INVALID_FILENAME, "无效文件名。" },
    { AFX_IDP_FAILED_TO_OPEN_DOC, "打开文档失败。" },
    { AFX_IDP_FAILED_TO_SAVE_DOC, "保存文档失败。" },
    { AFX_IDP_ASK_TO_SAVE, "保存更改到 %1?" },
    { AFX_IDP_FAILED_TO_CREATE_DOC, "建立空文档失败。" },
    { AFX_IDP_INTERNAL_FAILURE, "内部应用程序出错。" },
    { AFX_IDP_COMMAND_FAILURE, "命令失败。" },
    { AFX_IDP_FAILED_MEMORY_ALLOC, "内存不足，无法完成操作。" },
    { AFX_IDP_PARSE_INT, "请输入一个整数。" },
    { AFX_IDP_PARSE_REAL, "请输入一个数字。" },
    { AFX_IDP_PARSE_INT_RANGE, "请输入一个在 %1 和 %2 之间的整数。" },
    { AFX_IDP_PARSE_REAL_RANGE, "请输入一个在 %1 和 %2 之间的数字。" },
    { AFX_IDP_PARSE_STRING_SIZE, "在此字段中输入的字符数不能超过 %1 个。" },
    { AFX_IDP_PARSE_RADIO_BUTTON, "请选择一个按钮。" },
    { AFX_IDP_PARSE_BYTE, "请输入一个在 0 和 255 之间的整数。" },
    { AFX_IDP_PARSE_UINT, "请输入一个正整数。" },
    { AFX_IDP_PARSE_DATETIME, "请输入日期和/或时间。" },
    { AFX_IDP_PARSE_CURRENCY, "请输入货币值。" },
};

} // namespace

CString AFXAPI AfxLoadFrameworkString(UINT nID)
{
    CString str;
    // A resource of the program wins over the built-in text; an empty one counts as missing.
    if (str.LoadString(nID) && !str.IsEmpty())
        return str;
    for (const FRAMEWORK_STRING& s : s_frameworkStrings)
    {
        if (s.nID == nID)
            return CString(s.lpsz);
    }
    // A number found in neither place gives an empty string.
    return str;
}

void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString)
{
    // The result is built separately and assigned last, so rString may also supply the format or
    // one of the arguments.
    CString strResult;
    for (LPCTSTR pch = lpszFormat; *pch != 0;)
    {
        // Only a percent sign followed by a digit or capital letter is a placeholder. There is no
        // escape: in "%%1" the first sign is copied and "%1" is still replaced.
        if (*pch == '%' && ((pch[1] >= '0' && pch[1] <= '9') || (pch[1] >= 'A' && pch[1] <= 'Z')))
        {
            // Digits 1 to 9 give indexes 0 to 8 and letters continue from 9, so %3 is index 2 and
            // %C is index 11. %0 gives -1.
            int i = pch[1] > '9' ? 9 + (pch[1] - 'A') : pch[1] - '1';
            pch += 2;
            // An index outside the array shows as a question mark, while a NULL argument inserts
            // nothing.
            if (i < 0 || i >= nString)
                strResult += _T('?');
            else if (rglpsz[i] != NULL)
                strResult += rglpsz[i];
        }
        else
        {
            // Both bytes of a double-byte character are copied together, so the second is never
            // examined as the start of a placeholder. The test for zero keeps a lone lead byte at
            // the end from running past the terminator.
            if (::IsDBCSLeadByte((BYTE)*pch) && pch[1] != 0)
                strResult += *pch++;
            strResult += *pch++;
        }
    }
    rString = strResult;
}

void AFXAPI AfxFormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString)
{
    CString strFormat = AfxLoadFrameworkString(nIDS);
    AfxFormatStrings(rString, strFormat, rglpsz, nString);
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    // The address of the single parameter serves as an array of one string.
    AfxFormatStrings(rString, nIDS, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    LPCTSTR rglpsz[2] = { lpsz1, lpsz2 };
    AfxFormatStrings(rString, nIDS, rglpsz, 2);
}

// The framework's WinMain (AppModule.cpp) comes with the application
// object unless the program has its own.
extern "C" int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);
// Taking the address creates a reference to WinMain that the linker must resolve, and the used
// attribute keeps this otherwise unreferenced pointer from being dropped.
__attribute__((used)) static int (WINAPI* const s_pfnWinMain)(HINSTANCE, HINSTANCE, LPSTR, int) = &WinMain;
