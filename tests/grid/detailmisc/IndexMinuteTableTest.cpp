// The index minute detail in the detail window: its request, the rows of a
// minute answer in the one- and five-minute tables, the pushes, and the
// container's kind table for the tables of this group.
#include "DetailMiscSupport.h"
#include "grid/detail/GridMajorIndexDetail.h"
#include "grid/detail/GridSpread.h"
#include "grid/detail/GridTechDetail.h"

using namespace detailmisc;

namespace {

// Minute records of a day: value, cumulative volume and amount, members up
// and down; the minutes listed in `empty` have no volume.
std::string MinuteAnswer(const std::string& request, int nCount, const std::vector<int>& empty = {},
                         short nClaimed = -1)
{
    std::string s = AnswerHead(request, 0x0605);
    // nClaimed replaces the count in the head while nCount records are still written, so a test
    // can claim more than it sends; -1 stands for the true count.
    Put(s, nClaimed >= 0 ? nClaimed : (short)nCount);
    Put(s, (short)0);
    for (int i = 0; i < nCount; i++)
    {
        // A record holds no minute of its own: its place i is the minute. An empty minute carries
        // zeros in value, volume and amount, even though volume is otherwise cumulative.
        const bool bEmpty = std::find(empty.begin(), empty.end(), i) != empty.end();
        Put(s, (long)(bEmpty ? 0 : 303000 + i));
        Put(s, (DWORD)(bEmpty ? 0 : 10000 * (i + 1)));
        Put(s, (float)(bEmpty ? 0 : 500.0f * (i + 1)));
        Put(s, (short)(i % 30));
        Put(s, (short)(i % 20));
    }
    return s;
}

// A 0x0A01 push with one index record (112 bytes: key, head, 80-byte body).
std::string IndexPush(short nMinute, long lValue, DWORD dwVolume, float fAmount)
{
    std::string s(16, '\0');
    PutAt(s, 0, (WORD)0x0A01);
    Put(s, (long)1);
    // The record begins at byte 20 of the push, after the 16-byte head and the count. The offsets
    // below count from the record's key, so 44 lies 12 bytes into the 80-byte body that starts at
    // 32.
    std::string record = KeyBytes(0x1100, "990000") + std::string(24 + 80, '\0');
    PutAt(record, 8, nMinute);
    PutAt(record, 44, lValue);
    PutAt(record, 48, dwVolume);
    PutAt(record, 52, fAmount);
    PutAt(record, 56, (short)11);
    PutAt(record, 58, (short)9);
    return s + record;
}

class IndexMinutes : public DetailFixture
{
protected:
    CGridMajorIndexDetail* OpenIndex(long lKind)
    {
        // The window is 2000 pixels high so that the 49 rows of a five-minute day fit on one page;
        // the full-day test counts back 49 rows from the end to reach 09:30.
        m_pGrid = Open<CGridMajorIndexDetail>(lKind, 0x1100, "990000", 0, CRect(0, 0, 800, 2000));
        return m_pGrid;
    }
    void Answer(const std::string& bytes)
    {
        CommEventRecord event = EventOf(bytes);
        m_pGrid->HandleAnswer(&event);
    }
    std::string LastRequest()
    {
        std::vector<SeenRequest> seen = RequestsOf(0x0605);
        // Without a request this gives 28 zero bytes, the length of a real one, so that reading
        // its fields fails an expectation and does not run past the string.
        return seen.empty() ? std::string(28, '\0') : seen.back().bytes;
    }
    std::vector<int> Minutes()
    {
        std::vector<int> out;
        for (int i = 0; i < m_pGrid->GetMinutes().GetCount(); i++)
            out.push_back(m_pGrid->GetMinutes().GetRow(i)->nMinute);
        return out;
    }
    CGridMajorIndexDetail* m_pGrid = NULL;
};

} // namespace

TEST_F(IndexMinutes, TheFiveMinuteTableSendsOneMinuteRequest)
{
    ASSERT_NE(nullptr, OpenIndex(103));
    std::vector<SeenRequest> seen = RequestsOf(0x0605);
    ASSERT_EQ(1u, seen.size());
    const std::string& r = seen[0].bytes;
    EXPECT_EQ(28u, r.size());
    // The request carries the table's address as a 32-bit field at byte 4. An answer with another
    // value there is refused, as the last part of ACountPastTheBytesLeavesTheRows checks.
    EXPECT_EQ(AddressToField32(m_pGrid), ReadAt<DWORD>(r, 4));
    EXPECT_EQ(KeyBytes(0x1100, "990000"), r.substr(8, 8));
    EXPECT_EQ(1, ReadAt<short>(r, 16));
    EXPECT_EQ(KeyBytes(0x1100, "990000"), r.substr(20, 8));
    EXPECT_GE(seen[0].nStocks, 1) << "the index is kept for the push";
    EXPECT_EQ(CString("[大盘-五分钟成交明细]"), m_pGrid->GetName());
    EXPECT_EQ(1, m_pGrid->GetColumnPageCount());
}

TEST_F(IndexMinutes, AFullDayGivesARowEveryFiveMinutes)
{
    ASSERT_NE(nullptr, OpenIndex(103));
    Answer(MinuteAnswer(LastRequest(), 241));
    std::vector<int> expected;
    for (int m = 0; m <= 240; m += 5)
        expected.push_back(m);
    EXPECT_EQ(expected, Minutes());
    EXPECT_EQ(m_pGrid->GetPageCount() - 1, m_pGrid->GetCurrentPage());
    // the last row: minute 240, volume since minute 235 in lots of 100
    const int nLast = m_pGrid->GetRowCount() - 1;
    // 303000 + 240 is shown as 3032.40. The volume is (2,410,000 - 2,360,000) / 100 = 500 lots,
    // and the running total is 2,410,000 / 100 = 24,100.
    EXPECT_EQ("3032.40", Shown(m_pGrid, nLast, INDEX_COL_VALUE));
    EXPECT_EQ("500", Shown(m_pGrid, nLast, INDEX_COL_VOLUME));
    EXPECT_EQ("24100", Shown(m_pGrid, nLast, INDEX_COL_TOTAL_VOLUME));
    // Times of day: the clock minutes of the market's trading periods.
    EXPECT_EQ("09:30", Shown(m_pGrid, m_pGrid->GetRowCount() - 49, INDEX_COL_TIME));
    // Minutes count trading time: 15:00 is 330 clock minutes after 09:30 but has minute 240, so
    // the 90 minutes without trading have no number.
    EXPECT_EQ("15:00", Shown(m_pGrid, nLast, INDEX_COL_TIME));
}

TEST_F(IndexMinutes, TheOneMinuteTableHasARowAMinuteButNoneForAnEmptyMinute)
{
    ASSERT_NE(nullptr, OpenIndex(102));
    EXPECT_EQ(CString("[大盘-一分钟成交明细]"), m_pGrid->GetName());
    Answer(MinuteAnswer(LastRequest(), 12, {3, 7}));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9, 10, 11}), Minutes());
}

TEST_F(IndexMinutes, APushForTheLastRowsMinuteAddsNothing)
{
    ASSERT_NE(nullptr, OpenIndex(102));
    Answer(MinuteAnswer(LastRequest(), 20));
    ASSERT_EQ(20, m_pGrid->GetMinutes().GetCount());
    const int nRows = m_pGrid->GetRowCount();
    // Minute 19 is already the last row, so the push adds none although its value and volume
    // differ from that row's. Minute 20 then makes the 21st row.
    Answer(IndexPush(19, 303500, 250000, 12000.0f));
    EXPECT_EQ(20, m_pGrid->GetMinutes().GetCount());
    EXPECT_EQ(nRows, m_pGrid->GetRowCount());
    Answer(IndexPush(20, 303500, 250000, 12000.0f));
    ASSERT_EQ(21, m_pGrid->GetMinutes().GetCount());
    EXPECT_EQ(nRows + 1, m_pGrid->GetRowCount());
    EXPECT_EQ("3035.00", Shown(m_pGrid, nRows, INDEX_COL_VALUE));
    EXPECT_EQ("500", Shown(m_pGrid, nRows, INDEX_COL_VOLUME)) << "(250000 - 200000) / 100";
    EXPECT_EQ("11", Shown(m_pGrid, nRows, INDEX_COL_ADVANCING));
}

TEST_F(IndexMinutes, ACountPastTheBytesLeavesTheRows)
{
    ASSERT_NE(nullptr, OpenIndex(102));
    const std::string request = LastRequest();
    Answer(MinuteAnswer(request, 10));
    ASSERT_EQ(10, m_pGrid->GetMinutes().GetCount());
    // 31 records of 16 bytes need 496 bytes and 480 are there. The answer is refused as a whole:
    // had the table taken the 30 complete records, the count would no longer be 10.
    Answer(MinuteAnswer(request, 30, {}, 31));
    EXPECT_EQ(10, m_pGrid->GetMinutes().GetCount());
    std::string other = MinuteAnswer(request, 30);
    PutAt(other, 4, (DWORD)0x99);
    Answer(other);
    EXPECT_EQ(10, m_pGrid->GetMinutes().GetCount());
}

TEST_F(IndexMinutes, TheContainerMakesTheTableOfEachKind)
{
    struct Case
    {
        long lKind;
        CRuntimeClass* pClass;
        const char* name;
    } cases[] = {
        {98, RUNTIME_CLASS(CGridSpread), "[F2分价报表]"},
        {101, RUNTIME_CLASS(CGridTechDetail), "[F1日线成交明细]"},
        {102, RUNTIME_CLASS(CGridMajorIndexDetail), "[大盘-一分钟成交明细]"},
        {103, RUNTIME_CLASS(CGridMajorIndexDetail), "[大盘-五分钟成交明细]"},
    };
    for (const Case& c : cases)
    {
        // The grid is given no window here, and the test deletes it itself. 102 and 103 share a
        // class, which leaves the name to tell them apart.
        CGridTableDetailBase* pGrid = CTableBaseWndDetail::NewDetailGrid(c.lKind, NULL);
        ASSERT_NE(nullptr, pGrid) << c.lKind;
        EXPECT_TRUE(pGrid->IsKindOf(c.pClass)) << c.lKind;
        EXPECT_EQ(CString(c.name), pGrid->GetName()) << c.lKind;
        delete pGrid;
    }
}
