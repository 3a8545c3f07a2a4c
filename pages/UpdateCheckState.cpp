/*
 * Keeps one process-wide flag that threads read and set through interlocked calls, without a lock.
 */
#include "pages/UpdateCheckState.h"

namespace {

volatile LONG s_lUpdateCheckDone = 0;

} // namespace

BOOL IsUpdateCheckDone()
{
    // Exchanging 0 for 0 changes nothing, so this is an atomic read.
    return ::InterlockedCompareExchange(&s_lUpdateCheckDone, 0, 0) != 0;
}

BOOL MarkUpdateCheckDone()
{
    return ::InterlockedExchange(&s_lUpdateCheckDone, 1) != 0;
}

void ForgetUpdateCheckDone()
{
    ::InterlockedExchange(&s_lUpdateCheckDone, 0);
}
