// CMap and the map classes: hashing, iteration order, the hash table size,
// removal while iterating, lookups.
#include "fw/afxtempl.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {
// Keys in insertion order. Their string hashes (computed by hand over the
// GBK bytes as signed chars: h = h * 33 + c) put them in these buckets:
//   size 17: 0 zz | 1 000001 ab | 2 招商银行 | 4 深证成指 | 6 SH | 7 SZ |
//            10 浦发银行 | 11 600000 上证指数 q | 13 abc | 14 600036 |
//            16 ba 平安银行
//   size 7:  1 000001 SZ q | 2 ab | 3 平安银行 招商银行 |
//            4 600000 600036 SH abc 深证成指 zz | 6 ba 浦发银行 上证指数
const char* const kKeys[] = {
    "000001", "600000", "600036", "SH", "SZ", "ab", "ba", "abc",
    "平安银行", "浦发银行", "上证指数", "深证成指", "招商银行", "q", "zz",
};
// Buckets in index order, the newest association of a bucket first.
const std::vector<std::string> kOrder17 = {
    "zz", "ab", "000001", "招商银行", "深证成指", "SH", "SZ", "浦发银行",
    "q", "上证指数", "600000", "abc", "600036", "平安银行", "ba",
};
const std::vector<std::string> kOrder7 = {
    "q", "SZ", "000001", "ab", "招商银行", "平安银行", "zz", "深证成指",
    "abc", "SH", "600036", "600000", "上证指数", "浦发银行", "ba",
};

template <class MAP>
void Fill(MAP& map)
{
    for (int i = 0; i < (int)_countof(kKeys); i++)
        map[kKeys[i]] = i;
}

// Keys in GetNextAssoc order; each value must be the key's insertion index.
std::vector<std::string> Walk(const CMap<CString, LPCTSTR, int, int>& map)
{
    std::vector<std::string> keys;
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        CString key;
        int value = -1;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.GetString());
        EXPECT_STREQ(kKeys[value], key);
    }
    return keys;
}

std::vector<std::string> Walk(const CMapStringToPtr& map)
{
    std::vector<std::string> keys;
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        CString key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.GetString());
    }
    return keys;
}
}

TEST(Map, StringHash)
{
    EXPECT_EQ(HashKey<LPCSTR>("SH"), 0xAFBu);
    EXPECT_EQ(HashKey<LPCSTR>("600000"), 0x81764EE6u);
    EXPECT_EQ(HashKey<LPCSTR>("平安银行"), 0x935E530Fu);   // high bytes count negative
    EXPECT_EQ(HashKey<LPCSTR>(""), 0u);
    EXPECT_EQ(HashKey<const CString&>(CString("浦发银行")), 0x2700D63Fu);
    EXPECT_EQ(HashKey<int>(0x1234), 0x123u);
    EXPECT_EQ(HashKey<int>(-1), 0x0FFFFFFFu);
}

TEST(Map, IterationFollowsBucketsNewestFirst)
{
    CMap<CString, LPCTSTR, int, int> map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    Fill(map);
    EXPECT_EQ(map.GetCount(), (INT_PTR)_countof(kKeys));
    EXPECT_EQ(Walk(map), kOrder17);

    // The same through the pair interface.
    std::vector<std::string> pairs;
    for (const auto* p = map.PGetFirstAssoc(); p != NULL; p = map.PGetNextAssoc(p))
        pairs.push_back(p->key.GetString());
    EXPECT_EQ(pairs, kOrder17);

    // Re-setting a key keeps its place; removing and re-adding moves it to
    // the head of its bucket.
    map["000001"] = 0;
    map.RemoveKey("600000");
    map["600000"] = 1;
    std::vector<std::string> moved = kOrder17;
    moved.erase(moved.begin() + 10);
    moved.insert(moved.begin() + 8, "600000");
    EXPECT_EQ(Walk(map), moved);

    CMapStringToPtr ptrs;
    for (const char* key : kKeys)
        ptrs.SetAt(key, NULL);
    EXPECT_EQ(Walk(ptrs), kOrder17);
}

TEST(Map, InitHashTable)
{
    CMap<CString, LPCTSTR, int, int> map;
    map.InitHashTable(7);
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    Fill(map);
    EXPECT_EQ(Walk(map), kOrder7);

    // Only an empty map takes a new size; the size outlives RemoveAll.
    map.InitHashTable(17);
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    EXPECT_EQ(map.GetCount(), (INT_PTR)_countof(kKeys));
    map.RemoveAll();
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    Fill(map);
    EXPECT_EQ(Walk(map), kOrder7);
    while (!map.IsEmpty())          // emptied key by key
    {
        POSITION pos = map.GetStartPosition();
        CString key;
        int value;
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(map.RemoveKey(key));
    }
    EXPECT_EQ(map.GetHashTableSize(), 7u);

    CMapStringToPtr lazy;
    lazy.InitHashTable(7, FALSE);   // table allocated at the first insertion
    EXPECT_EQ(lazy.GetHashTableSize(), 7u);
    EXPECT_EQ(lazy.GetStartPosition(), nullptr);
    void* p;
    EXPECT_FALSE(lazy.Lookup("q", p));
    EXPECT_FALSE(lazy.RemoveKey("q"));
    for (const char* key : kKeys)
        lazy[key] = NULL;
    EXPECT_EQ(Walk(lazy), kOrder7);
    EXPECT_THROW(CMapStringToPtr().InitHashTable(0), CInvalidArgException*);
}

TEST(Map, RemovingDuringIteration)
{
    CMap<CString, LPCTSTR, int, int> map;
    Fill(map);
    // Removing the association just returned, or ones already visited, does
    // not disturb the walk.
    std::vector<std::string> seen;
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        CString key;
        int value;
        map.GetNextAssoc(pos, key, value);
        seen.push_back(key.GetString());
        if (value % 2 == 0)
        {
            EXPECT_TRUE(map.RemoveKey(key));
        }
        if (seen.size() == 6)
        {
            EXPECT_TRUE(map.RemoveKey(seen[1].c_str()));   // visited, kept so far
        }
    }
    EXPECT_EQ(seen, kOrder17);
    std::set<std::string> expected;
    for (int i = 1; i < (int)_countof(kKeys); i += 2)
        expected.insert(kKeys[i]);
    expected.erase(seen[1]);
    std::set<std::string> left;
    for (const std::string& key : Walk(map))
        left.insert(key);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(map.GetCount(), (INT_PTR)expected.size());
}

TEST(Map, LookupsAndEditing)
{
    CMapStringToString map;
    CString value;
    EXPECT_FALSE(map.Lookup("SH", value));
    map.SetAt("SH", "上海");
    map["SZ"] = "深圳";
    map.SetAt("SH", "上证");        // replaces
    EXPECT_TRUE(map.Lookup("SH", value));
    EXPECT_EQ(value, "上证");
    EXPECT_EQ(map["new"], "");      // operator[] adds an empty value
    EXPECT_EQ(map.GetCount(), 3);

    LPCTSTR pszKey = NULL;
    EXPECT_TRUE(map.LookupKey("SZ", pszKey));
    EXPECT_STREQ(pszKey, "SZ");
    EXPECT_EQ(pszKey, map.PLookup("SZ")->key.GetString());   // the stored key
    EXPECT_FALSE(map.LookupKey("sz", pszKey));                // keys are case-sensitive

    EXPECT_TRUE(map.RemoveKey("new"));
    EXPECT_FALSE(map.RemoveKey("new"));
    EXPECT_EQ(map.PLookup("new"), nullptr);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map["x"] = "y";
    EXPECT_EQ(map.GetCount(), 1);

    CMapWordToPtr words;
    words[0xFFFF] = &map;
    words.SetAt(16, NULL);
    void* p = NULL;
    EXPECT_TRUE(words.Lookup(0xFFFF, p));
    EXPECT_EQ(p, &map);
    CMapPtrToWord ptrWords;
    ptrWords[&map] = 7;
    WORD w = 0;
    EXPECT_TRUE(ptrWords.Lookup(&map, w));
    EXPECT_EQ(w, 7);
    CMapPtrToPtr ptrs;
    ptrs[&w] = &p;
    EXPECT_EQ(ptrs[&w], &p);
    EXPECT_EQ(ptrs[&p], nullptr);
    EXPECT_EQ(ptrs.GetCount(), 2);
}

TEST(Map, IntegerKeysHashByValue)
{
    // (key >> 4) % 17: 16, 300 and 17 share bucket 1; -1 is in bucket 15.
    CMap<int, int, int, int> map;
    const int keys[] = {16, 300, 5, 17, -1, 40};
    for (int k : keys)
        map[k] = k * 2;
    std::vector<int> order;
    for (const auto* p = map.PGetFirstAssoc(); p != NULL; p = map.PGetNextAssoc(p))
    {
        EXPECT_EQ(p->value, p->key * 2);
        order.push_back(p->key);
    }
    EXPECT_EQ(order, (std::vector<int>{5, 17, 300, 16, 40, -1}));
}

namespace {
// A constructor that leaves its member unset.
struct Unset
{
    Unset() {}
    int n;
};
}

TEST(Map, NewValuesStartFromZero)
{
    // Also in an association freed and reused.
    CMap<int, int, Unset, const Unset&> map;
    map[1].n = 1;
    map[2].n = 0x55;
    map.RemoveKey(2);
    EXPECT_EQ(map[3].n, 0);
    CMapStringToPtr ptrs;
    ptrs["a"] = &map;
    ptrs["b"] = &map;
    ptrs.RemoveKey("b");
    EXPECT_EQ(ptrs["c"], nullptr);
}

namespace {
struct Quote
{
    CString strName;
    double dPrice;
    int nVolume;
};
}

TEST(Map, StringKeyStructValue)
{
    CMap<CString, const CString&, Quote, const Quote&> map(3);
    Quote q = {"浦发银行", 9.87, 1200};
    map.SetAt(CString("600000"), q);
    Quote& added = map[CString("600036")];   // value-initialised
    EXPECT_TRUE(added.strName.IsEmpty());
    EXPECT_EQ(added.dPrice, 0.0);
    EXPECT_EQ(added.nVolume, 0);
    added.strName = "招商银行";
    for (int i = 0; i < 20; i++)             // several blocks of 3
    {
        CString code;
        code.Format("%06d", i);
        map[code].nVolume = i;
    }
    EXPECT_EQ(map.GetCount(), 22);

    Quote found;
    ASSERT_TRUE(map.Lookup(CString("600000"), found));
    EXPECT_EQ(found.strName, "浦发银行");
    EXPECT_EQ(found.dPrice, 9.87);
    auto* pPair = map.PLookup(CString("600036"));
    ASSERT_NE(pPair, nullptr);
    EXPECT_EQ(pPair->value.strName, "招商银行");
    pPair->value.nVolume = 5;
    EXPECT_EQ(map[CString("600036")].nVolume, 5);
    EXPECT_EQ(map[CString("000019")].nVolume, 19);

    INT_PTR nWalked = 0;
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        CString key;
        Quote value;
        map.GetNextAssoc(pos, key, value);
        nWalked++;
    }
    EXPECT_EQ(nWalked, 22);
}
