// The tests of the frames leave no quit message in the thread's queue: a
// main frame they close is no longer the application's main window first.
#include "support/TestRun.h"

namespace {

const bool s_bChecked = (testsupport::FailTestsThatLeaveAQuit(), true);

} // namespace
