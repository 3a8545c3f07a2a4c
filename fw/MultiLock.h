// CMultiLock: waits on several kernel synchronisation objects at once (any
// one of them, or all together) and gives back what it acquired when
// unlocked or destroyed. Critical sections have no handle and cannot be used.
#pragma once
#include "fw/SyncObject.h"

class CMultiLock
{
public:
    // dwCount: 1 to MAXIMUM_WAIT_OBJECTS objects. bInitialLock: wait for all
    // of them at once, without a timeout.
    CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE);
    ~CMultiLock();

    // Returns what WaitForMultipleObjects (or MsgWaitForMultipleObjects when
    // dwWakeMask is not 0) returns: WAIT_OBJECT_0 + n for the object
    // acquired (the first of them all with bWaitForAll), WAIT_TIMEOUT, ...
    DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0);
    BOOL Unlock();
    // Releases lCount counts of each semaphore held; FALSE when none is.
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
    BOOL IsLocked(DWORD dwItem);

protected:
    CSyncObject* m_ppObjectArray[MAXIMUM_WAIT_OBJECTS];
    HANDLE m_pHandleArray[MAXIMUM_WAIT_OBJECTS];
    BOOL m_bLockedArray[MAXIMUM_WAIT_OBJECTS];
    DWORD m_dwCount;

private:
    CMultiLock(const CMultiLock&) = delete;
    void operator=(const CMultiLock&) = delete;
};
