// The hot-key map: the text form of combinations, bindings and the view
// host's key handler, the settings list, and the scheme file (round trip,
// repeated entries, damaged and unwritable files).
#include <gtest/gtest.h>
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"
#include "chart/viewhost/HotKeyText.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxcmn.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

namespace {

// A view host that records the hot-key commands it runs.
class RecordingHost : public CKqView
{
public:
    // The calls in the order they came, as text; Last gives the newest, or an empty string before
    // the first.
    std::vector<std::string> m_calls;
    std::string Last() const { return m_calls.empty() ? "" : m_calls.back(); }
    // The format decides how many of the three numbers appear; printf ignores the surplus ones.
    // The fixed 7 lets the tests see that a handler's result comes back out through OnKey.
    int Note(const char* pszFormat, int a, int b = 0, int c = 0)
    {
        // The longest form, 6 with three numbers of up to 11 characters, needs 38 characters and
        // the terminator.
        char sz[64];
        sprintf(sz, pszFormat, a, b, c);
        m_calls.push_back(sz);
        return 7;
    }
    // Only commands 0, 1, 4, 6 and 15 are overridden; the others run the operation of CKqView.
    int OnHotKey0(int nExtra, int nZero) override { return Note("0(%d,%d)", nExtra, nZero); }
    int OnHotKey1(int nExtra, int nZero) override { return Note("1(%d,%d)", nExtra, nZero); }
    int OnHotKey4(int nExtra) override { return Note("4(%d)", nExtra); }
    int OnHotKey6(int nExtra, int nRepeat, int nFlags) override { return Note("6(%d,%d,%d)", nExtra, nRepeat, nFlags); }
    int OnHotKey15(int nExtra) override { return Note("15(%d)", nExtra); }
};

// Holds the modifier keys down in the thread's keyboard state.
class HeldKeys
{
public:
    // Sets the keyboard state on construction and restores it on destruction, so each object is
    // kept in a block that ends before the next combination is tried.
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        // Modifiers that are really down at the keyboard are released first, so only those in the
        // list count as held.
        for (int n : {VK_SHIFT, VK_CONTROL, VK_MENU})
            state[n] = 0;
        for (int n : keys)
            state[n] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

class HotKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        // The map is one for the whole program, so it is emptied both before and after each test.
        ClearHotKeys();
        m_strFolder = testsupport::MakeTempFolder("hotkeys");
    }
    void TearDown() override
    {
        ClearHotKeys();
        testsupport::RemoveFolderTree(m_strFolder);
    }
    // Returns a new item that the caller takes over. FillScheme passes it to the map and deletes
    // nothing itself.
    static HotKeyItem* Item(int nCommand, const char* pszName, const char* pszText, const char* pszKeys)
    {
        HotKeyItem* pItem = new HotKeyItem;
        pItem->nCommand = nCommand;
        pItem->strName = pszName;
        pItem->strText = pszText;
        pItem->combo = ParseHotKeyText(pszKeys);
        return pItem;
    }
    // Three items bound by their texts and keys.
    static void FillScheme()
    {
        CHotKeyMap& map = CHotKeyMap::Get();
        // The second item has no text, so the three items give three keys but only two text
        // bindings. The 300 characters of the third are too long for an archive string's length of
        // one byte.
        const HotKeyItem* apItems[] = {
            Item(0, "成交明细", "01", "Ctrl+A"),
            Item(4, "日线/分时走势切换", "", "Ctrl+Shift+F5"),
            Item(8, "个股资料", std::string(300, 'x').c_str(), "Alt+F10"),
        };
        for (const HotKeyItem* pItem : apItems)
        {
            map.AddItem((HotKeyItem*)pItem);
            // AddItem only puts the item on the list; this step makes its key and text bindings.
            map.ApplyHotKeyItem(pItem);
        }
    }

    std::string m_strFolder;
};

} // namespace

TEST(HotKeyText, ParsesAndFormatsCombinations)
{
    // Shift is 0x04, Ctrl 0x08 and Alt 0x10, so Ctrl with Shift gives 0x0C. A letter keeps its
    // case: "a" is 97 and "A" is 65. F1 is 112, which makes F10 121. A rest that names no known
    // key counts by its first character: "F13" gives F, and "Ctrl" alone gives the modifier and C,
    // 67.
    const struct
    {
        const char* pszText;
        int nModifiers, nKey;
    } aParsed[] = {
        {"ctrl+shift+a", 0x0C, 97}, {"Ctrl+A", 0x08, 65}, {"F10", 0, 121}, {"f12", 0, 123},
        {"", 0, 0},                 {"Ctrl", 0x08, 67},   {"Alt+Shift+F1", 0x14, 112}, {"F13", 0, 'F'},
        {"Ctrl++9", 0x08, '9'},
    };
    for (const auto& c : aParsed)
    {
        const HotKeyCombo combo = ParseHotKeyText(c.pszText);
        EXPECT_EQ(c.nModifiers, combo.nModifiers) << c.pszText;
        EXPECT_EQ(c.nKey, combo.nKey) << c.pszText;
    }
    // Formatting is not the reverse of parsing for every code. The codes from 97 up are shown as
    // the character 48 below them: 97 gives "1", 105 gives "9" and 106 gives ":". Code 96 has no
    // text, which leaves "Ctrl+" with nothing behind it.
    const struct
    {
        int nModifiers, nKey;
        const char* pszText;
    } aFormatted[] = {
        {0x10, 123, "Alt+F12"}, {0x0C, VK_F5, "Ctrl+Shift+F5"}, {0x1C, 'Z', "Ctrl+Shift+Alt+Z"},
        {0, 121, "F10"},        {0, 97, "1"},                   {0, 105, "9"},
        {0, 106, ":"},          {0x08, 96, "Ctrl+"},            {0, 0, ""},
    };
    for (const auto& c : aFormatted)
    {
        // The casts are needed because braces do not allow an int variable to be narrowed to
        // short.
        const HotKeyCombo combo = {(short)c.nModifiers, (short)c.nKey};
        EXPECT_STREQ(c.pszText, FormatHotKeyText(combo)) << c.nModifiers << " " << c.nKey;
    }
    EXPECT_STREQ("F10", KeyCodeToText(121));
    // An empty text means no key, which is code 0.
    EXPECT_EQ(0, KeyTextToCode(""));
}

TEST_F(HotKeys, TheViewHostRunsTheCommandOfTheWholeCombination)
{
    RecordingHost host;
    // The arguments are the modifiers, the key and the command.
    SetKeyBinding(HOTKEY_CTRL, 'A', 0);
    SetKeyBinding(0, VK_F5, 4);
    SetKeyBinding(HOTKEY_CTRL | HOTKEY_SHIFT, VK_F6, 6);
    {
        HeldKeys keys({VK_CONTROL});
        // The last argument of OnKey, 33, reaches the handler as its first, and the handler's 7
        // comes back as the result.
        EXPECT_EQ(7, host.OnKey('A', 1, 0, 33));
        EXPECT_EQ("0(33,0)", host.Last());
        EXPECT_EQ(KEY_NOT_HANDLED, host.OnKey(VK_F5, 1, 0, 0)) << "Ctrl is not part of the F5 binding";
    }
    {
        HeldKeys keys({VK_CONTROL, VK_SHIFT});
        EXPECT_EQ(KEY_NOT_HANDLED, host.OnKey('A', 1, 0, 0)) << "an extra modifier";
        EXPECT_EQ(7, host.OnKey(VK_F6, 3, 0x25, 9));
        // The order changes on the way: extra 9 comes first, then the repeat count 3, then the
        // flags 0x25, which is 37.
        EXPECT_EQ("6(9,3,37)", host.Last());
    }
    {
        // An empty list means that no modifier is held.
        HeldKeys keys({});
        EXPECT_EQ(7, host.OnKey(VK_F5, 1, 0, 5));
        EXPECT_EQ("4(5)", host.Last());
        EXPECT_EQ(KEY_NOT_HANDLED, host.OnKey('A', 1, 0, 0));
    }
    // A binding made again takes the new command.
    SetKeyBinding(0, VK_F5, 1);
    {
        HeldKeys keys({});
        host.OnKey(VK_F5, 1, 0, 2);
        EXPECT_EQ("1(2,0)", host.Last());
    }
    // Binding F5 again replaced its entry; a second entry would make four.
    EXPECT_EQ(3, CHotKeyMap::Get().GetKeyCount());
    ClearHotKeys();
    HeldKeys keys({});
    EXPECT_EQ(KEY_NOT_HANDLED, host.OnKey(VK_F5, 1, 0, 0));
}

TEST_F(HotKeys, CommandsOutsideTheSixteenAndMissingViewsAreNotHandled)
{
    RecordingHost host;
    // Commands run from 0 to 15, so 15 and 16 test both sides of the upper end and -1 the lower
    // one.
    const HotKeyCommand last = {15}, outside = {16}, negative = {-1};
    EXPECT_EQ(7, RunHotKeyCommand(&last, &host, 0, 1, 2, 3));
    // Of the four numbers passed, only the last reaches this handler.
    EXPECT_EQ("15(3)", host.Last());
    EXPECT_EQ(KEY_NOT_HANDLED, RunHotKeyCommand(&outside, &host, 0, 1, 2, 3));
    EXPECT_EQ(KEY_NOT_HANDLED, RunHotKeyCommand(&negative, &host, 0, 1, 2, 3));
    EXPECT_EQ(KEY_NOT_HANDLED, RunHotKeyCommand(&last, NULL, 0, 1, 2, 3));
    // Command 2 is in range but RecordingHost does not override it, so the result is the base
    // class's 0 and not the 7 from Note.
    const HotKeyCommand unbound = {2};
    EXPECT_EQ(0, RunHotKeyCommand(&unbound, &host, 0, 1, 2, 3)) << "the view host's default operation";
}

TEST_F(HotKeys, TheSettingsListShowsTheNineDefaultsOnceAndAppliesItsRows)
{
    CWnd parent;
    // The list is a child window and needs a real parent; the parent is never shown.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "hot keys", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                NULL, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1));
    // The columns must be there before the list is filled, as the texts of columns 1 and 2 have
    // nowhere to go without them.
    for (int i = 0; i < 3; i++)
        list.InsertColumn(i, "c", LVCFMT_LEFT, 80);
    FillHotKeyList(&list);
    ASSERT_EQ(9, list.GetItemCount());
    EXPECT_STREQ("成交明细", list.GetItemText(0, 0));
    EXPECT_STREQ("个股资料", list.GetItemText(8, 0));
    EXPECT_STREQ("", list.GetItemText(4, 1));
    EXPECT_STREQ("", list.GetItemText(4, 2));
    // A second fill takes the items already in the map, so the map's count stays at nine.
    FillHotKeyList(&list);
    EXPECT_EQ(9, CHotKeyMap::Get().GetItemCount()) << "the defaults are made once";

    // The rows' items, edited, bind their texts and keys.
    HotKeyItem* pItem = (HotKeyItem*)list.GetItemData(4);
    ASSERT_NE(pItem, nullptr);
    // The row's item data points to its HotKeyItem. The edit changes the item and not the row's
    // visible text, so ApplyHotKeyList must work from the items.
    pItem->combo = ParseHotKeyText("Ctrl+F5");
    pItem->strText = "05";
    ApplyHotKeyList(&list);
    // ASSERT, because the next line reads through the pointer found.
    ASSERT_NE(CHotKeyMap::Get().FindKey(ParseHotKeyText("Ctrl+F5").MapKey()), nullptr);
    EXPECT_EQ(4, CHotKeyMap::Get().FindKey(ParseHotKeyText("Ctrl+F5").MapKey())->nCommand);
    EXPECT_EQ(4, CHotKeyMap::Get().FindText("05"));
    EXPECT_EQ(1, CHotKeyMap::Get().GetKeyCount()) << "rows without a key bind none";
    parent.DestroyWindow();
}

TEST_F(HotKeys, ASchemeSavedAndLoadedGivesTheSameBytes)
{
    FillScheme();
    const std::string strFirst = m_strFolder + "scheme", strSecond = m_strFolder + "again";
    ASSERT_EQ(1, HotKeyFile(strFirst.c_str(), 0));
    // Loading replaces what the map holds: the three items saved are still in it, and the count
    // afterwards is 3, not 6.
    ASSERT_EQ(1, HotKeyFile(strFirst.c_str(), HOTKEY_FILE_LOAD));
    EXPECT_EQ(3, CHotKeyMap::Get().GetItemCount());
    EXPECT_EQ(3, CHotKeyMap::Get().GetKeyCount());
    EXPECT_EQ(2, CHotKeyMap::Get().GetTextCount());
    EXPECT_EQ(300, CHotKeyMap::Get().GetItem(2)->strText.GetLength()) << "a long text's 0xFF prefix";
    EXPECT_EQ(8, CHotKeyMap::Get().FindKey(ParseHotKeyText("Alt+F10").MapKey())->nCommand);
    // Saving what was loaded and comparing the bytes covers every field in the file, and the order
    // of the entries too.
    ASSERT_EQ(1, HotKeyFile(strSecond.c_str(), 0));
    const std::string strBytes = testsupport::ReadWholeFile(strFirst);
    EXPECT_EQ(strBytes, testsupport::ReadWholeFile(strSecond));
    // The layout: item count, first item's command, name as an archive string.
    ASSERT_GT(strBytes.size(), 12u);
    // Item count 3 and command 0 take four bytes each, low byte first. The 8 after them is the
    // length of the name, four characters of two bytes. The explicit size 9 keeps the zero bytes
    // in the string.
    EXPECT_EQ(std::string("\x03\0\0\0\0\0\0\0\x08", 9), strBytes.substr(0, 9));
    EXPECT_EQ("成交明细", strBytes.substr(9, 8));
    // A save replaces a longer file whole.
    ClearHotKeys();
    ASSERT_EQ(1, HotKeyFile(strFirst.c_str(), 0));
    // An empty map is written as three counts of zero, for items, texts and keys, four bytes each.
    EXPECT_EQ(std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12), testsupport::ReadWholeFile(strFirst));
}

TEST_F(HotKeys, ARepeatedTextOrKeyKeepsItsFirstCommand)
{
    // The file is put together by hand, because the map itself holds no repeated entries that
    // could be saved.
    std::string bytes("\0\0\0\0", 4);   // no items
    bytes += std::string("\x02\0\0\0", 4);
    // A text entry is a length byte, two characters and a four-byte command, 7 bytes in all. The
    // literals are split because a hex escape would take in the digits that follow it.
    bytes += std::string("\x02" "01" "\x05\0\0\0", 7) + std::string("\x02" "01" "\x06\0\0\0", 7);
    bytes += std::string("\x02\0\0\0", 4);
    const DWORD dwKey = ParseHotKeyText("Ctrl+B").MapKey();
    // A key entry is the packed combination and the command, 8 bytes. Both entries carry the same
    // key.
    for (int nCommand : {3, 9})
    {
        bytes.append((const char*)&dwKey, 4);
        bytes.append((const char*)&nCommand, 4);
    }
    const std::string strPath = m_strFolder + "repeated";
    ASSERT_TRUE(testsupport::WriteWholeFile(strPath, bytes));
    ASSERT_EQ(1, HotKeyFile(strPath.c_str(), HOTKEY_FILE_LOAD));
    // In a file the first entry wins, 5 over 6 and 3 over 9, whereas SetKeyBinding lets the later
    // command win.
    EXPECT_EQ(5, CHotKeyMap::Get().FindText("01"));
    EXPECT_EQ(1, CHotKeyMap::Get().GetTextCount());
    EXPECT_EQ(3, CHotKeyMap::Get().FindKey(dwKey)->nCommand);
    EXPECT_EQ(1, CHotKeyMap::Get().GetKeyCount());
}

TEST_F(HotKeys, ADamagedSchemeIsSetAsideAndKeepsWhatWasReadBeforeTheDamage)
{
    FillScheme();
    const std::string strPath = m_strFolder + "damaged";
    ASSERT_EQ(1, HotKeyFile(strPath.c_str(), 0));
    std::string bytes = testsupport::ReadWholeFile(strPath);
    // The keys come last in the file, so the cut falls within the command of the last key entry.
    // The items and texts in front of it are whole, hence the 3 and 2 expected below.
    const std::string strCut = bytes.substr(0, bytes.size() - 3);
    // The huge count puts 0x7FFFFFFF, the largest positive 32-bit int, in place of the item count.
    // The empty case has not even a count to read.
    struct Case
    {
        const char* pszName;
        std::string bytes;
        int nItems;   // -1: not looked at (a failed read behind the header is
        int nTexts;   // read again from the start, which keeps what that read)
    } aCases[] = {
        {"cut short", strCut, 3, 2},
        {"cut short behind the header", std::string("\0\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0", 16) + strCut, -1, -1},
        {"huge count", std::string("\xFF\xFF\xFF\x7F", 4) + bytes.substr(4), -1, -1},
        {"empty", std::string(), 0, 0},
    };
    for (const Case& c : aCases)
    {
        ASSERT_TRUE(testsupport::WriteWholeFile(strPath, c.bytes));
        // An older .bad file is already there, so setting the scheme aside has to overwrite it.
        ASSERT_TRUE(testsupport::WriteWholeFile(strPath + ".bad", "older"));
        // The map is filled before each load; the empty case, which expects 0 items, shows that a
        // failed load does not keep the former bindings.
        FillScheme();
        EXPECT_EQ(0, HotKeyFile(strPath.c_str(), HOTKEY_FILE_LOAD)) << c.pszName;
        if (c.nItems >= 0)
        {
            EXPECT_EQ(c.nItems, CHotKeyMap::Get().GetItemCount()) << c.pszName;
            EXPECT_EQ(c.nTexts, CHotKeyMap::Get().GetTextCount()) << c.pszName;
        }
        // The file is moved, not copied: nothing is left at its path, and all its bytes are found
        // under .bad.
        EXPECT_FALSE(testsupport::PathExists(strPath)) << c.pszName;
        EXPECT_EQ(c.bytes, testsupport::ReadWholeFile(strPath + ".bad")) << c.pszName << ": the older .bad replaced";
    }
    // A missing file fails as well, but there is nothing to set aside.
    EXPECT_EQ(0, HotKeyFile((m_strFolder + "missing").c_str(), HOTKEY_FILE_LOAD));
    EXPECT_FALSE(testsupport::PathExists(m_strFolder + "missing.bad"));
}

TEST_F(HotKeys, SchemesAreReadWithOrWithoutTheArchiveHeader)
{
    FillScheme();
    const std::string strPath = m_strFolder + "layouts";
    ASSERT_EQ(1, HotKeyFile(strPath.c_str(), 0));
    const std::string strPlain = testsupport::ReadWholeFile(strPath);
    // Sixteen bytes holding four values, of which the first two are 0 and 1, the same as the start
    // of the look-alike.
    const std::string strHeader("\0\0\0\0\x01\0\0\0\x07\0\0\0\x09\0\0\0", 16);
    // no items, one text binding "01" -> 6, no keys: its first eight bytes
    // are those of the header
    const std::string strLookAlike = std::string("\0\0\0\0\x01\0\0\0", 8) + std::string("\x02" "01" "\x06\0\0\0", 7) +
                                     std::string("\0\0\0\0", 4);
    struct Case
    {
        const char* pszName;
        std::string bytes;
        int nItems;
        int nTexts;
    } aCases[] = {
        {"the written layout", strPlain, 3, 2},
        {"the same bytes behind a header", strHeader + strPlain, 3, 2},
        {"no items, one text, no header", strLookAlike, 0, 1},
    };
    for (const Case& c : aCases)
    {
        ASSERT_TRUE(testsupport::WriteWholeFile(strPath, c.bytes));
        // Emptied first, so the counts below come from the file alone.
        ClearHotKeys();
        EXPECT_EQ(1, HotKeyFile(strPath.c_str(), HOTKEY_FILE_LOAD)) << c.pszName;
        EXPECT_EQ(c.nItems, CHotKeyMap::Get().GetItemCount()) << c.pszName;
        EXPECT_EQ(c.nTexts, CHotKeyMap::Get().GetTextCount()) << c.pszName;
        // A layout that can be read is not set aside and not rewritten, whichever form it has.
        EXPECT_EQ(c.bytes, testsupport::ReadWholeFile(strPath)) << c.pszName << ": the file stays";
    }
    // The map still holds the last case, the look-alike, so that case has to stay at the end of
    // the table.
    EXPECT_EQ(6, CHotKeyMap::Get().FindText("01"));
    // saving writes the layout without the header
    FillScheme();
    // The map still had "01" bound to 6 from the look-alike. FillScheme bound it to command 0 over
    // that, as the equal bytes show.
    ASSERT_EQ(1, HotKeyFile(strPath.c_str(), 0));
    EXPECT_EQ(strPlain, testsupport::ReadWholeFile(strPath));
}

TEST_F(HotKeys, ASaveThatCannotBeWrittenLeavesTheOldScheme)
{
    FillScheme();
    // The path is a folder: the finished temporary file cannot take its place.
    const std::string strFolderPath = m_strFolder + "taken";
    ASSERT_TRUE(CreateDirectoryA(strFolderPath.c_str(), NULL));
    // The save fails only at its last step, when the finished file should take the name of the
    // folder.
    EXPECT_EQ(0, HotKeyFile(strFolderPath.c_str(), 0));
    EXPECT_TRUE(testsupport::IsFolder(strFolderPath));
    WIN32_FIND_DATAA find;
    // The search pattern matches the names of the temporary files that a save makes in this
    // folder.
    HANDLE hFind = FindFirstFileA((m_strFolder + "pim*").c_str(), &find);
    EXPECT_EQ(INVALID_HANDLE_VALUE, hFind) << "the temporary file is removed";
    // Only a valid search handle may be closed.
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    // Here the folder itself is missing, so the save also has to return 0 when there is no place
    // to write to.
    EXPECT_EQ(0, HotKeyFile((m_strFolder + "no\\such\\folder\\scheme").c_str(), 0));
}
