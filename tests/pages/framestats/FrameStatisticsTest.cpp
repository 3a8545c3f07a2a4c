// The page frame's side of block statistics and of the exchange
// calculation, driven by a window that plays the formula DLL's statistics
// window: the block list it gets (code 10), one block calculated (11) with
// each security's values added to its entry (15) and the progress shown
// (13), the end told to the window, a closed progress window stopping the
// block, the cleanup (12); and the exchange calculation (66).
#include "calc/selection/SelectionFixture.h"
#include "base/blocks/BlockTestSupport.h"
#include "base/PublicData.h"
#include "calc/ExchangeCalc.h"
#include "calc/WaitProgressDlg.h"
#include "datastore/TestMarkets.h"
#include "datastore/FinanceMap.h"
#include "base/KqDataSource.h"
#include "pages/BlockStatTree.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include <algorithm>

using namespace calc_test;

namespace {

// The formula DLL's block statistics window: keeps what the frame tells it.
class StatisticsWindow : public CWnd
{
public:
    // Each message as (code, value), in order of arrival; tests clear it before a step so that
    // they see the messages of that step alone.
    std::vector<std::pair<WPARAM, LPARAM>> told;
    // Borrowed from the frame and not reset here when code 12 drops the list, so use it only while
    // the list exists.
    BlockStatTree* tree = NULL;

    // Tells whether a code has arrived since told was last cleared, whatever its value.
    bool Got(WPARAM nCode) const
    {
        return std::any_of(told.begin(), told.end(), [&](const std::pair<WPARAM, LPARAM>& t) { return t.first == nCode; });
    }

protected:
    // Records the frame's messages and answers them with 1 without passing them on; other messages
    // get the normal window handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData)
        {
            told.push_back({wParam, lParam});
            // Code 0 carries the address of the whole block list; for codes 1 and 2 the value is
            // an entry's index, so it must not be taken as a pointer.
            if (wParam == 0)
                tree = (BlockStatTree*)lParam;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Lists a block's securities as market and code, so that 600001, which exists in both markets,
// stays distinct: 0x1201 gives SZ600001, other market types give SH600001.
std::vector<std::string> Codes(const BlockStatEntry* pEntry)
{
    std::vector<std::string> codes;
    for (INT_PTR i = 0; i < pEntry->stocks.GetSize(); i++)
        codes.push_back((pEntry->stocks[i]->m_key.wMarketType == 0x1201 ? "SZ" : "SH") +
                        std::string(pEntry->stocks[i]->m_key.szCode, 6));
    return codes;
}

CString TextOf(CWnd& wnd)
{
    CString strText;
    wnd.GetWindowText(strText);
    return strText;
}

// Sets up two markets, three block files, a finance record, the page frame and the statistics
// window, so that the tests can drive the whole exchange of messages through Notify.
class FrameStatistics : public SelectionTest
{
protected:
    void SetUp() override
    {
        // The stock tables first: the day files are written in their price
        // units.
        testmarkets::AddMarket(0x1100, 1, 20240105, {{"600000", "甲"}, {"600001", "乙"}});
        testmarkets::AddMarket(0x1200, 1, 20240105, {{"000001", "丙"}, {"600001", "丁"}});
        SelectionTest::SetUp();
        // The test's own client folder (the folder of its executable).
        CreateDirectoryA(blocktest::FolderPath().c_str(), NULL);
        testsupport::EmptyFolder(blocktest::FolderPath());
        using blocktest::Key;
        // 699999 is in neither market table, so it must vanish when the block is read and leave
        // two securities.
        blocktest::WriteBytes("甲块.blk", blocktest::BlockImage({Key(0x1101, "600000"), Key(0x1201, "600001"),
                                                                 Key(0x1101, "699999")}));
        blocktest::WriteBytes("乙块.blk", blocktest::BlockImage({Key(0x1101, "600001")}));
        blocktest::WriteBytes("丙块.blk", blocktest::BlockImage({Key(0x1201, "000001"), Key(0x1101, "600000")}));
        blocktest::WriteBytes("block.def", "[行业]\r\n甲块=\r\n乙块=\r\n");
        // 甲块 is listed in both definition files but must appear once. The user's blocks come first
        // in the resulting list, which gives 丙块, 甲块, 乙块.
        blocktest::WriteBytes("UsrDefblock.def", "[自定义板块]\r\n丙块=\r\n甲块=\r\n");
        // The program's formula table holds the test formulas.
        POSITION pos = m_formulas.GetStartPosition();
        while (pos != NULL)
        {
            CString strKey;
            void* pValue;
            m_formulas.GetNextAssoc(pos, strKey, pValue);
            // The program's table receives the same pointers that m_formulas holds, not copies, so
            // TearDown has to take them out again before the base fixture cleans up.
            CPublicData::GetFormulaTable()->SetAt(strKey, (CValue*)pValue);
        }
        // MFC frame windows delete themselves when their window is destroyed, so neither frame is
        // deleted by hand; destroying the main window also ends the page frame inside it.
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        // The formula data sources ask this frame for finance records:
        // SH600000's tradable shares figure is 9.
        FormulaDataWindow() = m_pFrame->m_hWnd;
        FinanceFileRecord finance = {};
        finance.wMarket = 0x1100;
        memcpy(finance.szCode, "600000", 6);
        // This figure becomes the value of SH600000 in the block: 9 * 100 = 900.
        finance.fValues[8] = 9;
        // The record follows eight leading bytes, which are left zero here.
        std::vector<BYTE> file(8, 0);
        file.insert(file.end(), (const BYTE*)&finance, (const BYTE*)&finance + sizeof(finance));
        m_pFolder->SettingFile("curfinance.fin");
        const std::string strSource = *m_pFolder / "finance.dat";
        ASSERT_TRUE(testsupport::WriteWholeFile(strSource, file.data(), file.size()));
        ASSERT_EQ(1, InstallFinanceFile(strSource.c_str()));
        ASSERT_TRUE(m_stats.CreateEx(0, "STATIC", "statistics", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0));
        // Code 22 hands the frame the window to report to; it has to come before code 10, whose
        // answer goes to that window.
        Notify(22, (LPARAM)m_stats.m_hWnd);
        m_px.reset(Condition("PX", "P", CONDITION_GREATER, "0"));
        m_ts.reset(Condition("TS", "ENTERLONG", CONDITION_NON_ZERO, ""));
    }

    // Runs even when an ASSERT ended SetUp early, hence the checks for NULL. The worker is stopped
    // first, then the progress window is closed and the block data dropped, all while the frame
    // can still take messages.
    void TearDown() override
    {
        if (m_pFrame != NULL)
        {
            StopCalcThread();
            Notify(14, 0);
            Notify(12, 0);
        }
        CPublicData::GetFormulaTable()->RemoveAll();
        FormulaDataWindow() = NULL;
        if (m_stats.m_hWnd != NULL)
            m_stats.DestroyWindow();
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        SelectionTest::TearDown();
    }

    // SendMessage returns after the frame has handled the code, so its direct effects can be
    // checked on the next line; results of the worker thread still need messages to be pumped.
    LRESULT Notify(WPARAM nCode, LPARAM lParam) { return m_pFrame->SendMessage(g_nMsgCompileData, nCode, lParam); }

    // The block list with the window's two columns: last close and
    // ENTERLONG (CLOSE>10.5).
    BlockStatTree* BlockList()
    {
        m_stats.told.clear();
        EXPECT_EQ(1, Notify(10, 0));
        EXPECT_TRUE(m_stats.tree != NULL);
        if (m_stats.tree != NULL)
        {
            // The columns point to items owned by m_px and m_ts, which therefore have to outlive
            // the list's use of them.
            m_stats.tree->columns.RemoveAll();
            m_stats.tree->columns.Add(m_px.get());
            m_stats.tree->columns.Add(m_ts.get());
        }
        // NULL when the frame sent no list, so callers assert the result before using it.
        return m_stats.tree;
    }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    StatisticsWindow m_stats;
    std::unique_ptr<SelectConditionItem> m_px, m_ts;
};

TEST_F(FrameStatistics, TheWindowGetsTheBlockListThenEachSecuritysValuesOfTheBlockAndTheEnd)
{
    BlockStatTree* pTree = BlockList();
    ASSERT_TRUE(pTree != NULL);
    EXPECT_TRUE(pTree == GetBlockStatTree());
    ASSERT_EQ(4, pTree->entries.GetCount()) << "the root, then 丙块 甲块 乙块 (甲块 once)";
    EXPECT_EQ(CString("所有板块"), pTree->entries.GetAt(0)->name);
    std::vector<std::string> root = Codes(pTree->entries.GetAt(0));
    // The order of the root's securities is not part of the check, so they are sorted before
    // comparing.
    std::sort(root.begin(), root.end());
    EXPECT_EQ((std::vector<std::string>{"SH600000", "SH600001", "SZ000001", "SZ600001"}), root)
        << "every block file's known securities, each once";
    const char* names[] = {"丙块", "甲块", "乙块"};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(CString(names[i]), pTree->entries.GetAt(i + 1)->name);
    EXPECT_EQ((std::vector<std::string>{"SH600000", "SZ600001"}), Codes(pTree->entries.GetAt(2)));

    // 甲块: SH600000 closes at 13, its capital is its tradable shares
    // figure x 100; SZ600001 closes at 11 and has no finance data: 0.
    m_stats.told.clear();
    // The value is the index in entries, where 0 is the root: 2 is 甲块. The call returns once the
    // calculation has started, not when it is done.
    EXPECT_EQ(1, Notify(11, 2));
    CWaitProgressDlg* pProgress = GetStatisticsProgressWindow();
    ASSERT_TRUE(pProgress != NULL);
    // No messages have been pumped since the start, so the first security's progress has not
    // replaced this text yet.
    EXPECT_EQ(CString("准备..."), TextOf(pProgress->m_status));
    // The worker hands its records to this thread, so the block can finish only while messages are
    // pumped here.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_stats.Got(1); }, "the end of the block"));
    EXPECT_EQ(2, std::find_if(m_stats.told.begin(), m_stats.told.end(), [](const std::pair<WPARAM, LPARAM>& t) {
                     return t.first == 1;
                 })->second) << "the finished block's index";
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    const BlockStatEntry* pBlock = pTree->entries.GetAt(2);
    ASSERT_EQ(2, pBlock->series.GetCount());
    // One line for each security: last close, then ENTERLONG. Both 13 and 11 are above 10.5, so
    // the second value is 1 in both.
    const double expected[2][2] = {{13, 1}, {11, 1}};
    for (int s = 0; s < 2; s++)
    {
        const BlockStatSeries& series = *pBlock->series.GetAt(s);
        ASSERT_EQ(2, series.GetSize());
        EXPECT_EQ(expected[s][0], series[0]);
        EXPECT_EQ(expected[s][1], series[1]);
    }
    ASSERT_EQ(2, pBlock->values.GetSize());
    EXPECT_EQ(900.0, pBlock->values[0]);
    EXPECT_EQ(0.0, pBlock->values[1]);
    EXPECT_EQ(CString("单股计算..."), TextOf(pProgress->m_status));
    EXPECT_NEAR(0.5, pProgress->m_progress.GetFraction(), 0.001) << "the last security: 1 * 100 / 2";
    // Code 3 reports a stopped block, so it must be absent after a normal end.
    EXPECT_FALSE(m_stats.Got(3));

    // One block read again: its entry is told with code 2.
    m_stats.told.clear();
    // With 0 code 10 makes the whole list; with an index it reads just that entry again, and the
    // list stays the same object.
    EXPECT_EQ(1, Notify(10, 2));
    ASSERT_EQ(1u, m_stats.told.size());
    EXPECT_EQ(2u, m_stats.told[0].first);
    EXPECT_EQ(2, m_stats.told[0].second);
    EXPECT_EQ(0, pTree->entries.GetAt(2)->series.GetCount()) << "read again without results";

    Notify(12, 0);
    EXPECT_TRUE(GetBlockStatTree() == NULL);
    // Returns 0 instead of the 1 of a started block, since code 12 has removed the list.
    EXPECT_EQ(0, Notify(11, 1)) << "no block list: nothing starts";
}

TEST_F(FrameStatistics, ClosingTheProgressWindowStopsTheBlockWithoutAnEnd)
{
    ASSERT_TRUE(BlockList() != NULL);
    m_stats.told.clear();
    // Entry 1 is 丙块 with two securities, so stopping after the first leaves a visible difference.
    ASSERT_EQ(1, Notify(11, 1));
    // The worker waits for this thread to take its first record: the
    // progress window closes before.
    Notify(14, 0);
    // Lets the worker finish with its pending record before the results are counted.
    ASSERT_TRUE(CalcTestWindow::WaitIdle());
    EXPECT_TRUE(m_stats.Got(3)) << "the window learns that the block stopped";
    EXPECT_FALSE(m_stats.Got(1)) << "no end";
    EXPECT_EQ(1, GetBlockStatTree()->entries.GetAt(1)->series.GetCount()) << "only the first security";
}

TEST_F(FrameStatistics, FreeingTheDataDuringABlockStopsItFirst)
{
    ASSERT_TRUE(BlockList() != NULL);
    m_stats.told.clear();
    ASSERT_EQ(1, Notify(11, 1));
    Notify(12, 0);
    // Checked straight after code 12 with no waiting in between: the cleanup itself must end the
    // worker before the list it works on goes away.
    EXPECT_FALSE(IsCalcWorkerBusy());
    EXPECT_TRUE(GetBlockStatTree() == NULL);
    EXPECT_FALSE(m_stats.Got(1)) << "no end";
}

TEST_F(FrameStatistics, TheExchangeCalculationRunsForTheCalculationDialogs)
{
    CExpression formula;
    formula.SetName("EX");
    formula.SetKind(FORMULA_KIND_TECH);
    // Two outputs, so that the line and the first value of the parameter can be told apart: X2 is
    // twice X1.
    formula.SetSource("X1:CLOSE;X2:CLOSE*2;");
    const StockKey key = MakeKey(0x1101, "600000");
    SeriesHolder holder;
    holder.Allocate(10);
    ExchCalcParam param;
    param.key = &key;
    param.formula = &formula;
    *param.line = "X1";
    *param.value1 = "X2";
    // The range covers three daily records, fewer than the ten cells allocated, so the counts
    // below must be 3.
    param.beginDate = 20240103;
    param.endDate = 20240105;
    param.period = 6;
    param.holder = &holder;
    EXPECT_EQ(0, Notify(66, (LPARAM)&param));
    ASSERT_EQ(3, holder.series[0].count);
    EXPECT_EQ(12.0, holder.series[0].cells[0].value);
    EXPECT_EQ(13.0, holder.series[0].cells[2].value);
    ASSERT_EQ(3, holder.series[1].count);
    // The second series is X2, so the middle day's close of 9 appears as 18.
    EXPECT_EQ(18.0, holder.series[1].cells[1].value);
    // A missing parameter is answered with 101, while the completed calculation above returned 0.
    EXPECT_EQ(101, Notify(66, 0));
    param.holder = NULL;
}

} // namespace
