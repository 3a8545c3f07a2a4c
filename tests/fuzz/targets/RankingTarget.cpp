// The ranking answer (0x0205) read as the ranking page reads it: the masks
// and the rows per block checked against the bytes, then every entry of
// every block present.
#include "FuzzHelpers.h"
#include "grid/reports/RankingAnswer.h"

using namespace fuzz;

namespace {

Bytes RankingHead(WORD wMasks, short nRows, short nInterval)
{
    Bytes b;
    Add(b, (WORD)RANKING_PACKET);
    b.resize(16, 0);
    Add(b, wMasks);
    Add(b, nRows);
    Add(b, (short)0);
    Add(b, nInterval);
    return b;
}

void RankingSeeds(std::vector<Bytes>& seeds)
{
    Bytes all = RankingHead(RANKING_ALL_MASKS, 3, 5);
    for (int i = 0; i < 9 * 3 * RANKING_ENTRY_SIZE; i++)
        all.push_back((BYTE)(i * 11));
    seeds.push_back(all);
    Bytes two = RankingHead(0x0003, 10, 0);
    two.resize(RANKING_HEAD_SIZE + 2 * 10 * RANKING_ENTRY_SIZE, 0x31);
    seeds.push_back(two);
    // One block short of what the head states.
    Bytes shortOne = RankingHead(0x0007, 2, 0);
    shortOne.resize(RANKING_HEAD_SIZE + 2 * 2 * RANKING_ENTRY_SIZE, 1);
    seeds.push_back(shortOne);
}

void RunRanking(const BYTE* pData, size_t nSize)
{
    RankingAnswerView view;
    if (!ReadRankingAnswer(pData, (long)nSize, view))
        return;
    long lSum = 0;
    for (int bit = 0; bit < RANKING_KINDS; bit++)
        if (const RankingEntry* p = GetRankingBlock(view, (WORD)(1 << bit)))
            for (int i = 0; i < view.nRows; i++)
                lSum += p[i].wMarketType + p[i].szCode[5] + p[i].lPrice + p[i].lValue;
    (void)lSum;
}

} // namespace

FUZZ_TARGET(ranking, "answer.ranking", "answer", RankingSeeds, RunRanking, NULL, NULL);
