// Kernel mutex.
#include "fw/Mutex.h"
#include "fw/Exception.h"

IMPLEMENT_DYNAMIC(CMutex, CSyncObject)

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName)
{
    // If the name already exists, this opens the existing mutex and bInitiallyOwn has no effect.
    m_hObject = ::CreateMutex(lpsaAttribute, bInitiallyOwn, lpszName);
    if (m_hObject == NULL)
        AfxThrowResourceException();
}

CMutex::~CMutex()
{
}

BOOL CMutex::Unlock()
{
    // Fails unless the calling thread owns the mutex.
    return ::ReleaseMutex(m_hObject);
}
