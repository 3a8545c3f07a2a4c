#include "datastore/ReportValues.h"
#include "datastore/FinanceMap.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/DataTestFolder.h"
#include "market/MarketTables.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

ReportWorkRecord WorkRecord(WORD wType)
{
    ReportWorkRecord r = {};
    r.key = MakeKey(wType, "600000");
    for (int i = 0; i < 28; i++)
        r.body[i] = 100 + i;
    return r;
}

// A market block of one sub-market (9:30-11:30, 13:00-15:00) and its stocks.
std::string MarketBlock(WORD wType, long lDate, const std::vector<StockKey>& keys)
{
    std::string bytes;
    auto append = [&bytes](const void* p, size_t n) { bytes.append((const char*)p, n); };
    MarketBlockHead head = {};
    strcpy(head.szName, "TEST");
    head.wMarketType = wType;
    head.nSubMarketCount = 1;
    head.lDate = lDate;
    append(&head, sizeof(head));
    SubMarketInfo sub = {};
    strcpy(sub.szName, "A");
    sub.wMarketType = (WORD)(wType | 1);
    sub.nStockCount = (short)keys.size();
    sub.nPriceUnit = 1000;
    sub.nTotalMinutes = 240;
    sub.nElapsedMinutes = 120;
    sub.periods[0] = {570, 690};
    sub.periods[1] = {780, 900};
    append(&sub, sizeof(sub));
    long lCount = (long)keys.size();
    append(&lCount, sizeof(lCount));
    for (size_t i = 0; i < keys.size(); i++)
    {
        MarketStockRecord r = {};
        sprintf(r.szName, "S%d", (int)i);
        r.key = keys[i];
        r.lFirstValue = 1000 + (long)i;
        r.lSecondValue = 77;
        append(&r, sizeof(r));
    }
    return bytes;
}

} // namespace

TEST(ReportValues, PackingUnderFieldMasks)
{
    ReportWorkRecord r = WorkRecord(0x1101);
    BYTE head[24] = {};
    WORD w = 0xFEDC;
    memcpy(head, &w, 2);
    for (int i = 1; i < 6; i++)
    {
        long l = 1000 * i;
        memcpy(head + 4 * i, &l, 4);
    }
    BYTE out[PACKED_FIELDS_MAX];
    memset(out, 0xEE, sizeof(out));
    // Body ints 0 and 3, a slot left as it was (bit 12), body int 26;
    // then the head's 16-bit value and its int32 at byte 8.
    DWORD dwMask1 = (1u << 0) | (1u << 3) | (1u << 12) | (1u << 26) | (1u << 30);
    DWORD dwMask2 = 1u | (1u << 2) | (1u << 9);
    ASSERT_EQ(PackMaskedFields(out, sizeof(out), r, head, dwMask1, dwMask2), 24);
    long values[6];
    memcpy(values, out, sizeof(values));
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[1], 103);
    EXPECT_EQ(values[2], (long)0xEEEEEEEE);
    EXPECT_EQ(values[3], 126);
    EXPECT_EQ(values[4], 0xFEDC);
    EXPECT_EQ(values[5], 2000);

    EXPECT_EQ(PackMaskedFields(out, sizeof(out), r, head, 0, 0), 0);
    EXPECT_EQ(PackMaskedFields(out, 8, r, head, dwMask1, dwMask2), -1);
    ReportWorkRecord futures = WorkRecord(0x4003);
    EXPECT_EQ(PackMaskedFields(out, sizeof(out), futures, head, dwMask1, 0), 0);
    EXPECT_EQ(PackMaskedFields(out, sizeof(out), r, head, 0xFFFFFFFFu, 0xFFFFFFFFu), PACKED_FIELDS_MAX);
}

TEST(ReportValues, IndexSorts)
{
    const long INVALID = -2147483647 - 1;
    short indexes[] = {0, 1, 2};
    long values[] = {5, INVALID, 9};
    SortIndexesDescending(0, 2, indexes, values);
    EXPECT_EQ(indexes[0], 2);
    EXPECT_EQ(indexes[1], 0);
    EXPECT_EQ(indexes[2], 1);
    EXPECT_EQ(values[0], 9);

    // Sorted, reversed and equal inputs of some size come out in order.
    const int n = 5000;
    std::vector<short> idx(n);
    std::vector<long> val(n);
    for (int kind = 0; kind < 3; kind++)
    {
        for (int i = 0; i < n; i++)
        {
            idx[i] = (short)i;
            val[i] = kind == 0 ? i : (kind == 1 ? n - i : 3);
        }
        SortIndexesAscending(0, n - 1, idx.data(), val.data());
        for (int i = 1; i < n; i++)
            ASSERT_LE(val[i - 1], val[i]);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(val[i], kind == 0 ? idx[i] : (kind == 1 ? n - idx[i] : 3));
    }
}

TEST(ReportValues, WorkRecordsAndSnapshots)
{
    DataTestFolder folder;
    const WORD wType = 0x1A30;
    std::vector<StockKey> keys = {MakeKey(0x1A31, "600000"), MakeKey(0x1A31, "600001")};
    std::string block = MarketBlock(wType, 20240115, keys);
    MarketTable* pTable = NULL;
    ASSERT_EQ(BuildMarketTable(block.data(), (int)block.size(), 2, &pTable, NULL, NULL, TRUE), 1);
    ASSERT_TRUE(pTable != NULL);
    ASSERT_EQ(SaveMarketStockFile(pTable, TRUE), 1);

    BYTE stored[310] = {};
    long l = 4242;
    memcpy(stored + 20, &l, 4);
    for (int i = 0; i < 28; i++)
    {
        long v = 500 + i;
        memcpy(stored + 40 + 4 * i, &v, 4);
    }
    CHisDataBaseFile* pFile = GetHisDataBaseFile(wType);
    ASSERT_TRUE(CKeyedRecordFile::IsReady(pFile));
    ASSERT_EQ(pFile->WriteKeyBytes(&keys[1], stored + 16, 0, 24 + 112), 1);

    StockEntry entry;
    entry.m_key = keys[1];
    entry.m_lRefPrice = 1001;
    entry.m_lAvgVolume5 = 77;
    ReportWorkRecord r;
    MakeReportWorkRecord(r, &entry, 10057, stored, sizeof(stored));
    EXPECT_EQ(r.lSpecial, 1001);
    EXPECT_EQ(r.body[0], 500);
    EXPECT_EQ(r.body[27], 527);
    MakeReportWorkRecord(r, &entry, 10123, stored, sizeof(stored));
    EXPECT_EQ(r.lSpecial, 77);
    MakeReportWorkRecord(r, &entry, 10052, stored, sizeof(stored));
    EXPECT_EQ(r.lSpecial, 4242);
    MakeReportWorkRecord(r, &entry, 10048, stored, 30);
    EXPECT_EQ(r.lSpecial, 0);
    EXPECT_EQ(r.body[0], 0);

    const StockSnapshot* pSnap = GetStockSnapshot(&keys[1]);
    ASSERT_TRUE(pSnap != NULL);
    EXPECT_TRUE(pSnap->entry.key == keys[1]);
    EXPECT_EQ(pSnap->entry.lRefPrice, 1001);
    EXPECT_EQ(pSnap->body[0], 500);
    EXPECT_EQ(memcmp(pSnap->entryHead, stored + 16, 24), 0);
    EXPECT_EQ(pSnap->lMinutePoints, 241);
    EXPECT_EQ(pSnap->dFinance11195, 0.0);
    StockKey unknown = MakeKey(0x1A31, "999999");
    EXPECT_TRUE(GetStockSnapshot(&unknown) == NULL);
    EXPECT_TRUE(GetStockSnapshot(NULL) == NULL);

    EXPECT_EQ(CHisDataBaseFile::GetBlockRoomOfMarket(0x1A31), 432 + 36 * 241);
    EXPECT_EQ(CHisDataBaseFile::MinuteCountOfLength(432 + 36 * 241), 241);

    CloseHisDataBaseFiles();
    RemoveMarketTable(wType);
    DeleteFileA(CHisDataBaseFile::GetPathOfMarket(wType));
}
