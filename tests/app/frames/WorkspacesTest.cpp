// The workspace store and its dialog (设置/打开工作区...) driven for real:
// creating, renaming and deleting workspaces, adding pages through the
// add-page menu, and what reaches WindowTab.ini and the profile.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "pages/WorkMan.h"
#include "pages/WorkManRes.h"
#include "pages/WorkspaceStore.h"
#include "pages/TabManagerWnd.h"
#include "pages/PageConfig.h"
#include "controls/ControlsRes.h"
#include "uilib/theme/ThemedPopupMenu.h"
#include "support/ModalScript.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <string>
#include <vector>

namespace {

// RunDialog's script step waits for a window with this title, so it has to match the dialog's own
// caption.
const char kCaption[] = "设置/打开工作区...";

// Reads column 0 from top to bottom, so comparing the result with a vector checks the order of the
// items as well as their texts.
std::vector<std::string> ListTexts(HWND hList)
{
    std::vector<std::string> texts;
    const int n = ListView_GetItemCount(hList);
    for (int i = 0; i < n; i++)
    {
        char sz[256] = "";
        ListView_GetItemText(hList, i, 0, sz, sizeof(sz));
        texts.push_back(sz);
    }
    return texts;
}

// The search starts before item 0 and returns the lowest selected index, or -1 when nothing is
// selected.
int Selected(HWND hList)
{
    return ListView_GetNextItem(hList, -1, LVNI_SELECTED);
}

// State and mask hold the same two bits, so both are switched on. The list notifies its parent
// before the macro returns, so a test can read what the dialog did in response on the next line.
void Select(HWND hList, int nItem)
{
    ListView_SetItemState(hList, nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// BM_CLICK is sent, not posted: the call returns only when the button's handler has ended,
// including any message box or menu it opens. Script steps for such windows must therefore be
// queued before the click.
void Click(HWND hDlg, int nID)
{
    ::SendMessageA(::GetDlgItem(hDlg, nID), BM_CLICK, 0, 0);
}

// Types the text into the open label editor of the list and ends editing
// with Enter.
void TypeLabel(HWND hList, const char* pszText)
{
    // The edit control exists only while a label is being edited, so the rename button has to be
    // clicked first.
    HWND hEdit = ListView_GetEditControl(hList);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(hEdit, (HWND)NULL) << "no label editor";
    ::SetWindowTextA(hEdit, pszText);
    ::SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
}

// The add-page menu's choice for the next TrackThemedPopupMenu, and the
// menu seen.
UINT g_nMenuChoice = 0;
std::vector<std::string> g_menuTexts;
std::vector<int> g_menuBreaks;   // positions that start a new column
// Takes the place of the themed menu while the fixture's hook is set: it notes the items and
// answers at once with g_nMenuChoice, so no menu waits for input.
UINT ChooseFromMenu(CWnd*, HMENU hMenu, int, int, DWORD)
{
    // Start afresh each time, so that after several clicks the globals describe the last menu
    // only.
    g_menuTexts.clear();
    g_menuBreaks.clear();
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; i++)
    {
        char sz[256] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = sz;
        // On input cch is the room in sz; the call overwrites it with the text's length, so it is
        // set anew for each item.
        info.cch = sizeof(sz);
        ::GetMenuItemInfoA(hMenu, i, TRUE, &info);
        // The conditional takes in the whole sum: a separator becomes a bare "-", and only other
        // items can get the " [v]" suffix.
        g_menuTexts.push_back((info.fType & MFT_SEPARATOR) ? "-" : std::string(sz) +
                              ((info.fState & MFS_CHECKED) ? " [v]" : ""));
        // Positions count from 0, so a column that begins with the 21st item is noted as 20.
        if (info.fType & (MFT_MENUBARBREAK | MFT_MENUBREAK))
            g_menuBreaks.push_back(i);
    }
    return g_nMenuChoice;
}

// All tests share one main frame, while the store, the page file, the current workspace and the
// menu hook are set up anew for each. Write and Read go straight to the store file; Sections and
// Keys ask the store's own functions, so a test can check one against the other.
class Workspaces : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
    }
    static void TearDownTestSuite()
    {
        DestroyAllPageFrames(s_pMain);
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }
    void SetUp() override
    {
        // The store is deleted by its own path, so every test begins without one and writes the
        // sections it needs.
        m_strStore = (LPCSTR)GetWindowTabIniPath();
        ::DeleteFileA(m_strStore.c_str());
        m_strPages = std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "页面设置.cfg";
        // The page file lies in this folder, so this also drops the pages stored by the test
        // before.
        testsupport::EmptyFolder((LPCSTR)GetSysPath(SYSPATH_SELFDIR));
        SetCurrentWorkspace("");
        // The former hook is kept so that TearDown can put it back.
        m_pfnOldHook = SetThemedMenuHook(ChooseFromMenu);
    }
    void TearDown() override
    {
        SetThemedMenuHook(m_pfnOldHook);
        SetCurrentWorkspace("");
    }

    // A stored quote-board page (no page file needed), shown in the main
    // menu unless told otherwise.
    void StorePage(const std::string& strName, bool bInMenu = true)
    {
        ::WritePrivateProfileStringA(strName.c_str(), "页面ID", "26201", m_strPages.c_str());
        ::WritePrivateProfileStringA(strName.c_str(), "快键", "KJ", m_strPages.c_str());
        ::WritePrivateProfileStringA(strName.c_str(), "在主菜单里显示", bInMenu ? "1" : "0", m_strPages.c_str());
    }
    void Write(const char* pszSection, const char* pszKey, const char* pszValue)
    {
        ::WritePrivateProfileStringA(pszSection, pszKey, pszValue, m_strStore.c_str());
    }
    // A missing file, section or key reads as "", just like an empty value.
    std::string Read(const char* pszSection, const char* pszKey)
    {
        char sz[256] = "";
        ::GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), m_strStore.c_str());
        return sz;
    }
    std::vector<std::string> Sections()
    {
        std::vector<std::string> names;
        CStringArray arr;
        GetWorkspaceNames(arr);
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            names.push_back((LPCSTR)arr[i]);
        return names;
    }
    std::vector<std::string> Keys(const char* pszSection)
    {
        std::vector<std::string> keys;
        CStringArray arr;
        GetWorkspaceEntries(pszSection, arr);
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            keys.push_back((LPCSTR)arr[i]);
        return keys;
    }
    // Runs the dialog; the action acts on it and then closes it.
    void RunDialog(ModalScript& script, const std::function<void(HWND, CWorkMan&)>& action)
    {
        // Declared ahead of the step because the lambda holds it by reference while DoModal runs.
        CWorkMan dialog(s_pMain);
        // Queued before DoModal, which does not return until the dialog closes. The close is an
        // IDCANCEL, so whatever a test finds in the store afterwards was kept despite cancelling.
        script.Then(kCaption, [&](HWND hDlg) {
            action(hDlg, dialog);
            ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
        });
        dialog.DoModal();
        // Steps the action queued count too: a message box that never appeared leaves the script
        // unfinished and fails the test here.
        EXPECT_TRUE(script.Done()) << "a window the test waited for did not come";
    }

    static CMainFrame* s_pMain;
    std::string m_strStore;
    std::string m_strPages;
    ThemedMenuHook m_pfnOldHook = NULL;
};
CMainFrame* Workspaces::s_pMain = NULL;

} // namespace

TEST_F(Workspaces, ANewWorkspaceListsNoPagesAndMakesTheMissingStore)
{
    // No store at all: the dialog makes it.
    ModalScript script;
    RunDialog(script, [&](HWND hDlg, CWorkMan&) {
        HWND hSpaces = ::GetDlgItem(hDlg, IDC_WM_WORKSPACES);
        HWND hPages = ::GetDlgItem(hDlg, IDC_WM_PAGES);
        EXPECT_TRUE(ListTexts(hSpaces).empty());
        // A name already used is refused by the input dialog; an unusable
        // one by the workspace dialog, which asks again.
        script.Then("请输入名称...", [&](HWND hInput) {
            ::SetDlgItemTextA(hInput, IDC_INPUT_TEXT, "坏[名]");
            ::SendMessageA(hInput, WM_COMMAND, IDOK, 0);
        });
        // The brackets in the first name cause this message; afterwards the input dialog comes up
        // again, which is why a second input step follows.
        script.Then("提示", [&](HWND hBox) {
            EXPECT_NE(std::string::npos, ModalScript::MessageBoxText(hBox).find("名称不能含有"));
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        script.Then("请输入名称...", [&](HWND hInput) {
            ::SetDlgItemTextA(hInput, IDC_INPUT_TEXT, "盘中");
            ::SendMessageA(hInput, WM_COMMAND, IDOK, 0);
        });
        // This one click runs through all three steps: bad name, message, good name.
        Click(hDlg, IDC_WM_ADD_WORKSPACE);
        EXPECT_EQ(std::vector<std::string>{"盘中"}, ListTexts(hSpaces));
        EXPECT_EQ(0, Selected(hSpaces));
        EXPECT_TRUE(ListTexts(hPages).empty()) << "the workspace's first entry names no page";
    });
    EXPECT_TRUE(testsupport::PathExists(m_strStore)) << "the dialog's change is kept";
    EXPECT_EQ(std::vector<std::string>{"盘中"}, Sections());
    // A new workspace starts with one entry whose key and value are its own name.
    EXPECT_EQ("盘中", Read("盘中", "盘中"));
}

TEST_F(Workspaces, TheCurrentWorkspaceIsSelectedAndPagesBeforeTheFirstKnownOneAreLeftOut)
{
    StorePage("页一");
    StorePage("页二");
    Write("甲", "甲", "甲");
    Write("乙", "乙", "乙");
    // No page of this name is stored, so it stands for an unknown entry ahead of the first known
    // page.
    Write("乙", "不在", "不在");
    Write("乙", "页一", "页一");
    Write("乙", "页二", "页二");
    SetCurrentWorkspace("乙");
    ModalScript script;
    RunDialog(script, [&](HWND hDlg, CWorkMan&) {
        HWND hSpaces = ::GetDlgItem(hDlg, IDC_WM_WORKSPACES);
        HWND hPages = ::GetDlgItem(hDlg, IDC_WM_PAGES);
        EXPECT_EQ((std::vector<std::string>{"甲", "乙"}), ListTexts(hSpaces));
        EXPECT_EQ(1, Selected(hSpaces));
        // Of the four entries 乙, 不在, 页一 and 页二, the first two come before the first stored page
        // and are dropped.
        EXPECT_EQ((std::vector<std::string>{"页一", "页二"}), ListTexts(hPages));
        EXPECT_EQ(0, Selected(hPages));
        // What a user would see, for a look at the picture (taken once the
        // dialog's picture is steady).
        testsupport::SaveWindowPicture(hDlg, testsupport::ModuleFolder() + "workspaces.png");
        // Selecting the other workspace fills the page list for it.
        Select(hSpaces, 0);
        // 甲 holds only the entry with its own name, so its page list is empty.
        EXPECT_TRUE(ListTexts(hPages).empty());
    });
}

TEST_F(Workspaces, RenamingMovesThePagesAndRefusesAnotherWorkspacesName)
{
    StorePage("页一");
    Write("甲", "甲", "甲");
    Write("甲", "页一", "页一");
    Write("乙", "乙", "乙");
    SetCurrentWorkspace("甲");
    ModalScript script;
    RunDialog(script, [&](HWND hDlg, CWorkMan&) {
        HWND hSpaces = ::GetDlgItem(hDlg, IDC_WM_WORKSPACES);
        Select(hSpaces, 0);
        // Another letter case of the same name changes nothing.
        Click(hDlg, IDC_WM_RENAME_WORKSPACE);
        TypeLabel(hSpaces, "甲");
        EXPECT_EQ("甲", ListTexts(hSpaces)[0]);
        // The name of another workspace is refused: its pages stay apart.
        script.Then("提示", [&](HWND hBox) {
            EXPECT_EQ("工作区 [乙] 已经存在，请换一个名称。", ModalScript::MessageBoxText(hBox));
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        });
        Click(hDlg, IDC_WM_RENAME_WORKSPACE);
        TypeLabel(hSpaces, "乙");
        // After the refusal the label shows the old name again.
        EXPECT_EQ("甲", ListTexts(hSpaces)[0]);
        // A free name takes the pages along, in their order.
        Click(hDlg, IDC_WM_RENAME_WORKSPACE);
        TypeLabel(hSpaces, "丙");
        EXPECT_EQ("丙", ListTexts(hSpaces)[0]);
    });
    // The renamed section now comes after 乙, although 甲 was written first.
    EXPECT_EQ((std::vector<std::string>{"乙", "丙"}), Sections());
    // Only the section's name changes: the first entry is still called 甲, and the page follows it
    // as before.
    EXPECT_EQ((std::vector<std::string>{"甲", "页一"}), Keys("丙"));
    EXPECT_EQ((std::vector<std::string>{"乙"}), Keys("乙"));
    EXPECT_EQ("甲", std::string((LPCSTR)GetCurrentWorkspace())) << "the profile is not changed";
}

TEST_F(Workspaces, RenamingToAnotherCaseOfItsOwnNameChangesNothing)
{
    Write("Ab", "Ab", "Ab");
    ModalScript script;
    RunDialog(script, [&](HWND hDlg, CWorkMan&) {
        HWND hSpaces = ::GetDlgItem(hDlg, IDC_WM_WORKSPACES);
        Select(hSpaces, 0);
        Click(hDlg, IDC_WM_RENAME_WORKSPACE);
        // Profile section names ignore case, so AB and Ab are the same section. Treated as a move,
        // writing the one and deleting the other would lose the pages.
        TypeLabel(hSpaces, "AB");
        EXPECT_EQ("Ab", ListTexts(hSpaces)[0]);
    });
    EXPECT_EQ((std::vector<std::string>{"Ab"}), Sections());
}

TEST_F(Workspaces, DeletingTheSelectedWorkspaceAsksAndLeavesItsPagesShown)
{
    StorePage("页一");
    Write("甲", "甲", "甲");
    Write("甲", "页一", "页一");
    Write("乙", "乙", "乙");
    // Makes 甲 the selected workspace when the dialog opens, so the delete button acts on it
    // without a Select.
    SetCurrentWorkspace("甲");
    ModalScript script;
    RunDialog(script, [&](HWND hDlg, CWorkMan&) {
        HWND hSpaces = ::GetDlgItem(hDlg, IDC_WM_WORKSPACES);
        HWND hPages = ::GetDlgItem(hDlg, IDC_WM_PAGES);
        // No keeps it.
        script.Then("提示", [&](HWND hBox) {
            EXPECT_EQ("确定删除工作区 [甲] 吗？", ModalScript::MessageBoxText(hBox));
            // With the focus on No, a stray Enter keeps the workspace.
            EXPECT_EQ(IDNO, ::GetDlgCtrlID(::GetFocus())) << "No is the default";
            ::PostMessageA(hBox, WM_COMMAND, IDNO, 0);
        });
        Click(hDlg, IDC_WM_DELETE_WORKSPACE);
        EXPECT_EQ(2u, ListTexts(hSpaces).size());
        script.Then("提示", [&](HWND hBox) { ::PostMessageA(hBox, WM_COMMAND, IDYES, 0); });
        Click(hDlg, IDC_WM_DELETE_WORKSPACE);
        EXPECT_EQ((std::vector<std::string>{"乙"}), ListTexts(hSpaces));
        // The page list is not refilled by the deletion: it still shows the page of 甲, which is
        // already gone from the workspace list.
        EXPECT_EQ((std::vector<std::string>{"页一"}), ListTexts(hPages));
    });
    EXPECT_EQ((std::vector<std::string>{"乙"}), Sections());
}

TEST_F(Workspaces, APageAddedTwiceIsOneEntryAndTwoItemsAndRemovingAsks)
{
    StorePage("页一");
    // Placed between two visible pages to show that hidden ones take no number: 页二 is item 2, not
    // 3.
    StorePage("隐藏页", false);
    StorePage("页二");
    Write("甲", "甲", "甲");
    SetCurrentWorkspace("甲");
    ModalScript script;
    RunDialog(script, [&](HWND hDlg, CWorkMan&) {
        HWND hPages = ::GetDlgItem(hDlg, IDC_WM_PAGES);
        // The choice is the number shown in the menu, so 2 adds 页二.
        g_nMenuChoice = 2;
        Click(hDlg, IDC_WM_ADD_PAGE);
        EXPECT_EQ((std::vector<std::string>{"1、页一\tKJ", "2、页二\tKJ"}), g_menuTexts)
            << "pages not shown in the main menu are left out";
        Click(hDlg, IDC_WM_ADD_PAGE);
        // The list gains an item per click, but the store keeps one entry, since the second write
        // goes to the same key.
        EXPECT_EQ((std::vector<std::string>{"页二", "页二"}), ListTexts(hPages));
        // The item added last is selected, so the remove button below acts on it.
        EXPECT_EQ(1, Selected(hPages));
        g_nMenuChoice = 0;   // nothing chosen: nothing added
        Click(hDlg, IDC_WM_ADD_PAGE);
        EXPECT_EQ(2u, ListTexts(hPages).size());
        script.Then("提示", [&](HWND hBox) {
            EXPECT_EQ("确定从工作区里删除页面 [页二] 吗？", ModalScript::MessageBoxText(hBox));
            ::PostMessageA(hBox, WM_COMMAND, IDYES, 0);
        });
        Click(hDlg, IDC_WM_REMOVE_PAGE);
        EXPECT_EQ((std::vector<std::string>{"页二"}), ListTexts(hPages));
    });
    // One item was still listed, yet removing the other took away the only stored entry; what
    // remains is the workspace's own.
    EXPECT_EQ((std::vector<std::string>{"甲"}), Keys("甲")) << "the page's one entry is gone";
}

TEST_F(Workspaces, WithFortyFivePagesTheAddPageMenuHasThreeColumns)
{
    for (int i = 1; i <= 45; i++)
        StorePage("页" + std::to_string(i));
    Write("甲", "甲", "甲");
    ModalScript script;
    RunDialog(script, [&](HWND hDlg, CWorkMan&) {
        HWND hSpaces = ::GetDlgItem(hDlg, IDC_WM_WORKSPACES);
        // No current workspace is set in this test, so one is selected by hand before a page is
        // added.
        Select(hSpaces, 0);
        g_nMenuChoice = 45;
        Click(hDlg, IDC_WM_ADD_PAGE);
        // ASSERT, because g_menuTexts[44] is read below; on failure it leaves only this lambda,
        // and RunDialog still closes the dialog.
        ASSERT_EQ(45u, g_menuTexts.size());
        // Columns hold 20 items: 45 pages make 20 + 20 + 5, with breaks at positions 20 and 40.
        EXPECT_EQ((std::vector<int>{20, 40}), g_menuBreaks) << "columns start at the 1st, 21st and 41st page";
        EXPECT_EQ("45、页45\tKJ", g_menuTexts[44]);
    });
    EXPECT_EQ("页45", Read("甲", "页45"));
}

TEST_F(Workspaces, AddingToTheCurrentWorkspaceWritesOnlyWhileTheProfileNamesOne)
{
    CPageDefine define;
    define.name = "页一";
    EXPECT_FALSE(AddPageToCurTabGroup(&define));
    EXPECT_FALSE(testsupport::PathExists(m_strStore)) << "nothing written without a current workspace";
    EXPECT_FALSE(RemovePageFromCurTabGroup("页一"));
    // Only the name is set; no section 甲 exists yet, and the add below creates it together with
    // the file.
    SetCurrentWorkspace("甲");
    EXPECT_TRUE(AddPageToCurTabGroup(&define));
    EXPECT_EQ("页一", Read("甲", "页一")) << "the store file is made";
    EXPECT_TRUE(RemovePageFromCurTabGroup("页一"));
    EXPECT_EQ("", Read("甲", "页一"));
}
