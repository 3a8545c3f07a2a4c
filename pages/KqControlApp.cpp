// The application base of the page framework.
#include "pages/KqControlApp.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/KqDocManager.h"
#include "pages/PageFrames.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "formula/KqDataSource.h"
#include "fw/afxres.h"

// Sets up the profile, opens pages through the document manager and ends the message loop when a
// handler throws. The ex-rights mode lives in three places: ApplyExRightsMode writes the display
// switch word, then SetExRightsFlags writes the main data source's flags, and StoreExRightsMode
// reads those flags back to update the profile. InitInstance must set the profile name before the
// mode is read. An exception in a window procedure only sets a flag there; PumpMessage turns it
// into a throw that Run catches.
IMPLEMENT_DYNAMIC(CKqControlApp, CWinApp)

BEGIN_MESSAGE_MAP(CKqControlApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

// The resource of the embedding entry's document template.
const UINT IDR_EMBEDDED_TEMPLATE = 10111;

// Bits of the display settings' switch word.
const DWORD EXRIGHTS_SWITCH_ON = 0x40000;
// Goes together with EXRIGHTS_SWITCH_ON: that bit alone means forward, both bits mean backward.
const DWORD EXRIGHTS_SWITCH_BACKWARD = 0x80000;

// Not derived from CException, so a catch of CException* lets it pass, while the catch (...) in
// Run takes it.
struct LoopEscape
{
};

} // namespace

HWND g_hEmbeddingHost = NULL;
HWND g_hEmbeddedMainWnd = NULL;

CKqControlApp::CKqControlApp() : m_bRetryLastOpenDoc(TRUE), m_bHandlerException(FALSE) {}

CKqControlApp::~CKqControlApp() {}

// The library is loaded just for this one call and freed again. The result tells whether PimLoad
// was found and called; what PimLoad itself returns is not looked at.
BOOL CallResourceLibrary()
{
    CString strPath = GetAppDir() + "ResourceDll.dll";
    if (GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    // With a full path, this flag makes Windows look for the library's own dependencies in the
    // library's folder first.
    HMODULE hLibrary = ::LoadLibraryExA(strPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (hLibrary == NULL)
        return FALSE;
    typedef int(WINAPI * PimLoadFn)(LPCSTR lpszFolder, int nReserved);
    ::GetProcAddress(hLibrary, "PimGetFile");
    PimLoadFn pfnLoad = (PimLoadFn)(void*)::GetProcAddress(hLibrary, "PimLoad");
    if (pfnLoad != NULL)
        pfnLoad(GetAppDir(), 0);
    ::FreeLibrary(hLibrary);
    return pfnLoad != NULL;
}

BOOL CKqControlApp::InitInstance()
{
    CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    // CWinApp releases this name with free, so the replacement must be a heap copy from _strdup
    // and not a pointer into strProfile. Profile reads and writes go to this ini file from here
    // on, so it has to come before the GetProfileInt below.
    free((void*)m_pszProfileName);
    m_pszProfileName = _strdup(strProfile);
    OptionFilePath = strProfile;
    m_strUiStateFile = GetSysPath(SYSPATH_SETTING) + "Torqu.UIstate";
    m_strUiProfileName = "Torquelin";
    CallResourceLibrary();
    CPublicData* pSettings = GetDisplaySettings();
    pSettings->InitDefaultItems();
    pSettings->LoadPageStyle();
    ApplyExRightsMode((int)GetProfileInt("system", "除权设置", 0));
    return TRUE;
}

void CKqControlApp::ApplyExRightsMode(int nMode)
{
    CPublicData* pSettings = GetDisplaySettings();
    // Both bits are cleared first, so an earlier mode leaves nothing behind and the other options
    // stay as they are. Mode -1 then adds 0x40000, mode 1 adds 0xC0000, and other values add
    // nothing.
    DWORD dwSwitch = pSettings->GetDisplayOptions() & ~(EXRIGHTS_SWITCH_ON | EXRIGHTS_SWITCH_BACKWARD);
    if (nMode == -1)
        dwSwitch |= EXRIGHTS_SWITCH_ON;
    else if (nMode == 1)
        dwSwitch |= EXRIGHTS_SWITCH_ON | EXRIGHTS_SWITCH_BACKWARD;
    pSettings->SetDisplayOptions(dwSwitch);
    SetExRightsFlags(nMode);
}

void CKqControlApp::SetExRightsFlags(int nMode)
{
    // The adjustment bits live on the program's main data source.
    CKqDataSource* pSource = InstallMainDataSource();
    // Removing both flags first keeps at most one of them set after a change of mode.
    pSource->RemoveFlags(DATA_SOURCE_ADJUST_FORWARD | DATA_SOURCE_ADJUST_BACKWARD);
    if (nMode == -1)
        pSource->AddFlags(DATA_SOURCE_ADJUST_FORWARD);
    else if (nMode == 1)
        pSource->AddFlags(DATA_SOURCE_ADJUST_BACKWARD);
    StoreExRightsMode();
}

void CKqControlApp::StoreExRightsMode()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszProfileName == NULL)
        return;
    // The mode comes from the flags, not from the caller's number, so an unknown value is
    // normalised: a profile holding 5 sets no flag, reads back as 0 and is rewritten as 0. An
    // equal value causes no write.
    const int nMode = GetExRightsMode();
    if ((int)pApp->GetProfileInt("system", "除权设置", 0) != nMode)
        pApp->WriteProfileInt("system", "除权设置", nMode);
}

int CKqControlApp::GetExRightsMode()
{
    DWORD dwSource = InstallMainDataSource()->GetFlags();
    // Forward is tested first and would win if both flags were set.
    if (dwSource & DATA_SOURCE_ADJUST_FORWARD)
        return -1;
    if (dwSource & DATA_SOURCE_ADJUST_BACKWARD)
        return 1;
    return 0;
}

int CKqControlApp::Run()
{
    try
    {
        return CWinApp::Run();
    }
    catch (...)
    {
        if (ProgramClosingFlag == 0)
            WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, ".\\PimControl", 578, "CKqControlApp::Run()!"));
    }
    return 0;
}

LRESULT CKqControlApp::ProcessWndProcException(CException*, const MSG* pMsg)
{
    // The handler's exception leaves the message loop once the message is
    // done (PumpMessage): the window procedure itself is not unwound.
    m_bHandlerException = TRUE;
    // A result of -1 from WM_CREATE makes Windows give up creating the window.
    if (pMsg != NULL && pMsg->message == WM_CREATE)
        return -1;
    // A paint handler that threw may have left the update region in place, and Windows would then
    // send WM_PAINT again and again.
    if (pMsg != NULL && pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, NULL);
    return 0;
}

BOOL CKqControlApp::PumpMessage()
{
    BOOL bResult = CWinApp::PumpMessage();
    if (m_bHandlerException)
    {
        // Cleared before the throw, so that a later pump does not throw a second time for the same
        // exception.
        m_bHandlerException = FALSE;
        throw LoopEscape();
    }
    return bResult;
}

BOOL CKqControlApp::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_F12)
        return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

BOOL CKqControlApp::OnIdle(LONG lCount)
{
    return CWinApp::OnIdle(lCount) ? TRUE : FALSE;
}

int CKqControlApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

BOOL CKqControlApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    if (rCmdInfo.m_nShellCommand != CCommandLineInfo::FileNew)
        return CWinApp::ProcessShellCommand(rCmdInfo);
    // The command is routed through the message maps first; the direct call runs only when no
    // handler took it.
    if (!OnCmdMsg(ID_FILE_NEW, 0, NULL, NULL))
        OnFileNew();
    if (m_pMainWnd == NULL && m_bRetryLastOpenDoc)
    {
        WriteProfileString("System", "LastOpenDoc", NULL);
        OnFileNew();
    }
    // Success is judged by the main window, since OnFileNew returns nothing.
    return m_pMainWnd != NULL;
}

HWND CKqControlApp::RunInHostWindow(HWND hHost, CRuntimeClass* pViewClass)
{
    if (hHost == NULL || !::IsWindow(hHost) || pViewClass == NULL)
        return NULL;
    // Set before the document is created, so it can already be read while the main window is being
    // built.
    g_hEmbeddingHost = hHost;
    LoadStdProfileSettings(4);
    // CWinApp takes over the template and creates a document manager if there is none yet; without
    // a manager OnFileNew would open nothing.
    AddDocTemplate(new CSingleDocTemplate(IDR_EMBEDDED_TEMPLATE, RUNTIME_CLASS(CKqDoc), RUNTIME_CLASS(CKqChildFrame),
                                          pViewClass));
    WriteProfileString("System", "LastOpenDoc", NULL);
    OnFileNew();
    CWnd* pMain = m_pMainWnd;
    if (pMain == NULL || pMain->m_hWnd == NULL || !::IsWindow(pMain->m_hWnd))
        return NULL;
    pMain->UpdateWindow();
    pMain->SetParent(CWnd::FromHandle(hHost));
    // The menu goes while the window is not yet a child, because a WS_CHILD window cannot have
    // one. Once detached it is no longer destroyed with the window, hence DestroyMenu.
    HMENU hMenu = ::GetMenu(pMain->m_hWnd);
    if (hMenu != NULL)
    {
        ::SetMenu(pMain->m_hWnd, NULL);
        ::DestroyMenu(hMenu);
    }
    // The whole style is replaced, not just extended, so caption, border and WS_VISIBLE go too;
    // ShowWindow then makes the window visible again.
    if ((DWORD)::GetWindowLongA(pMain->m_hWnd, GWL_STYLE) != WS_CHILD)
    {
        ::SetWindowLongA(pMain->m_hWnd, GWL_STYLE, WS_CHILD);
        pMain->ShowWindow(SW_SHOWMAXIMIZED);
    }
    g_hEmbeddedMainWnd = pMain->m_hWnd;
    m_bRetryLastOpenDoc = FALSE;
    return pMain->m_hWnd;
}

void CKqControlApp::OnFileNew()
{
    WriteProfileString("System", "LastOpenDoc", NULL);
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileNew();
}

void CKqControlApp::OnFileOpen()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileOpen();
}

void CKqControlApp::OnAppExit()
{
    // SendMessage returns only after the close has been handled, and the main window may still
    // refuse it.
    if (m_pMainWnd != NULL)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

CKqChildFrame* CreatePageFrame(long nPageType, int bOpen, void* pArgument, const UINT* pCommand, void* pUnused)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pDocManager == NULL)
        return NULL;
    // Callers see just a null for a failed opening, whatever was thrown. MFC exceptions are caught
    // by pointer and must be deleted here.
    try
    {
        CKqChildFrame* pFrame = OpenPageByType(nPageType, bOpen, pArgument, pCommand, pUnused);
        if (pFrame != NULL && pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd))
            return pFrame;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return NULL;
}
