// Per-thread handle maps: permanent and temporary entries, clean-up.
#include "fw/HandleMap.h"
#include <gtest/gtest.h>
#include "support/Waits.h"
#include <thread>

namespace {
// A wrapper with two handles (like a device context) that counts its
// destructions and the handles it still held when destroyed.
struct CThing
{
    // The traits below set and clear both handles together, as a DC wrapper needs for its output
    // and attribute handles.
    HANDLE m_h1 = NULL;
    HANDLE m_h2 = NULL;
    // Static, because the map deletes the temporaries and a test cannot look into an object that
    // is gone. Other threads change these counters too, so a test reads them only after waiting
    // for its thread.
    static int s_nDeleted;
    static int s_nDeletedOwning;
    ~CThing()
    {
        ++s_nDeleted;
        if (m_h1 != NULL || m_h2 != NULL)
            ++s_nDeletedOwning;
    }
};
int CThing::s_nDeleted = 0;
int CThing::s_nDeletedOwning = 0;
}

// Tells the map how to make, fill and empty a CThing. It stands outside the unnamed namespace
// because a specialisation belongs to the namespace of its template, and before the first use of
// the map with CThing.
template<> struct CHandleMapTraits<CThing>
{
    static CThing* NewObject(HANDLE) { return new CThing; }
    static void SetHandle(CThing* p, HANDLE h) { p->m_h1 = p->m_h2 = h; }
    // Called before a temporary is deleted, so that a wrapper's destructor finds no handle to
    // release.
    static void ClearHandle(CThing* p) { p->m_h1 = p->m_h2 = NULL; }
};

namespace {
CHandleMap<CThing, HANDLE>& ThingMap()
{
    return AfxHandleMap<CThing, HANDLE>();
}

// A map object of each thread (the map object is only a key to the
// thread's entries, so this works as well as the shared one).
CHandleMap<CThing, HANDLE>& ThreadLocalThingMap()
{
    thread_local CHandleMap<CThing, HANDLE> map;
    return map;
}

// Made-up values that serve only as map keys; they are never passed to Windows as real handles.
const HANDLE h1 = (HANDLE)0x1234;
const HANDLE h2 = (HANDLE)0x5678;

class HandleMapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleans up before the reset, because deleting leftovers would raise the counters again.
        AfxDeleteTempMaps();
        CThing::s_nDeleted = CThing::s_nDeletedOwning = 0;
    }
    void TearDown() override { AfxDeleteTempMaps(); }
};
}

TEST_F(HandleMapTest, TemporaryIsStableUntilCleanupThenDeletedWithoutHandles)
{
    EXPECT_EQ(ThingMap().FromHandle(NULL), nullptr);
    CThing* p = ThingMap().FromHandle(h1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_h1, h1);
    EXPECT_EQ(p->m_h2, h1);
    EXPECT_EQ(ThingMap().FromHandle(h1), p);
    EXPECT_EQ(ThingMap().LookupTemporary(h1), p);
    EXPECT_EQ(ThingMap().LookupPermanent(h1), nullptr);
    EXPECT_NE(ThingMap().FromHandle(h2), p);
    CThing* pOther = ThreadLocalThingMap().FromHandle(h1);   // a map of its own
    EXPECT_NE(pOther, p);
    EXPECT_EQ(ThreadLocalThingMap().FromHandle(h1), pOther);

    AfxDeleteTempMaps();
    // Two from the shared map (h1 and h2) and one from the thread's own map: a single clean-up
    // call serves both map objects.
    EXPECT_EQ(CThing::s_nDeleted, 3);
    EXPECT_EQ(CThing::s_nDeletedOwning, 0);   // handles cleared before delete
    EXPECT_EQ(ThingMap().LookupTemporary(h1), nullptr);
    EXPECT_TRUE(ThingMap().IsEmptyTemporary());
}

TEST_F(HandleMapTest, PermanentWinsAndSurvivesCleanup)
{
    CThing perm;
    perm.m_h1 = perm.m_h2 = h1;
    // The map now points to a local object, so the entry has to be removed before perm goes out of
    // scope.
    ThingMap().SetPermanent(h1, &perm);
    EXPECT_EQ(ThingMap().FromHandle(h1), &perm);
    EXPECT_EQ(ThingMap().LookupPermanent(h1), &perm);
    EXPECT_EQ(ThingMap().LookupTemporary(h1), nullptr);
    AfxDeleteTempMaps();
    EXPECT_EQ(CThing::s_nDeleted, 0);
    EXPECT_EQ(ThingMap().FromHandle(h1), &perm);

    ThingMap().RemoveHandle(h1);
    EXPECT_EQ(ThingMap().LookupPermanent(h1), nullptr);
    CThing* pTemp = ThingMap().FromHandle(h1);
    EXPECT_NE(pTemp, &perm);
    // perm's destructor counts as well; with empty handles it does not register as still owning
    // one.
    perm.m_h1 = perm.m_h2 = NULL;
}

TEST_F(HandleMapTest, RemovedTemporaryIsNotFoundButStillDeleted)
{
    CThing* p = ThingMap().FromHandle(h1);
    ThingMap().RemoveHandle(h1);   // e.g. the temporary was detached
    EXPECT_EQ(ThingMap().LookupTemporary(h1), nullptr);
    CThing* q = ThingMap().FromHandle(h1);
    // p is still waiting for deletion, so its memory cannot have been reused for q.
    EXPECT_NE(q, p);
    EXPECT_EQ(q->m_h1, h1);
    AfxDeleteTempMaps();
    EXPECT_EQ(CThing::s_nDeleted, 2);
    EXPECT_EQ(CThing::s_nDeletedOwning, 0);
}

TEST_F(HandleMapTest, OtherThreadHasItsOwnMaps)
{
    CThing perm;
    ThingMap().SetPermanent(h2, &perm);
    CThing* pMine = ThingMap().FromHandle(h1);

    CThing* pTheirs = nullptr;
    CThing* pTheirPerm = nullptr;
    // Non-null at first, so that null afterwards proves the lookup ran in the other thread.
    CThing* pSeenTemp = pMine;
    int nDeletedThere = -1;
    std::thread t([&] {
        pSeenTemp = ThingMap().LookupTemporary(h1);
        pTheirPerm = ThingMap().LookupPermanent(h2);
        pTheirs = ThingMap().FromHandle(h1);
        // Taking the difference counts only the deletions of this clean-up; the main thread is
        // blocked in join meanwhile.
        int before = CThing::s_nDeleted;
        AfxDeleteTempMaps();   // cleans only this thread's temporaries
        nDeletedThere = CThing::s_nDeleted - before;
    });
    t.join();
    EXPECT_EQ(pSeenTemp, nullptr);
    EXPECT_EQ(pTheirPerm, nullptr);
    EXPECT_NE(pTheirs, pMine);
    EXPECT_EQ(nDeletedThere, 1);
    EXPECT_EQ(ThingMap().LookupTemporary(h1), pMine);
    // perm is about to be destroyed and must not stay in the map.
    ThingMap().RemoveHandle(h2);
}

// Leaves one temporary in each of two maps and does not clean up, so the thread's end has to
// delete them. The signature is the one CreateThread requires.
DWORD WINAPI MakeTwoTemporaries(LPVOID)
{
    ThingMap().FromHandle(h1);
    ThreadLocalThingMap().FromHandle(h2);
    return 0;
}

TEST_F(HandleMapTest, ThreadEndDeletesItsTemporaries)
{
    // Threads of the C++ library and plain Win32 threads alike.
    std::thread t([] { MakeTwoTemporaries(NULL); });
    t.join();
    EXPECT_EQ(CThing::s_nDeleted, 2);
    EXPECT_EQ(CThing::s_nDeletedOwning, 0);

    HANDLE hThread = ::CreateThread(NULL, 0, MakeTwoTemporaries, NULL, 0, NULL);
    ASSERT_NE(hThread, nullptr);
    // The counters may be read only when the thread has ended, which is also when its temporaries
    // are deleted.
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the thread"));
    ::CloseHandle(hThread);
    // The counters run on from the first half: 2 + 2.
    EXPECT_EQ(CThing::s_nDeleted, 4);
    EXPECT_EQ(CThing::s_nDeletedOwning, 0);
}
