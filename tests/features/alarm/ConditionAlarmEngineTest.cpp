// The condition alarm entries of Setting\CondAlarm.ini: what an entry
// becomes (a data-field condition over its known stocks, the pass period),
// which entries are left out, and the answer to the worker's notices.
#include <gtest/gtest.h>
#include "AlarmTestSupport.h"
#include "base/SelectConditionItem.h"
#include "features/alarm/ConditionAlarmEngine.h"

using namespace alarmtest;

namespace {

// Writes numbered entry sections into an ini file beside the test program, has the engine load
// them and checks the entries and the answer it would give. The file starts out absent in every
// test, because writing a key merges it into whatever is there. Stock codes are resolved against
// the stock table, so the markets are added before any load. Entries and the answer are read after
// Load, whose result is the number of entries kept.
class ConditionAlarmFile : public testing::Test
{
protected:
    void SetUp() override
    {
        AddAlarmMarkets();
        // A full path is needed: the profile functions look for a bare file name in the Windows
        // folder.
        m_strPath = testsupport::ModuleFolder() + "CondAlarm.ini";
        DeleteFileA(m_strPath.c_str());
    }
    void TearDown() override { DeleteFileA(m_strPath.c_str()); }
    void Write(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue)
    {
        WritePrivateProfileStringA(lpszSection, lpszKey, lpszValue, m_strPath.c_str());
    }

    std::string m_strPath;
};

TEST_F(ConditionAlarmFile, EachEntryWatchesItsKnownStocksWithAFieldCondition)
{
    Write("条件预警", "周期", "30");
    // The unknown 999999 is dropped and the blanks around it are ignored, while the two known
    // stocks stay in their order.
    Write("预警1", "股票", "600000, 999999 ,600001");
    Write("预警1", "字段", "7");
    Write("预警1", "比较", "3");
    Write("预警1", "数值1", "9.5");
    Write("预警1", "数值2", "10.5");
    Write("预警2", "股票", "999999");          // no known stock
    Write("预警2", "字段", "7");
    Write("预警3", "股票", "600000");          // a comparison that does not exist
    Write("预警3", "字段", "7");
    Write("预警3", "比较", "7");
    Write("预警4", "股票", "600000");          // no field id
    Write("预警4", "字段", "abc");
    Write("预警5", "股票", "600002");
    Write("预警5", "字段", "3");
    Write("预警7", "股票", "600001");          // after a gap: not read
    Write("预警7", "字段", "3");

    CConditionAlarmEngine engine;
    // Sections 1 and 5 are kept. Sections 2 to 4 are left out without ending the reading, whereas
    // the missing section 6 ends it, so 7 is not reached.
    ASSERT_EQ(2, engine.Load(m_strPath.c_str()));
    AlarmEntry* pFirst = engine.GetEntry(0);
    ASSERT_EQ(2, pFirst->securities.GetSize());
    // The entry holds the stock table's own pointers, not copies, so comparing addresses is
    // enough.
    EXPECT_EQ(Stock("600000"), pFirst->securities[0]);
    EXPECT_EQ(Stock("600001"), pFirst->securities[1]);
    EXPECT_EQ(30, pFirst->period);
    EXPECT_EQ(1, pFirst->enabled);
    ASSERT_TRUE(pFirst->options != NULL);
    const SelectConditionItem* pCondition = pFirst->options->condition;
    ASSERT_TRUE(pCondition != NULL);
    EXPECT_EQ(18, pCondition->m_nFormulaKind) << "a data-field condition";
    EXPECT_EQ(CString("7"), pCondition->m_strLine);
    EXPECT_EQ(3, pCondition->m_operand.nKind);
    EXPECT_EQ(CString("9.5"), pCondition->m_operand.strText1);
    EXPECT_EQ(CString("10.5"), pCondition->m_operand.strText2);
    // Entries are numbered by what was kept, so index 1 is section 5.
    AlarmEntry* pSecond = engine.GetEntry(1);
    ASSERT_EQ(1, pSecond->securities.GetSize());
    EXPECT_EQ(Stock("600002"), pSecond->securities[0]);
    EXPECT_EQ(0, pSecond->options->condition->m_operand.nKind) << "above, by default";
    EXPECT_EQ(CString("0"), pSecond->options->condition->m_operand.strText1);
    EXPECT_EQ(4 | 8, engine.GetAnswer()) << "a notice, and the worker goes on";
}

TEST_F(ConditionAlarmFile, TheDefaultPeriodIsAMinuteAndTheSoundIsAsked)
{
    Write("条件预警", "声音", "1");
    Write("预警1", "股票", "600000");
    Write("预警1", "字段", "3");
    CConditionAlarmEngine engine;
    ASSERT_EQ(1, engine.Load(m_strPath.c_str()));
    EXPECT_EQ(60, engine.GetEntry(0)->period);
    // The sound setting adds 2 to the answer of 12 seen without it, giving 14.
    EXPECT_EQ(2 | 4 | 8, engine.GetAnswer());
}

TEST_F(ConditionAlarmFile, WithoutAFileNothingIsWatchedAndNothingStarts)
{
    CConditionAlarmEngine engine;
    EXPECT_EQ(0, engine.Load(m_strPath.c_str()));
    // A real window is passed so that the 0 from Start is down to the absence of entries and not
    // to an unusable frame.
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "STATIC", "frame", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0));
    EXPECT_EQ(0, engine.Start(&frame, m_strPath.c_str()));
    EXPECT_TRUE(engine.m_hWnd == NULL) << "no window without entries";
    frame.DestroyWindow();
}

} // namespace
