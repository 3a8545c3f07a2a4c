// CKqDirTreeCtrl: a folder tree with the shell's small icons. It shows the
// drives or one root folder, fills a folder when it is expanded (again on
// every expansion, so new entries appear), can list internet shortcuts
// (".URL" files, shown without their extension) beside the folders, can
// select a path, and can be filled with the URL history instead (newest
// update first; an entry without a title shows its address).
#pragma once
#include "fw/afxcmn.h"

// One entry of the URL history; the times are local date numbers of the
// digits "%Y%m%d%H%M%S" (0 for an invalid time).
struct KqHistoryRecord
{
    CString strAddress;
    CString strTitle;
    double dLastVisited;
    double dLastUpdated;
    double dExpires;
};

// The date number of a UTC file time in local time: the digits
// "%Y%m%d%H%M%S" (the last second of 2005 is 20051231235959.0); 0 for a
// zero or invalid time.
double FileTimeToDateNumber(const FILETIME& ft);

class CKqDirTreeCtrl : public CTreeCtrl
{
    DECLARE_DYNAMIC(CKqDirTreeCtrl)
public:
    CKqDirTreeCtrl();
    virtual ~CKqDirTreeCtrl();

    // Empty root: the drives; else the root's contents at the top level.
    // FALSE when the system image list cannot be had.
    BOOL DisplayTree(LPCSTR lpszRoot, BOOL bShowFiles);
    BOOL DisplayDrives();
    void DisplayPath(HTREEITEM hParent, LPCSTR lpszFolder);
    HTREEITEM AddItem(HTREEITEM hParent, LPCSTR lpszPath, BOOL bFolder);
    BOOL HasContent(LPCSTR lpszPath);
    CString GetFullPath(HTREEITEM hItem);
    BOOL SetSelPath(LPCSTR lpszPath);
    // The URL history; without the system's history object, the addresses
    // the program's web views visited.
    BOOL DisplayHistory();

    // A history item's record (null for other items).
    const KqHistoryRecord* GetHistoryRecord(HTREEITEM hItem) const;
    BOOL IsFolderItem(HTREEITEM hItem) const { return GetItemData(hItem) == 1; }
    const CString& GetErrorText() const { return m_strError; }
    const CString& GetRootFolder() const { return m_strRoot; }
    BOOL IsHistoryShown() const { return m_bHistory; }

protected:
    int m_bShowFiles;
    CString m_strError;
    CImageList m_imageList;
    CString m_strRoot;
    CPtrArray m_history;
    BOOL m_bHistory;

    BOOL AttachSystemImageList();
    void FreeHistory();
    // The history records of the system's URL history; FALSE without it.
    BOOL ReadSystemHistory(CPtrArray& records);
    void ReadVisitedHistory(CPtrArray& records);
    HTREEITEM FindChild(HTREEITEM hParent, const CString& strUpper);

    afx_msg void OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
