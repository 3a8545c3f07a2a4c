// CMutex: a kernel mutex, optionally named so that processes can share it.
#pragma once
#include "fw/SyncObject.h"

class CMutex : public CSyncObject
{
    DECLARE_DYNAMIC(CMutex)

public:
    // Throws CResourceException when the mutex cannot be created.
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    virtual ~CMutex();

    virtual BOOL Unlock();
};
