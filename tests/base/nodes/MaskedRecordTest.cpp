/*
 * Unpacks records built in memory and checks where every value lands. A record is an 8-byte header
 * followed by one DWORD per set bit, those of the first mask before those of the second.
 * MakeRecord numbers the values from 100 in record order, so the content of a slot tells which
 * value reached it. Unpacked fills its arrays with a pattern first, which tells a skipped slot
 * from a written one.
 */
#include "base/MaskedRecord.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Far from the values MakeRecord writes (100 and up), so a slot that still holds it was not
// written.
const DWORD kUntouched = 0xDEADBEEF;

struct Unpacked
{
    DWORD values1[MASKED_FIELDS_FIRST];
    DWORD values2[MASKED_FIELDS_SECOND];
    BYTE header[8];
    Unpacked()
    {
        for (DWORD& v : values1)
            v = kUntouched;
        for (DWORD& v : values2)
            v = kUntouched;
        memset(header, 0xEE, sizeof(header));
    }
};

// Header "HEADER01", then values 100, 101, ... one per set bit.
std::vector<BYTE> MakeRecord(int nValues)
{
    // Four bytes per value behind the header: five values make 8 + 20 = 28 bytes.
    std::vector<BYTE> record(8 + 4 * nValues);
    memcpy(&record[0], "HEADER01", 8);
    for (int i = 0; i < nValues; i++)
    {
        DWORD dw = 100 + i;
        memcpy(&record[8 + 4 * i], &dw, 4);
    }
    return record;
}

} // namespace

TEST(MaskedRecord, ValuesGoToTheSlotsOfTheirBits)
{
    // Values are handed out in ascending bit order: 100, 101 and 102 go to bits 0, 5 and 27, then
    // the second mask goes on with 103 and 104.
    const DWORD dwMask1 = (1u << 0) | (1u << 5) | (1u << 27);
    const DWORD dwMask2 = (1u << 1) | (1u << 5);
    std::vector<BYTE> record = MakeRecord(5);
    record.push_back(0x55);   // the next record
    Unpacked out;
    const BYTE* pNext = UnpackMaskedFields(&record[0], &record[0] + record.size(), dwMask1, dwMask2,
                                           out.values1, out.values2, out.header);
    // The result points behind this record, 8 + 12 + 8 = 28, not at the end of the 29-byte buffer.
    EXPECT_EQ(&record[0] + 28, pNext);
    EXPECT_EQ(0, memcmp(out.header, "HEADER01", 8));
    EXPECT_EQ(100u, out.values1[0]);
    EXPECT_EQ(101u, out.values1[5]);
    EXPECT_EQ(102u, out.values1[27]);
    EXPECT_EQ(103u, out.values2[1]);
    EXPECT_EQ(104u, out.values2[5]);
    EXPECT_EQ(kUntouched, out.values1[1]);
    EXPECT_EQ(kUntouched, out.values1[26]);
    EXPECT_EQ(kUntouched, out.values2[0]);
    // MaskedRecordSize covers the values only, so the header's 8 bytes are added here.
    EXPECT_EQ(8 + MaskedRecordSize(dwMask1) + MaskedRecordSize(dwMask2), pNext - &record[0]);
}

TEST(MaskedRecord, EmptyMasksReadOnlyTheHeader)
{
    std::vector<BYTE> record = MakeRecord(0);
    Unpacked out;
    EXPECT_EQ(&record[0] + 8,
              UnpackMaskedFields(&record[0], &record[0] + 8, 0, 0, out.values1, out.values2, NULL));
    EXPECT_EQ(kUntouched, out.values1[0]);
    EXPECT_EQ(kUntouched, out.values2[0]);
    EXPECT_EQ(0, MaskedRecordSize(0));
}

TEST(MaskedRecord, BitsBeyondTheFieldsAreIgnored)
{
    // Bit 28 of the first mask and bit 6 of the second name no field.
    std::vector<BYTE> record = MakeRecord(2);
    Unpacked out;
    // Bit 0 is the only usable bit in either mask, so two values are read and the result is 8 + 2
    // * 4 = 16.
    const BYTE* pNext = UnpackMaskedFields(&record[0], &record[0] + record.size(), 0x10000001, 0x41,
                                           out.values1, out.values2, NULL);
    EXPECT_EQ(&record[0] + 16, pNext);
    EXPECT_EQ(100u, out.values1[0]);
    EXPECT_EQ(101u, out.values2[0]);
}

TEST(MaskedRecord, RefusesMissingArraysAndShortRecords)
{
    // 20 bytes: mask 7 fits exactly, while mask 15 would need 24. The rows with a missing pointer
    // therefore fail for that reason alone.
    std::vector<BYTE> record = MakeRecord(3);
    const BYTE* pBegin = &record[0];
    const BYTE* pEnd = pBegin + record.size();
    Unpacked out;
    const struct
    {
        const char* pszWhat;
        const BYTE* pRecord;
        const BYTE* pEnd;
        DWORD dwMask1;
        bool bValues1, bValues2;
    } cases[] = {
        { "no record", NULL, pEnd, 7, true, true },
        { "no first array", pBegin, pEnd, 7, false, true },
        { "no second array", pBegin, pEnd, 7, true, false },
        { "one value too many", pBegin, pEnd, 15, true, true },
        { "header cut short", pBegin, pBegin + 7, 0, true, true },
        { "end before the record", pBegin + 4, pBegin + 3, 0, true, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(nullptr, UnpackMaskedFields(c.pRecord, c.pEnd, c.dwMask1, 0, c.bValues1 ? out.values1 : NULL,
                                              c.bValues2 ? out.values2 : NULL, out.header))
            << c.pszWhat;
    }
    // Nothing was written by a refused call.
    EXPECT_EQ(kUntouched, out.values1[0]);
    EXPECT_EQ(0xEE, out.header[0]);
    // Exactly the record's length is enough.
    EXPECT_EQ(pEnd, UnpackMaskedFields(pBegin, pEnd, 7, 0, out.values1, out.values2, out.header));
}

// The function is not told which mask it gets, so bit 6 counts here although it names no field of
// a second mask.
TEST(MaskedRecord, SizeIsFourBytesPerSetBit)
{
    EXPECT_EQ(4, MaskedRecordSize(0x1));
    EXPECT_EQ(4, MaskedRecordSize(0x40));       // field 6 is one value like any other
    EXPECT_EQ(28, MaskedRecordSize(0x7F));
    EXPECT_EQ(112, MaskedRecordSize(0x0FFFFFFF));
}
