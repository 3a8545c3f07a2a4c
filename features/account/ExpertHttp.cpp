/*
 * Prepares and runs the HTTP traffic behind the expert questions. A form body is encoded, its URL
 * split and a POST assembled as raw bytes, which RunQuestionExchange sends over a Winsock socket;
 * FetchQuestionList downloads a page through WinINet instead. Both exchanges block their caller
 * and report to a window by message, the first posting and the second sending. Each polls a stop
 * flag between its blocking calls, ProgramClosingFlag in the first and *pnStop in the second.
 */
#include "features/account/ExpertHttp.h"
#include "fw/afxinet.h"
#include "base/RunLog.h"
#include "pages/PageFrames.h"
#include <winsock2.h>

namespace {

const char RUNLOG_MODULE[] = "Velmoran";
const char RUNLOG_FILE[] = "expertonlinestatusbar";
// Both marks are matched byte for byte against the reply, so the encoding they compile to must be
// the one the server answers in.
const char MARK_DONE[] = "问题提交成功";
const char MARK_FAILED[] = "问题提交失败";
const int CONNECT_TRIES = 6;
const int EMPTY_RECEIVES = 6;

void Log(int nLine, LPCSTR lpszText)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE, RUNLOG_FILE, nLine, lpszText));
}

void Post(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    ::PostMessage(hWnd, EXPERT_SEND_RESULT, wParam, lParam);
}

} // namespace

// Works on bytes, not characters, so a double-byte character becomes two escapes. A null value
// gives an empty string.
CString EncodeFormValue(LPCSTR lpszValue)
{
    static const char HEX[] = "0123456789ABCDEF";
    CString strOut;
    for (const BYTE* p = (const BYTE*)(lpszValue != NULL ? lpszValue : ""); *p != 0; ++p)
    {
        const BYTE c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            strOut += (char)c;
        else if (c == ' ')
            strOut += '+';
        else
        {
            // The high half comes first: byte 0xCE gives HEX[12] and HEX[14], hence "%CE". The
            // unsigned BYTE keeps the index within 0 to 15.
            strOut += '%';
            strOut += HEX[c >> 4];
            strOut += HEX[c & 15];
        }
    }
    return strOut;
}

BOOL SplitHttpUrl(LPCSTR lpszUrl, CString& strServer, CString& strObject, int& nPort)
{
    CString strUrl = lpszUrl != NULL ? lpszUrl : "";
    if (strUrl.Left(7).CompareNoCase("http://") != 0)
        return FALSE;
    strUrl = strUrl.Mid(7);
    const int nSlash = strUrl.Find('/');
    CString strHost = nSlash >= 0 ? strUrl.Left(nSlash) : strUrl;
    strObject = nSlash >= 0 ? strUrl.Mid(nSlash) : CString("/");
    nPort = 80;
    const int nColon = strHost.Find(':');
    if (nColon >= 0)
    {
        // atoi yields 0 when no digits follow the colon, so "host:" and "host:abc" fail the range
        // test below.
        nPort = atoi(strHost.Mid(nColon + 1));
        strHost = strHost.Left(nColon);
        if (nPort <= 0 || nPort > 65535)
            return FALSE;
    }
    strServer = strHost;
    return !strServer.IsEmpty();
}

// strBody must already be form-encoded. Content-Length and the appended bytes both come from its
// GetLength, so they agree.
std::string BuildPostRequest(LPCSTR lpszObject, LPCSTR lpszServer, int nPort, const CString& strBody)
{
    CString strHead;
    strHead.Format("POST %s HTTP/1.1\r\n"
                   "Accept: */*\r\n"
                   "Accept-Language: zh-cn\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\n"
                   "Accept-Encoding: gzip, deflate\r\n"
                   "Host: %s:%d\r\n"
                   "Content-Length: %d\r\n"
                   "Connection: Keep-Alive\r\n"
                   "Cache-Control: no-cache\r\n"
                   "\r\n",
                   lpszObject, lpszServer, nPort, strBody.GetLength());
    return std::string((LPCSTR)strHead) + std::string((LPCSTR)strBody, strBody.GetLength());
}

// *pnState is -1 during the exchange and 0 after it, and stays untouched if the program is already
// closing. The posted wParam is 1 for a server verdict (lParam 1 accepted, -1 refused), 0 for an
// error with its code in lParam, and -1 when the connection ended without a verdict. Nothing is
// posted when the closing flag ends the loop.
void RunQuestionExchange(HWND hWnd, const CString& strServer, int nPort, const std::string& strRequest,
                         volatile long* pnState)
{
    if (ProgramClosingFlag != 0)
        return;
    *pnState = -1;
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET hSocket = INVALID_SOCKET;
    if (strRequest.empty())
    {
        Post(hWnd, 0, (LPARAM)::GetLastError());
        Log(1445, "SendThreadProc() 参数不合法");
    }
    else if ((hSocket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) == INVALID_SOCKET)
    {
        Post(hWnd, 0, (LPARAM)::WSAGetLastError());
        Log(1455, "SendThreadProc() Socket创建失败");
    }
    else
    {
        // receives give up after 30 s of silence
        DWORD nTimeout = 30000;
        ::setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, (const char*)&nTimeout, sizeof(nTimeout));
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons((u_short)nPort);
        // A dotted address converts directly; INADDR_NONE means the text is a host name and needs
        // the lookup.
        addr.sin_addr.s_addr = ::inet_addr(strServer);
        if (addr.sin_addr.s_addr == INADDR_NONE)
        {
            hostent* pHost = ::gethostbyname(strServer);
            if (pHost != NULL && pHost->h_addr_list[0] != NULL)
                memcpy(&addr.sin_addr, pHost->h_addr_list[0], sizeof(addr.sin_addr));
        }
        BOOL bConnected = FALSE;
        int nFailures = 0, nEmpty = 0;
        size_t nSent = 0;
        std::string strReply;
        bool bHeadSeen = false;
        // One loop carries connecting, sending and receiving; bConnected and nSent tell which step
        // is due, so each continue checks the closing flag before resuming there.
        while (ProgramClosingFlag == 0)
        {
            if (!bConnected)
            {
                if (::connect(hSocket, (sockaddr*)&addr, sizeof(addr)) != 0)
                {
                    const int nError = ::WSAGetLastError();
                    if (nError == WSAEWOULDBLOCK || nError == WSAEINPROGRESS)
                        continue;
                    // Five failed attempts are retried silently; the sixth posts its error and
                    // gives up.
                    if (++nFailures >= CONNECT_TRIES)
                    {
                        Post(hWnd, 0, nError);
                        break;
                    }
                    continue;
                }
                bConnected = TRUE;
            }
            if (nSent < strRequest.size())
            {
                const int n = ::send(hSocket, strRequest.data() + nSent, (int)(strRequest.size() - nSent), 0);
                if (n == SOCKET_ERROR)
                {
                    Post(hWnd, 0, ::WSAGetLastError());
                    break;
                }
                // send may accept only part of the data: if 1000 of 1500 bytes go out, the next
                // pass sends the other 500 from offset 1000.
                nSent += (size_t)n;
                if (nSent < strRequest.size())
                    continue;
            }
            char buffer[1024];
            const int n = ::recv(hSocket, buffer, sizeof(buffer), 0);
            if (n == SOCKET_ERROR)
            {
                Post(hWnd, 0, ::WSAGetLastError());
                break;
            }
            // Zero bytes means the peer has closed its side. Five such results each wait a second,
            // and the sixth reports the end.
            if (n == 0)
            {
                if (++nEmpty >= EMPTY_RECEIVES)
                {
                    Post(hWnd, (WPARAM)-1, 0);
                    break;
                }
                ::Sleep(1000);
                continue;
            }
            // The reply is accumulated, so a mark split between two receives is still found.
            strReply.append(buffer, n);
            if (!bHeadSeen)
                bHeadSeen = strReply.find("\r\n\r\n") != std::string::npos || strReply.find("\n\n") != std::string::npos;
            // The marks are looked for only once the blank line ending the headers has arrived.
            // With neither mark present the loop receives again, until a mark, an error or the end
            // of the connection.
            if (!bHeadSeen)
                continue;
            if (strReply.find(MARK_DONE) != std::string::npos)
            {
                Post(hWnd, 1, 1);
                break;
            }
            if (strReply.find(MARK_FAILED) != std::string::npos)
            {
                Post(hWnd, 1, (LPARAM)-1);
                break;
            }
        }
        ::closesocket(hSocket);
    }
    ::WSACleanup();
    *pnState = 0;
}

// Sends a page only when it is larger than nLastSize; otherwise, and on failure, the window hears
// nothing. Raising *pnStop skips the remaining steps, but a call already waiting runs until it
// returns or times out.
void FetchQuestionList(HWND hWnd, const CString& strServer, int nPort, const CString& strObject, DWORD nLastSize,
                       DWORD nTimeoutMs, volatile long* pnStop)
{
    CInternetSession session(NULL, 1, PRE_CONFIG_INTERNET_ACCESS);
    CHttpConnection* pConnection = NULL;
    CHttpFile* pFile = NULL;
    try
    {
        session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, nTimeoutMs);
        session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, nTimeoutMs);
        if (*pnStop == 0)
            pConnection = session.GetHttpConnection(strServer, (INTERNET_PORT)nPort);
        if (pConnection != NULL && *pnStop == 0)
            pFile = pConnection->OpenRequest(CHttpConnection::HTTP_VERB_GET, strObject, NULL, 1, NULL, NULL,
                                             INTERNET_FLAG_EXISTING_CONNECT);
        if (pFile != NULL && *pnStop == 0 && pFile->SendRequest("Content-Type: */*\r\n"))
        {
            DWORD nStatus = 0;
            pFile->QueryInfoStatusCode(nStatus);
            DWORD nLength = 0;
            DWORD nSize = sizeof(nLength);
            // The declared length decides whether there is news: with nLastSize 5000, a page of
            // 5000 bytes is ignored and one of 5001 is read. A reply without Content-Length is
            // skipped. The lower test also guarantees a non-empty buffer, and the upper one limits
            // the allocation.
            if (nStatus == 200 && *pnStop == 0 &&
                pFile->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &nLength, &nSize) &&
                nLength > nLastSize && nLength < 64u * 1024 * 1024)
            {
                std::string page(nLength, '\0');
                UINT nRead = 0;
                // Read may return less than asked, so it repeats at the new offset. An early end
                // still delivers the bytes received, with nRead as their count.
                while (nRead < nLength && *pnStop == 0)
                {
                    const UINT n = pFile->Read(&page[nRead], nLength - nRead);
                    if (n == 0)
                        break;
                    nRead += n;
                }
                // This must be a synchronous send: the buffer is local and dies after the call, so
                // the receiver has to copy whatever it keeps.
                if (nRead > 0 && *pnStop == 0 && ::IsWindow(hWnd))
                    ::SendMessage(hWnd, EXPERT_LIST_PAGE, nRead, (LPARAM)page.data());
            }
        }
    }
    catch (CInternetException* pException)
    {
        pException->Delete();
    }
    // Both pointers are declared outside the try block, so this cleanup also runs after an
    // exception. The file is closed before the connection it came from, and the session last.
    if (pFile != NULL)
    {
        pFile->Close();
        delete pFile;
    }
    if (pConnection != NULL)
    {
        pConnection->Close();
        delete pConnection;
    }
    session.Close();
}
