// Scoped acquisition of one synchronisation object.
#include "fw/SingleLock.h"

// Ties one acquisition of a CSyncObject to a scope: m_bAcquired records whether this lock holds
// the object, and the destructor releases it only then. The object is not owned and must outlive
// the lock.
CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(NULL), m_bAcquired(FALSE)
{
    ASSERT(pObject != NULL);
    if (pObject != NULL)
    {
        m_hObject = pObject->m_hObject;
        if (bInitialLock)
            Lock();
    }
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    ASSERT(!m_bAcquired);
    if (m_pObject == NULL)
        return FALSE;
    // A second Lock does not acquire again, so one Unlock is always enough.
    if (m_bAcquired)
        return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // If the release fails, m_bAcquired stays TRUE and a later Unlock or the destructor tries
    // again.
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    ASSERT(m_bAcquired);
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

BOOL CSingleLock::IsLocked()
{
    return m_bAcquired;
}
