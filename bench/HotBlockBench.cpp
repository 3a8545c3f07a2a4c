// The hot block report over 5,000 securities in 200 blocks of 25 to 300
// members: the snapshot answer taken into the members' quotes plus the ten
// block columns over every block (as the block calculation calls them),
// against a hand loop of the same sums over the same records; the same
// columns with a main window on another thread answering "Compile Data"
// (the base prices, capitals, earnings and price units), once asked per
// member and column and once resolved in one request per run; and the
// saved report of 200 rows written and read back.
#include "calc/BlockSnapshotMap.h"
#include "calc/BlockStockList.h"
#include "calc/CalcFrame.h"
#include "grid/analysis/BlockReportCache.h"
#include "grid/analysis/ReportColumnCall.h"
#include "grid/analysis/ReportRowCells.h"
#include "formula/BuiltinFunctions.h"
#include "formula/FinanceRecord.h"
#include "formula/KqDataSource.h"
#include "base/KqDataSource.h"
#include "base/RegisteredMessages.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "bench/BenchClock.h"
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

const int STOCKS = 5000;
const int BLOCKS = 200;
const int ROUNDS = 5;

// All ten share one signature, so TenColumns can call them in a loop with the same arguments.
const ReportColumnCompute COLUMNS[10] = {
    ReportColumnCall<FnBkZhangDieFuDu>, ReportColumnCall<FnBkQZhangDieFuDu>, ReportColumnCall<FnBkVol>,
    ReportColumnCall<FnBkAmount>,       ReportColumnCall<FnBkDeal>,          ReportColumnCall<FnBkHuanShouLv>,
    ReportColumnCall<FnBkShiYing>,      ReportColumnCall<FnBkLingZhang>,     ReportColumnCall<FnBkLingDie>,
    ReportColumnCall<FnBkNum>,
};

// A fixed seed gives the same blocks in every run, which keeps timings and check sums comparable.
unsigned g_seed = 12345;
// A linear congruential generator that relies on unsigned wrap-around. It returns bits 16 to 30,
// so 0 to 32767; the first call gives 21468.
unsigned NextRandom()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 16) & 0x7FFF;
}

// Builds a snapshot answer with one record per security, in the order of stocks. The hand loop in
// main relies on that order and on the offsets written here.
std::vector<BYTE> MakeAnswer(const std::vector<StockEntry>& stocks)
{
    std::vector<BYTE> b(SNAPSHOT_ANSWER_HEAD + SNAPSHOT_RECORD_SIZE * stocks.size(), 0);
    // The head states the size of the record area in bytes, without the head itself.
    const DWORD dwArea = (DWORD)(SNAPSHOT_RECORD_SIZE * stocks.size());
    memcpy(&b[24], &dwArea, 4);
    for (size_t i = 0; i < stocks.size(); i++)
    {
        BYTE* p = &b[SNAPSHOT_ANSWER_HEAD + SNAPSHOT_RECORD_SIZE * i];
        // Open runs from 1000 to 1899 and is never zero, so the change can be divided by it.
        // Newest lies within 20 of it: record 0 has 1000 and 980, a change of -2%.
        const int nOpen = 1000 + (int)(i % 900), nNewest = nOpen + (int)(i % 41) - 20;
        const DWORD dwVolume = 1000 + (DWORD)i * 7;
        const float fAmount = (float)dwVolume * nNewest;
        memcpy(p, &stocks[i].m_key, 8);
        memcpy(p + 8, &nOpen, 4);
        memcpy(p + 12, &nNewest, 4);
        memcpy(p + 16, &dwVolume, 4);
        memcpy(p + 20, &fAmount, 4);
    }
    return b;
}

// The main window's side: a thread with a window answering the data
// source's requests from the benchmark's securities.
std::vector<StockEntry>* g_pStocks = NULL;
// One record answers for every security. It is filled before the answering thread starts and only
// read after that.
FinanceRecord g_finance;
// Written by the answering thread before it sets g_hReady; main reads it only after waiting for
// that event.
HWND g_hAnswer = NULL;
HANDLE g_hReady = NULL;
// Counted up in AnswerProc; main swaps it back to 0 between the runs to get the requests of each.
LONG g_nRequests = 0;

// Finds a security by its code instead of searching: "600123" is index 123. Returns NULL for an
// index out of range or a market type that differs from the entry's.
const StockEntry* EntryOf(const StockKey* pKey)
{
    // The six characters of the code have no terminator, so they are copied into a string before
    // atoi reads them.
    const int i = atoi(std::string(pKey->szCode, 6).c_str()) - 600000;
    if (g_pStocks == NULL || i < 0 || i >= (int)g_pStocks->size())
        return NULL;
    const StockEntry& entry = (*g_pStocks)[i];
    return entry.m_key.wMarketType == pKey->wMarketType ? &entry : NULL;
}

// Runs on the answering thread. Pointers can pass both ways through lParam and the result because
// both threads share one process; the entries returned stay owned by main's stocks vector.
LRESULT CALLBACK AnswerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg != g_nMsgCompileData || lParam == 0)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    g_nRequests++;
    switch (wParam)
    {
    case COMPILE_DATA_STOCK:
        return (LRESULT)EntryOf((const StockKey*)lParam);
    case COMPILE_DATA_FINANCE:
        return (LRESULT)&g_finance;
    case COMPILE_DATA_PRICE_UNIT:
        return 100;
    // One request covers all members: the facts are written straight into the caller's quotes, so
    // no pointer has to be returned.
    case COMPILE_DATA_BLOCK_MEMBERS:
    {
        const CPtrArray* pMembers = (const CPtrArray*)lParam;
        for (INT_PTR i = 0; i < pMembers->GetSize(); i++)
        {
            BlockMemberQuote* pMember = (BlockMemberQuote*)pMembers->GetAt(i);
            ResolveBlockMemberFacts(pMember, EntryOf(&pMember->key), &g_finance, 100);
        }
        return 1;
    }
    }
    return 0;
}

// The window is created here because messages sent to a window are handled on the thread that
// created it. That makes each request a switch between threads, which is what the cross-thread
// runs measure.
DWORD WINAPI AnswerThread(LPVOID)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = "HotBlockBenchAnswers";
    RegisterClassA(&wc);
    g_hAnswer = CreateWindowA("HotBlockBenchAnswers", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    SetEvent(g_hReady);
    MSG msg;
    // Messages sent from another thread reach AnswerProc inside GetMessage; the loop body sees
    // posted ones only. The test for > 0 ends the loop on WM_QUIT and on an error (-1).
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

// The ten columns over every block, the snapshot taken anew; with bResolve
// the members' facts are asked for in one request first (as the block
// calculation does).
double TenColumns(BlockSnapshotMap& snapshots, const std::vector<BYTE>& answer, std::vector<BlockStockList>& blocks,
                  int nBlocks, CKqDataSource* pSource, bool bResolve, double* pCheck)
{
    // The clock covers taking the snapshot, the optional request and the gathering of the members,
    // not just the columns.
    const double t0 = BenchMilliseconds();
    snapshots.CopyFromAnswer(answer.data(), answer.size(), NULL);
    if (bResolve)
    {
        CPtrArray entries;
        snapshots.GetEntries(entries);
        // Must come before the columns run, as it fills in the facts that they would otherwise ask
        // for one by one.
        CKqDataSource::SendCompileData(&entries, COMPILE_DATA_BLOCK_MEMBERS);
    }
    for (int b = 0; b < nBlocks; b++)
    {
        BlockStockList& block = blocks[b];
        // Holds pointers to quotes that belong to snapshots; members without a quote are left out,
        // and a security drawn twice is in it twice.
        CPtrArray members;
        for (INT_PTR m = 0; m < block.members.GetSize(); m++)
            if (const BlockMemberQuote* p = snapshots.Find(block.members[m]))
                members.Add((void*)p);
        for (ReportColumnCompute compute : COLUMNS)
        {
            FormulaNode node;
            node.code = FNODE_SWITCH;
            // The node only borrows the local array, as the argument that the column function
            // works on.
            node.data = &members;
            FormulaParamList params;
            params.Add(&node);
            double dOut = 0.0;
            long nCode = 1;
            compute(&dOut, pSource, &params, NULL, &nCode);
            // Taken back before the node is destroyed, so that it no longer refers to an array it
            // doesn't own.
            node.data = NULL;
            *pCheck += dOut;
        }
    }
    return BenchMilliseconds() - t0;
}

} // namespace

int main()
{
    // Sized once and never resized: the blocks, and later g_pStocks, point into it.
    std::vector<StockEntry> stocks(STOCKS);
    for (int i = 0; i < STOCKS; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        // The market type alternates with the index, and EntryOf checks it: 600000 has 0x1101,
        // 600001 has 0x1201.
        stocks[i].m_key.wMarketType = (WORD)(i % 2 == 0 ? 0x1101 : 0x1201);
        memcpy(stocks[i].m_key.szCode, szCode, 6);
    }
    std::vector<BlockStockList> blocks(BLOCKS);
    int nMembers = 0;
    for (BlockStockList& block : blocks)
    {
        // Gives 25 to 300 members. The first draw, 21468, leaves 216 after % 276, so the first
        // block has 241.
        const int n = 25 + (int)(NextRandom() % 276);
        for (int m = 0; m < n; m++)
            block.members.Add(&stocks[NextRandom() % STOCKS]);
        nMembers += n;
    }
    const std::vector<BYTE> answer = MakeAnswer(stocks);
    // Called before the data source is fetched from the calculation library on the next line.
    EnsureCalcDataObjects();
    CKqDataSource* pSource = GetCalcLibrary().dataSource;

    BlockSnapshotMap snapshots;
    double dColumns = 0.0, dCheck = 0.0;
    // No answering window is set yet in these rounds. The check sum adds up over all of them, as
    // the hand loop's does.
    for (int r = 0; r < ROUNDS; r++)
        dColumns += TenColumns(snapshots, answer, blocks, BLOCKS, pSource, false, &dCheck);
    dColumns /= ROUNDS;

    // The same records and sums by hand: mean change, volume, amount, the
    // leading riser and faller, the count.
    double dHandCheck = 0.0;
    const double t1 = BenchMilliseconds();
    for (int r = 0; r < ROUNDS; r++)
    {
        // Rebuilt in every round inside the clock, as the counterpart of taking the snapshot anew.
        std::vector<const BYTE*> byIndex(STOCKS);
        for (int i = 0; i < STOCKS; i++)
            byIndex[i] = &answer[SNAPSHOT_ANSWER_HEAD + SNAPSHOT_RECORD_SIZE * i];
        for (BlockStockList& block : blocks)
        {
            double dRise = 0.0, dVolume = 0.0, dAmount = 0.0, dBest = 0.0, dWorst = 0.0;
            for (INT_PTR m = 0; m < block.members.GetSize(); m++)
            {
                // The members point into stocks, so the distance from its first element is the
                // index of the record.
                const BYTE* p = byIndex[block.members[m] - &stocks[0]];
                int nOpen, nNewest;
                DWORD dwVolume;
                float fAmount;
                memcpy(&nOpen, p + 8, 4);
                memcpy(&nNewest, p + 12, 4);
                memcpy(&dwVolume, p + 16, 4);
                memcpy(&fAmount, p + 20, 4);
                const double dChange = (nNewest - nOpen) * 100.0 / nOpen;
                dRise += dChange;
                // Integer division drops the remainder for each member before adding: a volume of
                // 1007 counts as 10.
                dVolume += dwVolume / 100;
                dAmount += fAmount;
                // Best and worst start at 0, so a block without a riser has a best of 0 and one
                // without a faller a worst of 0.
                dBest = dChange > dBest ? dChange : dBest;
                dWorst = dChange < dWorst ? dChange : dWorst;
            }
            // The division is sound because no block has fewer than 25 members.
            dHandCheck += dRise / block.members.GetSize() + dVolume + dAmount + dBest + dWorst +
                          (double)block.members.GetSize();
        }
    }
    const double dHand = (BenchMilliseconds() - t1) / ROUNDS;
    printf("hot blocks, snapshot + ten columns: %d securities, %d blocks, %d members, %.2f ms (check %.0f)\n", STOCKS,
           BLOCKS, nMembers, dColumns, dCheck);
    printf("hot blocks, hand loop of the sums:  %.2f ms (check %.0f)\n", dHand, dHandCheck);

    // A main window on another thread answers the requests; the blocks of
    // about 4,000 members, as the test market's system blocks have.
    int nSample = 0, nSampleMembers = 0;
    // Whole blocks are taken until 4,000 members are reached, so the sample can end up to 299
    // above that.
    while (nSample < BLOCKS && nSampleMembers < 4000)
        nSampleMembers += (int)blocks[nSample++].members.GetSize();
    // The reference price is 5 below the open price that MakeAnswer gives the same security: 995
    // against 1000 for the first.
    for (int i = 0; i < STOCKS; i++)
        stocks[i].m_lRefPrice = 1000 + (i % 900) - 5;
    memset(&g_finance, 0, sizeof(g_finance));
    g_finance.lValid = 1;
    g_finance.fValues[9 - 1] = 5.0f;     // tradable shares (column 11157)
    g_finance.fValues[35 - 1] = 0.4f;    // earnings per share (column 11195)
    g_pStocks = &stocks;
    // A manual-reset event that starts unset; the wait below ends once the thread has tried to
    // create its window.
    g_hReady = CreateEventA(NULL, TRUE, FALSE, NULL);
    DWORD dwThread = 0;
    HANDLE hThread = CreateThread(NULL, 0, AnswerThread, NULL, 0, &dwThread);
    WaitForSingleObject(g_hReady, INFINITE);
    // The call returns a reference, so this assignment directs the data source's requests to the
    // answering thread's window.
    FormulaDataWindow() = g_hAnswer;
    double dAskedCheck = 0.0, dResolvedCheck = 0.0;
    InterlockedExchange(&g_nRequests, 0);
    const double dAsked = TenColumns(snapshots, answer, blocks, nSample, pSource, false, &dAskedCheck);
    // Reads the count and clears it in one step, ready for the resolved rounds. The asked run is
    // made only once, so neither its time nor its count is divided.
    const LONG nAsked = InterlockedExchange(&g_nRequests, 0);
    double dResolved = 0.0;
    for (int r = 0; r < ROUNDS; r++)
    {
        // Cleared in every round, so that the printed sum is that of one run and can be compared
        // with dAskedCheck.
        dResolvedCheck = 0.0;
        dResolved += TenColumns(snapshots, answer, blocks, nSample, pSource, true, &dResolvedCheck);
    }
    const LONG nResolved = InterlockedExchange(&g_nRequests, 0) / ROUNDS;
    printf("hot blocks, cross-thread, %d blocks, %d members:\n", nSample, nSampleMembers);
    printf("hot blocks, cross-thread, asked per member: %.2f ms, %ld requests (check %.0f)\n", dAsked, (long)nAsked,
           dAskedCheck);
    printf("hot blocks, cross-thread, resolved at once: %.2f ms, %ld requests (check %.0f)\n", dResolved / ROUNDS,
           (long)nResolved, dResolvedCheck);
    // Reset before the window closes, so that no later request goes to a window that is gone.
    FormulaDataWindow() = NULL;
    PostMessageA(g_hAnswer, WM_CLOSE, 0, 0);
    // AnswerProc posts no quit message when its window closes, so the thread's loop needs this one
    // to end.
    PostThreadMessageA(dwThread, WM_QUIT, 0, 0);
    WaitForSingleObject(hThread, 5000);
    CloseHandle(hThread);
    CloseHandle(g_hReady);

    // 200 rows of ten cells written and read back.
    std::vector<LongNameStockEntry> entries(BLOCKS);
    std::vector<ReportRowCells> cells(BLOCKS);
    BlockReportCache cache;
    for (int i = 0; i < BLOCKS; i++)
    {
        entries[i].m_key.wMarketType = 0x1400;
        char szCode[8];
        // Gives BK0001 to BK0200, exactly the six characters copied into the key.
        sprintf(szCode, "BK%04d", i + 1);
        memcpy(entries[i].m_key.szCode, szCode, 6);
        entries[i].SetLongName(szCode);
        // Fills the column ids 11364 to 11373; the first, fourth, seventh and tenth cell also get
        // a unit text.
        for (int c = 0; c < 10; c++)
            cells[i].SetText(11364 + c, "123.45", c % 3 == 0 ? "万" : "", FALSE);
        cache.Update(&entries[i], &cells[i]);
    }
    const CString strPath = GetSysPath(SYSPATH_SETTING) + "BenchBlockReport.dat";
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    const double t2 = BenchMilliseconds();
    for (int r = 0; r < ROUNDS; r++)
        cache.Save(strPath);
    const double t3 = BenchMilliseconds();
    BlockReportCache loaded;
    // All rounds load into the same object; its row count is printed below, to be compared with
    // the count saved.
    for (int r = 0; r < ROUNDS; r++)
        loaded.Load(strPath);
    const double t4 = BenchMilliseconds();
    printf("hot blocks, save of %d rows:        %.2f ms\n", cache.GetRowCount(), (t3 - t2) / ROUNDS);
    printf("hot blocks, open of %d rows:        %.2f ms\n", loaded.GetRowCount(), (t4 - t3) / ROUNDS);
    ::DeleteFileA(strPath);
    return 0;
}
