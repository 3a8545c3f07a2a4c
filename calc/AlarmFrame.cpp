/*
 * Starts and stops the alarm monitor thread and keeps the one state block it shares with its
 * callers. The state word is the hand-over between threads: a start sets it to starting and waits
 * for the thread to change it, a stop moves it from running to stop and waits until it is no
 * longer busy. The caller stores the window before starting, since its handle is copied then.
 */
#include "calc/AlarmFrame.h"
#include "calc/WorkerDataObjects.h"
#include "calc/ConditionAlarmMonitor.h"
#include "datastore/KqDisk.h"
#include "formula/KqDataSource.h"

namespace {

// Exchanging 0 for 0 never changes the value; it serves as an atomic read with a full barrier.
LONG ReadState()
{
    return InterlockedCompareExchange(&GetAlarmLibrary().state, 0, 0);
}

} // namespace

AlarmLibraryState::AlarmLibraryState()
    : request(NULL), window(NULL), target(NULL), state(CALC_STATE_IDLE), threadId(-1), reader(NULL), dataSource(NULL), sendingTo(0)
{
}

AlarmLibraryState& GetAlarmLibrary()
{
    static AlarmLibraryState s_state;
    return s_state;
}

bool IsAlarmMonitorRunning()
{
    return ReadState() == CALC_STATE_RUNNING;
}

bool IsAlarmMonitorBusy()
{
    const LONG nState = ReadState();
    return nState == CALC_STATE_STARTING || nState == CALC_STATE_RUNNING || nState == CALC_STATE_STOP;
}

int StartAlarmMonitor()
{
    AlarmLibraryState& lib = GetAlarmLibrary();
    if (ReadState() == CALC_STATE_RUNNING)
        return 1;
    // A monitor that was asked to stop ends first: two monitors never share
    // the groups.
    if (ReadState() == CALC_STATE_STOP || ReadState() == CALC_STATE_STARTING)
        return -1;
    InterlockedExchange(&lib.threadId, -1);
    lib.target = lib.window != NULL ? lib.window->m_hWnd : NULL;
    // Set before the thread exists; set afterwards, it could overwrite the state the thread had
    // already reported and the wait below would not end.
    InterlockedExchange(&lib.state, CALC_STATE_STARTING);
    DWORD nThreadId = 0;
    HANDLE hThread = CreateThread(NULL, 0, RunConditionAlarmMonitor, (LPVOID)&lib.state, 0, &nThreadId);
    if (hThread == NULL)
    {
        InterlockedExchange(&lib.state, CALC_STATE_IDLE);
        return -1;
    }
    InterlockedExchange(&lib.threadId, (LONG)nThreadId);
    CloseHandle(hThread);
    while (ReadState() == CALC_STATE_STARTING)
        Sleep(20);
    // A failure is turned back into idle, so a later start begins afresh.
    if (ReadState() == CALC_STATE_FAILED)
    {
        InterlockedExchange(&lib.state, CALC_STATE_IDLE);
        return -1;
    }
    return 0;
}

int StartAlarmWorker()
{
    return StartAlarmMonitor() >= 0 && IsAlarmMonitorRunning() ? 1 : 0;
}

void StopAlarmMonitor(DWORD nWaitMs)
{
    AlarmLibraryState& lib = GetAlarmLibrary();
    // Only a running monitor is moved to stop. In any other state, starting included, the call
    // returns without waiting.
    if (InterlockedCompareExchange(&lib.state, CALC_STATE_STOP, CALC_STATE_RUNNING) != CALC_STATE_RUNNING)
        return;
    // A monitor waiting for this thread's answer to its notice, while this
    // thread handles a sent message (that notice), can only end after the
    // caller has returned.
    if ((DWORD)InterlockedCompareExchange(&lib.threadId, 0, 0) == GetCurrentThreadId() ||
        ((DWORD)InterlockedCompareExchange(&lib.sendingTo, 0, 0) == GetCurrentThreadId() && InSendMessage()))
        return;
    const DWORD nStart = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (IsAlarmMonitorBusy() && GetTickCount() - nStart < nWaitMs)
    {
        MSG msg;
        while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

int EnsureAlarmDataObjects()
{
    AlarmLibraryState& lib = GetAlarmLibrary();
    EnsureWorkerDataObjects(lib.reader, lib.dataSource);
    return 1;
}

void ReleaseAlarmDataObjects()
{
    AlarmLibraryState& lib = GetAlarmLibrary();
    ReleaseWorkerDataObjects(lib.reader, lib.dataSource);
}
