// The end of every test program's main: the tests run, and a program that
// tested nothing, or never came to its end, fails.
#pragma once

namespace testsupport {

// Runs the test framework with the program's arguments and returns the
// program's exit status: 1 also when no test ran (a test program that
// tested nothing passes nothing). At the end it writes how many tests ran
// to the file that tools/wine-emu names in TORQU_TEST_REPORT: a program
// that ends with status 0 without writing it (it crashed or was ended
// before main, or ended in the middle of a test without a word) fails
// under CTest.
int RunTests(int& argc, char** argv);

} // namespace testsupport
