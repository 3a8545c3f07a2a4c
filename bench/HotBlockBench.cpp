// The hot block report over 5,000 securities in 200 blocks of 25 to 300
// members: the snapshot answer taken into the members' quotes plus the ten
// block columns over every block (as the block calculation calls them),
// against a hand loop of the same sums over the same records; and the
// saved report of 200 rows written and read back.
#include "calc/BlockSnapshotMap.h"
#include "calc/BlockStockList.h"
#include "calc/CalcFrame.h"
#include "grid/analysis/BlockReportCache.h"
#include "grid/analysis/ReportColumnCall.h"
#include "grid/analysis/ReportRowCells.h"
#include "formula/BuiltinFunctions.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "bench/BenchClock.h"
#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

const int STOCKS = 5000;
const int BLOCKS = 200;
const int ROUNDS = 5;

const ReportColumnCompute COLUMNS[10] = {
    ReportColumnCall<FnBkZhangDieFuDu>, ReportColumnCall<FnBkQZhangDieFuDu>, ReportColumnCall<FnBkVol>,
    ReportColumnCall<FnBkAmount>,       ReportColumnCall<FnBkDeal>,          ReportColumnCall<FnBkHuanShouLv>,
    ReportColumnCall<FnBkShiYing>,      ReportColumnCall<FnBkLingZhang>,     ReportColumnCall<FnBkLingDie>,
    ReportColumnCall<FnBkNum>,
};

unsigned g_seed = 12345;
unsigned NextRandom()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 16) & 0x7FFF;
}

std::vector<BYTE> MakeAnswer(const std::vector<StockEntry>& stocks)
{
    std::vector<BYTE> b(SNAPSHOT_ANSWER_HEAD + SNAPSHOT_RECORD_SIZE * stocks.size(), 0);
    const DWORD dwArea = (DWORD)(SNAPSHOT_RECORD_SIZE * stocks.size());
    memcpy(&b[24], &dwArea, 4);
    for (size_t i = 0; i < stocks.size(); i++)
    {
        BYTE* p = &b[SNAPSHOT_ANSWER_HEAD + SNAPSHOT_RECORD_SIZE * i];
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

} // namespace

int main()
{
    std::vector<StockEntry> stocks(STOCKS);
    for (int i = 0; i < STOCKS; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 600000 + i);
        stocks[i].m_key.wMarketType = (WORD)(i % 2 == 0 ? 0x1101 : 0x1201);
        memcpy(stocks[i].m_key.szCode, szCode, 6);
    }
    std::vector<BlockStockList> blocks(BLOCKS);
    int nMembers = 0;
    for (BlockStockList& block : blocks)
    {
        const int n = 25 + (int)(NextRandom() % 276);
        for (int m = 0; m < n; m++)
            block.members.Add(&stocks[NextRandom() % STOCKS]);
        nMembers += n;
    }
    const std::vector<BYTE> answer = MakeAnswer(stocks);
    EnsureCalcDataObjects();
    CKqDataSource* pSource = GetCalcLibrary().dataSource;

    BlockSnapshotMap snapshots;
    double dColumns = 0.0, dCheck = 0.0;
    const double t0 = BenchMilliseconds();
    for (int r = 0; r < ROUNDS; r++)
    {
        snapshots.CopyFromAnswer(answer.data(), answer.size(), NULL);
        for (BlockStockList& block : blocks)
        {
            CPtrArray members;
            for (INT_PTR m = 0; m < block.members.GetSize(); m++)
                if (const BlockMemberQuote* p = snapshots.Find(block.members[m]))
                    members.Add((void*)p);
            for (ReportColumnCompute compute : COLUMNS)
            {
                FormulaNode node;
                node.code = FNODE_SWITCH;
                node.data = &members;
                FormulaParamList params;
                params.Add(&node);
                double dOut = 0.0;
                long nCode = 1;
                compute(&dOut, pSource, &params, NULL, &nCode);
                node.data = NULL;
                dCheck += dOut;
            }
        }
    }
    dColumns = (BenchMilliseconds() - t0) / ROUNDS;

    // The same records and sums by hand: mean change, volume, amount, the
    // leading riser and faller, the count.
    double dHandCheck = 0.0;
    const double t1 = BenchMilliseconds();
    for (int r = 0; r < ROUNDS; r++)
    {
        std::vector<const BYTE*> byIndex(STOCKS);
        for (int i = 0; i < STOCKS; i++)
            byIndex[i] = &answer[SNAPSHOT_ANSWER_HEAD + SNAPSHOT_RECORD_SIZE * i];
        for (BlockStockList& block : blocks)
        {
            double dRise = 0.0, dVolume = 0.0, dAmount = 0.0, dBest = 0.0, dWorst = 0.0;
            for (INT_PTR m = 0; m < block.members.GetSize(); m++)
            {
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
                dVolume += dwVolume / 100;
                dAmount += fAmount;
                dBest = dChange > dBest ? dChange : dBest;
                dWorst = dChange < dWorst ? dChange : dWorst;
            }
            dHandCheck += dRise / block.members.GetSize() + dVolume + dAmount + dBest + dWorst +
                          (double)block.members.GetSize();
        }
    }
    const double dHand = (BenchMilliseconds() - t1) / ROUNDS;
    printf("hot blocks, snapshot + ten columns: %d securities, %d blocks, %d members, %.2f ms (check %.0f)\n", STOCKS,
           BLOCKS, nMembers, dColumns, dCheck);
    printf("hot blocks, hand loop of the sums:  %.2f ms (check %.0f)\n", dHand, dHandCheck);

    // 200 rows of ten cells written and read back.
    std::vector<LongNameStockEntry> entries(BLOCKS);
    std::vector<ReportRowCells> cells(BLOCKS);
    BlockReportCache cache;
    for (int i = 0; i < BLOCKS; i++)
    {
        entries[i].m_key.wMarketType = 0x1400;
        char szCode[8];
        sprintf(szCode, "BK%04d", i + 1);
        memcpy(entries[i].m_key.szCode, szCode, 6);
        entries[i].SetLongName(szCode);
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
    for (int r = 0; r < ROUNDS; r++)
        loaded.Load(strPath);
    const double t4 = BenchMilliseconds();
    printf("hot blocks, save of %d rows:        %.2f ms\n", cache.GetRowCount(), (t3 - t2) / ROUNDS);
    printf("hot blocks, open of %d rows:        %.2f ms\n", loaded.GetRowCount(), (t4 - t3) / ROUNDS);
    ::DeleteFileA(strPath);
    return 0;
}
