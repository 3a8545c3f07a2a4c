// Thread-local state of the window layer.
#include "fw/ThreadState.h"
#include "fw/HandleMap.h"
#include <winternl.h>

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
// The Win32 TLS slot that holds the address of the thread's state: the
// window procedure asks for it at every message, and a thread_local object
// is found through the runtime's key lookup, which takes locks each time.
DWORD ThreadStateIndex()
{
    static const DWORD dwIndex = ::TlsAlloc();
    return dwIndex;
}

// The value of the thread's TLS slot. The first 64 slots stand in the
// thread's environment block, where TlsGetValue reads them; TlsGetValue also
// clears the thread's last error, which callers read after asking for the
// state.
void* ThreadSlotValue(DWORD dwIndex)
{
#if defined(__x86_64__) || defined(__i386__)
    if (dwIndex < 64)
    {
        // The block's own address (its Self field), read as NtCurrentTeb
        // does.
        TEB* pTeb;
#if defined(__x86_64__)
        __asm__("movq %%gs:0x30, %0" : "=r"(pTeb));
#else
        __asm__("movl %%fs:0x18, %0" : "=r"(pTeb));
#endif
        return pTeb->TlsSlots[dwIndex];
    }
#endif
    const DWORD dwError = ::GetLastError();
    void* pValue = ::TlsGetValue(dwIndex);
    ::SetLastError(dwError);
    return pValue;
}

// The thread's state, whose address the slot holds while it lives.
struct ThreadStateHolder
{
    _AFX_THREAD_STATE state;
    ThreadStateHolder()
    {
        if (ThreadStateIndex() != TLS_OUT_OF_INDEXES)
            ::TlsSetValue(ThreadStateIndex(), &state);
    }
    ~ThreadStateHolder()
    {
        // Asked again while the thread ends, the state is the runtime's to find.
        if (ThreadStateIndex() != TLS_OUT_OF_INDEXES)
            ::TlsSetValue(ThreadStateIndex(), NULL);
    }
};
} // namespace

_AFX_THREAD_STATE* AFXAPI AfxGetThreadState()
{
    const DWORD dwIndex = ThreadStateIndex();
    if (dwIndex != TLS_OUT_OF_INDEXES)
        if (void* pState = ThreadSlotValue(dwIndex))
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
