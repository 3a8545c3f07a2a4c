// The hot block report's data: the members' quote snapshot taken from the
// answer (by market and code, within the bytes), its request and the quote
// log's lines; the report's saved file (layout, reserved values, damaged
// and truncated files) and the freshness of the saved rows.
#include "tests/grid/GridTestTable.h"
#include "grid/analysis/BlockReportCache.h"
#include "calc/BlockSnapshotMap.h"
#include "grid/analysis/ReportRowCells.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include <string.h>
#include <string>
#include <vector>

// Builds answers and files byte by byte and checks how the snapshot map and the report cache read
// them, without a server or a grid. The snapshot tests wrap 24-byte records in a 28-byte head
// whose stated length can be made to disagree with the bytes that follow. The file tests save a
// cache, read the bytes back with an independent reader or damage them at known offsets, and load
// them again. They share one file path and overwrite its content, so each writes what it needs
// before loading.
GRID_TEST_APP()

namespace {

typedef std::vector<BYTE> Bytes;

// Appends the value's bytes in memory order and without padding, so consecutive calls form a
// packed record.
template <class T> void Add(Bytes& b, T v)
{
    const BYTE* p = (const BYTE*)&v;
    b.insert(b.end(), p, p + sizeof(v));
}

// The terminating zero is not copied; the cleared key supplies it when the code is shorter than
// the field. The code must fit into szCode, since its length is not checked.
StockKey Key(WORD wMarket, const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wMarket;
    memcpy(key.szCode, pszCode, strlen(pszCode));
    return key;
}

// A record is 24 bytes: the 8-byte key and four 4-byte values, with the open before the newest
// price.
void AddRecord(Bytes& b, WORD wMarket, const char* pszCode, int nOpen, int nNewest, DWORD dwVolume, float fAmount)
{
    Add(b, Key(wMarket, pszCode));
    Add(b, nOpen);
    Add(b, nNewest);
    Add(b, dwVolume);
    Add(b, fAmount);
}

// The stated length is a separate argument, so a test can claim more or less than the area really
// holds.
Bytes Answer(const Bytes& area, DWORD dwStated)
{
    Bytes b(28 + area.size(), 0);
    b[0] = 0x02;
    b[1] = 0x02;
    memcpy(&b[24], &dwStated, 4);
    // With an empty area the buffer ends at 28, so there is no element 28 to take the address of.
    if (!area.empty())
        memcpy(&b[28], area.data(), area.size());
    return b;
}

TEST(BlockSnapshot, RecordsAreKeyedByMarketAndCode)
{
    Bytes area;
    AddRecord(area, 0x1101, "990001", 100, 110, 120000, 1.5e6f);
    AddRecord(area, 0x1201, "990001", 300, 200, 7, 9.0f);
    BlockSnapshotMap map;
    // Two records of 24 bytes give the 48. Both have the same code, so a map keyed by the code
    // alone would end up with one entry.
    ASSERT_EQ(2, map.CopyFromAnswer(Answer(area, 48).data(), 28 + 48, NULL));
    const BlockMemberQuote* pShanghai = map.Find(Key(0x1101, "990001"));
    const BlockMemberQuote* pShenzhen = map.Find(Key(0x1201, "990001"));
    ASSERT_TRUE(pShanghai != NULL && pShenzhen != NULL);
    EXPECT_EQ(110, pShanghai->lLatest);
    EXPECT_EQ(100, pShanghai->lPrevClose);   // the open: the base without a stock entry
    EXPECT_EQ(120000u, pShanghai->dwVolume);
    EXPECT_EQ(1.5e6f, pShanghai->fAmount);
    EXPECT_EQ(0, pShanghai->lVolumeUnit);
    EXPECT_EQ(200, pShenzhen->lLatest);
    EXPECT_TRUE(map.Find(Key(0x1101, "990002")) == NULL);
}

TEST(BlockSnapshot, OnlyWholeRecordsWithinTheBytesAreTaken)
{
    Bytes area;
    AddRecord(area, 0x1101, "990001", 100, 110, 1, 1.0f);
    AddRecord(area, 0x1101, "990002", 100, 95, 2, 2.0f);
    AddRecord(area, 0x1101, "990003", 100, 90, 3, 3.0f);
    struct Case
    {
        const char* what;
        size_t bytes;       // of the record area that arrive
        DWORD stated;       // the length at 24
        int taken;
    } cases[] = {
        {"whole answer", 72, 72, 3},
        {"a trailing partial record", 58, 58, 2},
        {"a length that claims more than came", 48, 120, 2},
        {"a length of 0xFFFFFFFF", 72, 0xFFFFFFFFu, 3},
        {"a length shorter than what came", 72, 30, 1},
        {"no records", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Cuts the record area to the bytes that arrive, while the stated length stays as the case
        // gives it.
        Bytes part(area.begin(), area.begin() + c.bytes);
        const Bytes answer = Answer(part, c.stated);
        BlockSnapshotMap map;
        CString strLog;
        EXPECT_EQ(c.taken, map.CopyFromAnswer(answer.data(), answer.size(), &strLog)) << c.what;
        EXPECT_EQ(c.taken, map.GetCount()) << c.what;
    }
    BlockSnapshotMap map;
    const Bytes whole = Answer(area, 72);
    ASSERT_EQ(3, map.CopyFromAnswer(whole.data(), whole.size(), NULL));
    // The head takes 28 bytes, so 27 cannot even hold the length field. This returns -1, unlike a
    // whole head without records, which returns 0.
    EXPECT_EQ(-1, map.CopyFromAnswer(whole.data(), 27, NULL)) << "an answer cut in its head";
    EXPECT_EQ(0, map.GetCount()) << "the old entries are gone";
}

TEST(BlockSnapshot, LogHasOneLinePerRecordOfTheLastAnswer)
{
    Bytes area;
    AddRecord(area, 0x1101, "990001", 1000, 1100, 120000, 1234.5f);
    AddRecord(area, 0x1201, "390003", 500, 475, 300, 25.0f);
    BlockSnapshotMap map;
    CString strLog;
    const Bytes answer = Answer(area, 48);
    ASSERT_EQ(2, map.CopyFromAnswer(answer.data(), answer.size(), &strLog));
    // Prices appear as the raw whole numbers from the answer, not converted by a price unit, and
    // amounts have three decimals. Both amounts can be held exactly as float, so the text does not
    // depend on rounding.
    EXPECT_STREQ("代码:990001 \t最新价: 1100 \t开盘价: 1000 \t金额: 1234.500 \t总手: 120000\r\n"
                 "代码:390003 \t最新价: 475 \t开盘价: 500 \t金额: 25.000 \t总手: 300\r\n",
                 (LPCSTR)strLog);
}

TEST(BlockSnapshot, RequestListsEveryKey)
{
    StockEntry a, b, c;
    a.m_key = Key(0x1101, "990001");
    b.m_key = Key(0x1201, "390003");
    c.m_key = Key(0x1201, "990001");
    CArray<StockEntry*, StockEntry*> stocks;
    stocks.Add(&a);
    stocks.Add(&b);
    stocks.Add(&c);
    int nLength = 0;
    BYTE* p = BlockSnapshotMap::BuildRequest(stocks, 5, 0x12345678, &nLength);
    ASSERT_TRUE(p != NULL);
    // A 32-byte head, 8 bytes per key and 4 bytes after the keys: 60 bytes for three stocks.
    ASSERT_EQ(36 + 8 * 3, nLength);
    WORD wType = 0;
    short nUnits = 0, nKind = 0, nCount = 0;
    long nParameter = 0;
    DWORD dwRequester = 0;
    // The fields are copied out by offset, so the check depends on the byte layout and not on a
    // struct of the code under test.
    memcpy(&wType, p, 2);
    memcpy(&dwRequester, p + 4, 4);
    memcpy(&nUnits, p + 16, 2);
    memcpy(&nParameter, p + 20, 4);
    memcpy(&nKind, p + 28, 2);
    memcpy(&nCount, p + 30, 2);
    EXPECT_EQ(0x0202, wType);
    EXPECT_EQ(5, p[2]);
    EXPECT_EQ(4, p[3]) << "server kind 1 in bits 2-7";
    EXPECT_EQ(0x12345678u, dwRequester);
    EXPECT_EQ(0, memcmp(p + 8, &a.m_key, 8)) << "the first stock's key in the head";
    // The unit count is the number of keys plus 2, while the plain count of 3 stands at offset 30.
    EXPECT_EQ(3 + 2, nUnits);
    EXPECT_EQ(57, nParameter);
    EXPECT_EQ(0x0800, nKind);
    EXPECT_EQ(3, nCount);
    EXPECT_EQ(0, memcmp(p + 32, &a.m_key, 8));
    EXPECT_EQ(0, memcmp(p + 40, &b.m_key, 8));
    EXPECT_EQ(0, memcmp(p + 48, &c.m_key, 8));
    // The caller owns the buffer and releases it with delete[].
    delete[] p;
    CArray<StockEntry*, StockEntry*> none;
    // Without stocks there is no first key for the head, so nothing is allocated and the length is
    // set to 0.
    EXPECT_TRUE(BlockSnapshotMap::BuildRequest(none, 5, 1, &nLength) == NULL);
    EXPECT_EQ(0, nLength);
}

LongNameStockEntry BlockEntry(const char* pszCode, const char* pszName)
{
    LongNameStockEntry entry;
    entry.m_key = Key(0x1400, pszCode);
    entry.SetLongName(pszName);
    // Four letters, eleven zeros and a Z fill all 16 bytes. The Z behind the zeros reveals a save
    // that treats the field as text and stops at the first zero.
    memcpy(entry.m_szPinyin, "MNHY\0\0\0\0\0\0\0\0\0\0\0Z", 16);
    return entry;
}

// Reads back what Save wrote, the way the file's layout says.
class FileReader
{
public:
    // Keeps a reference to the bytes, so the vector must live as long as the reader.
    explicit FileReader(const Bytes& b) : m_b(b), m_pos(0) {}
    long Long()
    {
        int v = 0;
        Take(&v, 4);
        return v;
    }
    WORD Word()
    {
        WORD w = 0;
        Take(&w, 2);
        return w;
    }
    BYTE Byte()
    {
        BYTE v = 0;
        Take(&v, 1);
        return v;
    }
    std::string String()
    {
        // A single length byte precedes the characters, which suffices for the lengths used here.
        const size_t n = Byte();   // the test's strings are short
        std::string s(n, '\0');
        Take(&s[0], n);
        return s;
    }
    bool AtEnd() const { return m_pos == m_b.size(); }

private:
    // A failed assertion leaves this method and not the test. The caller's variable then keeps its
    // initial zero, the position stays, and the failure is recorded.
    void Take(void* p, size_t n)
    {
        ASSERT_LE(m_pos + n, m_b.size());
        memcpy(p, &m_b[m_pos], n);
        m_pos += n;
    }
    const Bytes& m_b;
    size_t m_pos;
};

Bytes ReadFile(const CString& strPath)
{
    Bytes b;
    FILE* f = fopen(strPath, "rb");
    if (f == NULL)
        return b;
    // An int keeps the byte 0xFF apart from EOF, which a char could not. A missing file gives an
    // empty result, the same as an empty file.
    int ch;
    while ((ch = fgetc(f)) != EOF)
        b.push_back((BYTE)ch);
    fclose(f);
    return b;
}

// Opening with "wb" discards the old content, so a shorter damaged version leaves no tail of the
// previous one behind.
void WriteFile(const CString& strPath, const Bytes& b)
{
    FILE* f = fopen(strPath, "wb");
    ASSERT_TRUE(f != NULL);
    if (!b.empty())
        fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

CString FilePath()
{
    return GetSysPath(SYSPATH_SETTING) + "BlockReport.dat";
}

TEST(BlockReportFile, SavedFileHoldsTheHeaderAndEveryRowWithItsCells)
{
    BlockReportCache cache;
    // The time is a number in hhmmss form: 93000 stands for 9:30:00.
    cache.Stamp(20260115, 93000);
    ReportRowCells cells;
    cells.SetText(11364, "2.50", "", FALSE);
    const LongNameStockEntry entry = BlockEntry("BK0001", "模拟行业板块");
    ASSERT_EQ(1, cache.Update(&entry, &cells));
    ASSERT_EQ(1, cache.Save(FilePath()));
    const Bytes b = ReadFile(FilePath());
    // The order of the reads below is the file format: seven 4-byte values, then per row the
    // market, three strings and the cell count, and per cell its id, a flag byte and two strings.
    // Changing the order in Save makes older files unreadable.
    FileReader in(b);
    EXPECT_EQ(1001, in.Long());
    EXPECT_EQ(20260115, in.Long());
    EXPECT_EQ(93000, in.Long());
    EXPECT_EQ(0, in.Long());
    EXPECT_EQ(0, in.Long());
    EXPECT_EQ(0, in.Long()) << "no reserved values";
    EXPECT_EQ(1, in.Long()) << "the row count";
    EXPECT_EQ(0x1400, in.Word());
    EXPECT_EQ("BK0001", in.String());
    EXPECT_EQ("模拟行业板块", in.String());
    EXPECT_EQ(std::string("MNHY\0\0\0\0\0\0\0\0\0\0\0Z", 16), in.String()) << "the 16 initials bytes as they are";
    EXPECT_EQ(1, in.Long());
    EXPECT_EQ(11364, in.Long());
    EXPECT_EQ(0, in.Byte());
    EXPECT_EQ("2.50", in.String());
    EXPECT_EQ("", in.String());
    // Nothing may follow the last cell, so extra bytes written by Save would show here.
    EXPECT_TRUE(in.AtEnd());

    BlockReportCache empty;
    empty.Stamp(20260115, 93000);
    ASSERT_EQ(1, empty.Save(FilePath()));
    EXPECT_EQ(7u * 4, ReadFile(FilePath()).size()) << "a cache without rows: the header, no reserved values, 0 rows";
}

TEST(BlockReportFile, LoadTakesReservedValuesAndRowsOfAWholeFile)
{
    BlockReportCache cache;
    cache.Stamp(20260115, 93000);
    // One positive and one negative value show that the sign survives the round trip. The count
    // precedes the values, so the rows start 8 bytes later than in a file without them.
    cache.m_reserved.Add(7);
    cache.m_reserved.Add(-8);
    const LongNameStockEntry first = BlockEntry("BK0001", "模拟行业板块");
    const LongNameStockEntry second = BlockEntry("BK0002", "地区板块");
    cache.Update(&first, NULL);
    cache.Update(&second, NULL);
    ASSERT_EQ(1, cache.Save(FilePath()));

    BlockReportCache loaded;
    ASSERT_EQ(1, loaded.Load(FilePath()));
    ASSERT_EQ(2, (int)loaded.m_reserved.GetSize());
    EXPECT_EQ(7, loaded.m_reserved[0]);
    EXPECT_EQ(-8, loaded.m_reserved[1]);
    EXPECT_EQ(20260115, loaded.m_nDate);
    EXPECT_EQ(93000, loaded.m_nTime);
    ASSERT_EQ(2, loaded.GetRowCount());
    BlockRowRecord* pRow = loaded.Find(&second);
    // The row is looked up by the entry that was saved, so the market type and the code must both
    // have come back intact.
    ASSERT_TRUE(pRow != NULL);
    EXPECT_STREQ("地区板块", pRow->entry.m_szLongName);
    EXPECT_EQ(0x1400, pRow->entry.m_key.wMarketType);
    EXPECT_TRUE(pRow->pCells == NULL) << "a block that is not in the block market shows no values";
}

TEST(BlockReportFile, DamagedOrTruncatedFileLoadsNothing)
{
    BlockReportCache cache;
    cache.Stamp(20260115, 93000);
    ReportRowCells cells;
    cells.SetText(11371, "模拟股份001", "", TRUE);
    const LongNameStockEntry entry = BlockEntry("BK0001", "模拟行业板块");
    cache.Update(&entry, &cells);
    ASSERT_EQ(1, cache.Save(FilePath()));
    const Bytes whole = ReadFile(FilePath());
    ASSERT_GT(whole.size(), 40u);

    Bytes hugeReserved = whole;
    const int nHuge = 0x7FFFFFFF;
    // Offset 20 is the sixth header value, the count of reserved values. As this file has none,
    // the row count follows directly at 24 and the first row starts at 28. A reader that trusted
    // 0x7FFFFFFF would try to allocate far more than the file can fill.
    memcpy(&hugeReserved[20], &nHuge, 4);
    Bytes hugeRows = whole;
    memcpy(&hugeRows[24], &nHuge, 4);
    Bytes longString = whole;
    // Offset 30 lies behind the 28-byte header and the 2-byte market type of the first row.
    longString[30] = 0xFF;   // the code's length byte: a 16-bit length follows
    longString[31] = 0xFE;
    longString[32] = 0xFF;
    struct Case
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in the last cell", Bytes(whole.begin(), whole.end() - 3)},
        {"cut in the header", Bytes(whole.begin(), whole.begin() + 10)},
        {"empty", Bytes()},
        {"more reserved values than bytes", hugeReserved},
        {"more rows than bytes", hugeRows},
        {"a string longer than the file", longString},
    };
    for (const Case& c : cases)
    {
        WriteFile(FilePath(), c.bytes);
        BlockReportCache loaded;
        // A row is put in first, so a count of 0 afterwards shows that a failed load also drops
        // what the cache held before.
        loaded.Update(&entry, NULL);
        EXPECT_EQ(0, loaded.Load(FilePath())) << c.what;
        EXPECT_EQ(0, loaded.GetRowCount()) << c.what;
        // Asked with the cache's own date and time, where its age is zero, so the missing rows are
        // what makes it stale.
        EXPECT_FALSE(loaded.IsFreshAt(loaded.m_nDate, loaded.m_nTime)) << c.what;
    }
    ::DeleteFileA(FilePath());
    // The file has been deleted just before, which makes this the case of a path without a file; a
    // NULL path fails in the same way.
    BlockReportCache missing;
    EXPECT_EQ(0, missing.Load(FilePath()));
    EXPECT_EQ(0, missing.Load(NULL));
}

TEST(BlockReportFile, RowsOfTodayStayFreshForAnHourInHhmm)
{
    const LongNameStockEntry entry = BlockEntry("BK0001", "模拟行业板块");
    struct Case
    {
        const char* what;
        long savedDate, savedTime, reserved2;
        bool rows;
        long today, now;
        int fresh;
    } cases[] = {
        {"saved 9:30:00, now 10:29:59", 20260115, 93000, 0, true, 20260115, 102959, 1},
        {"saved 9:30:00, now 10:30:00", 20260115, 93000, 0, true, 20260115, 103000, 0},
        {"saved 9:59:00, now 10:00:30 (hhmm arithmetic)", 20260115, 95900, 0, true, 20260115, 100030, 1},
        {"saved yesterday", 20260114, 93000, 0, true, 20260115, 93001, 0},
        {"reserved 2 negative", 20260115, 93000, -1, true, 20260115, 93001, 0},
        {"no rows", 20260115, 93000, 0, false, 20260115, 93001, 0},
    };
    for (const Case& c : cases)
    {
        BlockReportCache cache;
        cache.Stamp(c.savedDate, c.savedTime);
        // Set after Stamp, so the case's value is the one the check sees; a negative one makes the
        // rows stale whatever their age.
        cache.m_nReserved2 = c.reserved2;
        // A cache with a current stamp but no rows must not count as fresh, or an empty report
        // would be taken for a usable one.
        if (c.rows)
            cache.Update(&entry, NULL);
        EXPECT_EQ(c.fresh, cache.IsFreshAt(c.today, c.now)) << c.what;
    }
}

} // namespace
