// Two threads on one history base: the market-initialisation worker saves
// the market's table into it (building its index anew) while the serving
// thread stores answers in it and reads reports from it; and the worker's
// save as installed at start-up.
#include "datastore/LocalServiceFixture.h"
#include "market/MarketInitQueue.h"
#include "support/Waits.h"

using namespace localtest;

namespace {

struct SaverState
{
    MarketTable* pTable;
    volatile LONG lStop;
    volatile LONG lSaves;
};

// What the worker does for each market-initialisation answer, as fast as
// it can: the index is built anew each time.
DWORD WINAPI SaverThread(LPVOID pParam)
{
    SaverState* pState = (SaverState*)pParam;
    while (!pState->lStop)
    {
        SaveMarketStockFile(pState->pTable, TRUE);
        InterlockedIncrement(&pState->lSaves);
    }
    return 0;
}

Bytes RealTimeList(const std::vector<StockKey>& keys, int nSeed)
{
    Bytes b = Packet(0x0201, StockKey(), (short)keys.size(), 20);
    for (const StockKey& key : keys)
    {
        Bytes entry(8 + 24 + 112, 0);
        Put<StockKey>(entry, 0, key);
        Bytes body = Pattern(24 + 112, nSeed++);
        memcpy(&entry[8], body.data(), body.size());
        Append(b, entry);
    }
    return b;
}

} // namespace

class HistoryBaseThreads : public LocalServiceFixture
{
};

TEST_F(HistoryBaseThreads, TheWorkerSavesWhileTheServiceStoresAndReads)
{
    SaverState state = { FindMarketTable(MARKET), 0, 0 };
    ASSERT_TRUE(state.pTable != NULL);
    Bytes fieldReport = Packet(0x0202, StockKey(), 0, 30);
    Put<DWORD>(fieldReport, 20, 1u);
    Put<DWORD>(fieldReport, 24, 0u);
    Put<WORD>(fieldReport, 28, (WORD)(MARKET | 1));
    Bytes sorted = Packet(0x0203, StockKey(), 0, 30);
    Put<WORD>(sorted, 20, (WORD)(MARKET | 1));
    Put<short>(sorted, 24, 3);
    Put<short>(sorted, 28, 10048);
    Bytes quotes = Packet(0x0201, StockKey(), 2, 36);
    Put<StockKey>(quotes, 20, m_keys[0]);
    Put<StockKey>(quotes, 28, m_keys[2]);

    // The answers' types and sizes while no worker runs.
    auto served = [&]() {
        g_events.clear();
        Serve(fieldReport);
        Serve(sorted);
        Serve(quotes);
        std::vector<std::pair<WORD, size_t>> shapes;
        for (const Bytes& answer : Answers())
            shapes.push_back({Get<WORD>(answer, 0), answer.size()});
        return shapes;
    };
    Store(RealTimeList(m_keys, 0));
    const std::vector<std::pair<WORD, size_t>> expected = served();
    ASSERT_EQ(3u, expected.size());

    HANDLE hThread = CreateThread(NULL, 0, SaverThread, &state, 0, NULL);
    ASSERT_TRUE(hThread != NULL);
    // A second and a half at least, and enough rounds on both sides however
    // busy the machine is (the deadline only bounds a hang).
    int nRounds = 0;
    const DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < 1500 ||
           ((nRounds <= 10 || state.lSaves <= 10) && GetTickCount() - dwStart < testsupport::WAIT_DEADLINE))
    {
        Store(RealTimeList(m_keys, nRounds));
        // Every request is answered whole, whatever the worker did between.
        EXPECT_TRUE(served() == expected) << "round " << nRounds;
        nRounds++;
    }
    InterlockedExchange(&state.lStop, 1);
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the saver"));
    CloseHandle(hThread);
    EXPECT_GT(nRounds, 10);
    EXPECT_GT(state.lSaves, 10);
}

TEST_F(HistoryBaseThreads, TheWorkerSavesTheTablesItBuildsOnceInstalled)
{
    const WORD wOther = 0x1C30;
    CString strPath = CHisDataBaseFile::GetPathOfMarket(wOther);
    DeleteFileA(strPath);
    const MarketInitHooks saved = GetMarketInitHooks();
    InstallMarketStockFileSaving();
    EXPECT_TRUE(GetMarketInitHooks().pfnSaveMarketStockFile != NULL);

    // A market-initialisation answer of one market of two securities.
    std::string strAnswer(sizeof(PacketHead), '\0');
    PacketHead head = {};
    head.wType = 0x0101;
    head.nCount = 1;
    memcpy(&strAnswer[0], &head, sizeof(head));
    MarketBlockHead block = {};
    strcpy(block.szName, "OTHER");
    block.wMarketType = wOther;
    block.nSubMarketCount = 1;
    block.lDate = 20240115;
    strAnswer.append((const char*)&block, sizeof(block));
    SubMarketInfo sub = {};
    strcpy(sub.szName, "A");
    sub.wMarketType = (WORD)(wOther | 1);
    sub.nStockCount = 2;
    sub.nPriceUnit = 1000;
    sub.nTotalMinutes = 240;
    sub.periods[0] = {570, 690};
    sub.periods[1] = {780, 900};
    strAnswer.append((const char*)&sub, sizeof(sub));
    long lCount = 2;
    strAnswer.append((const char*)&lCount, sizeof(lCount));
    for (int i = 0; i < 2; i++)
    {
        MarketStockRecord r = {};
        sprintf(r.szName, "O%d", i);
        char szCode[8];
        sprintf(szCode, "70000%d", i);
        r.key = MakeKey((WORD)(wOther | 1), szCode);
        strAnswer.append((const char*)&r, sizeof(r));
    }
    CommEventRecord event = { 36, 7, COMM_EVENT_DATA, 0x0102, COMM_DATA_COMPLETE, 0, (long)strAnswer.size(),
                              (long)strAnswer.size(), (BYTE*)strAnswer.data() };
    EXPECT_EQ(1, ProcessMarketInitAnswer(CopyMarketInitAnswer(event)));
    SetMarketInitHooks(saved);

    // The history base of the new market holds the table's index.
    {
        CHisDataBaseLock lock;
        CHisDataBaseFile* pFile = GetHisDataBaseFile(wOther);
        ASSERT_TRUE(CKeyedRecordFile::IsReady(pFile));
        EXPECT_EQ(2, pFile->GetEntryCount());
    }
    EXPECT_GT(GetFileLength(strPath), 16u);
    CloseHisDataBaseFiles();
    DeleteFileA(strPath);
    RemoveMarketTable(wOther);
}
