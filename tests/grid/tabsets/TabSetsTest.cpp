// The report tab sets driven for real: the tab set dialog (定义常用TAB页) in
// its category and list modes, the tab property dialog, and the report
// table strip's 设置 button with the category menu and its commands.
#include "tests/grid/TableWndTestSupport.h"
#include "support/ModalScript.h"
#include "support/OwnWindows.h"
#include "pages/QajTabManageSet.h"
#include "pages/QajTabPropertySet.h"
#include "pages/TabDefinitionEntry.h"
#include "pages/TabSetRes.h"
#include "pages/CoolTabButton.h"
#include "fw/TreeCtrl.h"
#include "base/IniFile.h"
#include <commctrl.h>
#include <string>
#include <vector>

// Opens the tab set and property dialogs for real, works their controls with window messages, and
// compares what they show, return and write to the user's ini file. A test queues steps on a
// ModalScript under window captions before it calls DoModal or sends the command that opens the
// dialog, because that call does not return until the dialog closes. The steps store what they see
// in locals, and most checks follow once the dialog is gone. The fixture supplies the markets and
// the default tab file, from which the dialogs and the report table's strip take their starting
// tabs. The last two tests reach the dialog through the strip's commands instead of creating it
// themselves.
GRID_TEST_APP()

using namespace tablewndtest;

namespace {

// The control copies the label into the local buffer, so a label of 128 bytes or more would come
// back cut and match no path.
std::string TreeText(HWND hTree, HTREEITEM hItem)
{
    char sz[128] = "";
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = sz;
    item.cchTextMax = sizeof(sz);
    ::SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)&item);
    return sz;
}

// The item of the path (a root, then a child when given); NULL when absent.
HTREEITEM FindTreeItem(HWND hTree, const std::string& strRoot, const std::string& strChild = "")
{
    for (HTREEITEM hRoot = TreeView_GetRoot(hTree); hRoot != NULL; hRoot = TreeView_GetNextSibling(hTree, hRoot))
    {
        if (TreeText(hTree, hRoot) != strRoot)
            continue;
        // With no child asked for, the first root of that name is the answer. With one, a root
        // lacking the child does not end the search, and later roots of the same name are still
        // tried.
        if (strChild.empty())
            return hRoot;
        for (HTREEITEM h = TreeView_GetChild(hTree, hRoot); h != NULL; h = TreeView_GetNextSibling(hTree, h))
            if (TreeText(hTree, h) == strChild)
                return h;
    }
    return NULL;
}

// BM_CLICK is sent, not posted, so the button's handler has finished on return and the caller may
// read the lists at once. If the handler opens another modal dialog, Click stays inside it until
// that dialog closes, while later script steps run.
void Click(HWND hDlg, int nID)
{
    ::SendMessageA(::GetDlgItem(hDlg, nID), BM_CLICK, 0, 0);
}

// Selects the tree item and presses 添加.
void AddFromTree(HWND hDlg, const std::string& strRoot, const std::string& strChild = "")
{
    HWND hTree = ::GetDlgItem(hDlg, IDC_TS_TREE);
    HTREEITEM hItem = FindTreeItem(hTree, strRoot, strChild);
    EXPECT_NE(nullptr, hItem) << strRoot << "/" << strChild;
    // EXPECT_NE only records the failure and goes on. Without this return, a NULL selection would
    // be followed by a press of the add button that tests nothing.
    if (hItem == NULL)
        return;
    TreeView_SelectItem(hTree, hItem);
    Click(hDlg, IDC_TS_ADD);
}

// Reads the list box from top to bottom, so the result also proves the order. LB_GETTEXT takes no
// buffer size, which means the names used in these tests must stay below 128 bytes.
std::vector<std::string> ListTexts(HWND hDlg)
{
    std::vector<std::string> texts;
    HWND hList = ::GetDlgItem(hDlg, IDC_TS_LIST);
    const int n = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
    {
        char sz[128] = "";
        ::SendMessageA(hList, LB_GETTEXT, i, (LPARAM)sz);
        texts.push_back(sz);
    }
    return texts;
}

// The list box keeps the definition's pointer as item data. Callers copy the fields they need
// inside the script step, while the dialog is still open, and an index past the end gives NULL
// through LB_ERR.
const TabDefinitionEntry* ListEntry(HWND hDlg, int n)
{
    const LRESULT r = ::SendMessageA(::GetDlgItem(hDlg, IDC_TS_LIST), LB_GETITEMDATA, n, 0);
    return r == LB_ERR ? NULL : (const TabDefinitionEntry*)r;
}

// Returns the section as one line, with a bar after each entry: "a=1" and "b=2" come back as
// "a=1|b=2|". The call with three NULLs first flushes Windows' cached copy of the file. A missing
// section and an empty one both give "", so use UserIniHasSection to tell them apart.
std::string UserIniSection(const char* pszSection)
{
    char sz[2048] = "";
    const CString strFile = GetReportTabUsrIniPath();
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strFile);
    const DWORD n = ::GetPrivateProfileSectionA(pszSection, sz, sizeof(sz), strFile);
    // The length is needed because the entries are separated by NUL characters; building from the
    // pointer alone would keep just the first entry.
    std::string s(sz, n);
    for (char& ch : s)
        if (ch == '\0')
            ch = '|';
    return s;
}

// Passing NULL as the section makes ReadIniSectionKeys list the section names, so a section
// without entries is found too. The comparison is case-sensitive.
bool UserIniHasSection(const char* pszSection)
{
    CStringArray sections;
    ::WritePrivateProfileStringA(NULL, NULL, NULL, GetReportTabUsrIniPath());
    ReadIniSectionKeys(NULL, sections, GetReportTabUsrIniPath());
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
        if (sections[i] == pszSection)
            return true;
    return false;
}

// Sections 1000, 2000 and 5000 appear in the dialogs as 沪深股票, 香港股市 and 国际指数. 股票风格 sits between
// them on purpose: it must not be offered as a category, yet it still takes up a position when
// menu command numbers are given out. Lines with and without a fifth field are mixed because the
// strip shows them differently.
const char kTabFile[] = "[1000]\r\n"
                        "全部=82;8100;1101;股票;1\r\n"
                        "市场名=82;8100;1102;股票\r\n"
                        "[股票风格]\r\n"
                        "x=82;8100;1101\r\n"
                        "[2000]\r\n"
                        "港股=82;8100;2300;港股;2\r\n"
                        "主板=82;8100;2300;港股\r\n"
                        "[5000]\r\n"
                        "指数=82;8100;5100;外盘;8\r\n";

// Gives the tests the same markets and a fresh default tab file; tests that need an existing user
// file write it themselves.
class TabSets : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The static flag outlives the fixture object, so the markets are added once per process,
        // while ReportTab.ini is rewritten before each test. Sub-markets 1 and 2 of 0x1100 are the
        // M1101 and M1102 that the tests look for.
        static bool s_bMarkets = false;
        if (!s_bMarkets)
        {
            s_bMarkets = true;
            AddMarket(0x1100, {{0, {"000300"}}, {1, {"600000", "600001"}}, {2, {"900001"}}});
            AddMarket(0x2300, {{0, {"00001"}}});
        }
        WriteSettingFile("ReportTab.ini", kTabFile);
    }
};

} // namespace

// The values 添加 composes, by category and tree item.
TEST(TabSetValues, ComposedByCategoryAndItem)
{
    // A data value of -1 stands for an item without a sub-market number, so the value then depends
    // on its text and the category: 全部 gives 2300 under 香港股市 but 1101 under 国际指数. An item with a
    // number puts it in the third field, as 0x1101 does in "82;8100;1101;股票". The last row passes
    // the section number in place of the category name.
    struct Case
    {
        const char* category;
        const char* item;
        INT_PTR data;
        const char* value;
    } cases[] = {
        {"沪深股票", "自选板块", -1, "82;300;;40"},
        {"国际指数", "自选板块", -1, "82;300;;40"},
        {"沪深股票", "M1101", 0x1101, "82;8100;1101;股票"},
        {"香港股市", "全部", -1, "82;8100;2300;港股;2"},
        {"国际指数", "全部", -1, "82;8100;1101;"},
        {"沪深股票", "系统板块", -1, "82;200;1101;股票;20"},
        {"国内期货", "有色金属", -1, "82;200;4100;有色金属"},
        {"外汇市场", "M8101", 0x8101, "82;8100;8101;外汇"},
        {"1000", "全部", -1, "82;8100;1101;股票;1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, std::string(CQajTabManageSet::ComposeValue(c.category, c.item, c.data)))
            << c.category << " / " << c.item;
}

TEST_F(TabSets, AddingComposesTheValuesRefusesASecondAdditionAndOnlyConfirmWrites)
{
    std::vector<std::string> shown, afterAdds;
    std::string firstValue, addedValue;
    ModalScript script;
    script.Then("定义常用TAB页", [&](HWND h) {
        shown = ListTexts(h);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_TS_ADD_ALL))) << "全部添加 adds nothing";
        if (const TabDefinitionEntry* p = ListEntry(h, 0))
            firstValue = (LPCSTR)p->strValue;
        AddFromTree(h, "股票", "M1101");
        AddFromTree(h, "股票", "M1101");   // the second is refused
        AddFromTree(h, "股票");            // a market root adds nothing
        // Like the market root, this root adds nothing: the list read below gains just M1101 and
        // 自选板块.
        AddFromTree(h, "所有板块");
        AddFromTree(h, "自选板块");
        afterAdds = ListTexts(h);
        // Index 2 is the first added entry, since the two default tabs hold 0 and 1.
        if (const TabDefinitionEntry* p = ListEntry(h, 2))
            addedValue = (LPCSTR)p->strValue;
        Click(h, IDOK);
    });
    CQajTabManageSet dlg;
    // The short name is enough to reach the section of 沪深股票; the result is read back from [1000]
    // below.
    dlg.m_strCategory = "沪深";
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Done());
    // The key holding 市场名 shows the sub-market's name.
    EXPECT_EQ((std::vector<std::string>{"全部", "M1102"}), shown);
    EXPECT_EQ("82;8100;1101;股票;1", firstValue);
    EXPECT_EQ((std::vector<std::string>{"全部", "M1102", "M1101", "自选板块"}), afterAdds)
        << "M1102 came from 市场名; the repeat of M1101 is refused";
    EXPECT_EQ("82;8100;1101;股票", addedValue);
    EXPECT_EQ("全部=82;8100;1101;股票;1|M1102=82;8100;1102;股票|M1101=82;8100;1101;股票|自选板块=82;300;;40|",
              UserIniSection("1000"))
        << "written under the sub-market's name, in list order";
}

TEST_F(TabSets, AnAddedWatchListTabIsABlockTabAfterReloading)
{
    WriteSettingFile("ReportTabUsr.ini", "[1000]\r\n自选板块=82;300;;40\r\n");
    // Starts at 0 so that a step that never ran, or an empty list, cannot pass for the expected
    // -1.
    int nType = 0;
    ModalScript script;
    script.Then("定义常用TAB页", [&](HWND h) {
        if (const TabDefinitionEntry* p = ListEntry(h, 0))
            nType = p->nMarketType;
        Click(h, IDCANCEL);
    });
    CQajTabManageSet dlg;
    dlg.m_strCategory = "沪深股票";
    dlg.DoModal();
    EXPECT_EQ(-1, nType);
}

TEST_F(TabSets, RestoreReloadsTheDefaultsAndAnEmptyListLeavesAnEmptySection)
{
    WriteSettingFile("ReportTabUsr.ini", "[2000]\r\n自选板块=82;300;;40\r\n");
    std::vector<std::string> before, restored;
    ModalScript script;
    script.Then("定义常用TAB页", [&](HWND h) {
        before = ListTexts(h);
        // Restoring replaces the 自选板块 list with the two defaults of [2000] on screen only. The
        // step then cancels, which lets the test check that the user file still holds its old
        // line.
        Click(h, IDC_TS_RESTORE);
        restored = ListTexts(h);
        Click(h, IDCANCEL);
    });
    // Same caption as the step before, but meant for the second DoModal below; steps are used in
    // the order they were queued.
    script.Then("定义常用TAB页", [&](HWND h) {
        Click(h, IDC_TS_DELETE_ALL);
        Click(h, IDOK);
    });
    {
        CQajTabManageSet dlg;
        dlg.m_strCategory = "香港股市";
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    EXPECT_EQ((std::vector<std::string>{"自选板块"}), before);
    EXPECT_EQ((std::vector<std::string>{"港股", "主板"}), restored);
    EXPECT_EQ("自选板块=82;300;;40|", UserIniSection("2000")) << "取消 writes nothing";
    {
        CQajTabManageSet dlg;
        dlg.m_strCategory = "香港股市";
        EXPECT_EQ(IDOK, dlg.DoModal());
    }
    EXPECT_TRUE(script.Done());
    // Both checks are needed, because the empty text on the next line would also be returned if
    // the section had been removed.
    EXPECT_TRUE(UserIniHasSection("2000"));
    EXPECT_EQ("", UserIniSection("2000"));
}

TEST_F(TabSets, TheCategoriesSkipTheStyleSectionAndANewCategoryNeedsAUsableName)
{
    std::vector<std::string> categories;
    std::string refusal;
    std::vector<std::string> afterNew;
    ModalScript script;
    script.Then("定义常用TAB页", [&](HWND h) {
        HWND hCombo = ::GetDlgItem(h, IDC_TS_CATEGORY);
        for (int i = 0; i < (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0); i++)
        {
            char sz[64] = "";
            ::SendMessageA(hCombo, CB_GETLBTEXT, i, (LPARAM)sz);
            categories.push_back(sz);
        }
        // Opens the name dialog from within this step, so the 输入 and 提示 steps run before this
        // click returns.
        Click(h, IDC_TS_NEW);
    });
    // The name becomes an ini section header, which ends at the first closing bracket, so "a]b"
    // could not be read back as written.
    script.Then("输入", [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_NT_NAME, "a]b");
        Click(h, IDOK);
    });
    script.Then("提示", [&](HWND h) {
        // The text is read first, then the answer is posted rather than sent, so this step can
        // return before the box closes.
        refusal = ModalScript::MessageBoxText(h);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    // After the refusal the script is back in the tab dialog, and the name has to be asked for
    // again from the start.
    script.Then("定义常用TAB页", [&](HWND h) {
        Click(h, IDC_TS_NEW);
    });
    script.Then("输入", [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_NT_NAME, "我的分类");
        Click(h, IDOK);
    });
    // Accepting the name makes the new category current with no tabs, so the one 全部 added here is
    // all that its section will hold.
    script.Then("定义常用TAB页", [&](HWND h) {
        afterNew = ListTexts(h);
        AddFromTree(h, "全部");
        Click(h, IDOK);
    });
    CQajTabManageSet dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ((std::vector<std::string>{"沪深股票", "香港股市", "国际指数"}), categories);
    EXPECT_NE(std::string::npos, refusal.find("名称不能含有"));
    EXPECT_TRUE(afterNew.empty());
    EXPECT_FALSE(UserIniHasSection("a]b"));
    // A category of the user's own has no market to lend to 全部, so the value falls back to 1101
    // with an empty name, as for 国际指数.
    EXPECT_EQ("全部=82;8100;1101;|", UserIniSection("我的分类"));
}

TEST_F(TabSets, ListModeHandsBackTheLinesInListOrder)
{
    ModalScript script;
    script.Then("定义常用TAB页", [&](HWND h) {
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_TS_CATEGORY)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_TS_RESTORE)));
        ::SendMessageA(::GetDlgItem(h, IDC_TS_LIST), LB_SETCURSEL, 1, 0);
        // Moves 乙 from index 1 to 0, and the selection must move with it. If it stayed at index 1,
        // the second press would lift 甲 and undo the swap, and the order checked below would fail.
        Click(h, IDC_TS_UP);
        Click(h, IDC_TS_UP);   // the first cannot move up
        Click(h, IDOK);
    });
    CQajTabManageSet dlg;
    dlg.m_nMode = TABSET_MODE_LIST;
    dlg.m_definitions.Add("甲=82;8100;1101;股票");
    dlg.m_definitions.Add("乙=82;300;;40");
    dlg.m_definitions.Add("丙=82");   // fewer than three fields: not listed
    ASSERT_EQ(IDOK, dlg.DoModal());
    // Three lines went in and two come back: confirming rebuilds the array from the list, so the
    // short 丙 line is dropped from it.
    ASSERT_EQ(2, dlg.m_definitions.GetSize());
    EXPECT_STREQ("乙=82;300;;40", dlg.m_definitions[0]);
    EXPECT_STREQ("甲=82;8100;1101;股票", dlg.m_definitions[1]);
}

// The tab property dialog's values and refusals.
TEST_F(TabSets, ThePropertyDialogComposesTheValueFromItsThreeChoices)
{
    // Selects by exact text and then sends CBN_SELCHANGE to the dialog itself, because
    // CB_SETCURSEL does not notify the parent and the dialog would miss the choice. A text that is
    // not found gives -1, which clears the selection.
    auto selectText = [](HWND hCombo, const char* pszText) {
        const int n = (int)::SendMessageA(hCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pszText);
        ::SendMessageA(hCombo, CB_SETCURSEL, n, 0);
        ::SendMessageA(::GetParent(hCombo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hCombo), CBN_SELCHANGE),
                       (LPARAM)hCombo);
    };
    std::string caption, noFlag, noMarket;
    std::vector<std::string> userMenus;
    ModalScript script;
    script.Then("上证A股属性设置", [&](HWND h) {
        caption = ModalScript::WindowText(h);
        ::SendMessageA(::GetDlgItem(h, IDC_TP_PAGE_FLAG), CB_SETCURSEL, (WPARAM)-1, 0);
        Click(h, IDOK);
    });
    script.Then("提示", [&](HWND h) {
        noFlag = ModalScript::MessageBoxText(h);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    // There is no OK press in this step: choosing from the combos while no market is set is enough
    // to bring up the second message box.
    script.Then("上证A股属性设置", [&](HWND h) {
        selectText(::GetDlgItem(h, IDC_TP_PAGE_FLAG), "分类股");
        selectText(::GetDlgItem(h, IDC_TP_POPUP_MENU), "沪深股票");
    });
    script.Then("提示", [&](HWND h) {
        noMarket = ModalScript::MessageBoxText(h);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    script.Then("上证A股属性设置", [&](HWND h) {
        // The market has to come before the menu this time, and the menu is chosen again because
        // the earlier attempt was refused.
        selectText(::GetDlgItem(h, IDC_TP_MARKET), "M1101");
        selectText(::GetDlgItem(h, IDC_TP_POPUP_MENU), "沪深股票");
        Click(h, IDOK);
    });
    QajTabPropertySet dlg;
    dlg.m_strName = "上证A股";
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("上证A股属性设置", caption);
    EXPECT_EQ("请选择页面标志!", noFlag);
    EXPECT_EQ("请选择市场类别!", noMarket);
    // Field by field: 8100 comes from 分类股, 1101 from M1101, the name from m_strName and 1 from the
    // 沪深股票 menu. This dialog ends its value with a semicolon, unlike the values composed by the
    // tab set dialog.
    EXPECT_STREQ("82;8100;1101;上证A股;1;", dlg.m_strValue);

    // 自选股 offers only its own menu, and the value ends in "40;".
    ModalScript script2;
    script2.Then("自选属性设置", [&](HWND h) {
        HWND hMenus = ::GetDlgItem(h, IDC_TP_POPUP_MENU);
        for (int i = 0; i < (int)::SendMessageA(hMenus, CB_GETCOUNT, 0, 0); i++)
        {
            char sz[64] = "";
            ::SendMessageA(hMenus, CB_GETLBTEXT, i, (LPARAM)sz);
            userMenus.push_back(sz);
        }
        selectText(::GetDlgItem(h, IDC_TP_MARKET), "M2300");
        selectText(hMenus, "自选股");
        Click(h, IDOK);
    });
    QajTabPropertySet dlg2;
    dlg2.m_strName = "自选";
    // The starting value presets the page flag through its 300, so the step never touches that
    // combo. Its name field "x" is there to be replaced by m_strName in the result.
    dlg2.m_strValue = "82;300;2300;x;40";
    ASSERT_EQ(IDOK, dlg2.DoModal());
    EXPECT_EQ((std::vector<std::string>{"", "自选股"}), userMenus);
    EXPECT_STREQ("82;300;2300;自选;40;", dlg2.m_strValue);
}

// The strip of a report table: 设置 opens the category menu of the user's
// tab file (copied from ReportTab.ini when it has no sections), and its
// commands switch the category and open the dialog for the current one.
TEST_F(TabSets, TheSetupButtonOffersTheCategoriesAndSwitchesTheTabSet)
{
    StockInfoRecord record = Report(0x82, 0x100, 0x1101);
    CTableBaseWnd* pTable = MakeTable(record);
    ASSERT_NE(nullptr, pTable);
    // (a definition with a popup menu kind is a fixed button, not a tab)
    EXPECT_EQ((std::vector<std::string>{"M1102"}), TabTexts());
    CoolTabButton* pButton = pTable->GetTabBar().GetButton(1208);
    ASSERT_NE(nullptr, pButton) << "the table's strip shows 设置";
    {
        // Records the popup menu so that its items can be checked. The click is imitated by
        // sending the strip the BN_CLICKED notification that the button would send.
        MenuCapture capture;
        ::SendMessageA(pTable->GetTabBar().m_hWnd, WM_COMMAND, MAKEWPARAM(1208, BN_CLICKED), (LPARAM)pButton->m_hWnd);
        ASSERT_EQ(1, MenuCapture::Count());
        const std::vector<MenuItemSeen>& items = MenuCapture::Items();
        ASSERT_EQ(4u, items.size());
        EXPECT_EQ("设置", items[0].text);
        EXPECT_EQ(27881u, items[0].nId);
        EXPECT_EQ("沪深股票", items[1].text);
        // A category's command is 27870 plus the position of its section in the file: 1000 is at
        // 0, 股票风格 at 1, 2000 at 2 and 5000 at 3, giving 27870, 27872 and 27873.
        EXPECT_EQ(27870u, items[1].nId);
        EXPECT_TRUE(items[1].nState & MF_CHECKED) << "the current category";
        EXPECT_EQ("香港股市", items[2].text);
        EXPECT_EQ(27872u, items[2].nId) << "the style section's number is skipped";
        EXPECT_EQ("国际指数", items[3].text);
        EXPECT_EQ(27873u, items[3].nId);
    }
    EXPECT_TRUE(UserIniHasSection("5000")) << "the user's file starts as a copy";

    ::SendMessageA(pTable->GetTabBar().m_hWnd, WM_COMMAND, 27872, 0);
    // Section 2000 has two lines, but 港股 carries a fifth field and becomes a fixed button, which
    // leaves 主板 as the one tab.
    EXPECT_EQ((std::vector<std::string>{"主板"}), TabTexts());

    // 27881: the dialog for the current category; 确认 reloads the tabs.
    ModalScript script;
    std::string category;
    script.Then("定义常用TAB页", [&](HWND h) {
        char sz[64] = "";
        ::GetDlgItemTextA(h, IDC_TS_CATEGORY, sz, sizeof(sz));
        category = sz;
        AddFromTree(h, "自选板块");
        Click(h, IDOK);
    });
    ::SendMessageA(pTable->GetTabBar().m_hWnd, WM_COMMAND, 27881, 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("香港股市", category);
    // The added line "82;300;;40" has four fields and no menu kind, so it shows up as a tab behind
    // 主板.
    EXPECT_EQ((std::vector<std::string>{"主板", "自选板块"}), TabTexts());
}

// A table that keeps its own set: 设置 offers 设置Tab标签 and a grey
// 设置商品分类 (no block wizard installed); the edited list becomes the
// table's set and is kept with the page view.
TEST_F(TabSets, ATableWithItsOwnSetTakesTheEditedList)
{
    // Set before the table is made; with it the strip's menu lists no categories, and command
    // 27881 opens the dialog in list mode on the table's own lines.
    m_pView->m_bCompact = TRUE;
    StockInfoRecord record = Report(0x82, 0x100, 0x1101);
    CTableBaseWnd* pTable = MakeTable(record);
    ASSERT_NE(nullptr, pTable);
    CoolTabButton* pButton = pTable->GetTabBar().GetButton(1208);
    ASSERT_NE(nullptr, pButton);
    {
        MenuCapture capture;
        ::SendMessageA(pTable->GetTabBar().m_hWnd, WM_COMMAND, MAKEWPARAM(1208, BN_CLICKED), (LPARAM)pButton->m_hWnd);
        const std::vector<MenuItemSeen>& items = MenuCapture::Items();
        ASSERT_EQ(2u, items.size());
        EXPECT_EQ("设置Tab标签", items[0].text);
        EXPECT_EQ("设置商品分类", items[1].text);
        EXPECT_TRUE(items[1].nState & MF_GRAYED);
    }
    ModalScript script;
    script.Then("定义常用TAB页", [&](HWND h) {
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_TS_CATEGORY))) << "list mode";
        ::SendMessageA(::GetDlgItem(h, IDC_TS_LIST), LB_SETCURSEL, 0, 0);
        // Removes 全部, the first line taken from [1000], so that the edited set differs from the
        // default at both ends.
        Click(h, IDC_TS_DELETE);
        AddFromTree(h, "自选板块");
        Click(h, IDOK);
    });
    ::SendMessageA(pTable->GetTabBar().m_hWnd, WM_COMMAND, 27881, 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ((std::vector<std::string>{"M1102", "自选板块"}), TabTexts());
    // The tab texts cannot show that 全部 is gone, because it was a fixed button and never among
    // them. The count of stored lines does: M1102 and 自选板块 are all that remain.
    ASSERT_EQ(2, pTable->GetTabLines().GetSize());
    EXPECT_STREQ("自选板块=82;300;;40", pTable->GetTabLines()[1]);
}
