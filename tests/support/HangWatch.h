// A watch over the tests of a test program, from a thread of its own: when
// one test (or a suite's set-up, the global set-up or tear-down) has gone
// on longer than a limit well under CTest's time limit of a group, it says
// so on stderr: the test's name, how long and since when, and what each
// thread of the program is doing (where it is, the calls it came through,
// its windows). The program then goes on as it was: a test that was only
// slow still passes, and a hung one is ended by CTest's limit with its
// name in the output.
#pragma once
#include <windows.h>

namespace testsupport {

// The limit in seconds: TORQU_TEST_HANG_SECONDS when set (0: no watch),
// else HANG_LIMIT_SECONDS.
const DWORD HANG_LIMIT_SECONDS = 120;
DWORD HangLimitSeconds();

// Starts the watch of the tests that the framework runs from now on (after
// testing::InitGoogleTest), and stops it (before the program's end).
void StartHangWatch();
void StopHangWatch();

} // namespace testsupport
