// The block statistics worker: for every security of the range the last
// value of each indicator (one per condition of the request's groups) and
// the security's capital, sent to the requesting window security by
// security ("Compile Data" 15), which adds them up per block.
#pragma once
#include "calc/CalcRecords.h"
#include "fw/afxwin.h"

// The worker routine (parameter: the library's state word).
DWORD WINAPI RunBlockStatistics(LPVOID pState);
