// Local request service figures: quote-board requests (0x0202 all fields,
// 0x0203 a sorted page) for a market of 3,000 securities answered from its
// history base, and a K-line
// request answered from a file of 4,000 day bars, each delivered as a
// "PIM Comm Data" event pair to a window.
#include "fw/afx.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "datastore/HisDataBaseFile.h"
#include "base/KLineRecord.h"
#include "datastore/KqDisk.h"
#include "base/CommEventRecord.h"
#include "market/MarketBlock.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/BenchClock.h"

namespace {

const WORD MARKET = 0x1B30;
const int STOCKS = 3000;
const int BARS = 4000;

// Both counters are set to zero before each timed loop, filled by CounterProc and read after the
// loop, g_nBytes by Report.
long g_nAnswers = 0;
long long g_nBytes = 0;

// main runs no message loop, so an event is counted only if it is sent straight to this window
// while ServeRequest runs; a posted one would stay in the queue.
LRESULT CALLBACK CounterProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgCommData && lParam != 0)
    {
        const CommEventRecord* p = (const CommEventRecord*)lParam;
        // Only the completing event of a pair counts, so one answer adds one to g_nAnswers and its
        // full length to g_nBytes once.
        if (p->lValue == COMM_DATA_COMPLETE)
        {
            g_nAnswers++;
            g_nBytes += p->lTotal;
        }
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Writes a value at a byte offset, growing the buffer with zeros when it is too short. memcpy lets
// the offset be unaligned. A WORD at +28 of a 30-byte buffer just fits and changes no size.
template <class T> void Put(std::vector<BYTE>& b, size_t nOffset, T v)
{
    if (b.size() < nOffset + sizeof(T))
        b.resize(nOffset + sizeof(T));
    memcpy(&b[nOffset], &v, sizeof(T));
}

// Security i has the code 600000 + i, so the 3,000 of them end at 602999. BuildMarket, StoreQuotes
// and the K-line part all take their keys from here and so mean the same securities.
StockKey KeyOf(int i)
{
    StockKey key;
    key.wMarketType = MARKET | 1;
    char sz[8];
    sprintf(sz, "%06d", 600000 + i);
    SetStockCode(key, sz);
    return key;
}

// Lays out the block as head, one sub-market, a long count and the stock records. The table is
// saved only if the build returned 1, as && stops before SaveMarketStockFile otherwise.
bool BuildMarket()
{
    std::string bytes;
    auto append = [&bytes](const void* p, size_t n) { bytes.append((const char*)p, n); };
    MarketBlockHead head = {};
    strcpy(head.szName, "BENCH");
    head.wMarketType = MARKET;
    head.nSubMarketCount = 1;
    head.lDate = 20240115;
    append(&head, sizeof(head));
    SubMarketInfo sub = {};
    strcpy(sub.szName, "A");
    sub.wMarketType = MARKET | 1;
    sub.nStockCount = STOCKS;
    sub.nPriceUnit = 1000;
    sub.nTotalMinutes = 240;
    // The two periods last 120 minutes each and add up to the 240 above. Counted from midnight
    // they are 9:30 to 11:30 and 13:00 to 15:00.
    sub.periods[0] = {570, 690};
    sub.periods[1] = {780, 900};
    append(&sub, sizeof(sub));
    long lCount = STOCKS;
    append(&lCount, sizeof(lCount));
    for (int i = 0; i < STOCKS; i++)
    {
        MarketStockRecord r = {};
        sprintf(r.szName, "S%d", i);
        r.key = KeyOf(i);
        append(&r, sizeof(r));
    }
    MarketTable* pTable = NULL;
    return BuildMarketTable(bytes.data(), (int)bytes.size(), STOCKS, &pTable, NULL, NULL, TRUE) == 1 &&
           SaveMarketStockFile(pTable, TRUE) == 1;
}

// Builds a 0x0201 answer with a 20-byte head and 144 bytes a security: key, 24 zero bytes and 28
// longs. For 3,000 securities that makes 432,020 bytes. It has to be stored before the quote
// boards are timed.
void StoreQuotes(CKqDisk& disk)
{
    std::vector<BYTE> answer(20, 0);
    Put<WORD>(answer, 0, 0x0201);
    Put<short>(answer, 16, (short)STOCKS);
    for (int i = 0; i < STOCKS; i++)
    {
        size_t n = answer.size();
        answer.resize(n + 8 + 24 + 112, 0);
        StockKey key = KeyOf(i);
        memcpy(&answer[n], &key, 8);
        // The longs start 32 bytes into the record, and the last, k = 27, fills bytes 140 to 143,
        // exactly its end. Security 5 gets 1005 to 1032.
        for (int k = 0; k < 28; k++)
            Put<long>(answer, n + 32 + 4 * k, 1000 + i + k);
    }
    disk.StoreAnswer(answer.data(), (int)answer.size(), 0);
}

// Takes its megabytes from g_nBytes, so it must run before the counters are cleared for the next
// loop. The time is divided by the rounds asked for, not by the answers counted; main prints a
// line when the two differ.
void Report(const char* pszName, int nRounds, double dSeconds)
{
    printf("%-44s %6d answers %8.3f s %10.3f ms/answer %8.1f MB/s\n", pszName, nRounds, dSeconds,
           dSeconds * 1000.0 / nRounds, (double)g_nBytes / dSeconds / (1024.0 * 1024.0));
}

} // namespace

int main()
{
    InitDataPaths();
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    // GetTempPathA returns a path ending in a backslash, so the folder name can follow directly.
    const std::string strRoot = std::string(szTemp) + "localservice_bench\\";
    CreateDirectoryA(strRoot.c_str(), NULL);
    AfterHoursDataRoot = strRoot.c_str();

    WNDCLASSA wc = {};
    wc.lpfnWndProc = CounterProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "LocalServiceBench";
    RegisterClassA(&wc);
    // A message-only window is never shown; it exists just to receive the events.
    HWND hWnd = CreateWindowA("LocalServiceBench", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    CKqDisk disk(hWnd, g_nMsgCommData);

    if (!BuildMarket())
    {
        printf("the market could not be built\n");
        return 1;
    }
    StoreQuotes(disk);

    // Quote board: body ints 0-11 and 16-21 and the head's values.
    std::vector<BYTE> board(30, 0);
    Put<WORD>(board, 0, 0x0202);
    // The mask has bits 0 to 11 (0x0FFF) and 16 to 21 (0x3F0000) set, which selects 18 ints.
    Put<DWORD>(board, 20, 0x003F0FFF);
    Put<DWORD>(board, 24, 0x3F);
    Put<WORD>(board, 28, MARKET | 1);
    const int nBoardRounds = 200;
    g_nAnswers = 0;
    g_nBytes = 0;
    double t0 = BenchSeconds();
    for (int i = 0; i < nBoardRounds; i++)
        disk.ServeRequest(board.data(), (int)board.size(), TRUE);
    double d = (BenchSeconds() - t0);
    if (g_nAnswers != nBoardRounds)
        printf("quote board: %ld answers\n", g_nAnswers);
    Report("quote board 0x0202, 3000 securities", nBoardRounds, d);

    // Sorted quote board: the first page of 30 by price, descending.
    std::vector<BYTE> sorted(30, 0);
    // The page is given by the shorts at +22 and +24: start at row 0, take 30.
    Put<WORD>(sorted, 0, 0x0203);
    Put<WORD>(sorted, 20, MARKET | 1);
    Put<short>(sorted, 22, 0);
    Put<short>(sorted, 24, 30);
    Put<BYTE>(sorted, 26, 1);
    Put<short>(sorted, 28, 10048);
    g_nAnswers = 0;
    g_nBytes = 0;
    t0 = BenchSeconds();
    for (int i = 0; i < nBoardRounds; i++)
        disk.ServeRequest(sorted.data(), (int)sorted.size(), TRUE);
    d = (BenchSeconds() - t0);
    if (g_nAnswers != nBoardRounds)
        printf("sorted board: %ld answers\n", g_nAnswers);
    Report("sorted board 0x0203, 3000 securities, 30", nBoardRounds, d);

    // K-line: 4,000 day bars of one security.
    std::vector<KLineRecord> bars(BARS);
    for (int i = 0; i < BARS; i++)
    {
        bars[i] = KLineRecord();
        bars[i].dwTime = 19900101 + i;
        // Open and close are equal and cycle through 1000 to 1096; high and low lie 10 to either
        // side, so each bar keeps low below open below high.
        bars[i].lOpen = bars[i].lClose = 1000 + i % 97;
        bars[i].lHigh = bars[i].lOpen + 10;
        bars[i].lLow = bars[i].lOpen - 10;
        bars[i].dwVolume = 5000 + i;
    }
    StockKey key = KeyOf(1);
    CString strPath;
    GetLocalDataFilePath(strPath, &key, PERIOD_CODE_DAY, DATA_PATH_ORDINARY, "", NULL);
    // modeCreate empties a file left from an earlier run, so it holds exactly the 4,000 records,
    // written raw with no head.
    CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
    file.Write(bars.data(), (UINT)(bars.size() * sizeof(KLineRecord)));
    // Closed before the timed loop, so that the requests can open the file and find all of it
    // written.
    file.Close();
    std::vector<BYTE> kline(44, 0);
    Put<WORD>(kline, 0, 0x0402);
    Put<short>(kline, 16, 3);
    PeriodRequest period = {};
    period.wMultiplier = 1;
    // 400 is asked for while the file holds 4,000; the number in the report line is the file's
    // size.
    period.wWanted = 400;
    period.wPeriodCode = PERIOD_CODE_DAY;
    period.key = key;
    Put<PeriodRequest>(kline, 20, period);
    const int nKLineRounds = 500;
    g_nAnswers = 0;
    g_nBytes = 0;
    t0 = BenchSeconds();
    for (int i = 0; i < nKLineRounds; i++)
        disk.ServeRequest(kline.data(), (int)kline.size(), TRUE);
    d = (BenchSeconds() - t0);
    if (g_nAnswers != nKLineRounds)
        printf("K-line: %ld answers\n", g_nAnswers);
    Report("K-line 0x0402, 4000 day bars", nKLineRounds, d);

    const CString strBase = CHisDataBaseFile::GetPathOfMarket(MARKET);
    // The path is fetched first and the files closed next, because Windows normally refuses to
    // delete a file that is still open.
    CloseHisDataBaseFiles();
    DeleteFileA(strBase);
    DeleteFileA(strPath);
    DestroyWindow(hWnd);
    return 0;
}
