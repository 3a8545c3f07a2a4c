// The frame of the batch calculations: the process-wide variables a caller
// fills before a start, the worker state and its start and stop, the
// report column numbering and the run-log lines of the library.
#pragma once
#include "calc/CalcRecords.h"
#include "calc/ReportColumnSet.h"
#include "fw/afxwin.h"

class CKqDisk;
class CKqDataSource;
class StockEntry;

// Worker states.
enum
{
    CALC_STATE_IDLE = 0,
    CALC_STATE_STARTING = 1,
    CALC_STATE_STOP = 2,
    CALC_STATE_RUNNING = -2,
    CALC_STATE_FAILED = -1,
};

// The first report column id of every run.
const long CALC_FIRST_RUN_COLUMN = 11364;

// The library's variables (one for the process). The UI thread writes them
// before a start; the worker reads them. The state word and the column
// counter are read and written atomically.
struct CalcLibraryState
{
    void* formulaMap;                  // the display settings' formula table
    void* dataAccess[3];               // kept for the caller, not read
    CWnd* window;                      // receives "Compile Data" from the worker
    HWND target;                       // its handle, taken when a worker starts
    GridCalcOptions* request;          // must outlive the worker
    volatile LONG state;
    volatile LONG threadId;
    CKqDisk* reader;                   // created on first use
    CKqDataSource* dataSource;         // created on first use
    volatile LONG allBars;             // 1 when the request has CALC_ALL_BARS
    CArray<StockEntry*, StockEntry*> range;   // the securities of the request's range
    volatile LONG columnCounter;       // next report column id
    volatile LONG sendingTo;           // the thread a worker's SendMessage waits on, 0 none

    CalcLibraryState();
};

CalcLibraryState& GetCalcLibrary();

typedef DWORD(WINAPI* CalcWorkerRoutine)(LPVOID pState);

// Starts the batch worker the request's flags choose. 1 started; -1 a
// worker is busy (it is asked to stop), no request is set, a selection has
// no range, or that worker is not available; -2 the range holds no
// security; 0 the selection worker could not be started.
int StartCalculation();
// Asks a running worker to stop and waits, pumping this thread's messages,
// until it has ended (at most nWaitMs). Never waits when called by the
// worker or inside the worker's SendMessage to this thread.
void StopCalcThread(DWORD nWaitMs = 10000);
// Starts a worker routine with the state word as its parameter and waits
// until it has left the starting state: 1 started, 0 it failed or could
// not be created.
int StartCalcWorker(CalcWorkerRoutine pRoutine);
// True while a worker is starting, running or stopping.
bool IsCalcWorkerBusy();

// Creates the private data reader and data source when missing (1);
// ReleaseCalcDataObjects deletes them (program exit).
int EnsureCalcDataObjects();
void ReleaseCalcDataObjects();

// The end steps every worker shares: "Compile Data" 5 with the flag word
// when the window still exists, then the idle state.
void FinishCalcWorker(WORD wFlags);
// Sends "Compile Data" to the requesting window; false without one.
bool SendToCalcWindow(WPARAM nCode, void* pRecord);
// True when the requesting window is set and still exists.
bool CalcWindowExists();

// Numbers the definitions from the column counter, adds them to the set
// and announces them (code 30). 0 for a null set or no definitions.
int AssignColumnIds(ReportColumnSet* pSet, CArray<ReportColumnDef*, ReportColumnDef*>* pDefs);
// Adds the definitions with their own ids and announces them with first =
// the first definition's id and last = the last one's.
int AddBlockColumns(ReportColumnSet* pSet, CArray<ReportColumnDef*, ReportColumnDef*>* pDefs);

// One run-log line in the error-report form of the library.
void WriteCalcLog(int nSite, LPCSTR lpszText);

