/*
 * Holds one heap block and its size, freeing the old block before taking another, so that a failed
 * Allocate leaves the buffer empty.
 */
#include "datastore/DiskBuffer.h"

CDiskBuffer::CDiskBuffer() : m_pData(NULL), m_nSize(0)
{
}

CDiskBuffer::~CDiskBuffer()
{
    Free();
}

BYTE* CDiskBuffer::Allocate(int nSize)
{
    Free();
    if (nSize <= 0)
        return NULL;
    m_pData = static_cast<BYTE*>(calloc((size_t)nSize, 1));
    if (m_pData != NULL)
        m_nSize = nSize;
    return m_pData;
}

BYTE* CDiskBuffer::CopyFrom(const CDiskBuffer& other)
{
    // Allocate would free the source bytes before they could be copied onto themselves.
    if (&other == this)
        return m_pData;
    if (Allocate(other.m_nSize) != NULL)
        memcpy(m_pData, other.m_pData, (size_t)other.m_nSize);
    return m_pData;
}

void CDiskBuffer::Free()
{
    free(m_pData);
    m_pData = NULL;
    m_nSize = 0;
}

void CDiskBuffer::Truncate(int nSize)
{
    if (nSize >= 0 && nSize < m_nSize)
        m_nSize = nSize;
}
