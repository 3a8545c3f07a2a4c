// CInternetSession: a WinInet session (InternetOpen) that opens URLs and
// makes the connections to servers. Failures of the constructor, OpenURL
// and GetHttpConnection throw CInternetException.
#pragma once
#include "fw/FwDefs.h"
#include <wininet.h>
#include "fw/Object.h"
#include "fw/String.h"
#include "fw/StdioFile.h"
#include "fw/InternetException.h"

class CHttpConnection;

// Services a URL can name (AfxParseURL).
#define AFX_INET_SERVICE_FTP        INTERNET_SERVICE_FTP
#define AFX_INET_SERVICE_HTTP       INTERNET_SERVICE_HTTP
#define AFX_INET_SERVICE_GOPHER     INTERNET_SERVICE_GOPHER
#define AFX_INET_SERVICE_UNK        0x1000
#define AFX_INET_SERVICE_FILE       (AFX_INET_SERVICE_UNK + 1)
#define AFX_INET_SERVICE_MAILTO     (AFX_INET_SERVICE_UNK + 2)
#define AFX_INET_SERVICE_MID        (AFX_INET_SERVICE_UNK + 3)
#define AFX_INET_SERVICE_CID        (AFX_INET_SERVICE_UNK + 4)
#define AFX_INET_SERVICE_NEWS       (AFX_INET_SERVICE_UNK + 5)
#define AFX_INET_SERVICE_NNTP       (AFX_INET_SERVICE_UNK + 6)
#define AFX_INET_SERVICE_PROSPERO   (AFX_INET_SERVICE_UNK + 7)
#define AFX_INET_SERVICE_TELNET     (AFX_INET_SERVICE_UNK + 8)
#define AFX_INET_SERVICE_WAIS       (AFX_INET_SERVICE_UNK + 9)
#define AFX_INET_SERVICE_AFS        (AFX_INET_SERVICE_UNK + 10)
#define AFX_INET_SERVICE_HTTPS      (AFX_INET_SERVICE_UNK + 11)

// Splits a URL into its service, server, object (path and query) and port
// (the service's default when the URL names none). A URL without a scheme
// is taken as http. FALSE when the URL cannot be parsed.
BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer,
                        CString& strObject, INTERNET_PORT& nPort);
// The same with the user name and password; dwFlags are InternetCrackUrl's
// ICU_ flags.
BOOL AFXAPI AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer,
                          CString& strObject, INTERNET_PORT& nPort, CString& strUsername,
                          CString& strPassword, DWORD dwFlags = 0);

// A string option of any WinInet handle (InternetQueryOption).
BOOL AFXAPI AfxQueryInternetStringOption(HINTERNET hInternet, DWORD dwOption, CString& refString);

class CInternetSession : public CObject
{
    DECLARE_DYNAMIC(CInternetSession)

public:
    // A NULL agent name uses the program's file title. Only synchronous
    // sessions are supported (INTERNET_FLAG_ASYNC is refused).
    CInternetSession(LPCTSTR pstrAgent = NULL, DWORD_PTR dwContext = 1,
                     DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS,
                     LPCTSTR pstrProxyName = NULL, LPCTSTR pstrProxyBypass = NULL,
                     DWORD dwFlags = 0);
    virtual ~CInternetSession();

    BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;
    BOOL QueryOption(DWORD dwOption, CString& refString) const;
    BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);

    // Opens a URL for reading: a CHttpFile for http and https (the request
    // already sent), a CInternetFile for ftp and gopher, a CStdioFile for
    // file:// (text unless INTERNET_FLAG_TRANSFER_BINARY). The caller
    // deletes the file. A context of 1 uses the session's.
    CStdioFile* OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext = 1,
                        DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                        LPCTSTR pstrHeaders = NULL, DWORD dwHeadersLength = 0);

    // A connection to an HTTP server; the caller deletes it.
    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer,
                                       INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);
    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags,
                                       INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);

    DWORD_PTR GetContext() const { return m_dwContext; }
    operator HINTERNET() const { return m_hSession; }
    virtual void Close();

protected:
    DWORD_PTR m_dwContext;
    HINTERNET m_hSession;
};
