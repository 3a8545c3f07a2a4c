// Quote texts: sign against the reference, decimals, unit, flags and the
// missing-value placeholder.
#include "base/QuoteFormat.h"
#include "base/PublicData.h"
#include <gtest/gtest.h>
#include <math.h>
#include <random>

namespace {

// Checks the quote formatters in three ways: against tables of expected texts, against a plain
// printf version over random input, and against small buffers. The integer tables also run through
// Reference, so the random comparison rests on a routine that has itself been checked. The
// floating-point form has its own table because it treats quotients without decimals differently.
struct ValueCase
{
    long nValue, nReference, nUnit;
    short nDecimals;
    long nFlags;
    const char* pszText;
};

struct DoubleCase
{
    double dValue;
    long nReference, nUnit;
    short nDecimals;
    long nFlags;
    const char* pszText;
};

// The routine written plainly with the C library's formatting, to compare
// the fast paths against.
std::string Reference(long nValue, long nReference, long nUnit, short nDecimals, long nFlags)
{
    // Bits above the low byte are ignored, so 0x104 acts as 4 and 0x100 as no flag at all.
    nFlags &= 0xFF;
    if (nUnit == 0)
        nUnit = 1;
    std::string strNoValue = (nFlags & 8) ? " " : " －";
    // This return comes before the sign and the percent mark, so a value of 0 with flag 4 gives
    // the bare placeholder, while 40 / 100 below still gets its %.
    if (nValue == 0 || nUnit < 0)
        return strNoValue;
    std::string str;
    // The sign tells on which side of the reference the value lies, not whether it is negative: -5
    // against -10 gives "+5". Flag 1 blanks the plus and flag 2 the minus.
    str += nValue > nReference ? ((nFlags & 1) ? " " : "+") : nValue < nReference ? ((nFlags & 2) ? " " : "-") : " ";
    // The subtraction is done unsigned because the smallest long has no positive counterpart:
    // -2147483648 becomes 2147483648 without overflow.
    unsigned long nAbs = nValue < 0 ? 0UL - (unsigned long)nValue : (unsigned long)nValue;
    char sz[400];
    // Negative decimals give a least width filled with zeros, and the quotient is truncated: 1
    // with -6 gives 000001. A longer number is not cut, as 1234567 with -3 shows.
    if (nDecimals < 0)
        snprintf(sz, sizeof(sz), "%0*lu", -nDecimals, nAbs / (unsigned long)nUnit);
    else if (nDecimals > 0)
        snprintf(sz, sizeof(sz), "%.*f", nDecimals, (double)nAbs / (double)nUnit);
    else if (nAbs / (unsigned long)nUnit == 0)
    {
        // Assigned, not appended, so that the sign already in str is dropped.
        str = strNoValue;
        sz[0] = '\0';
    }
    else
        snprintf(sz, sizeof(sz), "%.0f", (double)nAbs / (double)nUnit);
    str += sz;
    if (nFlags & 4)
        str += "%";
    return str;
}

} // namespace

TEST(QuoteFormat, IntegerForm)
{
    const ValueCase aCases[] = {
        // The worked examples.
        {1234, 1200, 100, 2, 0, "+12.34"},
        {1150, 1200, 100, 2, 0, "-11.50"},
        {1200, 1200, 100, 2, 0, " 12.00"},
        {-35, 0, 1, 0, 4, "-35%"},
        {1, 0, 1, -6, 1, " 000001"},
        {40, 0, 100, 0, 0, " －"},
        {40, 0, 100, 0, 8, " "},
        {0, 5, 1, 2, 4, " －"},
        {160, 0, 100, 0, 0, "+2"},
        // Edges.
        {1234, 0, 0, 2, 0, "+1234.00"},           // unit 0 is unit 1
        {1234, 0, -100, 2, 0, " －"},             // a negative unit
        {1234, 0, -100, 2, 8, " "},
        {-5, -10, 1, 0, 0, "+5"},                  // the sign comes before the absolute value
        {-5, 0, 1, 0, 0, "-5"},
        {7, 0, 1, 0, 3, " 7"},                     // flags 1 and 2 together
        {-7, 0, 1, 0, 3, " 7"},
        {40, 0, 100, 0, 4, " －%"},
        {40, 0, 100, 0, 12, " %"},
        {260, 0, 100, 0, 0, "+3"},
        {1234567, 0, 1, -3, 0, "+1234567"},        // wider than the width
        {5, 0, 1000, 3, 0, "+0.005"},
        {123456, 0, 10000, 2, 0, "+12.35"},
        {-2147483647 - 1, 0, 1, 0, 0, "-2147483648"},
        {2147483647, 0, 1000, 3, 0x104, "+2147483.647%"},  // only the low byte of the flags
        {100, 100, 1, 2, 0x100, " 100.00"},
    };
    for (const ValueCase& c : aCases)
    {
        char sz[64];
        // With no zero byte in the buffer beforehand, the terminator has to come from the
        // formatter.
        memset(sz, 'x', sizeof(sz));
        FormatQuoteValue(c.nValue, c.nReference, c.nUnit, c.nDecimals, sz, c.nFlags);
        EXPECT_STREQ(c.pszText, sz) << c.nValue << " " << c.nUnit << " " << c.nDecimals << " " << c.nFlags;
        EXPECT_EQ(Reference(c.nValue, c.nReference, c.nUnit, c.nDecimals, c.nFlags), std::string(sz));
    }
}

TEST(QuoteFormat, FloatingPointForm)
{
    // The reference is compared with the double itself: 3.14159 lies above 3 and -1.5 below -1.
    // The 3000000000 row goes past the range of a 32-bit long.
    const DoubleCase aCases[] = {
        {1.6, 0, 1, 0, 0, "+1"},
        {-2.5, 0, 1, 1, 2, " 2.5"},
        {3.14159, 3, 1, 3, 4, "+3.142%"},
        {2.6, 0, 1, 0, 0, "+2"},         // truncates where the integer form rounds
        {0.5, 0, 1, 0, 0, "+0"},         // only an exact 0 quotient is missing
        {0.0, 0, 1, 2, 0, " －"},
        {0.0, 0, 1, 2, 8, " "},
        {5.0, 0, -1, 2, 0, " －"},
        {-1.5, -1, 1, 1, 0, "-1.5"},
        {3000000000.0, 0, 1, 0, 0, "+3000000000"},
        {1234.0, 1234, 100, -5, 0, " 00012"},
        {1e30, 0, 1, 0, 0, "+1000000000000000019884624838656"},
    };
    for (const DoubleCase& c : aCases)
    {
        char sz[64];
        FormatQuoteDouble(c.dValue, c.nReference, c.nUnit, c.nDecimals, sz, c.nFlags);
        EXPECT_STREQ(c.pszText, sz) << c.dValue << " " << c.nDecimals;
    }
    char sz[32];
    FormatQuoteTextU(3000000000UL, 0, 1000, 0, sz, 0);  // stays positive
    EXPECT_STREQ("+3000000", sz);
    // The type of the first argument picks the form, hence the exact suffixes: a long goes to the
    // integer form and a double to the floating-point one. 1.5 lies below 2 and so gets a minus.
    FormatQuoteText(1234L, 1200L, 100L, (short)2, sz, 0L);
    EXPECT_STREQ("+12.34", sz);
    FormatQuoteText(1.5, 2L, 1L, (short)1, sz, 0L);
    EXPECT_STREQ("-1.5", sz);
}

TEST(QuoteFormat, MatchesTheLibraryFormattingEverywhere)
{
    // The seed is fixed, so a failing combination comes up again on the next run.
    std::mt19937 random(20050318);
    // Powers of ten stand beside 3, 7 and 250, which divide less evenly, and 0, which counts as 1.
    const long aUnits[] = {1, 10, 100, 1000, 10000, 100000, 3, 7, 250, 1000000000, 0};
    int nChecked = 0;
    for (int i = 0; i < 200000; i++)
    {
        long nValue = (long)random() % 4000000 - 2000000;
        // Every seventh value is spread over the whole range of long, far outside the band above.
        if (i % 7 == 0)
            nValue = (long)random();
        long nUnit = aUnits[random() % _countof(aUnits)];
        // Runs from -3 to 8, so zero-filled widths, whole numbers and decimals are all met.
        short nDecimals = (short)((long)(random() % 12) - 3);
        long nFlags = (long)(random() % 16);
        char sz[64];
        FormatQuoteValue(nValue, 0, nUnit, nDecimals, sz, nFlags);
        ASSERT_EQ(Reference(nValue, 0, nUnit, nDecimals, nFlags), std::string(sz))
            << nValue << " / " << nUnit << " decimals " << nDecimals;
        nChecked++;
    }
    EXPECT_EQ(200000, nChecked);

    // Whole floating-point values (amounts) with decimals.
    for (int i = 0; i < 100000; i++)
    {
        // 32 random bits shifted by 21 stay below 2 to the 53rd, so the double holds the whole
        // number exactly.
        double dValue = (double)(((unsigned long long)random() << 21) ^ random());
        if (i % 3 == 0)
            dValue = (double)(random() % 100000);
        if (i % 5 == 0)
            dValue = -dValue;
        long nUnit = aUnits[random() % _countof(aUnits)];
        // 0 decimals is left out: there the floating-point form truncates, while printf would
        // round.
        short nDecimals = (short)(1 + random() % 9);
        char sz[64], szExpected[400];
        FormatQuoteDouble(dValue, 0, nUnit, nDecimals, sz, 0);
        // Zero gives the placeholder, which the printf text below does not produce.
        if (dValue == 0.0)
            continue;
        snprintf(szExpected, sizeof(szExpected), "%s%.*f", dValue > 0 ? "+" : "-", nDecimals,
                 fabs(dValue) / (double)(nUnit == 0 ? 1 : nUnit));
        ASSERT_STREQ(szExpected, sz) << dValue << " / " << nUnit << " decimals " << nDecimals;
    }
}

TEST(QuoteFormat, TheBufferIsMeasured)
{
    char sz[8];
    memset(sz, 'x', sizeof(sz));
    FormatQuoteValue(123456789L, 0, 1, 2, sz, 6, QUOTE_PERCENT);  // room for 5 characters
    EXPECT_STREQ("+1234", sz);
    // The size passed is 6, so five characters and the terminator fill sz[0] to sz[5], and sz[6]
    // must stay untouched.
    EXPECT_EQ('x', sz[6]);
    FormatQuoteDouble(1e300, 0, 1, 30, sz, 8, 0);
    EXPECT_STREQ("+100000", sz);
    // The smallest short has no positive counterpart in a short. The width is 32768, of which the
    // buffer takes the sign and six zeros.
    FormatQuoteValue(5L, 0, 1, (short)-32768, sz, 8, 0);
    EXPECT_STREQ("+000000", sz);
    FormatQuoteValue(5L, 0, 1, 2, sz, 1, 0);
    EXPECT_STREQ("", sz);
    FormatQuoteValue(0L, 0, 1, 2, sz, 3, 0);  // the placeholder cut in the middle of its dash
    // Only the length is compared, as the second byte is half of a two-byte character.
    EXPECT_EQ(2u, strlen(sz));
    sz[0] = 'y';
    FormatQuoteValue(5L, 0, 1, 2, sz, 0, 0);  // no room at all: nothing is written
    EXPECT_EQ('y', sz[0]);
}

TEST(QuoteFormat, PlaceholderCodeAndGroupMarks)
{
    CString strNoValue = GetNoValueText();
    ASSERT_EQ(3, strNoValue.GetLength());
    EXPECT_EQ(' ', strNoValue[0]);
    // The cast is needed where char is signed: there the stored byte is negative and would not
    // equal the int 0xA3.
    EXPECT_EQ((char)0xA3, strNoValue[1]);
    EXPECT_EQ((char)0xAD, strNoValue[2]);

    EXPECT_EQ(CString(), GetCodeOrEmpty(NULL));
    StockKey key;
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "600000", 6);
    EXPECT_EQ(CString("600000"), GetCodeOrEmpty(&key));

    const char aMarks[] = {'~', '`', '^', '~', '`', '^'};
    for (int n = 0; n < 6; n++)
        EXPECT_EQ(aMarks[n], CPublicData::GetGroupMarkChar(n)) << n;
    // The marks repeat every three. Below zero they follow a remainder that keeps its sign: -1 and
    // -2 both give the last mark, and -3 has remainder 0 and gives the first.
    EXPECT_EQ('^', CPublicData::GetGroupMarkChar(-1));
    EXPECT_EQ('^', CPublicData::GetGroupMarkChar(-2));
    EXPECT_EQ('~', CPublicData::GetGroupMarkChar(-3));
}
