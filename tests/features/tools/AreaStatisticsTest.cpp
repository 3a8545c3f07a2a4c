// The intraday interval statistics dialog: its tick request, the answer it
// takes, the pie and legend it draws, its tabs and the big-order list.
#include "features/tools/AreaStatisticsDlg.h"
#include "features/tools/ToolsRes.h"
#include "calc/PhaseSortRes.h"
#include "base/CommEventRecord.h"
#include "base/RegisteredMessages.h"
#include "market/PacketHead.h"
#include "market/StockRules.h"
#include "support/RealClick.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <string>

using namespace testsupport;

namespace {

// A picture of the window beside the test program, for a person to look at.
void SavePicture(HWND hWnd, const char* pszName)
{
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string strPath = szPath;
    // Cuts the path after its last backslash and appends the name, so "C:\t\a.exe" gives "C:\t\".
    // Without a backslash, rfind returns npos, npos + 1 wraps to 0 and the bare name is left.
    SaveWindowPicture(hWnd, strPath.substr(0, strPath.rfind('\\') + 1) + pszName);
}

IntervalTick Tick(int nMinute, int nPrice, int nVolume, int nReference)
{
    IntervalTick tick = {};
    // The minute counts from the start of trading and is no clock time: minute 0 appears in the
    // list as 09:30.
    tick.nMinute = (int16_t)nMinute;
    tick.nPrice = nPrice;
    tick.nVolume = nVolume;
    tick.nReference = nReference;
    return tick;
}

// Works on a real dialog for one made-up stock, with no server behind it. Creating the dialog
// issues the request, and Answer plays the reply through the registered message, so a test decides
// when and for which requester data arrives.
class AreaStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StockEntry stock;
        stock.m_key.wMarketType = 0x1101;
        memcpy(stock.m_key.szCode, "600000", 6);
        StockEntry::CopyTextField(stock.m_szName, sizeof(stock.m_szName), "模拟股份");
        m_pDialog = new CAreaStatisticsDlg(&stock);
        ASSERT_TRUE(m_pDialog->Create(IDD_INTERVAL_INTRADAY, NULL));
        m_pDialog->ShowWindow(SW_SHOW);
        m_pDialog->SetForegroundWindow();
    }
    void TearDown() override
    {
        m_pDialog->DestroyWindow();
        delete m_pDialog;
    }
    // A complete 0x0601 answer to the dialog: 500 hands of big buying, 250
    // of small buying and 250 of small selling.
    LRESULT Answer(long lRequester)
    {
        // The volumes are running totals in shares. Their steps are 50000, 25000 and 25000, that
        // is 500, 250 and 250 hands of 100. A price at the reference of 1000 counts as buying
        // here, and 990 below it as selling.
        const IntervalTick ticks[] = {Tick(0, 1000, 50000, 1000), Tick(1, 1000, 75000, 1000),
                                      Tick(122, 990, 100000, 1000)};
        PacketHead head = {};
        head.wType = 0x0601;
        head.lRequester = lRequester;
        std::string strPacket((const char*)&head, sizeof(head));
        const int32_t nCount = 3;
        // The number of ticks is 4 bytes at offset 16 and has to match the ticks appended after
        // the head.
        memcpy(&strPacket[16], &nCount, 4);
        strPacket.append((const char*)ticks, sizeof(ticks));
        CommEventRecord record = {};
        record.lSize = sizeof(record);
        record.lEvent = COMM_EVENT_DATA;
        record.lValue = COMM_DATA_COMPLETE;
        // Total and received are equal, so the packet counts as having arrived in one piece.
        record.lTotal = record.lReceived = (long)strPacket.size();
        // The record and the packet are locals of this function, so the event must be sent and not
        // posted: the pointer is good just until the call returns.
        record.pPacket = (BYTE*)strPacket.data();
        return m_pDialog->SendMessage(g_nMsgCommData, 0, (LPARAM)&record);
    }
    // The dialog's address cut to a long serves as the requester number, the same value the dialog
    // puts into its request.
    long Me() { return (long)(LONG_PTR)m_pDialog; }
    CRect ClientRectOf(int nId)
    {
        CRect rc;
        m_pDialog->GetDlgItem(nId)->GetWindowRect(&rc);
        m_pDialog->ScreenToClient(&rc);
        return rc;
    }
    CAreaStatisticsDlg* m_pDialog = NULL;
};

} // namespace

TEST_F(AreaStatisticsTest, TheRequestAndTheAnswerOfItsOwn)
{
    // SetUp already created the dialog, and the request went out with that, so nothing has to be
    // triggered here.
    const std::string& strRequest = m_pDialog->m_strLastRequest;
    ASSERT_EQ(36u, strRequest.size());
    PacketHead head;
    memcpy(&head, strRequest.data(), sizeof(head));
    EXPECT_EQ(0x0601, head.wType);
    // As a short 0xFFF0 is -16. Without the cast it would be compared as 65520 and fail.
    EXPECT_EQ((short)0xFFF0, head.nCount);
    EXPECT_EQ(Me(), head.lRequester);
    // The string is 64 characters long whatever the caption is, so c_str() below cuts it at the
    // terminator.
    std::string strCaption(64, '\0');
    ::GetWindowTextA(m_pDialog->GetSafeHwnd(), &strCaption[0], 64);
    EXPECT_EQ(std::string("模拟股份 区间统计"), std::string(strCaption.c_str()));
    // Another requester's answer is not taken.
    EXPECT_EQ(0, Answer(Me() + 1));
    EXPECT_TRUE(m_pDialog->m_ticks.empty());
    EXPECT_EQ(1, Answer(Me()));
    EXPECT_EQ(3u, m_pDialog->m_ticks.size());
}

TEST_F(AreaStatisticsTest, ThePieAndTheLegendHaveTheShareColours)
{
    ASSERT_EQ(1, Answer(Me()));
    RepaintAndWait(m_pDialog->GetSafeHwnd());
    // The shares are percentages of 1000 hands: 500 is 50, and 250 is 25 twice. Big buying, small
    // buying and small selling sit at indexes 0, 1 and 3.
    EXPECT_EQ((std::vector<int>{50, 25, 0, 25, 0}), std::vector<int>(m_pDialog->m_figures.shares, m_pDialog->m_figures.shares + 5));
    int nWidth = 0, nHeight = 0;
    const std::vector<DWORD> pixels = CaptureWindow(m_pDialog->GetSafeHwnd(), false, nWidth, nHeight);
    ASSERT_FALSE(pixels.empty());
    // Client coordinates to the window picture.
    CRect rcWindow, rcClient;
    m_pDialog->GetWindowRect(&rcWindow);
    m_pDialog->GetClientRect(&rcClient);
    m_pDialog->ClientToScreen(&rcClient);
    // The picture includes the frame and the caption. With the window at 100,100 and its client
    // area at 108,131 on the screen, each client point is moved by 8 and 31.
    const int ox = rcClient.left - rcWindow.left, oy = rcClient.top - rcWindow.top;
    auto colour = [&](int x, int y) {
        // The captured pixel has red in bits 16 to 23, while a COLORREF has it in the lowest byte.
        // So 0x00FF0000 turns into 0x0000FF, which is red.
        const DWORD v = pixels[(size_t)(y + oy) * nWidth + (x + ox)];
        return (COLORREF)RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    CRect rcPie = ClientRectOf(IDC_IS_PIE);
    // The pie is a circle as high as its control and lies against the right edge, so the square to
    // probe is measured from there: a control of 200 by 120 keeps its right 120 pixels.
    if (rcPie.Height() != rcPie.Width())
        rcPie.left = rcPie.right - rcPie.Height();
    // The probes below lie well inside the slices: half a radius across and half down is about 0.7
    // of the radius from the centre, away from rim and dividing lines.
    const int r = rcPie.Width() / 2, cx = rcPie.left + r, cy = rcPie.top + rcPie.Height() / 2;
    // Big buying fills the upper half, small buying the lower left, small
    // selling the lower right.
    EXPECT_EQ((COLORREF)0x0000FF, colour(cx - r / 4, cy - r / 2));
    EXPECT_EQ((COLORREF)0x00FF00, colour(cx - r / 2, cy + r / 2));
    EXPECT_EQ((COLORREF)0x00FFFF, colour(cx + r / 2, cy + r / 2));
    // The legend's swatches: every colour of the five rows.
    const CRect rcLegend = ClientRectOf(IDC_IS_LEGEND);
    // A COLORREF is written blue, green, red, so 0x0000FF is red and 0x00FFFF yellow. The third
    // and fifth rows have a share of 0 but keep their swatches.
    for (COLORREF cr : {(COLORREF)0x0000FF, (COLORREF)0x00FF00, (COLORREF)0xFF0000, (COLORREF)0x00FFFF, (COLORREF)0xFFFF00})
    {
        bool bFound = false;
        for (int y = rcLegend.top; y < rcLegend.bottom && !bFound; y++)
            for (int x = rcLegend.left; x < rcLegend.right && !bFound; x++)
                bFound = colour(x, y) == cr;
        EXPECT_TRUE(bFound) << std::hex << cr;
    }
    SavePicture(m_pDialog->GetSafeHwnd(), "tools104-pie.png");
}

TEST_F(AreaStatisticsTest, ThresholdChangesRefillTheListAndTheTabsShowIt)
{
    ASSERT_EQ(1, Answer(Me()));
    RepaintAndWait(m_pDialog->GetSafeHwnd());
    // At the opening threshold just the tick of 500 hands counts as a big order.
    EXPECT_EQ(1, m_pDialog->m_list.GetItemCount());
    EXPECT_EQ("主买", std::string(m_pDialog->m_list.GetItemText(0, 0)));
    // The price in the security's price unit (1 without market tables).
    StockKey key = {};
    key.wMarketType = 0x1101;
    memcpy(key.szCode, "600000", 6);
    CString strPrice;
    // The expected text is built from the same unit the dialog should use. With a unit of 1, the
    // price 1000 reads "1000.00".
    strPrice.Format("%.2f", 1000.0 / GetPriceUnit(&key));
    EXPECT_EQ(std::string(strPrice), std::string(m_pDialog->m_list.GetItemText(0, 1)));
    // In hands, not shares: 50000 / 100.
    EXPECT_EQ("500", std::string(m_pDialog->m_list.GetItemText(0, 2)));
    EXPECT_EQ(" 09:30", std::string(m_pDialog->m_list.GetItemText(0, 4)));
    // A new threshold alone, and a repaint: the list stays.
    m_pDialog->SetDlgItemText(IDC_IS_THRESHOLD, "200");
    // Painting must not refill the list from the edit, because a typed threshold takes effect with
    // the button and not before.
    RepaintAndWait(m_pDialog->GetSafeHwnd());
    EXPECT_EQ(1, m_pDialog->m_list.GetItemCount());
    // 修改: the list is refilled with the new threshold.
    ::SendMessageA(m_pDialog->GetDlgItem(IDC_IS_CHANGE)->GetSafeHwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(200, m_pDialog->m_nThreshold);
    // The ticks have 500, 250 and 250 hands, so all three reach 200.
    EXPECT_EQ(3, m_pDialog->m_list.GetItemCount());
    // 大单成交 shows the list, 统计信息 hides it: real clicks on the tabs.
    EXPECT_FALSE(m_pDialog->m_list.IsWindowVisible());
    auto clickTab = [&](int nTab) {
        // The tab's rectangle is read inside the callback, so the point fits where the tab is when
        // the click is made; false says that it cannot be clicked yet.
        return ClickWhenReady(m_pDialog->m_tabs.GetSafeHwnd(), [&](POINT& pt) {
            CRect rc;
            if (!m_pDialog->m_tabs.GetItemRect(nTab, &rc))
                return false;
            m_pDialog->m_tabs.ClientToScreen(&rc);
            pt = Centre(rc);
            return true;
        }, nTab == 0 ? "统计信息" : "大单成交");
    };
    ASSERT_TRUE(clickTab(1));
    // A real click passes through the input queue, so the change of tab is waited for and not
    // checked at once.
    ASSERT_TRUE(PumpUntil([&] { return m_pDialog->m_list.IsWindowVisible() != FALSE; }, "the list shown"));
    SavePicture(m_pDialog->GetSafeHwnd(), "tools104-bigorders.png");
    ASSERT_TRUE(clickTab(0));
    ASSERT_TRUE(PumpUntil([&] { return !m_pDialog->m_list.IsWindowVisible(); }, "the list hidden"));
}

namespace {

// Opens the dialog on ten daily bars instead of ticks. The dialog gets a pointer to the bars, so
// they are kept in a member that outlives it and must not grow after SetUp.
class BarStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; i++)
        {
            IntervalBar bar = {};
            // Adding to the number gives real dates just while it stays within the month: i = 9
            // makes 20240110.
            bar.nDate = 20240101 + i;
            bar.nOpen = 1000 + 10 * i;
            bar.nHigh = bar.nOpen + 50;
            bar.nLow = bar.nOpen - 50;
            bar.nClose = bar.nOpen + 5;
            bar.nAmount = 500;
            bar.nVolume = 1000;
            m_bars.push_back(bar);
        }
        StockEntry stock;
        stock.m_key.wMarketType = 0x1101;
        memcpy(stock.m_key.szCode, "600000", 6);
        m_pDialog = new CAreaStatisticsDlg(&stock, m_bars.data(), (int)m_bars.size(), TRUE);
        ASSERT_TRUE(m_pDialog->Create(IDD_INTERVAL_BARS, NULL));
        m_pDialog->ShowWindow(SW_SHOW);
        RepaintAndWait(m_pDialog->GetSafeHwnd());
    }
    void TearDown() override
    {
        m_pDialog->DestroyWindow();
        delete m_pDialog;
    }
    // The picker set to the date, with the change notice the control sends.
    void Pick(int nId, int nDate)
    {
        HWND hPicker = ::GetDlgItem(m_pDialog->GetSafeHwnd(), nId);
        SYSTEMTIME st = {};
        // 20240104 splits into 20240104 / 10000 = 2024, 104 / 100 = 1 and 20240104 % 100 = 4.
        st.wYear = (WORD)(nDate / 10000);
        st.wMonth = (WORD)(nDate % 10000 / 100);
        st.wDay = (WORD)(nDate % 100);
        ::SendMessageA(hPicker, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
        // The control is set before the notice goes out, so the dialog finds the new date both in
        // the picker and in the notice.
        NMDATETIMECHANGE change = {};
        change.nmhdr.hwndFrom = hPicker;
        change.nmhdr.idFrom = (UINT_PTR)nId;
        change.nmhdr.code = DTN_DATETIMECHANGE;
        change.dwFlags = GDT_VALID;
        change.st = st;
        m_pDialog->SendMessage(WM_NOTIFY, (WPARAM)nId, (LPARAM)&change);
    }
    int Picked(int nId)
    {
        // Asks the control itself, so a date the dialog moved back into range is seen here, and
        // packs it the way Pick unpacks it.
        SYSTEMTIME st = {};
        ::SendMessageA(::GetDlgItem(m_pDialog->GetSafeHwnd(), nId), DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
        return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
    }
    std::string Count()
    {
        char sz[32] = "";
        ::GetDlgItemTextA(m_pDialog->GetSafeHwnd(), IDC_IS_BAR_COUNT, sz, sizeof(sz));
        return sz;
    }
    std::vector<IntervalBar> m_bars;
    CAreaStatisticsDlg* m_pDialog = NULL;
};

} // namespace

TEST_F(BarStatisticsTest, ThePickersKeepTheRangeOnTheBarsAndTheCountFollows)
{
    // All bars at first.
    EXPECT_EQ(20240101, Picked(IDC_IS_START_DATE));
    EXPECT_EQ(20240110, Picked(IDC_IS_END_DATE));
    EXPECT_EQ("10个", Count());
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_pDialog->GetSafeHwnd(), IDC_IS_START_TEXT)));
    struct Case
    {
        int nId, nDate;
        int nStart, nEnd;
        const char* pszCount;
    };
    // The cases run in order on one dialog, and each starts from the range the one before left.
    // After the second the range is 4 to 8 January, so a start on the 9th is pulled back to the
    // 8th and one bar remains.
    const Case cases[] = {
        {IDC_IS_START_DATE, 20240104, 20240104, 20240110, "7个"},
        {IDC_IS_END_DATE, 20240108, 20240104, 20240108, "5个"},
        {IDC_IS_START_DATE, 20240109, 20240108, 20240108, "1个"},   // after the end: to the end
        {IDC_IS_END_DATE, 20240105, 20240108, 20240108, "1个"},     // before the start: to the start
        {IDC_IS_START_DATE, 20231220, 20240101, 20240108, "8个"},   // before the first bar
        {IDC_IS_END_DATE, 20240301, 20240101, 20240110, "10个"},    // after the last bar
    };
    for (const Case& c : cases)
    {
        Pick(c.nId, c.nDate);
        EXPECT_EQ(c.nStart, Picked(IDC_IS_START_DATE)) << c.nDate;
        EXPECT_EQ(c.nEnd, Picked(IDC_IS_END_DATE)) << c.nDate;
        EXPECT_EQ(c.pszCount, Count()) << c.nDate;
    }
    // Enter and Esc do not close it: the dialog keeps the keys.
    MSG msg = {};
    msg.hwnd = ::GetDlgItem(m_pDialog->GetSafeHwnd(), IDCANCEL);
    msg.message = WM_KEYDOWN;
    for (WPARAM key : {(WPARAM)VK_ESCAPE, (WPARAM)VK_RETURN})
    {
        msg.wParam = key;
        // TRUE means the key was consumed and does not reach the button it was addressed to, so
        // Esc cannot press Cancel.
        EXPECT_TRUE(m_pDialog->PreTranslateMessage(&msg)) << key;
    }
    EXPECT_TRUE(::IsWindowVisible(m_pDialog->GetSafeHwnd()));
}

namespace {

// The period ranking as it opens: the dates its pickers show; then it is
// cancelled.
struct RankingSeen
{
    bool bSeen;
    int nBegin, nEnd;
};
// Global because the timer and enumeration callbacks are plain functions without access to the
// fixture.
RankingSeen g_ranking;

int PickerOf(HWND hDlg, int nId)
{
    SYSTEMTIME st = {};
    ::SendMessageA(::GetDlgItem(hDlg, nId), DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

BOOL CALLBACK FindRanking(HWND hWnd, LPARAM)
{
    char sz[64] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    // The window has to be visible as well as carry the title, so its pickers are not read while
    // it is still being set up. TRUE continues the enumeration, FALSE ends it.
    if (!::IsWindowVisible(hWnd) || std::string(sz) != "阶段排序")
        return TRUE;
    // Set at the first sighting, so later timer ticks do not look again and cancel a second time.
    // The cancel itself is posted, which lets the callbacks return before the dialog closes.
    g_ranking.bSeen = true;
    g_ranking.nBegin = PickerOf(hWnd, IDC_PHASE_BEGIN);
    g_ranking.nEnd = PickerOf(hWnd, IDC_PHASE_END);
    ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

void CALLBACK LookForRanking(HWND, UINT, UINT_PTR, DWORD)
{
    // Runs from the ranking's own modal message loop while the test is held in SendMessage. Going
    // through this thread's windows leaves windows of other programs with the same title alone.
    if (!g_ranking.bSeen)
        ::EnumThreadWindows(::GetCurrentThreadId(), FindRanking, 0);
}

} // namespace

TEST_F(BarStatisticsTest, PhaseRankingTakesTheRangeInPlaceOfTheStatistics)
{
    Pick(IDC_IS_START_DATE, 20240103);
    Pick(IDC_IS_END_DATE, 20240107);
    HWND hButton = ::GetDlgItem(m_pDialog->GetSafeHwnd(), IDC_IS_PHASE_SORT);
    ASSERT_NE((HWND)NULL, hButton);
    EXPECT_TRUE(::IsWindowEnabled(hButton));
    // The result is global, so it is cleared before the timer can fire.
    g_ranking = RankingSeen();
    // Without a window the system chooses the timer id, and the returned value is needed to stop
    // it. It has to be running before the button is pressed, since nothing else would close the
    // ranking.
    const UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, LookForRanking);
    // The ranking runs modally inside the button's command.
    m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IS_PHASE_SORT, BN_CLICKED), (LPARAM)hButton);
    ::KillTimer(NULL, nTimer);
    EXPECT_TRUE(g_ranking.bSeen);
    // The ranking opens on the range picked above, 3 to 7 January, and not on the full ten bars.
    EXPECT_EQ(20240103, g_ranking.nBegin);
    EXPECT_EQ(20240107, g_ranking.nEnd);
    // The statistics closed for it.
    EXPECT_FALSE(::IsWindowVisible(m_pDialog->GetSafeHwnd()));
}
