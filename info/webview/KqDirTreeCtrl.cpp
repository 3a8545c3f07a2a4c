// The folder, shortcut and history tree of the favourites dialog.
#include "info/webview/KqDirTreeCtrl.h"
#include <shellapi.h>
#include <objbase.h>
#include <urlhist.h>
#include <algorithm>
#include <vector>
#include "info/webview/VisitedAddresses.h"

// Fills one tree control from either the disk or the browsing history. For folders, DisplayTree
// lists the root level and gives each folder with content an empty child; OnItemExpanded replaces
// that child with the real entries when the folder opens. Paths are not stored but rebuilt by
// GetFullPath from m_strRoot and the item texts, so texts and root have to keep their form. In
// history mode the item data points to records owned by m_history instead, and m_bHistory tells
// which meaning applies.
IMPLEMENT_DYNAMIC(CKqDirTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CKqDirTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemExpanded)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char ERROR_IMAGE_LIST[] = "Cannot retrieve the Handle of SystemImageList!";
const char ERROR_ATTACH[] = "Cannot Attach SystemImageList-Handle";
const char ERROR_FILE_INFO[] = "Error Gettting SystemFileInfo!";
const char ERROR_DRIVES[] = "Error Getting Logical DriveStrings!";
// These marks are the item data in folder mode only; in history mode the same field holds a record
// pointer.
const DWORD_PTR ITEM_FOLDER = 1;
const DWORD_PTR ITEM_FILE = 0;
// A history longer than this is not read further.
const int MAX_HISTORY_RECORDS = 2000;
// The system's URL history object and its interface.
const CLSID CLSID_SYSTEM_URL_HISTORY = {0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
const IID IID_URL_HISTORY_STG = {0xAFA0DC11, 0xC313, 0x11D0, {0x83, 0x1A, 0x00, 0xC0, 0x4F, 0xD5, 0xAE, 0x38}};

BOOL IsDriveRoot(const CString& strPath)
{
    return strPath.GetLength() == 3 && strPath[1] == ':' && strPath[2] == '\\';
}

// An empty path becomes a single backslash, so callers for whom empty has a meaning test for it
// first.
CString WithBackslash(const CString& strPath)
{
    if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] == '\\')
        return strPath;
    return strPath + "\\";
}

// The path without its trailing backslash (a drive root keeps it).
CString WithoutBackslash(CString strPath)
{
    while (strPath.GetLength() > 1 && strPath[strPath.GetLength() - 1] == '\\' && !IsDriveRoot(strPath))
        strPath = strPath.Left(strPath.GetLength() - 1);
    return strPath;
}

// Ignores case and compares the last four characters, the length that AddItem cuts from a
// shortcut's text.
BOOL EndsWithUrl(const char* pszName)
{
    const size_t n = strlen(pszName);
    return n >= 4 && _stricmp(pszName + n - 4, ".URL") == 0;
}

// Names in the order of a bubble sort that ignores case (a stable sort of
// the same comparison gives the same order).
void SortNoCase(std::vector<CString>& names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

CString WideToText(LPCWSTR pszWide)
{
    if (pszWide == NULL || pszWide[0] == 0)
        return CString();
    // The length includes the closing zero, so 1 means an empty text and 0 a failed conversion;
    // both give an empty string.
    const int n = ::WideCharToMultiByte(CP_ACP, 0, pszWide, -1, NULL, 0, NULL, NULL);
    if (n <= 1)
        return CString();
    std::vector<char> buffer(n);
    ::WideCharToMultiByte(CP_ACP, 0, pszWide, -1, buffer.data(), n, NULL, NULL);
    return CString(buffer.data());
}

// The system image index of a path (its small icon, or its small open
// icon); -1 when the shell knows nothing of it.
int ShellIconIndex(LPCSTR lpszPath, BOOL bOpen, BOOL bFolder)
{
    SHFILEINFOA sfi;
    memset(&sfi, 0, sizeof(sfi));
    UINT nFlags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (bOpen ? SHGFI_OPENICON : 0);
    if (::SHGetFileInfoA(lpszPath, 0, &sfi, sizeof(sfi), nFlags) != 0)
        return sfi.iIcon;
    // A path the shell cannot open still gets the icon of its kind.
    memset(&sfi, 0, sizeof(sfi));
    // On the second try the shell goes by the attributes given here and does not look at the file,
    // so a missing path still gets a general folder or file icon.
    const DWORD dwAttributes = bFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (::SHGetFileInfoA(lpszPath, dwAttributes, &sfi, sizeof(sfi), nFlags | SHGFI_USEFILEATTRIBUTES) != 0)
        return sfi.iIcon;
    return -1;
}

} // namespace

// Packs a local time into one number whose decimal digits read year, month, day, hour, minute,
// second: year 2001, month 2, day 3 at 04:05:06 gives 20010203040506. Larger therefore means
// later, which the history sort relies on. A zero or unconvertible time gives 0 and so counts as
// the oldest. Fourteen digits still fit a double exactly.
double FileTimeToDateNumber(const FILETIME& ft)
{
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
        return 0;
    FILETIME ftLocal;
    SYSTEMTIME st;
    if (!::FileTimeToLocalFileTime(&ft, &ftLocal) || !::FileTimeToSystemTime(&ftLocal, &st))
        return 0;
    return st.wYear * 1e10 + st.wMonth * 1e8 + st.wDay * 1e6 + st.wHour * 1e4 + st.wMinute * 100.0 + st.wSecond;
}

CKqDirTreeCtrl::CKqDirTreeCtrl() : m_bShowFiles(0), m_bHistory(FALSE) {}

CKqDirTreeCtrl::~CKqDirTreeCtrl()
{
    // Covers records left when OnDestroy did not run; after it the list is already empty and this
    // does nothing.
    FreeHistory();
    // The system's image list is shared: it is never destroyed here.
    m_imageList.Detach();
}

void CKqDirTreeCtrl::OnDestroy()
{
    CTreeCtrl::OnDestroy();
    FreeHistory();
}

// Tree items point straight at these records, so the display methods empty the tree before they
// call this.
void CKqDirTreeCtrl::FreeHistory()
{
    for (INT_PTR i = 0; i < m_history.GetSize(); i++)
        delete (KqHistoryRecord*)m_history[i];
    m_history.RemoveAll();
}

BOOL CKqDirTreeCtrl::AttachSystemImageList()
{
    // The handle is attached once and kept for the life of the control; later calls only set it on
    // the tree again.
    if (m_imageList.m_hImageList != NULL)
    {
        SetImageList(&m_imageList, TVSIL_NORMAL);
        return TRUE;
    }
    char szWindows[MAX_PATH] = "";
    ::GetWindowsDirectoryA(szWindows, MAX_PATH);
    SHFILEINFOA sfi;
    memset(&sfi, 0, sizeof(sfi));
    // For this request the shell returns the handle of its shared image list, and any existing
    // path will do to get it. The icon indexes from ShellIconIndex refer to this same list.
    HIMAGELIST hList = (HIMAGELIST)::SHGetFileInfoA(szWindows, 0, &sfi, sizeof(sfi),
                                                    SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (hList == NULL)
    {
        m_strError = ERROR_IMAGE_LIST;
        return FALSE;
    }
    if (!m_imageList.Attach(hList))
    {
        m_strError = ERROR_ATTACH;
        return FALSE;
    }
    SetImageList(&m_imageList, TVSIL_NORMAL);
    return TRUE;
}

// Switches to folder mode and rebuilds the tree from the root; an empty root lists the drives
// instead. FALSE means that the image list or the drive list was not available, with the reason in
// m_strError.
BOOL CKqDirTreeCtrl::DisplayTree(LPCSTR lpszRoot, BOOL bShowFiles)
{
    // Labels must not be edited, because GetFullPath builds file paths from them.
    ModifyStyle(TVS_EDITLABELS, 0);
    DeleteAllItems();
    FreeHistory();
    m_bHistory = FALSE;
    if (!AttachSystemImageList())
        return FALSE;
    m_bShowFiles = bShowFiles ? 1 : 0;
    m_strRoot = lpszRoot != NULL ? lpszRoot : "";
    if (m_strRoot.IsEmpty())
        return DisplayDrives();
    // The closing backslash lets GetFullPath append an item text directly and lets SetSelPath
    // compare whole folder names.
    m_strRoot = WithBackslash(m_strRoot);
    DisplayPath(TVI_ROOT, m_strRoot);
    return TRUE;
}

BOOL CKqDirTreeCtrl::DisplayDrives()
{
    DeleteAllItems();
    char szDrives[128] = "";
    const DWORD n = ::GetLogicalDriveStringsA(sizeof(szDrives), szDrives);
    // A result larger than the buffer is the size that would be needed, not a success. 26 drives
    // of four characters each and the final zero take 105 bytes, so 128 is enough.
    if (n == 0 || n > sizeof(szDrives))
    {
        m_strError = ERROR_DRIVES;
        return FALSE;
    }
    // The buffer holds one text after another, each with its own zero, and an empty text at the
    // end. "C:\" has three characters, so the step to the next drive is 4.
    for (const char* p = szDrives; *p != '\0'; p += strlen(p) + 1)
    {
        HTREEITEM hItem = AddItem(TVI_ROOT, p, TRUE);
        // The empty child only makes the drive expandable; OnItemExpanded deletes it and reads the
        // real content.
        if (hItem != NULL && HasContent(p))
            InsertItem("", hItem);
    }
    return TRUE;
}

// Adds the content of one folder below hParent, folders first and then shortcuts, each group
// sorted without regard to case. The names are collected and the search closed before the first
// item is added. A folder that cannot be read adds nothing. Deeper levels are not read, only
// tested by HasContent.
void CKqDirTreeCtrl::DisplayPath(HTREEITEM hParent, LPCSTR lpszFolder)
{
    const CString strFolder = WithBackslash(lpszFolder != NULL ? lpszFolder : "");
    std::vector<CString> folders, files;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(strFolder + "*.*", &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            {
                if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
                    folders.push_back(fd.cFileName);
            }
            else if (m_bShowFiles && EndsWithUrl(fd.cFileName))
                files.push_back(fd.cFileName);
        } while (::FindNextFileA(hFind, &fd));
        ::FindClose(hFind);
    }
    SortNoCase(folders);
    SortNoCase(files);
    // Drawing is held back while the items go in, as each insertion would otherwise repaint the
    // tree.
    SetRedraw(FALSE);
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    for (const CString& strName : folders)
    {
        const CString strPath = strFolder + strName;
        HTREEITEM hItem = AddItem(hParent, strPath, TRUE);
        if (hItem != NULL && HasContent(strPath))
            InsertItem("", hItem);
    }
    if (m_bShowFiles)
    {
        for (const CString& strName : files)
            AddItem(hParent, strFolder + strName, FALSE);
    }
    ::SetCursor(hOld);
    SetRedraw(TRUE);
}

HTREEITEM CKqDirTreeCtrl::AddItem(HTREEITEM hParent, LPCSTR lpszPath, BOOL bFolder)
{
    const CString strPath = lpszPath != NULL ? lpszPath : "";
    // A folder is asked for with its backslash; a shortcut file as it is.
    const CString strQuery = bFolder ? WithBackslash(strPath) : strPath;
    const int nImage = ShellIconIndex(strQuery, FALSE, bFolder);
    const int nOpenImage = ShellIconIndex(strQuery, TRUE, bFolder);
    // Without both icons no item is made, so callers test the result before giving it a child.
    if (nImage < 0 || nOpenImage < 0)
    {
        m_strError = ERROR_FILE_INFO;
        return NULL;
    }
    CString strText;
    if (IsDriveRoot(strPath))
        strText = strPath;
    else
    {
        // The text is the last part of the path, without the extension for a shortcut:
        // "D:\Fav\News.url" becomes "News". GetFullPath puts the ".url" back. A drive root has no
        // such last part and keeps its whole text.
        const CString strBare = WithoutBackslash(strPath);
        strText = strBare.Mid(strBare.ReverseFind('\\') + 1);
        if (!bFolder && strText.GetLength() >= 4)
            strText = strText.Left(strText.GetLength() - 4);
    }
    HTREEITEM hItem = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, strText, nImage,
                                 nOpenImage, 0, 0, bFolder ? ITEM_FOLDER : ITEM_FILE, hParent, TVI_LAST);
    return hItem;
}

// Answers whether a folder should be expandable, and stops at the first entry that counts. A
// subfolder counts even if it is hidden; a file counts only when files are shown and it is not
// hidden, whatever its extension. An unreadable folder has no content.
BOOL CKqDirTreeCtrl::HasContent(LPCSTR lpszPath)
{
    const CString strPath = WithoutBackslash(lpszPath != NULL ? lpszPath : "");
    const CString strPattern = IsDriveRoot(strPath) ? strPath + "*.*" : strPath + "\\*.*";
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bFound = FALSE;
    do
    {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            bFound = strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0;
        else
            bFound = m_bShowFiles && (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0;
    } while (!bFound && ::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
    return bFound;
}

// Walks from the item up to the top and joins the texts below m_strRoot. With the root "C:\Fav\",
// the item "Daily" under "News" gives "C:\Fav\News\Daily.url", and the folder "News" gives
// "C:\Fav\News". A null item gives an empty path.
CString CKqDirTreeCtrl::GetFullPath(HTREEITEM hItem)
{
    if (hItem == NULL)
        return CString();
    CStringArray texts;
    for (HTREEITEM h = hItem; h != NULL; h = GetParentItem(h))
        texts.InsertAt(0, GetItemText(h));
    // A drive's text keeps its own backslash: no second one is added.
    CString strPath = m_strRoot.IsEmpty() ? texts[0] : m_strRoot + texts[0];
    for (INT_PTR i = 1; i < texts.GetSize(); i++)
        strPath = WithBackslash(strPath) + texts[i];
    strPath = WithoutBackslash(strPath);
    // In history mode the item data is a pointer and says nothing about files, so it is not
    // compared.
    if (!m_bHistory && GetItemData(hItem) == ITEM_FILE)
        strPath += ".url";
    return strPath;
}

// Compares in upper case, so strUpper has to be upper case already and without a closing
// backslash, as SetSelPath passes it. TVI_ROOT is no real item, so its first child is asked for
// with GetRootItem.
HTREEITEM CKqDirTreeCtrl::FindChild(HTREEITEM hParent, const CString& strUpper)
{
    HTREEITEM hChild = hParent == TVI_ROOT ? GetRootItem() : GetChildItem(hParent);
    for (; hChild != NULL; hChild = GetNextSiblingItem(hChild))
    {
        CString strText = WithoutBackslash(GetItemText(hChild));
        strText.MakeUpper();
        if (strText == strUpper)
            return hChild;
    }
    return NULL;
}

// Opens the tree level by level along an existing path and selects the deepest item found. A part
// without an item ends the walk, and the result is still TRUE. FALSE means that the path does not
// exist, lies outside the root or drives, or that the tree shows history.
BOOL CKqDirTreeCtrl::SetSelPath(LPCSTR lpszPath)
{
    if (lpszPath == NULL || m_bHistory || ::GetFileAttributesA(lpszPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    // With a backslash at the end of both, the root folder itself matches, while "C:\Favorites" is
    // not taken for something below "C:\Fav\".
    CString strUpper = WithBackslash(lpszPath);
    strUpper.MakeUpper();
    HTREEITEM hCurrent = TVI_ROOT;
    CString strRest;
    if (m_strRoot.IsEmpty())
    {
        // The drive item whose text begins the path.
        for (HTREEITEM h = GetRootItem(); h != NULL && hCurrent == TVI_ROOT; h = GetNextSiblingItem(h))
        {
            CString strDrive = GetItemText(h);
            strDrive.MakeUpper();
            if (!strDrive.IsEmpty() && strUpper.Left(strDrive.GetLength()) == strDrive)
            {
                hCurrent = h;
                strRest = strUpper.Mid(strDrive.GetLength());
            }
        }
        if (hCurrent == TVI_ROOT)
            return FALSE;
        // The first level below the drive has to be read before FindChild can search it.
        Expand(hCurrent, TVE_EXPAND);
    }
    else
    {
        CString strRoot = m_strRoot;
        strRoot.MakeUpper();
        if (strUpper.Left(strRoot.GetLength()) != strRoot)
            return FALSE;
        strRest = strUpper.Mid(strRoot.GetLength());
    }
    HTREEITEM hLast = hCurrent == TVI_ROOT ? NULL : hCurrent;
    int nStart = 0;
    while (nStart < strRest.GetLength())
    {
        // Cuts out one folder name a round: "NEWS\DAILY\" gives "NEWS" and then "DAILY". Empty
        // parts from doubled backslashes are skipped.
        int nEnd = strRest.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = strRest.GetLength();
        const CString strPart = strRest.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strPart.IsEmpty())
            continue;
        HTREEITEM hItem = FindChild(hCurrent, strPart);
        if (hItem == NULL)
            break;
        // The control sends its expansion notice only the first time an item is opened. The
        // collapse with reset removes the children and clears that state, and the new empty child
        // makes the item expandable again, so the Expand below reaches OnItemExpanded.
        if ((GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) != 0)
        {
            // Filled again from the disk.
            Expand(hItem, TVE_COLLAPSE | TVE_COLLAPSERESET);
            InsertItem("", hItem);
        }
        Expand(hItem, TVE_EXPAND);
        hCurrent = hLast = hItem;
    }
    if (hLast != NULL)
    {
        SelectItem(hLast);
        EnsureVisible(hLast);
    }
    return TRUE;
}

// Replaces the children of a folder that has just opened, whether the empty one or old entries,
// with what is on the disk now.
void CKqDirTreeCtrl::OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWA* pTree = (NMTREEVIEWA*)pNMHDR;
    *pResult = 0;
    HTREEITEM hItem = pTree->itemNew.hItem;
    // The same notice comes when an item closes, which the missing expanded state shows; the
    // children are then left alone.
    if (m_bHistory || hItem == NULL || (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
        return;
    const CString strPath = GetFullPath(hItem);
    SetRedraw(FALSE);
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL;)
    {
        // The next sibling is fetched first, because a deleted item can no longer be asked for it.
        HTREEITEM hNext = GetNextSiblingItem(hChild);
        DeleteItem(hChild);
        hChild = hNext;
    }
    SetRedraw(TRUE);
    DisplayPath(hItem, strPath);
}

// Appends one record for each entry of the system's URL history, up to the limit. COM has to be
// initialised by the caller, and the new records belong to the caller's list. FALSE means that the
// history could not be opened; an empty history still gives TRUE.
BOOL CKqDirTreeCtrl::ReadSystemHistory(CPtrArray& records)
{
    IUrlHistoryStg* pHistory = NULL;
    if (FAILED(::CoCreateInstance(CLSID_SYSTEM_URL_HISTORY, NULL, CLSCTX_INPROC_SERVER, IID_URL_HISTORY_STG,
                                  (void**)&pHistory)) ||
        pHistory == NULL)
        return FALSE;
    IEnumSTATURL* pEnum = NULL;
    if (FAILED(pHistory->EnumUrls(&pEnum)) || pEnum == NULL)
    {
        pHistory->Release();
        return FALSE;
    }
    STATURL stat;
    memset(&stat, 0, sizeof(stat));
    stat.cbSize = sizeof(stat);
    ULONG nFetched = 0;
    while (records.GetSize() < MAX_HISTORY_RECORDS && pEnum->Next(1, &stat, &nFetched) == S_OK && nFetched == 1)
    {
        KqHistoryRecord* pRecord = new KqHistoryRecord;
        pRecord->strAddress = WideToText(stat.pwcsUrl);
        pRecord->strTitle = WideToText(stat.pwcsTitle);
        pRecord->dLastVisited = FileTimeToDateNumber(stat.ftLastVisited);
        pRecord->dLastUpdated = FileTimeToDateNumber(stat.ftLastUpdated);
        pRecord->dExpires = FileTimeToDateNumber(stat.ftExpires);
        records.Add(pRecord);
        ::CoTaskMemFree(stat.pwcsUrl);
        ::CoTaskMemFree(stat.pwcsTitle);
        // Both strings have just been freed, so the structure is cleared to drop the old pointers,
        // and its size has to be set again for the next call.
        memset(&stat, 0, sizeof(stat));
        stat.cbSize = sizeof(stat);
    }
    pEnum->Release();
    pHistory->Release();
    return TRUE;
}

void CKqDirTreeCtrl::ReadVisitedHistory(CPtrArray& records)
{
    for (const VisitedAddress& visit : GetVisitedAddresses())
    {
        KqHistoryRecord* pRecord = new KqHistoryRecord;
        pRecord->strAddress = visit.strAddress;
        pRecord->strTitle = visit.strTitle;
        // A visit has one time only. It is stored as the update time too, because DisplayHistory
        // sorts by that field.
        pRecord->dLastVisited = pRecord->dLastUpdated = FileTimeToDateNumber(visit.ftVisited);
        pRecord->dExpires = 0;
        records.Add(pRecord);
    }
}

BOOL CKqDirTreeCtrl::DisplayHistory()
{
    // Items go before FreeHistory deletes the records they point to.
    DeleteAllItems();
    m_bHistory = TRUE;
    if (!AttachSystemImageList())
        return FALSE;
    FreeHistory();
    // May fail if the thread already uses COM in another mode; the history is still tried, and
    // only a successful call is balanced by CoUninitialize at the end.
    const HRESULT hrInit = ::CoInitialize(NULL);
    // A history that cannot be opened and an empty one are treated alike: the program's own list
    // of visited addresses takes its place.
    if (!ReadSystemHistory(m_history) || m_history.GetSize() == 0)
    {
        FreeHistory();
        ReadVisitedHistory(m_history);
    }
    // Newest update first; equal times keep their order.
    std::vector<KqHistoryRecord*> sorted;
    for (INT_PTR i = 0; i < m_history.GetSize(); i++)
        sorted.push_back((KqHistoryRecord*)m_history[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const KqHistoryRecord* a, const KqHistoryRecord* b) {
        return a->dLastUpdated > b->dLastUpdated;
    });
    // Writes the sorted order back, so m_history lists the same records in the order shown; it
    // still owns each of them once.
    for (size_t i = 0; i < sorted.size(); i++)
        m_history[i] = sorted[i];
    for (KqHistoryRecord* pRecord : sorted)
    {
        const CString strText = pRecord->strTitle.IsEmpty() ? pRecord->strAddress : pRecord->strTitle;
        // The image flags are added only when the shell gave an icon, so an entry without one is
        // still inserted.
        UINT nMask = TVIF_TEXT | TVIF_PARAM;
        SHFILEINFOA sfi;
        int nImage = 0, nOpenImage = 0;
        memset(&sfi, 0, sizeof(sfi));
        if (::SHGetFileInfoA(pRecord->strAddress, 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON) != 0)
        {
            nImage = sfi.iIcon;
            nMask |= TVIF_IMAGE;
        }
        memset(&sfi, 0, sizeof(sfi));
        if (::SHGetFileInfoA(pRecord->strAddress, 0, &sfi, sizeof(sfi),
                             SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON) != 0)
        {
            nOpenImage = sfi.iIcon;
            nMask |= TVIF_SELECTEDIMAGE;
        }
        InsertItem(nMask, strText, nImage, nOpenImage, 0, 0, (LPARAM)pRecord, TVI_ROOT, TVI_LAST);
    }
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return TRUE;
}

// Gives null outside history mode and for any item data that is not in m_history. The pointer is
// only compared, not read, until it is found there, so an outdated one does no harm.
const KqHistoryRecord* CKqDirTreeCtrl::GetHistoryRecord(HTREEITEM hItem) const
{
    if (!m_bHistory || hItem == NULL)
        return NULL;
    const KqHistoryRecord* pRecord = (const KqHistoryRecord*)GetItemData(hItem);
    for (INT_PTR i = 0; i < m_history.GetSize(); i++)
    {
        if (m_history[i] == pRecord)
            return pRecord;
    }
    return NULL;
}
