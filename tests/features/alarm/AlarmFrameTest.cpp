// The page frame's share of the alarms: switching them on and off (with
// the profile and the menu command), showing the list, the request of the
// alarm stocks, answers handed on only while the alarms run, and the list
// window going with the frame.
#include "AlarmTestSupport.h"
#include "controls/ControlsTest.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "datastore/DataPaths.h"
#include "features/alarm/AlarmRes.h"
#include "features/alarm/DlgHQAlarmList.h"
#include "features/alarm/HQAlarmSetSheet.h"
#include "fw/MDIFrameWnd.h"
#include "market/PimMain.h"
#include "pages/AlarmWindowHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/WatchedStockRequests.h"

using namespace alarmtest;

namespace {

// Drives a page frame inside a real MDI main window with registered messages and menu commands,
// then looks at the alarm list window, the profile and the outgoing requests. Code 40 switches the
// alarms on or off, 41 makes the list window, and 43 renews the request for the alarm stocks.
// Requests pass through the g_pfnSubmitRequests hook into s_requests, so tests that count them
// install the hook first. The list window, the alarm state and the popup switch are globals, which
// SetUp and TearDown have to put back.
struct SentRequest
{
    WORD wType;
    int nCount;
    std::string strKeys;
};
std::vector<SentRequest> s_requests;

// Stands in for the sender and takes over the packets: each is copied, freed with delete[] and
// both arrays are emptied. A packet is a PacketHead followed by its data, which the tests read as
// stock keys.
void NoteRequests(BYTE, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray*, int)
{
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        const BYTE* p = (const BYTE*)pPackets->GetAt(i);
        const DWORD dwLength = pLengths->GetAt(i);
        ASSERT_GE(dwLength, (DWORD)sizeof(PacketHead));
        const PacketHead* pHead = (const PacketHead*)p;
        // The string is built with an explicit length because keys are binary and may hold zero
        // bytes.
        s_requests.push_back(SentRequest{pHead->wType, pHead->nCount,
                                         std::string((const char*)p + sizeof(PacketHead), dwLength - sizeof(PacketHead))});
        delete[] p;
    }
    pPackets->RemoveAll();
    pLengths->RemoveAll();
}

void NoSound(LPCSTR) {}

class AlarmFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message numbers are registered at run time, so this has to come before a test sends
        // g_nMsgCompileData.
        RegisterProgramMessages();
        AddAlarmMarkets();
        FreshSettingFolder();
        ::WritePrivateProfileStringA("选项", "预警开关", NULL, GetAppProfilePath());
        InstallAlarmHooks();
        g_pfnPlayAlarmSound = &NoSound;
        // The switch is global and alarm files carry it too. At 0 the list stays hidden unless a
        // test asks for it.
        g_nAlarmPopup = 0;
        s_requests.clear();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        // The qualified name runs the base class's Create, whatever CKqChildFrame itself declares.
        // The page becomes a child of the main window and goes when that is destroyed.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        // The list starts and stops the alarms through the active page frame.
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        // A test may have destroyed the main window itself and set the pointer to NULL, as
        // TheListGoesWithTheFrame does.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        AfxGetApp()->m_pMainWnd = NULL;
        EXPECT_TRUE(PumpThrough());
        // Normally the list has gone with the frame; this covers a test that failed before that,
        // so that the next one starts without a list window.
        DeleteAlarmListWindow();
        SetAlarmState(ALARM_STOPPED);
        g_pfnSubmitRequests = NULL;
        ::WritePrivateProfileStringA("选项", "预警开关", NULL, GetAppProfilePath());
        ::DeleteFileA((FreshSettingFolder() + "HqAlarm.Dat").c_str());
    }
    LRESULT Code(int nCode, LPARAM lParam) { return m_pFrame->SendMessage(g_nMsgCompileData, nCode, lParam); }
    // Code 5 asks the list window for the alarm state. The window must exist, so the tests check
    // List() first.
    static int Running() { return (int)g_pAlarmListWnd->SendMessage(g_nMsgCompileData, 5, 0); }
    // The fallback of -1 keeps a missing entry apart from a stored 0.
    static int ProfileSwitch() { return GetIniInt("选项", "预警开关", -1, GetAppProfilePath()); }
    // Gives NULL both when there is no list window and when the window is of another class, so one
    // check covers the two.
    CDlgHQAlarmList* List() { return dynamic_cast<CDlgHQAlarmList*>(g_pAlarmListWnd); }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(AlarmFrameTest, TheSwitchMakesTheHiddenListRunsOrStopsItAndKeepsTheProfile)
{
    ASSERT_EQ(NULL, g_pAlarmListWnd);
    Code(40, 1);
    ASSERT_NE(nullptr, List());
    EXPECT_FALSE(g_pAlarmListWnd->IsWindowVisible());
    EXPECT_EQ(1, Running());
    EXPECT_EQ(1, ProfileSwitch());
    // Remembers the window to show that switching off stops the alarms but keeps the same list
    // window.
    CWnd* pFirst = g_pAlarmListWnd;
    Code(40, 0);
    EXPECT_EQ(pFirst, g_pAlarmListWnd);
    EXPECT_EQ(ALARM_STOPPED, Running());
    EXPECT_EQ(0, ProfileSwitch());
    // The menu command turns the state over.
    m_pFrame->SendMessage(WM_COMMAND, ID_ALARM_SWITCH, 0);
    EXPECT_EQ(1, Running());
    EXPECT_EQ(1, ProfileSwitch());
    m_pFrame->SendMessage(WM_COMMAND, ID_ALARM_SWITCH, 0);
    EXPECT_EQ(ALARM_STOPPED, Running());
    EXPECT_EQ(0, ProfileSwitch());
}

TEST_F(AlarmFrameTest, TheListShowsWhenAskedOrWithThePopupSwitch)
{
    // With the popup switch at 0, code 41 makes the list window but leaves it hidden; with the
    // switch at 1 the same code shows it.
    Code(41, 0);
    ASSERT_NE(nullptr, List());
    EXPECT_FALSE(g_pAlarmListWnd->IsWindowVisible());
    g_nAlarmPopup = 1;
    Code(41, 0);
    EXPECT_TRUE(g_pAlarmListWnd->IsWindowVisible());
    // Hidden again, and the switch put back, so that the menu command alone can explain the window
    // being visible at the end.
    g_pAlarmListWnd->ShowWindow(SW_HIDE);
    g_nAlarmPopup = 0;
    m_pFrame->SendMessage(WM_COMMAND, ID_ALARM_LIST, 0);
    EXPECT_TRUE(g_pAlarmListWnd->IsWindowVisible());
}

TEST_F(AlarmFrameTest, SwitchingOnRequestsTheAlarmStocksWithTheirKeysTwice)
{
    g_pfnSubmitRequests = &NoteRequests;
    Code(41, 0);
    ASSERT_NE(nullptr, List());
    List()->GetManager().AddStock(Stock("600000"));
    List()->GetManager().AddStock(Stock("600001"));
    // Switching on renews the request (code 43 from the list window).
    Code(40, 1);
    // Requests without stocks may be sent as well; they are left out so that the order of the
    // filled ones can be checked.
    std::vector<SentRequest> filled;
    for (const SentRequest& r : s_requests)
    {
        if (r.nCount > 0)
            filled.push_back(r);
    }
    // One switching on gives two filled requests for the same stocks, type 0x0A03 before type
    // 0x0201.
    ASSERT_EQ(2u, filled.size());
    EXPECT_EQ(0x0A03, filled[0].wType);
    EXPECT_EQ(0x0201, filled[1].wType);
    StockKey keys[2] = {Stock("600000")->m_key, Stock("600001")->m_key};
    for (const SentRequest& r : filled)
    {
        EXPECT_EQ(2, r.nCount);
        // The keys follow the packet head directly, in the order the stocks were added. Just the
        // first two are compared, since more data may come after them.
        EXPECT_EQ(std::string((const char*)keys, sizeof(keys)), r.strKeys.substr(0, sizeof(keys)));
    }
    // Asked again directly, the same pair follows.
    s_requests.clear();
    Code(43, -1);
    int nFilled = 0;
    for (const SentRequest& r : s_requests)
        nFilled += r.nCount > 0 ? 1 : 0;
    EXPECT_EQ(2, nFilled);
    List()->GetManager().RemoveAllStocks();
}

TEST_F(AlarmFrameTest, AnswersReachTheListOnlyWhileTheAlarmsRun)
{
    Code(41, 0);
    ASSERT_NE(nullptr, List());
    CHQAlarmManager& manager = List()->GetManager();
    manager.AddStock(Stock("600000"));
    manager.m_nMask = ALARM_RISE;
    Quote q;
    q.key = Stock("600000")->m_key;
    // The base price is 10000, so 10600 is a rise of 6 % against the default limit of 5 %. It also
    // lies above the default upper break price of 10.5, but one stock in one answer still files
    // one hit.
    q.lNewest = 10600;
    std::string strAnswer = Answer({q});
    CommEventRecord record;
    memset(&record, 0, sizeof(record));
    record.lSize = sizeof(record);
    record.lValue = COMM_DATA_COMPLETE;
    // Received equals total, so the answer counts as complete in one piece. The packet points into
    // strAnswer, which must outlive both calls.
    record.lTotal = record.lReceived = (long)strAnswer.size();
    record.pPacket = (BYTE*)strAnswer.data();
    // Stopped: the frame hands nothing on.
    m_pFrame->DistributeAnswer(record);
    EXPECT_EQ(0, manager.GetHitArray().GetSize());
    Code(40, 1);
    // The same record as before; the alarm state is the one thing that has changed, so the hit is
    // due to that.
    m_pFrame->DistributeAnswer(record);
    EXPECT_EQ(1, manager.GetHitArray().GetSize());
    manager.RemoveAllStocks();
}

TEST_F(AlarmFrameTest, TheListGoesWithTheFrame)
{
    Code(40, 1);
    ASSERT_NE(nullptr, List());
    // Kept aside because the global pointer is cleared with the window, while IsWindow needs the
    // old handle.
    HWND hList = g_pAlarmListWnd->m_hWnd;
    m_pMain->DestroyWindow();
    // Tells TearDown that the main window is already gone.
    m_pMain = NULL;
    EXPECT_EQ(NULL, g_pAlarmListWnd);
    EXPECT_FALSE(::IsWindow(hList));
}

namespace {

// The "Compile Drag Data" messages the page frame receives.
struct DragSeen
{
    WPARAM wCode;
    StockKey key;
};
std::vector<DragSeen> s_drags;
WNDPROC s_pfnFrameProc = NULL;

// Temporary window procedure of the page frame: it notes drag messages and answers 0 without
// passing them on, so the page does not change its security. Other messages go to the procedure
// saved in s_pfnFrameProc.
LRESULT CALLBACK NoteDrags(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == g_nMsgCompileDragData && lParam != 0)
    {
        // Copies the key, because the sender's parameter block need not last longer than the
        // message.
        s_drags.push_back(DragSeen{wParam, ((DragDataParam*)lParam)->key});
        return 0;
    }
    return ::CallWindowProc(s_pfnFrameProc, hWnd, nMsg, wParam, lParam);
}

} // namespace

TEST_F(AlarmFrameTest, AStockAddedInTheSheetIsRequestedRightAfterOk)
{
    g_pfnSubmitRequests = &NoteRequests;
    Code(40, 1);
    ASSERT_NE(nullptr, List());
    List()->GetManager().AddStock(Stock("600000"));
    // Drops the requests from switching on, so that those counted below come from the sheet.
    s_requests.clear();
    ModalScript script;
    // The step is prepared before the command, since the command does not return until the sheet
    // closes. Inside it, the stock is sent to the current page and OK is posted rather than sent,
    // so the step can return before the sheet ends.
    script.Then("预警设置", [&](HWND hSheet) {
        HWND hPage = (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        DragDataParam choice;
        choice.SetCode(&Stock("600001")->m_key);
        ::SendMessage(hPage, g_nMsgCompileDragData, 4096, (LPARAM)&choice);
        ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
    });
    m_pFrame->SendMessage(WM_COMMAND, ID_ALARM_SETTINGS, 0);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(2, List()->GetManager().GetStockCount());
    // The renewed request already names the stock added in the sheet.
    StockKey keys[2] = {Stock("600000")->m_key, Stock("600001")->m_key};
    bool bFound = false;
    for (const SentRequest& r : s_requests)
    {
        // Each later request of this type with two stocks overwrites the result, so the last one
        // decides.
        if (r.wType == 0x0A03 && r.nCount == 2)
            bFound = r.strKeys.substr(0, sizeof(keys)) == std::string((const char*)keys, sizeof(keys));
    }
    EXPECT_TRUE(bFound) << s_requests.size() << " requests";
    List()->GetManager().RemoveAllStocks();
}

TEST_F(AlarmFrameTest, ADoubleClickOnAHitShowsItsSecurityInTheActivePage)
{
    Code(40, 1);
    ASSERT_NE(nullptr, List());
    CHQAlarmManager& manager = List()->GetManager();
    manager.AddStock(Stock("600001"));
    manager.m_nMask = ALARM_RISE;
    Quote q;
    q.key = Stock("600001")->m_key;
    q.lNewest = 21500;
    ASSERT_EQ(1, Feed(manager, Answer({q})));
    List()->ShowWindow(SW_SHOW);
    ASSERT_EQ(1, List()->GetList().GetItemCount());
    s_drags.clear();
    // The frame's procedure is replaced for the two double clicks and put back right after them.
    // Just EXPECT checks stand in between, so a failure cannot skip the restoring.
    s_pfnFrameProc = (WNDPROC)::SetWindowLongPtr(m_pFrame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)&NoteDrags);
    NMITEMACTIVATE item;
    memset(&item, 0, sizeof(item));
    item.hdr.hwndFrom = List()->GetList().m_hWnd;
    item.hdr.idFrom = IDC_ALARM_LIST;
    item.hdr.code = NM_DBLCLK;
    item.iItem = 5;   // past the hits: nothing
    List()->SendMessage(WM_NOTIFY, IDC_ALARM_LIST, (LPARAM)&item);
    EXPECT_TRUE(s_drags.empty());
    item.iItem = 0;
    EXPECT_EQ(0, List()->SendMessage(WM_NOTIFY, IDC_ALARM_LIST, (LPARAM)&item));
    ::SetWindowLongPtr(m_pFrame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnFrameProc);
    ASSERT_EQ(1u, s_drags.size());
    // 4096 is the code that the settings sheet's page also receives with a chosen stock.
    EXPECT_EQ(4096u, s_drags[0].wCode);
    EXPECT_EQ(0, memcmp(&s_drags[0].key, &Stock("600001")->m_key, sizeof(StockKey)));
    List()->ShowWindow(SW_HIDE);
    manager.RemoveAllStocks();
}
