// The local link: handles checked against its list, the error texts, the
// answer events of a served request, and the client with no server at all.
#include "datastore/LocalServiceFixture.h"
#include "datastore/LocalRequestSender.h"
#include "datastore/RealtimeNotice.h"
#include "market/CommDataManager.h"

// Drives the fixture's link through its public calls and checks return values, the last error text
// and the events left in g_events. Answers are first stored through the link, then requested, and
// the events are there once the send returns, so tests clear g_events just before the send they
// examine. The board test goes through a connection manager with an empty server list, and the
// notice test reads only a settings file.
class LocalLinkTest : public LocalServiceFixture
{
protected:
    std::string LastError()
    {
        char sz[64];
        memset(sz, 'x', sizeof(sz));
        if (!m_link.GetLastError(sz, sizeof(sz)))
            return "<none>";
        return sz;
    }
};

TEST_F(LocalLinkTest, UnknownHandlesAndErrorTexts)
{
    const long lUnknown = m_lHandle + 4;
    EXPECT_EQ(m_link.IsConnect(m_lHandle), 1);
    EXPECT_EQ(LastError(), "<none>");
    EXPECT_EQ(m_link.IsConnect(lUnknown), 0);
    EXPECT_EQ(LastError(), "非法的通讯句柄");
    Bytes request = Packet(0x0301, m_keys[0], 0, 20);
    // The wrapper carries the address of the request bytes, so request has to outlive the sends
    // that use it.
    LocalRequestWrapper w = {PACKET_LOCAL_REQUEST, 0, 20, AddressToField32(request.data()), 1};
    EXPECT_EQ(m_link.SendData(lUnknown, &w, 4), 0);
    EXPECT_EQ(LastError(), "非法的通讯句柄");
    EXPECT_EQ(m_link.SendData(0, &w, 4), 0);
    EXPECT_EQ(m_link.Disconnect(lUnknown), 0);
    EXPECT_EQ(LastError(), "非法的通讯句柄");
    m_link.CloseHandle(lUnknown);                   // left alone
    EXPECT_EQ(m_link.IsConnect(m_lHandle), 1);

    EXPECT_EQ(m_link.SendFile(m_lHandle, 0), 0);
    EXPECT_EQ(LastError(), "本版本不支持此功能");
    LocalRequestWrapper ignored = {PACKET_LOCAL_IGNORED, 0, 20, AddressToField32(request.data()), 1};
    EXPECT_EQ(m_link.SendData(m_lHandle, &ignored, 4), 0);
    EXPECT_EQ(LastError(), "一般性错误");

    // The buffer takes what fits and a terminator; the text stays.
    char sz[4];
    memset(sz, 'x', sizeof(sz));
    // A size of 1 has room for the terminator alone, and the 'x' kept in sz[1] shows that nothing
    // is written past the given size.
    EXPECT_EQ(m_link.GetLastError(sz, 1), 1);
    EXPECT_EQ(sz[0], '\0');
    EXPECT_EQ(sz[1], 'x');
    EXPECT_EQ(m_link.GetLastError(sz, sizeof(sz)), 1);
    // Four bytes hold three of text and the terminator. The cut counts bytes, so it can fall
    // inside a multibyte character.
    EXPECT_EQ(std::string(sz), std::string("一般性错误", 3));
    EXPECT_EQ(m_link.GetLastError(NULL, 10), 1);

    // A closed handle is unknown from then on.
    long lSecond = 0;
    ServerConfigBlock block = {};
    SetBlockNotifyWindow(block, m_hWnd);
    // Connect hands the new handle back through this address, so lSecond must stay alive for the
    // call.
    SetBlockHandleAddress(block, &lSecond);
    ASSERT_EQ(m_link.Connect(&block), 1);
    ASSERT_NE(lSecond, 0);
    EXPECT_EQ(m_link.Disconnect(lSecond), 1);
    EXPECT_EQ(LastError(), "<none>");
    EXPECT_EQ(m_link.Disconnect(lSecond), 0);
    EXPECT_EQ(m_link.SendData(lSecond, &w, 4), 0);
    EXPECT_EQ(LastError(), "非法的通讯句柄");
}

TEST_F(LocalLinkTest, AnswersArriveAsReceivingThenCompleteBeforeSendReturns)
{
    Bytes stored = Packet(0x0301, m_keys[0], 3, 156);
    Append(stored, Pattern(24, 1));
    // Storing returns 0 and leaves the general error text even though the answer is filed; the
    // send further down gets it back.
    EXPECT_EQ(StoreLocalAnswer(&m_link, m_lHandle, stored.data(), (int)stored.size(), 20240115), 0);
    EXPECT_EQ(LastError(), "一般性错误");

    // Two parts of a composite: one pair of events each, in order.
    Bytes composite(18, 0);
    Put<WORD>(composite, 0, PACKET_COMPOSITE);
    Put<short>(composite, 16, 2);
    Bytes trend = Packet(0x0301, m_keys[0], 0, 20);
    Bytes items = Packet(0x0303, m_keys[0], 0, 20);
    Put<WORD>(composite, 18, 20);
    Put<WORD>(composite, 20, 20);
    Append(composite, trend);
    Append(composite, items);
    g_events.clear();
    EXPECT_EQ(SendLocalRequest(&m_link, m_lHandle, composite.data(), (int)composite.size(), 1), 1);
    EXPECT_EQ(LastError(), "<none>");
    ASSERT_EQ(g_events.size(), 4u);
    const WORD types[] = {0x0301, 0x0301, 0x0303, 0x0303};
    for (size_t i = 0; i < g_events.size(); i++)
    {
        const CommEventRecord& r = g_events[i].record;
        SCOPED_TRACE(i);
        EXPECT_EQ(r.lSize, (long)sizeof(CommEventRecord));
        EXPECT_EQ(r.lEvent, COMM_EVENT_DATA);
        EXPECT_EQ(r.lLink, m_lHandle);
        EXPECT_EQ(r.lLinkId, 0);
        EXPECT_EQ(r.lValue, i % 2 == 0 ? COMM_DATA_RECEIVING : COMM_DATA_COMPLETE);
        // The first event of a pair reports 0 bytes received, the second the full total.
        EXPECT_EQ(r.lReceived, i % 2 == 0 ? 0 : r.lTotal);
        EXPECT_EQ(Get<WORD>(g_events[i].packet, 0), types[i]);
        EXPECT_EQ(Get<long>(g_events[i].packet, 4), 0x12345678);
    }
    // The 0x0301 answer has a 156-byte head and the 0x0303 answer a 20-byte one; both carry 3
    // items of 8 bytes, giving 180 and 44.
    EXPECT_EQ(g_events[1].record.lTotal, 156 + 24);
    EXPECT_EQ(g_events[3].record.lTotal, 20 + 24);

    // A packet sent unwrapped is taken from the same fields, in mode 1.
    g_events.clear();
    LocalRequestWrapper other = {0x0777, 0, 20, AddressToField32(trend.data()), 0};
    EXPECT_EQ(m_link.SendData(m_lHandle, &other, 4), 1);
    EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(LocalLinkTest, QuoteBoardOfAMarketWithNoServer)
{
    // No server at all: an empty server list.
    testsupport::WriteWholeFile(m_pFolder->SettingFile("Communication.ini"), "");
    CCommDataManager manager;
    manager.CreateConnections(m_hWnd, g_nMsgCommData, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, NULL);

    // Generated local files: the real-time list of the market as a server
    // would have answered it, stored through the link.
    Bytes stored = Packet(0x0201, StockKey(), 3, 20);
    for (int i = 0; i < 3; i++)
    {
        Bytes entry(8);
        memcpy(entry.data(), &m_keys[i], 8);
        Append(entry, Bytes(24, 0));
        Bytes body(112, 0);
        Put<long>(body, 0, 1000 + i);       // body int 0
        Put<long>(body, 12, 2000 + i);      // body int 3
        Append(entry, body);
        Append(stored, entry);
    }
    StoreLocalAnswer(&m_link, m_lHandle, stored.data(), (int)stored.size(), 20240115);

    Bytes request = Packet(0x0202, StockKey(), 0, 30);
    // Bits 0 and 3 ask for body ints 0 and 3, the two set above at body bytes 0 and 12. The empty
    // second mask adds no further values.
    Put<DWORD>(request, 20, (1u << 0) | (1u << 3));
    Put<DWORD>(request, 24, 0);
    Put<WORD>(request, 28, (WORD)(MARKET | 1));
    EXPECT_EQ(GetLocalServiceMode(&manager, request.data(), (int)request.size(), 0), 1);
    g_events.clear();
    EXPECT_EQ(SendRequestToLocalLink(&manager, &m_link, m_lHandle, request.data(), (int)request.size(), 0), 1);
    // Done before the assertions, because a failing ASSERT leaves the test at once and would skip
    // it.
    manager.RemoveAllEntries();

    ASSERT_EQ(g_events.size(), 2u);
    const Bytes& answer = g_events[1].packet;
    // Each row is an 8-byte key and two 4-byte values, so three rows make 48 bytes after the
    // 28-byte head.
    ASSERT_EQ(answer.size(), 28u + 3u * 16u);
    EXPECT_EQ(Get<long>(answer, 24), 3 * 16);
    for (int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Get<StockKey>(answer, 28 + 16 * i) == m_keys[i]);
        EXPECT_EQ(Get<long>(answer, 36 + 16 * i), 1000 + i);
        EXPECT_EQ(Get<long>(answer, 40 + 16 * i), 2000 + i);
    }
}

TEST(RealtimeNotice, FirstSectionInLinkOrderGivesTheName)
{
    DataTestFolder folder;
    testsupport::WriteWholeFile(folder.SettingFile("serversetting.ini"),
                              "[实时解盘-258]\r\n7=  午间点评 ;x;y\r\n9=收盘\r\n"
                              "[实时解盘-264]\r\n7=\t早盘提示;a\r\n");
    int nLinkId = 0;
    CStringArray names;
    // Notice 7 stands in both sections, and 264 wins although 258 comes first in the file. The
    // name ends at the first semicolon and loses the blanks or tab around it.
    EXPECT_EQ(GetRealtimeNoticeItems(7, &names, &nLinkId), CString("早盘提示"));
    EXPECT_EQ(nLinkId, 264);
    // The list collects the names of both sections, not just those of notice 7, with section 264
    // first.
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(names[0], CString("早盘提示"));
    EXPECT_EQ(names[1], CString("午间点评"));
    EXPECT_EQ(names[2], CString("收盘"));
    EXPECT_EQ(GetRealtimeNoticeItems(9, NULL, &nLinkId), CString("收盘"));
    EXPECT_EQ(nLinkId, 258);
    // An unknown notice gives an empty name and overwrites the 258 left by the previous call with
    // -1.
    EXPECT_EQ(GetRealtimeNoticeItems(11, NULL, &nLinkId), CString());
    EXPECT_EQ(nLinkId, -1);
}
