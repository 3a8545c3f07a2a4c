// The page view's export to a file.
#include "chart/pageview/ViewCutPage.h"
#include "chart/objects/CutBase.h"
#include "controls/DataOutput.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include <string.h>

namespace {

// Writes the current page to a file the user picks. ExportFile shows the output dialog,
// ExportFormatOf turns the chosen extension into a format code, and ExportPage asks for
// confirmation before anything is written. If the page has a table window, that window does the
// writing; otherwise the chart page is saved as a bitmap or through its own ExportToFile.
BOOL AskWithMessageBox(LPCSTR lpszText, LPCSTR lpszCaption)
{
    CWnd* pMain = AfxGetMainWnd();
    return ::MessageBoxA(pMain != NULL ? pMain->GetSafeHwnd() : NULL, lpszText, lpszCaption,
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

// ExportPage asks through this pointer, so another function can take the place of the message box.
// A null pointer counts as a refusal.
ViewQuestionFn g_pfnViewQuestion = &AskWithMessageBox;

int CViewCutPage::ExportPage(LPCSTR lpszPath, int nFormat)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return 0;
    CString strQuestion;
    if (::GetFileAttributesA(lpszPath) == INVALID_FILE_ATTRIBUTES)
        strQuestion.Format("确定输出文件到：%s吗？", lpszPath);
    else
        strQuestion.Format("文件：%s已存在，确定要覆盖吗？", lpszPath);
    if (g_pfnViewQuestion == NULL || !g_pfnViewQuestion(strQuestion, "确认提示"))
        return 0;
    // A table page: its table window has the grid write itself, which
    // answers 0 for a saved picture (-1 when it failed) and 1 for saved text.
    if (CTableBaseWnd* pTable = GetTableBaseWnd())
    {
        if (!CanExportFile())
            return 0;
        const int nSaved = pTable->SaveToFile(lpszPath, nFormat, 0);
        return (nFormat == EXPORT_FORMAT_PICTURE ? nSaved == 0 : nSaved == 1) ? 1 : 0;
    }
    if (m_pCurrentPage != NULL && nFormat == EXPORT_FORMAT_PICTURE)
        return SaveAsBitmap(lpszPath, this);
    // The other formats are the chart page's own export.
    if (m_pCurrentPage != NULL)
        return m_pCurrentPage->ExportToFile(lpszPath, nFormat, this);
    return 0;
}

int CViewCutPage::ExportFormatOf(LPCSTR lpszPath)
{
    // The search is for the last dot, so "a.b.TXT" yields ".TXT" and format 0. A dot in a folder
    // name, as in "a.b\file", yields ".b\file", which matches nothing and gives -1.
    const char* pszDot = lpszPath != NULL ? strrchr(lpszPath, '.') : NULL;
    if (pszDot == NULL)
        return -1;
    if (_stricmp(pszDot, ".txt") == 0)
        return 0;
    if (_stricmp(pszDot, ".xls") == 0)
        return 1;
    if (_stricmp(pszDot, ".bmp") == 0)
        return EXPORT_FORMAT_PICTURE;
    return -1;
}

BOOL CViewCutPage::CanExportFile()
{
    // A table window alone is not enough: its grid must exist and already have a window handle.
    if (CTableBaseWnd* pTable = GetTableBaseWnd())
        return pTable->GetGridTable() != NULL && pTable->GetGridTable()->m_hWnd != NULL;
    return m_pCurrentPage != NULL;
}

int CViewCutPage::ExportFile()
{
    if (!CanExportFile())
        return 0;
    CDataOutput dlg(this, DATAOUTPUT_TEXT | DATAOUTPUT_EXCEL | DATAOUTPUT_PICTURE);
    if (dlg.DoModal() != IDOK || dlg.m_strFilePath.IsEmpty())
        return 0;
    const int nFormat = ExportFormatOf(dlg.m_strFilePath);
    // An extension without a format code ends here, before the user is asked anything.
    return nFormat >= 0 ? ExportPage(dlg.m_strFilePath, nFormat) : 0;
}
