// CSyncObject: the base of the kernel synchronisation objects (mutex, event,
// semaphore) and of the critical section, as used by CSingleLock and
// CMultiLock.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"

class CSyncObject : public CObject
{
    DECLARE_DYNAMIC(CSyncObject)

public:
    explicit CSyncObject(LPCTSTR pstrName);
    virtual ~CSyncObject();

    operator HANDLE() const;
    HANDLE m_hObject;

    // Waits for the object; TRUE when it was acquired within the timeout.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG /*lCount*/, LPLONG /*lpPrevCount*/ = NULL) { return TRUE; }

    friend class CSingleLock;
    friend class CMultiLock;
};
