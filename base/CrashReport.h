// The crash report of an unhandled structured exception.
#pragma once
#include "fw/FwDefs.h"

// Writes the crash report of the exception and, with bStartReporter, starts
// the crash-report program; the exception filter's verdict: nHandledResult
// when the report program was started, else 0 (continue the search). No
// report is written yet: 0.
long WriteCrashReport(EXCEPTION_POINTERS* pExceptionInfo, LPCSTR lpszLocation, BOOL bStartReporter,
                      long nHandledResult);
