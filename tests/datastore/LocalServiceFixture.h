// A market of three securities with its history base, a window that
// records the "PIM Comm Data" events it receives, and a local link handle on
// it: the fixture of the local request service and local link tests.
#pragma once
#include "base/AddressField.h"
#include "datastore/LocalLink.h"
#include "datastore/DataFiles.h"
#include "datastore/DataTestFolder.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/KqDisk.h"
#include "base/RegisteredMessages.h"
#include "base/CommEventRecord.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/ServerConfigBlock.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace localtest {

// Lets a test hand stores and requests to the local link and read back what the link reports.
// Store and Serve wrap the bytes for SendData; reports come as window messages to RecorderProc,
// which copies them into g_events, and Answers picks the complete ones from that list. The list is
// global because the window procedure has no test object to write to, so SetUp empties it. SetUp
// connects the link last, and TearDown disconnects it first.
typedef std::vector<BYTE> Bytes;

// The low bits are zero, so a sub-market number can be ORed in: MARKET | 1 is 0x1B31.
constexpr WORD MARKET = 0x1B30;

struct Event
{
    // A plain copy whose pPacket still points at the sender's bytes; tests read packet instead.
    CommEventRecord record;
    Bytes packet;
};

inline std::vector<Event> g_events;

inline LRESULT CALLBACK RecorderProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgCommData && lParam != 0)
    {
        const CommEventRecord* p = (const CommEventRecord*)lParam;
        Event e;
        e.record = *p;
        if (p->pPacket != NULL && p->lTotal > 0)
            e.packet.assign(p->pPacket, p->pPacket + p->lTotal);
        g_events.push_back(e);
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Grows the buffer when the value does not fit and zero-fills the gap; memcpy allows unaligned
// offsets.
template <class T> void Put(Bytes& b, size_t nOffset, T v)
{
    if (b.size() < nOffset + sizeof(T))
        b.resize(nOffset + sizeof(T));
    memcpy(&b[nOffset], &v, sizeof(T));
}
template <class T> T Get(const Bytes& b, size_t nOffset)
{
    // A value that does not lie wholly inside the buffer reads as zero.
    T v{};
    if (nOffset + sizeof(T) <= b.size())
        memcpy(&v, &b[nOffset], sizeof(T));
    return v;
}

// A packet: type, serial 7, requester 0x12345678, header key, count (when
// the packet reaches it).
inline Bytes Packet(WORD wType, const StockKey& key, short nCount, size_t nLength)
{
    // The result has at least 16 bytes, since the fields up to the key are written whatever
    // nLength says.
    Bytes b(nLength, 0);
    Put<WORD>(b, 0, wType);
    Put<BYTE>(b, 2, 7);
    Put<long>(b, 4, 0x12345678);
    Put<StockKey>(b, 8, key);
    if (nLength >= 18)
        Put<short>(b, 16, nCount);
    return b;
}

// Byte i is nSeed + 7 * i cut to a byte: seed 250 gives 250, 1, 8. Shifted bytes therefore show up
// in a comparison.
inline Bytes Pattern(size_t n, int nSeed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (BYTE)(nSeed + i * 7);
    return b;
}

inline void Append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// A market table of MARKET with its history base, a recording window and a
// local link handle on it.
class LocalServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data paths are set up first, so that the folder's root stays.
        InitDataPaths();
        m_pFolder.reset(new DataTestFolder);
        g_events.clear();
        for (int i = 0; i < 3; i++)
        {
            char szCode[8];
            sprintf(szCode, "60000%d", i);
            m_keys.push_back(MakeKey(MARKET | 1, szCode));
        }
        BuildTable(m_keys);

        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "LocalServiceRecorder";
        // From the second test of a run on, the class exists and this call fails without harm; the
        // window uses the first registration.
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("LocalServiceRecorder", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        ASSERT_TRUE(m_hWnd != NULL);

        ServerConfigBlock block = {};
        SetBlockNotifyWindow(block, m_hWnd);
        // Connect delivers the handle through this address; nothing else here sets m_lHandle.
        SetBlockHandleAddress(block, &m_lHandle);
        ASSERT_EQ(m_link.Connect(&block), 1);
        ASSERT_NE(m_lHandle, 0);
    }
    void TearDown() override
    {
        m_link.Disconnect(m_lHandle);
        DestroyWindow(m_hWnd);
        CString strPath = CHisDataBaseFile::GetPathOfMarket(MARKET);
        // The history files are closed before the delete, because Windows normally refuses to
        // delete an open file.
        CloseHisDataBaseFiles();
        DeleteFileA(strPath);
        RemoveMarketTable(MARKET);
        m_pFolder.reset();
    }

    // Lays out the block in the order the parser is given it: head, one sub-market, a long count,
    // then one record per key. All counts come from keys.size() and have to agree.
    void BuildTable(const std::vector<StockKey>& keys)
    {
        std::string bytes;
        auto append = [&bytes](const void* p, size_t n) { bytes.append((const char*)p, n); };
        MarketBlockHead head = {};
        strcpy(head.szName, "LOCAL");
        head.wMarketType = MARKET;
        head.nSubMarketCount = 1;
        head.lDate = 20240115;
        append(&head, sizeof(head));
        SubMarketInfo sub = {};
        strcpy(sub.szName, "A");
        sub.wMarketType = (WORD)(MARKET | 1);
        sub.nStockCount = (short)keys.size();
        sub.nPriceUnit = 1000;
        sub.nTotalMinutes = 240;
        // Minutes of the day, 9:30 to 11:30 and 13:00 to 15:00; the two spans of 120 make up
        // nTotalMinutes.
        sub.periods[0] = {570, 690};
        sub.periods[1] = {780, 900};
        append(&sub, sizeof(sub));
        long lCount = (long)keys.size();
        append(&lCount, sizeof(lCount));
        for (size_t i = 0; i < keys.size(); i++)
        {
            MarketStockRecord r = {};
            sprintf(r.szName, "S%d", (int)i);
            r.key = keys[i];
            append(&r, sizeof(r));
        }
        MarketTable* pTable = NULL;
        ASSERT_EQ(BuildMarketTable(bytes.data(), (int)bytes.size(), (int)keys.size(), &pTable, NULL, NULL, TRUE), 1);
        ASSERT_EQ(SaveMarketStockFile(pTable, TRUE), 1);
    }

    // The wrapper carries only the address of the bytes, so answer must live until SendData
    // returns; a temporary argument does.
    int Store(const Bytes& answer)
    {
        LocalStoreWrapper w = {};
        w.wType = PACKET_LOCAL_STORE;
        w.lLength = (long)answer.size();
        w.lLengthAgain = (long)answer.size();
        w.dwAddress = AddressToField32(answer.data());
        return m_link.SendData(m_lHandle, &w, 4);
    }
    int Serve(const Bytes& request, long lMode = 1)
    {
        LocalRequestWrapper w = {};
        w.wType = PACKET_LOCAL_REQUEST;
        w.lLength = (long)request.size();
        w.dwAddress = AddressToField32(request.data());
        w.lServiceMode = lMode;
        return m_link.SendData(m_lHandle, &w, 4);
    }
    // The complete answers received so far.
    std::vector<Bytes> Answers() const
    {
        // Keeps the order of arrival and covers the whole test, as the list is emptied only in
        // SetUp.
        std::vector<Bytes> out;
        for (const Event& e : g_events)
            if (e.record.lValue == COMM_DATA_COMPLETE)
                out.push_back(e.packet);
        return out;
    }

    std::unique_ptr<DataTestFolder> m_pFolder;
    std::vector<StockKey> m_keys;
    HWND m_hWnd = NULL;
    CLocalLink m_link;
    long m_lHandle = 0;
};

// 144 bytes: the 8 of the key, then 136 of pattern.
inline Bytes RealTimeEntry(const StockKey& key, int nSeed)
{
    Bytes e(8);
    memcpy(e.data(), &key, 8);
    Append(e, Pattern(24 + 112, nSeed));
    return e;
}

} // namespace localtest

using namespace localtest;
