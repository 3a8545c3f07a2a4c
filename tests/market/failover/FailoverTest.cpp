// The connection timer against the test quote server: two quote sites, A
// (its port closed) and B. Ticks are counted from the timer's own WM_TIMER
// messages, so every expectation is in ticks, not in seconds.
#include "market/LinkTestSupport.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <gtest/gtest.h>

using namespace linktest;

namespace {

const WORD MARKER_TYPE = 0x7E01;   // a packet the server logs and ignores

void ResetManager()
{
    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    SetServerStatus(-1, 0);
    memset(&GetProgramSiteInfo(), 0, sizeof(SiteInfoBlock));
}

TEST(Failover, SitesAlternateTheTimerPacesAttemptsAndKeepAlivesAndAFinalRefusalStopsIt)
{
    QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--market none")) << strError;
    server.Command("USER tester secret");
    int nPortA = server.OpenSite("A");
    server.Command("CLOSE A");
    int nPortB = server.OpenSite("B");
    ASSERT_NE(0, nPortA);
    ASSERT_NE(0, nPortB);

    ResetManager();
    LinkSettings settings;
    settings.AddServer("行情A", nPortA, "tester", "secret");
    settings.AddServer("行情B", nPortB, "tester", "secret");
    settings.SetSite("行情A", TRUE);
    LinkWindow window;
    RecordingSink& sink = window.Sink();
    ASSERT_EQ(1, StartProgramConnections(window.Handle()));
    CommThreadData* pEntry = GetCommDataManager()->GetEntry(SERVER_KIND_QUOTE);
    ASSERT_TRUE(pEntry != NULL && pEntry->m_pLink != NULL);
    TickCounter ticks((UINT_PTR)pEntry);
    ASSERT_TRUE(StartConnectionTimers(window.Handle()));

    // After every tick of a connected link a marker carrying the tick
    // number goes out, so the server's log tells the tick of each
    // keep-alive (sent within its tick, before that tick's marker).
    auto sendMarker = [&](const MSG& msg) {
        if (msg.wParam != (UINT_PTR)pEntry || !pEntry->m_pLink->IsConnected())
            return;
        PacketHead marker = {};
        marker.wType = MARKER_TYPE;
        marker.lRequester = ticks.Ticks();
        pEntry->m_pLink->SendData(&marker, sizeof(marker));
    };

    // A first (the current server), then B, which logs in.
    ASSERT_TRUE(PumpTimersUntil([&] { return sink.Count(COMM_EVENT_CONNECTED) == 1; }, "the login at B", sendMarker));
    // Keep-alives until tick 28.
    ASSERT_TRUE(PumpTimersUntil([&] { return ticks.Ticks() >= 28; }, "tick 28", sendMarker));
    ASSERT_EQ(2, server.Wait("keepalive", 2, testsupport::WAIT_DEADLINE, "B"));
    std::vector<QuoteServer::LogLine> log;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        log = server.Log();
        for (const QuoteServer::LogLine& line : log)
            if (line.strEvent == "packet" && line.nType == MARKER_TYPE && line.lRequester == 28)
                return true;
        return false;
    }, "the marker of tick 28"));
    std::vector<int> keepAliveTicks;
    for (size_t i = 0; i < log.size(); i++)
    {
        if (log[i].strEvent != "keepalive")
            continue;
        for (size_t j = i + 1; j < log.size(); j++)
        {
            if (log[j].strEvent == "packet" && log[j].nType == MARKER_TYPE)
            {
                keepAliveTicks.push_back((int)log[j].lRequester);
                break;
            }
        }
    }
    // Connected at tick 5: a keep-alive every eleventh tick.
    EXPECT_EQ((std::vector<int>{ 16, 27 }), keepAliveTicks);
    EXPECT_EQ(0, server.CountLog("password-seen"));

    // The server drops the link; the tick at which the countdown ends dials
    // the next site (A, wrapping) instead of a keep-alive.
    server.Command("DROP B");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CLOSED) == 1; }, "the closed link"));
    EXPECT_EQ(0, sink.Of(COMM_EVENT_CLOSED)[0].lValue);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_CONNECTING) == 3; }, "the third attempt"));
    EXPECT_EQ(2, server.CountLog("keepalive", "B"));

    // B now refuses for good: the refusal carries the final flag.
    server.Command("REFUSE B 1 服务已停止");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return sink.Count(COMM_EVENT_LOGIN_FAILED) == 3; }, "the final refusal"));
    std::vector<LinkEvent> failed = sink.Of(COMM_EVENT_LOGIN_FAILED);
    EXPECT_EQ(1, failed.back().lValue);
    EXPECT_EQ("服务已停止", failed.back().strText);
    EXPECT_EQ(0u, pEntry->m_nTimerId);
    EXPECT_EQ("服务已停止", std::string(pEntry->m_strStatusText));
    ASSERT_FALSE(sink.m_prompts.empty());
    EXPECT_EQ("服务已停止", sink.m_prompts.back());

    // Attempts alternate A, B, A, B: 3 ticks left alone after the first
    // connect, 10 after the later ones.
    std::vector<LinkEvent> attempts = sink.Of(COMM_EVENT_CONNECTING);
    ASSERT_EQ(4u, attempts.size());
    std::vector<int> ports, attemptTicks;
    for (const LinkEvent& event : attempts)
    {
        ports.push_back(event.nPort);
        attemptTicks.push_back(event.nTick);
    }
    EXPECT_EQ((std::vector<int>{ nPortA, nPortB, nPortA, nPortB }), ports);
    EXPECT_EQ((std::vector<int>{ 1, 5, 38, 49 }), attemptTicks);
    // A's failures carry no text; the prompt flag went with the first switch.
    EXPECT_FALSE(failed[0].bHasDetail);
    EXPECT_EQ(0, pEntry->m_bPrompt);
    EXPECT_EQ(2, server.CountLog("login-ok", "B") + server.CountLog("login-refused", "B"));

    // The stopped timer ticks no more: meanwhile a timer of its period
    // ticks twice.
    int nTicks = ticks.Ticks();
    static int s_nOwnTicks = 0;
    struct Own
    {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { s_nOwnTicks++; }
    };
    s_nOwnTicks = 0;
    const UINT_PTR nOwnTimer = SetTimer(NULL, 0, 1000, Own::Tick);
    EXPECT_TRUE(testsupport::PumpUntil([] { return s_nOwnTicks >= 2; }, "two ticks of a timer of the same period"));
    KillTimer(NULL, nOwnTimer);
    EXPECT_EQ(nTicks, ticks.Ticks());
    EXPECT_EQ(4, sink.Count(COMM_EVENT_CONNECTING));
    ResetManager();
}

} // namespace
