/*
 * Exercises day files that keep one block of fixed-size records per day behind a 24-byte header
 * and a directory of 250 entries sorted by key. The tests load a file, write days under their date
 * keys and read them back whole, in part or by days back from today, often through a second object
 * so that the stored bytes are what is judged. Ticks() makes the contents, and ReadAll() with
 * SameTicks() compares them. Load() comes before any other call on the object. Later tests damage
 * stored files, or hand over a file the caller owns.
 */
#include "datastore/DayHistoryFile.h"
#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/DataTestFolder.h"
#include "fw/MemFile.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

#pragma pack(push, 1)
struct Tick    // 24-byte records of the tick files
{
    long lDay;
    long lIndex;
    BYTE pad[16];
};
#pragma pack(pop)
// 4 + 4 + 16 = 24 holds only with one-byte packing and a 4-byte long. The size must equal the
// record size in the file header, because blocks are copied to and from this struct as raw bytes.
static_assert(sizeof(Tick) == 24, "tick record");

// Fills the padding with a value taken from the day and the index, so that a block from another
// day or a shifted record shows up. For 20240115 record 0 is filled with 243, record 12 with 255,
// and record 13 wraps to 0.
std::vector<Tick> Ticks(long lDay, int n)
{
    std::vector<Tick> v((size_t)n);
    for (int i = 0; i < n; i++)
    {
        v[i].lDay = lDay;
        v[i].lIndex = i;
        memset(v[i].pad, (BYTE)(lDay + i), sizeof(v[i].pad));
    }
    return v;
}

// The whole day as stored, or an empty list.
std::vector<Tick> ReadAll(CDayHistoryFile& file, long lKey, long lToday = 20991231)
{
    CDiskBuffer out;
    if (!file.ReadDay(&out, NULL, 0, lKey, -1, 0, lToday))
        return {};
    const Tick* p = reinterpret_cast<const Tick*>(out.m_pData);
    // Copies the records out, because the buffer is gone when the function returns.
    return std::vector<Tick>(p, p + out.m_nSize / sizeof(Tick));
}

// The size test comes first, so memcmp never runs past the shorter list. The packed struct has no
// gaps, so comparing raw bytes compares just the members.
bool SameTicks(const std::vector<Tick>& a, const std::vector<Tick>& b)
{
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * sizeof(Tick)) == 0;
}

// 24 + 250 * 16 = 4024, where the first data block starts. The directory takes its full size with
// the first day written, however few days there are.
const long DIRECTORY_END = 24 + 250 * 16;

} // namespace

TEST(DayHistoryFile, FreshFileThenFirstDay)
{
    DataTestFolder folder;
    const std::string strPath = folder / "600000.tik";
    CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(file.Load(), 1);
    // Load() on a path without a file creates one that holds the header alone; the directory comes
    // with the first day.
    EXPECT_EQ(GetFileLength(strPath.c_str()), 24u);

    std::vector<Tick> day = Ticks(20240115, 100);
    ASSERT_EQ(file.WriteDay(day.data(), 100, NULL, 0, 20240115), 1);
    // 4024 + 100 * 24 = 6424 bytes.
    EXPECT_EQ(GetFileLength(strPath.c_str()), (ULONGLONG)DIRECTORY_END + 100 * 24);
    const DayEntry* pEntry = file.GetEntry(0);
    ASSERT_TRUE(pEntry != NULL);
    EXPECT_EQ(pEntry->lDataOffset, DIRECTORY_END);
    EXPECT_EQ(pEntry->wCount, 100);
    EXPECT_EQ(pEntry->wRoom, 100);

    // Read from disk while the object is still open, so WriteDay must have brought its bytes out
    // by the time it returns.
    std::vector<BYTE> bytes = DataTestFolder::ReadBytes(strPath);
    DayFileHeader header;
    memcpy(&header, bytes.data(), sizeof(header));
    EXPECT_EQ(header.lType, DAY_TYPE_TICKS);
    EXPECT_EQ(header.lVersion, 2003);
    EXPECT_EQ(header.lCount, 1);
    EXPECT_EQ(header.wRecordSize, 24);
    EXPECT_EQ(header.wEntrySize, 16);
    EXPECT_EQ(header.lCapacity, 250);
    // The one entry in use takes bytes 24 to 39. The unused ones, up to byte 4023, must be zero
    // and not leftover memory.
    for (long i = 24 + 16; i < DIRECTORY_END; i++)
        ASSERT_EQ(bytes[i], 0) << i;

    // Read back by another object.
    CDayHistoryFile again(strPath.c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(again.Load(), 1);
    EXPECT_TRUE(SameTicks(ReadAll(again, 20240115), day));
}

TEST(DayHistoryFile, ReadingARange)
{
    DataTestFolder folder;
    CDayHistoryFile file((folder / "a.tik").c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(file.Load(), 1);
    std::vector<Tick> day = Ticks(20240115, 100);
    ASSERT_EQ(file.WriteDay(day.data(), 100, NULL, 0, 20240115), 1);

    CDiskBuffer out;
    // The offset counts back from the end of the day: skipping the last 10 of 100 and taking 20
    // starts at 100 - 10 - 20 = 70 and ends at 89.
    ASSERT_EQ(file.ReadDay(&out, NULL, 0, 20240115, 10, 20, 20240115), 1);
    ASSERT_EQ(out.m_nSize, 20 * 24);
    const Tick* p = reinterpret_cast<const Tick*>(out.m_pData);
    EXPECT_EQ(p[0].lIndex, 70);
    EXPECT_EQ(p[19].lIndex, 89);

    // A count above what is stored is cut to the whole day instead of failing.
    ASSERT_EQ(file.ReadDay(&out, NULL, 0, 20240115, 0, 200, 20240115), 1);
    EXPECT_EQ(out.m_nSize, 100 * 24);
    // Here 100 - 90 - 20 is -10, so the start is held at record 0.
    ASSERT_EQ(file.ReadDay(&out, NULL, 0, 20240115, 90, 20, 20240115), 1);
    EXPECT_EQ(reinterpret_cast<const Tick*>(out.m_pData)[0].lIndex, 0);

    // The entry alone; a missing day.
    DayEntry entry;
    // Key 0 stands for today, the last argument. With no buffer given, the entry alone is read.
    EXPECT_EQ(file.ReadDay(NULL, &entry, sizeof(entry), 0, 0, 0, 20240115), 1);
    EXPECT_EQ(entry.wCount, 100);
    EXPECT_EQ(file.ReadDay(&out, NULL, 0, 20240116, -1, 0, 20240116), 0);
    EXPECT_EQ(file.GetError(), DATAFILE_NOT_FOUND);
}

TEST(DayHistoryFile, DaysBackFromTheNewest)
{
    DataTestFolder folder;
    CDayHistoryFile file((folder / "b.tik").c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(file.Load(), 1);
    // The L suffixes make this a list of long, the type of the keys.
    for (long d : {20240112L, 20240115L, 20240116L})
    {
        std::vector<Tick> day = Ticks(d, 5);
        ASSERT_EQ(file.WriteDay(day.data(), 5, NULL, 0, d), 1);
    }
    DayEntry entry;
    // Today (20240117) not stored: -1 is the newest day.
    ASSERT_EQ(file.ReadDay(NULL, &entry, sizeof(entry), -1, 0, 0, 20240117), 1);
    EXPECT_EQ(entry.lKey, 20240116);
    // Today stored: -1 is the day before.
    ASSERT_EQ(file.ReadDay(NULL, &entry, sizeof(entry), -1, 0, 0, 20240116), 1);
    EXPECT_EQ(entry.lKey, 20240115);
    ASSERT_EQ(file.ReadDay(NULL, &entry, sizeof(entry), -2, 0, 0, 20240116), 1);
    EXPECT_EQ(entry.lKey, 20240112);
    // Only two days lie before today, so a third step back finds nothing and returns 0.
    EXPECT_EQ(file.ReadDay(NULL, &entry, sizeof(entry), -3, 0, 0, 20240116), 0);
}

TEST(DayHistoryFile, TheOldestDayIsReplacedAtTheLimit)
{
    DataTestFolder folder;
    const std::string strPath = folder / "c.tik";
    CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(file.Load(), 1);
    // 251 days, written newest first except the last one.
    for (int i = 250; i >= 1; i--)
    {
        std::vector<Tick> day = Ticks(20000000 + i, 3);
        ASSERT_EQ(file.WriteDay(day.data(), 3, NULL, 0, 20000000 + i), 1);
    }
    EXPECT_EQ(file.GetDayCount(), 250);
    std::vector<Tick> newest = Ticks(20000300, 4);
    // The directory is full at 250, so key 20000300 pushes out 20000001, the smallest. Entry 0 is
    // then 20000002, and the new day stands last.
    ASSERT_EQ(file.WriteDay(newest.data(), 4, NULL, 0, 20000300), 1);
    EXPECT_EQ(file.GetDayCount(), 250);
    EXPECT_EQ(file.GetEntry(0)->lKey, 20000002);
    EXPECT_EQ(file.GetEntry(249)->lKey, 20000300);
    // Strictly rising keys rule out duplicates as well as wrong order.
    for (int i = 1; i < 250; i++)
        ASSERT_LT(file.GetEntry(i - 1)->lKey, file.GetEntry(i)->lKey);
    EXPECT_TRUE(ReadAll(file, 20000001).empty());

    CDayHistoryFile again(strPath.c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(again.Load(), 1);
    EXPECT_TRUE(SameTicks(ReadAll(again, 20000300), newest));
    // The oldest day left must keep its own records when the one before it is dropped.
    EXPECT_TRUE(SameTicks(ReadAll(again, 20000002), Ticks(20000002, 3)));
}

TEST(DayHistoryFile, AGrownMiddleDayLeavesEveryOtherDayIntact)
{
    DataTestFolder folder;
    const std::string strPath = folder / "d.tik";
    CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(file.Load(), 1);
    const long days[] = {20240110, 20240111, 20240112, 20240115, 20240116};
    for (long d : days)
    {
        std::vector<Tick> day = Ticks(d, 50);
        ASSERT_EQ(file.WriteDay(day.data(), 50, NULL, 0, d), 1);
    }
    // The middle day grows again and again (enough to rebuild the file
    // several times on the way); every other day keeps its records.
    std::vector<Tick> grown;
    for (int n = 60; n <= 3000; n += 60)
    {
        // The seed changes with n, so a block left from an earlier round cannot pass for the new
        // one. The day is stored under the key given to WriteDay, not under the lDay inside its
        // records.
        grown = Ticks(20240112 + 1000 * n, n);
        ASSERT_EQ(file.WriteDay(grown.data(), n, NULL, 0, 20240112), 1);
        // Checked in every round, since a rebuild that moves blocks could damage a neighbour at
        // any step and later writes could hide it.
        for (long d : days)
        {
            if (d != 20240112)
            {
                ASSERT_TRUE(SameTicks(ReadAll(file, d), Ticks(d, 50))) << d << " after " << n;
            }
        }
        ASSERT_TRUE(SameTicks(ReadAll(file, 20240112), grown));
    }
    // Replaced space is given back: the file holds little more than its days.
    ULONGLONG ullLive = (ULONGLONG)DIRECTORY_END + (4 * 50 + 3000) * 24;
    EXPECT_LE(GetFileLength(strPath.c_str()), 2 * ullLive + 64 * 1024);

    CDayHistoryFile again(strPath.c_str(), DAY_TYPE_TICKS);
    ASSERT_EQ(again.Load(), 1);
    EXPECT_EQ(again.GetDayCount(), 5);
    for (long d : days)
        EXPECT_TRUE(SameTicks(ReadAll(again, d), d == 20240112 ? grown : Ticks(d, 50)));
    // A shorter day replaces a longer one whole.
    std::vector<Tick> shorter = Ticks(7, 2);
    // Reading back must give exactly 2 records, with nothing of the 3000 before them.
    ASSERT_EQ(again.WriteDay(shorter.data(), 2, NULL, 0, 20240112), 1);
    EXPECT_TRUE(SameTicks(ReadAll(again, 20240112), shorter));
}

TEST(DayHistoryFile, EntryTemplatesOfTrendFiles)
{
    DataTestFolder folder;
    CDayHistoryFile file((folder / "e.ten").c_str(), DAY_TYPE_TREND);
    ASSERT_EQ(file.Load(), 1);
    // Each byte holds its own position, so the entry read back shows which bytes come from the
    // template. The key, the count and the data offset are the file's own and replace what the
    // template has there.
    BYTE templ[140];
    for (int i = 0; i < 140; i++)
        templ[i] = (BYTE)i;
    BYTE items[20 * 3] = {};
    ASSERT_EQ(file.WriteDay(items, 3, templ, sizeof(templ), 20240115), 1);
    BYTE entry[140];
    ASSERT_EQ(file.ReadDay(NULL, entry, sizeof(entry), 20240115, 0, 0, 20240115), 1);
    EXPECT_EQ(entry[0], 0);
    EXPECT_EQ(entry[3], 3);
    EXPECT_EQ(entry[139], 139);
    EXPECT_EQ(entry[16], 16);
    const DayEntry* pEntry = reinterpret_cast<const DayEntry*>(entry);
    EXPECT_EQ(pEntry->lKey, 20240115);
    EXPECT_EQ(pEntry->wCount, 3);
    // Trend entries are 140 bytes, so data starts at 24 + 35000 = 35024 and not at the 4024 of
    // tick files.
    EXPECT_EQ(pEntry->lDataOffset, 24 + 250 * 140);

    // A short template: the rest of the entry is zero.
    ASSERT_EQ(file.WriteDay(items, 3, templ, 16, 20240116), 1);
    ASSERT_EQ(file.ReadDay(NULL, entry, sizeof(entry), 20240116, 0, 0, 20240116), 1);
    // The array still held 16 at this place from the read before, so 0 proves that the tail was
    // stored as zeros and read back.
    EXPECT_EQ(entry[16], 0);
    // Refusals: no records, a bad key, too many records.
    EXPECT_EQ(file.WriteDay(NULL, 3, templ, 16, 20240117), 0);
    EXPECT_EQ(file.WriteDay(items, 0, NULL, 0, 20240117), 0);
    EXPECT_EQ(file.WriteDay(items, 3, NULL, 0, 0x01340000), 0);   // low 16 bits 0
    EXPECT_EQ(file.WriteDay(items, 3, NULL, 0, -20240117), 0);
    // The array holds 60 bytes, so the refusal has to come before any record is read from it.
    EXPECT_EQ(file.WriteDay(items, 70000, NULL, 0, 20240117), 0);
    CDayHistoryFile unknown((folder / "f.x").c_str(), 12345);
    EXPECT_EQ(unknown.Load(), 0);
}

TEST(DayHistoryFile, DamagedFilesLoseNothing)
{
    DataTestFolder folder;
    const std::string strPath = folder / "g.tik";
    {
        CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
        ASSERT_EQ(file.Load(), 1);
        for (long d : {20240110L, 20240111L})
        {
            std::vector<Tick> day = Ticks(d, 10);
            ASSERT_EQ(file.WriteDay(day.data(), 10, NULL, 0, d), 1);
        }
    }
    // The inner scope has closed the file, so this is its final content: 4024 + 2 * 10 * 24 = 4504
    // bytes.
    std::vector<BYTE> bytes = DataTestFolder::ReadBytes(strPath);

    // The last day's block cut off: that day reads as damaged, the first
    // stays readable.
    std::vector<BYTE> cut(bytes.begin(), bytes.end() - 24);
    testsupport::WriteWholeFile(strPath, cut.data(), cut.size());
    {
        CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
        // Load() accepts the file, because the header and directory are whole; a damaged block is
        // noticed when its day is read.
        ASSERT_EQ(file.Load(), 1);
        EXPECT_TRUE(SameTicks(ReadAll(file, 20240110), Ticks(20240110, 10)));
        CDiskBuffer out;
        EXPECT_EQ(file.ReadDay(&out, NULL, 0, 20240111, -1, 0, 20240111), 0);
        EXPECT_EQ(file.GetError(), DATAFILE_DAMAGED);
        std::vector<Tick> day = Ticks(5, 10);
        // Writing the damaged day again makes it readable, so one bad block does not lock its key.
        ASSERT_EQ(file.WriteDay(day.data(), 10, NULL, 0, 20240111), 1);
        EXPECT_TRUE(SameTicks(ReadAll(file, 20240111), day));
    }

    // A header of another kind (or a directory cut short): the file is set
    // aside whole and a new one begun.
    std::vector<BYTE> other = bytes;
    // Byte 16 is the low byte of the record size, 24 in a tick file.
    other[16] = 20;     // record size 20
    testsupport::WriteWholeFile(strPath, other.data(), other.size());
    {
        CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
        ASSERT_EQ(file.Load(), 1);
        EXPECT_EQ(file.GetDayCount(), 0);
        EXPECT_EQ(GetFileLength(strPath.c_str()), 24u);
    }
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath + ".bad"), other);

    // 100 bytes hold the header and 76 of the 4000 directory bytes.
    std::vector<BYTE> shortDirectory(bytes.begin(), bytes.begin() + 100);
    testsupport::WriteWholeFile(strPath, shortDirectory.data(), shortDirectory.size());
    {
        CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
        ASSERT_EQ(file.Load(), 1);
        EXPECT_EQ(file.GetDayCount(), 0);
    }
    // The file set aside earlier under the same name is replaced by the newer one.
    EXPECT_EQ(DataTestFolder::ReadBytes(strPath + ".bad"), shortDirectory);
}

TEST(DayHistoryFile, AFileOfTheCallersReadsAndWritesAsOneOnDisk)
{
    DataTestFolder folder;
    const std::string strPath = folder / "m.tik";
    {
        CDayHistoryFile file(strPath.c_str(), DAY_TYPE_TICKS);
        ASSERT_EQ(file.Load(), 1);
        for (long d : {20240110L, 20240111L})
        {
            std::vector<Tick> day = Ticks(d, 10);
            ASSERT_EQ(file.WriteDay(day.data(), 10, NULL, 0, d), 1);
        }
    }
    const std::vector<BYTE> bytes = DataTestFolder::ReadBytes(strPath);
    std::vector<BYTE> cut(bytes.begin(), bytes.end() - 24);
    std::vector<BYTE> otherKind = bytes;
    otherKind[16] = 20;     // record size 20
    struct Case
    {
        const char* pszWhat;
        std::vector<BYTE> stored;
        int nDays;                  // after Load
        bool bSecondDayReads;
        size_t nLengthAfterLoad;    // a new file: its header alone
    };
    const Case cases[] = {
        {"sound", bytes, 2, true, bytes.size()},
        {"last block cut off", cut, 2, false, cut.size()},
        {"another kind: begun anew in place", otherKind, 0, false, 24},
        {"empty", {}, 0, false, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Declared outside the inner scope, so it outlives the object that works on it and can be
        // read again afterwards.
        CMemFile memory;
        // Writing leaves the position at the end, so Load() has to find the header by itself.
        if (!c.stored.empty())
            memory.Write(c.stored.data(), (UINT)c.stored.size());
        {
            CDayHistoryFile file(&memory, DAY_TYPE_TICKS);
            ASSERT_EQ(file.Load(), 1);
            EXPECT_EQ(memory.GetLength(), (ULONGLONG)c.nLengthAfterLoad);
            EXPECT_EQ(file.GetDayCount(), c.nDays);
            if (c.nDays > 0)
                EXPECT_TRUE(SameTicks(ReadAll(file, 20240110), Ticks(20240110, 10)));
            // For the cut file this is false although the day still counts in GetDayCount(): its
            // entry is there, its block is not whole.
            EXPECT_EQ(!ReadAll(file, 20240111).empty(), c.bSecondDayReads);
            // None of the cases holds this key, so the count must rise by exactly one, from 2 to 3
            // or from 0 to 1.
            std::vector<Tick> day = Ticks(20240112, 3);
            ASSERT_EQ(file.WriteDay(day.data(), 3, NULL, 0, 20240112), 1);
        }
        // The file stays the caller's, open, with the day written into it:
        // read again it holds the new day.
        ASSERT_GT(memory.GetLength(), 24u);
        CDayHistoryFile again(&memory, DAY_TYPE_TICKS);
        ASSERT_EQ(again.Load(), 1);
        EXPECT_EQ(again.GetDayCount(), c.nDays + 1);
        EXPECT_TRUE(SameTicks(ReadAll(again, 20240112), Ticks(20240112, 3)));
    }
    // The cast picks the constructor that takes a file; a bare NULL could also be meant as the
    // path.
    CDayHistoryFile none((CFile*)NULL, DAY_TYPE_TICKS);
    EXPECT_EQ(none.Load(), 0);
}
