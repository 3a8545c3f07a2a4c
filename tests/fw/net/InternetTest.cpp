// CInternetSession, CHttpConnection, CHttpFile and CInternetException
// against a small HTTP server on 127.0.0.1.
#include "TinyHttpServer.h"   // first: it needs winsock2.h before windows.h
#include <gtest/gtest.h>
#include "fw/afxinet.h"
#include "fw/afxsock.h"
#include <memory>
#include <shlwapi.h>

namespace {

// Runs WinInet requests through the session, connection and file classes against a local HTTP
// server and compares status, headers, body and errors with what the server is known to send. A
// test either opens a URL straight from the session or gets a connection, opens a request on it
// and sends it; after that the file object answers header queries and hands out the body. Each
// InternetTest case has its own session and server, and SetUp stops the test if the server got no
// port. Files and connections come back as raw pointers that the caller owns, so they go into
// unique_ptr at once. The remaining tests need no server: they cover URL parsing, file URLs and
// exception messages.
class InternetTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(0u, m_server.Port()); }

    // Direct access: no proxy may stand between the test and 127.0.0.1.
    CInternetSession m_session{ "TorquTestAgent", 7, INTERNET_OPEN_TYPE_DIRECT };
    TinyHttpServer m_server;
};

// Sends a request to the test server and returns the file to read.
std::unique_ptr<CHttpFile> Request(CHttpConnection& connection, int nVerb, LPCTSTR pszObject,
                                   DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT)
{
    // The pointer is owned before SendRequest runs, so an exception thrown there still frees the
    // file. The two added flags keep the WinInet cache out of both reading and writing, so the
    // reply comes from the server.
    std::unique_ptr<CHttpFile> pFile(
        connection.OpenRequest(nVerb, pszObject, NULL, 1, NULL, NULL,
                               dwFlags | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE));
    pFile->SendRequest();
    return pFile;
}

// Reads blocks of up to 256 bytes until Read returns 0. Append gets the length of each block, so
// zero bytes in binary data do not cut the result short.
CString ReadAll(CInternetFile& file)
{
    CString str;
    char buf[256];
    UINT n;
    while ((n = file.Read(buf, sizeof(buf))) > 0)
        str.Append(buf, (int)n);
    return str;
}

TEST_F(InternetTest, OpenUrlReadsThePageLineByLine)
{
    std::string strUrl = m_server.Url("/page.txt");
    std::unique_ptr<CStdioFile> pFile(m_session.OpenURL(strUrl.c_str()));
    // OpenURL returns the common base CStdioFile, as a URL need not be HTTP. The checked cast
    // gives null for another class, and the assertion then ends the test before pHttp is used.
    CHttpFile* pHttp = DYNAMIC_DOWNCAST(CHttpFile, pFile.get());
    ASSERT_NE(nullptr, pHttp);

    DWORD dwStatus = 0;
    EXPECT_TRUE(pHttp->QueryInfoStatusCode(dwStatus));
    EXPECT_EQ(200u, dwStatus);
    CString strType;
    EXPECT_TRUE(pHttp->QueryInfo(HTTP_QUERY_CONTENT_TYPE, strType));
    EXPECT_STREQ("text/plain", strType);
    DWORD dwLength = 0;
    EXPECT_TRUE(pHttp->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, dwLength));
    // The body is "line one\n" (9), "line two\r\n" (10) and "last line" (9), together 28 bytes.
    EXPECT_EQ(28u, dwLength);
    EXPECT_STREQ(strUrl.c_str(), pHttp->GetFileURL());
    EXPECT_STREQ("GET", pHttp->GetVerb());
    EXPECT_STREQ("/page.txt", pHttp->GetObject());
    EXPECT_NE(std::string::npos, m_server.LastRequestHead().find("User-Agent: TorquTestAgent"));

    // The "\n" goes, a "\r" before it stays.
    CString strLine;
    ASSERT_TRUE(pHttp->ReadString(strLine));
    EXPECT_STREQ("line one", strLine);
    ASSERT_TRUE(pHttp->ReadString(strLine));
    EXPECT_STREQ("line two\r", strLine);
    ASSERT_TRUE(pHttp->ReadString(strLine));
    // The last line has no "\n" and ends with the data, yet it still counts as a line. Only the
    // call after it returns FALSE, and that call also empties the string.
    EXPECT_STREQ("last line", strLine);
    EXPECT_FALSE(pHttp->ReadString(strLine));
    EXPECT_TRUE(strLine.IsEmpty());
    pHttp->Close();
    // Close must reset the handle in the object, so that the conversion to HINTERNET gives null.
    EXPECT_EQ(nullptr, (HINTERNET)*pHttp);
}

TEST_F(InternetTest, MissingPageComesBackAs404)
{
    std::unique_ptr<CHttpConnection> pConnection(
        m_session.GetHttpConnection("127.0.0.1", (INTERNET_PORT)m_server.Port()));
    std::unique_ptr<CHttpFile> pFile = Request(*pConnection, CHttpConnection::HTTP_VERB_GET, "/nothing");
    DWORD dwStatus = 0;
    EXPECT_TRUE(pFile->QueryInfoStatusCode(dwStatus));
    EXPECT_EQ(404u, dwStatus);
    CString strText;
    EXPECT_TRUE(pFile->QueryInfo(HTTP_QUERY_STATUS_TEXT, strText));
    EXPECT_STREQ("Not Found", strText);
    // A 404 is an ordinary reply here: nothing is thrown, and its body can be read like that of a
    // page.
    EXPECT_STREQ("not here", ReadAll(*pFile));

    CString strHeaders;
    EXPECT_TRUE(pFile->QueryInfo(HTTP_QUERY_RAW_HEADERS, strHeaders));
    // WinInet separates raw headers with zero bytes, which would end a C string after the status
    // line. The CString is expected to have "\n" in their place.
    EXPECT_EQ(0, strHeaders.Find("HTTP/1.1 404 Not Found\n"));
    CString strMissing;
    // A header that the reply does not have gives FALSE, not an exception.
    EXPECT_FALSE(pFile->QueryInfo(HTTP_QUERY_LOCATION, strMissing));
}

TEST_F(InternetTest, RedirectIsFollowedUnlessRefused)
{
    std::unique_ptr<CHttpConnection> pConnection(
        m_session.GetHttpConnection("127.0.0.1", (INTERNET_PORT)m_server.Port()));
    std::unique_ptr<CHttpFile> pFile = Request(*pConnection, CHttpConnection::HTTP_VERB_GET, "/moved");
    DWORD dwStatus = 0;
    EXPECT_TRUE(pFile->QueryInfoStatusCode(dwStatus));
    // The status is that of the page the redirect led to, not the 302 that came first.
    EXPECT_EQ(200u, dwStatus);
    CString strLine;
    EXPECT_TRUE(pFile->ReadString(strLine));
    EXPECT_STREQ("line one", strLine);

    // The flag given here takes the place of the default INTERNET_FLAG_EXISTING_CONNECT. The new
    // request is opened and sent before the assignment frees the previous file.
    pFile = Request(*pConnection, CHttpConnection::HTTP_VERB_GET, "/moved",
                    INTERNET_FLAG_NO_AUTO_REDIRECT);
    EXPECT_TRUE(pFile->QueryInfoStatusCode(dwStatus));
    EXPECT_EQ(302u, dwStatus);
    CString strLocation;
    EXPECT_TRUE(pFile->QueryInfo(HTTP_QUERY_LOCATION, strLocation));
    EXPECT_STREQ("/page.txt", strLocation);
}

TEST_F(InternetTest, PostSendsHeadersAndBody)
{
    std::unique_ptr<CHttpConnection> pConnection(
        m_session.GetHttpConnection("127.0.0.1", (INTERNET_PORT)m_server.Port()));
    // Request() is no use here because it sends at once, while the extra header has to be added
    // between opening and sending.
    std::unique_ptr<CHttpFile> pFile(
        pConnection->OpenRequest(CHttpConnection::HTTP_VERB_POST, "/echo"));
    EXPECT_TRUE(pFile->AddRequestHeaders("X-Client: torqu\r\n"));
    char body[] = "code=600000&name=行情";
    CString strHeaders("Content-Type: application/x-www-form-urlencoded");
    // strlen gives the length in bytes without the terminator, so the closing zero is not part of
    // the body.
    ASSERT_TRUE(pFile->SendRequest(strHeaders, body, (DWORD)strlen(body)));

    // For HTTP_QUERY_CUSTOM the buffer works both ways: it goes in with the name of the header and
    // comes back with its value. The length passed in is the size of the whole buffer, not that of
    // the name.
    char szMethod[32] = "X-Method";
    DWORD dwMethodLen = sizeof(szMethod);
    EXPECT_TRUE(pFile->QueryInfo(HTTP_QUERY_CUSTOM, szMethod, &dwMethodLen));
    EXPECT_STREQ("POST", szMethod);
    DWORD dwStatus = 0;
    EXPECT_TRUE(pFile->QueryInfoStatusCode(dwStatus));
    EXPECT_EQ(200u, dwStatus);
    EXPECT_STREQ(body, ReadAll(*pFile));
    std::string strHead = m_server.LastRequestHead();
    // OpenRequest was given no version above, and the request line is expected to say HTTP/1.0.
    EXPECT_EQ(0u, strHead.find("POST /echo HTTP/1.0"));
    EXPECT_NE(std::string::npos, strHead.find("X-Client: torqu"));
    EXPECT_NE(std::string::npos, strHead.find("application/x-www-form-urlencoded"));
}

TEST_F(InternetTest, BodyWrittenThroughWriteBufferArrivesWhole)
{
    std::unique_ptr<CHttpConnection> pConnection(
        m_session.GetHttpConnection("127.0.0.1", (INTERNET_PORT)m_server.Port()));
    std::unique_ptr<CHttpFile> pFile(
        pConnection->OpenRequest(CHttpConnection::HTTP_VERB_PUT, "/echo"));
    std::vector<char> data = Pattern(30000, 9);
    // The total length is announced before any of the body is written, so the writes below have to
    // add up to it: 10 + 9990 + 20000 = 30000.
    ASSERT_TRUE(pFile->SendRequestEx((DWORD)data.size()));
    // With 4096 bytes of buffer the first write fits and the next two do not. The 10 waiting bytes
    // must go out ahead of the larger blocks, or the echo comes back in the wrong order.
    ASSERT_TRUE(pFile->SetWriteBufferSize(4096));
    pFile->Write(data.data(), 10);
    pFile->Write(data.data() + 10, 9990);
    pFile->Write(data.data() + 10000, 20000);
    // Ends the body. It has to follow the last write, with any bytes still in the buffer sent, and
    // come before the reply is queried.
    ASSERT_TRUE(pFile->EndRequest());

    DWORD dwStatus = 0;
    EXPECT_TRUE(pFile->QueryInfoStatusCode(dwStatus));
    EXPECT_EQ(200u, dwStatus);
    CString strEcho = ReadAll(*pFile);
    // Checked with ASSERT because memcmp below would read past the end of a shorter echo.
    ASSERT_EQ((int)data.size(), strEcho.GetLength());
    EXPECT_EQ(0, memcmp(data.data(), (LPCSTR)strEcho, data.size()));
}

TEST_F(InternetTest, LinesAndBlocksShareTheReadBuffer)
{
    std::string strUrl = m_server.Url("/big");
    std::unique_ptr<CStdioFile> pFile(m_session.OpenURL(
        strUrl.c_str(), 1, INTERNET_FLAG_TRANSFER_BINARY | INTERNET_FLAG_RELOAD));
    CInternetFile* pInet = DYNAMIC_DOWNCAST(CInternetFile, pFile.get());
    ASSERT_NE(nullptr, pInet);
    // The buffer is set before the first read. Reading the text line can then pull in bytes after
    // the "\n", which the following Read calls must return first.
    ASSERT_TRUE(pInet->SetReadBufferSize(1000));

    CString strLine;
    ASSERT_TRUE(pInet->ReadString(strLine));
    EXPECT_STREQ("big data follows", strLine);
    // Small reads come from the buffer, large ones around it.
    std::vector<char> got(TinyHttpServer::nBigSize);
    // The sizes mix the ways of reading: 7 and 993 are below the 1000 byte buffer, 50000 is far
    // above it, and the last call asks for all that is left. A byte lost or repeated at a change
    // between them breaks the comparison with the pattern.
    UINT nDone = pInet->Read(got.data(), 7);
    nDone += pInet->Read(got.data() + nDone, 993);
    nDone += pInet->Read(got.data() + nDone, 50000);
    nDone += pInet->Read(got.data() + nDone, TinyHttpServer::nBigSize - nDone);
    EXPECT_EQ((UINT)TinyHttpServer::nBigSize, nDone);
    EXPECT_TRUE(got == Pattern(TinyHttpServer::nBigSize, 5));
    char ch;
    // At the end of the data Read returns 0 and does not throw.
    EXPECT_EQ(0u, pInet->Read(&ch, 1));
}

TEST_F(InternetTest, SessionOptionsRoundTrip)
{
    EXPECT_TRUE(m_session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 4321));
    DWORD dwTimeOut = 0;
    EXPECT_TRUE(m_session.QueryOption(INTERNET_OPTION_CONNECT_TIMEOUT, dwTimeOut));
    EXPECT_EQ(4321u, dwTimeOut);
    CString strAgent;
    EXPECT_TRUE(m_session.QueryOption(INTERNET_OPTION_USER_AGENT, strAgent));
    EXPECT_STREQ("TorquTestAgent", strAgent);
    // The context is the 7 given to the session's constructor.
    EXPECT_EQ(7u, m_session.GetContext());
}

TEST_F(InternetTest, RefusedConnectionThrowsWithContext)
{
    // A port nobody listens on: bound, then released.
    SOCKET hProbe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    int nLen = sizeof(addr);
    // The port in addr is still 0, which lets the system choose a free one; getsockname then tells
    // which it was.
    ASSERT_EQ(0, ::bind(hProbe, (sockaddr*)&addr, sizeof(addr)));
    ASSERT_EQ(0, ::getsockname(hProbe, (sockaddr*)&addr, &nLen));
    ::closesocket(hProbe);

    std::unique_ptr<CHttpConnection> pConnection(
        m_session.GetHttpConnection("127.0.0.1", ntohs(addr.sin_port)));
    // The request has a context of its own, 42, which the exception must carry in place of the
    // session's 7.
    std::unique_ptr<CHttpFile> pFile(
        pConnection->OpenRequest("GET", "/", NULL, 42));
    DWORD dwError = 0;
    DWORD_PTR dwContext = 0;
    TCHAR szMessage[256] = "unset";
    BOOL bMessage = FALSE;
    try
    {
        pFile->SendRequest();
    }
    catch (CInternetException* e)
    {
        // The fields are copied out first, because Delete frees the exception. MFC exceptions are
        // thrown as pointers, and the handler that ends them has to delete them.
        dwError = e->m_dwError;
        dwContext = e->m_dwContext;
        bMessage = e->GetErrorMessage(szMessage, _countof(szMessage));
        e->Delete();
    }
    EXPECT_EQ((DWORD)ERROR_INTERNET_CANNOT_CONNECT, dwError);
    EXPECT_EQ(42u, dwContext);
    // wininet.dll's own text for the code.
    EXPECT_TRUE(bMessage);
    EXPECT_NE('\0', szMessage[0]);
}

TEST_F(InternetTest, BadUrlsThrow)
{
    struct Case
    {
        const char* pszUrl;
        DWORD dwError;
    } cases[] = {
        { "gopherx://host/thing", ERROR_INTERNET_UNRECOGNIZED_SCHEME },
        { "mailto:someone@example.com", ERROR_INTERNET_UNRECOGNIZED_SCHEME },
        { "", ERROR_INTERNET_INVALID_URL },
    };
    for (const Case& c : cases)
    {
        DWORD dwError = 0;
        try
        {
            // If nothing is thrown, the returned file is deleted and dwError stays 0, so the
            // comparison below fails for that URL.
            delete m_session.OpenURL(c.pszUrl);
        }
        catch (CInternetException* e)
        {
            dwError = e->m_dwError;
            e->Delete();
        }
        EXPECT_EQ(c.dwError, dwError) << c.pszUrl;
    }
}

// The table covers what a URL may leave out or add. Without a port the service's own is used (443,
// 21 or 80), and without a scheme HTTP is assumed. A query string stays part of the object, and
// "user:pw@" does not show up in the server name.
TEST(ParseUrlTest, SplitsUrls)
{
    struct Case
    {
        const char* pszUrl;
        DWORD dwService;
        const char* pszServer;
        const char* pszObject;
        INTERNET_PORT nPort;
    } cases[] = {
        { "http://quotes.example.com:8080/a/b.txt?x=1&y=2", AFX_INET_SERVICE_HTTP,
          "quotes.example.com", "/a/b.txt?x=1&y=2", 8080 },
        { "https://secure.example.com/", AFX_INET_SERVICE_HTTPS, "secure.example.com", "/", 443 },
        { "ftp://user:pw@files.example.com/pub/f.zip", AFX_INET_SERVICE_FTP,
          "files.example.com", "/pub/f.zip", 21 },
        { "www.example.com/index.html", AFX_INET_SERVICE_HTTP, "www.example.com",
          "/index.html", 80 },
    };
    for (const Case& c : cases)
    {
        DWORD dwService = 0;
        CString strServer, strObject;
        INTERNET_PORT nPort = 0;
        ASSERT_TRUE(AfxParseURL(c.pszUrl, dwService, strServer, strObject, nPort)) << c.pszUrl;
        EXPECT_EQ(c.dwService, dwService) << c.pszUrl;
        EXPECT_STREQ(c.pszServer, strServer) << c.pszUrl;
        EXPECT_STREQ(c.pszObject, strObject) << c.pszUrl;
        EXPECT_EQ(c.nPort, nPort) << c.pszUrl;
    }

    CString strServer, strObject, strUser, strPassword;
    DWORD dwService = 0;
    INTERNET_PORT nPort = 0;
    ASSERT_TRUE(AfxParseURLEx("ftp://user:pw@files.example.com/f", dwService, strServer,
                              strObject, nPort, strUser, strPassword));
    EXPECT_STREQ("user", strUser);
    EXPECT_STREQ("pw", strPassword);
    // Empty and null URLs are refused with FALSE rather than an exception.
    EXPECT_FALSE(AfxParseURL("", dwService, strServer, strObject, nPort));
    EXPECT_FALSE(AfxParseURL(NULL, dwService, strServer, strObject, nPort));
}

TEST(OpenUrlFileTest, FileUrlGivesStdioFile)
{
    char szDir[MAX_PATH], szPath[MAX_PATH];
    ASSERT_NE(0u, ::GetTempPathA(MAX_PATH, szDir));
    // With 0 as the number, the call finds an unused name and also creates the file, which is why
    // the test deletes it at the end.
    ASSERT_NE(0u, ::GetTempFileNameA(szDir, "url", 0, szPath));
    {
        // The block closes the file, so the text is on disk before the URL is opened.
        CStdioFile out(szPath, CFile::modeCreate | CFile::modeWrite);
        out.WriteString("first\nsecond\n");
    }
    char szUrl[INTERNET_MAX_URL_LENGTH];
    DWORD dwLen = _countof(szUrl);
    ASSERT_EQ(S_OK, ::UrlCreateFromPathA(szPath, szUrl, &dwLen, 0));

    CInternetSession session("TorquTestAgent", 1, INTERNET_OPEN_TYPE_DIRECT);
    {
        std::unique_ptr<CStdioFile> pFile(session.OpenURL(szUrl));
        // A file URL is served by a plain CStdioFile, so callers cannot count on the HTTP members
        // being there.
        EXPECT_FALSE(pFile->IsKindOf(RUNTIME_CLASS(CInternetFile)));
        CString strLine;
        ASSERT_TRUE(pFile->ReadString(strLine));
        EXPECT_STREQ("first", strLine);
    }
    ::DeleteFileA(szPath);
}

} // namespace

namespace {

// WinInet moves only within data it keeps; elsewhere Seek throws and what
// is still to read stays.
TEST_F(InternetTest, SeekThatCannotMoveThrowsAndKeepsTheData)
{
    std::string strUrl = m_server.Url("/page.txt");
    std::unique_ptr<CStdioFile> pFile(m_session.OpenURL(strUrl.c_str()));
    CString strLine;
    ASSERT_TRUE(pFile->ReadString(strLine));
    // The length is that of the data still to be read: 28 bytes less the 9 of "line one\n".
    EXPECT_EQ(19u, pFile->GetLength());
    DWORD dwError = 0;
    try
    {
        pFile->Seek(0, CFile::begin);
    }
    catch (CInternetException* e)
    {
        dwError = e->m_dwError;
        e->Delete();
    }
    // Which error it is does not matter here. The next line must still be the second one, which
    // shows that the failed Seek moved nothing.
    EXPECT_NE(0u, dwError);
    ASSERT_TRUE(pFile->ReadString(strLine));
    EXPECT_STREQ("line two\r", strLine);
}

TEST(InternetExceptionTest, MessageFitsTheBuffer)
{
    CInternetException known(ERROR_INTERNET_CANNOT_CONNECT);
    char sz[8];
    memset(sz, 'x', sizeof(sz));
    // With a size of 5 the message is cut to at most 4 characters and a terminator. sz[5] is the
    // first byte past that size and has to keep its 'x'.
    EXPECT_TRUE(known.GetErrorMessage(sz, 5));
    EXPECT_LE(strlen(sz), 4u);
    EXPECT_EQ('x', sz[5]);

    CInternetException unknown(0x7FFF1234);
    char szUnknown[16] = "unset";
    // A code without a message text gives FALSE and also clears the buffer, so the old "unset"
    // cannot be taken for a message.
    EXPECT_FALSE(unknown.GetErrorMessage(szUnknown, sizeof(szUnknown)));
    EXPECT_STREQ("", szUnknown);
}

} // namespace
