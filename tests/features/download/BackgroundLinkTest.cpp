// The background link window against the test quote server: it lives in a
// thread of its own, connects a second after the latest batch, sends the
// queued composites in order and one end-of-batch packet, relays each
// answer to the main window by SendMessage, drops the link after the end
// of a batch was answered, shows a refused login, and hides on Esc; a page
// frame's periodic file requests take that road.
#include "controls/ControlsTest.h"
#include "market/LinkTestSupport.h"
#include "features/download/DataDownload.h"
#include "features/download/DataDownloadTempl.h"
#include "features/download/DataDownloadThread.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/AnswerPacket.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "pages/KqChildFrame.h"
#include "support/Waits.h"
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

CONTROLS_TEST_APP()

using namespace linktest;

namespace {

const WORD PACKET_REALTIME = 0x0201;

// The application's main window: records each relayed answer.
class RecordingMainWindow : public CWnd
{
public:
    struct Relayed
    {
        WPARAM wParam;
        long lValue;
        bool bSent;                 // came by SendMessage from another thread
        std::vector<BYTE> packet;
    };
    std::vector<Relayed> m_relayed;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCommData && lParam != 0)
        {
            const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
            Relayed relayed;
            relayed.wParam = wParam;
            relayed.lValue = (long)pEvent->lValue;
            relayed.bSent = (::InSendMessageEx(NULL) & ISMEX_SEND) != 0;
            if (pEvent->pPacket != NULL && pEvent->lReceived > 0)
                relayed.packet.assign(pEvent->pPacket, pEvent->pPacket + pEvent->lReceived);
            m_relayed.push_back(relayed);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A real-time request of one security, the requester marking it.
BYTE* RealtimeRequest(long lRequester, const char* pszCode, DWORD& dwLength)
{
    dwLength = sizeof(PacketHead) + sizeof(StockKey);
    BYTE* pPacket = new BYTE[dwLength]();
    PacketHead head = {};
    head.wType = PACKET_REALTIME;
    head.lRequester = lRequester;
    head.nCount = 1;
    memcpy(pPacket, &head, sizeof(head));
    StockKey key = {};
    key.wMarketType = 0x1101;
    memcpy(key.szCode, pszCode, 6);
    memcpy(pPacket + sizeof(head), &key, sizeof(key));
    return pPacket;
}

// The data answers a relayed packet carries, as the program's own link
// would hand them on: (type, requester) of each.
struct AnswerSeen
{
    WORD wType;
    long lRequester;
    bool operator==(const AnswerSeen& other) const
    {
        return wType == other.wType && lRequester == other.lRequester;
    }
};
void CollectAnswer(const CommEventRecord& event, void* pContext)
{
    PacketHead head;
    memcpy(&head, event.pPacket, sizeof(head));
    ((std::vector<AnswerSeen>*)pContext)->push_back(AnswerSeen{head.wType, head.lRequester});
}
// The answers of one relayed packet, added to the list.
void DispatchRelayedPacket(const std::vector<BYTE>& packet, std::vector<AnswerSeen>& seen)
{
    CommEventRecord event = {};
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)packet.size();
    event.pPacket = const_cast<BYTE*>(packet.data());
    DispatchAnswer(event, &CollectAnswer, &seen);
}

class BackgroundLink : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pServer = new QuoteServer;
        std::string strError;
        s_bStarted = s_pServer->Start(strError, "");
        s_strError = strError;
        if (s_bStarted)
            s_pServer->Command("USER tester secret");
        // The main window the data tools remember: one for the process.
        s_pMain = new RecordingMainWindow;
        s_pMain->CreateEx(0, AfxRegisterWndClass(0), "主窗口", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0);
        AfxGetApp()->m_pMainWnd = s_pMain;
    }
    static void TearDownTestSuite()
    {
        // The background window lives until the process ends.
        AfxGetApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
        delete s_pMain;
        delete s_pServer;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << s_strError;
        m_pSettings.reset(new LinkSettings);
        m_strSite = "bg" + std::to_string(++s_nSite);
        m_nPort = s_pServer->OpenSite(m_strSite);
        m_pSettings->AddServer("行情B", m_nPort, "tester", "secret");
        m_pSettings->SetSite("行情B", FALSE);
        if (CDataDownloadTempl::GetInstance() == NULL)
        {
            ASSERT_TRUE(StartDataDownloadThread(new CDataDownloadTempl(NULL)));
            ASSERT_TRUE(testsupport::WaitFor(
                [] {
                    CDataDownloadTempl* p = CDataDownloadTempl::GetInstance();
                    return p != NULL && p->GetSafeHwnd() != NULL && ::IsWindow(p->GetSafeHwnd());
                },
                "the background window"));
        }
        m_pWindow = CDataDownloadTempl::GetInstance();
        m_pWindow->SetDelays(DOWNLOAD_CONNECT_DELAY_MS, DOWNLOAD_IDLE_DROP_MS);
        s_pMain->m_relayed.clear();
    }
    void TearDown() override { m_pSettings.reset(); }

    void Queue(std::initializer_list<std::pair<long, const char*>> requests)
    {
        CPtrArray packets;
        CDWordArray lengths;
        for (const auto& request : requests)
        {
            DWORD dwLength = 0;
            packets.Add(RealtimeRequest(request.first, request.second, dwLength));
            lengths.Add(dwLength);
        }
        ASSERT_TRUE(m_pWindow->QueueRequests(packets, lengths, 4096));
        EXPECT_EQ(packets.GetSize(), 0);
        EXPECT_EQ(lengths.GetSize(), 0);
    }

    // The site's log lines of an event, in order.
    std::vector<QuoteServer::LogLine> Lines(const std::string& strEvent)
    {
        std::vector<QuoteServer::LogLine> lines;
        for (const QuoteServer::LogLine& line : s_pServer->Log())
            if (line.strSite == m_strSite && (strEvent.empty() || line.strEvent == strEvent))
                lines.push_back(line);
        return lines;
    }

    // Waits for the site's count of a log event, dispatching this thread's
    // messages meanwhile: the window relays answers to the main window of
    // this thread by SendMessage and waits for it.
    ::testing::AssertionResult ServerSaw(const std::string& strEvent, int nCount)
    {
        return testsupport::PumpUntil([&] { return s_pServer->CountLog(strEvent, m_strSite) >= nCount; },
                                      std::to_string(nCount) + " x " + strEvent + " at " + m_strSite);
    }

    std::string StatusText()
    {
        char sz[256] = "";
        ::GetDlgItemTextA(m_pWindow->GetSafeHwnd(), IDC_DOWNLOAD_BACKGROUND_STATUS, sz, sizeof(sz));
        return sz;
    }

    static QuoteServer* s_pServer;
    static bool s_bStarted;
    static std::string s_strError;
    static int s_nSite;
    static RecordingMainWindow* s_pMain;
    std::unique_ptr<LinkSettings> m_pSettings;
    std::string m_strSite;
    int m_nPort = 0;
    CDataDownloadTempl* m_pWindow = NULL;
};

QuoteServer* BackgroundLink::s_pServer = NULL;
bool BackgroundLink::s_bStarted = false;
std::string BackgroundLink::s_strError;
int BackgroundLink::s_nSite = 0;
RecordingMainWindow* BackgroundLink::s_pMain = NULL;

} // namespace

TEST_F(BackgroundLink, RunsHiddenInAThreadOfItsOwn)
{
    HWND hWnd = m_pWindow->GetSafeHwnd();
    EXPECT_NE(::GetWindowThreadProcessId(hWnd, NULL), ::GetCurrentThreadId());
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    EXPECT_EQ(GetDataDownloadMainWindow(), s_pMain->GetSafeHwnd());
    // Its link's entry is made when the window opens (on its thread).
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return m_pWindow->GetConnections().GetConnection(SERVER_KIND_QUOTE) != NULL; }, "the link's entry"));
    EXPECT_TRUE(Lines("login-ok").empty()) << "no link before a batch";
}

TEST_F(BackgroundLink, TwoBatchesGoOverOneLinkInOrderThenTheEndMarker)
{
    Queue({{111, "990001"}, {112, "990002"}});
    Queue({{222, "990003"}});
    ASSERT_TRUE(ServerSaw("answer", 3))
        << "two composite answers and the end marker's";
    std::vector<QuoteServer::LogLine> packets = Lines("packet");
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].nType, 0x8FFEu);
    EXPECT_EQ(packets[1].nType, 0x8FFEu);
    EXPECT_EQ(packets[2].nType, 0x1905u);
    EXPECT_EQ(packets[2].nLength, 4);
    EXPECT_EQ(Lines("login-ok").size(), 1u) << "one connection for both batches";
    std::vector<std::vector<std::string>> parts = s_pServer->Parts(m_strSite);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0][5], "111");
    EXPECT_EQ(parts[1][5], "112");
    EXPECT_EQ(parts[2][5], "222");
    EXPECT_EQ(m_pWindow->GetQueuedCount(), 0);

    // Both composite answers reach the main window, sent from the window's
    // thread, and read as answers of the program's own link.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return s_pMain->m_relayed.size() >= 2; }, "two relayed answers"));
    std::vector<AnswerSeen> seen;
    for (const RecordingMainWindow::Relayed& relayed : s_pMain->m_relayed)
    {
        EXPECT_EQ(relayed.wParam, 0u);
        EXPECT_EQ(relayed.lValue, (long)COMM_DATA_COMPLETE);
        EXPECT_TRUE(relayed.bSent);
        DispatchRelayedPacket(relayed.packet, seen);
    }
    EXPECT_EQ(seen, (std::vector<AnswerSeen>{{PACKET_REALTIME, 111}, {PACKET_REALTIME, 112},
                                            {PACKET_REALTIME, 222}}));
    EXPECT_EQ(s_pMain->m_relayed.size(), 2u) << "the end marker is not relayed";
    EXPECT_TRUE(testsupport::WaitFor([&] { return StatusText() == "1905,4 / 4"; }, "the end marker's status"));
}

// A page frame's periodic file requests (the scrolling-news and prompt
// files of the profile) go over the background link: one composite, the
// end marker, and the file's answer relayed to the main window.
TEST_F(BackgroundLink, APageFramesFileRequestsGoOverTheBackgroundLink)
{
    const CString strProfile = GetAppProfilePath();
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    ::WritePrivateProfileStringA("ScollNew", "ScollNewFileName", "notice.txt", strProfile);
    CKqChildFrame frame;
    frame.RequestPushedFiles();
    ::WritePrivateProfileStringA("ScollNew", NULL, NULL, strProfile);
    ASSERT_TRUE(ServerSaw("answer", 2)) << "the file's answer and the end marker's";
    std::vector<QuoteServer::LogLine> packets = Lines("packet");
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].nType, 0x8FFEu);
    EXPECT_EQ(packets[1].nType, 0x1905u);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !s_pMain->m_relayed.empty(); }, "the relayed answer"));
    std::vector<AnswerSeen> seen;
    for (const RecordingMainWindow::Relayed& relayed : s_pMain->m_relayed)
        DispatchRelayedPacket(relayed.packet, seen);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x0505, seen[0].wType) << "the file's answer";
}

TEST_F(BackgroundLink, TheLinkDropsAfterTheEndMarkerAndANewBatchReconnects)
{
    m_pWindow->SetDelays(DOWNLOAD_CONNECT_DELAY_MS, 300);
    Queue({{301, "990001"}});
    ASSERT_TRUE(ServerSaw("closed", 1)) << "the idle drop";
    EXPECT_EQ(Lines("packet").size(), 2u);

    // A new batch opens a new link a second later.
    m_pWindow->SetDelays(DOWNLOAD_CONNECT_DELAY_MS, DOWNLOAD_IDLE_DROP_MS);
    const DWORD dwQueued = ::GetTickCount();
    Queue({{302, "990002"}});
    ASSERT_TRUE(ServerSaw("login-ok", 2));
    EXPECT_GE(::GetTickCount() - dwQueued, 900u) << "not before the second";
    ASSERT_TRUE(ServerSaw("answer", 4));
    std::vector<std::vector<std::string>> parts = s_pServer->Parts(m_strSite);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1][5], "302");
    EXPECT_NE(parts[0][1], parts[1][1]) << "on a new connection";
}

TEST_F(BackgroundLink, ABatchBeforeTheDropReconnectsAtOnce)
{
    Queue({{401, "990001"}});
    ASSERT_TRUE(ServerSaw("answer", 2));
    // The link would stay a minute; the next batch drops and reopens it.
    Queue({{402, "990002"}});
    ASSERT_TRUE(ServerSaw("login-ok", 2));
    ASSERT_TRUE(ServerSaw("answer", 4));
    EXPECT_EQ(Lines("closed").size(), 1u) << "the first link went when the second was opened";
}

TEST_F(BackgroundLink, ARefusedLoginIsShownAndTheQueueWaits)
{
    s_pServer->Command("REFUSE " + m_strSite + " 0 " + "维护中");
    Queue({{501, "990001"}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return StatusText().compare(0, strlen("服务器无权访问，原因："), "服务器无权访问，原因：") == 0; },
        "the refusal shown"));
    EXPECT_EQ(StatusText(), std::string("服务器无权访问，原因：") + "维护中");
    EXPECT_EQ(m_pWindow->GetQueuedCount(), 1) << "kept for the next link";

    // Accepted again: the next batch sends the kept one first.
    s_pServer->Command("ACCEPT " + m_strSite);
    Queue({{502, "990002"}});
    ASSERT_TRUE(ServerSaw("answer", 3));
    std::vector<std::vector<std::string>> parts = s_pServer->Parts(m_strSite);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0][5], "501");
    EXPECT_EQ(parts[1][5], "502");
}

TEST_F(BackgroundLink, EscHidesTheWindow)
{
    // The waits dispatch this thread's messages: the window's thread may be
    // relaying a late answer to this thread's main window by SendMessage,
    // and takes no key until that is answered.
    HWND hWnd = m_pWindow->GetSafeHwnd();
    ::ShowWindow(hWnd, SW_SHOW);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindowVisible(hWnd) != 0; }, "the window shown"));
    ::SetForegroundWindow(hWnd);
    // In front, and active with the focus on its thread: a key that comes
    // before the window's thread has taken the activation has no window to
    // go to.
    const DWORD dwThread = ::GetWindowThreadProcessId(hWnd, NULL);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            GUITHREADINFO info = {};
            info.cbSize = sizeof(info);
            return ::GetForegroundWindow() == hWnd && ::GetGUIThreadInfo(dwThread, &info) &&
                   info.hwndActive == hWnd && info.hwndFocus != NULL &&
                   (info.hwndFocus == hWnd || ::IsChild(hWnd, info.hwndFocus));
        },
        "the window in front with the focus"));
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_ESCAPE;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::IsWindowVisible(hWnd) == 0; }, "the window hidden"));
    EXPECT_TRUE(::IsWindow(hWnd)) << "hidden, not closed";
}

TEST_F(BackgroundLink, TheDownloadDialogHidesAndShowsTheMainWindow)
{
    // The main window of this thread is hidden; the dialog's thread shows and
    // hides it, so this thread keeps dispatching while it waits.
    CDataDownload* pDialog = new CDataDownload(NULL);
    ASSERT_TRUE(StartDataDownloadThread(pDialog));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return pDialog->GetSafeHwnd() != NULL && ::IsWindowVisible(pDialog->GetSafeHwnd()); }, "the dialog shown"));
    const HWND hDialog = pDialog->GetSafeHwnd();
    const HWND hButton = ::GetDlgItem(hDialog, IDC_DOWNLOAD_MAIN_WINDOW);
    const HWND hMain = s_pMain->GetSafeHwnd();
    auto ButtonText = [&] {
        char sz[64] = "";
        ::GetWindowTextA(hButton, sz, sizeof(sz));
        return std::string(sz);
    };
    EXPECT_TRUE(::IsWindowEnabled(hButton));
    ASSERT_FALSE(::IsWindowVisible(hMain));
    EXPECT_EQ(ButtonText(), "显示背后窗口");
    const struct
    {
        bool bVisible;
        const char* pszText;
    } presses[] = {{true, "隐藏背后窗口"}, {false, "显示背后窗口"}};
    for (const auto& p : presses)
    {
        ::SendMessageA(hButton, BM_CLICK, 0, 0);
        EXPECT_EQ(::IsWindowVisible(hMain) != FALSE, p.bVisible);
        EXPECT_EQ(ButtonText(), p.pszText);
    }
    ::PostMessageA(hDialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !::IsWindow(hDialog); }, "the dialog closed"));
}

namespace {

// A hidden window of a thread of its own on a template no other window of
// this group starts with (the 资讯配置 dialog).
class HiddenToolWindow : public CPimBaseDialog
{
public:
    HiddenToolWindow() : CPimBaseDialog(10118, NULL) {}
    int CreateModeless() override { return Create(10118, NULL) ? 1 : 0; }
    static std::atomic<HWND> s_hMade;

protected:
    BOOL OnInitDialog() override
    {
        CPimBaseDialog::OnInitDialog();
        s_hMade = m_hWnd;
        return FALSE;
    }
};
std::atomic<HWND> HiddenToolWindow::s_hMade(NULL);

} // namespace

// Starting a tool window's thread leaves the keyboard where the user has it:
// the program starts its hidden link window a second after start-up, while
// the user may be typing into a page.
TEST(DataToolThread, StartingOneLeavesTheKeyboardWhereItIs)
{
    HWND hFrame = ::CreateWindowExA(0, "STATIC", "in use", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, NULL,
                                    NULL, NULL, NULL);
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 120, 20, hFrame, NULL,
                                   NULL, NULL);
    ::SetForegroundWindow(hFrame);
    ::SetFocus(hEdit);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hEdit; }, "the edit focused"));
    ASSERT_TRUE(StartDataDownloadThread(new HiddenToolWindow));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return HiddenToolWindow::s_hMade.load() != NULL; }, "the tool window"));
    EXPECT_EQ(hEdit, ::GetFocus());
    EXPECT_EQ(hFrame, ::GetActiveWindow());
    ::PostMessageA(HiddenToolWindow::s_hMade.load(), WM_CLOSE, 0, 0);
    ::DestroyWindow(hFrame);
}
