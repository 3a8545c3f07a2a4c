// The block manager driven for real: opening, a new block, adding a
// security, renaming and deleting with their files and definition entries,
// the refusals, the modes and the mended faults.
#include "BlocksTestSupport.h"
#include "features/blocks/BlockManagerDlg.h"
#include "datastore/DataPaths.h"

CONTROLS_TEST_APP()

using namespace blockstest;

namespace {

// A parent that records the blocks the manager reports and answers 1.
class ChoiceParent : public CWnd
{
public:
    std::vector<std::string> m_choices;

protected:
    // Needed because the manager reports a picked block by message to its parent and not through
    // the dialog result.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A program message that is not registered has the number 0, which is also WM_NULL;
        // without the first test such a message would be taken for a choice.
        if (message != 0 && message == g_nMsgCompileData && wParam == 2)
        {
            // lParam points to a string of the sender, so its text is copied while the message is
            // being handled.
            m_choices.push_back((LPCSTR) * (const CString*)lParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class BlockManagerTest : public ::testing::Test
{
protected:
    // Every test starts from the same definitions: two system categories in block.def, one user
    // category in UsrDefblock.def, and one user block with two shares. The watch list 自选板块 is left
    // out on purpose, as opening the manager has to create it.
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        FreshBlockFolder();
        WriteDef("block.def", "[行业板块]\r\n银行=\r\n地产=\r\n[地区板块]\r\n上海=\r\n");
        WriteDef("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n");
        WriteBlock("我的", BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600036")}));
        // Two column groups for the field group box. The NULL key in the call after this removes
        // the whole profile section, so no group stored by an earlier test is found.
        m_columnSets.Write("[常用]\r\n1=1\r\n[财务]\r\n1=2\r\n");
        ::WritePrivateProfileStringA("报表TAB对应的抬头", NULL, NULL, GetAppProfilePath());
    }
    void TearDown() override { EXPECT_TRUE(PumpThrough()); }

    // The manager created modeless and shown, driven by messages.
    void Open(CBlockManagerDlg& dialog)
    {
        // The dialogs are locals of the tests, so each test destroys its window before the object
        // goes out of scope.
        ASSERT_TRUE(dialog.Create(IDD_BLOCK_MANAGER, NULL));
        dialog.ShowWindow(SW_SHOW);
        m_hDlg = dialog.m_hWnd;
    }
    HWND List(int nId) const { return ::GetDlgItem(m_hDlg, nId); }
    // Edits the label of the block item and ends the edit with Enter.
    void EditLabel(int nItem, const std::string& strText)
    {
        // The list must have the focus before LVM_EDITLABEL, or no edit box is opened. If a
        // refusal is expected, its message box has to be scripted before calling this, because it
        // appears while Enter is handled.
        HWND hList = List(IDC_BM_BLOCKS);
        ::SetFocus(hList);
        HWND hEdit = (HWND)::SendMessage(hList, LVM_EDITLABELA, nItem, 0);
        // The message returns the edit box, or NULL when the label may not be edited.
        ASSERT_TRUE(hEdit != NULL);
        ::SetWindowTextA(hEdit, strText.c_str());
        ::SendMessage(hEdit, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_TRUE(PumpThrough());
    }
    // Queues one more answer. Steps run in the order they are added, and texts is kept by
    // reference, so it must outlive the script.
    static void Answer(ModalScript& script, const char* pszCaption, int nButton, std::vector<std::string>& texts)
    {
        script.Then(pszCaption, [&texts, nButton](HWND hBox) {
            texts.push_back(ModalScript::MessageBoxText(hBox));
            ::PostMessage(hBox, WM_COMMAND, nButton, 0);
        });
    }

    SettingFile m_columnSets{"TableColGroup.cfg"};
    HWND m_hDlg = NULL;
};

TEST_F(BlockManagerTest, MaintainsUserBlocksAndTellsTheFrame)
{
    FrameFixture frames;
    CBlockManagerDlg dialog(BLOCKMGR_MODE_USER, NULL);
    Open(dialog);
    EXPECT_EQ("自定义板块", ModalScript::WindowText(m_hDlg));
    EXPECT_TRUE(Visible(m_hDlg, IDC_BM_HINT));
    // SetUp wrote no such file, so the manager has made it, empty, on opening.
    ASSERT_TRUE(testsupport::PathExists(BlockPath("自选板块")));
    EXPECT_EQ("", testsupport::ReadWholeFile(BlockPath("自选板块")));
    EXPECT_EQ((std::vector<std::string>{"自定义板块", "行业板块", "地区板块"}), ListTexts(List(IDC_BM_CATEGORIES)));
    // The watch list stands first although UsrDefblock.def does not name it.
    EXPECT_EQ((std::vector<std::string>{"自选板块", "我的"}), ListTexts(List(IDC_BM_BLOCKS)));
    HWND hGroups = List(IDC_BM_FIELD_GROUP);
    // One more than the two groups in the file: the entry at 0 comes before them, and it is
    // selected while a block has no group stored.
    EXPECT_EQ(3, (int)::SendMessage(hGroups, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, (int)::SendMessage(hGroups, CB_GETCURSEL, 0, 0));

    // A new block: its key in the user file, an empty file, the frame told.
    ModalScript script;
    script.Then("新建板块", [](HWND hName) {
        ::SetDlgItemTextA(hName, IDC_NN_NAME, "股票池");
        ::PostMessage(hName, WM_COMMAND, IDOK, 0);
    });
    Press(m_hDlg, IDC_BM_NEW_BLOCK);
    EXPECT_TRUE(script.Done());
    char szValue[16] = "x";
    std::string strUserFile = std::string((LPCSTR)GetBlockFolder()) + "UsrDefblock.def";
    // Length 0 proves that the key exists with an empty value. A missing key would return the
    // default "x" and length 1.
    EXPECT_EQ(0u, ::GetPrivateProfileStringA("自定义板块", "股票池", "x", szValue, sizeof(szValue), strUserFile.c_str()));
    EXPECT_NE(std::string::npos, ReadDef("UsrDefblock.def").find("股票池="));
    ASSERT_TRUE(testsupport::PathExists(BlockPath("股票池")));
    EXPECT_EQ("", testsupport::ReadWholeFile(BlockPath("股票池")));
    // The frame is told once for each change of the block list; the count is followed through the
    // test.
    EXPECT_EQ(1, frames.m_pFrame->Count(g_nMsgDownloadKq, 2));
    EXPECT_EQ((std::vector<std::string>{"自选板块", "我的", "股票池"}), ListTexts(List(IDC_BM_BLOCKS)));
    EXPECT_EQ("股票池 股票数:   0只", Text(m_hDlg, IDC_BM_TITLE));

    // 增加代码: the selection dialog's choice goes into the file.
    script.Then("选择股票", [](HWND hSelect) {
        SelectText(::GetDlgItem(hSelect, IDC_SS_CATEGORIES), "上证A股");
        SelectText(::GetDlgItem(hSelect, IDC_SS_STOCKS), "浦发银行");
        ::PostMessage(hSelect, WM_COMMAND, IDOK, 0);
    });
    Press(m_hDlg, IDC_BM_ADD_STOCKS);
    EXPECT_TRUE(script.Done());
    // The stock is stored as its key; the list shows the name found for it.
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600000")}), testsupport::ReadWholeFile(BlockPath("股票池")));
    EXPECT_EQ(std::vector<std::string>{"浦发银行"}, ListTexts(List(IDC_BM_STOCKS)));
    EXPECT_EQ("股票池 股票数:   1只", Text(m_hDlg, IDC_BM_TITLE));

    // Sixteen Chinese characters are 32 bytes: accepted; one more is not.
    const std::string str32 = "一二三四五六七八九十甲乙丙丁戊己";
    // Holds as long as the source is compiled with a two-byte Chinese code page. In UTF-8 the
    // string would have 48 bytes and the limit tested below would be missed.
    ASSERT_EQ(32u, str32.size());
    EditLabel(2, str32);
    EXPECT_EQ(str32, ItemText(List(IDC_BM_BLOCKS), 2, 0));
    // A rename moves the file with its content and swaps the key in the definition file; the old
    // name is left in neither place.
    EXPECT_FALSE(testsupport::PathExists(BlockPath("股票池")));
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600000")}), testsupport::ReadWholeFile(BlockPath(str32)));
    EXPECT_EQ(std::string::npos, ReadDef("UsrDefblock.def").find("股票池"));
    EXPECT_NE(std::string::npos, ReadDef("UsrDefblock.def").find(str32 + "="));
    // One for the new block, one for the rename. Adding a stock in between did not count.
    EXPECT_EQ(2, frames.m_pFrame->Count(g_nMsgDownloadKq, 2));

    std::vector<std::string> messages;
    Answer(script, "提示", IDOK, messages);
    // 33 bytes, one over the limit. The label, the file and the entry all stay as they were.
    EditLabel(2, str32 + "A");
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(" 板块名称长度超过最大数: 32 个字符,输入将被自动取消! ", messages[0]);
    EXPECT_EQ(str32, ItemText(List(IDC_BM_BLOCKS), 2, 0));
    EXPECT_TRUE(testsupport::PathExists(BlockPath(str32)));

    // The watch list can be neither renamed nor deleted.
    messages.clear();
    SelectText(List(IDC_BM_BLOCKS), "自选板块");
    Answer(script, "提示", IDOK, messages);
    Press(m_hDlg, IDC_BM_RENAME);
    // Deleting asks first and refuses afterwards, so two answers are queued. The captions 提示 and
    // 提示： differ by the colon and belong to different boxes.
    Answer(script, "提示：", IDYES, messages);
    Answer(script, "警告：", IDOK, messages);
    Press(m_hDlg, IDC_BM_DELETE);
    EXPECT_TRUE(script.Done());
    // Answering Yes does not help: the watch list is refused after the confirmation.
    EXPECT_EQ((std::vector<std::string>{"对不起,自选板块不能进行改名!", "请确认是否删除？", "对不起,自选板块不能删除!"}),
              messages);
    EXPECT_TRUE(testsupport::PathExists(BlockPath("自选板块")));
    EXPECT_EQ("自选板块", ItemText(List(IDC_BM_BLOCKS), 0, 0));

    // Deleting a block removes its file and its key.
    SelectText(List(IDC_BM_BLOCKS), str32);
    Answer(script, "提示：", IDYES, messages);
    Press(m_hDlg, IDC_BM_DELETE);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(testsupport::PathExists(BlockPath(str32)));
    EXPECT_EQ(std::string::npos, ReadDef("UsrDefblock.def").find(str32));
    EXPECT_EQ((std::vector<std::string>{"自选板块", "我的"}), ListTexts(List(IDC_BM_BLOCKS)));
    // New block, rename and delete make three; the refused actions in between told the frame
    // nothing.
    EXPECT_EQ(3, frames.m_pFrame->Count(g_nMsgDownloadKq, 2));
    dialog.DestroyWindow();
}

TEST_F(BlockManagerTest, NamesThatCannotBeFileNamesAreRefusedInTheLabelEdit)
{
    CBlockManagerDlg dialog(BLOCKMGR_MODE_USER, NULL);
    Open(dialog);
    std::vector<std::string> messages;
    ModalScript script;
    Answer(script, "提示", IDOK, messages);
    // Item 1 is 我的; the watch list is item 0.
    EditLabel(1, "a/b");
    ASSERT_EQ(1u, messages.size());
    // Just a part of the text is compared, the request to enter the name again.
    EXPECT_NE(std::string::npos, messages[0].find("请重新输入"));
    EXPECT_EQ("我的", ItemText(List(IDC_BM_BLOCKS), 1, 0));
    EXPECT_TRUE(testsupport::PathExists(BlockPath("我的")));
    dialog.DestroyWindow();
}

TEST_F(BlockManagerTest, ViewModeListsSystemBlocksSortedWithoutEditing)
{
    CBlockManagerDlg dialog(BLOCKMGR_MODE_VIEW_SYSTEM, NULL);
    Open(dialog);
    EXPECT_EQ("查看系统板块", ModalScript::WindowText(m_hDlg));
    EXPECT_FALSE(Visible(m_hDlg, IDC_BM_HINT));
    EXPECT_EQ((std::vector<std::string>{"自定义板块", "行业板块", "地区板块"}), ListTexts(List(IDC_BM_CATEGORIES)));
    // In this mode the watch list is not shown among the user blocks.
    EXPECT_EQ(std::vector<std::string>{"我的"}, ListTexts(List(IDC_BM_BLOCKS)));
    SelectText(List(IDC_BM_CATEGORIES), "行业板块");
    // block.def has 银行 before 地产, so this order comes from sorting and not from the file.
    EXPECT_EQ((std::vector<std::string>{"地产", "银行"}), ListTexts(List(IDC_BM_BLOCKS)));
    // Without LVS_EDITLABELS the list control opens no edit box, so no label can be changed in
    // place.
    for (int nId : {IDC_BM_CATEGORIES, IDC_BM_BLOCKS, IDC_BM_STOCKS})
        EXPECT_EQ(0, ::GetWindowLongA(List(nId), GWL_STYLE) & LVS_EDITLABELS) << nId;
    // Outside 自定义板块 no block can be made or deleted.
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BM_NEW_BLOCK));
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BM_DELETE));
    EXPECT_TRUE(Enabled(m_hDlg, IDC_BM_RENAME));
    dialog.DestroyWindow();
}

TEST_F(BlockManagerTest, ChooserLayoutShowsOnlyBlocksAndReportsTheChoice)
{
    ChoiceParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPED, CRect(0, 0, 50, 50), NULL, 0));
    {
        // The scope ends this modeless dialog before the modal ones below are made with the same
        // parent.
        CBlockManagerDlg dialog(BLOCKMGR_MODE_PICK, &parent);
        Open(dialog);
        EXPECT_EQ("选股至板块", ModalScript::WindowText(m_hDlg));
        for (int nId : {IDC_BM_STOCKS, IDC_BM_ADD_STOCKS, IDC_BM_DELETE_STOCKS})
            EXPECT_FALSE(Visible(m_hDlg, nId)) << nId;
        RECT rcBlocks, rcStocks;
        ::GetWindowRect(List(IDC_BM_BLOCKS), &rcBlocks);
        ::GetWindowRect(List(IDC_BM_STOCKS), &rcStocks);
        // With the stock list hidden, the block list is stretched down to its lower edge.
        EXPECT_EQ(rcStocks.bottom, rcBlocks.bottom);
        SelectText(List(IDC_BM_BLOCKS), "我的");
        EXPECT_EQ("我的 股票名称:   2", Text(m_hDlg, IDC_BM_TITLE));
        dialog.DestroyWindow();
    }

    // OK with a block reports it; OK without one closes silently.
    for (bool bWithBlock : {true, false})
    {
        CBlockManagerDlg dialog(BLOCKMGR_MODE_PICK, &parent);
        ModalScript script;
        script.Then("选股至板块", [bWithBlock](HWND hDlg) {
            HWND hBlocks = ::GetDlgItem(hDlg, IDC_BM_BLOCKS);
            if (bWithBlock)
                SelectText(hBlocks, "我的");
            else
            {
                // The state is zero under the mask LVIS_SELECTED, and index -1 addresses all
                // items, so this clears any selection the dialog has made on opening.
                LVITEMA item = {};
                item.stateMask = LVIS_SELECTED;
                ::SendMessage(hBlocks, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
            }
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        // OK closes the dialog in both rounds; the difference shows in what the parent was told.
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_TRUE(script.Done());
    }
    // One entry: the round without a block added none, and neither did selecting 我的 in the
    // modeless dialog above.
    EXPECT_EQ(std::vector<std::string>{"我的"}, parent.m_choices);
    parent.DestroyWindow();
}

TEST_F(BlockManagerTest, ASelectionHoldingTheWatchListDeletesNothing)
{
    // The watch list gets content of its own here, so it is not the empty file made on opening.
    WriteBlock("自选板块", BlockBytes({KeyBytes(0x1101, "600001")}));
    CBlockManagerDlg dialog(BLOCKMGR_MODE_USER, NULL);
    Open(dialog);
    HWND hBlocks = List(IDC_BM_BLOCKS);
    // Two selected blocks, as a list without single selection holds them.
    ::SetWindowLongA(hBlocks, GWL_STYLE, ::GetWindowLongA(hBlocks, GWL_STYLE) & ~LVS_SINGLESEL);
    LVITEMA item = {};
    item.stateMask = item.state = LVIS_SELECTED;
    ::SendMessage(hBlocks, LVM_SETITEMSTATE, 0, (LPARAM)&item);
    ::SendMessage(hBlocks, LVM_SETITEMSTATE, 1, (LPARAM)&item);
    // Proves that the list took both selections; with one the test would check a plain single
    // delete.
    ASSERT_EQ(2, (int)::SendMessage(hBlocks, LVM_GETSELECTEDCOUNT, 0, 0));
    std::vector<std::string> messages;
    ModalScript script;
    Answer(script, "提示：", IDYES, messages);
    Answer(script, "警告：", IDOK, messages);
    Press(m_hDlg, IDC_BM_DELETE);
    EXPECT_TRUE(script.Done());
    // One question and one refusal for the whole selection. 我的 could be deleted alone, but is kept
    // because the watch list is selected with it.
    EXPECT_EQ((std::vector<std::string>{"请确认是否删除？", "对不起,自选板块不能删除!"}), messages);
    EXPECT_TRUE(testsupport::PathExists(BlockPath("自选板块")));
    EXPECT_TRUE(testsupport::PathExists(BlockPath("我的")));
    EXPECT_NE(std::string::npos, ReadDef("UsrDefblock.def").find("我的="));
    EXPECT_EQ((std::vector<std::string>{"自选板块", "我的"}), ListTexts(hBlocks));
    dialog.DestroyWindow();
}

TEST_F(BlockManagerTest, ARenameOntoAnUnlistedBlockFileKeepsBothFiles)
{
    // This file has no entry in UsrDefblock.def, so the list does not show it and comparing names
    // with the list would not find the clash.
    WriteBlock("隐藏", BlockBytes({KeyBytes(0x1201, "000001")}));
    CBlockManagerDlg dialog(BLOCKMGR_MODE_USER, NULL);
    Open(dialog);
    std::vector<std::string> messages;
    ModalScript script;
    Answer(script, "提示", IDOK, messages);
    EditLabel(1, "隐藏");
    EXPECT_EQ(1u, messages.size());
    EXPECT_EQ("我的", ItemText(List(IDC_BM_BLOCKS), 1, 0));
    // Both contents are compared, since a rename that replaced the target would still leave a file
    // under that name.
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600036")}),
              testsupport::ReadWholeFile(BlockPath("我的")));
    EXPECT_EQ(BlockBytes({KeyBytes(0x1201, "000001")}), testsupport::ReadWholeFile(BlockPath("隐藏")));
    EXPECT_NE(std::string::npos, ReadDef("UsrDefblock.def").find("我的="));

    // A missing file is refused the same way.
    ::DeleteFileA(BlockPath("我的").c_str());
    Answer(script, "提示", IDOK, messages);
    EditLabel(1, "新名");
    // messages was not cleared, so 2 means one more box than before.
    EXPECT_EQ(2u, messages.size());
    EXPECT_EQ("我的", ItemText(List(IDC_BM_BLOCKS), 1, 0));
    // The definition must not gain a name for which no file could be moved.
    EXPECT_EQ(std::string::npos, ReadDef("UsrDefblock.def").find("新名"));
    dialog.DestroyWindow();
}

TEST_F(BlockManagerTest, DeletingASecurityKeepsUnknownKeys)
{
    // 999999 is a key no security is known for. It stands between the two others, so the order in
    // the file is checked as well.
    WriteBlock("我的", BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "999999"),
                                   KeyBytes(0x1101, "600036")}));
    CBlockManagerDlg dialog(BLOCKMGR_MODE_USER, NULL);
    Open(dialog);
    SelectText(List(IDC_BM_BLOCKS), "我的");
    EXPECT_EQ((std::vector<std::string>{"浦发银行", "招商银行"}), ListTexts(List(IDC_BM_STOCKS)));
    SelectText(List(IDC_BM_STOCKS), "浦发银行");
    Press(m_hDlg, IDC_BM_DELETE_STOCKS);
    EXPECT_EQ(std::vector<std::string>{"招商银行"}, ListTexts(List(IDC_BM_STOCKS)));
    // A file rebuilt from the visible list would lose the unknown key; just the selected one may
    // be taken out.
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "999999"), KeyBytes(0x1101, "600036")}),
              testsupport::ReadWholeFile(BlockPath("我的")));
    // The title counts the listed securities: one, though the file still holds two keys.
    EXPECT_EQ("我的 股票数:   1只", Text(m_hDlg, IDC_BM_TITLE));
    dialog.DestroyWindow();
}

TEST_F(BlockManagerTest, FieldGroupIsStoredPerBlock)
{
    CBlockManagerDlg dialog(BLOCKMGR_MODE_USER, NULL);
    Open(dialog);
    SelectText(List(IDC_BM_BLOCKS), "我的");
    HWND hGroups = List(IDC_BM_FIELD_GROUP);
    ::SendMessage(hGroups, CB_SETCURSEL, 2, 0);
    ::SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(IDC_BM_FIELD_GROUP, CBN_SELCHANGE), (LPARAM)hGroups);
    // CB_SETCURSEL sends no notification of its own, which is why the CBN_SELCHANGE above is sent
    // by hand; without it nothing would be stored.
    char sz[32] = "";
    ::GetPrivateProfileStringA("报表TAB对应的抬头", "我的", "", sz, sizeof(sz), GetAppProfilePath());
    // The group is stored by its name under the name of the block. Index 2 is 财务, the second group
    // of the file.
    EXPECT_STREQ("财务", sz);
    // Coming back to the block selects its group again.
    SelectText(List(IDC_BM_BLOCKS), "自选板块");
    ::SendMessage(hGroups, CB_SETCURSEL, 0, 0);
    // The box was set to 0 without a notification, so the stored value is untouched and the 2 must
    // come from reading it again.
    SelectText(List(IDC_BM_BLOCKS), "我的");
    EXPECT_EQ(2, (int)::SendMessage(hGroups, CB_GETCURSEL, 0, 0));
    dialog.DestroyWindow();
}

} // namespace
