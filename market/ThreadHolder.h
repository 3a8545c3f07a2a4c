// CThreadHolder: owner of one worker thread with a stop event. The thread
// procedure receives the parameter given to Start; it must move the state
// away from THREAD_STARTING (Start waits for that) and end when the stop
// event is signalled or its stop flag is cleared.
#pragma once
#include "fw/afx.h"
#include "fw/afxmt.h"

class CThreadHolder
{
public:
    enum
    {
        THREAD_STARTING = 1,
        THREAD_FAILED = -1,
        THREAD_STOPPING = 3,
    };

    CThreadHolder();
    virtual ~CThreadHolder();

    // Ends a running thread, then starts a new one with the parameter; waits
    // in 20 ms steps while the state is THREAD_STARTING.
    void Start(LPVOID pParam, LPTHREAD_START_ROUTINE pfnThreadProc);
    // 0 without a thread. Else clears the stop flag, signals the stop event,
    // waits for the thread to end, closes it and returns 1.
    virtual int Stop();

    // For the thread procedure.
    void SetState(LONG nState) { InterlockedExchange(&m_nState, nState); }
    LONG GetState() const { return m_nState; }
    HANDLE GetStopEvent() const { return m_pStopEvent != NULL ? m_pStopEvent->m_hObject : NULL; }
    void SetStopFlag(volatile LONG* pFlag) { m_pStopFlag = pFlag; }
    BOOL IsRunning() const { return m_hThread != NULL; }

protected:
    DWORD m_dwThreadId;
    CEvent* m_pStopEvent;
    HANDLE m_hThread;
    volatile LONG m_nState;
    volatile LONG* m_pStopFlag;

private:
    CThreadHolder(const CThreadHolder&) = delete;
    CThreadHolder& operator=(const CThreadHolder&) = delete;
};
