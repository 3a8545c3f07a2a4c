// The block wizard driven for real: the block chosen on page 1, the chosen
// list of page 2 filled from it and edited, Back and Next, the refusals,
// a new block, the market lists and the filter, Finish with its files; and
// the block manager's button that opens it.
#include "BlocksTestSupport.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/DlgNewName.h"
#include "features/blocks/QAJBlockWIZDlg.h"
#include <algorithm>

using namespace blockstest;

namespace {

// The texts come back in display order, so comparing the whole vector checks the order of the
// entries as well as their presence. LB_GETTEXT takes no buffer size, so each item has to fit in
// the 260 bytes with its terminator.
std::vector<std::string> ListBoxTexts(HWND hList)
{
    std::vector<std::string> texts;
    const int nCount = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char sz[260] = "";
        ::SendMessage(hList, LB_GETTEXT, i, (LPARAM)sz);
        texts.push_back(sz);
    }
    return texts;
}

// The start index -1 makes the search cover the list from its top. LB_FINDSTRINGEXACT compares the
// whole item and ignores case; without a match it gives LB_ERR, which is the -1 the tests compare
// with.
int ListBoxIndex(HWND hList, const std::string& strText)
{
    return (int)::SendMessage(hList, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)strText.c_str());
}

// Picks the item by its data rather than its text. CB_SETCURSEL sends no CBN_SELCHANGE by itself,
// so the notification is sent to the parent by hand, and nCommandId has to be the combo's own id.
// When no item carries the data, the failure is recorded and the selection stays as it was.
void SelectComboData(HWND hCombo, int nCommandId, DWORD_PTR dwData)
{
    const int nCount = (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        if ((DWORD_PTR)::SendMessage(hCombo, CB_GETITEMDATA, i, 0) == dwData)
        {
            ::SendMessage(hCombo, CB_SETCURSEL, i, 0);
            ::SendMessage(::GetParent(hCombo), WM_COMMAND, MAKEWPARAM(nCommandId, CBN_SELCHANGE), (LPARAM)hCombo);
            return;
        }
    }
    ADD_FAILURE() << "no item with data " << dwData;
}

std::vector<std::string> ComboTexts(HWND hCombo)
{
    std::vector<std::string> texts;
    const int nCount = (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char sz[260] = "";
        ::SendMessage(hCombo, CB_GETLBTEXT, i, (LPARAM)sz);
        texts.push_back(sz);
    }
    return texts;
}

class BlockWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        // As the stock-list files do when they load: the sub-markets numbered.
        AssignSubMarketCommandIds(0x1100);
        AssignSubMarketCommandIds(0x2000);
        // Emptying the folder has to come before the writes below. It gives each test the same two
        // definition files and three blocks, whatever an earlier test saved.
        FreshBlockFolder();
        WriteDef("block.def", "[行业板块]\r\n银行=\r\n地产=\r\n");
        WriteDef("UsrDefblock.def", "[自定义板块]\r\n我的=\r\n");
        // This block gets a file but no entry in either definition file, unlike the two blocks
        // after it.
        WriteBlock("自选板块", BlockBytes({KeyBytes(0x1201, "000001")}));
        WriteBlock("我的", BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600036")}));
        WriteBlock("银行", BlockBytes({KeyBytes(0x1201, "000001")}));
    }
    // Runs after the locals of the test body are gone, so the wizard and the frame fixture have
    // already been destroyed when the messages are pumped here.
    void TearDown() override { EXPECT_TRUE(PumpThrough()); }

    // The wizard created modeless for the category and block, and shown.
    void Open(QAJBlockWIZDlg& dialog, const char* pszCategory, const char* pszBlock)
    {
        // Category and block are set before Create, because the tests expect page 1 to show them
        // as soon as Open returns.
        dialog.m_strCategory = pszCategory;
        dialog.m_strBlockName = pszBlock;
        // ASSERT_TRUE needs a function returning void, and on failure it leaves Open alone: the
        // three handles below then keep their earlier values.
        ASSERT_TRUE(dialog.Create(IDD_BLOCK_WIZARD, NULL));
        dialog.ShowWindow(SW_SHOW);
        m_hDlg = dialog.m_hWnd;
        m_hPage1 = dialog.m_pageBlock.m_hWnd;
        m_hPage2 = dialog.m_pageStocks.m_hWnd;
    }
    HWND Chosen() const { return ::GetDlgItem(m_hPage2, IDC_BW_CHOSEN); }
    HWND Found() const { return ::GetDlgItem(m_hPage2, IDC_BW_FOUND); }
    // Selects the found item and presses "添加(&A) ->".
    void AddFound(const std::string& strText)
    {
        // The text is the whole item, code and name, as in "600036 招商银行". An item the market or
        // the filter has left out gives -1 and stops the helper before anything is pressed.
        const int n = ListBoxIndex(Found(), strText);
        ASSERT_GE(n, 0) << strText;
        ::SendMessage(Found(), LB_SETCURSEL, n, 0);
        Press(m_hPage2, IDC_BW_ADD);
    }
    // Types the filter as a user would: the edit reports each change.
    void TypeFilter(const char* pszText)
    {
        ::SetDlgItemTextA(m_hPage2, IDC_BW_FILTER, pszText);
    }
    // Presses Next while a message box is expected; its text.
    std::string NextRefused()
    {
        std::string strText;
        // The script has to be set up before Next is pressed: Press sends its message and does not
        // return until the box has been closed. The text is therefore filled in by the time Press
        // comes back. IDOK is posted, not sent, so the handler can finish before the box goes
        // away.
        ModalScript script;
        script.Then("提示", [&strText](HWND hBox) {
            strText = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        Press(m_hDlg, IDC_BW_NEXT);
        EXPECT_TRUE(script.Done());
        return strText;
    }

    // Set by Open and used by the helpers above. A second Open in the same test points them at the
    // new wizard.
    HWND m_hDlg = NULL;
    HWND m_hPage1 = NULL;
    HWND m_hPage2 = NULL;
};

TEST_F(BlockWizardTest, OpenedOnABlockNextShowsItsSecuritiesAndFinishWritesThemBack)
{
    // Declared before the dialog, so it is destroyed after it: the frames outlive the wizard.
    FrameFixture frames;
    // Read before the wizard opens. The list is not edited in this test, so Finish has to give
    // back the same bytes, the magic and two keys in their old order.
    const std::string strBefore = testsupport::ReadWholeFile(BlockPath("我的"));
    QAJBlockWIZDlg dialog(NULL);
    Open(dialog, "自定义板块", "我的");
    EXPECT_EQ("选择板块", ModalScript::WindowText(m_hDlg));
    EXPECT_TRUE(::IsWindowVisible(m_hPage1));
    EXPECT_FALSE(::IsWindowVisible(m_hPage2));
    // Page 1 offers Next alone; on page 2 the three buttons are the other way round, with Back and
    // Finish enabled and Next disabled.
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BW_BACK));
    EXPECT_TRUE(Enabled(m_hDlg, IDC_BW_NEXT));
    EXPECT_FALSE(Enabled(m_hDlg, IDOK));
    EXPECT_EQ("我的", Text(m_hPage1, IDC_BW_NAME));
    // The name of an existing block is shown but cannot be edited. "New block" is what enables the
    // field, as NextRefusesAnEmptyOrUnusableName checks.
    EXPECT_FALSE(Enabled(m_hPage1, IDC_BW_NAME));

    Press(m_hDlg, IDC_BW_NEXT);
    EXPECT_EQ("我的维护", ModalScript::WindowText(m_hDlg));
    EXPECT_TRUE(::IsWindowVisible(m_hPage2));
    EXPECT_FALSE(::IsWindowVisible(m_hPage1));
    EXPECT_TRUE(Enabled(m_hDlg, IDC_BW_BACK));
    EXPECT_FALSE(Enabled(m_hDlg, IDC_BW_NEXT));
    EXPECT_TRUE(Enabled(m_hDlg, IDOK));
    // The file holds keys without names, so the names shown here come from the market tables that
    // AddBlockMarkets built.
    EXPECT_EQ((std::vector<std::string>{"600000 浦发银行", "600036 招商银行"}), ListBoxTexts(Chosen()));

    Press(m_hDlg, IDOK);
    EXPECT_EQ(strBefore, testsupport::ReadWholeFile(BlockPath("我的")));
    EXPECT_EQ("我的", std::string((LPCSTR)dialog.m_strBlockName));
    EXPECT_EQ(std::string::npos, ReadDef("block.def").find("我的"));
}

TEST_F(BlockWizardTest, BackAndNextKeepTheEditsAndAnotherBlockReplacesTheList)
{
    FrameFixture frames;
    QAJBlockWIZDlg dialog(NULL);
    Open(dialog, "自定义板块", "我的");
    Press(m_hDlg, IDC_BW_NEXT);
    ::SendMessage(Chosen(), LB_SETCURSEL, 0, 0);
    Press(m_hPage2, IDC_BW_REMOVE);
    // The removal exists in the dialog alone so far; the file still holds both keys. A reload on
    // the next visit to page 2 would bring 600000 back, which is what the check after Back and
    // Next rules out.
    EXPECT_EQ(std::vector<std::string>{"600036 招商银行"}, ListBoxTexts(Chosen()));

    Press(m_hDlg, IDC_BW_BACK);
    EXPECT_EQ("选择板块", ModalScript::WindowText(m_hDlg));
    EXPECT_TRUE(::IsWindowVisible(m_hPage1));
    Press(m_hDlg, IDC_BW_NEXT);
    EXPECT_EQ(std::vector<std::string>{"600036 招商银行"}, ListBoxTexts(Chosen())) << "the edit is kept";

    // Another block on page 1: its securities replace the list.
    Press(m_hDlg, IDC_BW_BACK);
    HWND hCategories = ::GetDlgItem(m_hPage1, IDC_BW_CATEGORIES);
    ASSERT_TRUE(SelectText(hCategories, "行业板块"));
    HWND hBlocks = ::GetDlgItem(m_hPage1, IDC_BW_BLOCKS);
    // block.def names 银行 first, so this order shows that the page sorts the names instead of
    // taking them as the file has them.
    EXPECT_EQ((std::vector<std::string>{"地产", "银行"}), ListTexts(hBlocks)) << "sorted";
    ASSERT_TRUE(SelectText(hBlocks, "银行"));
    EXPECT_EQ("银行", Text(m_hPage1, IDC_BW_NAME));
    Press(m_hDlg, IDC_BW_NEXT);
    EXPECT_EQ("银行维护", ModalScript::WindowText(m_hDlg));
    EXPECT_EQ(std::vector<std::string>{"000001 平安银行"}, ListBoxTexts(Chosen()));

    // The list is edited and Finish writes it in its order, into the block
    // of the system category (no definition entry is added for it).
    AddFound("600036 招商银行");
    ::SendMessage(Chosen(), LB_SETCURSEL, 1, 0);
    // The added stock went to the end, at index 1, below 000001. Up swaps the two and the
    // selection moves along to index 0, so a further press acts on the same stock.
    Press(m_hPage2, IDC_BW_UP);
    EXPECT_EQ((std::vector<std::string>{"600036 招商银行", "000001 平安银行"}), ListBoxTexts(Chosen()));
    EXPECT_EQ(0, (int)::SendMessage(Chosen(), LB_GETCURSEL, 0, 0));
    Press(m_hPage2, IDC_BW_UP);
    EXPECT_EQ("600036 招商银行", ListBoxTexts(Chosen())[0]) << "nothing above the first";
    const std::string strDefBefore = ReadDef("block.def");
    Press(m_hDlg, IDOK);
    // The keys follow the list order after the move, 600036 before 000001, although they belong to
    // different markets.
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600036"), KeyBytes(0x1201, "000001")}),
              testsupport::ReadWholeFile(BlockPath("银行")));
    EXPECT_EQ(strDefBefore, ReadDef("block.def"));
    // The removal of 600000 made earlier in this test was dropped when the other block replaced
    // the list. Finish saves the block shown at that moment, so this file still has its two keys.
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600036")}),
              testsupport::ReadWholeFile(BlockPath("我的"))) << "the first block is untouched";
}

TEST_F(BlockWizardTest, NextRefusesAnEmptyOrUnusableName)
{
    FrameFixture frames;
    QAJBlockWIZDlg dialog(NULL);
    // With no category and no block given, the wizard makes its own first selection.
    Open(dialog, "", "");
    EXPECT_EQ("我的", Text(m_hPage1, IDC_BW_NAME)) << "the first block of the first category, sorted";

    Press(m_hPage1, IDC_BW_NEW_BLOCK);
    EXPECT_TRUE(Enabled(m_hPage1, IDC_BW_NAME));
    EXPECT_EQ("新建板块", Text(m_hPage1, IDC_BW_NAME));
    ::SetDlgItemTextA(m_hPage1, IDC_BW_NAME, "");
    // A refusal leaves the wizard on page 1 with its title unchanged, so the next name can be
    // tried in the same dialog.
    EXPECT_EQ("请输入或选择维护的板块", NextRefused());
    EXPECT_EQ(0, dialog.GetShownPage());
    EXPECT_EQ("选择板块", ModalScript::WindowText(m_hDlg));

    // The name becomes Block\<name>.blk: a path in it is refused.
    for (const char* pszName : {"..\\外面", "a/b", "CON"})
    {
        ::SetDlgItemTextA(m_hPage1, IDC_BW_NAME, pszName);
        // The first two names contain a separator, a backslash and a slash. "CON" has none, but
        // Windows reserves it as a device name, even with an extension after it.
        EXPECT_EQ(std::string(BLOCK_NAME_REFUSED_TEXT), NextRefused()) << pszName;
        EXPECT_EQ(0, dialog.GetShownPage()) << pszName;
    }
    ::SetDlgItemTextA(m_hPage1, IDC_BW_NAME, "  新的  ");
    // The blanks on both sides are trimmed before the name is used, so the title is built from
    // "新的" and the name is accepted.
    Press(m_hDlg, IDC_BW_NEXT);
    EXPECT_EQ(1, dialog.GetShownPage());
    EXPECT_EQ("新的维护", ModalScript::WindowText(m_hDlg));
    EXPECT_TRUE(ListBoxTexts(Chosen()).empty());
}

TEST_F(BlockWizardTest, ANewBlockIsCreatedOnlyWithSecurities)
{
    FrameFixture frames;
    {
        // Nothing chosen: nothing is written.
        QAJBlockWIZDlg dialog(NULL);
        Open(dialog, "自定义板块", "我的");
        Press(m_hPage1, IDC_BW_NEW_BLOCK);
        Press(m_hDlg, IDC_BW_NEXT);
        EXPECT_EQ("新建板块维护", ModalScript::WindowText(m_hDlg));
        EXPECT_TRUE(ListBoxTexts(Chosen()).empty());
        Press(m_hDlg, IDOK);
        EXPECT_FALSE(testsupport::PathExists(BlockPath("新建板块")));
        EXPECT_EQ(std::string::npos, ReadDef("UsrDefblock.def").find("新建板块"));
        // The first wizard's window is destroyed before the second one opens. Having written
        // nothing, the first run leaves the name 新建板块 free for the second.
        dialog.DestroyWindow();
    }
    QAJBlockWIZDlg dialog(NULL);
    Open(dialog, "自定义板块", "我的");
    Press(m_hPage1, IDC_BW_NEW_BLOCK);
    Press(m_hDlg, IDC_BW_NEXT);
    // The same security twice keeps one entry.
    AddFound("600001 白云国际机场");
    EXPECT_EQ(-1, ListBoxIndex(Found(), "600001 白云国际机场")) << "moved out of the found list";
    // Selecting the market fills the found list afresh, which brings 600001 back although it is
    // already chosen. The second add therefore meets a real duplicate, and the chosen list has to
    // stay at one entry.
    SelectComboData(::GetDlgItem(m_hPage2, IDC_BW_MARKET), IDC_BW_MARKET, 0x1101);
    AddFound("600001 白云国际机场");
    EXPECT_EQ(std::vector<std::string>{"600001 白云国际机场"}, ListBoxTexts(Chosen()));
    Press(m_hDlg, IDOK);
    EXPECT_EQ(BlockBytes({KeyBytes(0x1101, "600001")}), testsupport::ReadWholeFile(BlockPath("新建板块")));
    // The call returns the default "x" when the key is missing, and the entry is written with an
    // empty value. An empty result therefore proves that the key is there, where an empty default
    // could not tell the two cases apart.
    char szValue[8] = "x";
    // The folder is put in front because the profile functions look for a bare file name in the
    // Windows folder.
    const std::string strUserFile = std::string((LPCSTR)GetBlockFolder()) + "UsrDefblock.def";
    ::GetPrivateProfileStringA("自定义板块", "新建板块", "x", szValue, sizeof(szValue), strUserFile.c_str());
    EXPECT_STREQ("", szValue) << "entered in the selected category";
    EXPECT_EQ("新建板块", std::string((LPCSTR)dialog.m_strBlockName));
}

TEST_F(BlockWizardTest, AllBlocksListsTheFilesButTheWatchList)
{
    FrameFixture frames;
    // This block has a file holding just the magic and no definition entry, so it can be listed
    // only from the folder.
    WriteBlock("文件块", BlockBytes({}));
    QAJBlockWIZDlg dialog(NULL);
    Open(dialog, "全部板块", "银行");
    HWND hCategories = ::GetDlgItem(m_hPage1, IDC_BW_CATEGORIES);
    // The outer two names are sections of the two definition files; 全部板块 is in neither and comes
    // from the program.
    EXPECT_EQ((std::vector<std::string>{"自定义板块", "全部板块", "行业板块"}), ListTexts(hCategories));
    HWND hBlocks = ::GetDlgItem(m_hPage1, IDC_BW_BLOCKS);
    // 地产 is missing because it has a definition entry but no file.
    EXPECT_EQ((std::vector<std::string>{"文件块", "我的", "银行"}), ListTexts(hBlocks)) << "sorted";
    EXPECT_EQ("银行", Text(m_hPage1, IDC_BW_NAME));
    ASSERT_TRUE(SelectText(hCategories, "自定义板块"));
    // The watch list appears under this category without an entry in UsrDefblock.def, although
    // 全部板块 leaves its file out.
    EXPECT_EQ((std::vector<std::string>{"我的", "自选板块"}), ListTexts(hBlocks));
}

TEST_F(BlockWizardTest, MarketsAndTheFilterFillTheFoundList)
{
    FrameFixture frames;
    QAJBlockWIZDlg dialog(NULL);
    Open(dialog, "自定义板块", "我的");
    Press(m_hDlg, IDC_BW_NEXT);
    EXPECT_EQ((std::vector<std::string>{"股票", "港股", "期货", "外盘", "外汇"}),
              ComboTexts(::GetDlgItem(m_hPage2, IDC_BW_CLASS)));
    HWND hMarkets = ::GetDlgItem(m_hPage2, IDC_BW_MARKET);
    const std::vector<std::string> markets = ComboTexts(hMarkets);
    ASSERT_FALSE(markets.empty());
    EXPECT_EQ("全部", markets[0]);
    for (const char* pszName : {"上证指数", "上证A股", "深证指数", "深证A股"})
        EXPECT_NE(markets.end(), std::find(markets.begin(), markets.end(), pszName)) << pszName;
    EXPECT_EQ(markets.end(), std::find(markets.begin(), markets.end(), "港股主板"));
    EXPECT_EQ((std::vector<std::string>{"代码", "名称"}), ComboTexts(::GetDlgItem(m_hPage2, IDC_BW_FIELD)));

    // With "全部" selected and no filter, the list takes in indexes and shares of both exchanges.
    // 600000 is there too, although the block already holds it: filling this list does not leave
    // out chosen stocks.
    const std::vector<std::string> all = ListBoxTexts(Found());
    for (const char* pszItem : {"1A0001 上证指数", "600000 浦发银行", "000002 万科A"})
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), pszItem)) << pszItem;

    TypeFilter("600");
    const std::vector<std::string> filtered = ListBoxTexts(Found());
    EXPECT_EQ((std::vector<std::string>{"600000 浦发银行", "600001 白云国际机场", "600036 招商银行"}), filtered);
    // By name, a byte substring.
    SelectComboData(::GetDlgItem(m_hPage2, IDC_BW_FIELD), IDC_BW_FIELD, 1);
    TypeFilter("银行");
    // Shanghai comes before Shenzhen, the order in which the tables were added, so 000001 is last
    // despite its lower code.
    EXPECT_EQ((std::vector<std::string>{"600000 浦发银行", "600036 招商银行", "000001 平安银行"}),
              ListBoxTexts(Found()));
    TypeFilter("");
    EXPECT_EQ(all.size(), ListBoxTexts(Found()).size());

    // Hong Kong: its own markets.
    SelectComboData(::GetDlgItem(m_hPage2, IDC_BW_CLASS), IDC_BW_CLASS, 0x2000);
    // The class data 0x2000 is the type the "hk" table was built with. Changing the class refills
    // both the market combo and the found list.
    EXPECT_EQ((std::vector<std::string>{"全部", "港股主板"}), ComboTexts(hMarkets));
    EXPECT_EQ(std::vector<std::string>{"000700 腾讯控股"}, ListBoxTexts(Found()));

    // All of them over and back.
    Press(m_hPage2, IDC_BW_ADD_ALL);
    EXPECT_TRUE(ListBoxTexts(Found()).empty());
    // Two from the block and one from Hong Kong make three. Removing them all puts the three into
    // the found list, so 600000 and 600036 appear there while the Hong Kong class is selected.
    EXPECT_EQ(3u, ListBoxTexts(Chosen()).size());
    Press(m_hPage2, IDC_BW_REMOVE_ALL);
    EXPECT_TRUE(ListBoxTexts(Chosen()).empty());
    EXPECT_EQ(3u, ListBoxTexts(Found()).size());
}

TEST_F(BlockWizardTest, TheManagersButtonOpensTheWizardOnItsBlock)
{
    FrameFixture frames;
    CBlockManagerDlg manager(BLOCKMGR_MODE_USER, NULL);
    ASSERT_TRUE(manager.Create(IDD_BLOCK_MANAGER, NULL));
    manager.ShowWindow(SW_SHOW);
    HWND hManager = manager.m_hWnd;
    ASSERT_TRUE(SelectText(::GetDlgItem(hManager, IDC_BM_BLOCKS), "我的"));
    std::string strName;
    // Both steps are queued before the button is pressed, because Press returns only after the
    // wizard has closed. The second step waits for the title that Next sets on page 2.
    ModalScript script;
    script.Then("选择板块", [&strName](HWND hWizard) {
        // The name field belongs to a page, not to the wizard, and GetDlgItem looks at direct
        // children alone. The loop goes through the wizard's child windows until one has the
        // field; if none has it, the name stays empty and the check below fails.
        HWND hPage = ::FindWindowExA(hWizard, NULL, NULL, NULL);
        while (hPage != NULL && ::GetDlgItem(hPage, IDC_BW_NAME) == NULL)
            hPage = ::FindWindowExA(hWizard, hPage, NULL, NULL);
        strName = hPage != NULL ? Text(hPage, IDC_BW_NAME) : "";
        ::PostMessage(hWizard, WM_COMMAND, IDC_BW_NEXT, 0);
    });
    script.Then("我的维护", [](HWND hWizard) { ::PostMessage(hWizard, WM_COMMAND, IDOK, 0); });
    Press(hManager, IDC_BM_WIZARD);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("我的", strName);
    // The manager puts the watch list first, while the wizard sorts the same two names the other
    // way round.
    EXPECT_EQ((std::vector<std::string>{"自选板块", "我的"}), ListTexts(::GetDlgItem(hManager, IDC_BM_BLOCKS)));
    manager.DestroyWindow();
}

} // namespace
