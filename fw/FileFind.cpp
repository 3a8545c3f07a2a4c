// CFileFind over FindFirstFile/FindNextFile; the search keeps one file ahead
// so FindNextFile can tell that the file it moved to is the last.
#include "fw/FileFind.h"
#include "fw/File.h"

// Lists matching files with two buffers: m_pFoundInfo describes the current file and m_pNextInfo
// the one read ahead. FindFile fills only the read-ahead buffer, so FindNextFile must run once
// before the getters have data. Each step swaps the buffers and reads one more entry; if that read
// fails, the result is FALSE although the current file is valid. Close releases buffers and
// handle, and a new FindFile starts with it, so one object can serve several searches.
IMPLEMENT_DYNAMIC(CFileFind, CObject)

#define FOUND ((const WIN32_FIND_DATA*)m_pFoundInfo)

CFileFind::CFileFind()
    : m_pFoundInfo(NULL), m_pNextInfo(NULL), m_hContext(NULL), m_bGotLast(FALSE),
      m_chDirSeparator('\\')
{
}

CFileFind::~CFileFind()
{
    // During destruction the virtual CloseContext resolves to this class's version, so a derived
    // class that overrides it must call Close in its own destructor.
    Close();
}

void CFileFind::Close()
{
    // The cast restores the real type, as deleting through void* is undefined.
    delete (WIN32_FIND_DATA*)m_pFoundInfo;
    m_pFoundInfo = NULL;
    delete (WIN32_FIND_DATA*)m_pNextInfo;
    m_pNextInfo = NULL;
    if (m_hContext != NULL)
    {
        // A failed FindFirstFile leaves INVALID_HANDLE_VALUE, which is not a search handle and
        // must not reach FindClose.
        if (m_hContext != INVALID_HANDLE_VALUE)
            CloseContext();
        m_hContext = NULL;
    }
    m_bGotLast = FALSE;
}

void CFileFind::CloseContext()
{
    ::FindClose(m_hContext);
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    m_strRoot.Empty();
    if (pstrName == NULL)
        pstrName = _T("*.*");
    else if (lstrlen(pstrName) >= MAX_PATH)
    {
        ::SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }

    WIN32_FIND_DATA* pNextInfo = new WIN32_FIND_DATA();
    // Stored in the member before the search starts, so that Close frees it on the failure paths.
    m_pNextInfo = pNextInfo;
    m_hContext = ::FindFirstFile(pstrName, pNextInfo);
    if (m_hContext == INVALID_HANDLE_VALUE)
    {
        // Saved first because the clean-up in Close may change the last error that the caller is
        // going to read.
        DWORD dwError = ::GetLastError();
        Close();
        ::SetLastError(dwError);
        return FALSE;
    }

    // The root is the full path up to its last separator.
    TCHAR szFull[_MAX_PATH];
    if (!AfxFullPath(szFull, pstrName))
    {
        Close();
        ::SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    int nRootLen = lstrlen(szFull) - AfxGetFileNamePart(szFull).GetLength();
    // "C:\Data\*.*" has 11 characters, 3 of them the name, so nRootLen is 8 and the root is
    // "C:\Data". "C:\*.*" leaves "C:", and GetFilePath puts the separator back.
    m_strRoot = CString(szFull, nRootLen > 0 ? nRootLen - 1 : 0);
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hContext == NULL || m_hContext == INVALID_HANDLE_VALUE || m_bGotLast)
        return FALSE;
    // The second buffer is allocated on the first step; from then on the two just trade places.
    if (m_pFoundInfo == NULL)
        m_pFoundInfo = new WIN32_FIND_DATA();
    void* pTemp = m_pFoundInfo;
    m_pFoundInfo = m_pNextInfo;
    m_pNextInfo = pTemp;
    // With a single match the very first call ends here: the swap has made that file current, and
    // FALSE only says that nothing follows. Further calls return FALSE and leave it current.
    if (!::FindNextFile(m_hContext, (LPWIN32_FIND_DATA)m_pNextInfo))
    {
        m_bGotLast = TRUE;
        return FALSE;
    }
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// The current file

ULONGLONG CFileFind::GetLength() const
{
    if (m_pFoundInfo == NULL)
        return 0;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296.
    return ((ULONGLONG)FOUND->nFileSizeHigh << 32) | FOUND->nFileSizeLow;
}

CString CFileFind::GetFileName() const
{
    return m_pFoundInfo != NULL ? CString(FOUND->cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    CString strResult = m_strRoot;
    int nLen = strResult.GetLength();
    LPCTSTR psz = strResult;
    // CharPrev finds the start of the last character, so a trail byte that equals '\' is not taken
    // for a separator.
    LPCTSTR pszLast = nLen != 0 ? CharPrev(psz, psz + nLen) : psz;
    if (nLen == 0 || (*pszLast != '\\' && *pszLast != '/'))
        strResult += m_chDirSeparator;
    strResult += GetFileName();
    return strResult;
}

CString CFileFind::GetFileTitle() const
{
    return AfxGetFileTitlePart(GetFileName());
}

CString CFileFind::GetFileURL() const
{
    CString strResult(_T("file://"));
    strResult += GetFilePath();
    return strResult;
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    // On FALSE the caller's time is left untouched; this holds for all the time getters.
    if (m_pFoundInfo == NULL || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = FOUND->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == NULL || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = FOUND->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == NULL || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = FOUND->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    if (m_pFoundInfo == NULL)
        return FALSE;
    refTime = AfxTimeFromFileTime(FOUND->ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    if (m_pFoundInfo == NULL)
        return FALSE;
    refTime = AfxTimeFromFileTime(FOUND->ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    if (m_pFoundInfo == NULL)
        return FALSE;
    refTime = AfxTimeFromFileTime(FOUND->ftCreationTime);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // One common bit is enough: a mask of read-only and hidden matches a file that has either.
    return m_pFoundInfo != NULL && (FOUND->dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const
{
    if (m_pFoundInfo == NULL || !IsDirectory())
        return FALSE;
    LPCTSTR psz = FOUND->cFileName;
    // The zero checks demand the exact names, so a folder called "..a" or ".git" is not skipped.
    return psz[0] == '.' && (psz[1] == '\0' || (psz[1] == '.' && psz[2] == '\0'));
}
