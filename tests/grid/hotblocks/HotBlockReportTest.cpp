// The hot block report in a real window: a block refresh from the Block
// folder (built on the refresh thread, taken over on code 12), the snapshot
// answer into the members' quotes by market and code, the block calculation
// worker's rows with their ten columns, the saved file and quote log, a
// reopening within the hour without a request, offline recalculation,
// sorting and the leading-stock commands.
#include "tests/grid/GridTestTable.h"
#include "datastore/TestMarkets.h"
#include "grid/analysis/GridBlockReport.h"
#include "grid/GridColors.h"
#include "calc/CalcFrame.h"
#include "calc/WaitProgressDlg.h"
#include "pages/KqChildFrameNotify.h"
#include "controls/KitPageLink.h"
#include "base/AddressField.h"
#include "base/BlockFile.h"
#include "base/CommEventRecord.h"
#include "base/DateTimeHelpers.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "market/BlockStocks.h"
#include "market/MarketTables.h"
#include "market/MarketTablesLock.h"
#include "fw/FrameWnd.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <string>
#include <vector>

GRID_TEST_APP()

using testsupport::PumpUntil;

namespace {

// No frame and no page view exist in these tests; the report gets null for both.
class TestLink : public CKitPageLink
{
public:
    CFrameWnd* GetActiveFrame() override { return nullptr; }
    CWnd* GetActivePageView(CFrameWnd*) override { return nullptr; }
};

// Answers the next message box of this thread and keeps its text.
std::string g_strBoxText;
BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    // Class #32770 is that of Windows dialogs, and a message box has its text in the control with
    // id 0xFFFF. Requiring that control passes over dialogs without such a text. Returning TRUE
    // goes on to the next window, FALSE ends the search.
    if (strcmp(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd) || ::GetDlgItem(hWnd, 0xFFFF) == NULL)
        return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}
// Runs from a timer inside the message box's own message loop, while the code that opened the box
// is still waiting. As long as no box is found the timer stays, so the next tick tries again.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hBox = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, (LPARAM)&hBox);
    if (hBox == NULL)
        return;
    char sz[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    // The text is read before IDOK is posted, because the box and its controls are gone once it
    // closes. Posting lets this timer call return before the box handles the command.
    g_strBoxText = sz;
    ::KillTimer(NULL, nTimer);
    ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
}

// The same for a box of any thread of this process (the refresh worker's).
BOOL CALLBACK FindProcessBox(HWND hWnd, LPARAM lParam)
{
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    return dwProcess != ::GetCurrentProcessId() ? TRUE : FindBox(hWnd, lParam);
}
// The box of a worker thread is not among this thread's windows, so AnswerBox would not find it.
// The timer still belongs to the test's thread, which has to pump messages for it to fire.
void CALLBACK AnswerAnyBox(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hBox = NULL;
    ::EnumWindows(FindProcessBox, (LPARAM)&hBox);
    if (hBox == NULL)
        return;
    char sz[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    g_strBoxText = sz;
    ::KillTimer(NULL, nTimer);
    ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
}

BOOL g_bOnline = FALSE;
BOOL TestOnline()
{
    return g_bOnline;
}

StockKey Key(WORD wType, const char* pszCode)
{
    StockKey key;
    // szCode has 6 bytes and no room for an ending zero, so a code may be at most 6 characters
    // long. Clearing first leaves zeros after a shorter code, which matters because keys are
    // copied and written as 8 raw bytes.
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    memcpy(key.szCode, pszCode, strlen(pszCode));
    return key;
}

// The file built here holds no count: after the 4-byte magic the number of members follows from
// the length, 4 + 8 * 2 = 20 bytes for two.
std::string BlockFile(const std::vector<StockKey>& keys)
{
    long lMagic = BLOCK_FILE_MAGIC;
    std::string s((const char*)&lMagic, 4);
    for (const StockKey& k : keys)
        s.append((const char*)&k, 8);
    return s;
}

struct Quote
{
    WORD market;
    const char* code;
    int open, newest;
    DWORD volume;
    float amount;
};

// A head of 28 bytes has the type at 0, the requester at 4 and the length of the records at 24;
// then come 24 bytes a quote. Five quotes give 28 + 120 = 148 bytes.
std::vector<BYTE> SnapshotAnswer(const std::vector<Quote>& quotes, void* pRequester)
{
    std::vector<BYTE> b(28 + 24 * quotes.size(), 0);
    const WORD wType = 0x0202;
    const DWORD dwRequester = AddressToField32(pRequester);
    const DWORD dwArea = (DWORD)(24 * quotes.size());
    memcpy(&b[0], &wType, 2);
    memcpy(&b[4], &dwRequester, 4);
    memcpy(&b[24], &dwArea, 4);
    for (size_t i = 0; i < quotes.size(); i++)
    {
        BYTE* p = &b[28 + 24 * i];
        const StockKey key = Key(quotes[i].market, quotes[i].code);
        memcpy(p, &key, 8);
        memcpy(p + 8, &quotes[i].open, 4);
        memcpy(p + 12, &quotes[i].newest, 4);
        memcpy(p + 16, &quotes[i].volume, 4);
        memcpy(p + 20, &quotes[i].amount, 4);
    }
    return b;
}

// 行业一: 990001 at 110 and 990002 at 95 over opens of 100; the Shenzhen
// 990001 (no member) at 300. 行业二: 390003 at 104, 990003 at 98.
const std::vector<Quote> QUOTES = {
    {0x1101, "990001", 100, 110, 12000, 132000.0f}, {0x1201, "990001", 100, 300, 1, 300.0f},
    {0x1101, "990002", 100, 95, 3000, 28500.0f},    {0x1201, "390003", 100, 104, 500, 5200.0f},
    {0x1101, "990003", 100, 98, 200, 1960.0f},
};

std::string ReadAll(const CString& strPath)
{
    std::string s;
    testsupport::ReadFileBytes((LPCSTR)strPath, s);
    return s;
}

// The markets and block files are set up once and shared by the tests, while the host window and
// the report are new for each. A test that changes the block folder therefore has to put it back.
// Where a test uses both helpers, Refresh comes first, as it brings in the blocks that Calculate
// works on.
class HotBlocks : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testmarkets::AddMarket(0x1100, 1, 20260115,
                               {{"990001", "模拟股份001"}, {"990002", "模拟股份002"}, {"990003", "模拟股份003"}});
        // Code 990001 exists in both markets, so a quote matched by code alone could bring the
        // price 300 into 行业一.
        testmarkets::AddMarket(0x1200, 1, 20260115, {{"990001", "深圳同码"}, {"390003", "模拟深股003"}});
        const std::string strFolder = (LPCSTR)GetBlockFolder();
        ::CreateDirectoryA(strFolder.c_str(), NULL);
        testsupport::WriteWholeFile(strFolder + "行业一.blk", BlockFile({Key(0x1101, "990001"), Key(0x1101, "990002")}));
        testsupport::WriteWholeFile(strFolder + "行业二.blk", BlockFile({Key(0x1201, "390003"), Key(0x1101, "990003")}));
        // A section of block.def is a category, and its keys name the .blk files beside it.
        testsupport::WriteWholeFile(strFolder + "block.def", "[行业板块]\r\n行业一=\r\n行业二=\r\n");
        CreateFixedMarketTables();
        BuildBlockStocks(true);
    }
    void SetUp() override
    {
        SetKitPageLink(&m_link);
        g_pfnBlockReportOnline = &TestOnline;
        // Offline is the starting state; a test that wants the online path sets the flag to TRUE
        // itself. The saved report and the quote log of the test before are deleted below, so a
        // new report finds no rows on disk.
        g_bOnline = FALSE;
        InterlockedExchange(&g_nBusyWorkFlag, 0);
        ::DeleteFileA(CGridBlockReport::SavedReportPath());
        ::DeleteFileA(CGridBlockReport::QuoteLogPath());
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "热门板块", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1000, 500), NULL, 0));
        m_pReport = new CGridBlockReport;
        ASSERT_NE(0u, m_pReport->Create(CRect(0, 0, 980, 480), &m_host, 1001));
    }
    void TearDown() override
    {
        if (m_pReport != NULL)
        {
            m_pReport->SetCalculating(FALSE);
            // With m_bAutoDelete at 0 the object outlives its window, so the delete below is the
            // one that frees it.
            m_pReport->m_bAutoDelete = 0;
            if (m_pReport->m_hWnd != NULL)
                m_pReport->DestroyWindow();
            delete m_pReport;
        }
        m_host.DestroyWindow();
        g_pfnBlockReportOnline = NULL;
    }

    // A block refresh as the menu asks for it (29896, lParam -1), until its
    // rows are shown.
    void Refresh(WPARAM nCommand = BLOCK_CMD_HOT_BLOCKS)
    {
        // The count is taken before the message so that a quick refresh is not missed. The wait
        // needs both signs: the count shows that the rows were taken over, the flag that the work
        // is done. A failed ASSERT here leaves this helper, not the test that called it.
        const int nBefore = m_pReport->GetRefreshCount();
        m_pReport->SendMessage(g_nMsgCompileData, nCommand, (LPARAM)-1);
        ASSERT_TRUE(PumpUntil([&] { return m_pReport->GetRefreshCount() > nBefore &&
                                           InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) == 0; },
                              "the block refresh"));
    }
    // The answer taken, then the calculation the page frame starts.
    void Calculate(const std::vector<Quote>& quotes = QUOTES)
    {
        const std::vector<BYTE> answer = SnapshotAnswer(quotes, m_pReport);
        // The answer goes in directly, past HandleAnswer, which drops an answer while no request
        // waits.
        m_pReport->OnSnapshotAnswer(answer.data(), answer.size());
        // lParam 0 asks for the options of the calculation, where -1 in Refresh starts a block
        // refresh. The library's request and window have to be set before StartCalculation.
        GridCalcOptions* pOptions = (GridCalcOptions*)m_pReport->SendMessage(g_nMsgCompileData, BLOCK_CMD_HOT_BLOCKS, 0);
        ASSERT_NE(nullptr, pOptions);
        EXPECT_EQ(CALC_BLOCK_REPORT, pOptions->flags & CALC_BLOCK_REPORT);
        CalcLibraryState& lib = GetCalcLibrary();
        lib.request = pOptions;
        lib.window = m_pReport;
        ASSERT_EQ(1, StartCalculation());
        // The worker and the report are waited for separately, because the rows are to be read
        // after both have finished.
        ASSERT_TRUE(PumpUntil([&] { return !IsCalcWorkerBusy() && !m_pReport->IsCalculating(); },
                              "the block calculation"));
    }
    // The row of the block, -1 when none.
    int RowOf(const char* pszBlock)
    {
        // Sorting moves the blocks, so a row is looked up by name and its number is not kept.
        for (int r = m_pReport->GetFixedRowCount(); r < m_pReport->GetRowCount(); r++)
        {
            StockEntry* p = m_pReport->GetRowStock(r);
            if (p != NULL && p->GetName() == pszBlock)
                return r;
        }
        return -1;
    }
    std::string Cell(const char* pszBlock, const char* pszTitle)
    {
        const int nRow = RowOf(pszBlock);
        const long nId = m_pReport->FindColumnByTitle(pszTitle);
        const int nCol = nId >= 0 ? m_pReport->GetColumnIndex((WORD)nId) : -1;
        // The marker text keeps a missing row or column apart from an empty cell, which several
        // tests expect.
        if (nRow < 0 || nCol < 0)
            return "<none>";
        CString s = m_pReport->GetItemText(nRow, nCol);
        s.Trim();
        return (LPCSTR)s;
    }
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> v;
        for (int r = m_pReport->GetFixedRowCount(); r < m_pReport->GetRowCount(); r++)
            if (StockEntry* p = m_pReport->GetRowStock(r))
                v.push_back((LPCSTR)p->GetName());
        return v;
    }

    TestLink m_link;
    CWnd m_host;
    CGridBlockReport* m_pReport = nullptr;
};

} // namespace

TEST_F(HotBlocks, RefreshCalculationAndTheTenColumns)
{
    Refresh();
    EXPECT_EQ(CString(BLOCK_ALL_CATEGORY), m_pReport->GetCurrentCategory());
    BlockUniverse& universe = GetBlockUniverse();
    const int nFirst = universe.FindBlockByName("行业一");
    ASSERT_GE(nFirst, 0);
    EXPECT_EQ(2, (int)universe.GetBlock(nFirst)->members.GetSize());
    EXPECT_EQ(std::vector<std::string>({"行业一", "行业二"}), RowNames())
        << "offline without saved rows the system blocks show empty";
    EXPECT_EQ("行业一", Cell("行业一", "名称"));
    EXPECT_EQ("", Cell("行业一", "涨幅(%)"));

    Calculate();
    // 110 and 95 over 100: (10 - 5) / 2; the Shenzhen 990001 is no member.
    EXPECT_NE(std::string::npos, Cell("行业一", "涨幅(%)").find("2.50")) << Cell("行业一", "涨幅(%)");
    EXPECT_EQ("模拟股份001", Cell("行业一", "领涨股票"));
    EXPECT_EQ("模拟股份002", Cell("行业一", "领跌股票"));
    // The member count is no rise: 2, drawn in the colour of an unchanged value.
    EXPECT_EQ("2", Cell("行业一", "股票数"));
    {
        const int nRow = RowOf("行业一");
        const int nCol = m_pReport->GetColumnIndex((WORD)m_pReport->FindColumnByTitle("股票数"));
        EXPECT_NE('+', m_pReport->GetItemText(nRow, nCol)[0]);
        // wide enough for the last column
        m_host.MoveWindow(0, 0, 1420, 500);
        m_pReport->MoveWindow(0, 0, 1400, 480);
        RECT rcCell = {};
        ASSERT_TRUE(m_pReport->GetCellRect(nRow, nCol, &rcCell));
        ASSERT_LE(rcCell.right, 1400);
        // The picture is taken after the resize and after GetCellRect, so that its pixels fit the
        // rectangle.
        GridPicture picture(m_pReport);
        int nRise = 0, nFall = 0, nFlat = 0;
        for (int y = rcCell.top; y < rcCell.bottom; y++)
            for (int x = rcCell.left; x < rcCell.right; x++)
            {
                nRise += picture.At(x, y) == GridColor(GRIDCOLOR_RISE);
                nFall += picture.At(x, y) == GridColor(GRIDCOLOR_FALL);
                nFlat += picture.At(x, y) == GridColor(GRIDCOLOR_FLAT);
            }
        EXPECT_EQ(0, nRise);
        EXPECT_EQ(0, nFall);
        EXPECT_GT(nFlat, 0);
        // 涨幅(%) beside it is a rise.
        const int nChange = m_pReport->GetColumnIndex((WORD)m_pReport->FindColumnByTitle("涨幅(%)"));
        ASSERT_TRUE(m_pReport->GetCellRect(nRow, nChange, &rcCell));
        nRise = 0;
        for (int y = rcCell.top; y < rcCell.bottom; y++)
            for (int x = rcCell.left; x < rcCell.right; x++)
                nRise += picture.At(x, y) == GridColor(GRIDCOLOR_RISE);
        EXPECT_GT(nRise, 0);
    }
    // Members at 104 and 98 over 100 give (4 - 2) / 2 = 1.00. The digits are looked for inside the
    // text because Trim takes off blanks but not a leading sign.
    EXPECT_NE(std::string::npos, Cell("行业二", "涨幅(%)").find("1.00")) << Cell("行业二", "涨幅(%)");
    EXPECT_EQ("模拟深股003", Cell("行业二", "领涨股票"));
    EXPECT_EQ("模拟股份003", Cell("行业二", "领跌股票"));
    // Volumes in hands / 100, summed over the members.
    EXPECT_EQ("150.00", Cell("行业一", "成交量"));

    // The saved file: 1001, today, now, 0, 0, 0 reserved values, the rows.
    const std::string strFile = ReadAll(CGridBlockReport::SavedReportPath());
    ASSERT_GE(strFile.size(), 28u);
    long header[7];
    memcpy(header, strFile.data(), sizeof(header));
    EXPECT_EQ(1001, header[0]);
    EXPECT_EQ(GetTodayDate(), header[1]);
    // The clock runs on between the save and this line, so the time may differ a little.
    EXPECT_LE(labs(GetNowTimeNumber() - header[2]), 100);
    EXPECT_EQ(0, header[3]);
    EXPECT_EQ(0, header[4]);
    EXPECT_EQ(0, header[5]);
    EXPECT_EQ(2, header[6]) << "the two blocks with members";
    // The quote log: one line per record of the last answer.
    const std::string strLog = ReadAll(CGridBlockReport::QuoteLogPath());
    EXPECT_EQ(0u, strLog.find("代码:990001 \t最新价: 110 \t开盘价: 100 \t金额: 132000.000 \t总手: 12000\r\n"));
    // Five lines for five quotes: the log has the Shenzhen 990001 as well, although no block
    // contains it.
    EXPECT_EQ(5u, (size_t)std::count(strLog.begin(), strLog.end(), '\n'));
}

TEST_F(HotBlocks, AFallIsDrawnWithItsSign)
{
    // 行业一's members at 96 and 94 over 100: a fall of 5.00.
    std::vector<Quote> quotes = QUOTES;
    // Entries 0 and 2 are 行业一's members; entry 1 is the Shenzhen stock of the same code. The mean
    // is (-4 - 6) / 2 = -5.00.
    quotes[0].newest = 96;
    quotes[2].newest = 94;
    Refresh();
    Calculate(quotes);
    EXPECT_EQ("-5.00", Cell("行业一", "涨幅(%)"));
    const int nRow = RowOf("行业一");
    // Both members fall, so a weighted mean with positive weights is negative too.
    for (const char* pszTitle : {"涨幅(%)", "权涨幅(%)"})
    {
        const int nCol = m_pReport->GetColumnIndex((WORD)m_pReport->FindColumnByTitle(pszTitle));
        RECT rcCell = {};
        ASSERT_TRUE(m_pReport->GetCellRect(nRow, nCol, &rcCell)) << pszTitle;
        GridPicture picture(m_pReport);
        EXPECT_TRUE(DrawnWithLeadingMinus(picture, rcCell, GridColor(GRIDCOLOR_FALL))) << pszTitle;
    }
}

TEST_F(HotBlocks, ANegativePriceEarningsRatioIsDrawnWithItsSign)
{
    // The mean ratio of a block whose members make losses is negative: the
    // column keeps the minus that its colour stands for.
    Refresh();
    Calculate();
    const int nRow = RowOf("行业一");
    const int nCol = m_pReport->GetColumnIndex((WORD)m_pReport->FindColumnByTitle("市盈率(%)"));
    ASSERT_GE(nRow, 0);
    ASSERT_GE(nCol, 0);
    m_host.MoveWindow(0, 0, 1420, 500);
    m_pReport->MoveWindow(0, 0, 1400, 480);
    // The quotes of this test carry no earnings, so the text is put into the cell by hand; what is
    // tested is the drawing of the minus, not the calculation.
    m_pReport->SetItemText(nRow, nCol, "-559.91");
    RECT rcCell = {};
    ASSERT_TRUE(m_pReport->GetCellRect(nRow, nCol, &rcCell));
    GridPicture picture(m_pReport);
    EXPECT_TRUE(DrawnWithLeadingMinus(picture, rcCell, GridColor(GRIDCOLOR_FALL)));
}

TEST_F(HotBlocks, ReopeningWithinTheHourShowsTheSavedRowsWithoutARequest)
{
    Refresh();
    Calculate();
    const std::string strRise = Cell("行业一", "涨幅(%)");
    // A new report online: the saved rows are fresh, nothing is asked.
    m_pReport->m_bAutoDelete = 0;
    m_pReport->DestroyWindow();
    delete m_pReport;
    // The quotes in memory are cleared, so the rows shown later have to come from the saved file
    // that Calculate has just written.
    GetBlockUniverse().GetSnapshots().RemoveAll();
    m_pReport = new CGridBlockReport;
    ASSERT_NE(0u, m_pReport->Create(CRect(0, 0, 980, 480), &m_host, 1001));
    // Offline, the absence of a request would prove nothing about the age of the saved rows.
    g_bOnline = TRUE;
    Refresh();
    EXPECT_FALSE(m_pReport->IsAwaitingQuotes());
    EXPECT_EQ(strRise, Cell("行业一", "涨幅(%)"));
    EXPECT_EQ("模拟股份001", Cell("行业一", "领涨股票"));
}

TEST_F(HotBlocks, OfflineRecalculationWarnsAndKeepsTheRows)
{
    Refresh();
    Calculate();
    // The text is global and may hold that of an earlier test's box. The timer has to be running
    // before Refresh, since the box blocks this thread until it is answered.
    g_strBoxText.clear();
    ::SetTimer(NULL, 0, 50, AnswerBox);
    Refresh(BLOCK_CMD_RECALCULATE);
    EXPECT_EQ("对不起，只有在线的情况下才能运行此功能！", g_strBoxText);
    EXPECT_EQ("模拟股份001", Cell("行业一", "领涨股票"));
}

TEST_F(HotBlocks, SortingByNumberChangesNothingAndLeadersSortByName)
{
    Refresh();
    Calculate();
    const std::vector<std::string> before = RowNames();
    m_pReport->SortRows(REPORT_COL_NUMBER);
    EXPECT_EQ(before, RowNames());
    // SetSortColumn takes the column's position, SortRows its id. FindColumnByTitle returns the
    // id, and GetColumnIndex turns it into the position.
    m_pReport->SetSortColumn(m_pReport->GetColumnIndex((WORD)m_pReport->FindColumnByTitle("领涨股票")), TRUE);
    m_pReport->SortRows(m_pReport->FindColumnByTitle("领涨股票"));
    const std::vector<std::string> sorted = RowNames();
    ASSERT_EQ(before.size(), sorted.size());
    std::vector<std::string> leaders;
    for (const std::string& name : sorted)
        leaders.push_back(Cell(name.c_str(), "领涨股票"));
    EXPECT_TRUE(std::is_sorted(leaders.begin(), leaders.end())) << "ascending by the leader's name text";
}

TEST_F(HotBlocks, SnapshotTimeoutWithoutConnectionSaysSo)
{
    g_strBoxText.clear();
    ::SetTimer(NULL, 0, 50, AnswerBox);
    // The timer's id is the report's address. Sending WM_TIMER by hand gives the timeout at once,
    // without the wait.
    m_pReport->SendMessage(WM_TIMER, (WPARAM)(UINT_PTR)m_pReport, 0);
    EXPECT_EQ("对不起，与服务器的连接断开。请连接成功后再使用本功能！", g_strBoxText);
}

TEST_F(HotBlocks, WithoutBlockNamesTheRefreshSaysSoAndEnds)
{
    const std::string strDef = (LPCSTR)(GetBlockFolder() + "block.def");
    std::string strKept;
    ASSERT_TRUE(testsupport::ReadFileBytes(strDef, strKept));
    // Windows may keep an ini file in memory; the call with three NULLs drops that copy, so the
    // next read sees the new text. The same pair of steps brings the old contents back at the end.
    testsupport::WriteWholeFile(strDef, "[自定义板块]\r\n");
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strDef.c_str());
    g_strBoxText.clear();
    ::SetTimer(NULL, 0, 50, AnswerAnyBox);
    m_pReport->SendMessage(g_nMsgCompileData, BLOCK_CMD_HOT_BLOCKS, (LPARAM)-1);
    // The text must have been read, the work flag be down and the progress window gone. Otherwise
    // the file could be restored below while the refresh is still at work.
    EXPECT_TRUE(PumpUntil([] { return !g_strBoxText.empty() && InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) == 0 &&
                                      GetPickingProgressWindow() == NULL; },
                          "the message and the end of the refresh"));
    EXPECT_EQ("对不起，没有板块定义文件。\n请用数据下载功能更新板块数据后再执行本功能！", g_strBoxText);
    EXPECT_EQ(0, m_pReport->GetRefreshCount());
    testsupport::WriteWholeFile(strDef, strKept);
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strDef.c_str());
}

TEST_F(HotBlocks, ACategoryTheListLacksShowsAnEmptyReport)
{
    Refresh();
    // The count shows that no refresh ran: an empty report alone could also be one whose refresh
    // is still under way. For the same reason the queue is run through both before and after the
    // wait.
    const int nRefreshes = m_pReport->GetRefreshCount();
    m_pReport->SetCurrentCategory("全部板块股");
    GridInitInfo info;
    m_pReport->InitGrid(&info);
    // A refresh would be asked in a posted command and run on a worker: the
    // queue run through, no work going on, and what its end posted run.
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    ASSERT_TRUE(testsupport::PumpUntil([] { return InterlockedCompareExchange(&g_nBusyWorkFlag, 0, 0) == 0 &&
                                                   GetPickingProgressWindow() == NULL; }, "no refresh at work"));
    ASSERT_TRUE(testsupport::PumpThroughQueue());
    EXPECT_TRUE(RowNames().empty());
    EXPECT_EQ(nRefreshes, m_pReport->GetRefreshCount());
    m_pReport->SetCurrentCategory("行业板块");
    m_pReport->InitGrid(&info);
    EXPECT_EQ(std::vector<std::string>({"行业一", "行业二"}), RowNames()) << "a section of block.def";
}

// Takes the place of the category dialog: it names a section and answers IDOK without showing
// anything.
INT_PTR ChooseSection(CGridBlockReport*, CString& strChosen)
{
    strChosen = "行业板块";
    return IDOK;
}

TEST_F(HotBlocks, CategoryCommandShowsTheChosenSection)
{
    Refresh();
    g_pfnChooseBlockCategory = &ChooseSection;
    EXPECT_EQ(1, m_pReport->CanChangeSettings(BLOCK_CMD_CATEGORY));
    // The hook is global, so it is cleared right after the command and does not reach other tests.
    g_pfnChooseBlockCategory = NULL;
    EXPECT_EQ(CString("行业板块"), m_pReport->GetCurrentCategory());
    EXPECT_EQ(CString("股票:行业板块"), m_pReport->GetRangeText());
    EXPECT_EQ(std::vector<std::string>({"行业一", "行业二"}), RowNames());
}

TEST_F(HotBlocks, LeadingStockCommandsWithoutANameDoNothing)
{
    Refresh();
    // Before a calculation the cells are empty: nothing opens.
    m_pReport->SetFocusCell(m_pReport->GetFixedRowCount(), 1);
    EXPECT_EQ(1, m_pReport->CanChangeSettings(BLOCK_CMD_OPEN_RISER));
    EXPECT_EQ(1, m_pReport->CanChangeSettings(BLOCK_CMD_OPEN_FALLER));
}

TEST_F(HotBlocks, TheSnapshotCoversEveryMemberOfEverySystemBlockOnce)
{
    Refresh();
    CArray<StockEntry*, StockEntry*>* pList = m_pReport->GetExclusiveStock();
    ASSERT_NE(nullptr, pList);
    std::vector<std::string> keys;
    for (INT_PTR i = 0; i < pList->GetSize(); i++)
    {
        char sz[16];
        // szCode has no ending zero, so the format stops after 6 characters; the text has 11
        // characters and fits in sz.
        snprintf(sz, sizeof(sz), "%04X:%.6s", pList->GetAt(i)->m_key.wMarketType, pList->GetAt(i)->m_key.szCode);
        keys.push_back(sz);
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::vector<std::string>({"1101:990001", "1101:990002", "1101:990003", "1201:390003"}), keys);
    // The request of that list: n + 2 at 16, 57 at 20, 0x0800 at 28, n at 30.
    int nLength = 0;
    // After 36 bytes come 8 bytes for each member: 36 + 32 = 68. The unit count is 4 + 2 = 6. The
    // buffer passes to the caller, who frees it with delete[].
    BYTE* p = BlockSnapshotMap::BuildRequest(*pList, 1, 7, &nLength);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(36 + 8 * 4, nLength);
    short nUnits = 0, nCount = 0;
    memcpy(&nUnits, p + 16, 2);
    memcpy(&nCount, p + 30, 2);
    EXPECT_EQ(6, nUnits);
    EXPECT_EQ(4, nCount);
    delete[] p;
}

TEST_F(HotBlocks, TheQuoteLogHoldsOnlyTheLastAnswer)
{
    const std::vector<BYTE> first = SnapshotAnswer(QUOTES, m_pReport);
    m_pReport->CopyNowData(first.data(), first.size());
    // The second answer repeats two of the first five quotes. Two log lines and two snapshots
    // afterwards show that an answer replaces what was there and is not added to it.
    const std::vector<BYTE> second = SnapshotAnswer({QUOTES[3], QUOTES[4]}, m_pReport);
    m_pReport->CopyNowData(second.data(), second.size());
    EXPECT_EQ("代码:390003 \t最新价: 104 \t开盘价: 100 \t金额: 5200.000 \t总手: 500\r\n"
              "代码:990003 \t最新价: 98 \t开盘价: 100 \t金额: 1960.000 \t总手: 200\r\n",
              ReadAll(CGridBlockReport::QuoteLogPath()));
    EXPECT_EQ(2, GetBlockUniverse().GetSnapshots().GetCount());
}

TEST_F(HotBlocks, StopEndsTheRefreshAndKeepsTheBlocks)
{
    Refresh();
    const int nRefreshes = m_pReport->GetRefreshCount();
    const int nBlocks = GetBlockUniverse().GetBlockCount();
    {
        // The worker waits at its first block's members while the tables
        // are held; meanwhile the wait dialog's Stop clears the work flag.
        CMarketTablesLock lock;
        m_pReport->SendMessage(g_nMsgCompileData, BLOCK_CMD_HOT_BLOCKS, (LPARAM)-1);
        ASSERT_NE(nullptr, GetPickingProgressWindow());
        // The flag must fall inside this block: once the lock is released the worker goes on and
        // could finish before it is told to stop.
        InterlockedExchange(&g_nBusyWorkFlag, 0);
    }
    EXPECT_TRUE(PumpUntil([] { return GetPickingProgressWindow() == NULL; }, "the end of the stopped refresh"));
    EXPECT_EQ(nRefreshes, m_pReport->GetRefreshCount()) << "nothing taken over";
    EXPECT_EQ(nBlocks, GetBlockUniverse().GetBlockCount()) << "the blocks shown stay";
    EXPECT_EQ(std::vector<std::string>({"行业一", "行业二"}), RowNames());
}

TEST_F(HotBlocks, AnswersNotAwaitedOrNotItsOwnAreLeftAlone)
{
    GetBlockUniverse().GetSnapshots().RemoveAll();
    std::vector<BYTE> mine = SnapshotAnswer(QUOTES, m_pReport);
    std::vector<BYTE> other = SnapshotAnswer(QUOTES, &m_host);
    struct Case
    {
        const char* what;
        std::vector<BYTE>* packet;
        long received;
    } cases[] = {
        {"another requester's answer", &other, (long)other.size()},
        {"15 bytes or fewer", &mine, 15},
        {"its own answer while no request waits", &mine, (long)mine.size()},
    };
    for (const Case& c : cases)
    {
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lValue = COMM_DATA_COMPLETE;
        event.lTotal = (long)c.packet->size();
        // The second and third cases pass the same packet with the same total of 148 bytes; this
        // field alone tells them apart.
        event.lReceived = c.received;
        event.pPacket = c.packet->data();
        m_pReport->HandleAnswer(&event);
        EXPECT_EQ(0, GetBlockUniverse().GetSnapshots().GetCount()) << c.what;
        EXPECT_FALSE(m_pReport->IsCalculating()) << c.what;
    }
}

TEST_F(HotBlocks, ABlockWithoutMembersKeepsItsNamedRowAfterTheSort)
{
    // 待定板块: a block file without stocks (a pushed block without a range).
    const std::string strFolder = (LPCSTR)GetBlockFolder();
    // The file is empty, without even the 4-byte magic.
    ASSERT_TRUE(testsupport::WriteWholeFile(strFolder + "待定板块.blk", ""));
    ASSERT_TRUE(testsupport::WriteWholeFile(strFolder + "block.def", "[行业板块]\r\n行业一=\r\n行业二=\r\n待定板块=\r\n"));
    // The block lists are built again because the suite's set-up made them from two blocks. The
    // last lines of the test restore both files and lists for the tests that follow.
    BuildBlockStocks(true);
    Refresh();
    Calculate();
    // Sorted by the last column; the block without a value stays, named,
    // after the others, and no row is left without its block.
    const std::vector<std::string> names = RowNames();
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("待定板块", names.back());
    for (int r = m_pReport->GetFixedRowCount(); r < m_pReport->GetRowCount(); r++)
        EXPECT_NE(nullptr, m_pReport->GetRowStock(r)) << "row " << r;
    EXPECT_EQ("待定板块", Cell("待定板块", "名称"));
    EXPECT_EQ("", Cell("待定板块", "涨幅(%)"));
    EXPECT_EQ("2", Cell("行业一", "股票数"));

    ::DeleteFileA((strFolder + "待定板块.blk").c_str());
    testsupport::WriteWholeFile(strFolder + "block.def", "[行业板块]\r\n行业一=\r\n行业二=\r\n");
    BuildBlockStocks(true);
}
