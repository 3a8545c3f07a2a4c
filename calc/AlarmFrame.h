// The condition alarm monitor's share of the library: its variables (the
// entry list and window the caller stores before a start, its state word,
// its own data reader and data source), its start and stop.
#pragma once
#include "calc/AlarmEntry.h"
#include "calc/CalcFrame.h"

struct AlarmLibraryState
{
    AlarmEntryList* request;       // the entries; must outlive the monitor
    CWnd* window;                  // receives "Compile Data" 27
    HWND target;                   // its handle, taken when the monitor starts
    volatile LONG state;           // the worker states of CalcFrame.h
    volatile LONG threadId;
    CKqDisk* reader;               // created on first use
    CKqDataSource* dataSource;     // created on first use
    volatile LONG sendingTo;       // the thread its SendMessage waits on, 0 none

    AlarmLibraryState();
};

AlarmLibraryState& GetAlarmLibrary();

// 1 when the monitor runs already (nothing else happens); else starts it
// and waits until it has left the starting state: 0 started, -1 the thread
// could not be created or the monitor reported a failure.
int StartAlarmMonitor();
// The page frame's start: 1 when the monitor runs once StartAlarmMonitor
// has returned, else 0.
int StartAlarmWorker();
// Asks a running monitor to stop. Unless called by the monitor itself or
// while the monitor waits for this thread to answer its SendMessage, waits (pumping this thread's messages, at most
// nWaitMs) until it has sent its last notice and ended.
void StopAlarmMonitor(DWORD nWaitMs = 10000);
// True while the monitor runs (it has not been asked to stop).
bool IsAlarmMonitorRunning();
// True while the monitor is starting, running or stopping.
bool IsAlarmMonitorBusy();

// Creates the monitor's data reader and data source when missing (1);
// ReleaseAlarmDataObjects deletes them (program exit).
int EnsureAlarmDataObjects();
void ReleaseAlarmDataObjects();
