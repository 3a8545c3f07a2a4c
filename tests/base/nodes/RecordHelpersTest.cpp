/*
 * Checks helpers for price limits, code matching, typed comparison, extremes of pointer lists and
 * file status. Several of them answer bad input with false or 0, so their callers get no separate
 * error. The file tests run on a ten-byte file in the temporary folder, which the fixture writes
 * before a test and deletes after it.
 */
#include "base/FileStatus.h"
#include "base/RecordHelpers.h"
#include "formula/FormulaCell.h"
#include "formula/ValueRange.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>

TEST(RecordHelpers, PriceLimitsFromTwoPercentages)
{
    double dLow = 0, dHigh = 0;
    // A limit is the price changed by its percentage: 10 less 10 % is 9, 10 plus 10 % is 11.
    CalcPriceLimits(10.0, -10.0, 10.0, dLow, dHigh);
    EXPECT_DOUBLE_EQ(9.0, dLow);
    EXPECT_DOUBLE_EQ(11.0, dHigh);
    // The two results are not put in order: 5 % on 8 gives a low of 8.4 above the high of 8.0.
    CalcPriceLimits(8.0, 5.0, 0.0, dLow, dHigh);
    EXPECT_DOUBLE_EQ(8.4, dLow);
    EXPECT_DOUBLE_EQ(8.0, dHigh);
}

TEST(RecordHelpers, CodeMatchesAnyOfTheThreeCodeFields)
{
    //                    0     6       14
    const char record[] = "600000" "SH600000" "SH60";
    const char shortCodes[] = "000001" "0001\0\0\0\0" "A1\0\0";
    EXPECT_TRUE(MatchRecordCode("600000", record));
    EXPECT_TRUE(MatchRecordCode("0001", shortCodes));   // the 8-character field, ended by its NUL
    EXPECT_TRUE(MatchRecordCode("A1", shortCodes));
    EXPECT_TRUE(MatchRecordCode("600099", "xxxxxx" "yyyyyyyy" "6000"));  // 4 characters only
    EXPECT_FALSE(MatchRecordCode("600001", record));
    // The start of a field is not enough: "000" begins both "000001" and "0001" but equals
    // neither.
    EXPECT_FALSE(MatchRecordCode("000", shortCodes));
    EXPECT_FALSE(MatchRecordCode(NULL, record));
    EXPECT_FALSE(MatchRecordCode("600000", NULL));
}

TEST(RecordHelpers, TypedFieldComparison)
{
    const double d1 = 1.5, d2 = -2.0;
    const float f1 = 0.25f, f2 = 0.5f;
    // The same bits as below for the shorts: 0x8000 is 32768 as a WORD and -32768 as a short, so
    // the type turns the result round.
    const WORD w1 = 0x8000, w2 = 0x0001;
    const short s1 = (short)0x8000, s2 = 1;
    const long l1 = -5, l2 = 7;
    // The result is the sign of the comparison. The types -1 and -4 compare longs, and the unknown
    // -9 gives 0. The 2, 3 and 4 are character counts: "abcX" and "abcY" are equal over 3
    // characters but not over 4, and a NUL ends the comparison early. Zero characters or a NULL
    // field also give 0.
    const struct
    {
        const void* p1;
        const void* p2;
        int nType;
        int nResult;
    } cases[] = {
        { &d1, &d2, FIELD_TYPE_DOUBLE, 1 },  { &d2, &d1, FIELD_TYPE_DOUBLE, -1 }, { &d1, &d1, FIELD_TYPE_DOUBLE, 0 },
        { &f1, &f2, FIELD_TYPE_FLOAT, -1 },  { &w1, &w2, FIELD_TYPE_WORD, 1 },     { &s1, &s2, FIELD_TYPE_SHORT, -1 },
        { &l1, &l2, -4, -1 },                { &l2, &l1, -1, 1 },                  { &l1, &l1, -2, 0 },
        { "abcX", "abcY", 3, 0 },            { "abcX", "abcY", 4, -1 },            { "ab\0X", "ab\0Y", 4, 0 },
        { "\xB0\xA1", "ab", 2, 1 },          // bytes compare unsigned
        { "abc", "abd", 0, 0 },              { &l1, &l2, -9, 0 },                  { NULL, &l2, -4, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nResult, CompareTypedFields(c.p1, c.p2, c.nType)) << c.nType;
    // Fields inside a packed record need no alignment.
    BYTE packed[17] = {};
    // The leading byte puts the doubles at the odd offsets 1 and 9; 1 + 8 + 8 fills the 17 bytes.
    memcpy(packed + 1, &d1, 8);
    memcpy(packed + 9, &d2, 8);
    EXPECT_EQ(1, CompareTypedFields(packed + 1, packed + 9, FIELD_TYPE_DOUBLE));
}

TEST(ValueRange, SmallestAndLargestOfAPointerList)
{
    double a = 3.5, b = -1.25, c = 2.0;
    // No count is passed: the NULL ends the list and must be there.
    const double* doubles[] = { &a, &b, &c, NULL };
    EXPECT_DOUBLE_EQ(-1.25, MinOfValues(doubles));
    EXPECT_DOUBLE_EQ(3.5, MaxOfValues(doubles));
    long la = 10, lb = -20;
    const long* longs[] = { &la, &lb, NULL };
    EXPECT_EQ(-20, MinOfValues(longs));
    EXPECT_EQ(10, MaxOfValues(longs));
    short sa = -3, sb = 30000;
    const short* shorts[] = { &sa, &sb, NULL };
    EXPECT_EQ(-3, MinOfValues(shorts));
    EXPECT_EQ(30000, MaxOfValues(shorts));
    const double* empty[] = { NULL };
    // An empty list gives the same 0 as a list whose extreme is 0, so the caller cannot tell them
    // apart.
    EXPECT_EQ(0.0, MinOfValues(empty));
    EXPECT_EQ(0.0, MaxOfValues((const double* const*)NULL));
}

TEST(ValueRange, ANoValueMarkerGivesZero)
{
    // One marker anywhere spoils the whole list: 5 and 6 around it give 0, not the extreme of the
    // other two.
    double a = 5.0, b = 6.0, high = FORMULA_NO_VALUE, low = FORMULA_NO_VALUE_LOW;
    const double* withHigh[] = { &a, &high, &b, NULL };
    const double* withLow[] = { &low, &a, NULL };
    EXPECT_EQ(0.0, MinOfValues(withHigh));
    EXPECT_EQ(0.0, MaxOfValues(withHigh));
    EXPECT_EQ(0.0, MinOfValues(withLow));
    // The markers for longs are the ends of the 32-bit range. The lower one is written as a
    // subtraction because 2147483648 does not fit a 32-bit long.
    long la = 1, lMarker = 2147483647L, lLow = -2147483647L - 1;
    const long* longs[] = { &la, &lMarker, NULL };
    const long* longsLow[] = { &lLow, &la, NULL };
    EXPECT_EQ(0, MaxOfValues(longs));
    EXPECT_EQ(0, MinOfValues(longsLow));
}

class FileStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        m_strPath = std::string(szTemp) + "nodes_filestatus.dat";
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs without
        // its file.
        ASSERT_TRUE(testsupport::WriteWholeFile(m_strPath, "0123456789"));
    }
    void TearDown() override { DeleteFileA(m_strPath.c_str()); }
    std::string m_strPath;
};

TEST_F(FileStatusTest, ModificationTimeAndSize)
{
    const long lTime = 1262304000L;   // 2010-01-01 00:00:00 UTC
    EXPECT_EQ(lTime, SetFileModifiedTime(m_strPath.c_str(), lTime));
    // Starts at -1 so that the 0 in lReserved is known to be written by the call.
    FileStatusInfo info = { -1, -1, -1 };
    ASSERT_EQ(1, GetFileStatusInfo(m_strPath.c_str(), &info));
    EXPECT_EQ(lTime, info.lModified);
    EXPECT_EQ(0, info.lReserved);
    EXPECT_EQ(10, info.lSize);
}

TEST_F(FileStatusTest, MissingFileGivesZero)
{
    const std::string strMissing = m_strPath + ".missing";
    // A failed call must leave the caller's structure as it was, so the 5 has to survive.
    FileStatusInfo info = { 5, 5, 5 };
    EXPECT_EQ(0, GetFileStatusInfo(strMissing.c_str(), &info));
    EXPECT_EQ(5, info.lModified);
    EXPECT_EQ(0, SetFileModifiedTime(strMissing.c_str(), 1262304000L));
    EXPECT_EQ(0, GetFileStatusInfo(NULL, &info));
    EXPECT_EQ(0, GetFileStatusInfo(m_strPath.c_str(), NULL));
}
