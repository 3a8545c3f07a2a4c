// CHttpConnection: InternetConnect for HTTP and HttpOpenRequest.
#include "fw/HttpConnection.h"
#include "fw/HttpFile.h"

// Opens HTTP connections through WinINet and creates requests on them. Two constructors connect at
// once, and the third adopts a handle that is already connected. Both OpenRequest forms end in the
// one that takes the verb as text, which wraps the new request handle in a CHttpFile. WinINet
// failures are thrown as CInternetException with the context of the call that failed.
IMPLEMENT_DYNAMIC(CHttpConnection, CInternetConnection)

const LPCTSTR CHttpConnection::szHtmlVerbs[] = {
    "POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK",
};

CHttpConnection::CHttpConnection(CInternetSession* pSession, HINTERNET hConnected,
                                 LPCTSTR pstrServer, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, INTERNET_INVALID_PORT_NUMBER, dwContext)
{
    // No Connect here: the handle is stored as given, and the port is recorded as invalid because
    // the caller supplies none.
    m_hConnection = hConnected;
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                                 INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                 LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext)
{
    Connect(pstrUserName, pstrPassword, 0);
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags,
                                 INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                 LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext)
{
    Connect(pstrUserName, pstrPassword, dwFlags);
}

CHttpConnection::~CHttpConnection() {}

// Reads the session, server, port and context that the base constructor has stored, so it can run
// only from a constructor's body or later. A throw during construction means this class's
// destructor does not run.
void CHttpConnection::Connect(LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD dwFlags)
{
    m_hConnection = ::InternetConnectA((HINTERNET)*m_pSession, m_strServerName, m_nPort,
                                       pstrUserName, pstrPassword, INTERNET_SERVICE_HTTP,
                                       dwFlags, m_dwContext);
    if (m_hConnection == NULL)
        AfxThrowInternetException(m_dwContext);
}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName,
                                        LPCTSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags)
{
    // 1 is the default argument and means the connection's own context. It is replaced before the
    // call so that the handle, an exception and the file all carry the same value.
    if (dwContext == 1)
        dwContext = m_dwContext;
    if (pstrVersion == NULL)
        pstrVersion = HTTP_VERSIONA;
    HINTERNET hFile = ::HttpOpenRequestA(m_hConnection, pstrVerb, pstrObjectName, pstrVersion,
                                         pstrReferer, ppstrAcceptTypes, dwFlags, dwContext);
    if (hFile == NULL)
        AfxThrowInternetException(dwContext);
    CHttpFile* pFile = new CHttpFile(hFile, pstrVerb, pstrObjectName, this);
    // The constructor used above takes no context, so the request's value is stored afterwards;
    // SendRequest uses it when it throws.
    pFile->m_dwContext = dwContext;
    return pFile;
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes,
                                        LPCTSTR pstrVersion, DWORD dwFlags)
{
    // Keeps the index inside the verb table, whose order must match the enum: 3 gives "PUT", while
    // -1 or 7 throws before WinINet is called.
    if (nVerb < _HTTP_VERB_MIN || nVerb > _HTTP_VERB_MAX)
        AfxThrowInternetException(dwContext == 1 ? m_dwContext : dwContext,
                                  ERROR_INVALID_PARAMETER);
    return OpenRequest(szHtmlVerbs[nVerb], pstrObjectName, pstrReferer, dwContext,
                       ppstrAcceptTypes, pstrVersion, dwFlags);
}
