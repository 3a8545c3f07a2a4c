// The mass data file of a market and the stored field report: what one
// answer writes is kept whole, what it does not carry stays.
#include "datastore/LocalServiceFixture.h"
#include "datastore/DiskBuffer.h"
#include "datastore/MassDataFile.h"

class MassDataFileTest : public LocalServiceFixture
{
protected:
    Bytes Records(std::initializer_list<WORD> markets, int nSeed)
    {
        Bytes b;
        for (WORD wMarket : markets)
        {
            Bytes r = Pattern(24, nSeed++);
            Put<WORD>(r, 4, wMarket);
            Append(b, r);
        }
        return b;
    }
    Bytes Stored()
    {
        CDiskBuffer records;
        const int n = CMassDataFile::Read(records, MARKET);
        return n > 0 ? Bytes(records.m_pData, records.m_pData + n) : Bytes();
    }
};

TEST_F(MassDataFileTest, EveryRunOfOneAnswerIsKept)
{
    const WORD a1 = MARKET | 1, a2 = MARKET | 2, none = 0x1A30;
    // Runs of two kinds of the market with one of a market without a table
    // between them: all of the market's records land in its one file.
    const Bytes first = Records({a1, a1, none, a2, a1}, 1);
    EXPECT_TRUE(CMassDataFile::Write(first.data(), 5));
    Bytes expected(first.begin(), first.begin() + 48);
    expected.insert(expected.end(), first.begin() + 72, first.end());
    EXPECT_TRUE(Stored() == expected);
    EXPECT_EQ(GetFileLength(CMassDataFile::GetPath(MARKET)), 16u + 4u * 24u);

    // The next answer replaces the day's records.
    const Bytes second = Records({a2}, 9);
    CMassDataFile::Write(second.data(), 1);
    EXPECT_TRUE(Stored() == second);
}

TEST_F(MassDataFileTest, AFileThatCannotBeOpenedIsReported)
{
    // A folder stands where the market's file should be.
    const CString strPath = CMassDataFile::GetPath(MARKET);
    ::DeleteFileA(strPath);
    ASSERT_TRUE(::CreateDirectoryA(strPath, NULL));
    const Bytes records = Records({MARKET | 1, MARKET | 2}, 3);
    EXPECT_FALSE(CMassDataFile::Write(records.data(), 2));
    ::RemoveDirectoryA(strPath);
    // Records of a market without a table are still skipped without a fault.
    const Bytes other = Records({0x1A30}, 5);
    EXPECT_TRUE(CMassDataFile::Write(other.data(), 1));
}

TEST_F(MassDataFileTest, DamagedAndOlderFilesReadAsEmpty)
{
    const std::string strPath = (LPCSTR)CMassDataFile::GetPath(MARKET);
    EXPECT_EQ(strPath.substr(strPath.size() - 14), "\\OTHER\\901.MSS");
    const Bytes records = Records({MARKET | 1, MARKET | 1}, 3);
    auto file = [&](long lDate, long lType, size_t nRecordBytes) {
        Bytes b;
        Put<long>(b, 0, lType);
        Put<long>(b, 4, lDate);
        Put<long>(b, 8, 2003);
        Put<long>(b, 12, 0);
        b.insert(b.end(), records.begin(), records.begin() + nRecordBytes);
        return b;
    };
    struct Case
    {
        const char* pszName;
        Bytes bytes;
        size_t nRead;
    } cases[] = {
        {"today's records", file(20240115, 20031005, 48), 48},
        {"a partial record at the end", file(20240115, 20031005, 40), 24},
        {"header alone", file(20240115, 20031005, 0), 0},
        {"an earlier trading date", file(20240112, 20031005, 48), 0},
        {"another kind of file", file(20240115, 20031003, 48), 0},
        {"shorter than a header", Bytes(10, 0), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        testsupport::WriteWholeFile(strPath, c.bytes.data(), c.bytes.size());
        const Bytes stored = Stored();
        ASSERT_EQ(stored.size(), c.nRead);
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), records.begin()));
        // A file that was not today's keeps a fresh header only.
        EXPECT_EQ(GetFileLength(strPath.c_str()), 16u + c.nRead);
    }
    CDiskBuffer buffer;
    EXPECT_EQ(CMassDataFile::Read(buffer, 0x1A30), 0);     // no market table
}

TEST_F(MassDataFileTest, FieldReportKeepsWhatItDoesNotCarry)
{
    const StockKey a = m_keys[0];
    Bytes list = Packet(0x0201, StockKey(), 1, 20);
    Append(list, RealTimeEntry(a, 1));
    Store(list);

    Bytes report = Packet(0x0202, StockKey(), 0, 28);
    Put<DWORD>(report, 16, 1u << 3);
    Put<DWORD>(report, 20, 1u << 1);
    Put<long>(report, 24, 3 * 16 + 10);
    Bytes entry(16, 0);
    Put<StockKey>(entry, 0, a);
    Put<long>(entry, 8, 777);       // body int 3
    Put<long>(entry, 12, 888);      // entry-head int32 at 4
    Append(report, entry);
    Put<StockKey>(entry, 0, MakeKey(MARKET, "000001"));     // an exchange index: not stored
    Append(report, entry);
    Put<StockKey>(entry, 0, MakeKey(MARKET | 1, "699999"));  // not in the history base
    Append(report, entry);
    Append(report, Bytes(10, 0xEE));                        // a short entry
    g_events.clear();
    EXPECT_EQ(Store(report), 0);

    Bytes request = Packet(0x0201, StockKey(), 1, 28);
    Put(request, 20, a);
    Serve(request);
    std::vector<Bytes> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    Bytes expected(list.begin() + 20, list.end());
    Put<long>(expected, 8 + 4, 888);
    Put<long>(expected, 8 + 24 + 12, 777);
    EXPECT_TRUE(Bytes(answers[0].begin() + 20, answers[0].begin() + 20 + 144) == expected);
}
