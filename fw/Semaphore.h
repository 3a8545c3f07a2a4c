// CSemaphore: a kernel counting semaphore.
#pragma once
#include "fw/SyncObject.h"

class CSemaphore : public CSyncObject
{
    DECLARE_DYNAMIC(CSemaphore)

public:
    // Throws CResourceException when the semaphore cannot be created.
    explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
                        LPSECURITY_ATTRIBUTES lpsaAttributes = NULL);
    virtual ~CSemaphore();

    // Releases one count, or lCount counts (the previous count to lprevCount).
    virtual BOOL Unlock();
    virtual BOOL Unlock(LONG lCount, LPLONG lprevCount = NULL);
};
