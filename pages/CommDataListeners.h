// The program-wide list of listener windows: every answer that the page
// frames fan out reaches them with "PIM Comm Data". Used on the UI thread
// only; not locked.
#pragma once
#include "fw/afxwin.h"

// Appends the window (null: ignored). A window added twice is called twice.
void AddCommDataListener(CWnd* pWnd);
// Removes every occurrence of the window, scanning from the last entry;
// the number removed (0 for a null window or an empty list).
int RemoveCommDataListener(CWnd* pWnd);
// Sends "PIM Comm Data" with wParam and lParam to every listener that is
// still a window, the last added first.
void BroadcastCommData(WPARAM wParam, LPARAM lParam);
