/*
 * Holds one block of bytes whose size and origin are kept beside the pointer. SetSize releases the
 * old block through Free before it allocates, so contents never survive a change of size; Append
 * therefore saves them itself and writes them back.
 */
#include "pages/ByteBuffer.h"
#include "base/MemHookPointers.h"
#include <string.h>
#include <new>
#include <vector>

ByteBuffer::ByteBuffer() : m_pData(NULL), m_nSize(0), m_bFromHook(false)
{
}

ByteBuffer::~ByteBuffer()
{
    Free();
}

void ByteBuffer::Free()
{
    if (m_pData != NULL)
    {
        // The origin was noted at allocation, so a change of the installed hooks since then does
        // not alter which way the block is released.
        if (m_bFromHook)
            HookFree(m_pData, MEMHOOK_BYTES);
        else
            delete[] (BYTE*)m_pData;
    }
    m_pData = NULL;
    m_nSize = 0;
    m_bFromHook = false;
}

void ByteBuffer::SetSize(int nSize)
{
    if (nSize <= 0)
    {
        Free();
        return;
    }
    if (nSize == m_nSize && m_pData != NULL)
    {
        memset(m_pData, 0, (size_t)nSize);
        return;
    }
    Free();
    if (GetMemAllocHookProc() != NULL && GetMemFreeHookProc() != NULL)
    {
        m_pData = HookAlloc(nSize, MEMHOOK_BYTES);
        if (m_pData == NULL)
            return;
        m_bFromHook = true;
    }
    else
    {
        m_pData = new (std::nothrow) BYTE[(size_t)nSize];
        if (m_pData == NULL)
            return;
        memset(m_pData, 0, (size_t)nSize);
    }
    // Set last: after a failed allocation the size is still the 0 that Free left, which is how
    // Append notices the failure.
    m_nSize = nSize;
}

void ByteBuffer::Append(const void* pData, int nLength)
{
    if (pData == NULL || nLength <= 0)
        return;
    if (!IsValid())
    {
        SetSize(nLength);
        if (m_nSize == nLength)
            memcpy(m_pData, pData, (size_t)nLength);
        return;
    }
    // The source may lie inside the block: both are copied aside first.
    int nOld = m_nSize;
    // A total beyond the int range leaves the buffer unchanged.
    if (nOld > 0x7FFFFFFF - nLength)
        return;
    std::vector<BYTE> old((const BYTE*)m_pData, (const BYTE*)m_pData + nOld);
    std::vector<BYTE> added((const BYTE*)pData, (const BYTE*)pData + nLength);
    SetSize(nOld + nLength);
    // The old block is already released here, so a failed allocation leaves the buffer empty.
    if (m_nSize != nOld + nLength)
        return;
    memcpy(m_pData, old.data(), (size_t)nOld);
    memcpy((BYTE*)m_pData + nOld, added.data(), (size_t)nLength);
}
