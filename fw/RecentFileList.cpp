/*
 * Keeps a fixed number of path strings in an array, newest at index 0, with empty strings marking
 * unused slots. Add and Remove shift the entries so that the used ones stay together at the front.
 * GetDisplayName only reads the array and builds a shortened copy for showing.
 */
#include "fw/RecentFileList.h"

// A size of zero or less is stored as 0, yet one string is still allocated, so the pointer is
// valid; Add and Remove then return at their first check.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
    int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection ? lpszSection : ""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : ""), m_nMaxDisplayLength(nMaxDispLen),
      m_nSize(nSize > 0 ? nSize : 0), m_arrNames(new CString[nSize > 0 ? nSize : 1])
{
}

CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == NULL || *lpszPathName == 0 || m_nSize == 0)
        return;
    // Copied before the shift, because the argument may point into an entry of this list that the
    // shift overwrites.
    const CString strPath(lpszPathName);
    // Without a match the last slot is taken, so the oldest name drops out. With a, b, c, d,
    // adding c gives c, a, b, d; adding e instead gives e, a, b, c.
    int nFound = m_nSize - 1;
    for (int i = 0; i < m_nSize; i++)
        if (m_arrNames[i].CompareNoCase(strPath) == 0)
        {
            nFound = i;
            break;
        }
    for (int i = nFound; i > 0; i--)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = strPath;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; i++)
        m_arrNames[i] = m_arrNames[i + 1];
    // After the shift the last name would stand twice, so its slot is cleared.
    m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
    BOOL bAtLeastName) const
{
    strName.Empty();
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& strPath = m_arrNames[nIndex];
    strName = strPath;
    if (lpszCurDir != NULL && nCurDir > 0 && strPath.GetLength() > nCurDir
        && CString(strPath.Left(nCurDir)).CompareNoCase(CString(lpszCurDir).Left(nCurDir)) == 0)
    {
        strName = strPath.Mid(nCurDir);
        if (!strName.IsEmpty() && (strName[0] == '\\' || strName[0] == '/'))
            strName = strName.Mid(1);
    }
    // A limit of 0 or less turns shortening off. With a limit of 10, docs\notes\a.txt has 16
    // characters and its last slash at 10, which leaves a.txt. With no slash at all nSlash is -1
    // and the whole name is kept.
    if (m_nMaxDisplayLength > 0 && strName.GetLength() > m_nMaxDisplayLength)
    {
        int nSlash = strName.ReverseFind('\\');
        const int nOther = strName.ReverseFind('/');
        if (nOther > nSlash)
            nSlash = nOther;
        const CString strFile = strName.Mid(nSlash + 1);
        // With bAtLeastName the file name stays whole even when it is longer than the limit;
        // otherwise it is cut to the limit, from the right.
        if (bAtLeastName || strFile.GetLength() <= m_nMaxDisplayLength)
            strName = strFile;
        else
            strName = strFile.Left(m_nMaxDisplayLength);
    }
    return TRUE;
}
