// The analysis report base: value cells and their units, results from the
// calculation worker, the local sort, the range and period texts of the
// title strip, and the refusals while a calculation runs.
#include "tests/grid/GridTestTable.h"
#include "grid/analysis/GridReportAnalysisBase.h"
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/Expression.h"
#include "base/StockEntry.h"
#include "fw/FrameWnd.h"

#include <memory>
#include <string>
#include <vector>

GRID_TEST_APP()

namespace {

// Tests pass this id to GetColumnIndex as a WORD, so it has to stay below 65536.
const long FIRST_RUN_COLUMN = 11364;

// The page frame as the report sees it: answers "Compile Data" 72 with a
// set value and counts the questions.
class CTestFrame : public CFrameWnd
{
public:
    LRESULT lStopAnswer = 0;
    int nStopQuestions = 0;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData && wParam == REPORT_MSG_STOP_RUN)
        {
            ++nStopQuestions;
            return lStopAnswer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Both pointers stay null until a test sets them. A test that points them at its own local windows
// must clear them before those go, because the report can still ask the link while TearDown
// destroys it.
class TestLink : public CKitPageLink
{
public:
    CFrameWnd* pFrame = nullptr;
    CWnd* pView = nullptr;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    CWnd* GetActivePageView(CFrameWnd*) override { return pView; }
};

// Answers the next message box of this thread and keeps its text.
class MessageBoxCatcher
{
public:
    // A message box blocks its caller in a loop of its own, but that loop still runs thread
    // timers, so OnTimer ticks while the box is open and closes it. Timer callbacks get no object
    // pointer, hence s_pActive, which allows one catcher at a time.
    MessageBoxCatcher() { s_pActive = this; m_nTimer = ::SetTimer(NULL, 0, 30, OnTimer); }
    ~MessageBoxCatcher() { ::KillTimer(NULL, m_nTimer); s_pActive = NULL; }
    std::string text, caption;

private:
    static BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
    {
        char szClass[16] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        // Message boxes have the dialog class #32770. The first visible one ends the search,
        // because a FALSE return stops the enumeration.
        if (strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd))
        {
            *(HWND*)lParam = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        // KillTimer does not take back a tick that is already queued, so one can arrive after the
        // catcher is gone.
        if (s_pActive == NULL)
            return;
        HWND hBox = NULL;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, (LPARAM)&hBox);
        if (hBox == NULL)
            return;
        char sz[512] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
        s_pActive->text = sz;
        ::GetWindowTextA(hBox, sz, sizeof(sz));
        s_pActive->caption = sz;
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    }
    static MessageBoxCatcher* s_pActive;
    UINT_PTR m_nTimer;
};
MessageBoxCatcher* MessageBoxCatcher::s_pActive = NULL;

std::unique_ptr<StockEntry> MakeStock(LPCSTR lpszCode, LPCSTR lpszName)
{
    std::unique_ptr<StockEntry> p(new StockEntry);
    p->m_key.wMarketType = 0x1101;
    // At most six bytes are copied and no terminator is added, so readers have to take the code by
    // length.
    memcpy(p->m_key.szCode, lpszCode, std::min<size_t>(strlen(lpszCode), 6));
    StockEntry::CopyTextField(p->m_szName, sizeof(p->m_szName), lpszName);
    return p;
}

class AnalysisBase : public testing::Test
{
protected:
    void SetUp() override
    {
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "报表", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 500),
                                    NULL, 0));
        ASSERT_NE(0u, m_report.Create(CRect(0, 30, 780, 480), &m_host, 1001));
        // m_stocks owns the five securities and the report's rows hold plain pointers to them, so
        // the tests compare rows by address.
        for (int i = 0; i < 5; ++i)
        {
            char szCode[8];
            sprintf(szCode, "60000%d", i);
            m_stocks.push_back(MakeStock(szCode, "测试"));
        }
    }
    void TearDown() override
    {
        // With the flag still set, DestroyWindow would ask the page frame first and could refuse
        // to close the report.
        m_report.SetCalculating(FALSE);
        if (m_report.m_hWnd != NULL)
            m_report.DestroyWindow();
        m_host.DestroyWindow();
        SetKitPageLink(NULL);
    }
    // Announces one run column and its title, as the worker does.
    void AnnounceColumn(long nId, LPCSTR lpszTitle)
    {
        m_set.AddColumn(nId, lpszTitle);
        // last is one past the new column, so a single column 11364 is announced as 11364 to
        // 11365. The notice is a local; that is enough because SendMessage returns after the
        // report has handled it.
        ColumnNotice notice;
        notice.first = nId;
        notice.last = nId + 1;
        notice.set = &m_set;
        EXPECT_EQ(1, m_report.SendMessage(g_nMsgCompileData, CALC_MSG_COLUMNS, (LPARAM)&notice));
    }
    // One security's result with the value in the column.
    void SendResult(StockEntry* pStock, long nColumn, double dValue, int nIndex = 0)
    {
        // Empties the set before each result, so that no value of the security sent before travels
        // along.
        m_set.Reset();
        m_set.SetValue(nColumn, &dValue);
        // The record points at the block, the block at the array and the array at m_set. All of it
        // may change after the call, so the report has to turn the value into its cell text while
        // handling the message.
        CPtrArray sets;
        sets.Add(&m_set);
        CalcValueBlock block;
        block.columnSets = &sets;
        block.security = pStock;
        CalcResultRecord record;
        record.total = 10;
        record.index = nIndex;
        record.value = &block;
        EXPECT_EQ(1, m_report.SendMessage(g_nMsgCompileData, CALC_MSG_RESULT, (LPARAM)&record));
    }
    CString CellText(StockEntry* pStock, long nColumn)
    {
        return m_report.GetCellText(m_report.FindRowValues(pStock), nColumn);
    }
    std::vector<StockEntry*> RowOrder()
    {
        std::vector<StockEntry*> order;
        for (INT_PTR i = m_report.GetFixedRowCount(); i < m_report.m_stocks.GetSize(); ++i)
            order.push_back((StockEntry*)m_report.m_stocks[i]);
        return order;
    }

    TestLink m_link;
    CWnd m_host;
    CGridReportAnalysisBase m_report;
    ReportColumnSet m_set;
    std::vector<std::unique_ptr<StockEntry>> m_stocks;
};

} // namespace

TEST(ReportValueCells, NumbersTakeTheirUnitAndReadBack)
{
    // Each case gives the text and unit expected for a value and the number read back from them.
    // The units are 千 for 1e3, 万 for 1e4 and 亿 for 1e8: 12345678 / 1e4 is 1234.5678, shown as
    // +1234.57 万 and read back as 12345700, so reading back keeps just the digits on show.
    struct Case
    {
        double value;
        int kind;
        const char* text;
        const char* unit;
        double back;
    } cases[] = {
        { 12345678.0, CELL_KIND_INDICATOR, "+1234.57", "万", 12345700.0 },
        // The second decimal is rounded: 1/7 x 100 shows as 14.29.
        { 100.0 / 7.0, CELL_KIND_INDICATOR, "+14.29", "", 14.29 },
        { -100.0 / 7.0, CELL_KIND_INDICATOR, "-14.29", "", -14.29 },
        { 1.5e8, CELL_KIND_INDICATOR, "+1.50", "亿", 1.5e8 },
        { 1000.0, CELL_KIND_INDICATOR, "+1.00", "千", 1000.0 },
        { 999.99, CELL_KIND_INDICATOR, "+999.99", "", 999.99 },
        { -2500.0, CELL_KIND_INDICATOR, "-2.50", "千", -2500.0 },
        // A whole number is a count: no sign, a blank in its place.
        { 42.9, CELL_KIND_WHOLE, " 42", "", 42.0 },
        { 1e30, CELL_KIND_INDICATOR, "+21474836.47", "亿", 21474836.47e8 },
    };
    // The last case is beyond what the text can show. It stops at +21474836.47, the largest 32-bit
    // integer divided by 100, instead of wrapping round.
    for (const Case& c : cases)
    {
        ReportValueCell cell;
        cell.SetFormatted(c.value, c.kind, 0);
        EXPECT_EQ(CString(c.text), cell.text) << c.value;
        EXPECT_EQ(CString(c.unit), cell.unit) << c.value;
        EXPECT_NEAR(c.back, cell.GetNumber(), std::fabs(c.back) * 1e-9 + 1e-9) << c.value;
    }
    // No value (a date or a whole number without one, too) gives an empty
    // cell, never the marker's digits.
    for (int nKind : {CELL_KIND_PRICE, CELL_KIND_INDICATOR, CELL_KIND_WHOLE})
    {
        ReportValueCell none;
        none.SetFormatted(CALC_NO_VALUE, nKind, 1000);
        EXPECT_EQ(CString(), none.GetDisplayText()) << nKind;
    }
    // A price is signed against the security's reference in the same unit.
    ReportValueCell price;
    price.SetFormatted(12.5, CELL_KIND_PRICE, 13000);
    // The minus does not belong to the number: it says that the price lies below its reference.
    EXPECT_EQ(CString("-12.50"), price.text);
    // Plain numbers, the invalid marker, units the sort does not know, text.
    ReportValueCell plain;
    plain.SetNumber(-123456.0);
    EXPECT_EQ(CString("-12.35"), plain.text);
    EXPECT_EQ(CString("万"), plain.unit);
    plain.SetNumber(CALC_NO_VALUE);
    EXPECT_EQ(CString(), plain.GetDisplayText());
    plain.text = "3.00";
    plain.unit = "米";
    // An unknown unit gives 0 and not the 3.00 of the text, so such a cell cannot sort as if it
    // had no unit.
    EXPECT_EQ(0.0, plain.GetNumber());
    plain.text = "09:35";
    plain.unit.Empty();
    // As a time column the text reads as hours times 100 plus minutes: 09:35 becomes 935, so times
    // compare as plain numbers.
    EXPECT_EQ(935.0, plain.GetNumber(REPORT_TIME_COLUMN));
    plain.textOnly = 1;
    EXPECT_EQ(0.0, plain.GetNumber());
}

TEST_F(AnalysisBase, ConstructionDefaultsAndColumns)
{
    EXPECT_EQ(-1, m_report.GetReportParam());
    EXPECT_FALSE(m_report.IsCalculating());
    EXPECT_EQ(1, m_report.IsAnalysisReport());
    ASSERT_EQ(2, m_report.m_range.GetSize());
    EXPECT_EQ(0x1101, ((TextIdPair*)m_report.m_range[0])->nId);
    EXPECT_EQ(0x1201, ((TextIdPair*)m_report.m_range[1])->nId);
    // The options point at the report's own range array, so a change of m_range is also a change
    // of the next calculation's range.
    EXPECT_EQ(&m_report.m_range, m_report.GetCalcOptions().range);
    ASSERT_EQ(6, m_report.GetColumnDefs().GetSize());
    EXPECT_EQ(CString("开盘价"), m_report.GetColumnDefs()[0]->title);
    EXPECT_EQ(CString("成交额"), m_report.GetColumnDefs()[5]->title);
    for (INT_PTR i = 0; i < 6; ++i)
        EXPECT_NE(nullptr, m_report.GetColumnDefs()[i]->compute) << i;
    m_report.InitColumns("");
    EXPECT_EQ(REPORT_COL_NUMBER, m_report.GetColumnRecord(0)->m_wColumnId);
    EXPECT_EQ(REPORT_COL_NAME, m_report.GetColumnRecord(3)->m_wColumnId);
}

TEST_F(AnalysisBase, WorkerResultsBecomeCellsWithUnits)
{
    CExpression indicator;
    indicator.SetName("MACD");
    m_report.AddIndicator(&indicator);
    m_report.AddIndicator(&indicator);   // a listed name again changes nothing
    EXPECT_EQ(1, m_report.GetIndicatorCount());
    AnnounceColumn(FIRST_RUN_COLUMN, "MACD.DIF");
    EXPECT_EQ(CELL_KIND_INDICATOR, m_report.GetColumnKind(FIRST_RUN_COLUMN));
    // Looking a column up by title ignores blanks at the ends and the case of letters.
    EXPECT_EQ(FIRST_RUN_COLUMN, m_report.FindColumnByTitle(" macd.dif "));

    SendResult(m_stocks[0].get(), FIRST_RUN_COLUMN, 12345678.0, 0);
    SendResult(m_stocks[1].get(), FIRST_RUN_COLUMN, 1.5e8, 1);
    SendResult(m_stocks[2].get(), FIRST_RUN_COLUMN, CALC_NO_VALUE, 2);
    EXPECT_EQ(CString("+1234.57万"), CellText(m_stocks[0].get(), FIRST_RUN_COLUMN));   // rounded
    EXPECT_EQ(CString("+1.50亿"), CellText(m_stocks[1].get(), FIRST_RUN_COLUMN));
    // A security without a value still gets its row, which is why three results are counted below.
    ASSERT_NE(nullptr, m_report.FindRowValues(m_stocks[2].get()));
    EXPECT_EQ(nullptr, m_report.FindRowValues(m_stocks[2].get())->Find(FIRST_RUN_COLUMN))
        << "the invalid marker makes no cell";
    EXPECT_EQ(3, m_report.GetResultCount());

    // The end: rows sorted by the last column, largest first.
    m_report.SetCalculating(TRUE);
    // The end message clears the running flag and sorts. 1.50亿 comes before 1234.57万, and the row
    // without a cell goes last.
    EXPECT_EQ(1, m_report.SendMessage(g_nMsgCompileData, CALC_MSG_END, 0));
    EXPECT_FALSE(m_report.IsCalculating());
    const std::vector<StockEntry*> order = RowOrder();
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(m_stocks[1].get(), order[0]);
    EXPECT_EQ(m_stocks[0].get(), order[1]);
    EXPECT_EQ(m_stocks[2].get(), order[2]);
}

TEST_F(AnalysisBase, SortingReadsTextTimesUnitAndNeverByNumberOrMarker)
{
    m_report.InitColumns("");
    AnnounceColumn(FIRST_RUN_COLUMN, "值");
    // 2.00万 < 1.50亿 although 2.00 > 1.50; 5.00千 smallest.
    SendResult(m_stocks[0].get(), FIRST_RUN_COLUMN, 2e4);
    SendResult(m_stocks[1].get(), FIRST_RUN_COLUMN, 1.5e8);
    SendResult(m_stocks[2].get(), FIRST_RUN_COLUMN, 5000.0);
    const int nCol = m_report.GetColumnIndex((WORD)FIRST_RUN_COLUMN);
    ASSERT_GE(nCol, 0);
    // The third argument is the direction, 1 for ascending and -1 for descending. Read as numbers
    // the cells are 5000, 20000 and 1.5e8, which is the order expected.
    m_report.OnSortColumn(0, nCol, 1);
    std::vector<StockEntry*> order = RowOrder();
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(m_stocks[2].get(), order[0]);
    EXPECT_EQ(m_stocks[0].get(), order[1]);
    EXPECT_EQ(m_stocks[1].get(), order[2]);
    // The same column again: descending.
    m_report.OnSortColumn(0, nCol, -1);
    EXPECT_FALSE(m_report.IsSortAscending());
    EXPECT_EQ(m_stocks[1].get(), RowOrder()[0]);

    // Neither a click on the header nor a direct SortRows may sort by these two columns; the rows
    // and the remembered sort column stay as they were.
    for (WORD wId : { REPORT_COL_NUMBER, REPORT_COL_MARKER })
    {
        const std::vector<StockEntry*> before = RowOrder();
        const int nSortBefore = m_report.GetSortColumn();
        m_report.OnSortColumn(0, m_report.GetColumnIndex(wId), 1);
        m_report.SortRows(wId);
        EXPECT_EQ(before, RowOrder()) << wId;
        EXPECT_EQ(nSortBefore, m_report.GetSortColumn()) << wId;
    }
}

TEST_F(AnalysisBase, SettingsAreRefusedWhileCalculating)
{
    EXPECT_EQ(1, m_report.CanChangeSettings(29919));
    m_report.SetCalculating(TRUE);
    // Has to exist before the next call, which shows a message box and does not return until the
    // box is answered.
    MessageBoxCatcher catcher;
    EXPECT_EQ(-1, m_report.CanChangeSettings(29919));
    EXPECT_EQ("对不起，只有在停止当前运行的计算才可更改设置！", catcher.text);
    EXPECT_EQ("报表分析提示", catcher.caption);
}

TEST_F(AnalysisBase, ClosingDuringARunAsksThePageFrame)
{
    CTestFrame frame;
    ASSERT_TRUE(frame.CWnd::CreateEx(0, AfxRegisterWndClass(0), "页面", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    m_link.pFrame = &frame;
    m_report.SetCalculating(TRUE);
    frame.lStopAnswer = 0;
    // Answer 0 keeps the window and a nonzero answer lets it go. The frame is asked once for each
    // attempt, so the count goes from 1 to 2.
    EXPECT_FALSE(m_report.DestroyWindow());
    EXPECT_TRUE(::IsWindow(m_report.m_hWnd)) << "the frame had no run to stop";
    EXPECT_EQ(1, frame.nStopQuestions);
    frame.lStopAnswer = 1;
    EXPECT_TRUE(m_report.DestroyWindow());
    EXPECT_EQ(nullptr, m_report.m_hWnd);
    EXPECT_EQ(2, frame.nStopQuestions);
    m_link.pFrame = nullptr;
    frame.DestroyWindow();
}

TEST_F(AnalysisBase, RangeAndPeriodReachTheTitleStrip)
{
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "页面视图", WS_POPUP, CRect(0, 0, 900, 40), NULL, 0));
    // The strip is a child of the view that the link below hands out as the active page view,
    // which gives the report a way to it.
    CSuperTitle* pTitle = new CSuperTitle(&view, IDD_SUPER_TITLE_ANALYSIS, 1);
    CTestFrame frame;
    m_link.pFrame = &frame;
    m_link.pView = &view;

    CPtrArray entries;
    TextIdPair a, b;
    a.strText = "自选股";
    a.nId = RANGE_ID_BLOCK;
    b.strText = "600000";
    b.nId = RANGE_ID_STOCK;
    entries.Add(&a);
    // The null entry in the middle must be skipped: the range text below joins the two names
    // around it with a single comma.
    entries.Add(NULL);
    entries.Add(&b);
    EXPECT_EQ(1, m_report.SendMessage(g_nMsgCompileData, REPORT_MSG_SET_RANGE, (LPARAM)&entries));
    EXPECT_EQ(0, m_report.SendMessage(g_nMsgCompileData, REPORT_MSG_SET_RANGE, 0));
    EXPECT_EQ((LRESULT)(INT_PTR)&m_report.m_range,
              m_report.SendMessage(g_nMsgCompileData, REPORT_MSG_GET_RANGE, 0));
    EXPECT_EQ(CString("股票:自选股,600000"), m_report.GetRangeText());
    m_report.ShowRange(&m_report.m_range, FALSE);
    CString strText;
    pTitle->GetDlgItem(REPORT_TITLE_RANGE)->GetWindowText(strText);
    EXPECT_EQ(CString("股票:自选股,600000"), strText);

    // Dates are numbers of the form yyyymmdd. date1 is the end and date2 the begin; a begin of 0
    // gives the single date. The begin is written without leading zeros and the end with them.
    m_report.GetCalcOptions().date1 = 20240305;
    m_report.GetCalcOptions().date2 = 0;
    m_report.ShowPeriod();
    pTitle->GetDlgItem(REPORT_TITLE_PERIOD)->GetWindowText(strText);
    EXPECT_EQ(CString("时间：2024年03月05日"), strText);
    m_report.GetCalcOptions().date2 = 20240301;
    m_report.ShowPeriod();
    pTitle->GetDlgItem(REPORT_TITLE_PERIOD)->GetWindowText(strText);
    EXPECT_EQ(CString("时间：从2024年3月1日 到 2024年03月05日"), strText);
    // Not a date: the field keeps its text.
    m_report.GetCalcOptions().date1 = 0;
    m_report.ShowPeriod();
    pTitle->GetDlgItem(REPORT_TITLE_PERIOD)->GetWindowText(strText);
    EXPECT_EQ(CString("时间：从2024年3月1日 到 2024年03月05日"), strText);

    m_link.pFrame = nullptr;
    m_link.pView = nullptr;
    delete pTitle;
    view.DestroyWindow();
}

TEST_F(AnalysisBase, ABlockNameThatIsNoPlainNameWritesNothing)
{
    // Gives the report a row, so that an empty report cannot be the reason why no file appears.
    SendResult(m_stocks[0].get(), FIRST_RUN_COLUMN, 1.0);
    for (LPCSTR lpszName : { "..\\..\\evil", "a/b", "x\\..\\..\\y" })
    {
        CString strName = lpszName;
        // The answer is 1 even for a refused name, so the disk is what tells whether anything was
        // written.
        EXPECT_EQ(1, m_report.SendMessage(g_nMsgCompileData, REPORT_MSG_ADD_TO_BLOCK, (LPARAM)&strName));
        CString strFile = GetSysPath(SYSPATH_BLOCK) + strName + ".blk";
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(strFile)) << lpszName;
    }
}
