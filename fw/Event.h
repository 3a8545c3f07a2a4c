// CEvent: a kernel event. An auto-reset event releases one waiter per
// SetEvent; a manual-reset event stays signalled until ResetEvent.
#pragma once
#include "fw/SyncObject.h"

class CEvent : public CSyncObject
{
    DECLARE_DYNAMIC(CEvent)

public:
    // bInitiallyOwn: created signalled. Throws CResourceException when the
    // event cannot be created.
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE,
                    LPCTSTR lpszName = NULL, LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    virtual ~CEvent();

    BOOL SetEvent();
    BOOL PulseEvent();
    BOOL ResetEvent();
    // Waiting on an event takes nothing to give back.
    virtual BOOL Unlock();
};
