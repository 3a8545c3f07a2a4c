// The request road's small records and builders: the request descriptor,
// the byte buffer with and without the program's allocator, the watched
// stocks' requests, the index strip's requests, the futures and market
// menus, the
// transfer share of data events, the market texts marked stale by a pushed
// file and the price-alarm list's share of the fan-out.
#include <gtest/gtest.h>
#include "market/MarketTestData.h"
#include "base/CommEventRecord.h"
#include "base/IniFile.h"
#include "base/MemHookPointers.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "fw/CmdUI.h"
#include "fw/File.h"
#include "fw/Menu.h"
#include "market/MarketTables.h"
#include "market/MarketTexts.h"
#include "market/PacketHead.h"
#include "market/StockLookup.h"
#include "pages/ByteBuffer.h"
#include "pages/KqChildFrame.h"
#include "pages/MarketMenus.h"
#include "pages/RequestDesc.h"
#include "pages/RequestRoad.h"
#include "pages/StockListRequest.h"
#include "pages/TrayCommState.h"
#include "pages/WatchedStockRequests.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The key starts zeroed, so a code shorter than six characters ends in zero bytes and keys compare
// equal byte by byte. At most six characters are copied, and a six-character code gets no
// terminator.
StockKey Key(WORD wType, LPCSTR lpszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    memcpy(key.szCode, lpszCode, strlen(lpszCode) < 6 ? strlen(lpszCode) : 6);
    return key;
}

// Shanghai with 600000 and 600001, once per run.
void AddShanghai()
{
    // The Shanghai table stays in place when a test ends: TearDown does not remove it. The flag
    // lets several tests ask for it, in any order, while it is built once.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    // The sub-market and both stocks carry type 0x1101, the same type the tests put in their keys,
    // so lookups by key can find them.
    std::vector<SubMarketInfo> subs = { markettest::MakeSub("A股", 0x1101, 0, 2) };
    std::vector<MarketStockRecord> stocks = { markettest::MakeStock("甲", 0x1101, "600000", 1000),
                                              markettest::MakeStock("乙", 0x1101, "600001", 1000) };
    std::string strBlock = markettest::MakeMarketBlock("上海", 0x1100, 20261211, 1, subs, stocks);
    MarketTable* pTable = NULL;
    BuildMarketTable(strBlock.data(), (int)strBlock.size(), 2, &pTable, NULL, NULL, FALSE);
}

WORD TypeOf(const void* p)
{
    // Copying two bytes reads the type without asking for an aligned address. The order is the
    // machine's own: on Windows the bytes 03 0A give 0x0A03.
    WORD w;
    memcpy(&w, p, 2);
    return w;
}

short CountOf(const void* p)
{
    return StockListRequestCount((const BYTE*)p);
}

// A window that answers the watched-stocks question with its keys.
class WatchingWnd : public CWnd
{
public:
    std::vector<StockKey> m_keys;
    LRESULT m_lActive = 0;    // the answer to "Compile Data" 5
    int m_nAnswers = 0;       // "PIM Comm Data" received
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "w", WS_POPUP, CRect(0, 0, 4, 4), NULL, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData && wParam == WATCHED_STOCKS_CODE)
        {
            // lParam is the asker's own array, so the keys must be added before this call returns;
            // the window keeps no pointer to it.
            CWordArray* pWords = (CWordArray*)lParam;
            for (const StockKey& key : m_keys)
            {
                // Each 8-byte key travels as four words. Type 0x1101 with code "600001" becomes
                // 0x1101, 0x3036, 0x3030, 0x3130, since the low byte of each word holds the
                // earlier character.
                WORD words[4];
                memcpy(words, &key, 8);
                for (WORD w : words)
                    pWords->Add(w);
            }
            return 1;
        }
        if (message == g_nMsgCompileData && wParam == 5)
            return m_lActive;
        // An id that is still 0 would equal WM_NULL, so the second condition keeps such messages
        // from being counted as answers.
        if (message == g_nMsgCommData && g_nMsgCommData != 0)
        {
            m_nAnswers++;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A data event of the packet on a link: complete unless told otherwise.
CommEventRecord DataEvent(BYTE* pPacket, long lLength, long lLink, long lState = COMM_DATA_COMPLETE)
{
    // Fields not set below stay zero. The record only points at the packet, so the caller's buffer
    // must outlive each use of the record.
    CommEventRecord record = {};
    record.lSize = sizeof(record);
    record.lLink = lLink;
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = lState;
    // Total and received start equal, which describes a whole packet; a test of a partial transfer
    // lowers lReceived afterwards.
    record.lTotal = record.lReceived = lLength;
    record.pPacket = pPacket;
    return record;
}

int s_nHookAllocs = 0;
int s_nHookFrees = 0;
void* CountingAlloc(INT_PTR n, int)
{
    s_nHookAllocs++;
    // Memory from here comes from the C heap and must go back through CountingFree, which counts
    // the release and calls free.
    return calloc(1, (size_t)n);
}
void CountingFree(void* p, int)
{
    s_nHookFrees++;
    free(p);
}

// The hooks and window pointers are program-wide and point at objects local to a test. TearDown
// clears them even after a failed ASSERT, so the next test does not reach a window that has gone.
// The compare list is emptied too, as a leftover stock would raise the next strip's count.
class RoadRecords : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterProgramMessages(); }
    void TearDown() override
    {
        g_nUseSeveralServers = 0;
        g_pfnIndexStripStocks = NULL;
        g_pAlarmListWnd = g_pNewsTickerWnd = NULL;
        AHCompareStockList().RemoveAll();
    }
};

// The strip hook is a plain function pointer and cannot capture a test's local array, so the array
// reaches StripStocks through this static. NULL stands for a strip that adds nothing.
CPtrArray* s_pStripStocks = NULL;
void StripStocks(CPtrArray& stocks)
{
    if (s_pStripStocks != NULL)
        stocks.Append(*s_pStripStocks);
}

} // namespace

TEST_F(RoadRecords, ClearingADescriptorKeepsOnlyItsSerial)
{
    RequestDesc desc;
    // Filling with 0xAB first makes the zeros checked below the work of Clear, not of memory that
    // happened to be zero.
    memset(&desc, 0xAB, sizeof(desc));
    desc.head.cRequestIndex = 17;
    desc.Clear();
    EXPECT_EQ(17, desc.head.cRequestIndex);
    EXPECT_EQ(0, desc.head.wType);
    EXPECT_EQ(0, desc.head.cRouting);
    EXPECT_EQ(0, desc.head.nCount);
    EXPECT_TRUE(desc.pData == NULL && desc.pKeys == NULL);
}

TEST_F(RoadRecords, AByteBufferGrowsClearsInPlaceAndUsesTheProgramsAllocatorWhenInstalled)
{
    // The same steps run twice, without hooks and then with the counting pair, so both ways of
    // getting memory must give the same contents.
    for (bool bHooks : { false, true })
    {
        SCOPED_TRACE(bHooks ? "allocator" : "heap");
        s_nHookAllocs = s_nHookFrees = 0;
        if (bHooks)
            SetMemoryHooks(CountingAlloc, CountingFree);
        {
            // The inner block ends the buffer's life while the hooks are still installed. Its
            // memory is thus released through CountingFree; removing the hooks first would leave
            // the counts unequal.
            ByteBuffer buffer;
            EXPECT_FALSE(buffer.IsValid());
            // A NULL source and a zero length each add nothing, so the buffer still counts as not
            // valid after both calls.
            buffer.Append(NULL, 4);
            buffer.Append("abc", 0);
            EXPECT_FALSE(buffer.IsValid());
            buffer.Append("abc", 3);
            buffer.Append("de", 2);
            ASSERT_EQ(5, buffer.m_nSize);
            EXPECT_EQ(0, memcmp(buffer.m_pData, "abcde", 5));
            // Appending its own bytes works too.
            buffer.Append(buffer.m_pData, 2);
            // The source lies inside the block that has to grow, so it must still be readable when
            // copied: five bytes plus the first two give "abcdeab", seven in all.
            EXPECT_EQ(0, memcmp(buffer.m_pData, "abcdeab", 7));
            void* pBefore = buffer.m_pData;
            // The size is already 7, so the block keeps its address, yet its bytes are zeroed.
            // SetSize therefore must not be used to keep contents.
            buffer.SetSize(7);
            EXPECT_EQ(pBefore, buffer.m_pData);
            EXPECT_EQ(std::string(7, '\0'), std::string((const char*)buffer.m_pData, 7));
            buffer.SetSize(0);
            EXPECT_FALSE(buffer.IsValid());
            buffer.SetSize(9);
            EXPECT_TRUE(buffer.IsValid());
        }
        if (bHooks)
        {
            SetMemoryHooks(NULL, NULL);
            // Without this check the equality below would also pass at 0 and 0, with the hooks
            // never called.
            EXPECT_GT(s_nHookAllocs, 0);
            EXPECT_EQ(s_nHookAllocs, s_nHookFrees);
        }
    }
}

TEST_F(RoadRecords, WatchedStocksGiveARealtimeRequestPerKindAndAQuoteCopyWhereStocksAre)
{
    AddShanghai();
    WatchingWnd alarms, ticker;
    ASSERT_TRUE(alarms.Make());
    ASSERT_TRUE(ticker.Make());
    alarms.m_keys = { Key(0x1101, "600001"), Key(0x1101, "999999") };   // the second is unknown
    ticker.m_keys = { Key(0x1101, "600000") };
    g_pAlarmListWnd = &alarms;
    g_pNewsTickerWnd = &ticker;
    CPtrArray packets;
    CDWordArray lengths;
    // The result is 0 even though seven packets are built, so the number of requests is read from
    // the array.
    EXPECT_EQ(0, BuildWatchedStockRequests(packets, lengths));
    // One server: kind 1 names both known stocks (alarm list first), the
    // other kinds name none and get no quote copy.
    ASSERT_EQ(7, packets.GetSize());
    EXPECT_EQ(0x0A03, TypeOf(packets[0]));
    // The kind sits above the two lowest bits of byte 3: kind 1 gives 4 and kind 6 gives 24.
    // Packets 0 and 1 both belong to kind 1, and packets 2 to 6 to the kind equal to their index.
    EXPECT_EQ(1 << 2, ((const BYTE*)packets[0])[3]);
    EXPECT_EQ(2, CountOf(packets[0]));
    // The length is 20 bytes before the keys, two keys of 8 and 8 more bytes, 44 in all. The
    // unknown code 999999 takes no room.
    EXPECT_EQ(20u + 2 * 8 + 8, lengths[0]);
    // The bytes 01 11 are type 0x1101, low byte first. The literal is split because a hex escape
    // would otherwise swallow the digits of the code.
    EXPECT_EQ(0, memcmp((const BYTE*)packets[0] + 20, "\x01\x11" "600001", 8));
    EXPECT_EQ(0, memcmp((const BYTE*)packets[0] + 28, "\x01\x11" "600000", 8));
    EXPECT_EQ(0x0201, TypeOf(packets[1]));
    // The quote copy differs from the realtime request in its type word alone, so the comparison
    // starts at offset 2 and covers the remaining 42 bytes.
    EXPECT_EQ(0, memcmp((const BYTE*)packets[0] + 2, (const BYTE*)packets[1] + 2, lengths[0] - 2));
    for (int i = 2; i < 7; i++)
    {
        EXPECT_EQ(0x0A03, TypeOf(packets[i]));
        EXPECT_EQ(0, CountOf(packets[i]));
        EXPECT_EQ((i) << 2, ((const BYTE*)packets[i])[3]);
    }
    FreeRequestPackets(packets);
    alarms.DestroyWindow();
    ticker.DestroyWindow();
}

TEST_F(RoadRecords, TheIndexStripAsksOncePerServerInUseAndLeavesOutEmptyKinds)
{
    AddShanghai();
    CPtrArray packets;
    CDWordArray lengths;
    // No status bar, or a strip that shows nothing: no request.
    EXPECT_EQ(0, BuildInitRequests(packets, lengths));
    CPtrArray strip;
    // From here StripStocks appends this local array, which is still empty: an installed hook
    // without stocks gives no request either.
    s_pStripStocks = &strip;
    g_pfnIndexStripStocks = &StripStocks;
    EXPECT_EQ(0, BuildInitRequests(packets, lengths));
    StockKey key = Key(0x1101, "600000");
    strip.Add(FindStockByKey(&key, FALSE));
    ASSERT_TRUE(strip[0] != NULL);
    key = Key(0x1101, "600001");
    // The second stock comes from the compare list and not from the strip, so the count of 2 below
    // shows that both sources go into one request.
    AHCompareStockList().Add(FindStockByKey(&key, FALSE));
    ASSERT_EQ(1, BuildInitRequests(packets, lengths));
    EXPECT_EQ(0x0A02, TypeOf(packets[0]));
    EXPECT_EQ(1 << 2, ((const BYTE*)packets[0])[3]);
    EXPECT_EQ(2, CountOf(packets[0]));
    FreeRequestPackets(packets);
    // FreeRequestPackets is not given the lengths, so they are emptied separately to keep both
    // arrays in step, index for index.
    lengths.RemoveAll();
    // Several servers: Shanghai belongs to kind 1 only; kinds without stocks give nothing.
    g_nUseSeveralServers = 1;
    EXPECT_EQ(1, BuildInitRequests(packets, lengths));
    FreeRequestPackets(packets);
    // TearDown does not reset this pointer, and the array it points at ends with the test.
    s_pStripStocks = NULL;
}

TEST_F(RoadRecords, TheFuturesMenuShowsTheServersSubMarketsOrSaysItHasNone)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, FUTURES_MENU_COMMAND, "期货");
    CCmdUI item;
    item.m_nID = FUTURES_MENU_COMMAND;
    item.m_pMenu = &menu;
    item.m_nIndex = 0;
    auto texts = [&] {
        std::vector<std::string> out;
        for (UINT i = 0; i < menu.GetMenuItemCount(); i++)
        {
            CString str;
            menu.GetMenuString(i, str, MF_BYPOSITION);
            // A separator has no text, so it is noted as "-" to keep its place visible in the
            // expected lists.
            out.push_back(str.IsEmpty() ? std::string("-") : std::string((LPCSTR)str));
        }
        return out;
    };
    // The first check needs a program without the futures table, whatever ran before.
    RemoveMarketTable(0x4000);
    // Without the futures table the menu stays as it is.
    EXPECT_EQ(0, BuildFuturesMenu(&item));
    EXPECT_EQ((std::vector<std::string>{ "期货" }), texts());

    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = 0x4000;
    strcpy(pTable->m_szName, "模拟期货");
    pTable->m_nSubMarketCount = 0;
    // From here the table is reached through the program's list as well. The test goes on changing
    // it through pTable and ends it with RemoveMarketTable, not with delete.
    ASSERT_EQ(1, AddMarketTable(pTable));
    EXPECT_EQ(1, BuildFuturesMenu(&item));
    EXPECT_EQ((std::vector<std::string>{ "服务端不支持期货数据源", "期货" }), texts());

    // Three sub-markets, the second without a name: the third gets an item.
    pTable->m_nSubMarketCount = 3;
    // Index 0 gets no item either, although it has a name: the expected list below holds only the
    // text of index 2.
    strcpy(pTable->m_szSubMarketNames[0], "全部");
    pTable->m_szSubMarketNames[1][0] = '\0';
    strcpy(pTable->m_szSubMarketNames[2], "商品");
    pTable->m_lCommandIds[2] = 27777;
    // An update moves m_nIndex on, so it is set back to the position of the first item before the
    // next call.
    item.m_nIndex = 0;
    EXPECT_EQ(1, BuildFuturesMenu(&item));
    EXPECT_EQ((std::vector<std::string>{ "商品", "-", "模拟期货", "-", "期货" }), texts());
    EXPECT_EQ(27777u, menu.GetMenuItemID(0));
    EXPECT_EQ((UINT)FUTURES_MARKET_COMMAND, menu.GetMenuItemID(2));
    // Four items now stand before the old one, at positions 0 to 3. The index rests on the last of
    // them, so a menu loop that adds one goes on at 期货, and m_nIndexMax covers the grown menu.
    EXPECT_EQ(3u, item.m_nIndex);
    EXPECT_EQ(5u, item.m_nIndexMax);
    // A second update replaces its items instead of adding more.
    EXPECT_EQ(1, BuildFuturesMenu(&item));
    // This call began with m_nIndex at 3, as the previous one left it, and the menu still ends
    // with five items.
    EXPECT_EQ(5u, menu.GetMenuItemCount());
    RemoveMarketTable(0x4000);
}

TEST_F(RoadRecords, ADataEventShowsItsShareAsTheTransferLevel)
{
    CKqChildFrame frame;
    ResetTrayCommState();
    BYTE packet[64] = {};
    WORD wType = 0x0201;
    memcpy(packet, &wType, 2);
    CommEventRecord record = DataEvent(packet, 4000, 0x7171, 1);   // still arriving
    // 1000 of 4000 bytes have arrived, which gives the level 0.25.
    record.lReceived = 1000;
    frame.OnMarketLinkEvent(0, &record);
    EXPECT_FLOAT_EQ(0.25f, GetTrayCommLevel());
    // Outside the answer types, or without a total: nothing.
    wType = 0x00FF;
    memcpy(packet, &wType, 2);
    // This share would be 0.75, so a level that stays at 0.25 shows the event was left out because
    // of its type.
    record.lReceived = 3000;
    frame.OnMarketLinkEvent(0, &record);
    EXPECT_FLOAT_EQ(0.25f, GetTrayCommLevel());
    ResetTrayCommState();
}

TEST_F(RoadRecords, APushedFileOfMarketTextsIsReadAgainAtItsNextUse)
{
    const CString strSetting = GetSysPath(SYSPATH_SETTING);
    CFile file;
    ASSERT_TRUE(file.Open(strSetting + "NegativeIndex.ini", CFile::modeCreate | CFile::modeWrite));
    // Market 1100 names its file, while 1200 leaves the name empty and is matched further down by
    // its own number. The write leaves out the literal's closing zero byte.
    const char szIndex[] = "[SHOWVALUE]\r\n1100=sh.ini\r\n1200=\r\n";
    file.Write(szIndex, sizeof(szIndex) - 1);
    file.Close();
    ASSERT_TRUE(file.Open(strSetting + "sh.ini", CFile::modeCreate | CFile::modeWrite));
    const char szTexts[] = "[INFO]\r\n600000=10051=甲\r\n";
    file.Write(szTexts, sizeof(szTexts) - 1);
    file.Close();
    LoadMarketTextList();
    LoadMarketTexts(0x1100, TRUE);
    LoadMarketTexts(0x1200, TRUE);
    // The state is "0" once the texts are loaded and turns to "1" when a new file arrives, which
    // asks for another read.
    EXPECT_EQ("0", std::string(GetMarketTextState("1100")));

    CKqChildFrame frame;
    // The buffer is zeroed, so the file name copied to offset 224 is followed by zeros.
    std::vector<BYTE> answer(420 + 4, 0);
    WORD wType = 0x0505;
    memcpy(answer.data(), &wType, 2);
    strcpy((char*)answer.data() + 224, "sh.ini");
    CommEventRecord record = DataEvent(answer.data(), (long)answer.size(), 0x7272);
    frame.OnMarketLinkEvent(0, &record);
    EXPECT_EQ("1", std::string(GetMarketTextState("1100")));
    // A name without ".ini" marks the market whose file is name + ".ini".
    EXPECT_EQ(1, MarkMarketTextFileReceived("1200"));
    EXPECT_EQ("1", std::string(GetMarketTextState("1200")));
    EXPECT_EQ(0, MarkMarketTextFileReceived("other.ini"));
    FreeMarketTexts();
}

TEST_F(RoadRecords, ThePriceAlarmListGetsAnswersOnlyWhileItIsActive)
{
    WatchingWnd alarms;
    ASSERT_TRUE(alarms.Make());
    g_pAlarmListWnd = &alarms;
    CKqChildFrame frame;
    BYTE packet[28] = {};
    WORD wType = 0x0201;
    memcpy(packet, &wType, 2);
    CommEventRecord record = DataEvent(packet, sizeof(packet), 0x7373);
    frame.OnMarketLinkEvent(0, &record);
    EXPECT_EQ(0, alarms.m_nAnswers);
    // The same record is sent again and only the window's answer has changed, so the frame must
    // ask at each event and not remember an earlier answer.
    alarms.m_lActive = 1;
    frame.OnMarketLinkEvent(0, &record);
    EXPECT_EQ(1, alarms.m_nAnswers);
    alarms.DestroyWindow();
}

TEST_F(RoadRecords, TheMarketMenuListsTheSubMarketsWithStocksByClassAfterItsFixedItems)
{
    AddShanghai();
    RemoveMarketTable(0x4000);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The first three items are the fixed ones that must stay; the fourth stands for what an
    // earlier update left and must go.
    for (const char* lpszText : { "甲", "乙", "丙", "旧" })
        menu.AppendMenu(MF_STRING, 100, lpszText);
    CCmdUI item;
    item.m_nID = MARKET_MENU_COMMAND;
    item.m_pMenu = &menu;
    item.m_nIndex = 0;
    BuildMarketMenus(&item);
    std::vector<std::string> texts;
    for (UINT i = 0; i < menu.GetMenuItemCount(); i++)
    {
        CString str;
        menu.GetMenuString(i, str, MF_BYPOSITION);
        texts.push_back((LPCSTR)str);
    }
    ASSERT_GE(texts.size(), 8u);
    // The empty fourth text is the separator that ends the fixed part; the sub-markets follow it.
    EXPECT_EQ((std::vector<std::string>{ "甲", "乙", "丙", "" }), std::vector<std::string>(texts.begin(), texts.begin() + 4));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "A股"), texts.end());
    EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), "旧"));
    // Hong Kong, futures, foreign exchange and overseas have no tables here.
    EXPECT_EQ(4, std::count(texts.begin(), texts.end(), "无"));
    // A menu loop runs up to m_nIndexMax, so it has to match the new number of items or the loop
    // would miss some or run past the end.
    EXPECT_EQ(menu.GetMenuItemCount(), item.m_nIndexMax);
    // The next update replaces what this one added.
    BuildMarketMenus(&item);
    EXPECT_EQ(texts.size(), (size_t)menu.GetMenuItemCount());
}
