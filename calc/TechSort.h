// The technical sort: for every security of the range, the report's
// columns and the output lines of chosen indicators at the end bar of a
// date window, sent security by security to the ranking report.
#pragma once
#include "fw/afxwin.h"

// The worker routine (parameter: the state word).
DWORD WINAPI RunTechSort(LPVOID pState);
