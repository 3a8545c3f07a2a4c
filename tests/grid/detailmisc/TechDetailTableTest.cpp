// The daily-bar detail in the detail window: its bar request, the bars of
// the answers (one per date, none with a zero price), the five-bar
// averages, paging back for older bars with the page kept in view, and the
// answers it refuses.
#include "DetailMiscSupport.h"
#include "grid/detail/GridTechDetail.h"

using namespace detailmisc;

namespace {

struct Bar
{
    DWORD dwDate;
    long lOpen, lHigh, lLow, lClose;
    DWORD dwVolume;
};

Bar Day(DWORD dwDate, long lClose, DWORD dwVolume = 1000)
{
    // Open, high and low are derived from the close, so the bars of these tests have no zero price
    // by accident: a close of 1000 gives 995, 1010 and 990.
    return {dwDate, lClose - 5, lClose + 10, lClose - 10, lClose, dwVolume};
}

std::string BarAnswer(const std::string& request, const std::vector<Bar>& bars, long lCount = -1)
{
    std::string s = AnswerHead(request, 0x0402);
    // Eight fields of 4 bytes make 32 bytes a bar; lCount can claim more bars than follow.
    Put(s, lCount >= 0 ? lCount : (long)bars.size());
    for (const Bar& b : bars)
    {
        Put(s, b.dwDate);
        Put(s, b.lOpen);
        Put(s, b.lHigh);
        Put(s, b.lLow);
        Put(s, b.lClose);
        Put(s, (long)0);
        Put(s, b.dwVolume);
        Put(s, (long)0);
    }
    return s;
}

// n weekday-like dates counting back from the newest: 20240101 + i.
std::vector<Bar> Days(int nFirst, int nCount)
{
    std::vector<Bar> bars;
    // The number of bar i is 20000000 + i, rising by one without regard to the calendar: Days(300,
    // 200) runs from 20000300 to 20000499. The tests rely on the order and on the dates being
    // distinct.
    for (int i = nFirst; i < nFirst + nCount; i++)
        bars.push_back(Day((DWORD)(20000000 + i), 1000 + i % 50, 100 + i));
    return bars;
}

class TechDetail : public DetailFixture
{
protected:
    CGridTechDetail* OpenDays(const RECT& rect = CRect(0, 0, 800, 300))
    {
        // The argument 6 opens day bars, which go out as 16 in the request;
        // MinuteBarsShowMonthDayAndTime passes 1 and gets 0xC0.
        m_pGrid = Open<CGridTechDetail>(101, 0x1101, "600001", 6, rect);
        return m_pGrid;
    }
    void Answer(const std::string& bytes)
    {
        CommEventRecord event = EventOf(bytes);
        m_pGrid->HandleAnswer(&event);
    }
    std::string LastBarRequest()
    {
        std::vector<SeenRequest> seen = RequestsOf(0x0402);
        return seen.empty() ? std::string(44, '\0') : seen.back().bytes;
    }
    // The dates the current page shows.
    std::vector<std::string> ShownDates()
    {
        std::vector<std::string> out;
        for (int r = 1; r < m_pGrid->GetRowCount(); r++)
        {
            // Rows of the page with an empty date are left out, so the result has one entry for
            // each bar shown.
            const std::string s = Shown(m_pGrid, r, TECH_COL_DATE);
            if (!s.empty())
                out.push_back(s);
        }
        return out;
    }
    CGridTechDetail* m_pGrid = NULL;
};

} // namespace

TEST_F(TechDetail, SendsOneBarRequestForThreeScreens)
{
    ASSERT_NE(nullptr, OpenDays());
    std::vector<SeenRequest> seen = RequestsOf(0x0402);
    ASSERT_EQ(1u, seen.size());
    const std::string& r = seen[0].bytes;
    ASSERT_EQ(44u, r.size());
    EXPECT_EQ(AddressToField32(m_pGrid), ReadAt<DWORD>(r, 4));
    EXPECT_EQ(KeyBytes(0x1101, "600001"), r.substr(8, 8));
    EXPECT_EQ(3, ReadAt<short>(r, 16));
    EXPECT_EQ(1, ReadAt<short>(r, 20)) << "one day a bar";
    EXPECT_EQ(0, ReadAt<long>(r, 24)) << "no bars held yet";
    EXPECT_EQ(16, ReadAt<short>(r, 30)) << "day bars";
    EXPECT_EQ(KeyBytes(0x1101, "600001"), r.substr(32, 8));
    EXPECT_EQ(0, ReadAt<long>(r, 40));
    CRect rcGrid;
    m_pGrid->GetGridRect(&rcGrid);
    // With a height of 280 pixels, one column page and rows of 20 pixels, three screens are 280 *
    // 1 * 3 / 20 = 42 bars. A result under 24 is replaced by 50.
    const int nWanted = rcGrid.Height() * m_pGrid->GetColumnPageCount() * 3 / m_pGrid->GetDefaultRowHeight(1);
    EXPECT_EQ(nWanted < 24 ? 50 : nWanted, ReadAt<short>(r, 28));
    EXPECT_EQ(CString("[F1日线成交明细]"), m_pGrid->GetName());
}

TEST_F(TechDetail, AVeryLowGridAsksForFiftyBars)
{
    ASSERT_NE(nullptr, OpenDays(CRect(0, 0, 800, 40)));
    EXPECT_EQ(50, ReadAt<short>(LastBarRequest(), 28));
}

TEST_F(TechDetail, RepeatedBarsLeaveOneBarPerDateAndZeroPricesAreDropped)
{
    ASSERT_NE(nullptr, OpenDays());
    // The bar of 2024/01/04 has a low of 0; one zero price is enough to drop the whole bar.
    std::vector<Bar> bars = {Day(20240102, 1000), Day(20240103, 1010), {20240104, 1000, 1010, 0, 1005, 5},
                             Day(20240105, 1030)};
    Answer(BarAnswer(LastBarRequest(), bars));
    EXPECT_EQ((std::vector<std::string>{"2024/01/02", "2024/01/03", "2024/01/05"}), ShownDates());
    m_pGrid->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    // LastBarRequest is read again because Home may have sent a newer request, and an answer to an
    // older one is refused. Two of these three dates are held already, so the count goes from 3 to
    // 4.
    Answer(BarAnswer(LastBarRequest(), {Day(20240101, 990), Day(20240102, 1001), Day(20240103, 1011)}));
    EXPECT_EQ(4, m_pGrid->GetBars().GetCount());
    EXPECT_EQ((std::vector<std::string>{"2024/01/01", "2024/01/02", "2024/01/03", "2024/01/05"}), ShownDates());
}

TEST_F(TechDetail, FiveBarAverages)
{
    ASSERT_NE(nullptr, OpenDays());
    Answer(BarAnswer(LastBarRequest(), {Day(20240102, 1000, 100), Day(20240103, 1010, 200), Day(20240104, 1020, 300),
                                        Day(20240105, 1030, 400), Day(20240108, 1045, 600)}));
    ASSERT_EQ(6, m_pGrid->GetRowCount());
    EXPECT_EQ("10.00", Shown(m_pGrid, 1, TECH_COL_AVERAGE_CLOSE));
    // Four bars are too few for an average, so row 4 shows its own close and volume, 10.30 and
    // 400; a mean of the four would be 10.15 and 250.
    EXPECT_EQ("10.30", Shown(m_pGrid, 4, TECH_COL_AVERAGE_CLOSE));
    EXPECT_EQ("400", Shown(m_pGrid, 4, TECH_COL_AVERAGE_VOLUME));
    EXPECT_EQ("10.21", Shown(m_pGrid, 5, TECH_COL_AVERAGE_CLOSE)) << "(1000 + 1010 + 1020 + 1030 + 1045) / 5";
    EXPECT_EQ("320", Shown(m_pGrid, 5, TECH_COL_AVERAGE_VOLUME));
    // The change is taken from the bar's own open: Day sets it to 1045 - 5 = 1040, and 1045 - 1040
    // shows as 0.05. From the preceding close it would be 0.15.
    EXPECT_EQ("0.05", Shown(m_pGrid, 5, TECH_COL_CHANGE));
    EXPECT_EQ("10.45", Shown(m_pGrid, 5, TECH_COL_CLOSE));
}

TEST_F(TechDetail, HomeAsksForTheBarsBeforeThoseHeldAndKeepsThePage)
{
    ASSERT_NE(nullptr, OpenDays());
    const std::string first = LastBarRequest();
    Answer(BarAnswer(first, Days(300, 200)));
    ASSERT_EQ(200, m_pGrid->GetBars().GetCount());
    ASSERT_GT(m_pGrid->GetPageCount(), 1);
    EXPECT_EQ(m_pGrid->GetPageCount() - 1, m_pGrid->GetCurrentPage()) << "the newest bars first";
    EXPECT_FALSE(m_pGrid->WantsOlderBars());

    // Page Down and End wish for nothing older.
    m_pGrid->SendMessage(WM_KEYDOWN, VK_END, 0);
    m_pGrid->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(1u, RequestsOf(0x0402).size());

    m_pGrid->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(0, m_pGrid->GetCurrentPage());
    // The page is noted before the older bars arrive, so that its first bar can be looked for
    // afterwards.
    const std::vector<std::string> before = ShownDates();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ("2000/03/00", before[0]);
    std::vector<SeenRequest> seen = RequestsOf(0x0402);
    ASSERT_EQ(2u, seen.size());
    const std::string& second = seen[1].bytes;
    EXPECT_EQ(200, ReadAt<long>(second, 24)) << "continues after the 200 bars held";
    EXPECT_EQ(m_pGrid->GetRowCount() - 1, ReadAt<short>(second, 28)) << "as many as the page shows";
    EXPECT_NE(first[2], second[2]);

    // The older bars end right before number 300. They go in front of the old first page, so the
    // current page must move up from 0 to keep that bar in view.
    Answer(BarAnswer(second, Days(300 - ReadAt<short>(second, 28), ReadAt<short>(second, 28))));
    EXPECT_EQ(200 + ReadAt<short>(second, 28), m_pGrid->GetBars().GetCount());
    const std::vector<std::string> after = ShownDates();
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), before[0]))
        << "the bar that opened the page is still in view";
    EXPECT_GT(m_pGrid->GetCurrentPage(), 0);
}

TEST_F(TechDetail, AnswersThatDoNotBelongChangeNothing)
{
    ASSERT_NE(nullptr, OpenDays());
    const std::string request = LastBarRequest();
    Answer(BarAnswer(request, Days(10, 3)));
    ASSERT_EQ(3, m_pGrid->GetBars().GetCount());
    // Six bars need 192 bytes and five give 160. The refused answers carry dates below the three
    // held, so taking one of them would raise the count.
    Answer(BarAnswer(request, Days(1, 5), 6));
    EXPECT_EQ(3, m_pGrid->GetBars().GetCount()) << "a count past the bytes";
    std::string other = BarAnswer(request, Days(1, 5));
    PutAt(other, 4, (DWORD)0x4321);
    Answer(other);
    EXPECT_EQ(3, m_pGrid->GetBars().GetCount()) << "another requester";
    std::string stock = BarAnswer(request, Days(1, 5));
    stock.replace(8, 8, KeyBytes(0x1100, "990000"));
    Answer(stock);
    EXPECT_EQ(3, m_pGrid->GetBars().GetCount()) << "another security";
    // After this the index in request is out of date, so an answer that was good at the start of
    // the test is now refused.
    m_pGrid->RequestData();
    Answer(BarAnswer(request, Days(1, 5)));
    EXPECT_EQ(3, m_pGrid->GetBars().GetCount()) << "an older request";
}

TEST_F(TechDetail, MinuteBarsShowMonthDayAndTime)
{
    m_pGrid = Open<CGridTechDetail>(101, 0x1101, "600001", 1);
    ASSERT_NE(nullptr, m_pGrid);
    const std::string request = LastBarRequest();
    EXPECT_EQ(0xC0, ReadAt<short>(request, 30)) << "one-minute bars";
    // The last eight digits are month, day, hour and minute: 3612141031 ends in 12 14 10 31. The
    // value is past 2147483647, so it needs the unsigned type.
    Answer(BarAnswer(request, {Day(3612141031u, 1000), Day(3612141032u, 1001)}));
    EXPECT_EQ((std::vector<std::string>{"12/14 10:31", "12/14 10:32"}), ShownDates());
}
