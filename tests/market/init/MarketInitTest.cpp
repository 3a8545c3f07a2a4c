/*
 * Checks how a market init answer turns into market tables, stock-list files, run log lines and
 * hook calls. The tests assemble the packet bytes, and most copy them to the heap and pass them
 * straight to the processing function; others go through the queue and its worker, or through the
 * link handling of the page frame. The hooks write into one shared log under a lock, because the
 * worker can call them while a test reads it. The fixture resets tables, files, run log and hook
 * log before each test, so what a test finds there comes from its own answers.
 */
#include "market/MarketInitQueue.h"
#include "market/FrameLinkSink.h"
#include "market/MarketTestData.h"
#include "market/StockListFile.h"
#include "support/Waits.h"
#include "market/StockLookup.h"
#include <gtest/gtest.h>
#include <zlib.h>

using namespace markettest;

namespace {

struct HookLog
{
    std::vector<WORD> saved;       // tables handed to the stock-file hook
    std::vector<DWORD> refreshed;  // tick counts of the keyboard-wizard refreshes
    int nBuilt = 0;                // notices that tables were built
    // Guards the three members above; the hooks can run on the worker's thread.
    CRITICAL_SECTION cs;
    HookLog() { InitializeCriticalSection(&cs); }
};
HookLog& Hooks()
{
    // Created on first use and not deleted, so a worker that still runs while the process ends
    // finds a valid lock.
    static HookLog* s_pLog = new HookLog;
    return *s_pLog;
}

// Notes the table's market type. The order of the entries is the order in which the tables were
// handed over.
BOOL SaveStockFileHook(MarketTable* pTable, BOOL bCheckDate)
{
    EXPECT_TRUE(bCheckDate);
    EnterCriticalSection(&Hooks().cs);
    Hooks().saved.push_back(pTable->m_wMarketType);
    LeaveCriticalSection(&Hooks().cs);
    return TRUE;
}

void RefreshHook()
{
    EnterCriticalSection(&Hooks().cs);
    // The time is kept, not just a count, so that the gap between two answers can be measured.
    Hooks().refreshed.push_back(GetTickCount());
    LeaveCriticalSection(&Hooks().cs);
}

void BuiltHook()
{
    EnterCriticalSection(&Hooks().cs);
    Hooks().nBuilt++;
    LeaveCriticalSection(&Hooks().cs);
}

// The sub-markets divide the four entries by start and count: 0 and 1, 1 and 2, 3 and 1. A
// sub-market's entries must therefore stand together in the entry list.
std::string ShanghaiBlock(long lCrc = 0xABC)
{
    return MakeMarketBlock("上海", 0x1100, 20240105, lCrc,
                           { MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 2), MakeSub("B股", 0x1102, 3, 1) },
                           { MakeStock("上证指数", 0x1100, "1A0001", 300000), MakeStock("浦发银行", 0x1101, "600000", 1000),
                             MakeStock("白云机场", 0x1101, "600004", 1200, 77), MakeStock("B股", 0x1102, "900901") });
}

std::string ForexBlock()
{
    return MakeMarketBlock("外汇", 0x8100, 20240105, 0x55, { MakeSub("汇率", 0x8100, 0, 1, 10000) },
                           { MakeStock("欧元美元", 0x8100, "EURUSD", 10950) });
}

// A block with 60 sub-market records: implausible, so rejected.
std::string SixtySubMarketBlock()
{
    // Of the 60 sub-markets 59 state no entries and the last states one, which matches the single
    // stock. The counts agree, so the number of sub-markets is what makes the block fail.
    std::vector<SubMarketInfo> subs;
    for (int i = 0; i < 60; i++)
        subs.push_back(MakeSub("分类", (WORD)(0x1200 + (i & 0xF)), 0, i == 59 ? 1 : 0));
    return MakeMarketBlock("深圳", 0x1200, 20240105, 0x77, subs, { MakeStock("平安银行", 0x1201, "000001") });
}

// The answer as the page frame queues it: a heap copy of event and packet.
CommEventRecord* Queued(const std::string& strAnswer)
{
    // The record points into strAnswer only until the copy is made. Total and received are both
    // the full size, as for a packet that has arrived completely.
    CommEventRecord event = { 36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)strAnswer.size(),
                              (long)strAnswer.size(), (BYTE*)strAnswer.data() };
    return CopyMarketInitAnswer(event);
}

class MarketInitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FreeMarketTables();
        CreateFixedMarketTables();
        ClearRunLog();
        // Without old files on disk, a list file found after a test was written by that test.
        for (WORD wType : { 0x1100, 0x1200, 0x8100 })
            DeleteFileA(GetStockListFilePath(wType));
        EnterCriticalSection(&Hooks().cs);
        Hooks().saved.clear();
        Hooks().refreshed.clear();
        Hooks().nBuilt = 0;
        LeaveCriticalSection(&Hooks().cs);
        // Installed after the log is cleared, so nothing from the set-up is counted.
        SetMarketInitHooks({ SaveStockFileHook, RefreshHook, BuiltHook });
    }
    void TearDown() override
    {
        SetMarketInitHooks({ NULL, NULL, NULL });
        FreeMarketTables();
        for (WORD wType : { 0x1100, 0x1200, 0x8100 })
            DeleteFileA(GetStockListFilePath(wType));
        ClearRunLog();
    }

    static bool LogHas(const std::string& strLog, const char* pszText)
    {
        return strLog.find(pszText) != std::string::npos;
    }
};

} // namespace

TEST_F(MarketInitTest, AnswerBuildsValidTablesWritesFilesAndReports)
{
    std::string strAnswer = MakeInitAnswer({ ShanghaiBlock(), SixtySubMarketBlock(), ForexBlock() });
    // The result is the number of tables built: two out of three blocks.
    EXPECT_EQ(2, ProcessMarketInitAnswer(Queued(strAnswer)));

    // Blocks one and three are built; the block of 60 sub-markets is not.
    StockEntry* pEntry = FindStock("600004", 0, TEXT_SEARCH_CODE, FALSE);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(0x1101, pEntry->m_key.wMarketType);
    EXPECT_STREQ("白云机场", pEntry->GetName());
    EXPECT_EQ(1200, pEntry->m_lRefPrice);
    EXPECT_EQ(77, pEntry->m_lAvgVolume5); // the worker keeps the second value
    EXPECT_NE(nullptr, FindStock("EURUSD", 0x8100, TEXT_SEARCH_CODE, FALSE));
    EXPECT_EQ(nullptr, GetMarketTableOfType(0x1200));
    MarketTable* pShanghai = GetMarketTableOfType(0x1100);
    ASSERT_NE(nullptr, pShanghai);
    EXPECT_EQ(20240105, pShanghai->m_lDate);
    EXPECT_EQ(3, pShanghai->m_nSubMarketCount);
    EXPECT_EQ(4, pShanghai->GetStockCount());
    EXPECT_EQ(26637, pShanghai->m_lCommandIds[0]);
    EXPECT_EQ(0, pShanghai->m_subMarkets[31].wMarketType); // no "all" groups after a partial answer

    // The stock-list files: version 1000, the table block, the entries.
    std::string strFile = testsupport::ReadWholeFile((LPCSTR)GetStockListFilePath(0x1100));
    // Version 4 bytes, table block 6272, entry count 4 and four entries of 52 bytes: 6488 in all.
    ASSERT_EQ(4u + 6272 + 4 + 4 * 52, strFile.size());
    long lVersion, lCount;
    memcpy(&lVersion, strFile.data(), 4);
    // The entry count follows the table block, at 4 + 6272 = 6276.
    memcpy(&lCount, strFile.data() + 4 + 6272, 4);
    EXPECT_EQ(1000, lVersion);
    EXPECT_EQ(4, lCount);
    EXPECT_EQ(0, memcmp(strFile.data() + 4, "上海", strlen("上海")));
    EXPECT_FALSE(testsupport::ReadWholeFile((LPCSTR)GetStockListFilePath(0x8100)).empty());
    EXPECT_TRUE(testsupport::ReadWholeFile((LPCSTR)GetStockListFilePath(0x1200)).empty());
    // The hook gets the built tables in the order of the packet; the rejected 0x1200 is not among
    // them.
    EXPECT_EQ((std::vector<WORD>{ 0x1100, 0x8100 }), Hooks().saved);
    // One refresh for the whole answer, not one for each table.
    EXPECT_EQ(1u, Hooks().refreshed.size());
    EXPECT_EQ(1, Hooks().nBuilt) << "the open pages learn of the new tables";

    std::string strLog = ReadRunLog();
    // Module, file and line number are fixed parts of the expected log text and are compared
    // literally.
    EXPECT_TRUE(LogHas(strLog, "模块：Velmoran  文件：.\\DataInitThread.cpp 行：224 \r\n\t\t\t描述："
                               "收到==请求初始化包==市场个数：3 -包含市场:上海(1100)"))
        << strLog;
    // The markets keep their position in the packet, so forex is number 3 although it is the
    // second one built. "3/2" means three blocks received and two built; the check value is in
    // hex.
    EXPECT_TRUE(LogHas(strLog, "行：342 \r\n\t\t\t描述：\r\n\t\t\t    市场信息如下:"
                               "\r\n\t\t\t\t市场1:上海(1100), Date:20240105, Count:3, CRC:abc"
                               "\r\n\t\t\t\t市场3:外汇(8100), Date:20240105, Count:1, CRC:55"
                               "\r\n\t\t\t\t当前包初始化--部分(3/2)--成功!\r\n"))
        << strLog;
}

TEST_F(MarketInitTest, PushedAnswerOfValidBlocksAddsTheAllGroups)
{
    // The 1 marks the answer as pushed, which changes the wording of the log from 请求 to 主推.
    EXPECT_EQ(2, ProcessMarketInitAnswer(Queued(MakeInitAnswer({ ShanghaiBlock(), ForexBlock() }, 1))));
    std::string strLog = ReadRunLog();
    EXPECT_TRUE(LogHas(strLog, "收到==主推初始化包==市场个数：2")) << strLog;
    EXPECT_TRUE(LogHas(strLog, "行：335 ")) << strLog;
    EXPECT_TRUE(LogHas(strLog, "\r\n\t\t\t\t当前包初始化==全部==成功!\r\n")) << strLog;
    // Slot 31 is filled here because every block was valid; after the partial answer of the test
    // above it stays empty.
    EXPECT_EQ(0x1141, GetMarketTableOfType(0x1100)->m_subMarkets[31].wMarketType);

    // A second answer refreshes the table in place: the entry of a key that
    // stays keeps its object; a security no longer listed stays behind the
    // new ones and is found by no text.
    StockEntry* pBefore = FindStock("600000", 0, TEXT_SEARCH_CODE, FALSE);
    std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240108, 0xDEF,
                                           { MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 1) },
                                           { MakeStock("上证指数", 0x1100, "1A0001"), MakeStock("浦发银行", 0x1101, "600000", 999) });
    EXPECT_EQ(1, ProcessMarketInitAnswer(Queued(MakeInitAnswer({ strBlock }))));
    EXPECT_EQ(pBefore, FindStock("600000", 0, TEXT_SEARCH_CODE, FALSE));
    // Read through the pointer taken before the second answer: the price went from 1000 to 999 in
    // the same object.
    EXPECT_EQ(999, pBefore->m_lRefPrice);
    EXPECT_EQ(nullptr, FindStock("600004", 0, TEXT_SEARCH_CODE, FALSE));
    MarketTable* pShanghai = GetMarketTableOfType(0x1100);
    // Two entries are listed now, and 600004 and 900901 stay behind them, so the count is still 4.
    EXPECT_EQ(4, pShanghai->GetStockCount());
    EXPECT_EQ(20240108, pShanghai->m_lDate);
}

// Shanghai and Shenzhen in one answer: every sub-market of both tables gets
// a command id of the class's numbering (the menus list a sub-market by its
// id), Shenzhen's after Shanghai's; the "all" groups keep theirs.
TEST_F(MarketInitTest, EveryTableOfAClassInOneAnswerIsNumbered)
{
    const std::string strShenzhen =
        MakeMarketBlock("深圳", 0x1200, 20240105, 0x99, { MakeSub("深证指数", 0x1200, 0, 1), MakeSub("深证A股", 0x1201, 1, 1) },
                        { MakeStock("深证成指", 0x1200, "399001"), MakeStock("平安银行", 0x1201, "000001") });
    EXPECT_EQ(2, ProcessMarketInitAnswer(Queued(MakeInitAnswer({ ShanghaiBlock(), strShenzhen }))));
    MarketTable* pShanghai = GetMarketTableOfType(0x1100);
    MarketTable* pShenzhen = GetMarketTableOfType(0x1200);
    ASSERT_NE(nullptr, pShanghai);
    ASSERT_NE(nullptr, pShenzhen);
    EXPECT_EQ((std::vector<long>{ 26637, 26638, 26639 }),
              (std::vector<long>(pShanghai->m_lCommandIds, pShanghai->m_lCommandIds + 3)));
    // The numbering goes on without a gap: Shanghai ends at 26639 and Shenzhen starts at 26640.
    EXPECT_EQ((std::vector<long>{ 26640, 26641 }), (std::vector<long>(pShenzhen->m_lCommandIds, pShenzhen->m_lCommandIds + 2)));
    // Shenzhen has two sub-markets, so its third slot gets no id.
    EXPECT_EQ(0, pShenzhen->m_lCommandIds[2]);
    EXPECT_EQ(0x1141, pShanghai->m_subMarkets[31].wMarketType);
    EXPECT_GT(pShanghai->m_lCommandIds[31], 0) << "the all groups keep their ids";
}

TEST_F(MarketInitTest, MalformedAnswersAreDroppedAndChangeNoTable)
{
    std::string strValid = ShanghaiBlock();
    // The stock count of the block claims 100 records, 4 are there.
    std::string strOverclaim = strValid;
    long lClaim = 100;
    // The count stands behind the 32-byte head of the block and its three sub-market records of 80
    // bytes, at 32 + 240 = 272.
    memcpy(&strOverclaim[32 + 3 * 80], &lClaim, 4);
    // The third argument of MakeInitAnswer replaces the true number of blocks; 0xFFFF is -1 when
    // read as a signed short. The cut block ends at byte 100, inside its first sub-market record,
    // which runs from 32 to 112.
    const struct
    {
        const char* pszWhat;
        std::string strAnswer;
        const char* pszLogged; // NULL: nothing logged
    } cases[] = {
        { "no blocks", MakeInitAnswer({ strValid }, 0, 0), "描述：非法初始化包" },
        { "negative block count", MakeInitAnswer({ strValid }, 0, 0xFFFF), "描述：非法初始化包" },
        { "more blocks stated than sent", MakeInitAnswer({ strValid }, 0, 3), "非法初始化包：市场个数3" },
        { "stock count over-claims", MakeInitAnswer({ strOverclaim }), "非法初始化包：市场个数1" },
        { "block cut in its sub-markets", MakeInitAnswer({ strValid.substr(0, 100) }), "非法初始化包：市场个数1" },
        { "header only", MakePacketHead(PACKET_MARKET_INIT, 1), NULL },
        { "no blocks in a bare header", MakeInitAnswer({}, 0, 0), NULL },
    };
    for (const auto& c : cases)
    {
        ClearRunLog();
        // The packet copy has exactly the answer's length.
        EXPECT_EQ(-1, ProcessMarketInitAnswer(Queued(c.strAnswer))) << c.pszWhat;
        std::string strLog = ReadRunLog();
        if (c.pszLogged != NULL)
        {
            EXPECT_TRUE(LogHas(strLog, c.pszLogged)) << c.pszWhat << "\n" << strLog;
            EXPECT_TRUE(LogHas(strLog, "行：200 ") == (strstr(c.pszLogged, "：市场个数") == NULL)) << c.pszWhat;
        }
        else
        {
            EXPECT_TRUE(strLog.empty()) << c.pszWhat;
        }
        EXPECT_EQ(nullptr, GetMarketTableOfType(0x1100)) << c.pszWhat;
    }
    EXPECT_EQ(0, Hooks().nBuilt) << "no table, no notice";
    EXPECT_TRUE(Hooks().refreshed.empty());
}

TEST_F(MarketInitTest, QueuedAnswersAreHandledOneSecondApartInOrder)
{
    // Forex goes in first, so the saved order 0x8100, 0x1100 shows that the answers are taken in
    // the order they were queued.
    QueueMarketInitPacket(Queued(MakeInitAnswer({ ForexBlock() })));
    QueueMarketInitPacket(Queued(MakeInitAnswer({ ShanghaiBlock() })));
    EXPECT_TRUE(testsupport::WaitFor([] {
        EnterCriticalSection(&Hooks().cs);
        const size_t nDone = Hooks().refreshed.size();
        LeaveCriticalSection(&Hooks().cs);
        return nDone >= 2;
    }, "both answers handled"));
    // Copies both lists under the lock, so the checks below work on values the worker cannot
    // change.
    EnterCriticalSection(&Hooks().cs);
    std::vector<WORD> saved = Hooks().saved;
    std::vector<DWORD> refreshed = Hooks().refreshed;
    LeaveCriticalSection(&Hooks().cs);
    ASSERT_EQ(2u, refreshed.size());
    EXPECT_EQ((std::vector<WORD>{ 0x8100, 0x1100 }), saved);
    // The unsigned difference stays right even if the tick count wraps between the two.
    DWORD dwGap = refreshed[1] - refreshed[0];
    // The bounds leave room around one second for timer steps and a busy machine.
    EXPECT_GE(dwGap, 900u);
    EXPECT_LE(dwGap, 1900u);
    EXPECT_EQ(0, GetQueuedMarketInitCount());
    EXPECT_NE(nullptr, FindStock("600000", 0x1100, TEXT_SEARCH_CODE, FALSE));
}

namespace {

std::string CompressedAnswer(const std::string& strInner)
{
    // compressBound gives the largest size the result can need. compress then sets nPacked to the
    // size used, and the resize drops the rest.
    uLongf nPacked = compressBound((uLong)strInner.size());
    std::string strPacked(nPacked, '\0');
    compress((Bytef*)&strPacked[0], &nPacked, (const Bytef*)strInner.data(), (uLong)strInner.size());
    strPacked.resize(nPacked);
    // The head carries both sizes, packed first and unpacked second.
    CompressedHead head = { PACKET_COMPRESSED, 0, (long)strPacked.size(), (long)strInner.size() };
    std::string strBytes((const char*)&head, sizeof(head));
    return strBytes + strPacked;
}

std::string CompositeOf(const std::vector<std::string>& parts)
{
    std::string strBytes = MakePacketHead(PACKET_COMPOSITE, (short)parts.size());
    // Brings the head to the offset where the table of lengths begins.
    strBytes.resize(COMPOSITE_LENGTHS_OFFSET);
    for (const std::string& strPart : parts)
    {
        // Each length is a short, so a part must not exceed 32767 bytes. The big answers below fit
        // because their zeros compress to very little.
        short n = (short)strPart.size();
        strBytes.append((const char*)&n, 2);
    }
    for (const std::string& strPart : parts)
        strBytes += strPart;
    return strBytes;
}

// A received packet handed to the page frame's link handling.
void Receive(CFrameLinkSink& sink, const std::string& strPacket)
{
    // The buffer ends with this call, so whatever the sink queues has to be a copy.
    std::vector<BYTE> buffer(strPacket.begin(), strPacket.end());
    CommEventRecord record = { 36, 0, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)buffer.size(),
                               (long)buffer.size(), buffer.data() };
    sink.OnMarketLinkEvent(0, &record);
}

} // namespace

// Stays the last test: the worker goes on taking the queued answers, one a
// second, after it.
TEST_F(MarketInitTest, AServerCannotMakeTheQueueHoldMoreThanItsLimits)
{
    CFrameLinkSink sink;
    ClearRunLog();
    // Answers of one market: only the newest waits.
    int nBefore = GetQueuedMarketInitCount();
    for (int i = 0; i < 5; i++)
        Receive(sink, MakeInitAnswer({ ForexBlock() }));
    // An upper bound, not an exact count, because the worker may take an answer in between.
    EXPECT_LE(GetQueuedMarketInitCount(), nBefore + 1);

    // Composites of compressed answers of 1.5 MiB each (malformed, so they
    // name no market): 60 of them would hold 90 MiB.
    std::string strBig = MakeInitAnswer({ MakeMarketBlock("坏", 0x1100, 20240105, 0, {}, {}, 0xFFFF) });
    // The zeros fill the answer up to 1.5 MiB unpacked, while each packed part stays small.
    strBig.resize(1536 * 1024, '\0');
    const std::vector<std::string> parts(30, CompressedAnswer(strBig));
    Receive(sink, CompositeOf(parts));
    Receive(sink, CompositeOf(parts));
    // 42 answers of 1.5 MiB are 63 MiB, well below the 90 MiB that were sent.
    EXPECT_LE(GetQueuedMarketInitCount(), 42);
    EXPECT_LE(GetQueuedMarketInitBytes(), (long long)MAX_QUEUED_MARKET_INIT_BYTES);

    // Many small answers: the count is bounded too.
    const std::string strSmall = MakeInitAnswer({ MakeMarketBlock("坏", 0x1100, 20240105, 0, {}, {}, 0xFFFF) });
    // 300 small answers need little memory, so here the limit on their number has to hold, not the
    // one on bytes.
    Receive(sink, CompositeOf(std::vector<std::string>(300, strSmall)));
    EXPECT_LE(GetQueuedMarketInitCount(), (int)MAX_QUEUED_MARKET_INIT_ANSWERS);
    // The run log counts what was dropped.
    EXPECT_TRUE(LogHas(ReadRunLog(), "丢弃市场初始化包")) << ReadRunLog();
}
