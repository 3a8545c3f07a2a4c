// One HTTP exchange of the page loader over a socket of its own.
#include "html/HtmlHttp.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <algorithm>
#include "html/HtmlUrl.h"

namespace {

// Carries out one HTTP request and collects its answer. Exchange checks the address, connects,
// sends the request, reads up to the blank line, lets ParseHead interpret the head and then
// gathers the body by length, by chunks or to the connection's end. Connection wraps a
// non-blocking socket whose waits also watch the caller's stop event. Being stopped is not an
// error: Exchange then returns 0, with the answer holding what had been read by that time.
std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
    return s;
}

// A carriage return is cut from the end as well, but not from the start.
std::string TrimAscii(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return s.substr(a, b - a);
}

// A socket whose waits also end on the stop signal.
class Connection
{
public:
    // Creating the event may fail; Connect checks for that before it uses it. hStop may be NULL,
    // and the waits then watch the socket alone. The stop event belongs to the caller and is not
    // closed here.
    Connection(HANDLE hStop) : m_hStop(hStop), m_socket(INVALID_SOCKET), m_hEvent(::WSACreateEvent()) {}
    ~Connection()
    {
        if (m_socket != INVALID_SOCKET)
            ::closesocket(m_socket);
        if (m_hEvent != WSA_INVALID_EVENT)
            ::WSACloseEvent(m_hEvent);
    }

    // Gives 0 both when connected and when stopped during the wait, so the caller has to ask the
    // stop signal which it was.
    long Connect(const std::string& strHost, unsigned short nPort)
    {
        addrinfo hints = {}, *pList = nullptr;
        // Limiting the lookup to IPv4 is what makes the cast to sockaddr_in below right.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        if (::getaddrinfo(strHost.c_str(), std::to_string(nPort).c_str(), &hints, &pList) != 0 || pList == nullptr)
            return CHtmlLoader::ERR_NO_SERVER;
        // Copied out, because the list it lies in is freed next. The first address found is the
        // one tried.
        sockaddr_in addr = *(const sockaddr_in*)pList->ai_addr;
        ::freeaddrinfo(pList);
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (m_socket == INVALID_SOCKET || m_hEvent == WSA_INVALID_EVENT ||
            ::WSAEventSelect(m_socket, m_hEvent, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0)
            return CHtmlLoader::ERR_CANNOT_CONNECT;
        if (::connect(m_socket, (const sockaddr*)&addr, sizeof(addr)) == 0)
            return 0;
        // WSAEventSelect has made the socket non-blocking, so "would block" is the normal answer
        // here and the result comes later as FD_CONNECT.
        if (::WSAGetLastError() != WSAEWOULDBLOCK)
            return CHtmlLoader::ERR_CANNOT_CONNECT;
        for (;;)
        {
            int nWait = Wait();
            if (nWait <= 0)
                return nWait < 0 ? CHtmlLoader::ERR_CANNOT_CONNECT : 0;
            WSANETWORKEVENTS events = {};
            ::WSAEnumNetworkEvents(m_socket, m_hEvent, &events);
            if (events.lNetworkEvents & FD_CONNECT)
                return events.iErrorCode[FD_CONNECT_BIT] == 0 ? 0 : CHtmlLoader::ERR_CANNOT_CONNECT;
        }
    }

    // 1 sent, 0 stopped, -1 failed.
    int Send(const std::string& data)
    {
        size_t nSent = 0;
        while (nSent < data.size())
        {
            // Pieces of at most 65536 bytes keep the length within an int. send may take less than
            // it was offered, so nSent moves on by what it took.
            int n = ::send(m_socket, data.data() + nSent, (int)std::min<size_t>(data.size() - nSent, 65536), 0);
            if (n > 0)
            {
                nSent += n;
                continue;
            }
            if (::WSAGetLastError() != WSAEWOULDBLOCK)
                return -1;
            // The socket's buffer is full; the wait ends when it can take more, when the
            // connection closes or on a stop.
            int nWait = Wait();
            if (nWait <= 0)
                return nWait;
            WSANETWORKEVENTS events = {};
            ::WSAEnumNetworkEvents(m_socket, m_hEvent, &events);
            if (events.lNetworkEvents & FD_CLOSE)
                return -1;
        }
        return 1;
    }

    // Bytes read (appended), 0 at the connection's end, -1 failed, -2 stopped.
    int Receive(std::string& into)
    {
        char buf[16384];
        for (;;)
        {
            // Reading comes before waiting, so data that has already arrived is taken at once.
            int n = ::recv(m_socket, buf, sizeof(buf), 0);
            if (n > 0)
            {
                into.append(buf, n);
                return n;
            }
            if (n == 0)
                return 0;
            if (::WSAGetLastError() != WSAEWOULDBLOCK)
                return -1;
            int nWait = Wait();
            if (nWait == 0)
                return -2;
            if (nWait < 0)
                return -1;
            // Called to reset the event and clear the recorded news; the news itself is not looked
            // at. It may be of another kind, such as FD_WRITE, so the loop simply tries to read
            // again.
            WSANETWORKEVENTS events = {};
            ::WSAEnumNetworkEvents(m_socket, m_hEvent, &events);
        }
    }

private:
    // 1 the socket has news, 0 stopped, -1 no news in time.
    int Wait()
    {
        HANDLE handles[2] = {m_hStop, m_hEvent};
        DWORD n = m_hStop != NULL ? 2 : 1;
        // Without a stop event the array is entered at its second handle with a count of 1. The
        // socket's event is the last one waited for either way, so its result is WAIT_OBJECT_0 + n
        // - 1.
        DWORD dwWait = ::WaitForMultipleObjects(n, m_hStop != NULL ? handles : handles + 1, FALSE, CHtmlHttp::WAIT_MS);
        // The stop comes first in the array, so it wins when both are signalled.
        if (m_hStop != NULL && dwWait == WAIT_OBJECT_0)
            return 0;
        if (dwWait == WAIT_OBJECT_0 + n - 1)
            return 1;
        // Both a wait that ran out and one that failed end here.
        return -1;
    }

    HANDLE m_hStop;
    SOCKET m_socket;
    WSAEVENT m_hEvent;
};

struct WinsockUse
{
    WinsockUse() { ::WSAStartup(MAKEWORD(2, 2), &data); }
    ~WinsockUse() { ::WSACleanup(); }
    WSADATA data;
};

} // namespace

// Reads the status line and the headers the loader needs. False means that the first line is no
// HTTP status line. Where a header is repeated, the later one replaces the earlier.
bool CHtmlHttp::ParseHead(const std::string& strHead, Answer& answer, long long& nLength, bool& bChunked)
{
    // -1 stands for a length not given, and stays when Content-Length is negative or no number.
    nLength = -1;
    bChunked = false;
    size_t nEnd = strHead.find("\r\n");
    std::string status = strHead.substr(0, nEnd);
    if (status.compare(0, 5, "HTTP/") != 0)
        return false;
    size_t nSpace = status.find(' ');
    if (nSpace == std::string::npos)
        return false;
    // In "HTTP/1.1 200 OK" the number after the first space is 200; text that is no number gives 0
    // and is refused below.
    int nCode = atoi(status.c_str() + nSpace + 1);
    if (nCode < 100 || nCode > 999)
        return false;
    answer.dwStatus = (DWORD)nCode;
    size_t nAt = nEnd == std::string::npos ? strHead.size() : nEnd + 2;
    while (nAt < strHead.size())
    {
        size_t nLineEnd = strHead.find("\r\n", nAt);
        if (nLineEnd == std::string::npos)
            nLineEnd = strHead.size();
        std::string line = strHead.substr(nAt, nLineEnd - nAt);
        nAt = nLineEnd + 2;
        size_t nColon = line.find(':');
        if (nColon == std::string::npos)
            continue;
        // Header names are compared in lower case, as HTTP ignores their case; the values of
        // location and the content headers keep theirs.
        std::string name = LowerAscii(TrimAscii(line.substr(0, nColon))), value = TrimAscii(line.substr(nColon + 1));
        if (name == "location")
            answer.strLocation = value;
        else if (name == "content-type")
            answer.strContentType = value;
        else if (name == "content-encoding")
            answer.strContentEncoding = value;
        else if (name == "content-length")
        {
            char* pEnd = nullptr;
            long long n = strtoll(value.c_str(), &pEnd, 10);
            // pEnd still at the start means that no digit was read. A number too large comes back
            // as the largest long long, which Exchange cuts to its own limit.
            if (pEnd != value.c_str() && n >= 0)
                nLength = n;
        }
        else if (name == "transfer-encoding")
            bChunked = LowerAscii(value).find("chunked") != std::string::npos;
    }
    return true;
}

// Any headers passed in must each end with CR LF, because the next header is appended straight
// after them.
long CHtmlHttp::Exchange(const std::string& strUrl, const std::string& strVerb, const std::vector<BYTE>& post,
                         const std::string& strHeaders, const std::shared_ptr<CHtmlLoader::StopSignal>& pStop,
                         Answer& answer)
{
    // Cleared first, so an early return cannot leave parts of a former answer.
    answer = Answer();
    CHtmlUrl url(strUrl);
    if (!url.IsValid() || url.GetScheme() != CHtmlUrl::HTTP)
        return CHtmlLoader::ERR_BAD_ADDRESS;
    // Declared before the connection and so destroyed after it: the socket is closed before
    // WSACleanup.
    WinsockUse winsock;
    Connection connection(pStop ? pStop->Event() : NULL);
    auto Stopped = [&] { return pStop && pStop->IsSet(); };
    long nError = connection.Connect(url.Host(), url.Port());
    // When stopped, nError may be 0, and the caller gets 0 with an answer that is still empty.
    if (nError != 0 || Stopped())
        return nError;
    std::string request = strVerb + " " + url.Path() + " HTTP/1.1\r\nHost: " + url.Host();
    if (url.Port() != 80)
        request += ":" + std::to_string(url.Port());
    request += "\r\nUser-Agent: Torqu\r\nAccept: */*\r\nAccept-Encoding: gzip\r\nConnection: close\r\n";
    std::string headers = strHeaders;
    // Posted data is described as form data unless the caller's headers already name a type, in
    // whatever case.
    if (!post.empty() && LowerAscii(headers).find("content-type:") == std::string::npos)
        headers += "Content-Type: application/x-www-form-urlencoded\r\n";
    request += headers;
    // A POST without data still states its length, 0, so the server does not wait for a body.
    if (!post.empty() || strVerb == "POST")
        request += "Content-Length: " + std::to_string(post.size()) + "\r\n";
    request += "\r\n";
    request.append((const char*)post.data(), post.size());
    int nSent = connection.Send(request);
    if (nSent <= 0)
        return nSent == 0 ? 0 : CHtmlLoader::ERR_CANNOT_CONNECT;
    // The head, then the body as the head describes it.
    std::string data;
    size_t nHeadEnd;
    for (;;)
    {
        // Searched before each read. The blank line may be split between two reads, so the whole
        // of data is searched, up to a limit of about 64 KB.
        nHeadEnd = data.find("\r\n\r\n");
        if (nHeadEnd != std::string::npos)
            break;
        if (data.size() > 65536)
            return CHtmlLoader::ERR_CANNOT_CONNECT;
        int n = connection.Receive(data);
        if (n == -2)
            return 0;
        if (n <= 0)
            return CHtmlLoader::ERR_CANNOT_CONNECT;
    }
    long long nLength;
    bool bChunked;
    // The + 2 leaves the last header line its CR LF; the + 4 below passes the blank line as well.
    if (!ParseHead(data.substr(0, nHeadEnd + 2), answer, nLength, bChunked))
        return CHtmlLoader::ERR_CANNOT_CONNECT;
    // Bytes of the body that came in together with the head.
    std::string raw = data.substr(nHeadEnd + 4);
    const size_t nMax = CHtmlLoader::MAX_BYTES;
    // These answers have no body even when their head gives a length, so waiting for one would be
    // in vain.
    const bool bNoBody = strVerb == "HEAD" || answer.dwStatus == 204 || answer.dwStatus == 304 ||
                         (answer.dwStatus >= 100 && answer.dwStatus < 200);
    if (bNoBody)
        return 0;
    if (!bChunked)
    {
        // By its length (never past the limit), else to the end.
        size_t nWanted = nLength >= 0 ? (size_t)std::min<long long>(nLength, (long long)nMax) : nMax;
        // If the connection ends, fails or is stopped early, what has come is kept and 0 returned.
        // With no length given, the end of the connection ends the body, which the request's
        // "Connection: close" asks for.
        while (raw.size() < nWanted)
        {
            int n = connection.Receive(raw);
            if (n <= 0)
                break;
        }
        raw.resize(std::min(raw.size(), nWanted));
        answer.body.assign(raw.begin(), raw.end());
        return 0;
    }
    // Chunks: a hexadecimal size line, the bytes, CR LF; a size of 0 ends.
    size_t nAt = 0;
    std::vector<BYTE>& body = answer.body;
    // nAt is the first byte of raw not yet used and does not pass its end; the subtractions from
    // raw.size() below depend on that.
    for (;;)
    {
        size_t nLineEnd;
        while ((nLineEnd = raw.find("\r\n", nAt)) == std::string::npos)
            if (raw.size() - nAt > 1024 || connection.Receive(raw) <= 0)
                return 0;
        // Reading stops at the first character that is no hexadecimal digit, so "1a;name" gives
        // 26. A line without a digit gives 0 and ends the body.
        unsigned long long nChunk = strtoull(raw.c_str() + nAt, nullptr, 16);
        nAt = nLineEnd + 2;
        if (nChunk == 0)
            return 0;
        // The body is not larger than nMax here, so the difference cannot wrap. A chunk cut short
        // fills the body exactly, and the test after it ends the loop.
        if (nChunk > nMax - body.size())
            nChunk = nMax - body.size();
        // Waits for the chunk and the CR LF behind it, so that nAt can pass both.
        while (raw.size() - nAt < nChunk + 2)
            if (connection.Receive(raw) <= 0)
            {
                // The connection ended inside the chunk: the part that came is kept, without a CR
                // LF that may already follow it.
                size_t nHave = std::min<size_t>(raw.size() - nAt, (size_t)nChunk);
                body.insert(body.end(), raw.begin() + nAt, raw.begin() + nAt + nHave);
                return 0;
            }
        body.insert(body.end(), raw.begin() + nAt, raw.begin() + nAt + (size_t)nChunk);
        nAt += (size_t)nChunk + 2;
        if (body.size() >= nMax)
            return 0;
        // What is read is dropped as it goes.
        if (nAt > 1 << 20)
        {
            // Erasing moves the remaining bytes to the front, so it is done once more than 1 MB
            // has been used, not after each chunk.
            raw.erase(0, nAt);
            nAt = 0;
        }
    }
}
