// CStdioFile: a CFile whose handle is read and written through a C run-time
// stream.
#include "fw/StdioFile.h"
#include <io.h>
#include <fcntl.h>

// Opens a file through CFile and then hands its handle to a C run-time stream, which does the
// buffering and the text translation. Open builds the chain from handle to descriptor to stream;
// from then on reads, writes and seeks go through m_pStream, and closing the stream closes the
// handle with it. Stream failures become a CFileException, and failed reads and writes clear the
// stream's error state first so that later calls start afresh. Close and Abort reset the handle,
// the stream and the name together.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

// The stream of an open file; a closed file throws invalidFile.
FILE* CheckStream(FILE* pStream, LPCTSTR lpszFileName)
{
    if (pStream == NULL)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, lpszFileName);
    return pStream;
}

} // namespace

CStdioFile::CStdioFile() : m_pStream(NULL) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream)
{
    if (pOpenStream == NULL)
        AfxThrowInvalidArgException();
    // m_hFile is the handle beneath the given stream, so CFile code and the stream work on the
    // same file.
    m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(NULL)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream != NULL && m_bCloseOnDelete)
    {
        // Close throws when the last buffered bytes cannot be written; an exception must not leave
        // a destructor, so it is dropped here.
        try
        {
            CStdioFile::Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException)
{
    if (m_pStream != NULL || m_hFile != hFileNull)
        CStdioFile::Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)typeText, pException))
        return FALSE;

    // The stream mode that matches the CFile flags: create truncates ("w")
    // or keeps the content ("a"), writing without create is "a", reading
    // "r"; "+" when reading and writing are both wanted.
    char szMode[4];
    // modeCreate with modeWrite gives "wt", modeReadWrite alone "r+t". The longest mode has three
    // characters, which with the terminator fill szMode.
    int nMode = 0;
    if (nOpenFlags & modeCreate)
        szMode[nMode++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
    else if (nOpenFlags & modeWrite)
        szMode[nMode++] = 'a';
    else
        szMode[nMode++] = 'r';
    if ((szMode[0] == 'r' && (nOpenFlags & modeReadWrite)) ||
        (szMode[0] != 'r' && !(nOpenFlags & modeWrite)))
        szMode[nMode++] = '+';
    int nFlags = (nOpenFlags & (modeWrite | modeReadWrite)) ? 0 : _O_RDONLY;
    if (nOpenFlags & typeBinary)
        szMode[nMode++] = 'b', nFlags |= _O_BINARY;
    else
        szMode[nMode++] = 't', nFlags |= _O_TEXT;
    szMode[nMode] = '\0';

    // On success the descriptor owns m_hFile, so from here the handle must be closed through the
    // descriptor or the stream.
    int nHandle = _open_osfhandle((intptr_t)m_hFile, nFlags);
    if (nHandle != -1)
    {
        m_pStream = _fdopen(nHandle, szMode);
        if (m_pStream == NULL)
        {
            _close(nHandle);        // closes m_hFile too
            // Cleared so that CFile::Abort below does not close the handle a second time.
            m_hFile = hFileNull;
        }
    }
    if (m_pStream == NULL)
    {
        if (pException != NULL)
        {
            LONG lOsError = _doserrno;
            pException->m_lOsError = lOsError;
            pException->m_cause = lOsError != 0 ? CFileException::OsErrorToException(lOsError)
                                                : CFileException::genericException;
            pException->m_strFileName = lpszFileName;
        }
        CFile::Abort();
        return FALSE;
    }
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Reading and writing

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    if (nCount == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    UINT nRead = (UINT)fread(lpBuf, 1, nCount, pStream);
    // A short count at the end of the file is a normal result: asking for 100 bytes with 40 left
    // returns 40, and the next call returns 0. clearerr must come after these tests, as it resets
    // the end-of-file mark too.
    if ((nRead == 0 && !feof(pStream)) || ferror(pStream))
    {
        clearerr(pStream);
        AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
    }
    return nRead;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    if (nCount == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    if (fwrite(lpBuf, 1, nCount, pStream) != nCount)
    {
        clearerr(pStream);
        AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
    }
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    if (_fputts(lpsz, pStream) == _TEOF)
    {
        clearerr(pStream);
        AfxThrowFileException(CFileException::diskFull, _doserrno, m_strFileName);
    }
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    // fgets takes its size as an int, hence the INT_MAX limit.
    if (lpsz == NULL || nMax == 0 || nMax > INT_MAX)
        AfxThrowInvalidArgException();
    LPTSTR lpszResult = _fgetts(lpsz, (int)nMax, pStream);
    if (lpszResult == NULL && !feof(pStream))
    {
        clearerr(pStream);
        AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
    }
    return lpszResult;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    rString.Empty();
    TCHAR szBuf[129];
    for (;;)
    {
        // Each turn takes at most 128 characters: a line of 300 and its newline arrives as 128,
        // 128 and 45. A last line without a newline ends at the NULL result with its text kept.
        if (_fgetts(szBuf, _countof(szBuf), pStream) == NULL)
        {
            if (!feof(pStream))
            {
                clearerr(pStream);
                AfxThrowFileException(CFileException::genericException, _doserrno, m_strFileName);
            }
            break;
        }
        int nLen = lstrlen(szBuf);
        rString += szBuf;
        // Testing nLen first keeps the index from being -1 when the piece starts with a zero byte.
        if (nLen == 0 || szBuf[nLen - 1] == '\n')
            break;
    }
    // An empty line still counts: only the end of the file gives FALSE.
    int nLen = rString.GetLength();
    // nLen still counts the newline after it is stripped, so a line holding just "\n" gives an
    // empty rString and TRUE.
    if (nLen != 0 && rString[nLen - 1] == '\n')
        rString = rString.Left(nLen - 1);
    return nLen != 0;
}

/////////////////////////////////////////////////////////////////////////////
// Positioning and closing

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    if (nFrom != begin && nFrom != current && nFrom != end)
        AfxThrowInvalidArgException();
    // nFrom goes to the stream unconverted, so begin, current and end must equal SEEK_SET,
    // SEEK_CUR and SEEK_END.
    if (_fseeki64(pStream, lOff, (int)nFrom) != 0)
        AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    __int64 nPos = _ftelli64(pStream);
    if (nPos < 0)
        AfxThrowFileException(CFileException::invalidFile, _doserrno, m_strFileName);
    return (ULONGLONG)nPos;
}

ULONGLONG CStdioFile::GetLength() const
{
    FILE* pStream = CheckStream(m_pStream, m_strFileName);
    // The length is found by moving the stream to its end and back; the seek also writes out
    // buffered data, so bytes not yet in the file count.
    __int64 nCurrent = _ftelli64(pStream);
    if (nCurrent < 0)
        AfxThrowFileException(CFileException::invalidFile, _doserrno, m_strFileName);
    if (_fseeki64(pStream, 0, SEEK_END) != 0)
        AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
    __int64 nLength = _ftelli64(pStream);
    if (nLength < 0)
        AfxThrowFileException(CFileException::invalidFile, _doserrno, m_strFileName);
    if (_fseeki64(pStream, nCurrent, SEEK_SET) != 0)
        AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
    return (ULONGLONG)nLength;
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    // The handle is cut with the stream's buffer written out; the stream
    // then moves to the new end, as CFile leaves its position.
    Flush();
    CFile::SetLength(dwNewLen);
    if (_fseeki64(m_pStream, (__int64)dwNewLen, SEEK_SET) != 0)
        AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
}

void CStdioFile::Flush()
{
    if (m_pStream != NULL && fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, _doserrno, m_strFileName);
}

void CStdioFile::Close()
{
    int nErr = 0;
    if (m_pStream != NULL)
        nErr = fclose(m_pStream);
    // The object is reset before the error is thrown, so after a failed close it still counts as
    // closed. fclose has dealt with the handle, so m_hFile is just forgotten.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_pStream = NULL;
    CString strFileName = m_strFileName;
    m_strFileName.Empty();
    if (nErr != 0)
        AfxThrowFileException(CFileException::diskFull, _doserrno, strFileName);
}

void CStdioFile::Abort()
{
    // fclose runs just for a stream this object must close; its result is ignored, as Abort
    // reports no failure.
    if (m_pStream != NULL && m_bCloseOnDelete)
        fclose(m_pStream);
    m_hFile = hFileNull;
    m_pStream = NULL;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CFile* CStdioFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void CStdioFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void CStdioFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}
