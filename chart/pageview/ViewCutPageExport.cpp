// The page view's export to a file.
#include "chart/pageview/ViewCutPage.h"

ViewQuestionFn g_pfnViewQuestion = NULL;

namespace {

BOOL AskViewQuestion(CWnd* pOwner, LPCSTR lpszText, LPCSTR lpszCaption)
{
    if (g_pfnViewQuestion != NULL)
        return g_pfnViewQuestion(lpszText, lpszCaption);
    return ::MessageBoxA(pOwner != NULL ? pOwner->m_hWnd : NULL, lpszText, lpszCaption, MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

} // namespace

int CViewCutPage::ExportPage(LPCSTR lpszPath, int nFormat)
{
    if (lpszPath == NULL || *lpszPath == '\0')
        return 0;
    CString strQuestion;
    if (::GetFileAttributesA(lpszPath) == INVALID_FILE_ATTRIBUTES)
        strQuestion.Format("确定输出文件到：%s吗？", lpszPath);
    else
        strQuestion.Format("文件：%s已存在，确定要覆盖吗？", lpszPath);
    if (!AskViewQuestion(this, strQuestion, "确认提示"))
        return 0;
    if (GetTableBaseWnd() != NULL)
        return 0;
    if (m_pCurrentPage != NULL && nFormat == EXPORT_FORMAT_PICTURE)
        return SaveAsBitmap(lpszPath, this);
    return 0;
}
