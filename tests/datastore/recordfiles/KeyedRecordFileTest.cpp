/*
 * Exercises files that keep one entry per security in a fixed index, with a small area inside the
 * entry and a data block of reserved room behind the index. A test opens a file, then calls
 * LoadIndex with a dated header and a stock list, which keeps the stored index or builds a new
 * one; reads and writes by key follow that. StockList supplies the securities, Block() the data.
 * The tests check offsets, room limits, key matching and what is kept after damage, on disk and in
 * a file the caller owns.
 */
#include "datastore/HisDataBaseFile.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/DataTestFolder.h"
#include "fw/MemFile.h"
#include "base/StockEntry.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A market's stock list of n securities 0x1101 "6xxxxx".
class StockList
{
public:
    // Codes count up from 600000, so the position in the list can be told from the code, and six
    // digits with the terminator fit the buffer.
    explicit StockList(int n, WORD wType = 0x1101)
    {
        for (int i = 0; i < n; i++)
        {
            m_entries.emplace_back(new StockEntry);
            char szCode[8];
            sprintf(szCode, "%06d", 600000 + i);
            m_entries.back()->m_key = MakeKey(wType, szCode);
            m_array.Add(m_entries.back().get());
        }
    }
    void Add(WORD wType, const char* pszCode)
    {
        m_entries.emplace_back(new StockEntry);
        m_entries.back()->m_key = MakeKey(wType, pszCode);
        m_array.Add(m_entries.back().get());
    }
    // The array holds bare pointers to entries this list owns, so it is good only as long as the
    // list lives.
    const CPtrArray& Array() const { return m_array; }
    StockKey KeyAt(int i) const { return m_entries[i]->m_key; }

private:
    // Entries are allocated one by one so that their addresses stay put when the vector grows;
    // m_array points at them.
    std::vector<std::unique_ptr<StockEntry>> m_entries;
    CPtrArray m_array;
};

// The count starts at 0 and LoadIndex fills it in: a list of 12000 brings back 10000.
RecordFileHeader HeaderOf(long lDate)
{
    return RecordFileHeader{RECORD_FILE_MAGIC, lDate, RECORD_FILE_FIXED, 0};
}

std::vector<BYTE> Block(int n, BYTE b)
{
    return std::vector<BYTE>((size_t)n, b);
}

} // namespace

TEST(KeyedRecordFile, AListOverTheMaximumWritesTheMaximum)
{
    DataTestFolder folder;
    const std::string strPath = folder / "4352.fen";
    StockList list(12000);
    CHisDataBaseFile file;
    // 0 here means that there is no index to use yet, not that the object is useless: LoadIndex on
    // it succeeds next.
    EXPECT_EQ(file.Open(strPath.c_str(), FALSE), 0);   // no index yet
    RecordFileHeader header = HeaderOf(20240115);
    ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
    EXPECT_EQ(header.lCount, 10000);
    EXPECT_TRUE(CKeyedRecordFile::IsReady(&file));

    RecordFileHeader stored;
    ASSERT_EQ(file.ReadHeader(&stored), 1);
    EXPECT_EQ(stored.lMagic, 12344321);
    EXPECT_EQ(stored.lStamp, 20240115);
    EXPECT_EQ(stored.lFixed, 4000);
    EXPECT_EQ(stored.lCount, 10000);
    // 16 + 10000 * 318 = 3180016 bytes: the header and the entries, with no data blocks yet.
    EXPECT_EQ(GetFileLength(strPath.c_str()), 16u + 10000u * 318u);

    // Entry offsets: each entry header knows its own position; the reserved
    // word is 0.
    for (int i : {0, 1, 4999, 9999})
    {
        StockKey key = list.KeyAt(i);
        const KeyEntry* pEntry = file.FindKeyEntry(&key);
        ASSERT_TRUE(pEntry != NULL);
        // The stored offset points behind the 8-byte key, at the entry's header. Entry 0 gives 24
        // and entry 1 gives 342, so a wrong step would show at 4999 and 9999.
        EXPECT_EQ(pEntry->lEntryOffset, 16 + 318 * i + 8);
        KeyEntryHead head;
        ASSERT_EQ(file.ReadKeyHeader(&key, &head, sizeof(head)), 1);
        EXPECT_EQ(head.lReserved, 0);
        EXPECT_EQ(head.lEntryOffset, 16 + 318 * i + 8);
        // 0 marks a security without a data block.
        EXPECT_EQ(head.lDataOffset, 0);
    }
    // Index 10000 is the first security left out, and looking it up gives NULL.
    StockKey beyond = list.KeyAt(10000);
    EXPECT_TRUE(file.FindKeyEntry(&beyond) == NULL);

    int nCount = 0;
    const KeyIndexEntry* pIndex = file.ReadWholeIndex(nCount);
    ASSERT_TRUE(pIndex != NULL);
    EXPECT_EQ(nCount, 10000);
    EXPECT_TRUE(pIndex[9999].key == list.KeyAt(9999));

    // The same header again reads the stored index: the file is not emptied.
    StockKey key0 = list.KeyAt(0);
    std::vector<BYTE> data = Block(500, 0x11);
    // Stores 500 bytes but reserves 600; the read further down gives back the stored length, not
    // the room.
    ASSERT_EQ(file.WriteKeyData(&key0, data.data(), 500, 600), 1);
    RecordFileHeader again = HeaderOf(20240115);
    ASSERT_EQ(file.LoadIndex(&again, list.Array(), FALSE), 1);
    CDiskBuffer out;
    ASSERT_TRUE(file.ReadKeyData(&key0, &out, NULL, 0) != NULL);
    EXPECT_EQ(out.m_nSize, 500);
}

TEST(KeyedRecordFile, ANewDateEmptiesTheFile)
{
    DataTestFolder folder;
    const std::string strPath = folder / "4608.fen";
    StockList list(3);
    CHisDataBaseFile file;
    file.Open(strPath.c_str(), FALSE);
    RecordFileHeader header = HeaderOf(20240115);
    ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
    StockKey key = list.KeyAt(1);
    std::vector<BYTE> data = Block(468, 0x22);
    // The room is 468 + 36 * 240 = 9108 bytes, so there is a real block behind the index for the
    // new date to remove.
    ASSERT_EQ(file.WriteKeyData(&key, data.data(), 468, 468 + 36 * 240), 1);
    BYTE quote[24] = {1, 2, 3};
    ASSERT_EQ(file.WriteKeyBytes(&key, quote, 0, sizeof(quote)), 1);

    RecordFileHeader next = HeaderOf(20240116);
    ASSERT_EQ(file.LoadIndex(&next, list.Array(), FALSE), 1);
    // 16 + 3 * 318 = 970: the data blocks are gone and the index is built again.
    EXPECT_EQ(GetFileLength(strPath.c_str()), 16u + 3u * 318u);
    CDiskBuffer out;
    EXPECT_TRUE(file.ReadKeyData(&key, &out, NULL, 0) == NULL);
    KeyEntryHeader entry;
    ASSERT_EQ(file.ReadKeyHeader(&key, &entry, sizeof(entry)), 1);
    // This byte was 1 before the new date, so the area inside the entry is cleared together with
    // the blocks.
    EXPECT_EQ(entry.inlineArea[0], 0);

    // Forced: the same date still starts again.
    ASSERT_EQ(file.WriteKeyData(&key, data.data(), 468, 468), 1);
    // TRUE starts the file again although the date is the one already stored.
    ASSERT_EQ(file.LoadIndex(&next, list.Array(), TRUE), 1);
    EXPECT_TRUE(file.ReadKeyData(&key, &out, NULL, 0) == NULL);
}

TEST(KeyedRecordFile, WritesStayInTheirRoom)
{
    DataTestFolder folder;
    StockList list(3);
    CHisDataBaseFile file;
    file.Open((folder / "4352.fen").c_str(), FALSE);
    RecordFileHeader header = HeaderOf(20240115);
    ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
    StockKey a = list.KeyAt(0), b = list.KeyAt(1);
    // 432 + 360 = 792 bytes. The first blocks are shorter, 504 and 540, so the first one has space
    // to grow in place.
    const int nRoom = 432 + 36 * 10;
    std::vector<BYTE> dataA = Block(432 + 36 * 2, 0xAA), dataB = Block(432 + 36 * 3, 0xBB);
    ASSERT_EQ(file.WriteKeyData(&a, dataA.data(), (int)dataA.size(), nRoom), 1);
    ASSERT_EQ(file.WriteKeyData(&b, dataB.data(), (int)dataB.size(), nRoom), 1);
    EXPECT_EQ(file.GetBlockRoom(&a), nRoom);

    // Larger than the room: refused, the neighbour untouched.
    std::vector<BYTE> big = Block(nRoom + 36, 0xEE);
    // 828 bytes do not fit in 792. Writing them would run into the block of the second security,
    // which is compared whole further down.
    EXPECT_EQ(file.WriteKeyData(&a, big.data(), (int)big.size(), nRoom), 0);
    EXPECT_EQ(file.GetError(), DATAFILE_NO_ROOM);
    // A first write larger than the room it reserves is refused too.
    StockKey c = list.KeyAt(2);
    EXPECT_EQ(file.WriteKeyData(&c, big.data(), (int)big.size(), 100), 0);

    // Up to the room: fine. Then 432 bytes rewrite the tick part only.
    std::vector<BYTE> full = Block(nRoom, 0xA1);
    ASSERT_EQ(file.WriteKeyData(&a, full.data(), nRoom, nRoom), 1);
    std::vector<BYTE> ticks = Block(432, 0x7F);
    // A write of exactly 432 bytes replaces the front and keeps the stored length at 792; byte 432
    // must still come from the write before.
    ASSERT_EQ(file.WriteKeyData(&a, ticks.data(), 432, nRoom), 1);
    CDiskBuffer out;
    KeyEntryHead head;
    ASSERT_TRUE(file.ReadKeyData(&a, &out, &head, sizeof(head)) != NULL);
    ASSERT_EQ(out.m_nSize, nRoom);
    EXPECT_EQ(head.lDataLength, nRoom);
    EXPECT_EQ(out.m_pData[0], 0x7F);
    EXPECT_EQ(out.m_pData[431], 0x7F);
    EXPECT_EQ(out.m_pData[432], 0xA1);
    // (792 - 432) / 36 = 10.
    EXPECT_EQ(CHisDataBaseFile::MinuteCountOfLength(out.m_nSize), 10);

    ASSERT_TRUE(file.ReadKeyData(&b, &out, NULL, 0) != NULL);
    ASSERT_EQ(out.m_nSize, (int)dataB.size());
    EXPECT_EQ(std::vector<BYTE>(out.m_pData, out.m_pData + out.m_nSize), dataB);

    // Inline writes stay inside the 294 bytes.
    BYTE bytes[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // 290 + 5 = 295 passes the end of the area, while 290 + 4 = 294 just fits.
    EXPECT_EQ(file.WriteKeyBytes(&a, bytes, 290, 5), 0);
    EXPECT_EQ(file.WriteKeyBytes(&a, bytes, -1, 4), 0);
    EXPECT_EQ(file.WriteKeyBytes(&a, bytes, 290, 4), 1);
    KeyIndexEntry next;
    ASSERT_EQ(file.ReadKeyHeader(&b, &next.header, sizeof(next.header)), 1);
    // The next entry still knows its own offset, 342, so the write up to the limit did not spill
    // over.
    EXPECT_EQ(next.header.head.lEntryOffset, 16 + 318 + 8);
}

TEST(KeyedRecordFile, KeysOfOneCodeInTwoMarketsStayApart)
{
    DataTestFolder folder;
    StockList list(0);
    // The same code under two market types; mixing up their entries would make the second write
    // below replace the first.
    list.Add(0x1100, "000001");
    list.Add(0x1201, "000001");
    list.Add(0x1101, "600000");
    list.Add(0x1200, "2A01");
    CHisDataBaseFile file;
    file.Open((folder / "mixed.fen").c_str(), FALSE);
    RecordFileHeader header = HeaderOf(20240115);
    ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
    StockKey sh = MakeKey(0x1100, "000001"), sz = MakeKey(0x1201, "000001");
    ASSERT_TRUE(file.FindKeyEntry(&sh) != file.FindKeyEntry(&sz));
    std::vector<BYTE> a = Block(440, 1), b = Block(440, 2);
    ASSERT_EQ(file.WriteKeyData(&sh, a.data(), 440, 440), 1);
    ASSERT_EQ(file.WriteKeyData(&sz, b.data(), 440, 440), 1);
    CDiskBuffer out;
    ASSERT_TRUE(file.ReadKeyData(&sh, &out, NULL, 0) != NULL);
    EXPECT_EQ(out.m_pData[0], 1);
    ASSERT_TRUE(file.ReadKeyData(&sz, &out, NULL, 0) != NULL);
    EXPECT_EQ(out.m_pData[0], 2);
    // A key whose kind differs finds the security of its market table; a
    // blank-padded code finds the NUL-padded one.
    StockKey other = MakeKey(0x1103, "600000");
    EXPECT_TRUE(file.FindKeyEntry(&other) != NULL);
    StockKey padded = MakeKey(0x1200, "2A01  ");
    StockKey plain = MakeKey(0x1200, "2A01");
    ASSERT_TRUE(file.FindKeyEntry(&plain) != NULL);
    EXPECT_TRUE(file.FindKeyEntry(&padded) == file.FindKeyEntry(&plain));
    StockKey unknown = MakeKey(0x1101, "999999");
    // A key without an index entry is refused: the entries come from the list given to LoadIndex,
    // and a write does not add one.
    EXPECT_EQ(file.WriteKeyData(&unknown, a.data(), 440, 440), 0);
}

TEST(KeyedRecordFile, DamagedFilesAreSetAsideOrReportedNotOverwritten)
{
    DataTestFolder folder;
    const std::string strPath = folder / "4352.fen";
    StockList list(4);
    {
        CHisDataBaseFile file;
        file.Open(strPath.c_str(), FALSE);
        RecordFileHeader header = HeaderOf(20240115);
        ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
        StockKey key = list.KeyAt(3);
        std::vector<BYTE> data = Block(600, 0x33);
        ASSERT_EQ(file.WriteKeyData(&key, data.data(), 600, 600), 1);
    }
    std::vector<BYTE> bytes = DataTestFolder::ReadBytes(strPath);

    // The data block of the last security points beyond a file cut short:
    // its read fails, the others are whole, and its next write gets a new
    // block.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 16 + 4 * 318 + 100);
    testsupport::WriteWholeFile(strPath, cut.data(), cut.size());
    {
        CHisDataBaseFile file;
        file.Open(strPath.c_str(), FALSE);
        RecordFileHeader header = HeaderOf(20240115);
        // The same date and a whole index: the stored index is kept, and with it the entry that
        // points too far.
        ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
        StockKey key = list.KeyAt(3);
        CDiskBuffer out;
        EXPECT_TRUE(file.ReadKeyData(&key, &out, NULL, 0) == NULL);
        EXPECT_EQ(file.GetError(), DATAFILE_DAMAGED);
        std::vector<BYTE> data = Block(500, 0x44);
        // 500 bytes would fit the old room of 600, but that room no longer lies within the file.
        ASSERT_EQ(file.WriteKeyData(&key, data.data(), 500, 500), 1);
        ASSERT_TRUE(file.ReadKeyData(&key, &out, NULL, 0) != NULL);
        EXPECT_EQ(out.m_nSize, 500);
    }

    // An index cut short: the file is set aside whole and built anew.
    std::vector<BYTE> shortIndex(bytes.begin(), bytes.begin() + 16 + 2 * 318);
    testsupport::WriteWholeFile(strPath, shortIndex.data(), shortIndex.size());
    {
        CHisDataBaseFile file;
        file.Open(strPath.c_str(), FALSE);
        RecordFileHeader header = HeaderOf(20240115);
        ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
        EXPECT_EQ(GetFileLength(strPath.c_str()), 16u + 4u * 318u);
    }
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath + ".bad"), shortIndex);
}

TEST(KeyedRecordFile, AFileOfTheCallersReadsAndWritesAsOneOnDisk)
{
    DataTestFolder folder;
    const std::string strPath = folder / "4352.fen";
    StockList list(4);
    {
        CHisDataBaseFile file;
        file.Open(strPath.c_str(), FALSE);
        RecordFileHeader header = HeaderOf(20240115);
        ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
        StockKey key = list.KeyAt(3);
        std::vector<BYTE> data = Block(600, 0x33);
        ASSERT_EQ(file.WriteKeyData(&key, data.data(), 600, 600), 1);
    }
    const std::vector<BYTE> bytes = DataTestFolder::ReadBytes(strPath);
    const size_t nIndexEnd = 16 + 4 * 318;
    struct Case
    {
        const char* pszWhat;
        std::vector<BYTE> stored;
        long lDate;
        // 0 covers both a block that is damaged and one that was never written; the test looks
        // only at whether the read succeeds.
        int nBlockSize;             // the last security's block as read, 0 none
        size_t nLengthAfterLoad;
    };
    // A file of the caller's has no path to set it aside under, so where the disk version would
    // leave a .bad copy this one is emptied in place. The expected length is then the bare index,
    // 1288.
    const Case cases[] = {
        {"sound", bytes, 20240115, 600, bytes.size()},
        {"its block cut short", std::vector<BYTE>(bytes.begin(), bytes.begin() + nIndexEnd + 100), 20240115, 0,
         nIndexEnd + 100},
        {"an index cut short: emptied in place and built anew",
         std::vector<BYTE>(bytes.begin(), bytes.begin() + 16 + 2 * 318), 20240115, 0, nIndexEnd},
        {"a new date: emptied in place", bytes, 20240116, 0, nIndexEnd},
        {"empty", {}, 20240115, 0, nIndexEnd},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CMemFile memory;
        if (!c.stored.empty())
            memory.Write(c.stored.data(), (UINT)c.stored.size());
        StockKey key = list.KeyAt(3);
        {
            CHisDataBaseFile file;
            EXPECT_EQ(file.OpenFile(&memory), 0);   // no index yet
            RecordFileHeader header = HeaderOf(c.lDate);
            ASSERT_EQ(file.LoadIndex(&header, list.Array(), FALSE), 1);
            // Checked before the write below, which can lengthen the file.
            EXPECT_EQ(memory.GetLength(), (ULONGLONG)c.nLengthAfterLoad);
            CDiskBuffer out;
            const bool bRead = file.ReadKeyData(&key, &out, NULL, 0) != NULL;
            // The size counts only after a successful read; what a failed one leaves in the buffer
            // is not relied on.
            EXPECT_EQ(bRead ? out.m_nSize : 0, c.nBlockSize);
            std::vector<BYTE> data = Block(500, 0x44);
            // In the sound case this shortens a block of 600. Any length other than 432 sets the
            // stored length, so 500 is expected back below.
            ASSERT_EQ(file.WriteKeyData(&key, data.data(), 500, 500), 1);
        }
        // The file stays the caller's, open, with the block written into it.
        CHisDataBaseFile again;
        // 0 again, although an index is stored by now: the object has none until LoadIndex.
        ASSERT_EQ(again.OpenFile(&memory), 0);
        RecordFileHeader header = HeaderOf(c.lDate);
        // The date must be the one of this case; another would empty the file and lose the block
        // just written.
        ASSERT_EQ(again.LoadIndex(&header, list.Array(), FALSE), 1);
        CDiskBuffer out;
        ASSERT_TRUE(again.ReadKeyData(&key, &out, NULL, 0) != NULL);
        ASSERT_EQ(out.m_nSize, 500);
        EXPECT_EQ(out.m_pData[499], 0x44);   // the bytes after the first 432 are the new ones
    }
    CHisDataBaseFile none;
    EXPECT_EQ(none.OpenFile(NULL), 0);
    // OpenFile also returns 0 for a good file, so the error code is what tells the refusal apart.
    EXPECT_EQ(none.GetError(), DATAFILE_BAD_ARGUMENT);
}
