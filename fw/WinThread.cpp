// Threads, the message pump and idle processing.
#include "fw/WinThread.h"
#include "fw/WinApp.h"
#include "fw/Wnd.h"
#include "fw/ThreadState.h"
#include "fw/Exception.h"
#include "fw/afxres.h"
#include <process.h>

// Starts threads, pumps their messages and cleans up after them. AfxBeginThread builds a
// CWinThread and has CreateThread launch AfxThreadEntry, which either calls a plain thread
// function or goes through InitInstance, Run and ExitInstance. Creator and new thread meet over
// two events, so that the start-up record on the creator's stack outlives its use. Run alternates
// between OnIdle and PumpMessage, and a pumped message is offered to PreTranslateMessage before it
// is dispatched. The loop, the idle test and ExitInstance share m_msgCur in the thread state,
// while the Afx functions find the current object through m_pCurrentWinThread.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Construction

void CWinThread::CommonConstruct()
{
    m_pMainWnd = NULL;
    m_pActiveWnd = NULL;
    m_hThread = NULL;
    m_nThreadID = 0;
    // Delete frees the object with delete, so one that does not come from new, or that another
    // owner frees, must have this cleared before the thread ends.
    m_bAutoDelete = TRUE;
}

CWinThread::CWinThread()
{
    m_pThreadParams = NULL;
    m_pfnThreadProc = NULL;
    CommonConstruct();
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
{
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
    CommonConstruct();
}

CWinThread::~CWinThread()
{
    // the application's handle is a pseudo handle: nothing to close
    if (m_hThread != NULL && m_hThread != ::GetCurrentThread() &&
        (CWinThread*)AfxGetApp() != this)
        ::CloseHandle(m_hThread);
    AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
    // AfxGetThread hands out this pointer, so a destroyed object must not stay in it. Only the
    // state of the thread that runs the destructor is looked at.
    if (pState->m_pCurrentWinThread == this)
        pState->m_pCurrentWinThread = NULL;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// ---------------------------------------------------------------------------
// Thread start

namespace {

// Hand-over record on the stack of CreateThread. It is valid only until hEvent is signalled, so
// the new thread copies pThread and hEvent2 out of it before that.
struct AFX_THREAD_STARTUP
{
    CWinThread* pThread;
    HANDLE hEvent;    // set when the new thread is initialised
    HANDLE hEvent2;   // set when the creator lets it run
    BOOL bError;
};

// Makes the CWinThread current and sets up the hook before it signals the creator, then waits on
// hEvent2 so that CreateThread can suspend it before the thread's own work begins. The value
// returned becomes the thread's exit code.
unsigned __stdcall AfxThreadEntry(void* pParam)
{
    AFX_THREAD_STARTUP* pStartup = (AFX_THREAD_STARTUP*)pParam;
    CWinThread* pThread = pStartup->pThread;
    CWnd threadWnd;

    AfxGetModuleThreadState()->m_pCurrentWinThread = pThread;
    AfxInitThread();

    // the thread inherits the application's main window unless it has one
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pThread->m_pMainWnd == NULL && pApp->m_pMainWnd != NULL &&
        pApp->m_pMainWnd->m_hWnd != NULL)
    {
        // Handle maps have separate entries for each thread, so the application's window needs a
        // CWnd of this thread's own to be found here.
        threadWnd.Attach(pApp->m_pMainWnd->m_hWnd);
        pThread->m_pMainWnd = &threadWnd;
    }

    HANDLE hEvent2 = pStartup->hEvent2;
    ::SetEvent(pStartup->hEvent);   // pStartup is gone after this
    ::WaitForSingleObject(hEvent2, INFINITE);
    ::CloseHandle(hEvent2);

    DWORD nResult = 0;
    try
    {
        // A thread function takes precedence. Without one, FALSE from InitInstance skips Run and
        // goes straight to ExitInstance.
        if (pThread->m_pfnThreadProc != NULL)
            nResult = (*pThread->m_pfnThreadProc)(pThread->m_pThreadParams);
        else if (!pThread->InitInstance())
            nResult = pThread->ExitInstance();
        else
            nResult = pThread->Run();
    }
    catch (CException* e)
    {
        // A CException that gets this far ends the thread with exit code 0xFFFFFFFF instead of
        // leaving the entry function.
        e->Delete();
        nResult = (DWORD)-1;
    }

    // threadWnd lives in this stack frame, so the pointer to it must be gone before the function
    // returns.
    if (pThread->m_pMainWnd == &threadWnd)
        pThread->m_pMainWnd = NULL;
    // Emptying m_hWnd keeps the destructor of threadWnd from calling DestroyWindow on the
    // application's main window.
    threadWnd.Detach();

    AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
    if (pState->m_pCurrentWinThread != NULL)
    {
        // Cleared before Delete, so that AfxGetThread gives NULL while the object is being
        // destroyed and during AfxTermThread.
        pState->m_pCurrentWinThread = NULL;
        pThread->Delete();
    }
    AfxTermThread();
    return nResult;
}

} // namespace

// Returns only after the new thread has initialised itself. m_hThread doubles as the mark that a
// thread exists, so one object starts one thread; a failed start leaves it NULL and may be tried
// again.
BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize,
    LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (m_hThread != NULL)
        return FALSE;   // already created

    AFX_THREAD_STARTUP startup;
    startup.pThread = this;
    // Both events are manual-reset and start unsignalled. Once the thread runs, this function
    // closes hEvent after its wait and the new thread closes hEvent2 after its own.
    startup.hEvent = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    startup.hEvent2 = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    startup.bError = FALSE;
    if (startup.hEvent == NULL || startup.hEvent2 == NULL)
    {
        if (startup.hEvent != NULL)
            ::CloseHandle(startup.hEvent);
        if (startup.hEvent2 != NULL)
            ::CloseHandle(startup.hEvent2);
        return FALSE;
    }

    unsigned nThreadID = 0;
    // Starting suspended ensures that m_hThread and m_nThreadID are filled in before any code of
    // the new thread can read them.
    m_hThread = (HANDLE)_beginthreadex(lpSecurityAttrs, nStackSize, &AfxThreadEntry,
        &startup, CREATE_SUSPENDED, &nThreadID);
    if (m_hThread == NULL)
    {
        ::CloseHandle(startup.hEvent);
        ::CloseHandle(startup.hEvent2);
        return FALSE;
    }
    m_nThreadID = nThreadID;

    // let the thread initialise itself, then hold it until resumed
    ::ResumeThread(m_hThread);
    ::WaitForSingleObject(startup.hEvent, INFINITE);
    ::CloseHandle(startup.hEvent);
    // The thread is heading for its wait on hEvent2 now. Suspending it before the event is set
    // keeps it still until ResumeThread; in the other order the thread function could already be
    // running.
    if (dwCreateFlags & CREATE_SUSPENDED)
        ::SuspendThread(m_hThread);
    ::SetEvent(startup.hEvent2);
    return TRUE;
}

namespace {
// Creates the thread suspended, sets its priority and lets it run unless
// the caller asked for it suspended; NULL (the object deleted) on failure.
CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // CREATE_SUSPENDED is added whatever the caller passed, so that the priority is set before the
    // thread function starts.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
    {
        pThread->Delete();
        return NULL;
    }
    pThread->SetThreadPriority(nPriority);
    // The caller's own flags are tested, not those given to CreateThread: with 0 the thread is
    // resumed here, with CREATE_SUSPENDED the caller has to call ResumeThread.
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    return pThread;
}
}  // namespace

// The function pointer stored by this constructor is what makes AfxThreadEntry bypass InitInstance
// and Run.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
    int nPriority, UINT nStackSize, DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    return StartThread(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags,
                       lpSecurityAttrs);
}

// The default constructor leaves m_pfnThreadProc NULL, and that sends AfxThreadEntry down the
// InitInstance path.
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority,
    UINT nStackSize, DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // The cast of the created object below relies on this check.
    if (pThreadClass == NULL || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        AfxThrowInvalidArgException();
    CWinThread* pThread = (CWinThread*)pThreadClass->CreateObject();
    if (pThread == NULL)
        AfxThrowMemoryException();
    pThread->m_pThreadParams = NULL;
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

// _endthreadex does not return, so the clean-up at the end of AfxThreadEntry is not reached and is
// done here. With bDelete FALSE the object stays with its owner but is no longer the current one.
void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
    CWinThread* pThread = pState->m_pCurrentWinThread;
    if (pThread != NULL)
    {
        pState->m_pCurrentWinThread = NULL;
        if (bDelete)
            pThread->Delete();
    }
    AfxTermThread();
    _endthreadex(nExitCode);
}

// ---------------------------------------------------------------------------
// Per-thread framework set-up: the message filter hook lets the thread see
// messages of menus and message boxes.

namespace {

LRESULT CALLBACK AfxMsgFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    CWinThread* pThread;
    // Hook rules require negative codes to be passed on. m_bInMsgFilter stops a filter that opens
    // a menu or message box itself from being entered again.
    if (code < 0 || pThreadState->m_bInMsgFilter || (pThread = AfxGetThread()) == NULL)
        return ::CallNextHookEx(pThreadState->m_hHookOldMsgFilter, code, wParam, lParam);
    pThreadState->m_bInMsgFilter = TRUE;
    BOOL bResult = pThread->ProcessMessageFilter(code, (LPMSG)lParam);
    pThreadState->m_bInMsgFilter = FALSE;
    // A nonzero result tells the system that the message has been dealt with, so the menu or
    // message box does not process it.
    if (bResult)
        return TRUE;
    return ::CallNextHookEx(pThreadState->m_hHookOldMsgFilter, code, wParam, lParam);
}

} // namespace

void AFXAPI AfxInitThread()
{
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    // The stored hook handle marks the thread as set up, so a repeated call installs no second
    // hook.
    if (pThreadState->m_hHookOldMsgFilter == NULL)
        pThreadState->m_hHookOldMsgFilter = ::SetWindowsHookEx(WH_MSGFILTER,
            AfxMsgFilterHook, NULL, ::GetCurrentThreadId());
}

void AFXAPI AfxTermThread(HINSTANCE)
{
    // Each handle is cleared once released, so a second call finds nothing left to release. The
    // tooltip goes here because only the thread that created a window can destroy it.
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    if (pThreadState->m_hHookOldMsgFilter != NULL)
    {
        ::UnhookWindowsHookEx(pThreadState->m_hHookOldMsgFilter);
        pThreadState->m_hHookOldMsgFilter = NULL;
    }
    if (pThreadState->m_hHookOldCbtFilter != NULL)
    {
        ::UnhookWindowsHookEx(pThreadState->m_hHookOldCbtFilter);
        pThreadState->m_hHookOldCbtFilter = NULL;
    }
    if (pThreadState->m_hWndToolTip != NULL)
    {
        ::DestroyWindow(pThreadState->m_hWndToolTip);
        pThreadState->m_hWndToolTip = NULL;
    }
    AfxDeleteTempMaps();
}

// ---------------------------------------------------------------------------
// The message loop

CWinThread* AFXAPI AfxGetThread()
{
    return AfxGetModuleThreadState()->m_pCurrentWinThread;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->GetMainWnd() : NULL;
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

namespace {

BOOL InternalPreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    // The walk starts at the target window and climbs towards the main window, so the innermost
    // window has the first say.
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg))
        return TRUE;
    // a modeless dialog's keys still reach the main window's accelerators
    if (pMainWnd != NULL && pMsg->hwnd != NULL)
    {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // Under the main window the walk has already asked it; asking again would offer it the
        // same message twice.
        if (pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL InternalPumpMessage()
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // GetMessage returns 0 on WM_QUIT and leaves that message in m_msgCur, where ExitInstance
    // picks up the exit code.
    if (!::GetMessage(&pState->m_msgCur, NULL, 0, 0))
        return FALSE;
    // WM_KICKIDLE only makes the loop turn: it is neither translated nor dispatched, yet counts as
    // a pumped message.
    if (pState->m_msgCur.message != WM_KICKIDLE && !AfxPreTranslateMessage(&pState->m_msgCur))
    {
        ::TranslateMessage(&pState->m_msgCur);
        ::DispatchMessage(&pState->m_msgCur);
    }
    return TRUE;
}

} // namespace

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg)
{
    // Going through the object lets overrides take part, and a thread without a CWinThread gets
    // the built-in behaviour. AfxPumpMessage and AfxIsIdleMessage follow the same pattern.
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->PreTranslateMessage(pMsg);
    return InternalPreTranslateMessage(pMsg);
}

BOOL AFXAPI AfxPumpMessage()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->PumpMessage();
    return InternalPumpMessage();
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->IsIdleMessage(pMsg);
    // Without an object, repeated mouse moves are not filtered out.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;   // a UI thread's derived class says TRUE
}

// With an empty queue Run calls OnIdle(0); the base version returns FALSE, bIdle is cleared and
// the loop blocks in PumpMessage. The next message that IsIdleMessage accepts resets the count, so
// OnIdle(0) runs again once the queue has drained.
int CWinThread::Run()
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;

    // dispatch messages until WM_QUIT
    for (;;)
    {
        // phase 1: idle work while the queue is empty
        while (bIdle && !::PeekMessage(&pState->m_msgCur, NULL, 0, 0, PM_NOREMOVE))
        {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }

        // phase 2: pump messages while there are any
        do
        {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&pState->m_msgCur))
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&pState->m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    return InternalPumpMessage();
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // mouse moves that did not move
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
    {
        // Two WM_MOUSEMOVE messages at (10,10) give TRUE, then FALSE, so a resting mouse does not
        // restart idle work. A WM_NCMOUSEMOVE at the same point counts as new because the message
        // differs.
        if (pState->m_ptCursorLast == pMsg->pt && pMsg->message == pState->m_nMsgLast)
            return FALSE;
        pState->m_ptCursorLast = pMsg->pt;
        pState->m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // WM_PAINT and the caret-blink timer are not user activity
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Run reaches a count of 1, and so the branch that frees temporary objects, only when an
    // override returned TRUE for 0; the base version returns FALSE from 0 upwards.
    if (lCount <= 0)
    {
        // command UI of the main window and its bars
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible())
        {
            // The window gets the message by itself first, since the call after it covers only the
            // windows below.
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
        }
        // and of the other frame windows of the thread
        AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
        if (pState->m_frameList.m_nNextOffset != 0)
        {
            for (CFrameWnd* pFrame = pState->m_frameList.GetHead(); pFrame != NULL;
                 pFrame = pState->m_frameList.GetNext(pFrame))
            {
                // The cast adjusts no address, so the CWnd part has to sit at the very start of a
                // CFrameWnd.
                CWnd* pFrameWnd = reinterpret_cast<CWnd*>(pFrame);
                if (pFrameWnd->m_hWnd != NULL && pFrameWnd != pMainWnd &&
                    pFrameWnd->IsWindowVisible())
                {
                    AfxCallWndProc(pFrameWnd, pFrameWnd->m_hWnd, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
                    pFrameWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
                }
            }
        }
    }
    else if (lCount >= 0)
    {
        // free the temporary handle-map objects
        AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
        // While a lock is held, code further up the stack may still be using temporary objects, so
        // nothing is freed.
        if (pState->m_nTempMapLock == 0)
        {
            AfxLockTempMaps();
            AfxUnlockTempMaps();
        }
    }
    return lCount < 0;   // nothing more to do once lCount >= 0
}

int CWinThread::ExitInstance()
{
    // the exit code of PostQuitMessage
    return (int)AfxGetThreadState()->m_msgCur.wParam;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // a message to the thread itself goes to its thread-message map
    if (pMsg->hwnd == NULL && DispatchThreadMessageEx(pMsg))
        return TRUE;
    return InternalPreTranslateMessage(pMsg);
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    // Searches from the most derived map towards the base. The map whose pfnGetBaseMap is NULL
    // ends the walk and is not searched itself.
    for (const AFX_MSGMAP* pMessageMap = GetMessageMap();
         pMessageMap != NULL && pMessageMap->pfnGetBaseMap != NULL;
         pMessageMap = (*pMessageMap->pfnGetBaseMap)())
    {
        const AFX_MSGMAP_ENTRY* lpEntry = NULL;
        // Numbers from 0xC000 up are registered at run time, so a map cannot hold them as
        // constants. Such entries all carry 0xC000, and nSig holds the address of the variable
        // with the real number.
        if (pMsg->message < 0xC000)
        {
            lpEntry = AfxFindMessageEntry(pMessageMap->lpEntries, pMsg->message, 0, 0);
            // A window handler for the same number has another signature and must not be called on
            // a thread.
            if (lpEntry != NULL && lpEntry->nSig != AfxSig_THREAD)
                lpEntry = NULL;
        }
        else
        {
            const AFX_MSGMAP_ENTRY* p = pMessageMap->lpEntries;
            while ((p = AfxFindMessageEntry(p, 0xC000, 0, 0)) != NULL)
            {
                if (*(UINT*)(p->nSig) == pMsg->message)
                {
                    lpEntry = p;
                    break;
                }
                // Steps past the entry that did not match; otherwise the search would find it
                // again for ever.
                ++p;
            }
        }
        if (lpEntry != NULL)
        {
            union MessageMapFunctions mmf;
            mmf.pfn = lpEntry->pfn;
            (this->*mmf.pfn_THREAD)(pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
    }
    return FALSE;
}

// The return value stands in for the result of the message that failed. The exception still
// belongs to AfxCallWndProc, which deletes it afterwards.
LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    // user exceptions have already been reported
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL, AFX_IDP_INTERNAL_FAILURE);
    if (pMsg->message == WM_CREATE)
        return -1;   // creation fails
    if (pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, NULL);   // no endless repaint
    return 0;
}

// An override that returns TRUE makes AfxMsgFilterHook swallow the message.
BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg)
{
    if (lpMsg == NULL)
        return FALSE;
    if (code == MSGF_DDEMGR)
        return FALSE;
    return FALSE;   // menus and message boxes run as the system does
}

CWnd* CWinThread::GetMainWnd()
{
    // The active window comes first, so while it is set AfxGetMainWnd and pre-translation work
    // with it instead of m_pMainWnd.
    if (m_pActiveWnd != NULL)
        return m_pActiveWnd;
    if (m_pMainWnd != NULL)
        return m_pMainWnd;
    return CWnd::GetActiveWindow();
}
