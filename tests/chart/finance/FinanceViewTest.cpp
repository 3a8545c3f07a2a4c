// The finance graphics page in a page frame: its 0x0802 request, the
// answer's years kept, the layout of the three figures, End (SB_BOTTOM),
// the wheel and the paging keys as real input, "05" of the keyboard
// wizard handed to the default page, Ctrl+F5 opening the page, and the
// export to a picture file.
#include <gtest/gtest.h>
#include "base/CommEventRecord.h"
#include "base/DragData.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/finance/KqGraphicFinanceFigure.h"
#include "chart/finance/KqGraphicFinanceView.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/PageCommandLink.h"
#include "pages/PageCommandHooks.h"
#include "controls/KqDataTip.h"
#include "fw/WinApp.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageFrames.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"
#include "controls/ControlsRes.h"
#include "support/TestFiles.h"
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page frame that keeps what its pages send.
class RecordingFrame : public CKqChildFrame
{
    DECLARE_DYNCREATE(RecordingFrame)
public:
    // Holds one string per packet in sending order. The length is passed along, so zero bytes
    // inside a packet are kept.
    std::vector<std::string> m_sent;
    // Returning 1 reports the packet as sent, though nothing leaves the process. The bytes are
    // copied, so the caller's buffer may go away after the call.
    int SendPacket(const void* pPacket, int nLength, int, int) override
    {
        m_sent.push_back(std::string((const char*)pPacket, nLength));
        return 1;
    }
};

IMPLEMENT_DYNCREATE(RecordingFrame, CKqChildFrame)

// The default page: keeps the securities and keys it is given.
class RecordingQuote : public CViewCutPage
{
    // The document template creates this page from its RUNTIME_CLASS, so the class has to be
    // dynamically creatable.
    DECLARE_DYNCREATE(RecordingQuote)
public:
    // The list is static because the template makes the page itself and a test holds no pointer to
    // it. It outlives each page, so SetUp and the test cases clear it before they count.
    static std::vector<std::pair<std::string, UINT>>& Calls()
    {
        static std::vector<std::pair<std::string, UINT>> s_calls;
        return s_calls;
    }
    int ChangeStock(StockEntry* pEntry, int, int, CPtrArray*) override
    {
        // Security entries carry key code 0 and key entries carry the text "key", so one list
        // shows both kinds in the order they came. A NULL entry is kept as an empty code.
        Calls().push_back({pEntry != NULL ? std::string(pEntry->m_key.szCode, 6) : std::string(), 0u});
        return 1;
    }
    void ReloadData() override {}

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        Calls().push_back({"key", nChar});
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(RecordingQuote, CViewCutPage)
BEGIN_MESSAGE_MAP(RecordingQuote, CViewCutPage)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

std::string Answer(BYTE cIndex, const std::vector<long>& dates, int nRecordsWithBytes = -1)
{
    // The head announces dates.size() records even where nRecordsWithBytes appends fewer. With
    // three dates and nRecordsWithBytes 2 the packet claims three records and holds two.
    std::string str = charttest::AnswerHead(FINANCE_HISTORY_PACKET, cIndex, 0, (short)dates.size());
    const int nBytes = nRecordsWithBytes < 0 ? (int)dates.size() : nRecordsWithBytes;
    for (int i = 0; i < nBytes; i++)
    {
        FinanceHistoryRecord r;
        // Clears the whole record first, so any bytes not filled below are zero and the packet is
        // the same on every run.
        memset(&r, 0, sizeof(r));
        r.lDate = dates[i];
        for (int k = 0; k < FINANCE_ITEM_COUNT; k++)
            r.afValues[k] = (float)(1000.0 * (k + 1) * (i + 1));
        // Item 21 gets a value that tells year-end reports from the others: 20051231 % 10000 is
        // 1231 and gives 1234567, while 20060331 gives 234567. The label and tip tests rely on
        // these two numbers.
        r.afValues[21] = (float)(dates[i] % 10000 == 1231 ? 1234567.0 : 234567.0);
        str.append((const char*)&r, sizeof(r));
    }
    return str;
}

// Reads the dates in the order the page holds its records, so a comparison checks the order as
// well as the choice. The array keeps owning the records.
std::vector<long> Dates(const CPtrArray& records)
{
    std::vector<long> dates;
    for (INT_PTR i = 0; i < records.GetSize(); i++)
        dates.push_back(((FinanceHistoryRecord*)records[i])->lDate);
    return dates;
}

// SendInput feeds the system's input queue and not a given window, so the page must already have
// the keyboard focus when this is called.
void PressKey(WORD wVk, bool bUp)
{
    INPUT key = {};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = wVk;
    key.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &key, sizeof(key));
}

// The modifier goes down before the key and comes up after it, so it is held for the whole key
// stroke. The call returns before the page has handled anything; callers pump messages until the
// effect shows.
void TypeKey(WORD wVk, WORD wModifier = 0)
{
    if (wModifier != 0)
        PressKey(wModifier, false);
    PressKey(wVk, false);
    PressKey(wVk, true);
    if (wModifier != 0)
        PressKey(wModifier, true);
}

// Builds an application, a visible main window, a recording page frame and the finance page for
// each test. Tests then go through SetStock, which sends the request, and Deliver, which hands
// over the answer as the network event would.
class FinanceView : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // The static local runs the default item setup once per process, while the rest of SetUp
        // runs for each test.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        // The application holds its profile name as a malloc'ed string, so the old one is freed
        // and the new one made with _strdup. Settings then go to an ini file in the test's own
        // folder.
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new RecordingFrame;
        // The qualified name calls the base class's Create directly and bypasses any override in
        // CKqChildFrame. The frame is made here without a document template.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 640), m_pMain));
        // Set by hand because the frame was created directly. TearDown sets it back to NULL so
        // that it doesn't point to a destroyed frame.
        LastCreatedPageFrame = m_pFrame;
        m_pView = new CKqGraphicFinanceView;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 860, 600), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pView, FALSE);
        // No template opens this page, so the test sends the initial update itself. It comes after
        // the page is the frame's active view.
        m_pView->SendMessage(WM_INITIALUPDATE);
        RecordingQuote::Calls().clear();
    }
    void TearDown() override
    {
        // gtest runs TearDown even when an ASSERT in SetUp failed, so the main window may be
        // missing here. The global page pointer and the template map are cleared before the
        // windows go.
        LastCreatedPageFrame = NULL;
        ClearPageTemplateMap();
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // The main window is destroyed while the application object still exists, and the pointer
        // to it is dropped before that object is deleted.
        m_pApp->m_pMainWnd = NULL;
        // The drag data is shared by the whole process; a wizard text left by one test would
        // otherwise reach the next.
        GetDragData()->Clear();
        m_pApp.reset();
    }
    // The page shows 600000 and takes the answer of the given dates.
    void ShowWithAnswer(const std::vector<long>& dates)
    {
        // The security must be set first: that sends the request, and the answer below has to
        // carry the serial the request used. AdvanceRequestIndex(0) reads that serial without
        // moving it on.
        m_pView->SetStock(charttest::Stock(0x1101, "600000"), 1);
        Deliver(Answer(AdvanceRequestIndex(0), dates));
    }
    void Deliver(const std::string& packet)
    {
        // The event points into this member and not into the argument, which gives a writable
        // buffer that stays alive until the next Deliver.
        m_packet = packet;
        CommEventRecord event = {};
        event.lSize = sizeof(event);
        event.lEvent = COMM_EVENT_DATA;
        // Every delivery claims to be complete, with received equal to total, even for a packet
        // cut short. The page can tell such a packet only by comparing the announced records with
        // the size.
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = (long)m_packet.size();
        event.lReceived = event.lTotal;
        event.pPacket = (BYTE*)&m_packet[0];
        // SendMessage returns after the page has handled the event, so callers check the result at
        // once without pumping.
        m_pView->SendMessage(g_nMsgCommData, 0, (LPARAM)&event);
    }
    // A real click on the page (at the client point, else its middle
    // figure), which takes the focus.
    void FocusByClick(POINT ptAt = {-1, -1})
    {
        HWND hView = m_pView->m_hWnd;
        // The point is worked out inside the callback, from the client area at the time of the
        // click, and turned into screen coordinates as real mouse input needs.
        ASSERT_TRUE(testsupport::ClickWhenReady(hView, [hView, ptAt](POINT& pt) {
            RECT rc;
            ::GetClientRect(hView, &rc);
            // The sign of x alone decides: the default {-1, -1} picks the middle of the client
            // area, which falls on the second of the three figures.
            pt = ptAt.x >= 0 ? ptAt : POINT{rc.right / 2, rc.bottom / 2};
            ::ClientToScreen(hView, &pt);
            return true;
        }, "the finance page"));
        // Asks for the focus once more after the click, then pumps until Windows confirms it,
        // because the typed keys go to whichever window has it.
        m_pView->SetFocus();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hView; }, "the page has the focus"));
    }
    std::string Title(int n) { return std::string((LPCSTR)m_pView->GetFigure(n)->GetTitle()); }

    // Holds the ini file and the exported pictures. gtest makes a new fixture for each test, so
    // the folder object is new each time too.
    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    // The windows are plain pointers that the fixture never deletes. Destroying the main window
    // takes its child windows with it.
    CMDIFrameWnd* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
    CKqGraphicFinanceView* m_pView = NULL;
    std::string m_packet;
};

} // namespace

TEST_F(FinanceView, TheRequestNamesTheSecurityAndTheAnswerKeepsTheLastReportOfEachYear)
{
    EXPECT_EQ(3, m_pView->GetFigureCount());
    EXPECT_EQ("财务图示", std::string((LPCSTR)m_pView->GetPageTitle()));
    CScrollBar* pBar = m_pView->GetScrollBarWnd();
    ASSERT_NE((HWND)NULL, pBar->m_hWnd);
    EXPECT_EQ(FINANCE_SCROLL_BAR_ID, ::GetDlgCtrlID(pBar->m_hWnd));

    // Drops whatever the page sent while it was being set up, so the count below covers SetStock
    // alone.
    m_pFrame->m_sent.clear();
    m_pView->SetStock(charttest::Stock(0x1101, "600000"), 1);
    ASSERT_EQ(1u, m_pFrame->m_sent.size());
    const std::string& request = m_pFrame->m_sent[0];
    // The last field is the 8-byte key at offset 20, so the packet ends at 28.
    ASSERT_EQ(28u, request.size());
    EXPECT_EQ(FINANCE_HISTORY_PACKET, *(const WORD*)&request[0]);
    EXPECT_EQ(AdvanceRequestIndex(0), (BYTE)request[2]);
    // The request carries the page's own pointer, cut to the 32 bits of a long, at offset 4.
    EXPECT_EQ((long)(LONG_PTR)m_pView, *(const long*)&request[4]);
    const StockKey key = charttest::Key(0x1101, "600000");
    // The security stands in the request twice, at 8 and at 20, with the count 1 between them at
    // 16.
    EXPECT_EQ(0, memcmp(&request[8], &key, 8));
    EXPECT_EQ(1, *(const short*)&request[16]);
    EXPECT_EQ(0, memcmp(&request[20], &key, 8));
    EXPECT_EQ("N600000 600000 - 多股财务图", std::string((LPCSTR)m_pView->m_strFrameTitle));

    // In the first case 2005 has three reports and only 20051231 stays, while 2006 keeps its
    // single 20060331. In the second, 20051231 is followed by an earlier year and drops out: the
    // records are not sorted, and 20041231 and 20061231 remain.
    const struct
    {
        std::vector<long> dates;
        std::vector<long> kept;
    } aCases[] = {
        {{20041231, 20050331, 20050630, 20051231, 20060331}, {20041231, 20051231, 20060331}},
        {{20051231, 20041231, 20061231}, {20041231, 20061231}},
        {{20060331}, {20060331}},
    };
    for (const auto& c : aCases)
    {
        // Setting the security again sends a new request, so each case's answer matches a fresh
        // serial.
        m_pView->SetStock(charttest::Stock(0x1101, "600000"), 1);
        Deliver(Answer(AdvanceRequestIndex(0), c.dates));
        EXPECT_EQ(c.kept, Dates(m_pView->GetRecords()));
        // A figure has one column for each record kept, not for each record received.
        EXPECT_EQ((int)c.kept.size(), m_pView->GetFigure(0)->GetItemCount());
    }
    // Answers that change nothing: another serial, no records, a count the
    // bytes do not hold, an incomplete one.
    const std::vector<long> shown = Dates(m_pView->GetRecords());
    // The serial is one ahead of the current request. The three answers after it carry the right
    // serial, so they must be refused for their content.
    Deliver(Answer((BYTE)(AdvanceRequestIndex(0) + 1), {20101231}));
    Deliver(Answer(AdvanceRequestIndex(0), {}));
    Deliver(Answer(AdvanceRequestIndex(0), {20101231, 20111231, 20121231}, 2));
    Deliver(Answer(AdvanceRequestIndex(0), {20101231}).substr(0, 100));
    EXPECT_EQ(shown, Dates(m_pView->GetRecords()));
}

TEST_F(FinanceView, TheFiguresShowTheListFromItsFirstItemInBarsPerYear)
{
    // 20050331 drops out in favour of 20051231, so the columns are 0 for 20041231, 1 for 20051231
    // and 2 for 20060331.
    ShowWithAnswer({20041231, 20050331, 20051231, 20060331});
    // 应收款, 主营收入, 利润总额 in the list's first colours.
    EXPECT_EQ(0, m_pView->GetFirstItem());
    // find returning 0 means the title starts with this text; the unit after the bracket is left
    // open.
    EXPECT_EQ(0, Title(0).find("应收款("));
    EXPECT_EQ("主营收入(亿元)", Title(1));
    EXPECT_EQ(0, Title(2).find("利润总额("));
    EXPECT_EQ((COLORREF)0xD46E3A, m_pView->GetFigure(1)->GetItem(0)->crBar);
    // 主营收入: 1234567 and 234567 thousand yuan as 12.35 and 2.35 hundred million.
    EXPECT_EQ("12.35", std::string((LPCSTR)m_pView->GetFigure(1)->GetValueLabel(0)));
    // 234567 thousand divided by 100000 is 2.34567 hundred million, shown rounded to two decimals.
    // Column 2 is 20060331, which is no year end and so got the smaller value.
    EXPECT_EQ("2.35", std::string((LPCSTR)m_pView->GetFigure(1)->GetValueLabel(2)));
    EXPECT_EQ("20060331", std::string((LPCSTR)m_pView->GetFigure(1)->GetDateLabel(2)));
    // A year-end report is labelled by its year alone, while a report from within a year shows its
    // full date.
    EXPECT_EQ("2005", std::string((LPCSTR)m_pView->GetFigure(1)->GetDateLabel(1)));

    // The figures stack under the header, left of the scroll bar, each row
    // starting on the previous one's bottom edge.
    CRect rcClient;
    m_pView->GetClientRect(&rcClient);
    const int nHeader = m_pView->GetHeaderHeight();
    EXPECT_GT(nHeader, 30);
    const RECT& r0 = m_pView->GetFigure(0)->GetPlotRect();
    const RECT& r1 = m_pView->GetFigure(1)->GetPlotRect();
    EXPECT_EQ(nHeader, r0.top);
    EXPECT_EQ(r0.bottom, r1.top);
    // The figures stop where the scroll bar begins, so bars and titles are never drawn beneath it.
    EXPECT_EQ(rcClient.right - FINANCE_SCROLL_BAR_WIDTH, r0.right);
    CRect rcBar;
    m_pView->GetScrollBarWnd()->GetWindowRect(&rcBar);
    // GetWindowRect gives screen coordinates, so they are converted before the comparison. The bar
    // runs the full client height, beside the header too.
    m_pView->ScreenToClient(&rcBar);
    EXPECT_EQ(CRect(rcClient.right - 16, 0, rcClient.right, rcClient.bottom), rcBar);

    // As painted: the header's name and code, three title bands and a bar
    // in each figure's colour.
    testsupport::RepaintAndWait(m_pView->m_hWnd);
    int w = 0, h = 0;
    const std::vector<DWORD> px = testsupport::CaptureWindow(m_pView->m_hWnd, false, w, h);
    // Counts exact colour matches only, so blended edge pixels of the text don't count, and the
    // limits below are low. The loops stop at the right and bottom edges of the captured picture,
    // which is stored row by row.
    auto count = [&](const RECT& rc, DWORD dw) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom && y < h; y++)
            for (int x = rc.left; x < rc.right && x < w; x++)
                n += px[(size_t)y * w + x] == dw;
        return n;
    };
    // (COLORREF 0xC0C000 reads 0x00C0C0 as RRGGBB, and the other way round.)
    EXPECT_GT(count(CRect(0, 0, w / 2, nHeader), 0x00C0C0), 10) << "the name in 0xC0C000, left of the centre";
    EXPECT_GT(count(CRect(w / 2, 0, w, nHeader), 0xC0C000), 10) << "the code in 0x00C0C0, right of the centre";
    for (int i = 0; i < 3; i++)
    {
        const RECT& rc = m_pView->GetFigure(i)->GetPlotRect();
        // Looks at five rows, from top + 1 to top + 5, starting one pixel in from the left. More
        // than 100 matching pixels are needed, so a stray dot doesn't pass as a band.
        EXPECT_GT(count(CRect(rc.left + 1, rc.top + 1, rc.right, rc.top + 6), 0x800000), 100) << "title band " << i;
        const CRect rcFront = m_pView->GetFigure(i)->GetBarRect(0);
        ASSERT_FALSE(rcFront.IsRectEmpty()) << i;
    }
}

TEST_F(FinanceView, EndShowsTheLastItemAndTwoEmptyChartsAndHomeComesBack)
{
    ShowWithAnswer({20041231, 20051231});
    FocusByClick();
    TypeKey(VK_END);
    // The list has 19 items, numbered 0 to 18. With 18 first, the second and third figures would
    // show 19 and 20, which don't exist, so they stay empty.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pView->GetFirstItem() == 18; }, "End: the last item first"));
    EXPECT_EQ(0, Title(0).find("长期负债("));
    for (int i = 1; i < 3; i++)
    {
        EXPECT_EQ("", Title(i)) << i;
        EXPECT_EQ(0, m_pView->GetFigure(i)->GetItemCount()) << i;
    }
    // The scroll bar's position is the index of the first item shown, and it must follow a move
    // made by key.
    EXPECT_EQ(18, m_pView->GetScrollBarWnd()->GetScrollPos());
    // As painted: a title band over the first chart only.
    testsupport::RepaintAndWait(m_pView->m_hWnd);
    int w = 0, h = 0;
    const std::vector<DWORD> px = testsupport::CaptureWindow(m_pView->m_hWnd, false, w, h);
    for (int i = 0; i < 3; i++)
    {
        const RECT& rc = m_pView->GetFigure(i)->GetPlotRect();
        int n = 0;
        std::string where;
        // Samples one row, four pixels below the top of the figure. The positions of matching
        // pixels are collected so that a failure says where the unexpected colour was.
        for (int x = rc.left + 4; x < rc.right - 4; x++)   // (inside the frame)
            if (px[(size_t)(rc.top + 4) * w + x] == 0x800000)
            {
                n++;
                where += " " + std::to_string(x);
            }
        if (i == 0)
            EXPECT_GT(n, 100);
        else
            EXPECT_EQ(0, n) << "an empty chart has no title band: " << i << " at" << where << " of " << rc.left
                            << ".." << rc.right;
    }
    // The scroll bar's own SB_BOTTOM and SB_TOP do the same as End and Home.
    TypeKey(VK_HOME);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pView->GetFirstItem() == 0; }, "Home: the first item first"));
    // This message is sent directly, so the page has moved by the time the call returns and no
    // pumping is needed, unlike with the typed keys.
    m_pView->SendMessage(WM_VSCROLL, SB_BOTTOM, (LPARAM)m_pView->GetScrollBarWnd()->m_hWnd);
    EXPECT_EQ(18, m_pView->GetFirstItem());
    m_pView->SendMessage(WM_VSCROLL, SB_TOP, (LPARAM)m_pView->GetScrollBarWnd()->m_hWnd);
    EXPECT_EQ(0, m_pView->GetFirstItem());

    // Page Down and the arrows step by three and by one, never past the list.
    const struct
    {
        WORD wVk;
        int nFirst;
    } aSteps[] = {{VK_NEXT, 3}, {VK_DOWN, 4}, {VK_UP, 3}, {VK_PRIOR, 0}, {VK_PRIOR, 0}, {VK_END, 18}, {VK_NEXT, 18}};
    for (const auto& s : aSteps)
    {
        TypeKey(s.wVk);
        // Some steps leave the first item unchanged, so waiting for a new value would not work.
        // The test waits until the input is taken and the queue is emptied, then compares.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return testsupport::InputTaken(); }, "the key taken"));
        ASSERT_TRUE(testsupport::PumpThroughQueue());
        EXPECT_EQ(s.nFirst, m_pView->GetFirstItem()) << s.wVk;
    }
}

TEST_F(FinanceView, AWheelNotchTurnsAPageOfThreeItems)
{
    ShowWithAnswer({20041231, 20051231});
    FocusByClick();
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // A negative delta turns the wheel towards the user, which is down. mouseData is a DWORD, so
    // the sign travels in the cast.
    wheel.mi.mouseData = (DWORD)-WHEEL_DELTA;
    ::SendInput(1, &wheel, sizeof(wheel));
    // One notch moves three items, a full page of figures, so the next three titles follow without
    // overlap.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pView->GetFirstItem() == 3; }, "one notch down: item 3 first"));
    // List positions 3, 4, 5: 主营利润, 税后利润, 净利润.
    EXPECT_EQ(0, Title(0).find("主营利润("));
    EXPECT_EQ(0, Title(1).find("税后利润("));
    EXPECT_EQ(0, Title(2).find("净利润("));
    EXPECT_EQ(3, m_pView->GetScrollBarWnd()->GetScrollPos());
    // The same input record is reused with the opposite delta, which must undo the first notch
    // exactly.
    wheel.mi.mouseData = (DWORD)WHEEL_DELTA;
    ::SendInput(1, &wheel, sizeof(wheel));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pView->GetFirstItem() == 0; }, "one notch up: back to 0"));
}

TEST_F(FinanceView, TheWizardsZeroFiveHandsF5AndTheSecurityToTheDefaultPage)
{
    m_pApp->m_pDocManager = new CKqDocManager;
    CKqMultiDocTemplate* pTemplate = new CKqMultiDocTemplate(0, RUNTIME_CLASS(CKqDoc), RUNTIME_CLASS(CKqChildFrame),
                                                             RUNTIME_CLASS(RecordingQuote));
    m_pApp->m_pDocManager->AddDocTemplate(pTemplate);
    // Type -1 registers the template for the default page, so what the wizard hands on ends up in
    // a RecordingQuote.
    CKqDocManager::RegisterPageTemplate(-1, pTemplate);
    ShowWithAnswer({20041231, 20051231});

    const struct
    {
        const char* pszText;
        UINT nKey;     // the key the default page gets
    } aCases[] = {{"05", VK_F5}, {"03", VK_F3}, {"04", VK_F4}};
    for (const auto& c : aCases)
    {
        RecordingQuote::Calls().clear();
        // The text goes into the shared drag data first, because the message itself carries only
        // Enter and the marker WIZARD_KEY_DATA in its lParam.
        SetDragDataText(c.pszText);
        m_pView->SendMessage(WM_KEYDOWN, VK_RETURN, WIZARD_KEY_DATA);
        // Exactly two calls are expected, the security before the key, so the page already has its
        // security when the key arrives. The ASSERT also guards the indexing below.
        ASSERT_EQ(2u, RecordingQuote::Calls().size()) << c.pszText;
        EXPECT_EQ("600000", RecordingQuote::Calls()[0].first) << c.pszText;
        EXPECT_EQ("key", RecordingQuote::Calls()[1].first);
        EXPECT_EQ(c.nKey, RecordingQuote::Calls()[1].second) << c.pszText;
    }
    // A typed security: the page changes to it and asks again (through the
    // active page frame: this page's again).
    m_pMain->MDIActivate(m_pFrame);
    const size_t nSent = m_pFrame->m_sent.size();
    const StockKey typed = charttest::Key(0x1201, "000002");
    SetDragDataText("000002");
    // The text holds only the code; the key adds the market 0x1201 to it.
    SetDragDataCode(&typed);
    m_pView->SendMessage(WM_KEYDOWN, VK_RETURN, WIZARD_KEY_DATA);
    ASSERT_EQ(nSent + 1, m_pFrame->m_sent.size());
    // The second key starts at offset 20, and its code follows two bytes of market, hence 22.
    EXPECT_EQ("000002", std::string(&m_pFrame->m_sent.back()[22], 6));
    EXPECT_EQ("000002", std::string(m_pView->GetPageStock()->m_key.szCode, 6));
}

TEST_F(FinanceView, CtrlF5OnAPageOpensTheFinancePageForItsSecurity)
{
    m_pApp->m_pDocManager = new CKqDocManager;
    // The template builds a RecordingFrame here, so the packets of the page that Ctrl+F5 opens can
    // be read as well.
    CKqMultiDocTemplate* pTemplate = new CKqMultiDocTemplate(0, RUNTIME_CLASS(CKqDoc), RUNTIME_CLASS(RecordingFrame),
                                                             RUNTIME_CLASS(CKqGraphicFinanceView));
    m_pApp->m_pDocManager->AddDocTemplate(pTemplate);
    CKqDocManager::RegisterPageTemplate(PAGE_TYPE_FINANCE_GRAPHICS, pTemplate);
    // A quote page of 000002 is the active page.
    CViewCutPage* pQuote = new CViewCutPage;
    ASSERT_TRUE(pQuote->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 860, 600), m_pFrame, 1002, NULL));
    m_pView->ShowWindow(SW_HIDE);
    // The command is meant for the active page, so the quote page has to take that place from the
    // finance page.
    m_pFrame->SetActiveView(pQuote, FALSE);
    pQuote->m_record.key = charttest::Key(0x1201, "000002");
    HWND hQuote = pQuote->m_hWnd;
    ASSERT_TRUE(testsupport::ClickWhenReady(hQuote, [hQuote](POINT& pt) {
        pt = {200, 200};
        ::ClientToScreen(hQuote, &pt);
        return true;
    }, "the quote page"));
    pQuote->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hQuote; }, "the quote page has the focus"));
    pQuote->SetStockEntry(charttest::Stock(0x1201, "000002"));

    // Typed as real input so that the key passes through the message pump like a user's, instead
    // of being sent straight to the window.
    TypeKey(VK_F5, VK_CONTROL);
    CKqGraphicFinanceView* pFinance = NULL;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        CKqChildFrame* pActive = GetActiveChildFrame(NULL);
        // DYNAMIC_DOWNCAST gives NULL while the quote page is still the active one, so the wait
        // goes on. It ends only when the new page also has its security, which the checks below
        // read.
        pFinance = pActive != NULL ? DYNAMIC_DOWNCAST(CKqGraphicFinanceView, pActive->GetActivePageView()) : NULL;
        return pFinance != NULL && pFinance->GetPageStock() != NULL;
    }, "Ctrl+F5: the finance page with a security"));
    EXPECT_EQ("000002", std::string(pFinance->GetPageStock()->m_key.szCode, 6));
    // The cast succeeds only if the new page stands in a frame built by the template above.
    RecordingFrame* pNewFrame = dynamic_cast<RecordingFrame*>(pFinance->GetParentFrame());
    ASSERT_NE(nullptr, pNewFrame);
    ASSERT_FALSE(pNewFrame->m_sent.empty()) << "the new page asks for the finance history";
    EXPECT_EQ(FINANCE_HISTORY_PACKET, *(const WORD*)&pNewFrame->m_sent.back()[0]);
    // Ctrl+F5 on the finance page itself takes the security again there.
    const size_t nSent = pNewFrame->m_sent.size();
    // Sent to the frame directly, so the request is out when the call returns. One more packet and
    // the same page pointer show that the page reloads in place and no second page opens.
    pNewFrame->SendMessage(WM_COMMAND, COMMAND_FINANCE_GRAPHICS, 0);
    EXPECT_EQ(nSent + 1, pNewFrame->m_sent.size());
    EXPECT_EQ(pFinance, DYNAMIC_DOWNCAST(CKqGraphicFinanceView, GetActiveChildFrame(NULL)->GetActivePageView()));
}

TEST_F(FinanceView, RestingOnABarShowsItsTipAndAHelpClickEndsHelpMode)
{
    ShowWithAnswer({20041231, 20051231});
    // A click on the second chart's first column, where the mouse rests:
    // 主营收入 of 20041231.
    FocusByClick(m_pView->GetFigure(1)->GetColumnRect(0).CenterPoint());
    const bool bTip = testsupport::PumpUntil([&] {
        CKqDataTip* pTip = GetDataTip();
        // Find must give more than 0 because the item's name stands before the date.
        return pTip != NULL && pTip->GetTitle() == "财务图示提示" && pTip->GetText().Find("日期：20041231") > 0;
    }, "the tip of the bar");
    ASSERT_TRUE(bTip) << (LPCSTR)GetDataTip()->GetTitle() << " / " << (LPCSTR)GetDataTip()->GetText();
    // The values travel as float, which holds 1234567 exactly since it is below 2 to the power of
    // 24. That is why the six decimals are all zero.
    EXPECT_EQ("主营收入  日期：20041231  数据：1234567.000000 (千元)", std::string((LPCSTR)GetDataTip()->GetText()));

    // In what's-this mode a click ends the mode.
    GetDisplaySettings()->SetOptionBits(CONTEXT_HELP_SWITCH, 0);
    FocusByClick();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return (GetDisplaySettings()->GetDisplayOptions() & CONTEXT_HELP_SWITCH) == 0; },
        "the help click clears what's-this mode"));
}

namespace {

// Answers the modal windows of the thread in turn: each step waits for a
// visible window of its caption and acts on it.
class WindowSteps
{
public:
    typedef std::function<void(HWND)> Action;
    // A thread timer's callback gets no pointer to an object, so the active one is kept in a
    // static and only one WindowSteps may live at a time. The modal loops dispatch the timer, so
    // steps run while the test is blocked inside a dialog.
    WindowSteps() { s_pActive = this; m_nTimer = ::SetTimer(NULL, 0, 20, TimerProc); }
    ~WindowSteps()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    void Then(const std::string& strCaption, Action action) { m_steps.push_back({strCaption, action}); }
    // An empty queue means each expected window appeared and was answered; a box that never came
    // leaves its step behind.
    bool Done() const { return m_steps.empty(); }

private:
    std::deque<std::pair<std::string, Action>> m_steps;
    UINT_PTR m_nTimer;
    static WindowSteps* s_pActive;
    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        // The pair carries the caption wanted in and the window found out.
        std::pair<const std::string*, HWND>* pFind = (std::pair<const std::string*, HWND>*)lParam;
        char sz[256] = "";
        ::GetWindowTextA(hWnd, sz, sizeof(sz));
        // The caption must match in full and the window must be visible, so a dialog still being
        // set up is left for a later tick.
        if (::IsWindowVisible(hWnd) && *pFind->first == sz)
        {
            pFind->second = hWnd;
            // FALSE ends the enumeration at the first match.
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        WindowSteps* p = s_pActive;
        // With no steps left the timer keeps ticking but does nothing until the object is
        // destroyed.
        if (p == NULL || p->m_steps.empty())
            return;
        std::pair<const std::string*, HWND> find(&p->m_steps.front().first, (HWND)NULL);
        ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, (LPARAM)&find);
        if (find.second == NULL)
            return;
        // The action is copied and its step removed before it runs. If the action pumps messages,
        // the timer can fire again inside it, and the same step must not run twice.
        Action action = p->m_steps.front().second;
        p->m_steps.pop_front();
        action(find.second);
    }
};

WindowSteps* WindowSteps::s_pActive = NULL;

std::string BoxText(HWND hBox)
{
    // 0xFFFF is the control id of the text in a standard message box.
    char sz[512] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    return sz;
}

} // namespace

// The export names a .bmp in the export dialog (its one tab "图形文件");
// "确认提示" asks to write it, and to overwrite it the second time: Yes
// writes a picture of the page's size, No leaves the file as it is.
TEST_F(FinanceView, ExportWritesAPictureOfThePageOnYesAndNothingOnNo)
{
    // The main window of a test before, destroyed, left WM_QUIT for the
    // thread: it would end the first modal loop here.
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
    ShowWithAnswer({20041231, 20051231});
    // The folder belongs to this test, and the file is deleted first so that the opening case
    // finds none there.
    const std::string strPath = m_folder.Dir() + "finance.bmp";
    ::DeleteFileA(strPath.c_str());
    struct Case
    {
        bool bYes;
        const char* pszQuestion;
        int nResult;
    };
    // The order matters: the first two cases start without the file, and the second creates it.
    // The last two then find it and get the question about overwriting.
    const Case cases[] = {
        {false, "确定输出文件到：%s吗？", 0},
        {true, "确定输出文件到：%s吗？", 1},
        {false, "文件：%s已存在，确定要覆盖吗？", 0},
        {true, "文件：%s已存在，确定要覆盖吗？", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszQuestion);
        SCOPED_TRACE(c.bYes);
        // Noted before the export runs, since the file's existence afterwards no longer tells
        // which question was due.
        const bool bExisted = ::GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (bExisted)
            testsupport::WriteWholeFile(strPath, std::string());   // emptied: a new picture fills it
        std::string strTabs, strQuestion;
        // Declared after the strings its actions write to, so it is destroyed before them and no
        // timer tick can reach a dead string.
        WindowSteps steps;
        // Reads the tab, fills in the name and posts OK. Posting lets the timer callback return
        // before the dialog closes and the question box opens.
        steps.Then("导出文件", [&](HWND hDlg) {
            char sz[64] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = sz;
            item.cchTextMax = sizeof(sz);
            HWND hTab = ::GetDlgItem(hDlg, IDC_OUTPUT_FORMAT);
            ::SendMessage(hTab, TCM_GETITEMA, 0, (LPARAM)&item);
            // Joins the number of tabs and the first tab's label into one text, so a single
            // comparison checks both.
            strTabs = std::to_string(::SendMessage(hTab, TCM_GETITEMCOUNT, 0, 0)) + sz;
            ::SetDlgItemTextA(hDlg, IDC_OUTPUT_NAME, strPath.c_str());
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        steps.Then("确认提示", [&](HWND hBox) {
            strQuestion = BoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, c.bYes ? IDYES : IDNO, 0);
        });
        // Blocks until the steps have answered both windows, and returns 1 only where the picture
        // was written.
        EXPECT_EQ(m_pView->ExportFile(), c.nResult);
        EXPECT_TRUE(steps.Done());
        EXPECT_EQ(strTabs, "1图形文件");
        char szQuestion[600];
        // The expected question is the case's text with the full path put in for %s.
        sprintf(szQuestion, c.pszQuestion, strPath.c_str());
        EXPECT_EQ(strQuestion, szQuestion);
        const std::string strFile = testsupport::ReadWholeFile(strPath);
        if (!c.bYes)
        {
            EXPECT_EQ(strFile.size(), 0u) << "No writes nothing";
            if (!bExisted)
                EXPECT_EQ(::GetFileAttributesA(strPath.c_str()), INVALID_FILE_ATTRIBUTES);
            // After No there is no picture to examine, so the header checks below are for the Yes
            // cases.
            continue;
        }
        RECT rc;
        m_pView->GetClientRect(&rc);
        // The width and height fields end at byte 26, so a shorter file could not be read below.
        ASSERT_GT(strFile.size(), 26u);
        EXPECT_EQ(strFile.substr(0, 2), "BM");
        LONG nWidth = 0, nHeight = 0;
        // A bitmap's file header takes 14 bytes and the info header's size field 4, so the width
        // is at 18 and the height at 22. memcpy avoids reading a long from an unaligned address.
        memcpy(&nWidth, strFile.data() + 18, 4);
        memcpy(&nHeight, strFile.data() + 22, 4);
        EXPECT_EQ(nWidth, rc.right);
        // A bitmap stored from the top row down has a negative height, so only its amount is
        // compared.
        EXPECT_EQ(labs(nHeight), rc.bottom);
    }
}

// What 导出文件 (30040) of the page frame runs for the finance graphics
// view: its own export, the picture format alone.
TEST_F(FinanceView, TheFramesExportRoadRunsThePicturesExport)
{
    MSG msg;
    // Clears a WM_QUIT left in the queue, as in the export test, since dialogs run modally here
    // too.
    while (::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
    {
    }
    ShowWithAnswer({20041231, 20051231});
    // Fills the hook table through which the page frame reaches the chart pages; the pointers are
    // checked before they are called.
    InstallPageCommandHooks();
    ASSERT_NE(nullptr, g_pageCommandHooks.pfnCanExportView);
    ASSERT_NE(nullptr, g_pageCommandHooks.pfnExportView);
    // The frame asks this first, and any value but 0 means the view has an export of its own.
    EXPECT_NE(0, g_pageCommandHooks.pfnCanExportView(m_pView));
    const std::string strPath = m_folder.Dir() + "road.bmp";
    ::DeleteFileA(strPath.c_str());
    std::string strTabs;
    WindowSteps steps;
    steps.Then("导出文件", [&](HWND hDlg) {
        HWND hTab = ::GetDlgItem(hDlg, IDC_OUTPUT_FORMAT);
        strTabs = std::to_string(::SendMessage(hTab, TCM_GETITEMCOUNT, 0, 0));
        ::SetDlgItemTextA(hDlg, IDC_OUTPUT_NAME, strPath.c_str());
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    steps.Then("确认提示", [&](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDYES, 0); });
    // Called as the frame would call it, this runs the same dialog and question as ExportFile and
    // gives back its result of 1.
    EXPECT_EQ(1, g_pageCommandHooks.pfnExportView(m_pView));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ("1", strTabs) << "the picture format alone";
    EXPECT_EQ("BM", testsupport::ReadWholeFile(strPath).substr(0, 2));
}
