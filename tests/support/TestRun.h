// The end of every test program's main: the tests run, and a program that
// tested nothing, or never came to its end, fails.
#pragma once

namespace testsupport {

// Runs the test framework with the program's arguments and returns the
// program's exit status: 1 also when no test ran (a test program that
// tested nothing passes nothing), and 1 when a test left a quit message in
// the thread's queue (named; taken out, so that it ends nothing else). At
// the end it writes how many tests ran
// to the file that tools/wine-emu names in TORQU_TEST_REPORT: a program
// that ends with status 0 without writing it (it crashed or was ended
// before main, or ended in the middle of a test without a word) fails
// under CTest.
int RunTests(int& argc, char** argv);

} // namespace testsupport

namespace testsupport {

// A test that leaves a quit message in the thread's queue ends the next
// modal loop of the program at once (a dialog of a later test closes before
// it is seen). A group whose tests must leave none calls this once (from a
// static initializer): each test that leaves one is named, the message
// taken out, and the program fails at its end.
void FailTestsThatLeaveAQuit();

} // namespace testsupport
