// The guard heap of the test and fuzz runs: blocks end where a page without
// access starts, freed blocks keep no access for a while, and a fault made
// on purpose is caught where it happens and reported with the function that
// made it and those that made and freed its block.
#include "Plants.h"
#include "support/GuardHeap.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The tests look at the pages of freed blocks: the compiler is not to warn.
#pragma GCC diagnostic ignored "-Wuse-after-free"

using testsupport::GetGuardHeapFigures;

namespace {

size_t PageSize()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

size_t RoundUp(size_t n)
{
    const size_t nAlign = sizeof(void*) * 2;
    return (n + nAlign - 1) & ~(nAlign - 1);
}

// Whether the page at the address can be read.
bool Accessible(const void* p)
{
    MEMORY_BASIC_INFORMATION info;
    return VirtualQuery(p, &info, sizeof(info)) == sizeof(info) && info.State == MEM_COMMIT &&
           (info.Protect & (PAGE_READWRITE | PAGE_READONLY)) != 0;
}

struct ChildRun
{
    DWORD dwExit = 0;
    std::string strErrors;
};

// This executable with --plant NAME, the guard heap switched on in its
// environment or not; what it wrote to stderr and how it ended.
ChildRun RunPlant(const char* pszPlant, bool bSwitchedOn)
{
    ChildRun run;
    char szExe[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hRead = NULL, hWrite = NULL;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0))
    {
        run.dwExit = ~0u;
        return run;
    }
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string strCommand = std::string("\"") + szExe + "\" --plant " + pszPlant;
    PROCESS_INFORMATION pi = {};
    SetEnvironmentVariableA(GUARD_HEAP_SWITCH, bSwitchedOn ? "1" : NULL);
    const BOOL bStarted = CreateProcessA(NULL, &strCommand[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    SetEnvironmentVariableA(GUARD_HEAP_SWITCH, NULL);
    CloseHandle(hWrite);
    if (!bStarted)
    {
        CloseHandle(hRead);
        run.dwExit = ~0u;
        return run;
    }
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(hRead, buf, sizeof(buf), &n, NULL) && n > 0)
        run.strErrors.append(buf, n);
    CloseHandle(hRead);
    EXPECT_TRUE(testsupport::WaitForEnd(pi.hProcess, std::string("the planted fault ") + pszPlant));
    GetExitCodeProcess(pi.hProcess, &run.dwExit);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return run;
}

} // namespace

TEST(GuardHeap, EveryBlockEndsWhereAPageWithoutAccessStarts)
{
    const size_t nPage = PageSize();
    for (size_t n : {0u, 1u, 7u, 8u, 13u, 16u, 100u, 4095u, 4096u, 4097u, 70000u})
    {
        char* p = static_cast<char*>(malloc(n));
        ASSERT_TRUE(p != NULL) << n;
        EXPECT_EQ((ULONG_PTR)p % (sizeof(void*) * 2), 0u) << n << ": aligned as the runtime's blocks are";
        EXPECT_EQ(((ULONG_PTR)p + RoundUp(n)) % nPage, 0u) << n;
        EXPECT_FALSE(Accessible(p + RoundUp(n))) << n << ": the page after the block";
        EXPECT_EQ(_msize(p), n);
        memset(p, 0x5A, n);
        free(p);
    }
}

TEST(GuardHeap, BlocksKeepTheirBytesAsTheRuntimesDo)
{
    // calloc's blocks are zeroed; realloc keeps the bytes that fit and moves
    // the block; HeapAlloc of the process heap comes here as well.
    unsigned char* p = static_cast<unsigned char*>(calloc(300, 7));
    ASSERT_TRUE(p != NULL);
    for (size_t i = 0; i < 2100; i++)
        ASSERT_EQ(p[i], 0) << i;
    for (size_t i = 0; i < 2100; i++)
        p[i] = (unsigned char)i;
    unsigned char* q = static_cast<unsigned char*>(realloc(p, 9000));
    ASSERT_TRUE(q != NULL);
    EXPECT_NE(q, p);
    for (size_t i = 0; i < 2100; i++)
        ASSERT_EQ(q[i], (unsigned char)i) << i;
    q = static_cast<unsigned char*>(realloc(q, 10));
    for (size_t i = 0; i < 10; i++)
        EXPECT_EQ(q[i], (unsigned char)i) << i;
    EXPECT_EQ(_msize(q), 10u);
    free(q);

    void* h = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 5000);
    ASSERT_TRUE(h != NULL);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, h), 5000u);
    EXPECT_EQ(((ULONG_PTR)h + RoundUp(5000)) % PageSize(), 0u);
    void* h2 = HeapReAlloc(GetProcessHeap(), 0, h, 6000);
    ASSERT_TRUE(h2 != NULL);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, h2), 6000u);
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, h2));

    // A block of the runtime's own (its _strdup does not come here) goes
    // back to the runtime.
    char* pszCopy = _strdup("quote");
    ASSERT_TRUE(pszCopy != NULL);
    EXPECT_STREQ(pszCopy, "quote");
    free(pszCopy);
}

TEST(GuardHeap, FreedBlocksKeepNoAccessForAWhileAndTheirPagesComeBackLater)
{
    const testsupport::GuardHeapFigures before = GetGuardHeapFigures();
    char* p = static_cast<char*>(malloc(100));
    ASSERT_TRUE(p != NULL);
    EXPECT_TRUE(Accessible(p));
    free(p);
    EXPECT_FALSE(Accessible(p));
    // The next thousands of blocks take other pages.
    for (int i = 0; i < 5000; i++)
    {
        char* pLater = static_cast<char*>(malloc(100));
        ASSERT_NE(pLater, p) << i;
        free(pLater);
    }
    EXPECT_FALSE(Accessible(p));
    // Many more than the arena could hold at once, of many sizes: the
    // pages of long freed blocks are taken again, none comes from the runtime.
    unsigned nSeed = 7;
    for (int i = 0; i < 300000; i++)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        const size_t n = (nSeed >> 8) % (i % 100 == 0 ? 300000 : 600);
        char* q = static_cast<char*>(malloc(n));
        ASSERT_TRUE(q != NULL) << i;
        if (n != 0)
            q[n - 1] = 1;
        free(q);
    }
    const testsupport::GuardHeapFigures after = GetGuardHeapFigures();
    EXPECT_EQ(after.nRuntime, before.nRuntime) << "blocks came from the runtime's heap";
    EXPECT_GE(after.nBlocks - before.nBlocks, 305001u);
    EXPECT_EQ(after.nLive, before.nLive);
    EXPECT_GT(after.nWaiting, 1000u);
}

DWORD WINAPI ThreadThatReturns(LPVOID)
{
    return 7;
}

// A program with tens of thousands of blocks live at once (a large page's
// tree) still has the host's mappings it needs: a thread can be made and
// memory committed; the blocks past what the host allows come from the
// runtime's heap.
TEST(GuardHeap, ManyLiveBlocksLeaveTheSystemRoom)
{
    const testsupport::GuardHeapFigures before = GetGuardHeapFigures();
    std::vector<char*> kept;
    for (int i = 0; i < 60000; i++)
    {
        kept.push_back(static_cast<char*>(malloc(24)));
        ASSERT_TRUE(kept.back() != NULL) << i;
        kept.back()[23] = 1;
    }
    HANDLE hThread = CreateThread(NULL, 0, ThreadThatReturns, NULL, 0, NULL);
    ASSERT_TRUE(hThread != NULL) << "no thread could be made (error " << GetLastError() << ")";
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "a thread made beside the blocks"));
    DWORD dwExit = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwExit));
    EXPECT_EQ(dwExit, 7u);
    CloseHandle(hThread);
    void* pPages = VirtualAlloc(NULL, 1 << 20, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    EXPECT_TRUE(pPages != NULL) << "no pages could be committed (error " << GetLastError() << ")";
    if (pPages != NULL)
        VirtualFree(pPages, 0, MEM_RELEASE);
    EXPECT_GT(GetGuardHeapFigures().nRuntime, before.nRuntime) << "every block was guarded";
    for (char* p : kept)
        free(p);
}

TEST(GuardHeap, ThreadsShareIt)
{
    std::vector<std::thread> threads;
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; t++)
        threads.emplace_back([t, &bad]() {
            std::vector<std::string*> kept;
            for (int i = 0; i < 20000; i++)
            {
                kept.push_back(new std::string(10 + (i * 7 + t) % 200, (char)('a' + t)));
                if (kept.size() > 50)
                {
                    std::string* pOld = kept.front();
                    kept.erase(kept.begin());
                    bad[t] += pOld->find_first_not_of((char)('a' + t)) != std::string::npos;
                    delete pOld;
                }
            }
            for (std::string* p : kept)
                delete p;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; t++)
        EXPECT_EQ(bad[t], 0) << "thread " << t;
}

// Each planted fault ends the program at once, and the report names the
// fault, the planting function, and where its block was made and freed.
TEST(GuardHeap, PlantedFaultsAreCaughtWhereTheyHappen)
{
    const struct
    {
        const char* pszPlant;
        const char* pszFault;     // the report's first line
        const char* pszBy;        // the function named as the one that did it
        bool bFreed;              // the block's free is named too
    } cases[] = {
        {"write-past-end", "a write at", "PlantWritePastEnd", false},
        {"read-past-end", "a read at", "PlantReadPastEnd", false},
        {"write-before-start", "1 bytes before the start of a block of 8192 bytes", "PlantWriteBeforeStart", false},
        {"use-after-free", "a write at", "PlantUseAfterFree", true},
        {"read-after-free", "after its free: byte 10 of a freed block of 40 bytes", "PlantReadAfterFree", true},
        {"double-free", "a block freed twice", "PlantDoubleFree", true},
        {"double-delete", "a block freed twice", "PlantDoubleDelete", true},
        {"free-inside", "a free of an address inside a block, not its start", "PlantFreeInside", false},
        {"write-in-slack", "a block written past its end (found when it was freed)", "PlantWriteInSlack", false},
        {"stale-after-realloc", "after its free: byte 0 of a freed block of 16 bytes", "PlantStaleAfterRealloc",
         true},
        {"process-heap-use-after-free", "after its free: byte 0 of a freed block of 48 bytes",
         "PlantProcessHeapUseAfterFree", true},
    };
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), (size_t)guardtest::PlantCount()) << "a plant without its case";
    for (const auto& c : cases)
    {
        const ChildRun run = RunPlant(c.pszPlant, true);
        SCOPED_TRACE(std::string(c.pszPlant) + ":\n" + run.strErrors);
        EXPECT_NE(run.dwExit, 0u);
        EXPECT_EQ(run.strErrors.find("came through"), std::string::npos);
        // The report's first line says what the fault was.
        const size_t nFirst = run.strErrors.find("guard heap: ");
        ASSERT_NE(nFirst, std::string::npos);
        const std::string strFirst = run.strErrors.substr(nFirst, run.strErrors.find('\n', nFirst) - nFirst);
        EXPECT_NE(strFirst.find(c.pszFault), std::string::npos);
        const std::string strBy = std::string("guard heap:   by ") + "test_fuzz_guardheap.exe!";
        const size_t nBy = run.strErrors.find(strBy);
        ASSERT_NE(nBy, std::string::npos);
        EXPECT_NE(run.strErrors.find(c.pszBy, nBy), std::string::npos) << "the faulting function";
        EXPECT_NE(run.strErrors.find(std::string("the block was made by test_fuzz_guardheap.exe!")), std::string::npos);
        EXPECT_EQ(run.strErrors.find("and freed by test_fuzz_guardheap.exe!") != std::string::npos, c.bFreed);
    }
    // Where in the block: the byte after its end, and a field of a freed one.
    for (const char* pszPlant : {"write-past-end", "read-past-end"})
        EXPECT_NE(RunPlant(pszPlant, true).strErrors.find(", 0 bytes past the end of a block of 32 bytes"),
                  std::string::npos) << pszPlant;
    EXPECT_NE(RunPlant("use-after-free", true).strErrors.find(" after its free: byte 4 of a freed block of 8 bytes"),
              std::string::npos);
}

// A module of the executable's folder loaded later is patched too, but the
// runtime's functions stay those the executable was bound to: an executable
// loaded as a library keeps slots its loader never bound, and a block of the
// runtime's own freed afterwards went to what such a slot held.
TEST(GuardHeap, AnExecutableLoadedAsALibraryLeavesTheRuntimesFunctions)
{
    char szExe[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    const std::string strCopy = std::string(szExe) + ".as-library.exe";
    ASSERT_TRUE(CopyFileA(szExe, strCopy.c_str(), FALSE));
    HMODULE hModule = LoadLibraryA(strCopy.c_str());
    ASSERT_NE(hModule, nullptr);
    char* pszRuntime = _strdup("a block of the runtime's own");
    ASSERT_NE(pszRuntime, nullptr);
    free(pszRuntime);   // not of the heap's: to the runtime's free
    FreeLibrary(hModule);
    DeleteFileA(strCopy.c_str());
}

// Without the switch the runtime's heap stays: a read of a freed block goes
// unseen, as it does in the program.
TEST(GuardHeap, TheEnvironmentSwitchesItOn)
{
    const ChildRun run = RunPlant("read-after-free", false);
    EXPECT_EQ(run.dwExit, 0u) << run.strErrors;
    EXPECT_NE(run.strErrors.find("came through"), std::string::npos) << run.strErrors;
    EXPECT_EQ(run.strErrors.find("guard heap"), std::string::npos) << run.strErrors;
}
