/*
 * Runs idle work with a rising count while the queue is empty, then handles one message.
 */
#include "features/download/LinkWaitPump.h"
#include "fw/afxwin.h"

int PumpWhileLinkWaits()
{
    CWinThread* pThread = AfxGetThread();
    MSG msg;
    for (LONG lIdle = 0; !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE); ++lIdle)
        if (pThread == NULL || !pThread->OnIdle(lIdle))
            return 0;
    // PumpMessage returns FALSE for WM_QUIT, so 0 can mean that too.
    if (pThread != NULL)
        return pThread->PumpMessage() ? 1 : 0;
    if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        return 0;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return 1;
}
