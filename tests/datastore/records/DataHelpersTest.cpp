#include "datastore/DataHelpers.h"
#include "datastore/DataTestFolder.h"
#include <gtest/gtest.h>
#include <time.h>

namespace {

long LocalTime(int nYear, int nMonth, int nDay, int nHour, int nMinute)
{
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMinute;
    t.tm_isdst = -1;
    return (long)mktime(&t);
}

int CurrentYear()
{
    time_t now = time(NULL);
    return localtime(&now)->tm_year + 1900;
}

} // namespace

TEST(PackedTime, TheFourForms)
{
    // More than eight digits: YYMMDDHHMM with YY = year - 1990.
    EXPECT_EQ(ParsePackedTime(401151030), LocalTime(1994, 1, 15, 10, 30));
    EXPECT_EQ(ParsePackedTime(1705121030), LocalTime(2007, 5, 12, 10, 30));
    EXPECT_EQ(ParsePackedTime((long)3401151030u), LocalTime(2024, 1, 15, 10, 30));   // read unsigned
    // A date yyyymmdd at midnight.
    EXPECT_EQ(ParsePackedTime(20240115), LocalTime(2024, 1, 15, 0, 0));
    // MMDDHHMM of the current year.
    EXPECT_EQ(ParsePackedTime(1151030), LocalTime(CurrentYear(), 1, 15, 10, 30));
    // Out of range parts.
    EXPECT_EQ(ParsePackedTime(13151030), -1);
    EXPECT_EQ(ParsePackedTime(1151060), -1);
    EXPECT_EQ(ParsePackedTime(20241301), -1);
    EXPECT_EQ(ParsePackedTime(-5), -1);
}

TEST(FileChecksum, Crc32OfTextModeBytes)
{
    DataTestFolder folder;
    const std::string strPlain = folder / "plain.txt";
    testsupport::WriteWholeFile(strPlain, "123456789");
    EXPECT_EQ(FileCrc32(strPlain.c_str(), 0, -1), 0x2DFD2D88u);
    EXPECT_EQ(FileCrc32(strPlain.c_str(), -7, 100), 0x2DFD2D88u);
    EXPECT_EQ(UpdateCrc32(0, "123456789", 9), 0x2DFD2D88u);
    EXPECT_EQ(FileCrc32(strPlain.c_str(), 3, 5), UpdateCrc32(0, "45", 2));
    EXPECT_EQ(FileCrc32(strPlain.c_str(), 5, 5), 0u);
    EXPECT_EQ(FileCrc32((folder / "missing.txt").c_str(), 0, -1), 0u);

    // A CR before an LF is dropped, a lone CR kept, 0x1A ends the text.
    const std::string strText = folder / "text.txt";
    testsupport::WriteWholeFile(strText, std::string("ab\r\ncd\re\x1Azz", 11));
    EXPECT_EQ(FileCrc32(strText.c_str(), 0, -1), UpdateCrc32(0, "ab\ncd\re", 7));
}
