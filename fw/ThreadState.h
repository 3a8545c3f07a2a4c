// Per-thread state of the window layer: the window being created (for the
// creation hook), the message being processed, the current message of the
// message pump, and the thread's CWinThread and frame-window list.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Point.h"
#include "fw/SimpleList.h"

class CWnd;
class CWinThread;
class CFrameWnd;
class CView;

struct _AFX_THREAD_STATE
{
    _AFX_THREAD_STATE();

    // Window creation: the object that the next HCBT_CREATEWND attaches.
    CWnd* m_pWndInit;
    HHOOK m_hHookOldCbtFilter;
    HHOOK m_hHookOldMsgFilter;

    // Message pump: the current message and idle-state tracking.
    MSG m_msgCur;
    CPoint m_ptCursorLast;
    UINT m_nMsgLast;

    // The message AfxCallWndProc is dispatching (Default, ReflectLastMsg).
    MSG m_lastSentMsg;
    HWND m_hLockoutNotifyWindow;   // UpdateData in progress: no control notifications
    BOOL m_bInMsgFilter;

    // Command routing context (frames set these while routing).
    CView* m_pRoutingView;
    CFrameWnd* m_pRoutingFrame;

    // AfxRegisterWndClass returns its generated name in this buffer.
    TCHAR m_szTempClassName[96];

    // Tool tips of the thread (CWnd::EnableToolTips).
    HWND m_hWndToolTip;
    HWND m_hWndLastTool;
    UINT_PTR m_nLastToolHit;
    UINT_PTR m_nLastToolId;
    CWnd* m_pLastToolOwner;
    // Set by a program that keeps its tool tips active when a top-level
    // window of the thread is deactivated (WM_ACTIVATETOPLEVEL).
    BOOL m_bKeepToolTips;
};

struct AFX_MODULE_THREAD_STATE
{
    AFX_MODULE_THREAD_STATE();

    CWinThread* m_pCurrentWinThread;
    // Frame windows of the thread; CFrameWnd sets the link offset with
    // m_frameList.Construct(offsetof(CFrameWnd, m_pNextFrameWnd)) before
    // its first AddHead.
    CTypedSimpleList<CFrameWnd*> m_frameList;
    int m_nTempMapLock;   // >0: idle time leaves temporary objects alone
};

_AFX_THREAD_STATE* AFXAPI AfxGetThreadState();
AFX_MODULE_THREAD_STATE* AFXAPI AfxGetModuleThreadState();

// The message the pump of this thread is processing.
MSG* AFXAPI AfxGetCurrentMessage();

// Temporary handle-map objects are freed at idle time unless locked.
void AFXAPI AfxLockTempMaps();
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
