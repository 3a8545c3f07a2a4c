/*
 * Records which step the tests are in and has a second thread check about once a second how old
 * that step is. The framework's events write the record, and the watching thread copies it under
 * the same lock. For a step past the limit it prints the name first and then what the process's
 * other threads are doing. Each of them is stopped just long enough to copy its stack, and return
 * addresses are looked for in the copy after it runs again. Starting the watch sets up the lock
 * before the listener and the thread that use it.
 */
#include "HangWatch.h"
#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

namespace testsupport {

namespace {

// What the program is doing now, as the framework's events tell it: a
// step has a name and a start, and a new number each time it changes.
struct Step
{
    // A longer name is cut to 511 characters by snprintf.
    char szName[512];
    // A GetTickCount value. Ages are unsigned differences, so they stay right when the counter
    // wraps to 0.
    DWORD dwStart;
    // 0 means that no step has begun; the watch also uses the number to report a step only once.
    LONG nSerial;
    DWORD dwThread;
};

// Guards s_step, which the tests' thread writes and the watch reads.
CRITICAL_SECTION s_lock;
Step s_step;
HANDLE s_hStop = NULL;
HANDLE s_hThread = NULL;
// Set before the watch thread is created and only read after that, so it needs no lock.
DWORD s_dwLimitMs = 0;

// Name, start and number change together under the lock, so the watch can't pair a new name with
// an old start. A format with a single %s ignores pszB.
void BeginStep(const char* pszFormat, const char* pszA, const char* pszB = "")
{
    EnterCriticalSection(&s_lock);
    snprintf(s_step.szName, sizeof(s_step.szName), pszFormat, pszA, pszB);
    s_step.dwStart = GetTickCount();
    s_step.nSerial++;
    s_step.dwThread = GetCurrentThreadId();
    LeaveCriticalSection(&s_lock);
}

// Each event starts the clock afresh, so a long run of short tests never adds up to a hang.
class StepListener : public testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const testing::TestSuite& suite) override
    {
        BeginStep("%s (the set-up of its suite)", suite.name());
    }
    void OnTestStart(const testing::TestInfo& info) override
    {
        BeginStep("%s.%s", info.test_suite_name(), info.name());
    }
    // The framework tears a suite down after its last test's end event, so a hang there is
    // reported as the time after that test.
    void OnTestEnd(const testing::TestInfo& info) override
    {
        BeginStep("the time after %s.%s", info.test_suite_name(), info.name());
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest&) override
    {
        BeginStep("%s", "the global set-up, before the first test");
    }
    void OnEnvironmentsTearDownStart(const testing::UnitTest&) override
    {
        BeginStep("%s", "the global tear-down, after the last test");
    }
};

// A loaded module and the parts of it that hold code.
struct Module
{
    // The ranges in code run from the first byte of a section to the one past its last.
    const BYTE* pBase;
    DWORD dwSize;
    char szName[64];
    std::vector<std::pair<const BYTE*, const BYTE*>> code;
};

// Gives an empty list when the snapshot fails: places are then printed as bare addresses and no
// return address is recognised. It allocates and calls the system, so it has to run before a
// thread is stopped.
std::vector<Module> LoadedModules()
{
    std::vector<Module> modules;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return modules;
    MODULEENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = Module32First(hSnap, &entry); bMore; bMore = Module32Next(hSnap, &entry))
    {
        Module module;
        module.pBase = entry.modBaseAddr;
        module.dwSize = entry.modBaseSize;
        snprintf(module.szName, sizeof(module.szName), "%s", entry.szModule);
        const IMAGE_DOS_HEADER* pDos = (const IMAGE_DOS_HEADER*)module.pBase;
        // The headers are read from the mapped image, so they must lie inside it. A module that
        // fails this stays in the list without code ranges: places in it are still named, but no
        // call is found there.
        if (module.dwSize >= sizeof(*pDos) && pDos->e_magic == IMAGE_DOS_SIGNATURE && pDos->e_lfanew > 0 &&
            (DWORD)pDos->e_lfanew + sizeof(IMAGE_NT_HEADERS) <= module.dwSize)
        {
            const IMAGE_NT_HEADERS* pNt = (const IMAGE_NT_HEADERS*)(module.pBase + pDos->e_lfanew);
            const IMAGE_SECTION_HEADER* pSection = IMAGE_FIRST_SECTION(pNt);
            for (WORD i = 0; i < pNt->FileHeader.NumberOfSections; i++, pSection++)
            {
                if ((const BYTE*)(pSection + 1) > module.pBase + module.dwSize)
                    break;
                const DWORD dwEnd = pSection->VirtualAddress + pSection->Misc.VirtualSize;
                if ((pSection->Characteristics & IMAGE_SCN_MEM_EXECUTE) && dwEnd <= module.dwSize)
                    module.code.push_back({module.pBase + pSection->VirtualAddress, module.pBase + dwEnd});
            }
        }
        modules.push_back(module);
    }
    CloseHandle(hSnap);
    return modules;
}

// Subtracting the base avoids an overflow of base plus size. The pointer returned points into the
// vector and is good only while that is unchanged.
const Module* ModuleOf(const std::vector<Module>& modules, ULONG_PTR address)
{
    for (const Module& module : modules)
        if (address >= (ULONG_PTR)module.pBase && address - (ULONG_PTR)module.pBase < module.dwSize)
            return &module;
    return NULL;
}

// Whether the value is the return address of a call: inside a module's code
// with a call instruction (E8 rel32, or FF /2 of two to seven bytes) right
// before it.
bool IsReturnAddress(const std::vector<Module>& modules, ULONG_PTR value)
{
    const Module* pModule = ModuleOf(modules, value);
    if (pModule == NULL)
        return false;
    const BYTE* p = (const BYTE*)value;
    for (const auto& code : pModule->code)
    {
        // The test below reads back as far as p[-7], so seven bytes of the section must come
        // before p. p may equal the end, since a call can be the section's last instruction.
        if (p < code.first + 7 || p > code.second)
            continue;
        // E8 and its four-byte offset make five bytes.
        if (p[-5] == 0xE8)
            return true;
        // The middle three bits of the byte after FF select the operation, and 2 is a near call.
        // FF D0 is found at k = 2: 0xD0 >> 3 is 0x1A, and & 7 leaves 2. Other bytes can match by
        // chance, so a hit is likely but not proven.
        for (int k = 2; k <= 7; k++)
            if (p[-k] == 0xFF && ((p[-k + 1] >> 3) & 7) == 2)
                return true;
        return false;
    }
    return false;
}

// With a module based at 0x10000000, the address 0x10001234 becomes its name and +0x1234.
std::string Where(const std::vector<Module>& modules, ULONG_PTR address)
{
    char sz[128];
    if (const Module* pModule = ModuleOf(modules, address))
        snprintf(sz, sizeof(sz), "%s+0x%llX", pModule->szName,
                 (unsigned long long)(address - (ULONG_PTR)pModule->pBase));
    else
        snprintf(sz, sizeof(sz), "0x%llX", (unsigned long long)address);
    return sz;
}

// The layout that NtQueryInformationThread fills for class 0. Only pTeb is used, but the other
// fields must stay to keep its offset and the size right.
struct BasicThreadInformation
{
    LONG lExitStatus;
    PVOID pTeb;
    PVOID clientId[2];
    ULONG_PTR affinity;
    LONG lPriority;
    LONG lBasePriority;
};
typedef LONG(NTAPI* QueryThreadFn)(HANDLE, int, PVOID, ULONG, PULONG);

// What a thread is doing: where it is and the return addresses found on
// its stack (nearest first). The thread is stopped only while its context
// and stack are copied: nothing that may wait for a lock it holds (the
// heap's, the loader's) runs meanwhile.
std::string ThreadCalls(const std::vector<Module>& modules, HANDLE hThread, std::vector<BYTE>& stack)
{
    // Looked up before the thread is stopped, because the lookup may need the loader's lock.
    static QueryThreadFn s_pfnQuery =
        (QueryThreadFn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread");
    BasicThreadInformation basic = {};
    if (s_pfnQuery == NULL || s_pfnQuery(hThread, 0, &basic, sizeof(basic), NULL) < 0 || basic.pTeb == NULL)
        return "(its stack cannot be read)";
    // Its thread block is read while it is stopped: a thread that ends
    // takes its block with it.
    if (SuspendThread(hThread) == (DWORD)-1)
        return "(it cannot be stopped to look)";
    // A thread block begins with its NT_TIB, which holds the bounds of the stack.
    const NT_TIB* pTib = (const NT_TIB*)basic.pTeb;
    const ULONG_PTR stackBase = (ULONG_PTR)pTib->StackBase;
    CONTEXT context;
    memset(&context, 0, sizeof(context));
    context.ContextFlags = CONTEXT_CONTROL;
    const BOOL bContext = GetThreadContext(hThread, &context);
#ifdef _WIN64
    const ULONG_PTR ip = context.Rip, sp = context.Rsp;
#else
    const ULONG_PTR ip = context.Eip, sp = context.Esp;
#endif
    // The committed stack runs from the pointer up to the base.
    const ULONG_PTR stackLimit = (ULONG_PTR)pTib->StackLimit;
    size_t nCopied = 0;
    // A pointer outside these bounds, as on a fiber's own stack, copies nothing; the report then
    // has only the current place.
    if (bContext && sp >= stackLimit && sp < stackBase)
    {
        // The buffer comes from the caller, so nothing is allocated while the thread is stopped.
        // Of a deeper stack only the part nearest the pointer is kept.
        nCopied = std::min((size_t)(stackBase - sp), stack.size());
        memcpy(stack.data(), (const void*)sp, nCopied);
    }
    // Must come before the first string is built: the stopped thread might hold the heap's lock,
    // and this thread would then wait for it forever.
    ResumeThread(hThread);
    if (!bContext)
        return "(its context cannot be read)";
    std::string text = "at " + Where(modules, ip);
    int nCalls = 0;
    // Goes through the copy one pointer at a time from the stack pointer up, so the nearest calls
    // come first. Addresses left by calls that have already returned can show up as well.
    for (size_t i = 0; i + sizeof(ULONG_PTR) <= nCopied && nCalls < 64; i += sizeof(ULONG_PTR))
    {
        ULONG_PTR value;
        memcpy(&value, &stack[i], sizeof(value));
        if (!IsReturnAddress(modules, value))
            continue;
        text += nCalls == 0 ? "; called from " : ", ";
        text += Where(modules, value);
        nCalls++;
    }
    return text;
}

struct WindowList
{
    std::string text;
};

// Called for one window at a time; returning TRUE keeps the enumeration going.
BOOL CALLBACK NoteWindow(HWND hWnd, LPARAM lParam)
{
    WindowList* pList = (WindowList*)lParam;
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    // The text as the window keeps it: no message to a thread that may hang.
    WCHAR szWide[128] = L"";
    InternalGetWindowText(hWnd, szWide, 128);
    char szText[256] = "";
    WideCharToMultiByte(CP_ACP, 0, szWide, -1, szText, sizeof(szText), NULL, NULL);
    char sz[400];
    snprintf(sz, sizeof(sz), "%s%s \"%s\"%s", pList->text.empty() ? "" : ", ", szClass, szText,
             IsWindowVisible(hWnd) ? " (shown)" : "");
    pList->text += sz;
    return TRUE;
}

void Report(const Step& step)
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    const DWORD dwSeconds = (GetTickCount() - step.dwStart) / 1000;
    // The name first, on its own: whatever follows, the hang is named.
    fprintf(stderr,
            "test program: %s has gone on for %lu s, past the limit of %lu s (TORQU_TEST_HANG_SECONDS), at "
            "%02u:%02u:%02u UTC\n",
            step.szName, (unsigned long)dwSeconds, (unsigned long)(s_dwLimitMs / 1000), now.wHour, now.wMinute, now.wSecond);
    fflush(stderr);
    // Modules and buffer are made ready here, while every thread still runs.
    const std::vector<Module> modules = LoadedModules();
    std::vector<BYTE> stack(256 * 1024);
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = Thread32First(hSnap, &entry); bMore; bMore = Thread32Next(hSnap, &entry))
    {
        // The snapshot lists the threads of the whole system, hence the process check. The watch
        // must leave itself out, as it would stop itself and never resume.
        if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId())
            continue;
        std::string strCalls = "(it cannot be opened)";
        if (HANDLE hThread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION,
                                        FALSE, entry.th32ThreadID))
        {
            strCalls = ThreadCalls(modules, hThread, stack);
            CloseHandle(hThread);
        }
        WindowList windows;
        EnumThreadWindows(entry.th32ThreadID, NoteWindow, (LPARAM)&windows);
        fprintf(stderr, "  thread %lu%s: %s\n", (unsigned long)entry.th32ThreadID,
                entry.th32ThreadID == step.dwThread ? " (the tests' thread)" : "", strCalls.c_str());
        if (!windows.text.empty())
            fprintf(stderr, "    its windows: %s\n", windows.text.c_str());
        // Flushed per thread, so what is known so far is out even if looking at the next one
        // hangs.
        fflush(stderr);
    }
    CloseHandle(hSnap);
    fprintf(stderr, "test program: (places are module+offset from the module's base)\n");
    fflush(stderr);
}

DWORD WINAPI Watch(LPVOID)
{
    LONG nReported = 0;
    // The wait is both the clock of the checks and the signal to stop.
    while (WaitForSingleObject(s_hStop, 1000) == WAIT_TIMEOUT)
    {
        Step step;
        EnterCriticalSection(&s_lock);
        // Working on a copy keeps the lock free during a slow report, so the tests can go on to
        // their next step.
        step = s_step;
        LeaveCriticalSection(&s_lock);
        // With a limit of 120 s, a step begun at tick 5000 is reported at the first check from
        // tick 125000 on, and not again.
        if (step.nSerial == 0 || step.nSerial == nReported || GetTickCount() - step.dwStart < s_dwLimitMs)
            continue;
        nReported = step.nSerial;
        Report(step);
    }
    return 0;
}

} // namespace

DWORD HangLimitSeconds()
{
    char sz[32] = "";
    const DWORD nLength = GetEnvironmentVariableA("TORQU_TEST_HANG_SECONDS", sz, sizeof(sz));
    // 0 means unset or empty; a length of the buffer's size or more means that the value did not
    // fit.
    if (nLength == 0 || nLength >= sizeof(sz))
        return HANG_LIMIT_SECONDS;
    char* pEnd = NULL;
    const unsigned long ulSeconds = strtoul(sz, &pEnd, 10);
    // The whole value must be a number of at most a day: "90" gives 90, "90s" the default, and "0"
    // turns the watch off. The bound also keeps the later product in milliseconds (at most
    // 86400000) within a DWORD.
    if (pEnd == sz || *pEnd != 0 || ulSeconds > 24 * 3600)
        return HANG_LIMIT_SECONDS;
    return (DWORD)ulSeconds;
}

void StartHangWatch()
{
    const DWORD dwSeconds = HangLimitSeconds();
    if (dwSeconds == 0 || s_hThread != NULL)
        return;
    s_dwLimitMs = dwSeconds * 1000;
    InitializeCriticalSection(&s_lock);
    memset(&s_step, 0, sizeof(s_step));
    // The framework's list owns the listener from here on and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new StepListener);
    // Gives the record a number other than 0, so time spent before the framework's first event
    // counts too.
    BeginStep("%s", "the start of the tests");
    s_hStop = CreateEventA(NULL, TRUE, FALSE, NULL);
    s_hThread = CreateThread(NULL, 0, Watch, NULL, 0, NULL);
}

// Does nothing when no watch was started, as with a limit of 0.
void StopHangWatch()
{
    if (s_hThread == NULL)
        return;
    SetEvent(s_hStop);
    // A report under way is let finish; one that cannot (a lock its looks
    // wait for never comes free) does not hold up the end.
    if (WaitForSingleObject(s_hThread, 10000) == WAIT_OBJECT_0)
        CloseHandle(s_hThread);
    s_hThread = NULL;
}

} // namespace testsupport
