// The nine rankings of a comprehensive ranking page.
#include "chart/ranking/RankingTable.h"
#include <stdio.h>
#include <string.h>
#include <vector>

CRankingTable::CRankingTable()
{
    strcpy(m_szQuickRise, "快速涨幅排名");
    strcpy(m_szQuickFall, "快速跌幅排名");
    // Items 1 and 4 point into this object's own buffers, so rewriting a buffer changes the title
    // their grids draw. A copied table would still point to the buffers of the first.
    const RankingItem items[RANKING_KINDS] = {
        { "今日涨幅排名", 0, 0x0001, NULL },  { m_szQuickRise, 1, 0x0004, NULL },
        { "今日委比前几名", 2, 0x0010, NULL }, { "今日跌幅排名", 3, 0x0002, NULL },
        { m_szQuickFall, 4, 0x0008, NULL },    { "今日委比后几名", 5, 0x0020, NULL },
        { "今日震幅排名", 6, 0x0040, NULL },  { "今日量比排名", 7, 0x0080, NULL },
        { "今日总金额排名", 8, 0x0100, NULL },
    };
    for (int i = 0; i < RANKING_KINDS; i++)
        m_items[i] = items[i];
}

RankingItem* CRankingTable::FindItemOfMask(WORD wMask)
{
    for (RankingItem& item : m_items)
        if (item.wMask == wMask)
            return &item;
    return NULL;
}

void CRankingTable::RetitleQuickRankings(int nInterval)
{
    if (nInterval == 0)
    {
        strcpy(m_szQuickRise, "快速涨幅排名");
        strcpy(m_szQuickFall, "快速跌幅排名");
        return;
    }
    snprintf(m_szQuickRise, sizeof(m_szQuickRise), "%d分钟涨幅排名", nInterval);
    snprintf(m_szQuickFall, sizeof(m_szQuickFall), "%d分钟跌幅排名", nInterval);
}

BOOL CRankingTable::DistributeAnswer(const BYTE* pPacket, long lBytes)
{
    RankingAnswerView view;
    if (!ReadRankingAnswer(pPacket, lBytes, view))
        return FALSE;
    // Done before the grids are filled, so that their refresh already draws the new titles.
    RetitleQuickRankings(view.nInterval);
    // One buffer serves all rankings in turn, so a grid must take what it needs during the call.
    // The head is copied once; its count at offset 18 stays, and only the mask at 16 is rewritten
    // for each block.
    std::vector<BYTE> block((size_t)RANKING_HEAD_SIZE + (size_t)view.nRows * RANKING_ENTRY_SIZE, 0);
    memcpy(block.data(), pPacket, RANKING_HEAD_SIZE);
    for (int bit = 0; bit < RANKING_KINDS; bit++)
    {
        const WORD wMask = (WORD)(1 << bit);
        const RankingEntry* pEntries = GetRankingBlock(view, wMask);
        if (pEntries == NULL)
            continue;
        memcpy(block.data() + 16, &wMask, 2);
        memcpy(block.data() + RANKING_HEAD_SIZE, pEntries, (size_t)view.nRows * RANKING_ENTRY_SIZE);
        // The bit number is not the item's index: bit 1 gives mask 0x0002, which belongs to index
        // 3.
        RankingItem* pItem = FindItemOfMask(wMask);
        if (pItem != NULL && pItem->pGrid != NULL)
            pItem->pGrid->FillFromAnswer(block.data(), (long)block.size(), pItem->nIndex);
    }
    return TRUE;
}
