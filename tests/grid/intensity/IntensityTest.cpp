// The strength report: its seventeen columns by day counts, new day counts
// from the settings command, the column values, and the sort of many
// equal values.
#include "tests/grid/GridTestTable.h"
#include "support/OwnWindows.h"
#include "grid/analysis/GridIntensityReport.h"
#include "grid/ColumnRecord.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"

#include <memory>
#include <vector>

// Tests the strength report in a real window and its value functions on small arrays. Window tests
// share a fixture that creates the report as a child of a host window and clears the global
// settings hook afterwards. The days test sends the settings command through that hook and reads
// back the rebuilt column titles. The sort test announces one column by message, enters row values
// directly and then walks the sorted entries.
GRID_TEST_APP()

namespace {

std::vector<CString> Titles(CGridIntensityReport& report)
{
    std::vector<CString> titles;
    for (INT_PTR i = 0; i < report.GetColumnDefs().GetSize(); ++i)
        titles.push_back(report.GetColumnDefs()[i]->title);
    return titles;
}

// Borrowed from the running test, which owns the array. It must be set before the hook is
// installed, because NewDays dereferences it unchecked.
CDWordArray* g_pNewDays = NULL;
INT_PTR NewDays(CGridIntensityReport*, CDWordArray& days)
{
    days.Copy(*g_pNewDays);
    return IDOK;
}

// Runs from the message loop of the modal box that blocks the test. Until the box exists the timer
// stays alive and looks again 50 ms later; then it is killed by its id, since it belongs to no
// window, and the box gets a posted OK.
void CALLBACK CloseWarning(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hBox = testsupport::FindOwnWindow("#32770", "报表分析提示");
    if (hBox != NULL)
    {
        ::KillTimer(NULL, nTimer);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    }
}

class Intensity : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "强弱", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 500),
                                    NULL, 0));
        ASSERT_NE(0u, m_report.Create(CRect(0, 0, 880, 480), &m_host, 1001));
    }
    void TearDown() override
    {
        // The hook is global and would otherwise stay installed for the next test.
        g_pfnEditIntensityDays = NULL;
        m_report.SetCalculating(FALSE);
        // A failed assertion in SetUp skips the test body but not this method, so the report may
        // have no window.
        if (m_report.m_hWnd != NULL)
            m_report.DestroyWindow();
        m_host.DestroyWindow();
    }
    CWnd m_host;
    CGridIntensityReport m_report;
};

} // namespace

TEST_F(Intensity, SeventeenColumnsInTheirOrder)
{
    EXPECT_EQ(CString("[强弱分析报表]"), m_report.GetName());
    // Five strength columns, two for the current day, then change and turnover for each of the
    // five day counts: 5 + 2 + 5 * 2 = 17.
    const std::vector<CString> expected = {
        "3日强度(%)", "5日强度(%)", "10日强度(%)", "20日强度(%)", "60日强度(%)", "当日涨跌(%)",
        "当日换手(%)", "3日涨跌(%)", "3日换手(%)", "5日涨跌(%)", "5日换手(%)", "10日涨跌(%)",
        "10日换手(%)", "20日涨跌(%)", "20日换手(%)", "60日涨跌(%)", "60日换手(%)",
    };
    EXPECT_EQ(expected, Titles(m_report));
    for (INT_PTR i = 0; i < m_report.GetColumnDefs().GetSize(); ++i)
    {
        EXPECT_NE(nullptr, m_report.GetColumnDefs()[i]->compute);
        EXPECT_NE(nullptr, m_report.GetColumnDefs()[i]->userData);
    }
    EXPECT_EQ(CELL_KIND_INDICATOR, m_report.GetColumnKind(10049));
}

TEST_F(Intensity, TheDaysCommandRebuildsTheColumns)
{
    CDWordArray days;
    for (DWORD n : { 4u, 0u, 10u, 20u, 30u })
        days.Add(n);
    g_pNewDays = &days;
    g_pfnEditIntensityDays = NewDays;
    EXPECT_EQ(1, m_report.CanChangeSettings(INTENSITY_CMD_DAYS));
    const std::vector<CString> titles = Titles(m_report);
    ASSERT_EQ(17u, titles.size());
    EXPECT_EQ(CString("4日强度(%)"), titles[0]);
    EXPECT_EQ(CString("5日强度(%)"), titles[1]) << "a day count of 0 takes its position's default";
    EXPECT_EQ(CString("30日强度(%)"), titles[4]);
    // Index 16 is 7 + 2 * 4 + 1, the turnover of the fifth day count.
    EXPECT_EQ(CString("30日换手(%)"), titles[16]);
    // The rebuild frees the old parameters with their columns: as many as
    // columns, not more.
    m_report.CanChangeSettings(INTENSITY_CMD_DAYS);
    EXPECT_EQ(17, m_report.GetColumnDefs().GetSize());

    EXPECT_EQ(3, m_report.DefaultDays(0));
    EXPECT_EQ(60, m_report.DefaultDays(4));
    EXPECT_EQ(3, m_report.DefaultDays(7));
    // Position -1 resets the whole array, so the 30 set above at position 4 is 60 again.
    m_report.DefaultDays(-1);
    EXPECT_EQ(5, m_report.GetDays().GetSize());
    EXPECT_EQ(60u, m_report.GetDays()[4]);

    // During a calculation the command is refused with a modal warning. The timer has to be
    // running before the call, which does not return until the box closes.
    m_report.SetCalculating(TRUE);
    ::SetTimer(NULL, 0, 50, CloseWarning);
    EXPECT_EQ(-1, m_report.CanChangeSettings(INTENSITY_CMD_DAYS));
}

TEST(IntensityValues, StrengthChangeAndTurnover)
{
    const double closes[] = { 10.0, 11.0, 10.5, 12.0 };
    // Rises less falls over their sum: (2.5 - 0.5) / (2.5 + 0.5) is two thirds, in percent.
    EXPECT_NEAR(200.0 / 3.0, IntensityOfCloses(closes, 4, 4), 1e-9);   // rises 2.5, falls 0.5
    EXPECT_NEAR(50.0, IntensityOfCloses(closes, 4, 3), 1e-9);          // rises 1.5, falls 0.5
    EXPECT_NEAR(100.0, IntensityOfCloses(closes, 2, 5), 1e-9);
    EXPECT_EQ(CALC_NO_VALUE, IntensityOfCloses(closes, 1, 5)) << "fewer than two closes";
    const double gaps[] = { CALC_NO_VALUE, 10.0, CALC_NO_VALUE };
    EXPECT_EQ(CALC_NO_VALUE, IntensityOfCloses(gaps, 3, 3));
    const double opens[] = { 9.0, 10.0, 11.0, 11.0 };
    EXPECT_NEAR(12.0 / 11.0 * 100.0 - 100.0, ChangePercentOf(opens, closes, 4, 1), 1e-9);
    // The last close against the open three bars back: 12 / 10 is a rise of 20 percent.
    EXPECT_NEAR(20.0, ChangePercentOf(opens, closes, 4, 3), 1e-9);
    const double volumes[] = { 100.0, 200.0, 300.0, 400.0 };
    // The last two volumes over the share count: 700 / 10000 is 7 percent.
    EXPECT_NEAR(7.0, TurnoverPercentOf(volumes, 4, 2, 10000.0), 1e-9);
    EXPECT_EQ(CALC_NO_VALUE, TurnoverPercentOf(volumes, 4, 2, 0.0));
}

TEST_F(Intensity, FiveThousandRowsOfEqualValuesSortAndFinish)
{
    m_report.InitColumns("");
    ReportColumnSet set;
    set.AddColumn(11364, "3日强度(%)");
    ColumnNotice notice;
    notice.first = 11364;
    // The end is exclusive, so this range holds the single column 11364.
    notice.last = 11365;
    notice.set = &set;
    m_report.SendMessage(g_nMsgCompileData, CALC_MSG_COLUMNS, (LPARAM)&notice);
    const int nCol = m_report.GetColumnIndex(11364);
    ASSERT_GE(nCol, 0);

    std::vector<std::unique_ptr<StockEntry>> stocks;
    // Gives 5 rows from 20007 to 24007, 10 rows of -5 and 4985 equal rows, so nearly every
    // comparison of the sort meets a tie.
    for (int i = 0; i < 5000; ++i)
    {
        stocks.emplace_back(new StockEntry);
        ReportRowCells* pCells = m_report.GetOrAddRowValues(stocks.back().get());
        // Most show "0"; a few distinct values, some with units.
        if (i % 1000 == 7)
            pCells->SetValue(11364, 2e4 + i);
        else if (i % 500 == 3)
            pCells->SetValue(11364, -5.0);
        else
            pCells->SetText(11364, "0.00", NULL, FALSE);
    }
    m_report.OnSortColumn(0, nCol, 0);
    EXPECT_FALSE(m_report.IsSortAscending());
    const int nFixed = m_report.GetFixedRowCount();
    // The fixed rows have entries in m_stocks too, so data starts at nFixed.
    ASSERT_EQ(5000 + nFixed, m_report.m_stocks.GetSize());
    double dPrevious = 1e300;
    for (INT_PTR i = nFixed; i < m_report.m_stocks.GetSize(); ++i)
    {
        ReportRowCells* pCells = m_report.FindRowValues((StockEntry*)m_report.m_stocks[i]);
        const double d = (double)m_report.GetCellValue(pCells, 11364);
        EXPECT_LE(d, dPrevious) << i;
        dPrevious = d;
    }
    ReportRowCells* pFirst = m_report.FindRowValues((StockEntry*)m_report.m_stocks[nFixed]);
    // The largest value is 20000 + 4007 = 24007, shown in units of 10,000.
    EXPECT_EQ(CString("2.40万"), m_report.GetCellText(pFirst, 11364));
}
