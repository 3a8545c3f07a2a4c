// The crash report: only its interface so far.
#include "base/CrashReport.h"

long WriteCrashReport(EXCEPTION_POINTERS*, LPCSTR, BOOL, long)
{
    return 0;
}
