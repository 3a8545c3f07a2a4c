// CAsyncSocket, CSocket and CSocketFile over 127.0.0.1.
#include <gtest/gtest.h>
#include "fw/afxsock.h"
#include "fw/ArchiveException.h"
#include "fw/SockThreadState.h"
#include "NetTestUtil.h"
#include "support/Waits.h"
#include <vector>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

const UINT nWait = testsupport::WAIT_DEADLINE;   // the longest any single call of these tests may wait

class SocketTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxSocketInit()); }
};

// Creates a listening socket on 127.0.0.1 at a port the system picks;
// returns the port (0 on failure).
UINT ListenOnLoopback(CAsyncSocket& listener)
{
    // Port 0 lets the system choose. The mask is spelled out only to reach the address parameter
    // behind it.
    if (!listener.Create(0, SOCK_STREAM,
                         FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                         "127.0.0.1") ||
        !listener.Listen())
        return 0;
    CString strAddress;
    UINT nPort = 0;
    return listener.GetSockName(strAddress, nPort) ? nPort : 0;
}

// A port on 127.0.0.1 where nothing listens.
UINT ClosedPort()
{
    // The probe is bound but never listens, and its destructor frees the port on return, so a
    // later connect finds no listener there.
    CAsyncSocket probe;
    if (!probe.Create(0, SOCK_STREAM, 0, "127.0.0.1"))
        return 0;
    CString strAddress;
    UINT nPort = 0;
    probe.GetSockName(strAddress, nPort);
    return nPort;
}

// Receives exactly n bytes unless the connection ends first.
int ReceiveAll(CSocket& socket, char* pBuf, int n)
{
    int nDone = 0;
    while (nDone < n)
    {
        // A stream may deliver the bytes in pieces, so each call asks for the rest behind those
        // already stored. Both 0 (peer closed) and SOCKET_ERROR end the loop; callers notice by
        // comparing the result with n.
        int nRead = socket.Receive(pBuf + nDone, n - nDone);
        if (nRead <= 0)
            break;
        nDone += nRead;
    }
    return nDone;
}

// Runs serve(connection) on a worker thread for one connection to a
// listening CSocket of that thread.
class WorkerServer
{
public:
    // Returns once the worker has reported its port, so a test can connect right away. Port 0
    // means that listening failed or no report came in time; tests assert against it before
    // connecting.
    explicit WorkerServer(std::function<void(CSocket&)> serve)
    {
        std::promise<UINT> portPromise;
        std::future<UINT> portFuture = portPromise.get_future();
        m_thread = std::thread([serve, &portPromise, this] {
            CSocket listener;
            UINT nPort = ListenOnLoopback(listener);
            // Reported before Accept, which blocks until a client comes, and also on failure, so
            // that the constructor does not wait out its limit.
            portPromise.set_value(nPort);
            if (nPort == 0)
                return;
            // Bounds Accept: if a test fails before it connects, the thread still ends and Join
            // returns.
            listener.SetTimeOut(nWait);
            CSocket connection;
            if (!listener.Accept(connection))
            {
                m_nAcceptError = listener.GetLastError();
                return;
            }
            connection.SetTimeOut(nWait);
            // When serve returns, connection goes out of scope and closes, which the client sees
            // as the end of the stream.
            serve(connection);
        });
        m_nPort = portFuture.wait_for(std::chrono::milliseconds(nWait)) == std::future_status::ready
                      ? portFuture.get() : 0;
    }
    // Destroying a std::thread that is still joinable ends the program. Joining here also keeps
    // the test's locals, which serve captures by reference, alive while the worker uses them,
    // provided they are declared before the server.
    ~WorkerServer() { Join(); }
    void Join()
    {
        // False after the first join, so a test may call Join itself and leave the destructor
        // nothing to do.
        if (m_thread.joinable())
            m_thread.join();
    }
    UINT Port() const { return m_nPort; }
    // Written by the worker without a lock, so read it only after Join.
    int AcceptError() const { return m_nAcceptError; }

private:
    std::thread m_thread;
    UINT m_nPort = 0;
    int m_nAcceptError = 0;
};

TEST_F(SocketTest, BlockingSocketsExchangeAMegabyteEachWay)
{
    const int nSize = 1 << 20;
    bool bServerGotAll = false;
    int nServerSent = 0;
    // Differs from 0 (orderly close) and from SOCKET_ERROR (-1), so a Receive that never ran can
    // be told from both.
    int nServerLast = -2;
    WorkerServer server([&](CSocket& connection) {
        std::vector<char> in(nSize);
        // The server takes in the whole megabyte before it sends its own, while the client does
        // the reverse. One side is thus reading whenever the other sends, and neither gets stuck
        // on full buffers.
        bServerGotAll = ReceiveAll(connection, in.data(), nSize) == nSize &&
                        in == Pattern(nSize, 1);
        std::vector<char> out = Pattern(nSize, 2);
        nServerSent = connection.Send(out.data(), nSize);
        char ch;
        nServerLast = connection.Receive(&ch, 1);   // the client's close
    });
    ASSERT_NE(0u, server.Port());

    CSocket client;
    ASSERT_TRUE(client.Create());
    client.SetTimeOut(nWait);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port())) << client.GetLastError();
    CString strPeer;
    UINT nPeerPort = 0;
    ASSERT_TRUE(client.GetPeerName(strPeer, nPeerPort));
    EXPECT_STREQ("127.0.0.1", strPeer);
    EXPECT_EQ(server.Port(), nPeerPort);

    std::vector<char> out = Pattern(nSize, 1);
    EXPECT_EQ(nSize, client.Send(out.data(), nSize)) << client.GetLastError();
    std::vector<char> in(nSize);
    EXPECT_EQ(nSize, ReceiveAll(client, in.data(), nSize));
    EXPECT_TRUE(in == Pattern(nSize, 2));
    // Has to come before Join: the worker's last Receive waits for this close, and would otherwise
    // run into its timeout.
    client.Close();
    server.Join();

    // The worker's results are plain variables, and the join makes them readable here.
    EXPECT_EQ(0, server.AcceptError());
    EXPECT_TRUE(bServerGotAll);
    EXPECT_EQ(nSize, nServerSent);
    EXPECT_EQ(0, nServerLast);
}

TEST_F(SocketTest, ArchiveCarriesValuesOverSocketFile)
{
    const int nBlob = 100000;
    LONG lGot = 0;
    CString strGot;
    double dGot = 0;
    bool bBlobOK = false;
    WorkerServer server([&](CSocket& connection) {
        CSocketFile file(&connection);
        CArchive arIn(&file, CArchive::load);
        // An archive stores no field names, so values must be taken out in the order and with the
        // types the client put in: LONG, CString, double, then the raw blob.
        arIn >> lGot >> strGot >> dGot;
        std::vector<char> blob(nBlob);
        bBlobOK = arIn.Read(blob.data(), nBlob) == (UINT)nBlob && blob == Pattern(nBlob, 3);

        CArchive arOut(&file, CArchive::store);
        // The casts fix the type written, and with it the width the client must read. For
        // 123456789 the reply is 123456790, the text with "!" added, and 0xBEEF.
        arOut << (LONG)(lGot + 1) << (strGot + "!") << (WORD)0xBEEF;
        arOut.Close();
    });
    ASSERT_NE(0u, server.Port());

    CSocket client;
    ASSERT_TRUE(client.Create());
    client.SetTimeOut(nWait);
    // A host name instead of a dotted address, so this connect also goes through name lookup.
    ASSERT_TRUE(client.Connect("localhost", server.Port())) << client.GetLastError();
    CSocketFile file(&client);
    {
        CArchive arOut(&file, CArchive::store);
        arOut << (LONG)123456789 << CString("行情 quotes") << 3.25;
        std::vector<char> blob = Pattern(nBlob, 3);
        arOut.Write(blob.data(), nBlob);
        // Sends what the archive still buffers. The server answers only after the whole blob, so
        // waiting for the reply with bytes held back here would stall both sides.
        arOut.Close();
    }
    CArchive arIn(&file, CArchive::load);
    LONG lReply = 0;
    CString strReply;
    WORD wReply = 0;
    arIn >> lReply >> strReply >> wReply;
    server.Join();

    EXPECT_EQ(123456789, lGot);
    EXPECT_STREQ("行情 quotes", strGot);
    EXPECT_EQ(3.25, dGot);
    EXPECT_TRUE(bBlobOK);
    EXPECT_EQ(123456790, lReply);
    EXPECT_STREQ("行情 quotes!", strReply);
    EXPECT_EQ(0xBEEF, wReply);
}

TEST_F(SocketTest, ArchiveOverClosedConnectionThrowsEndOfFile)
{
    WorkerServer server([](CSocket& connection) {
        const char half[2] = { 1, 2 };   // half of a LONG, then the close
        connection.Send(half, 2);
        connection.ShutDown(CAsyncSocket::both);
    });
    ASSERT_NE(0u, server.Port());

    CSocket client;
    ASSERT_TRUE(client.Create());
    client.SetTimeOut(nWait);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    CSocketFile file(&client);
    CArchive ar(&file, CArchive::load);
    LONG l = 0;
    // No cause has this value, so it shows when no exception came at all.
    int nCause = -1;
    try
    {
        // A LONG needs four bytes and two arrive before the end, so the archive must throw rather
        // than deliver a half-filled value.
        ar >> l;
    }
    catch (CArchiveException* e)
    {
        nCause = e->m_cause;
        // MFC exceptions are thrown as pointers, and the handler that keeps one must delete it.
        e->Delete();
    }
    EXPECT_EQ(CArchiveException::endOfFile, nCause);
    // Lets go of the file without another transfer, so the archive's destructor has nothing left
    // to do after the failure.
    ar.Abort();
}

TEST_F(SocketTest, SocketFileRefusesFileOnlyOperations)
{
    // Never created, so the refusals below cannot depend on a connection.
    CSocket socket;
    CSocketFile file(&socket);
    EXPECT_THROW(file.Seek(0, CFile::begin), CNotSupportedException*);
    EXPECT_THROW(file.GetLength(), CNotSupportedException*);
    EXPECT_THROW(file.SetLength(1), CNotSupportedException*);
    EXPECT_THROW(file.Duplicate(), CNotSupportedException*);
    file.Close();
    char ch;
    // Read is a supported operation, so on a closed file it fails with a file exception, not with
    // the "not supported" one above.
    EXPECT_THROW(file.Read(&ch, 1), CFileException*);
}

// Records what the notifications of a socket report.
class CRecordingSocket : public CAsyncSocket
{
public:
    // Not owned; it must outlive the listener's notifications. While it is null, OnAccept accepts
    // nothing.
    CAsyncSocket* m_pAcceptInto = nullptr;
    int m_nAccepts = 0;
    int m_nConnects = 0;
    // -1 means not reported yet, since 0 stands for success.
    int m_nConnectError = -1;
    int m_nSends = 0;
    int m_nCloses = 0;
    int m_nCloseError = -1;
    std::string m_strReceived;

    void OnAccept(int nErrorCode) override
    {
        // Counts only successful accepts, so a test that sees m_nAccepts reach 1 can use the
        // accepted socket at once.
        if (nErrorCode == 0 && m_pAcceptInto != nullptr && Accept(*m_pAcceptInto))
            m_nAccepts++;
    }
    void OnConnect(int nErrorCode) override
    {
        m_nConnects++;
        m_nConnectError = nErrorCode;
    }
    void OnSend(int) override { m_nSends++; }
    void OnReceive(int) override { Drain(); }
    void OnClose(int nErrorCode) override
    {
        // Bytes may still be unread when the close is reported. Draining before counting means
        // that once m_nCloses is 1, m_strReceived is complete.
        Drain();
        m_nCloses++;
        m_nCloseError = nErrorCode;
    }

private:
    void Drain()
    {
        char buf[512];
        int n;
        // The socket does not block: Receive gives SOCKET_ERROR when nothing is left and 0 after
        // the peer's close, and either ends the loop.
        while ((n = Receive(buf, sizeof(buf))) > 0)
            m_strReceived.append(buf, n);
    }
};

TEST_F(SocketTest, NotificationsReportAcceptReceiveAndClose)
{
    CRecordingSocket listener, server, client;
    listener.m_pAcceptInto = &server;
    UINT nPort = ListenOnLoopback(listener);
    ASSERT_NE(0u, nPort);

    ASSERT_TRUE(client.Create());
    // A connect that does not block may succeed at once or report WSAEWOULDBLOCK. In both cases
    // the result is awaited through OnConnect.
    if (!client.Connect("127.0.0.1", nPort))
    {
        ASSERT_EQ(WSAEWOULDBLOCK, client.GetLastError());
    }
    // All three sockets belong to this thread, so their notifications arrive only while it
    // dispatches messages.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return client.m_nConnects == 1 && listener.m_nAccepts == 1; },
                                       "the connect and the accept"));
    EXPECT_EQ(0, client.m_nConnectError);
    EXPECT_EQ(&server, CAsyncSocket::FromHandle(server.m_hSocket));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return client.m_nSends > 0; }, "a send notice"));

    const std::string strMessage = "quotes 行情 for the server";
    ASSERT_EQ((int)strMessage.size(), client.Send(strMessage.data(), (int)strMessage.size()));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return server.m_strReceived == strMessage; }, "the message received"))
        << server.m_strReceived;

    // Kept because Close resets the member, and the lookup below needs the old value to show that
    // the handle was forgotten.
    SOCKET hClient = client.m_hSocket;
    EXPECT_EQ(&client, CAsyncSocket::FromHandle(hClient));
    client.Close();
    EXPECT_EQ(nullptr, CAsyncSocket::FromHandle(hClient));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return server.m_nCloses == 1; }, "the close notice"));
    EXPECT_EQ(0, server.m_nCloseError);
    EXPECT_EQ(strMessage, server.m_strReceived);
}

TEST_F(SocketTest, ConnectToClosedPortFails)
{
    UINT nPort = ClosedPort();
    ASSERT_NE(0u, nPort);

    CSocket blocking;
    ASSERT_TRUE(blocking.Create());
    blocking.SetTimeOut(nWait);
    // The blocking class waits and returns the refusal from Connect itself. The asynchronous one
    // below returns WSAEWOULDBLOCK first and delivers the same error to OnConnect.
    EXPECT_FALSE(blocking.Connect("127.0.0.1", nPort));
    EXPECT_EQ(WSAECONNREFUSED, blocking.GetLastError());

    CRecordingSocket async;
    ASSERT_TRUE(async.Create());
    EXPECT_FALSE(async.Connect("127.0.0.1", nPort));
    EXPECT_EQ(WSAEWOULDBLOCK, async.GetLastError());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return async.m_nConnects == 1; }, "the connect notice"));
    EXPECT_EQ(WSAECONNREFUSED, async.m_nConnectError);
}

TEST_F(SocketTest, ConnectToUnknownHostFails)
{
    CSocket socket;
    ASSERT_TRUE(socket.Create());
    // The top-level name "invalid" is reserved and never resolves, so the lookup fails on every
    // network.
    EXPECT_FALSE(socket.Connect("no-such-host.invalid", 80));
    EXPECT_EQ(WSAEINVAL, socket.GetLastError());
    EXPECT_FALSE(socket.Bind(0, "not an address"));
}

// A client CSocket connected to a CRecordingSocket of the same thread.
class SocketPairTest : public SocketTest
{
protected:
    void SetUp() override
    {
        m_listener.m_pAcceptInto = &m_server;
        UINT nPort = ListenOnLoopback(m_listener);
        ASSERT_NE(0u, nPort);
        ASSERT_TRUE(m_client.Create());
        m_client.SetTimeOut(nWait);
        ASSERT_TRUE(m_client.Connect("127.0.0.1", nPort));
        // The client's Connect can finish while the connection still waits in the listener's
        // queue. Pumping until the accept guarantees each test a connected m_server.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_listener.m_nAccepts == 1; }, "the accept notice"));
    }

    class CCancellingSocket : public CSocket
    {
    public:
        int m_nPending = 0;
        // Called while a blocking call waits with messages in the queue. It removes a WM_APP
        // message only, so others stay queued, and cancels the wait; PM_REMOVE makes each message
        // count once.
        BOOL OnMessagePending() override
        {
            MSG msg;
            if (::PeekMessage(&msg, NULL, WM_APP, WM_APP, PM_REMOVE))
            {
                m_nPending++;
                CancelBlockingCall();
            }
            return FALSE;
        }
    };

    CRecordingSocket m_listener, m_server;
    CCancellingSocket m_client;
};

TEST_F(SocketPairTest, WaitTimesOutAndKeepsOtherNotifications)
{
    // The server's notification arrives while the client waits in vain.
    ASSERT_EQ(4, m_client.Send("ping", 4));
    // Nothing has been sent to the client, so this wait must run out; it is kept short for that
    // reason.
    m_client.SetTimeOut(300);
    char buf[8];
    EXPECT_EQ(SOCKET_ERROR, m_client.Receive(buf, sizeof(buf)));
    EXPECT_EQ(WSAETIMEDOUT, m_client.GetLastError());
    // The timed-out call must leave no blocking state behind, or the later Receive could not
    // start.
    EXPECT_FALSE(m_client.IsBlocking());
    // The notice for "ping" reached this thread during the client's wait. That wait may set it
    // aside but must not lose it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_server.m_strReceived == "ping"; }, "\"ping\" received"));

    // The answer arrives after all.
    ASSERT_EQ(4, m_server.Send("pong", 4));
    m_client.SetTimeOut(nWait);
    EXPECT_EQ(4, m_client.Receive(buf, sizeof(buf)));
    EXPECT_EQ(0, memcmp(buf, "pong", 4));
}

TEST_F(SocketPairTest, CancelBlockingCallEndsTheWait)
{
    // Posted beforehand because Receive occupies this thread. The message lies in the queue until
    // the wait finds it and OnMessagePending cancels the call, hence WSAEINTR and a count of 1.
    ASSERT_TRUE(::PostThreadMessage(::GetCurrentThreadId(), WM_APP, 0, 0));
    char buf[8];
    EXPECT_EQ(SOCKET_ERROR, m_client.Receive(buf, sizeof(buf)));
    EXPECT_EQ(WSAEINTR, m_client.GetLastError());
    EXPECT_EQ(1, m_client.m_nPending);
}

TEST_F(SocketPairTest, DetachedHandleMovesToAnotherObject)
{
    // Gives up the handle without closing it, so the connection lives on and no object is
    // registered for it until Attach.
    SOCKET hSocket = m_server.Detach();
    ASSERT_NE(INVALID_SOCKET, hSocket);
    EXPECT_EQ(INVALID_SOCKET, m_server.m_hSocket);
    EXPECT_EQ(nullptr, CAsyncSocket::FromHandle(hSocket));

    CRecordingSocket adopted;
    ASSERT_TRUE(adopted.Attach(hSocket));
    EXPECT_EQ(&adopted, CAsyncSocket::FromHandle(hSocket));
    // adopted is a CAsyncSocket but no CSocket, so the CSocket lookup must give null for its
    // handle, while m_client is found.
    EXPECT_EQ(nullptr, CSocket::FromHandle(hSocket));
    EXPECT_EQ(&m_client, CSocket::FromHandle(m_client.m_hSocket));
    ASSERT_EQ(5, m_client.Send("moved", 5));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return adopted.m_strReceived == "moved"; }, "\"moved\" received"));
    EXPECT_TRUE(m_server.m_strReceived.empty());
}

TEST_F(SocketPairTest, OptionsAndPendingBytes)
{
    BOOL bKeepAlive = TRUE;
    EXPECT_TRUE(m_client.SetSockOpt(SO_KEEPALIVE, &bKeepAlive, sizeof(bKeepAlive)));
    BOOL bGot = FALSE;
    int nLen = sizeof(bGot);
    EXPECT_TRUE(m_client.GetSockOpt(SO_KEEPALIVE, &bGot, &nLen));
    EXPECT_TRUE(bGot);
    EXPECT_FALSE(m_client.GetSockOpt(0x7777, &bGot, &nLen));

    ASSERT_EQ(6, m_server.Send("abcdef", 6));
    DWORD nPending = 0;
    // FIONREAD tells how many bytes wait without taking them. It is polled because they need not
    // have arrived when Send returns.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_client.IOCtl(FIONREAD, &nPending) && nPending == 6; },
                                       "six bytes pending"));
}

// Notifications still queued for a closed socket must not reach a new
// socket that gets the same handle.
TEST_F(SocketTest, QueuedNotificationsDieWithTheirSocket)
{
    CRecordingSocket listener, server, first;
    listener.m_pAcceptInto = &server;
    UINT nPort = ListenOnLoopback(listener);
    ASSERT_NE(0u, nPort);
    ASSERT_TRUE(first.Create());
    // The result is ignored, as WSAEWOULDBLOCK is normal here; the wait below decides.
    first.Connect("127.0.0.1", nPort);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return first.m_nConnects == 1 && listener.m_nAccepts == 1; },
                                       "the connect and the accept"));

    // The close reaches the first socket but is not handled: nothing is
    // dispatched until the first socket is gone.
    server.Close();
    EXPECT_TRUE(testsupport::WaitFor([&] {
        char c = 0;
        // Asks Windows Sockets directly, past the socket class. MSG_PEEK takes nothing out, and 0
        // comes only once the peer's close has arrived.
        return ::recv(first.m_hSocket, &c, 1, MSG_PEEK) == 0;
    }, "the first socket to see its peer's close"));
    first.Close();

    CRecordingSocket second;
    ASSERT_TRUE(second.Create());
    // Wine hands the freed handle value to the new socket.
    // Dispatch whatever is queued: a closed socket's notifications are all
    // posted by the time its close returns.
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    // A stale close notice matched by handle value alone would be counted here. The first socket
    // must not get it either, being closed already.
    EXPECT_EQ(0, second.m_nCloses);
    EXPECT_EQ(0, first.m_nCloses);
}

TEST_F(SocketTest, DatagramsCarryTheSenderAddress)
{
    CSocket sender, receiver;
    ASSERT_TRUE(sender.Create(0, SOCK_DGRAM, "127.0.0.1"));
    ASSERT_TRUE(receiver.Create(0, SOCK_DGRAM, "127.0.0.1"));
    receiver.SetTimeOut(nWait);
    CString strAddress;
    UINT nSenderPort = 0, nReceiverPort = 0;
    ASSERT_TRUE(sender.GetSockName(strAddress, nSenderPort));
    ASSERT_TRUE(receiver.GetSockName(strAddress, nReceiverPort));

    // Sends 7 of the 8 letters, so "datagra" arrives. The zeroed 16-byte buffer leaves a null
    // behind it, which the string comparison needs.
    EXPECT_EQ(7, sender.SendTo("datagram", 7, nReceiverPort, "127.0.0.1"));
    char buf[16] = {};
    CString strFrom;
    UINT nFromPort = 0;
    // One call takes one whole datagram and fills in the sender's address and port, checked below
    // against the port the sender was bound to.
    EXPECT_EQ(7, receiver.ReceiveFrom(buf, sizeof(buf), strFrom, nFromPort));
    EXPECT_STREQ("datagra", buf);
    EXPECT_STREQ("127.0.0.1", strFrom);
    EXPECT_EQ(nSenderPort, nFromPort);
}

} // namespace
