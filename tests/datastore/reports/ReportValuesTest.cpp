/*
 * Checks how stock records are packed, gathered and turned into the numbers that report columns
 * sort by. Many test values name their own place, such as 100 + index, so a wrong offset shows up
 * as a wrong number. Small market blocks and a finance file are built here, installed through the
 * library and read back through its lookups. Installed tables and finance data outlive the call
 * that builds them, so each test that installs some removes it at its end; the volume ratio test
 * needs to start without a Shanghai table.
 */
#include "datastore/ReportValues.h"
#include "datastore/SortValues.h"
#include "datastore/FinanceMap.h"
#include "datastore/HisDataBaseFile.h"
#include "datastore/DataTestFolder.h"
#include "market/MarketTables.h"
#include "market/TradingTime.h"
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
    // The block is plain bytes in a fixed order: head, one sub-market, a 32-bit stock count, then
    // one record for each key.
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
    // Minutes from midnight: 570 is 9:30 and 690 is 11:30. The two periods of 120 minutes make up
    // the 240 above.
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
        // The place of the stock goes into its first value, so the second key gets 1001, which its
        // snapshot must show as the reference price.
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
    // Above 0x7FFF, so that a signed read would show: the packed slot has to hold 65244, not a
    // negative number.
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
    // Fields take 4 bytes each, in the order of the bits. Six of the chosen bits take a slot, bit
    // 12 among them though it writes nothing and leaves the 0xEE; bit 30 of the first mask and bit
    // 9 of the second take none. So 6 * 4 = 24.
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
    // Eight bytes cannot take the 24 needed, which gives -1, unlike the 0 for empty masks or for a
    // record of type 0x4003.
    EXPECT_EQ(PackMaskedFields(out, 8, r, head, dwMask1, dwMask2), -1);
    ReportWorkRecord futures = WorkRecord(0x4003);
    EXPECT_EQ(PackMaskedFields(out, sizeof(out), futures, head, dwMask1, 0), 0);
    EXPECT_EQ(PackMaskedFields(out, sizeof(out), r, head, 0xFFFFFFFFu, 0xFFFFFFFFu), PACKED_FIELDS_MAX);
}

TEST(ReportValues, IndexSorts)
{
    // Written as a difference because 2147483648 does not fit a long. Being the smallest long, it
    // belongs at the end of a descending sort.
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
        // Order alone would not show values parted from their indexes. Here a value can be worked
        // out from its index: in the reversed input, index 4999 must still stand beside 5000 -
        // 4999 = 1.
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

    // Bytes 16 to 39 are the entry head, with 4242 at byte 20, and the 28 body ints fill bytes 40
    // to 151.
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
    // The file gets the record from byte 16 on: 24 bytes of head and 28 * 4 = 112 of body. The
    // snapshot below reads both back.
    ASSERT_EQ(pFile->WriteKeyBytes(&keys[1], stored + 16, 0, 24 + 112), 1);

    StockEntry entry;
    entry.m_key = keys[1];
    entry.m_lRefPrice = 1001;
    entry.m_lAvgVolume5 = 77;
    ReportWorkRecord r;
    // The column decides where lSpecial comes from: 10057 takes the entry's reference price, 10123
    // its average volume, and 10052 the int at byte 20 of the stored record.
    MakeReportWorkRecord(r, &entry, 10057, stored, sizeof(stored));
    EXPECT_EQ(r.lSpecial, 1001);
    EXPECT_EQ(r.body[0], 500);
    EXPECT_EQ(r.body[27], 527);
    MakeReportWorkRecord(r, &entry, 10123, stored, sizeof(stored));
    EXPECT_EQ(r.lSpecial, 77);
    MakeReportWorkRecord(r, &entry, 10052, stored, sizeof(stored));
    EXPECT_EQ(r.lSpecial, 4242);
    // 30 bytes end before the body at byte 40, so the record comes out as zeros. r is reused, so
    // the 500 left by the calls before must be cleared too.
    MakeReportWorkRecord(r, &entry, 10048, stored, 30);
    EXPECT_EQ(r.lSpecial, 0);
    EXPECT_EQ(r.body[0], 0);

    const StockSnapshot* pSnap = GetStockSnapshot(&keys[1]);
    ASSERT_TRUE(pSnap != NULL);
    EXPECT_TRUE(pSnap->entry.key == keys[1]);
    EXPECT_EQ(pSnap->entry.lRefPrice, 1001);
    EXPECT_EQ(pSnap->body[0], 500);
    EXPECT_EQ(memcmp(pSnap->entryHead, stored + 16, 24), 0);
    // One point more than the 240 trading minutes of the market block.
    EXPECT_EQ(pSnap->lMinutePoints, 241);
    EXPECT_EQ(pSnap->dFinance11195, 0.0);
    StockKey unknown = MakeKey(0x1A31, "999999");
    EXPECT_TRUE(GetStockSnapshot(&unknown) == NULL);
    EXPECT_TRUE(GetStockSnapshot(NULL) == NULL);

    // 432 bytes plus 36 for each minute point make 9108 for 241 points, and the second call turns
    // that length back into the count.
    EXPECT_EQ(CHisDataBaseFile::GetBlockRoomOfMarket(0x1A31), 432 + 36 * 241);
    EXPECT_EQ(CHisDataBaseFile::MinuteCountOfLength(432 + 36 * 241), 241);

    CloseHisDataBaseFiles();
    RemoveMarketTable(wType);
    DeleteFileA(CHisDataBaseFile::GetPathOfMarket(wType));
}

namespace {

const long SORT_INVALID = -2147483647 - 1;

// A work record with an all-zero body but for the given ints.
ReportWorkRecord SortRecord(const char* pszCode, long lSpecial, std::initializer_list<std::pair<int, long>> body)
{
    ReportWorkRecord r = {};
    r.key = MakeKey(0x1101, pszCode);
    r.lSpecial = lSpecial;
    for (const auto& kv : body)
        r.body[kv.first] = kv.second;
    return r;
}

long SortValueOf(int nColumnId, const ReportWorkRecord& r)
{
    // 12345 is not among the expected results, so a column that writes nothing is noticed.
    long lValue = 12345;
    EXPECT_EQ(ComputeSortValues(nColumnId, 0, 1, &r, &lValue, SORT_INVALID), 1) << nColumnId;
    return lValue;
}

} // namespace

TEST(SortValues, RealTimeColumnsGiveTheirBodyIntWithinTheRange)
{
    ReportWorkRecord records[4];
    for (int i = 0; i < 4; i++)
    {
        records[i] = WorkRecord(0x1101);
        // Only body int 3 differs between the records, 1103 in record 1 and 2103 in record 2, so
        // column 10049 also shows that a value comes from its own record.
        records[i].body[3] += 1000 * i;
    }
    const struct { int nColumn; int nBodyIndex; } cases[] = {
        {10048, 0}, {10053, 1}, {10049, 3}, {10067, 5}, {10104, 8}, {10111, 15}, {10121, 25}, {10126, 27},
    };
    for (const auto& c : cases)
    {
        long values[4] = {-1, -1, -1, -1};
        // The range is a first index and a count: 1 and 2 write values[1] and values[2], and the
        // -1 on both sides must stay.
        ASSERT_EQ(ComputeSortValues(c.nColumn, 1, 2, records, values, SORT_INVALID), 1) << c.nColumn;
        EXPECT_EQ(values[0], -1) << c.nColumn;
        EXPECT_EQ(values[1], records[1].body[c.nBodyIndex]) << c.nColumn;
        EXPECT_EQ(values[2], records[2].body[c.nBodyIndex]) << c.nColumn;
        EXPECT_EQ(values[3], -1) << c.nColumn;
    }
    long values[2] = {-1, -1};
    EXPECT_EQ(ComputeSortValues(10049, 0, 2, records, values, SORT_INVALID), 1);
    EXPECT_EQ(values[1], 1103);

    // An unknown column writes nothing; an empty range or no arrays still
    // knows the column.
    values[0] = values[1] = -1;
    EXPECT_EQ(ComputeSortValues(10999, 0, 2, records, values, SORT_INVALID), 0);
    EXPECT_EQ(ComputeSortValues(10047, 0, 2, records, values, SORT_INVALID), 0);
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(ComputeSortValues(10057, 0, 0, records, values, SORT_INVALID), 1);
    EXPECT_EQ(ComputeSortValues(10057, 0, 2, NULL, values, SORT_INVALID), 1);
    // 0x7FFFFFF0 + 0x20 runs past the largest 32-bit int; the column is still known, but nothing
    // may be written.
    EXPECT_EQ(ComputeSortValues(10057, 0x7FFFFFF0, 0x20, records, values, SORT_INVALID), 1);
    EXPECT_EQ(values[0], -1);
}

TEST(SortValues, ComputedColumns)
{
    // Copied as bits, not converted: a cast to long would store 2.
    float f = 2.5f;
    long lFloatBits;
    memcpy(&lFloatBits, &f, sizeof(f));
    // Bid volumes are body ints 7, 9, .. 15; ask volumes 17, 19, .. 25.
    auto book = [](long lPrice, long a, long b, long c, long d, long e, long ask) {
        return SortRecord("600000", 0, {{3, lPrice}, {7, a}, {9, b}, {11, c}, {13, d}, {15, e}, {17, ask}});
    };
    // Worked rows: 10057 is (1100 - 1000) * 10000 / 1000 = 1000, while 10050 stops at 100 * 10000
    // = 1000000. 10069 is 2.5 * 10000 / 100 = 250, and 10070 is (1200 - 1000) * 10000 / 1000 =
    // 2000. With bids of 50 and asks of 30, 10071 is 20 * 10000 / 80 = 2500 and 10072 is 20. Where
    // a row would divide by zero, the result is SORT_INVALID.
    const struct
    {
        int nColumn;
        ReportWorkRecord r;
        long lExpected;
    } cases[] = {
        // Change in hundredths of a percent against the special (previous close).
        {10057, SortRecord("600000", 1000, {{3, 1100}}), 1000},
        {10057, SortRecord("600000", 1000, {{3, 900}}), -1000},
        {10057, SortRecord("600000", 0, {{3, 1100}}), SORT_INVALID},
        {10057, SortRecord("600000", 1000, {{3, 0}}), SORT_INVALID},
        {10050, SortRecord("600000", 1000, {{3, 1100}}), 1000000},
        {10050, SortRecord("600000", 0, {{3, 1100}}), SORT_INVALID},
        // Too large for 32 bits: clamped, not wrapped.
        {10050, SortRecord("600000", -2000000, {{3, 2000000}}), 2147483647},
        {10050, SortRecord("600000", 2000000, {{3, -2000000}}), -2147483647 - 1},
        // The special itself, and the constant columns.
        {10052, SortRecord("600000", 4242, {}), 4242},
        {10175, SortRecord("600000", -7, {}), -7},
        {10059, SortRecord("600000", 5, {}), 5},
        {10155, SortRecord("600000", 6, {}), 6},
        {10123, SortRecord("600000", 8, {}), 8},
        {10065, SortRecord("600000", 8, {{3, 5}}), 0},
        {10066, SortRecord("600000", 8, {{3, 5}}), 0},
        // Body float 5 over body int 4.
        {10069, SortRecord("600000", 0, {{4, 100}, {5, lFloatBits}}), 250},
        {10069, SortRecord("600000", 0, {{4, 0}, {5, lFloatBits}}), SORT_INVALID},
        // Amplitude: (high - low) over the special, with a positive price.
        {10070, SortRecord("600000", 1000, {{1, 1200}, {2, 1000}, {3, 1100}}), 2000},
        {10070, SortRecord("600000", 0, {{1, 1200}, {2, 1000}, {3, 1100}}), SORT_INVALID},
        {10070, SortRecord("600000", 1000, {{1, 1200}, {2, 1000}, {3, 0}}), SORT_INVALID},
        // Order book balance and difference.
        {10071, book(1100, 10, 10, 10, 10, 10, 30), 2500},
        {10071, book(1100, 0, 0, 0, 0, 0, 0), SORT_INVALID},
        {10071, book(0, 10, 10, 10, 10, 10, 30), SORT_INVALID},
        {10072, book(1100, 10, 10, 10, 10, 10, 30), 20},
        {10072, book(1100, 0, 0, 0, 0, 0, 30), -30},
        {10072, book(-1, 10, 10, 10, 10, 10, 30), SORT_INVALID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortValueOf(c.nColumn, c.r), c.lExpected) << c.nColumn << " special " << c.r.lSpecial;
}

TEST(SortValues, VolumeRatioUsesTheShanghaiElapsedMinutes)
{
    const WORD wType = MARKET_TYPE_SH;
    // Without a Shanghai table the elapsed minutes count as 1.
    ASSERT_EQ(GetElapsedMinutes(wType), 0);
    // The divisor is 1 * 48000 / 24000 = 2, and 1000 / 2 = 500. A special of 1000 makes it 1000 /
    // 24000 = 0 in whole numbers, which gives SORT_INVALID, as does a price of 0.
    EXPECT_EQ(SortValueOf(10060, SortRecord("600000", 48000, {{3, 1100}, {4, 1000}})), 500);
    EXPECT_EQ(SortValueOf(10060, SortRecord("600000", 1000, {{3, 1100}, {4, 1000}})), SORT_INVALID);
    EXPECT_EQ(SortValueOf(10060, SortRecord("600000", 48000, {{3, 0}, {4, 1000}})), SORT_INVALID);

    // 120 minutes of the day elapsed: the divisor is 120 * special / 24000.
    std::string block = MarketBlock(wType, 20240115, {MakeKey(0x1101, "600000")});
    MarketTable* pTable = NULL;
    ASSERT_EQ(BuildMarketTable(block.data(), (int)block.size(), 1, &pTable, NULL, NULL, TRUE), 1);
    ASSERT_EQ(GetElapsedMinutes(wType), 120);
    // The divisor is 120 * 24000 / 24000 = 120, and 1200 / 120 = 10. With a special of 100 it
    // would be 0.5, which is cut to 0.
    EXPECT_EQ(SortValueOf(10060, SortRecord("600000", 24000, {{3, 1100}, {4, 1200}})), 10);
    EXPECT_EQ(SortValueOf(10060, SortRecord("600000", 100, {{3, 1100}, {4, 1200}})), SORT_INVALID);
    RemoveMarketTable(wType);
}

TEST(SortValues, FinanceColumns)
{
    DataTestFolder folder;
    folder.SettingFile("curfinance.fin");
    // 600000: element k = k; 600001: element k = 100 + k; 600002 has a
    // zero tradable capital (element 9) and a zero element 35.
    std::vector<FinanceFileRecord> records(3);
    const char* codes[] = {"600000", "600001", "600002"};
    for (int n = 0; n < 3; n++)
    {
        records[n] = FinanceFileRecord{};
        memcpy(records[n].szCode, codes[n], 6);
        // Elements count from 1 but the array from 0, so element 9 is fValues[8] and element 35 is
        // fValues[34].
        for (int k = 1; k <= 39; k++)
            records[n].fValues[k - 1] = n == 1 ? 100.0f + k : (float)k;
    }
    records[2].fValues[8] = 0;
    records[2].fValues[34] = 0;
    // Eight bytes stand before the first record in the file.
    std::vector<BYTE> data(8, 0);
    for (const FinanceFileRecord& r : records)
        data.insert(data.end(), (const BYTE*)&r, (const BYTE*)&r + sizeof(r));
    const std::string strSource = folder / "finance.dat";
    testsupport::WriteWholeFile(strSource, data.data(), data.size());
    ASSERT_EQ(InstallFinanceFile(strSource.c_str()), 3);

    // Turnover: body int 4 over the tradable shares (column 11157 x 100),
    // in ten-thousandths above 10000 shares.
    EXPECT_EQ(SortValueOf(10122, SortRecord("600000", 0, {{3, 1100}, {4, 9000}})), 10);
    // Element 9 of 600000 is 9, so 900 shares, and 9000 / 900 = 10 as a plain ratio. For 600001 it
    // is 109, so 10900 shares, which is above 10000 and gives 10900 * 10000 / 10900 = 10000.
    // 600002 would divide by zero, and 600009 is not in the file.
    EXPECT_EQ(SortValueOf(10122, SortRecord("600001", 0, {{3, 1100}, {4, 10900}})), 10000);
    EXPECT_EQ(SortValueOf(10122, SortRecord("600000", 0, {{3, 0}, {4, 9000}})), SORT_INVALID);
    EXPECT_EQ(SortValueOf(10122, SortRecord("600002", 0, {{3, 1100}, {4, 9000}})), SORT_INVALID);
    EXPECT_EQ(SortValueOf(10122, SortRecord("600009", 0, {{3, 1100}, {4, 9000}})), SORT_INVALID);
    // Price over the figure of column 11195 (element 35).
    EXPECT_EQ(SortValueOf(10124, SortRecord("600000", 0, {{3, 350}})), 10);
    // Element 35 is 100 + 35 = 135 here, so 1350 / 135 = 10, just as 350 / 35 is for 600000. The
    // rows below are refused for a negative price, a zero figure and a code without finance data.
    EXPECT_EQ(SortValueOf(10124, SortRecord("600001", 0, {{3, 1350}})), 10);
    EXPECT_EQ(SortValueOf(10124, SortRecord("600000", 0, {{3, -350}})), SORT_INVALID);
    EXPECT_EQ(SortValueOf(10124, SortRecord("600002", 0, {{3, 350}})), SORT_INVALID);
    EXPECT_EQ(SortValueOf(10124, SortRecord("600009", 0, {{3, 350}})), SORT_INVALID);
    FreeFinanceData(TRUE);
}
