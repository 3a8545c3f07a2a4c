// The alarm manager: the alarm file (defaults, exact bytes, a cut file set
// aside), the tests on crafted answers, de-duplication and the answer walk.
#include "AlarmTestSupport.h"
#include "fw/MoveInPlace.h"
#include "support/HeldFile.h"
#include <functional>
#include <gtest/gtest.h>

using namespace alarmtest;

namespace {

// Tests CHQAlarmManager directly with crafted quote answers and with its alarm file on the real
// disk. The constructor loads HqAlarm.Dat from the setting folder and the destructor saves it, so
// inner blocks in the tests decide when a file is written, and a second manager reads what the
// first one left. Feed hands an answer to a manager and returns the number of new hits, whose
// records are then compared. SetUp sets the alarms running, since collecting stocks gives nothing
// while they are stopped.
class AlarmManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddAlarmMarkets();
        m_strFolder = FreshSettingFolder();
        m_strFile = m_strFolder + "HqAlarm.Dat";
        // The switch is stored in the alarm file and loaded from it, so an earlier test's value
        // must not carry over.
        g_nAlarmPopup = 0;
        SetAlarmState(ALARM_RUNNING);
    }
    void TearDown() override
    {
        SetAlarmState(ALARM_STOPPED);
        ::DeleteFileA(m_strFile.c_str());
    }
    // A manager that tests only the given bit (and the break price, with
    // break prices out of reach).
    static void OnlyBit(CHQAlarmManager& manager, long nBit)
    {
        manager.m_nMask = nBit;
        for (int i = 0; i < manager.GetStockCount(); i++)
        {
            // The break prices are tested whatever the mask says. Limits of plus and minus 1.0e9
            // cannot be reached, so their reason does not mix with the one under test.
            manager.GetStockAt(i)->dUpper = 1.0e9;
            manager.GetStockAt(i)->dLower = -1.0e9;
        }
    }
    // Without a hit this gives an empty text, which matches the "" of a case that expects none.
    static CString LastReason(const CHQAlarmManager& manager)
    {
        const CPtrArray& hits = manager.GetHitArray();
        return hits.GetSize() == 0 ? CString() : ((AlarmHitRecord*)hits[hits.GetSize() - 1])->strReason;
    }
    std::string m_strFolder;
    std::string m_strFile;
};

// Copies the bytes because fields such as the double at offset 85 are not aligned. The offset is
// not checked, so the caller must first assert the size of the text.
template <class T>
T At(const std::string& s, size_t nOffset)
{
    T v;
    memcpy(&v, s.data() + nOffset, sizeof(v));
    return v;
}

} // namespace

TEST_F(AlarmManagerTest, WithoutAFileTheDefaultsStand)
{
    CHQAlarmManager manager;
    // 0x7FB has the lowest eleven bits set apart from 0x004, so one test is off by default.
    EXPECT_EQ(0x7FB, manager.m_nMask);
    EXPECT_EQ(5.0, manager.m_dRise);
    EXPECT_EQ(5.0, manager.m_dFall);
    EXPECT_EQ(5.0, manager.m_dVolumeRatio);
    EXPECT_EQ(0.1, manager.m_dSingleTrade);
    EXPECT_EQ(50.0, manager.m_dBigAmount);
    EXPECT_EQ(0.1, manager.m_dBigShare);
    EXPECT_EQ(50.0, manager.m_dOrderRatio);
    EXPECT_EQ(500.0, manager.m_dOrderDifference);
    EXPECT_EQ(0, manager.GetStockCount());
    EXPECT_EQ(0, g_nAlarmPopup);
    EXPECT_EQ(0, manager.Load(m_strFile.c_str()));
}

TEST_F(AlarmManagerTest, OneStockWritesExactly117Bytes)
{
    {
        CHQAlarmManager manager;
        ASSERT_EQ(1, manager.AddStock(Stock("600000")));
        // Set after the stock is added but before the block ends, so the destructor's save is what
        // puts the 1 into the file.
        g_nAlarmPopup = 1;
    }
    std::string s;
    ASSERT_TRUE(testsupport::ReadFileBytes(m_strFile, s));
    // 8 doubles and 3 integers make 76 bytes, the stock takes 37 and 4 more bytes end the file: 76
    // + 37 + 4 = 117.
    ASSERT_EQ(117u, s.size());
    EXPECT_EQ(5.0, At<double>(s, 0));
    EXPECT_EQ(500.0, At<double>(s, 56));
    EXPECT_EQ(1, At<int32_t>(s, 64));
    EXPECT_EQ(0x7FB, At<int32_t>(s, 68));
    EXPECT_EQ(0, At<int32_t>(s, 72));
    // A length byte of 6, then the code. The literal is split because a hex escape would otherwise
    // take the digits after it as its own.
    EXPECT_EQ(std::string("\x06" "600000", 7), s.substr(76, 7));
    EXPECT_EQ(0x1101, At<WORD>(s, 83));
    // The default break prices lie 5 % to either side of 10.00.
    EXPECT_DOUBLE_EQ(10.5, At<double>(s, 85));
    EXPECT_DOUBLE_EQ(9.5, At<double>(s, 93));
    EXPECT_EQ(10000, At<int32_t>(s, 101));
    EXPECT_EQ(10000, At<int32_t>(s, 105));
    EXPECT_EQ(-1, At<int32_t>(s, 109));
    EXPECT_EQ(1, At<int32_t>(s, 113));

    // Cleared so that the 1 found below can only come from the file, which the constructor of the
    // next manager reads.
    g_nAlarmPopup = 0;
    CHQAlarmManager again;
    ASSERT_EQ(1, again.GetStockCount());
    EXPECT_EQ(0, memcmp(&again.GetStockAt(0)->key, &Stock("600000")->m_key, 8));
    EXPECT_EQ(1, g_nAlarmPopup);
}

TEST_F(AlarmManagerTest, ACutFileKeepsWhatWasReadAndIsSetAside)
{
    {
        CHQAlarmManager manager;
        // Not the default of 5.0, so finding it again proves that the head of the cut file was
        // used.
        manager.m_dRise = 7.5;
        manager.AddStock(Stock("600000"));
        manager.AddStock(Stock("600001"));
        manager.AddStock(Stock("600002"));
    }
    std::string s;
    ASSERT_TRUE(testsupport::ReadFileBytes(m_strFile, s));
    ASSERT_EQ(76u + 3 * 37 + 4, s.size());
    // Cuts 20 bytes into the third stock's 37, at 170 of 191 bytes. Two whole stocks remain and
    // the third must not be taken in part.
    const std::string strCut = s.substr(0, 76 + 2 * 37 + 20);
    ASSERT_TRUE(testsupport::WriteWholeFile(m_strFile, strCut));
    ::DeleteFileA((m_strFile + ".damaged").c_str());
    {
        CHQAlarmManager manager;
        EXPECT_EQ(2, manager.GetStockCount());
        EXPECT_EQ(7.5, manager.m_dRise);
        // The constructor has already moved the cut file to ".damaged", and its bytes are kept
        // unchanged there.
        EXPECT_FALSE(testsupport::PathExists(m_strFile));
        std::string strAside;
        ASSERT_TRUE(testsupport::ReadFileBytes(m_strFile + ".damaged", strAside));
        EXPECT_EQ(strCut, strAside);
    }
    std::string strSaved;
    ASSERT_TRUE(testsupport::ReadFileBytes(m_strFile, strSaved));
    // Leaving the block saved a new, complete file under the usual name: 76 + 2 * 37 + 4 = 154
    // bytes.
    EXPECT_EQ(76u + 2 * 37 + 4, strSaved.size());
    ::DeleteFileA((m_strFile + ".damaged").c_str());
}

TEST_F(AlarmManagerTest, AFailedSaveLeavesTheOldFile)
{
    CHQAlarmManager manager;
    manager.AddStock(Stock("600000"));
    ASSERT_EQ(1, manager.Save(m_strFile.c_str()));
    std::string strBefore = testsupport::ReadWholeFile(m_strFile);
    // The folder does not exist, so the save has to report 0, and the good file of the save before
    // must stay byte for byte the same.
    EXPECT_EQ(0, manager.Save((m_strFolder + "no such folder\\HqAlarm.Dat").c_str()));
    EXPECT_EQ(strBefore, testsupport::ReadWholeFile(m_strFile));
}

namespace {
// The notice is a plain function pointer, so its lambda cannot capture the reader and finds it
// here.
testsupport::HeldFile* s_pReader = NULL;
} // namespace

// A reader of another handle holds the old alarm file while the user's
// alarm stocks are saved: the save waits until it lets go (when the save
// says that it waits) and the stocks are not lost.
TEST_F(AlarmManagerTest, ASaveWaitsForAReaderOfTheOldFile)
{
    CHQAlarmManager manager;
    manager.AddStock(Stock("600000"));
    ASSERT_TRUE(testsupport::WriteWholeFile(m_strFile, std::string("old")));
    testsupport::HeldFile reader(m_strFile);
    // If the reader did not really hold the file, the save would have nothing to wait for and the
    // test would prove nothing.
    ASSERT_TRUE(reader.Holds());
    s_pReader = &reader;
    // The notice is called from inside the save, on the first sign of waiting, and frees the file
    // so that the save can go on.
    const MoveInPlaceNoticeFn pfnBefore = AfxSetMoveInPlaceNotice([](int nNotice, LPCSTR, DWORD, DWORD) {
        if (nNotice == MOVE_IN_PLACE_WAITING && s_pReader != NULL)
            s_pReader->LetGo();
    });
    EXPECT_EQ(1, manager.Save(m_strFile.c_str()));
    // Puts the earlier notice back before the reader leaves scope, so that no later save calls
    // into it.
    AfxSetMoveInPlaceNotice(pfnBefore);
    s_pReader = NULL;
    EXPECT_FALSE(reader.Holds()) << "the save never waited";
    reader.LetGo();
    EXPECT_EQ(76u + 37 + 4, testsupport::ReadWholeFile(m_strFile).size());
}

TEST_F(AlarmManagerTest, CraftedAnswersGiveTheirReasons)
{
    struct Case
    {
        const char* what;
        long nBit;
        std::function<void(Quote&, AlarmStockRecord&)> setup;
        const char* reason;  // "" none
    };
    // Prices are in thousandths on a base of 10000. A limit must be exceeded, not just met: 10500
    // is exactly 5.00 % and gives nothing, 10501 gives a hit. Sizes are in shares, 100 to a hand,
    // so a bid of 60000 is 600 hands against the limit of 500.
    const Case cases[] = {
        {"rise 5.00 %", ALARM_RISE, [](Quote& q, AlarmStockRecord&) { q.lNewest = 10500; }, ""},
        {"rise 5.01 %", ALARM_RISE, [](Quote& q, AlarmStockRecord&) { q.lNewest = 10501; }, "涨幅预警"},
        {"fall 6 %", ALARM_FALL, [](Quote& q, AlarmStockRecord&) { q.lNewest = 9400; }, "跌幅预警"},
        {"above the upper break, rise 6 %", ALARM_RISE,
         [](Quote& q, AlarmStockRecord& r) { q.lNewest = 10600; r.dUpper = 10.5; },
         "冲破上破价预警|涨幅预警"},
        {"halt below the lower break", ALARM_HALT | ALARM_RISE | ALARM_FALL,
         [](Quote& q, AlarmStockRecord& r) {
             // A price of 0 lies below the lower break of 9.5 and would be a fall of 100 %, yet
             // the halt is the only reason given.
             q.lOpen = q.lLow = q.lNewest = 0;
             q.dwVolume = 0;
             q.fAmount = 0;
             r.dLower = 9.5;
         },
         "停板预警"},
        {"order ratio 60 %", ALARM_ORDER_RATIO,
         [](Quote& q, AlarmStockRecord&) {
             // (80 - 20) / (80 + 20) is 60 %, over the limit of 50. With the sides exchanged, the
             // next case gives -60 % and no hit, so the sign counts.
             q.aBid[0] = 80;
             q.aAsk[0] = 20;
         },
         "委比预警"},
        {"order ratio -60 %", ALARM_ORDER_RATIO,
         [](Quote& q, AlarmStockRecord&) {
             q.aBid[0] = 20;
             q.aAsk[0] = 80;
         },
         ""},
        // V x 241 x 100 / ((m + 1) x 1000) with m = 240: V x 0.1
        {"volume ratio 5", ALARM_VOLUME_RATIO,
         [](Quote& q, AlarmStockRecord&) {
             // 50 x 0.1 is exactly the limit of 5, so nothing is filed; the 60 of the next case
             // gives 6.
             q.wMinute = 240;
             q.dwVolume = 50;
         },
         ""},
        {"volume ratio 6", ALARM_VOLUME_RATIO,
         [](Quote& q, AlarmStockRecord&) {
             q.wMinute = 240;
             q.dwVolume = 60;
         },
         "量比预警"},
        {"order difference 600 hands", ALARM_ORDER_DIFFERENCE,
         [](Quote& q, AlarmStockRecord&) { q.aBid[0] = 60000; }, "委差预警"},
        {"big trade of 60 (10 000)", ALARM_BIG_AMOUNT,
         [](Quote& q, AlarmStockRecord&) { q.dwTrade = 60000; }, "大笔限值预警"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CHQAlarmManager manager;
        manager.AddStock(Stock("600000"));
        OnlyBit(manager, c.nBit);
        Quote q;
        q.key = Stock("600000")->m_key;
        // Runs after OnlyBit, so a case can bring one break price back within reach.
        c.setup(q, *manager.GetStockAt(0));
        int nResult = Feed(manager, Answer({q}));
        // Several reasons of one stock are joined with "|" in one hit, so the count is 1 even for
        // the case with two.
        EXPECT_EQ(*c.reason ? 1 : 0, nResult);
        EXPECT_STREQ(c.reason, LastReason(manager));
        // The manager saves its stocks when it goes and the next case's manager loads them.
        // Emptied here, the next case starts with just its own stock.
        manager.RemoveAllStocks();
    }
}

TEST_F(AlarmManagerTest, HitsAreFiledOnceAndOnlyForListedStocks)
{
    CHQAlarmManager manager;
    manager.AddStock(Stock("600000"));
    OnlyBit(manager, ALARM_RISE);
    Quote q;
    q.key = Stock("600000")->m_key;
    q.lNewest = 10600;
    // Minute 0 of the trading day appears as 09:30 in the hit.
    q.wMinute = 0;
    q.dwTrade = 500;
    const std::string strAnswer = Answer({q});
    EXPECT_EQ(1, Feed(manager, strAnswer));
    // The identical answer again must not file a second hit.
    EXPECT_EQ(0, Feed(manager, strAnswer));
    ASSERT_EQ(1, manager.GetHitArray().GetSize());
    const AlarmHitRecord* pHit = (const AlarmHitRecord*)manager.GetHitArray()[0];
    EXPECT_STREQ("09:30", pHit->GetTimeText());
    EXPECT_DOUBLE_EQ(10.6, pHit->dPrice);
    // A trade of 500 shares is filed as 5 hands.
    EXPECT_EQ(5, pHit->lVolume);
    EXPECT_EQ(100000, manager.GetStockAt(0)->lLastVolume);

    // A key not on the list: no hit, nothing changed.
    Quote other = q;
    other.key = Stock("600001")->m_key;
    // If the answer for the unlisted stock touched the listed one, its last volume would read 7
    // instead of 100000.
    other.dwVolume = 7;
    EXPECT_EQ(0, Feed(manager, Answer({other})));
    EXPECT_EQ(1, manager.GetHitArray().GetSize());
    EXPECT_EQ(100000, manager.GetStockAt(0)->lLastVolume);
}

TEST_F(AlarmManagerTest, NewHighFiresOnlyBeyondTheLastExtreme)
{
    CHQAlarmManager manager;
    manager.AddStock(Stock("600000"));
    OnlyBit(manager, ALARM_NEW_HIGH | ALARM_NEW_LOW);
    Quote q;
    q.key = Stock("600000")->m_key;
    q.lNewest = 10100;
    EXPECT_EQ(1, Feed(manager, Answer({q})));
    EXPECT_STREQ("创新高预警", LastReason(manager));
    // A later minute with the same price: the answer is no longer identical, but 10100 does not go
    // beyond the high already reported.
    q.wMinute = 1;
    EXPECT_EQ(0, Feed(manager, Answer({q})));
    q.lNewest = 9900;
    EXPECT_EQ(1, Feed(manager, Answer({q})));
    EXPECT_STREQ("创新低预警", LastReason(manager));
}

TEST_F(AlarmManagerTest, TheWalkStopsAtABrokenPacket)
{
    CHQAlarmManager manager;
    manager.AddStock(Stock("600000"));
    OnlyBit(manager, ALARM_RISE);
    Quote q;
    q.key = Stock("600000")->m_key;
    q.lNewest = 10600;
    // The count runs past the packet: the whole record is checked, then the walk ends.
    EXPECT_EQ(1, Feed(manager, Answer({q}, 0x0A03, 30000)));
    // A record cut short is not read.
    q.lNewest = 10700;
    std::string strCut = Answer({q});
    // One byte short is enough for the record to be skipped, although its price would give a hit.
    strCut.resize(strCut.size() - 1);
    EXPECT_EQ(0, Feed(manager, strCut));
    // A market without a body size ends the walk.
    Quote unknown = q;
    unknown.key = Key(0x7100, "X");
    // Without a body size the walk cannot tell where the next record begins, so the good quote
    // behind the unknown one is not reached.
    EXPECT_EQ(0, Feed(manager, Answer({unknown, q})));
    EXPECT_EQ(0, manager.OnRealtimeData(NULL, 0));
    EXPECT_EQ(1, manager.GetHitArray().GetSize());
}

TEST_F(AlarmManagerTest, CollectingNeedsRunningAlarms)
{
    CHQAlarmManager manager;
    manager.AddStock(Stock("600000"));
    manager.AddStock(Stock("600001"));
    CPtrArray stocks;
    EXPECT_EQ(2, manager.CollectAlarmStocks(&stocks));
    // The array holds pointers to the 8-byte keys, in the order the stocks were added.
    EXPECT_EQ(0, memcmp(stocks[1], &Stock("600001")->m_key, 8));
    SetAlarmState(ALARM_STOPPED);
    CPtrArray none;
    EXPECT_EQ(0, manager.CollectAlarmStocks(&none));
    EXPECT_EQ(0, none.GetSize());
    manager.RemoveAllStocks();
}

TEST(AlarmFunctions, NumberTexts)
{
    // Accepted are digits with an optional minus in front and at most one point. Empty and
    // unfinished texts such as "-" pass too, so a text that passes need not hold a digit.
    const char* good[] = {"", "-", ".", "12", "-1.5", "0.", "10.50"};
    const char* bad[] = {"+1", " 1", "1 ", "1.2.3", "1-", "5%", "a"};
    for (const char* p : good)
        EXPECT_TRUE(IsNumberText(p)) << p;
    for (const char* p : bad)
        EXPECT_FALSE(IsNumberText(p)) << p;
}

