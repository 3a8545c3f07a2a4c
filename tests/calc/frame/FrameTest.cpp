// The calculation frame: bar searches, the day window, report columns and
// their numbering, and the worker's start and stop.
#include "calc/BarSearch.h"
#include "calc/CalcTestWindow.h"
#include <gtest/gtest.h>
#include <vector>

using namespace calc_test;

namespace {

std::vector<KLineRecord> Bars(std::initializer_list<DWORD> dates)
{
    std::vector<KLineRecord> bars;
    for (DWORD d : dates)
    {
        KLineRecord bar;
        memset(&bar, 0, sizeof(bar));
        bar.dwTime = d;
        bars.push_back(bar);
    }
    return bars;
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CalcLibraryState& lib = GetCalcLibrary();
        lib.request = NULL;
        lib.window = NULL;
        lib.range.RemoveAll();
    }
    void TearDown() override
    {
        StopCalcThread();
        EXPECT_TRUE(CalcTestWindow::WaitIdle());
        GetCalcLibrary().window = NULL;
        GetCalcLibrary().request = NULL;
        GetCalcLibrary().range.RemoveAll();
    }
};

// A worker that runs until it is asked to stop, sending one result every
// few milliseconds to the window.
DWORD WINAPI SlowWorker(LPVOID pParam)
{
    volatile LONG* pState = (volatile LONG*)pParam;
    InterlockedExchange(pState, CALC_STATE_RUNNING);
    CalcResultRecord record;
    while (InterlockedCompareExchange(pState, 0, 0) == CALC_STATE_RUNNING)
    {
        SendToCalcWindow(CALC_MSG_RESULT, &record);
        record.index++;
        Sleep(5);
    }
    Sleep(50);   // a worker still busy with its end steps
    FinishCalcWorker(0x0100);
    return 0;
}

DWORD WINAPI FailingWorker(LPVOID pParam)
{
    InterlockedExchange((volatile LONG*)pParam, CALC_STATE_FAILED);
    return 0;
}

} // namespace

TEST(BarSearchTest, FindsBarsByDateInBothModes)
{
    const std::vector<KLineRecord> bars = Bars({20240102, 20240103, 20240105, 20240108, 20240109});
    const int n = (int)bars.size();
    struct Case { long date; int mode; int expected; };
    const Case cases[] = {
        {20240103, 0, 1}, {20240103, 1, 1},   // on a bar
        {20240104, 0, 1}, {20240104, 1, 2},   // between bars
        {20240106, 0, 2}, {20240107, 1, 3},
        {20240102, 0, 0}, {20240109, 1, 4},   // first and last bar
        {20240101, 1, 0},                     // before the first bar
        {20240101, 0, -1},
        {20240110, 0, -1},                    // after the last bar
        {20240110, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindBarIndex(c.date, bars.data(), n, c.mode)) << c.date << " mode " << c.mode;
    EXPECT_EQ(-1, FindBarIndex(20240103, bars.data(), 0, 0));
    EXPECT_EQ(-1, FindBarIndex(20240103, NULL, n, 1));

    EXPECT_EQ(0, FindBarAtOrAfter(20240101, bars.data(), n));
    EXPECT_EQ(2, FindBarAtOrAfter(20240104, bars.data(), n));
    EXPECT_EQ(4, FindBarAtOrAfter(20240109, bars.data(), n));
    EXPECT_EQ(n, FindBarAtOrAfter(20240110, bars.data(), n));
    EXPECT_EQ(-1, FindBarAtOrAfter(20240110, bars.data(), 0));
}

TEST(BarSearchTest, DayWindowCountsCalendarDaysBothEndsIncluded)
{
    const ConditionMatch first = {20240301, 10};
    struct Case { long other; bool within; };
    // Window 1..5 days before the first match; across February's 29th.
    const Case cases[] = {
        {20240229, true}, {20240225, true}, {20240224, false}, {20240301, false}, {20240302, false},
    };
    for (const Case& c : cases)
    {
        const ConditionMatch other = {c.other, 0};
        EXPECT_EQ(c.within, IsWithinDayWindow(1, 5, first, other)) << c.other;
    }
    const ConditionMatch undated = {-1, -1};
    EXPECT_FALSE(IsWithinDayWindow(0, 5, first, undated));
}

TEST(ReportColumnSetTest, KeepsValuesAndTextsAndResetsThem)
{
    ReportColumnSet set;
    EXPECT_EQ(11400, set.AddColumn(11400, "涨幅"));
    const double d = 3.5;
    set.SetValue(11400, &d);
    set.SetText(11401, "20240301");
    EXPECT_EQ(3.5, set.GetValue(11400));
    EXPECT_EQ(CString("20240301"), set.GetText(11401));
    EXPECT_EQ(CALC_NO_VALUE, set.GetValue(99));
    set.Reset();
    EXPECT_EQ(CALC_NO_VALUE, set.GetValue(11400));
    EXPECT_TRUE(set.GetText(11401).IsEmpty());
    ASSERT_EQ(1, set.GetColumnCount());
    EXPECT_EQ(CString("涨幅"), set.GetColumn(0).title);
}

TEST_F(FrameTest, ColumnsAreNumberedFromTheCounterAndAnnounced)
{
    CalcTestWindow window;
    CalcLibraryState& lib = GetCalcLibrary();
    lib.window = window.Wnd();
    lib.target = window.Handle();
    ReportColumnDef a, b, block;
    a.title = "A";
    b.title = "B";
    CArray<ReportColumnDef*, ReportColumnDef*> defs;
    defs.Add(&a);
    defs.Add(&b);
    InterlockedExchange(&lib.columnCounter, CALC_FIRST_RUN_COLUMN);
    ReportColumnSet set;
    EXPECT_EQ(0, AssignColumnIds(NULL, &defs));
    ASSERT_EQ(1, AssignColumnIds(&set, &defs));
    EXPECT_EQ(11364, a.id);
    EXPECT_EQ(11365, b.id);
    ASSERT_EQ(1u, window.notices.size());
    EXPECT_EQ(11364, window.notices[0].a);
    EXPECT_EQ(11366, window.notices[0].b);   // one past the last new id

    block.id = 12001;
    block.title = "板块";
    CArray<ReportColumnDef*, ReportColumnDef*> blockDefs;
    blockDefs.Add(&block);
    ReportColumnSet blockSet;
    ASSERT_EQ(1, AddBlockColumns(&blockSet, &blockDefs));
    ASSERT_EQ(2u, window.notices.size());
    EXPECT_EQ(12001, window.notices[1].a);
    EXPECT_EQ(12001, window.notices[1].b);
    EXPECT_EQ(12001, blockSet.GetColumn(0).id);
    lib.target = NULL;
}

TEST_F(FrameTest, StartRefusesWithoutRequestOrRange)
{
    EXPECT_EQ(-1, StartCalculation());   // no request
    GridCalcOptions request;
    request.flags = CALC_SINGLE_CONDITION;
    GetCalcLibrary().request = &request;
    EXPECT_EQ(-1, StartCalculation());   // no range list
    int rangeList = 0;
    request.range = &rangeList;
    EXPECT_EQ(-2, StartCalculation());   // no securities in the range
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
    // Intelligent selection and block statistics start without a range
    // check: an empty range runs to its end at once.
    for (WORD wFlags : {CALC_INTELLIGENT_SELECTION, CALC_BLOCK_STATISTICS})
    {
        request.flags = wFlags;
        EXPECT_EQ(1, StartCalculation()) << wFlags;
        EXPECT_TRUE(CalcTestWindow::WaitIdle()) << wFlags;
    }
    // The block report needs no range: without columns it ends at once.
    request.flags = CALC_BLOCK_REPORT;
    EXPECT_EQ(1, StartCalculation());
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    EXPECT_EQ(0, StartCalcWorker(FailingWorker));
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
}

TEST_F(FrameTest, StartWhileRunningAsksTheWorkerToStopAndRefuses)
{
    CalcTestWindow window;
    GetCalcLibrary().window = window.Wnd();
    GridCalcOptions request;
    request.flags = CALC_SINGLE_CONDITION;
    GetCalcLibrary().request = &request;
    ASSERT_EQ(1, StartCalcWorker(SlowWorker));
    EXPECT_EQ(CALC_STATE_RUNNING, GetCalcLibrary().state);
    EXPECT_EQ(-1, StartCalculation());
    EXPECT_TRUE(GetCalcLibrary().state == CALC_STATE_STOP || GetCalcLibrary().state == CALC_STATE_IDLE);
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    ASSERT_FALSE(window.notices.empty());
    EXPECT_EQ((WPARAM)CALC_MSG_END, window.notices.back().code);
    EXPECT_EQ(0x0100, window.notices.back().a);
}

TEST_F(FrameTest, StopWaitsForTheWorkerSoTheWindowCanGoRightAfter)
{
    CalcTestWindow* pWindow = new CalcTestWindow;
    GetCalcLibrary().window = pWindow->Wnd();
    GridCalcOptions* pRequest = new GridCalcOptions;
    pRequest->flags = CALC_SINGLE_CONDITION;
    GetCalcLibrary().request = pRequest;
    ASSERT_EQ(1, StartCalcWorker(SlowWorker));
    // Let results arrive, then stop from the window's own thread and free
    // everything at once, as a report closed during a run does.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pWindow->notices.size() >= 3; }, "three results"));
    StopCalcThread();
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
    ASSERT_FALSE(pWindow->notices.empty());
    EXPECT_EQ((WPARAM)CALC_MSG_END, pWindow->notices.back().code);
    GetCalcLibrary().window = NULL;
    GetCalcLibrary().request = NULL;
    delete pWindow;
    delete pRequest;
    StopCalcThread();   // nothing runs: returns at once
    EXPECT_EQ(CALC_STATE_IDLE, GetCalcLibrary().state);
}
