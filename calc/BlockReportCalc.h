// The block report calculation: for every system block of the program-wide
// BlockUniverse, the report's columns over the block's members as found in
// the quote snapshot (by market and code), sent block by block to the hot
// block report with the block's index entry (market 0x1400).
#pragma once
#include "fw/afxwin.h"

// The worker routine (parameter: the state word).
DWORD WINAPI RunBlockReport(LPVOID pState);
