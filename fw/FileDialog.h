// CFileDialog: the system's Open and Save As dialogs.
#pragma once
#include "fw/CommonDialog.h"
#include "fw/String.h"

#include <vector>

class CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: pairs of text and pattern, each ended by '|', the list by
    // "||": "Text (*.txt)|*.txt|All files (*.*)|*.*||". dwSize: the size of
    // OPENFILENAME to hand the system (0: the full structure).
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL,
                         LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR lpszFilter = NULL, CWnd* pParentWnd = NULL, DWORD dwSize = 0);
    virtual ~CFileDialog();

    OPENFILENAME m_ofn;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    // While the dialog is up these ask it; afterwards they read m_ofn.
    CString GetPathName() const;     // full path of the (first) file
    CString GetFileName() const;     // name with extension
    CString GetFileExt() const;      // extension without the dot
    CString GetFileTitle() const;    // name without extension
    CString GetFolderPath() const;   // folder of the file
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    // OFN_ALLOWMULTISELECT: each chosen file's full path in turn.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // While the dialog is up (Explorer style).
    void SetControlText(int nID, LPCSTR lpsz);
    void HideControl(int nID);
    void SetDefExt(LPCSTR lpsz);

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;            // the filter as given
    TCHAR m_szFileTitle[64];
    TCHAR m_szFileName[_MAX_PATH];

    // Notifications from the dialog.
    virtual UINT OnShareViolation(LPCTSTR lpszPathName);
    // Non-zero keeps the dialog open.
    virtual BOOL OnFileNameOK();
    virtual void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode);
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();

    virtual BOOL OnHookMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR* pResult);

    // The system dialog (the parent of the hooked window), NULL when closed.
    HWND GetSystemDialog() const;
    CString QueryDialog(UINT nMsg) const;

private:
    std::vector<TCHAR> m_filterData;   // the filter in the system's form
    CString m_strDefExt;
};
