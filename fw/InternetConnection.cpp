// CInternetConnection: the connection handle and its options.
#include "fw/InternetConnection.h"

// Holds a WinInet connection handle with its server name, port, context and session pointer, and
// passes option calls to that handle. The constructor opens nothing and leaves the handle NULL.
// Close releases the handle but not the session, which is only pointed to.
IMPLEMENT_DYNAMIC(CInternetConnection, CObject)

CInternetConnection::CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                                         INTERNET_PORT nPort, DWORD_PTR dwContext)
    : m_hConnection(NULL), m_dwContext(dwContext), m_pSession(pSession),
      m_strServerName(pstrServer), m_nPort(nPort)
{
    ASSERT(pSession != NULL);
    // The value 1 is a marker for "inherit": 1 takes the session's context, while 0 or 5 is kept
    // as given.
    if (dwContext == 1 && pSession != NULL)
        m_dwContext = pSession->GetContext();
}

CInternetConnection::~CInternetConnection()
{
    // In a destructor this class's own Close is the one that runs, whatever a derived class
    // overrides.
    CInternetConnection::Close();
}

void CInternetConnection::Close()
{
    if (m_hConnection != NULL)
    {
        ::InternetCloseHandle(m_hConnection);
        // Cleared so that the destructor does not close the handle again after an explicit Close.
        m_hConnection = NULL;
    }
}

BOOL CInternetConnection::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const
{
    return ::InternetQueryOptionA(m_hConnection, dwOption, lpBuffer, lpdwBufLen);
}

BOOL CInternetConnection::QueryOption(DWORD dwOption, DWORD& dwValue) const
{
    DWORD dwLen = sizeof(DWORD);
    return ::InternetQueryOptionA(m_hConnection, dwOption, &dwValue, &dwLen);
}

BOOL CInternetConnection::QueryOption(DWORD dwOption, CString& refString) const
{
    return AfxQueryInternetStringOption(m_hConnection, dwOption, refString);
}

BOOL CInternetConnection::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength,
                                    DWORD dwFlags)
{
    // InternetSetOption has no flags parameter, so the value has no effect.
    UNUSED_ALWAYS(dwFlags);
    return ::InternetSetOptionA(m_hConnection, dwOption, lpBuffer, dwBufferLength);
}

BOOL CInternetConnection::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags)
{
    return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
}
