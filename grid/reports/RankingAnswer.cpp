// Reading the ranking answer.
#include "grid/reports/RankingAnswer.h"
#include <string.h>

namespace {

// Clears the lowest set bit on each pass, so 0x000B takes three passes: 0x000A, 0x0008, 0.
int CountBits(WORD w)
{
    int n = 0;
    for (; w != 0; w &= (WORD)(w - 1))
        ++n;
    return n;
}

} // namespace

BOOL ReadRankingAnswer(const BYTE* pPacket, long lBytes, RankingAnswerView& view)
{
    if (pPacket == NULL || lBytes < RANKING_HEAD_SIZE)
        return FALSE;
    WORD wType = 0, wMasks = 0;
    short nRows = 0, nInterval = 0;
    memcpy(&wType, pPacket, 2);
    memcpy(&wMasks, pPacket + 16, 2);
    memcpy(&nRows, pPacket + 18, 2);
    memcpy(&nInterval, pPacket + 22, 2);
    // The count field is signed in the packet head: a set top bit is no mask.
    if (wType != RANKING_PACKET || (short)wMasks <= 0 || (wMasks & ~RANKING_ALL_MASKS) != 0 || nRows <= 0)
        return FALSE;
    const int nBlocks = CountBits(wMasks);
    // Computed in 64 bits so that large counts cannot overflow. Two blocks of 10 rows need 2 x 10
    // x 16 + 24 = 344 bytes; extra bytes are accepted.
    const long long llNeeded = (long long)nBlocks * nRows * RANKING_ENTRY_SIZE + RANKING_HEAD_SIZE;
    if (llNeeded > lBytes)
        return FALSE;
    view.wMasks = wMasks;
    view.nRows = nRows;
    view.nInterval = nInterval;
    view.nBlocks = nBlocks;
    // The view points into the packet, which must outlive it.
    view.pBlocks = pPacket + RANKING_HEAD_SIZE;
    return TRUE;
}

const RankingEntry* GetRankingBlock(const RankingAnswerView& view, WORD wMask)
{
    if (view.pBlocks == NULL || (view.wMasks & wMask) == 0 || CountBits(wMask) != 1)
        return NULL;
    // Counts the present masks below the requested one. With 0x000B present, 0x0008 has two blocks
    // before it.
    const int nBefore = CountBits((WORD)(view.wMasks & (wMask - 1)));
    return (const RankingEntry*)(view.pBlocks + (size_t)nBefore * view.nRows * RANKING_ENTRY_SIZE);
}
