// CFileDialog: the filter in the system's form, the modal run and the file
// names read back (double-byte aware: a trail byte may look like '\' or '|').
#include "fw/FileDialog.h"
#include "fw/ModuleState.h"

// Runs the Windows Open and Save As dialogs around one OPENFILENAME, m_ofn, whose pointers the
// constructor aims at buffers inside the object. DoModal hands it to the system, which writes the
// chosen names back through those pointers. The getters ask an Explorer-style dialog by message
// while its window exists and parse m_ofn otherwise. While the dialog is up, OnHookMessage turns
// its notifications into virtual calls for derived classes. To read a selection file by file, call
// GetStartPosition, then GetNextPathName until the position is NULL; the position is a pointer
// into the name buffer.
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {
// The system assigns these message numbers at run time, so OnHookMessage compares them with if
// statements rather than case labels.
const UINT kMsgShareVi = ::RegisterWindowMessage(SHAREVISTRING);
const UINT kMsgFileOK = ::RegisterWindowMessage(FILEOKSTRING);
const UINT kMsgLBSelCh = ::RegisterWindowMessage(LBSELCHSTRING);

// The start of the last path component of lpsz.
LPCTSTR FindFileName(LPCTSTR lpsz)
{
    LPCTSTR lpszName = lpsz;
    // CharNext steps by whole characters, so a trail byte equal to '\' is not tested. "C:a.txt"
    // gives "a.txt", and a path that ends in a separator gives an empty string.
    for (LPCTSTR p = lpsz; *p != 0; p = ::CharNext(p)) {
        if (*p == '\\' || *p == '/' || *p == ':')
            lpszName = p + 1;
    }
    return lpszName;
}

// The last '.' of a file name, NULL when there is none.
LPCTSTR FindExtension(LPCTSTR lpszName)
{
    LPCTSTR lpszDot = NULL;
    for (LPCTSTR p = lpszName; *p != 0; p = ::CharNext(p)) {
        if (*p == '.')
            lpszDot = p;
    }
    return lpszDot;
}

// Steps over one (possibly double-byte) character without leaving [p, pEnd).
LPCTSTR NextChar(LPCTSTR p, LPCTSTR pEnd)
{
    if (p >= pEnd)
        return pEnd;
    // A lead byte directly before a zero counts as one byte, so the terminator is not swallowed.
    // Unlike CharNext, this function does move past a zero, which walking a list of zero-ended
    // strings needs.
    if (::IsDBCSLeadByte((BYTE)*p) && p + 1 < pEnd && p[1] != 0)
        return p + 2;
    return p + 1;
}
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    memset(&m_ofn, 0, sizeof(m_ofn));
    memset(m_szFileName, 0, sizeof(m_szFileName));
    memset(m_szFileTitle, 0, sizeof(m_szFileTitle));

    // A dwSize larger than the structure is ignored, so the system is not told of memory beyond
    // m_ofn.
    m_ofn.lStructSize = (dwSize != 0 && dwSize <= sizeof(m_ofn)) ? dwSize : sizeof(m_ofn);
    // The other methods read the names through m_ofn, not through m_szFileName, so a different
    // buffer set in m_ofn before DoModal is the one that gets cleared, filled and parsed.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = _countof(m_szFileName);
    if (lpszDefExt != NULL) {
        // m_ofn keeps only a pointer, so the member copy has to hold the extension for as long as
        // the dialog may use it.
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = _countof(m_szFileTitle);
    // The hook and Explorer bits are added whatever the caller passes. With a hook installed the
    // system makes the dialog resizable only on request, hence OFN_ENABLESIZING when no template
    // is used.
    m_ofn.Flags |= dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    if (!(dwFlags & OFN_ENABLETEMPLATE))
        m_ofn.Flags |= OFN_ENABLESIZING;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpfnHook = (LPOFNHOOKPROC)&CCommonDialog::HookProc;

    if (lpszFileName != NULL)
        lstrcpyn(m_szFileName, lpszFileName, _countof(m_szFileName));

    if (lpszFilter != NULL) {
        m_strFilter = lpszFilter;
        // Every '|' ends a string; the list ends with an empty one.
        size_t nLen = (size_t)lstrlen(lpszFilter);
        m_filterData.assign(lpszFilter, lpszFilter + nLen);
        LPCTSTR pEnd = m_filterData.data() + nLen;
        // "Text|*.txt||" becomes "Text", zero, "*.txt", zero, zero. Stepping by character keeps a
        // trail byte that equals '|' intact.
        for (LPTSTR p = m_filterData.data(); p < pEnd; p = (LPTSTR)NextChar(p, pEnd)) {
            if (*p == '|')
                *p = 0;
        }
        // Two more zeros close the list even when the caller's filter lacks the final "||".
        m_filterData.push_back(0);
        m_filterData.push_back(0);
        // Take the address only after the last push_back, since growing the vector may move its
        // storage.
        m_ofn.lpstrFilter = m_filterData.data();
    }
}

CFileDialog::~CFileDialog()
{
}

INT_PTR CFileDialog::DoModal()
{
    // Clear what follows the initial name so the results parse cleanly.
    if (m_ofn.lpstrFile != NULL && m_ofn.nMaxFile > 0) {
        // The forced terminator bounds the lstrlen below. With "a.txt" in 260 characters, nOffset
        // is 6 and the remaining 254 are zeroed; GetFolderPath later looks one place past the
        // first string and must not find leftovers there.
        m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = 0;
        DWORD nOffset = (DWORD)lstrlen(m_ofn.lpstrFile) + 1;
        if (nOffset < m_ofn.nMaxFile)
            memset(m_ofn.lpstrFile + nOffset, 0, (m_ofn.nMaxFile - nOffset) * sizeof(TCHAR));
    }
    m_ofn.hwndOwner = BeginCommonModal();
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    // Pairs with BeginCommonModal and runs whether the user accepted or cancelled.
    EndCommonModal();
    // A failure of the system call also comes back as IDCANCEL.
    return bResult ? IDOK : IDCANCEL;
}

HWND CFileDialog::GetSystemDialog() const
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return NULL;
    // In Explorer style the hook gets a child window of the real dialog, so the CDM_ messages must
    // go to its parent. An old-style dialog is the hooked window itself.
    return (m_ofn.Flags & OFN_EXPLORER) ? ::GetParent(m_hWnd) : m_hWnd;
}

CString CFileDialog::QueryDialog(UINT nMsg) const
{
    HWND hDlg = GetSystemDialog();
    TCHAR sz[_MAX_PATH * 2];
    sz[0] = 0;
    // A negative reply means the dialog could not answer; the caller then gets an empty string.
    if (hDlg == NULL ||
        (int)::SendMessage(hDlg, nMsg, (WPARAM)_countof(sz), (LPARAM)sz) < 0)
        return CString();
    sz[_countof(sz) - 1] = 0;
    return CString(sz);
}

CString CFileDialog::GetPathName() const
{
    if ((m_ofn.Flags & OFN_EXPLORER) && GetSystemDialog() != NULL)
        return QueryDialog(CDM_GETFILEPATH);
    return m_ofn.lpstrFile != NULL ? CString(m_ofn.lpstrFile) : CString();
}

CString CFileDialog::GetFileName() const
{
    if ((m_ofn.Flags & OFN_EXPLORER) && GetSystemDialog() != NULL)
        return QueryDialog(CDM_GETSPEC);
    // The title buffer holds only 64 characters; when it is empty, the name is cut from the full
    // path instead.
    if (m_ofn.lpstrFileTitle != NULL && m_ofn.lpstrFileTitle[0] != 0)
        return CString(m_ofn.lpstrFileTitle);
    if (m_ofn.lpstrFile == NULL)
        return CString();
    return CString(FindFileName(m_ofn.lpstrFile));
}

CString CFileDialog::GetFileExt() const
{
    CString strName = GetFileName();
    LPCTSTR lpszDot = FindExtension(strName);
    // "a.tar.gz" gives "gz". A name that ends in a dot gives an empty string, just like a name
    // without one.
    return lpszDot != NULL ? CString(lpszDot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    LPCTSTR lpszName = strName;
    LPCTSTR lpszDot = FindExtension(lpszName);
    if (lpszDot == NULL)
        return strName;
    // Cuts at the last dot only: "a.tar.gz" gives "a.tar".
    return CString(lpszName, (int)(lpszDot - lpszName));
}

CString CFileDialog::GetFolderPath() const
{
    if ((m_ofn.Flags & OFN_EXPLORER) && GetSystemDialog() != NULL)
        return QueryDialog(CDM_GETFOLDERPATH);
    if (m_ofn.lpstrFile == NULL)
        return CString();
    // After the dialog: the folder part of the chosen path.
    LPCTSTR lpszPath = m_ofn.lpstrFile;
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && (m_ofn.Flags & OFN_EXPLORER)) {
        size_t nLen = (size_t)lstrlen(lpszPath);
        // For "C:\Data", zero, "a.txt", nLen is 7 and index 8 holds 'a', so more names follow.
        // After a single choice that place is zero.
        if (nLen + 1 < m_ofn.nMaxFile && lpszPath[nLen + 1] != 0)
            return CString(lpszPath);   // several files: the first string is the folder
    }
    LPCTSTR lpszName = FindFileName(lpszPath);
    int nLen = (int)(lpszName - lpszPath);
    // "C:\Data\a.txt" gives nLen 8, cut to 7 for "C:\Data". "C:\a.txt" gives 3 and keeps "C:\",
    // because "C:" alone would mean the drive's current folder. A lone root separator stays too.
    if (nLen > 1 && (lpszPath[nLen - 1] == '\\' || lpszPath[nLen - 1] == '/') &&
        !(nLen == 3 && lpszPath[1] == ':'))
        nLen--;   // no trailing separator except after a drive
    return CString(lpszPath, nLen);
}

POSITION CFileDialog::GetStartPosition() const
{
    if (m_ofn.lpstrFile == NULL || m_ofn.nMaxFile == 0 || m_ofn.lpstrFile[0] == 0)
        return NULL;
    return (POSITION)m_ofn.lpstrFile;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    LPCTSTR lpszStart = m_ofn.lpstrFile;
    LPCTSTR pEnd = lpszStart + m_ofn.nMaxFile;
    LPCTSTR lpsz = (LPCTSTR)pos;
    // A position outside the name buffer ends the walk with an empty string instead of being read.
    if (lpsz == NULL || lpsz < lpszStart || lpsz >= pEnd) {
        pos = NULL;
        return CString();
    }
    BOOL bExplorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    // Explorer dialogs separate the folder and names with zeros, old-style ones with blanks.
    TCHAR chDelimiter = bExplorer ? '\0' : ' ';

    // Later positions lie beyond the folder string, so equality with the start marks the first
    // call.
    if (lpsz == lpszStart) {   // first call
        if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0) {
            pos = NULL;
            return CString(lpszStart, (int)strnlen(lpszStart, m_ofn.nMaxFile));
        }
        // Past the folder: a single selection is the whole string.
        while (lpsz < pEnd && *lpsz != chDelimiter && *lpsz != 0)
            lpsz = NextChar(lpsz, pEnd);
        lpsz = NextChar(lpsz, pEnd);
        // With "C:\Data", zero, "a.txt", the skip lands on index 8 and the walk goes on. A zero
        // there means one file was chosen and the buffer already holds its full path.
        if (lpsz >= pEnd || *lpsz == 0) {
            pos = NULL;
            return CString(lpszStart, (int)strnlen(lpszStart, m_ofn.nMaxFile));
        }
    }

    // The folder: the first string (Explorer) or up to the first blank.
    LPCTSTR lpszFolderEnd = lpszStart;
    // The position records only the next name, so the folder is found afresh on every call that
    // joins the two.
    while (lpszFolderEnd < pEnd && *lpszFolderEnd != chDelimiter && *lpszFolderEnd != 0)
        lpszFolderEnd = NextChar(lpszFolderEnd, pEnd);
    CString strPath(lpszStart, (int)(lpszFolderEnd - lpszStart));

    LPCTSTR lpszFileName = lpsz;
    while (lpsz < pEnd && *lpsz != chDelimiter && *lpsz != 0)
        lpsz = NextChar(lpsz, pEnd);
    CString strFileName(lpszFileName, (int)(lpsz - lpszFileName));
    // In the old style a zero ends the whole list and must not be stepped over. In Explorer style
    // it ends just this name, and a second zero ends the list.
    if (lpsz >= pEnd || (!bExplorer && *lpsz == 0)) {
        pos = NULL;
    } else {
        lpsz = NextChar(lpsz, pEnd);
        pos = (lpsz >= pEnd || *lpsz == 0) ? NULL : (POSITION)lpsz;
    }

    // A separator only where the folder does not end with one.
    if (!strPath.IsEmpty()) {
        LPCTSTR lpszLast = NULL;
        // Walks by character to the last one, since a trail byte may look like '\'. The folder
        // "C:\" then gives "C:\a.txt" without a doubled separator.
        for (LPCTSTR p = strPath; *p != 0; p = ::CharNext(p))
            lpszLast = p;
        if (lpszLast != NULL && (*lpszLast == '\\' || *lpszLast == '/'))
            return strPath + strFileName;
    }
    return strPath + _T("\\") + strFileName;
}

void CFileDialog::SetControlText(int nID, LPCSTR lpsz)
{
    // With no dialog window the call does nothing, and the text is not kept for a later run.
    HWND hDlg = GetSystemDialog();
    if (hDlg != NULL)
        ::SendMessage(hDlg, CDM_SETCONTROLTEXT, (WPARAM)nID, (LPARAM)lpsz);
}

void CFileDialog::HideControl(int nID)
{
    HWND hDlg = GetSystemDialog();
    if (hDlg != NULL)
        ::SendMessage(hDlg, CDM_HIDECONTROL, (WPARAM)nID, 0);
}

void CFileDialog::SetDefExt(LPCSTR lpsz)
{
    // Changes only the open dialog; m_strDefExt and m_ofn keep the constructor's extension for the
    // next DoModal.
    HWND hDlg = GetSystemDialog();
    if (hDlg != NULL)
        ::SendMessage(hDlg, CDM_SETDEFEXT, 0, (LPARAM)lpsz);
}

UINT CFileDialog::OnShareViolation(LPCTSTR)
{
    return OFN_SHAREWARN;   // the system's warning
}

BOOL CFileDialog::OnFileNameOK()
{
    // Zero accepts the name and lets the dialog close.
    return FALSE;
}

void CFileDialog::OnLBSelChangedNotify(UINT, UINT, UINT)
{
}

void CFileDialog::OnInitDone()
{
}

void CFileDialog::OnFileNameChange()
{
}

void CFileDialog::OnFolderChange()
{
}

void CFileDialog::OnTypeChange()
{
}

BOOL CFileDialog::OnHookMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR* pResult)
{
    // TRUE tells the caller that the message was handled. For notifications that carry an answer,
    // the dialog reads it from DWLP_MSGRESULT, so that is set as well as *pResult.
    if (message == WM_NOTIFY) {
        OFNOTIFY* pNotify = (OFNOTIFY*)lParam;
        if (pNotify == NULL)
            return FALSE;
        switch (pNotify->hdr.code) {
        case CDN_INITDONE:
            OnInitDone();
            return TRUE;
        case CDN_SELCHANGE:
            OnFileNameChange();
            return TRUE;
        case CDN_FOLDERCHANGE:
            OnFolderChange();
            return TRUE;
        case CDN_TYPECHANGE:
            OnTypeChange();
            return TRUE;
        case CDN_SHAREVIOLATION: {
            UINT nResult = OnShareViolation(pNotify->pszFile);
            ::SetWindowLongPtr(hWnd, DWLP_MSGRESULT, (LONG_PTR)nResult);
            *pResult = TRUE;
            return TRUE;
        }
        case CDN_FILEOK:
            if (OnFileNameOK()) {
                ::SetWindowLongPtr(hWnd, DWLP_MSGRESULT, 1);
                *pResult = TRUE;   // keep the dialog open
            }
            return TRUE;
        default:
            return FALSE;
        }
    }
    // Old-style (not Explorer) dialogs use registered messages.
    if (message == kMsgFileOK) {
        *pResult = (UINT_PTR)OnFileNameOK();
        // Here the answer travels in *pResult alone, without DWLP_MSGRESULT.
        return TRUE;
    }
    if (message == kMsgShareVi) {
        *pResult = (UINT_PTR)OnShareViolation(((OPENFILENAME*)lParam)->lpstrFile);
        return TRUE;
    }
    if (message == kMsgLBSelCh) {
        // wParam is the control's ID; lParam packs the selected index in its low word and the
        // notification code in its high word.
        OnLBSelChangedNotify((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    }
    return FALSE;
}
