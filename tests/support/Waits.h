// Waiting in tests for something to happen: a window, a message, a file's
// content, a server's log line, a process or a thread ending. The wait
// looks at a condition until it holds; its deadline only bounds a hang, so
// it is long enough for a busy machine, and a wait that runs out says what
// it waited for.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace testsupport {

// The deadline of a wait for something that is sure to happen.
const DWORD WAIT_DEADLINE = 60000;

// Looks at the condition until it holds or the deadline has passed (then
// once more), sleeping a little between looks. Success, or a failure
// "waited N ms for <what>" that EXPECT_TRUE and ASSERT_TRUE report.
::testing::AssertionResult WaitFor(const std::function<bool()>& condition, const std::string& strWhat,
                                   DWORD dwDeadline = WAIT_DEADLINE);

// The same, dispatching this thread's messages between looks (and looking
// after each one): for what this thread's windows, timers or links do.
::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, const std::string& strWhat,
                                     DWORD dwDeadline = WAIT_DEADLINE);

// Whether the input queued for this thread (by SendInput, for its windows)
// has all been taken from its queue: a condition for PumpUntil.
bool InputTaken();

// Dispatches this thread's messages until what was in its queue has run,
// and what that posted, sent or invalidated in turn: a marker posted behind
// it has come back, and then no input, posted or sent message nor paint
// waits. What a timer does later is for the test to wait for by its own
// state. pump: what dispatches the messages waiting (a test whose windows
// need them pre-translated gives its own); by default they are dispatched.
::testing::AssertionResult PumpThroughQueue(const std::function<void()>& pump = nullptr);

// Dispatches this thread's messages through the queue (PumpThroughQueue),
// then until a timer of the period, set on this thread then, has come due
// and run, then through the queue again: a timer of this thread of at most
// that period set before, or by what was waiting, has come due by then (the
// timers of a thread come due in the order of their times), and what it did
// has run. For a test that shows a timer set earlier was killed, or what
// firing it did not do.
::testing::AssertionResult PumpPastTimer(DWORD dwPeriod, const std::function<void()>& pump = nullptr);

// Dispatches this thread's messages for the time: the time a test gives a
// thing that should not happen to show that it does not.
void PumpFor(DWORD dwMilliseconds);

// Waits for the process or thread to end. Success, or a failure naming
// what was waited for.
::testing::AssertionResult WaitForEnd(HANDLE hObject, const std::string& strWhat,
                                      DWORD dwDeadline = WAIT_DEADLINE);

} // namespace testsupport
