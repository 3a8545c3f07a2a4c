// The page "外部程序": entries added with real clicks, a chosen path taken
// apart into command line, title and start folder, the limit of eleven,
// and OK storing the valid entries under the command keys the tools menu
// reads (and under their titles for the trading links).
#include "SheetScript.h"
#include "base/IniFile.h"
#include "features/settings/DlgAddExpPro.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSettingsCommands.h"
#include "features/tools/ExternalProgramItem.h"

namespace {

// FromHandlePermanent finds just the page object that already belongs to the window, where
// FromHandle could make a temporary CWnd. The result is null when another page is active, so
// callers need the sheet to stand on the programs page.
CDlgAddExpPro* ProgramsPageOf(HWND hSheet)
{
    return DYNAMIC_DOWNCAST(CDlgAddExpPro, CWnd::FromHandlePermanent(ActivePageOf(hSheet)));
}

std::string Profile(const char* pszSection, const char* pszKey)
{
    return (LPCSTR)AfxGetApp()->GetProfileString(pszSection, pszKey, "<none>");
}

// The two profile sections are what these tests share: OK writes entries by command key into the
// first and by title into the second. Both are emptied before and after each test, since entries
// left over would shift the keys and the counts.
class ProgramsPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // A null key removes the whole section with all its entries.
        AfxGetApp()->WriteProfileString("外部程序", NULL, NULL);
        AfxGetApp()->WriteProfileString("外部委托设置", NULL, NULL);
    }
    void TearDown() override
    {
        // Emptying the sections again keeps the entries from reaching later tests.
        SetUp();
        EXPECT_TRUE(PumpThrough());
    }
};

} // namespace

TEST_F(ProgramsPage, AChosenPathGivesCommandLineTitleAndFolderAndOkListsItUnderTools)
{
    std::string strCommand, strTitle, strFolder, strLine;
    SheetScript script("系统设置", {
        ClickItem(IDC_SET_PRG_ADD, true),
        [&](HWND hSheet) {
            CListBox* pList = (CListBox*)CWnd::FromHandle(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_PRG_LIST));
            // The click on Add is real input and takes effect later, so the step waits until the
            // new entry is in the list. The path has to go to an existing entry.
            if (pList->GetCount() != 1)
                return false;
            // what the browse dialog hands back
            ProgramsPageOf(hSheet)->TakeChosenPath("D:/tools/a.exe");
            HWND hPage = ActivePageOf(hSheet);
            strCommand = TextOf(::GetDlgItem(hPage, IDC_SET_PRG_COMMAND));
            strTitle = TextOf(::GetDlgItem(hPage, IDC_SET_PRG_TITLE));
            strFolder = TextOf(::GetDlgItem(hPage, IDC_SET_PRG_FOLDER));
            CString str;
            pList->GetText(0, str);
            strLine = (LPCSTR)str;
            return true;
        },
        ClickItem(IDOK),
    });
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 10020));
    EXPECT_TRUE(script.Done());
    // "D:/tools/a.exe" has its slashes turned into backslashes. The part after the last one,
    // "a.exe", becomes the title, and the part before it, "D:\tools", the start folder.
    EXPECT_EQ(strCommand, "D:\\tools\\a.exe");
    EXPECT_EQ(strTitle, "a.exe");
    EXPECT_EQ(strFolder, "D:\\tools");
    EXPECT_EQ(strLine, "a.exe");
    // The first entry gets the key 28902. Its row holds the title, the command line, two fields
    // left at "无", the start folder and a number, parted by semicolons.
    EXPECT_EQ(Profile("外部程序", "28902"), "a.exe;D:\\tools\\a.exe;无;无;D:\\tools;48");
    // The same entry under its title has one field more, "xiadan", between the title and the
    // command line.
    EXPECT_EQ(Profile("外部委托设置", "a.exe"), "a.exe;xiadan;D:\\tools\\a.exe;无;无;D:\\tools;48");
    // the tools menu lists it under its command, which finds its program
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The return value is the number of items put into the menu, one for the single stored entry.
    EXPECT_EQ(1, BuildExternalProgramMenu(menu.m_hMenu));
    EXPECT_EQ(28902u, menu.GetMenuItemID(0));
    CString strMenu;
    menu.GetMenuString(0, strMenu, MF_BYPOSITION);
    EXPECT_EQ(strMenu, CString("a.exe"));
    ExternalProgramItem item;
    // The call returns the entry's title and fills the item from the stored row, so both results
    // are checked.
    EXPECT_EQ(LoadExternalProgramByCommand(28902, &item), CString("a.exe"));
    EXPECT_EQ(item.m_strCommandLine, CString("D:\\tools\\a.exe"));
    // the page lists what it stored
    std::vector<std::string> lines;
    // The first script is still alive but done. Both share one static pointer to the active
    // script, which now names this one, so either timer runs its steps.
    SheetScript again("系统设置", {
        [&](HWND hSheet) {
            HWND hList = ::GetDlgItem(ActivePageOf(hSheet), IDC_SET_PRG_LIST);
            for (int i = 0; i < (int)::SendMessage(hList, LB_GETCOUNT, 0, 0); i++)
            {
                // LB_GETTEXT takes no buffer size, so the array must be large enough for any title
                // the test stores.
                char sz[128] = "";
                ::SendMessage(hList, LB_GETTEXT, i, (LPARAM)sz);
                lines.push_back(sz);
            }
            return true;
        },
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 10020));
    EXPECT_EQ(lines, std::vector<std::string>{"a.exe"});
}

TEST_F(ProgramsPage, AProgramSavedFromThePageStartsFromItsCommand)
{
    char szSystem[MAX_PATH] = "";
    ::GetSystemDirectoryA(szSystem, sizeof(szSystem));
    // A program from the system folder avoids shipping one with the tests, and hostname ends by
    // itself after printing.
    const std::string strProgram = std::string(szSystem) + "\\hostname.exe";
    // Checked first so that a missing program is not mistaken for a failure to start it.
    ASSERT_NE(::GetFileAttributesA(strProgram.c_str()), INVALID_FILE_ATTRIBUTES) << strProgram;
    SheetScript script("系统设置", {
        ClickItem(IDC_SET_PRG_ADD, true),
        [&](HWND hSheet) {
            // As in the test above, the path is handed over once the added entry is in the list.
            if (::SendDlgItemMessage(ActivePageOf(hSheet), IDC_SET_PRG_LIST, LB_GETCOUNT, 0, 0) != 1)
                return false;
            ProgramsPageOf(hSheet)->TakeChosenPath(strProgram.c_str());
            return true;
        },
        ClickItem(IDOK),
    });
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 10020));
    EXPECT_TRUE(script.Done());
    // The title is the file name of the path, here read back through the command and not through
    // the page.
    EXPECT_EQ(LoadExternalProgramByCommand(28902), CString("hostname.exe"));
    // the tools menu's command 28902 opens it (ShellExecute's result above 32)
    EXPECT_GT(RunExternalProgramCommand(28902), 32);
}

TEST_F(ProgramsPage, TheTwelfthAddShowsTheLimit)
{
    // Fills the profile to the limit before the sheet opens, with the keys 28902 to 28912, so that
    // a single click on Add is the twelfth.
    for (int i = 0; i < 11; i++)
    {
        CString strKey, strValue;
        strKey.Format("%d", 28902 + i);
        // For i = 3 this gives "p3;C:\p3.exe;无;无;C:\;48" under the key 28905.
        strValue.Format("p%d;C:\\p%d.exe;无;无;C:\\;48", i, i);
        AfxGetApp()->WriteProfileString("外部程序", strKey, strValue);
    }
    std::string strMessage;
    int nLines = 0;
    SheetScript script("系统设置", {
        ClickItem(IDC_SET_PRG_ADD, true),
        [&](HWND) {
            // The message box runs its own modal loop over the sheet. The script's timer goes on
            // in it, so the box can be found by its caption and answered from here.
            HWND hBox = FindShownWindow("提示");
            if (hBox == NULL)
                return false;
            // The text must be taken before the next step clicks OK, as the box is gone
            // afterwards.
            strMessage = ModalScript::MessageBoxText(hBox);
            return true;
        },
        ClickIn("提示", IDOK),
        [&](HWND hSheet) {
            // The list is counted only after the box has closed, when the refused Add has had its
            // chance to change it.
            if (FindShownWindow("提示") != NULL)
                return false;
            nLines = (int)::SendDlgItemMessage(ActivePageOf(hSheet), IDC_SET_PRG_LIST, LB_GETCOUNT, 0, 0);
            return true;
        },
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 10020));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strMessage, "最多只可以定义11条！\t\n（建议您删除目前不常使用的快捷设置）");
    EXPECT_EQ(nLines, 11);
}

TEST_F(ProgramsPage, AnEntryWithoutACommandLineIsDropped)
{
    // A valid entry stands under the first key, so the new one would be stored as 28903. That
    // makes the dropped entry visible as a missing key.
    AfxGetApp()->WriteProfileString("外部程序", "28902", "旧;C:\\old.exe;无;无;C:\\;48");
    SheetScript script("系统设置", {
        ClickItem(IDC_SET_PRG_ADD, true),
        [](HWND hSheet) { return ::GetFocus() == ::GetDlgItem(ActivePageOf(hSheet), IDC_SET_PRG_TITLE); },
        [](HWND) {
            PressKey('X');   // replaces the selected "[无标题]"
            return true;
        },
        [](HWND hSheet) { return TextOf(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_PRG_TITLE)) == "x"; },
        ClickItem(IDOK),
    });
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 10020));
    EXPECT_TRUE(script.Done());
    // Dropping the new entry must leave the valid one before it unchanged, field for field.
    EXPECT_EQ(Profile("外部程序", "28902"), "旧;C:\\old.exe;无;无;C:\\;48");
    EXPECT_EQ(Profile("外部程序", "28903"), "<none>") << "the entry without a command line";
    // The entry has the title "x" by now, so it must be missing under its title as well as under
    // its command key.
    EXPECT_EQ(Profile("外部委托设置", "x"), "<none>");
}
