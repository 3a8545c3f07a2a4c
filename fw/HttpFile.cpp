// CHttpFile: requests, their headers and the response's headers.
#include "fw/HttpFile.h"
#include "fw/HttpConnection.h"
#include <algorithm>

// Takes one HTTP request from its headers to the answer. SendRequest sends it in one call;
// SendRequestEx instead opens it for a body written in pieces, which EndRequest completes. These
// calls also keep the read mode and read buffer counters in step with the request. The QueryInfo
// overloads then fetch response headers as raw data, text, a time or a number. WinINet failures
// while sending are thrown, while those of the header calls come back as FALSE.
IMPLEMENT_DYNAMIC(CHttpFile, CInternetFile)

CHttpFile::CHttpFile(HINTERNET hFile, HINTERNET hSession, LPCTSTR pstrObject,
                     LPCTSTR pstrServer, LPCTSTR pstrVerb, DWORD_PTR dwContext,
                     INTERNET_PORT nPort)
    : CInternetFile(hFile, hSession, pstrObject, pstrServer, dwContext, TRUE),
      m_strObject(pstrObject), m_strVerb(pstrVerb), m_nPort(nPort)
{
}

CHttpFile::CHttpFile(HINTERNET hFile, LPCTSTR pstrVerb, LPCTSTR pstrObject,
                     CHttpConnection* pConnection)
    : CInternetFile(hFile, pstrObject, pConnection, TRUE), m_strObject(pstrObject),
      m_strVerb(pstrVerb), m_nPort(pConnection->GetPort())
{
}

CHttpFile::~CHttpFile() {}

void CHttpFile::Close()
{
    CInternetFile::Close();
}

BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen)
{
    if (pstrHeaders == NULL)
        return FALSE;
    // A length of 0 counts as not given. -1 makes WinINet measure the zero-terminated string
    // itself, which also covers an empty CString.
    if (dwHeadersLen == 0)
        dwHeadersLen = -1;
    return ::HttpAddRequestHeadersA(CheckOpen(), pstrHeaders, (DWORD)dwHeadersLen, dwFlags);
}

BOOL CHttpFile::AddRequestHeaders(CString& str, DWORD dwFlags)
{
    return AddRequestHeaders((LPCTSTR)str, dwFlags, str.GetLength());
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional,
                            DWORD dwOptionalLen)
{
    if (pstrHeaders != NULL && dwHeadersLen == 0)
        dwHeadersLen = (DWORD)strlen(pstrHeaders);
    if (!::HttpSendRequestA(CheckOpen(), pstrHeaders, dwHeadersLen, lpOptional, dwOptionalLen))
        AfxThrowInternetException(m_dwContext);
    // Bytes still buffered from an earlier response must not be read as part of the new one.
    m_nReadBufferPos = m_nReadBufferBytes = 0;
    return TRUE;
}

BOOL CHttpFile::SendRequest(CString& strHeaders, LPVOID lpOptional, DWORD dwOptionalLen)
{
    return SendRequest((LPCTSTR)strHeaders, (DWORD)strHeaders.GetLength(), lpOptional,
                       dwOptionalLen);
}

BOOL CHttpFile::SendRequestEx(DWORD dwTotalLen, DWORD dwFlags, DWORD_PTR dwContext)
{
    INTERNET_BUFFERSA buffIn = {};
    buffIn.dwStructSize = sizeof(buffIn);
    // Only the total size of the body is announced here; the data itself follows in later writes.
    buffIn.dwBufferTotal = dwTotalLen;
    return SendRequestEx(&buffIn, NULL, dwFlags, dwContext);
}

BOOL CHttpFile::SendRequestEx(LPINTERNET_BUFFERS lpBuffIn, LPINTERNET_BUFFERS lpBuffOut,
                              DWORD dwFlags, DWORD_PTR dwContext)
{
    // As in OpenRequest, 1 stands for the object's own context.
    if (dwContext == 1)
        dwContext = m_dwContext;
    if (!::HttpSendRequestExA(CheckOpen(), lpBuffIn, lpBuffOut, dwFlags, dwContext))
        AfxThrowInternetException(dwContext);
    // The file stays out of read mode until EndRequest succeeds.
    m_bReadMode = FALSE;
    return TRUE;
}

BOOL CHttpFile::EndRequest(DWORD dwFlags, LPINTERNET_BUFFERS lpBuffIn, DWORD_PTR dwContext)
{
    if (dwContext == 1)
        dwContext = m_dwContext;
    // Body data still in the buffer has to go out before HttpEndRequest closes the request.
    Flush();
    if (!::HttpEndRequestA(CheckOpen(), lpBuffIn, dwFlags, dwContext))
        AfxThrowInternetException(dwContext);
    m_bReadMode = TRUE;
    m_nReadBufferPos = m_nReadBufferBytes = 0;
    return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength,
                          LPDWORD lpdwIndex) const
{
    // Uses the plain handle rather than CheckOpen, so a file without a handle simply gives FALSE.
    HINTERNET hFile = (HINTERNET)*this;
    if (hFile == NULL)
        return FALSE;
    return ::HttpQueryInfoA(hFile, dwInfoLevel, lpvBuffer, lpdwBufferLength, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex) const
{
    str.Empty();
    HINTERNET hFile = (HINTERNET)*this;
    // These two flags ask for binary results, which do not fit a string; the DWORD and SYSTEMTIME
    // overloads serve them.
    if (hFile == NULL || (dwInfoLevel & (HTTP_QUERY_FLAG_NUMBER | HTTP_QUERY_FLAG_SYSTEMTIME)))
        return FALSE;
    DWORD dwLen = 0;
    // The first call passes no buffer and only asks for the size. The limit below leaves room for
    // one more byte within the int that GetBuffer takes.
    if (::HttpQueryInfoA(hFile, dwInfoLevel, NULL, &dwLen, lpdwIndex))
        return TRUE;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || dwLen == 0 || dwLen > INT_MAX - 1)
        return FALSE;
    // When the buffer is too small the length counts the final zero, but on success it does not.
    // For "text/html" the first call gives 10, the room is 11 and the second call sets dwLen to 9.
    DWORD dwRoom = dwLen + 1;
    LPSTR lpsz = str.GetBuffer((int)dwRoom);
    memset(lpsz, 0, dwRoom);
    if (!::HttpQueryInfoA(hFile, dwInfoLevel, lpsz, &dwLen, lpdwIndex))
    {
        str.ReleaseBuffer(0);
        return FALSE;
    }
    int nLen = (int)std::min(dwLen, dwRoom - 1);
    // The mask strips the modifier flags before comparing. Raw headers hold zeros between lines,
    // so strnlen would stop after the first: "A", zero, "B", zero, zero becomes "A\nB".
    if ((dwInfoLevel & HTTP_QUERY_HEADER_MASK) == HTTP_QUERY_RAW_HEADERS)
    {
        // Lines separated by zeros, the last one doubled.
        while (nLen > 0 && lpsz[nLen - 1] == '\0')
            --nLen;
        for (int i = 0; i < nLen; i++)
            if (lpsz[i] == '\0')
                lpsz[i] = '\n';
    }
    else
        nLen = (int)strnlen(lpsz, (size_t)nLen);
    str.ReleaseBuffer(nLen);
    return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, SYSTEMTIME* pSysTime, LPDWORD lpdwIndex) const
{
    if (pSysTime == NULL)
        return FALSE;
    DWORD dwLen = sizeof(SYSTEMTIME);
    // The flag makes WinINet convert the header's date. Passing a buffer and its length selects
    // the raw overload.
    return QueryInfo(dwInfoLevel | HTTP_QUERY_FLAG_SYSTEMTIME, pSysTime, &dwLen, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex) const
{
    DWORD dwLen = sizeof(DWORD);
    return QueryInfo(dwInfoLevel | HTTP_QUERY_FLAG_NUMBER, &dwResult, &dwLen, lpdwIndex);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const
{
    // The DWORD argument selects the numeric overload, so a status of "404" arrives as the number
    // 404.
    return QueryInfo(HTTP_QUERY_STATUS_CODE, dwStatusCode);
}

CString CHttpFile::GetFileURL() const
{
    CString strURL("http://");
    strURL += m_strServerName;
    if (m_nPort != INTERNET_INVALID_PORT_NUMBER && m_nPort != INTERNET_DEFAULT_HTTP_PORT)
    {
        CString strPort;
        strPort.Format(":%u", (UINT)m_nPort);
        strURL += strPort;
    }
    // A slash is added only when the object name is not empty and does not already start with a
    // slash or backslash.
    if (!m_strObject.IsEmpty() && m_strObject[0] != '/' && m_strObject[0] != '\\')
        strURL += '/';
    strURL += m_strObject;
    return strURL;
}
