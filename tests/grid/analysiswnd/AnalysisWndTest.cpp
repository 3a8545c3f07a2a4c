// The analysis report window inside a page view of a page frame: the grid of
// each report kind, one tab at a time, the titles, the history notice that
// is not shown again, and the page frame finding the report grid.
#include "tests/grid/GridTestTable.h"
#include "tests/grid/TableWndTestSupport.h"
#include "grid/analysis/AnalysisFrameLinks.h"
#include "grid/analysis/GridBlockReport.h"
#include "grid/analysis/GridIntensityReport.h"
#include "grid/analysis/GridTechSortResult.h"
#include "base/SysPath.h"

GRID_TEST_APP()

using namespace tablewndtest;

namespace {

const char* const NOTICE_SECTIONS[] = { "指标排序报价分析", "强弱排序报价分析" };

class AnalysisWnd : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The history notice was answered "do not show again" before.
        for (const char* pszSection : NOTICE_SECTIONS)
            ::WritePrivateProfileStringA(pszSection, "33554432", "0", AgainIni());
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        for (const char* pszSection : NOTICE_SECTIONS)
            ::WritePrivateProfileStringA(pszSection, NULL, NULL, AgainIni());
    }
    static CString AgainIni() { return GetSysPath(SYSPATH_SETTING) + "again.ini"; }

    CTableBaseWnd* MakeAnalysisTable(const StockInfoRecord& record)
    {
        m_pTable = new CTableBaseWndReportAnalysis;
        if (!m_pTable->CreateTable(&record, CRect(0, 0, 800, 500), m_pView))
            return NULL;
        StockInfoRecord copy(record);
        m_pTable->OpenReport(&copy, 0, 1);
        return m_pTable;
    }
};

} // namespace

TEST_F(AnalysisWnd, EachKindGetsItsGridUnderASingleTab)
{
    ASSERT_NE(nullptr, MakeAnalysisTable(Report(134, 0, 0)));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_TRUE(pGrid->IsKindOf(RUNTIME_CLASS(CGridTechSortResult)));
    EXPECT_EQ(std::vector<std::string>({"指标排列分析"}), TabTexts());
    // The page frame reaches the grid of its active page view.
    EXPECT_EQ((CWnd*)pGrid, FindAnalysisReportGrid(m_pFrame));

    StockInfoRecord strength = Report(135, 0, 0);
    EXPECT_TRUE(m_pTable->OpenReport(&strength, 0, 1));
    pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_TRUE(pGrid->IsKindOf(RUNTIME_CLASS(CGridIntensityReport)));
    EXPECT_EQ(std::vector<std::string>({"强弱报表分析"}), TabTexts());

    // A kind without an analysis grid keeps the grid that was there: the
    // old grid goes only once the new one exists.
    StockInfoRecord selection = Report(137, 0, 0);
    m_pTable->OpenReport(&selection, 0, 1);
    EXPECT_EQ(pGrid, m_pTable->GetGridTable());
    ASSERT_TRUE(::IsWindow(pGrid->m_hWnd));
    EXPECT_NE(0, ::GetWindowLongA(pGrid->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ((CWnd*)pGrid, FindAnalysisReportGrid(m_pFrame));

    // The hot block report has its grid (offline it waits for a refresh).
    StockInfoRecord hot = Report(144, 0, 0);
    EXPECT_TRUE(m_pTable->OpenReport(&hot, 0, 1));
    pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_TRUE(pGrid->IsKindOf(RUNTIME_CLASS(CGridBlockReport)));
    EXPECT_EQ(std::vector<std::string>({"热门板块分析"}), TabTexts());
    EXPECT_EQ((CWnd*)pGrid, FindAnalysisReportGrid(m_pFrame));
    Pump();
}

TEST_F(AnalysisWnd, TitlesByKindAndIntervalCommand)
{
    CTableBaseWndReportAnalysis table;
    struct Case
    {
        long lKind;
        long lCommand;
        const char* pszTitle;
    };
    const Case cases[] = {
        { 134, 0, "指标排列分析" },      { 135, 0, "强弱报表分析" },
        { 136, 29913, "区间分析-涨跌幅度" }, { 136, 29916, "区间分析-震荡幅度" },
        { 136, 0, "阶段排序" },          { 137, 0, "条件选股结果" },
        { 144, 0, "热门板块分析" },      { 0x82, 0, "" },
    };
    for (const Case& c : cases)
    {
        StockInfoRecord record = Report(c.lKind, 0, 0);
        memcpy(&record.key, &c.lCommand, sizeof(c.lCommand));
        EXPECT_EQ(CString(c.pszTitle), table.GetReportTitle(NULL, &record, NULL, 0)) << c.lKind << " " << c.lCommand;
    }
}

WNDPROC g_pfnGridProc = NULL;
std::vector<std::pair<WPARAM, LPARAM>> g_commands;
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_USER + 10)
    {
        g_commands.push_back({wParam, lParam});
        return 77;
    }
    return ::CallWindowProcA(g_pfnGridProc, hWnd, nMsg, wParam, lParam);
}

TEST_F(AnalysisWnd, TitleStripCommandsReachTheGrid)
{
    ASSERT_NE(nullptr, MakeAnalysisTable(Report(135, 0, 0)));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    g_commands.clear();
    g_pfnGridProc = (WNDPROC)::SetWindowLongPtrA(pGrid->m_hWnd, GWLP_WNDPROC, (LONG_PTR)RecordingProc);
    EXPECT_EQ(77, m_pTable->SendMessage(WM_USER + 10, 10220, 5));
    ::SetWindowLongPtrA(pGrid->m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_pfnGridProc);
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(10220u, g_commands[0].first);
    EXPECT_EQ(5, g_commands[0].second);

    // Without a grid nothing is passed on.
    StockInfoRecord selection = Report(137, 0, 0);
    m_pTable->OpenReport(&selection, 0, 1);
    EXPECT_EQ(0, m_pTable->SendMessage(WM_USER + 10, 10220, 0));
}
