// A program that faults on a write to address 0x10 under the crash-report
// filter; it ends with 100 + the filter's verdict.
#include "base/CrashReport.h"

namespace {

LONG WINAPI Filter(EXCEPTION_POINTERS* pInfo)
{
    const long lVerdict = WriteCrashReport(pInfo, "ExceptionAttacher - AfxWinMain", TRUE, 1);
    ::TerminateProcess(::GetCurrentProcess(), 100 + (UINT)lVerdict);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main()
{
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(Filter);
    *(volatile int*)0x10 = 1;
    return 1;
}
