// thread_local objects of a thread that ends are destroyed while the
// thread's storage is still there: a destructor sees the thread's other
// thread_local values, and one made during that destruction goes too.
#include <gtest/gtest.h>
#include <windows.h>
#include <process.h>
#include <thread>

namespace {

thread_local int t_marker = 0;
int g_seenByDestructor = -1;
int g_lateDestroyed = 0;

struct Late
{
    ~Late() { g_lateDestroyed++; }
};

struct Probe
{
    int own = 0;
    ~Probe()
    {
        // Storage already freed would show up as a fresh zero here.
        g_seenByDestructor = t_marker * 1000 + own;
        // Touching another thread_local now registers it during the ending.
        static thread_local Late t_late;
        (void)&t_late;
    }
};

void UseThreadLocals(int marker)
{
    static thread_local Probe t_probe;
    t_marker = marker;
    t_probe.own = 7;
}

unsigned __stdcall CrtThread(void* pMarker)
{
    UseThreadLocals((int)(INT_PTR)pMarker);
    return 0;
}

DWORD WINAPI OsThread(void* pMarker)
{
    UseThreadLocals((int)(INT_PTR)pMarker);
    return 0;
}

} // namespace

TEST(ThreadLocal, DestructorsRunBeforeTheThreadsStorageGoesWhateverMadeTheThread)
{
    struct Case { const char* how; int marker; };
    const Case cases[] = { { "std::thread", 42 }, { "_beginthreadex", 43 }, { "CreateThread", 44 } };
    for (const Case& c : cases)
    {
        g_seenByDestructor = -1;
        g_lateDestroyed = 0;
        HANDLE hThread = NULL;
        if (c.marker == 42)
        {
            std::thread worker(UseThreadLocals, c.marker);
            worker.join();
        }
        else if (c.marker == 43)
            hThread = (HANDLE)_beginthreadex(NULL, 0, CrtThread, (void*)(INT_PTR)c.marker, 0, NULL);
        else
            hThread = CreateThread(NULL, 0, OsThread, (void*)(INT_PTR)c.marker, 0, NULL);
        if (hThread != NULL)
        {
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 60000)) << c.how;
            CloseHandle(hThread);
        }
        EXPECT_EQ(c.marker * 1000 + 7, g_seenByDestructor) << c.how;
        EXPECT_EQ(1, g_lateDestroyed) << c.how;
    }
}
