/*
 * Starts, stops and finishes the batch worker around one process-wide state word, and passes the
 * worker's records to the requesting window. StartCalculation picks a routine from the request's
 * flags and StartCalcWorker runs it; the routine itself has to move the word out of starting, and
 * FinishCalcWorker sends the end message and returns the word to idle. A stop is a swap from
 * running to stop that the worker has to notice. Request, window and, for condition selection, the
 * range must be filled before a start.
 */
#include "calc/CalcFrame.h"
#include "calc/WorkerDataObjects.h"
#include "calc/ConditionSelection.h"
#include "calc/TechSort.h"
#include "calc/BlockReportCalc.h"
#include "calc/BlockStatistics.h"
#include "calc/IntelligentSelection.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "datastore/KqDisk.h"
#include "formula/KqDataSource.h"

namespace {

LONG ReadState()
{
    return InterlockedCompareExchange(&GetCalcLibrary().state, 0, 0);
}

// Pumps this thread's messages (a worker's SendMessage needs them) while
// the worker has not ended, at most nWaitMs.
void WaitForWorkerEnd(DWORD nWaitMs)
{
    const DWORD nStart = GetTickCount();
    for (;;)
    {
        const LONG nState = ReadState();
        if (nState != CALC_STATE_STOP && nState != CALC_STATE_RUNNING && nState != CALC_STATE_STARTING)
            return;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 it gives
        // 32 ms.
        if (GetTickCount() - nStart >= nWaitMs)
            return;
        MSG msg;
        while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // A change of the state word wakes nobody, so the 10 ms limit makes the loop read it again
        // even without input.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace

CalcLibraryState::CalcLibraryState()
    : formulaMap(NULL), window(NULL), target(NULL), request(NULL), state(CALC_STATE_IDLE), threadId(-1), reader(NULL),
      dataSource(NULL), allBars(0), columnCounter(11324), sendingTo(0)
{
    dataAccess[0] = dataAccess[1] = dataAccess[2] = NULL;
}

CalcLibraryState& GetCalcLibrary()
{
    static CalcLibraryState s_state;
    return s_state;
}

bool IsCalcWorkerBusy()
{
    const LONG nState = ReadState();
    return nState == CALC_STATE_STARTING || nState == CALC_STATE_RUNNING || nState == CALC_STATE_STOP;
}

int StartCalcWorker(CalcWorkerRoutine pRoutine)
{
    CalcLibraryState& lib = GetCalcLibrary();
    InterlockedExchange(&lib.threadId, -1);
    // The worker talks to the window by its handle: a window object that
    // goes away during the run is never touched.
    lib.target = lib.window != NULL ? lib.window->m_hWnd : NULL;
    // Set before the thread exists: written afterwards it could overwrite the worker's running
    // state, and the loop below would wait on.
    InterlockedExchange(&lib.state, CALC_STATE_STARTING);
    DWORD nThreadId = 0;
    HANDLE hThread = CreateThread(NULL, 0, pRoutine, (LPVOID)&lib.state, 0, &nThreadId);
    if (hThread == NULL)
    {
        InterlockedExchange(&lib.state, CALC_STATE_IDLE);
        return 0;
    }
    InterlockedExchange(&lib.threadId, (LONG)nThreadId);
    CloseHandle(hThread);
    // No messages are pumped here, so a routine must leave the starting state before it sends to a
    // window of this thread. A worker that has already ended shows idle and still counts as
    // started.
    while (ReadState() == CALC_STATE_STARTING)
        Sleep(20);
    if (ReadState() == CALC_STATE_FAILED)
    {
        InterlockedExchange(&lib.state, CALC_STATE_IDLE);
        return 0;
    }
    return 1;
}

// The first matching flag wins in the order tested: 0x4400 (block statistics and tech sort) starts
// the statistics. With none of the four flags tested here it is condition selection.
int StartCalculation()
{
    CalcLibraryState& lib = GetCalcLibrary();
    // A running worker is asked to stop; the caller starts again once it
    // has ended.
    if (InterlockedCompareExchange(&lib.state, CALC_STATE_STOP, CALC_STATE_RUNNING) == CALC_STATE_RUNNING)
        Sleep(100);
    const LONG nState = ReadState();
    // Running is -2, below starting, so it needs a test of its own; the first comparison covers
    // starting and stop.
    if (nState >= CALC_STATE_STARTING || nState == CALC_STATE_RUNNING || lib.request == NULL)
        return -1;
    const WORD wFlags = lib.request->flags;
    if (wFlags & CALC_INTELLIGENT_SELECTION)
    {
        // It keeps its matches as condition selection does.
        ClearSelectionMatches(false);
        return StartCalcWorker(RunIntelligentSelection) ? 1 : 0;
    }
    if (wFlags & CALC_BLOCK_REPORT)
        return StartCalcWorker(RunBlockReport) ? 1 : 0;
    if (wFlags & CALC_BLOCK_STATISTICS)
        return StartCalcWorker(RunBlockStatistics) ? 1 : 0;
    if (wFlags & CALC_TECH_SORT)
        return StartCalcWorker(RunTechSort) ? 1 : 0;
    if (lib.request->range == NULL)
        return -1;
    if (lib.range.GetSize() == 0)
        return -2;
    // Cleared after the checks, so a start they refuse leaves the earlier matches alone.
    ClearSelectionMatches(false);
    return StartCalcWorker(RunConditionSelection);
}

void StopCalcThread(DWORD nWaitMs)
{
    CalcLibraryState& lib = GetCalcLibrary();
    if (InterlockedCompareExchange(&lib.state, CALC_STATE_STOP, CALC_STATE_RUNNING) != CALC_STATE_RUNNING)
        return;
    // The worker may be inside a SendMessage to this thread; never wait on
    // it from the worker itself.
    if ((DWORD)InterlockedCompareExchange(&lib.threadId, 0, 0) == GetCurrentThreadId())
        return;
    // Inside the worker's own message (it waits on this thread, which is
    // handling a sent message) the worker ends once the caller returns.
    if ((DWORD)InterlockedCompareExchange(&lib.sendingTo, 0, 0) == GetCurrentThreadId() && InSendMessage())
        return;
    WaitForWorkerEnd(nWaitMs);
}

int EnsureCalcDataObjects()
{
    CalcLibraryState& lib = GetCalcLibrary();
    EnsureWorkerDataObjects(lib.reader, lib.dataSource);
    return 1;
}

void ReleaseCalcDataObjects()
{
    CalcLibraryState& lib = GetCalcLibrary();
    ReleaseWorkerDataObjects(lib.reader, lib.dataSource);
}

bool CalcWindowExists()
{
    HWND hWnd = GetCalcLibrary().target;
    return hWnd != NULL && ::IsWindow(hWnd);
}

// SendMessage returns after the window has handled the message, so the record may be a local of
// the caller, as the column notices are. True says that a handle was set, not that the window took
// the message.
bool SendToCalcWindow(WPARAM nCode, void* pRecord)
{
    CalcLibraryState& lib = GetCalcLibrary();
    HWND hWnd = lib.target;
    if (hWnd == NULL)
        return false;
    // Noted for StopCalcThread: a stop asked inside this message must not
    // wait for the worker, which waits for the answer.
    InterlockedExchange(&lib.sendingTo, (LONG)GetWindowThreadProcessId(hWnd, NULL));
    ::SendMessage(hWnd, g_nMsgCompileData, nCode, (LPARAM)pRecord);
    InterlockedExchange(&lib.sendingTo, 0);
    return true;
}

// The end message goes out before the idle state, so the worker still counts as busy while the
// window handles it, and StartCalculation called from that handler returns -1. The flag word
// travels in the pointer argument as a value, not an address.
void FinishCalcWorker(WORD wFlags)
{
    CalcLibraryState& lib = GetCalcLibrary();
    if (CalcWindowExists())
        SendToCalcWindow(CALC_MSG_END, (void*)(ULONG_PTR)wFlags);
    InterlockedExchange(&lib.state, CALC_STATE_IDLE);
}

// With the counter at 11400, three definitions get 11400 to 11402 and the notice carries first
// 11400 and last 11403. A null definition uses up a number but adds no column.
int AssignColumnIds(ReportColumnSet* pSet, CArray<ReportColumnDef*, ReportColumnDef*>* pDefs)
{
    if (pSet == NULL || pDefs == NULL || pDefs->GetSize() == 0)
        return 0;
    CalcLibraryState& lib = GetCalcLibrary();
    ColumnNotice notice;
    notice.first = lib.columnCounter;
    for (INT_PTR i = 0; i < pDefs->GetSize(); i++)
    {
        ReportColumnDef* pDef = pDefs->GetAt(i);
        const long nId = InterlockedIncrement(&lib.columnCounter) - 1;
        if (pDef != NULL)
        {
            pDef->id = nId;
            pSet->AddColumn(nId, pDef->title);
        }
    }
    notice.last = lib.columnCounter;
    notice.set = pSet;
    SendToCalcWindow(CALC_MSG_COLUMNS, &notice);
    return 1;
}

// Unlike in AssignColumnIds, last is inclusive and the counter stays as it is: ids 7, 9 and 12
// give first 7 and last 12.
int AddBlockColumns(ReportColumnSet* pSet, CArray<ReportColumnDef*, ReportColumnDef*>* pDefs)
{
    if (pSet == NULL || pDefs == NULL || pDefs->GetSize() == 0)
        return 0;
    ColumnNotice notice;
    bool bFirst = true;
    for (INT_PTR i = 0; i < pDefs->GetSize(); i++)
    {
        ReportColumnDef* pDef = pDefs->GetAt(i);
        if (pDef == NULL)
            continue;
        pSet->AddColumn(pDef->id, pDef->title);
        if (bFirst)
            notice.first = pDef->id;
        bFirst = false;
        notice.last = pDef->id;
    }
    notice.set = pSet;
    SendToCalcWindow(CALC_MSG_COLUMNS, &notice);
    return 1;
}

void WriteCalcLog(int nSite, LPCSTR lpszText)
{
    WriteRunLog(FormatErrorReport("ZedoruvOvoda", "FormulaCalc", nSite, lpszText));
}
