// CSocketFile: CFile reads and writes as socket receives and sends.
#include "fw/SocketFile.h"
#include "fw/Exception.h"
#include <limits.h>
#include <algorithm>

// Puts a socket behind the file interface. Read and Write first pass the pointer through
// OpenSocket, then move bytes in parts that fit an int, and a socket error leaves as a file
// exception. Close and Abort drop the pointer, after which Read and Write throw invalidFile. Flush
// does nothing because no bytes are held here.
IMPLEMENT_DYNAMIC(CSocketFile, CFile)

namespace {

[[noreturn]] void ThrowSocketError(int nError)
{
    AfxThrowFileException(CFileException::genericException, nError);
}

CSocket* OpenSocket(CSocket* pSocket)
{
    if (pSocket == NULL)
        AfxThrowFileException(CFileException::invalidFile, WSAENOTSOCK);
    return pSocket;
}

} // namespace

CSocketFile::CSocketFile(CSocket* pSocket, BOOL bArchiveCompatible)
    : m_pSocket(pSocket), m_bArchiveCompatible(bArchiveCompatible)
{
}

CSocketFile::~CSocketFile() {}

UINT CSocketFile::Read(void* lpBuf, UINT nCount)
{
    CSocket* pSocket = OpenSocket(m_pSocket);
    BYTE* pBuf = (BYTE*)lpBuf;
    UINT nLeft = nCount;
    while (nLeft > 0)
    {
        // Receive takes an int, so a larger count is asked for in parts. A count of 0 skips the
        // loop and returns 0.
        int nRead = pSocket->Receive(pBuf, (int)std::min<UINT>(nLeft, INT_MAX));
        if (nRead == SOCKET_ERROR)
            ThrowSocketError(pSocket->GetLastError());
        if (nRead == 0)
            break;
        nLeft -= (UINT)nRead;
        pBuf += nRead;
        // In archive mode one successful Receive is enough: if it brings 100 of 4096 bytes, Read
        // returns 100 instead of waiting.
        if (m_bArchiveCompatible)
            break;
    }
    return nCount - nLeft;
}

void CSocketFile::Write(const void* lpBuf, UINT nCount)
{
    CSocket* pSocket = OpenSocket(m_pSocket);
    const BYTE* pBuf = (const BYTE*)lpBuf;
    while (nCount > 0)
    {
        int nPart = (int)std::min<UINT>(nCount, INT_MAX);
        if (pSocket->Send(pBuf, nPart) == SOCKET_ERROR)
            ThrowSocketError(pSocket->GetLastError());
        nCount -= (UINT)nPart;
        pBuf += nPart;
    }
}

void CSocketFile::Close()
{
    m_pSocket = NULL;
}

void CSocketFile::Abort()
{
    m_pSocket = NULL;
}

void CSocketFile::Flush() {}

UINT CSocketFile::GetBufferPtr(UINT nCommand, UINT, void**, void**)
{
    // Reports bufferBlocking without bufferDirect, so the archive keeps its own buffer. Other
    // commands get 0.
    return nCommand == bufferCheck ? (UINT)bufferBlocking : 0;
}

BOOL CSocketFile::Open(LPCTSTR, UINT, CFileException*)
{
    AfxThrowNotSupportedException();
}

CFile* CSocketFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

ULONGLONG CSocketFile::GetPosition() const
{
    AfxThrowNotSupportedException();
}

ULONGLONG CSocketFile::Seek(LONGLONG, UINT)
{
    AfxThrowNotSupportedException();
}

void CSocketFile::SetLength(ULONGLONG)
{
    AfxThrowNotSupportedException();
}

ULONGLONG CSocketFile::GetLength() const
{
    AfxThrowNotSupportedException();
}

void CSocketFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void CSocketFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}
