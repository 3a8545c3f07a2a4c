// The one application object of the test program; the framework is
// initialised once before the tests run.
#include "WndTestApp.h"
#include <gtest/gtest.h>

namespace {

CWndTestApp theApp;

class AppEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        static char szCmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL));
    }
};

testing::Environment* const s_pEnv = testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

CWndTestApp& TestApp()
{
    return theApp;
}
