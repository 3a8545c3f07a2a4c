// The program's file dialog.
#include "controls/PimFileDialogBase.h"
#include "base/GdiHelpers.h"

IMPLEMENT_DYNAMIC(CPimFileDialogBase, CFileDialog)

DWORD CPimFileDialogBase::GetRecordSize()
{
    return IsWindowsPlatform(2) ? 76 : 88;
}

CPimFileDialogBase::CPimFileDialogBase(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                       DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd, GetRecordSize())
{
}

CPimFileDialogBase::~CPimFileDialogBase()
{
}
