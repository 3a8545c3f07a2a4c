// COleException: OLE status codes as framework exceptions.
#include "fw/OleException.h"
#include <algorithm>

// Turns a failed OLE status code into a thrown exception, and a caught exception back into a
// status code. AfxThrowOleException stores the code in m_sc and throws; OleCatchExceptions later
// uses Process to recover it as an interface method's return value. GetErrorMessage asks the
// system for the matching text.
IMPLEMENT_DYNAMIC(COleException, CException)

COleException::COleException() : m_sc(S_OK) {}

COleException::~COleException() {}

SCODE PASCAL COleException::Process(const CException* pAnyException)
{
    CException* pException = const_cast<CException*>(pAnyException);
    if (pException == NULL)
        return E_UNEXPECTED;
    if (pException->IsKindOf(RUNTIME_CLASS(COleException)))
        return ((COleException*)pException)->m_sc;
    if (pException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    if (pException->IsKindOf(RUNTIME_CLASS(CInvalidArgException)))
        return E_INVALIDARG;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    *lpszError = '\0';
    LPSTR lpBuffer = NULL;
    // The system allocates the text buffer here, so it has to be given back with LocalFree after
    // the copy.
    DWORD dwLen = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   NULL, (DWORD)m_sc, 0, (LPSTR)&lpBuffer, 0, NULL);
    if (dwLen == 0 || lpBuffer == NULL)
        return FALSE;
    ::lstrcpynA(lpszError, lpBuffer, (int)std::min<UINT>(nMaxError, INT_MAX));
    ::LocalFree(lpBuffer);
    return TRUE;
}

void AFXAPI AfxThrowOleException(SCODE sc)
{
    // Thrown as a heap pointer: the handler that stops it has to call Delete, as
    // OleCatchExceptions does.
    COleException* pException = new COleException;
    pException->m_sc = sc;
    throw pException;
}
