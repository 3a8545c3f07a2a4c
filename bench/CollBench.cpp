// Collection timings: CMapStringToPtr inserts and lookups of 1,000,000 keys,
// CArray<int> Add of 10,000,000 ints.
#include "fw/afxtempl.h"
#include <stdio.h>
#include <vector>
#include "bench/BenchClock.h"

namespace {

// Stores each key's index as its value, so a hit counts only when the pointer read back equals
// that index. The keys in misses were not inserted and should add nothing, which leaves nFound at
// nKeys.
void BenchMap(UINT nHashSize, int nKeys, const std::vector<CString>& keys, const std::vector<CString>& misses)
{
    CMapStringToPtr map;
    map.InitHashTable(nHashSize);
    double t0 = BenchMilliseconds();
    for (int i = 0; i < nKeys; i++)
        map.SetAt(keys[i], (void*)(INT_PTR)i);
    double t1 = BenchMilliseconds();
    int nFound = 0;
    void* p;
    for (int i = 0; i < nKeys; i++)
        nFound += map.Lookup(keys[i], p) && p == (void*)(INT_PTR)i;
    double t2 = BenchMilliseconds();
    for (int i = 0; i < nKeys; i++)
        nFound += map.Lookup(misses[i], p);
    double t3 = BenchMilliseconds();
    printf("CMapStringToPtr, %d keys, %u buckets: insert %.1f ms, lookup (hits) %.1f ms, "
           "lookup (misses) %.1f ms%s\n",
           nKeys, nHashSize, t1 - t0, t2 - t1, t3 - t2, nFound == nKeys ? "" : "  [WRONG RESULTS]");
    double t4 = BenchMilliseconds();
    map.RemoveAll();
    printf("CMapStringToPtr, %d keys: RemoveAll %.1f ms\n", nKeys, BenchMilliseconds() - t4);
}

// A negative nGrowBy leaves the array's own growth rule in place; zero or more is handed to
// SetSize with size 0, so the adds still start from an empty array.
void BenchArray(int nCount, INT_PTR nGrowBy, const char* pszHow)
{
    CArray<int> a;
    if (nGrowBy >= 0)
        a.SetSize(0, nGrowBy);
    double t0 = BenchMilliseconds();
    for (int i = 0; i < nCount; i++)
        a.Add(i);
    double t1 = BenchMilliseconds();
    long long sum = 0;
    for (INT_PTR i = 0; i < a.GetSize(); i++)
        sum += a[i];
    double t2 = BenchMilliseconds();
    // The sum of 0 to nCount - 1: for 10,000,000 ints it is 49,999,995,000,000, past 32 bits,
    // hence the cast before the multiplication.
    bool bOk = a.GetSize() == nCount && sum == (long long)nCount * (nCount - 1) / 2;
    printf("CArray<int>, %d Adds (%s): %.1f ms; reading them back %.1f ms%s\n",
           nCount, pszHow, t1 - t0, t2 - t1, bOk ? "" : "  [WRONG RESULTS]");
}
}

int main()
{
    const int nKeys = 1000000;
    std::vector<CString> keys(nKeys), misses(nKeys);
    // Formatted ahead of the timing. Seven digits keep the strings nine characters long, so
    // keys[i] and misses[i] differ in the second letter alone.
    for (int i = 0; i < nKeys; i++)
    {
        keys[i].Format("SH%07d", i);
        misses[i].Format("SZ%07d", i);
    }
    // The table never rehashes: programs size it for their data.
    BenchMap(1000003, nKeys, keys, misses);
    // About ten keys per bucket on average instead of one, which shows the cost of fuller buckets.
    BenchMap(100003, nKeys, keys, misses);

    const int nInts = 10000000;
    BenchArray(nInts, -1, "default growth");
    BenchArray(nInts, 1 << 20, "SetSize(0, 1M)");
    return 0;
}
