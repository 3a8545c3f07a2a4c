// Closing the main frame: the exit question, the UI-state file, the end of
// the process; closing all page frames but one.
#include "app/MainFrame.h"
#include "fw/MirrorFile.h"
#include "fw/ArchiveException.h"
#include "uilib/docking/UxBarLayoutState.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxCommandProfile.h"
#include "app/ProcessExit.h"
#include "datastore/ProgramData.h"
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "pages/KqChildFrame.h"
#include "pages/WatchedStockRequests.h"
#include "info/ticker/NewsTickers.h"
#include "pages/KqControlApp.h"
#include "pages/PageFrames.h"
#include "pages/TabManagerWnd.h"
#include "fw/afxtempl.h"
#include "info/research/QajStockYjbg.h"

namespace {

void WriteFrameBarState(CFrameWnd* pFrame, CArchive& ar)
{
    SerializeBarState(ar, pFrame, NULL);
}

// A profile whose state cannot be written fails the whole save (the file
// before it stays).
void WriteCommandProfileState(CArchive& ar, LPCSTR lpszProfileName)
{
    CUxCommandManager* pManager = UxCommandManager();
    CUxCommandProfile* pProfile = pManager != NULL ? pManager->FindProfile(lpszProfileName) : NULL;
    if (pProfile != NULL && !pProfile->SerializeProfileState(ar))
        AfxThrowArchiveException(CArchiveException::genericException);
}

} // namespace

FrameBarStateWriter g_pfnWriteFrameBarState = WriteFrameBarState;
CommandProfileStateWriter g_pfnWriteCommandProfileState = WriteCommandProfileState;

namespace {

const long OPTION_ASK_BEFORE_EXIT = 26211;
const int HIDE_HOT_KEY_ID = 99998;
const char* const COMMAND_PROFILE_NAME = "Torquelin";

} // namespace

BOOL CMainFrame::AskBeforeExit()
{
    SysOptionItem* pOption = GetDisplaySettings()->GetSysOption(OPTION_ASK_BEFORE_EXIT);
    if (pOption == NULL || atol(pOption->m_strText) == 0)
        return TRUE;
    return ::MessageBoxA(m_hWnd, "是否退出系统？", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CMainFrame::CloseTabBar()
{
    CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar();
    if (pBar == NULL)
        return;
    // The bar's window is the MDI client it watches: it is let go, not
    // destroyed.
    pBar->DetachFromFrame();
    delete pBar;
    CTabManagerWnd::SetTabBar(NULL);
}

void CMainFrame::OnClose()
{
    if (!AskBeforeExit())
        return;
    CloseTabBar();
    ProgramClosingFlag = 1;
    SaveBarState();
    // The ticker keeps its settings (the process may end below).
    if (g_pNewsTickerWnd != NULL)
    {
        g_pNewsTickerWnd = NULL;
        DestroyNewsTickers(NULL);
    }
    ForceExit(::GetCurrentProcessId());
    // Only when the process could not be ended: the orderly teardown.
    ShowWindow(SW_HIDE);
    CloseResearchReports();
    ::UnregisterHotKey(m_hWnd, HIDE_HOT_KEY_ID);
    CMDIFrameWnd::OnClose();
    // The page frames and their grids are gone with the frame (which has
    // deleted itself): the program data goes, and the column catalogue
    // writes ColProperty.cfg.
    ReleaseProgramData();
}

void CMainFrame::SaveBarState()
{
    CKqControlApp* pApp = DYNAMIC_DOWNCAST(CKqControlApp, AfxGetApp());
    if (pApp == NULL || pApp->m_strUiStateFile.IsEmpty())
        return;
    try
    {
        // The old state stays until the new one is written whole.
        CMirrorFile file;
        if (!file.Open(pApp->m_strUiStateFile, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
            return;
        CArchive ar(&file, CArchive::store, 4096);
        if (g_pfnWriteFrameBarState != NULL)
            g_pfnWriteFrameBarState(this, ar);
        if (g_pfnWriteCommandProfileState != NULL)
            g_pfnWriteCommandProfileState(ar, COMMAND_PROFILE_NAME);
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
}

BOOL CMainFrame::LoadBarState()
{
    CKqControlApp* pApp = DYNAMIC_DOWNCAST(CKqControlApp, AfxGetApp());
    if (pApp == NULL || pApp->m_strUiStateFile.IsEmpty())
        return FALSE;
    try
    {
        CFile file;
        if (!file.Open(pApp->m_strUiStateFile, CFile::modeRead | CFile::shareExclusive))
            return FALSE;
        CArchive ar(&file, CArchive::load, 4096);
        SerializeBarState(ar, this, &m_savedPlacement);
        CUxCommandManager* pManager = UxCommandManager();
        CUxCommandProfile* pProfile = pManager != NULL ? pManager->FindProfile(COMMAND_PROFILE_NAME) : NULL;
        if (pProfile != NULL && !pProfile->SerializeProfileState(ar))
            AfxThrowArchiveException(CArchiveException::genericException);
        ar.Close();
        file.Close();
        return TRUE;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return FALSE;
}

BOOL CMainFrame::ForceExit(DWORD dwProcessId)
{
    return ForceExitProcess(dwProcessId);
}

int CloseOtherPageFrames(CFrameWnd* pKeep)
{
    g_bClosingOtherFrames = 1;
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = pApp != NULL ? pApp->m_pMainWnd : NULL;
    AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
    if (pState->m_frameList.m_nNextOffset != 0)
    {
        CFrameWnd* pFrame = pState->m_frameList.GetHead();
        while (pFrame != NULL)
        {
            // The next one first: a frame that closes leaves the list.
            CFrameWnd* pNext = pState->m_frameList.GetNext(pFrame);
            HWND hWnd = pFrame->m_hWnd;
            if (pFrame != pMain && pFrame != pKeep && hWnd != NULL && ::IsWindow(hWnd) &&
                hWnd != g_hHistoryRecallWnd)
                ::SendMessage(hWnd, WM_CLOSE, 0, 0);
            pFrame = pNext;
        }
    }
    else
    {
        CPtrArray frames;
        GetRegisteredPageFrames(frames);
        for (INT_PTR i = 0; i < frames.GetSize(); i++)
        {
            CFrameWnd* pFrame = (CFrameWnd*)frames[i];
            if (pFrame != pKeep && pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd))
                ::SendMessage(pFrame->m_hWnd, WM_CLOSE, 0, 0);
        }
    }
    g_bClosingOtherFrames = 0;
    return 1;
}
