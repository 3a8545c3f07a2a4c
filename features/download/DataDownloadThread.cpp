// The threads of the data tools' windows.
#include "features/download/DataDownloadThread.h"

#include <usp10.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace {

std::atomic<HWND> s_hMainWindow(NULL);

// FALSE to WM_INITDIALOG as to all: the hidden copy is given no focus (it
// would take the keyboard, and with it the activation, from the window in
// use, which gets back only its frame when the copy goes).
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The tools' windows run on threads of their own, and their edit fields
// reshape their text at every change. The system's text-shaping caches are
// shared by font: the last field of a font frees its cache and the next
// makes one anew, and under Wine two threads doing that at once can break
// the cache list (the next field then never returns). One lasting
// reference per window template's font, taken here on the starting thread
// before the window's thread runs, keeps each cache from being freed.
void KeepShapingCacheOfTemplateFont(LPCTSTR lpszTemplateName)
{
    static std::mutex s_lock;
    static std::set<UINT_PTR> s_done;
    if (lpszTemplateName == NULL)
        return;
    std::lock_guard<std::mutex> lock(s_lock);
    if (!IS_INTRESOURCE(lpszTemplateName) || !s_done.insert((UINT_PTR)lpszTemplateName).second)
        return;
    // A hidden copy of the window gives the very font its fields get.
    HWND hDialog = ::CreateDialogParam(AfxGetResourceHandle(), lpszTemplateName, NULL, QuietDialogProc, 0);
    if (hDialog == NULL)
        return;
    HFONT hFont = (HFONT)::SendMessage(hDialog, WM_GETFONT, 0, 0);
    HDC hdc = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont != NULL ? (HGDIOBJ)hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    static std::vector<SCRIPT_CACHE> s_kept;
    SCRIPT_CACHE cache = NULL;
    long lHeight = 0;
    if (::ScriptCacheGetHeight(hdc, &cache, &lHeight) == S_OK)
        s_kept.push_back(cache);   // never freed: held for the process
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(NULL, hdc);
    ::DestroyWindow(hDialog);
}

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
    KeepShapingCacheOfTemplateFont(pWindow->m_lpszTemplateName);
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
