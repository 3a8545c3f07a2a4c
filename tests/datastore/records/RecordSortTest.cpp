/*
 * Checks sorting of fixed-size records by a key inside them, the comparison of two keys by kind,
 * and the binary search over sorted records. ParamOf describes a vector to the library by its
 * base, record size, key offset and index range, and a test may then narrow that range. The large
 * sort test feeds in the sequences of Pattern and follows each record by its id, so lost, doubled
 * or torn records show up as well as wrong order.
 */
#include "base/RecordSort.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

#pragma pack(push, 1)
// Packed to 16 bytes, which puts lKey at offset 2, off the natural alignment of a long; without
// the packing it would move to 4 and the size would change.
struct Rec
{
    short nPad;
    long lKey;      // at offset 2
    long lId;
    BYTE tail[6];
};
#pragma pack(pop)

// lLast is the last index, not a count, so an empty vector gives -1. pData points into the vector,
// so the param goes stale once the vector reallocates.
SortRecordParam ParamOf(std::vector<Rec>& v, short nKind = RECORD_KEY_INT32)
{
    SortRecordParam p;
    p.pData = v.data();
    p.nRecordSize = sizeof(Rec);
    p.nKeyOffset = offsetof(Rec, lKey);
    p.nKeyKind = nKind;
    p.lFirst = 0;
    p.lLast = (long)v.size() - 1;
    return p;
}

// Key sequences that defeat simple quicksorts: sorted, reversed, all equal,
// organ pipe, sawtooth, few distinct values, and the order that makes a
// median-of-three pivot the second smallest at every step.
std::vector<long> Pattern(int nKind, int n)
{
    std::vector<long> keys(n);
    std::mt19937 rng(7);
    for (int i = 0; i < n; i++)
    {
        switch (nKind)
        {
        case 0: keys[i] = i; break;
        case 1: keys[i] = n - i; break;
        case 2: keys[i] = 42; break;
        case 3: keys[i] = i < n / 2 ? i : n - i; break;
        case 4: keys[i] = i % 17; break;
        case 5: keys[i] = (long)(rng() % 3); break;
        default: break;
        }
    }
    if (nKind == 6)
    {
        // Median-of-three killer.
        int k = n / 2;
        // For n = 8 this gives 1 5 3 7 2 4 6 8, each number from 1 to n once. That holds while n /
        // 2 is even, as it is for 5000. One turn fills places in both halves, so it cannot be a
        // case of the loop above.
        for (int i = 1; i <= k; i++)
        {
            if (i % 2 == 1)
            {
                keys[i - 1] = i;
                keys[i] = k + i;
            }
            keys[k + i - 1] = 2 * i;
        }
    }
    return keys;
}

} // namespace

TEST(RecordSort, DescendingSortOfAdversarialRecords)
{
    const int n = 5000;
    for (int nKind = 0; nKind <= 6; nKind++)
    {
        std::vector<long> keys = Pattern(nKind, n);
        std::vector<Rec> v(n);
        for (int i = 0; i < n; i++)
        {
            v[i] = Rec{};
            v[i].lKey = keys[i];
            v[i].lId = i;
            memset(v[i].tail, i & 0xFF, sizeof(v[i].tail));
        }
        SortRecordParam p = ParamOf(v);
        SortRecordsDescending(&p);
        // lId is the record's place before the sort and ties each result to its source: an id seen
        // twice means another was lost, and record 300 must still carry 300 & 0xFF = 44 in its
        // last byte.
        std::vector<bool> seen(n, false);
        for (int i = 0; i < n; i++)
        {
            if (i > 0)
            {
                ASSERT_GE(v[i - 1].lKey, v[i].lKey) << "pattern " << nKind << " at " << i;
            }
            ASSERT_FALSE(seen[v[i].lId]);
            seen[v[i].lId] = true;
            ASSERT_EQ(v[i].lKey, keys[v[i].lId]);
            ASSERT_EQ(v[i].tail[5], (BYTE)(v[i].lId & 0xFF)) << "records moved whole";
        }
        // The param is left as it was.
        EXPECT_EQ(p.lFirst, 0);
        EXPECT_EQ(p.lLast, n - 1);

        SortRecordsAscending(&p);
        for (int i = 1; i < n; i++)
            ASSERT_LE(v[i - 1].lKey, v[i].lKey) << "pattern " << nKind;
    }
}

TEST(RecordSort, SortsOnlyTheRangeAndLeavesEqualPairs)
{
    std::vector<Rec> v(6);
    long keys[] = {9, 5, 3, 8, 1, 7};
    for (int i = 0; i < 6; i++)
        v[i] = Rec{0, keys[i], i, {}};
    SortRecordParam p = ParamOf(v);
    // Both ends are inclusive: 5 3 8 1 at places 1 to 4 becomes 1 3 5 8, while the 9 before and
    // the 7 after stay.
    p.lFirst = 1;
    p.lLast = 4;
    SortRecordsRecursive(&p);
    long expected[] = {9, 1, 3, 5, 8, 7};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(v[i].lKey, expected[i]);

    std::vector<Rec> two = {Rec{0, 4, 0, {}}, Rec{0, 4, 1, {}}};
    SortRecordParam p2 = ParamOf(two);
    SortRecordsAscending(&p2);
    SortRecordsDescending(&p2);
    EXPECT_EQ(two[0].lId, 0);
    EXPECT_EQ(two[1].lId, 1);
}

TEST(RecordSort, KeyKinds)
{
    struct Case
    {
        short nKind;
        std::vector<BYTE> a, b;
        int nExpected;
    };
    auto bytes = [](const void* p, size_t n) {
        const BYTE* pb = static_cast<const BYTE*>(p);
        return std::vector<BYTE>(pb, pb + n);
    };
    short s1 = -5, s2 = 3;
    unsigned short u1 = 0xFFFB, u2 = 3;
    long l1 = -1, l2 = 1;
    float f1 = 1.5f, fNaN = NAN;
    double d1 = -2.0, d2 = -1.0;
    // The kind decides how the same bits rank: -1 is below 1 as INT32, but as UINT32 it is
    // 0xFFFFFFFF and above. NaN ranks below 1.5. Kind 6 takes ab as equal to abc yet puts abd
    // above abc, and kinds 0 and -9 give 0 even for -1 and 1.
    const Case cases[] = {
        {RECORD_KEY_INT16, bytes(&s1, 2), bytes(&s2, 2), -1},
        {RECORD_KEY_UINT16, bytes(&u1, 2), bytes(&u2, 2), 1},
        {RECORD_KEY_INT32, bytes(&l1, 4), bytes(&l2, 4), -1},
        {RECORD_KEY_INT32_B, bytes(&l1, 4), bytes(&l2, 4), -1},
        {RECORD_KEY_UINT32, bytes(&l1, 4), bytes(&l2, 4), 1},
        {RECORD_KEY_UINT32_B, bytes(&l1, 4), bytes(&l2, 4), 1},
        {RECORD_KEY_FLOAT, bytes(&fNaN, 4), bytes(&f1, 4), -1},
        {RECORD_KEY_FLOAT, bytes(&f1, 4), bytes(&f1, 4), 0},
        {RECORD_KEY_DOUBLE, bytes(&d1, 8), bytes(&d2, 8), -1},
        {6, bytes("ab\0xyz", 6), bytes("abc\0\0\0", 6), 0},
        {6, bytes("abd\0\0\0", 6), bytes("abc\0\0\0", 6), 1},
        {3, bytes("\xB0\xA1z", 3), bytes("\x41\x41z", 3), 1},
        {0, bytes(&l1, 4), bytes(&l2, 4), 0},
        {-9, bytes(&l1, 4), bytes(&l2, 4), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareRecordKey(c.a.data(), c.b.data(), c.nKind), c.nExpected) << "kind " << c.nKind;
}

TEST(RecordSort, BinarySearch)
{
    std::vector<Rec> v;
    for (long k : {1, 3, 3, 3, 7, 9})
        v.push_back(Rec{0, k, 0, {}});
    SortRecordParam p = ParamOf(v);
    // Keys are 1 3 3 3 7 9: for a repeated key any of its places 1 to 3 will do, 9 sits at the
    // very end, and the absent 4 gives -1.
    long lValue = 3;
    long lFound = FindSortedRecord(&p, &lValue, TRUE);
    EXPECT_TRUE(lFound >= 1 && lFound <= 3);
    lValue = 9;
    EXPECT_EQ(FindSortedRecord(&p, &lValue, TRUE), 5);
    lValue = 4;
    EXPECT_EQ(FindSortedRecord(&p, &lValue, TRUE), -1);
    p.lLast = -1;
    EXPECT_EQ(FindSortedRecord(&p, &lValue, TRUE), -1);
    EXPECT_EQ(FindSortedRecord(NULL, &lValue, TRUE), -1);

    std::reverse(v.begin(), v.end());
    // Taken anew because lLast was set to -1 above. The keys now run 9 7 3 3 3 1, and the search
    // must be told so by FALSE; it then finds 7 at 1 and 1 at 5.
    p = ParamOf(v);
    lValue = 7;
    EXPECT_EQ(FindSortedRecord(&p, &lValue, FALSE), 1);
    lValue = 1;
    EXPECT_EQ(FindSortedRecord(&p, &lValue, FALSE), 5);
}
