// The tray main frame: its notification-area icon, the connection events it
// hands to the frames of the frame map, the files a server sends and the
// pending history request.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "app/CommMainMsg.h"
#include "app/FrameWindowMap.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "controls/PimSystemTray.h"
#include "market/CommDataManager.h"
#include "market/PacketHead.h"
#include "pages/PageFrames.h"
#include "pages/TrayCommState.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <string>
#include <vector>

namespace {

// A frame of the frame map that counts the events it is sent.
class CountingFrame : public CFrameWnd
{
public:
    std::vector<long> m_events;
    std::vector<WORD> m_types;

protected:
    afx_msg LRESULT OnCommData(WPARAM, LPARAM lParam)
    {
        const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
        m_events.push_back(pRecord->lEvent);
        WORD wType = 0;
        if (pRecord->pPacket != NULL)
            memcpy(&wType, pRecord->pPacket, 2);
        m_types.push_back(wType);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingFrame, CFrameWnd)
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

class CommTrayFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        CVelmoranApp* pApp = GetVelmoranApp();
        CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
        free((void*)pApp->m_pszProfileName);
        pApp->m_pszProfileName = _strdup(strProfile);
        OptionFilePath = strProfile;
        m_pFrame = new CCommMainMsg;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        for (CountingFrame*& pOther : m_others)
        {
            pOther = new CountingFrame;
            ASSERT_TRUE(pOther->Create(NULL, "frame"));
            FrameWindowMap::Add(pOther->m_hWnd, pOther);
        }
        FrameWindowMap::Add(m_pFrame->m_hWnd, m_pFrame);
    }
    void TearDown() override
    {
        for (CountingFrame* pOther : m_others)
            if (pOther != NULL)
            {
                FrameWindowMap::Remove(pOther->m_hWnd);
                pOther->DestroyWindow();
            }
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
        {
            FrameWindowMap::Remove(m_pFrame->m_hWnd);
            m_pFrame->DestroyWindow();
        }
    }
    // A complete answer of the type with the given bytes after the head.
    static std::vector<BYTE> Answer(WORD wType, const std::string& strBody = std::string())
    {
        std::vector<BYTE> packet(sizeof(PacketHead) + strBody.size(), 0);
        memcpy(packet.data(), &wType, 2);
        memcpy(packet.data() + sizeof(PacketHead), strBody.data(), strBody.size());
        return packet;
    }
    static CommEventRecord Event(long lEvent, std::vector<BYTE>* pPacket = NULL)
    {
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lLink = 0x7777;   // no link of the manager
        record.lEvent = lEvent;
        if (pPacket != NULL)
        {
            record.lValue = COMM_DATA_COMPLETE;
            record.lTotal = record.lReceived = (long)pPacket->size();
            record.pPacket = pPacket->data();
        }
        return record;
    }

    CCommMainMsg* m_pFrame = NULL;
    CountingFrame* m_others[2] = {NULL, NULL};
};

} // namespace

TEST_F(CommTrayFrame, ItsCreationMakesTheTrayIconAndItsDestructionRemovesIt)
{
    EXPECT_EQ("LMEPATH\\", std::string((LPCSTR)g_strCommDataPathName));
    EXPECT_EQ(GetAppDir() + "LMEDATA\\", m_pFrame->GetDataFolder());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_pFrame->GetDataFolder()));

    for (int nId : {TRAY_ICON_IDLE, TRAY_ICON_BUSY2, TRAY_ICON_CONNECTED, TRAY_ICON_PARTIAL, TRAY_ICON_OFFLINE_LEVEL,
                    TRAY_ICON_NO_LINK})
        EXPECT_NE((HICON)NULL, GetTrayIconHandle(nId)) << nId;
    EXPECT_EQ((HICON)NULL, GetTrayIconHandle(10111));

    CPimSystemTray* pTray = GetCommTray();
    ASSERT_NE((HWND)NULL, pTray->m_hWnd) << "the tray's own hidden window";
    EXPECT_FALSE(pTray->IsWindowVisible());
    EXPECT_EQ(pTray->m_hWnd, pTray->m_nid.hWnd) << "the call-back goes to the tray's window";
    EXPECT_EQ((UINT)(WM_USER + 289), pTray->m_nid.uCallbackMessage);
    EXPECT_EQ(10111u, pTray->m_nid.uID);
    EXPECT_EQ("通讯管理", std::string(pTray->m_nid.szTip));
    EXPECT_EQ(GetTrayIconHandle(TRAY_ICON_PARTIAL), pTray->m_nid.hIcon);

    // The level's icon reaches the tray while its icon is shown.
    if (pTray->IsEnabled())
    {
        ResetTrayCommState();
        SetTrayCommState(0.5f);   // no link connected
        EXPECT_EQ(GetTrayIconHandle(TRAY_ICON_NO_LINK), pTray->GetIcon());
    }

    // A click on the icon brings this frame forward.
    m_pFrame->ShowWindow(SW_MINIMIZE);
    ::SendMessageA(pTray->m_hWnd, WM_USER + 289, 10111, WM_LBUTTONDOWN);
    EXPECT_FALSE(m_pFrame->IsIconic());

    FrameWindowMap::Remove(m_pFrame->m_hWnd);
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    EXPECT_EQ((HWND)NULL, pTray->m_hWnd);
    EXPECT_FALSE(pTray->IsEnabled());
    // Without the window the icon cannot change.
    SetTrayCommState(1);
    EXPECT_FALSE(pTray->SetIcon(GetTrayIconHandle(TRAY_ICON_CONNECTED)));
    ResetTrayCommState();
}

TEST_F(CommTrayFrame, LinkEventsGoToTheFirstEnabledFrameAndAnswersToEveryOne)
{
    // Connect, login and close events: the first enabled frame of the map
    // but the tray frame itself.
    m_others[0]->EnableWindow(FALSE);
    for (long lEvent : {COMM_EVENT_CONNECTING, COMM_EVENT_LOGIN_FAILED, COMM_EVENT_CONNECTED, COMM_EVENT_CLOSED,
                        COMM_EVENT_STATUS_TEXT})
    {
        CommEventRecord record = Event(lEvent);
        EXPECT_EQ(1, m_pFrame->RouteConnectionEvent(0, &record)) << lEvent;
    }
    EXPECT_TRUE(m_others[0]->m_events.empty());
    EXPECT_EQ(5u, m_others[1]->m_events.size());
    m_others[0]->EnableWindow(TRUE);
    m_others[1]->m_events.clear();
    m_others[1]->m_types.clear();

    // An answer goes to every enabled frame; the market initialisation to
    // one only; a notice to none.
    std::vector<BYTE> bars = Answer(0x0402), init = Answer(PACKET_MARKET_INIT);
    CommEventRecord answer = Event(COMM_EVENT_DATA, &bars), first = Event(COMM_EVENT_DATA, &init);
    CommEventRecord notice = Event(COMM_EVENT_NOTICE);
    EXPECT_EQ(2, m_pFrame->RouteConnectionEvent(0, &answer));
    EXPECT_EQ(1, m_pFrame->RouteConnectionEvent(0, &first));
    EXPECT_EQ(0, m_pFrame->RouteConnectionEvent(0, &notice));
    EXPECT_EQ(3u, m_others[0]->m_types.size() + m_others[1]->m_types.size()) << "2 + 1";

    // Through "PIM Comm Data" and the connection manager: an event of a link
    // no entry knows is handed on once, not once for each side.
    for (CountingFrame* pOther : m_others)
        pOther->m_events.clear();
    m_pFrame->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
    EXPECT_EQ(1u, m_others[0]->m_events.size());
    EXPECT_EQ(1u, m_others[1]->m_events.size());
    // A foreign lParam is not read, and nothing is handed on while the
    // program closes.
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCommData, 0, 0x12345));
    EXPECT_EQ(0, m_pFrame->SendMessage(g_nMsgCommData, COMM_REQUEST_IS_CONNECTED, 0x12345)) << "no link of ours";
    ProgramClosingFlag = 1;
    m_pFrame->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
    ProgramClosingFlag = 0;
    EXPECT_EQ(1u, m_others[0]->m_events.size());
}

TEST_F(CommTrayFrame, AFileAnswerIsSavedUnderItsPlainNameAndSentNowhere)
{
    auto fileAnswer = [](const std::string& strName, long lLength, const std::string& strData) {
        std::string body(RECEIVED_FILE_NAME_SIZE, '\0');
        body.replace(0, strName.size(), strName);
        body.append((const char*)&lLength, 4);
        return Answer(PACKET_RECEIVED_FILE, body + strData);
    };
    const std::string strFolder = (LPCSTR)m_pFrame->GetDataFolder();
    std::vector<BYTE> good = fileAnswer("公告.txt", 5, "hello!!");
    CommEventRecord record = Event(COMM_EVENT_DATA, &good);
    EXPECT_EQ(0, m_pFrame->RouteConnectionEvent(0, &record));
    EXPECT_EQ("hello", testsupport::ReadWholeFile(strFolder + "公告.txt"));
    ASSERT_EQ(1, (int)m_pFrame->GetReceivedNames().GetSize());
    EXPECT_EQ(CString("公告.txt"), m_pFrame->GetReceivedNames()[0]);
    EXPECT_TRUE(m_others[0]->m_events.empty() && m_others[1]->m_events.empty());

    // A length beyond the bytes received, a path, a short answer: nothing.
    struct Case
    {
        std::vector<BYTE> packet;
        const char* pszWhy;
    } cases[] = {
        {fileAnswer("long.txt", 8, "hello"), "more than received"},
        {fileAnswer("..\\up.txt", 2, "hi"), "a path"},
        {fileAnswer("neg.txt", -1, "hi"), "a negative length"},
        {Answer(PACKET_RECEIVED_FILE, "abc"), "no name field"},
    };
    for (Case& c : cases)
    {
        CString strName;
        EXPECT_FALSE(SaveReceivedFileAnswer(c.packet.data(), (long)c.packet.size(), strName)) << c.pszWhy;
        CommEventRecord bad = Event(COMM_EVENT_DATA, &c.packet);
        m_pFrame->RouteConnectionEvent(0, &bad);
    }
    EXPECT_EQ(1, (int)m_pFrame->GetReceivedNames().GetSize());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((strFolder + "long.txt").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((GetAppDir() + "up.txt")));
    ::DeleteFileA((strFolder + "公告.txt").c_str());
}

namespace {

UINT s_nTrayMenuDefault;
int s_nTrayMenuItems;

// Reads the tracking tray menu and closes it.
void CALLBACK ReadAndCloseTrayMenu(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hMenuWnd = ::FindWindowA("#32768", NULL);
    if (hMenuWnd == NULL || !::IsWindowVisible(hMenuWnd))
        return;
    HMENU hMenu = (HMENU)::SendMessageA(hMenuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0);
    if (hMenu == NULL)
        return;
    s_nTrayMenuItems = ::GetMenuItemCount(hMenu);
    s_nTrayMenuDefault = ::GetMenuDefaultItem(hMenu, FALSE, 0);
    ::EndMenu();
}

} // namespace

TEST_F(CommTrayFrame, TheTrayCallBackShowsTheTrayMenu)
{
    // The menu is read and closed from a timer while it tracks.
    UINT& s_nDefault = s_nTrayMenuDefault;
    int& s_nItems = s_nTrayMenuItems;
    s_nDefault = 0;
    s_nItems = 0;
    const UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, ReadAndCloseTrayMenu);
    m_pFrame->SendMessage(g_nMsgCommData, g_nMsgCommData, 0);
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ(10, s_nItems);
    EXPECT_EQ(1001u, s_nDefault);

    // Its choices: 200 goes to the page frame (none here), an id the menu
    // does not hold is nobody's.
    CMenu menu;
    CCommMainMsg::BuildTrayMenu(menu);
    EXPECT_TRUE(m_pFrame->RunTrayMenuChoice(menu, TRAY_CONNECTION_RECONNECT));
    EXPECT_FALSE(m_pFrame->RunTrayMenuChoice(menu, 4321));
    menu.DestroyMenu();
}

TEST_F(CommTrayFrame, ThePendingHistoryRequestAsksForEachSecurityAndWaitsForTheAnswers)
{
    CCommHistoryRequest& history = m_pFrame->GetHistoryRequest();
    EXPECT_FALSE(history.IsPending()) << "cleared when the frame was made";
    StockKey a = {}, b = {};
    a.wMarketType = 0x1101;
    memcpy(a.szCode, "600000", 6);
    b.wMarketType = 0x1201;
    memcpy(b.szCode, "000001", 6);
    std::vector<std::vector<BYTE>> sent;
    auto send = [&](const std::vector<BYTE>& request) {
        sent.push_back(request);
        return TRUE;
    };

    // Refused: no security, a reversed or impossible range, a refused send.
    EXPECT_FALSE(history.Start({}, 20240101, 20240131, 1, 9, send));
    EXPECT_FALSE(history.Start({a}, 20240131, 20240101, 1, 9, send));
    EXPECT_FALSE(history.Start({a}, 20241301, 20241302, 1, 9, send));
    EXPECT_FALSE(history.Start({a, b}, 20240101, 20240131, 1, 9, [](const std::vector<BYTE>&) { return FALSE; }));
    EXPECT_FALSE(history.IsPending());
    EXPECT_TRUE(sent.empty());

    ASSERT_TRUE(history.Start({a, b}, 20240101, 20240131, 7, 9, send));
    ASSERT_EQ(2u, sent.size());
    for (int i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(44u, sent[i].size());
        PacketHead head;
        memcpy(&head, sent[i].data(), sizeof(head));
        EXPECT_EQ(0x0402, head.wType);
        EXPECT_EQ(7 + i, head.cRequestIndex);
        EXPECT_EQ(9, head.lRequester);
        EXPECT_TRUE(head.key == (i == 0 ? a : b));
        PeriodRequest body;
        memcpy(&body, sent[i].data() + 20, sizeof(body));
        EXPECT_EQ(31, body.wWanted) << "the range's days";
        EXPECT_EQ(PERIOD_CODE_DAY, body.wPeriodCode);
    }
    EXPECT_EQ(2, history.GetPendingCount());

    // An answer of bars: three dates, one of them before the range.
    auto barsAnswer = [](const StockKey& key, BYTE cSerial, long lRequester) {
        std::vector<BYTE> packet(20 + 3 * 32, 0);
        PacketHead head = {};
        head.wType = 0x0402;
        head.cRequestIndex = cSerial;
        head.lRequester = lRequester;
        head.key = key;
        head.nCount = 3;
        memcpy(packet.data(), &head, sizeof(head));
        const DWORD dates[3] = {20231229, 20240102, 20240103};
        for (int i = 0; i < 3; i++)
            memcpy(packet.data() + 20 + 32 * i, &dates[i], 4);
        return packet;
    };
    std::vector<BYTE> wrongRequester = barsAnswer(a, 7, 10), wrongSerial = barsAnswer(a, 8, 9);
    EXPECT_FALSE(history.OfferAnswer(wrongRequester.data(), (long)wrongRequester.size()));
    EXPECT_FALSE(history.OfferAnswer(wrongSerial.data(), (long)wrongSerial.size()));
    std::vector<BYTE> short1 = barsAnswer(a, 7, 9);
    EXPECT_FALSE(history.OfferAnswer(short1.data(), 60)) << "claims more bars than it holds";

    // The answers arrive through the frame while the request waits.
    static std::vector<BYTE> s_first, s_second;
    static CommEventRecord s_events[2];
    s_first = barsAnswer(a, 7, 9);
    s_second = barsAnswer(b, 8, 9);
    s_events[0] = Event(COMM_EVENT_DATA, &s_first);
    s_events[1] = Event(COMM_EVENT_DATA, &s_second);
    m_pFrame->PostMessage(g_nMsgCommData, 0, (LPARAM)&s_events[0]);
    m_pFrame->PostMessage(g_nMsgCommData, 0, (LPARAM)&s_events[1]);
    EXPECT_TRUE(history.Wait());
    EXPECT_FALSE(history.IsPending());
    for (int i = 0; i < 2; i++)
    {
        ASSERT_EQ(2u, history.GetBars(i).size()) << "only the bars within the range";
        EXPECT_EQ(20240102u, history.GetBars(i)[0].dwTime);
    }
    EXPECT_EQ(2u, m_others[0]->m_events.size()) << "the answers still reach the frames";

    // A wait that is given up ends without the answers.
    ASSERT_TRUE(history.Start({a}, 20240101, 20240101, 1, 9, send));
    EXPECT_EQ(1, ((PeriodRequest*)(sent.back().data() + 20))->wWanted);
    m_pFrame->PostMessage(WM_NULL);
    history.Cancel();
    EXPECT_FALSE(history.Wait(0));
    EXPECT_TRUE(history.IsPending());
    history.Clear();
    EXPECT_EQ(0, history.GetSecurityCount());
}
