// CInternetSession: the WinInet session and URL opening.
#include "fw/InternetSession.h"
#include "fw/HttpConnection.h"
#include "fw/HttpFile.h"
#include "fw/InternetFile.h"
#include <shlwapi.h>

// Wraps a WinInet session handle and turns a URL into a readable file object. OpenURL first has
// the URL parsed, then lets the service found choose the path: a local file is opened directly,
// while http, https, ftp and gopher go through the session handle, and the handle that results
// passes to the new file object. The constructor opens the session handle, the options and
// connections use it, and Close releases it. WinInet failures in the constructor and OpenURL
// become exceptions, but the parse and option functions report theirs through the return value.
IMPLEMENT_DYNAMIC(CInternetSession, CObject)

namespace {

// News and mailto links are recognised here, yet OpenURL has no case for them and throws just as
// it does for AFX_INET_SERVICE_UNK.
DWORD ServiceFromScheme(INTERNET_SCHEME nScheme)
{
    switch (nScheme)
    {
    case INTERNET_SCHEME_FTP: return AFX_INET_SERVICE_FTP;
    case INTERNET_SCHEME_GOPHER: return AFX_INET_SERVICE_GOPHER;
    case INTERNET_SCHEME_HTTP: return AFX_INET_SERVICE_HTTP;
    case INTERNET_SCHEME_HTTPS: return AFX_INET_SERVICE_HTTPS;
    case INTERNET_SCHEME_FILE: return AFX_INET_SERVICE_FILE;
    case INTERNET_SCHEME_NEWS: return AFX_INET_SERVICE_NEWS;
    case INTERNET_SCHEME_MAILTO: return AFX_INET_SERVICE_MAILTO;
    default: return AFX_INET_SERVICE_UNK;
    }
}

// The program's file title, the default agent name.
CString ModuleTitle()
{
    char szPath[MAX_PATH];
    DWORD dwLen = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    // GetModuleFileName returns 0 on failure and the full buffer size when the path was cut short,
    // so both cases fall back to a fixed name.
    if (dwLen == 0 || dwLen >= MAX_PATH)
        return CString("Torqu");
    CString strTitle(::PathFindFileNameA(szPath));
    int nDot = strTitle.ReverseFind('.');
    // Only the last extension goes: "tool.v2.exe" gives "tool.v2". A dot at index 0 is kept, since
    // cutting there would leave an empty name.
    return nDot > 0 ? strTitle.Left(nDot) : strTitle;
}

} // namespace

BOOL AFXAPI AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer,
                          CString& strObject, INTERNET_PORT& nPort, CString& strUsername,
                          CString& strPassword, DWORD dwFlags)
{
    // Set before the first exit, so a FALSE return leaves the service as unknown. The other
    // outputs are written only after a successful parse and keep the caller's values otherwise.
    dwServiceType = AFX_INET_SERVICE_UNK;
    if (pstrURL == NULL || *pstrURL == '\0')
        return FALSE;
    CString strURL(pstrURL);
    strURL.Trim();
    if (strURL.Find(':') < 0)
        strURL = "http://" + strURL;

    // Each part fits in the URL's own length.
    int nRoom = strURL.GetLength() + 1;
    CString strScheme, strHost, strUser, strPass, strPath, strExtra;
    URL_COMPONENTSA uc = {};
    uc.dwStructSize = sizeof(uc);
    uc.lpszScheme = strScheme.GetBuffer(nRoom);
    // On input each length is the room in the buffer, terminator included; on success
    // InternetCrackUrl replaces it with the characters copied, without the terminator.
    uc.dwSchemeLength = (DWORD)nRoom;
    uc.lpszHostName = strHost.GetBuffer(nRoom);
    uc.dwHostNameLength = (DWORD)nRoom;
    uc.lpszUserName = strUser.GetBuffer(nRoom);
    uc.dwUserNameLength = (DWORD)nRoom;
    uc.lpszPassword = strPass.GetBuffer(nRoom);
    uc.dwPasswordLength = (DWORD)nRoom;
    uc.lpszUrlPath = strPath.GetBuffer(nRoom);
    uc.dwUrlPathLength = (DWORD)nRoom;
    uc.lpszExtraInfo = strExtra.GetBuffer(nRoom);
    uc.dwExtraInfoLength = (DWORD)nRoom;
    BOOL bOK = ::InternetCrackUrlA(strURL, (DWORD)strURL.GetLength(), dwFlags, &uc);
    // Each buffer from GetBuffer has to be released before its string is used again, on failure
    // too, so this comes before the bOK test. A failed call leaves the lengths unusable, hence 0.
    strScheme.ReleaseBuffer(bOK ? (int)uc.dwSchemeLength : 0);
    strHost.ReleaseBuffer(bOK ? (int)uc.dwHostNameLength : 0);
    strUser.ReleaseBuffer(bOK ? (int)uc.dwUserNameLength : 0);
    strPass.ReleaseBuffer(bOK ? (int)uc.dwPasswordLength : 0);
    strPath.ReleaseBuffer(bOK ? (int)uc.dwUrlPathLength : 0);
    strExtra.ReleaseBuffer(bOK ? (int)uc.dwExtraInfoLength : 0);
    if (!bOK)
        return FALSE;

    dwServiceType = ServiceFromScheme(uc.nScheme);
    strServer = strHost;
    // The extra part starts with its own "?" or "#", so plain joining rebuilds the object: "/a"
    // and "?b=1" give "/a?b=1".
    strObject = strPath + strExtra;
    nPort = uc.nPort;
    strUsername = strUser;
    strPassword = strPass;
    return TRUE;
}

BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer,
                        CString& strObject, INTERNET_PORT& nPort)
{
    // Credentials in the URL are parsed but dropped here; a caller that needs them uses
    // AfxParseURLEx.
    CString strUsername, strPassword;
    return AfxParseURLEx(pstrURL, dwServiceType, strServer, strObject, nPort, strUsername,
                         strPassword);
}

BOOL AFXAPI AfxQueryInternetStringOption(HINTERNET hInternet, DWORD dwOption, CString& refString)
{
    refString.Empty();
    DWORD dwLen = 0;
    // The first call passes no buffer, only to learn the size. It normally fails with
    // ERROR_INSUFFICIENT_BUFFER and sets dwLen; if it succeeds there is nothing to fetch and the
    // string stays empty.
    if (::InternetQueryOptionA(hInternet, dwOption, NULL, &dwLen))
        return TRUE;
    // The upper limit keeps dwLen + 1 within the int that GetBuffer takes.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || dwLen == 0 || dwLen > INT_MAX - 1)
        return FALSE;
    // One byte more than reported, so a terminator fits even if the option's length does not count
    // one: 12 reported bytes give 13, and index 12 is always zero. ReleaseBuffer(-1) depends on
    // that zero to find the length.
    DWORD dwRoom = dwLen + 1;
    LPSTR lpsz = refString.GetBuffer((int)dwRoom);
    memset(lpsz, 0, dwRoom);
    BOOL bOK = ::InternetQueryOptionA(hInternet, dwOption, lpsz, &dwLen);
    lpsz[dwRoom - 1] = '\0';
    refString.ReleaseBuffer(bOK ? -1 : 0);
    return bOK;
}

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType,
                                   LPCTSTR pstrProxyName, LPCTSTR pstrProxyBypass,
                                   DWORD dwFlags)
    : m_dwContext(dwContext), m_hSession(NULL)
{
    // Refused before InternetOpen, so the exception leaves no handle behind; the destructor does
    // not run for an object whose constructor throws.
    if (dwFlags & INTERNET_FLAG_ASYNC)
        AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
    CString strAgent = pstrAgent != NULL ? CString(pstrAgent) : ModuleTitle();
    m_hSession = ::InternetOpenA(strAgent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags);
    if (m_hSession == NULL)
        AfxThrowInternetException(m_dwContext);
}

CInternetSession::~CInternetSession()
{
    Close();
}

void CInternetSession::Close()
{
    if (m_hSession != NULL)
    {
        ::InternetCloseHandle(m_hSession);
        // Clearing the handle makes a second Close do nothing, which matters because the
        // destructor calls Close again after an explicit one.
        m_hSession = NULL;
    }
}

BOOL CInternetSession::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const
{
    return ::InternetQueryOptionA(m_hSession, dwOption, lpBuffer, lpdwBufLen);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const
{
    DWORD dwLen = sizeof(DWORD);
    return ::InternetQueryOptionA(m_hSession, dwOption, &dwValue, &dwLen);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, CString& refString) const
{
    return AfxQueryInternetStringOption(m_hSession, dwOption, refString);
}

BOOL CInternetSession::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength,
                                 DWORD dwFlags)
{
    // InternetSetOption has no flags parameter, so the value is accepted and ignored.
    UNUSED_ALWAYS(dwFlags);
    return ::InternetSetOptionA(m_hSession, dwOption, lpBuffer, dwBufferLength);
}

BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags)
{
    return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
}

CStdioFile* CInternetSession::OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext, DWORD dwFlags,
                                      LPCTSTR pstrHeaders, DWORD dwHeadersLength)
{
    // 1 is the default argument and means "use the session's context", so a caller cannot pass 1
    // as a context of its own unless the session also has 1.
    if (dwContext == 1)
        dwContext = m_dwContext;
    DWORD dwServiceType;
    CString strServer, strObject;
    INTERNET_PORT nPort;
    if (!AfxParseURL(pstrURL, dwServiceType, strServer, strObject, nPort))
        AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_URL);
    // Tested before the switch, so the flag is refused for file URLs as well.
    if (dwFlags & INTERNET_FLAG_ASYNC)
        AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);

    switch (dwServiceType)
    {
    case AFX_INET_SERVICE_FILE:
    {
        char szPath[MAX_PATH];
        DWORD dwLen = MAX_PATH;
        if (FAILED(::PathCreateFromUrlA(pstrURL, szPath, &dwLen, 0)))
            AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_URL);
        // Other programs may read the file while it is open but not write to it. The headers have
        // no use on this path.
        UINT nOpenFlags = CFile::modeRead | CFile::shareDenyWrite |
            ((dwFlags & INTERNET_FLAG_TRANSFER_BINARY) ? CFile::typeBinary : CFile::typeText);
        return new CStdioFile(szPath, nOpenFlags);
    }
    case AFX_INET_SERVICE_HTTP:
    case AFX_INET_SERVICE_HTTPS:
    case AFX_INET_SERVICE_FTP:
    case AFX_INET_SERVICE_GOPHER:
    {
        // A length of -1 tells WinInet to measure the null-terminated headers itself, so callers
        // can pass just the string and leave the length at its default.
        if (pstrHeaders != NULL && dwHeadersLength == 0)
            dwHeadersLength = (DWORD)-1;
        HINTERNET hOpener = ::InternetOpenUrlA(m_hSession, pstrURL, pstrHeaders,
                                               dwHeadersLength, dwFlags, dwContext);
        if (hOpener == NULL)
            AfxThrowInternetException(dwContext);
        // Either object takes over hOpener and closes it. InternetOpenUrl has already sent a GET,
        // so that verb is recorded in the CHttpFile; the port is passed on only here.
        if (dwServiceType == AFX_INET_SERVICE_HTTP || dwServiceType == AFX_INET_SERVICE_HTTPS)
            return new CHttpFile(hOpener, m_hSession, strObject, strServer,
                                 CHttpConnection::szHtmlVerbs[CHttpConnection::HTTP_VERB_GET],
                                 dwContext, nPort);
        return new CInternetFile(hOpener, m_hSession, strObject, strServer, dwContext, TRUE);
    }
    default:
        AfxThrowInternetException(dwContext, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    }
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword)
{
    return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword,
                               m_dwContext);
}

// The type of the second argument picks the overload: an INTERNET_PORT is read as the port, a
// DWORD as flags. Both overloads give the connection the session's context.
CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags,
                                                     INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword)
{
    return new CHttpConnection(this, pstrServer, dwFlags, nPort, pstrUserName, pstrPassword,
                               m_dwContext);
}
