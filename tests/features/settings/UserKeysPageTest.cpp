// The user keys page "自定义键盘" driven for real over a host window: the
// key texts in UsrDefineKey.ini and back, a hot key that moves from one
// command to another, Alt alone refused, the templates ("缺省" kept, the
// last one deleted, an empty one saved as its section), OK and Cancel.
#include "SheetScript.h"
#include "base/SysPath.h"
#include "chart/viewhost/HotKeyItem.h"
#include "controls/ControlsRes.h"
#include "datastore/DataPaths.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/UsrDefineKeyDlg.h"
#include "features/settings/UserKeyTable.h"
#include "fw/PropertySheet.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

namespace {

const WORD CONNECT_COMMAND = 30004;     // 系统 → 连接主站(&C)...
const WORD DISCONNECT_COMMAND = 30005;  // 系统 → 断开连接(&D)

// The tests share one process-wide key table, one key file and one profile section, so SetUp and
// TearDown both wipe them. The page is a child of m_host and is driven by messages to its control
// ids. Open has to run before Item, SelectCommand, AddKey and Templates, because they reach the
// page through m_hPage.
class UserKeysPage : public testing::Test
{
protected:
    void SetUp() override
    {
        Settings();
        CUserKeyTable::Get().RemoveAll();
        // The page sets this flag while it is open, and a test can end without OK or Cancel, so
        // the flag is put back here rather than taken as clear.
        CUserKeyTable::Get().m_bKeysDisabled = FALSE;
        // The tests read and write this file directly, beside the table. The NULL key in the
        // profile call below deletes the whole section, so no template name from an earlier test
        // decides what the page opens on.
        m_strFile = (LPCSTR)CUserKeyTable::GetFilePath();
        ::DeleteFileA(m_strFile.c_str());
        ::WritePrivateProfileStringA(USER_KEY_PROFILE_SECTION, NULL, NULL, GetAppProfilePath());
        m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 560),
                        NULL, 0);
    }
    void TearDown() override
    {
        if (m_host.m_hWnd != NULL)
            m_host.DestroyWindow();
        CUserKeyTable::Get().RemoveAll();
        ::DeleteFileA(m_strFile.c_str());
        ::WritePrivateProfileStringA(USER_KEY_PROFILE_SECTION, NULL, NULL, GetAppProfilePath());
        EXPECT_TRUE(PumpThrough());
    }
    void Open(CUsrDefineKeyDlg& page)
    {
        ASSERT_TRUE(page.Create(IDD_USER_KEYS, &m_host));
        // No property sheet hosts the page here, so the test enables and shows it itself.
        page.EnableWindow(TRUE);
        page.ShowWindow(SW_SHOW);
        m_hPage = page.m_hWnd;
    }
    HWND Item(int nId) const { return ::GetDlgItem(m_hPage, nId); }
    // Selects the command's line as a click would.
    void SelectCommand(WORD wCommand)
    {
        // LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand after it.
        // Without that message the page would go on working with the command selected before.
        HWND hList = Item(IDC_UK_COMMANDS);
        const int nCount = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < nCount; i++)
        {
            // Item data of -1 marks a line without a command. Cut to a WORD it would read as
            // 65535, so the uncut value is compared as well.
            if ((WORD)::SendMessage(hList, LB_GETITEMDATA, i, 0) == wCommand &&
                ::SendMessage(hList, LB_GETITEMDATA, i, 0) != (LRESULT)-1)
            {
                ::SendMessage(hList, LB_SETCURSEL, i, 0);
                ::SendMessage(m_hPage, WM_COMMAND, MAKEWPARAM(IDC_UK_COMMANDS, LBN_SELCHANGE), (LPARAM)hList);
                return;
            }
        }
        // This failure does not end the test: the caller goes on with the selection unchanged.
        ADD_FAILURE() << "no line of command " << wCommand;
    }
    // The key text typed into the key edit, then "添加热键(&I)".
    void AddKey(WORD wCommand, const char* pszText)
    {
        // The command is selected first, because selecting replaces the text of the key edit with
        // the command's own key. The click then goes to the page as WM_COMMAND, so it arrives even
        // if the button is disabled, and the table can be checked on return.
        SelectCommand(wCommand);
        ::SetWindowTextA(Item(IDC_UK_KEY), pszText);
        ::SendMessage(m_hPage, WM_COMMAND, MAKEWPARAM(IDC_UK_ADD_KEY, BN_CLICKED), (LPARAM)Item(IDC_UK_ADD_KEY));
    }
    std::string KeyOf(WORD wCommand)
    {
        // Looks in the shared table and not in the page, so it shows what took effect whatever the
        // controls display. A command without a record gives the empty string.
        UserKeyRecord* p = CUserKeyTable::Get().Find(wCommand);
        return p != NULL ? (LPCSTR)CUserKeyTable::KeyText(*p) : "";
    }
    std::vector<std::string> Templates() const
    {
        std::vector<std::string> names;
        HWND hBox = Item(IDC_UK_TEMPLATES);
        for (int i = 0; i < (int)::SendMessage(hBox, CB_GETCOUNT, 0, 0); i++)
        {
            // CB_GETLBTEXT takes no buffer size, so template names used in these tests must stay
            // under 128 bytes.
            char sz[128] = "";
            ::SendMessage(hBox, CB_GETLBTEXT, i, (LPARAM)sz);
            names.push_back(sz);
        }
        return names;
    }
    // The name stored in the application profile, which can differ from the one selected in the
    // combo box until OK.
    std::string ProfileTemplate() const { return (LPCSTR)CUserKeyTable::GetProfileTemplate(); }

    CWnd m_host;
    HWND m_hPage = NULL;
    std::string m_strFile;
};

} // namespace

TEST_F(UserKeysPage, FunctionKeysAreWrittenByNameAndReadBack)
{
    CUserKeyTable& table = CUserKeyTable::Get();
    for (int n = 0; n < 12; n++)
    {
        // Even n takes Shift and odd n Ctrl: n = 0 gives Shift+F1 for 30100, n = 11 gives Ctrl+F12
        // for 30111.
        UserKeyRecord record = {(BYTE)(n % 2 ? HOTKEY_CTRL : HOTKEY_SHIFT), (WORD)(VK_F1 + n), (WORD)(30100 + n)};
        ASSERT_EQ(1, table.Add(record));
    }
    // Ctrl+Q is still free, but 30100 already has Shift+F1, so Add answers -1 and the count stays
    // at 12.
    UserKeyRecord again = {HOTKEY_CTRL, 'Q', 30100};
    EXPECT_EQ(-1, table.Add(again)) << "one record per command";
    table.SaveTemplate("功能键");
    const std::string strFile = testsupport::ReadWholeFile(m_strFile);
    for (int n = 0; n < 12; n++)
    {
        // "Shift+F1" is also the beginning of other key texts, so the command number in front is
        // what ties the search to one line, as in "30104=Shift+F5".
        const std::string strLine = std::to_string(30100 + n) + "=" + (n % 2 ? "Ctrl+" : "Shift+") + "F" +
                                    std::to_string(n + 1);
        EXPECT_NE(std::string::npos, strFile.find(strLine)) << strLine;
    }
    // Emptied before loading, so the twelve records found afterwards can come from nowhere but the
    // file.
    table.RemoveAll();
    table.LoadTemplate("功能键");
    ASSERT_EQ(12, table.GetCount());
    for (int n = 0; n < 12; n++)
    {
        UserKeyRecord* p = table.Find((WORD)(30100 + n));
        ASSERT_NE(nullptr, p) << n;
        EXPECT_EQ(VK_F1 + n, p->wKey) << n;
        EXPECT_EQ(n % 2 ? HOTKEY_CTRL : HOTKEY_SHIFT, p->nModifiers) << n;
    }
    // The lookup ignores case. F5 is n = 4, an even number, hence Shift and command 30104.
    EXPECT_EQ(30104, table.FindCommandOfText("shift+f5"));

    // An empty template keeps its section.
    table.RemoveAll();
    table.SaveTemplate("空的");
    EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(m_strFile).find("[空的]"));
    // The section names come back one after another, each ended by a zero byte, with one more zero
    // after the last. The second name therefore starts one past the terminator of the first.
    char szNames[256] = "";
    ::GetPrivateProfileSectionNamesA(szNames, sizeof(szNames), m_strFile.c_str());
    EXPECT_STREQ("功能键", szNames);
    EXPECT_STREQ("空的", szNames + strlen(szNames) + 1);
}

TEST_F(UserKeysPage, AHotKeyMovesToTheNewCommandAndAltAloneIsNotStored)
{
    CUsrDefineKeyDlg page;
    // SetUp removed both the key file and the profile entry, so the page has nothing to load and
    // falls back to "缺省".
    Open(page);
    EXPECT_TRUE(CUserKeyTable::Get().m_bKeysDisabled) << "no user keys while the page is open";
    EXPECT_EQ(std::vector<std::string>{"缺省"}, Templates());
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_UK_DELETE_TEMPLATE))) << "缺省 cannot be deleted";
    char szGroup[64] = "";
    ::GetWindowTextA(Item(IDC_UK_GROUPS), szGroup, sizeof(szGroup));
    EXPECT_STREQ("主菜单", szGroup);
    char szFirst[64] = "";
    ::SendMessage(Item(IDC_UK_COMMANDS), LB_GETTEXT, 0, (LPARAM)szFirst);
    EXPECT_STREQ("主菜单", szFirst);
    EXPECT_EQ(2, (int)::SendMessage(Item(IDC_UK_COMMANDS), LB_GETCURSEL, 0, 0));

    AddKey(CONNECT_COMMAND, "Ctrl+K");
    EXPECT_EQ("Ctrl+K", KeyOf(CONNECT_COMMAND));
    // A command holds one key at a time, so once it has one, adding is switched off and deleting
    // is switched on.
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_UK_ADD_KEY)));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_UK_DELETE_KEY)));
    AddKey(DISCONNECT_COMMAND, "Ctrl+K");
    EXPECT_EQ("Ctrl+K", KeyOf(DISCONNECT_COMMAND));
    EXPECT_EQ("", KeyOf(CONNECT_COMMAND)) << "moved to the new command";
    // The path joins group, menu and item with the full-width "．" and keeps the mnemonic marks
    // such as "(&S)".
    EXPECT_EQ("主菜单．系统(&S)．断开连接(&D)", std::string((LPCSTR)CUsrDefineKeyDlg::CommandPath(DISCONNECT_COMMAND)));

    // A command with a key takes another without looking at the others.
    AddKey(DISCONNECT_COMMAND, "Shift+F3");
    EXPECT_EQ("Shift+F3", KeyOf(DISCONNECT_COMMAND));

    // The connect command lost its key to the disconnect command above, so an empty answer here
    // means the new key was refused and not that an old one was replaced.
    AddKey(CONNECT_COMMAND, "Alt+K");
    EXPECT_EQ("", KeyOf(CONNECT_COMMAND)) << "Alt alone is no user key";
    AddKey(CONNECT_COMMAND, "K");
    EXPECT_EQ("", KeyOf(CONNECT_COMMAND));

    // The edit still holds the refused "K" from the last AddKey. Selecting another command has to
    // overwrite it with that command's stored key.
    SelectCommand(DISCONNECT_COMMAND);
    EXPECT_EQ("Shift+F3", ModalScript::WindowText(Item(IDC_UK_KEY)));
    ::SendMessage(m_hPage, WM_COMMAND, MAKEWPARAM(IDC_UK_DELETE_KEY, BN_CLICKED), (LPARAM)Item(IDC_UK_DELETE_KEY));
    EXPECT_EQ("", KeyOf(DISCONNECT_COMMAND));
    EXPECT_EQ("", ModalScript::WindowText(Item(IDC_UK_KEY)));

    // OK: the table under the current template, named in the profile.
    AddKey(CONNECT_COMMAND, "Ctrl+Shift+F12");
    // The host is a bare window without an OK button, so the handler is called directly.
    page.OnOK();
    EXPECT_FALSE(CUserKeyTable::Get().m_bKeysDisabled);
    EXPECT_EQ("缺省", ProfileTemplate());
    // In the file the entry name is the decimal command number and the value is the key text;
    // 30004 is CONNECT_COMMAND.
    char szValue[64] = "";
    ::GetPrivateProfileStringA("缺省", "30004", "", szValue, sizeof(szValue), m_strFile.c_str());
    EXPECT_STREQ("Ctrl+Shift+F12", szValue);
}

TEST_F(UserKeysPage, TheNamedTemplateIsLoadedAndCancelReloadsIt)
{
    // The profile names the second section on purpose: a page that simply took the first one would
    // load 30004=Ctrl+A and fail below.
    testsupport::WriteWholeFile(m_strFile, "[甲]\r\n30004=Ctrl+A\r\n[乙]\r\n30005=Shift+B\r\n");
    ::WritePrivateProfileStringA(USER_KEY_PROFILE_SECTION, USER_KEY_PROFILE_KEY, "乙", GetAppProfilePath());
    CUsrDefineKeyDlg page;
    Open(page);
    EXPECT_EQ("Shift+B", KeyOf(DISCONNECT_COMMAND)) << "the page opens on the template it names";
    SelectCommand(DISCONNECT_COMMAND);
    EXPECT_EQ("Shift+B", ModalScript::WindowText(Item(IDC_UK_KEY)));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_UK_DELETE_TEMPLATE)));

    // Adding changes the shared table at once, before OK. Cancel therefore has to undo it by
    // loading the template from the file again, and that works because the file is not written
    // until OK.
    AddKey(CONNECT_COMMAND, "Ctrl+Z");
    page.OnCancel();
    EXPECT_EQ("", KeyOf(CONNECT_COMMAND)) << "Cancel loads 乙 again";
    EXPECT_EQ("Shift+B", KeyOf(DISCONNECT_COMMAND));
    EXPECT_EQ("乙", ProfileTemplate());
    EXPECT_EQ(std::string::npos, testsupport::ReadWholeFile(m_strFile).find("Ctrl+Z"));
}

TEST_F(UserKeysPage, SaveAsAndDeletingTheLastTemplate)
{
    testsupport::WriteWholeFile(m_strFile, "[甲]\r\n30004=Ctrl+A\r\n");
    ::WritePrivateProfileStringA(USER_KEY_PROFILE_SECTION, USER_KEY_PROFILE_KEY, "甲", GetAppProfilePath());
    CUsrDefineKeyDlg page;
    Open(page);
    ASSERT_EQ("Ctrl+A", KeyOf(CONNECT_COMMAND));

    std::string strDefault;
    ModalScript script;
    // The input box runs modally inside the SendMessage below, which does not return until the box
    // closes, so the script is set up beforehand. IDOK is posted and not sent, which lets this
    // callback finish before the box goes away.
    script.Then("模版另存为...", [&strDefault](HWND hInput) {
        strDefault = ModalScript::WindowText(::GetDlgItem(hInput, IDC_INPUT_TEXT));
        ::SetDlgItemTextA(hInput, IDC_INPUT_TEXT, "乙");
        ::PostMessage(hInput, WM_COMMAND, IDOK, 0);
    });
    ::SendMessage(m_hPage, WM_COMMAND, MAKEWPARAM(IDC_UK_SAVE_AS, BN_CLICKED), (LPARAM)Item(IDC_UK_SAVE_AS));
    EXPECT_TRUE(script.Done());
    // The suggested name is "复制 " followed by the current template, here 甲.
    EXPECT_EQ("复制 甲", strDefault);
    // Saving under a new name writes the current table there, so 乙 receives the Ctrl+A that was
    // loaded from 甲.
    char szValue[32] = "";
    ::GetPrivateProfileStringA("乙", "30004", "", szValue, sizeof(szValue), m_strFile.c_str());
    EXPECT_STREQ("Ctrl+A", szValue);
    char szCurrent[32] = "";
    ::GetWindowTextA(Item(IDC_UK_TEMPLATES), szCurrent, sizeof(szCurrent));
    EXPECT_STREQ("乙", szCurrent);

    // Deleting: the first remaining template is loaded; the last one gone
    // empties the table.
    for (int i = 0; i < 2; i++)
        ::SendMessage(m_hPage, WM_COMMAND, MAKEWPARAM(IDC_UK_DELETE_TEMPLATE, BN_CLICKED),
                      (LPARAM)Item(IDC_UK_DELETE_TEMPLATE));
    // Two templates existed. The first pass deleted 乙, which was current after the save, and the
    // second deleted 甲, which had been loaded in its place.
    EXPECT_TRUE(Templates().empty());
    EXPECT_EQ(0, CUserKeyTable::Get().GetCount());
    char szNames[64] = "x";
    // A result of 0 means that not one section name is left, so the sections themselves are gone
    // and not just their entries.
    EXPECT_EQ(0u, ::GetPrivateProfileSectionNamesA(szNames, sizeof(szNames), m_strFile.c_str()));
}

namespace {

void PressWithHeld(std::initializer_list<WORD> modifiers, WORD wKey)
{
    // The modifiers go down before the key and are released after it, because the window sees the
    // combination only while they are held. The input is still queued when this returns, so the
    // caller has to wait before reading the result.
    for (WORD w : modifiers)
        SendKey(w, false);
    PressKey(wKey);
    for (WORD w : modifiers)
        SendKey(w, true);
}

} // namespace

// Real keys in the key edit of the page in a modal sheet: Ctrl or Shift
// with a named key becomes its text, and the usage line names the command
// that has it; OK of the sheet stores the table.
TEST_F(UserKeysPage, KeysPressedInTheKeyEditBecomeTheirText)
{
    testsupport::WriteWholeFile(m_strFile, "[甲]\r\n30005=Ctrl+F5\r\n");
    ::WritePrivateProfileStringA(USER_KEY_PROFILE_SECTION, USER_KEY_PROFILE_KEY, "甲", GetAppProfilePath());
    // The steps copy the texts out, since the page's windows are gone once DoModal returns.
    std::string strKey, strUsage, strPlainKey;
    SheetScript script("用户键盘", {
        ClickItem(IDC_UK_KEY, true),
        [](HWND hSheet) {
            // Real keys go to whichever window has the focus, so nothing is pressed until the key
            // edit has it; false means the step is not done yet.
            if (::GetFocus() != ::GetDlgItem(ActivePageOf(hSheet), IDC_UK_KEY))
                return false;
            PressWithHeld({VK_CONTROL}, VK_F5);
            return true;
        },
        [&](HWND hSheet) {
            // The text is read after the pressed keys have been taken, otherwise it could still be
            // the old one.
            if (!testsupport::InputTaken())
                return false;
            HWND hPage = ActivePageOf(hSheet);
            strKey = TextOf(::GetDlgItem(hPage, IDC_UK_KEY));
            strUsage = TextOf(::GetDlgItem(hPage, IDC_UK_USAGE));
            return true;
        },
        [](HWND) {
            // The edit already shows Ctrl+F5 at this point, so a captured Alt+K would be seen as a
            // change of that text.
            PressWithHeld({VK_MENU}, 'K');
            return true;
        },
        [&](HWND hSheet) {
            if (!testsupport::InputTaken())
                return false;
            strPlainKey = TextOf(::GetDlgItem(ActivePageOf(hSheet), IDC_UK_KEY));
            return true;
        },
        ClickItem(IDOK),
    });
    CUsrDefineKeyDlg page;
    CPropertySheet sheet("用户键盘");
    sheet.AddPage(&page);
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("Ctrl+F5", strKey);
    // Ctrl+F5 belongs to 30005 in 甲, so the usage line shows the path of the disconnect command.
    EXPECT_EQ("主菜单．系统(&S)．断开连接(&D)", strUsage);
    EXPECT_EQ("Ctrl+F5", strPlainKey) << "Alt alone is not captured";
    EXPECT_FALSE(CUserKeyTable::Get().m_bKeysDisabled);
    EXPECT_EQ("甲", ProfileTemplate());
}

// The table's matching rule: the key and every modifier of the record held;
// nothing while the keys are disabled.
TEST_F(UserKeysPage, ARecordMatchesItsKeyWithItsModifiersHeld)
{
    class Target : public CWnd
    {
    public:
        // Collects the id of each WM_COMMAND that arrives, in order.
        std::vector<UINT> commands;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND)
                commands.push_back(LOWORD(wParam));
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } target;
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), "target", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    CUserKeyTable& table = CUserKeyTable::Get();
    UserKeyRecord withCtrl = {HOTKEY_CTRL, 'K', CONNECT_COMMAND};
    UserKeyRecord plain = {0, VK_F7, DISCONNECT_COMMAND};
    table.Add(withCtrl);
    table.Add(plain);
    // The message is filled in by hand. WM_KEYDOWN says nothing about Ctrl, so the modifiers have
    // to come from the state of the keyboard, where none is held during this test.
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = 'K';
    EXPECT_FALSE(table.Match(&msg, &target)) << "Ctrl is not held";
    msg.wParam = VK_F7;
    EXPECT_TRUE(table.Match(&msg, &target));
    // Nothing is pumped between Match and this check, so the command must have reached the window
    // by the time Match returns.
    EXPECT_EQ(std::vector<UINT>{DISCONNECT_COMMAND}, target.commands);
    table.m_bKeysDisabled = TRUE;
    // F7 matched a moment ago with the same message, so the flag alone makes the difference.
    EXPECT_FALSE(table.Match(&msg, &target));
    table.m_bKeysDisabled = FALSE;
    // The flag is cleared first, which leaves the message type as the one reason for the refusal.
    msg.message = WM_KEYUP;
    EXPECT_FALSE(table.Match(&msg, &target));
    target.DestroyWindow();
}
