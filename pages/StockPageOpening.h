// Opening the page of a chosen security (from the keyboard wizard or a
// report's double click): a block entry goes back to the active page frame
// as a block choice (4101, its name); any other security opens or activates
// the frame of page type -1 (the program's stock page) whose cut page shows
// it. The report grid adds its own stocks when it calls with itself.
#pragma once
#include "fw/afxwin.h"

class CKqChildFrame;
class StockEntry;

// The frame that shows the stock, or null (a block entry, no stock, no
// frame). pGrid and pPageView may be null; nKey is VK_F5 for F5.
CKqChildFrame* OpenStockFromReport(StockEntry* pEntry, CWnd* pGrid, CWnd* pPageView, int nKey);
