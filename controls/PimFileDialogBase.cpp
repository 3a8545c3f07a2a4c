// The program's file dialog.
#include "controls/PimFileDialogBase.h"
#include "base/GdiHelpers.h"

IMPLEMENT_DYNAMIC(CPimFileDialogBase, CFileDialog)

DWORD CPimFileDialogBase::GetRecordSize()
{
    // The record without the places-bar fields (76 bytes in the 32-bit
    // program), else the whole record (88); the 64-bit build has the same
    // two records with its wider pointers.
    return IsWindowsPlatform(2) ? (DWORD)OPENFILENAME_SIZE_VERSION_400A : (DWORD)sizeof(OPENFILENAMEA);
}

CPimFileDialogBase::CPimFileDialogBase(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                       DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd, GetRecordSize())
{
}

CPimFileDialogBase::~CPimFileDialogBase()
{
}
