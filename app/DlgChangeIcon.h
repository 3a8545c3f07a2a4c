// CDlgChangeIcon: "更改图标". 更改 copies the running program to
// NewTorqu.exe in the program folder (never over an existing file) and
// gives the copy the chosen icon file's images; 导出 writes the program's
// icon to C:\hqicon.ico; "..." picks the icon file.
#pragma once
#include "controls/PimBaseDialog.h"

enum
{
    IDD_CHANGE_ICON = 10156,
    IDC_ICON_FILE = 10036,
    IDC_ICON_BROWSE = 10064,
    IDC_ICON_EXPORT = 10070,
    COMMAND_CHANGE_ICON = 29934,
};

class CDlgChangeIcon : public CPimBaseDialog
{
public:
    explicit CDlgChangeIcon(CWnd* pParent = NULL);

    // The message of ReplaceProgramIcon's result for the copy and the icon
    // file.
    static CString ResultText(int nResult, LPCTSTR lpszTarget, LPCTSTR lpszIconFile);
    // The copy's path: NewTorqu.exe beside the running program.
    static CString TargetPath();

    CString m_strIconFile;

    // Shows a message of the dialog (tests replace it); the message box's
    // result.
    static int (*s_pfnMessage)(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);

protected:
    virtual void OnOK();
    afx_msg void OnBrowse();
    afx_msg void OnExport();
    DECLARE_MESSAGE_MAP()
};

// Hands the dialog to the page frame's command 29934.
void InstallChangeIconDialog();
