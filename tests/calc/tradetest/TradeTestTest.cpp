// The result model of a trading-system test: summaries from trades, the
// aggregate of many, archives (whole and damaged), the list rows, and the
// file names a proposed name gives.
#include "calc/UniqueFileName.h"
#include "calc/tradetest/TestResultSet.h"
#include "calc/tradetest/TestSummarySet.h"
#include "calc/tradetest/TestWideValues.h"
#include "calc/tradetest/TradeTestLists.h"
#include "fw/Archive.h"
#include "fw/ImageList.h"
#include "fw/ListCtrl.h"
#include "fw/MemFile.h"
#include <gtest/gtest.h>
#include <math.h>
#include <string>
#include <vector>

namespace {

// Feeds hand-made trades to the result model and checks the figures, archives, list rows and file
// names that come out. Summaries depend on program-wide values such as the capital and whether a
// close at the end counts, so a test that computes them first creates a guard object that sets
// these values and restores the old ones when it goes out of scope. Trades go into a result, a
// result gives a summary, and a summary set combines its children into an aggregate only when
// Recompute is called. The list tests use real list controls, and the file name test works in a
// temporary directory.
struct WideValues
{
    WideValues(double dCapital, double dCostRate, long lCountCloses)
    {
        // The old values have to be saved before the next lines overwrite them.
        m_saved = GetTestWideValues();
        TestWideValues& wide = GetTestWideValues();
        // The values are listed by position, so this line depends on the order of the fields in
        // TestWideValues. The two dates are the ones the summaries report as the test's period.
        wide = TestWideValues{0, dCapital, lCountCloses, 0, 20240101, 20241231, dCostRate};
    }
    // Runs as well when a failed ASSERT leaves the test early, so the values do not leak into
    // other tests.
    ~WideValues() { GetTestWideValues() = m_saved; }
    TestWideValues m_saved;
};

TestTrade Trade(short nKind, double dPrice, long lVolume, double dProfit = 0, long lBars = 0)
{
    // Filled by position, with the same date for each trade; a test that needs other dates changes
    // lDate afterwards.
    TestTrade t = {nKind, 20240102, dPrice, lVolume, dProfit, lBars};
    return t;
}

void SetCode(TestResult& r, const char* pszCode, WORD wMarket = 0x1101)
{
    r.m_key.wMarketType = wMarket;
    memcpy(r.m_key.szCode, pszCode, 6);
    r.m_strText = pszCode;
}

// Exits of the given profits, each after an entry of 1000 at 10.00.
TestSummary SummaryOfExits(const std::vector<double>& profits)
{
    TestResult r;
    r.m_lDays = 250;
    for (double d : profits)
    {
        // The temporary trade lives only until the end of the statement, so AddTrade has to copy
        // it rather than keep the address.
        r.AddTrade(&(const TestTrade&)Trade(TEST_TRADE_ENTRY, 10.0, 1000));
        // The profit is passed in and not worked out from the prices: all exits are at 10.5, yet d
        // may be negative.
        r.AddTrade(&(const TestTrade&)Trade(TEST_TRADE_SELL, 10.5, 1000, d, 3));
    }
    TestSummary s;
    // FromResult reads the program-wide values, so the caller needs its WideValues object alive at
    // this point.
    TestSummary::FromResult(r, &s);
    return s;
}

} // namespace

TEST(TradeTestSummary, FourTradesGiveTheFiguresOfTheWholeTest)
{
    WideValues wide(100000, 0, 1);
    TestResult r;
    r.m_lDays = 250;
    // Two closed round trips, +500 held for 4 bars and -300 held for 2. The positions do not
    // overlap.
    const TestTrade trades[] = {Trade(TEST_TRADE_ENTRY, 10.00, 1000), Trade(TEST_TRADE_CLOSE, 10.50, 1000, 500, 4),
                                Trade(TEST_TRADE_ENTRY, 10.20, 1000), Trade(TEST_TRADE_STOP_LOSS, 9.90, 1000, -300, 2)};
    for (const TestTrade& t : trades)
        r.AddTrade(&t);
    TestSummary s;
    ASSERT_EQ(&s, TestSummary::FromResult(r, &s));
    EXPECT_DOUBLE_EQ(200, s.dNetProfit);
    EXPECT_EQ(2, s.lTrades);
    EXPECT_DOUBLE_EQ(50, s.dWinRate);
    // The dearer of the two entries, 10.20 * 1000. The first position was closed before, so its
    // 10000 is not added.
    EXPECT_DOUBLE_EQ(10200, s.dPeakCost);
    // The rate is taken on the peak cost and not on the capital of 100000: 200 / 10200 gives about
    // 1.96 percent.
    EXPECT_DOUBLE_EQ(200.0 / 10200 * 100, s.dProfitRate);
    EXPECT_DOUBLE_EQ(s.dProfitRate, s.dAnnualReturn);   // 250 days are one year
    EXPECT_EQ(1, s.lLongestWinRun);
    EXPECT_EQ(1, s.lLongestLossRun);
    EXPECT_DOUBLE_EQ(500, s.dLargestProfit);
    EXPECT_DOUBLE_EQ(-300, s.dLargestLoss);
    // (4 + 2) / 2 = 3, the mean over the exits.
    EXPECT_DOUBLE_EQ(3, s.dMeanBarsHeld);
    EXPECT_EQ(20240101, s.lStartDate);
    EXPECT_TRUE(s.IsProfitable());
    // The last trade is an exit, so no position is open, which -1 tells apart from a position held
    // for 0 bars.
    EXPECT_EQ(-1, r.OpenBarsHeld());
    EXPECT_DOUBLE_EQ(9.90, r.LastTradePrice());
    EXPECT_EQ("止损", std::string(r.LastTrade()->GetKindName()));
    // A result without trades gives zeros.
    TestResult empty;
    TestSummary none;
    // Trades, cost and days are missing here, so the rates must come out as 0 without dividing by
    // them.
    TestSummary::FromResult(empty, &none);
    EXPECT_EQ(0, none.lTrades);
    EXPECT_DOUBLE_EQ(0, none.dNetProfit);
    EXPECT_DOUBLE_EQ(0, none.dProfitRate);
    EXPECT_DOUBLE_EQ(0, none.dWinRate);
    // -1 marks a missing price; there is no last trade to take one from.
    EXPECT_DOUBLE_EQ(-1.0, empty.LastTradePrice());
}

TEST(TradeTestSummary, RunsOfWinsAndLosses)
{
    WideValues wide(100000, 0, 1);
    struct Case
    {
        std::vector<double> profits;
        long lWinRun, lLossRun;
    } cases[] = {
        {{10, 10, -5, 10, 10, 10}, 3, 1},
        {{10, 10, -5}, 2, 1},
        {{-1, -2, -3, 4}, 1, 3},
        {{0}, 0, 1},   // a profit of 0 is a loss
    };
    for (const Case& c : cases)
    {
        TestSummary s = SummaryOfExits(c.profits);
        // The longest run counts, not the last or the first: in the first case the wins run 2 and
        // then 3, so 3. A run that reaches the last trade counts too, as does one ended by a loss.
        EXPECT_EQ(c.lWinRun, s.lLongestWinRun) << c.profits.size();
        EXPECT_EQ(c.lLossRun, s.lLongestLossRun) << c.profits.size();
    }
}

TEST(TradeTestSummary, AnEndOfWindowCloseCountsOnlyWithTheFlag)
{
    for (long lFlag : {0L, 1L})
    {
        WideValues wide(100000, 0, lFlag);
        TestResult r;
        r.m_lDays = 250;
        r.AddTrade(&(const TestTrade&)Trade(TEST_TRADE_ENTRY, 10, 1000));
        r.AddTrade(&(const TestTrade&)Trade(TEST_TRADE_SELL, 11, 1000, 1000));
        r.AddTrade(&(const TestTrade&)Trade(TEST_TRADE_ENTRY, 20, 1000, 0, 7));
        // With an entry as the last trade the position is open, and its own bar count of 7 is
        // returned.
        EXPECT_EQ(7, r.OpenBarsHeld());
        r.AddTrade(&(const TestTrade&)Trade(TEST_TRADE_CLOSE_END, 21, 1000, 1000));
        TestSummary s;
        TestSummary::FromResult(r, &s);
        if (lFlag == 0)
        {
            // Without the flag the closing trade is left out and so is the entry it belongs to.
            // One trade remains, and 10000 / 100000 gives 10 percent.
            EXPECT_EQ(1, s.lTrades);
            // Only the first entry's 10000 is left of the entries.
            EXPECT_DOUBLE_EQ(10000.0 / 100000 / 1 * 100, s.dMeanEntryPercent);
        }
        else
        {
            EXPECT_EQ(2, s.lTrades);
            // With the flag both entries count: 10000 + 20000 over two trades gives 15 percent of
            // the capital.
            EXPECT_DOUBLE_EQ(30000.0 / 100000 / 2 * 100, s.dMeanEntryPercent);
        }
    }
}

TEST(TradeTestSummary, TheAggregateAveragesRatesAndWeighsTheWinRateByTrades)
{
    TestSummarySet set;
    TestSummary* a = new TestSummary;
    a->dProfitRate = 10;
    a->lTrades = 3;
    a->dWinRate = 100;
    a->dPeakCost = 1000;
    a->lStartDate = 20240301;
    a->lEndDate = 20240601;
    a->dLargestLoss = -5;
    TestSummary* b = new TestSummary;
    b->dProfitRate = 20;
    b->lTrades = 1;
    b->dWinRate = 0;
    b->dPeakCost = 3000;
    b->lStartDate = 20240101;
    b->lEndDate = 20240501;
    b->dLargestLoss = -9;
    set.AddChild(a);
    // A null child is ignored, so the count below is 2.
    set.AddChild(NULL);
    set.AddChild(b);
    EXPECT_EQ(2, set.GetChildCount());
    EXPECT_EQ(1, set.Recompute());
    const TestSummary& g = set.m_aggregate;
    // A plain mean of the children, (10 + 20) / 2, whatever their numbers of trades.
    EXPECT_DOUBLE_EQ(15, g.dProfitRate);
    // Weighted by trades: (100 * 3 + 0 * 1) / 4 = 75, where a plain mean would give 50.
    EXPECT_DOUBLE_EQ(75, g.dWinRate);
    EXPECT_EQ(4, g.lTrades);
    EXPECT_EQ(2, g.GetMemberCount());
    EXPECT_DOUBLE_EQ(2000, g.dPeakCost);
    // The worst single loss of any child, not a mean or a sum.
    EXPECT_DOUBLE_EQ(-9, g.dLargestLoss);
    // The period runs from the earliest start to the latest end, which come from different
    // children here.
    EXPECT_EQ(20240101, g.lStartDate);
    EXPECT_EQ(20240601, g.lEndDate);
    EXPECT_TRUE(g.IsAggregate());
    EXPECT_DOUBLE_EQ(15, g.GetColumnValue(1));
    EXPECT_DOUBLE_EQ(4, g.GetColumnValue(4));
    // With TRUE the peak costs are added, 1000 + 3000, instead of averaged. The aggregate is
    // worked out afresh, so the 2000 from before is not included.
    set.Recompute(TRUE);
    EXPECT_DOUBLE_EQ(4000, set.m_aggregate.dPeakCost);
}

namespace {

// The archive's bytes of an object stored through its Serialize.
template <class T> std::string Store(T& object)
{
    // The file outlives the archive, which is closed in the inner block so that its buffered bytes
    // are in the file before the length is taken.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    std::string bytes((size_t)n, '\0');
    file.SeekToBegin();
    file.Read(&bytes[0], (UINT)n);
    return bytes;
}

// Loads the bytes; false when the archive refused them.
template <class T> bool Load(T& object, std::string bytes)
{
    // The file works directly on the by-value string, so the caller's bytes stay as they are.
    CMemFile file((BYTE*)&bytes[0], (UINT)bytes.size());
    try
    {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        // Any framework exception counts as a refusal here, not just an archive error.
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

TEST(TradeTestArchive, ResultsAndSummariesComeBackWholeAndDamagedOnesAreRefused)
{
    WideValues wide(50000, 0.001, 1);
    GetTestWideValues().lValueA = 7;
    TestResultSet results;
    TestResult* r = new TestResult;
    SetCode(*r, "600000");
    r->m_strText = "模拟股份";
    r->m_lDays = 120;
    r->m_alCounts[0] = 3;
    r->AddTrade(&(const TestTrade&)Trade(TEST_TRADE_ENTRY, 8.19, 300));
    r->AddTrade(&(const TestTrade&)Trade(TEST_TRADE_STOP_PROFIT, 9.00, 300, 243, 5));
    results.Add(r);
    const std::string bytes = Store(results);
    // Cleared so that the values checked after the load must have come from the archive. The guard
    // still restores the original ones at the end.
    GetTestWideValues() = TestWideValues{};
    TestResultSet loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    ASSERT_EQ(1, loaded.GetCount());
    EXPECT_EQ(7, GetTestWideValues().lValueA);
    EXPECT_DOUBLE_EQ(50000, GetTestWideValues().dCapital);
    EXPECT_EQ(1, GetTestWideValues().lCountCloses);
    const TestResult* back = loaded.At(0);
    EXPECT_EQ("模拟股份", std::string(back->m_strText));
    EXPECT_EQ(0x1101, back->m_key.wMarketType);
    ASSERT_EQ(2, back->GetTradeCount());
    // Compares each byte of the trade, padding included, so it goes further than comparing the
    // fields.
    EXPECT_EQ(0, memcmp(back->TradeAt(1), r->TradeAt(1), sizeof(TestTrade)));
    // Storing the loaded set again has to give the same bytes, which covers the fields not checked
    // one by one.
    EXPECT_EQ(bytes, Store(loaded));
    StockKey other = back->m_key;
    other.wMarketType = 0x1201;
    EXPECT_EQ(back, loaded.FindByCode(other));   // the market is not compared
    memcpy(other.szCode, "600001", 6);
    EXPECT_EQ(nullptr, loaded.FindByCode(other));
    // Every cut of the archive is refused, never read past.
    for (size_t n = 0; n < bytes.size(); n += 3)
    {
        TestResultSet cut;
        EXPECT_FALSE(Load(cut, bytes.substr(0, n))) << n;
    }
    // A count far beyond the bytes is refused before anything is made.
    std::string hostile = bytes;
    const LONG lHuge = 0x7FFFFFF0;
    // The number of results is the first thing in the archive.
    memcpy(&hostile[0], &lHuge, 4);
    TestResultSet refused;
    EXPECT_FALSE(Load(refused, hostile));
    EXPECT_EQ(0, refused.GetCount());

    TestSummarySet summaries;
    summaries.AddChild(new TestSummary(SummaryOfExits({5, -2})));
    summaries.Recompute();
    const std::string summaryBytes = Store(summaries);
    // The aggregate comes first with 288 bytes, then the child count with 4, then 288 for the
    // single child.
    EXPECT_EQ(288u + 4 + 288, summaryBytes.size());
    TestSummarySet summariesBack;
    ASSERT_TRUE(Load(summariesBack, summaryBytes));
    EXPECT_EQ(summaryBytes, Store(summariesBack));
    std::string manyChildren = summaryBytes;
    // Offset 288 is the child count, right after the aggregate.
    memcpy(&manyChildren[288], &lHuge, 4);
    EXPECT_FALSE(Load(summariesBack, manyChildren));
    // 300 bytes cover the aggregate, the count and the first 8 bytes of the child.
    EXPECT_FALSE(Load(summariesBack, summaryBytes.substr(0, 300)));
}

namespace {

// Gives each test a new list control and image list, with helpers that read texts and images back
// from the control itself instead of from the code that filled it.
class TradeLists : public testing::Test
{
protected:
    void SetUp() override
    {
        // The control needs a parent window because of WS_CHILD; the desktop serves, and without
        // WS_VISIBLE nothing appears on the screen.
        m_list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 400, 200), CWnd::FromHandle(::GetDesktopWindow()), 1);
        m_images.Create(16, 16, ILC_COLOR24, 2, 0);
    }
    std::vector<std::string> Row(int n)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < 6; i++)
            cells.push_back((LPCSTR)m_list.GetItemText(n, i));
        return cells;
    }
    int Image(int n)
    {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = n;
        m_list.GetItem(&item);
        return item.iImage;
    }
    // Returns an empty text when the control has no such column, which lets the tests find out
    // where the columns end.
    std::string Column(int n)
    {
        char sz[32] = {0};
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = sz;
        column.cchTextMax = sizeof(sz);
        return m_list.SendMessage(LVM_GETCOLUMNA, n, (LPARAM)&column) ? sz : "";
    }
    CListCtrl m_list;
    CImageList m_images;
};

} // namespace

TEST_F(TradeLists, TradeRowsSummaryRowsAndTheirColumns)
{
    SetupTradeList(&m_list, NULL);
    EXPECT_EQ("", Column(0)) << "no columns without an image list";
    SetupTradeList(&m_list, &m_images);
    EXPECT_EQ("成交日期", Column(0));
    EXPECT_EQ("收益(元)", Column(5));
    EXPECT_EQ("", Column(6));
    TestResultSet results;
    TestResult* a = new TestResult;
    SetCode(*a, "600000");
    TestTrade late = Trade(TEST_TRADE_ENTRY, 10, 100);
    // The result added first has the later trade, so the order by date differs from the order in
    // which they were added.
    late.lDate = 20240305;
    TestTrade early = Trade(TEST_TRADE_SIDEWAYS, 10.5, 100, 50, 3);
    early.lDate = 20240110;
    a->AddTrade(&late);
    TestResult* b = new TestResult;
    SetCode(*b, "000001");
    b->AddTrade(&early);
    results.Add(a);
    results.Add(b);
    // All results: sorted by date.
    results.ShowInList(&m_list, -1);
    ASSERT_EQ(2, m_list.GetItemCount());
    EXPECT_EQ((std::vector<std::string>{"20240110", "000001", "横盘", "10.50", "100", "50.00"}), Row(0));
    // An entry has no profit yet, so its last cell stays empty instead of showing 0.00.
    EXPECT_EQ((std::vector<std::string>{"20240305", "600000", "买入", "10.00", "100", ""}), Row(1));
    // The exit row shows image 0 and the entry row image 1.
    EXPECT_EQ(0, Image(0));
    EXPECT_EQ(1, Image(1));
    // One result: its rows only.
    results.ShowInList(&m_list, 0);
    ASSERT_EQ(1, m_list.GetItemCount());
    EXPECT_EQ("600000", Row(0)[1]);

    SetupSummaryList(&m_list, NULL);
    // Unlike the trade list, the summary list gets its columns without an image list. The setup
    // also removes the trade rows.
    EXPECT_EQ("股票代码", Column(0));
    EXPECT_EQ("成功率", Column(5));
    EXPECT_EQ(0, m_list.GetItemCount());
    TestSummarySet set;
    TestSummary* loss = new TestSummary;
    memcpy(loss->key.szCode, "600000", 6);
    loss->dNetProfit = -1;
    loss->dProfitRate = -2.5;
    loss->lTrades = 4;
    set.AddChild(loss);
    set.Recompute();
    set.ShowInList(&m_list);
    // The aggregate takes the first row and the children follow. With a single child, the
    // aggregate's rate is that child's -2.50%.
    ASSERT_EQ(2, m_list.GetItemCount());
    EXPECT_EQ((std::vector<std::string>{"全市场", "-2.50%", "0.00%", "0.00%", "4次", "0.00%"}), Row(0));
    EXPECT_EQ("600000", Row(1)[0]);
    EXPECT_EQ(0, Image(1));
}

TEST(UniqueFileNames, AProposedNameIsPlainAndNumberedWhenItExists)
{
    char szDir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szDir);
    std::string strDir = std::string(szDir) + "uniquenames\\";
    ::CreateDirectoryA(strDir.c_str(), NULL);
    // The old directory is kept so that the process can return to it at the end.
    char szOld[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, szOld);
    // The names below have no path, so whether a file exists is decided in the current directory.
    ASSERT_TRUE(::SetCurrentDirectoryA(strDir.c_str()));
    // Creates an empty file and closes it at once, since only its existence matters.
    auto touch = [](const char* pszName) {
        HANDLE h = ::CreateFileA(pszName, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        ::CloseHandle(h);
    };
    touch("report.txt");
    touch("report1.txt");
    touch("readme");
    struct Case
    {
        const char* pszProposed;
        const char* pszResult;
    } cases[] = {
        {"a:b.txt", "临时.tmp"},   {"report.txt", "report2.txt"}, {"readme", "readme1."},
        {"", "临时.tmp"},          {"CON", "临时.tmp"},           {"nul.txt", "临时.tmp"},
        {"COM1", "临时.tmp"},      {"..", "临时.tmp"},            {" . ", "临时.tmp"},
        {"..\\x.txt", "临时.tmp"}, {"a?b", "临时.tmp"},           {"tab\there", "临时.tmp"},
        {"new.txt", "new.txt"},    {"COM10", "COM10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pszResult, std::string(MakeUniqueFileName(c.pszProposed))) << c.pszProposed;
    // Made only after the loop, whose cases expect the fallback name without a number.
    touch("临时.tmp");
    EXPECT_EQ("临时1.tmp", std::string(MakeUniqueFileName("")));
    CString strExt;
    // Returns the name without its extension and hands the extension back through the second
    // argument, without the point.
    EXPECT_EQ("report", std::string(SplitFileName("report.txt", strExt)));
    EXPECT_EQ("txt", std::string(strExt));
    // A name with a forbidden character is replaced as a whole, so both parts come from the
    // fallback.
    EXPECT_EQ("临时", std::string(SplitFileName("a|b", strExt)));
    EXPECT_EQ("tmp", std::string(strExt));
    // Windows removes only an empty directory that is not the current one, so the files go first,
    // then the old directory is restored, and the removal comes last.
    for (const char* psz : {"report.txt", "report1.txt", "readme", "临时.tmp"})
        ::DeleteFileA(psz);
    ::SetCurrentDirectoryA(szOld);
    ::RemoveDirectoryA(strDir.c_str());
}
