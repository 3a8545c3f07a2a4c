// The server monitor dialog and its chart variant, made for real under the
// display: the history file shown at once or the waiting text, tabs and
// legends clicked, toolbar commands (zoom, statistics through the real
// interval dialog with the save box), a chosen point's status texts, Enter
// and Escape kept in the chart; answers stored byte for byte, an empty and
// an overclaiming answer; the request over the monitor's own link to the
// test quote server; the variant's request through the page frame and its
// owner's pointer cleared when it goes.
#include "controls/ControlsTest.h"
#include "MonitorInput.h"
#include "market/LinkTestSupport.h"
#include "features/dormant/ServerDataDlg.h"
#include "features/dormant/ServerDataDlg2.h"
#include "features/dormant/ServerDataStatDlg.h"
#include "features/dormant/ServerMonitorRes.h"
#include "features/dormant/ServerStatusFile.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/CommDataManager.h"
#include "market/CommSiteConfig.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "pages/KqChildFrame.h"
#include "support/ModalScript.h"
#include "support/PngWriter.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace monitortest;

namespace {

// Sample i is predictable, so a test can name the texts it expects: sample 0 has CPU 10, 100
// connections, 500 used memory, 1000 received and 3000 sent. The CPU value wraps after 50 samples
// and so stays within 10 to 59. Each record is cleared before it is filled, which keeps the unused
// bytes after the text the same from run to run for the byte comparisons.
std::vector<ServerStatusRecord> Samples(int n, long lStart = 1700000000)
{
    std::vector<ServerStatusRecord> records((size_t)n);
    for (int i = 0; i < n; i++)
    {
        ServerStatusRecord& r = records[(size_t)i];
        r = ServerStatusRecord{};
        r.lTime = lStart + 30 * i;
        r.lCpu = 10 + i % 50;
        r.lConnections = 100 + i;
        r.lTotalMemory = 2048;
        r.lUsedMemory = 500 + i;
        r.lReceived = 1000 * (i + 1);
        r.lSent = 3000 * (i + 1);
        strcpy(r.szText1, "main");
    }
    return records;
}

// The history file and the answer's payload are both the plain memory image of the records, one
// after another with no header, so one helper serves for writing, sending and comparing. A record
// takes 178 bytes, so ten records give 1780.
std::string Bytes(const std::vector<ServerStatusRecord>& records)
{
    return std::string((const char*)records.data(), records.size() * sizeof(ServerStatusRecord));
}

void WriteHistory(const std::vector<ServerStatusRecord>& records)
{
    // A failed assertion here leaves this helper but not the calling test, which goes on without a
    // history and fails at its next check.
    ASSERT_TRUE(testsupport::WriteWholeFile((LPCSTR)GetServerHistoryPath(), Bytes(records)));
}

// An answer packet of the server file for a requester: count at 276, the
// bytes from 280.
std::string Answer(HWND hRequester, const std::string& strBytes, long lCount)
{
    // The count is a parameter of its own and is not taken from strBytes, so a test can claim more
    // bytes than the packet carries. The requester is the window handle cut to a long, which the
    // dialog compares with its own to tell its answers from another window's.
    std::string packet(280, '\0');
    PacketHead head = {};
    head.wType = PACKET_SERVER_FILE;
    head.lRequester = (long)(LONG_PTR)hRequester;
    memcpy(&packet[0], &head, sizeof(head));
    memcpy(&packet[276], &lCount, 4);
    return packet + strBytes;
}

// The event and the packet belong to the caller and are lent just for this call. SendMessage
// returns after the window has handled the event, so a test can check the file and the chart on
// the next line without pumping messages. The total and received sizes are equal, as for a
// finished transfer.
LRESULT SendAnswerEvent(CWnd* pWnd, std::string& packet)
{
    CommEventRecord event = {};
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    event.lTotal = event.lReceived = (long)packet.size();
    event.pPacket = (BYTE*)&packet[0];
    return pWnd->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
}

std::string ItemText(CWnd* pDialog, int nID)
{
    CString strText;
    pDialog->GetDlgItemText(nID, strText);
    return (LPCSTR)strText;
}

// The base dialog's first show posts the start of a nested loop: the tests
// drive the window from their own waits.
void DropNestedLoopStart(HWND hWnd)
{
    // The filter has the same message as lower and upper bound, so other messages waiting for the
    // window stay in the queue.
    MSG msg;
    while (::PeekMessageA(&msg, hWnd, g_nMsgOpenDataTip, g_nMsgOpenDataTip, PM_REMOVE))
    {
    }
}

// The monitor with its message boxes recorded.
class TestMonitor : public CServerDataDlg
{
public:
    TestMonitor() : CServerDataDlg(NULL) {}
    std::vector<std::string> m_alerts;
    int m_nConnectedSeen = 0;   // the connected events the dialog has handled

protected:
    // Collecting the text instead of opening a box keeps a test from hanging in a modal loop
    // nobody answers. During the base constructor the base class's own version still runs, so an
    // alert raised there would not land in this list.
    void Alert(LPCSTR lpszText) override { m_alerts.push_back(lpszText); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class handles the message first, so once the counter has risen any request the
        // dialog makes directly in answer to the connected event has already been made.
        // ALocalHistorySendsNoRequest relies on this order. lParam is tested before it is read as
        // an event.
        const LRESULT lResult = CServerDataDlg::WindowProc(message, wParam, lParam);
        if (message == g_nMsgCommData && wParam == 0 && lParam != 0 &&
            ((const CommEventRecord*)lParam)->lEvent == COMM_EVENT_CONNECTED)
            m_nConnectedSeen++;
        return lResult;
    }
};

class MonitorDialog : public ::testing::Test
{
protected:
    // Both files are removed before and after each test. Whether a history exists decides if the
    // monitor starts with its charts or with the waiting text, and a leftover everytimedata.15
    // would end the statistics test's wait too early.
    void SetUp() override
    {
        RegisterProgramMessages();
        ::DeleteFileA(GetServerHistoryPath());
        ::DeleteFileA(FolderFile("everytimedata.15"));
    }
    void TearDown() override
    {
        ::DeleteFileA(GetServerHistoryPath());
        ::DeleteFileA(FolderFile("everytimedata.15"));
    }
    static CString FolderFile(LPCSTR lpszName)
    {
        // Keeps the history's path up to and including its last backslash and puts the other name
        // behind it. Without a backslash ReverseFind gives -1, Left(0) is empty and the bare name
        // is left.
        CString strPath = GetServerHistoryPath();
        return strPath.Left(strPath.ReverseFind('\\') + 1) + lpszName;
    }
    static void Show(CWnd* pDialog)
    {
        DropNestedLoopStart(pDialog->m_hWnd);
        pDialog->SetWindowPos(NULL, 10, 10, 760, 560, SWP_NOZORDER);
        ::ShowWindow(pDialog->m_hWnd, SW_SHOW);
        // The tests click and type with real input, which goes to whatever window is in front, so
        // the dialog has to be visible, in the foreground and painted before a test goes on.
        pDialog->SetForegroundWindow();
        testsupport::RepaintAndWait(pDialog->m_hWnd);
    }
    static ::testing::AssertionResult ClickTab(CPimTabCtrl& tabs, int nTab)
    {
        // The rectangle is fetched inside the callback, so it matches the tab's place at the time
        // of the click. The control answers in its own client coordinates, which are then turned
        // into screen coordinates. Returning false says that there is no point to click yet.
        return testsupport::ClickWhenReady(tabs.m_hWnd, [&](POINT& pt) {
            RECT rc;
            if (!tabs.SendMessage(TCM_GETITEMRECT, nTab, (LPARAM)&rc))
                return false;
            pt = testsupport::Centre(rc);
            ::ClientToScreen(tabs.m_hWnd, &pt);
            return true;
        }, "a tab");
    }
    static ::testing::AssertionResult ClickButton(CToolBar& bar, int nIndex)
    {
        // TB_GETITEMRECT takes a position on the bar, not a command id, so adding or moving a
        // button or separator shifts the numbers the tests pass: 0 statistics, 1 the variant's
        // pointer button, 2 zoom out, 3 zoom in, 4 reload.
        return testsupport::ClickWhenReady(bar.m_hWnd, [&](POINT& pt) {
            RECT rc;
            if (!bar.SendMessage(TB_GETITEMRECT, nIndex, (LPARAM)&rc))
                return false;
            pt = testsupport::Centre(rc);
            ::ClientToScreen(bar.m_hWnd, &pt);
            return true;
        }, "a toolbar button");
    }
    // The swatch colour of a legend (left edge, middle row).
    static DWORD Swatch(CWnd& legend)
    {
        RECT rc;
        legend.GetClientRect(&rc);
        // The pixel comes back as 0xRRGGBB, the reverse of a COLORREF: RGB(100,200,250) is
        // expected as 0x64C8FA, since 100 is 0x64, 200 is 0xC8 and 250 is 0xFA.
        return PixelAt(legend.m_hWnd, 2, rc.bottom / 2);
    }
};

TEST_F(MonitorDialog, ALocalHistoryShowsPage3AtOnceAndTabsSwitchPagesAndLegends)
{
    // The history has to be on disk before the dialog is made, because the constructor already
    // loads it: the checks below run with no message pumped in between.
    WriteHistory(Samples(120));
    std::unique_ptr<TestMonitor> dlg(new TestMonitor);
    ASSERT_NE(nullptr, dlg->m_hWnd);
    EXPECT_FALSE(::IsWindowVisible(dlg->m_hWnd)) << "the owner shows it";
    CServerDataDrawWnd& draw = dlg->GetDrawWnd();
    EXPECT_FALSE(draw.IsMessageMode());
    EXPECT_FALSE(dlg->IsRequestPending());
    EXPECT_EQ(4, draw.GetPageCount());
    EXPECT_EQ(3, draw.GetCurrentPage());
    EXPECT_EQ(CServerDataDrawWnd::STYLE_LINES, draw.GetDrawStyle());
    ASSERT_EQ(4, dlg->GetTabs().GetItemCount());
    // Tab and page numbers differ. The first tab shows page 3, and tab n from 1 to 3 shows page n
    // - 1.
    EXPECT_EQ(0, dlg->GetTabs().GetCurSel());
    EXPECT_EQ(std::string("发送数据量"), (LPCSTR)dlg->GetLegend(0).GetText());
    EXPECT_EQ(std::string("接收数据量"), (LPCSTR)dlg->GetLegend(1).GetText());
    Show(dlg.get());
    EXPECT_EQ(0x64C8FAu, Swatch(dlg->GetLegend(0))) << "RGB(100,200,250)";
    EXPECT_EQ(0xE19664u, Swatch(dlg->GetLegend(1))) << "RGB(225,150,100)";
    testsupport::SaveWindowPicture(dlg->m_hWnd, testsupport::ModuleFolder() + "\\monitor-page3.png");

    struct TabCase
    {
        int nTab;
        int nPage;
        int nStyle;
        const char* pszLegend1;
        DWORD dwSwatch1;
        const char* pszLegend2;   // NULL: hidden
        DWORD dwSwatch2;
    };
    // Tab 0 comes last because it is selected at the start, where a click on it would show no
    // change. Pages with one series use style 2 and hide the second legend; pages with two use
    // style 1, which is STYLE_LINES.
    const TabCase tabs[] = {
        {1, 0, 2, "CPU占有率", 0x64C8FA, NULL, 0},
        {2, 1, 2, "当前连接数量", 0x64C8FA, NULL, 0},
        {3, 2, 1, "使用内存", 0x64C8FA, "总内存", 0x000000},
        {0, 3, 1, "发送数据量", 0x64C8FA, "接收数据量", 0xE19664},
    };
    for (const TabCase& t : tabs)
    {
        ASSERT_TRUE(ClickTab(dlg->GetTabs(), t.nTab));
        // The click arrives as queued input, so the page changes while messages are pumped. Style
        // and legends are read after the page has changed.
        ASSERT_TRUE(::PumpUntil([&] { return draw.GetCurrentPage() == t.nPage; })) << "tab " << t.nTab;
        EXPECT_EQ(t.nStyle, draw.GetDrawStyle()) << "tab " << t.nTab;
        EXPECT_EQ(std::string(t.pszLegend1), (LPCSTR)dlg->GetLegend(0).GetText());
        EXPECT_EQ(t.dwSwatch1, Swatch(dlg->GetLegend(0))) << "tab " << t.nTab;
        EXPECT_EQ(t.pszLegend2 != NULL, ::IsWindowVisible(dlg->GetLegend(1).m_hWnd) != FALSE) << "tab " << t.nTab;
        if (t.pszLegend2 != NULL)
        {
            EXPECT_EQ(std::string(t.pszLegend2), (LPCSTR)dlg->GetLegend(1).GetText());
            EXPECT_EQ(t.dwSwatch2, Swatch(dlg->GetLegend(1))) << "tab " << t.nTab;
        }
        if (t.nTab == 1)
            testsupport::SaveWindowPicture(dlg->m_hWnd, testsupport::ModuleFolder() + "\\monitor-cpu.png");
    }
}

TEST_F(MonitorDialog, AChosenPointFillsTheStatusArea)
{
    WriteHistory(Samples(60));
    std::unique_ptr<TestMonitor> dlg(new TestMonitor);
    Show(dlg.get());
    CServerDataDrawWnd& draw = dlg->GetDrawWnd();
    const RECT rcPlot = draw.GetPlotRect();
    ASSERT_TRUE(testsupport::ClickWhenReady(draw.m_hWnd, [&](POINT& pt) {
        // The plot's left edge is sample 0, whose values give the texts below. 1000 bytes stay
        // below 1024 and get no unit, while 3000 / 1024 = 2.93 is shown in K. The interval of 30
        // seconds is under a minute and appears as a plain number.
        pt = POINT{rcPlot.left, (rcPlot.top + rcPlot.bottom) / 2};   // the first point
        ::ClientToScreen(draw.m_hWnd, &pt);
        return true;
    }, "the chart"));
    // The CPU text serves as the sign that the point's report has arrived, and the other fields
    // are read straight after it. It is matched as a prefix, so more text may follow the
    // percentage.
    ASSERT_TRUE(::PumpUntil([&] { return ItemText(dlg.get(), IDC_SDM_CPU).find("CPU占有率:10%") == 0; }));
    EXPECT_EQ(std::string("当前连接数:100"), ItemText(dlg.get(), IDC_SDM_CONNECTIONS));
    EXPECT_EQ(std::string("总内存:2048M"), ItemText(dlg.get(), IDC_SDM_TOTAL_MEMORY));
    EXPECT_EQ(std::string("使用内存:500M"), ItemText(dlg.get(), IDC_SDM_USED_MEMORY));
    EXPECT_EQ(std::string("接收数据量:1000.00 [30]"), ItemText(dlg.get(), IDC_SDM_RECEIVED));
    EXPECT_EQ(std::string("发送数据量:2.93K [30]"), ItemText(dlg.get(), IDC_SDM_SENT));
    EXPECT_NE(std::string::npos, ItemText(dlg.get(), IDC_SDM_STATE).find(" 状态"));

    // Enter and Escape in the chart do not close the dialog.
    SendKeys({VK_RETURN, VK_ESCAPE});
    // Both waits are needed before the check: the keys must have been taken from the input queue,
    // and any close they might have posted must have had its turn.
    ASSERT_TRUE(::PumpUntil([] { return testsupport::InputTaken(); }));
    EXPECT_TRUE(PumpThrough());
    EXPECT_TRUE(::IsWindowVisible(dlg->m_hWnd));

    // A point that covers 3661 seconds.
    long values[7] = {50, 7, 4096, 1024, 2048, 1048577, 3661};
    // The seven values are CPU, connections, total memory, used memory, received, sent and
    // seconds. 3661 seconds are 1 hour, 1 minute and 1 second, written here without leading zeros.
    // 2048 bytes make 2.00K, and 1048577, one more than 1024 x 1024, makes 1.00M. The array may be
    // a local because the message is sent, not posted.
    dlg->SendMessage(WM_SERVER_DATA_POINT, (WPARAM)values, 0);
    EXPECT_EQ(std::string("接收数据量:2.00K [1:1:1]"), ItemText(dlg.get(), IDC_SDM_RECEIVED));
    EXPECT_EQ(std::string("发送数据量:1.00M [1:1:1]"), ItemText(dlg.get(), IDC_SDM_SENT));
}

TEST_F(MonitorDialog, ToolbarZoomsAndStatisticsFoldThroughTheIntervalDialog)
{
    const std::vector<ServerStatusRecord> records = Samples(300);   // 150 minutes
    WriteHistory(records);
    std::unique_ptr<TestMonitor> dlg(new TestMonitor);
    Show(dlg.get());
    CServerDataDrawWnd& draw = dlg->GetDrawWnd();
    ASSERT_TRUE(ClickButton(dlg->GetToolBar(), 3));
    ASSERT_TRUE(::PumpUntil([&] { return draw.GetZoom() == 2; })) << "zoom in";
    ASSERT_TRUE(ClickButton(dlg->GetToolBar(), 3));
    ASSERT_TRUE(::PumpUntil([&] { return draw.GetZoom() == 4; }));
    ASSERT_TRUE(ClickButton(dlg->GetToolBar(), 2));
    ASSERT_TRUE(::PumpUntil([&] { return draw.GetZoom() == 2; })) << "zoom out";

    // Tab 3 (memory), then statistics of 15 minutes with the save box: the
    // tab, page and style stay.
    ASSERT_TRUE(ClickTab(dlg->GetTabs(), 3));
    ASSERT_TRUE(::PumpUntil([&] { return draw.GetCurrentPage() == 2; }));
    ModalScript script;
    // The script must be in place before the toolbar click, since the interval dialog runs its own
    // modal loop. CB_SETCURSEL does not notify the parent, so the script sends CBN_SELCHANGE
    // itself, as a user's choice would. Entry 3 stands for 15 minutes.
    script.Then("后台数据统计显示", [](HWND hDialog) {
        HWND hCombo = ::GetDlgItem(hDialog, IDC_SDS_INTERVAL);
        ::SendMessageA(hCombo, CB_SETCURSEL, 3, 0);
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_SDS_INTERVAL, CBN_SELCHANGE), (LPARAM)hCombo);
        ::SendMessageA(::GetDlgItem(hDialog, IDC_SDS_SAVE), BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(hDialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(ClickButton(dlg->GetToolBar(), 0));
    ASSERT_TRUE(::PumpUntil([&] { return script.Done() && testsupport::PathExists((LPCSTR)FolderFile("everytimedata.15")); }));
    std::vector<ServerStatusRecord> folded;
    // The expected bytes come from the same folding function, so this checks that the dialog
    // folded the whole history and saved the result, not the folding arithmetic. 15 minutes hold
    // 30 samples of 30 seconds, so 300 samples make ten groups, and the last one, still open, is
    // left out.
    FoldServerStatusRecords(records, folded, 15);
    ASSERT_EQ(9u, folded.size()) << "ten groups of 30 samples, the last one open";
    EXPECT_EQ(Bytes(folded), testsupport::ReadWholeFile((LPCSTR)FolderFile("everytimedata.15")));
    // The page pointer is fetched anew and tested for NULL on each try, because the statistics
    // replace the chart's pages. Nine positions show that the folded data has taken the place of
    // the 300 samples.
    ASSERT_TRUE(::PumpUntil([&] { return draw.GetPage(0) != NULL && draw.GetPage(0)->GetPositions().size() == 9; }));
    EXPECT_EQ(2, draw.GetCurrentPage());
    EXPECT_EQ(CServerDataDrawWnd::STYLE_LINES, draw.GetDrawStyle());
    EXPECT_EQ(3, dlg->GetTabs().GetCurSel());

    // No statistics (0 minutes) changes nothing; 关闭 neither.
    dlg->RunStatistics(0, TRUE);
    EXPECT_EQ(9u, draw.GetPage(0)->GetPositions().size());
}

TEST_F(MonitorDialog, IntervalDialogEntries)
{
    struct Case
    {
        int nSel;              // -1: type the text
        const char* pszText;
        int nButton;
        int nMinutes;
    };
    // A typed number counts as hours: 1.5 gives 90 minutes. Entry 5 gives 0, the value that
    // RunStatistics treats as no statistics. The last case chooses an entry and then cancels, so
    // the minutes must keep their starting value.
    const Case cases[] = {
        {1, NULL, IDOK, 1}, {4, NULL, IDOK, 30}, {5, NULL, IDOK, 0}, {-1, "1.5", IDOK, 90}, {2, NULL, IDCANCEL, -7},
    };
    for (const Case& c : cases)
    {
        CServerDataStatDlg dialog;
        // -7 is a value no entry produces, so finding it afterwards proves that Cancel wrote
        // nothing.
        dialog.m_nMinutes = -7;
        ModalScript script;
        script.Then("后台数据统计显示", [&](HWND hDialog) {
            HWND hCombo = ::GetDlgItem(hDialog, IDC_SDS_INTERVAL);
            if (c.nSel >= 0)
            {
                ::SendMessageA(hCombo, CB_SETCURSEL, c.nSel, 0);
                ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_SDS_INTERVAL, CBN_SELCHANGE), (LPARAM)hCombo);
            }
            else
                ::SetWindowTextA(hCombo, c.pszText);
            ::SendMessageA(::GetDlgItem(hDialog, c.nButton), BM_CLICK, 0, 0);
        });
        const INT_PTR nResult = dialog.DoModal();
        EXPECT_EQ(c.nButton, (int)nResult) << c.nSel;
        EXPECT_EQ(c.nMinutes, dialog.m_nMinutes) << "entry " << c.nSel;
    }
}

// Each answer builds on the state the one before left behind, so the order of the steps matters.
// The later answers arrive with no request pending and are still taken: the match is made on the
// requester, not on the pending flag.
TEST_F(MonitorDialog, AnswersAreStoredByteForByteAndBadOnesShowTheirText)
{
    std::unique_ptr<TestMonitor> dlg(new TestMonitor);
    CServerDataDrawWnd& draw = dlg->GetDrawWnd();
    EXPECT_TRUE(draw.IsMessageMode());
    EXPECT_EQ(std::string("正向服务器下载当前运行状态信息,请稍候"), (LPCSTR)draw.GetMessageText());
    EXPECT_TRUE(dlg->IsRequestPending());

    // Another window's answer is not this one's.
    std::string other = Answer((HWND)(LONG_PTR)0x4321, Bytes(Samples(3)), 3 * 178);
    // The packet is valid in all but its requester, with a count of 3 x 178 bytes, so the missing
    // file can be put down to the handle alone.
    SendAnswerEvent(dlg.get(), other);
    EXPECT_FALSE(testsupport::PathExists((LPCSTR)GetServerHistoryPath()));

    std::string empty = Answer(dlg->m_hWnd, "", 0);
    SendAnswerEvent(dlg.get(), empty);
    EXPECT_EQ(std::string("服务器无监控数据"), (LPCSTR)draw.GetMessageText());

    const std::string bytes = Bytes(Samples(50));
    std::string whole = Answer(dlg->m_hWnd, bytes, (long)bytes.size());
    SendAnswerEvent(dlg.get(), whole);
    EXPECT_EQ(bytes, testsupport::ReadWholeFile((LPCSTR)GetServerHistoryPath()));
    EXPECT_FALSE(draw.IsMessageMode());
    EXPECT_FALSE(dlg->IsRequestPending());
    EXPECT_EQ(3, draw.GetCurrentPage());
    EXPECT_EQ(0, dlg->GetTabs().GetCurSel());

    // Claiming 1000 bytes more than it carries: what came is stored, whole
    // records are shown.
    const std::string partial = Bytes(Samples(10)) + std::string(100, '\x01');
    // The packet carries 1780 + 100 = 1880 bytes and claims 2880. The file receives all 1880,
    // while the chart shows 1880 / 178 = 10 whole records and leaves out the remaining 100 bytes.
    std::string over = Answer(dlg->m_hWnd, partial, (long)partial.size() + 1000);
    SendAnswerEvent(dlg.get(), over);
    EXPECT_EQ(partial, testsupport::ReadWholeFile((LPCSTR)GetServerHistoryPath()));
    EXPECT_EQ(10u, draw.GetPage(0)->GetPositions().size());

    // When the history cannot be made (a folder stands in its place) the
    // chart says so.
    ::DeleteFileA(GetServerHistoryPath());
    // A folder of the same name makes creating the file fail. It is removed right after the answer
    // because DeleteFileA in TearDown does not delete folders, and one left behind would block the
    // history of later tests.
    ASSERT_TRUE(::CreateDirectoryA(GetServerHistoryPath(), NULL));
    std::string blocked = Answer(dlg->m_hWnd, bytes, (long)bytes.size());
    SendAnswerEvent(dlg.get(), blocked);
    ::RemoveDirectoryA(GetServerHistoryPath());
    EXPECT_EQ(std::string("本地操作失败"), (LPCSTR)draw.GetMessageText());
    EXPECT_TRUE(draw.IsMessageMode());

    // A short packet and an event that is not complete are ignored.
    std::string shortPacket = Answer(dlg->m_hWnd, "", 10).substr(0, 100);
    // 100 bytes end well before the count at 276, so there is no length to read. The pages of the
    // earlier ten records are still there, although the failed answer switched the chart to
    // message mode.
    SendAnswerEvent(dlg.get(), shortPacket);
    EXPECT_EQ(10u, draw.GetPage(0)->GetPositions().size());
    // wParam is 1 and there is no event behind lParam, so the handler has to return 0 without
    // reading one.
    EXPECT_EQ(0, dlg->SendMessage(g_nMsgCommData, 1, 0));
}

// --- over the monitor's own link to the test quote server ------------------

class MonitorServer : public MonitorDialog
{
protected:
    // The server must be running and the site chosen before a test makes its dialog, because the
    // dialog connects by itself. The account given to the server has to match the one in the
    // settings, or the login and the connected event that follows would not come.
    void SetUp() override
    {
        MonitorDialog::SetUp();
        std::string strError;
        m_bServer = m_server.Start(strError);
        ASSERT_TRUE(m_bServer) << strError;
        m_server.Command("USER tester secret");
        m_settings.AddServer("行情P", m_server.OpenSite("main"), "tester", "secret");
        m_settings.SetSite("行情P");
    }
    // Members are destroyed in reverse order, so the settings go before the server whose site they
    // name.
    linktest::QuoteServer m_server;
    linktest::LinkSettings m_settings;
    bool m_bServer = false;
};

TEST_F(MonitorServer, WithoutAHistoryEachConnectSendsOneRequestAndTheAnswerIsShown)
{
    // The server has nothing yet: the waiting request stays pending.
    m_server.Command("MONITOR empty");
    std::unique_ptr<TestMonitor> dlg(new TestMonitor);
    EXPECT_EQ(std::string("正向服务器下载当前运行状态信息,请稍候"), (LPCSTR)dlg->GetDrawWnd().GetMessageText());
    Show(dlg.get());
    ASSERT_TRUE(::PumpUntil([&] {
        return dlg->GetDrawWnd().GetMessageText() == CString("服务器无监控数据");
    })) << "the empty answer";
    EXPECT_EQ(1, m_server.CountLog("monitor")) << "one request for the connect";
    const std::string strLast = m_server.Command("MONITORLAST");
    EXPECT_EQ(0u, strLast.find("MONITORLAST 1 0404")) << strLast;
    // The reply lists the request in hex, two digits for each byte, so 292 bytes add 584
    // characters to the prefix. It starts with 0404, the packet type in the first two bytes.
    EXPECT_EQ(std::string("MONITORLAST 1 ").size() + 2 * 292, strLast.size()) << "a 292-byte request";
    // An empty answer does not settle the request. That is why the next connected event asks
    // again, while after the day's data it does not.
    EXPECT_TRUE(dlg->IsRequestPending());

    // Another connected event while it is pending asks again; this time
    // the server has its day.
    m_server.Command("MONITOR day");
    CommEventRecord connected = {};
    connected.lSize = sizeof(connected);
    connected.lEvent = COMM_EVENT_CONNECTED;
    // The event is handed straight to the dialog and the link itself stays up, so the second
    // request is caused by this message and not by a new login.
    dlg->SendMessage(g_nMsgCommData, 0, (LPARAM)&connected);
    ASSERT_TRUE(::PumpUntil([&] { return !dlg->GetDrawWnd().IsMessageMode(); })) << "the day shown";
    EXPECT_EQ(2, m_server.CountLog("monitor"));
    EXPECT_FALSE(dlg->IsRequestPending());
    const std::string bytes = testsupport::ReadWholeFile((LPCSTR)GetServerHistoryPath());
    EXPECT_EQ(2880u * 178, bytes.size());
    EXPECT_EQ(2880u, dlg->GetDrawWnd().GetPage(0)->GetPositions().size());
    EXPECT_EQ(3, dlg->GetDrawWnd().GetCurrentPage());
    EXPECT_EQ(CServerDataDrawWnd::STYLE_LINES, dlg->GetDrawWnd().GetDrawStyle());
    testsupport::SaveWindowPicture(dlg->m_hWnd, testsupport::ModuleFolder() + "\\monitor-server.png");

    // Connected again with nothing pending: no request. The reload button
    // asks all the same: its answer comes after any request sent before
    // it on the link, so the count of three below shows that none went.
    dlg->SendMessage(g_nMsgCommData, 0, (LPARAM)&connected);
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(2, m_server.CountLog("monitor"));
    m_server.Command("MONITOR overclaim");
    ASSERT_TRUE(ClickButton(dlg->GetToolBar(), 4));
    // The drop from 2880 positions to 10 marks the reload's arrival. The server claims more than
    // it sends, and the file then holds the 10 x 178 = 1780 bytes that came.
    ASSERT_TRUE(::PumpUntil([&] { return dlg->GetDrawWnd().GetPage(0)->GetPositions().size() == 10; }))
        << "the ten samples that came";
    EXPECT_EQ(3, m_server.CountLog("monitor"));
    EXPECT_EQ(1780u, testsupport::ReadWholeFile((LPCSTR)GetServerHistoryPath()).size());
    EXPECT_TRUE(dlg->m_alerts.empty());
}

TEST_F(MonitorServer, ALocalHistorySendsNoRequest)
{
    WriteHistory(Samples(20));
    std::unique_ptr<TestMonitor> dlg(new TestMonitor);
    Show(dlg.get());
    // A login the server has accepted is not enough for the check below, since the dialog may not
    // have handled its connected event yet; the second wait covers that.
    ASSERT_TRUE(::PumpUntil([&] {
        return dlg->GetConnections().GetConnection(SERVER_KIND_QUOTE) != NULL && m_server.CountLog("login-ok") >= 1;
    }));
    // The dialog asks, if at all, as it takes the link's connected event.
    ASSERT_TRUE(::PumpUntil([&] { return dlg->m_nConnectedSeen >= 1; })) << "the connected event";
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(0, m_server.CountLog("monitor"));
    EXPECT_TRUE(dlg->GetToolBar().m_hWnd != NULL);
    // The reload button asks: its answer comes after any request sent before
    // it on the link, so a count of one then shows that the connect sent none.
    m_server.Command("MONITOR overclaim");
    ASSERT_TRUE(ClickButton(dlg->GetToolBar(), 4));
    ASSERT_TRUE(::PumpUntil([&] { return dlg->GetDrawWnd().GetPage(0)->GetPositions().size() == 10; }))
        << "the ten samples that came";
    EXPECT_EQ(1, m_server.CountLog("monitor"));
}

// --- the chart variant -------------------------------------------------------

class SendingFrame : public CKqChildFrame
{
public:
    std::vector<std::string> m_sent;
    std::vector<int> m_kinds;
    int SendPacket(const void* pPacket, int nLength, int nFlags, int nServerKind) override
    {
        // The packet is copied because the caller's buffer need not outlive the call. Nothing goes
        // out on a link.
        m_sent.push_back(std::string((const char*)pPacket, nLength));
        // Flags and kind share one number, so comparing it with the plain server kind also proves
        // that the flags were 0; flags of 1 would add 100.
        m_kinds.push_back(nFlags * 100 + nServerKind);
        return 1;
    }
};

class MonitorVariant : public MonitorDialog
{
protected:
    // The variant is made without a parent, and its request still has to reach the recording
    // frame. So the main window is made known to the application and the page is activated before
    // a test makes the variant. Both frames are created with new and delete themselves when their
    // windows are destroyed, as MFC frames do.
    void SetUp() override
    {
        MonitorDialog::SetUp();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        m_pFrame = new SendingFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        AfxGetApp()->m_pMainWnd = m_pMain;
        m_pMain->MDIActivate(m_pFrame);
    }
    void TearDown() override
    {
        // The variant clears this pointer when it goes, so a test that closed it leaves NULL here
        // and it is not destroyed twice.
        if (m_pVariant != NULL)
            m_pVariant->DestroyWindow();
        // MFC posts a quit message when the application's main window is destroyed. Clearing the
        // pointer first keeps that message out of the queue, where it would end the message loops
        // of later tests.
        AfxGetApp()->m_pMainWnd = NULL;
        if (m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        MonitorDialog::TearDown();
    }
    CMDIFrameWnd* m_pMain = NULL;
    SendingFrame* m_pFrame = NULL;
    CServerDataDlg2* m_pVariant = NULL;
};

TEST_F(MonitorVariant, SendsOneRequestEvenWithAHistoryTakesItsAnswerAndClearsTheOwnersPointer)
{
    WriteHistory(Samples(40));
    // The variant gets the address of the fixture's pointer so that it can clear it later. The
    // request is sent while the constructor runs, so it is already recorded when new returns; the
    // base monitor with a history sends none.
    m_pVariant = new CServerDataDlg2(NULL, &m_pVariant);
    ASSERT_NE(nullptr, m_pVariant->m_hWnd);
    ASSERT_EQ(1u, m_pFrame->m_sent.size());
    const std::string& request = m_pFrame->m_sent[0];
    ASSERT_EQ(292u, request.size());
    PacketHead head;
    memcpy(&head, request.data(), sizeof(head));
    EXPECT_EQ(0x0404, head.wType);
    // The handle in the request is what the server's answer carries back, and Answer puts it in
    // the same field.
    EXPECT_EQ((long)(LONG_PTR)m_pVariant->m_hWnd, head.lRequester);
    // The requested name starts at byte 40 and is read up to its terminating zero.
    EXPECT_EQ(std::string("EveryReport"), std::string(request.data() + 40));
    EXPECT_EQ(GetMainServerKind(), m_pFrame->m_kinds[0]) << "flags 0, the main server kind";
    CMultiDrawLineWnd& chart = m_pVariant->GetChart();
    EXPECT_FALSE(chart.IsMessageMode());
    EXPECT_EQ(3, chart.GetCurrentPage());
    EXPECT_EQ(4, chart.GetPageCount());
    Show(m_pVariant);
    testsupport::SaveWindowPicture(m_pVariant->m_hWnd, testsupport::ModuleFolder() + "\\variant-page3.png");

    // Its answer replaces the charts; another window's is not its own.
    const std::string bytes = Bytes(Samples(25));
    // The same 25 records go first to a strange handle and then to the variant's own, so the
    // requester alone decides whether the count stays at 40 or becomes 25.
    std::string other = Answer((HWND)(LONG_PTR)0x4321, bytes, (long)bytes.size());
    SendAnswerEvent(m_pVariant, other);
    EXPECT_EQ(40, chart.GetPointCount());
    std::string answer = Answer(m_pVariant->m_hWnd, bytes, (long)bytes.size());
    SendAnswerEvent(m_pVariant, answer);
    EXPECT_EQ(25, chart.GetPointCount());
    EXPECT_EQ(bytes, testsupport::ReadWholeFile((LPCSTR)GetServerHistoryPath()));

    // The pointer button toggles fit mode; twice returns to it.
    ASSERT_TRUE(ClickButton(m_pVariant->GetToolBar(), 1));
    ASSERT_TRUE(::PumpUntil([&] { return !chart.GetFitMode(); }));
    ASSERT_TRUE(ClickButton(m_pVariant->GetToolBar(), 1));
    ASSERT_TRUE(::PumpUntil([&] { return chart.GetFitMode() != FALSE; }));

    // The message is sent, so the window is gone and the pointer cleared when the call returns.
    // TearDown then has no variant left to destroy.
    m_pVariant->SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, m_pVariant) << "the owner's pointer cleared";
}

TEST_F(MonitorVariant, WithoutAHistoryItWaitsAndAnEmptyAnswerShowsItsText)
{
    m_pVariant = new CServerDataDlg2(NULL, &m_pVariant);
    EXPECT_EQ(1u, m_pFrame->m_sent.size());
    EXPECT_TRUE(m_pVariant->IsRequestPending());
    EXPECT_EQ(std::string("正向服务器下载当前运行状态信息,请稍候"), (LPCSTR)m_pVariant->GetChart().GetMessageText());
    std::string empty = Answer(m_pVariant->m_hWnd, "", 0);
    SendAnswerEvent(m_pVariant, empty);
    EXPECT_EQ(std::string("服务器无监控数据"), (LPCSTR)m_pVariant->GetChart().GetMessageText());
    // A point covering 3661 seconds in the variant's own form.
    long values[7] = {50, 7, 4096, 1024, 2048, 100, 3661};
    // The same 3661 seconds as in the base monitor's test, but the variant pads each part to two
    // digits: 01:01:01 instead of 1:1:1.
    m_pVariant->SendMessage(WM_SERVER_DATA_POINT, (WPARAM)values, 0);
    EXPECT_EQ(std::string("接收数据量:2.00K [01:01:01]"), ItemText(m_pVariant, IDC_SDM_RECEIVED));
}

} // namespace
