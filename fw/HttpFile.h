// CHttpFile: an HTTP request and its response (HttpOpenRequest,
// HttpSendRequest, HttpQueryInfo). OpenRequest gives one to send;
// CInternetSession::OpenURL gives one already sent. SendRequest,
// SendRequestEx and EndRequest throw CInternetException on failure (a
// response with an error status is not a failure: see QueryInfoStatusCode);
// QueryInfo returns FALSE.
#pragma once
#include "fw/FwDefs.h"
#include "fw/InternetFile.h"

class CHttpConnection;

class CHttpFile : public CInternetFile
{
    DECLARE_DYNAMIC(CHttpFile)

public:
    CHttpFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrObject, LPCTSTR pstrServer,
              LPCTSTR pstrVerb, DWORD_PTR dwContext,
              INTERNET_PORT nPort = INTERNET_DEFAULT_HTTP_PORT);
    CHttpFile(HINTERNET hFile, LPCTSTR pstrVerb, LPCTSTR pstrObject,
              CHttpConnection* pConnection);
    virtual ~CHttpFile();

    // Headers are "Name: value" lines separated by CR LF; a length of -1
    // (or 0 for SendRequest) means up to the terminating zero.
    BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW,
                           int dwHeadersLen = -1);
    BOOL AddRequestHeaders(CString& str, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);

    // Sends the request with optional extra headers and body data.
    BOOL SendRequest(LPCTSTR pstrHeaders = NULL, DWORD dwHeadersLen = 0,
                     LPVOID lpOptional = NULL, DWORD dwOptionalLen = 0);
    BOOL SendRequest(CString& strHeaders, LPVOID lpOptional = NULL, DWORD dwOptionalLen = 0);
    // Starts a request whose body (dwTotalLen bytes) is then written with
    // Write; EndRequest finishes it.
    BOOL SendRequestEx(DWORD dwTotalLen, DWORD dwFlags = HSR_INITIATE, DWORD_PTR dwContext = 1);
    BOOL SendRequestEx(LPINTERNET_BUFFERS lpBuffIn, LPINTERNET_BUFFERS lpBuffOut,
                       DWORD dwFlags = HSR_INITIATE, DWORD_PTR dwContext = 1);
    BOOL EndRequest(DWORD dwFlags = 0, LPINTERNET_BUFFERS lpBuffIn = NULL,
                    DWORD_PTR dwContext = 1);

    // Response (and request) headers, HTTP_QUERY_ levels. The string form
    // gives HTTP_QUERY_RAW_HEADERS with "\n" between the lines.
    BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength,
                   LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfo(DWORD dwInfoLevel, SYSTEMTIME* pSysTime, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

    // "http://server[:port]/object" (the port when it is not 80).
    virtual CString GetFileURL() const;
    CString GetVerb() const { return m_strVerb; }
    CString GetObject() const { return m_strObject; }

    virtual void Close();

protected:
    CString m_strObject;
    CString m_strVerb;
    INTERNET_PORT m_nPort;
};
