/*
 * Turns a finance answer into heap records, thins them out by year and frees them, beside a fixed
 * table that gives each item its name, divisor and unit. The pointer array owns the records:
 * reading appends new blocks, thinning deletes the dropped ones and rebuilds the array, and
 * freeing deletes what is left. Thinning relies on ascending dates to leave one report per year.
 */
#include "chart/finance/FinanceHistory.h"
#include <string.h>

namespace {

// The position is the item number less one and matches the index into afValues, so moving an entry
// would put its name and unit on another item's values.
const FinanceItemInfo s_aItems[FINANCE_ITEM_COUNT] = {
    {"应收款", {1000, "千元"}},        {"备用", {1000000, "百万"}},     {"总股本", {10000, "万股"}},
    {"国家股", {10000, "万股"}},       {"发起人法人股", {10000, "万股"}}, {"法人股", {10000, "万股"}},
    {"B股", {10000, "万股"}},          {"H股", {10000, "万股"}},        {"流通A股", {10000, "万股"}},
    {"职工股", {10000, "万股"}},       {"A2转配股", {10000, "万股"}},   {"总资产", {1000, "千元"}},
    {"流动资产", {1000, "千元"}},      {"固定资产", {1000, "千元"}},    {"无形资产", {1000, "千元"}},
    {"长期投资", {1000, "千元"}},      {"流动负债", {1000, "千元"}},    {"长期负债", {1000, "千元"}},
    {"资本公积金", {1000, "千元"}},    {"每股公积金", {1, "元"}},       {"股东权益", {1000, "千元"}},
    {"主营收入", {1000, "千元"}},      {"主营利润", {1000, "千元"}},    {"其他利润", {1000, "千元"}},
    {"营业利润", {1000, "千元"}},      {"投资收益", {1000, "千元"}},    {"补贴收入", {1000, "千元"}},
    {"营业外收支", {1000, "千元"}},    {"上年损益调整", {1000, "千元"}}, {"利润总额", {1000, "千元"}},
    {"税后利润", {1000, "千元"}},      {"净利润", {1000, "千元"}},      {"未分配利润", {1000, "千元"}},
    {"每股未分配", {1, "元"}},         {"每股收益", {1, "元"}},         {"每股净资产", {1, "元"}},
    {"调整每股收益", {1, "元"}},       {"股东权益比", {1, "％"}},       {"资产收益率", {1, "％"}},
};

} // namespace

const FinanceItemInfo* GetFinanceItem(int nNumber)
{
    return nNumber >= 1 && nNumber <= FINANCE_ITEM_COUNT ? &s_aItems[nNumber - 1] : NULL;
}

int ReadFinanceHistoryAnswer(const BYTE* pPacket, int nLength, CPtrArray& records)
{
    if (pPacket == NULL || nLength < FINANCE_HISTORY_HEAD_SIZE)
        return 0;
    short nCount = 0;
    // Copied bytewise because the packet pointer need not be aligned for a short.
    memcpy(&nCount, pPacket + 16, sizeof(nCount));
    if (nCount <= 0)
        return 0;
    // The count is checked against the bytes before anything is made.
    const long lNeeded = (long)nCount * (long)sizeof(FinanceHistoryRecord) + FINANCE_HISTORY_HEAD_SIZE;
    // Three records need 3 x 160 + 20 = 500 bytes. The largest count, 32767, gives 5242740, which
    // still fits a long.
    if (lNeeded > nLength)
        return 0;
    for (int i = 0; i < nCount; i++)
    {
        FinanceHistoryRecord* pRecord = new FinanceHistoryRecord;
        memcpy(pRecord, pPacket + FINANCE_HISTORY_HEAD_SIZE + i * sizeof(FinanceHistoryRecord), sizeof(*pRecord));
        records.Add(pRecord);
    }
    return nCount;
}

void KeepLastReportOfYear(CPtrArray& records)
{
    CPtrArray kept;
    const INT_PTR nSize = records.GetSize();
    INT_PTR nEnd = nSize;
    for (INT_PTR i = 0; i < nSize; i++)
        if (records[i] == NULL)
        {
            nEnd = i;
            break;
        }
    INT_PTR nStart = 0;
    while (nStart < nEnd)
    {
        const long lYear = ((FinanceHistoryRecord*)records[nStart])->lDate / 10000;
        INT_PTR nNext = nStart + 1;
        // lYear stays the year of the run's first record. Dates 20061231, 20070331, 20071231,
        // 20080331 keep the first, third and fourth, while a newest-first list would form a single
        // run and keep only its oldest report.
        while (nNext < nEnd && ((FinanceHistoryRecord*)records[nNext])->lDate / 10000 <= lYear)
            nNext++;
        kept.Add(records[nNext - 1]);
        nStart = nNext;
    }
    if (kept.GetSize() == 0)
        return;
    for (INT_PTR i = 0; i < nSize; i++)
    {
        // Records are matched by pointer, and the deletion must come before RemoveAll, which drops
        // the pointers without freeing anything.
        BOOL bKept = FALSE;
        for (INT_PTR k = 0; k < kept.GetSize() && !bKept; k++)
            bKept = kept[k] == records[i];
        if (!bKept)
            delete (FinanceHistoryRecord*)records[i];
    }
    records.RemoveAll();
    for (INT_PTR k = 0; k < kept.GetSize(); k++)
        records.Add(kept[k]);
}

void FreeFinanceRecords(CPtrArray& records)
{
    for (INT_PTR i = 0; i < records.GetSize(); i++)
        delete (FinanceHistoryRecord*)records[i];
    records.RemoveAll();
}
