// The record rules of the page keys: index paging, market cycles, the F5
// toggle, the F7/F8 period steps, wheel notches and typed numbers.
#include <gtest/gtest.h>
#include "pages/PageKeyRules.h"

namespace {

// Sets only the kind and the flag word. Taking a DWORD lets tests pass patterns with the top bit
// set, such as 0xAB00CD11, without a cast.
StockInfoRecord Record(long nKind, DWORD dwFlags)
{
    StockInfoRecord r;
    r.lValue = nKind;
    r.lKindWord = (long)dwFlags;
    return r;
}

TEST(PageKeyRules, IndexPaging)
{
    // Kinds outside the ring, such as 15, 35 and 130, give -1. The two directions do not always
    // mirror each other: 31 pages down to 33, but 33 pages up to 29.
    struct Case { int nKind; BOOL bDown; int nResult; } cases[] = {
        {31, TRUE, 33}, {34, TRUE, 16}, {17, TRUE, 19}, {26, TRUE, 28}, {20, TRUE, 24},
        {16, FALSE, 34}, {19, FALSE, 17}, {28, FALSE, 26}, {24, FALSE, 20}, {33, FALSE, 29},
        {15, TRUE, -1}, {35, FALSE, -1}, {130, TRUE, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nResult, StepIndexKind(c.nKind, c.bDown)) << c.nKind << " " << c.bDown;
}

TEST(PageKeyRules, MarketCycles)
{
    // Forward from 23 wraps to 17 and back from 17 wraps to 23. Here 0 means no step, where
    // StepIndexKind answers -1.
    EXPECT_EQ(17, CycleMarketIndexKind(23, 0x1101, TRUE));
    EXPECT_EQ(23, CycleMarketIndexKind(17, 0x1100, FALSE));
    EXPECT_EQ(27, CycleMarketIndexKind(26, 0x120F, TRUE));
    EXPECT_EQ(0, CycleMarketIndexKind(19, 0x1100, TRUE));   // not a member
    EXPECT_EQ(0, CycleMarketIndexKind(17, 0x2100, TRUE));   // no cycle
    EXPECT_EQ(0, CycleMarketIndexKind(96, 0x1100, TRUE));
}

TEST(PageKeyRules, F5TogglesTrendAndAnalysis)
{
    // Distinct bytes show which ones change: 0x78 becomes 6, 0x56 stays, and the high word 0x1234
    // becomes 0x1200. With TRUE as last argument the high word becomes 2.
    StockInfoRecord r = Record(96, 0x12345678);
    ASSERT_TRUE(ToggleTrendAnalysis(r, 0, FALSE));
    EXPECT_EQ(105, r.lValue);
    EXPECT_EQ(6, r.lKindWord & 0xFF);
    EXPECT_EQ(0x56, (r.lKindWord >> 8) & 0xFF);
    EXPECT_EQ(0x1200, (r.lKindWord >> 16) & 0xFFFF);
    StockInfoRecord u = Record(96, 0x12345678);
    ASSERT_TRUE(ToggleTrendAnalysis(u, 0, TRUE));
    EXPECT_EQ(2, (u.lKindWord >> 16) & 0xFFFF);
    ASSERT_TRUE(ToggleTrendAnalysis(r, 0, FALSE));
    EXPECT_EQ(96, r.lValue);
    EXPECT_EQ(48, r.lKindWord & 0xFF);
    // Index kinds use 36 as their analysis kind, and only the low byte changes, from 0x11 to 6.
    // The way back needs the second argument, 31, to name the index to return to.
    StockInfoRecord i = Record(31, 0xAB00CD11);
    ASSERT_TRUE(ToggleTrendAnalysis(i, 0, FALSE));
    EXPECT_EQ(36, i.lValue);
    EXPECT_EQ((long)0xAB00CD06, i.lKindWord);
    ASSERT_TRUE(ToggleTrendAnalysis(i, 31, FALSE));
    EXPECT_EQ(31, i.lValue);
    EXPECT_EQ((long)0xAB00CD00, i.lKindWord);
    // Kinds that cannot toggle answer FALSE, and the kind stays as it was.
    StockInfoRecord n = Record(130, 0x8100);
    EXPECT_FALSE(ToggleTrendAnalysis(n, 0, FALSE));
    EXPECT_EQ(130, n.lValue);
    StockInfoRecord skip = Record(24, 0);
    EXPECT_FALSE(ToggleTrendAnalysis(skip, 0, FALSE));
}

TEST(PageKeyRules, F7AndF8StepThePeriod)
{
    // The first flag gives the direction, the second chooses what goes into the high word: 3 for
    // FALSE, 1 for TRUE.
    StockInfoRecord r = Record(105, 0x00050001);
    StepPeriod(r, FALSE, FALSE);
    EXPECT_EQ(105, r.lValue);
    EXPECT_EQ(9, r.lKindWord & 0xFFFF);
    EXPECT_EQ(3, (r.lKindWord >> 16) & 0xFFFF);   // low byte set to 3
    StockInfoRecord s = Record(105, 9);
    StepPeriod(s, TRUE, TRUE);
    EXPECT_EQ(1, s.lKindWord & 0xFFFF);
    EXPECT_EQ(1, (s.lKindWord >> 16) & 0xFFFF);
    // A record of kind 96 is turned into 105 as well; the low byte goes from 0 to 2 while 0x30
    // above it stays.
    StockInfoRecord t = Record(96, 0x3000);
    StepPeriod(t, TRUE, FALSE);
    EXPECT_EQ(105, t.lValue);
    EXPECT_EQ(0x3002, t.lKindWord & 0xFFFF);
    // 5 and 7 step on by one; 0 and 10 both fall back to 6.
    for (int p : {0, 5, 7, 10})
        EXPECT_EQ(p == 5 ? 6 : (p == 7 ? 8 : 6), NextPeriodCode(p, TRUE)) << p;
    EXPECT_EQ(6, NextPeriodCode(7, FALSE));
    // The period a period entry names: that one, also the one shown.
    StockInfoRecord u = Record(105, 0x00050006);
    ChoosePeriod(u, 6, FALSE);
    EXPECT_EQ(105, u.lValue);
    EXPECT_EQ(6, u.lKindWord & 0xFFFF);
    EXPECT_EQ(3, (u.lKindWord >> 16) & 0xFFFF);
    // The same start as the F8 step above, but choosing replaces the whole low word: 0x3000
    // becomes 1, not 0x3001.
    StockInfoRecord v = Record(96, 0x3000);
    ChoosePeriod(v, 1, TRUE);
    EXPECT_EQ(105, v.lValue);
    EXPECT_EQ(0x00010001, v.lKindWord);
}

TEST(PageKeyRules, WheelAndTypedNumbers)
{
    EXPECT_EQ(2, WheelNotches(240));
    EXPECT_EQ(0, WheelNotches(60));
    // Division truncates toward zero, so -200 is one notch and not two.
    EXPECT_EQ(-1, WheelNotches(-200));
    EXPECT_TRUE(IsWheelPagingCode(3));
    EXPECT_TRUE(IsWheelPagingCode(17));
    EXPECT_FALSE(IsWheelPagingCode(2));
    EXPECT_FALSE(IsWheelPagingCode(10));

    // A leading zero usually selects a function key, yet "09" is quick code 9. "58" gives block 7,
    // counted from "51" as 0, and a single letter is no command.
    struct Case { const char* psz; TypedCommandKind kind; int nValue; } cases[] = {
        {"1", TYPED_QUICK_CODE, 1},   {"9", TYPED_QUICK_CODE, 9},     {"0", TYPED_MAIN_MENU, 0},
        {"01", TYPED_FUNCTION_KEY, 1}, {"03", TYPED_FUNCTION_KEY, 3}, {"07", TYPED_FUNCTION_KEY, 7},
        {"10", TYPED_FUNCTION_KEY, 10}, {"0001", TYPED_FUNCTION_KEY, 1}, {"51", TYPED_SYSTEM_BLOCK, 0},
        {"58", TYPED_SYSTEM_BLOCK, 7}, {"60", TYPED_QUICK_CODE, 60},   {"09", TYPED_QUICK_CODE, 9},
        {"8123", TYPED_QUICK_CODE, 8123}, {"600000", TYPED_SECURITY, 0}, {"pfyh", TYPED_SECURITY, 0},
        {"abc", TYPED_SECURITY, 0},   {"", TYPED_NONE, 0},            {"x", TYPED_NONE, 0},
    };
    for (const Case& c : cases)
    {
        // A start value no case expects, so the zeros in the table prove that the function writes
        // its output even for text without a number.
        int nValue = -5;
        EXPECT_EQ(c.kind, ClassifyTypedText(c.psz, &nValue)) << c.psz;
        EXPECT_EQ(c.nValue, nValue) << c.psz;
    }
}

}
