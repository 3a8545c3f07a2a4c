// A server on 127.0.0.1 that takes one connection, reads the request and
// never answers: a slow page for the tests of stopping a load. It notes
// when the request came and when the other end let the connection go.
#pragma once
#include <winsock2.h>
#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

class SilentServer
{
public:
    SilentServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
        int nLen = sizeof(addr);
        m_bListening = ::bind(m_listener, (sockaddr*)&addr, sizeof(addr)) == 0 && ::listen(m_listener, 1) == 0 &&
                       ::getsockname(m_listener, (sockaddr*)&addr, &nLen) == 0;
        m_nPort = ntohs(addr.sin_port);
        if (!m_bListening)
            return;
        m_thread = std::thread([this] {
            SOCKET s = ::accept(m_listener, NULL, NULL);
            m_accepted = s;
            char buf[4096];
            if (::recv(s, buf, sizeof(buf), 0) > 0)
                m_bAsked = true;
            // Whatever else comes, until the other end closes.
            while (::recv(s, buf, sizeof(buf), 0) > 0)
                ;
            m_bClosed = true;
        });
    }
    ~SilentServer()
    {
        ::closesocket(m_listener);
        ::shutdown(m_accepted, SD_BOTH);
        if (m_thread.joinable())
            m_thread.join();
        ::closesocket(m_accepted);
    }
    bool Listening() const { return m_bListening; }
    std::string Url(const char* pszPath) const { return "http://127.0.0.1:" + std::to_string(m_nPort) + pszPath; }
    bool Asked() const { return m_bAsked.load(); }
    bool Closed() const { return m_bClosed.load(); }

private:
    SOCKET m_listener = INVALID_SOCKET;
    std::atomic<SOCKET> m_accepted{INVALID_SOCKET};
    std::atomic<bool> m_bAsked{false}, m_bClosed{false};
    bool m_bListening = false;
    unsigned short m_nPort = 0;
    std::thread m_thread;
};

} // namespace testsupport
