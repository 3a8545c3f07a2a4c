// The progress record of the data jobs and installations, sent with
// "PIM_DOWNLOADDATA_MSG" and wParam 2 to the job's notify window. The
// answer to the first message of a job (state 0) is the address of the
// receiver's continue flag (a LONG that the receiver sets to 0 to cancel).
#pragma once
#include "fw/FwDefs.h"

#pragma pack(push, 1)
struct ProgressRecord
{
    long lState;        // 0 start, 2 stage or end (current 1 done, -1 failed), 5 progress, 7 exception, 8 failure
    long lTotal;
    long lCurrent;
    char szText[256];
};
#pragma pack(pop)

enum
{
    PROGRESS_WPARAM = 2,        // wParam of a progress message
    REPORT_WPARAM = 8,          // wParam of the final report text (lParam: the text)
    CLIENT_VERSION_WPARAM = 9,  // "clientversion.ini" has arrived
};

// Sends one progress record to the window (nothing without a window); the
// window's answer.
LRESULT SendProgress(HWND hWnd, long lState, long lTotal, long lCurrent, LPCSTR lpszText);
