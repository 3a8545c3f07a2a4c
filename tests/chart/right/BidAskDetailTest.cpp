// The bid and ask detail of a security page: its own snapshot request for
// a day (nothing again for the same security and day, 前一日 with yesterday,
// 后一日 not past the trading date, the date dialog), the answers of the
// 96-byte and the Hong Kong 84-byte layout (futures and malformed answers
// change nothing), the pushes and the rows of four-line cells.
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/MarketHelpers.h"
#include "base/PublicData.h"
#include "base/QuoteFormat.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/right/BookTestData.h"
#include "fw/WinApp.h"
#include "fw/afxcmn.h"
#include "grid/KqGridTable.h"
#include "grid/detail/DlgHisBuySellSetDate.h"
#include "grid/detail/GridHisBuySellOrder.h"
#include "grid/rightpanel/BookCells.h"
#include "grid/GridItemInfo.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace booktest;

namespace {

// Drives a CGridHisBuySellOrder inside a page frame: MakeTable creates it and triggers its first
// request, the tests read that request's bytes back, and Deliver hands packets built by BookAnswer
// straight to the table. The fixture swaps two global function pointers, the answer filter and the
// date question, for its own and puts the old ones back in TearDown. Whether a command sent
// something is judged by the index byte of the last request, so that byte is read before the
// command runs. The effect of answers and pushes is checked through GetSnapshots and the cell
// texts.
const long kTradingDate = 20240305;

// The packet is reported as complete, with received equal to total, and handed over in one direct
// call. The event only points at the packet's bytes, so the string has to live until HandleAnswer
// returns.
void Deliver(CKqGridTable* pGrid, const std::string& packet)
{
    CommEventRecord record = {};
    record.lSize = 36;
    record.lEvent = COMM_EVENT_DATA;
    record.lValue = COMM_DATA_COMPLETE;
    record.lTotal = (long)packet.size();
    record.lReceived = (long)packet.size();
    record.pPacket = (BYTE*)packet.data();
    pGrid->HandleAnswer(&record);
}

// What the date dialog of the test answers.
long s_lChosenDay = 0;
BOOL s_bConfirm = FALSE;
int s_nAsked = 0;
// Replaces the modal date dialog. A call is counted even when it is cancelled, and time is written
// only on confirmation. The day is split by division: 20240301 gives 2024, then 202403 % 100 = 3,
// then 1.
BOOL AnswerDate(CTime& time)
{
    ++s_nAsked;
    if (s_bConfirm)
        time = CTime(s_lChosenDay / 10000, s_lChosenDay / 100 % 100, s_lChosenDay % 100, 9, 30, 0);
    return s_bConfirm;
}

// The main window is the parent of the page frame and the page frame that of the tables, so
// destroying the main window takes the others with it.
class BidAskDetail : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A function-local static runs its initializer once per process, so later tests reuse the
        // items; the same holds for the market 0x2100 below.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        static MarketTable* s_pHK = charttest::AddMarket(0x2100, {{1, {"00005"}}});
        (void)s_pHK;
        m_pApp.reset(new CWinApp("Torqu"));
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        // The old filter is kept before the replacement goes in. BookAnswer names no requester
        // unless given one, and AcceptEverything returns 1 for whatever it gets.
        m_pfnFilter = g_pfnGridAnswerFilter;
        g_pfnGridAnswerFilter = &AcceptEverything;
        m_pfnAsk = CGridHisBuySellOrder::s_pfnAskDate;
        CGridHisBuySellOrder::s_pfnAskDate = &AnswerDate;
        s_nAsked = 0;
    }
    void TearDown() override
    {
        // Both hooks are globals and would otherwise carry over into the next test.
        CGridHisBuySellOrder::s_pfnAskDate = m_pfnAsk;
        g_pfnGridAnswerFilter = m_pfnFilter;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // The application must not end with a pointer to the window just destroyed.
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }
    // The table of a security as the detail window makes it: window,
    // parameter, columns, first request.
    CGridHisBuySellOrder* MakeTable(WORD wType, LPCSTR lpszCode)
    {
        // The tests do not delete the table: its window is a child of the page frame and goes with
        // it, unless a test destroys it earlier.
        CGridHisBuySellOrder* pGrid = new CGridHisBuySellOrder(NULL);
        if (!pGrid->Create(CRect(0, 0, 700, 500), m_pFrame, 2001, WS_CHILD | WS_VISIBLE))
            return NULL;
        // The security must be in place before RequestData, which writes its key into the request.
        ReportDataParam param = {};
        param.lBoxKind = 104;
        param.key = charttest::Key(wType, lpszCode);
        pGrid->SetReportDataParam(param);
        GridInitInfo info;
        info.dwFlags = GRIDINIT_COLUMNS;
        info.strColumnSet = "缺省";
        pGrid->InitGrid(&info);
        pGrid->RequestData();
        return pGrid;
    }
    // Equal values before and after a command mean that nothing was sent. With no request yet the
    // result is 0.
    static BYTE AskedIndex(const CGridHisBuySellOrder* pGrid)
    {
        return pGrid->GetLastRequest() != NULL ? pGrid->GetLastRequest()[2] : 0;
    }
    // Reads the day at bytes 32 to 35. No request gives -1, because 0 already stands for the
    // trading date.
    static long AskedDay(const CGridHisBuySellOrder* pGrid)
    {
        long lDay = -1;
        if (pGrid->GetLastRequest() != NULL)
            memcpy(&lDay, pGrid->GetLastRequest() + 32, 4);
        return lDay;
    }

    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    GridAnswerFilterFn m_pfnFilter = NULL;
    BOOL (*m_pfnAsk)(CTime&) = NULL;
};

} // namespace

TEST_F(BidAskDetail, TheRequestNamesTheDayAndIsNotRepeated)
{
    const struct
    {
        WORD wType;
        const char* pszCode;
        WORD wRequest;
    } aKinds[] = {{0x1101, "600000", 0x0602}, {0x2101, "00005", 0x0602}, {0x4501, "IF0001", 0x0608}};
    // The Hong Kong security asks with the same 0x0602 as the share, although its answer comes as
    // 0x0607; the futures code asks with 0x0608.
    for (const auto& k : aKinds)
    {
        CGridHisBuySellOrder* pGrid = MakeTable(k.wType, k.pszCode);
        ASSERT_NE(nullptr, pGrid);
        ASSERT_NE(nullptr, pGrid->GetLastRequest()) << k.pszCode << ": sent through the active page frame";
        const BYTE* p = pGrid->GetLastRequest();
        EXPECT_EQ(k.wRequest, *(const WORD*)p) << k.pszCode;
        EXPECT_EQ((long)AddressToField32(pGrid), *(const long*)(p + 4));
        EXPECT_EQ(-16, *(const short*)(p + 16));
        EXPECT_EQ(-1, *(const short*)(p + 28));
        const StockKey key = charttest::Key(k.wType, k.pszCode);
        // The same 8-byte key stands twice, at bytes 8 to 15 and 20 to 27, followed by the shorts
        // -16 and -1.
        EXPECT_EQ(0, memcmp(p + 8, &key, 8));
        EXPECT_EQ(0, memcmp(p + 20, &key, 8));
        EXPECT_EQ(0, AskedDay(pGrid)) << "the trading date goes as 0";
        EXPECT_EQ(kTradingDate, pGrid->GetDay());
        pGrid->DestroyWindow();
    }

    CGridHisBuySellOrder* pGrid = MakeTable(0x1101, "600000");
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(CString("[买卖盘明细]"), pGrid->GetName());
    EXPECT_EQ(CString("今日买卖盘明细"), pGrid->GetDayTitle());
    // The same security and day: nothing sent.
    const BYTE cFirst = AskedIndex(pGrid);
    pGrid->RequestData();
    EXPECT_EQ(cFirst, AskedIndex(pGrid));

    // The day commands, one after another.
    const struct
    {
        UINT nCommand;
        long lDay;         // the table's day after the command
        long lAsked;       // the day at +32 of the last request
        bool bSent;
        BOOL bForward;     // 后一日 offered
    } aSteps[] = {
        {HIS_BOOK_NEXT_DAY, kTradingDate, 0, false, FALSE},      // not past the trading date
        {HIS_BOOK_PREVIOUS_DAY, 20240304, 20240304, true, TRUE}, // 前一日: yesterday at +32
        {HIS_BOOK_PREVIOUS_DAY, 20240303, 20240303, true, TRUE},
        {HIS_BOOK_NEXT_DAY, 20240304, 20240304, true, TRUE},
        {HIS_BOOK_NEXT_DAY, kTradingDate, 0, true, FALSE},       // back to today: 0 again
    };
    // The steps build on each other. From 20240305 the first 后一日 changes nothing, so the 0 of the
    // opening request is still the last day asked. Two steps back send 20240304 and 20240303, one
    // forward sends 20240304, and the next reaches 20240305, which goes out as 0.
    for (const auto& s : aSteps)
    {
        const BYTE cBefore = AskedIndex(pGrid);
        pGrid->OnTableCommand(s.nCommand);
        EXPECT_EQ(s.lDay, pGrid->GetDay()) << s.nCommand << " to " << s.lDay;
        EXPECT_EQ(s.lAsked, AskedDay(pGrid)) << s.lDay;
        EXPECT_EQ(s.bSent, cBefore != AskedIndex(pGrid)) << s.lDay;
        EXPECT_EQ(s.bForward, pGrid->CanGoForward()) << s.lDay;
    }
    // The steps ended on the trading date, so one more back gives 20240304. A past day is spelled
    // out without leading zeros, where the trading date reads 今日.
    pGrid->OnTableCommand(HIS_BOOK_PREVIOUS_DAY);
    EXPECT_EQ(CString("2024年3月4日买卖盘明细"), pGrid->GetDayTitle());
}

TEST_F(BidAskDetail, TheDateDialogChoosesTheDay)
{
    CGridHisBuySellOrder* pGrid = MakeTable(0x1101, "600000");
    ASSERT_NE(nullptr, pGrid);
    const struct
    {
        BOOL bConfirm;
        long lChosen;
        long lDay;
        bool bSent;
    } aCases[] = {
        {FALSE, 20240301, kTradingDate, false},  // cancelled
        {TRUE, kTradingDate, kTradingDate, false}, // the same day
        {TRUE, 20240306, kTradingDate, false},   // after the trading date
        {TRUE, 20240301, 20240301, true},
        {TRUE, 19991231, 19991231, true},
    };
    // One table runs through the cases, so their order counts: the first three leave it at
    // 20240305, the fourth moves it to 20240301 and the fifth starts from there.
    for (const auto& c : aCases)
    {
        // The answer must be set first, since the command asks and acts before it returns.
        s_bConfirm = c.bConfirm;
        s_lChosenDay = c.lChosen;
        const BYTE cBefore = AskedIndex(pGrid);
        const int nAsked = s_nAsked;
        pGrid->OnTableCommand(HIS_BOOK_CHOOSE_DATE);
        // The question comes up once per command even when the chosen day is then dropped, so the
        // day is judged after the dialog.
        EXPECT_EQ(nAsked + 1, s_nAsked) << c.lChosen;
        EXPECT_EQ(c.lDay, pGrid->GetDay()) << c.lChosen;
        EXPECT_EQ(c.bSent, cBefore != AskedIndex(pGrid)) << c.lChosen;
    }
}

TEST_F(BidAskDetail, TheDialogPickerHasItsRangeAndFormat)
{
    CDlgHisBuySellSetDate dlg(NULL);
    // The date goes in before Create, which loads the picker from the member; 5 March is read back
    // below.
    dlg.m_time = CTime(2024, 3, 5, 0, 0, 0);
    // Created modeless, so the test can work on the controls; a modal run would not return until
    // the dialog closed.
    ASSERT_TRUE(dlg.Create(IDD_HIS_BUYSELL_SET_DATE, m_pMain));
    CString strCaption;
    dlg.GetWindowText(strCaption);
    EXPECT_EQ(CString("选择日期"), strCaption);
    CDateTimeCtrl* pPicker = static_cast<CDateTimeCtrl*>(dlg.GetDlgItem(IDC_HIS_BUYSELL_DATE));
    ASSERT_NE(nullptr, pPicker);
    SYSTEMTIME range[2] = {};
    // The result tells which limits are set; the array receives the lower limit first and the
    // upper one second.
    const DWORD dwLimits = (DWORD)::SendMessage(pPicker->m_hWnd, DTM_GETRANGE, 0, (LPARAM)range);
    EXPECT_EQ((DWORD)(GDTR_MIN | GDTR_MAX), dwLimits);
    EXPECT_EQ(1978, range[0].wYear);
    EXPECT_EQ(2038, range[1].wYear);
    EXPECT_EQ(1, range[1].wMonth);
    EXPECT_EQ(1, range[1].wDay);
    SYSTEMTIME shown = {};
    ASSERT_EQ((DWORD)GDT_VALID, pPicker->GetTime(&shown));
    EXPECT_EQ(2024, shown.wYear);
    EXPECT_EQ(3, shown.wMonth);
    EXPECT_EQ(5, shown.wDay);
    CString strShown;
    pPicker->GetWindowText(strShown);
    // Position 0 means that the text starts with the date; whatever follows it is left open.
    EXPECT_EQ(0, strShown.Find("2024-03-05")) << (LPCSTR)strShown;

    // A new date in the picker comes back in the member on OK.
    SYSTEMTIME picked = shown;
    picked.wDay = 1;
    pPicker->SetTime(&picked);
    // Moves the picker's value into m_time without closing the dialog. Only the day was changed,
    // so 2024-03-05 has become 20240301.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(20240301, CDlgHisBuySellSetDate::DayOfTime(dlg.m_time));
    dlg.DestroyWindow();
}

TEST_F(BidAskDetail, AnswersFillTheRowsOfTheirLayout)
{
    CGridHisBuySellOrder* pGrid = MakeTable(0x1101, "600000");
    ASSERT_NE(nullptr, pGrid);
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    ASSERT_NE(nullptr, pShare);
    const long lUnit = GetPriceUnit(&pShare->m_key);
    // The total volume grows from 500 to 800, which makes the second trade 300. The packet has a
    // 28-byte header and two records of 96 bytes, 220 in all.
    const std::string good = BookAnswer(0x0602, pShare->m_key, 20240304,
                                        {ShareSnapshot(1, 500, 1000, 1000, 1001),
                                         ShareSnapshot(2, 800, 1002, 1000, 1002)});
    Deliver(pGrid, good);
    ASSERT_EQ(2u, pGrid->GetSnapshots().size());
    EXPECT_EQ(20240304, pGrid->GetDay()) << "the answer's day is taken";
    // Two snapshots need three rows, because they start at row 1.
    ASSERT_GE(pGrid->m_nRows, 3);
    // A trade at bid 1 sells, another buys; the volume is the growth.
    std::vector<std::string> first = Lines(pGrid->GetItemText(1, 0));
    ASSERT_EQ(4u, first.size());
    // The first snapshot trades at 1000, its own bid 1.
    EXPECT_EQ("-卖", first[3]);
    std::vector<std::string> second = Lines(pGrid->GetItemText(2, 0));
    ASSERT_EQ(4u, second.size());
    // The price 1002 equals this snapshot's ask 1 and lies above its bid of 1000.
    EXPECT_EQ("+买", second[3]);
    char szVolume[32];
    FormatQuoteTextU(300, 0, 100, 0, szVolume, 0);
    // The expected line keeps the formatted volume from its second character on, with a question
    // mark in front.
    EXPECT_EQ(std::string("?") + (szVolume + 1), second[2]);
    // The first line of column 2 is the second ask price: ask 1 is 1001 and ShareSnapshot adds 1
    // per level, so 1002.
    std::vector<std::string> level2 = Lines(pGrid->GetItemText(1, 2));
    ASSERT_EQ(4u, level2.size());
    char szPrice[32];
    FormatQuoteValue(1002, pShare->m_lRefPrice, lUnit, GetPriceDecimalsOfEntry(pShare), szPrice, 0);
    EXPECT_EQ(std::string(szPrice), level2[0]);
    // A column of four-line cells is as wide as its longest line.
    size_t nLongestLine = 0;
    // Lines are measured one by one; the length of a whole cell text would count all four lines
    // and their breaks.
    for (int r = 1; r < pGrid->m_nRows; r++)
        for (const std::string& line : Lines(pGrid->GetItemText(r, 0)))
            nLongestLine = std::max(nLongestLine, line.size());
    EXPECT_EQ((int)nLongestLine, pGrid->LongestDataText(0));

    // Answers that change nothing.
    StockEntry* pOther = charttest::Stock(0x1101, "600001");
    ASSERT_NE(nullptr, pOther);
    const std::vector<std::string> aIgnored = {
        good.substr(0, good.size() - 1),                                             // short
        good + std::string(96, '\0'),                                                // overlong
        BookAnswer(0x0602, pOther->m_key, 20240304, {ShareSnapshot(3, 900, 1, 1, 1)}), // another security
        BookAnswer(0x0608, pShare->m_key, 20240304, {std::string(58, '\x01')}),      // futures layout
        BookAnswer(0x0602, pShare->m_key, 20240304, {}),                             // no records
        BookAnswer(0x0607, pShare->m_key, 20240304, {ShareSnapshot(3, 900, 1, 1, 1)}), // 96 bytes as 0x0607
    };
    // Had an answer with the record of minute 3 been taken, the count or the first price would
    // differ. The length must fit exactly: 219 and 316 bytes are refused where 220 was accepted.
    for (size_t i = 0; i < aIgnored.size(); i++)
    {
        Deliver(pGrid, aIgnored[i]);
        EXPECT_EQ(2u, pGrid->GetSnapshots().size()) << "case " << i;
        EXPECT_EQ(1000, pGrid->GetSnapshots()[0].lPrice) << "case " << i;
    }

    // Hong Kong: the 84-byte layout, levels 2-5 by the price step.
    CGridHisBuySellOrder* pHKGrid = MakeTable(0x2101, "00005");
    ASSERT_NE(nullptr, pHKGrid);
    StockEntry* pHK = charttest::Stock(0x2101, "00005");
    ASSERT_NE(nullptr, pHK);
    const long lHKUnit = GetPriceUnit(&pHK->m_key);
    // 10.50 and 10.45 in the market's price unit. Multiplying before dividing keeps the fraction:
    // a unit of 1000 gives 10500 and 10450.
    const long lAsk = 10500 * lHKUnit / 1000, lBid = 10450 * lHKUnit / 1000;
    Deliver(pHKGrid, BookAnswer(0x0607, pHK->m_key, kTradingDate,
                                {HKSnapshot(1, 4000, lAsk, lBid, lAsk), HKSnapshot(2, 6000, lBid, lBid, lAsk)}));
    ASSERT_EQ(2u, pHKGrid->GetSnapshots().size());
    // The cast cuts off fractions, so the small addend keeps a product just below a whole number
    // from losing one.
    const long lStep = (long)(GetHKPriceStep(10.5f, pHK->m_key.wMarketType) * lHKUnit + 0.0001f);
    // The record carries one price per side but five volumes, so the deeper prices are worked out.
    // Price and volume alternate in the arrays: ask level 3 has k = 2, its price at index 4 (lAsk
    // plus two steps) and its volume 6000 at index 5.
    for (int k = 0; k < 5; k++)
    {
        EXPECT_EQ(lAsk + k * lStep, pHKGrid->GetSnapshots()[1].alAsk[2 * k]) << "ask level " << k + 1;
        EXPECT_EQ(2000 * (k + 1), pHKGrid->GetSnapshots()[1].alAsk[2 * k + 1]);
        EXPECT_EQ(1000 * (k + 1), pHKGrid->GetSnapshots()[1].alBid[2 * k + 1]);
    }
    std::vector<std::string> hkTrade = Lines(pHKGrid->GetItemText(2, 0));
    ASSERT_EQ(4u, hkTrade.size());
    EXPECT_EQ("-卖", hkTrade[3]);
}

TEST_F(BidAskDetail, PushesAppendOnlyNewSnapshotsOfToday)
{
    CGridHisBuySellOrder* pGrid = MakeTable(0x1101, "600000");
    ASSERT_NE(nullptr, pGrid);
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    Deliver(pGrid, BookAnswer(0x0602, pShare->m_key, kTradingDate, {ShareSnapshot(1, 500, 1000, 1000, 1001)}));
    ASSERT_EQ(1u, pGrid->GetSnapshots().size());
    std::string record(160, '\0');
    memcpy(&record[0], &pShare->m_key, 8);
    // Rewrites the shared 160-byte record in place, so bytes not named here stay as they were, and
    // returns the snapshot count after the push.
    auto Push = [&](WORD wMinute, DWORD dwCurrent, DWORD dwVolume, long lPrice, long lBid) {
        Put<WORD>(record, 8, wMinute);
        Put<DWORD>(record, 12, dwCurrent);
        Put<long>(record, 44, lPrice);
        Put<DWORD>(record, 48, dwVolume);
        Put<long>(record, 56, lBid);
        pGrid->AppendPushed((const BYTE*)record.data(), (int)record.size());
        return (int)pGrid->GetSnapshots().size();
    };
    // Two identical pushes add one snapshot; a push without a current
    // volume is refused.
    EXPECT_EQ(2, Push(5, 300, 800, 1003, 1001));
    EXPECT_EQ(2, Push(5, 300, 800, 1003, 1001));
    // Minute, volume and price are new, and still the count stays at 2 because the current volume
    // is 0.
    EXPECT_EQ(2, Push(6, 0, 900, 1004, 1001));
    // Volume 900 again, now with a current volume: it is added, so the refused push left nothing
    // that makes this one a repeat. Its price equals the bid of 1001, hence the sell line below.
    EXPECT_EQ(3, Push(6, 100, 900, 1001, 1001));
    const int nLast = pGrid->m_nRows - 1;
    std::vector<std::string> last = Lines(pGrid->GetItemText(nLast, 0));
    ASSERT_EQ(4u, last.size());
    EXPECT_EQ("-卖", last[3]);

    // A past day takes no pushes.
    pGrid->OnTableCommand(HIS_BOOK_PREVIOUS_DAY);
    // The answer for 4 March replaces the three snapshots by one. The push after it has a new
    // minute and volume and a current volume, so the day is what keeps it out.
    Deliver(pGrid, BookAnswer(0x0602, pShare->m_key, 20240304, {ShareSnapshot(1, 500, 1000, 1000, 1001)}));
    ASSERT_EQ(1u, pGrid->GetSnapshots().size());
    EXPECT_EQ(1, Push(7, 100, 1000, 1005, 1001));
}

TEST_F(BidAskDetail, ACellShowsTheLinesThatFit)
{
    CGridHisBuySellOrder* pGrid = MakeTable(0x1101, "600000");
    ASSERT_NE(nullptr, pGrid);
    StockEntry* pShare = charttest::Stock(0x1101, "600000");
    Deliver(pGrid, BookAnswer(0x0602, pShare->m_key, kTradingDate, {ShareSnapshot(1, 500, 1000, 1000, 1001)}));
    CClientDC dc(pGrid);
    // The extent must be taken in the grid's font, or the heights below would not match the cell's
    // lines.
    CFont* pOld = dc.SelectObject(pGrid->GetGridFont(0));
    const CSize a = dc.GetTextExtent("A", 1);
    EXPECT_EQ(4 * a.cy + 4, pGrid->GetDefaultRowHeight(1)) << "a row holds four lines";
    const struct
    {
        int nHeight;
        int nLines;
    } aHeights[] = {{a.cy * 2 + 5, 2}, {a.cy * 4 + 4, 4}, {a.cy + 2, 1}, {1, 0}};
    // With a text height of 12 the rectangles are 29, 52, 14 and 1 pixels high and show 2, 4, 1
    // and 0 lines. 52 is also the default row height, so a normal row shows the full cell.
    for (const auto& h : aHeights)
    {
        CRect rect(0, 0, 80, h.nHeight);
        EXPECT_EQ(h.nLines, DrawBookCellLines(&dc, rect, pGrid->GetItemText(1, 0), GRID_NO_COLOR)) << h.nHeight;
    }
    dc.SelectObject(pOld);
}

TEST_F(BidAskDetail, TheMenuOffersTheNextDayOnlyBeforeTheTradingDate)
{
    CGridHisBuySellOrder* pGrid = MakeTable(0x1101, "600000");
    ASSERT_NE(nullptr, pGrid);
    // Builds a new menu per call, so the items of an earlier call do not add up.
    auto Items = [&] {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 1, "last");
        // The items go in at position 0, before the entry already there. The loop reads only the
        // number returned, so "last" stays out of the result.
        const int nAdded = pGrid->InsertDayMenuItems(&menu, 0);
        std::vector<std::string> texts;
        for (int i = 0; i < nAdded; i++)
        {
            CString strText;
            menu.GetMenuString((UINT)i, strText, MF_BYPOSITION);
            // A separator is recognised by its ID 0 and written as a dash.
            texts.push_back(menu.GetMenuItemID(i) == 0 ? "-" : (LPCSTR)strText);
        }
        return texts;
    };
    EXPECT_EQ((std::vector<std::string>{"选择日期", "前一日", "-"}), Items()) << "on the trading date";
    pGrid->OnTableCommand(HIS_BOOK_PREVIOUS_DAY);
    EXPECT_EQ((std::vector<std::string>{"选择日期", "前一日", "后一日", "-"}), Items()) << "the day before";
}
