// Worker threads and user-interface threads with their own message loop.
#include "WndTestApp.h"
#include <gtest/gtest.h>
#include "support/Waits.h"

namespace {

// Starts framework threads and checks what they leave behind: exit codes, recorded values and the
// thread object each one saw. The user-interface thread signals an event once it can receive
// messages, then gets two posted ones, the second of which ends its loop. Tests that use a thread
// object after its end start it suspended, clear m_bAutoDelete before resuming, wait for the end
// and delete it themselves.
const UINT WM_PING = WM_APP + 20;
// Windows assigns this number at run time, so the message map needs the registered form of its
// entry, which reads a variable.
const UINT WM_REG_PING = ::RegisterWindowMessage("Torqu.Test.ThreadPing");

// A UI thread: records its messages, quits on request, exits with 100 +
// the WM_QUIT code.
class CPingThread : public CWinThread
{
    DECLARE_DYNCREATE(CPingThread)
public:
    static HANDLE s_hReady;
    static CWinThread* s_pSeenThread;
    static WPARAM s_wPing;
    static LPARAM s_lRegPing;
    static LONG s_nIdle;

    BOOL InitInstance() override
    {
        s_pSeenThread = AfxGetThread();
        // Posting to a thread that has no message queue fails. PeekMessage creates the queue, so
        // it must come before the event is set.
        MSG msg;
        ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE);   // the queue exists now
        ::SetEvent(s_hReady);
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override
    {
        ::InterlockedIncrement(&s_nIdle);
        return CWinThread::OnIdle(lCount);
    }
    int ExitInstance() override
    {
        // The added 100 shows that this override supplied the exit code.
        return 100 + CWinThread::ExitInstance();
    }

protected:
    afx_msg void OnPing(WPARAM wParam, LPARAM)
    {
        s_wPing = wParam;
    }
    afx_msg void OnRegPing(WPARAM wParam, LPARAM lParam)
    {
        s_lRegPing = lParam;
        ::PostQuitMessage((int)wParam);
    }
    DECLARE_MESSAGE_MAP()
};

HANDLE CPingThread::s_hReady = NULL;
CWinThread* CPingThread::s_pSeenThread = NULL;
WPARAM CPingThread::s_wPing = 0;
LPARAM CPingThread::s_lRegPing = 0;
LONG CPingThread::s_nIdle = 0;

// Lets AfxBeginThread create the object from its runtime class alone.
IMPLEMENT_DYNCREATE(CPingThread, CWinThread)

BEGIN_MESSAGE_MAP(CPingThread, CWinThread)
    ON_THREAD_MESSAGE(WM_PING, OnPing)
    ON_REGISTERED_THREAD_MESSAGE(WM_REG_PING, OnRegPing)
END_MESSAGE_MAP()

TEST(WinThread, UserInterfaceThreadRunsItsOwnLoop)
{
    // Created before the thread starts, because InitInstance sets it.
    CPingThread::s_hReady = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CPingThread),
        THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, (CWinThread*)NULL);
    EXPECT_TRUE(pThread->IsKindOf(RUNTIME_CLASS(CPingThread)));
    // Must happen before the thread runs; otherwise the object could delete itself while the test
    // still uses its handle.
    pThread->m_bAutoDelete = FALSE;
    EXPECT_NE(pThread->m_nThreadID, 0u);
    pThread->ResumeThread();

    ASSERT_EQ(::WaitForSingleObject(CPingThread::s_hReady, testsupport::WAIT_DEADLINE), WAIT_OBJECT_0);
    EXPECT_EQ(CPingThread::s_pSeenThread, pThread);
    EXPECT_NE(AfxGetThread(), pThread);   // each thread has its own

    // with an empty queue the loop does idle work
    EXPECT_TRUE(testsupport::WaitFor([] { return CPingThread::s_nIdle > 0; }, "the thread's idle work"));

    // Posted messages arrive in order, so the ping is recorded before the second message quits the
    // loop.
    EXPECT_TRUE(pThread->PostThreadMessage(WM_PING, 5, 0));
    EXPECT_TRUE(pThread->PostThreadMessage(WM_REG_PING, 7, 99));
    ASSERT_TRUE(testsupport::WaitForEnd(pThread->m_hThread, "the thread"));

    DWORD dwExit = 0;
    ::GetExitCodeThread(pThread->m_hThread, &dwExit);
    // Quit code 7 from wParam plus 100.
    EXPECT_EQ(dwExit, 107u);
    EXPECT_EQ(CPingThread::s_wPing, 5u);
    EXPECT_EQ(CPingThread::s_lRegPing, 99);
    // Comes last, since the handle for the wait and the exit code is read from this object.
    delete pThread;
    ::CloseHandle(CPingThread::s_hReady);
}

// Lives on the test's stack and is written by the worker, so the results are read only after the
// thread has ended.
struct WorkerData
{
    int nInput;
    int nOutput;
    CWinThread* pSeen;
};

UINT AFX_CDECL WorkerProc(LPVOID pParam)
{
    WorkerData* pData = (WorkerData*)pParam;
    pData->nOutput = pData->nInput * 2;
    pData->pSeen = AfxGetThread();
    // Becomes the thread's exit code.
    return 33;
}

TEST(WinThread, WorkerThreadRunsItsFunction)
{
    WorkerData data = { 21, 0, NULL };
    CWinThread* pThread = AfxBeginThread(WorkerProc, &data, THREAD_PRIORITY_BELOW_NORMAL,
        0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, (CWinThread*)NULL);
    pThread->m_bAutoDelete = FALSE;
    EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    pThread->ResumeThread();
    ASSERT_TRUE(testsupport::WaitForEnd(*pThread, "the worker"));
    DWORD dwExit = 0;
    ::GetExitCodeThread(pThread->m_hThread, &dwExit);
    EXPECT_EQ(dwExit, 33u);
    EXPECT_EQ(data.nOutput, 42);
    EXPECT_EQ(data.pSeen, pThread);
    delete pThread;
}

TEST(WinThread, AutoDeletingWorkerCleansUp)
{
    // Static, because a member function of a local class cannot use the test's automatic
    // variables.
    static LONG s_nRuns = 0;
    struct Local
    {
        static UINT AFX_CDECL Proc(LPVOID) { ::InterlockedIncrement(&s_nRuns); return 0; }
    };
    // These threads keep automatic deletion, so the returned pointer is compared with NULL but
    // never followed; the counter tells when they have run.
    for (int i = 0; i < 5; i++)
        ASSERT_NE(AfxBeginThread(Local::Proc, NULL), (CWinThread*)NULL);
    EXPECT_TRUE(testsupport::WaitFor([] { return s_nRuns >= 5; }, "five workers"));
    EXPECT_EQ(s_nRuns, 5);
}

TEST(WinThread, BeginThreadRejectsOtherClasses)
{
    bool bThrown = false;
    try
    {
        // CWnd is not derived from CWinThread, so the call must throw instead of starting a
        // thread.
        AfxBeginThread(RUNTIME_CLASS(CWnd));
    }
    catch (CInvalidArgException* e)
    {
        bThrown = true;
        // Framework exceptions are caught by pointer and released with Delete().
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

TEST(WinThread, MainThreadIsTheApplication)
{
    // The application object is itself the main thread's CWinThread.
    EXPECT_EQ(AfxGetThread(), (CWinThread*)&TestApp());
    EXPECT_EQ(AfxGetApp(), &TestApp());
    EXPECT_STREQ(AfxGetAppName(), "WndTest");
}

} // namespace
