// A thread slot holds a pointer of each thread's own: null on a thread that
// set none, whatever other threads set, and read without touching the
// thread's last error, in the slots the thread's block holds and in the
// expansion slots past them alike. A thread-own object is made for each
// thread at its first use and found again by that thread alone.
#include "fw/ThreadSlot.h"
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

TEST(ThreadSlot, EachThreadSeesItsOwnPointerInEverySlot)
{
    // Enough slots to pass the 64 of the thread's block (the process holds
    // some already), each checked on this thread and on another one.
    std::vector<std::unique_ptr<CThreadSlot>> slots;
    for (int i = 0; i < 80; i++)
        slots.emplace_back(new CThreadSlot);
    int anMine[80], anTheirs[80];
    for (size_t i = 0; i < slots.size(); i++)
    {
        ASSERT_TRUE(slots[i]->IsValid()) << i;
        EXPECT_EQ(NULL, slots[i]->GetValue()) << i;
        ASSERT_TRUE(slots[i]->SetValue(&anMine[i])) << i;
    }
    std::vector<void*> seenElsewhere(slots.size(), (void*)1);
    std::vector<void*> setElsewhere(slots.size(), NULL);
    std::thread other([&] {
        for (size_t i = 0; i < slots.size(); i++)
        {
            seenElsewhere[i] = slots[i]->GetValue();
            slots[i]->SetValue(&anTheirs[i]);
            setElsewhere[i] = slots[i]->GetValue();
        }
    });
    other.join();
    for (size_t i = 0; i < slots.size(); i++)
    {
        EXPECT_EQ(NULL, seenElsewhere[i]) << i;
        EXPECT_EQ(&anTheirs[i], setElsewhere[i]) << i;
        EXPECT_EQ(&anMine[i], slots[i]->GetValue()) << i;
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        slots[i]->GetValue();
        EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, ::GetLastError()) << i;
    }
}

namespace {

struct FirstRoom;
struct SecondRoom;

} // namespace

TEST(ThreadSlot, AThreadOwnObjectIsTheThreadsOwnForEachTagAndStaysItsOwn)
{
    std::vector<int>& mine = ThreadOwnObject<std::vector<int>, FirstRoom>();
    mine.assign(3, 7);
    EXPECT_EQ(&mine, &(ThreadOwnObject<std::vector<int>, FirstRoom>()));
    std::vector<int>& second = ThreadOwnObject<std::vector<int>, SecondRoom>();
    EXPECT_NE(&mine, &second);
    EXPECT_TRUE(second.empty());
    std::vector<int>* pTheirs = NULL;
    size_t nTheirsAtFirst = 99;
    std::thread other([&] {
        pTheirs = &ThreadOwnObject<std::vector<int>, FirstRoom>();
        nTheirsAtFirst = pTheirs->size();
        pTheirs->assign(5, 1);
        // The same object again on that thread.
        EXPECT_EQ(pTheirs, &(ThreadOwnObject<std::vector<int>, FirstRoom>()));
    });
    other.join();
    EXPECT_NE(&mine, pTheirs);
    EXPECT_EQ(0u, nTheirsAtFirst);
    const std::vector<int> expected(3, 7);
    EXPECT_EQ(expected, (ThreadOwnObject<std::vector<int>, FirstRoom>()));
}
