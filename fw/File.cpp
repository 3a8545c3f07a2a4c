// CFile over a Win32 file handle, its status and the path helpers.
#include "fw/File.h"

// Gives a Win32 file handle an object that remembers its full path and whether to close it on
// destruction. Open turns the flag bits into CreateFile arguments and stores the handle only on
// success; reading, writing and positioning then act on that handle. Failed system calls there go
// through ThrowLastError, which turns the thread's last error into a CFileException, so the error
// must still be intact when it is called. The static functions work on paths instead of an open
// object, and the path helpers step by whole characters.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// Throws the CFileException of the thread's last Win32 error.
[[noreturn]] void ThrowLastError(LPCTSTR lpszFileName)
{
    // Read first, before another call can change it. An error code of zero still throws, as
    // genericException.
    DWORD dwError = GetLastError();
    int nCause = dwError != 0 ? CFileException::OsErrorToException((LONG)dwError)
                              : CFileException::genericException;
    AfxThrowFileException(nCause, (LONG)dwError, lpszFileName);
}

// Seconds between 1601-01-01 and 1970-01-01, in FILETIME units.
const ULONGLONG nFileTimeOf1970 = 116444736000000000ULL;
const ULONGLONG nFileTimePerSecond = 10000000ULL;

// FILETIME counts 100-nanosecond units from 1601, CTime seconds from 1970. One second after the
// 1970 start gives 10000000 + 116444736000000000 = 116444736010000000, which is then split into
// two 32-bit halves.
FILETIME FileTimeFromTime(const CTime& time)
{
    ULONGLONG n = (ULONGLONG)(time.GetTime() * (LONGLONG)nFileTimePerSecond) + nFileTimeOf1970;
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)n;
    ft.dwHighDateTime = (DWORD)(n >> 32);
    return ft;
}

// The start of the last component of a path.
LPCTSTR FindFileNamePart(LPCTSTR lpszPathName)
{
    // The start moves past each separator found, so "C:\dir\a.txt" and "C:a.txt" both give
    // "a.txt", and a path that ends in a separator gives an empty name. CharNext matters because
    // the second byte of a double-byte character can equal a backslash.
    LPCTSTR pszName = lpszPathName;
    for (LPCTSTR p = lpszPathName; *p != '\0'; p = CharNext(p))
    {
        if (*p == '\\' || *p == '/' || *p == ':')
            pszName = p + 1;
    }
    return pszName;
}

} // namespace

BOOL AFXAPI AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn)
{
    lpszPathOut[0] = '\0';
    if (lpszFileIn == NULL)
    {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    LPTSTR pszFilePart;
    // Cleared so that a zero length without an error code can be told apart below. Callers such as
    // Open read GetLastError after FALSE and need a nonzero code.
    SetLastError(NO_ERROR);
    DWORD nLen = GetFullPathName(lpszFileIn, _MAX_PATH, lpszPathOut, &pszFilePart);
    // When the buffer is too small, GetFullPathName returns the size it needs, not zero, so both
    // results count as failure.
    if (nLen == 0 || nLen >= _MAX_PATH)
    {
        if (nLen >= _MAX_PATH)
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
        else if (GetLastError() == NO_ERROR)
            SetLastError(ERROR_INVALID_NAME);
        lstrcpyn(lpszPathOut, lpszFileIn, _MAX_PATH);
        return FALSE;
    }
    return TRUE;
}

CString AFXAPI AfxGetFileNamePart(LPCTSTR lpszPathName)
{
    return CString(FindFileNamePart(lpszPathName));
}

CString AFXAPI AfxGetFileTitlePart(LPCTSTR lpszPathName)
{
    // The search starts at the name part, so a dot in a folder name is ignored. The last dot
    // counts: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title. Without a dot, p has
    // reached the terminator and the whole name is taken.
    LPCTSTR pszName = FindFileNamePart(lpszPathName);
    LPCTSTR pszDot = NULL;
    LPCTSTR p = pszName;
    for (; *p != '\0'; p = CharNext(p))
    {
        if (*p == '.')
            pszDot = p;
    }
    return CString(pszName, (int)((pszDot != NULL ? pszDot : p) - pszName));
}

CTime AFXAPI AfxTimeFromFileTime(const FILETIME& fileTime)
{
    // A zero FILETIME means the time is not recorded. CTime(0) carries that meaning on to
    // GetStatus, which tests for it.
    if (fileTime.dwLowDateTime == 0 && fileTime.dwHighDateTime == 0)
        return CTime((__time64_t)0);
    return CTime(fileTime);
}

/////////////////////////////////////////////////////////////////////////////
// Construction and opening

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    // This local object only carries the details out of Open; it dies with the frame, so a
    // separate exception is thrown from its fields.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
    {
        // Close can throw, and an exception that leaves a destructor ends the program, so it is
        // caught and deleted here.
        try
        {
            CFile::Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException)
{
    // A handle already held is closed first, errors ignored, even if the new open then fails.
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName.Empty();

    nOpenFlags &= ~(UINT)typeBinary;
    DWORD dwError = NO_ERROR;
    TCHAR szPath[_MAX_PATH];
    DWORD dwAccess = 0;
    DWORD dwShareMode = 0;
    // The access mode is a two-bit number and the share mode a separate field, not independent
    // flags. For modeReadWrite | shareDenyWrite, 0x22 & 3 is 2 and 0x22 & 0x70 is 0x20. Values
    // without a case become ERROR_INVALID_PARAMETER.
    switch (nOpenFlags & 3)
    {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default: dwError = ERROR_INVALID_PARAMETER; break;
    }
    switch (nOpenFlags & 0x70)
    {
    case shareCompat:
    case shareExclusive: dwShareMode = 0; break;
    case shareDenyWrite: dwShareMode = FILE_SHARE_READ; break;
    case shareDenyRead: dwShareMode = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: dwError = ERROR_INVALID_PARAMETER; break;
    }
    // From here each step runs only while dwError is still NO_ERROR, so szPath is not used unless
    // AfxFullPath has succeeded.
    if (dwError == NO_ERROR && !AfxFullPath(szPath, lpszFileName))
        dwError = GetLastError();
    // A read-only file refuses writing even where the system would let its
    // owner write (an administrator under Wine).
    if (dwError == NO_ERROR && (dwAccess & GENERIC_WRITE))
    {
        DWORD dwAttr = ::GetFileAttributes(szPath);
        // A missing file passes this test, leaving CreateFile to create it or report the error.
        if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY) &&
            !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
            dwError = ERROR_ACCESS_DENIED;
    }

    HANDLE hFile = INVALID_HANDLE_VALUE;
    if (dwError == NO_ERROR)
    {
        SECURITY_ATTRIBUTES sa;
        sa.nLength = sizeof(sa);
        sa.lpSecurityDescriptor = NULL;
        // Child processes can inherit the handle unless modeNoInherit is given.
        sa.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;

        DWORD dwCreateFlag;
        // CREATE_ALWAYS empties an existing file, while OPEN_ALWAYS keeps its contents.
        // modeNoTruncate has no effect without modeCreate.
        if (nOpenFlags & modeCreate)
            dwCreateFlag = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
        else
            dwCreateFlag = OPEN_EXISTING;

        DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
        if (nOpenFlags & osNoBuffer)
            dwFlags |= FILE_FLAG_NO_BUFFERING;
        if (nOpenFlags & osWriteThrough)
            dwFlags |= FILE_FLAG_WRITE_THROUGH;
        if (nOpenFlags & osRandomAccess)
            dwFlags |= FILE_FLAG_RANDOM_ACCESS;
        if (nOpenFlags & osSequentialScan)
            dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;

        hFile = CreateFile(szPath, dwAccess, dwShareMode, &sa, dwCreateFlag, dwFlags, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
        {
            dwError = GetLastError();
            // A nonzero code is forced because dwError alone selects the failure branch below.
            if (dwError == NO_ERROR)
                dwError = ERROR_INVALID_HANDLE;
        }
    }

    if (dwError != NO_ERROR)
    {
        // The caller's exception gets the name as it was passed in, not the full path. The object
        // itself stays closed.
        if (pException != NULL)
        {
            pException->m_lOsError = (LONG)dwError;
            pException->m_cause = CFileException::OsErrorToException((LONG)dwError);
            pException->m_strFileName = lpszFileName != NULL ? lpszFileName : _T("");
        }
        return FALSE;
    }

    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    m_strFileName = szPath;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Reading, writing, positioning

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    // A zero count returns before the pointer check, so NULL is accepted with it. Write does the
    // same.
    if (nCount == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    DWORD dwRead;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL))
        ThrowLastError(m_strFileName);
    return (UINT)dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    DWORD dwWritten;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL))
        ThrowLastError(m_strFileName);
    // WriteFile can succeed with fewer bytes than asked. No system error belongs to that case, so
    // -1 is stored. A short Read, by contrast, is a normal result.
    if (dwWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // The three accepted values equal FILE_BEGIN, FILE_CURRENT and FILE_END, so nFrom is passed on
    // unchanged.
    if (nFrom != begin && nFrom != current && nFrom != end)
        AfxThrowInvalidArgException();
    LARGE_INTEGER liOff, liNew;
    liOff.QuadPart = lOff;
    if (!::SetFilePointerEx(m_hFile, liOff, &liNew, nFrom))
        ThrowLastError(m_strFileName);
    return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER liOff, liNew;
    // Moving by zero from the current position reports it without changing it.
    liOff.QuadPart = 0;
    if (!::SetFilePointerEx(m_hFile, liOff, &liNew, FILE_CURRENT))
        ThrowLastError(m_strFileName);
    return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER liSize;
    if (!::GetFileSizeEx(m_hFile, &liSize))
        ThrowLastError(m_strFileName);
    return (ULONGLONG)liSize.QuadPart;
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // Seek takes a signed offset, so a larger value would turn negative in the cast.
    if (dwNewLen > (ULONGLONG)LLONG_MAX)
        AfxThrowInvalidArgException();
    // SetEndOfFile cuts or extends the file at the current position, so the seek must come first.
    Seek((LONGLONG)dwNewLen, begin);
    if (!::SetEndOfFile(m_hFile))
        ThrowLastError(m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // Position and count are passed as low and high halves: 0x100000005 becomes 5 and 1.
    if (!::LockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        ThrowLastError(m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // The range must match one that was locked; Windows does not release two adjacent locks with
    // one call.
    if (!::UnlockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        ThrowLastError(m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (!::FlushFileBuffers(m_hFile))
        ThrowLastError(m_strFileName);
}

void CFile::Close()
{
    BOOL bError = FALSE;
    DWORD dwError = NO_ERROR;
    if (m_hFile != hFileNull)
    {
        bError = !::CloseHandle(m_hFile);
        // Saved at once, since the string work below may change the last error. It is put back
        // before ThrowLastError reads it.
        dwError = GetLastError();
    }
    // The object is reset before any throw, so after a failed close the destructor does not try
    // the handle again. The name is copied first because the exception needs it.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString strFileName = m_strFileName;
    m_strFileName.Empty();
    if (bError)
    {
        SetLastError(dwError);
        ThrowLastError(strFileName);
    }
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CFile* CFile::Duplicate() const
{
    if (m_hFile == hFileNull)
        return NULL;
    HANDLE hFile;
    // Both handles refer to one open file and share its position, so a seek or read through one
    // moves the other.
    if (!::DuplicateHandle(::GetCurrentProcess(), m_hFile, ::GetCurrentProcess(), &hFile,
                           0, FALSE, DUPLICATE_SAME_ACCESS))
        ThrowLastError(m_strFileName);
    // The new object belongs to the caller, who must delete it.
    CFile* pFile = new CFile(hFile);
    pFile->m_bCloseOnDelete = m_bCloseOnDelete;
    pFile->m_strFileName = m_strFileName;
    return pFile;
}

UINT CFile::GetBufferPtr(UINT, UINT, void**, void**)
{
    // Zero for every command, bufferCheck included, tells callers that there is no buffer to
    // access directly.
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Names and status

CString CFile::GetFileName() const
{
    return AfxGetFileNamePart(m_strFileName);
}

CString CFile::GetFileTitle() const
{
    return AfxGetFileTitlePart(m_strFileName);
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    m_strFileName = lpszNewName != NULL ? lpszNewName : _T("");
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Everything is set before the early returns. A closed file therefore gives TRUE with zero
    // times and size, plus whatever name is stored.
    rStatus.m_ctime = rStatus.m_mtime = rStatus.m_atime = CTime((__time64_t)0);
    rStatus.m_size = 0;
    rStatus.m_attribute = 0;
    rStatus._m_padding = 0;
    lstrcpyn(rStatus.m_szFullName, m_strFileName, _countof(rStatus.m_szFullName));
    if (m_hFile == hFileNull)
        return TRUE;

    FILETIME ftCreate, ftAccess, ftModify;
    LARGE_INTEGER liSize;
    if (!::GetFileTime(m_hFile, &ftCreate, &ftAccess, &ftModify) || !::GetFileSizeEx(m_hFile, &liSize))
        return FALSE;
    rStatus.m_size = (ULONGLONG)liSize.QuadPart;
    // Attributes are looked up by path, not by handle, so a file attached by handle without a name
    // reports 0. A failed lookup also leaves 0 and does not fail the call.
    if (!m_strFileName.IsEmpty())
    {
        DWORD dwAttribute = ::GetFileAttributes(m_strFileName);
        if (dwAttribute != INVALID_FILE_ATTRIBUTES)
            rStatus.m_attribute = (BYTE)(dwAttribute & ~FILE_ATTRIBUTE_NORMAL);
    }
    rStatus.m_mtime = AfxTimeFromFileTime(ftModify);
    rStatus.m_ctime = AfxTimeFromFileTime(ftCreate);
    rStatus.m_atime = AfxTimeFromFileTime(ftAccess);
    // Creation or access times that are not recorded take the modification time.
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus.m_ctime = rStatus.m_mtime = rStatus.m_atime = CTime((__time64_t)0);
    rStatus.m_size = 0;
    rStatus.m_attribute = 0;
    rStatus._m_padding = 0;
    if (!AfxFullPath(rStatus.m_szFullName, lpszFileName))
    {
        rStatus.m_szFullName[0] = '\0';
        return FALSE;
    }
    // This query needs no open handle. If it fails, the full path stays in rStatus; only a failed
    // AfxFullPath empties it.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesEx(rStatus.m_szFullName, GetFileExInfoStandard, &data))
        return FALSE;
    rStatus.m_attribute = (BYTE)(data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
    // 4294967301.
    rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    rStatus.m_mtime = AfxTimeFromFileTime(data.ftLastWriteTime);
    rStatus.m_ctime = AfxTimeFromFileTime(data.ftCreationTime);
    rStatus.m_atime = AfxTimeFromFileTime(data.ftLastAccessTime);
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return TRUE;
}

void PASCAL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    DWORD dwAttr = ::GetFileAttributes(lpszFileName);
    if (dwAttr == INVALID_FILE_ATTRIBUTES)
        ThrowLastError(lpszFileName);
    // FILE_ATTRIBUTE_NORMAL is removed so that a plain file compares equal to CFile::normal, which
    // is 0. The next line maps 0 back to it for SetFileAttributes.
    BYTE bOldAttr = (BYTE)(dwAttr & ~FILE_ATTRIBUTE_NORMAL);
    DWORD dwNewAttr = status.m_attribute != 0 ? (DWORD)status.m_attribute : FILE_ATTRIBUTE_NORMAL;

    // A read-only file loses the attribute first so its times can be set.
    if (status.m_attribute != bOldAttr && (dwAttr & readOnly))
    {
        if (!::SetFileAttributes(lpszFileName, dwNewAttr))
            ThrowLastError(lpszFileName);
    }

    // A zero modification time skips this whole step, even if the other two times are set.
    if (status.m_mtime.GetTime() != 0)
    {
        FILETIME ftWrite = FileTimeFromTime(status.m_mtime);
        FILETIME ftAccess, ftCreate;
        // A pointer left NULL tells SetFileTime to keep that time as it is.
        LPFILETIME pftAccess = NULL, pftCreate = NULL;
        if (status.m_atime.GetTime() != 0)
            ftAccess = FileTimeFromTime(status.m_atime), pftAccess = &ftAccess;
        if (status.m_ctime.GetTime() != 0)
            ftCreate = FileTimeFromTime(status.m_ctime), pftCreate = &ftCreate;

        HANDLE hFile = ::CreateFile(lpszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            ThrowLastError(lpszFileName);
        if (!::SetFileTime(hFile, pftCreate, pftAccess, &ftWrite))
        {
            // Kept across CloseHandle, which may overwrite it.
            DWORD dwError = GetLastError();
            ::CloseHandle(hFile);
            SetLastError(dwError);
            ThrowLastError(lpszFileName);
        }
        if (!::CloseHandle(hFile))
            ThrowLastError(lpszFileName);
    }

    // A file that was not read-only gets its attributes last, so that a read-only bit being added
    // does not block the open for writing above. The two conditions exclude each other, so the
    // attributes are set at most once.
    if (status.m_attribute != bOldAttr && !(dwAttr & readOnly))
    {
        if (!::SetFileAttributes(lpszFileName, dwNewAttr))
            ThrowLastError(lpszFileName);
    }
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // MoveFile does not replace an existing target. The exception carries the old name, whichever
    // of the two caused the failure.
    if (!::MoveFile(lpszOldName, lpszNewName))
        ThrowLastError(lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!::DeleteFile(lpszFileName))
        ThrowLastError(lpszFileName);
}
