// Whether this run's update check is done: set when the user asks for a
// check (before it starts) and by the first check that finds nothing newer;
// never cleared. While it is set the page frame's timer starts no automatic
// check, and a check that finds nothing newer says so to the user. Read and
// written by the user-interface thread and by the update thread.
#pragma once
#include <windows.h>

BOOL IsUpdateCheckDone();
// Sets it; whether it was set before.
BOOL MarkUpdateCheckDone();
// For tests: back to the state of a new run.
void ForgetUpdateCheckDone();
