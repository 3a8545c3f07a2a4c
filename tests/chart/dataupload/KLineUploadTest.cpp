// 上传到服务器... of the data maintenance window against the test quote
// server: without a link the window says so; with one it asks
// "向服务器 127.0.0.1:<port> 更新数据。…" with No as the default button; No
// sends nothing, Yes sends the page's bars, which the server logs; more
// than 65,535 bars go in several uploads. (A test
// program of its own: after the file dialogs of the window's other tests,
// a process that also held a server link did not end under Wine.)
#include "market/LinkTestSupport.h"
#include "chart/dataedit/DataEditTestSupport.h"
#include "base/CommEventRecord.h"
#include "chart/dataedit/DlgKLineMaintain.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/requests/RequestSubmitter.h"
#include "market/FrameLinkSink.h"
#include "market/CommSiteConfig.h"
#include "market/ServerKind.h"
#include "market/SiteInfoBlock.h"
#include <gtest/gtest.h>
#include <sstream>

using namespace dataedit;

namespace {

// Asks the server for its own upload count: UPLOADLAST answers with a word and then a number, and
// the number is returned. An empty reply or a lone word leaves n at -1, which no expected count
// equals, while a second word that is not a number gives 0.
int UploadsSeen(linktest::QuoteServer& server)
{
    std::istringstream words(server.Command("UPLOADLAST"));
    std::string strWord;
    int n = -1;
    words >> strWord >> n;
    return n;
}

} // namespace

TEST(KLineUpload, WithoutALinkTheWindowSaysSo)
{
    // The manager is shared by the whole process, so entries from another test could give the
    // window a link; they are removed before the page is shown.
    GetCommDataManager()->RemoveAllEntries();
    KLinePageWorld world;
    ASSERT_NE(nullptr, world.Show(0x1101, "600000", 6, klinetest::DayBars(5, 20240305)));
    // SendMessage returns once the view has handled the command, so s_pOpen can be read on the
    // next line without pumping messages.
    world.m_pView->SendMessage(WM_COMMAND, 28729, 0);
    ASSERT_NE(nullptr, CDlgKLineMaintain::s_pOpen);
    HWND hDlg = CDlgKLineMaintain::s_pOpen->m_hWnd;
    std::string strSaid;
    WindowScript script;
    // The answer is set up before the press because script.Done() is checked as soon as Press
    // returns. The box's text is read first, and IDOK is posted, not sent, so this callback ends
    // before the box closes.
    script.ThenCaption("提示", [&](HWND hBox) {
        strSaid = BoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    Press(hDlg, IDC_MAINTAIN_UPLOAD);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("没有连接网络！", strSaid);
    ::DestroyWindow(hDlg);
}

TEST(KLineUpload, TheQuestionDefaultsToNoAndYesSendsThePageBars)
{
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--stocks 40")) << strError;
    server.Command("USER tester secret");
    linktest::LinkSettings settings;
    linktest::LinkWindow window;
    CCommDataManager* pManager = GetCommDataManager();
    pManager->RemoveAllEntries();
    pManager->m_bAutoStart = 1;
    // The port is known only now; it goes into the server settings and again into the question the
    // window is expected to ask.
    const int nPort = server.OpenSite("upload");
    settings.AddServer("行情T", nPort, "tester", "secret");
    SiteInfoBlock site;
    memset(&site, 0, sizeof(site));
    // The site block names the server by the same text that AddServer got, and it is saved to the
    // same ini file before StartProgramConnections runs.
    strcpy(site.szCurrentServer[0], "行情T");
    site.cServerKinds[0] = 1;
    CCommSiteConfig config;
    config.SaveSiteInfo(&site, settings.m_strCommIni.c_str());
    ASSERT_GE(StartProgramConnections(window.Handle()), 1);
    ASSERT_EQ(1, pManager->ConnectServer(SERVER_KIND_QUOTE, TRUE, 0, NULL, 0));
    // The login arrives through the window's message sink, so messages are pumped until one
    // connected event has been counted; without that the upload below could run before the link is
    // ready.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Sink().Count(COMM_EVENT_CONNECTED) == 1; }, "the login"));

    {
        // The page world lives in its own block so that it is gone before the manager's entries
        // are removed, while the server, the settings and the link window still exist.
        KLinePageWorld world;
        // A share of the server's market.
        charttest::AddMarket(0x1100, {{0, {"990000"}}, {1, {"990001", "990002", "990003"}}}, 20240305);
        const std::vector<KLineRecord> bars = klinetest::DayBars(250, 20240304);
        ASSERT_NE(nullptr, world.Show(0x1101, "990001", 6, bars));
        ASSERT_EQ(250, world.m_pPage->GetHolder(0)->GetSavedCount());
        world.m_pView->SendMessage(WM_COMMAND, 28729, 0);
        ASSERT_NE(nullptr, CDlgKLineMaintain::s_pOpen);
        HWND hDlg = CDlgKLineMaintain::s_pOpen->m_hWnd;

        // No comes first on the same open window. An upload sent by No would then stand in the
        // server's log before the one from Yes, and the count checked after the loop would be 2
        // instead of 1.
        for (int nAnswer : {IDNO, IDYES})
        {
            SCOPED_TRACE(nAnswer == IDNO ? "No" : "Yes");
            std::string strAsked;
            int nDefault = 0;
            WindowScript script;
            script.ThenCaption("提示", [&](HWND hBox) {
                strAsked = BoxText(hBox);
                // The default button is read while the box is still open; the answer posted after
                // it closes the box.
                nDefault = DefaultButton(hBox);
                ::PostMessage(hBox, WM_COMMAND, nAnswer, 0);
            });
            Press(hDlg, IDC_MAINTAIN_UPLOAD);
            EXPECT_TRUE(script.Done());
            EXPECT_EQ("向服务器 127.0.0.1:" + std::to_string(nPort) + " 更新数据。\r\n\r\n确定吗？", strAsked);
            EXPECT_EQ(IDNO, nDefault);
        }
        // The upload travels over the socket, so the test waits for the server's log before it
        // reads the count and the log lines.
        EXPECT_EQ(1, server.Wait("upload", 1));
        EXPECT_EQ(1, UploadsSeen(server)) << "No sent nothing";
        std::string strNote;
        int nLength = 0;
        for (const auto& line : server.Log())
            if (line.strEvent == "upload")
            {
                strNote = line.strNote;
                nLength = line.nLength;
            }
        EXPECT_EQ(10044, nLength) << "20-byte head, 10,020-byte payload, 4 bytes of padding";
        // First and last are the times of bars[0] and bars[249], so the note shows that the page's
        // bars went out whole and in order, under the key of the shown security.
        EXPECT_EQ("bars=250 kind=0x0010 key=1101:990001 first=" + std::to_string(bars[0].dwTime) +
                      " last=" + std::to_string(bars[249].dwTime),
                  strNote);
        EXPECT_EQ(0, server.CountLog("upload-refused"));

        // 70,000 bars: more than the record's 16-bit count holds; two
        // uploads of 65,535 and 4,465 bars, both taken by the server.
        const std::vector<KLineRecord> many = klinetest::DayBars(70000, 20240304);
        // The same maintenance window stays open while the page changes to another security; the
        // next press must upload the bars of 990002.
        ASSERT_NE(nullptr, world.Show(0x1101, "990002", 6, many));
        ASSERT_EQ(70000, world.m_pPage->GetHolder(0)->GetSavedCount());
        WindowScript yes;
        // One answer is enough for both uploads: the question is asked once for each press, not
        // for each part.
        yes.ThenCaption("提示", [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDYES, 0); });
        Press(hDlg, IDC_MAINTAIN_UPLOAD);
        EXPECT_TRUE(yes.Done());
        // The server's log still holds the 250-bar upload, so the two parts make the total 3 and
        // stand at notes[1] and notes[2].
        EXPECT_EQ(3, server.Wait("upload", 3));
        std::vector<std::string> notes;
        for (const auto& line : server.Log())
            if (line.strEvent == "upload")
                notes.push_back(line.strNote);
        ASSERT_EQ(3u, notes.size());
        // This refers to the holder's own bars, so it is used only while the page still shows this
        // security.
        const std::vector<KLineRecord>& saved = world.m_pPage->GetHolder(0)->Saved();
        // The cut falls between index 65534 and 65535: the first part ends with bar 65,535 and the
        // second starts with the next one, 70,000 - 65,535 = 4,465 bars, so no bar is lost or sent
        // twice.
        EXPECT_EQ("bars=65535 kind=0x0010 key=1101:990002 first=" + std::to_string(saved[0].dwTime) +
                      " last=" + std::to_string(saved[65534].dwTime),
                  notes[1]);
        EXPECT_EQ("bars=4465 kind=0x0010 key=1101:990002 first=" + std::to_string(saved[65535].dwTime) +
                      " last=" + std::to_string(saved[69999].dwTime),
                  notes[2]);
        EXPECT_EQ(0, server.CountLog("upload-refused"));
        ::DestroyWindow(hDlg);
        // Requests of the page may still be waiting in a batch; they go out while the page and the
        // link both exist.
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the page's requests to go out"));
    }
    // The entries were started with this test's window handle, so they are removed before the
    // window and the server are destroyed at the end of the test.
    pManager->RemoveAllEntries();
    SetServerStatus(-1, 0);
}
