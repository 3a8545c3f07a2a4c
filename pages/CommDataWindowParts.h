// Handing the parts of a received packet to a window that takes them
// together as it took "PIM Comm Data" one by one, where the window is not
// (or not only) a registered listener.
#pragma once
#include "fw/afxwin.h"
#include "base/CommEventRecord.h"

// Hands the window each part in order, with wParam, through its window
// procedure as the message would reach it, while it is still the same
// window object (only its address is compared once it may be gone). The
// number of parts handed.
int TakeCommDataPartsWhileWindow(CWnd* pWnd, WPARAM wParam, const CommEventRecord* pParts, int nParts);
