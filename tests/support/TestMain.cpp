// Shared main of the test executables.
#include "GuardHeap.h"
#include "TestRun.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace {

// Tests run side by side in one Wine prefix: each test executable keeps its
// registry writes under a user key of its own, so that a display-settings
// object going away in one test never writes into a key another test reads.
// Tests that read what the programs they start wrote there (the programs
// use the real key) say so with TORQU_REAL_USER_KEY=1.
void UseOwnUserKey()
{
    const char* pszReal = getenv("TORQU_REAL_USER_KEY");
    if (pszReal != NULL && pszReal[0] == '1')
        return;
    char szExe[MAX_PATH] = "";
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strKey = std::string("Software\\TorquTests\\") + PathFindFileNameA(szExe);
    SHDeleteKeyA(HKEY_CURRENT_USER, strKey.c_str());
    HKEY hKey = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) == ERROR_SUCCESS)
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, hKey);  // the handle stays open for the run
    }
}

// A crash anywhere in the test program (a test's body, a thread it made, a
// destructor at exit) ends it without a word from the test framework: say
// what, where and during which test, so that a failure on a build machine
// can be traced from its output alone.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    char szModule[MAX_PATH] = "?";
    HMODULE hModule = NULL;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            (LPCSTR)pRecord->ExceptionAddress, &hModule))
        GetModuleFileNameA(hModule, szModule, MAX_PATH);
    const testing::TestInfo* pTest = testing::UnitTest::GetInstance()->current_test_info();
    fprintf(stderr, "test program crashed: exception 0x%08lX at %s+0x%llX (thread %lu) during %s%s%s\n",
        (unsigned long)pRecord->ExceptionCode, PathFindFileNameA(szModule),
        (unsigned long long)((const char*)pRecord->ExceptionAddress - (const char*)hModule),
        (unsigned long)GetCurrentThreadId(),
        pTest != NULL ? pTest->test_suite_name() : "no test",
        pTest != NULL ? "." : "", pTest != NULL ? pTest->name() : "");
    if (pRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && pRecord->NumberParameters >= 2)
        fprintf(stderr, "  (%s of address 0x%llX)\n", pRecord->ExceptionInformation[0] == 0 ? "read" : "write",
            (unsigned long long)pRecord->ExceptionInformation[1]);
    fflush(stdout);
    fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::InstallGuardHeapIfAsked();
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
    UseOwnUserKey();
    return testsupport::RunTests(argc, argv);
}
