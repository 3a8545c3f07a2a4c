// CHttpConnection: a connection to an HTTP server, which opens requests.
#pragma once
#include "fw/FwDefs.h"
#include "fw/InternetConnection.h"

class CHttpFile;

class CHttpConnection : public CInternetConnection
{
    DECLARE_DYNAMIC(CHttpConnection)

public:
    enum
    {
        _HTTP_VERB_MIN = 0,
        HTTP_VERB_POST = 0,
        HTTP_VERB_GET = 1,
        HTTP_VERB_HEAD = 2,
        HTTP_VERB_PUT = 3,
        HTTP_VERB_LINK = 4,
        HTTP_VERB_DELETE = 5,
        HTTP_VERB_UNLINK = 6,
        _HTTP_VERB_MAX = 6,
    };
    // The verbs by number: "POST", "GET", "HEAD", "PUT", "LINK", "DELETE",
    // "UNLINK".
    static const LPCTSTR szHtmlVerbs[];

    // Wraps a connection handle made elsewhere.
    CHttpConnection(CInternetSession* pSession, HINTERNET hConnected, LPCTSTR pstrServer,
                    DWORD_PTR dwContext);
    // Connects (InternetConnect); throws CInternetException on failure.
    CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                    INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                    LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL,
                    DWORD_PTR dwContext = 1);
    CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags,
                    INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                    LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL,
                    DWORD_PTR dwContext = 1);
    virtual ~CHttpConnection();

    // A request not yet sent (call SendRequest); the caller deletes it.
    // NULL accept types accept anything; a NULL version is HTTP/1.0.
    // Throws CInternetException on failure.
    CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL,
                           DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = NULL,
                           LPCTSTR pstrVersion = NULL,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
    CHttpFile* OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL,
                           DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = NULL,
                           LPCTSTR pstrVersion = NULL,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

protected:
    void Connect(LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD dwFlags);
};
