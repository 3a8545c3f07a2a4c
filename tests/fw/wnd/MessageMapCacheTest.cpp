// The cache of message-map lookups: the entry found for a message and a
// class's map is the one the walk through the class's maps finds (a derived
// class's own entry before its base's, none for a message no map has), for
// several classes side by side, and a second lookup is answered from the
// cache; registered messages are matched through their numbers as they are.
#include "WndTestApp.h"
#include "fw/MessageMapCache.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const UINT WM_CACHE_A = WM_APP + 41;
const UINT WM_CACHE_B = WM_APP + 42;
const UINT WM_CACHE_C = WM_APP + 43;
const UINT WM_CACHE_NONE = WM_APP + 49;
UINT g_nCacheRegistered = ::RegisterWindowMessage("Torqu.Test.Cache.Registered");
const UINT WM_CACHE_UNMAPPED = ::RegisterWindowMessage("Torqu.Test.Cache.Unmapped");

class CCacheBase : public CWnd
{
public:
    static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }
    static const AFX_MSGMAP* WndMap() { return CWnd::GetThisMessageMap(); }

protected:
    afx_msg LRESULT OnA(WPARAM, LPARAM) { return 1; }
    afx_msg LRESULT OnB(WPARAM, LPARAM) { return 2; }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) { return 100 + (LRESULT)wParam; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCacheBase, CWnd)
    ON_MESSAGE(WM_CACHE_A, OnA)
    ON_MESSAGE(WM_CACHE_B, OnB)
    ON_REGISTERED_MESSAGE(g_nCacheRegistered, OnRegistered)
END_MESSAGE_MAP()

// Overrides one entry of the base and adds one.
class CCacheDerived : public CCacheBase
{
public:
    static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }

protected:
    afx_msg LRESULT OnA(WPARAM, LPARAM) { return 11; }
    afx_msg LRESULT OnC(WPARAM, LPARAM) { return 13; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCacheDerived, CCacheBase)
    ON_MESSAGE(WM_CACHE_A, OnA)
    ON_MESSAGE(WM_CACHE_C, OnC)
END_MESSAGE_MAP()

// Another class on the same base, overriding another entry.
class CCacheSibling : public CCacheBase
{
public:
    static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }

protected:
    afx_msg LRESULT OnB(WPARAM, LPARAM) { return 22; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCacheSibling, CCacheBase)
    ON_MESSAGE(WM_CACHE_B, OnB)
END_MESSAGE_MAP()

// The map whose entries hold the entry (NULL for none).
const AFX_MSGMAP* MapHolding(const AFX_MSGMAP_ENTRY* pEntry)
{
    const AFX_MSGMAP* maps[] = { CCacheDerived::Map(), CCacheSibling::Map(), CCacheBase::Map(), CCacheBase::WndMap() };
    for (const AFX_MSGMAP* pMap : maps)
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; pEntry != NULL; ++p)
        {
            if (p == pEntry)
                return pMap;
            if (p->nSig == AfxSig_end)
                break;
        }
    return NULL;
}

struct Lookup
{
    const char* pszWhat;
    const AFX_MSGMAP* pMap;
    UINT nMsg;
    const AFX_MSGMAP* pExpected;   // the map holding the entry, or NULL for none
    bool bKept;                    // a second lookup is answered from the cache
};

std::vector<Lookup> Lookups()
{
    const AFX_MSGMAP* pDerived = CCacheDerived::Map();
    const AFX_MSGMAP* pSibling = CCacheSibling::Map();
    const AFX_MSGMAP* pBase = CCacheBase::Map();
    const AFX_MSGMAP* pWnd = CCacheBase::WndMap();
    return {
        { "derived's own entry over the base's", pDerived, WM_CACHE_A, pDerived, true },
        { "base's entry through the derived map", pDerived, WM_CACHE_B, pBase, true },
        { "derived's added entry", pDerived, WM_CACHE_C, pDerived, true },
        { "the window class's entry at the end of the chain", pDerived, WM_NCDESTROY, pWnd, true },
        { "a message no map has", pDerived, WM_CACHE_NONE, NULL, true },
        { "a registered message in the base", pDerived, g_nCacheRegistered, pBase, true },
        { "a registered message no map has", pDerived, WM_CACHE_UNMAPPED, NULL, false },
        { "sibling: the base's entry the derived class overrides", pSibling, WM_CACHE_A, pBase, true },
        { "sibling: its own entry over the base's", pSibling, WM_CACHE_B, pSibling, true },
        { "sibling: the derived class's added message", pSibling, WM_CACHE_C, NULL, true },
        { "base: its own entry", pBase, WM_CACHE_A, pBase, true },
        { "base: a message only a derived class has", pBase, WM_CACHE_C, NULL, true },
        { "the command target's map is not searched", pDerived, WM_COMMAND, NULL, true },
    };
}

TEST(MessageMapCache, LookupsFindTheEntryOfTheWalkAndAreKept)
{
    CMessageMapCache cache;
    const std::vector<Lookup> lookups = Lookups();
    for (const Lookup& lookup : lookups)
    {
        SCOPED_TRACE(lookup.pszWhat);
        const AFX_MSGMAP_ENTRY* pFirst = cache.Find(lookup.pMap, lookup.nMsg);
        EXPECT_EQ(MapHolding(pFirst), lookup.pExpected);
        if (pFirst != NULL)
        {
            EXPECT_EQ(pFirst->nMessage, lookup.nMsg < 0xC000 ? lookup.nMsg : 0xC000u);
        }
        const ULONG nHits = cache.GetHits();
        EXPECT_EQ(cache.Find(lookup.pMap, lookup.nMsg), pFirst);
        EXPECT_EQ(cache.GetHits(), nHits + (lookup.bKept ? 1 : 0));
    }
    // All of them again, interleaved across the classes: each still finds
    // its own entry whatever the others put in the slots.
    for (int nRound = 0; nRound < 2; nRound++)
        for (const Lookup& lookup : lookups)
        {
            SCOPED_TRACE(lookup.pszWhat);
            EXPECT_EQ(MapHolding(cache.Find(lookup.pMap, lookup.nMsg)), lookup.pExpected);
        }
    EXPECT_EQ(cache.Find(NULL, WM_CACHE_A), (const AFX_MSGMAP_ENTRY*)NULL);
}

TEST(MessageMapCache, LookupsSharingASlotEachFindTheirOwn)
{
    CMessageMapCache cache;
    // The same map with messages that differ only above the slot bits.
    const UINT nOther = WM_CACHE_A ^ CMessageMapCache::SLOTS;
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(MapHolding(cache.Find(CCacheDerived::Map(), WM_CACHE_A)), CCacheDerived::Map());
        EXPECT_EQ(cache.Find(CCacheDerived::Map(), nOther), (const AFX_MSGMAP_ENTRY*)NULL);
    }
}

TEST(MessageMapCache, RegisteredEntriesAreTakenWhileTheirNumberHolds)
{
    CMessageMapCache cache;
    const UINT nRegistered = g_nCacheRegistered;
    const AFX_MSGMAP_ENTRY* pEntry = cache.Find(CCacheDerived::Map(), nRegistered);
    ASSERT_EQ(MapHolding(pEntry), CCacheBase::Map());
    // The entry's number set to another: the old number has no entry now.
    const UINT nNew = ::RegisterWindowMessage("Torqu.Test.Cache.Renumbered");
    g_nCacheRegistered = nNew;
    EXPECT_EQ(cache.Find(CCacheDerived::Map(), nRegistered), (const AFX_MSGMAP_ENTRY*)NULL);
    EXPECT_EQ(cache.Find(CCacheDerived::Map(), nNew), pEntry);
    g_nCacheRegistered = nRegistered;
    EXPECT_EQ(cache.Find(CCacheDerived::Map(), nRegistered), pEntry);
}

TEST(MessageMapCache, FlushForgetsTheLookups)
{
    CMessageMapCache cache;
    const AFX_MSGMAP_ENTRY* pEntry = cache.Find(CCacheSibling::Map(), WM_CACHE_B);
    cache.Flush();
    const ULONG nHits = cache.GetHits();
    EXPECT_EQ(cache.Find(CCacheSibling::Map(), WM_CACHE_B), pEntry);
    EXPECT_EQ(cache.GetHits(), nHits);
    EXPECT_EQ(cache.Find(CCacheSibling::Map(), WM_CACHE_B), pEntry);
    EXPECT_EQ(cache.GetHits(), nHits + 1);
}

TEST(MessageMapCache, ThreadsLookingUpTogetherFindTheirEntries)
{
    CMessageMapCache cache;
    const std::vector<Lookup> lookups = Lookups();
    std::atomic<int> nWrong(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; i++)
            {
                const Lookup& lookup = lookups[(size_t)(i + t) % lookups.size()];
                if (MapHolding(cache.Find(lookup.pMap, lookup.nMsg)) != lookup.pExpected)
                    nWrong++;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong.load(), 0);
}

// Windows find their handlers through the process's cache: the derived
// class's, the base's and the registered one, the same each time.
TEST(MessageMapCache, WindowsDispatchThroughTheProcessCache)
{
    CCacheDerived derived;
    CCacheSibling sibling;
    ASSERT_TRUE(derived.CreateEx(0, AfxRegisterWndClass(0), "d", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    ASSERT_TRUE(sibling.CreateEx(0, AfxRegisterWndClass(0), "s", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    const ULONG nHits = AfxGetMessageMapCache().GetHits();
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ(derived.SendMessage(WM_CACHE_A, 0, 0), 11);
        EXPECT_EQ(sibling.SendMessage(WM_CACHE_A, 0, 0), 1);
        EXPECT_EQ(derived.SendMessage(WM_CACHE_B, 0, 0), 2);
        EXPECT_EQ(sibling.SendMessage(WM_CACHE_B, 0, 0), 22);
        EXPECT_EQ(derived.SendMessage(WM_CACHE_C, 0, 0), 13);
        EXPECT_EQ(sibling.SendMessage(WM_CACHE_C, 0, 0), 0);
        EXPECT_EQ(derived.SendMessage(g_nCacheRegistered, 5, 0), 105);
        EXPECT_EQ(sibling.SendMessage(WM_CACHE_UNMAPPED, 5, 0), 0);
    }
    EXPECT_GT(AfxGetMessageMapCache().GetHits(), nHits);
    derived.DestroyWindow();
    sibling.DestroyWindow();
}

} // namespace
