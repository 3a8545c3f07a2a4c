// CInternetException: WinInet errors and their messages.
#include "fw/InternetException.h"
#include <algorithm>

// Carries a WinInet error code and context value, and turns the code into text on request.
// AfxThrowInternetException allocates the exception and throws it by pointer, so the handler must
// delete it or pass it on.
IMPLEMENT_DYNAMIC(CInternetException, CException)

CInternetException::CInternetException(DWORD dwError) : m_dwContext(0), m_dwError(dwError) {}

CInternetException::~CInternetException() {}

BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // Without room for even the terminator nothing is written.
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    *lpszError = '\0';

    LPSTR lpBuffer = NULL;
    // This takes no reference on the module, so there is nothing to free; NULL means the DLL is
    // not loaded and the system table is tried instead.
    HMODULE hWinInet = ::GetModuleHandleA("wininet.dll");
    DWORD dwLen = 0;
    if (hWinInet != NULL)
        dwLen = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 hWinInet, m_dwError, 0, (LPSTR)&lpBuffer, 0, NULL);
    if (dwLen == 0)
        dwLen = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 NULL, m_dwError, 0, (LPSTR)&lpBuffer, 0, NULL);
    if (dwLen == 0 || lpBuffer == NULL)
        return FALSE;

    CString strMessage(lpBuffer, (int)dwLen);
    ::LocalFree(lpBuffer);
    if (m_dwError == ERROR_INTERNET_EXTENDED_ERROR)
    {
        DWORD dwResponseError = 0;
        DWORD dwResponseLen = 0;
        // The first call has no buffer and is expected to fail, leaving the needed length in
        // dwResponseLen.
        if (!::InternetGetLastResponseInfoA(&dwResponseError, NULL, &dwResponseLen) &&
            ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && dwResponseLen > 0)
        {
            CString strResponse;
            // One extra byte for the terminator: a length of 120 gives room for 121, and at most
            // 120 are kept.
            DWORD dwRoom = dwResponseLen + 1;
            LPSTR lpsz = strResponse.GetBuffer((int)dwRoom);
            if (::InternetGetLastResponseInfoA(&dwResponseError, lpsz, &dwResponseLen))
                strResponse.ReleaseBuffer((int)std::min(dwResponseLen, dwRoom - 1));
            else
                strResponse.ReleaseBuffer(0);
            strMessage += strResponse;
        }
    }
    ::lstrcpynA(lpszError, strMessage, (int)std::min<UINT>(nMaxError, INT_MAX));
    return TRUE;
}

void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError)
{
    // Read before the allocation below, which could change the thread's last error.
    if (dwError == 0)
        dwError = ::GetLastError();
    CInternetException* pException = new CInternetException(dwError);
    pException->m_dwContext = dwContext;
    throw pException;
}
