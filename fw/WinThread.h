// CWinThread: a thread of the program. A worker thread runs a function
// (AfxBeginThread with an AFX_THREADPROC); a user-interface thread is a
// CWinThread-derived class with its own message loop (AfxBeginThread with
// its run-time class): InitInstance, Run (pump + idle), ExitInstance.
#pragma once
#include "fw/FwDefs.h"
#include "fw/CmdTarget.h"

class CWnd;
class CException;

typedef UINT (AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    virtual ~CWinThread();

    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
        LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

    CWnd* m_pMainWnd;        // the thread's main window (closing it ends the thread)
    CWnd* m_pActiveWnd;      // the active main window (in-place activation)
    BOOL m_bAutoDelete;      // the object deletes itself when the thread ends
    HANDLE m_hThread;
    operator HANDLE() const { const CWinThread* p = this; __asm__("" : "+r"(p)); return p == NULL ? NULL : p->m_hThread; }
    DWORD m_nThreadID;

    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
        { return ::PostThreadMessage(m_nThreadID, message, wParam, lParam); }

    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);    // TRUE: more idle work to do
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
    virtual CWnd* GetMainWnd();

    virtual void Delete();   // deletes the object when m_bAutoDelete

    void* m_pThreadParams;
    AFX_THREADPROC m_pfnThreadProc;

    // Runs ON_THREAD_MESSAGE / ON_REGISTERED_THREAD_MESSAGE handlers for
    // a message posted to the thread (no window).
    BOOL DispatchThreadMessageEx(MSG* msg);

protected:
    void CommonConstruct();

    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
    int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
    DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass,
    int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
    DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Ends the calling thread (its CWinThread is deleted when bDelete).
void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
// One message of the thread's queue: FALSE on WM_QUIT.
BOOL AFXAPI AfxPumpMessage();
BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg);
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
void AFXAPI AfxPostQuitMessage(int nExitCode);
// Thread set-up and clean-up of the framework (message filter hook).
void AFXAPI AfxInitThread();
void AFXAPI AfxTermThread(HINSTANCE hInstTerm = NULL);
