// A small HTTP/1.1 server on 127.0.0.1 for the internet tests, written with
// plain blocking Windows Sockets on a thread of its own. Every response
// closes its connection. It serves:
//   /page.txt  three lines of text (LF and CR LF line ends)
//   /moved     302 to /page.txt
//   /big       a text line, then 200000 bytes of Pattern(200000, 5)
//   /echo      the request's body back, any method
//   pages added with AddPage or AddPageClaiming (before the ones above)
//   otherwise  404 "not here"
// It stops when destroyed or after a minute, whichever comes first.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include "NetTestUtil.h"

class TinyHttpServer
{
public:
    static const int nBigSize = 200000;

    TinyHttpServer()
    {
        WSADATA wsaData;
        ::WSAStartup(MAKEWORD(2, 2), &wsaData);
        m_hListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
        int nLen = sizeof(addr);
        if (m_hListener == INVALID_SOCKET || ::bind(m_hListener, (sockaddr*)&addr, sizeof(addr)) != 0 ||
            ::listen(m_hListener, 8) != 0 || ::getsockname(m_hListener, (sockaddr*)&addr, &nLen) != 0)
            return;
        m_nPort = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~TinyHttpServer()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_hListener != INVALID_SOCKET)
            ::closesocket(m_hListener);
        ::WSACleanup();
    }

    UINT Port() const { return m_nPort; }
    std::string Url(const char* pszPath) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + pszPath;
    }
    // A page of the test's own: its status line ("200 OK"), content type,
    // body and further header lines (each ending in CR LF).
    void AddPage(const std::string& strPath, const std::string& strStatus, const std::string& strType,
                 const std::string& strBody, const std::string& strExtra = std::string())
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages[strPath] = {strStatus, strType, strBody, strExtra};
    }

    // A page whose Content-Length is the given text ("" sends none: the
    // body then ends with the connection), whatever the body's length.
    void AddPageClaiming(const std::string& strPath, const std::string& strBody, const std::string& strLength)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Page page = {"200 OK", "text/html", strBody, std::string()};
        page.bOwnLength = true;
        page.strLength = strLength;
        m_pages[strPath] = page;
    }

    // The head (request line and headers) of the last request served.
    std::string LastRequestHead()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_strLastHead;
    }

private:
    void Run()
    {
        DWORD dwStart = ::GetTickCount();
        while (!m_bStop && ::GetTickCount() - dwStart < 60000)
        {
            if (!WaitReadable(m_hListener, 100))
                continue;
            SOCKET hConnection = ::accept(m_hListener, NULL, NULL);
            if (hConnection == INVALID_SOCKET)
                continue;
            Serve(hConnection);
            ::closesocket(hConnection);
        }
    }

    static bool WaitReadable(SOCKET hSocket, long nMilliseconds)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(hSocket, &set);
        timeval tv = { nMilliseconds / 1000, (nMilliseconds % 1000) * 1000 };
        return ::select(0, &set, NULL, NULL, &tv) == 1;
    }

    // Appends what the peer sends next; false when it stops or stays
    // silent for 5 s.
    static bool ReadMore(SOCKET hSocket, std::string& text)
    {
        char buf[4096];
        if (!WaitReadable(hSocket, 5000))
            return false;
        int n = ::recv(hSocket, buf, sizeof(buf), 0);
        if (n <= 0)
            return false;
        text.append(buf, n);
        return true;
    }

    void Serve(SOCKET hSocket)
    {
        std::string text;
        size_t nHeadEnd;
        while ((nHeadEnd = text.find("\r\n\r\n")) == std::string::npos)
            if (text.size() > 65536 || !ReadMore(hSocket, text))
                return;
        std::string strHead = text.substr(0, nHeadEnd);
        size_t nLength = 0;
        size_t nField = Lower(strHead).find("\r\ncontent-length:");
        if (nField != std::string::npos)
            nLength = strtoul(strHead.c_str() + nField + 17, NULL, 10);
        std::string strBody = text.substr(nHeadEnd + 4);
        while (strBody.size() < nLength && nLength <= 1000000)
            if (!ReadMore(hSocket, strBody))
                return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_strLastHead = strHead;
        }

        std::string strMethod = strHead.substr(0, strHead.find(' '));
        size_t nPathStart = strMethod.size() + 1;
        std::string strPath = strHead.substr(nPathStart, strHead.find(' ', nPathStart) - nPathStart);
        std::string strStatus = "200 OK", strExtra, strResponseBody, strType = "text/plain";
        Page page;
        bool bOwnPage = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_pages.find(strPath);
            if (it != m_pages.end())
                page = it->second, bOwnPage = true;
        }
        if (bOwnPage)
        {
            strStatus = page.strStatus;
            strType = page.strType;
            strResponseBody = page.strBody;
            strExtra = page.strExtra;
        }
        else if (strPath == "/page.txt")
            strResponseBody = "line one\nline two\r\nlast line";
        else if (strPath == "/moved")
        {
            strStatus = "302 Found";
            strExtra = "Location: /page.txt\r\n";
            strResponseBody = "moved";
        }
        else if (strPath == "/big")
        {
            std::vector<char> data = Pattern(nBigSize, 5);
            strResponseBody = "big data follows\n" + std::string(data.begin(), data.end());
        }
        else if (strPath == "/echo")
        {
            strExtra = "X-Method: " + strMethod + "\r\n";
            strResponseBody = strBody;
        }
        else
        {
            strStatus = "404 Not Found";
            strResponseBody = "not here";
        }
        std::string strLengthLine = "Content-Length: " + std::to_string(strResponseBody.size()) + "\r\n";
        if (bOwnPage && page.bOwnLength)
            strLengthLine = page.strLength.empty() ? std::string() : "Content-Length: " + page.strLength + "\r\n";
        std::string strResponse = "HTTP/1.1 " + strStatus + "\r\n" + strExtra +
            "Content-Type: " + strType + "\r\n" + strLengthLine + "Connection: close\r\n\r\n";
        if (strMethod != "HEAD")
            strResponse += strResponseBody;
        size_t nSent = 0;
        while (nSent < strResponse.size())
        {
            int n = ::send(hSocket, strResponse.data() + nSent, (int)(strResponse.size() - nSent), 0);
            if (n <= 0)
                return;
            nSent += n;
        }
        ::shutdown(hSocket, SD_SEND);
    }

    static std::string Lower(std::string s)
    {
        for (char& ch : s)
            ch = (char)tolower((unsigned char)ch);
        return s;
    }

    SOCKET m_hListener = INVALID_SOCKET;
    UINT m_nPort = 0;
    std::atomic<bool> m_bStop{ false };
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_strLastHead;
    struct Page
    {
        std::string strStatus, strType, strBody, strExtra;
        bool bOwnLength = false;   // strLength replaces the body's own
        std::string strLength;     // the Content-Length value; empty: none sent
    };
    std::map<std::string, Page> m_pages;
};
