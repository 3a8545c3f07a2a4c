// A suite of road stages on one running program: the session starts before
// the suite's first stage and ends after its last; every stage of a session
// that did not come up fails at once with the reason. Each suite (the class
// that derives from RoadSuite<itself>) has a session of its own.
#pragma once
#include "road/RoadSession.h"
#include <gtest/gtest.h>
#include <string>

namespace road {

template <class Suite>
class RoadSuite : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pSession = new RoadSession;
        std::string strError;
        if (!s_pSession->Start(strError))
            s_strStartError = strError.empty() ? "did not start" : strError;
    }
    static void TearDownTestSuite()
    {
        delete s_pSession;
        s_pSession = NULL;
    }
    void SetUp() override { ASSERT_EQ("", s_strStartError) << "the program on the test server"; }
    RoadSession& R() { return *s_pSession; }

private:
    static RoadSession* s_pSession;
    static std::string s_strStartError;
};

template <class Suite>
RoadSession* RoadSuite<Suite>::s_pSession = NULL;
template <class Suite>
std::string RoadSuite<Suite>::s_strStartError;

} // namespace road
