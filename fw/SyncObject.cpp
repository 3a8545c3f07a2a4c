// Waiting on and closing the kernel handle of a synchronisation object.
#include "fw/SyncObject.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::CSyncObject(LPCTSTR pstrName)
    : m_hObject(NULL)
{
    UNUSED(pstrName);
}

CSyncObject::~CSyncObject()
{
    if (m_hObject != NULL)
    {
        ::CloseHandle(m_hObject);
        m_hObject = NULL;
    }
}

CSyncObject::operator HANDLE() const
{
    return m_hObject;
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    return ::WaitForSingleObject(m_hObject, dwTimeout) == WAIT_OBJECT_0;
}
