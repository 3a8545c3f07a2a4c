// The block dialogs in the running program: the menu commands "设置自选(&B)..."
// and "选择股票..." open the block manager and the stock selection dialog
// of the program logged in at the test quote server. Pictures of both are
// written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/ProcessWindows.h"
#include "support/WindowCapture.h"
#include "support/PngWriter.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <functional>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_BLOCK_SETTINGS = 30023;
const UINT ID_SELECT_STOCK = 29878;
const int STOCK_LIST_ID = 1037;
const int TAB_ID = 1100;             // the selection dialog's tabs
const int BLOCK_LIST_ID = 1038;      // the manager's blocks

int ItemCount(HWND hList)
{
    return (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
}

} // namespace

TEST(BlocksRun, TheMenuOpensTheBlockManagerAndTheStockSelection)
{
    std::string strFolder = MakeClientFolder("blocks-run");
    CreateDirectoryA((strFolder + "Block").c_str(), NULL);
    testsupport::WriteWholeFile(strFolder + "Block\\UsrDefblock.def", "[自定义板块]\r\n股票池=\r\n");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_GE(server.Wait("login-ok", 1), 1);

    // 设置自选: the manager lists the user blocks and makes the watch list.
    PostMessageA(hMain, WM_COMMAND, ID_BLOCK_SETTINGS, 0);
    HWND hManager = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hManager = testsupport::ShownWindowCaptioned(program.Id(), "自定义板块")) != NULL; },
                                     "the block manager"));
    HWND hBlocks = GetDlgItem(hManager, BLOCK_LIST_ID);
    ASSERT_NE((HWND)NULL, hBlocks);
    EXPECT_EQ(2, ItemCount(hBlocks));
    EXPECT_TRUE(testsupport::PathExists(strFolder + "Block\\自选板块.blk"));
    testsupport::SaveWindowPicture(hManager, strFolder + "block-manager.png");
    PostMessageA(hManager, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::ShownWindowCaptioned(program.Id(), "自定义板块") == NULL; },
                                     "the block manager to close"));

    // 选择股票: the dialog with its three tabs, opened on the market
    // categories the program's tables hold.
    PostMessageA(hMain, WM_COMMAND, ID_SELECT_STOCK, 0);
    HWND hSelect = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hSelect = testsupport::ShownWindowCaptioned(program.Id(), "选择股票")) != NULL; },
                                     "the stock selection dialog"));
    HWND hTabs = GetDlgItem(hSelect, TAB_ID);
    EXPECT_EQ(3, (int)SendMessageA(hTabs, TCM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ(0, (int)SendMessageA(hTabs, TCM_GETCURSEL, 0, 0));
    EXPECT_NE((HWND)NULL, GetDlgItem(hSelect, STOCK_LIST_ID));
    testsupport::SaveWindowPicture(hSelect, strFolder + "select-stock.png");
    PostMessageA(hSelect, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::ShownWindowCaptioned(program.Id(), "选择股票") == NULL; },
                                     "the stock selection dialog to close"));

    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
