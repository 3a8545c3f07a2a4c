// The page view's page commands, box pages and trend pages, with a page view
// in a page frame: the record each command opens, the block manager's road,
// the records of the trend commands, the chart page's notifications and the
// print title.
#include <gtest/gtest.h>
#include "base/BlockFile.h"
#include "base/DragData.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/tables/TableBaseWnd.h"
#include "market/MarketTables.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "chart/ChartTestSupport.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

// The program's own g_pfnViewPrompt, put back after a test replaced it.
static const ViewPromptFn s_pfnProgramViewPrompt = g_pfnViewPrompt;

namespace {

// A page view that records the pages it opens.
class CommandPage : public CViewCutPage
{
public:
    // The records are copied, so a test can still read them after the caller's record has changed
    // or gone. m_opened and m_openedTypes grow together, and the same index in both describes one
    // call.
    std::vector<StockInfoRecord> m_opened;
    std::vector<int> m_openedTypes;
    std::vector<StockInfoRecord> m_rankings;
    // Answers 1 like a page that opened, but creates nothing and leaves the view's own record
    // alone. A command can so be checked by the record it passes.
    int OpenPageOfType(StockInfoRecord* pInfo, int nPageType, int) override
    {
        m_opened.push_back(*pInfo);
        m_openedTypes.push_back(nPageType);
        return 1;
    }
    // Kept apart from m_opened, so a test can tell which of the two roads a command took.
    int ShowRecordPage(StockInfoRecord* pInfo) override
    {
        m_rankings.push_back(*pInfo);
        return 1;
    }
};

// Shared by the tests of this file; SetUp empties it, and a test that checks several steps clears
// it in between.
std::vector<std::string> s_messages;
void RecordMessage(LPCSTR lpszText)
{
    s_messages.push_back(lpszText);
}

int s_nManagerMode = 0;
int s_nManagerResult = 0;
// Takes the place of the dialog: it notes the mode the command asked for and returns the result
// the test has chosen.
int StandInBlockManager(int nMode, CWnd*)
{
    s_nManagerMode = nMode;
    return s_nManagerResult;
}

// Builds a main frame, a page frame and a recording page view for each test, and redirects the
// view's prompts to s_messages. SetRecord gives the view a starting record; the test then runs a
// command and compares what was recorded.
class PageCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A function static is initialized once, so the default items are set up by the first test
        // only and kept for the later ones.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        s_messages.clear();
        g_pfnViewPrompt = RecordMessage;
        charttest::AddStandardMarkets();
        m_pMain = new CMDIFrameWnd;
        // A failed ASSERT here skips the test body, but TearDown still runs. That is why TearDown
        // checks the main frame and its window before destroying it.
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        m_pPage = new CommandPage;
        ASSERT_TRUE(m_pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pPage, FALSE);
        LastCreatedPageFrame = m_pFrame;
    }
    void TearDown() override
    {
        // These pointers are global, so they are put back for the tests that run afterwards.
        g_pfnViewPrompt = s_pfnProgramViewPrompt;
        g_pfnRunBlockManager = NULL;
        LastCreatedPageFrame = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
    }
    // Starts from a fresh record, so market words or a name from an earlier case do not carry
    // over. Exactly six bytes of the code are copied, so pszCode needs at least six characters.
    void SetRecord(long nKind, DWORD dwFlags, WORD wMarket = 0x1101, const char* pszCode = "600000")
    {
        m_pPage->m_record = StockInfoRecord();
        m_pPage->m_record.lValue = nKind;
        m_pPage->m_record.lKindWord = (long)dwFlags;
        m_pPage->m_record.key.wMarketType = wMarket;
        memcpy(m_pPage->m_record.key.szCode, pszCode, 6);
    }
    // Needs at least one recorded page; the tests check the count or the command's result first
    // where nothing might have opened.
    const StockInfoRecord& LastOpened() { return m_pPage->m_opened.back(); }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CommandPage* m_pPage = NULL;
};

TEST_F(PageCommands, FixedAndMarketCommandsOpenQuotePages)
{
    AssignSubMarketCommandIds(0x1100);
    // The sub-market ids are handed out at run time, so the assignment has to come first. The case
    // table then uses the id found instead of a fixed number.
    const int nShares = GetSubMarketCommandId(0x1100, 1);
    ASSERT_GE(nShares, 26576);
    ASSERT_LE(nShares, 27037);
    // A command and the kind, flags and market its page must have. The flags are written in two
    // ways: 320 is the same value as 64 | 0x100, so 27304 and 27321 differ only in the market.
    struct Case { UINT nCommand; long nKind; long nFlags; WORD wMarket; } cases[] = {
        {26203, 130, 0x8100, 0x1101}, {26216, 130, 0x8100, 0x1203}, {26224, 130, 0x8100, 0xFFFF},
        {26230, 131, 0x8B00, 0x1101}, {27304, 272, 320, 0x1203},    {27321, 272, 64 | 0x100, 0x1101},
        {(UINT)nShares, 130, 0x8100, 0x1101}, {26857, 130, 0x8100, 0x5C00}, {26871, 130, 0x8100, 0x5903},
        {27292, 96, 48, 0x1101},
    };
    for (const Case& c : cases)
    {
        // Each case starts from kind 96, flags 48 and market 0x1101. Command 27292 expects just
        // these values, so it passes on the current record, while the others replace the kind.
        SetRecord(96, 48);
        m_pPage->m_opened.clear();
        EXPECT_EQ(1, m_pPage->RunPageCommand(c.nCommand)) << c.nCommand;
        ASSERT_EQ(1u, m_pPage->m_opened.size()) << c.nCommand;
        EXPECT_EQ(26201, m_pPage->m_openedTypes.back());
        EXPECT_EQ(c.nKind, LastOpened().lValue) << c.nCommand;
        EXPECT_EQ(c.nFlags, LastOpened().lKindWord) << c.nCommand;
        EXPECT_EQ(c.wMarket, LastOpened().key.wMarketType) << c.nCommand;
    }
    // Commands that open nothing.
    m_pPage->m_opened.clear();
    for (UINT n : {26201u, 27281u, 27298u, 26217u, 27332u})
        EXPECT_EQ(0, m_pPage->RunPageCommand(n)) << n;
    EXPECT_TRUE(m_pPage->m_opened.empty());
    // A kind-153 page stays 153 for a quote board.
    SetRecord(153, 0);
    m_pPage->RunPageCommand(26203);
    EXPECT_EQ(153, LastOpened().lValue);
    // The overseas index groups keep their twelve market words.
    SetRecord(130, 0x8100, 0x5110);
    m_pPage->m_record.awValues[0] = 0x5120;
    m_pPage->RunPageCommand(27292);
    // The word 0x5120 survives with market 0x5110 but is cleared with 0x1101 below, although the
    // same command runs both times.
    EXPECT_EQ(0x5120, LastOpened().awValues[0]);
    SetRecord(130, 0x8100, 0x1101);
    m_pPage->m_record.awValues[0] = 0x5120;
    m_pPage->RunPageCommand(27292);
    EXPECT_EQ(0, LastOpened().awValues[0]);
}

TEST_F(PageCommands, QuotePageOpensInPlaceWhileItsPageTypeHasNoPageView)
{
    // No page template here: the view shows the quote board itself.
    CViewCutPage* pView = new CViewCutPage;
    // A plain CViewCutPage and not the recording one, so the real page opening runs. It shares the
    // frame with the fixture's page and so needs an id other than 1001.
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame, 1002, NULL));
    pView->m_record.lValue = 96;
    pView->m_record.lKindWord = 48;
    pView->m_record.key = charttest::Key(0x1101, "600000");
    // The view starts with kind 96 and answers with the command it ran, 26203. The checks below
    // see kind 130 in the view's own record, where the recording view would only have noted it.
    EXPECT_EQ(26203, pView->SendMessage(WM_USER + 100, 1, 0));
    ASSERT_NE(nullptr, pView->GetTableBaseWnd());
    EXPECT_EQ(130, pView->m_record.lValue);
    EXPECT_EQ(0x1101, pView->m_record.key.wMarketType);
    EXPECT_EQ(130, pView->GetStockInfo()->lValue);
}

TEST_F(PageCommands, StarFieldPageOnlyChangesItsMarket)
{
    SetRecord(114, 0, 0x1101);
    m_pPage->m_opened.clear();
    // The same command opens a kind-130 page from a kind-96 record. From kind 114 it returns 1 as
    // well, but only the market word changes, from 0x1101 to 0x5C00.
    EXPECT_EQ(1, m_pPage->RunPageCommand(26857));
    EXPECT_TRUE(m_pPage->m_opened.empty());
    EXPECT_EQ(114, m_pPage->m_record.lValue);
    EXPECT_EQ(0x5C00, m_pPage->m_record.key.wMarketType);
}

TEST_F(PageCommands, BlockCommands)
{
    // The user blocks begin with the watch list; the flag-1 variant maps back.
    for (UINT n : {26237u, 27476u})
    {
        SetRecord(96, 48);
        m_pPage->m_opened.clear();
        EXPECT_EQ(1, m_pPage->RunPageCommand(n));
        ASSERT_EQ(1u, m_pPage->m_opened.size());
        EXPECT_EQ(130, LastOpened().lValue);
        EXPECT_EQ(0x8300, LastOpened().lKindWord);
        EXPECT_STREQ("自选板块", LastOpened().GetName());
    }
    // The user categories of UsrDefblock.def, by position command - 27037.
    ::CreateDirectoryA(GetBlockFolder(), NULL);
    const std::string strDef = std::string(GetBlockFolder()) + "UsrDefblock.def";
    ASSERT_TRUE(testsupport::WriteWholeFile(strDef, "[@股票特别分类@]\r\n甲=1\r\n乙=2\r\n"));
    m_pPage->m_opened.clear();
    // 27038 - 27037 is 1, and counting from 0 that is the second line, \"乙\". 27039 gives 2, past
    // the last line, so it returns 0.
    EXPECT_EQ(1, m_pPage->RunPageCommand(27038));
    ASSERT_EQ(1u, m_pPage->m_opened.size());
    EXPECT_STREQ("乙", LastOpened().GetName());
    EXPECT_EQ(0x8200, LastOpened().lKindWord);
    EXPECT_EQ(0, m_pPage->RunPageCommand(27039));
    ::DeleteFileA(strDef.c_str());
    // A comprehensive ranking takes its own road and opens no quote page.
    m_pPage->m_opened.clear();
    EXPECT_EQ(1, m_pPage->RunPageCommand(27108));
    EXPECT_TRUE(m_pPage->m_opened.empty());
    // The record came through ShowRecordPage, so it is found in m_rankings and not in m_opened.
    ASSERT_EQ(1u, m_pPage->m_rankings.size());
    EXPECT_EQ(272, m_pPage->m_rankings[0].lValue);
    EXPECT_EQ(0x804A, m_pPage->m_rankings[0].lKindWord);
}

TEST_F(PageCommands, BlockManagerReopensTheTablesBlock)
{
    g_pfnRunBlockManager = StandInBlockManager;
    // Without a table page nothing more happens.
    s_nManagerResult = 2;
    SetRecord(96, 48);
    // The result is 0 although the block manager did run, as the mode noted below shows.
    EXPECT_EQ(0, m_pPage->RunPageCommand(26236));
    EXPECT_EQ(8, s_nManagerMode);

    StockInfoRecord board;
    board.lValue = 130;
    board.lKindWord = 0x8300;
    board.key.wMarketType = 0x1101;
    board.SetName("测试板块");
    m_pPage->m_record = board;
    CTableBaseWnd* pTable = m_pPage->ShowTable(&board);
    ASSERT_NE(nullptr, pTable);
    CPimCoolTab& bar = pTable->GetTabBar();
    ASSERT_NE(nullptr, bar.m_hWnd);
    // The table's own tabs are replaced by a single selected one, so the name in the tab bar is
    // known exactly.
    bar.DeleteAllItems();
    bar.InsertItem(9, 0, "测试板块", 0, NULL, 0);
    bar.SetCurSel(0, TRUE);
    // This is the table's own record, not a copy. The test keeps the pointer to see the command
    // clear the name and later set it again.
    StockInfoRecord* pParams = pTable->GetStockInfo();
    ASSERT_NE(nullptr, pParams);
    pParams->SetName("测试板块");

    // The block file is gone: the name is cleared and nothing opens.
    ::CreateDirectoryA(GetBlockFolder(), NULL);
    ::DeleteFileA(GetBlockFilePath("测试板块"));
    m_pPage->m_opened.clear();
    EXPECT_EQ(0, m_pPage->RunPageCommand(26236));
    EXPECT_STREQ("", pParams->GetName());
    EXPECT_TRUE(m_pPage->m_opened.empty());

    // The file exists: the block opens again, a category block for 26264.
    ASSERT_TRUE(testsupport::WriteWholeFile(std::string(GetBlockFilePath("测试板块")), ""));
    EXPECT_EQ(1, m_pPage->RunPageCommand(26264));
    // 26264 asks for mode 4 and reopens the block with flags 0x8200; 26236 above asked for mode 8.
    EXPECT_EQ(4, s_nManagerMode);
    // The step before had emptied this name, so the command has set it again.
    EXPECT_STREQ("测试板块", pParams->GetName());
    ASSERT_EQ(1u, m_pPage->m_opened.size());
    EXPECT_EQ(0x8200, LastOpened().lKindWord);
    EXPECT_STREQ("测试板块", LastOpened().GetName());

    // Any other result of the dialog, or a tab that names no file: nothing.
    s_nManagerResult = 1;
    // The block file still exists, so the changed result alone stops the command.
    EXPECT_EQ(0, m_pPage->RunPageCommand(26236));
    s_nManagerResult = 2;
    bar.DeleteAllItems();
    // A slash cannot be part of a Windows file name, so this tab leads to no block file even
    // though the result is 2 again.
    bar.InsertItem(9, 0, "a/b", 0, NULL, 0);
    bar.SetCurSel(0, TRUE);
    EXPECT_EQ(0, m_pPage->RunPageCommand(26236));
    // Still the one page opened by 26264; neither of the last two commands added another.
    EXPECT_EQ(1u, m_pPage->m_opened.size());
    ::DeleteFileA(GetBlockFilePath("测试板块"));
}

TEST_F(PageCommands, CommandsReachTheViewThroughRouting)
{
    SetRecord(96, 48);
    // A page command the view knows is taken; one it does not know goes on.
    EXPECT_TRUE(m_pPage->OnCmdMsg(26204, CN_COMMAND, NULL, NULL));
    ASSERT_EQ(1u, m_pPage->m_opened.size());
    EXPECT_EQ(0x1102, LastOpened().key.wMarketType);
    // FALSE tells MFC's command routing that the view did not take the command, so the next target
    // can be asked.
    EXPECT_FALSE(m_pPage->OnCmdMsg(27440, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(1u, m_pPage->m_opened.size());
}

// GetTrendCommandRecord is static, so no window is needed and the fixture is not used. The markets
// are therefore added here.
TEST(TrendCommandRecords, KindAndFlagsByCommand)
{
    charttest::AddStandardMarkets();
    const StockKey share = charttest::Key(0x1101, "600000");
    const StockKey index = charttest::Key(0x1100, "1A0001");
    struct Case { UINT nCommand; const StockKey* pKey; long nKind; DWORD dwFlags; } cases[] = {
        {30076, &share, 116, 0x12000000 | 114}, {30074, &share, 116, 0x12000000 | 112},
        {30038, &share, 113, 0x12003430},       {30013, &share, 96, 0x12003430},
        {29940, &share, 115, 0x12003430},       {30024, &share, 114, 0x12003400},
        {29858, &share, 96, 0x12003430},
    };
    for (const Case& c : cases)
    {
        StockInfoRecord record;
        record.lValue = 105;
        // The digits show which parts survive. For 30038 the flags 0x12563406 become 0x12003430:
        // 0x12 and 0x34 stay, 0x56 is dropped and the low byte becomes 48. 30024 leaves the low
        // byte 0. 30076 replaces the whole low word, giving 0x12000072.
        record.lKindWord = 0x12563406;
        ASSERT_TRUE(CViewCutPage::GetTrendCommandRecord(c.nCommand, *c.pKey, record)) << c.nCommand;
        EXPECT_EQ(c.nKind, record.lValue) << c.nCommand;
        EXPECT_EQ(c.dwFlags, (DWORD)record.lKindWord) << c.nCommand;
        // The record starts without this key, so the command must have copied the whole of it.
        EXPECT_EQ(0, memcmp(&record.key, c.pKey, sizeof(StockKey))) << c.nCommand;
    }
    // An index keeps its index kind with 30013 and 30038.
    StockInfoRecord record;
    ASSERT_TRUE(CViewCutPage::GetTrendCommandRecord(30038, index, record));
    EXPECT_EQ(GetIndexKindOfStock(&index), record.lValue);
    // Makes sure the index kind really differs from the kind a share gets, or the check above
    // would prove nothing.
    EXPECT_NE(113, record.lValue);
    EXPECT_FALSE(CViewCutPage::GetTrendCommandRecord(30012, share, record));
}

TEST_F(PageCommands, TrendPageInTheGivenFrameSetsTheTrendStyles)
{
    SetRecord(105, 0x30006);
    CCutBase* pTrend = new CCutBase;
    m_pPage->m_pTrendPage = pTrend;
    // Set beforehand, so that the command can be seen to remove this style as it adds 0x400000.
    pTrend->AddStyle(0x200000);
    EXPECT_EQ(1, m_pPage->ShowTrendPage(NULL, 30038, m_pFrame));
    EXPECT_EQ(113, m_pPage->m_record.lValue);
    EXPECT_TRUE(pTrend->IsStyle(0x400000));
    EXPECT_FALSE(pTrend->IsStyle(0x200000));
    EXPECT_EQ(1, m_pPage->ShowTrendPage(NULL, 30013, m_pFrame));
    EXPECT_EQ(96, m_pPage->m_record.lValue);
    // The low byte changes from 6 to 48, the same rule as in the record test above.
    EXPECT_EQ(48, m_pPage->m_record.lKindWord & 0xFF);
    EXPECT_FALSE(pTrend->IsStyle(0x400000));
    // The Gann square.
    EXPECT_EQ(1, m_pPage->ShowTrendPage(NULL, 30074, m_pFrame));
    EXPECT_EQ(116, m_pPage->m_record.lValue);
    EXPECT_EQ(112, m_pPage->m_record.lKindWord & 0xFFFF);
    // The view still refers to the trend page in three places. Each reference is dropped before
    // Destroy, so that TearDown does not close a view pointing at a freed object.
    if (m_pPage->m_pCurrentPage == pTrend)
        m_pPage->m_pCurrentPage = NULL;
    m_pPage->RemoveFigure(pTrend);
    m_pPage->m_pTrendPage = NULL;
    CKqBase::Destroy(pTrend);
}

TEST_F(PageCommands, BoxPagesByStyle)
{
    CPublicData* pData = GetDisplaySettings();
    // The settings object is shared by the tests, so the style is saved here and put back at the
    // end.
    const long nOldStyle = pData->GetPageStyle().m_nStyleId;
    // A stock-index future under style bit 2: the futures technical page.
    pData->GetPageStyle().m_nStyleId = 2;
    SetRecord(105, 6, 0x4501, "IF0001");
    // No page file exists in this test, so the message naming the missing page shows which page
    // the command chose. SendMessage returns after the command has run, so the text is already
    // recorded.
    m_pPage->SendMessage(WM_COMMAND, 30012, 0);
    EXPECT_EQ((std::vector<std::string>{"页面文件 [期货技术页] 不存在,请重新建立！"}), s_messages);
    // Without style bits an index has no caption: no message.
    pData->GetPageStyle().m_nStyleId = 0;
    s_messages.clear();
    SetRecord(16, 48, 0x1100, "1A0001");
    m_pPage->SendMessage(WM_COMMAND, 30013, 0);
    EXPECT_TRUE(s_messages.empty());
    SetRecord(96, 48, 0x1101);
    m_pPage->SendMessage(WM_COMMAND, 30013, 0);
    EXPECT_EQ((std::vector<std::string>{"页面文件 [股票分时] 不存在,请重新建立！"}), s_messages);
    pData->GetPageStyle().m_nStyleId = nOldStyle;
}

TEST_F(PageCommands, F10WithoutAnEntryOpensTheCompanyDataPage)
{
    CPublicData* pData = GetDisplaySettings();
    const long nOldStyle = pData->GetPageStyle().m_nStyleId;
    // The caption may depend on the page style, so the test fixes it at 0 and restores the old
    // value at the end.
    pData->GetPageStyle().m_nStyleId = 0;
    SetRecord(96, 48, 0x1101, "600001");
    // As with the box pages, the message about the missing file is what shows which page F10 went
    // for.
    m_pPage->ProcessKey(VK_F10, 1, 0);
    EXPECT_EQ((std::vector<std::string>{"页面文件 [资料] 不存在,请重新建立！"}), s_messages);
    // An index has no company-data caption.
    s_messages.clear();
    SetRecord(16, 48, 0x1100, "1A0001");
    m_pPage->ProcessKey(VK_F10, 1, 0);
    EXPECT_TRUE(s_messages.empty());
    pData->GetPageStyle().m_nStyleId = nOldStyle;
}

TEST_F(PageCommands, F1AndF2OpenTheDetailTables)
{
    SetRecord(96, 48, 0x1101, "600000");
    m_pPage->ProcessKey(VK_F1, 1, 0);
    ASSERT_EQ(1u, m_pPage->m_opened.size());
    EXPECT_EQ(26023, m_pPage->m_openedTypes.back());
    EXPECT_EQ(97, LastOpened().lValue);
    EXPECT_EQ(0x1101, LastOpened().key.wMarketType);
    m_pPage->ProcessKey(VK_F2, 1, 0);
    // The list is not cleared between the keys, so the count shows that each key opened exactly
    // one more page.
    ASSERT_EQ(2u, m_pPage->m_opened.size());
    EXPECT_EQ(26023, m_pPage->m_openedTypes.back());
    EXPECT_EQ(98, LastOpened().lValue);
    // Typed "01" and Enter act as F1; the view keeps its own record.
    SetDragDataText("01");
    m_pPage->ProcessKey(VK_RETURN, 1, 0);
    ASSERT_EQ(3u, m_pPage->m_opened.size());
    EXPECT_EQ(97, LastOpened().lValue);
    EXPECT_EQ(96, m_pPage->m_record.lValue);
}

TEST_F(PageCommands, FigureNotificationTogglesThePageFlag)
{
    CPublicData* pData = GetDisplaySettings();
    // The flag may stand either way when the test starts, so it is read first. The command runs
    // twice: once to see the flag turn over, once to bring it back, which leaves the shared
    // options as they were.
    const BOOL bBefore = (pData->GetDisplayOptions() & 0x80) != 0;
    EXPECT_EQ(1, m_pPage->OnPageCommand(28741, 128));
    EXPECT_EQ(!bBefore, (pData->GetDisplayOptions() & 0x80) != 0);
    EXPECT_EQ(1, m_pPage->OnPageCommand(28741, 128));
    EXPECT_EQ(bBefore, (pData->GetDisplayOptions() & 0x80) != 0);
    EXPECT_EQ(0, m_pPage->OnPageCommand(-1, 0));
}

TEST_F(PageCommands, PrintTitleNamesTheSecurityAndPage)
{
    SetRecord(96, 48, 0x1101, "600000");
    // The name is taken from the market table, so the expected titles follow the test data.
    StockEntry* pEntry = charttest::Stock(0x1101, "600000");
    ASSERT_NE(nullptr, pEntry);
    m_pPage->SetPageType(3);
    EXPECT_STREQ(" " + pEntry->GetName() + "-600000 分时走势 ", m_pPage->GetPrintTitle());
    m_pPage->SetPageType(15);
    EXPECT_STREQ(" " + pEntry->GetName() + "-600000 星空图 ", m_pPage->GetPrintTitle());
    // Page type 11 has no title of its own. The empty text leaves the space before it and the
    // space after it, hence the two blanks at the end.
    m_pPage->SetPageType(11);
    EXPECT_STREQ(" " + pEntry->GetName() + "-600000  ", m_pPage->GetPrintTitle());
}

} // namespace
