// The batch add dialog driven for real over a table page of the active page
// frame: the securities of the report's rows, the ticks and the enable
// state of "加入到板块", and the block chosen in the block manager (mode 2)
// that takes the ticked securities.
#include "BlocksTestSupport.h"
#include "features/blocks/BlockBatch.h"
#include "features/blocks/BlockCommands.h"
#include "features/blocks/BlockManagerDlg.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"

using namespace blockstest;

namespace {

// Fixture for the batch add dialog over a page frame whose active view is a cut page. A test first
// calls ShowReport and then Open, because the list is expected to hold the report's securities as
// soon as the dialog is up. The helpers after that work through m_hDlg and m_hList, which Open
// sets.
class BlockBatchTest : public ::testing::Test
{
protected:
    // The block 我的 already holds 600036, which the duplicate check relies on. It is also named in
    // UsrDefblock.def, so that the block manager can offer it for selection. The folder is renewed
    // before both files are written.
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        FreshBlockFolder();
        WriteDef("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n");
        WriteBlock("我的", BlockBytes({KeyBytes(0x1101, "600036")}));
        m_pView = new CViewCutPage;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_frames.m_pFrame,
                                    AFX_IDW_PANE_FIRST, NULL));
        // The view is created directly and not through a document template, so the initial update
        // that MFC would otherwise send is sent by hand.
        m_pView->SendMessage(WM_INITIALUPDATE);
        // FALSE makes the page the active view without calling its OnActivateView.
        m_frames.m_pFrame->SetActiveView(m_pView, FALSE);
    }
    // Pumped here because m_frames and the page window still exist: gtest destroys the fixture's
    // members only after TearDown.
    void TearDown() override { EXPECT_TRUE(PumpThrough()); }

    // The page shows a report of the securities.
    void ShowReport(const std::vector<StockEntry*>& stocks)
    {
        StockInfoRecord record;
        record.lValue = 130;
        record.lKindWord = 0x8100;
        record.key.wMarketType = 0x1101;
        // The table comes first, since the grid filled below is fetched from the page's table
        // window. An empty vector still leaves a shown report, which is another case than never
        // calling ShowReport.
        ASSERT_NE(nullptr, m_pView->ShowTable(&record));
        CKqGridTable* pGrid = m_pView->GetTableBaseWnd()->GetGridTable();
        ASSERT_NE(nullptr, pGrid);
        pGrid->ResetStockList();
        for (StockEntry* p : stocks)
            pGrid->AddStock(p);
        GridInitInfo rows;
        rows.dwFlags = GRIDINIT_ROWS;
        pGrid->InitGrid(&rows);
    }
    // Created modeless, so control returns to the test and it can press buttons and read the list
    // in turn. The dialog belongs to the test body, and m_hDlg and m_hList are valid only while
    // that object lives.
    void Open(CBlockBatch& dialog)
    {
        ASSERT_TRUE(dialog.Create(IDD_BLOCK_BATCH, NULL));
        dialog.ShowWindow(SW_SHOW);
        m_hDlg = dialog.m_hWnd;
        m_hList = ::GetDlgItem(m_hDlg, IDC_BB_LIST);
    }
    // Space on the item, as the keyboard would toggle it.
    void ToggleWithSpace(int nItem)
    {
        // The key acts on the item that has the focus, so the item is selected before the list
        // gets the key messages.
        SelectItem(m_hList, nItem);
        ::SetFocus(m_hList);
        ::SendMessage(m_hList, WM_KEYDOWN, VK_SPACE, 0);
        ::SendMessage(m_hList, WM_KEYUP, VK_SPACE, 0);
    }
    // The tick is read from the item's image: 0 is unticked, 1 is ticked.
    int ImageOf(int nItem) const
    {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        ::SendMessage(m_hList, LVM_GETITEMA, 0, (LPARAM)&item);
        return item.iImage;
    }

    FrameFixture m_frames;
    CViewCutPage* m_pView = NULL;
    HWND m_hDlg = NULL;
    HWND m_hList = NULL;
};

TEST_F(BlockBatchTest, AReportWithoutRowsGivesAnEmptyListAndNoAdd)
{
    ShowReport({});
    CBlockBatch dialog;
    Open(dialog);
    EXPECT_EQ("批量操作", ModalScript::WindowText(m_hDlg));
    EXPECT_TRUE(::IsWindowVisible(m_hList));
    EXPECT_EQ(0, (int)::SendMessage(m_hList, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));
    EXPECT_FALSE(Visible(m_hDlg, IDC_BB_REMOVE));
    // Ticking all of no rows ticks nothing, so the button must stay disabled: its state follows
    // the ticked rows, not the press.
    Press(m_hDlg, IDC_BB_CHECK_ALL);
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));
}

TEST_F(BlockBatchTest, TicksEnableTheAddButton)
{
    ShowReport({Stock(0x1101, "600000"), Stock(0x1101, "600001"), Stock(0x1201, "000002")});
    CBlockBatch dialog;
    Open(dialog);
    // The rows keep the order in which the report holds the securities, across both markets.
    ASSERT_EQ((std::vector<std::string>{"600000", "600001", "000002"}), ListTexts(m_hList));
    EXPECT_EQ("浦发银行", ItemText(m_hList, 0, 1));
    EXPECT_EQ("白云国际", ItemText(m_hList, 1, 1)) << "the name cut to 8 bytes";
    EXPECT_EQ("万科A", ItemText(m_hList, 2, 1));
    EXPECT_EQ(0, ImageOf(0));
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));

    ToggleWithSpace(1);
    EXPECT_EQ(1, ImageOf(1));
    EXPECT_TRUE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));
    // Taking away the only tick must disable the button again, so the state is worked out anew on
    // each toggle and not just switched on by the first.
    ToggleWithSpace(1);
    EXPECT_EQ(0, ImageOf(1));
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));

    // Gives the clearing button a tick to remove; otherwise image 0 below would prove nothing.
    ToggleWithSpace(2);
    EXPECT_TRUE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));
    Press(m_hDlg, IDC_BB_CHECK_NONE);
    EXPECT_EQ(0, ImageOf(2));
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));
    Press(m_hDlg, IDC_BB_CHECK_ALL);
    EXPECT_EQ(1, ImageOf(0));
    EXPECT_EQ(1, ImageOf(2));
    EXPECT_TRUE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));
}

TEST_F(BlockBatchTest, TheChosenBlockTakesTheTickedSecuritiesOnce)
{
    ShowReport({Stock(0x1101, "600000"), Stock(0x1101, "600036"), Stock(0x1201, "000002")});
    CBlockBatch dialog;
    Open(dialog);
    ToggleWithSpace(0);
    ToggleWithSpace(1);
    std::string strCaption;
    ModalScript script;
    // Runs while the press below is still waiting for the manager, so the step has to be queued
    // beforehand. OK is posted rather than sent, which lets this callback return before the
    // manager closes.
    script.Then("添加到板块...", [&strCaption](HWND hManager) {
        strCaption = ModalScript::WindowText(hManager);
        SelectText(::GetDlgItem(hManager, IDC_BM_BLOCKS), "我的");
        ::PostMessage(hManager, WM_COMMAND, IDOK, 0);
    });
    Press(m_hDlg, IDC_BB_ADD_TO_BLOCK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("添加到板块...", strCaption);
    // 600036 was there already; 000002 was not ticked; the manager added
    // nothing of its own.
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600036"), KeyBytes(0x1101, "600000")}),
              testsupport::ReadWholeFile(BlockPath("我的")));

    // The choice answered: 1 for a block, 0 for anything else.
    CString strBlock = "新块";
    // The answer message is sent straight to the dialog, without a manager. With 3 it returns 0
    // and creates no block file, although rows are ticked and a name is passed.
    EXPECT_EQ(0, (int)::SendMessage(m_hDlg, g_nMsgCompileData, 3, (LPARAM)&strBlock));
    EXPECT_FALSE(testsupport::PathExists(BlockPath("新块")));
    // The ticks survived the first add, so the new block takes both securities in row order. In 我的
    // the order was the reverse, because 600036 was there first and only 600000 was appended.
    EXPECT_EQ(1, (int)::SendMessage(m_hDlg, g_nMsgCompileData, 2, (LPARAM)&strBlock));
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600036")}),
              testsupport::ReadWholeFile(BlockPath("新块")));
}

TEST_F(BlockBatchTest, WithoutAReportTheListStaysEmpty)
{
    // ShowReport is not called, so the page has no table at all; the dialog must still open.
    CBlockBatch dialog;
    Open(dialog);
    EXPECT_EQ(0, (int)::SendMessage(m_hList, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BB_ADD_TO_BLOCK));
}

// The page frame's command 30039 runs the dialog over the page's report.
TEST_F(BlockBatchTest, ThePageCommandOpensTheDialog)
{
    ShowReport({Stock(0x1101, "600001")});
    InstallBlockCommands();
    std::vector<std::string> codes;
    ModalScript script;
    script.Then("批量操作", [&codes](HWND hBatch) {
        codes = ListTexts(::GetDlgItem(hBatch, IDC_BB_LIST));
        ::PostMessage(hBatch, WM_COMMAND, IDCANCEL, 0);
    });
    // The command returns only after the dialog has closed, so the script is queued first and the
    // codes are copied out while the list still exists.
    m_frames.m_pFrame->SendMessage(WM_COMMAND, 30039, 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(std::vector<std::string>{"600001"}, codes);
}

} // namespace
