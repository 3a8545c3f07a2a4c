// The condition selection's result grid: preparing a run from the
// selection parameters, the title with count and rate, the block written
// at the end of a run, and its columns from TableColGroup.cfg.
#include "tests/grid/GridTestTable.h"
#include "grid/analysis/GridSelectStockResult.h"
#include "grid/ColumnSetFile.h"
#include "toolbars/SuperTitle.h"
#include "controls/KitPageLink.h"
#include "calc/CalcFrame.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "fw/FrameWnd.h"

#include <memory>
#include <vector>

// Sends a result grid the messages of a selection run and checks what it leaves behind: options,
// title fields, a block file and columns. Run sends the parameters first, then one result record
// per hit, then the end message, and the tests read the grid afterwards. The title is read from a
// CSuperTitle on the view that the page link hands out, so the link must be in place before a run.
// The hit rate depends on the calculation library's global range, which the fixture fills and
// empties around each test.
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

// The number fills five digits after the 6, so 3 gives 600003; numbers above 99999 would be cut to
// six characters and could collide. The caller owns the entry.
std::unique_ptr<StockEntry> MakeStock(int i)
{
    std::unique_ptr<StockEntry> p(new StockEntry);
    p->m_key.wMarketType = 0x1101;
    char szCode[8];
    sprintf(szCode, "6%05d", i);
    memcpy(p->m_key.szCode, szCode, 6);
    StockEntry::CopyTextField(p->m_szName, sizeof(p->m_szName), "选股");
    return p;
}

// A missing file gives -1, which keeps it apart from an existing empty file with size 0.
LONGLONG FileSize(const CString& strPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(strPath, GetFileExInfoStandard, &data))
        return -1;
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

class SelectResult : public testing::Test
{
protected:
    void SetUp() override
    {
        SetKitPageLink(&m_link);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "选股", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 500),
                                    NULL, 0));
        ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), "页面视图", WS_POPUP, CRect(0, 0, 900, 40), NULL, 0));
        m_pTitle = new CSuperTitle(&m_view, IDD_SUPER_TITLE_ANALYSIS, 1);
        m_link.pFrame = &m_frame;
        m_link.pView = &m_view;
        ASSERT_NE(0u, m_report.Create(CRect(0, 0, 880, 480), &m_host, 1001, 0x50810000));
        m_report.SetReportCommand(SELECT_CMD_CONDITION);
        for (int i = 0; i < 12; ++i)
            m_stocks.push_back(MakeStock(i));
        // The library holds plain pointers while m_stocks keeps ownership. Twelve securities make
        // three hits exactly 25%.
        GetCalcLibrary().range.RemoveAll();
        for (auto& p : m_stocks)
            GetCalcLibrary().range.Add(p.get());
    }
    void TearDown() override
    {
        // The library outlives the fixture, so its pointers must go before m_stocks frees the
        // entries.
        GetCalcLibrary().range.RemoveAll();
        if (m_report.m_hWnd != NULL)
            m_report.DestroyWindow();
        // Still null when an assertion stopped SetUp early; the delete then does nothing.
        delete m_pTitle;
        m_view.DestroyWindow();
        m_host.DestroyWindow();
        SetKitPageLink(NULL);
    }
    // A run of the selection: parameters with the block name, then the hits.
    void Run(LPCSTR lpszBlock, int nHits)
    {
        CString strBlock = lpszBlock;
        // The list, its entry and the block name are locals of Run. A test reads the range text
        // after Run has returned, so the grid has to keep its own copies.
        CPtrArray range;
        TextIdPair entry;
        entry.strText = "上证A股";
        entry.nId = 0x1101;
        range.Add(&entry);
        GridCalcOptions params;
        params.flags = CALC_SINGLE_CONDITION;
        params.range = &range;
        params.title = &strBlock;
        params.date1 = 20240305;
        LRESULT lOptions = m_report.SendMessage(g_nMsgCompileData, SELECT_CMD_CONDITION, (LPARAM)&params);
        // A failed assertion here leaves only Run; the calling test carries on.
        ASSERT_EQ((LRESULT)(INT_PTR)&m_report.GetCalcOptions(), lOptions);
        EXPECT_EQ(CString(lpszBlock), m_report.GetBlockName());
        // nHits must not exceed the twelve entries of m_stocks, as the index is not checked.
        for (int i = 0; i < nHits; ++i)
        {
            CPtrArray sets;
            CalcValueBlock block;
            block.columnSets = &sets;
            block.security = m_stocks[i].get();
            CalcResultRecord record;
            record.total = 12;
            record.index = i;
            record.value = &block;
            m_report.SendMessage(g_nMsgCompileData, CALC_MSG_RESULT, (LPARAM)&record);
        }
        // Set before the end message, so that the end reaches a grid that counts as calculating.
        m_report.SetCalculating(TRUE);
        m_report.SendMessage(g_nMsgCompileData, CALC_MSG_END, CALC_SINGLE_CONDITION);
    }
    CString TitleField(UINT nId)
    {
        CString strText;
        m_pTitle->GetDlgItem(nId)->GetWindowText(strText);
        return strText;
    }

    TestLink m_link;
    CFrameWnd m_frame;
    CWnd m_host, m_view;
    CSuperTitle* m_pTitle = nullptr;
    CGridSelectStockResult m_report;
    std::vector<std::unique_ptr<StockEntry>> m_stocks;
};

} // namespace

TEST_F(SelectResult, ARunIsPreparedFromTheSelectionParameters)
{
    Run("", 3);
    const GridCalcOptions& options = m_report.GetCalcOptions();
    EXPECT_EQ(CALC_SINGLE_CONDITION, options.flags);
    EXPECT_EQ(20240305, options.date1);
    EXPECT_EQ(nullptr, options.list);
    // The options must point at the grid's own list, since the one Run passed is gone by now.
    EXPECT_EQ(&m_report.m_range, options.range);
    ASSERT_EQ(1, m_report.m_range.GetSize());
    EXPECT_EQ(CString("上证A股"), ((TextIdPair*)m_report.m_range[0])->strText);
    EXPECT_EQ(CString("股票:上证A股"), TitleField(REPORT_TITLE_RANGE));
    EXPECT_EQ(CString("时间：2024年03月05日"), TitleField(REPORT_TITLE_PERIOD));
    // Here -1 stands in place of a parameter pointer, so the grid must answer 0 without reading
    // through it.
    EXPECT_EQ(0, m_report.SendMessage(g_nMsgCompileData, SELECT_CMD_CONDITION, -1));
}

TEST_F(SelectResult, TitleCountsTheHitsAndTheRate)
{
    Run("", 3);
    EXPECT_EQ(CString("条件选股,共选中 3 个，选中率 25%。 "), TitleField(REPORT_TITLE_TEXT));
    // The same grid runs again without hits: the count must start over at 0 instead of keeping the
    // 3.
    Run("", 0);
    EXPECT_EQ(CString("条件选股,共选中 0 个，选中率 0%。 "), TitleField(REPORT_TITLE_TEXT));
    // An empty range would make the rate a division by zero.
    GetCalcLibrary().range.RemoveAll();
    m_report.SetReportCommand(SELECT_CMD_INTELLIGENT);
    EXPECT_EQ(CString("智能选股,共选中 0 个，选中率 0%。 "), m_report.FormatTitle()) << "no range: rate 0";
    m_report.SetReportCommand(12345);
    EXPECT_EQ(CString(), m_report.FormatTitle());
}

TEST_F(SelectResult, HitsEnterTheNamedBlockOncePerRun)
{
    // Deleted first, so that a file left by an earlier run cannot decide the check.
    const CString strEmpty = GetSysPath(SYSPATH_BLOCK) + "选股空.blk";
    ::DeleteFileA(strEmpty);
    Run("选股空", 0);
    EXPECT_EQ(-1, FileSize(strEmpty)) << "no hits, no block";

    const CString strBlock = GetSysPath(SYSPATH_BLOCK) + "选股结果.blk";
    ::DeleteFileA(strBlock);
    Run("选股结果", 3);
    // Run saw the name set after the preparation, so the end of the run has cleared it.
    EXPECT_TRUE(m_report.GetBlockName().IsEmpty());
    const LONGLONG nSize = FileSize(strBlock);
    ASSERT_GT(nSize, 0);
    // The end of the run wrote it; a second end of the same run adds nothing.
    m_report.ResetCalcState();
    EXPECT_EQ(nSize, FileSize(strBlock));
    // A second run with the same hits: the securities are already there.
    Run("选股结果", 3);
    EXPECT_EQ(nSize, FileSize(strBlock));
}

TEST_F(SelectResult, ColumnsFromANamedSetOrTheDefaults)
{
    const CString strFile = GetColumnSetFilePath();
    ::WritePrivateProfileStringA("我的选股", "1", "10058;", strFile);
    ::WritePrivateProfileStringA("我的选股", "2", "10047;", strFile);
    ::WritePrivateProfileStringA("我的选股", "3", "10057;", strFile);
    m_report.InitColumns("我的选股");
    // The keys 1 to 3 give the column order, so 10058 comes first and 10057 last.
    ASSERT_EQ(3, m_report.GetColumnCount());
    EXPECT_EQ(10058, m_report.GetColumnRecord(0)->m_wColumnId);
    EXPECT_EQ(10057, m_report.GetColumnRecord(2)->m_wColumnId);
    EXPECT_EQ(CString("我的选股"), m_report.m_strColumnSetName);

    m_report.InitColumns("缺省");
    ASSERT_EQ(19, m_report.GetColumnCount());
    EXPECT_EQ(10073, m_report.GetColumnRecord(0)->m_wColumnId);
    EXPECT_EQ(10060, m_report.GetColumnRecord(18)->m_wColumnId);
    // A set the file does not have: the defaults.
    m_report.InitColumns("没有这个");
    EXPECT_EQ(19, m_report.GetColumnCount());
}
