// The application object of Torqu.exe.
#include "base/SettingSchemes.h"
#include "app/VelmoranApp.h"
#include "app/InfoAdvanceFrame.h"
#include "info/advanced/InfoAdvanceViewBase.h"
#include "app/AgreementFile.h"
#include "app/ChildFrame.h"
#include "app/ChildFrameSplit.h"
#include "app/DlgAgreement.h"
#include "app/MainFrame.h"
#include "app/MainWindowInfo.h"
#include "app/ProcessExit.h"
#include "app/Resource.h"
#include "app/VelmoranDoc.h"
#include "base/CrashReport.h"
#include "base/LeftoverFiles.h"
#include "chart/painter/CostDistribution.h"
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"
#include "pages/TabBarUpdateLock.h"
#include "base/PsapiLoader.h"
#include "base/SysPath.h"
#include "market/CommPaths.h"
#include "market/ServerSettingsSync.h"
#include "controls/VerInfoDlg.h"
#include "app/DlgDailyTip.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageDefine.h"
#include "pages/PageViewClasses.h"
#include "fw/afxres.h"
#include "pages/InfoCommandHooks.h"
#include "fw/afxrich.h"
#include "fw/afxsock.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CVelmoranApp, CKqControlApp)
    ON_COMMAND(ID_VIEW_AGREEMENT, OnViewAgreement)
    ON_COMMAND(ID_NEW_QUOTE_WINDOW, OnNewQuoteWindow)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_TIP_OF_THE_DAY, OnTipOfTheDay)
END_MESSAGE_MAP()

// The framework's one application object: built by the program's start-up
// in its place of the order (ProgramStartup.cpp), destroyed at the run-time
// exit.
CVelmoranApp* GetVelmoranApp()
{
    static CVelmoranApp s_app;
    return &s_app;
}

namespace {

// The page templates: page type and view class name; the blank split
// page has a frame of its own.
struct PageTemplateRow
{
    long nPageType;
    const char* pszViewClass;
};

const long NEW_SPLIT_PAGE = 28497;

const PageTemplateRow s_aTemplates[] = {
    { 26043, "CKqSplitViewBase" },     { 28497, "CViewNewSplit" },     { -1, "CViewQuote" },
    { 29856, "CViewMulti" },           { 26201, "CViewReport" },       { 30121, "CKqHtmlView" },
    { 28491, "CViewInfo" },            { 28691, "CViewInfo" },         { 26040, "CViewSpecial" },
    { 26023, "CViewDetail" },          { 26024, "CViewReportAnalysis" }, { 26025, "CViewFinanceAnalysis" },
    { 26041, "CViewSearch" },          { 28791, "CFLHomeView" },       { 28496, "CInfoTreeDisp" },
    { 30649, "CKqGraphicFinanceView" }, { 29899, "CViewCompare" },
};

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pInfo)
{
    if (WriteCrashReport(pInfo, CRASH_LOCATION_ENTRY, TRUE, 1) == 1)
        ::TerminateProcess(::GetCurrentProcess(), 0);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

CVelmoranApp::CVelmoranApp() : m_pQuoteTemplate(NULL), m_pReserved(NULL), m_bAgreed(0), m_nReserved(0) {}

CVelmoranApp::~CVelmoranApp() {}

BOOL CVelmoranApp::InitApplication()
{
    ::SetUnhandledExceptionFilter(CrashFilter);
    return CKqControlApp::InitApplication();
}

CString CVelmoranApp::GetIniPath()
{
    return GetCommIniPath();
}

BOOL CVelmoranApp::InitInstance()
{
    m_bAgreed = 0;
    OnAgreement();
    if (m_bAgreed == 0)
        ::TerminateProcess(::GetCurrentProcess(), 0);
    AfxSocketInit();
    AfxInitRichEdit2();
    ForceExit(0);
    InitAppDir();
    // What a save cut short by a kill left behind goes before anything
    // reads these folders (the copy that was saving has ended): first the
    // changes that were decided are finished (the settings of a login, the
    // index strip, a settings package unpacked into its folder), since they
    // need their temporary files; then the other temporary files go.
    const CString strIndexStrip = GetSysPath(SYSPATH_USERDEFINEINDEX);
    const CString strIndexFolder = strIndexStrip.Left(strIndexStrip.ReverseFind('\\') + 1);
    FinishJournals(strIndexFolder);
    for (int nKind : {SYSPATH_SETTING, SYSPATH_SELFDIR, SYSPATH_KEYBOARD, SYSPATH_BLOCK, SYSPATH_SPLITDIR,
                      SYSPATH_SPLITRESTOREDIR, SYSPATH_SPLITSETTING, SYSPATH_SELFBLOCK, SYSPATH_FACE})
        FinishJournals(GetSysPath(nKind));
    for (int nKind : {SYSPATH_SETTING, SYSPATH_SELFDIR, SYSPATH_KEYBOARD, SYSPATH_BLOCK})
        RemoveLeftoverFiles(GetSysPath(nKind));
    RemoveLeftoverFiles(strIndexFolder);
    if (!CKqControlApp::InitInstance())
        return FALSE;
    RegisterProgramPath();
    // The current colour and font templates of the page style, once.
    LoadSettingScheme("", "", SCHEME_COLORS | SCHEME_FONTS);
    LoadHotKeyScheme();
    // The moving cost distribution's settings and chart options.
    LoadCostDistributionSettings();
    LoadCostDistributionOptions();
    g_lNewsExpressOpen = (long)CKqControlApp::GetProfileInt("UserData", "NewsExpressInfoOpen", 0);
    // The tab bar drops its resyncs until the start pages are open.
    TabBarUpdateLock tabLock;
    CMainFrame* pFrame = new CMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
    {
        // A frame that failed to load has already deleted itself.
        ::MessageBoxA(NULL, "无法建立主窗口，程序退出。", "提示", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_pMainWnd = pFrame;
    RegisterPageTemplates();
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    // The main frame's deactivation leaves the thread's tool tips on.
    AfxGetThreadState()->m_bKeepToolTips = TRUE;
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    pFrame->UpdateWindow();
    // The menu bar and border of the maximised frame are drawn anew (a
    // window manager may not do it after the frame grew).
    pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CString strTitle;
    pFrame->GetWindowText(strTitle);
    PublishMainWindowInfo(strTitle);
    // The tip of the day, unless [Tip] StartUp says not at start.
    ShowTipAtStartup(pFrame);
    return TRUE;
}

void CVelmoranApp::RegisterPageTemplates()
{
    for (const PageTemplateRow& row : s_aTemplates)
    {
        CRuntimeClass* pViewClass = FindViewClass(row.pszViewClass);
        CRuntimeClass* pFrameClass = row.nPageType == NEW_SPLIT_PAGE ? RUNTIME_CLASS(CChildFrameSplit)
                                                                     : RUNTIME_CLASS(CChildFrame);
        CKqMultiDocTemplate* pTemplate =
            new CKqMultiDocTemplate(IDR_PAGE_TEMPLATE, RUNTIME_CLASS(CVelmoranDoc), pFrameClass, pViewClass);
        if (m_pDocManager == NULL)
            m_pDocManager = new CKqDocManager;
        m_pDocManager->AddDocTemplate(pTemplate);
        CKqDocManager::RegisterPageTemplate(row.nPageType, pTemplate);
        if (row.nPageType == -1)
            m_pQuoteTemplate = pTemplate;
    }
    // The advanced information page has a frame of its own: its four panes
    // are made by the frame, not by the template's view.
    CKqMultiDocTemplate* pInfoTemplate = new CKqMultiDocTemplate(
        IDR_PAGE_TEMPLATE, RUNTIME_CLASS(CVelmoranDoc), RUNTIME_CLASS(CInfoAdvanceFrame),
        RUNTIME_CLASS(CInfoAdvanceViewBase));
    m_pDocManager->AddDocTemplate(pInfoTemplate);
    CKqDocManager::RegisterPageTemplate(PAGE_TYPE_INFO_ADVANCE, pInfoTemplate);
}

BOOL CVelmoranApp::OnIdle(LONG lCount)
{
    return CKqControlApp::OnIdle(lCount);
}

int CVelmoranApp::ExitInstance()
{
    ClearHotKeys();
    ForceExit(::GetCurrentProcessId());
    return CKqControlApp::ExitInstance();
}

void CVelmoranApp::OnAgreement()
{
    BOOL bStartMode = m_bAgreed == 0;
    CAgreementFile file;
    if (!file.Read(GetSysPath(SYSPATH_SETTING) + "Agreement.txt"))
    {
        m_bAgreed = 1;
        return;
    }
    CString strTitle, strBody;
    if (bStartMode)
    {
        if (!file.NeedsAcceptance(strTitle, strBody))
        {
            m_bAgreed = 1;
            return;
        }
        CDlgAgreement dialog;
        if (dialog.Show(strTitle, strBody) != IDOK)
            return;
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        file.WriteAccepted(now);
        m_bAgreed = 1;
        return;
    }
    if (file.GetAcceptedText(strTitle, strBody))
    {
        CDlgAgreement dialog(m_pMainWnd);
        dialog.m_bViewOnly = 1;
        dialog.Show(strTitle, strBody);
    }
    m_bAgreed = 1;
}

void CVelmoranApp::OnViewAgreement()
{
    OnAgreement();
}

// The about box: the picture alone when Setting\about.bmp exists, else the
// module list.
void CVelmoranApp::OnAppAbout()
{
    CVerInfoDlg dlg(CVerInfoDlg::TemplateForApp(), m_pMainWnd);
    dlg.DoModal();
}

void CVelmoranApp::OnTipOfTheDay()
{
    ShowTipOfTheDay(m_pMainWnd);
}

void CVelmoranApp::OnNewQuoteWindow()
{
    if (m_pQuoteTemplate == NULL)
        return;
    m_pQuoteTemplate->OpenDocumentFile(NULL, TRUE, NULL);
}

BOOL CVelmoranApp::ForceExit(DWORD dwProcessId)
{
    return ForceExitProcess(dwProcessId);
}

void CVelmoranApp::RegisterProgramPath()
{
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    RegWriteProgramString("Trelvan", "KqVelmoran", "FilePath", "FileFullPath", szPath);
    // Only the control of the program's own folder, by full path.
    CString strControl = GetAppDir() + "RUVazirev.ocx";
    if (GetFileAttributesA(strControl) == INVALID_FILE_ATTRIBUTES)
        return;
    HMODULE hControl = ::LoadLibraryExA(strControl, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (hControl == NULL)
        return;
    typedef HRESULT(STDAPICALLTYPE * RegisterFn)();
    RegisterFn pfnRegister = (RegisterFn)(void*)::GetProcAddress(hControl, "DllRegisterServer");
    if (pfnRegister != NULL)
        pfnRegister();
    ::FreeLibrary(hControl);
}

namespace {

CString ProgramKeyPath(LPCSTR lpszCompany, LPCSTR lpszApplication, LPCSTR lpszSection)
{
    CString strKey;
    strKey.Format("software\\%s\\%s\\%s", lpszCompany, lpszApplication, lpszSection);
    return strKey;
}

} // namespace

BOOL RegWriteProgramString(LPCSTR lpszCompany, LPCSTR lpszApplication, LPCSTR lpszSection, LPCSTR lpszName,
                           LPCSTR lpszData)
{
    CString strKey = ProgramKeyPath(lpszCompany, lpszApplication, lpszSection);
    if (lpszName == NULL)
        return ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, strKey) == ERROR_SUCCESS;
    HKEY hKey = NULL;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, strKey, 0, NULL, 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                          NULL, &hKey, NULL) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = lpszData != NULL ? ::RegSetValueExA(hKey, lpszName, 0, REG_SZ, (const BYTE*)lpszData,
                                                       (DWORD)strlen(lpszData) + 1)
                                    : ::RegDeleteValueA(hKey, lpszName);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

CString RegReadProgramString(LPCSTR lpszCompany, LPCSTR lpszApplication, LPCSTR lpszSection, LPCSTR lpszName,
                             LPCSTR lpszDefault)
{
    CString strValue = lpszDefault != NULL ? lpszDefault : "";
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProgramKeyPath(lpszCompany, lpszApplication, lpszSection), 0,
                        KEY_READ, &hKey) != ERROR_SUCCESS)
        return strValue;
    char szData[1024];
    DWORD dwSize = sizeof(szData) - 1, dwType = 0;
    if (::RegQueryValueExA(hKey, lpszName, NULL, &dwType, (BYTE*)szData, &dwSize) == ERROR_SUCCESS &&
        dwType == REG_SZ)
    {
        szData[std::min<DWORD>(dwSize, sizeof(szData) - 1)] = '\0';
        strValue = szData;
    }
    ::RegCloseKey(hKey);
    return strValue;
}
