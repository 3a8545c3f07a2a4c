// The records that fixed page commands open: the quote boards of a market
// (kind 130), the special reports (131), the rankings (272), and the
// numbers of the page's WM_USER+100 message.
#pragma once
#include "fw/afx.h"
#include "base/StockInfoRecord.h"

// Fills kind, flags and market type word of the record for a fixed page
// command (26202-26232, 27293-27304, 27321-27331); FALSE for other commands
// (the record is left as it is).
BOOL GetFixedPageCommandRecord(UINT nCommand, StockInfoRecord& record);
// WM_USER+100: wParam 1, 2, 3, 5, 6, 7, 10 stand for the page commands
// 26203, 26204, 26206, 26201, 26202, 26205, 26221; -1 otherwise.
int PageCommandOfNumber(WPARAM wParam);
