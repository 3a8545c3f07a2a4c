// The exchange calculation over the small market of the selection tests:
// the result codes, the date window, the lines copied into the series
// holder; and the holder's and parameter block's own management.
#include "calc/selection/SelectionFixture.h"
#include "calc/ExchangeCalc.h"
#include "base/Expression.h"

using namespace calc_test;

namespace {

// The closes are positive and so are the lines computed from them, so this value in a cell means
// that nothing was copied there.
const double UNTOUCHED = -7.0;

class ExchangeCalcTest : public SelectionTest
{
protected:
    // On closes of 10 11 12 9 13 the lines are X1 the same, X2 20 22 24 18 26 and X3 11 12 13 10
    // 14, which is where the expected values below come from.
    void SetUp() override
    {
        SelectionTest::SetUp();
        m_formula.SetName("EX");
        m_formula.SetKind(FORMULA_KIND_TECH);
        m_formula.SetSource("X1:CLOSE;X2:CLOSE*2;X3:CLOSE+1;");
    }

    // A holder of the capacity whose three series hold UNTOUCHED.
    static void Fill(SeriesHolder& holder, int nCapacity)
    {
        holder.Allocate(nCapacity);
        for (SeriesHolder::Series& s : holder.series)
        {
            // A count of 1 makes Values return {UNTOUCHED} for a series that was left alone; a
            // copy changes the count as well as the cells.
            s.count = 1;
            for (int i = 0; i < nCapacity; i++)
                s.cells[i].value = UNTOUCHED;
        }
    }

    // Goes by the count and not the capacity, so cells behind the end of a series are not looked
    // at.
    static std::vector<double> Values(const SeriesHolder& holder, int nWhich)
    {
        const SeriesHolder::Series& s = holder.series[nWhich];
        std::vector<double> values;
        for (long i = 0; i < s.count; i++)
            values.push_back(s.cells[i].value);
        return values;
    }

    CExpression m_formula;
};

TEST_F(ExchangeCalcTest, ResultCodesWindowAndCopiedLines)
{
    // SH600000 closes 10 11 12 9 13 on 2024-01-01 .. 05; SH600002 has no
    // file.
    const StockKey sh600000 = MakeKey(0x1101, "600000");
    const StockKey sh600002 = MakeKey(0x1101, "600002");
    struct Case
    {
        const char* name;
        const StockKey* key;
        long period;
        long begin, end;
        const char *line, *value1, *value2;
        int capacity;
        // As the cases show: 0 is success, 1 a window that does not fit, 100 no bars for the
        // window, 101 a missing key or rejected period, 103 an unknown main line.
        int result;
        // Also set for two failures, 1 and 103: the window is already fixed when the line lookup
        // or the copy fails.
        long firstDate;                       // the window's first bar (0: not set)
        std::vector<double> s0, s1, s2;       // {UNTOUCHED}: the series kept its content
    };
    const std::vector<double> kept = {UNTOUCHED};
    // With begin 20240104 and end 20240103 the window runs from bar 0 to the end date, closes 10
    // 11 12. An empty main name takes X3, so 12 and 9 give 13 and 10. A value name that is a
    // number leaves its series alone without failing the call. Four bars for three cells copy
    // nothing, not even a part.
    const Case cases[] = {
        {"no key", NULL, 6, 20240101, 20240105, "X1", "X2", "X3", 10, 101, 0, kept, kept, kept},
        {"rejected period", &sh600000, 99, 20240101, 20240105, "X1", "X2", "X3", 10, 101, 0, kept, kept, kept},
        {"no bars", &sh600002, 6, 20240101, 20240105, "X1", "X2", "X3", 10, 100, 0, kept, kept, kept},
        {"end before the first bar", &sh600000, 6, 20231201, 20231231, "X1", "X2", "X3", 10, 100, 0, kept, kept, kept},
        {"window of three", &sh600000, 6, 20240102, 20240104, "X1", "X2", "X3", 10, 0, 20240102,
         {11, 12, 9}, {22, 24, 18}, {12, 13, 10}},
        {"begin after end starts at bar 0", &sh600000, 6, 20240104, 20240103, "X1", "X2", "X3", 10, 0, 20240101,
         {10, 11, 12}, {20, 22, 24}, {11, 12, 13}},
        {"end after the last bar takes every bar", &sh600000, 6, 20240104, 20240301, "X1", "", "", 10, 0, 20240104,
         {9, 13}, kept, kept},
        {"value1 a number", &sh600000, 6, 20240101, 20240103, "X2", "5", "X1", 10, 0, 20240101,
         {20, 22, 24}, kept, {10, 11, 12}},
        {"empty main name: the last line", &sh600000, 6, 20240103, 20240104, "", "", "", 10, 0, 20240103,
         {13, 10}, kept, kept},
        {"no such main line", &sh600000, 6, 20240101, 20240105, "Z", "", "", 10, 103, 20240101, kept, kept, kept},
        {"window longer than the capacity", &sh600000, 6, 20240101, 20240104, "X1", "X2", "X3", 3, 1, 20240101,
         kept, kept, kept},
    };
    for (const Case& c : cases)
    {
        // New for each case, so that a series kept in one case cannot hide behind the content of
        // an earlier one.
        SeriesHolder holder;
        Fill(holder, c.capacity);
        ExchCalcParam param;
        param.key = c.key;
        param.formula = &m_formula;
        *param.line = c.line;
        *param.value1 = c.value1;
        *param.value2 = c.value2;
        param.beginDate = c.begin;
        param.endDate = c.end;
        param.period = c.period;
        param.holder = &holder;
        EXPECT_EQ(c.result, QovExchCalc(&param)) << c.name;
        if (c.firstDate != 0)
        {
            ASSERT_TRUE(param.firstBar != NULL) << c.name;
            EXPECT_EQ((DWORD)c.firstDate, param.firstBar->dwTime) << c.name;
        }
        else
            EXPECT_TRUE(param.firstBar == NULL) << c.name;
        EXPECT_EQ(c.s0, Values(holder, 0)) << c.name;
        EXPECT_EQ(c.s1, Values(holder, 1)) << c.name;
        EXPECT_EQ(c.s2, Values(holder, 2)) << c.name;
        EXPECT_EQ(c.capacity, holder.capacity) << c.name;
        // The holder is a local of this loop and only lent to param, so it is detached before
        // param is destroyed.
        param.holder = NULL;
    }
    EXPECT_EQ(101, QovExchCalc(NULL));
}

TEST_F(ExchangeCalcTest, RefusedWhileABatchWorkerRuns)
{
    const StockKey key = MakeKey(0x1101, "600000");
    SeriesHolder holder;
    Fill(holder, 10);
    ExchCalcParam param;
    param.key = &key;
    param.formula = &m_formula;
    *param.line = "X1";
    param.beginDate = 20240101;
    param.endDate = 20240105;
    param.period = 6;
    param.holder = &holder;
    CalcLibraryState& lib = GetCalcLibrary();
    // No worker is started; setting the shared state by hand is enough to bring about the refusal.
    InterlockedExchange(&lib.state, CALC_STATE_RUNNING);
    // The same code as for a window that does not fit, so a caller cannot tell the two apart by
    // the result alone.
    EXPECT_EQ(1, QovExchCalc(&param));
    // The state belongs to the whole library and must be put back for later tests. The check
    // before it is an EXPECT, so a failure there still reaches this line.
    InterlockedExchange(&lib.state, CALC_STATE_IDLE);
    EXPECT_EQ(std::vector<double>{UNTOUCHED}, Values(holder, 0));
    // The refusal leaves param usable: the same block succeeds as soon as the state is idle.
    EXPECT_EQ(0, QovExchCalc(&param));
    EXPECT_EQ((std::vector<double>{10, 11, 12, 9, 13}), Values(holder, 0));
    param.holder = NULL;
}

TEST(SeriesHolderTest, CopySeriesSelectsTheSeriesAndRefusesWhatDoesNotFit)
{
    SeriesHolder holder;
    ASSERT_EQ(1, holder.Allocate(4));
    // One cell more than the holder's capacity, so the case with n = 5 has a real source and is
    // refused for the target's size alone.
    FormulaCell cells[5];
    for (int i = 0; i < 5; i++)
        cells[i].value = i + 1;
    struct Case
    {
        int which;
        int n;
        int result;
        int series;        // the series that changed
    };
    // Selectors outside 0 to 2, here 7 and -1, fall back to series 0. A length of 0 is a valid
    // copy that empties the series, while 5 cells for a capacity of 4 and a negative length are
    // refused.
    const Case cases[] = {{0, 4, 1, 0}, {1, 2, 1, 1}, {2, 0, 1, 2}, {7, 3, 1, 0}, {-1, 1, 1, 0}, {1, 5, 0, 1}, {2, -1, 0, 2}};
    for (const Case& c : cases)
    {
        // 9 is above the capacity of 4, so no successful copy can leave this count behind.
        for (SeriesHolder::Series& s : holder.series)
            s.count = 9;
        EXPECT_EQ(c.result, SeriesHolder::CopySeries(&holder, cells, c.n, c.which)) << c.which << "/" << c.n;
        // The selected series takes the new count only on success; the other two, and all three
        // after a refusal, must still show 9.
        for (int s = 0; s < 3; s++)
            EXPECT_EQ(s == c.series && c.result == 1 ? c.n : 9, holder.series[s].count) << c.which << "/" << c.n;
    }
    EXPECT_EQ(0, SeriesHolder::CopySeries(&holder, NULL, 1, 0));
    EXPECT_EQ(0, SeriesHolder::CopySeries(NULL, cells, 1, 0));
    SeriesHolder empty;
    EXPECT_EQ(0, SeriesHolder::CopySeries(&empty, cells, 1, 0)) << "no cells to copy into";
}

TEST(SeriesHolderTest, AllocateValidityAndDeepCopies)
{
    SeriesHolder holder;
    EXPECT_EQ(0, holder.Allocate(0));
    EXPECT_EQ(0, holder.capacity);
    EXPECT_FALSE(holder.IsValid());
    ASSERT_EQ(1, holder.Allocate(100));
    EXPECT_TRUE(holder.IsValid());
    holder.whole = 42;
    // A full, a half-filled and an empty series, so the copy is tried at both ends of the valid
    // range.
    const long counts[3] = {100, 50, 0};
    for (int s = 0; s < 3; s++)
    {
        holder.series[s].count = counts[s];
        for (int i = 0; i < 100; i++)
            holder.series[s].cells[i].value = s * 1000 + i;
    }
    SeriesHolder copy(&holder);
    EXPECT_EQ(100, copy.capacity);
    EXPECT_EQ(42, copy.whole);
    for (int s = 0; s < 3; s++)
    {
        ASSERT_EQ(counts[s], copy.series[s].count);
        // The copy must have its own cells; equal pointers would mean that both holders share one
        // buffer.
        EXPECT_NE(holder.series[s].cells, copy.series[s].cells);
        for (long i = 0; i < counts[s]; i++)
            EXPECT_EQ(s * 1000 + i, copy.series[s].cells[i].value);
    }
    // One more than the capacity of 100 makes the whole holder invalid, and a copy of it comes out
    // empty instead of taking over the bad count.
    holder.series[1].count = 101;
    EXPECT_FALSE(holder.IsValid());
    SeriesHolder fromInvalid(&holder);
    EXPECT_EQ(0, fromInvalid.capacity);
    // The cast states which constructor is meant, the one taking a pointer to another holder.
    SeriesHolder fromNull((const SeriesHolder*)NULL);
    EXPECT_EQ(0, fromNull.capacity);
    EXPECT_TRUE(fromNull.series[0].cells == NULL);
}

TEST(ExchCalcParamTest, DefaultsAllocationCopyAndReset)
{
    ExchCalcParam param;
    EXPECT_EQ(1, param.loadArgument);
    EXPECT_EQ(1, param.period);
    EXPECT_TRUE(param.key == NULL && param.formula == NULL && param.holder == NULL && param.firstBar == NULL);
    EXPECT_TRUE(param.line->IsEmpty() && param.value1->IsEmpty() && param.value2->IsEmpty());

    // Set before AllocateBars because it decides the capacity of the holder, 8, while the argument
    // 6 decides the number of bars.
    param.passThrough = 8;
    param.AllocateBars(6);
    ASSERT_TRUE(param.holder != NULL);
    EXPECT_EQ(8, param.holder->capacity);
    EXPECT_EQ(6, param.barCount);
    ASSERT_TRUE(param.firstBar != NULL);
    // firstBar is a pointer to const; the test casts that away to fill the buffer that
    // AllocateBars has just made.
    KLineRecord* pBars = const_cast<KLineRecord*>(param.firstBar);
    for (int i = 0; i < 6; i++)
        pBars[i].dwTime = 20240101 + i;
    // Shorter than the six bars on purpose: the copy below receives four bars, as many as series 0
    // counts.
    param.holder->series[0].count = 4;
    param.holder->series[1].count = 2;
    for (int i = 0; i < 8; i++)
        param.holder->series[0].cells[i].value = i;
    *param.line = "MA";
    *param.value2 = "B";
    param.endDate = 20240105;

    ExchCalcParam copy(param);
    EXPECT_EQ("MA", std::string(*copy.line));
    EXPECT_EQ("B", std::string(*copy.value2));
    EXPECT_NE(param.line, copy.line) << "the copy owns its names";
    EXPECT_EQ(20240105, copy.endDate);
    ASSERT_TRUE(copy.holder != NULL && copy.holder != param.holder);
    EXPECT_EQ(8, copy.holder->capacity);
    EXPECT_EQ(4, copy.holder->series[0].count);
    EXPECT_EQ(2, copy.holder->series[1].count);
    EXPECT_EQ(3.0, copy.holder->series[0].cells[3].value);
    EXPECT_EQ(8, copy.barCount) << "a buffer of the pass-through value";
    ASSERT_TRUE(copy.firstBar != NULL && copy.firstBar != param.firstBar);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ((DWORD)(20240101 + i), copy.firstBar[i].dwTime);
    // The source has 20240105 at this place, so a zero shows that the copying stopped after four
    // bars.
    EXPECT_EQ(0u, copy.firstBar[4].dwTime) << "only the window's bars are copied";

    copy.Reset();
    EXPECT_TRUE(copy.firstBar == NULL);
    EXPECT_EQ(0, copy.barCount);
    // Reset empties the holder but keeps the object; it takes FreeHolder to set the pointer to
    // NULL.
    EXPECT_EQ(0, copy.holder->capacity);
    copy.FreeHolder(true);
    EXPECT_TRUE(copy.holder == NULL);
}

} // namespace
