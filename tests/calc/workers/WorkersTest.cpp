// Block statistics and intelligent selection over the small market of the
// selection tests: the values each security sends, the end mark and the
// stop; the securities chosen as of a reference date, the records in
// value mode and the IntelligentSelect.ini the run writes.
#include "calc/selection/SelectionFixture.h"
#include "calc/IntelligentSelection.h"
#include "base/SysPath.h"

using namespace calc_test;

namespace {

// Runs the block statistics and intelligent selection workers and compares the notices they send
// with values worked out by hand from six securities. A test fills m_request, starts a run through
// RunToEnd or StartCalculation, and reads m_window.notices in the order they came. The request
// holds bare pointers to conditions and groups that are locals of the test, so each test waits for
// the worker to go idle before it leaves. Selection runs also write the ini file, which the tests
// read back through the Windows profile calls.
class WorkersTest : public SelectionTest
{
protected:
    // Clears the notices first, so a second run in the same test counts its own only, and returns
    // them by value, so a later run cannot change a kept result. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::vector<Notice> RunToEnd()
    {
        m_window.notices.clear();
        EXPECT_EQ(1, StartCalculation());
        EXPECT_TRUE(CalcTestWindow::WaitIdle());
        return m_window.notices;
    }

    // The market prefix is needed because code 600001 exists in both markets with different
    // closes.
    static std::string Name(const Notice& n) { return (n.market == 0x1201 ? "SZ" : "SH") + n.code6; }

    // The keys of a section of IntelligentSelect.ini, in file order.
    std::vector<std::string> IniKeys(const char* pszSection)
    {
        char szKeys[4096] = {0};
        // A NULL key asks for the key names themselves, each ended by a null and the list by one
        // more: "600000\0600001\0\0" gives two keys. A missing section leaves the buffer empty and
        // the loop below does not run.
        GetPrivateProfileStringA(pszSection, NULL, "", szKeys, sizeof(szKeys), m_strIni.c_str());
        std::vector<std::string> keys;
        for (const char* p = szKeys; *p != 0; p += strlen(p) + 1)
            keys.push_back(p);
        return keys;
    }

    void SetUp() override
    {
        SelectionTest::SetUp();
        CreateDirectoryA(std::string(GetSysPath(SYSPATH_SETTING)).c_str(), NULL);
        m_strIni = m_pFolder->SettingFile("IntelligentSelect.ini");
        // Each test starts without the file, so a key found later was written by that test.
        DeleteFileA(m_strIni.c_str());
    }

    // Has to be a path, since the profile calls look for a bare file name in the Windows
    // directory.
    std::string m_strIni;
};

TEST_F(WorkersTest, BlockStatisticsSendsEachConditionsLastValueAndTheCapitalThenTheEndMark)
{
    // Values come group by group, then condition by condition, and the capital last. For SH600000
    // that is 13 for P, 1 because 13 > 10.5, 0 and 0 for the two failing conditions, and 0 for the
    // capital.
    ConditionGroupList groups;
    ConditionGroup* pFirst = new ConditionGroup;
    pFirst->Add(Condition("PX", "P", CONDITION_GREATER, "0"));
    pFirst->Add(Condition("TS", "ENTERLONG", CONDITION_NON_ZERO, ""));
    groups.Add(pFirst);
    ConditionGroup* pSecond = new ConditionGroup;
    pSecond->Add(Condition("NOPE", "X", CONDITION_GREATER, "0"));   // no such formula
    pSecond->Add(Condition("PX", "Q", CONDITION_GREATER, "0"));      // no such line
    groups.Add(pSecond);
    m_request.flags = CALC_BLOCK_STATISTICS;
    m_request.groups = &groups;

    const std::vector<Notice> notices = RunToEnd();
    // Last closes 13, 10, 9, 11, none (no file), 20 (one bar); ENTERLONG
    // is CLOSE>10.5; failed conditions and the missing capital give 0.
    const std::vector<std::vector<double>> expected = {
        {13, 1, 0, 0, 0}, {10, 0, 0, 0, 0}, {9, 0, 0, 0, 0}, {11, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {20, 1, 0, 0, 0},
    };
    // Six records and the end mark make seven. A wrong count has to end the test here, because the
    // loop indexes notices.
    ASSERT_EQ(expected.size() + 1, notices.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ((WPARAM)CALC_MSG_BLOCK_STATISTICS, notices[i].code);
        EXPECT_EQ((long)i, notices[i].a);
        EXPECT_EQ(expected[i], notices[i].values) << "security " << i;
    }
    EXPECT_EQ((WPARAM)CALC_MSG_BLOCK_STATISTICS, notices.back().code) << "no code 5 after block statistics";
    // The end mark has the same code as a record, so only its index tells them apart: records run
    // from 0 to 5, the mark is 6 + 2 = 8.
    EXPECT_EQ(kCount + 2, notices.back().a) << "the end mark";
    EXPECT_EQ(expected.back(), notices.back().values) << "the end mark carries the last values";

    // An empty range sends only the end mark, index 2.
    GetCalcLibrary().range.RemoveAll();
    const std::vector<Notice> empty = RunToEnd();
    ASSERT_EQ(1u, empty.size());
    EXPECT_EQ(2, empty[0].a);
}

TEST_F(WorkersTest, AStoppedBlockStatisticsRunSendsNoEndMark)
{
    ConditionGroupList groups;
    ConditionGroup* pGroup = new ConditionGroup;
    pGroup->Add(Condition("PX", "P", CONDITION_GREATER, "0"));
    groups.Add(pGroup);
    m_request.flags = CALC_BLOCK_STATISTICS;
    m_request.groups = &groups;
    // Stretches the run, so that the stop asked after the first record comes before the last one.
    m_window.nSleepPerResult = 50;
    ASSERT_EQ(1, StartCalculation());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_window.notices.empty(); }, "the first record"));
    StopCalcThread();
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    // Fewer than six notices shows the stop cut the run short; the loop then makes sure that none
    // of them is the end mark.
    ASSERT_LT(m_window.notices.size(), (size_t)kCount);
    for (const Notice& n : m_window.notices)
        EXPECT_LT(n.a, kCount) << "no end mark after a stop";
}

TEST_F(WorkersTest, AStopAskedInsideARecordReturnsAndTheWorkerEndsAfterIt)
{
    ConditionGroupList groups;
    ConditionGroup* pGroup = new ConditionGroup;
    pGroup->Add(Condition("PX", "P", CONDITION_GREATER, "0"));
    groups.Add(pGroup);
    m_request.flags = CALC_BLOCK_STATISTICS;
    m_request.groups = &groups;
    bool bBusyAfterStop = false;
    m_window.onNotice = [&](const Notice& n) {
        if (n.a != 1)
            return;
        // The worker waits for this answer: a stop that waited for its
        // end would never return.
        StopCalcThread(INFINITE);
        // Read while the worker is still held in this notice, so it must count as busy although
        // the stop has already returned.
        bBusyAfterStop = IsCalcWorkerBusy();
    };
    ASSERT_EQ(1, StartCalculation());
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    EXPECT_TRUE(bBusyAfterStop);
    EXPECT_EQ(2u, m_window.notices.size()) << "records 0 and 1, no end mark";
    // The callback refers to a local of this test, while the window belongs to the fixture and
    // lives longer.
    m_window.onNotice = nullptr;
}

TEST_F(WorkersTest, ConditionsReadTheSecuritysOwnBarsOfTheirPeriodDailyWhenTheyNameNone)
{
    // A condition as the editor makes it names period 64 (none): day bars.
    ConditionGroupList groups;
    ConditionGroup* pGroup = new ConditionGroup;
    SelectConditionItem* pNoPeriod = Condition("PX", "P", CONDITION_GREATER, "10.5");
    pNoPeriod->m_nConditionPeriod = 64;
    pGroup->Add(pNoPeriod);
    groups.Add(pGroup);
    m_request.groups = &groups;
    m_request.flags = CALC_BLOCK_STATISTICS;
    std::vector<Notice> notices = RunToEnd();
    ASSERT_EQ((size_t)kCount + 1, notices.size());
    EXPECT_EQ((std::vector<double>{13, 0}), notices[0].values) << "SH600000's own last close";
    // Index 3 closes at 11 in SZ but SH600001 closes at 9, so bars read from the wrong market
    // would show as 9.
    EXPECT_EQ((std::vector<double>{11, 0}), notices[3].values) << "SZ600001, not SH600001";

    m_request.flags = CALC_INTELLIGENT_SELECTION | CALC_GROUP_LIST;
    m_request.date1 = 20240106;
    std::vector<std::string> chosen;
    for (const Notice& n : RunToEnd())
        if (n.code == CALC_MSG_RESULT && n.hasValue)
            chosen.push_back(Name(n));
    EXPECT_EQ((std::vector<std::string>{"SH600000", "SZ600001"}), chosen);
}

TEST_F(WorkersTest, IntelligentSelectionChoosesAsOfTheReferenceDate)
{
    // The request gets only the bare pointer; the test keeps ownership and the condition must
    // outlive each run of the loop.
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    struct Case
    {
        // Only bars dated before this day count: 20240104 leaves the closes of 1 to 3 January, and
        // 20240101 leaves none.
        long reference;
        // How many of those bars to keep, counted back from the newest; 0 sets no limit.
        long bars;
        std::vector<std::string> chosen;
    };
    // Closes: SH600000 10 11 12 9 13, SZ000001 10..., SH600001 11 9 9 9 9,
    // SZ600001 9 9 9 9 11, SH600002 no file, SH600003 one bar 20.
    const Case cases[] = {
        {20240104, 0, {"SH600000"}},                 // 10 11 12
        {20240106, 0, {"SH600000", "SZ600001"}},     // every bar
        {20240104, 2, {"SH600000"}},                 // 11 12
        {20240104, 1, {}},                           // one bar never meets a condition
        {20240106, 99, {"SH600000", "SZ600001"}},    // more than there are: all of them
        {20240101, 0, {}},                           // no bar before the reference date
        {0, 0, {}},
    };
    for (const Case& c : cases)
    {
        m_request.flags = CALC_INTELLIGENT_SELECTION | CALC_SINGLE_CONDITION;
        m_request.condition = pCondition.get();
        m_request.date1 = c.reference;
        m_request.date2 = c.bars;
        const std::vector<Notice> notices = RunToEnd();
        ASSERT_EQ((size_t)kCount + 1, notices.size()) << c.reference;
        std::vector<std::string> chosen;
        long nSelected = 0;
        for (int i = 0; i < kCount; i++)
        {
            EXPECT_EQ((WPARAM)CALC_MSG_RESULT, notices[i].code);
            EXPECT_EQ(i, notices[i].a);
            EXPECT_EQ(kCount, notices[i].b);
            if (notices[i].hasValue)
            {
                chosen.push_back(Name(notices[i]));
                nSelected++;
            }
            // The count includes the record that carries it. For 20240106 it runs 1, 1, 1, 2, 2,
            // 2, as the securities at index 0 and 3 are chosen.
            EXPECT_EQ(nSelected, notices[i].selected);
        }
        EXPECT_EQ(c.chosen, chosen) << c.reference << " N=" << c.bars;
        EXPECT_EQ((WPARAM)CALC_MSG_END, notices.back().code);
    }
}

TEST_F(WorkersTest, IntelligentSelectionWritesEachConditionsSecuritiesUnderItsFormulaName)
{
    ConditionGroupList groups;
    ConditionGroup* pFirst = new ConditionGroup;
    pFirst->Add(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    pFirst->Add(Condition("TS", "", CONDITION_TRADE_SIGNALS, ""));
    groups.Add(pFirst);
    m_request.flags = CALC_INTELLIGENT_SELECTION | CALC_GROUP_LIST;
    m_request.groups = &groups;
    m_request.date1 = 20240104;

    // Without the file the first clearing call only makes it empty; the
    // calls after it write one code key per security that met the
    // condition (SH600000 at 12; the trade signals: 600000 enters at 11,
    // 600001 exits at 9).
    RunToEnd();
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_strIni.c_str()));
    EXPECT_EQ(std::vector<std::string>{"600000"}, IniKeys("PX"));
    // Each run clears the section first: it holds only that run's
    // securities.
    WritePrivateProfileStringA("PX", "999999", "", m_strIni.c_str());
    RunToEnd();
    EXPECT_EQ(std::vector<std::string>{"600000"}, IniKeys("PX"));
    m_request.date1 = 20240106;
    RunToEnd();
    // The keys carry no market: 600001 is the SZ security at 11, as the SH one closes at 9 and
    // fails.
    EXPECT_EQ((std::vector<std::string>{"600000", "600001"}), IniKeys("PX"));
    EXPECT_FALSE(IniKeys("TS").empty());
    // Both the buffer and the default are "x", so an empty result proves the key exists with an
    // empty value.
    char szValue[16] = "x";
    GetPrivateProfileStringA("PX", "600000", "x", szValue, sizeof(szValue), m_strIni.c_str());
    EXPECT_STREQ("", szValue) << "the keys carry empty values";
}

TEST_F(WorkersTest, IntelligentSelectionInValueModeCarriesAValueInEveryRecord)
{
    std::unique_ptr<SelectConditionItem> pCondition(Condition("PX", "P", CONDITION_GREATER, "10.5"));
    m_request.flags = CALC_INTELLIGENT_SELECTION | CALC_TECH_SORT;
    m_request.condition = pCondition.get();
    m_request.date1 = 20240104;
    const std::vector<Notice> notices = RunToEnd();
    ASSERT_EQ((size_t)kCount + 1, notices.size());
    // The last close before 2024-01-04; none without bars.
    const double expected[kCount] = {12, 10, 9, 9, CALC_NO_VALUE, 20};
    for (int i = 0; i < kCount; i++)
    {
        EXPECT_TRUE(notices[i].hasValue) << i;
        EXPECT_EQ(0, notices[i].selected) << i;
        EXPECT_EQ(expected[i], notices[i].value) << i;
    }
    EXPECT_TRUE(IniKeys("PX").empty()) << "value mode writes no sections";
}

TEST(IntelligentSelectFile, AnEmptyCodeRemovesTheSection)
{
    // No separator is added, so the folder path has to end with one.
    const std::string strIni = std::string(GetSysPath(SYSPATH_SETTING)) + "IntelligentSelect.ini";
    CreateDirectoryA(std::string(GetSysPath(SYSPATH_SETTING)).c_str(), NULL);
    DeleteFileA(strIni.c_str());
    // With no file the call creates it, stores nothing and returns 0; the same call repeated below
    // returns 1 and stores the key.
    EXPECT_EQ(0, WriteIntelligentSelectEntry("MA", "600000"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strIni.c_str()));
    char szText[64] = "x";
    // The default "none" tells a missing key from one that is present with an empty value.
    GetPrivateProfileStringA("MA", "600000", "none", szText, sizeof(szText), strIni.c_str());
    EXPECT_STREQ("none", szText) << "the making call writes nothing";
    EXPECT_EQ(1, WriteIntelligentSelectEntry("MA", "600000"));
    EXPECT_EQ(1, WriteIntelligentSelectEntry("KD", "000001"));
    GetPrivateProfileStringA("MA", "600000", "none", szText, sizeof(szText), strIni.c_str());
    EXPECT_STREQ("", szText);
    EXPECT_EQ(1, WriteIntelligentSelectEntry("MA", ""));
    GetPrivateProfileStringA("MA", "600000", "none", szText, sizeof(szText), strIni.c_str());
    EXPECT_STREQ("none", szText);
    GetPrivateProfileStringA("KD", "000001", "none", szText, sizeof(szText), strIni.c_str());
    EXPECT_STREQ("", szText) << "other sections stay";
    // Names that would break the file's lines are refused.
    const struct
    {
        const char* section;
        const char* code;
    } refused[] = {{"MA]\r\n[KD", "600000"}, {"MA", "600000\r\nX"}, {"MA", "60=000"}, {"M[A", "600000"},
                   {"MA", ";x"}, {NULL, "600000"}};
    // A bracket or line break could start another section or line, "=" would end the key early,
    // and a leading ";" would turn the line into a comment. The null section is printed as a word
    // because a null char pointer must not be streamed.
    for (const auto& r : refused)
        EXPECT_EQ(0, WriteIntelligentSelectEntry(r.section, r.code)) << (r.section ? r.section : "null");
    char szAll[512] = {0};
    // The returned length counts the null after each name but not the final one: "KD" gives 3, and
    // 3 - 1 leaves the name. A second section would leave a null inside the string and fail the
    // comparison.
    const DWORD nAll = GetPrivateProfileSectionNamesA(szAll, sizeof(szAll), strIni.c_str());
    EXPECT_EQ(std::string("KD"), std::string(szAll, nAll > 0 ? nAll - 1 : 0)) << "only KD is left";
    DeleteFileA(strIni.c_str());
}

} // namespace
