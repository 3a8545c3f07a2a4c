// The name dialog, the category choice, the blocks of a security and the
// block arithmetic, driven for real.
#include "BlocksTestSupport.h"
#include "features/blocks/BlockCalDlg.h"
#include "features/blocks/BlockCommands.h"
#include "features/blocks/BlockIncludeDlg.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/BlockSubTypeSelect.h"
#include "features/blocks/DlgNewName.h"
#include "market/PimMain.h"
#include "pages/BlockDialogHooks.h"

using namespace blockstest;

namespace {

// Fixture for the block dialogs. The block folder is made fresh for each test, so the definition
// and block files a test sees are the ones it writes itself.
class BlockDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        FreshBlockFolder();
    }
    void TearDown() override { EXPECT_TRUE(PumpThrough()); }
};

// --- CDlgNewName ---------------------------------------------------------------

struct NameCase
{
    // The type the script chooses. Only the watch type needs a press, because the dialog opens on
    // the block type.
    int nType;
    const char* pszName;
    // Writes a block file 已有 before the dialog runs. It also tells the script to expect the
    // overwrite question, which has another caption than the refusals and is answered with No.
    bool bFileExists;
    // expected
    const char* pszMessage;   // first message box, or null
    // A refused name leaves the dialog open and the script then cancels it, so these rows end with
    // IDCANCEL; the accepted row ends with IDOK.
    int nResult;
    const char* pszEditAfter; // the edit after the refusal, or null
};

TEST_F(BlockDialogsTest, NameDialogChecksPrefixesAndExistingBlocks)
{
    // The same name 股票池 passes as a block but is refused as a watch list, where the dialog puts
    // the missing prefix in front: 股票池 becomes 自选股票池. The other refusals leave the typed text as
    // it was.
    const NameCase cases[] = {
        {NEWNAME_TYPE_BLOCK, "自选股", false, "非自选板块不能以\"自选\"两字开头,\n请重新输入!", IDCANCEL, "自选股"},
        {NEWNAME_TYPE_BLOCK, "股票池", false, NULL, IDOK, NULL},
        {NEWNAME_TYPE_WATCH, "股票池", false, "自选板块必须以\"自选\"两字开头,\n请重新输入!", IDCANCEL, "自选股票池"},
        {NEWNAME_TYPE_BLOCK, "已有", true, " \"已有\" 已经存在，请确认是否覆盖？", IDCANCEL, "已有"},
        {NEWNAME_TYPE_BLOCK, "a:b", false, "板块名称不能含有\\ / : * ? \" < > |等字符,\n请重新输入!", IDCANCEL, "a:b"},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ::DeleteFileA(BlockPath("已有").c_str());
        // The file of an earlier row has just been deleted, so the overwrite question can come
        // only from the row that asks for it.
        if (c.bFileExists)
            WriteBlock("已有", "");
        CDlgNewName dialog(NULL);
        std::vector<std::string> messages;
        std::string strEdit;
        DWORD dwSelection = 0;
        DWORD dwLength = 0;
        bool bStillOpen = false;
        // The steps are answered in the order they are queued: the dialog, then the message box if
        // one is expected, then the same dialog again. They must all be queued before DoModal,
        // which does not return until the dialog ends.
        ModalScript script;
        script.Then("新建板块", [&c](HWND hDlg) {
            if (c.nType == NEWNAME_TYPE_WATCH)
            {
                ::CheckRadioButton(hDlg, IDC_NN_WATCH, IDC_NN_BLOCK, IDC_NN_WATCH);
                // CheckRadioButton only moves the mark and notifies nobody, so the press follows
                // to let the dialog take the new type.
                Press(hDlg, IDC_NN_WATCH);
            }
            ::SetDlgItemTextA(hDlg, IDC_NN_NAME, c.pszName);
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        if (c.pszMessage != NULL)
        {
            script.Then(c.bFileExists ? "提示：" : "提示", [&](HWND hBox) {
                messages.push_back(ModalScript::MessageBoxText(hBox));
                ::PostMessage(hBox, WM_COMMAND, c.bFileExists ? IDNO : IDOK, 0);
            });
            script.Then("新建板块", [&](HWND hDlg) {
                bStillOpen = true;
                strEdit = Text(hDlg, IDC_NN_NAME);
                // With null pointers EM_GETSEL returns the selection packed in one value: the
                // start in the low word, the end in the high word.
                dwSelection = (DWORD)::SendDlgItemMessageA(hDlg, IDC_NN_NAME, EM_GETSEL, 0, 0);
                dwLength = (DWORD)::SendDlgItemMessageA(hDlg, IDC_NN_NAME, EM_LINELENGTH, 0, 0);
                ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
            });
        }
        EXPECT_EQ(c.nResult, dialog.DoModal());
        EXPECT_TRUE(script.Done());
        // An accepted name closes the dialog at the first OK. The name and type are read from the
        // object, which outlives its window.
        if (c.pszMessage == NULL)
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(c.pszName, std::string((LPCSTR)dialog.m_strName));
            EXPECT_EQ(c.nType, dialog.m_nType);
            continue;
        }
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(c.pszMessage, messages[0]);
        EXPECT_TRUE(bStillOpen);
        EXPECT_EQ(c.pszEditAfter, strEdit);
        if (c.nType == NEWNAME_TYPE_WATCH)
        {
            // Start 0 and end equal to the text length, so the next key typed replaces the whole
            // proposed name.
            EXPECT_EQ(MAKELONG(0, dwLength), (LONG)dwSelection); // all of it selected
        }
    }
}

TEST_F(BlockDialogsTest, NameDialogOpensOnBlockTypeWithItsDefaultName)
{
    CDlgNewName dialog(NULL);
    // Set before opening to show that the dialog puts its own default in the edit and does not
    // take over a name already in the member.
    dialog.m_strName = "replaced";
    std::string strEdit;
    bool bRadiosHidden = false;
    ModalScript script;
    script.Then("新建板块", [&](HWND hDlg) {
        strEdit = Text(hDlg, IDC_NN_NAME);
        bRadiosHidden = !Visible(hDlg, IDC_NN_WATCH) && !Visible(hDlg, IDC_NN_BLOCK);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("板块", strEdit);
    EXPECT_TRUE(bRadiosHidden);
}

// --- CBlockSubTypeSelect ------------------------------------------------------

TEST_F(BlockDialogsTest, CategoryChoiceListsAllThenBothDefinitionFiles)
{
    // 行业板块 stands in both files, and in the second one without entries. The expected rows
    // therefore show that categories are neither merged nor dropped when empty: block.def's two
    // come first, then the user file's two.
    WriteDef("block.def", "[行业板块]\r\n银行=\r\n[地区板块]\r\n上海=\r\n");
    WriteDef("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n[行业板块]\r\n");
    // Without a caption argument the dialog uses its default one, which the script step waits for.
    CBlockSubTypeSelect dialog(NULL, NULL);
    std::vector<std::string> rows;
    std::string strCaption;
    ModalScript script;
    script.Then("板块类型选择", [&](HWND hDlg) {
        strCaption = ModalScript::WindowText(hDlg);
        HWND hList = ::GetDlgItem(hDlg, IDC_ST_LIST);
        rows = ListTexts(hList);
        SelectText(hList, "地区板块");
        ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ((std::vector<std::string>{"全部板块股", "行业板块", "地区板块", "自定义板块", "行业板块"}), rows);
    EXPECT_EQ("地区板块", std::string((LPCSTR)dialog.m_strCategory));

    // Without definition files only the whole choice; Cancel chooses nothing.
    FreshBlockFolder();
    // The caption passed here replaces the default; the step below finds the dialog by it.
    CBlockSubTypeSelect other(NULL, "选择分类");
    script.Then("选择分类", [&](HWND hDlg) {
        rows = ListTexts(::GetDlgItem(hDlg, IDC_ST_LIST));
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, other.DoModal());
    EXPECT_EQ(std::vector<std::string>{"全部板块股"}, rows);
    EXPECT_TRUE(other.m_strCategory.IsEmpty());
}

// --- CBlockIncludeDlg -----------------------------------------------------------

TEST_F(BlockDialogsTest, BlocksOfASecurityListWatchListFirstWithCounts)
{
    FrameFixture frames;
    WriteBlock("自选板块", BlockBytes({KeyBytes(0x1101, "600000")}));
    // The count is of records, not of different securities: 600000 stands twice and gives 2, while
    // the unknown 999999 adds nothing.
    WriteBlock("X", BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "999999")}));
    WriteBlock("Y", BlockBytes({KeyBytes(0x1101, "600036")}));
    // Holds the security as well, yet the expected list leaves this block out.
    WriteBlock("条件选股", BlockBytes({KeyBytes(0x1101, "600000")}));
    // The constructor already creates and shows the window, with no separate Create call. The test
    // owns the object and deletes it at the end.
    CBlockIncludeDlg* pDialog = new CBlockIncludeDlg(Stock(0x1101, "600000"), frames.m_pFrame);
    ASSERT_TRUE(pDialog->m_hWnd != NULL);
    EXPECT_TRUE(pDialog->IsWindowVisible());
    EXPECT_EQ(1, pDialog->Refresh());
    HWND hList = pDialog->m_list.m_hWnd;
    EXPECT_EQ("浦发银行(600000)所属板块", ModalScript::WindowText(pDialog->m_hWnd));
    ASSERT_EQ((std::vector<std::string>{"自选板块", "X"}), ListTexts(hList));
    EXPECT_EQ("1", ItemText(hList, 0, 1));
    EXPECT_EQ("2", ItemText(hList, 1, 1));

    // Builds the list's activation notification by hand for row 1, which is X, in place of a
    // double click.
    NMITEMACTIVATE activate = {};
    activate.hdr.hwndFrom = hList;
    activate.hdr.idFrom = IDC_BI_LIST;
    activate.hdr.code = LVN_ITEMACTIVATE;
    activate.iItem = 1;
    ::SendMessage(pDialog->m_hWnd, WM_NOTIFY, IDC_BI_LIST, (LPARAM)&activate);
    // The frame must get exactly one such message with 4101, carrying the name of the activated
    // block.
    ASSERT_EQ(1, frames.m_pFrame->Count(g_nMsgCompileDragData, 4101));
    EXPECT_EQ("X", frames.m_pFrame->m_messages.back().strText);

    // Another security replaces the content; a long name is cut to 8 bytes.
    EXPECT_EQ(0, pDialog->SetStock(NULL));
    // SetStock returns 1 for a security and 0 for null. Refresh follows before the caption and
    // list are compared; no block file holds 600001, so the list ends up empty.
    EXPECT_EQ(1, pDialog->SetStock(Stock(0x1101, "600001")));
    pDialog->Refresh();
    EXPECT_EQ("白云国际(600001)所属板块", ModalScript::WindowText(pDialog->m_hWnd));
    EXPECT_TRUE(ListTexts(hList).empty());
    // Cancel only hides it.
    ::SendMessage(pDialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(::IsWindow(hList));
    EXPECT_FALSE(pDialog->IsWindowVisible());
    delete pDialog;
}

TEST_F(BlockDialogsTest, OwnersCommandShowsTheOneWindowForTheCurrentSecurity)
{
    FrameFixture frames;
    InstallBlockCommands();
    WriteBlock("自选板块", BlockBytes({KeyBytes(0x1101, "600000")}));
    // The current security is shared program state that this test overwrites through the returned
    // pointer, so a copy is kept and put back at the end.
    StockKey saved = *GetCurrentStockKey();
    *GetCurrentStockKey() = Key(0x1101, "600000");
    // The window is still up when the command returns, so it is not modal and needs no script.
    frames.m_pFrame->SendMessage(WM_COMMAND, ID_BLOCK_OWNERS, 0);
    CBlockIncludeDlg* pWindow = GetBlockIncludeWindow();
    ASSERT_TRUE(pWindow != NULL && pWindow->m_hWnd != NULL);
    EXPECT_TRUE(pWindow->IsWindowVisible());
    EXPECT_EQ("浦发银行(600000)所属板块", ModalScript::WindowText(pWindow->m_hWnd));
    EXPECT_EQ(std::vector<std::string>{"自选板块"}, ListTexts(pWindow->m_list.m_hWnd));

    // The same window serves the next security.
    ::SendMessage(pWindow->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    *GetCurrentStockKey() = Key(0x1101, "600036");
    // Cancel only hid the window, so the command must bring back the same object with the new
    // security's caption. 600036 is in no block, and the row of 600000 must be gone.
    frames.m_pFrame->SendMessage(WM_COMMAND, ID_BLOCK_OWNERS, 0);
    EXPECT_EQ(pWindow, GetBlockIncludeWindow());
    EXPECT_TRUE(pWindow->IsWindowVisible());
    EXPECT_EQ("招商银行(600036)所属板块", ModalScript::WindowText(pWindow->m_hWnd));
    EXPECT_TRUE(ListTexts(pWindow->m_list.m_hWnd).empty());
    *GetCurrentStockKey() = saved;
    // The hook is global, so it is cleared to keep it from outlasting this test.
    g_pfnRunBlockCommand = NULL;
}

// --- CBlockCalDlg -------------------------------------------------------------

std::vector<std::string> Codes(const CPtrArray& stocks)
{
    std::vector<std::string> codes;
    // The array holds untyped pointers to StockEntry objects; they are only read here, not freed.
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
        codes.push_back((LPCSTR)((StockEntry*)stocks[i])->GetCode());
    return codes;
}

// Adds three blocks for the arithmetic: A with 600000, 000001 and 600036, B with 600036 and
// 000002, and an empty C to save into. 600036 is the only security A and B share.
class BlockCalTest : public BlockDialogsTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because it renews the block folder; the files written after it
        // would otherwise be lost.
        BlockDialogsTest::SetUp();
        WriteDef("UsrDefblock.def", "[自定义板块]\r\nA=\r\nB=\r\nC=\r\n");
        WriteBlock("A", BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1201, "000001"),
                                    KeyBytes(0x1101, "600036")}));
        WriteBlock("B", BlockBytes({KeyBytes(0x1101, "600036"), KeyBytes(0x1201, "000002")}));
        WriteBlock("C", "");
    }
};

TEST_F(BlockCalTest, CombinesTwoBlocks)
{
    // Results keep the first block's order, followed by what the second adds. A and B united give
    // A's three and then 000002, since 600036 is already in. The name a opens A's file again, as
    // Windows file names ignore case, so the union shows no duplicates and the difference is
    // empty. A block without a file counts as empty.
    struct
    {
        const char* pszA;
        const char* pszB;
        int nOperation;
        std::vector<std::string> expected;
    } const cases[] = {
        {"A", "B", BLOCKCAL_UNION, {"600000", "000001", "600036", "000002"}},
        {"A", "B", BLOCKCAL_DIFFERENCE, {"600000", "000001"}},
        {"A", "B", BLOCKCAL_INTERSECTION, {"600036"}},
        {"A", "a", BLOCKCAL_UNION, {"600000", "000001", "600036"}},
        {"A", "a", BLOCKCAL_DIFFERENCE, {}},
        {"A", "a", BLOCKCAL_INTERSECTION, {"600000", "000001", "600036"}},
        {"A", "missing", BLOCKCAL_UNION, {"600000", "000001", "600036"}},
    };
    for (const auto& c : cases)
    {
        CPtrArray result;
        CBlockCalDlg::Combine(c.pszA, c.pszB, c.nOperation, result);
        EXPECT_EQ(c.expected, Codes(result)) << c.pszA << " " << c.pszB << " " << c.nOperation;
    }
    // A key of A that no table knows still makes B's security a member.
    WriteBlock("D", BlockBytes({KeyBytes(0x1201, "000002"), KeyBytes(0x1101, "999999")}));
    WriteBlock("E", BlockBytes({KeyBytes(0x1101, "999999"), KeyBytes(0x1201, "000002")}));
    CPtrArray result;
    // The unknown 999999 is in both blocks and comes first in E. It must neither enter the result
    // nor stop the search before 000002.
    CBlockCalDlg::Combine("E", "D", BLOCKCAL_INTERSECTION, result);
    EXPECT_EQ(std::vector<std::string>{"000002"}, Codes(result));
}

TEST_F(BlockCalTest, DialogComputesAndSavesTheResult)
{
    CBlockCalDlg dialog(NULL);
    std::string strLabel;
    std::vector<std::string> rows;
    std::vector<std::string> messages;
    ModalScript script;
    // This one step drives the whole dialog. Each press that opens a box or a block manager waits
    // inside this callback until a later step has answered it, so those steps are queued in the
    // order of the presses: the warning, the choices of A and B, then the save into C.
    script.Then("板块组合计算", [&](HWND hDlg) {
        EXPECT_FALSE(Enabled(hDlg, IDC_BC_COMPUTE));
        // The button is disabled, but Press reaches its handler all the same, and the handler must
        // refuse by itself with the one message expected below.
        Press(hDlg, IDC_BC_COMPUTE);
        Press(hDlg, IDC_BC_GROUP1);
        Press(hDlg, IDC_BC_GROUP2);
        EXPECT_EQ("A", Text(hDlg, IDC_BC_LABEL1));
        EXPECT_EQ("B", Text(hDlg, IDC_BC_LABEL2));
        EXPECT_TRUE(Enabled(hDlg, IDC_BC_COMPUTE));
        Press(hDlg, IDC_BC_COMPUTE);
        strLabel = Text(hDlg, IDC_BC_RESULT_LABEL);
        HWND hResult = ::GetDlgItem(hDlg, IDC_BC_RESULT);
        // The rows are copied while the dialog is open, because the list is gone once DoModal
        // returns.
        for (int i = 0; i < (int)::SendMessage(hResult, LVM_GETITEMCOUNT, 0, 0); i++)
            rows.push_back(ItemText(hResult, i, 0) + " " + ItemText(hResult, i, 1));
        EXPECT_TRUE(Enabled(hDlg, IDC_BC_ADD));
        Press(hDlg, IDC_BC_ADD);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    script.Then("提示：", [&](HWND hBox) {
        messages.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    for (const char* pszBlock : {"A", "B"})
    {
        // The name is captured by value: the step runs long after the loop variable has moved on.
        script.Then("选择板块...", [pszBlock](HWND hManager) {
            SelectText(::GetDlgItem(hManager, IDC_BM_BLOCKS), pszBlock);
            ::PostMessage(hManager, WM_COMMAND, IDOK, 0);
        });
    }
    script.Then("保存到板块...", [](HWND hManager) {
        SelectText(::GetDlgItem(hManager, IDC_BM_BLOCKS), "C");
        ::PostMessage(hManager, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(std::vector<std::string>{"请选择两个股票组合!"}, messages);
    EXPECT_EQ("计算结果:共    4 只股票", strLabel);
    EXPECT_EQ((std::vector<std::string>{"600000 浦发银行", "000001 平安银行", "600036 招商银行", "000002 万科A"}), rows);
    // C was empty, so its file must hold just the four results, in the order of the list.
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1201, "000001"), KeyBytes(0x1101, "600036"),
                          KeyBytes(0x1201, "000002")}),
              testsupport::ReadWholeFile(BlockPath("C")));
}

TEST_F(BlockCalTest, DeletingRowsUpdatesTheLabel)
{
    CBlockCalDlg dialog(NULL);
    ASSERT_TRUE(dialog.Create(IDD_BLOCK_CAL, NULL));
    HWND hDlg = dialog.m_hWnd;
    CString strA = "A", strB = "B";
    // The pending value tells the dialog which of its two groups the next answered block belongs
    // to. Pressing a group button would set the choice going through the manager; here the answer
    // is sent directly, so the value is set by hand before each message.
    dialog.m_nPending = BLOCKCAL_PENDING_GROUP1;
    ::SendMessage(hDlg, g_nMsgCompileData, 2, (LPARAM)&strA);
    dialog.m_nPending = BLOCKCAL_PENDING_GROUP2;
    ::SendMessage(hDlg, g_nMsgCompileData, 2, (LPARAM)&strB);
    // CB_SETCURSEL sends no change notification, so it is sent by hand. Index 1 of the box is the
    // difference.
    HWND hOperations = ::GetDlgItem(hDlg, IDC_BC_OPERATION);
    ::SendMessage(hOperations, CB_SETCURSEL, 1, 0);
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_BC_OPERATION, CBN_SELCHANGE), (LPARAM)hOperations);
    EXPECT_EQ(BLOCKCAL_DIFFERENCE, dialog.m_nOperation);
    Press(hDlg, IDC_BC_COMPUTE);
    HWND hResult = ::GetDlgItem(hDlg, IDC_BC_RESULT);
    // A without B leaves 600000 and 000001, as 600036 is in both.
    ASSERT_EQ(2, (int)::SendMessage(hResult, LVM_GETITEMCOUNT, 0, 0));
    // A selected row is deleted without a question; no script is waiting yet that could answer
    // one.
    SelectItem(hResult, 1);
    Press(hDlg, IDC_BC_DELETE);
    EXPECT_EQ("删除结果:还有    1 只股票", Text(hDlg, IDC_BC_RESULT_LABEL));
    ModalScript script;
    script.Then("提示", [](HWND hBox) { ::PostMessage(hBox, WM_COMMAND, IDYES, 0); });
    // Item -1 addresses every row, and a zero state under this mask clears the selection. With
    // nothing selected, the delete button asks first, and Yes removes all remaining rows.
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    ::SendMessage(hResult, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
    Press(hDlg, IDC_BC_DELETE);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("删除结果:还有    0 只股票", Text(hDlg, IDC_BC_RESULT_LABEL));
    // An empty result leaves nothing to delete or save, so both buttons go off.
    EXPECT_FALSE(Enabled(hDlg, IDC_BC_DELETE));
    EXPECT_FALSE(Enabled(hDlg, IDC_BC_ADD));
    // The dialog was opened with Create, so no modal loop ends its window; the test does it while
    // the object still exists.
    dialog.DestroyWindow();
}

} // namespace
