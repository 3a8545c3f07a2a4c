// The interval report's columns: the figures over the last N bars, its
// fourteen column definitions with their parameter lists, their display
// kinds and flags, and the ranking column of each kind.
#include "tests/grid/GridTestTable.h"
#include "grid/analysis/GridPhaseReport.h"
#include "grid/analysis/IntervalColumns.h"
#include "grid/analysis/ReportColumnParams.h"
#include "formula/FormulaCell.h"
#include "formula/KqDataSource.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"

#include <memory>

#include <vector>

namespace {

// Ten bars: bar i opens at 10 + i, closes at 10.5 + i, high 11 + i, low
// 9 + i, volume 100 + i, amount 1000 + i, date 20240101 + i.
struct TenBars
{
    // The series points into these arrays. A test can therefore change a bar here and the series
    // sees it, but a copied TenBars would still read the arrays of its source.
    double open[10], high[10], low[10], close[10], volume[10], amount[10], date[10];
    IntervalSeries series;
    TenBars()
    {
        for (int i = 0; i < 10; ++i)
        {
            open[i] = 10 + i;
            close[i] = 10.5 + i;
            high[i] = 11 + i;
            low[i] = 9 + i;
            volume[i] = 100 + i;
            amount[i] = 1000 + i;
            date[i] = 20240101 + i;
        }
        series.open = open;
        series.high = high;
        series.low = low;
        series.close = close;
        series.volume = volume;
        series.amount = amount;
        series.date = date;
        series.count = 10;
    }
};

} // namespace

TEST(IntervalValues, TheLastBarsOfTheSeries)
{
    TenBars bars;
    const IntervalSeries& s = bars.series;
    // N = 3: bars 7 to 9.
    EXPECT_EQ(17.0, IntervalOpen(s, 3));
    // The close and the end date take no length, because they come from the last bar whatever N
    // is.
    EXPECT_EQ(19.5, IntervalClose(s));
    EXPECT_EQ(20.0, IntervalHigh(s, 3));
    EXPECT_EQ(16.0, IntervalLow(s, 3));
    EXPECT_EQ(107.0 + 108.0 + 109.0, IntervalSum(bars.volume, 10, 3));
    // Bar 7 is the first of the last three, and its date is 20240101 + 7.
    EXPECT_EQ(20240108.0, IntervalBeginDate(s, 3));
    EXPECT_EQ(20240110.0, IntervalEndDate(s));
    // The span between the extremes is taken relative to the low, here 4 / 16 or 25 percent.
    EXPECT_NEAR((20.0 - 16.0) / 16.0 * 100.0, IntervalAmplitude(s, 3), 1e-9);
    // N beyond the bars: no open, but the sums, extremes and the begin date
    // start at bar 0.
    EXPECT_EQ(CALC_NO_VALUE, IntervalOpen(s, 20));
    // All ten volumes count once: ten times 100 plus 0 + 1 + ... + 9 = 45.
    EXPECT_EQ(10.0 * 100.0 + 45.0, IntervalSum(bars.volume, 10, 20));
    EXPECT_EQ(20.0, IntervalHigh(s, 20));
    EXPECT_EQ(9.0, IntervalLow(s, 20));
    EXPECT_EQ(20240101.0, IntervalBeginDate(s, 20));
    // A length of 0 has no first bar, unlike a length that is too large, which is cut to the
    // series.
    EXPECT_EQ(CALC_NO_VALUE, IntervalBeginDate(s, 0));
    // Missing values are skipped; a tail without values has none.
    bars.high[9] = CALC_NO_VALUE;
    // With bar 9 missing, bars 7 and 8 remain with highs of 18 and 19.
    EXPECT_EQ(19.0, IntervalHigh(s, 3));
    // A default-constructed series stands for a stock without bars; the functions must give the
    // missing value instead of reading an array.
    IntervalSeries empty;
    EXPECT_EQ(CALC_NO_VALUE, IntervalHigh(empty, 3));
    EXPECT_EQ(CALC_NO_VALUE, IntervalClose(empty));
    EXPECT_EQ(CALC_NO_VALUE, IntervalEndDate(empty));
    EXPECT_EQ(CALC_NO_VALUE, IntervalAmplitude(empty, 3));
}

TEST(IntervalValues, TurnoverIsTheVolumeInPercentOfTheTradableShares)
{
    // Volumes are in lots; 30,000 tradable shares are 3 (10,000 shares) in
    // the finance record, 300 lots as the data source gives them.
    TenBars bars;
    struct Case
    {
        // Tradable shares in lots, the unit of the volumes. With 300 lots, the 324 lots traded in
        // bars 7 to 9 are 108 percent, so a turnover above 100 is a valid result.
        double capital100;
        long n;
        double percent;
    } cases[] = {
        {300.0, 1, 109.0 / 300.0 * 100.0},           // bar 9: 10,900 of 30,000 shares
        {300.0, 3, (107.0 + 108.0 + 109.0) / 3.0},   // the last three bars
        {1000.0, 10, 1045.0 / 10.0},                 // every bar, n = count
        {1000.0, 20, 1045.0 / 10.0},                 // n beyond the bars: all of them
    };
    for (const Case& c : cases)
    {
        bars.series.capital100 = c.capital100;
        EXPECT_NEAR(c.percent, IntervalTurnover(bars.series, c.n), 1e-9) << c.capital100 << " " << c.n;
    }
    // The cast gives both list elements the type double, which a braced list in a range-for needs.
    for (double dNone : {(double)FORMULA_NO_VALUE_LOW, 0.0})
    {
        bars.series.capital100 = dNone;   // unknown, or an index
        EXPECT_EQ(CALC_NO_VALUE, IntervalTurnover(bars.series, 3)) << dNone;
    }
}

TEST(IntervalValues, VolumeRatioRange)
{
    TenBars bars;
    // Equal volumes: every ratio from bar 6 on is 1.
    for (double& v : bars.volume)
        v = 100.0;
    // The result is the mean of the ratios in the range, each being a bar's volume over the
    // average volume of the five bars before it.
    EXPECT_NEAR(1.0, IntervalVolumeRatio(bars.series, 3), 1e-9);
    // Bar 9 doubles: its ratio is 2 (against bars 4-8), the others 1.
    bars.volume[9] = 200.0;
    // Only bar 9 is raised, and no other bar in the range has it among its five predecessors, so
    // the mean is 4 / 3.
    EXPECT_NEAR((2.0 + 1.0 + 1.0) / 3.0, IntervalVolumeRatio(bars.series, 3), 1e-9);
    // Bars 0 to 5 have no ratio: a range of them has no value.
    bars.series.count = 6;
    EXPECT_EQ(CALC_NO_VALUE, IntervalVolumeRatio(bars.series, 6));
    EXPECT_EQ(CALC_NO_VALUE, IntervalVolumeRatio(bars.series, 0));
}

TEST(IntervalValues, ParameterListsHoldTheLength)
{
    // The length is kept as a floating-point parameter and cut to a whole number when read, so 7.9
    // gives 7 and not 8.
    ReportColumnParams params(7.9);
    EXPECT_EQ(7, ReportColumnParams::ReadLength(params.GetList(), 3));
    // The second argument is the fallback, used for a missing list as well as for an empty one.
    EXPECT_EQ(3, ReportColumnParams::ReadLength(NULL, 3));
    FormulaParamList empty;
    EXPECT_EQ(3, ReportColumnParams::ReadLength(&empty, 3));
    // The mixed spellings show that the lookup ignores case. An unknown key gives a null pointer,
    // so callers have to check before calling through it.
    for (LPCSTR lpszKey : {"BetweenOpen", "BETWEENCLOSE", "zhangdiefudu", "BetweenShiChangBiLi", "BETWEENENDDATE"})
        EXPECT_NE(nullptr, LookupIntervalColumn(lpszKey)) << lpszKey;
    EXPECT_EQ(nullptr, LookupIntervalColumn("CENTERPRICE"));
}

namespace {

// Owns the host window, the report and the column set. Tests that look columns up by id call
// AnnounceColumns first, since the ids are assigned there.
class IntervalReport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "区间", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 500),
                                    NULL, 0));
        ASSERT_NE(0u, m_report.Create(CRect(0, 0, 880, 480), &m_host, 1001));
    }
    void TearDown() override
    {
        // Clears the calculating state before the windows go, the report ahead of its parent.
        m_report.SetCalculating(FALSE);
        if (m_report.m_hWnd != NULL)
            m_report.DestroyWindow();
        m_host.DestroyWindow();
    }
    // The columns a run announces for the definitions, numbered from 11364.
    void AnnounceColumns()
    {
        m_report.InitColumns("");
        // Held by the fixture and not by this method, so the set outlives the notice that points
        // to it.
        m_set.reset(new ReportColumnSet);
        for (INT_PTR i = 0; i < m_report.GetColumnDefs().GetSize(); ++i)
        {
            ReportColumnDef* pDef = m_report.GetColumnDefs()[i];
            // The definition and the announced column must carry the same id; this is what ties a
            // column on screen to its definition.
            pDef->id = 11364 + (long)i;
            m_set->AddColumn(pDef->id, pDef->title);
        }
        ColumnNotice notice;
        notice.first = 11364;
        // One past the last id: fourteen columns take 11364 to 11377, and this is 11378.
        notice.last = 11364 + (long)m_report.GetColumnDefs().GetSize();
        notice.set = m_set.get();
        // SendMessage returns only after the report has handled the notice, so the notice can live
        // on the stack.
        m_report.SendMessage(g_nMsgCompileData, CALC_MSG_COLUMNS, (LPARAM)&notice);
    }
    CWnd m_host;
    CGridPhaseReport m_report;
    std::unique_ptr<ReportColumnSet> m_set;
};

} // namespace

TEST_F(IntervalReport, FourteenColumnsWithTheirKindsAndRankingColumns)
{
    EXPECT_EQ(CString("[区间分析报表]"), m_report.GetName());
    std::vector<CString> titles;
    for (INT_PTR i = 0; i < m_report.GetColumnDefs().GetSize(); ++i)
    {
        ReportColumnDef* pDef = m_report.GetColumnDefs()[i];
        titles.push_back(pDef->title);
        EXPECT_NE(nullptr, pDef->compute) << (LPCSTR)pDef->title;
        // Only 收盘价 goes without a parameter list.
        EXPECT_EQ(pDef->title != "收盘价", pDef->userData != NULL) << (LPCSTR)pDef->title;
    }
    EXPECT_EQ(std::vector<CString>({"开盘价", "收盘价", "最低价", "最高价", "成交量", "成交额", "涨跌(%)", "换手(%)",
                                    "震荡幅度(%)", "市场比例(%)", "相对强度(%)", "量比幅度", "开始日期", "结束日期"}),
              titles);
    // About one month before the end date.
    const GridCalcOptions& options = m_report.GetCalcOptions();
    // The end date is checked only when a begin date is set; without one the options pass as they
    // are.
    if (options.date1 > 0)
    {
        EXPECT_GT(options.date2, 0);
    }

    // The definitions receive their ids here, and the title lookups below return those ids.
    AnnounceColumns();
    EXPECT_EQ(CELL_KIND_PRICE, m_report.GetColumnKind(m_report.FindColumnByTitle("收盘价")));
    EXPECT_EQ(CELL_KIND_INDICATOR, m_report.GetColumnKind(m_report.FindColumnByTitle("结束日期")));
    EXPECT_EQ(CELL_KIND_INDICATOR, m_report.GetColumnKind(m_report.FindColumnByTitle("量比幅度")));
    EXPECT_EQ(0, m_report.GetColumnKind(m_report.FindColumnByTitle("成交量")));
    // Title-specific bits come on top of the default cell mask, so the comparison is exact and an
    // extra bit would fail it.
    EXPECT_EQ((DWORD)COLPROP_DEFAULT_CELL_MASK | 0x10100, m_report.GetTitleFlags("开始日期"));
    EXPECT_EQ((DWORD)COLPROP_DEFAULT_CELL_MASK | 0x60100, m_report.GetTitleFlags("市场比例(%)"));

    const struct { long kind; const char* title; } ranks[] = {
        {29913, "涨跌(%)"}, {29914, "换手(%)"}, {29915, "量比幅度"}, {29916, "震荡幅度(%)"},
    };
    for (const auto& r : ranks)
    {
        // Written straight to the member, so no message is handled and no column moves;
        // GetRankColumn works from the current value.
        m_report.m_nReportParam = r.kind;
        EXPECT_EQ(m_report.FindColumnByTitle(r.title), m_report.GetRankColumn()) << r.kind;
    }
    // A kind that has no ranking column gives -1, which callers must not use as a column id.
    m_report.m_nReportParam = 29917;
    EXPECT_EQ(-1, m_report.GetRankColumn()) << "no indicator";
    m_report.m_nReportParam = 29918;
    EXPECT_EQ(-1, m_report.GetRankColumn());
}

// Enters three rows by hand and then sends the ranking message, which may only rearrange columns
// and rows. The values must survive, since no calculation runs that could bring them back.
TEST_F(IntervalReport, ARankingKindMovesItsColumnFirstAndSortsWithoutARun)
{
    AnnounceColumns();
    std::vector<std::unique_ptr<StockEntry>> stocks;
    const long nChange = m_report.FindColumnByTitle("涨跌(%)");
    const long nDate = m_report.FindColumnByTitle("开始日期");
    const double changes[] = {5.0, -2.0, 9.0};
    // The dates rank the stocks differently from the changes: descending, the changes give stocks
    // 2, 0, 1 and the dates 0, 2, 1. The second sort therefore cannot pass on the order left by
    // the first.
    const char* const dates[] = {"20240103", "20240101", "20240102"};
    for (int i = 0; i < 3; ++i)
    {
        stocks.emplace_back(new StockEntry);
        ReportRowCells* pCells = m_report.GetOrAddRowValues(stocks.back().get());
        pCells->SetValue(nChange, changes[i]);
        pCells->SetText(nDate, dates[i], NULL, TRUE);
    }
    // Four columns stand before the calculated ones, so index 4 is the first that a ranking column
    // can take.
    const int nLead = 4;
    m_report.SendMessage(g_nMsgCompileData, 29913, PHASE_MSG_RERANK);
    EXPECT_EQ(29913, m_report.GetReportParam());
    ASSERT_NE(nullptr, m_report.GetColumnRecord(nLead));
    // The change is the seventh definition, so it moves from index 4 + 6 = 10 to index 4 and
    // pushes the opening price to index 5.
    EXPECT_EQ(nChange, (long)m_report.GetColumnRecord(nLead)->m_wColumnId) << "the ranking column first";
    EXPECT_EQ(CString("开盘价"), m_report.GetColumnRecord(nLead + 1)->GetTitle());
    EXPECT_EQ(4 + 14, m_report.GetColumnCount());
    EXPECT_EQ(3, m_report.GetResultCount()) << "the values stay";
    const int nFixed = m_report.GetFixedRowCount();
    std::vector<double> order;
    for (INT_PTR i = nFixed; i < m_report.m_stocks.GetSize(); ++i)
        order.push_back((double)m_report.GetCellValue(m_report.FindRowValues((StockEntry*)m_report.m_stocks[i]), nChange));
    // Either direction is accepted, as long as the rows agree with the direction the report
    // states.
    if (m_report.IsSortAscending())
        EXPECT_EQ(std::vector<double>({-2.0, 5.0, 9.0}), order);
    else
        EXPECT_EQ(std::vector<double>({9.0, 5.0, -2.0}), order);

    // Dates sort as texts.
    m_report.SortRows(nDate);
    std::vector<CString> texts;
    for (INT_PTR i = nFixed; i < m_report.m_stocks.GetSize(); ++i)
        texts.push_back(m_report.GetCellText(m_report.FindRowValues((StockEntry*)m_report.m_stocks[i]), nDate));
    if (m_report.IsSortAscending())
        EXPECT_EQ(std::vector<CString>({"20240101", "20240102", "20240103"}), texts);
    else
        EXPECT_EQ(std::vector<CString>({"20240103", "20240102", "20240101"}), texts);

    // A pointer-sized value that is no parameter record is not read.
    EXPECT_EQ(0, m_report.SendMessage(g_nMsgCompileData, 29913, -5));
    // The message is valid here but the kind lies just below the ranking kinds, so it is refused
    // with 0.
    EXPECT_EQ(0, m_report.SendMessage(g_nMsgCompileData, 29912, PHASE_MSG_RERANK)) << "no ranking kind";
}

TEST(IntervalValues, ColumnsCallTheBuiltInsOverTheCalculatedSource)
{
    // Ten day bars as TenBars holds them (prices in hundredths), cut as
    // the worker cuts them; every column's parameter list holds N = 3.
    std::vector<KLineRecord> records(10);
    for (int i = 0; i < 10; ++i)
    {
        KLineRecord& bar = records[(size_t)i];
        // Clears the fields that are not set below, such as the amount, so that no column reads
        // random memory.
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = 20240101 + (DWORD)i;
        // In hundredths: bar 7 opens at 1700, which is 17.00 and matches TenBars.
        bar.lOpen = 1000 + 100 * i;
        bar.lClose = 1050 + 100 * i;
        bar.lHigh = 1100 + 100 * i;
        bar.lLow = 900 + 100 * i;
        bar.dwVolume = 100 + (DWORD)i;
    }
    CKqDataSource source(NULL, DATA_SOURCE_DAY_DATES);
    source.LoadData(records.data(), 10, 1, 1, 0, 100, 2, 0, 0);
    // Supplies the expected values through the helper functions tested above, so this test covers
    // the path from record to column and not the formulas again.
    TenBars bars;
    ReportColumnParams params(3.0);
    struct Case
    {
        const char* key;
        double expected;
        // What the column reports through its last argument; the two date columns must mark their
        // result as a date.
        long code;
    } cases[] = {
        {"BETWEENOPEN", IntervalOpen(bars.series, 3), 1},
        {"BETWEENCLOSE", IntervalClose(bars.series), 1},
        {"BETWEENHIGH", IntervalHigh(bars.series, 3), 1},
        {"BETWEENLOW", IntervalLow(bars.series, 3), 1},
        {"BETWEENVOL", IntervalSum(bars.volume, 10, 3), 1},
        {"ZHENGDANGFUDU", IntervalAmplitude(bars.series, 3), 1},
        {"ZHANGDIEFUDU", (19.5 - 17.0) / 17.0 * 100.0, 1},
        {"LIANGBIFUDU", IntervalVolumeRatio(bars.series, 3), 1},
        {"BETWEENBEGINDATE", 20240108.0, INTERVAL_DATE_RESULT},
        {"BETWEENENDDATE", 20240110.0, INTERVAL_DATE_RESULT},
        // No finance data for the source: no turnover.
        {"HUANSHOULV", CALC_NO_VALUE, 1},
    };
    for (const Case& c : cases)
    {
        ReportColumnCompute pfnCompute = LookupIntervalColumn(c.key);
        ASSERT_NE(nullptr, pfnCompute) << c.key;
        double dOut = 0.0;
        // Preset to the plain result code, so a column with an ordinary number may leave it alone
        // while a date column has to change it.
        long nCode = 1;
        const double* pValue = pfnCompute(&dOut, &source, params.GetList(), NULL, &nCode);
        // The column must return the caller's own buffer; the checks below read dOut and would
        // miss a value stored elsewhere.
        ASSERT_EQ(&dOut, pValue) << c.key;
        EXPECT_NEAR(c.expected, dOut, 1e-9) << c.key;
        EXPECT_EQ(c.code, nCode) << c.key;
    }
}
