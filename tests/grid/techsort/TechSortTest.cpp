// The indicator ranking report: opening from the menu, preparing a run for
// a chosen indicator, the columns and order of its results, the title, and
// the warning without indicators.
#include "tests/grid/GridTestTable.h"
#include "grid/analysis/GridTechSortResult.h"
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "base/Expression.h"
#include "base/RegisteredMessages.h"
#include "base/SelectConditionItem.h"
#include "base/StockEntry.h"
#include "fw/FrameWnd.h"

#include <memory>
#include <string>
#include <vector>

// Drives the report window through the registered message g_nMsgCompileData, sending it what a
// menu choice or a calculation would, so no real calculation runs. The fixture builds a host
// window, a page view with a title and four stocks, and links them through TestLink. The tests
// then read back the indicator list, the calculation options, the row order and the cell text.
// Since SendMessage returns only after the report has handled the message, the tests can pass
// addresses of locals and check results at once.
GRID_TEST_APP()

namespace {

class TestLink : public CKitPageLink
{
public:
    CFrameWnd* pFrame = nullptr;
    CWnd* pView = nullptr;
    CFrameWnd* GetActiveFrame() override { return pFrame; }
    CWnd* GetActivePageView(CFrameWnd*) override { return pView; }
};

// Answers the next message box of this thread and keeps its text.
std::string g_strBoxText;
// Returning FALSE ends the enumeration at the first visible window of class #32770, the system's
// dialog class, which message boxes also use. lParam points to the handle to fill in, which stays
// NULL if none is found.
BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32770") != 0 || !::IsWindowVisible(hWnd))
        return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hBox = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, (LPARAM)&hBox);
    // The box may not be up yet; the timer is left running, so the next tick looks again.
    if (hBox == NULL)
        return;
    // 0xFFFF is the control ID of a message box's text.
    char sz[256] = "";
    ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    g_strBoxText = sz;
    ::KillTimer(NULL, nTimer);
    ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
}

// The index becomes the last five digits of the code: 3 gives "600003". Keep i within 0 to 99999,
// since only six characters are copied, without the terminating zero.
std::unique_ptr<StockEntry> MakeStock(int i)
{
    std::unique_ptr<StockEntry> p(new StockEntry);
    p->m_key.wMarketType = 0x1101;
    char szCode[8];
    sprintf(szCode, "6%05d", i);
    memcpy(p->m_key.szCode, szCode, 6);
    return p;
}

class TechSort : public testing::Test
{
protected:
    void SetUp() override
    {
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "分析", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 500),
                                    NULL, 0));
        ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), "页面视图", WS_POPUP, CRect(0, 0, 900, 40), NULL, 0));
        m_pTitle = new CSuperTitle(&m_view, IDD_SUPER_TITLE_ANALYSIS, 1);
        m_link.pView = &m_view;
        m_link.pFrame = &m_frame;
        ASSERT_NE(0u, m_report.Create(CRect(0, 0, 880, 480), &m_host, 1001));
        for (int i = 0; i < 4; ++i)
            m_stocks.push_back(MakeStock(i));
    }
    void TearDown() override
    {
        // A test may end with a calculation still marked as running, as the one that only chooses
        // indicators does. TearDown also runs after a failed ASSERT in SetUp, hence the check for
        // a window below and the null default of m_pTitle.
        m_report.SetCalculating(FALSE);
        if (m_report.m_hWnd != NULL)
            m_report.DestroyWindow();
        delete m_pTitle;
        m_view.DestroyWindow();
        m_host.DestroyWindow();
        SetKitPageLink(NULL);
    }
    // Returns the report's answer to the command. The formula lives only for this call, which is
    // enough because the message is sent, not posted.
    LRESULT Choose(WPARAM nCommand, LPCSTR lpszName)
    {
        CExpression formula;
        formula.SetName(lpszName);
        return m_report.SendMessage(g_nMsgCompileData, nCommand, (LPARAM)&formula);
    }
    std::vector<CString> IndicatorNames()
    {
        std::vector<CString> names;
        for (int i = 0; i < m_report.GetIndicatorCount(); ++i)
            names.push_back(m_report.GetIndicator(i)->m_strFormulaName);
        return names;
    }

    TestLink m_link;
    CFrameWnd m_frame;
    CWnd m_host, m_view;
    CSuperTitle* m_pTitle = nullptr;
    CGridTechSortResult m_report;
    std::vector<std::unique_ptr<StockEntry>> m_stocks;
};

} // namespace

TEST_F(TechSort, OpeningFromTheMenuOnlyBringsItForward)
{
    EXPECT_EQ(CString("[指标排列分析报表]"), m_report.GetName());
    // An lParam of -1 opens the report without a choice and without the warning; 0, in the last
    // test, brings the warning up.
    EXPECT_EQ(0, m_report.SendMessage(g_nMsgCompileData, REPORT_CMD_CHANGE_INDICATOR, -1));
    EXPECT_EQ(0, m_report.GetIndicatorCount());
    EXPECT_FALSE(m_report.IsCalculating());
}

TEST_F(TechSort, AChosenIndicatorPreparesATechnicalSort)
{
    const LRESULT lOptions = Choose(REPORT_CMD_CHANGE_INDICATOR, "F");
    ASSERT_EQ((LRESULT)(INT_PTR)&m_report.GetCalcOptions(), lOptions);
    const GridCalcOptions& options = m_report.GetCalcOptions();
    // The read flag is masked out, so the check holds whether or not it is set.
    EXPECT_EQ(CALC_TECH_SORT, options.flags & ~CALC_READ_FLAG);
    EXPECT_EQ(&m_report.m_range, options.range);
    const ReportColumnList* pList = (const ReportColumnList*)options.list;
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(6, pList->columns->GetSize());
    EXPECT_EQ(std::vector<CString>({"F"}), IndicatorNames());
    EXPECT_TRUE(m_report.IsCalculating());
    CString strTitle;
    m_pTitle->GetDlgItem(REPORT_TITLE_TEXT)->GetWindowText(strTitle);
    EXPECT_EQ(CString("指标:F"), strTitle);

    // Adding a listed name again (any case) keeps the list; another name
    // joins it; changing replaces the whole list.
    Choose(REPORT_CMD_ADD_INDICATOR, "f");
    EXPECT_EQ(std::vector<CString>({"F"}), IndicatorNames());
    Choose(REPORT_CMD_ADD_INDICATOR, "KDJ");
    EXPECT_EQ(std::vector<CString>({"F", "KDJ"}), IndicatorNames());
    EXPECT_EQ(CString("指标:F,KDJ"), m_report.FormatTitle());
    Choose(REPORT_CMD_CHANGE_INDICATOR, "RSI");
    EXPECT_EQ(std::vector<CString>({"RSI"}), IndicatorNames());
}

TEST_F(TechSort, ResultsAreRankedByTheLastColumnLargestFirst)
{
    Choose(REPORT_CMD_CHANGE_INDICATOR, "F");
    // The worker announces the six bar columns, then the indicator's line.
    ReportColumnSet set;
    // The seven titles take IDs 11364 to 11370, which leaves nId at 11371. The notice's last is
    // thus one past the final column, and F.A is 11370.
    long nId = 11364;
    for (LPCSTR lpszTitle : { "开盘价", "收盘价", "最低价", "最高价", "成交量", "成交额", "F.A" })
        set.AddColumn(nId++, lpszTitle);
    ColumnNotice notice;
    notice.first = 11364;
    notice.last = nId;
    notice.set = &set;
    m_report.SendMessage(g_nMsgCompileData, CALC_MSG_COLUMNS, (LPARAM)&notice);
    const int nFirst = m_report.GetColumnIndex(11364);
    ASSERT_GE(nFirst, 0);
    EXPECT_EQ(CString("开盘价"), m_report.GetColumnRecord(nFirst)->GetTitle());
    EXPECT_EQ(CString("F.A"), m_report.GetColumnRecord(nFirst + 6)->GetTitle());
    EXPECT_EQ(CELL_KIND_PRICE, m_report.GetColumnKind(11364));
    EXPECT_EQ(CELL_KIND_INDICATOR, m_report.GetColumnKind(11370));

    const double values[] = { 3.5, 120000.0, -8.0, 42.0 };
    for (int i = 0; i < 4; ++i)
    {
        // One set serves all four stocks, so it is emptied before each value. Only the indicator's
        // column is filled, as the ranking needs no other.
        set.Reset();
        set.SetValue(11370, &values[i]);
        CPtrArray sets;
        sets.Add(&set);
        CalcValueBlock block;
        block.columnSets = &sets;
        block.security = m_stocks[i].get();
        CalcResultRecord record;
        record.total = 4;
        record.index = i;
        record.value = &block;
        m_report.SendMessage(g_nMsgCompileData, CALC_MSG_RESULT, (LPARAM)&record);
    }
    m_report.SendMessage(g_nMsgCompileData, CALC_MSG_END, CALC_TECH_SORT);
    EXPECT_FALSE(m_report.IsCalculating());
    std::vector<StockEntry*> order;
    // Fixed rows come first in m_stocks and are not ranked, so they are skipped. The values
    // 120000, 42, 3.5 and -8 belong to stocks 1, 3, 0 and 2, the order expected below.
    for (INT_PTR i = m_report.GetFixedRowCount(); i < m_report.m_stocks.GetSize(); ++i)
        order.push_back((StockEntry*)m_report.m_stocks[i]);
    ASSERT_EQ(4u, order.size());
    EXPECT_EQ(m_stocks[1].get(), order[0]);
    EXPECT_EQ(m_stocks[3].get(), order[1]);
    EXPECT_EQ(m_stocks[0].get(), order[2]);
    EXPECT_EQ(m_stocks[2].get(), order[3]);
    // 120000 is shown in units of 万 (10000), with two decimals and a plus sign.
    EXPECT_EQ(CString("+12.00万"), m_report.GetCellText(m_report.FindRowValues(m_stocks[1].get()), 11370));
}

TEST_F(TechSort, NoIndicatorEndsInTheWarning)
{
    g_strBoxText.clear();
    // Set before the message is sent, because SendMessage does not return while the box is open;
    // the box's own message loop dispatches the timer to AnswerBox. The KillTimer after the call
    // covers the case where no box appeared.
    const UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, AnswerBox);
    EXPECT_EQ(0, m_report.SendMessage(g_nMsgCompileData, REPORT_CMD_CHANGE_INDICATOR, 0));
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ("请先选择分析指标！", g_strBoxText);
    EXPECT_FALSE(m_report.IsCalculating());
}
