// The application object of the library's window tests and the framework's
// initialisation before the tests run; include from one source of a group
// and write UX_TEST_APP() once.
#pragma once
#include "fw/afxwin.h"
#include "fw/WinApp.h"
#include <gtest/gtest.h>

// Sets the framework up once per test program. Writing UX_TEST_APP() defines the global
// application object and registers a googletest environment, whose SetUp initialises the framework
// and the common controls before the first test creates a window.
class CUxTestApp : public CWinApp
{
public:
    CUxTestApp() : CWinApp("UxTest") {}
};

// Order matters: theApp is constructed and the environment registered during static
// initialisation, so both exist before RUN_ALL_TESTS calls SetUp. Googletest takes ownership of
// the environment. The command line buffer is static so that a pointer to it stays valid after
// SetUp returns.
#define UX_TEST_APP()                                                                         \
    CUxTestApp theApp;                                                                        \
    namespace {                                                                               \
    class UxAppEnvironment : public testing::Environment                                      \
    {                                                                                         \
    public:                                                                                   \
        void SetUp() override                                                                 \
        {                                                                                     \
            static char szCmdLine[] = "";                                                     \
            ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL)); \
            ::InitCommonControls();                                                           \
        }                                                                                     \
    };                                                                                        \
    testing::Environment* const s_pUxEnv = testing::AddGlobalTestEnvironment(new UxAppEnvironment); \
    }
