// CPimFileDialogBase: the program's open and save file dialog: the
// framework's file dialog with the file-name record sized for the running
// Windows family (76 bytes on Windows 95/98/Me, else 88 with the places-bar
// fields, in the 32-bit program; the same records of the 64-bit build are
// wider).
#pragma once
#include "fw/afxdlgs.h"

class CPimFileDialogBase : public CFileDialog
{
    DECLARE_DYNAMIC(CPimFileDialogBase)
public:
    CPimFileDialogBase(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                       CWnd* pParentWnd = NULL);
    virtual ~CPimFileDialogBase();

    // The record size for the Windows family of the running system.
    static DWORD GetRecordSize();
};
