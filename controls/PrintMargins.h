// PrintMargins: the program-wide print settings that the print preview bar
// edits and that printing reads: four page margins and the user's own print
// title (empty: each view prints its own title). All zero at start.
#pragma once
#include "fw/afx.h"

struct PrintMargins
{
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
    CString strTitle;
};

PrintMargins* GetPrintMargins();
