#include "fw/MirrorFile.h"
#include "fw/FileException.h"
#include "fw/MoveInPlace.h"

CMirrorFile::CMirrorFile()
{
}

CMirrorFile::~CMirrorFile()
{
    // Never closed: the save did not finish, the target stays as it was.
    if (!m_strMirrorName.IsEmpty())
        Abort();
}

BOOL CMirrorFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_strMirrorName.Empty();
    m_strTargetName.Empty();
    if (!(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate))
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    TCHAR szTarget[_MAX_PATH];
    AfxFullPath(szTarget, lpszFileName);
    // A read-only file is not replaced: opened in place, it refuses the write.
    const DWORD dwAttributes = ::GetFileAttributesA(szTarget);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return CFile::Open(lpszFileName, nOpenFlags, pError);
    CString strFolder = szTarget;
    const int nSlash = strFolder.ReverseFind('\\');
    strFolder = nSlash >= 0 ? strFolder.Left(nSlash + 1) : CString(".\\");
    TCHAR szMirror[_MAX_PATH];
    if (::GetTempFileNameA(strFolder, "sav", 0, szMirror) == 0)
        return CFile::Open(lpszFileName, nOpenFlags, pError);   // a folder that takes no new file: in place
    if (!CFile::Open(szMirror, nOpenFlags, pError))
    {
        ::DeleteFileA(szMirror);
        return FALSE;
    }
    m_strMirrorName = szMirror;
    m_strTargetName = szTarget;
    m_strFileName = szTarget;   // the file is known by the target's name
    return TRUE;
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    if (!m_strMirrorName.IsEmpty())
    {
        ::DeleteFileA(m_strMirrorName);
        m_strMirrorName.Empty();
    }
}

void CMirrorFile::Close()
{
    if (m_strMirrorName.IsEmpty())
    {
        CFile::Close();
        return;
    }
    const CString strMirror = m_strMirrorName, strTarget = m_strTargetName;
    try
    {
        Flush();
        CFile::Close();
    }
    catch (CException*)
    {
        Abort();
        throw;
    }
    m_strMirrorName.Empty();
    // A reader holding the target open is waited for (within a bound).
    if (!AfxMoveFileInPlace(strMirror, strTarget))
    {
        const LONG lError = (LONG)::GetLastError();
        ::DeleteFileA(strMirror);
        CFileException::ThrowOsError(lError, strTarget);
    }
}
