// The technical sort over the small market: report columns at the end bar
// of the date window, the window parameter, indicator lines as columns, an
// end date after the last bar, and a report window that goes away.
#include "SelectionFixture.h"
#include "base/SysPath.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaParamList.h"
#include <fstream>
#include <sstream>

using namespace calc_test;

namespace {

// The close at the data source's last bar.
double* LastClose(double* pOut, void* pContext, void*, void*, long*)
{
    CKqDataSource* pSource = (CKqDataSource*)pContext;
    const FormulaCell* pCells = pSource->GetDataArray(DATA_ID_CLOSE);
    *pOut = pCells != NULL && pSource->GetBarCount() > 0 ? pCells[pSource->GetBarCount() - 1].value : CALC_NO_VALUE;
    return pOut;
}

// The first parameter's value: the window the worker set.
double* WindowParam(double* pOut, void*, void* pUserData, void*, long*)
{
    FormulaParamList* pParams = (FormulaParamList*)pUserData;
    *pOut = pParams->GetAt(0)->value.number;
    return pOut;
}

// The date of the last bar, as text.
double* LastDate(double* pOut, void* pContext, void*, void*, long* pnCode)
{
    CKqDataSource* pSource = (CKqDataSource*)pContext;
    *pOut = (double)pSource->GetRecords()[pSource->GetBarCount() - 1].dwTime;
    *pnCode = -30000;
    return pOut;
}

// A date that has no value, as text: the no-value mark.
double* NoDate(double* pOut, void*, void*, void*, long* pnCode)
{
    *pOut = CALC_NO_VALUE;
    *pnCode = -30000;
    return pOut;
}

class TechSortTest : public SelectionTest
{
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        m_close.title = "收盘";
        m_close.compute = LastClose;
        FormulaNode* pNode = new FormulaNode;
        pNode->value.number = 5;
        m_params.Add(pNode);
        m_span.title = "天数";
        m_span.compute = WindowParam;
        m_span.userData = &m_params;
        m_date.title = "日期";
        m_date.compute = LastDate;
        m_columns.Add(&m_close);
        m_columns.Add(&m_span);
        m_columns.Add(&m_date);
        m_indicator.reset(Condition("PX", "", 255, ""));
        m_indicators.Add(m_indicator.get());
        m_list.columns = &m_columns;
        m_list.indicators = &m_indicators;
        m_request.list = &m_list;
        m_request.flags = CALC_TECH_SORT;
    }

    // The results by security: close, window, indicator line P, date text.
    std::vector<Notice> Results()
    {
        m_window.notices.clear();
        EXPECT_EQ(1, StartCalculation());
        EXPECT_TRUE(CalcTestWindow::WaitIdle());
        std::vector<Notice> results;
        for (const Notice& n : m_window.notices)
            if (n.code == CALC_MSG_RESULT)
                results.push_back(n);
        return results;
    }

    ReportColumnDef m_close, m_span, m_date;
    FormulaParamList m_params;
    CArray<ReportColumnDef*, ReportColumnDef*> m_columns;
    std::unique_ptr<SelectConditionItem> m_indicator;
    CArray<SelectConditionItem*, SelectConditionItem*> m_indicators;
    ReportColumnList m_list;
};

const double NV = CALC_NO_VALUE;

} // namespace

TEST_F(TechSortTest, ColumnsAreComputedAtTheEndBar)
{
    m_request.date1 = 20240104;
    const std::vector<Notice> results = Results();
    // The columns: three of the report, then the indicator's line.
    ASSERT_GE(m_window.notices.size(), 2u);
    EXPECT_EQ((WPARAM)CALC_MSG_COLUMNS, m_window.notices[0].code);
    EXPECT_EQ(11364, m_window.notices[0].a);
    EXPECT_EQ(11367, m_window.notices[0].b);
    EXPECT_EQ((WPARAM)CALC_MSG_COLUMNS, m_window.notices[1].code);
    EXPECT_EQ(11367, m_window.notices[1].a);
    EXPECT_EQ(11368, m_window.notices[1].b);
    EXPECT_EQ((WPARAM)CALC_MSG_END, m_window.notices.back().code);

    ASSERT_EQ((size_t)kCount, results.size());   // a security without data is reported too
    // 600002 has no file; 600003's one bar lies before the end date, and an
    // end date after the last bar gives no values.
    const double closes[] = {9, 10, 9, 9, NV, NV};
    for (int i = 0; i < kCount; i++)
    {
        ASSERT_EQ(4u, results[(size_t)i].values.size()) << i;
        EXPECT_EQ(i, results[(size_t)i].a);
        EXPECT_DOUBLE_EQ(closes[i], results[(size_t)i].values[0]) << kMarket[i].code;
        EXPECT_EQ(closes[i] == NV ? NV : 5.0, results[(size_t)i].values[1]) << "no begin date: the window stays";
        EXPECT_DOUBLE_EQ(closes[i], results[(size_t)i].values[3]) << "PX.P of " << kMarket[i].code;
    }
    EXPECT_EQ("20240104", results[0].texts[2]);
    EXPECT_EQ("", results[5].texts[2]);
}

TEST_F(TechSortTest, ADateWithoutAValueWritesNoText)
{
    ReportColumnDef none;
    none.title = "无日期";
    none.compute = NoDate;
    m_columns.Add(&none);
    m_request.date1 = 20240104;
    const std::vector<Notice> results = Results();
    ASSERT_EQ((size_t)kCount, results.size());
    // 600000 has bars up to the end date: its dates are computed, the one
    // without a value writes nothing (never "2147483647").
    ASSERT_GE(results[0].texts.size(), 4u);
    EXPECT_EQ("20240104", results[0].texts[2]);
    for (const Notice& n : results)
    {
        ASSERT_GE(n.texts.size(), 4u) << n.code6;
        EXPECT_EQ("", n.texts[3]) << n.code6;
    }
}

TEST_F(TechSortTest, BeginDateSetsTheWindowAndEndAfterTheLastBarNeedsTheFlag)
{
    m_request.date2 = 20240103;
    m_request.date1 = 20240105;
    std::vector<Notice> results = Results();
    ASSERT_EQ((size_t)kCount, results.size());
    EXPECT_EQ(3.0, results[0].values[1]);   // bars 2..4
    EXPECT_EQ(13.0, results[0].values[0]);
    EXPECT_EQ(NV, results[5].values[0]);    // its one bar lies before the begin date

    m_request.date2 = 20240102;              // bar 1: the window starts at bar 0
    results = Results();
    EXPECT_EQ(5.0, results[0].values[1]);

    m_request.date2 = 0;
    m_request.date1 = 20240110;
    results = Results();
    EXPECT_EQ(NV, results[0].values[0]);
    m_request.flags |= CALC_END_AT_OR_AFTER;
    results = Results();
    EXPECT_EQ(13.0, results[0].values[0]);
    EXPECT_EQ(20.0, results[5].values[0]);
}

TEST_F(TechSortTest, AWindowThatGoesAwayStopsTheRun)
{
    m_request.date1 = 20240105;
    m_window.nDestroyAfter = 2;
    m_window.notices.clear();
    ASSERT_EQ(1, StartCalculation());
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    int nResults = 0;
    for (const Notice& n : m_window.notices)
        nResults += n.code == CALC_MSG_RESULT ? 1 : 0;
    EXPECT_EQ(2, nResults);
    EXPECT_NE((WPARAM)CALC_MSG_END, m_window.notices.back().code);
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
    std::ifstream log(std::string(GetSysPath(SYSPATH_SETTING)) + "runlog.dat", std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("报表计算问题，窗口已不存在!"));

    // Without a column list the sort writes its error and only ends.
    CalcTestWindow window;
    GetCalcLibrary().window = window.Wnd();
    CArray<ReportColumnDef*, ReportColumnDef*> none;
    m_list.columns = &none;
    ASSERT_EQ(1, StartCalculation());
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    ASSERT_EQ(1u, window.notices.size());
    EXPECT_EQ((WPARAM)CALC_MSG_END, window.notices[0].code);
}
