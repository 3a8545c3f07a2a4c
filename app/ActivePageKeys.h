// Keys for the active page frame's page view from a window outside it.
#pragma once
#include "fw/afxwin.h"

// When the active page frame's page view (GetActivePageView) is a
// CKqBaseView other than the frame's active view, makes it the active view,
// gives it the focus and hands it the key with the repeat count (the flags
// value -65536); 1 when done, else 0.
int SendKeyToActivePageView(UINT nKey, UINT nRepeat);
