// Condition selection over day files of a small market: the messages a
// report receives, all-bars and last-bar modes, the request's date range,
// two groups with a day window, one code in two markets, trade signals.
#include "SelectionFixture.h"
#include "calc/ConditionCalcItem.h"
#include "formula/KqDataSource.h"

using namespace calc_test;

TEST_F(SelectionTest, ReportsEverySecurityAndTheSelectedCount)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    m_request.flags = CALC_SINGLE_CONDITION;
    m_request.condition = pCondition.get();
    ReportColumnDef column;
    column.title = "现价";
    CArray<ReportColumnDef*, ReportColumnDef*> columns;
    columns.Add(&column);
    ReportColumnList list;
    list.columns = &columns;
    m_request.list = &list;

    const std::vector<std::string> selected = Run();
    // Last-bar mode: 13 and 11 close above 10.5; one bar is never enough.
    EXPECT_EQ((std::vector<std::string>{"SH600000", "SZ600001"}), selected);

    const std::vector<Notice>& n = m_window.notices;
    ASSERT_EQ((size_t)(1 + kCount + 1), n.size());
    EXPECT_EQ((WPARAM)CALC_MSG_COLUMNS, n[0].code);
    EXPECT_EQ(CALC_FIRST_RUN_COLUMN, n[0].a);
    EXPECT_EQ(CALC_FIRST_RUN_COLUMN + 1, n[0].b);
    int nSelected = 0;
    for (int i = 0; i < kCount; i++)
    {
        const Notice& r = n[(size_t)(1 + i)];
        ASSERT_EQ((WPARAM)CALC_MSG_RESULT, r.code);
        EXPECT_EQ(i, r.a);
        EXPECT_EQ(kCount, r.b);
        nSelected += r.hasValue ? 1 : 0;
        EXPECT_EQ(nSelected, r.selected) << i;
        EXPECT_EQ(std::string(kMarket[i].code), r.code6);
    }
    EXPECT_EQ((WPARAM)CALC_MSG_END, n.back().code);
    EXPECT_EQ((long)CALC_SINGLE_CONDITION, n.back().a);
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
    EXPECT_EQ(0, GetSelectionDescription().Find("1.下列条件之一成立\r\n1.1"));

    // The next run numbers its columns from the same id.
    Run();
    ASSERT_FALSE(m_window.notices.empty());
    EXPECT_EQ(CALC_FIRST_RUN_COLUMN, m_window.notices[0].a);
}

TEST_F(SelectionTest, AllBarsModeKeepsMatchesPerSecurityWithinTheDateRange)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    m_request.flags = CALC_SINGLE_CONDITION | CALC_ALL_BARS | CALC_KEEP_MATCHES;
    m_request.condition = pCondition.get();
    EXPECT_EQ((std::vector<std::string>{"SH600000", "SH600001", "SZ600001"}), Run());
    EXPECT_EQ((std::vector<long>{20240102, 20240103, 20240105}), StoredDates(0x1101, "600000"));
    // One code in two markets: each keeps its own dates.
    EXPECT_EQ((std::vector<long>{20240101}), StoredDates(0x1101, "600001"));
    EXPECT_EQ((std::vector<long>{20240105}), StoredDates(0x1201, "600001"));
    EXPECT_TRUE(StoredDates(0x1201, "000001").empty());

    // Begin and end dates drop the matches outside them before the count.
    m_request.date2 = 20240103;
    m_request.date1 = 20240104;
    EXPECT_EQ((std::vector<std::string>{"SH600000"}), Run());
    EXPECT_EQ((std::vector<long>{20240103}), StoredDates(0x1101, "600000"));
}

TEST_F(SelectionTest, TwoGroupsNeedALaterGroupMatchWithinItsDayWindow)
{
    ConditionGroupList groups;
    ConditionGroup* pRise = new ConditionGroup;
    pRise->Add(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    ConditionGroup* pFall = new ConditionGroup;
    pFall->m_nValue1 = 1;   // one to two days before the first group's match
    pFall->m_nValue2 = 2;
    pFall->Add(Condition("PX", "P", CONDITION_LESS, "9.5"));
    groups.Add(pRise);
    groups.Add(pFall);
    m_request.flags = CALC_GROUP_LIST | CALC_ALL_BARS;
    m_request.groups = &groups;
    EXPECT_EQ((std::vector<std::string>{"SH600000", "SZ600001"}), Run());
    EXPECT_EQ((std::vector<long>{20240105}), StoredDates(0x1101, "600000"));
    EXPECT_EQ((std::vector<long>{20240105, 20240105}), StoredDates(0x1201, "600001"));
    EXPECT_TRUE(StoredDates(0x1101, "600001").empty());
}

TEST_F(SelectionTest, TradeSignalsWithoutLineNamesUseEnterAndExitLines)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("TS", "", CONDITION_TRADE_SIGNALS, ""));
    m_request.flags = CALC_SINGLE_CONDITION;
    m_request.condition = pCondition.get();
    // 600000 enters on its last bar (13); 600001 in Shanghai exits (9).
    EXPECT_EQ((std::vector<std::string>{"SH600000", "SH600001", "SZ600001"}), Run());
    EXPECT_EQ(CString("ENTERLONG"), pCondition->m_strLine);
    EXPECT_EQ(CString("EXITLONG"), pCondition->m_operand.strText1);
}

TEST_F(SelectionTest, AMissingFormulaSelectsNothingAndTheRunEnds)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("NOSUCH", "P", CONDITION_GREATER, "0"));
    m_request.flags = CALC_SINGLE_CONDITION;
    m_request.condition = pCondition.get();
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ((WPARAM)CALC_MSG_END, m_window.notices.back().code);
    // Without a condition flag only the end message arrives.
    m_request.flags = CALC_ALL_BARS;
    Run();
    ASSERT_EQ(1u, m_window.notices.size());
    EXPECT_EQ((WPARAM)CALC_MSG_END, m_window.notices[0].code);
}

// An item works out once which lines its condition reads and where they
// are; a condition whose texts change between two securities is tested on
// the lines it then names.
TEST_F(SelectionTest, AnItemTestsTheLinesItsConditionNamesAfterEachChange)
{
    AddTechFormula("PQ", "P:CLOSE;Q:CLOSE*2;");
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PQ", "P", CONDITION_GREATER, "20"));
    ConditionCalcItem item(pCondition.get());
    ASSERT_TRUE(item.Resolve(&m_formulas));
    // The closes of 600000: 10, 11, 12, 9, 13.
    std::vector<KLineRecord> bars;
    for (const double dClose : kMarket[0].closes)
    {
        KLineRecord bar;
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = 20240101 + (DWORD)bars.size();
        bar.lOpen = bar.lHigh = bar.lLow = bar.lClose = (long)(dClose * 1000 + 0.5);
        bars.push_back(bar);
    }
    DataRequestRecord request;
    memset(&request, 0, sizeof(request));
    CKqDataSource source(&request, DATA_SOURCE_DAY_DATES);
    source.LoadData(bars.data(), (int)bars.size(), 0, 0, 0, 1000, 2, 0, 0);
    struct Step
    {
        const char* pszLine;
        const char* pszText1;
        int nMet;
    };
    const Step steps[] = {
        {"P", "20", 0}, {"P", "20", 0}, {"Q", "20", 1}, {"P", "Q", 0}, {"Q", "P", 1},
        {"", "20", 1},   // the last output, Q
        {"p", "12.5", 1},
    };
    for (const Step& step : steps)
    {
        pCondition->m_strLine = step.pszLine;
        pCondition->m_operand.strText1 = step.pszText1;
        EXPECT_EQ(step.nMet, item.EvaluateFormula(&source, bars.data(), (int)bars.size(), false))
            << step.pszLine << " > " << step.pszText1;
        item.GetMatches().RemoveAll();
    }
}
