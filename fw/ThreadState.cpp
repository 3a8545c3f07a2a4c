// Thread-local state of the window layer.
#include "fw/ThreadState.h"
#include "fw/HandleMap.h"
#include "fw/ThreadSlot.h"

_AFX_THREAD_STATE::_AFX_THREAD_STATE()
    : m_pWndInit(NULL), m_hHookOldCbtFilter(NULL), m_hHookOldMsgFilter(NULL),
      m_ptCursorLast(-1, -1), m_nMsgLast(0), m_hLockoutNotifyWindow(NULL),
      m_bInMsgFilter(FALSE), m_pRoutingView(NULL), m_pRoutingFrame(NULL),
      m_hWndToolTip(NULL), m_hWndLastTool(NULL), m_nLastToolHit(0), m_nLastToolId(0), m_pLastToolOwner(NULL),
      m_bKeepToolTips(FALSE)
{
    memset(&m_msgCur, 0, sizeof(m_msgCur));
    memset(&m_lastSentMsg, 0, sizeof(m_lastSentMsg));
    m_szTempClassName[0] = 0;
}

AFX_MODULE_THREAD_STATE::AFX_MODULE_THREAD_STATE()
    : m_pCurrentWinThread(NULL), m_nTempMapLock(0)
{
}

namespace {
// The slot that holds the address of the thread's state: the window
// procedure asks for it at every message. It lives as long as the process
// (a window may ask while the process ends).
const CThreadSlot& ThreadStateSlot()
{
    static const CThreadSlot* const s_pSlot = new CThreadSlot;
    return *s_pSlot;
}

// The thread's state, whose address the slot holds while it lives.
struct ThreadStateHolder
{
    _AFX_THREAD_STATE state;
    ThreadStateHolder()
    {
        ThreadStateSlot().SetValue(&state);
    }
    ~ThreadStateHolder()
    {
        // Asked again while the thread ends, the state is the runtime's to find.
        ThreadStateSlot().SetValue(NULL);
    }
};
} // namespace

_AFX_THREAD_STATE* AFXAPI AfxGetThreadState()
{
    if (void* pState = ThreadStateSlot().GetValue())
        return static_cast<_AFX_THREAD_STATE*>(pState);
    thread_local ThreadStateHolder holder;
    return &holder.state;
}

AFX_MODULE_THREAD_STATE* AFXAPI AfxGetModuleThreadState()
{
    thread_local AFX_MODULE_THREAD_STATE state;
    return &state;
}

MSG* AFXAPI AfxGetCurrentMessage()
{
    return &AfxGetThreadState()->m_msgCur;
}

void AFXAPI AfxLockTempMaps()
{
    ++AfxGetModuleThreadState()->m_nTempMapLock;
}

BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    AFX_MODULE_THREAD_STATE* pState = AfxGetModuleThreadState();
    if (pState->m_nTempMapLock != 0 && --pState->m_nTempMapLock == 0)
    {
        if (bDeleteTemps)
            AfxDeleteTempMaps();
        return TRUE;
    }
    return FALSE;
}
