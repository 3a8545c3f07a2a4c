/*
 * Checks building market tables from server blocks, saving and loading them as stock list files,
 * looking stocks up while another thread rebuilds, and removing intraday files of another day.
 * These tests share process-wide tables, which the fixture frees on both sides of each test.
 * Blocks are made in memory and go through the local Build helper; the file tests then damage or
 * vary the bytes on disk and check what is accepted. Two further tests need no tables: one drives
 * a thread holder through start, restart and stop, the other sends a plain entry through an
 * archive.
 */
#include "market/MarketTestData.h"
#include "market/StockListFile.h"
#include "market/StockLookup.h"
#include "market/ThreadHolder.h"
#include "support/Waits.h"
#include <gtest/gtest.h>

using namespace markettest;

namespace {

// Makes nCount sub-markets of which only the last holds stocks, so the block's total depends on
// that one. The types run from 0x1100 to 0x110F and then repeat, which keeps them within one
// market even for 60 entries.
std::vector<SubMarketInfo> Subs(int nCount, int nStocksInLast)
{
    std::vector<SubMarketInfo> subs;
    for (int i = 0; i < nCount; i++)
        subs.push_back(MakeSub("分类", (WORD)(0x1100 + (i & 0xF)), 0, i == nCount - 1 ? (short)nStocksInLast : 0));
    return subs;
}

// The default count of 0xFFFF is far above what these blocks hold, so it sets no limit; a smaller
// value caps the stocks taken.
int Build(const std::string& strBlock, int nStockCount = 0xFFFF, MarketTable** ppTable = NULL)
{
    return BuildMarketTable(strBlock.data(), (int)strBlock.size(), nStockCount, ppTable, NULL, NULL, FALSE);
}

// A folder of its own under the temporary folder, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder() : m_strPath(testsupport::MakeTempFolder("market").c_str()) {}
    // Runs as well when a failed ASSERT leaves the test early, so the folder does not stay behind.
    ~ScratchFolder() { testsupport::RemoveFolderTree((LPCSTR)m_strPath); }
    const CString& Path() const { return m_strPath; }

private:
    CString m_strPath;
};

class MarketTableTest : public testing::Test
{
protected:
    void SetUp() override { FreeMarketTables(); }
    void TearDown() override { FreeMarketTables(); }
};

} // namespace

TEST_F(MarketTableTest, HeaderPlausibility)
{
    const std::vector<MarketStockRecord> one = { MakeStock("浦发银行", 0x1101, "600000") };
    const struct
    {
        const char* pszWhat;
        std::string strBlock;
        int nResult;
    } cases[] = {
        { "59 sub-markets", MakeMarketBlock("上海", 0x1100, 20240105, 0, Subs(59, 1), one), 1 },
        { "60 sub-markets", MakeMarketBlock("上海", 0x1100, 20240105, 0, Subs(60, 1), one), 0 },
        { "no sub-markets", MakeMarketBlock("上海", 0x1100, 20240105, 0, {}, one), 0 },
        { "no trading date", MakeMarketBlock("上海", 0x1100, 0, 0, Subs(2, 1), one), 0 },
        { "no stocks in the last sub-market", MakeMarketBlock("上海", 0x1100, 20240105, 0, Subs(2, 0), one), 0 },
        { "records cut off", MakeMarketBlock("上海", 0x1100, 20240105, 0, Subs(2, 3), one).substr(0, 250), 0 },
        { "more stocks claimed than sent", MakeMarketBlock("上海", 0x1100, 20240105, 0, Subs(2, 3), one, 3), 0 },
        { "market type 0", MakeMarketBlock("无效", 0x0003, 20240105, 0, Subs(2, 1), one), 0 },
    };
    for (const auto& c : cases)
    {
        // Without this, 600000 from an accepted case would still be found after a refused one. The
        // log is cleared for the same reason: after the loop it holds just what the last case,
        // market type 0, wrote.
        FreeMarketTables();
        ClearRunLog();
        EXPECT_EQ(c.nResult, Build(c.strBlock)) << c.pszWhat;
        EXPECT_EQ(c.nResult == 1, FindStock("600000", 0, TEXT_SEARCH_CODE, FALSE) != NULL) << c.pszWhat;
    }
    EXPECT_NE(std::string::npos, ReadRunLog().find("行：4740 \r\n\t\t\t描述：服务器端无效的市场类别！"));
    ClearRunLog();

    // A caller's smaller stock count wins over the sub-markets' total.
    MarketTable* pTable = NULL;
    // The block brings two stocks but the caller allows one, so 600001 must be left out.
    std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 0, Subs(2, 2),
                                           { MakeStock("A", 0x1101, "600000"), MakeStock("B", 0x1101, "600001") });
    ASSERT_EQ(1, Build(strBlock, 1, &pTable));
    ASSERT_NE(nullptr, pTable);
    EXPECT_EQ(1, pTable->GetStockCount());
    EXPECT_EQ(nullptr, FindStock("600001", 0, TEXT_SEARCH_CODE, FALSE));
}

TEST_F(MarketTableTest, StockListFileRoundTripAndDamagedFiles)
{
    ScratchFolder folder;
    MarketTable* pTable = NULL;
    ASSERT_EQ(1, Build(MakeMarketBlock("上海", 0x1100, 20240105, 0x1234,
                                       { MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 2) },
                                       { MakeStock("上证指数", 0x1100, "1A0001"), MakeStock("浦发银行", 0x1101, "600000", 1050, 9),
                                         MakeStock("白云机场", 0x1101, "600004") }),
                       0xFFFF, &pTable));
    ASSERT_EQ(1, SaveMarketTableFile(pTable, folder.Path()));
    const CString strPath = GetStockListFilePath(0x1100, folder.Path());
    const std::string strImage = testsupport::ReadWholeFile((LPCSTR)strPath);
    // A 4-byte version, the 6272-byte table block, a 4-byte count and three entries of 52 bytes:
    // 6436 bytes in all.
    ASSERT_EQ(4u + 6272 + 4 + 3 * 52, strImage.size());

    // With the tables freed, whatever is found next must have come from the file.
    FreeMarketTables();
    ReadStockByFile(folder.Path());
    StockEntry* pEntry = FindStock("浦发银行", 0, TEXT_SEARCH_NAME, FALSE);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_STREQ("600000", pEntry->GetCode());
    EXPECT_EQ(1050, pEntry->m_lRefPrice);
    EXPECT_EQ(0, pEntry->m_lAvgVolume5); // dropped by this build
    MarketTable* pLoaded = GetMarketTableOfType(0x1100);
    EXPECT_EQ(0x1234, pLoaded->m_lCrc);
    EXPECT_EQ(26637, pLoaded->m_lCommandIds[0]);
    EXPECT_EQ(0x1140, pLoaded->m_subMarkets[30].wMarketType);

    // Returns a copy of the saved image with another count, which sits right behind the version
    // and the table block at offset 6276. The image itself stays intact for the other cases.
    auto withCount = [&](long lCount) {
        std::string s = strImage;
        memcpy(&s[4 + 6272], &lCount, 4);
        return s;
    };
    // A wrong count or a cut entry still loads what is whole: without its last 10 bytes the file
    // has 6426, and the third entry, starting at 6384, is dropped. A bad version or an incomplete
    // table block refuses the file and empties it.
    const struct
    {
        const char* pszWhat;
        std::string strFile;
        int nResult;
        int nStocks;     // entries loaded
        bool bEmptied;   // the file was cut to length 0
    } cases[] = {
        { "as saved", strImage, 1, 3, false },
        { "count over-claims", withCount(1000000), 1, 3, false },
        { "negative count", withCount(-5), 1, 0, false },
        { "last entry cut", strImage.substr(0, strImage.size() - 10), 1, 2, false },
        { "8 bytes", strImage.substr(0, 8), 0, 0, true },
        { "another version", std::string("\x01\x02\x00\x00", 4) + strImage.substr(4), 0, 0, true },
        { "table block cut", strImage.substr(0, 3000), 0, 0, true },
    };
    for (const auto& c : cases)
    {
        FreeMarketTables();
        testsupport::WriteWholeFile((LPCSTR)strPath, c.strFile);
        MarketTable* pFresh = new MarketTable;
        pFresh->m_wMarketType = 0x1100;
        ASSERT_EQ(1, AddMarketTable(pFresh));
        EXPECT_EQ(c.nResult, LoadMarketTableFile(pFresh, folder.Path())) << c.pszWhat;
        EXPECT_EQ(c.nStocks, pFresh->GetStockCount()) << c.pszWhat;
        EXPECT_EQ(c.bEmptied, testsupport::ReadWholeFile((LPCSTR)strPath).empty()) << c.pszWhat;
    }
}

TEST_F(MarketTableTest, LookupsDuringRebuildsSeeWholeTables)
{
    // Two code lists of the same securities in different orders: a lookup
    // that saw a half-built index would miss a code or get another entry.
    std::vector<MarketStockRecord> forward, backward;
    // Each stock's price is its number in the list, so a lookup can tell whether it got the right
    // entry. 600007 has price 7 in both lists, though it stands at index 7 in one and 492 in the
    // other.
    for (int i = 0; i < 500; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        forward.push_back(MakeStock("证券", 0x1101, szCode, i));
    }
    backward.assign(forward.rbegin(), forward.rend());
    const std::string blocks[2] = {
        MakeMarketBlock("上海", 0x1100, 20240105, 0, { MakeSub("A股", 0x1101, 0, 500) }, forward),
        MakeMarketBlock("上海", 0x1100, 20240106, 0, { MakeSub("A股", 0x1101, 0, 500) }, backward),
    };
    // Built before the thread starts, so that even the first lookup has a table to search.
    ASSERT_EQ(1, Build(blocks[0]));

    struct Rebuilder
    {
        const std::string* pBlocks;
        volatile LONG lDone;
        static DWORD WINAPI Run(LPVOID p)
        {
            Rebuilder* self = static_cast<Rebuilder*>(p);
            // Alternates between the two blocks, so each rebuild reverses the order of the stocks.
            for (int i = 0; i < 200; i++)
                Build(self->pBlocks[i & 1]);
            InterlockedExchange(&self->lDone, 1);
            return 0;
        }
    } rebuilder = { blocks, 0 };
    HANDLE hThread = CreateThread(NULL, 0, Rebuilder::Run, &rebuilder, 0, NULL);
    ASSERT_NE(nullptr, hThread);
    int nMisses = 0, nLookups = 0;
    while (rebuilder.lDone == 0)
    {
        // Steps of 7 give 72 lookups a pass, from 600000 to 600497, spread over the whole index.
        for (int i = 0; i < 500; i += 7, nLookups++)
        {
            char szCode[8];
            sprintf(szCode, "%06d", 600000 + i);
            // Held until the entry's fields have been compared, since a rebuild may replace the
            // entry the pointer refers to. It is released after each lookup to let the rebuilding
            // thread in.
            CMarketTablesLock lock;
            StockEntry* pEntry = FindStock(szCode, 0x1100, TEXT_SEARCH_CODE, FALSE);
            if (pEntry == NULL || pEntry->GetCode() != szCode || pEntry->m_lRefPrice != i)
                nMisses++;
        }
    }
    // The thread uses rebuilder, which lives on this function's stack, so it has to end before the
    // test returns.
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the rebuilding thread"));
    CloseHandle(hThread);
    EXPECT_EQ(0, nMisses) << "of " << nLookups;
    EXPECT_EQ(500, GetMarketTableOfType(0x1100)->GetStockCount());
}

TEST(ThreadHolderTest, StartStopsTheRunningThreadFirst)
{
    struct Worker
    {
        CThreadHolder* pHolder;
        volatile LONG lRuns;
        volatile LONG lEnded;
        static DWORD WINAPI Run(LPVOID p)
        {
            Worker* self = static_cast<Worker*>(p);
            HANDLE hStop = self->pHolder->GetStopEvent();
            // Counted before the state is set: the test reads state and count right after Start
            // without waiting, so whoever sees state 2 must also find this run counted.
            InterlockedIncrement(&self->lRuns);
            self->pHolder->SetState(2);
            // Keeps the thread alive until it is told to stop, so lEnded grows only through a
            // stop.
            WaitForSingleObject(hStop, INFINITE);
            InterlockedIncrement(&self->lEnded);
            return 0;
        }
    };
    CThreadHolder holder;
    // Stop gives 0 when no thread is running and 1 when it ended one.
    EXPECT_EQ(0, holder.Stop()); // never started
    Worker worker = { &holder, 0, 0 };
    holder.Start(&worker, Worker::Run);
    EXPECT_TRUE(holder.IsRunning());
    EXPECT_EQ(2, holder.GetState());
    holder.Start(&worker, Worker::Run);
    EXPECT_EQ(2, worker.lRuns);
    EXPECT_EQ(1, worker.lEnded); // the first thread was stopped before the second began
    EXPECT_EQ(1, holder.Stop());
    EXPECT_EQ(2, worker.lEnded);
    EXPECT_FALSE(holder.IsRunning());
    EXPECT_EQ(0, holder.Stop());
}

TEST(StockEntryTest, ArchiveRoundTripTrimsTheName)
{
    StockEntry entry;
    entry.m_key.wMarketType = 0x1101;
    SetStockCode(entry.m_key, "600000");
    // The blanks at both ends must be gone after loading. The check covers all 16 bytes, eight of
    // text and eight zeros, so leftovers behind the name would show.
    StockEntry::CopyTextField(entry.m_szName, 16, " 浦发银行 ");
    StockEntry::CopyTextField(entry.m_szPinyin, 16, "PFYH");
    entry.m_lRefPrice = 1050;
    entry.m_lAvgVolume5 = -3;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        entry.Serialize(ar);
    }
    file.SeekToBegin();
    StockEntry loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_TRUE(loaded.m_key == entry.m_key);
    EXPECT_EQ(0, memcmp(loaded.m_szName, "浦发银行\0\0\0\0\0\0\0", 16));
    EXPECT_STREQ("PFYH", loaded.GetPinyinInitials());
    EXPECT_EQ(1050, loaded.m_lRefPrice);
    EXPECT_EQ(-3, loaded.m_lAvgVolume5);

    StockEntry copy;
    copy.CopyFrom(&entry);
    // Compares the 52-byte entry without the 4-byte table pointer in front of the key.
    EXPECT_EQ(0, memcmp(&copy.m_key, &entry.m_key, 52 - 4));
}

TEST_F(MarketTableTest, IntradayCacheOfAnotherDayIsRemoved)
{
    MarketTable* pTable = NULL;
    ASSERT_EQ(1, Build(MakeMarketBlock("上海", 0x1100, 20240105, 0, Subs(2, 1), { MakeStock("A", 0x1101, "600000") }),
                       0xFFFF, &pTable));
    // 4352 is the market type 0x1100 in decimal.
    const CString strPath = GetSysPath(SYSPATH_FENSHIDAT) + "4352.fen";
    // The second value is compared with the table's trading date, 20240105. A file of 12 bytes is
    // removed although that value matches, because the four-value head of 16 bytes is incomplete.
    const struct
    {
        const char* pszWhat;
        long head[4];
        size_t nBytes;
        bool bKept;
    } cases[] = {
        { "same day", { 12344321, 20240105, 0, 0 }, 16, true },
        { "another day", { 12344321, 20240104, 0, 0 }, 16, false },
        { "too short to hold a date", { 12344321, 20240105, 0, 0 }, 12, false },
    };
    for (const auto& c : cases)
    {
        testsupport::WriteWholeFile((LPCSTR)strPath, std::string(reinterpret_cast<const char*>(c.head), c.nBytes));
        RemoveStaleIntradayFile(pTable);
        EXPECT_EQ(c.bKept, GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES) << c.pszWhat;
        // Clears away a file that was kept, so no case leaves one behind; if it is already gone
        // the call just fails.
        DeleteFileA(strPath);
    }
}
