// The bytes handed to and from an information DLL.
#include "base/OutDataBuffer.h"
#include <cstdlib>
#include <cstring>

COutDataBuffer::COutDataBuffer(BOOL bOwns)
    : m_nSize(0), m_pData(NULL), m_cOwns(bOwns ? 1 : 0), m_pfnAlloc(NULL)
{
}

COutDataBuffer::~COutDataBuffer()
{
    Free();
}

void COutDataBuffer::SetSize(int n)
{
    if (n <= 0)
    {
        Free();
        return;
    }
    // A repeated size keeps the block and its old content, so SetText with a text of equal length
    // overwrites it in place.
    if (n == m_nSize && m_pData != NULL)
        return;
    Free();
    BYTE* pNew = NULL;
    if (m_pfnAlloc != NULL)
        pNew = static_cast<BYTE*>(m_pfnAlloc(n, 0));
    else
        pNew = static_cast<BYTE*>(calloc((size_t)n, 1));
    m_pData = pNew;
    // After a failed allocation both fields read as empty.
    m_nSize = pNew != NULL ? n : 0;
}

int COutDataBuffer::SetText(LPCSTR lpszText)
{
    const size_t nLength = lpszText != NULL ? strlen(lpszText) : 0;
    // Keeps the length plus its terminating zero within an int.
    if (nLength >= 0x7FFFFFFF)
        return 0;
    SetSize((int)nLength + 1);
    // SetSize returns nothing, so a failed allocation shows only in the fields.
    if (m_pData == NULL || m_nSize <= (int)nLength)
        return 0;
    if (nLength > 0)
        memcpy(m_pData, lpszText, nLength);
    m_pData[nLength] = 0;
    return 1;
}

void COutDataBuffer::Free()
{
    if (!m_cOwns)
        return;
    // Only a block from calloc may go to free.
    if (m_pData != NULL && m_pfnAlloc == NULL)
        free(m_pData);
    m_pData = NULL;
    m_nSize = 0;
}
