// COpenPromptThread and ShowPrompt.
#include "info/popups/OpenPromptThread.h"
#include "info/popups/DlgPrompt.h"

namespace {

// The message that tells the notice window to take the pending text.
const UINT WM_TAKE_PROMPT_TEXT = WM_APP + 0x104;
const DWORD FIRST_SHOW_DELAY_MS = 1000;

struct PromptState
{
    CRITICAL_SECTION lock;
    CString strPending;
    BOOL bPending = FALSE;
    COpenPromptThread* pThread = NULL;
    HWND hWindow = NULL;

    PromptState() { ::InitializeCriticalSection(&lock); }
};

PromptState& State()
{
    // Kept to the end of the process: the prompt thread may still run then.
    static PromptState* s_pState = new PromptState;
    return *s_pState;
}

class StateLock
{
public:
    StateLock() { ::EnterCriticalSection(&State().lock); }
    ~StateLock() { ::LeaveCriticalSection(&State().lock); }
};

// Under the lock: a new prompt thread, remembered as the running one.
void StartThreadLocked()
{
    PromptState& state = State();
    state.hWindow = NULL;
    state.pThread = (COpenPromptThread*)AfxBeginThread(RUNTIME_CLASS(COpenPromptThread), THREAD_PRIORITY_HIGHEST, 0,
                                                       CREATE_SUSPENDED);
    if (state.pThread != NULL)
        state.pThread->ResumeThread();
}

// Under the lock: the pending text, cleared; FALSE when there is none.
BOOL TakePendingLocked(CString& strText)
{
    PromptState& state = State();
    if (!state.bPending)
        return FALSE;
    strText = state.strPending;
    state.strPending.Empty();
    state.bPending = FALSE;
    return TRUE;
}

} // namespace

IMPLEMENT_DYNCREATE(COpenPromptThread, CWinThread)

COpenPromptThread::COpenPromptThread() : m_pWindow(NULL)
{
}

COpenPromptThread::~COpenPromptThread()
{
    StateLock lock;
    if (State().pThread == this)
    {
        State().pThread = NULL;
        State().hWindow = NULL;
    }
}

BOOL COpenPromptThread::InitInstance()
{
    CString strText;
    {
        StateLock lock;
        TakePendingLocked(strText);
    }
    m_pWindow = new CDlgPrompt(NULL, strText, &m_pWindow);
    // Without a window the thread ends at once.
    CDlgPrompt* pWindow = m_pWindow;
    if (pWindow->m_hWnd == NULL)
    {
        delete pWindow;
        m_pWindow = NULL;
        return FALSE;
    }
    {
        StateLock lock;
        if (State().pThread == this)
            State().hWindow = pWindow->m_hWnd;
    }
    pWindow->CenterWindow(CWnd::GetDesktopWindow());
    ::Sleep(FIRST_SHOW_DELAY_MS);
    // A text given during the pause replaces the first one before the
    // window shows (its message, still queued, then finds nothing).
    {
        StateLock lock;
        if (TakePendingLocked(strText))
            pWindow->ShowNotice(strText);
    }
    m_pMainWnd = pWindow;
    pWindow->ShowWindow(SW_SHOW);
    return TRUE;
}

int COpenPromptThread::ExitInstance()
{
    {
        StateLock lock;
        PromptState& state = State();
        if (state.pThread == this)
        {
            const BOOL bHadWindow = state.hWindow != NULL;
            state.hWindow = NULL;
            // A text handed to the window while it closed is shown anew.
            if (state.bPending && bHadWindow)
                StartThreadLocked();
            else
                state.pThread = NULL;
        }
    }
    return CWinThread::ExitInstance();
}

BOOL COpenPromptThread::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_TAKE_PROMPT_TEXT)
        return CWinThread::PreTranslateMessage(pMsg);
    CDlgPrompt* pWindow = m_pWindow;
    if (pWindow == NULL || pWindow->m_hWnd == NULL || pMsg->hwnd != pWindow->m_hWnd)
        return TRUE;
    CString strText;
    BOOL bTaken = FALSE;
    {
        StateLock lock;
        bTaken = TakePendingLocked(strText);
    }
    if (bTaken)
    {
        pWindow->ShowNotice(strText);
        if (!pWindow->IsWindowVisible())
            pWindow->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void ShowPrompt(LPCSTR lpszText)
{
    StateLock lock;
    PromptState& state = State();
    state.strPending = lpszText != NULL ? lpszText : "";
    state.bPending = TRUE;
    if (state.pThread == NULL)
    {
        StartThreadLocked();
        return;
    }
    // A window whose handle no longer takes messages has gone: a new thread.
    if (state.hWindow != NULL && !::PostMessage(state.hWindow, WM_TAKE_PROMPT_TEXT, 0, 0))
        StartThreadLocked();
}

HWND GetPromptWindow()
{
    StateLock lock;
    return State().hWindow;
}
