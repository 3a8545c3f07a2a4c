// CArchiveException: texts and throwing.
#include "fw/ArchiveException.h"

// Turns the cause code of a failed archive operation into an exception and, on request, into a
// message, where GetErrorMessage uses the code as an index into a table of templates and %1 takes
// the archive's name.
IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName) : m_cause(cause)
{
    if (lpszArchiveName != NULL)
        m_strFileName = lpszArchiveName;
}

CArchiveException::~CArchiveException() {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // The order must follow the enum: endOfFile is 3 and so picks the fourth text.
    static const LPCTSTR s_rgszCause[] = {
        _T("没有发生错误。"),
        _T("访问 %1 时发生未知错误。"),
        _T("试图写入只读的 %1。"),
        _T("试图越过 %1 的结尾进行访问。"),
        _T("试图读取只写的 %1。"),
        _T("%1 的格式不正确。"),
        _T("%1 包含意外的对象。"),
        _T("%1 包含不正确的架构。"),
    };
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // m_cause is public and unchecked, so -1 or 8 falls back to entry 1.
    int nCause = (m_cause >= 0 && m_cause < (int)_countof(s_rgszCause)) ? m_cause : genericException;
    return AfxFormatFileErrorMessage(lpszError, nMaxError, s_rgszCause[nCause], m_strFileName);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    THROW(new CArchiveException(cause, lpszArchiveName));
}
