// The guard heap's tests run with the heap switched on. Started again as
//   --plant NAME
// the executable makes one memory fault on purpose, with the heap switched
// on only when the environment asks for it (TORQU_GUARD_HEAP=1), as the
// test programs and the fuzzer have it; the test reads what it reported.
#include "Plants.h"
#include "support/GuardHeap.h"
#include "support/TestRun.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

// A planted fault ends the child with its exception's code, at once (the
// system's handling would start a debugger).
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* pInfo)
{
    TerminateProcess(GetCurrentProcess(), pInfo->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc > 2 && strcmp(argv[1], "--plant") == 0)
    {
        testsupport::InstallGuardHeapIfAsked();
        SetUnhandledExceptionFilter(EndOnFault);
        const guardtest::Plant* pPlant = guardtest::FindPlant(argv[2]);
        if (pPlant == NULL)
            return 2;
        pPlant->pfnRun();
        // Came through: the fault went unseen.
        fprintf(stderr, "planted fault %s: came through\n", argv[2]);
        return 0;
    }
    if (!testsupport::InstallGuardHeap())
    {
        fprintf(stderr, "the guard heap could not be switched on\n");
        return 1;
    }
    return testsupport::RunTests(argc, argv);
}
