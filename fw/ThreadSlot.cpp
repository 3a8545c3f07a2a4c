/*
 * Takes and frees the TLS index, and reaches through system calls the slots that the header's
 * inline accessors do not read in place; a failed TlsAlloc leaves TLS_OUT_OF_INDEXES, tested
 * before each use.
 */
#include "fw/ThreadSlot.h"

CThreadSlot::CThreadSlot() : m_dwIndex(::TlsAlloc())
{
}

CThreadSlot::~CThreadSlot()
{
    if (m_dwIndex != TLS_OUT_OF_INDEXES)
        ::TlsFree(m_dwIndex);
}

BOOL CThreadSlot::SetExpansionValue(void* pValue) const
{
    return m_dwIndex != TLS_OUT_OF_INDEXES && ::TlsSetValue(m_dwIndex, pValue);
}

void* CThreadSlot::GetExpansionValue() const
{
    if (m_dwIndex == TLS_OUT_OF_INDEXES)
        return NULL;
    const DWORD dwError = ::GetLastError();
    void* pValue = ::TlsGetValue(m_dwIndex);
    ::SetLastError(dwError);
    return pValue;
}
