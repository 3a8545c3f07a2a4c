// CRecentFileList: the most recently used files, newest first, as the
// application keeps them for its File menu.
#pragma once
#include "fw/FwDefs.h"
#include "fw/String.h"

class CRecentFileList
{
public:
    // nStart: the command id of the first entry; the list keeps nSize names
    // and shows at most nMaxDispLen characters of one.
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
        int nMaxDispLen = 260);
    virtual ~CRecentFileList();

    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[nIndex]; }

    // Puts the path first (an entry of the same path, in any case, moves).
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // The name to show for entry nIndex: relative to lpszCurDir (its first
    // nCurDir characters) when the file lies below it, at most nMaxDispLen
    // characters, else the file name alone when bAtLeastName. FALSE for an
    // empty entry.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
        BOOL bAtLeastName = TRUE) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;

protected:
    int m_nSize;
    CString* m_arrNames;

private:
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;
};
