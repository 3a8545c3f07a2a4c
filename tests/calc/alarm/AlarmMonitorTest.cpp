// The condition alarm monitor over the small market of the selection tests:
// the groups it builds from the entries, a pass that sends one notice per
// security meeting its entry's conditions (bars before the reference date,
// the last N of them), an answer of 0 turning the entry off, the last notice
// on stopping, the computed rests, and the notice record's time code.
#include "calc/selection/SelectionFixture.h"
#include "calc/AlarmFrame.h"
#include "calc/AlarmTime.h"
#include "calc/ConditionAlarmMonitor.h"

using namespace calc_test;

namespace {

class AlarmMonitorTest : public SelectionTest
{
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        AlarmLibraryState& alarms = GetAlarmLibrary();
        alarms.request = &m_list;
        alarms.window = m_window.Wnd();
    }

    void TearDown() override
    {
        StopAlarmMonitor();
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsAlarmMonitorBusy(); }, "the alarm monitor to end"));
        ClearAlarmGroups();
        AlarmLibraryState& alarms = GetAlarmLibrary();
        alarms.request = NULL;
        alarms.window = NULL;
        ReleaseAlarmDataObjects();
        for (AlarmEntry* pEntry : m_owned)
            delete pEntry;
        SelectionTest::TearDown();
    }

    // An entry watching the securities of the market at the given indexes.
    AlarmEntry* AddEntry(GridCalcOptions* pOptions, std::initializer_list<int> securities)
    {
        AlarmEntry* pEntry = new AlarmEntry;
        pEntry->options = pOptions;
        for (int i : securities)
            pEntry->securities.Add(m_entries[(size_t)i]);
        m_owned.push_back(pEntry);
        m_list.Add(pEntry);
        return pEntry;
    }

    // Runs the monitor until the first entry has made nPasses passes, then
    // stops it; the notices the window got.
    std::vector<Notice> RunPasses(long nPasses)
    {
        m_window.notices.clear();
        EXPECT_EQ(0, StartAlarmMonitor());
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] { return m_list[0]->passes >= nPasses || !IsAlarmMonitorBusy(); }, "the alarm passes"));
        StopAlarmMonitor();
        EXPECT_TRUE(testsupport::PumpUntil([] { return !IsAlarmMonitorBusy(); }, "the alarm monitor to end"));
        return m_window.notices;
    }

    static std::vector<std::string> Fired(const std::vector<Notice>& notices)
    {
        std::vector<std::string> fired;
        for (const Notice& n : notices)
            if (n.code == CALC_MSG_ALARM && n.hasValue)
                fired.push_back((n.market == 0x1201 ? "SZ" : "SH") + n.code6 + "/" + std::to_string(n.a));
        return fired;
    }

    AlarmEntryList m_list;
    std::vector<AlarmEntry*> m_owned;
};

TEST_F(AlarmMonitorTest, GroupsComeFromTheSingleConditionOrTheGroupDefinitions)
{
    std::unique_ptr<SelectConditionItem> pSingle(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    GridCalcOptions single;
    single.flags = CALC_SINGLE_CONDITION;
    single.condition = pSingle.get();
    single.date1 = 20240104;
    single.date2 = 3;          // N, and as a 16-bit value the default window start
    ConditionGroupList defs;
    ConditionGroup* pOwnWindow = new ConditionGroup;
    pOwnWindow->m_nFlag = 1;   // all of its conditions
    pOwnWindow->m_nValue1 = 1;
    pOwnWindow->m_nValue2 = 2;
    pOwnWindow->Add(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    pOwnWindow->Add(Condition("PX", "P", CONDITION_LESS, "20"));
    ConditionGroup* pDefault = new ConditionGroup;
    pDefault->Add(Condition("PX", "P", CONDITION_LESS, "9.5"));
    defs.Add(pOwnWindow);
    defs.Add(pDefault);
    GridCalcOptions grouped;
    grouped.flags = CALC_GROUP_LIST;
    grouped.groups = &defs;
    grouped.date1 = 20240105;
    AlarmEntry* pFirst = AddEntry(&single, {0});
    AlarmEntry* pSecond = AddEntry(&grouped, {0, 1});

    ASSERT_EQ(1, BuildAlarmGroups());
    ASSERT_EQ(3, GetAlarmGroupCount());
    EXPECT_EQ(0, pFirst->groupFrom);
    EXPECT_EQ(1, pFirst->groupTo);
    EXPECT_EQ(1, pSecond->groupFrom);
    EXPECT_EQ(3, pSecond->groupTo);
    struct Expected { int items; bool all; long from, to; };
    const Expected expected[] = {
        {1, false, 3, 20240104},   // the single condition: any mode, the entry's window
        {2, true, 1, 2},           // its own window
        {1, false, 0, 20240105},   // no window of its own: the entry's
    };
    for (int g = 0; g < 3; g++)
    {
        CalcConditionGroup* pGroup = GetAlarmGroup(g);
        ASSERT_TRUE(pGroup != NULL) << g;
        EXPECT_EQ(expected[g].items, pGroup->GetCount()) << g;
        EXPECT_EQ(expected[g].all, pGroup->m_bAll) << g;
        EXPECT_EQ(expected[g].from, pGroup->m_nFrom) << g;
        EXPECT_EQ(expected[g].to, pGroup->m_nTo) << g;
        EXPECT_TRUE(pGroup->GetAt(0)->IsResolved()) << "the formula is found at once: " << g;
    }
    ClearAlarmGroups();
    EXPECT_EQ(0, GetAlarmGroupCount());

    // An entry with neither a condition nor a group list, a null entry and
    // an empty list all fail.
    GridCalcOptions empty;
    AddEntry(&empty, {0});
    EXPECT_EQ(0, BuildAlarmGroups());
    m_list.RemoveAt(2);
    m_list.Add(NULL);
    EXPECT_EQ(0, BuildAlarmGroups());
    m_list.RemoveAll();
    EXPECT_EQ(0, BuildAlarmGroups());
}

TEST_F(AlarmMonitorTest, APassNoticesEachSecurityMeetingItsConditionBeforeTheReferenceDate)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    struct Case
    {
        long reference;
        long bars;
        std::vector<std::string> fired;
    };
    // Closes: SH600000 10 11 12 9 13, SZ000001 10..., SH600001 11 9 9 9 9,
    // SZ600001 9 9 9 9 11, SH600002 no file, SH600003 one bar 20; from
    // 2024-01-01 on.
    const Case cases[] = {
        {20240104, 0, {"SH600000/0"}},                  // 10 11 12: only 600000 ends above
        {20240106, 0, {"SH600000/0", "SZ600001/0"}},    // every bar
        {20240104, 2, {"SH600000/0"}},                  // 11 12
        {20240104, 1, {}},                              // one bar never meets a condition
        {0, 0, {}},                                     // no reference date: nothing is checked
    };
    for (const Case& c : cases)
    {
        GridCalcOptions options;
        options.flags = CALC_SINGLE_CONDITION;
        options.condition = pCondition.get();
        options.date1 = c.reference;
        options.date2 = c.bars;
        for (AlarmEntry* pEntry : m_owned)
            delete pEntry;
        m_owned.clear();
        m_list.RemoveAll();
        AddEntry(&options, {0, 1, 2, 3, 4, 5});
        const std::vector<Notice> notices = RunPasses(1);
        const std::vector<std::string> fired = Fired(notices);
        // The first pass ended before the stop; a later pass repeats its
        // notices (the stop may cut it short).
        ASSERT_GE(fired.size(), c.fired.size()) << c.reference;
        if (c.fired.empty())
        {
            EXPECT_TRUE(fired.empty()) << c.reference << " N=" << c.bars;
        }
        for (size_t i = 0; !c.fired.empty() && i < fired.size(); i++)
            EXPECT_EQ(c.fired[i % c.fired.size()], fired[i]) << c.reference << " N=" << c.bars << " #" << i;
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ((WPARAM)CALC_MSG_ALARM, notices.back().code);
        EXPECT_FALSE(notices.back().hasValue) << "stopping sends the last notice without a record";
        EXPECT_EQ(CALC_STATE_IDLE, GetAlarmLibrary().state);
        EXPECT_EQ(0, GetAlarmGroupCount()) << "the groups go with the monitor";
    }
}

TEST_F(AlarmMonitorTest, TheNoticeNamesTheSecurityTheConditionAndTheEntry)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    GridCalcOptions quiet, loud;
    quiet.condition = loud.condition = pCondition.get();
    quiet.date1 = 20240102;    // 10: nothing
    loud.date1 = 20240106;
    AddEntry(&quiet, {0});
    AddEntry(&loud, {1, 3});
    const std::vector<Notice> notices = RunPasses(1);
    ASSERT_GE(notices.size(), 2u);
    const Notice& n = notices[0];
    EXPECT_EQ((WPARAM)CALC_MSG_ALARM, n.code);
    EXPECT_EQ(1, n.a) << "the entry's index";
    EXPECT_EQ("600001", n.code6);
    EXPECT_EQ(0x1201, n.market);
    ASSERT_EQ(1u, n.texts.size());
    EXPECT_EQ(std::string(DescribeCondition(pCondition.get())), n.texts[0]);
    EXPECT_FALSE(n.texts[0].empty());
}

TEST_F(AlarmMonitorTest, AnAnswerOfZeroTurnsTheEntryOffUntilTheNextStart)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    GridCalcOptions options;
    options.condition = pCondition.get();
    options.date1 = 20240106;
    AlarmEntry* pOff = AddEntry(&options, {0, 3});
    AlarmEntry* pOn = AddEntry(&options, {3});
    m_window.nAlarmAnswer = 0;
    std::vector<std::string> fired = Fired(RunPasses(3));
    // The first entry's first notice turns it off (its second security is
    // never reached); the second entry is answered 0 too, once.
    EXPECT_EQ((std::vector<std::string>{"SH600000/0", "SZ600001/1"}), fired);
    EXPECT_EQ(0, pOff->enabled);
    EXPECT_EQ(0, pOn->enabled);
    EXPECT_GE(pOff->passes, 3);
    EXPECT_EQ(0, pOn->passes) << "passes count on the first entry";
}

TEST_F(AlarmMonitorTest, StartingARunningMonitorAnswersOneAndStoppingEndsIt)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    GridCalcOptions options;
    options.condition = pCondition.get();
    options.date1 = 20240106;
    AddEntry(&options, {0});
    EXPECT_EQ(0, StartAlarmMonitor());
    EXPECT_TRUE(IsAlarmMonitorRunning());
    EXPECT_EQ(1, StartAlarmMonitor());
    EXPECT_EQ(1, StartAlarmWorker());
    StopAlarmMonitor();
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsAlarmMonitorBusy(); }, "the alarm monitor to end"));
    EXPECT_EQ(CALC_STATE_IDLE, GetAlarmLibrary().state);
    // A list the groups cannot be built from ends at once with the last
    // notice: the worker does not run.
    m_list.RemoveAll();
    m_window.notices.clear();
    StartAlarmWorker();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsAlarmMonitorBusy() && !m_window.notices.empty(); },
                                       "the last notice of a monitor that could not build its groups"));
    ASSERT_EQ(1u, m_window.notices.size());
    EXPECT_FALSE(m_window.notices[0].hasValue);
}

TEST_F(AlarmMonitorTest, AStopAskedInsideANoticeReturnsAndTheMonitorEndsAfterIt)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    GridCalcOptions options;
    options.condition = pCondition.get();
    options.date1 = 20240106;
    AddEntry(&options, {0});
    bool bStopped = false;
    bool bBusyAfterStop = false;
    m_window.onNotice = [&](const Notice& n) {
        if (!n.hasValue || bStopped)
            return;
        // The monitor waits for this answer: a stop that waited for its
        // end would never return.
        StopAlarmMonitor(INFINITE);
        bStopped = true;
        bBusyAfterStop = IsAlarmMonitorBusy();
    };
    EXPECT_EQ(0, StartAlarmMonitor());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bStopped && !IsAlarmMonitorBusy(); }, "the monitor to end"));
    EXPECT_TRUE(bBusyAfterStop) << "the monitor ends only after the notice was answered";
    ASSERT_FALSE(m_window.notices.empty());
    EXPECT_FALSE(m_window.notices.back().hasValue) << "the last notice";
    m_window.onNotice = nullptr;
}

TEST_F(AlarmMonitorTest, TheMonitorComputesOnItsOwnDataSourceBesideABatchWorker)
{
    // Block statistics reads every security's bars into the batch data
    // source meanwhile; the monitor's lines and bars stay its own.
    ConditionGroupList groups;
    ConditionGroup* pGroup = new ConditionGroup;
    pGroup->Add(Condition("PX", "P", CONDITION_GREATER, "0"));
    groups.Add(pGroup);
    m_request.flags = CALC_BLOCK_STATISTICS;
    m_request.groups = &groups;
    m_window.nSleepPerResult = 20;
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    GridCalcOptions options;
    options.condition = pCondition.get();
    options.date1 = 20240106;
    AddEntry(&options, {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(1, StartCalculation());
    ASSERT_EQ(0, StartAlarmMonitor());
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !IsCalcWorkerBusy() && m_list[0]->passes >= 2; }, "the block statistics and two alarm passes"));
    StopAlarmMonitor();
    ASSERT_TRUE(testsupport::PumpUntil([] { return !IsAlarmMonitorBusy(); }, "the alarm monitor to end"));
    std::vector<std::vector<double>> values;
    for (const Notice& n : m_window.notices)
        if (n.code == CALC_MSG_BLOCK_STATISTICS && n.a < kCount)
            values.push_back(n.values);
    EXPECT_EQ((std::vector<std::vector<double>>{{13, 0}, {10, 0}, {9, 0}, {11, 0}, {0, 0}, {20, 0}}), values);
    const std::vector<std::string> fired = Fired(m_window.notices);
    ASSERT_GE(fired.size(), 4u);
    for (size_t i = 0; i < fired.size(); i++)
        EXPECT_EQ(i % 2 == 0 ? "SH600000/0" : "SZ600001/0", fired[i]) << i;
}

TEST(AlarmRests, ThePauseAfterASecurityIsItsEntrysSecurityCountInMillisecondsWithinFiftyAndFiveHundred)
{
    const struct { INT_PTR securities; DWORD ms; } cases[] = {
        {0, 50}, {1, 50}, {20, 50}, {50, 50}, {51, 51}, {200, 200}, {500, 500}, {1000, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ms, GetAlarmPauseAfterSecurity(c.securities)) << c.securities;
}

TEST(AlarmRests, APassRestsForTheRestOfItsPeriodAndALongPassNotAtAll)
{
    const struct { long period; DWORD elapsed; DWORD rest; } cases[] = {
        {60, 10000, 50000}, {60, 0, 60000}, {1, 1000, 0}, {1, 1500, 0}, {0, 0, 0}, {-5, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rest, GetAlarmRestOfPeriod(c.period, c.elapsed)) << c.period << " " << c.elapsed;
}

TEST(AlarmNoticeRecord, TheTimeCodeIsMonthDayHourMinuteOfLocalTime)
{
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 14;
    time.wHour = 9;
    time.wMinute = 5;
    EXPECT_EQ(12140905, AlarmTime::MakeCode(time));
    EXPECT_EQ(CString("12-14 09:05"), AlarmTime::FormatCode(12140905));
    time.wMonth = 1;
    time.wDay = 2;
    time.wHour = 23;
    time.wMinute = 59;
    EXPECT_EQ(1022359, AlarmTime::MakeCode(time));
    EXPECT_EQ(CString("01-02 23:59"), AlarmTime::FormatCode(1022359));

    AlarmTime notice;
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wMonth, notice.m_nTime / 1000000) << "the current month";
    EXPECT_EQ(-1, notice.m_nEntry);
    EXPECT_EQ(1, notice.m_nKind);
    EXPECT_TRUE(notice.m_strCondition.IsEmpty());
    EXPECT_TRUE(notice.m_strText.IsEmpty());
    EXPECT_EQ(0, notice.m_values.GetSize());
    EXPECT_TRUE(notice.m_pEntry == NULL);
    notice.m_strCondition = "条件";
    notice.m_values.Add(1.5);
    notice.m_nEntry = 3;
    const AlarmTime copy(notice);
    EXPECT_EQ(CString("条件"), copy.m_strCondition);
    ASSERT_EQ(1, copy.m_values.GetSize());
    EXPECT_EQ(1.5, copy.m_values[0]);
    EXPECT_EQ(3, copy.m_nEntry);
    EXPECT_EQ(notice.m_nTime, copy.m_nTime);
}

TEST(AlarmGroupRule, EachGroupTakesItsItemsMatchesByItsMode)
{
    const ConditionMatch a1 = {20240101, 0}, a2 = {20240102, 1}, b1 = {20240103, 2};
    struct Case
    {
        bool all;
        std::vector<std::vector<ConditionMatch>> items;
        std::vector<long> dates;
    };
    const Case cases[] = {
        {false, {{a1, a2}}, {20240101, 20240102}},     // one item: all its matches
        {true, {{a1, a2}}, {20240101, 20240102}},
        {false, {{}, {a2, a1}, {b1}}, {20240102}},     // any: the first match of the first item that has one
        {false, {{}, {}}, {}},
        {true, {{a1}, {a2, b1}}, {20240102}},          // all: the last item's first match
        {true, {{a1}, {}}, {}},                        // all: one item unmet
    };
    for (const Case& c : cases)
    {
        CalcConditionGroup group(0, 0, c.all);
        for (const auto& matches : c.items)
        {
            ConditionCalcItem* pItem = new ConditionCalcItem(NULL);
            for (const ConditionMatch& m : matches)
                pItem->GetMatches().Add(m);
            group.Add(pItem);
        }
        group.TakeFirstMatches();
        std::vector<long> dates;
        for (INT_PTR i = 0; i < group.GetResults().GetSize(); i++)
            dates.push_back(group.GetResults()[i].date);
        EXPECT_EQ(c.dates, dates) << (c.all ? "all" : "any") << " " << c.items.size();
        for (int i = 0; i < group.GetCount(); i++)
            EXPECT_EQ(0, group.GetAt(i)->GetMatches().GetSize()) << "the items' lists are emptied";
    }
}

} // namespace
