/*
 * Checks the rules that day heads and date index entries must meet, the table of period lengths,
 * and the library's mutex. The record tests start from a head that passes, made by hand or read
 * back from storage, and then break one thing at a time. The mutex test runs threads that report
 * into its local variables, so they have to end before it returns.
 */
#include "datastore/DatedAnswerFiles.h"
#include "datastore/DatedRecords.h"
#include "datastore/DayHistory.h"
#include "support/Waits.h"
#include "datastore/DataTestFolder.h"
#include "datastore/DiskBuffer.h"
#include "datastore/LibraryMutex.h"
#include "datastore/PeriodMinutes.h"
#include <gtest/gtest.h>
#include <process.h>

namespace {

// A head that passes: data begins at head byte 16 and repeats lDate there, and data + 120, which
// is head byte 136, holds a last value above zero.
DayHeadRecord ValidHead()
{
    DayHeadRecord h = {};
    h.lDate = 20240115;
    h.lOffset = 35024;
    h.wCount = 3;
    h.wRoom = 3;
    memcpy(h.data, &h.lDate, 4);
    const long lLast = 3;
    memcpy(h.data + 120, &lLast, 4);
    return h;
}

// The flag is set between taking and giving back, so a 0 means that the thread has not yet got the
// mutex.
unsigned __stdcall TakeAndGiveBack(void* pArg)
{
    LONG* pTaken = static_cast<LONG*>(pArg);
    if (WaitLibraryMutex())
    {
        InterlockedExchange(pTaken, 1);
        ReleaseLibraryMutex();
    }
    return 0;
}

unsigned __stdcall ReleaseWithoutHolding(void* pArg)
{
    *static_cast<BOOL*>(pArg) = ReleaseLibraryMutex();
    return 0;
}

} // namespace

TEST(DatedRecords, ValidityRules)
{
    struct IndexCase
    {
        long lOffset;
        WORD wCount, wRoom;
        bool bValid;
    };
    // Valid needs an offset above zero, at least one record and a room no smaller than the count:
    // 3 in 9 passes, 4 in 3 does not.
    const IndexCase indexCases[] = {
        {24, 1, 1, true}, {24, 3, 9, true}, {0, 3, 3, false}, {-1, 3, 3, false}, {24, 0, 0, false},
        {24, 4, 3, false},
    };
    for (const IndexCase& c : indexCases)
    {
        DateIndexRecord r = {20240115, c.lOffset, c.wCount, c.wRoom};
        EXPECT_EQ(r.IsValid(), c.bValid) << c.lOffset << " " << c.wCount << " " << c.wRoom;
    }

    EXPECT_TRUE(ValidHead().IsValid());
    DayHeadRecord h = ValidHead();
    h.lOffset = 0;
    EXPECT_FALSE(h.IsValid());
    h = ValidHead();
    h.wCount = 0;
    EXPECT_FALSE(h.IsValid());
    h = ValidHead();
    h.wRoom = 2;
    EXPECT_FALSE(h.IsValid());
    h = ValidHead();
    h.data[0] ^= 1;     // the date at head byte 16 differs
    EXPECT_FALSE(h.IsValid());
    h = ValidHead();
    memset(h.data + 120, 0, 4);
    EXPECT_FALSE(h.IsValid());
    // The last value is still zero from the step before, so 0x80 in its top byte makes it
    // 0x80000000.
    h.data[123] = 0x80; // negative
    EXPECT_FALSE(h.IsValid());
}

TEST(DatedRecords, AStoredTrendDayReadsBackAsAValidHead)
{
    DataTestFolder folder;
    const StockKey key = MakeKey(0x1101, "600000");
    // The trend answer's bytes 16-139: the date first, the item count at 136.
    BYTE answerHead[124] = {};
    const long lDate = 20240115;
    memcpy(answerHead, &lDate, 4);
    const WORD wItems = 5;
    // Only two of the four bytes are written; the zeros of answerHead fill the rest, so
    // GetLastValue reads 5.
    memcpy(answerHead + 120, &wItems, 2);
    BYTE items[5 * 20] = {};
    ASSERT_TRUE(WriteDatedRecords(key, DATA_KIND_TREND, DAY_TYPE_TREND, lDate, items, 5, answerHead, 124));

    DayHeadRecord head = {};
    CDiskBuffer records;
    ASSERT_TRUE(ReadDatedRecords(key, DATA_KIND_TREND, DAY_TYPE_TREND, lDate, records, &head, sizeof(head)));
    EXPECT_TRUE(head.IsValid());
    EXPECT_EQ(head.lDate, lDate);
    EXPECT_EQ(head.wCount, 5);
    EXPECT_EQ(head.GetLastValue(), 5);
    // The date index record is the directory entry from its byte 4.
    DateIndexRecord index;
    memcpy(&index, reinterpret_cast<const BYTE*>(&head) + 4, sizeof(index));
    EXPECT_TRUE(index.IsValid());
    EXPECT_EQ(index.lOffset, head.lOffset);

    // A head filed under another date than the one it carries.
    ASSERT_TRUE(WriteDatedRecords(key, DATA_KIND_TREND, DAY_TYPE_TREND, 20240116, items, 5, answerHead, 124));
    // The store takes and returns the mismatch; it is IsValid that finds 20240116 filed against
    // 20240115 in the data.
    ASSERT_TRUE(ReadDatedRecords(key, DATA_KIND_TREND, DAY_TYPE_TREND, 20240116, records, &head, sizeof(head)));
    EXPECT_FALSE(head.IsValid());
}

TEST(PeriodMinutes, Table)
{
    // Known codes give minutes: 1440 for a day, 10080 = 7 * 1440 and 43200 = 30 * 1440. Other
    // numbers come back as they are, so 17 is not taken for 16.
    const int cases[][2] = {{16, 1440}, {32, 1440}, {48, 5}, {64, 15}, {80, 30}, {96, 60}, {112, 120},
                            {128, 10080}, {144, 43200}, {192, 192}, {0, 0}, {17, 17}, {-5, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPeriodMinutes(c[0]), c[1]) << c[0];
}

TEST(LibraryMutex, OneHolderAtATime)
{
    ASSERT_TRUE(WaitLibraryMutex());
    ASSERT_TRUE(WaitLibraryMutex());   // the holder may take it again

    // Another thread waits until every take is given back.
    LONG nTaken = 0;
    HANDLE hThread = (HANDLE)_beginthreadex(NULL, 0, TakeAndGiveBack, &nTaken, 0, NULL);
    ASSERT_TRUE(hThread != NULL);
    EXPECT_EQ(WaitForSingleObject(hThread, 200), (DWORD)WAIT_TIMEOUT);
    // One of the two takes is given back, so the mutex is still held and the waiter must go on
    // waiting.
    EXPECT_TRUE(ReleaseLibraryMutex());
    EXPECT_EQ(WaitForSingleObject(hThread, 200), (DWORD)WAIT_TIMEOUT);
    EXPECT_EQ(nTaken, 0);

    // A thread that does not hold it cannot give it back.
    BOOL bReleased = TRUE;
    // bReleased starts as TRUE, so the FALSE checked below can only come from the thread.
    HANDLE hOther = (HANDLE)_beginthreadex(NULL, 0, ReleaseWithoutHolding, &bReleased, 0, NULL);
    ASSERT_TRUE(hOther != NULL);
    EXPECT_TRUE(testsupport::WaitForEnd(hOther, "the other thread"));
    CloseHandle(hOther);
    EXPECT_FALSE(bReleased);

    EXPECT_TRUE(ReleaseLibraryMutex());
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the waiting thread"));
    CloseHandle(hThread);
    EXPECT_EQ(nTaken, 1);
    EXPECT_FALSE(ReleaseLibraryMutex());
}
