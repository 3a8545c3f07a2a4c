#include "market/ThreadHolder.h"

CThreadHolder::CThreadHolder()
    : m_dwThreadId(0), m_pStopEvent(NULL), m_hThread(NULL), m_nState(0), m_pStopFlag(NULL)
{
}

CThreadHolder::~CThreadHolder()
{
    // Not virtual dispatch here: a derived holder stops its thread in its
    // own destructor when it needs more than this.
    CThreadHolder::Stop();
    delete m_pStopEvent;
}

void CThreadHolder::Start(LPVOID pParam, LPTHREAD_START_ROUTINE pfnThreadProc)
{
    Stop();
    delete m_pStopEvent;
    m_pStopEvent = new CEvent(FALSE, FALSE);
    m_dwThreadId = (DWORD)-1;
    m_pStopFlag = NULL;
    SetState(THREAD_STARTING);
    m_hThread = CreateThread(NULL, 0, pfnThreadProc, pParam, 0, &m_dwThreadId);
    if (m_hThread == NULL)
    {
        SetState(THREAD_FAILED);
        return;
    }
    while (m_nState == THREAD_STARTING)
    {
        // A thread that ends without a word must not keep Start waiting.
        if (WaitForSingleObject(m_hThread, 20) == WAIT_OBJECT_0 && m_nState == THREAD_STARTING)
            SetState(0);
    }
    if (m_nState == THREAD_FAILED)
    {
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
}

int CThreadHolder::Stop()
{
    if (m_hThread == NULL)
        return 0;
    if (m_pStopFlag != NULL)
    {
        InterlockedExchange(m_pStopFlag, 0);
        m_pStopFlag = NULL;
    }
    if (m_pStopEvent != NULL)
        m_pStopEvent->SetEvent();
    SetState(THREAD_STOPPING);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = NULL;
    delete m_pStopEvent;
    m_pStopEvent = NULL;
    return 1;
}
