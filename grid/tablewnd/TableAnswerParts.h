// The page table's answer road for the parts of a received packet that a
// page view hands on together.
#pragma once
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"

class CTableBaseWnd;

// The parts for the table's grid, counted as the table's answers, handed
// to the grid together: each in order as the table's OnCommData would,
// while the grid is the same window; should it go meanwhile, the rest go
// one by one to the table's grid of the moment while the table stays.
void HandTableAnswerParts(CTableBaseWnd* pTable, WPARAM wParam, const CommEventRecord* pParts, int nParts);
