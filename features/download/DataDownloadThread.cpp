// The threads of the data tools' windows.
#include "features/download/DataDownloadThread.h"

#include <atomic>

namespace {

std::atomic<HWND> s_hMainWindow(NULL);

} // namespace

IMPLEMENT_DYNCREATE(CDataDownloadThread, CWinThread)

CDataDownloadThread::CDataDownloadThread() : m_pStartWindow(NULL), m_pOwnedWindow(NULL)
{
}

BOOL CDataDownloadThread::InitInstance()
{
    CPimBaseDialog* pWindow = m_pStartWindow;
    m_pStartWindow = NULL;
    if (pWindow == NULL)
        return FALSE;
    if (!pWindow->CreateModeless() || pWindow->GetSafeHwnd() == NULL)
    {
        delete pWindow;
        return FALSE;
    }
    m_pOwnedWindow = pWindow;
    pWindow->SetOwnerRef(&m_pOwnedWindow);
    m_pMainWnd = pWindow;
    return TRUE;
}

BOOL StartDataDownloadThread(CPimBaseDialog* pWindow)
{
    if (pWindow == NULL)
        return FALSE;
    if (s_hMainWindow.load() == NULL)
    {
        CWnd* pMain = AfxGetMainWnd();
        HWND hNone = NULL;
        if (pMain != NULL)
            s_hMainWindow.compare_exchange_strong(hNone, pMain->GetSafeHwnd());
    }
    // Started suspended and handed its window before it runs: a second
    // start never takes the first one's window.
    CDataDownloadThread* pThread = (CDataDownloadThread*)AfxBeginThread(
        RUNTIME_CLASS(CDataDownloadThread), THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED);
    if (pThread == NULL)
    {
        delete pWindow;
        return FALSE;
    }
    pThread->m_pStartWindow = pWindow;
    // the thread deletes itself when it ends: not touched after this
    pThread->ResumeThread();
    return TRUE;
}

HWND GetDataDownloadMainWindow()
{
    return s_hMainWindow.load();
}
