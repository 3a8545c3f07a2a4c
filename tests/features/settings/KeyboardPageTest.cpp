// The keyboard page "自定义键盘": the nine default functions of an empty
// map, the key dialog "定义键盘" capturing hot keys from real keys, and a
// template saved from the page that the current page style then loads
// again with the same bytes.
#include "SheetScript.h"
#include "base/SysPath.h"
#include "base/WindowStyleFile.h"
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"
#include "chart/viewhost/HotKeyText.h"
#include "controls/ControlsRes.h"
#include "features/settings/KeySet.h"
#include "features/settings/KeyboardSet.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSettingsCommands.h"

namespace {

// Reads one column of a report list, top row first, so an index into the result is the row number
// and RowTexts(hList, 1)[1] is the second column of the second row. An empty list gives an empty
// vector.
std::vector<std::string> RowTexts(HWND hList, int nColumn)
{
    std::vector<std::string> texts;
    const int nRows = (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < nRows; i++)
    {
        char sz[256] = "";
        LVITEMA item = {};
        item.iSubItem = nColumn;
        item.pszText = sz;
        // The size counts the terminating null, so a cell gives at most 255 characters and a
        // longer text is cut.
        item.cchTextMax = sizeof(sz);
        ::SendMessage(hList, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        texts.push_back(sz);
    }
    return texts;
}

// The keys pressed with the modifiers held, as real input.
void PressWith(std::initializer_list<WORD> modifiers, WORD wKey)
{
    // The modifiers go down in the order given and come up after the key itself. SendInput feeds
    // the shared input stream, so a modifier left down would change the keys of later steps and
    // tests.
    for (WORD w : modifiers)
        SendKey(w, false);
    PressKey(wKey);
    for (WORD w : modifiers)
        SendKey(w, true);
}

// Gives each test an empty hot key map and a page style file whose current style names no hot key
// template. A template named there afterwards must therefore come from the test's own save.
class KeyboardPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // The first call in the process creates the default items, so it comes before the calls
        // that use the display settings.
        Settings();
        ClearHotKeys();
        m_strStyles = (LPCSTR)GetWindowStylePath();
        testsupport::WriteWholeFile(m_strStyles, "[页面风格]\r\n当前风格=经典\r\n[经典]\r\n风格ID=5\r\n");
        Settings()->LoadPageStyle();   // loads once: the same style afterwards
        CString strColor, strFont, strHotKey;
        Settings()->GetStyleTemplates(strColor, strFont, strHotKey);
        // The starting condition of the template test: a name already present here would let its
        // reload succeed without the save having stored one.
        ASSERT_TRUE(strHotKey.IsEmpty());
        // File names are appended to this path directly, as in m_strFolder + "k1", so it has to
        // end in a separator. The folder may exist already, as the result of creating it is not
        // looked at.
        m_strFolder = (LPCSTR)GetSysPath(SYSPATH_KEYBOARD);
        ::CreateDirectoryA(m_strFolder.c_str(), NULL);
    }
    void TearDown() override
    {
        ClearHotKeys();
        // Deleting a file that was not written merely fails, so one list serves all the tests.
        for (const char* psz : {"k1", "k1.bad", "again"})
            ::DeleteFileA((m_strFolder + psz).c_str());
        ::DeleteFileA(m_strStyles.c_str());
        EXPECT_TRUE(PumpThrough());
    }
    std::string m_strStyles;
    std::string m_strFolder;
};

} // namespace

TEST_F(KeyboardPage, AnEmptyMapShowsTheNineDefaultFunctions)
{
    std::vector<std::string> names, headers;
    // The script has to exist before the sheet opens: RunSystemSettings returns after the modal
    // loop has ended, and the steps run from the script's timer inside that loop.
    SheetScript script("系统设置", {
        [&](HWND hSheet) {
            HWND hList = ::GetDlgItem(ActivePageOf(hSheet), IDC_SET_KEY_LIST);
            names = RowTexts(hList, 0);
            return true;
        },
        ClickItem(IDCANCEL),
    });
    // The id 30851 opens the sheet on the keyboard page, which is why the first step can take the
    // active page without clicking a tab.
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 30851));
    EXPECT_TRUE(script.Done());
    // The comparison covers order as well as content. The template test relies on this order when
    // it selects row 1, "分价表".
    EXPECT_EQ(names, (std::vector<std::string>{"成交明细", "分价表", "上证领先", "深证领先", "日线/分时走势切换", "自选板块",
                                               "日线周期-操作", "日线周期+操作", "个股资料"}));
}

TEST_F(KeyboardPage, TheKeyDialogCapturesKeysHeldWithCtrlOrShift)
{
    struct Case
    {
        // An initializer_list just refers to its array. The array lives as long as cases because
        // the aggregate is initialised directly with braces; a constructor in Case would end that.
        std::initializer_list<WORD> modifiers;
        WORD wKey;
        const char* pszShown;
    };
    const Case cases[] = {
        {{VK_CONTROL, VK_MENU}, VK_F5, "Ctrl+Alt+F5"},
        {{VK_SHIFT}, 'A', "Shift+A"},
        {{VK_CONTROL}, '7', "Ctrl+7"},
        {{VK_MENU}, VK_F5, ""},   // Alt alone captures nothing
    };
    for (const Case& c : cases)
    {
        // A new item for each case, so a combination captured in one case cannot show up in the
        // next. In the Alt case its combo must still format as an empty text after OK.
        HotKeyItem item;
        item.strName = "分价表";
        std::string strTitle, strShown;
        // Here the key dialog is itself the modal window, so the script looks for its caption and
        // the steps receive the dialog, not the sheet.
        SheetScript script("定义键盘", {
            [&](HWND hDlg) {
                strTitle = TextOf(::GetDlgItem(hDlg, IDC_SET_KEY_TITLE));
                return true;
            },
            ClickItem(IDC_SET_KEY_HOTKEY),
            [&](HWND hDlg) {
                // The click before this arrives as queued input, so the focus may change some
                // ticks later. Returning false tries again at the next tick; keys sent too early
                // would go to another control.
                if (::GetFocus() != ::GetDlgItem(hDlg, IDC_SET_KEY_HOTKEY))
                    return false;
                PressWith(c.modifiers, c.wKey);
                return true;
            },
            [&](HWND hDlg) {
                // The shown text cannot serve as the signal to go on, because the Alt case expects
                // it to be empty both before and after the keys.
                if (!testsupport::InputTaken())
                    return false;
                strShown = TextOf(::GetDlgItem(hDlg, IDC_SET_KEY_HOTKEY));
                return true;
            },
            ClickItem(IDOK),
        });
        CKeySet dialog(&item);
        EXPECT_EQ(IDOK, dialog.DoModal()) << c.pszShown;
        EXPECT_TRUE(script.Done()) << c.pszShown;
        EXPECT_EQ(strTitle, "分价表");
        EXPECT_EQ(strShown, c.pszShown);
        // The control's text and the item are checked apart: the first shows the capture, the
        // second that OK carried it into the caller's item.
        EXPECT_EQ(std::string((LPCSTR)FormatHotKeyText(item.combo)), c.pszShown) << "the entry takes the key";
    }
}

TEST_F(KeyboardPage, ASavedTemplateLoadsAgainWithTheSameBytes)
{
    std::string strRowKey, strRowWizard;
    SheetScript script("系统设置", std::vector<SheetScript::Step>{
        [&](HWND hSheet) {
            HWND hList = ::GetDlgItem(ActivePageOf(hSheet), IDC_SET_KEY_LIST);
            // Row 1 is the second default function. The button clicked next works on the selected
            // row, so the selection comes first.
            ListView_SetItemState(hList, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ::SendMessage(hList, LVM_SETSELECTIONMARK, 0, 1);
            return true;
        },
        ClickItem(IDC_SET_KEY_SET, true),
        ClickIn("定义键盘", IDC_SET_KEY_HOTKEY),
        [](HWND) {
            // The key dialog opens on top of the sheet, and the script still hands over the sheet.
            // Steps for the dialog therefore look it up by its own caption.
            HWND hDlg = FindShownWindow("定义键盘");
            if (hDlg == NULL || ::GetFocus() != ::GetDlgItem(hDlg, IDC_SET_KEY_HOTKEY))
                return false;
            PressWith({VK_CONTROL}, 'Q');
            return true;
        },
        ClickIn("定义键盘", IDC_SET_KEY_WIZARD)} +
        TypeIn("定义键盘", IDC_SET_KEY_WIZARD, "02") +
        std::vector<SheetScript::Step>{
            [](HWND) {
                // Typing the wizard digits in the other edit must leave the captured key as it
                // was, so this step waits for "Ctrl+Q" before OK is clicked.
                HWND hDlg = FindShownWindow("定义键盘");
                return hDlg != NULL && TextOf(::GetDlgItem(hDlg, IDC_SET_KEY_HOTKEY)) == "Ctrl+Q";
            },
            ClickIn("定义键盘", IDOK),
            [&](HWND hSheet) {
                // The row is read once the dialog has gone; while it is still shown, OK may not
                // have been handled and the old texts would be read.
                if (FindShownWindow("定义键盘") != NULL)
                    return false;
                HWND hList = ::GetDlgItem(ActivePageOf(hSheet), IDC_SET_KEY_LIST);
                strRowKey = RowTexts(hList, 1)[1];
                strRowWizard = RowTexts(hList, 2)[1];
                return true;
            },
            ClickItem(IDC_SET_KEY_SAVE_AS, true)} +
        TypeIn("请输入名称...", IDC_INPUT_TEXT, "k1") +
        std::vector<SheetScript::Step>{
            ClickIn("请输入名称...", IDOK),
            [](HWND) { return FindShownWindow("请输入名称...") == NULL; },
            ClickItem(IDCANCEL),
        });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 30851));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strRowKey, "Ctrl+Q");
    EXPECT_EQ(strRowWizard, "02");
    const std::string strSaved = testsupport::ReadWholeFile(m_strFolder + "k1");
    // Without this check two missing or empty files would compare as equal at the end of the test.
    ASSERT_FALSE(strSaved.empty());
    // the page style names it; loading it and saving again gives its bytes
    ClearHotKeys();
    // The map was emptied just before, so the nine items and "02" found below can come only from
    // the load.
    EXPECT_EQ(1, LoadHotKeyScheme());
    EXPECT_EQ(9, CHotKeyMap::Get().GetItemCount());
    EXPECT_EQ(1, CHotKeyMap::Get().FindText("02"));
    ASSERT_NE(CHotKeyMap::Get().FindKey(ParseHotKeyText("Ctrl+Q").MapKey()), nullptr);
    // Writes the loaded map to a second file. Equal bytes show that neither saving nor loading
    // loses or reorders anything of this template.
    ASSERT_EQ(1, HotKeyFile((m_strFolder + "again").c_str(), 0));
    EXPECT_EQ(strSaved, testsupport::ReadWholeFile(m_strFolder + "again"));
}
