// Comparisons of screening conditions, the combination of the matches of a
// group's items and of several groups, and the conditions' description.
#include "base/SelectConditionItem.h"
#include "calc/CalcConditionGroup.h"
#include "calc/ConditionSelection.h"
#include "formula/FormulaCell.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Follows screening conditions from a single comparison to the text shown for whole groups. The
// first tests evaluate conditions on small hand-made lines or single field values and look at the
// returned count and the matches collected. The group tests skip the evaluation and put ready
// matches into the items; CombineMatches then reduces each group to its results, and CombineGroups
// relates the results of several groups by date. The last test fills in the conditions' names and
// operands and splits the description into lines.
const double NV = CALC_NO_VALUE;

std::vector<FormulaCell> Cells(std::initializer_list<double> values)
{
    std::vector<FormulaCell> cells;
    for (double d : values)
        cells.push_back(FormulaCell(d));
    return cells;
}

// Bar i gets the date 20240101 + i by plain addition, so n must stay at 31 or less for the dates
// to be real days.
std::vector<KLineRecord> DayBars(int n)
{
    std::vector<KLineRecord> bars((size_t)n);
    for (int i = 0; i < n; i++)
    {
        // Clears the whole record first; done after the date was set, it would wipe it.
        memset(&bars[(size_t)i], 0, sizeof(KLineRecord));
        bars[(size_t)i].dwTime = 20240101 + (DWORD)i;
    }
    return bars;
}

// The result of a condition with numbers on the line's last bars.
int LastBar(int nKind, std::initializer_list<double> line, double c, double d = 0, ConditionMatchList* pMatches = NULL)
{
    std::vector<FormulaCell> v = Cells(line);
    std::vector<KLineRecord> bars = DayBars((int)v.size());
    // The series holds bare pointers into v and bars, so both vectors must outlive the evaluation.
    // line1 is not set here: the line is compared with the numbers c and d instead.
    ConditionSeries s;
    s.line = v.data();
    s.count = (int)v.size();
    s.number1 = c;
    s.number2 = d;
    s.bars = bars.data();
    return EvaluateFormulaCondition(nKind, s, false, pMatches);
}

} // namespace

TEST(ConditionEvaluatorTest, ComparesTheLastBarStrictlyAndExactly)
{
    // expected is both the return value and the number of matches kept. prev matters only to the
    // crossing kinds, which need the bar before the last to lie strictly on the other side: 4 then
    // 6 crosses 5, but 5 then 6 does not.
    struct Case { int kind; double prev, last, c, d; int expected; const char* what; };
    const Case cases[] = {
        {CONDITION_BETWEEN, 0, 15, 20, 10, 1, "介于 20 and 10 accepts 15"},
        {CONDITION_BETWEEN, 0, 10, 20, 10, 0, "介于 rejects the lower bound"},
        {CONDITION_BETWEEN, 0, 20, 20, 10, 0, "介于 rejects the upper bound"},
        {CONDITION_BETWEEN, 0, 15, 10, 20, 1, "介于 in the other order"},
        {CONDITION_EQUAL, 0, 1.0000001, 1, 0, 0, "等于 is exact"},
        {CONDITION_EQUAL, 0, 1, 1, 0, 1, "等于 1"},
        {CONDITION_GREATER, 0, 5, 5, 0, 0, "大于 is strict"},
        {CONDITION_LESS, 0, 4, 5, 0, 1, "小于"},
        {CONDITION_CROSS_ABOVE, 4, 6, 5, 0, 1, "上穿"},
        {CONDITION_CROSS_ABOVE, NV, 6, 5, 0, 0, "上穿 with an invalid previous value"},
        {CONDITION_CROSS_ABOVE, 5, 6, 5, 0, 0, "上穿 from the line itself"},
        {CONDITION_CROSS_BELOW, 6, 4, 5, 0, 1, "下破"},
        {CONDITION_NON_ZERO, 0, 2, 0, 0, 1, "kind 8"},
        {CONDITION_NON_ZERO_DATED, 0, 0, 0, 0, 0, "kind 10 on zero"},
        {6, 0, 6, 5, 0, 0, "kind 6 has no evaluator"},
        {11, 0, 6, 5, 0, 0, "a kind outside the table"},
        {CONDITION_GREATER, 0, NV, 5, 0, 0, "an invalid value"},
    };
    for (const Case& c : cases)
    {
        ConditionMatchList matches;
        EXPECT_EQ(c.expected, LastBar(c.kind, {c.prev, c.last}, c.c, c.d, &matches)) << c.what;
        ASSERT_EQ(c.expected, (int)matches.GetSize()) << c.what;
        if (c.expected == 1)
        {
            // The line has two values, so its last bar is index 1, dated 20240101 + 1.
            EXPECT_EQ(20240102, matches[0].date) << c.what;
            EXPECT_EQ(1, matches[0].index) << c.what;
        }
    }
    // One bar never meets a condition.
    EXPECT_EQ(0, LastBar(CONDITION_GREATER, {9}, 5));
}

TEST(ConditionEvaluatorTest, AllBarsModeCountsEveryMatchingBarAgainstALine)
{
    std::vector<FormulaCell> v = Cells({1, 3, 2, 4, NV, 5});
    // Compared bar by bar with v: bar 1 goes from 1 < 2 to 3 > 2 and bar 3 from 2 < 3 to 4 > 3.
    // Bar 2 falls below the line, and bar 4 has no value.
    std::vector<FormulaCell> w = Cells({2, 2, 3, 3, 3, 3});
    std::vector<KLineRecord> bars = DayBars(6);
    ConditionSeries s;
    s.line = v.data();
    s.line1 = w.data();
    s.number1 = 100;   // ignored: the line is used
    s.count = 6;
    s.bars = bars.data();
    ConditionMatchList matches;
    // Bars 1 and 3 cross; bar 5 does not: its previous value is missing.
    EXPECT_EQ(2, EvaluateFormulaCondition(CONDITION_CROSS_ABOVE, s, true, &matches));
    ASSERT_EQ(2, (int)matches.GetSize());
    EXPECT_EQ(1, matches[0].index);
    EXPECT_EQ(20240102, matches[0].date);
    EXPECT_EQ(3, matches[1].index);
    // Five of the six bars count: 1, 3, 2, 4 and 5. The invalid value is not taken as non-zero,
    // and bar 0 counts because no previous bar is needed.
    EXPECT_EQ(5, EvaluateFormulaCondition(CONDITION_NON_ZERO, s, true, NULL));
    // Without dates bars count, but no match is kept; last-bar mode then
    // gives nothing except kind 8.
    s.bars = NULL;
    // Drops the two matches of the dated run, so that the size of 0 below shows that the undated
    // run added none.
    matches.RemoveAll();
    EXPECT_EQ(2, EvaluateFormulaCondition(CONDITION_CROSS_ABOVE, s, true, &matches));
    EXPECT_EQ(0, (int)matches.GetSize());
    // The last bar itself would pass, 5 against 3 on the second line, so the 0 comes from the
    // missing dates alone.
    EXPECT_EQ(0, EvaluateFormulaCondition(CONDITION_GREATER, s, false, &matches));
    EXPECT_EQ(1, EvaluateFormulaCondition(CONDITION_NON_ZERO, s, false, &matches));
}

TEST(ConditionEvaluatorTest, DataFieldsCompareButNeverCross)
{
    ConditionMatchList matches;
    EXPECT_EQ(1, EvaluateFieldCondition(CONDITION_BETWEEN, 15, 20, 10, &matches));
    ASSERT_EQ(1, (int)matches.GetSize());
    // A field value belongs to no bar; -1 in both members marks such an undated match.
    EXPECT_EQ(-1, matches[0].date);
    EXPECT_EQ(-1, matches[0].index);
    EXPECT_EQ(0, EvaluateFieldCondition(CONDITION_GREATER, NV, 1, 0, &matches));
    // The value 15 is not zero, yet kind 8, which accepts such a value on a line, gives 0 for a
    // field.
    for (int nKind : {4, 5, 8, 9, 10})
        EXPECT_EQ(0, EvaluateFieldCondition(nKind, 15, 10, 20, &matches)) << nKind;
    // The failed calls neither added to the list nor emptied it: the match of the first call is
    // still there.
    EXPECT_EQ(1, (int)matches.GetSize());
}

namespace {

// A group whose items carry the given matches (field items: undated).
CalcConditionGroup* GroupWith(bool bAll, long nFrom, long nTo, std::vector<std::vector<ConditionMatch>> items,
                              std::vector<SelectConditionItem*>& keep)
{
    CalcConditionGroup* pGroup = new CalcConditionGroup(nFrom, nTo, bAll);
    for (const std::vector<ConditionMatch>& matches : items)
    {
        SelectConditionItem* pCondition = new SelectConditionItem;
        // Only the first match decides the kind, so dated and undated matches must not be mixed in
        // one item. An item without matches gets kind 1.
        pCondition->m_nFormulaKind = (!matches.empty() && matches[0].date == -1) ? 18 : 1;
        // Keeps the conditions in the order the items were added, across several calls with the
        // same vector, so a test can still fill them in after the groups are built.
        keep.push_back(pCondition);
        ConditionCalcItem* pItem = new ConditionCalcItem(pCondition, true);
        for (const ConditionMatch& m : matches)
            pItem->GetMatches().Add(m);
        pGroup->Add(pItem);
    }
    return pGroup;
}

std::vector<long> Dates(const ConditionMatchList& list)
{
    std::vector<long> dates;
    for (INT_PTR i = 0; i < list.GetSize(); i++)
        dates.push_back(list[i].date);
    return dates;
}

} // namespace

TEST(ConditionGroupTest, AllModeKeepsTheDatesEveryItemMet)
{
    std::vector<SelectConditionItem*> keep;
    CalcConditionGroup* pGroup = GroupWith(true, 0, 0,
                                           {{{20240102, 1}, {20240104, 3}, {20240105, 4}},
                                            {{20240104, 3}, {20240105, 4}},
                                            {{-1, -1}}},
                                           keep);
    // A range of 0 to 0 sets no limit; the dates of 2024 all pass.
    pGroup->CombineMatches(0, 0);
    // The first two items share 20240104 and 20240105, and the undated third one does not restrict
    // them. The results come latest first.
    EXPECT_EQ((std::vector<long>{20240105, 20240104}), Dates(pGroup->GetResults()));
    // Combining uses up the items' matches; afterwards only the group's results hold them.
    EXPECT_EQ(0, (int)pGroup->GetAt(0)->GetMatches().GetSize());
    delete pGroup;

    // One item without a match: nothing survives.
    keep.clear();
    pGroup = GroupWith(true, 0, 0, {{{20240104, 3}}, {}}, keep);
    pGroup->CombineMatches(0, 0);
    EXPECT_EQ(0, (int)pGroup->GetResults().GetSize());
    delete pGroup;
}

TEST(ConditionGroupTest, DatesOutsideTheRequestRangeAreDroppedButFieldsStay)
{
    std::vector<SelectConditionItem*> keep;
    CalcConditionGroup* pGroup =
        GroupWith(false, 0, 0, {{{20240102, 1}, {20240104, 3}, {20240110, 9}}, {{-1, -1}}}, keep);
    // Of the three dates only 20240104 lies in the range: 20240102 is too early and 20240110 too
    // late.
    pGroup->CombineMatches(20240103, 20240108);
    EXPECT_EQ((std::vector<long>{-1, 20240104}), Dates(pGroup->GetResults()));
    delete pGroup;
}

TEST(ConditionGroupTest, LaterGroupsMustMatchWithinTheirDayWindow)
{
    std::vector<SelectConditionItem*> keep;
    CalcConditionGroup* pFirst = GroupWith(false, 0, 0, {{{20240110, 9}, {20240120, 19}}}, keep);
    CalcConditionGroup* pSecond = GroupWith(false, 1, 3, {{{20240108, 7}, {20240101, 0}}}, keep);
    // Each group must combine its own items before CombineGroups, which relates the groups'
    // results.
    pFirst->CombineMatches(0, 0);
    pSecond->CombineMatches(0, 0);
    CalcConditionGroup* groups[] = {pFirst, pSecond};
    ConditionMatchList list;
    // 20240108 lies 2 days before 20240110; nothing lies 1-3 days before 20240120.
    EXPECT_EQ(1, CombineGroups(groups, 2, &list));
    // The date kept is the first group's, not the 20240108 that confirmed it. The other pairs are
    // too far apart: 20240101 lies 9 days before 20240110, and 20240108 lies 12 days before
    // 20240120.
    EXPECT_EQ((std::vector<long>{20240110}), Dates(list));
    // With one group there is no window to meet, so both its dates count. They are still there
    // after the call above, and the list may be NULL when only the count is wanted.
    EXPECT_EQ(2, CombineGroups(groups, 1, NULL));
    delete pFirst;
    delete pSecond;
}

TEST(ConditionGroupTest, DescriptionNumbersGroupsAndConditions)
{
    std::vector<SelectConditionItem*> keep;
    CalcConditionGroup* pAll = GroupWith(true, 0, 0, {{}, {}}, keep);
    CalcConditionGroup* pAny = GroupWith(false, 0, 0, {{}, {}}, keep);
    const char* const names[] = {"MACD", "KDJ", "RSI", "BOLL"};
    // keep holds the two conditions of pAll, then the two of pAny, so MACD and KDJ fall under
    // group 1 and RSI and BOLL under group 2.
    for (size_t i = 0; i < keep.size(); i++)
    {
        keep[i]->m_strFormulaName = names[i];
        keep[i]->m_nConditionPeriod = 6;
        keep[i]->m_strLine = "DIF";
        keep[i]->m_operand.nKind = 0;
        keep[i]->m_operand.strText1 = "0";
    }
    CalcConditionGroup* groups[] = {pAll, pAny};
    const CString strText = DescribeConditions(groups, 2);
    std::vector<CString> lines;
    int nPos = 0;
    for (;;)
    {
        const int nEnd = strText.Find("\r\n", nPos);
        if (nEnd < 0)
            break;
        lines.push_back(strText.Mid(nPos, nEnd - nPos));
        // Steps over the two characters of CRLF. Text after the last CRLF would not become a line,
        // which is why the end position is compared with the length below.
        nPos = nEnd + 2;
    }
    EXPECT_EQ(strText.GetLength(), nPos);   // every line ends in CRLF
    // Two groups, each with a heading and two conditions: 2 * (1 + 2) = 6.
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ(CString("1.下列条件同时成立"), lines[0]);
    // Find gives 0 only when the line begins with this text; what follows the formula name is not
    // compared.
    EXPECT_EQ(0, lines[1].Find("1.1[日线]技术指标:MACD"));
    EXPECT_EQ(0, lines[2].Find("1.2[日线]技术指标:KDJ"));
    EXPECT_EQ(CString("2.下列条件之一成立"), lines[3]);
    EXPECT_EQ(0, lines[4].Find("2.1"));
    EXPECT_EQ(0, lines[5].Find("2.2"));
    delete pAll;
    delete pAny;
}
