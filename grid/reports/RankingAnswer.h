// The ranking answer (0x0205) of the comprehensive ranking page, read only
// when its counts agree with the bytes received: a 24-byte head (the OR of
// the rankings' masks in the count field at 16, the rows per block n in the
// option field at 18, the quick-ranking interval at 22), then one block of
// n 16-byte entries per mask present, in ascending mask order.
#pragma once
#include "fw/afx.h"

enum : WORD
{
    RANKING_PACKET = 0x0205,
    RANKING_ALL_MASKS = 0x01FF,
};

enum
{
    RANKING_HEAD_SIZE = 24,
    RANKING_ENTRY_SIZE = 16,
    RANKING_REQUEST_SIZE = 36,
    RANKING_KINDS = 9,
};

#pragma pack(push, 1)
struct RankingEntry
{
    WORD wMarketType;    // 0: an empty entry
    char szCode[6];
    long lPrice;         // 0: the security's reference price
    long lValue;
};
#pragma pack(pop)
static_assert(sizeof(RankingEntry) == RANKING_ENTRY_SIZE, "a ranking entry is 16 bytes");

struct RankingAnswerView
{
    WORD wMasks = 0;        // the masks present (only the nine known bits)
    int nRows = 0;          // n, entries per block
    short nInterval = 0;    // minutes of the quick rankings, 0 for the plain titles
    int nBlocks = 0;        // blocks present
    const BYTE* pBlocks = NULL;
};

// FALSE, with the view untouched, for another type, a packet shorter than
// its head, an empty or unknown mask set, n below 1, or blocks x n x 16 + 24
// beyond the bytes received.
BOOL ReadRankingAnswer(const BYTE* pPacket, long lBytes, RankingAnswerView& view);
// The n entries of the block of one mask, or null when the answer lacks it.
const RankingEntry* GetRankingBlock(const RankingAnswerView& view, WORD wMask);
