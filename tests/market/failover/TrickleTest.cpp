// A quote server that starts a frame and then sends one byte of it a
// second: the link drops it once the frame falls behind its least pace,
// and the connection timer dials again; the server, normal again, takes
// the new login.
#include "market/LinkTestSupport.h"
#include "market/ServerKind.h"
#include <gtest/gtest.h>

using namespace linktest;

namespace {

TEST(Trickle, ATricklingServerIsDroppedAndTheLinkDialsAgain)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--market none")) << strError;
    server.Command("USER tester secret");
    const int nPort = server.OpenSite("B");
    ASSERT_NE(0, nPort);

    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    SetServerStatus(-1, 0);
    memset(&GetProgramSiteInfo(), 0, sizeof(SiteInfoBlock));
    LinkSettings settings;
    settings.AddServer("行情B", nPort, "tester", "secret");
    settings.SetSite("行情B", TRUE);
    LinkWindow window;
    RecordingSink& sink = window.Sink();
    ASSERT_EQ(1, StartProgramConnections(window.Handle()));
    ASSERT_TRUE(StartConnectionTimers(window.Handle()));
    auto none = [](const MSG&) {};
    ASSERT_TRUE(PumpTimersUntil([&] { return sink.Count(COMM_EVENT_CONNECTED) == 1; }, "the login", none));

    ASSERT_EQ("OK 1", server.Command("TRICKLE B"));
    const DWORD dwTrickle = GetTickCount();
    ASSERT_TRUE(PumpTimersUntil([&] { return sink.Count(COMM_EVENT_CLOSED) == 1; }, "the trickling link dropped",
                                none));
    const DWORD dwDropped = GetTickCount() - dwTrickle;
    EXPECT_GE(dwDropped, 13000u) << "a frame has its stall time of grace";
    EXPECT_LT(dwDropped, 30000u);
    EXPECT_EQ(0, sink.Of(COMM_EVENT_CLOSED)[0].lValue) << "not a final close";
    // The client closed the link; the timer dials again and logs in.
    ASSERT_EQ(1, server.Wait("closed", 1, testsupport::WAIT_DEADLINE, "B"));
    ASSERT_TRUE(PumpTimersUntil([&] { return sink.Count(COMM_EVENT_CONNECTED) == 2; }, "the login after the drop",
                                none));
    EXPECT_EQ(2, server.CountLog("login-ok", "B"));
    pManager->RemoveAllEntries();
}

} // namespace
