// CInternetFile: InternetReadFile / InternetWriteFile with buffering.
#include "fw/InternetFile.h"
#include "fw/InternetConnection.h"
#include <algorithm>
#include <string.h>

// Presents a WinInet handle as a stdio-style file with optional read and write buffers. Read and
// the ReadString forms share one read buffer, refilled by FillReadBuffer, so they can be mixed
// without losing bytes. Write collects data until the buffer is full, and Flush sends it; Seek and
// Close flush first. WinInet failures in these transfers are thrown as CInternetException, while
// the option calls return FALSE. Close sends pending data, whereas Abort discards it.
IMPLEMENT_DYNAMIC(CInternetFile, CStdioFile)

namespace {
// Size of the read buffer that ReadString creates when none has been set.
const UINT nLineBufferSize = 4096;
}

// pConnection is dereferenced in the initialisers and must not be NULL. Its handle, context and
// server name are taken now; the pointer itself is not kept.
CInternetFile::CInternetFile(HINTERNET hFile, LPCTSTR pstrFileName,
                             CInternetConnection* pConnection, BOOL bReadMode)
    : m_pbReadBuffer(NULL), m_pbWriteBuffer(NULL), m_nReadBufferSize(0), m_nReadBufferPos(0),
      m_nReadBufferBytes(0), m_nWriteBufferSize(0), m_nWriteBufferPos(0),
      m_bReadMode(bReadMode), m_dwContext(pConnection->GetContext()),
      m_hConnection((HINTERNET)*pConnection), m_strServerName(pConnection->GetServerName())
{
    // CFile's handle member carries the WinInet handle, so it must be closed with
    // InternetCloseHandle and not as a file handle.
    m_hFile = (HANDLE)hFile;
    m_strFileName = pstrFileName;
}

CInternetFile::CInternetFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrFileName,
                             LPCTSTR pstrServer, DWORD_PTR dwContext, BOOL bReadMode)
    : m_pbReadBuffer(NULL), m_pbWriteBuffer(NULL), m_nReadBufferSize(0), m_nReadBufferPos(0),
      m_nReadBufferBytes(0), m_nWriteBufferSize(0), m_nWriteBufferPos(0),
      m_bReadMode(bReadMode), m_dwContext(dwContext), m_hConnection(hSession),
      m_strServerName(pstrServer)
{
    m_hFile = (HANDLE)hFile;
    m_strFileName = pstrFileName;
}

CInternetFile::~CInternetFile()
{
    if (m_hFile != hFileNull)
    {
        // No exception may leave a destructor, so a failed final flush is swallowed here. Code
        // that needs to know whether the last bytes were sent must call Close itself.
        try
        {
            CInternetFile::Close();
        }
        catch (CException* e)
        {
            e->Delete();
            CInternetFile::Abort();
        }
    }
    // Covers buffers set after the file was closed, when the block above is skipped.
    FreeBuffers();
}

// Turns CFile's closed mark into NULL, WinInet's own value for no handle. The option calls use
// this and so do not throw on a closed file, unlike those that use CheckOpen.
CInternetFile::operator HINTERNET() const
{
    return m_hFile == hFileNull ? NULL : (HINTERNET)m_hFile;
}

HINTERNET CInternetFile::CheckOpen() const
{
    if (m_hFile == hFileNull)
        AfxThrowInternetException(m_dwContext, ERROR_INVALID_HANDLE);
    return (HINTERNET)m_hFile;
}

void CInternetFile::FreeBuffers()
{
    delete[] m_pbReadBuffer;
    m_pbReadBuffer = NULL;
    m_nReadBufferSize = m_nReadBufferPos = m_nReadBufferBytes = 0;
    delete[] m_pbWriteBuffer;
    m_pbWriteBuffer = NULL;
    m_nWriteBufferSize = m_nWriteBufferPos = 0;
}

// Options

BOOL CInternetFile::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const
{
    return ::InternetQueryOptionA((HINTERNET)*this, dwOption, lpBuffer, lpdwBufLen);
}

BOOL CInternetFile::QueryOption(DWORD dwOption, DWORD& dwValue) const
{
    DWORD dwLen = sizeof(DWORD);
    return ::InternetQueryOptionA((HINTERNET)*this, dwOption, &dwValue, &dwLen);
}

BOOL CInternetFile::QueryOption(DWORD dwOption, CString& refString) const
{
    return AfxQueryInternetStringOption((HINTERNET)*this, dwOption, refString);
}

BOOL CInternetFile::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength,
                              DWORD dwFlags)
{
    UNUSED_ALWAYS(dwFlags);
    return ::InternetSetOptionA((HINTERNET)*this, dwOption, lpBuffer, dwBufferLength);
}

BOOL CInternetFile::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags)
{
    return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
}

// Buffers

BOOL CInternetFile::SetReadBufferSize(UINT nReadSize)
{
    // Resizes the buffer without losing unread bytes. With 300 unread, a size of 256 is refused
    // and 300 is accepted; 0 removes the buffer once nothing is unread.
    if (nReadSize == m_nReadBufferSize)
        return TRUE;
    UINT nUnread = m_nReadBufferBytes - m_nReadBufferPos;
    if (nUnread > nReadSize)
        return FALSE;
    // Allocated before the old buffer is released, so if this throws the unread data is still in
    // place.
    BYTE* pbNew = nReadSize != 0 ? new BYTE[nReadSize] : NULL;
    if (nUnread != 0)
        memcpy(pbNew, m_pbReadBuffer + m_nReadBufferPos, nUnread);
    delete[] m_pbReadBuffer;
    m_pbReadBuffer = pbNew;
    m_nReadBufferSize = nReadSize;
    m_nReadBufferPos = 0;
    m_nReadBufferBytes = nUnread;
    return TRUE;
}

BOOL CInternetFile::SetWriteBufferSize(UINT nWriteSize)
{
    if (nWriteSize == m_nWriteBufferSize)
        return TRUE;
    // Pending bytes must go out before their buffer is replaced; if that throws, the old buffer
    // stays.
    if (m_nWriteBufferPos != 0)
        Flush();
    delete[] m_pbWriteBuffer;
    m_pbWriteBuffer = nWriteSize != 0 ? new BYTE[nWriteSize] : NULL;
    m_nWriteBufferSize = nWriteSize;
    m_nWriteBufferPos = 0;
    return TRUE;
}

// Call only when the buffer exists and is used up, because the new data overwrites it from the
// start. FALSE means end of data; errors throw.
BOOL CInternetFile::FillReadBuffer()
{
    ASSERT(m_pbReadBuffer != NULL && m_nReadBufferPos >= m_nReadBufferBytes);
    DWORD dwRead = 0;
    if (!::InternetReadFile(CheckOpen(), m_pbReadBuffer, m_nReadBufferSize, &dwRead))
        AfxThrowInternetException(m_dwContext);
    m_nReadBufferPos = 0;
    m_nReadBufferBytes = std::min<DWORD>(dwRead, m_nReadBufferSize);
    return m_nReadBufferBytes != 0;
}

// Reading and writing

UINT CInternetFile::Read(void* lpBuf, UINT nCount)
{
    HINTERNET hFile = CheckOpen();
    BYTE* pDest = (BYTE*)lpBuf;
    UINT nDone = 0;
    while (nDone < nCount)
    {
        UINT nWanted = nCount - nDone;
        // Buffered bytes come first in the stream, so they must be used up before any direct read.
        if (m_pbReadBuffer != NULL && m_nReadBufferPos < m_nReadBufferBytes)
        {
            UINT nPart = std::min(nWanted, m_nReadBufferBytes - m_nReadBufferPos);
            memcpy(pDest + nDone, m_pbReadBuffer + m_nReadBufferPos, nPart);
            m_nReadBufferPos += nPart;
            nDone += nPart;
            continue;
        }
        // Small reads go through the buffer, large ones straight through.
        if (m_pbReadBuffer != NULL && nWanted < m_nReadBufferSize)
        {
            if (!FillReadBuffer())
                break;
            continue;
        }
        DWORD dwRead = 0;
        if (!::InternetReadFile(hFile, pDest + nDone, nWanted, &dwRead))
            AfxThrowInternetException(m_dwContext);
        if (dwRead == 0)
            break;
        nDone += std::min<DWORD>(dwRead, nWanted);
    }
    return nDone;
}

void CInternetFile::Write(const void* lpBuf, UINT nCount)
{
    HINTERNET hFile = CheckOpen();
    const BYTE* pSrc = (const BYTE*)lpBuf;
    if (m_pbWriteBuffer == NULL)
    {
        DWORD dwWritten = 0;
        if (!::InternetWriteFile(hFile, pSrc, nCount, &dwWritten))
            AfxThrowInternetException(m_dwContext);
        // A short write counts as a failure, since the remainder is not retried.
        if (dwWritten != nCount)
            AfxThrowInternetException(m_dwContext, ERROR_INTERNET_CONNECTION_ABORTED);
        return;
    }
    // With a size of 8 and 6 bytes held, writing 5 copies 2, flushes, then stores 3. Flushing as
    // soon as the buffer is full means there is room on each pass, without which the loop could
    // not advance.
    while (nCount > 0)
    {
        UINT nPart = std::min(nCount, m_nWriteBufferSize - m_nWriteBufferPos);
        memcpy(m_pbWriteBuffer + m_nWriteBufferPos, pSrc, nPart);
        m_nWriteBufferPos += nPart;
        pSrc += nPart;
        nCount -= nPart;
        if (m_nWriteBufferPos == m_nWriteBufferSize)
            Flush();
    }
}

void CInternetFile::Flush()
{
    if (m_pbWriteBuffer == NULL || m_nWriteBufferPos == 0)
        return;
    DWORD dwWritten = 0;
    UINT nPending = m_nWriteBufferPos;
    // Reset before the write, so that after a failure a later Flush or Close does not send the
    // same bytes again.
    m_nWriteBufferPos = 0;
    if (!::InternetWriteFile(CheckOpen(), m_pbWriteBuffer, nPending, &dwWritten))
        AfxThrowInternetException(m_dwContext);
    if (dwWritten != nPending)
        AfxThrowInternetException(m_dwContext, ERROR_INTERNET_CONNECTION_ABORTED);
}

// Reads at most nMax - 1 characters and keeps the newline. With nMax 4, "abcdef\n" comes back as
// "abc", "def" and "\n". NULL means that nothing was read.
LPTSTR CInternetFile::ReadString(LPTSTR pstr, UINT nMax)
{
    CheckOpen();
    if (pstr == NULL || nMax == 0)
        return NULL;
    if (m_pbReadBuffer == NULL && !SetReadBufferSize(nLineBufferSize))
        return NULL;
    UINT nRead = 0;
    while (nRead + 1 < nMax)
    {
        if (m_nReadBufferPos >= m_nReadBufferBytes && !FillReadBuffer())
            break;
        char ch = (char)m_pbReadBuffer[m_nReadBufferPos++];
        pstr[nRead++] = ch;
        if (ch == '\n')
            break;
    }
    pstr[nRead] = '\0';
    return nRead == 0 ? NULL : pstr;
}

// Reads a line of any length and drops the newline, though a preceding CR stays. For "ab\ncd" the
// calls give "ab", "cd" and then FALSE.
BOOL CInternetFile::ReadString(CString& rString)
{
    CheckOpen();
    rString.Empty();
    if (m_pbReadBuffer == NULL && !SetReadBufferSize(nLineBufferSize))
        return FALSE;
    BOOL bAny = FALSE;
    for (;;)
    {
        // bAny tells a last line without a newline (TRUE) from the end of the data (FALSE).
        if (m_nReadBufferPos >= m_nReadBufferBytes && !FillReadBuffer())
            return bAny;
        bAny = TRUE;
        const BYTE* pStart = m_pbReadBuffer + m_nReadBufferPos;
        UINT nAvail = m_nReadBufferBytes - m_nReadBufferPos;
        const BYTE* pNewLine = (const BYTE*)memchr(pStart, '\n', nAvail);
        if (pNewLine != NULL)
        {
            UINT nLine = (UINT)(pNewLine - pStart);
            rString.Append((LPCSTR)pStart, (int)nLine);
            // The extra 1 steps over the newline, which was not appended.
            m_nReadBufferPos += nLine + 1;
            return TRUE;
        }
        rString.Append((LPCSTR)pStart, (int)nAvail);
        // Marks the buffer as used up so that the next pass refills it and the line continues.
        m_nReadBufferPos = m_nReadBufferBytes;
    }
}

void CInternetFile::WriteString(LPCTSTR pstr)
{
    if (pstr != NULL)
        Write(pstr, (UINT)strlen(pstr));
}

// Relative moves count from the caller's position. If WinInet is at 4096 with 3096 bytes unread,
// the caller is at 1000; moving by 10 becomes -3086 and lands on 1010.
ULONGLONG CInternetFile::Seek(LONGLONG lOffset, UINT nFrom)
{
    HINTERNET hFile = CheckOpen();
    Flush();
    // WinInet's position is past the bytes still in the read buffer.
    if (nFrom == current)
        lOffset -= (LONGLONG)(m_nReadBufferBytes - m_nReadBufferPos);
    // The offset is passed as a LONG with no high part, so the adjusted value must fit in 32 bits.
    if (lOffset < LONG_MIN || lOffset > LONG_MAX || nFrom > end)
        AfxThrowInternetException(m_dwContext, ERROR_INVALID_PARAMETER);
    DWORD dwMethod = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    DWORD dwPos = ::InternetSetFilePointer(hFile, (LONG)lOffset, NULL, dwMethod, m_dwContext);
    if (dwPos == INVALID_SET_FILE_POINTER)
        AfxThrowInternetException(m_dwContext);
    // Buffered bytes belong to the old position. They are dropped only after the move succeeds, so
    // a failed one leaves them readable.
    m_nReadBufferPos = m_nReadBufferBytes = 0;
    return dwPos;
}

// Gives the bytes now available from WinInet plus those unread in the buffer, not the full size:
// 500 available and 96 unread give 596.
ULONGLONG CInternetFile::GetLength() const
{
    DWORD dwAvailable = 0;
    if (!::InternetQueryDataAvailable(CheckOpen(), &dwAvailable, 0, 0))
        AfxThrowInternetException(m_dwContext);
    return (ULONGLONG)dwAvailable + (m_nReadBufferBytes - m_nReadBufferPos);
}

void CInternetFile::Close()
{
    if (m_hFile != hFileNull)
    {
        // The handle is closed even when the last writes fail.
        try
        {
            Flush();
        }
        catch (CException*)
        {
            // Closes the handle and frees the buffers before the exception goes on to the caller,
            // so a later Close finds nothing to send.
            Abort();
            throw;
        }
        ::InternetCloseHandle((HINTERNET)m_hFile);
        m_hFile = hFileNull;
    }
    FreeBuffers();
    m_strFileName.Empty();
}

// Unlike Close, does not flush: bytes still in the write buffer are lost. It can be repeated
// without harm to the handle, which is closed only once.
void CInternetFile::Abort()
{
    if (m_hFile != hFileNull)
    {
        ::InternetCloseHandle((HINTERNET)m_hFile);
        m_hFile = hFileNull;
    }
    FreeBuffers();
    m_strFileName.Empty();
}

// The constructors receive a handle that is already open, so opening by name is refused. This and
// the overrides below throw instead of letting CFile treat a WinInet handle as a disk file.
BOOL CInternetFile::Open(LPCTSTR, UINT, CFileException*)
{
    AfxThrowNotSupportedException();
}

ULONGLONG CInternetFile::GetPosition() const
{
    AfxThrowNotSupportedException();
}

void CInternetFile::SetLength(ULONGLONG)
{
    AfxThrowNotSupportedException();
}

CFile* CInternetFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void CInternetFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

// Throws like LockRange, so neither half of the lock pair can be used here.
void CInternetFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}
