// A thread slot holds a pointer of each thread's own: null on a thread that
// set none, whatever other threads set, and read without touching the
// thread's last error, in the slots the thread's block holds and in the
// expansion slots past them alike.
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
