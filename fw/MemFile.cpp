// CMemFile: a growable or fixed file in a memory buffer.
#include "fw/MemFile.h"
#include <algorithm>

// Implements a file whose bytes live in one memory buffer, with position, length and capacity kept
// apart. Read stops at the length, while Write and SetLength call GrowFile when the capacity is
// too small and zero any gap before moving the length. An m_nGrowBytes of 0 fixes the capacity,
// and m_bAutoDelete decides whether Close frees the buffer. GetBufferPtr lets a caller work in the
// buffer directly, where a write takes two calls, bufferWrite and then bufferCommit.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(NULL), m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(NULL), m_bAutoDelete(TRUE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

// Calls made from here reach CMemFile's own Close and Free, so a derived class that replaces Free
// must call Close in its own destructor.
CMemFile::~CMemFile()
{
    if (m_lpBuffer != NULL)
        Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (lpBuffer == NULL && nBufferSize != 0)
        AfxThrowInvalidArgException();
    if (m_lpBuffer != NULL && m_bAutoDelete)
        Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // A fixed buffer counts as existing content: 100 bytes give length 100. A growable one starts
    // at length 0, so writing begins over its first byte.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    // The length is cleared as well, so a caller who needs it must ask GetLength first.
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = NULL;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return lpBuffer;
}

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus.m_ctime = rStatus.m_mtime = rStatus.m_atime = CTime((__time64_t)0);
    rStatus.m_size = m_nFileSize;
    rStatus.m_attribute = normal;
    rStatus._m_padding = 0;
    rStatus.m_szFullName[0] = '\0';
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Memory management

BYTE* CMemFile::Alloc(SIZE_T nBytes)
{
    return (BYTE*)malloc(nBytes);
}

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    return (BYTE*)realloc(lpMem, nBytes);
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes)
{
    return (BYTE*)memcpy(lpMemTarget, lpMemSource, nBytes);
}

void CMemFile::Free(BYTE* lpMem)
{
    free(lpMem);
}

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A fixed buffer reports a full disk before anything has changed, so a failed Write stores no
    // part of its data.
    if (m_nGrowBytes == 0)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);

    // Grow by whole steps of m_nGrowBytes, and by at least half the buffer,
    // so that writing a large file piece by piece copies it only a few times.
    auto stepsTo = [this](ULONGLONG nLen) {
        ULONGLONG nNeeded = nLen - m_nBufferSize;
        ULONGLONG nSteps = nNeeded / m_nGrowBytes + (nNeeded % m_nGrowBytes != 0 ? 1 : 0);
        return (ULONGLONG)m_nBufferSize + nSteps * m_nGrowBytes;
    };
    // With 1024-byte steps, an empty buffer asked for 10 bytes becomes 1024; a 1024-byte one asked
    // for 1025 aims at 1536 and rounds up to 2048.
    ULONGLONG nNewSize = stepsTo(std::max((ULONGLONG)dwNewLen,
                                          (ULONGLONG)m_nBufferSize + m_nBufferSize / 2));
    // When the extra half does not fit SIZE_T, the bare request is tried before giving up.
    if (nNewSize > (ULONGLONG)(SIZE_T)-1)
        nNewSize = stepsTo(dwNewLen);
    if (nNewSize > (ULONGLONG)(SIZE_T)-1)
        AfxThrowMemoryException();

    BYTE* lpNew = m_lpBuffer == NULL ? Alloc((SIZE_T)nNewSize) : Realloc(m_lpBuffer, (SIZE_T)nNewSize);
    // A failed realloc leaves the old block valid, so the members change only after success and
    // the file keeps its contents.
    if (lpNew == NULL)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = (SIZE_T)nNewSize;
}

/////////////////////////////////////////////////////////////////////////////
// File operations

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG lBase;
    switch (nFrom)
    {
    case begin: lBase = 0; break;
    case current: lBase = (LONGLONG)m_nPosition; break;
    case end: lBase = (LONGLONG)m_nFileSize; break;
    default: AfxThrowInvalidArgException();
    }
    LONGLONG lNewPos;
    // The sum is signed so that negative offsets work: -30 from the end of a 100-byte file gives
    // 70. A refused seek leaves the position alone.
    if (__builtin_add_overflow(lBase, lOff, &lNewPos) || lNewPos < 0 ||
        (ULONGLONG)lNewPos > (ULONGLONG)(SIZE_T)-1)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = (SIZE_T)lNewPos;
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > (ULONGLONG)(SIZE_T)-1)
        AfxThrowMemoryException();
    SIZE_T nNewLen = (SIZE_T)dwNewLen;
    if (nNewLen > m_nBufferSize)
        GrowFile(nNewLen);
    // Bytes beyond the length may be left over from a longer file, so they are cleared before they
    // become content.
    if (nNewLen > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, nNewLen - m_nFileSize);
    if (nNewLen < m_nPosition)
        m_nPosition = nNewLen;
    m_nFileSize = nNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    if (m_nPosition >= m_nFileSize)
        return 0;
    SIZE_T nRead = std::min((SIZE_T)nCount, m_nFileSize - m_nPosition);
    Memcpy((BYTE*)lpBuf, m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return (UINT)nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    // Without this test nEnd could wrap to a small number and pass the capacity check below.
    if ((SIZE_T)nCount > (SIZE_T)-1 - m_nPosition)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
    SIZE_T nEnd = m_nPosition + nCount;
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    // A gap left by a seek past the end reads as zeros.
    if (m_nPosition > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, (const BYTE*)lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax)
{
    if (nCommand == bufferCheck)
        return bufferDirect;
    if (nCommand == bufferCommit)
    {
        // The caller has written nCount bytes at the position.
        SIZE_T nEnd = m_nPosition + std::min((SIZE_T)nCount, m_nBufferSize - std::min(m_nPosition, m_nBufferSize));
        m_nPosition = nEnd;
        if (m_nPosition > m_nFileSize)
            m_nFileSize = m_nPosition;
        return 0;
    }
    if (nCommand != bufferRead && nCommand != bufferWrite)
        return 0;
    if (ppBufStart == NULL || ppBufMax == NULL)
        AfxThrowInvalidArgException();

    // Position and length stay as they are until bufferCommit reports how much was written.
    if (nCommand == bufferWrite)
    {
        // Grows when it can; a fixed buffer offers what is left of it.
        SIZE_T nEnd = (SIZE_T)std::min((ULONGLONG)m_nPosition + nCount, (ULONGLONG)(SIZE_T)-1);
        if (m_nGrowBytes != 0 && nEnd > m_nBufferSize)
            GrowFile(nEnd);
        SIZE_T nStart = std::min(m_nPosition, m_nBufferSize);
        SIZE_T nMax = std::max(nStart, std::min(nEnd, m_nBufferSize));
        if (nStart > m_nFileSize)
            memset(m_lpBuffer + m_nFileSize, 0, nStart - m_nFileSize);
        *ppBufStart = m_lpBuffer + nStart;
        *ppBufMax = m_lpBuffer + nMax;
        // This can be less than nCount: a fixed 100-byte buffer at position 90 offers 10 bytes for
        // a request of 20.
        return (UINT)(nMax - nStart);
    }

    // bufferRead: up to nCount bytes ((UINT)-1: all) from the position on.
    SIZE_T nStart = std::min(m_nPosition, m_nFileSize);
    SIZE_T nRead = std::min((SIZE_T)nCount, m_nFileSize - nStart);
    *ppBufStart = m_lpBuffer + nStart;
    *ppBufMax = m_lpBuffer + nStart + nRead;
    // A read moves the position at once and needs no bufferCommit; max keeps a position past the
    // end from moving back.
    m_nPosition = std::max(m_nPosition, nStart + nRead);
    return (UINT)nRead;
}

void CMemFile::Flush()
{
}

void CMemFile::Close()
{
    // With no growth step and no buffer, a later Write of one or more bytes throws diskFull until
    // Attach supplies a buffer.
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != NULL && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = NULL;
}

void CMemFile::Abort()
{
    Close();
}

CFile* CMemFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}
