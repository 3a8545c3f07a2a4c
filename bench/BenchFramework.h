// Start-up shared by the benchmarks that make windows: output unbuffered,
// the framework started for the process's application object, the clock
// settled. Prints why and answers false when the framework cannot start.
// And the pump of their windows' messages.
#pragma once
#include "bench/BenchClock.h"
#include "fw/WinApp.h"
#include <stdio.h>

inline bool BenchStartFramework()
{
    setvbuf(stdout, NULL, _IONBF, 0);
    static char szCmdLine[] = "";
    if (!AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL))
    {
        printf("no framework\n");
        return false;
    }
    BenchSettle();
    return true;
}

// Dispatches every message waiting for this thread's windows.
inline void BenchPump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}
