// Waiting on several synchronisation objects.
#include "fw/MultiLock.h"
#include "fw/CriticalSection.h"
#include "fw/Semaphore.h"
#include "fw/Exception.h"

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_dwCount(0)
{
    ASSERT(ppObjects != NULL);
    ASSERT(dwCount > 0 && dwCount <= MAXIMUM_WAIT_OBJECTS);
    if (ppObjects == NULL || dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS)
        AfxThrowInvalidArgException();

    for (DWORD i = 0; i < dwCount; i++)
    {
        ASSERT(ppObjects[i] != NULL);
        ASSERT(!ppObjects[i]->IsKindOf(RUNTIME_CLASS(CCriticalSection)));
        if (ppObjects[i] == NULL)
            AfxThrowInvalidArgException();
        // Only pointers and handles are copied, so the objects must outlive this lock: Unlock,
        // which the destructor calls too, goes through them. The three arrays share one index.
        m_ppObjectArray[i] = ppObjects[i];
        m_pHandleArray[i] = ppObjects[i]->m_hObject;
        m_bLockedArray[i] = FALSE;
    }
    m_dwCount = dwCount;

    if (bInitialLock)
        Lock();
}

CMultiLock::~CMultiLock()
{
    Unlock();
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask)
{
    DWORD dwResult;
    if (dwWakeMask == 0)
        dwResult = ::WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut);
    else
        dwResult = ::MsgWaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll,
                                               dwTimeOut, dwWakeMask);

    // Only this range marks objects as held. With three objects, 0 to 2 name an object, while 3
    // reports waiting input from the message wait and changes no flag, as does WAIT_TIMEOUT.
    if (dwResult >= WAIT_OBJECT_0 && dwResult < WAIT_OBJECT_0 + m_dwCount)
    {
        if (bWaitForAll)
        {
            // A wait for all acquires every object at once, whatever index came back.
            for (DWORD i = 0; i < m_dwCount; i++)
                m_bLockedArray[i] = TRUE;
        }
        else
        {
            m_bLockedArray[dwResult - WAIT_OBJECT_0] = TRUE;
        }
    }
    return dwResult;
}

BOOL CMultiLock::Unlock()
{
    for (DWORD i = 0; i < m_dwCount; i++)
    {
        // The flag falls only when the object's Unlock succeeds; otherwise it stays set and a
        // later call tries again. The result is TRUE either way, so IsLocked has to be asked.
        if (m_bLockedArray[i])
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    }
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    BOOL bGotOne = FALSE;
    for (DWORD i = 0; i < m_dwCount; i++)
    {
        if (m_bLockedArray[i] && m_ppObjectArray[i]->IsKindOf(RUNTIME_CLASS(CSemaphore)))
        {
            bGotOne = TRUE;
            // lCount is released on each held semaphore. They all write to the same lPrevCount, so
            // the last one's value remains. One successful release clears the flag, whatever count
            // was given.
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
        }
    }
    return bGotOne;
}

BOOL CMultiLock::IsLocked(DWORD dwItem)
{
    ASSERT(dwItem < m_dwCount);
    return dwItem < m_dwCount ? m_bLockedArray[dwItem] : FALSE;
}
