// CCriticalSection: an in-process lock over a Win32 critical section. It has
// no kernel handle, so it cannot take part in a CMultiLock.
#pragma once
#include "fw/SyncObject.h"

class CCriticalSection : public CSyncObject
{
    DECLARE_DYNAMIC(CCriticalSection)

public:
    CCriticalSection();
    virtual ~CCriticalSection();

    operator CRITICAL_SECTION*();
    CRITICAL_SECTION m_sect;

    BOOL Lock();
    // Critical sections wait without a timeout; any timeout given is ignored.
    virtual BOOL Lock(DWORD dwTimeout);
    virtual BOOL Unlock();
};
