// The page frame's main commands that act on real page views: the report
// grid's automatic paging on a table page, a block report's current stock
// taken out of the report and the block, and the page's split, pane zoom
// and pane removal. Without the chart library's operations, or on a page
// they do not fit, the commands do nothing. The chat commands start the
// chat client of the program folder; 30055 hands the download component an
// item of this frame, 29933 without a quote link says the link is lost.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "chart/pageview/PageCommandLink.h"
#include "chart/pageview/PageRequestLink.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/pageview/ViewCutPage.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridDialogsRes.h"
#include "grid/KqGridTable.h"
#include "grid/reports/RankingMenuItem.h"
#include "grid/tablewnd/ReportMenus.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/MarketTables.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/ChatClientCommand.h"
#include "market/ChatClientDll.h"
#include "support/ModalScript.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "fw/CmdUI.h"
#include <string>

namespace {

class PageViewCommands : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterProgramMessages(); }
    void SetUp() override
    {
        m_saved = g_pageCommandHooks;
        InstallPageRequestHooks();
        InstallPageCommandHooks();
        m_app.m_pMainWnd = NULL;
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_app.m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
        m_pView = new CViewCutPage;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        m_pView->SendMessage(WM_INITIALUPDATE);
        m_pFrame->SetActiveView(m_pView, FALSE);
    }
    void TearDown() override
    {
        // The application's main window going would post WM_QUIT.
        m_app.m_pMainWnd = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        g_pageCommandHooks = m_saved;
    }
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }

    CWinApp m_app{"Torqu"};
    PageCommandHooks m_saved;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    CViewCutPage* m_pView = NULL;
};

TEST_F(PageViewCommands, TheTablePagesGridPagesAutomaticallyInTheCommandsMode)
{
    // A chart page has no grid: nothing happens.
    Command(30029);
    StockInfoRecord board;
    board.lValue = 130;
    board.key.wMarketType = 0x1101;
    ASSERT_NE(nullptr, m_pView->ShowTable(&board));
    CKqGridTable* pGrid = m_pView->GetTableBaseWnd()->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    const struct
    {
        UINT nID;
        int nMode;
    } cases[] = {{30028, 0}, {30029, 1}, {30031, 2}, {30032, 3}, {30027, -1}};
    for (const auto& c : cases)
    {
        Command(c.nID);
        EXPECT_EQ(c.nMode, pGrid->GetAutoPageMode()) << c.nID;
    }
    // 30030 is none of them.
    Command(30029);
    Command(30030);
    EXPECT_EQ(1, pGrid->GetAutoPageMode());
    Command(30027);

    // Without the chart library's operations the commands do nothing.
    g_pageCommandHooks = PageCommandHooks();
    Command(30031);
    EXPECT_EQ(-1, pGrid->GetAutoPageMode());
}

TEST_F(PageViewCommands, ABlockReportsCurrentStockLeavesTheReportAndTheBlock)
{
    MarketTable* pMarket = new MarketTable;
    pMarket->m_wMarketType = 0x1100;
    pMarket->m_nSubMarketCount = 1;
    pMarket->ResizeStocks(2);
    const char* codes[] = {"990001", "990002"};
    for (int i = 0; i < 2; i++)
    {
        StockEntry* pEntry = pMarket->GetStockAt(i);
        pEntry->m_key.wMarketType = 0x1101;
        memcpy(pEntry->m_key.szCode, codes[i], 6);
        pMarket->AddEntryToIndexes(pEntry, i);
    }
    ASSERT_EQ(1, AddMarketTable(pMarket));
    StockEntry* pFirst = pMarket->GetStockAt(0);
    StockEntry* pSecond = pMarket->GetStockAt(1);
    CPublicData* pData = GetDisplaySettings();
    CreateDirectoryA(GetSysPath(SYSPATH_BLOCK), NULL);
    const CString strFile = GetSysPath(SYSPATH_BLOCK) + "测试板块.blk";
    DeleteFileA(strFile);
    CPtrArray both;
    both.Add(pFirst);
    both.Add(pSecond);
    pData->UpdateBlockStocks("测试板块", &both, true);
    ASSERT_EQ(1, pData->ReadBlockFile(NULL, "测试板块", true, &pFirst->m_key, NULL, NULL));

    StockInfoRecord block;
    block.lValue = 130;
    block.lKindWord = 0x8300;
    block.key.wMarketType = 0x1101;
    block.SetName("测试板块");
    ASSERT_NE(nullptr, m_pView->ShowTable(&block));
    CKqGridTable* pGrid = m_pView->GetTableBaseWnd()->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    pGrid->ResetStockList();
    pGrid->AddStock(pFirst);
    pGrid->AddStock(pSecond);
    GridInitInfo rows;
    rows.dwFlags = GRIDINIT_ROWS;
    pGrid->InitGrid(&rows);
    ASSERT_EQ(2, pGrid->GetStockCount());
    pGrid->SetFocusCell(pGrid->GetFixedRowCount(), 0);
    ASSERT_EQ(pFirst, pGrid->GetCurStock());

    Command(30044);
    EXPECT_EQ(1, pGrid->GetStockCount());
    EXPECT_EQ(0, pData->ReadBlockFile(NULL, "测试板块", true, &pFirst->m_key, NULL, NULL)) << "out of the block";
    EXPECT_EQ(1, pData->ReadBlockFile(NULL, "测试板块", true, &pSecond->m_key, NULL, NULL));

    // A market report names no block: nothing is taken out.
    ReportDataParam param = pGrid->GetReportDataParam();
    param.dwFlags = 0x8100;
    pGrid->SetReportDataParam(param);
    EXPECT_EQ(-1, pGrid->RemoveStockFromReport(TRUE, pSecond));
    EXPECT_EQ(1, pGrid->GetStockCount());
    EXPECT_EQ(1, pData->ReadBlockFile(NULL, "测试板块", true, &pSecond->m_key, NULL, NULL));
    DeleteFileA(strFile);
    RemoveMarketTable(0x1100);
}

TEST_F(PageViewCommands, SplitZoomAndCloseActOnTheActivePane)
{
    Command(30002);
    ASSERT_TRUE(m_pView->HasSplitPanes());
    ST_SplitterWnd* pSplitter = m_pView->GetSplitter();
    ASSERT_NE(nullptr, pSplitter);
    EXPECT_EQ(1, pSplitter->GetRowCount());
    EXPECT_EQ(2, pSplitter->GetColumnCount()) << "30002 splits in columns";
    // A split page does not split again.
    Command(30003);
    EXPECT_EQ(pSplitter, m_pView->GetSplitter());
    EXPECT_EQ(1, pSplitter->GetRowCount());

    // The second pane takes the whole split area; the first gets nothing.
    CViewCutPage* pSecond = m_pView->GetSecondPane();
    ASSERT_NE(nullptr, pSecond);
    m_pFrame->SetActiveView(pSecond, FALSE);
    Command(30001);
    CRect rcSplitter;
    pSplitter->GetClientRect(&rcSplitter);
    int cxFirst = -1, cxSecond = -1, cxMin = 0;
    pSplitter->GetColumnInfo(0, cxFirst, cxMin);
    pSplitter->GetColumnInfo(1, cxSecond, cxMin);
    EXPECT_EQ(0, cxFirst);
    EXPECT_GT(cxSecond, rcSplitter.Width() / 2);

    // Closing the pane: the first pane takes the split view's place.
    CViewCutPage* pFirst = m_pView->GetFirstPane();
    HWND hSplitView = m_pView->m_hWnd;
    Command(29986);
    EXPECT_FALSE(::IsWindow(hSplitView));
    m_pView = NULL;
    EXPECT_EQ(m_pFrame->m_hWnd, ::GetParent(pFirst->m_hWnd));

    // The page view itself is no pane: nothing to close.
    m_pFrame->SetActiveView(pFirst, FALSE);
    Command(30001);
    Command(29986);
    EXPECT_TRUE(::IsWindow(pFirst->m_hWnd));
}

namespace {

DWORD WINAPI AnswerBox(void* pText)
{
    *(std::string*)pText = testsupport::AnswerOwnMessageBox();
    return 0;
}

// The folder's rerid.dll put aside for a damaged file while it lives.
struct DamagedChatClient
{
    std::string strFile = std::string(GetAppDir()) + "rerid.dll";
    bool bMoved = ::MoveFileA(strFile.c_str(), (strFile + ".kept").c_str()) != 0;
    DamagedChatClient() { testsupport::WriteWholeFile(strFile, "not a library"); }
    ~DamagedChatClient()
    {
        ::DeleteFileA(strFile.c_str());
        if (bMoved)
            ::MoveFileA((strFile + ".kept").c_str(), strFile.c_str());
    }
};

} // namespace

// 聊天精灵 (28503-28505) on a page: the chat client beside the program logs
// in (without an account: its registration window) and opens chat room 1;
// with [system] 聊天精灵=0 the commands do nothing and 28503 leaves its
// menu; a client that cannot load says so ("错误") and is forgotten.
TEST_F(PageViewCommands, TheChatCommandsStartTheChatClientBesideTheProgram)
{
    const std::string strFolder = testsupport::MakeTempFolder("chat");
    const std::string strRecord = strFolder + "record.txt";
    ::SetEnvironmentVariableA("TORQU_RERID_RECORD", strRecord.c_str());
    free((void*)m_app.m_pszProfileName);
    m_app.m_pszProfileName = _strdup((strFolder + "Torquelin.ini").c_str());

    Command(28504);
    EXPECT_TRUE(HasChatClient());
    EXPECT_EQ("VqRegisterDialog\r\nVqChannalRoom|1\r\n", testsupport::ReadWholeFile(strRecord));
    EXPECT_NE((HWND)NULL, testsupport::FindOwnVisibleWindow(NULL, "聊天精灵 - 聊天室1"));
    EXPECT_NE((HWND)NULL, testsupport::FindOwnVisibleWindow(NULL, "聊天精灵 - 注册"));

    // Switched off: no command, and no menu entry.
    m_app.WriteProfileInt("system", "聊天精灵", 0);
    Command(28505);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 28502, "更换当前资讯商");
    menu.AppendMenu(MF_STRING, 28503, "聊天精灵");
    menu.AppendMenu(MF_STRING, 28509, "资讯检索");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndexMax = (UINT)menu.GetMenuItemCount();
    state.m_nIndex = 1;
    state.m_nID = 28503;
    state.DoUpdate(m_pFrame, TRUE);
    EXPECT_EQ(2, menu.GetMenuItemCount());
    EXPECT_EQ(28509u, menu.GetMenuItemID(1));
    EXPECT_EQ(2u, state.m_nIndexMax);
    EXPECT_EQ(0u, state.m_nIndex) << "the walk's next item is the one that moved up";
    m_app.WriteProfileInt("system", "聊天精灵", 1);

    // Dropping the client closes its windows.
    ReleaseChatClient();
    EXPECT_EQ("VqRegisterDialog\r\nVqChannalRoom|1\r\nVqUnRegister\r\n", testsupport::ReadWholeFile(strRecord));
    EXPECT_EQ((HWND)NULL, testsupport::FindOwnVisibleWindow(NULL, "聊天精灵 - 聊天室1"));

    {
        DamagedChatClient damaged;
        std::string strText;
        HANDLE hThread = ::CreateThread(NULL, 0, AnswerBox, &strText, 0, NULL);
        Command(28503);
        EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the box answerer"));
        ::CloseHandle(hThread);
        EXPECT_EQ(CHAT_LOAD_FAILED_TEXT, strText);
        EXPECT_FALSE(HasChatClient());
    }
    ::SetEnvironmentVariableA("TORQU_RERID_RECORD", NULL);
    testsupport::RemoveFolderTree(strFolder);
}

} // namespace

namespace {

// 30055: the information site's download component (the stand-in beside
// the test) gets an item of flag word 0x800000 owned by the frame; 29933
// without a quote link tells the user that the link is lost.
TEST_F(PageViewCommands, TheSiteItemAndTheQuoteLinkOption)
{
    const std::string strFolder = testsupport::MakeTempFolder("siteitem");
    const std::string strRecord = strFolder + "download.txt";
    ::SetEnvironmentVariableA("TORQU_DOWNLOAD_RECORD", strRecord.c_str());
    Command(30055);
    const std::string strText = testsupport::ReadWholeFile(strRecord);
    const std::string strItem = "OperatorA|item|0x800000|owner\r\n";
    ASSERT_GE(strText.size(), strItem.size()) << strText;
    EXPECT_EQ(strItem, strText.substr(strText.size() - strItem.size()));
    ::SetEnvironmentVariableA("TORQU_DOWNLOAD_RECORD", NULL);
    testsupport::RemoveFolderTree(strFolder);

    std::string strBox;
    HANDLE hThread = ::CreateThread(NULL, 0, AnswerBox, &strBox, 0, NULL);
    Command(29933);
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the box answerer"));
    ::CloseHandle(hThread);
    EXPECT_EQ("与服务器的连接已断开", strBox);
}

} // namespace

namespace {

// 27220 显示字段: the ranking menu's items in the field chooser, modal over
// the frame; what it confirms is stored, the entries numbered from 27221.
TEST_F(PageViewCommands, TheRankingItemsCommandEditsTheRankingMenu)
{
    BuildColumnCatalogue();
    DeleteRankingMenuItems();
    RankingMenuItem item;
    memset(&item, 0, sizeof(item));
    item.columnId = 10057;
    strcpy(item.text1, "涨幅降序");
    strcpy(item.text2, "涨幅升序");
    ASSERT_TRUE(WriteRankingMenuItem(item));
    InstallReportStripMenus();
    std::string strFirst;
    HWND hOwner = NULL;
    {
        ModalScript script;
        script.Then("显示字段", [&](HWND hDialog) {
            strFirst = ModalScript::WindowText(::GetDlgItem(hDialog, IDC_DF_FIRST_TEXT));
            hOwner = ::GetWindow(hDialog, GW_OWNER);
            ::SetDlgItemTextA(hDialog, IDC_DF_FIRST_TEXT, "涨得最多");
            ::PostMessage(hDialog, WM_COMMAND, IDOK, 0);
        });
        Command(27220);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ("涨幅降序", strFirst);
    EXPECT_TRUE(hOwner == m_pFrame->m_hWnd || hOwner == m_pMain->m_hWnd);
    RankingMenuItem stored;
    ASSERT_TRUE(ReadRankingMenuItem("10057", stored));
    EXPECT_EQ(27221, stored.command1);
    EXPECT_STREQ("涨得最多", stored.text1);
    EXPECT_EQ(27222, stored.command2);
    DeleteRankingMenuItems();
}

} // namespace
