#include "Waits.h"
#include <algorithm>
#include <sstream>

namespace testsupport {

namespace {

// The longest pause between two looks: a sleeping wait often looks at
// another process (its windows, files or server log), a pumping one wakes
// for each message anyway.
const DWORD WAIT_STEP_SLEEPING = 50;
const DWORD WAIT_STEP_PUMPING = 20;

// Dispatches what is waiting in this thread's queue; true as soon as the
// condition holds after a message (without a condition, none stops it).
bool DispatchPending(const std::function<bool()>* pCondition)
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (pCondition != NULL && (*pCondition)())
            return true;
    }
    return false;
}

::testing::AssertionResult Failure(const std::string& strWhat, DWORD dwWaited)
{
    std::ostringstream text;
    text << "waited " << dwWaited << " ms for " << strWhat;
    return ::testing::AssertionFailure() << text.str();
}

::testing::AssertionResult Wait(const std::function<bool()>& condition, const std::string& strWhat, bool bPump,
                                DWORD dwDeadline)
{
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        if (condition())
            return ::testing::AssertionSuccess();
        if (bPump && DispatchPending(&condition))
            return ::testing::AssertionSuccess();
        const DWORD dwWaited = GetTickCount() - dwStart;
        if (dwWaited >= dwDeadline)
            break;
        const DWORD dwStep = std::min(dwDeadline - dwWaited, bPump ? WAIT_STEP_PUMPING : WAIT_STEP_SLEEPING);
        if (bPump)
            MsgWaitForMultipleObjects(0, NULL, FALSE, dwStep, QS_ALLINPUT);
        else
            Sleep(dwStep);
    }
    if (condition())
        return ::testing::AssertionSuccess();
    return Failure(strWhat, GetTickCount() - dwStart);
}

} // namespace

::testing::AssertionResult WaitFor(const std::function<bool()>& condition, const std::string& strWhat,
                                   DWORD dwDeadline)
{
    return Wait(condition, strWhat, false, dwDeadline);
}

::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, const std::string& strWhat,
                                     DWORD dwDeadline)
{
    return Wait(condition, strWhat, true, dwDeadline);
}

bool InputTaken()
{
    return HIWORD(GetQueueStatus(QS_INPUT)) == 0;
}

void PumpFor(DWORD dwMilliseconds)
{
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        DispatchPending(NULL);
        const DWORD dwWaited = GetTickCount() - dwStart;
        if (dwWaited >= dwMilliseconds)
            return;
        MsgWaitForMultipleObjects(0, NULL, FALSE, std::min(dwMilliseconds - dwWaited, WAIT_STEP_PUMPING),
                                  QS_ALLINPUT);
    }
}

::testing::AssertionResult WaitForEnd(HANDLE hObject, const std::string& strWhat, DWORD dwDeadline)
{
    const DWORD dwStart = GetTickCount();
    const DWORD dwResult = WaitForSingleObject(hObject, dwDeadline);
    if (dwResult == WAIT_OBJECT_0)
        return ::testing::AssertionSuccess();
    if (dwResult == WAIT_TIMEOUT)
        return Failure(strWhat + " to end", GetTickCount() - dwStart);
    return ::testing::AssertionFailure() << "cannot wait for " << strWhat << " to end (error " << GetLastError()
                                         << ")";
}

} // namespace testsupport
