// CRankingTable: the nine rankings of one comprehensive ranking page (title,
// index, mask and grid each) and the handing out of a ranking answer to
// their grids. Every page keeps its own table, so closing one page never
// leaves another handing answers to grids that are gone.
#pragma once
#include "chart/ranking/PimGridTableSpe.h"

class CRankingTable
{
public:
    CRankingTable();

    RankingItem* GetItem(int n) { return n >= 0 && n < RANKING_KINDS ? &m_items[n] : NULL; }
    RankingItem* FindItemOfMask(WORD wMask);
    // Titles of the quick rankings (items 1 and 4) from the interval m:
    // 0 gives "快速涨幅排名" and "快速跌幅排名", else "m分钟涨幅排名" and "m分钟跌幅排名".
    void RetitleQuickRankings(int nInterval);
    // Reads the answer (counts checked against the bytes) and gives every
    // block present to its item's grid, in ascending mask order; FALSE, with
    // nothing changed and nothing allocated, for an answer that is refused.
    BOOL DistributeAnswer(const BYTE* pPacket, long lBytes);

private:
    RankingItem m_items[RANKING_KINDS];
    char m_szQuickRise[32];
    char m_szQuickFall[32];
};
