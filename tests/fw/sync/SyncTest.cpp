// Mutexes, events, semaphores and critical sections across threads, and the
// locks that acquire them.
#include "fw/afxmt.h"
#include <gtest/gtest.h>
#include "support/Waits.h"
#include <thread>

namespace {
// Runs f on another thread and returns its result (a mutex held by this
// thread is always free again for this thread, so ownership is checked from
// elsewhere).
template <typename F>
auto OnOtherThread(F f) -> decltype(f())
{
    // Value-initialised so the variable holds a defined value before the worker assigns it. The
    // lambda captures it by reference, so join() must come before the return: it keeps f and
    // result alive for the worker and makes the write visible here.
    decltype(f()) result{};
    std::thread worker([&] { result = f(); });
    worker.join();
    return result;
}

// Polls with a zero timeout from a fresh thread and gives the object back at once on that same
// thread, since a mutex can be released only by its owner. A successful probe therefore leaves a
// mutex as free as it was.
BOOL TryLockElsewhere(CSyncObject& object)
{
    return OnOtherThread([&]() -> BOOL {
        if (!object.Lock(0))
            return FALSE;
        object.Unlock();
        return TRUE;
    });
}
}

TEST(Sync, MutexExcludesOtherThreads)
{
    CMutex mutex;
    ASSERT_NE((HANDLE)mutex, (HANDLE)NULL);
    EXPECT_TRUE(mutex.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    ASSERT_TRUE(mutex.Lock());
    EXPECT_FALSE(TryLockElsewhere(mutex));
    ASSERT_TRUE(mutex.Unlock());
    EXPECT_TRUE(TryLockElsewhere(mutex));

    // Constructed already owned by this thread, so a single Unlock() with no earlier Lock() is
    // enough to free it.
    CMutex owned(TRUE);
    EXPECT_FALSE(TryLockElsewhere(owned));
    owned.Unlock();
    EXPECT_TRUE(TryLockElsewhere(owned));
}

TEST(Sync, NamedMutexIsShared)
{
    CMutex first(TRUE, "TorquSyncTestMutex");
    // The second object opens the same kernel mutex by name, and FALSE asks for no initial
    // ownership. The zero-timeout Lock then fails because the main thread still owns it through
    // first.
    BOOL otherGotIt = OnOtherThread([]() -> BOOL {
        CMutex second(FALSE, "TorquSyncTestMutex");
        return second.Lock(0);
    });
    EXPECT_FALSE(otherGotIt);
}

TEST(Sync, MutexHandsOverBetweenThreads)
{
    CMutex mutex;
    // Two events fix the order: the worker takes the mutex and signals workerHolds, the main
    // thread tries and fails, then mainTried lets the worker leave its scope and release.
    CEvent workerHolds, mainTried;
    BOOL mainGotIt = TRUE;
    std::thread worker([&] {
        CSingleLock lock(&mutex, TRUE);
        workerHolds.SetEvent();
        ::WaitForSingleObject(mainTried, INFINITE);
    });
    ASSERT_TRUE(workerHolds.Lock(testsupport::WAIT_DEADLINE));
    // Must sit between the two signals. Earlier the worker might not hold the mutex yet, later it
    // might have released it, and the expected failure would depend on timing.
    mainGotIt = mutex.Lock(0);
    mainTried.SetEvent();
    // Free once the worker's lock goes out of scope.
    EXPECT_TRUE(mutex.Lock(testsupport::WAIT_DEADLINE));
    mutex.Unlock();
    worker.join();
    EXPECT_FALSE(mainGotIt);
}

TEST(Sync, CountsStayExactUnderContention)
{
    CMutex mutex;
    CCriticalSection section;
    volatile LONG byMutex = 0, bySection = 0;
    const int kRounds = 2000;
    // Each counter is read, sometimes held across a yield, then written back. Without exclusion
    // both threads could read 5 and both write 6, losing a count. The inner braces release the
    // mutex before the critical section is entered, so the two are not held together.
    auto work = [&] {
        for (int i = 0; i < kRounds; i++)
        {
            {
                CSingleLock lock(&mutex, TRUE);
                LONG v = byMutex;
                // Gives up the time slice while the lock is held, in 32 of the 2000 rounds (i = 0,
                // 64, ... 1984), to invite the other thread into the middle of the update.
                if (i % 64 == 0)
                    ::Sleep(0);
                byMutex = v + 1;
            }
            {
                CSingleLock lock(&section, TRUE);
                LONG v = bySection;
                if (i % 64 == 0)
                    ::Sleep(0);
                bySection = v + 1;
            }
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(byMutex, 2 * kRounds);
    EXPECT_EQ(bySection, 2 * kRounds);
}

TEST(Sync, AutoResetEventWakesOneWaiterOnce)
{
    CEvent event;
    std::thread setter([&] {
        ::Sleep(20);
        event.SetEvent();
    });
    // Passes whichever thread is first: if SetEvent() runs before the wait starts, the event stays
    // set until this wait takes it.
    EXPECT_TRUE(event.Lock(testsupport::WAIT_DEADLINE));
    setter.join();
    EXPECT_FALSE(event.Lock(0));   // reset by the wait that took it

    CEvent initiallySet(TRUE);
    EXPECT_TRUE(initiallySet.Lock(0));
    EXPECT_FALSE(initiallySet.Lock(0));
    // An event has nothing to give back, yet Unlock() reports success.
    EXPECT_TRUE(initiallySet.Unlock());
}

TEST(Sync, ManualResetEventStaysSet)
{
    // Arguments are the initial state, then manual reset. Successful waits leave such an event
    // set, so the three in a row below, one from another thread, pass until ResetEvent().
    CEvent event(FALSE, TRUE);
    EXPECT_FALSE(event.Lock(0));
    ASSERT_TRUE(event.SetEvent());
    EXPECT_TRUE(event.Lock(0));
    EXPECT_TRUE(TryLockElsewhere(event));
    EXPECT_TRUE(event.Lock(0));
    ASSERT_TRUE(event.ResetEvent());
    EXPECT_FALSE(event.Lock(0));
    EXPECT_TRUE(event.PulseEvent());
    EXPECT_FALSE(event.Lock(0));   // a pulse with no waiter leaves it reset
}

TEST(Sync, SingleLockReleasesOnScopeExit)
{
    CSemaphore semaphore(1, 1);
    {
        CSingleLock lock(&semaphore, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        // A semaphore has no owning thread, so a second Lock from this same thread fails. A mutex
        // would let its owner in again, which is why the mutex checks below go through
        // TryLockElsewhere.
        EXPECT_FALSE(semaphore.Lock(0));
    }
    EXPECT_TRUE(semaphore.Lock(0));
    semaphore.Unlock();

    CMutex mutex;
    {
        // Without the second argument the lock is only bound to the mutex; nothing is acquired
        // until Lock() is called.
        CSingleLock lock(&mutex);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(TryLockElsewhere(mutex));
        EXPECT_TRUE(lock.Lock(100));
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(TryLockElsewhere(mutex));
    }
    EXPECT_TRUE(TryLockElsewhere(mutex));

    // Unlocked early, the destructor gives nothing back a second time.
    CSemaphore counted(0, 5);
    {
        // The count goes 0 to 2 here, to 1 when the lock is taken and back to 2 at the first
        // Unlock(). The second Unlock() returns TRUE but adds nothing.
        counted.Unlock(2);
        CSingleLock lock(&counted, TRUE);
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock());
    }
    LONG previous = -1;
    ASSERT_TRUE(counted.Unlock(1, &previous));
    // A release repeated by the second Unlock() or by the destructor would show 3 or more here.
    EXPECT_EQ(previous, 2);
}

TEST(Sync, SingleLockTimesOut)
{
    CEvent never;
    CSingleLock lock(&never);
    EXPECT_FALSE(lock.Lock(10));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Unlock());
}

TEST(Sync, SemaphoreCounts)
{
    CSemaphore semaphore(2, 3);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
    LONG previous = -1;
    // Both units are taken, so adding 3 raises the count from 0 to the maximum of 3, and previous
    // receives the count before the release. One more unit would make 4, so the next call fails
    // and the count stays 3.
    EXPECT_TRUE(semaphore.Unlock(3, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(semaphore.Unlock());   // beyond the maximum count
    CSingleLock lock(&semaphore, TRUE);
    EXPECT_TRUE(lock.Unlock(1, &previous));
    // The lock took the count from 3 to 2, and its Unlock passes the earlier count through in the
    // same way.
    EXPECT_EQ(previous, 2);
}

TEST(Sync, MultiLockWaitAny)
{
    CEvent first, second(FALSE, TRUE);
    CSyncObject* objects[] = { &first, &second };
    CMultiLock lock(objects, 2);
    // FALSE means one signalled object is enough. Neither is set, so the wait runs out after 10 ms
    // and no index is marked as held.
    EXPECT_EQ(lock.Lock(10, FALSE), (DWORD)WAIT_TIMEOUT);
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_FALSE(lock.IsLocked(1));

    std::thread setter([&] {
        ::Sleep(20);
        second.SetEvent();
    });
    // The result carries the index of the object that ended the wait: second is at index 1.
    EXPECT_EQ(lock.Lock(testsupport::WAIT_DEADLINE, FALSE), WAIT_OBJECT_0 + 1);
    setter.join();
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    EXPECT_TRUE(lock.Unlock());
    // IsLocked() reports what this lock holds, not the object's state: second is a manual-reset
    // event and remains set.
    EXPECT_FALSE(lock.IsLocked(1));
    EXPECT_FALSE(lock.IsLocked(5));   // out of range: not locked
}

TEST(Sync, MultiLockWaitAll)
{
    CMutex mutex;
    CSemaphore semaphore(1, 1);
    CEvent event(FALSE, TRUE);
    CSyncObject* objects[] = { &mutex, &semaphore, &event };
    {
        CMultiLock lock(objects, 3);
        // The event is not set: nothing is taken, not even the free ones.
        EXPECT_EQ(lock.Lock(10, TRUE), (DWORD)WAIT_TIMEOUT);
        EXPECT_FALSE(lock.IsLocked(0) || lock.IsLocked(1) || lock.IsLocked(2));
        EXPECT_TRUE(TryLockElsewhere(mutex));
        EXPECT_TRUE(semaphore.Lock(0));
        semaphore.Unlock();

        event.SetEvent();
        // Once the event is set, the wait takes all three together. Being manual-reset, the event
        // stays set, while the mutex becomes owned and the semaphore drops from 1 to 0.
        EXPECT_EQ(lock.Lock(testsupport::WAIT_DEADLINE, TRUE), WAIT_OBJECT_0);
        EXPECT_TRUE(lock.IsLocked(0) && lock.IsLocked(1) && lock.IsLocked(2));
        EXPECT_FALSE(TryLockElsewhere(mutex));
        EXPECT_FALSE(semaphore.Lock(0));
    }
    // The destructor gave both back.
    EXPECT_TRUE(TryLockElsewhere(mutex));
    EXPECT_TRUE(semaphore.Lock(0));
    semaphore.Unlock();
}

TEST(Sync, MultiLockInitialLockAndSemaphoreRelease)
{
    CSemaphore a(1, 2), b(1, 2);
    CEvent set(TRUE, TRUE);
    CSyncObject* objects[] = { &a, &set, &b };
    // The third argument acquires everything in the constructor, which can complete because set
    // starts signalled. Both semaphores fall from 1 to 0.
    CMultiLock lock(objects, 3, TRUE);
    EXPECT_TRUE(lock.IsLocked(0) && lock.IsLocked(1) && lock.IsLocked(2));
    // The count applies to each held semaphore, so a and b both rise from 0 to their maximum of 2.
    // The two locks on a at the end prove that 2 units came back, not 1.
    EXPECT_TRUE(lock.Unlock(2));
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));   // not a semaphore: left alone
    EXPECT_FALSE(lock.IsLocked(2));
    EXPECT_FALSE(lock.Unlock(1));    // no semaphore held any more
    EXPECT_TRUE(a.Lock(0) && a.Lock(0));
}

TEST(Sync, MultiLockRejectsBadCounts)
{
    CEvent event;
    CSyncObject* objects[] = { &event };
    // Zero and 65 lie just outside the accepted range of 1 to 64. The array has a single entry, so
    // the larger count has to be refused before the entries are read.
    for (DWORD count : { 0UL, (DWORD)MAXIMUM_WAIT_OBJECTS + 1 })
    {
        bool thrown = false;
        try
        {
            CMultiLock lock(objects, count);
        }
        catch (CInvalidArgException* e)
        {
            thrown = true;
            // Framework exceptions are thrown as pointers, and the handler that ends their journey
            // frees them through Delete().
            e->Delete();
        }
        EXPECT_TRUE(thrown) << count;
    }
}
