// The tick table from fixtures: its request, the list rebuilt from a tick
// answer by market class, the rows it shows, the real-time and Hong Kong
// pushes, the sort, and the answers it refuses.
#include "tests/grid/detail/TickDetailSupport.h"

using namespace tickdetailtest;

TEST_F(TickTable, AShareSendsOneTickRequestAHongKongSecurityAlsoItsPush)
{
    ASSERT_NE(nullptr, Open(0x1101, "600001"));
    ASSERT_EQ(1u, SubmittedCycle::Packets().size());
    const std::string& p = SubmittedCycle::Packets()[0];
    ASSERT_EQ(28u, p.size());
    EXPECT_EQ(0x0601, *(const WORD*)&p[0]);
    EXPECT_EQ((BYTE)AdvanceRequestIndex(0), (BYTE)p[2]);
    EXPECT_EQ(AddressToField32(m_pGrid), *(const DWORD*)&p[4]);
    EXPECT_EQ(0, memcmp(&p[8], &m_pGrid->GetCurStock()->m_key, 8));
    EXPECT_EQ(1, *(const short*)&p[16]);
    EXPECT_EQ(0, *(const short*)&p[18]);
    EXPECT_EQ(0, memcmp(&p[20], &m_pGrid->GetCurStock()->m_key, 8));

    ASSERT_NE(nullptr, Open(0x2101, "00005"));
    ASSERT_EQ(2u, SubmittedCycle::Packets().size());
    EXPECT_EQ(0x0601, *(const WORD*)&SubmittedCycle::Packets()[0][0]);
    const std::string& push = SubmittedCycle::Packets()[1];
    ASSERT_EQ(28u, push.size());
    EXPECT_EQ(0x0A06, *(const WORD*)&push[0]);
    EXPECT_EQ(SubmittedCycle::Packets()[0].substr(2), push.substr(2));
}

TEST_F(TickTable, AShareAnswerKeepsTradesOfAtLeastOneUnit)
{
    ASSERT_NE(nullptr, Open(0x1101, "600001"));
    ASSERT_EQ(100, m_pGrid->GetVolumeUnit());
    // 0 (before the close: skipped), 500, 530 (30 more: below one unit),
    // 900 (370 more than the skipped 530), 900 at the same price (skipped),
    // 900 at another price before the close (skipped).
    Deliver(TickAnswer({Tick(0, 3, 1000, 0), Tick(1, 5, 1001, 500, 1000, 1001), Tick(1, 9, 1001, 530),
                        Tick(2, 0, 1002, 900), Tick(2, 7, 1002, 900), Tick(3, 1, 1003, 900)}));
    const std::vector<TickRecord>& ticks = m_pGrid->GetTicks();
    ASSERT_EQ(2u, ticks.size());
    EXPECT_EQ(500u, ticks[0].dwVolume);
    EXPECT_EQ(370u, ticks[1].dwVolume);
    EXPECT_EQ(900u, m_pGrid->GetLastVolume());
    EXPECT_EQ("09:31:05", Cell(0, 11000));
    EXPECT_EQ("+10.01", Cell(0, 11001));
    EXPECT_EQ("+0.02", Cell(1, 11002));
    EXPECT_EQ(" 5", Cell(0, 11005));

    // A price move without volume at the close is a tick of its own.
    Deliver(TickAnswer({Tick(10, 0, 1001, 700), Tick(240, 0, 1005, 700)}));
    ASSERT_EQ(2u, m_pGrid->GetTicks().size());
    EXPECT_EQ(240, m_pGrid->GetTicks()[1].nMinute);
    EXPECT_EQ(0u, m_pGrid->GetTicks()[1].dwVolume);
}

TEST_F(TickTable, VolumeSignIsTheDirectionAgainstTheTickBefore)
{
    ASSERT_NE(nullptr, Open(0x1101, "600001"));
    // The second trades at the first's ask, the third at the second's bid,
    // the fourth between bid and ask.
    Deliver(TickAnswer({Tick(1, 0, 1000, 100, 999, 1001), Tick(1, 10, 1001, 300, 1000, 1002),
                        Tick(1, 20, 1000, 600, 999, 1001), Tick(1, 30, 1000, 900, 999, 1001)}));
    ASSERT_EQ(4u, m_pGrid->GetTicks().size());
    EXPECT_EQ(' ', Cell(0, 11005)[0]);
    EXPECT_EQ("+2", Cell(1, 11005));
    EXPECT_EQ("-3", Cell(2, 11005));
    EXPECT_EQ(" 3", Cell(3, 11005));
}

TEST_F(TickTable, FuturesFirstPushSetsTheBaseSecondAddsATick)
{
    ASSERT_NE(nullptr, Open(0x4101, "IF0001"));
    const int nBefore = (int)m_pGrid->GetTicks().size();
    Deliver(RealTimePush(5, 0x0102, 1010, 2000, 1009, 1011, 500));
    EXPECT_EQ(nBefore, (int)m_pGrid->GetTicks().size()) << "the first push only sets the base volume";
    Deliver(RealTimePush(5, 0x0103, 1011, 2300, 1010, 1012, 495));
    ASSERT_EQ(nBefore + 1, (int)m_pGrid->GetTicks().size());
    const TickRecord& tick = m_pGrid->GetTicks().back();
    EXPECT_EQ(300u, tick.dwVolume);
    EXPECT_EQ(3, tick.cSeconds);
    EXPECT_EQ(1012, tick.lAsk);
    EXPECT_EQ(495, tick.lExtra);
}

TEST_F(TickTable, FuturesOpenInterestChangeAndTradeKind)
{
    ASSERT_NE(nullptr, Open(0x4101, "IF0001"));
    EXPECT_EQ(8, m_pGrid->GetColumnCount());
    Deliver(TickAnswer({Tick(1, 0, 1000, 100, 999, 1001, 600), Tick(1, 10, 1001, 110, 1000, 1002, 595, 1),
                        Tick(1, 20, 1001, 120, 1000, 1002, 605, 0)}));
    ASSERT_EQ(3u, m_pGrid->GetTicks().size());
    EXPECT_EQ(" ", Cell(0, 11007));
    EXPECT_EQ(" ", Cell(0, 11008));
    EXPECT_EQ("-5", Cell(1, 11007));
    EXPECT_EQ(" 空平仓", Cell(1, 11008));
    EXPECT_EQ("+10", Cell(2, 11007));
    EXPECT_EQ(" 双开仓", Cell(2, 11008));
}

TEST_F(TickTable, APushWithTheLastSecondStampAddsNothing)
{
    ASSERT_NE(nullptr, Open(0x1101, "600001"));
    Deliver(TickAnswer({Tick(1, 0, 1000, 100, 999, 1001)}));
    Deliver(RealTimePush(2, 0x0207, 1001, 400, 1000, 1002));
    ASSERT_EQ(2u, m_pGrid->GetTicks().size());
    EXPECT_EQ(300u, m_pGrid->GetTicks().back().dwVolume);
    // A push of the same second stamp, even with more volume, adds nothing.
    Deliver(RealTimePush(2, 0x0207, 1002, 600, 1001, 1003));
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    // Nor does one whose volume did not move.
    Deliver(RealTimePush(2, 0x0208, 1002, 400, 1001, 1003));
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    Deliver(RealTimePush(2, 0x0209, 1002, 600, 1001, 1003));
    EXPECT_EQ(3u, m_pGrid->GetTicks().size());
    EXPECT_EQ("09:32:09", Cell(2, 11000));
    EXPECT_EQ("+2", Cell(2, 11005));
}

TEST_F(TickTable, ForeignExchangeShowsThreeColumnsInThreeBlocks)
{
    ASSERT_NE(nullptr, Open(0x8101, "USDJPY"));
    EXPECT_EQ(3, m_pGrid->GetColumnCount());
    EXPECT_EQ(3, m_pGrid->GetColumnPageCount());
    // The first record is taken with no volume, the second with its whole
    // cumulative volume, an earlier minute is skipped.
    Deliver(TickAnswer({Tick(3, 0, 1000, 50), Tick(4, 0, 1001, 80), Tick(2, 0, 1002, 90), Tick(5, 0, 1003, 95)}));
    const std::vector<TickRecord>& ticks = m_pGrid->GetTicks();
    ASSERT_EQ(3u, ticks.size());
    EXPECT_EQ(0u, ticks[0].dwVolume);
    EXPECT_EQ(80u, ticks[1].dwVolume);
    EXPECT_EQ(5u, ticks[2].dwVolume);
    // A push of the short foreign-exchange record is taken too.
    Deliver(RealTimePush(6, 0x0601, 1004, 120, 0, 0));
    ASSERT_EQ(4u, ticks.size());
    EXPECT_EQ(25u, ticks.back().dwVolume);
}

TEST_F(TickTable, HongKongTradeKindsShowInTheTime)
{
    ASSERT_NE(nullptr, Open(0x2101, "00005"));
    EXPECT_EQ(1, m_pGrid->GetVolumeUnit());
    // Volumes stay as they are; a record without volume is left out.
    Deliver(TickAnswer({Tick(1, 5, 1000, 300, 999, 1001, 'A'), Tick(2, 6, 1001, 0, 1000, 1002, 'A'),
                        Tick(3, 7, 1002, 200, 1001, 1003, 'P')}));
    ASSERT_EQ(2u, m_pGrid->GetTicks().size());
    EXPECT_EQ(200u, m_pGrid->GetTicks()[1].dwVolume);
    EXPECT_EQ("09:31:05", Cell(0, 11000));
    EXPECT_EQ("09:33P", Cell(1, 11000));
}

TEST_F(TickTable, RefusedAnswersLeaveTheListUnchanged)
{
    ASSERT_NE(nullptr, Open(0x1101, "600001"));
    Deliver(TickAnswer({Tick(1, 0, 1000, 100), Tick(2, 0, 1001, 300)}));
    ASSERT_EQ(2u, m_pGrid->GetTicks().size());
    const std::vector<TickRecord> three = {Tick(1, 0, 1000, 100), Tick(2, 0, 1001, 300), Tick(3, 0, 1002, 600)};

    // A count past the answer's bytes.
    std::string overrun = TickAnswer(three);
    Put(overrun, 16, (long)4);
    Deliver(overrun);
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    Put(overrun, 16, (long)0x7FFFFFFF);
    Deliver(overrun);
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    // An older request index.
    std::string older = TickAnswer(three);
    older[2] = (char)(AdvanceRequestIndex(0) - 1);
    Deliver(older);
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    // Another requester.
    std::string other = TickAnswer(three);
    Put(other, 4, (DWORD)(AddressToField32(m_pGrid) + 8));
    Deliver(other);
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    // Another security.
    std::string another = TickAnswer(three);
    another[10] = '9';
    Deliver(another);
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    // No records.
    Deliver(TickAnswer({}));
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());
    // A Hong Kong push whose block runs past the bytes.
    std::string cut = HKPush({Tick(5, 0, 1003, 10)});
    cut.resize(cut.size() - 1);
    Deliver(cut);
    EXPECT_EQ(2u, m_pGrid->GetTicks().size());

    Deliver(TickAnswer(three));
    EXPECT_EQ(3u, m_pGrid->GetTicks().size());
}

TEST_F(TickTable, AHongKongBlockThatOpensANewPageKeepsTheRestOfTheBlock)
{
    ASSERT_NE(nullptr, Open(0x2101, "00005"));
    Deliver(TickAnswer({Tick(0, 0, 1000, 100, 999, 1001, 'A')}));
    const int nScreen = m_pGrid->GetColumnPageCount() * m_pGrid->GetRowsPerColumnPage();
    ASSERT_GT(nScreen, 2);
    std::vector<TickRecord> day;
    for (int i = 0; i < nScreen - 1; i++)
        day.push_back(Tick((short)(i / 10), (signed char)(i % 60), 1000 + i % 7, 100, 999, 1001, 'A'));
    Deliver(TickAnswer(day));
    ASSERT_EQ(1, m_pGrid->GetPageCount());
    // Three records: the first fills the page, the second opens a new one,
    // the third follows it there.
    const short nMinute = day.back().nMinute;
    Deliver(HKPush({Tick(nMinute, 50, 1001, 10, 1000, 1002, 'A'), Tick(nMinute, 51, 1002, 20, 1001, 1003, 'A'),
                    Tick(nMinute, 52, 1003, 30, 1002, 1004, 'A')}));
    const std::vector<TickRecord>& ticks = m_pGrid->GetTicks();
    ASSERT_EQ((size_t)nScreen + 2, ticks.size());
    EXPECT_EQ(2, m_pGrid->GetPageCount());
    EXPECT_EQ(1, m_pGrid->GetCurrentPage());
    EXPECT_EQ("+10.02", Cell(nScreen, 11001));
    EXPECT_EQ("+10.03", Cell(nScreen + 1, 11001));
    EXPECT_EQ("+30", Cell(nScreen + 1, 11005).substr(0, 3));

    // A record older than the newest tick ends the block.
    Deliver(HKPush({Tick((short)(nMinute - 1), 0, 1004, 40, 0, 0, 'A'), Tick(nMinute, 59, 1005, 50, 0, 0, 'A')}));
    EXPECT_EQ((size_t)nScreen + 2, ticks.size());
}

TEST_F(TickTable, AfterASortThePushComparesWithTheNewestTickByTime)
{
    ASSERT_NE(nullptr, Open(0x2101, "00005"));
    Deliver(TickAnswer({Tick(1, 0, 1003, 100, 0, 0, 'A'), Tick(2, 0, 1001, 100, 0, 0, 'A'),
                        Tick(3, 0, 1002, 100, 0, 0, 'A')}));
    // Sorted by price, the minute-1 tick comes last.
    m_pGrid->ClickFixedCell(GridCellPos{0, m_pGrid->GetColumnIndex(11001)}, -1);
    ASSERT_EQ(m_pGrid->GetColumnIndex(11001), m_pGrid->GetSortColumn());
    ASSERT_EQ(1, m_pGrid->GetTicks().back().nMinute);
    EXPECT_EQ(2, m_pGrid->GetTicks().front().nMinute);
    // A push of minute 2 is older than the newest tick (minute 3).
    Deliver(HKPush({Tick(2, 30, 1004, 10, 0, 0, 'A')}));
    EXPECT_EQ(3u, m_pGrid->GetTicks().size());
    Deliver(HKPush({Tick(3, 30, 1004, 10, 0, 0, 'A')}));
    EXPECT_EQ(4u, m_pGrid->GetTicks().size());
}

TEST_F(TickTable, SortValuesByColumn)
{
    ASSERT_NE(nullptr, Open(0x4101, "IF0001"));
    const TickRecord tick = Tick(7, 30, 1005, 0xFFFFFFF0u, 1004, 1006, -2);
    struct Case
    {
        int nId;
        double dValue;
    };
    const Case cases[] = {{11000, 7}, {11001, 1005}, {11002, 5}, {11003, 1004}, {11004, 1006},
                          {11005, 4294967280.0}, {11007, 4294967294.0}, {11008, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.dValue, m_pGrid->GetSortValue(tick, NULL, c.nId)) << c.nId;
}

TEST_F(TickTable, TheWindowTreeAndThePaintedRowsOfADay)
{
    ASSERT_NE(nullptr, Open(0x1101, "600001", CRect(0, 0, 1100, 500)));
    // The detail window holds the table as a bordered child that takes the
    // focus by tab.
    ASSERT_EQ(m_pTable->m_hWnd, ::GetParent(m_pGrid->m_hWnd));
    const LONG_PTR lStyle = ::GetWindowLongPtrA(m_pGrid->m_hWnd, GWL_STYLE);
    EXPECT_EQ((LONG_PTR)(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP),
              lStyle & (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP));
    EXPECT_EQ(2, m_pGrid->GetColumnPageCount());

    // A morning of trades around the previous close of 10.00.
    std::vector<TickRecord> day;
    DWORD dwVolume = 0;
    for (int i = 0; i < 60; i++)
    {
        const long lPrice = 1000 + ((i * 7) % 11) - 5;
        dwVolume += 100 * (1 + (i * 13) % 9);
        day.push_back(Tick((short)(i / 2), (signed char)((i * 17) % 60), lPrice, dwVolume, lPrice - 1, lPrice + 1));
    }
    Deliver(TickAnswer(day));
    ASSERT_EQ(60u, m_pGrid->GetTicks().size());
    // The page shows the newest ticks: the last one is on the current page.
    ASSERT_GE(RowOfTick(59), 1);
    int nUp = -1, nDown = -1;
    for (int i = 59; i >= 0 && (nUp < 0 || nDown < 0); i--)
    {
        if (RowOfTick(i) < 0)
            break;
        if (day[i].lPrice > 1000 && nUp < 0)
            nUp = i;
        if (day[i].lPrice < 1000 && nDown < 0)
            nDown = i;
    }
    ASSERT_GE(nUp, 0);
    ASSERT_GE(nDown, 0);
    EXPECT_EQ('+', Cell(nUp, 11001)[0]);
    EXPECT_EQ('-', Cell(nDown, 11001)[0]);

    PaintedGrid picture(m_pGrid);
    RECT rcUp, rcDown;
    ASSERT_TRUE(m_pGrid->GetCellRect(RowOfTick(nUp), m_pGrid->GetColumnIndex(11001), &rcUp));
    ASSERT_TRUE(m_pGrid->GetCellRect(RowOfTick(nDown), m_pGrid->GetColumnIndex(11001), &rcDown));
    EXPECT_GT(picture.Count(rcUp, GridColor(GRIDCOLOR_RISE)), 5);
    EXPECT_EQ(0, picture.Count(rcUp, GridColor(GRIDCOLOR_FALL)));
    EXPECT_GT(picture.Count(rcDown, GridColor(GRIDCOLOR_FALL)), 5);
    EXPECT_EQ(0, picture.Count(rcDown, GridColor(GRIDCOLOR_RISE)));
    EXPECT_TRUE(picture.Save("tick-table.png"));
}
