// Kernel semaphore.
#include "fw/Semaphore.h"
#include "fw/Exception.h"

// Owns no state beyond the handle in m_hObject: construction creates the semaphore, or opens an
// existing one of the same name, and the Unlock overloads give counts back to it.
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName,
                       LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName)
{
    ASSERT(lMaxCount > 0);
    ASSERT(lInitialCount <= lMaxCount);
    m_hObject = ::CreateSemaphore(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
    if (m_hObject == NULL)
        AfxThrowResourceException();
}

CSemaphore::~CSemaphore()
{
}

BOOL CSemaphore::Unlock()
{
    return Unlock(1, NULL);
}

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lpPrevCount)
{
    // Fails and changes nothing if the count would pass the maximum: with 2 of 3 free, releasing 2
    // leaves 2.
    return ::ReleaseSemaphore(m_hObject, lCount, lpPrevCount);
}
