// The history-recall window on real windows: a recall (view command 40003)
// opens one top-level window titled with the day and its weekday, the day's
// trend on the left and the security's panel 200 pixels wide on the right;
// 前一日 and 后一日 move by calendar days; the close box hides the window and
// the next recall shows the same window, views and place; answers that come
// while it is hidden reach none of its views; its place outlives it in the
// application profile; the K-line page's Enter on a past day recalls that day.
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/history/HisFrameWnd.h"
#include "chart/history/HisMainWnd.h"
#include "chart/history/HistoryRecall.h"
#include "chart/history/HistoryRecallRes.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/KLineDataHolder.h"
#include "chart/kline/KLineTestSupport.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/trend/CutStockTrend.h"
#include "chart/trend/TrendTestSupport.h"
#include "chart/views/TabRight.h"
#include "chart/views/ViewQuote.h"
#include "chart/views/ViewRight.h"
#include "fw/SplitterWnd.h"
#include "grid/detail/DlgHisBuySellSetDateRes.h"
#include <commctrl.h>
#include "fw/WinApp.h"
#include "market/PacketHead.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <memory>
#include <string>
#include <vector>

using charttest::CaptureComposite;
using charttest::SentComposites;
using charttest::SentParts;

namespace {

// The capture holds colours with the top byte masked off. White is not unique to the price line,
// so the checks on it need a count taken before the line is drawn.
const DWORD TREND_PRICE = 0xFFFFFF;
const DWORD TREND_AVERAGE = 0xFFFF54;

// A text longer than 255 characters is cut to fit the buffer. A window without text, or a failed
// call, gives an empty string because the buffer starts out empty.
CString TextOf(HWND hWnd)
{
    char sz[256] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

// Repaints the window before the capture, so the count reflects its present state and not an older
// picture. Only exact matches of the low 24 bits count; blended edge pixels do not.
int CountColour(HWND hWnd, DWORD dwColour)
{
    testsupport::RepaintAndWait(hWnd);
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(hWnd, false, nWidth, nHeight);
    int n = 0;
    for (DWORD dw : pixels)
        n += (dw & 0xFFFFFF) == dwColour ? 1 : 0;
    return n;
}

// A day of 241 minutes around the previous close, with volume every minute.
std::vector<trendtest::Minute> Day(long lPrevClose)
{
    std::vector<trendtest::Minute> minutes;
    DWORD dwVolume = 0;
    // The fixed seed makes every call with the same close return the same day, so pixel counts and
    // point counts repeat from run to run.
    unsigned x = 4321u;
    long lPrice = lPrevClose;
    for (int i = 0; i < 241; ++i)
    {
        // A linear congruential step that relies on unsigned wrap-around. From 4321 it gives
        // 875687430; its bits from 10 up, modulo 41, are 26, so the first price moves by +6, from
        // 10000 to 10006.
        x = x * 1103515245u + 12345u;
        // The remainder is 0 to 40, so a minute moves the price by -20 to +20.
        lPrice += (long)((x >> 10) % 41) - 20;
        // The volume is a running total, not the minute's own: it grows by 500 to 899 each minute.
        // The first step adds 500 + 35, so minute 0 carries 535.
        dwVolume += 500 + (x >> 20) % 400;
        minutes.push_back({lPrice, dwVolume});
    }
    return minutes;
}

// Wraps the packet as one answer that has arrived whole. The record only points into the string,
// so the string must outlive the record and must not be resized while the record is in use; hence
// the non-const reference.
CommEventRecord EventOf(std::string& strPacket)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lEvent = COMM_EVENT_DATA;
    event.lValue = COMM_DATA_COMPLETE;
    // Received equals total, so no further piece of the answer is to be expected.
    event.lTotal = event.lReceived = (long)strPacket.size();
    event.pPacket = (BYTE*)&strPacket[0];
    return event;
}

// The date (offset 28) of each 0x0304 request sent.
std::vector<long> RequestedDays()
{
    std::vector<long> days;
    // The date takes four bytes from offset 28, so a part needs at least 32 bytes to be read.
    // Shorter parts are passed over. The order of sending is kept, and repeats stay in the list,
    // so comparing with a one-element vector also rules out a second request.
    for (const std::string& part : SentParts(0x0304))
        if (part.size() >= 32)
            days.push_back(*(const long*)&part[28]);
    return days;
}

// Puts real mouse input into the system's queue at a screen point. It lands on whatever window
// lies under the cursor, so the caller brings its window to the front first and pumps messages
// afterwards until the effect shows.
void Click(POINT point)
{
    ::SetCursorPos(point.x, point.y);
    // Zeroed, so the button events carry no movement of their own and act where the cursor has
    // just been placed.
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

// A point of the window's close box, as the window's own hit test says.
bool CloseBoxPoint(HWND hWnd, POINT& point)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    // Scans rows downward and each row from the right edge inward, in screen coordinates. For a
    // window from x 40 to 680 with its top at 30, that is rows 32 to 69 and x from 677 down to
    // 601. The first hit is thus near the box's upper right corner.
    for (int y = rc.top + 2; y < rc.top + 40; ++y)
        for (int x = rc.right - 3; x > rc.right - 80; --x)
            if (::SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
            {
                // Steps three pixels into the box, away from its edge, and then asks the hit test
                // again, since a very small box could end before that.
                point.x = x - 3;
                point.y = y + 3;
                return ::SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTCLOSE;
            }
    // No point in the strip answers as a close box; the point is left unset.
    return false;
}

// The keys and characters the main window's page view receives.
std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> s_viewKeys;
WNDPROC s_pfnViewProc = NULL;
// Stands in for the view's window procedure. Keys and characters are recorded and swallowed, so
// the chart never acts on them and cannot recall another day during the test; the rest goes on to
// the saved procedure.
LRESULT CALLBACK RecordViewKeys(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_KEYDOWN || nMsg == WM_CHAR)
    {
        s_viewKeys.push_back({nMsg, {wParam, lParam}});
        return 0;
    }
    return ::CallWindowProcA(s_pfnViewProc, hWnd, nMsg, wParam, lParam);
}

// The date dialog's answer, given from a timer while the dialog runs: the
// day to pick (0: cancel) and whether the dialog was seen.
SYSTEMTIME s_pick;
bool s_bCancel = false;
// Tells a dialog that has closed from one that has not opened yet: in both cases DateDialog gives
// NULL.
bool s_bDialogSeen = false;

// Finds the dialog by the standard dialog class and its title. A dialog that exists but is not yet
// shown counts as absent, so the timer does not answer it too early.
HWND DateDialog()
{
    HWND hDialog = ::FindWindowA("#32770", "选择日期");
    return hDialog != NULL && ::IsWindowVisible(hDialog) ? hDialog : NULL;
}

// Runs from the dialog's own modal message loop, which dispatches the timer while the posted
// command is still being handled. Until the dialog is visible it returns and waits for the next
// tick. Once it is, the timer is killed before the answer, so no later tick can answer a second
// time. On cancel the date control is left untouched.
void CALLBACK AnswerDateDialog(HWND, UINT, UINT_PTR nId, DWORD)
{
    HWND hDialog = DateDialog();
    if (hDialog == NULL)
        return;
    ::KillTimer(NULL, nId);
    s_bDialogSeen = true;
    if (!s_bCancel)
        ::SendMessageA(::GetDlgItem(hDialog, IDC_HIS_BUYSELL_DATE), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&s_pick);
    ::SendMessageA(::GetDlgItem(hDialog, s_bCancel ? IDCANCEL : IDOK), BM_CLICK, 0, 0);
}

// Builds the surroundings a recall needs: an application with its own profile, a main window, one
// page frame in it, a known security and a request sender that records instead of sending. Tests
// then recall a day, let the waiting requests go out, and feed the answer back through the page
// frame.
class HistoryRecall : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A function-local static, so the default items are set up once per process, however many
        // tests use the fixture.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        trendtest::AddMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        // The profile name is replaced by a file in the test's own folder, so kept window places
        // neither come from nor reach another profile. The new name comes from _strdup to match
        // the free used on the old one.
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        // The recall window takes the application's main window as its owner and is centred over
        // it, so this must be set before the first recall.
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        // The qualified call picks the base class's Create, whatever the page frame class declares
        // under that name.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        LastCreatedPageFrame = m_pFrame;
        m_pStock = trendtest::Stock(0x1101, "600000");
        ASSERT_NE(nullptr, m_pStock);
        // Emptied before the recording sender is put in place, so a test sees only requests of its
        // own.
        SentComposites().clear();
        g_pfnSendRequest = &CaptureComposite;
    }
    void TearDown() override
    {
        // Goes first, while the application and the main window still exist: destroying the recall
        // window writes its place to the application's profile.
        DestroyHistoryRecallWindow();
        g_pfnSendRequest = NULL;
        LastCreatedPageFrame = NULL;
        // The handle is NULL when SetUp stopped at a failed Create; googletest runs TearDown even
        // then.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }

    // Recalls a single day: no day count is given, which leaves the frame's count at 0 and makes
    // the window step the day itself. The tests expect 1 when the window is shown.
    int Recall(long lDate)
    {
        ViewCommandParam param;
        param.lCommand = VIEW_COMMAND_HISTORY_RECALL;
        param.lDate = lDate;
        param.pStock = m_pStock;
        return ShowHistoryRecall(&param);
    }
    // Passes false so that asking does not create the window. NULL means no window yet, no quote
    // view, or a current page of another class. A hidden window still yields its page. Call it
    // again after a recall instead of assuming the page stayed the same.
    CCutStockTrend* TrendPage()
    {
        CHisFrameWnd* pFrame = GetHistoryRecallFrame(false);
        CViewQuote* pQuote = pFrame != NULL ? pFrame->GetQuoteView() : NULL;
        return pQuote != NULL ? dynamic_cast<CCutStockTrend*>(pQuote->GetCurrentPage()) : NULL;
    }
    // Waits until the request cycle has gone out.
    void SendRequests()
    {
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the recall's requests sent"));
    }
    // The day's answer to the trend page, handed to the page frame's fan-out.
    void AnswerDay(long lDate)
    {
        // A failed assertion leaves only this helper, not the test that called it.
        CCutStockTrend* pPage = TrendPage();
        ASSERT_NE(nullptr, pPage);
        // The answer is built for the page that asked, with 10000 both as the previous close and
        // as the start of the generated prices. The string stays alive until the frame has handed
        // the event out.
        std::string strPacket = trendtest::HistoryAnswer(0x0304, *pPage, *m_pStock, lDate, 10000, Day(10000));
        const CommEventRecord event = EventOf(strPacket);
        m_pFrame->DistributeAnswer(event);
    }

    // Declared before the application, so it is destroyed after it and the folder object outlives
    // the profile's user.
    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    StockEntry* m_pStock = NULL;
};

} // namespace

TEST_F(HistoryRecall, ARecallOpensOneWindowOfTheDayWithItsTrendLeftAndThePanelRight)
{
    EXPECT_EQ(nullptr, GetHistoryRecallFrame(false)) << "made on first use only";
    EXPECT_EQ(1, Recall(20240301));
    CHisMainWnd* pWindow = GetHistoryRecallWindow();
    ASSERT_NE(nullptr, pWindow);
    const HWND hWindow = pWindow->m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(hWindow));
    // For a popup window GetParent would return the owner. NULL here, together with the owner
    // found below, shows an overlapped window that is owned but not a popup.
    EXPECT_EQ(NULL, ::GetParent(hWindow)) << "a top-level window";
    EXPECT_EQ(m_pMain->m_hWnd, ::GetWindow(hWindow, GW_OWNER)) << "owned by the main window";
    EXPECT_EQ(CString("2024/03/01 五"), TextOf(hWindow));
    EXPECT_EQ(hWindow, g_hHistoryRecallWnd) << "the page frames' closing keeps it";

    // Its menu: 前一日, 后一日, 自定义.
    HMENU hMenu = ::GetMenu(hWindow);
    ASSERT_NE((HMENU)NULL, hMenu);
    const UINT anIds[] = {ID_HISTORY_PREV_DAY, ID_HISTORY_NEXT_DAY, ID_HISTORY_CHOOSE_DATE};
    const char* const apszTexts[] = {"前一日", "后一日", "自定义"};
    // Fatal, because the loop reads three positions.
    ASSERT_EQ(3, ::GetMenuItemCount(hMenu));
    for (int i = 0; i < 3; ++i)
    {
        char sz[64] = "";
        ::GetMenuStringA(hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
        EXPECT_EQ(anIds[i], ::GetMenuItemID(hMenu, i));
        EXPECT_STREQ(apszTexts[i], sz);
    }

    // The tree: the frame, its splitter, the quote view left and the panel
    // view right, 200 pixels wide.
    CHisFrameWnd* pFrame = GetHistoryRecallFrame(false);
    ASSERT_NE(nullptr, pFrame);
    EXPECT_TRUE(::IsChild(hWindow, pFrame->m_hWnd));
    EXPECT_TRUE(pFrame->IsWindowVisible());
    CSplitterWnd* pSplitter = pFrame->GetSplitter();
    ASSERT_NE(nullptr, pSplitter);
    EXPECT_EQ(pFrame, pSplitter->GetParent());
    // In MFC the child with this id is the one that fills what is left of the frame's client area.
    EXPECT_EQ(AFX_IDW_PANE_FIRST, pSplitter->GetDlgCtrlID());
    CViewQuote* pQuote = pFrame->GetQuoteView();
    CViewRight* pRight = pFrame->GetRightView();
    ASSERT_NE(nullptr, pQuote);
    ASSERT_NE(nullptr, pRight);
    EXPECT_EQ(pQuote, pSplitter->GetPane(0, 0));
    EXPECT_EQ(pRight, pSplitter->GetPane(0, 1));
    CRect rcQuote, rcRight, rcFrame;
    pQuote->GetWindowRect(&rcQuote);
    pRight->GetWindowRect(&rcRight);
    pFrame->GetClientRect(&rcFrame);
    EXPECT_EQ(200, rcRight.Width());
    EXPECT_LE(rcQuote.right, rcRight.left) << "the quote view on the left";
    EXPECT_GT(rcQuote.Width(), rcFrame.Width() / 2);
    EXPECT_EQ(pRight, pQuote->GetLinkedView());
    ASSERT_NE(nullptr, pRight->GetTabRight());
    ASSERT_EQ(1, pRight->GetTabRight()->GetItemCount());
    EXPECT_EQ(40000u, pRight->GetTabRight()->GetTabId(0)) << "the panel's quote table only";

    // The quote view holds the trend page of that day, which asks for it.
    CCutStockTrend* pPage = TrendPage();
    ASSERT_NE(nullptr, pPage);
    EXPECT_TRUE(pPage->IsStyle(HISTORY_TREND_STYLE));
    // The page knows its day before any answer has arrived; the request that follows carries the
    // same date.
    EXPECT_EQ(20240301, pPage->GetTodayHolder().lDate);
    SendRequests();
    EXPECT_EQ(std::vector<long>{20240301}, RequestedDays());

    // The day's answer reaches the page through the page frame's fan-out and
    // the trend is drawn.
    const int nWhiteBefore = CountColour(pQuote->m_hWnd, TREND_PRICE);
    EXPECT_LT(CountColour(pQuote->m_hWnd, TREND_AVERAGE), 20) << "no average line before the day came";
    AnswerDay(20240301);
    // One point for each of the 241 minutes that Day generates.
    EXPECT_EQ(241, pPage->GetPointCount());
    EXPECT_EQ(CString("2024/03/01 五"), pPage->GetHistoryTitle());
    EXPECT_GT(CountColour(pQuote->m_hWnd, TREND_PRICE), nWhiteBefore + 100) << "the price line";
    EXPECT_GT(CountColour(pQuote->m_hWnd, TREND_AVERAGE), 100) << "the average line";
    testsupport::SaveWindowPicture(hWindow, m_folder.Dir() + "history-recall.png");
}

TEST_F(HistoryRecall, PreviousAndNextDayMoveByCalendarDays)
{
    ASSERT_EQ(1, Recall(20240304));   // a Monday
    CHisMainWnd* pWindow = GetHistoryRecallWindow();
    ASSERT_NE(nullptr, pWindow);
    const HWND hWindow = pWindow->m_hWnd;
    SendRequests();
    // The steps build on each other: starting at Monday the 4th, the days run 3, 2, 3, 4, 5.
    // Changing the order or dropping a row changes the expected titles of those after it. Weekend
    // days are not skipped.
    const struct
    {
        UINT nCommand;
        const char* pszTitle;
        long lDate;
    } aSteps[] = {
        {ID_HISTORY_PREV_DAY, "2024/03/03 日", 20240303},   // Monday back to Sunday
        {ID_HISTORY_PREV_DAY, "2024/03/02 六", 20240302},
        {ID_HISTORY_NEXT_DAY, "2024/03/03 日", 20240303},
        {ID_HISTORY_NEXT_DAY, "2024/03/04 一", 20240304},
        {ID_HISTORY_NEXT_DAY, "2024/03/05 二", 20240305},
    };
    // The first step by a real click on the menu bar's 前一日, the others
    // through the window's commands.
    RECT rcItem;
    // The rectangle comes in screen coordinates, as the click needs them. Position 0 is 前一日, the
    // command of the first row.
    ASSERT_TRUE(::GetMenuItemRect(hWindow, ::GetMenu(hWindow), 0, &rcItem));
    for (const auto& step : aSteps)
    {
        // Cleared for each step, so the comparison below sees the request of this step alone.
        SentComposites().clear();
        if (&step == &aSteps[0])
        {
            ::SetForegroundWindow(hWindow);
            Click({(rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2});
        }
        else
            ::SendMessageA(hWindow, WM_COMMAND, step.nCommand, 0);
        // The real click is handled only when messages are pumped, so the title is waited for and
        // not read at once.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return TextOf(hWindow) == step.pszTitle; }, step.pszTitle))
            << (LPCSTR)TextOf(hWindow);
        SendRequests();
        EXPECT_EQ(std::vector<long>{step.lDate}, RequestedDays()) << step.pszTitle;
        ASSERT_NE(nullptr, TrendPage());
        EXPECT_EQ(step.lDate, TrendPage()->GetTodayHolder().lDate);
        EXPECT_EQ(hWindow, GetHistoryRecallWindow()->m_hWnd) << "the same window";
    }
    // Page Up in the trend steps back a day as well.
    SentComposites().clear();
    CHisFrameWnd* pFrame = GetHistoryRecallFrame(false);
    ::SetForegroundWindow(hWindow);
    // Real key input goes to the focused window of the foreground thread, so both are set before
    // Page Up is sent. The last step left the window on the 5th, hence the 4th is expected.
    pFrame->GetQuoteView()->SetFocus();
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_PRIOR;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TextOf(hWindow) == "2024/03/04 一"; }, "Page Up's day"))
        << (LPCSTR)TextOf(hWindow);
}

TEST_F(HistoryRecall, TheCloseBoxHidesTheWindowAndTheNextRecallReusesWindowViewsAndPlace)
{
    ASSERT_EQ(1, Recall(20240301));
    CHisMainWnd* pWindow = GetHistoryRecallWindow();
    ASSERT_NE(nullptr, pWindow);
    const HWND hWindow = pWindow->m_hWnd;
    // A place unlike the centred 600 by 500 default, so that finding it again later cannot be the
    // default by chance.
    pWindow->MoveWindow(40, 30, 640, 480);
    CHisFrameWnd* pFrame = GetHistoryRecallFrame(false);
    CViewQuote* pQuote = pFrame->GetQuoteView();
    CViewRight* pRight = pFrame->GetRightView();
    CSplitterWnd* pSplitter = pFrame->GetSplitter();
    CRect rcBefore;
    pWindow->GetWindowRect(&rcBefore);

    // The close box as the system reports it: its button-down on the close
    // box, or the window manager's close request (the display draws the
    // caption of a managed window itself, so no input of ours reaches it).
    const struct
    {
        UINT nMessage;
        WPARAM wParam;
    } aCloses[] = {{WM_NCLBUTTONDOWN, HTCLOSE}, {WM_SYSCOMMAND, SC_CLOSE}};
    for (const auto& close : aCloses)
    {
        // Looked up in each round, which also shows that the reopened window still offers a close
        // box.
        POINT box;
        ASSERT_TRUE(CloseBoxPoint(hWindow, box));
        ::PostMessageA(hWindow, close.nMessage, close.wParam, MAKELPARAM(box.x, box.y));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !::IsWindowVisible(hWindow); }, "the window hidden"))
            << std::hex << close.nMessage;
        // After the first close the window is recalled, so the second way of closing starts from a
        // visible window. After the second it stays hidden for the checks below.
        if (&close == &aCloses[0])
        {
            ASSERT_EQ(1, Recall(20240304));
            EXPECT_EQ(pWindow, GetHistoryRecallWindow());
        }
    }
    EXPECT_TRUE(::IsWindow(hWindow)) << "hidden, not destroyed";
    EXPECT_EQ(pWindow, GetHistoryRecallWindow());

    ASSERT_EQ(1, Recall(20240305));
    EXPECT_TRUE(::IsWindowVisible(hWindow));
    EXPECT_EQ(pWindow, GetHistoryRecallWindow());
    EXPECT_EQ(pFrame, GetHistoryRecallFrame(false));
    EXPECT_EQ(pSplitter, pFrame->GetSplitter());
    EXPECT_EQ(pQuote, pFrame->GetQuoteView());
    EXPECT_EQ(pRight, pFrame->GetRightView());
    CRect rcAfter;
    pWindow->GetWindowRect(&rcAfter);
    EXPECT_EQ(rcBefore, rcAfter) << "the same place";
    EXPECT_EQ(CString("2024/03/05 二"), TextOf(hWindow));
}

TEST_F(HistoryRecall, AnswersWhileTheWindowIsHiddenReachNoView)
{
    ASSERT_EQ(1, Recall(20240301));
    // The request goes out before the window is hidden, so that being hidden is what separates the
    // refused answer from the accepted one further down.
    SendRequests();
    CCutStockTrend* pPage = TrendPage();
    ASSERT_NE(nullptr, pPage);
    HideHistoryRecallWindow();
    ASSERT_FALSE(GetHistoryRecallWindow()->IsWindowVisible());
    // The hidden window keeps its page, so the helper can still address a proper answer to it; the
    // answer is then offered by the same fan-out as for a visible window.
    AnswerDay(20240301);
    EXPECT_EQ(0, pPage->GetPointCount()) << "the hidden window's page took nothing";

    // Shown again (the same day recalled), the next answer comes through.
    ASSERT_EQ(1, Recall(20240301));
    SendRequests();
    // The same page object as before, so its 0 points and the 241 that follow describe one page in
    // two states of its window.
    ASSERT_EQ(pPage, TrendPage());
    AnswerDay(20240301);
    EXPECT_EQ(241, pPage->GetPointCount());
}

TEST_F(HistoryRecall, ThePlaceOutlivesTheWindowInTheProfileAndABadOneGivesTheDefault)
{
    ASSERT_EQ(1, Recall(20240301));
    CRect rcDefault;
    GetHistoryRecallWindow()->GetWindowRect(&rcDefault);
    EXPECT_EQ(600, rcDefault.Width());
    EXPECT_EQ(500, rcDefault.Height());
    CRect rcMain;
    m_pMain->GetWindowRect(&rcMain);
    // Two pixels of tolerance leave room for halving odd sizes.
    EXPECT_NEAR(rcMain.CenterPoint().x, rcDefault.CenterPoint().x, 2) << "centred over the main window";
    EXPECT_NEAR(rcMain.CenterPoint().y, rcDefault.CenterPoint().y, 2) << "centred over the main window";

    // Left 50 plus width 700 gives right 750, and top 60 plus height 520 gives bottom 580: the
    // rectangle expected after the window is made anew.
    GetHistoryRecallWindow()->MoveWindow(50, 60, 700, 520);
    DestroyHistoryRecallWindow();
    EXPECT_EQ(nullptr, GetHistoryRecallWindow());
    EXPECT_EQ(NULL, g_hHistoryRecallWnd);
    const CString strKept = m_pApp->GetProfileString("CHisMainWnd", "CHisMainWnd", "");
    EXPECT_EQ(88, strKept.GetLength());
    ASSERT_EQ(1, Recall(20240301));
    CRect rcKept;
    GetHistoryRecallWindow()->GetWindowRect(&rcKept);
    EXPECT_EQ(CRect(50, 60, 750, 580), rcKept);

    // A placement that cannot be read: the default.
    CString strWrongLength = strKept;
    // The text keeps its 88 characters, so a check of the text's length alone would let this one
    // through.
    strWrongLength.SetAt(0, (char)(strWrongLength[0] + 1));   // the length field
    // One character short, one too many, the right length in lower-case letters, a wrong length
    // field, nothing at all, and a text far too short.
    const CString aBad[] = {strKept.Left(87), strKept + "A", CString('a', 88), strWrongLength, "", "ZZZZ"};
    for (const CString& strBad : aBad)
    {
        // Must come before the write: destroying the window stores its current place under the
        // same key and would replace the bad text.
        DestroyHistoryRecallWindow();
        m_pApp->WriteProfileString("CHisMainWnd", "CHisMainWnd", strBad);
        ASSERT_EQ(1, Recall(20240301)) << (LPCSTR)strBad;
        CRect rc;
        GetHistoryRecallWindow()->GetWindowRect(&rc);
        EXPECT_EQ(600, rc.Width()) << (LPCSTR)strBad;
        EXPECT_EQ(500, rc.Height()) << (LPCSTR)strBad;
    }
}

TEST_F(HistoryRecall, TheKLinePagesEnterOnAPastDayRecallsThatDay)
{
    CViewQuote* pView = new CViewQuote;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL));
    // The frame has to know the view as its active one; the initial update is then sent by hand
    // because the view was created directly.
    m_pFrame->SetActiveView(pView, FALSE);
    pView->SendMessage(WM_INITIALUPDATE);
    StockInfoRecord record;
    record.lValue = 105;
    record.lKindWord = 6;
    record.key = m_pStock->m_key;
    pView->ShowRecord(&record);
    pView->RelayoutPage(-1);
    // The cast proves that the record above led the view to a K-line page; the rest of the test
    // depends on it.
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(pView->GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    // Sixty trading days ending on Tuesday 2024/03/05 at index 59. Going back, 58 is Monday the
    // 4th, 57 Friday the 1st and 56 Thursday 02/29, as the weekend has no bars.
    const std::vector<KLineRecord> bars = klinetest::DayBars(60, 20240305);
    {
        // Built from the holder's own key and the page's requester field, and handed straight to
        // the page, not through the frame's fan-out.
        std::string strPacket = klinetest::BarAnswer(pPage->GetHolder(0)->GetKey(), AdvanceRequestIndex(0),
                                                     RequesterFieldOf(pPage), bars);
        CommEventRecord event = EventOf(strPacket);
        pPage->OnQuoteData(&event, NULL);
    }
    ASSERT_EQ(60, pPage->GetHolder(0)->GetWorkingCount());

    // A record of another security is no recall of this page.
    HistoryRecallRecord other;
    other.pStock = trendtest::Stock(0x1201, "000002");
    // A bar that exists among the 60, so the refusal comes from the security and not from the bar.
    // This case runs before the successful recall, since afterwards a window would exist anyway.
    other.nBar = 50;
    EXPECT_EQ(0, pView->OnPageCommand(VIEW_COMMAND_HISTORY_RECALL, (LPARAM)&other));
    EXPECT_EQ(nullptr, GetHistoryRecallWindow());

    // Enter with the cursor on bar 56 (2024/02/29, a Thursday).
    ASSERT_EQ(40003, pPage->RecallHistory(56));
    CHisMainWnd* pWindow = GetHistoryRecallWindow();
    ASSERT_NE(nullptr, pWindow);
    EXPECT_EQ(CString("2024/02/29 四"), TextOf(pWindow->m_hWnd));
    ASSERT_NE(nullptr, TrendPage());
    EXPECT_EQ(20240229, TrendPage()->GetTodayHolder().lDate);
    ASSERT_NE(nullptr, TrendPage()->GetStock());
    // Reads exactly six characters, so the comparison does not depend on a terminator in the code
    // field.
    EXPECT_EQ(CString("600000"), CString(TrendPage()->GetStock()->m_key.szCode, 6));
}

TEST_F(HistoryRecall, ChooseDateAsksForTheDayAndRecallsIt)
{
    // 自定义 asks only while the main window shows a page view.
    CViewQuote* pView = new CViewQuote;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL));
    m_pFrame->SetActiveView(pView, FALSE);
    ASSERT_EQ(1, Recall(20240301));
    const HWND hWindow = GetHistoryRecallWindow()->m_hWnd;
    SendRequests();
    // The rows run in order on one window. The first moves it from 03/01 to 02/20. The cancelled
    // one leaves it there, so the third picks the day already shown and expects no request. The
    // last crosses into the previous year.
    const struct
    {
        WORD wYear, wMonth, wDay;
        bool bCancel;
        const char* pszTitle;
        std::vector<long> requested;
    } aCases[] = {
        {2024, 2, 20, false, "2024/02/20 二", {20240220}},
        {2024, 1, 2, true, "2024/02/20 二", {}},      // cancelled
        {2024, 2, 20, false, "2024/02/20 二", {}},    // the same day: nothing
        {2023, 12, 31, false, "2023/12/31 日", {20231231}},
    };
    for (const auto& c : aCases)
    {
        SentComposites().clear();
        memset(&s_pick, 0, sizeof(s_pick));
        s_pick.wYear = c.wYear;
        s_pick.wMonth = c.wMonth;
        s_pick.wDay = c.wDay;
        s_pick.wHour = 12;
        // Both flags are set before the timer starts, since its callback reads one and sets the
        // other.
        s_bCancel = c.bCancel;
        s_bDialogSeen = false;
        ::SetTimer(NULL, 0, 20, AnswerDateDialog);
        ::PostMessageA(hWindow, WM_COMMAND, ID_HISTORY_CHOOSE_DATE, 0);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return s_bDialogSeen && DateDialog() == NULL; }, "the date dialog"))
            << c.pszTitle;
        EXPECT_EQ(CString(c.pszTitle), TextOf(hWindow));
        // With no request waiting this returns at once, and the list compared below is then empty.
        SendRequests();
        EXPECT_EQ(c.requested, RequestedDays()) << c.pszTitle;
    }
}

TEST_F(HistoryRecall, ADayOfAMultiDayChartIsSteppedByThatChart)
{
    // The chart of the main window's page: it takes the keys.
    CViewQuote* pView = new CViewQuote;
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL));
    m_pFrame->SetActiveView(pView, FALSE);
    s_viewKeys.clear();
    // The old procedure is kept for forwarding and put back at the end of the test.
    s_pfnViewProc = (WNDPROC)::SetWindowLongPtrA(pView->m_hWnd, GWLP_WNDPROC, (LONG_PTR)RecordViewKeys);

    // The recall record takes the address of this variable, which therefore lives to the end of
    // the test.
    long lDays = 5;
    ViewCommandParam param;
    param.lCommand = VIEW_COMMAND_HISTORY_RECALL;
    param.lDate = 20240301;
    param.plDayCount = &lDays;
    param.pStock = m_pStock;
    ASSERT_EQ(1, ShowHistoryRecall(&param));
    CHisFrameWnd* pFrame = GetHistoryRecallFrame(false);
    ASSERT_NE(nullptr, pFrame);
    EXPECT_EQ(5, pFrame->GetDayCount());
    ASSERT_NE(nullptr, pFrame->GetRecallRecord());
    EXPECT_EQ(20240301, pFrame->GetRecallRecord()->lDate);
    const HWND hWindow = GetHistoryRecallWindow()->m_hWnd;

    // 前一日 and 后一日: Left or Right with the negative day count, then Enter,
    // to the chart; the window's own day stays until the chart recalls.
    const struct
    {
        UINT nCommand;
        WPARAM wKey;
    } aSteps[] = {{ID_HISTORY_PREV_DAY, VK_LEFT}, {ID_HISTORY_NEXT_DAY, VK_RIGHT}};
    for (const auto& step : aSteps)
    {
        s_viewKeys.clear();
        ::SendMessageA(hWindow, WM_COMMAND, step.nCommand, 0);
        // The command is sent, not posted, so the keys have been recorded by the time the call
        // returns. The size is asserted because both entries are read below.
        ASSERT_EQ(2u, s_viewKeys.size()) << step.nCommand;
        EXPECT_EQ((UINT)WM_KEYDOWN, s_viewKeys[0].first);
        EXPECT_EQ(step.wKey, s_viewKeys[0].second.first);
        // The place where a key message normally carries repeat count and flags holds minus the
        // day count here: -5 for five days.
        EXPECT_EQ((LPARAM)-5, s_viewKeys[0].second.second);
        EXPECT_EQ((UINT)WM_CHAR, s_viewKeys[1].first);
        EXPECT_EQ((WPARAM)VK_RETURN, s_viewKeys[1].second.first);
        EXPECT_EQ(CString("2024/03/01 五"), TextOf(hWindow));
    }

    // A single day recalled next has no day count: the window steps itself.
    ASSERT_EQ(1, Recall(20240301));
    // The earlier count of 5 does not linger in the reused frame. If it did, the next step would
    // again go to the chart as keys.
    EXPECT_EQ(0, pFrame->GetDayCount());
    s_viewKeys.clear();
    ::SendMessageA(hWindow, WM_COMMAND, ID_HISTORY_PREV_DAY, 0);
    EXPECT_TRUE(s_viewKeys.empty());
    // One calendar day before 03/01 in a leap year is 02/29.
    EXPECT_EQ(CString("2024/02/29 四"), TextOf(hWindow));
    ::SetWindowLongPtrA(pView->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnViewProc);
}
