// The web browser page's favourites and history window (the folder tree of
// the Favorites folder, its shortcuts, the history, the rectangle kept in
// the profile) and its association dialog.
#include "features/blocks/BlocksTestSupport.h"
#include "info/webview/KqDialogFavHis.h"
#include "info/webview/KqIERelationStrSetDlg.h"
#include "info/webview/VisitedAddresses.h"
#include <string>
#include <vector>

// Drives a real favourites dialog and a real association dialog against a temporary folder and
// profile, then compares tree items, stored profile values and the messages a recording frame has
// kept. FavHis lays out the folder in SetUp, but each test calls Open itself, so it can first seed
// the profile or the visited addresses. Relation seeds two names and runs its dialog modally, with
// the test's steps carried out by a ModalScript from inside the modal loop. Both fixtures swap the
// application's profile name through ProfileFile and put it back before they remove their folder.
CONTROLS_TEST_APP()

namespace {

const char APP_CAPTION[] = "ControlsTest";

// A null address leaves the section header without a URL line, which is how the fixture makes a
// shortcut that cannot be opened. A failed ASSERT_TRUE leaves this helper but not its caller, so
// the test goes on with the failure recorded.
void WriteShortcut(const std::string& strPath, const char* pszUrl)
{
    std::string strText = "[InternetShortcut]\r\n";
    if (pszUrl != NULL)
        strText += std::string("URL=") + pszUrl + "\r\n";
    ASSERT_TRUE(testsupport::WriteWholeFile(strPath, strText)) << strPath;
}

// TVI_ROOT is a pseudo handle and not an item, so the top level is entered through GetRootItem,
// which gives the first top item. The walk follows siblings without expanding anything, and a
// childless parent gives an empty vector.
std::vector<std::string> ChildTexts(CTreeCtrl& tree, HTREEITEM hParent)
{
    std::vector<std::string> texts;
    HTREEITEM h = hParent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(hParent);
    for (; h != NULL; h = tree.GetNextSiblingItem(h))
        texts.push_back((LPCSTR)tree.GetItemText(h));
    return texts;
}

// Looks at the top level alone and compares with case, so "b" would not find "B". NULL means there
// is no such item.
HTREEITEM FindTop(CTreeCtrl& tree, const char* pszText)
{
    for (HTREEITEM h = tree.GetRootItem(); h != NULL; h = tree.GetNextSiblingItem(h))
    {
        if (tree.GetItemText(h) == pszText)
            return h;
    }
    return NULL;
}

// The profile of the application object: a file of the test's own.
class ProfileFile
{
public:
    // The old pointer is taken in the initializer list, before the body replaces it. The new name
    // is a heap copy because callers pass a temporary string, while the application holds on to
    // the bare pointer.
    explicit ProfileFile(const std::string& strPath) : m_pOld(theApp.m_pszProfileName)
    {
        theApp.m_pszProfileName = _strdup(strPath.c_str());
    }
    // Frees whatever name is in place, so that must still be the copy made by the constructor. Two
    // of these objects alive together would have to end in reverse order.
    ~ProfileFile()
    {
        free((void*)theApp.m_pszProfileName);
        theApp.m_pszProfileName = m_pOld;
    }

private:
    LPCTSTR m_pOld;
};

class FavHis : public ::testing::Test
{
protected:
    // The folder is complete before the frames and the dialog exist. It mixes the cases the tree
    // has to tell apart: two extensions in different case, a file that is no shortcut, an empty
    // folder, and a folder whose content is hidden.
    void SetUp() override
    {
        m_strFolder = testsupport::MakeTempFolder("favhis");
        // File names are appended without a separator, so the folder path has to end in one.
        m_pProfile.reset(new ProfileFile(m_strFolder + "profile.ini"));
        m_strRoot = m_strFolder + "Favorites\\";
        ::CreateDirectoryA(m_strRoot.c_str(), NULL);
        WriteShortcut(m_strRoot + "B.URL", "http://127.0.0.1/b.htm");
        WriteShortcut(m_strRoot + "a.url", "http://127.0.0.1/a.htm");
        WriteShortcut(m_strRoot + "broken.url", NULL);
        testsupport::WriteWholeFile(m_strRoot + "note.txt", std::string("not a shortcut"));
        ::CreateDirectoryA((m_strRoot + "Empty").c_str(), NULL);
        ::CreateDirectoryA((m_strRoot + "Hidden").c_str(), NULL);
        // The file must exist before the hidden attribute can be put on it, hence the write first.
        WriteShortcut(m_strRoot + "Hidden\\secret.url", "http://127.0.0.1/s.htm");
        ::SetFileAttributesA((m_strRoot + "Hidden\\secret.url").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ::CreateDirectoryA((m_strRoot + "Sub").c_str(), NULL);
        WriteShortcut(m_strRoot + "Sub\\c.url", "http://127.0.0.1/c.htm");
        m_pFrames.reset(new blockstest::FrameFixture);
    }
    // The dialog goes before the frames it was created on, and both go while the test's profile is
    // still in place. A dialog that has already closed has set m_pDialog to NULL and is not
    // destroyed twice. The hidden file gets its normal attribute back before the folder tree is
    // removed.
    void TearDown() override
    {
        if (m_pDialog != NULL)
            m_pDialog->DestroyWindow();
        m_pFrames.reset();
        m_pProfile.reset();
        ::SetFileAttributesA((m_strRoot + "Hidden\\secret.url").c_str(), FILE_ATTRIBUTE_NORMAL);
        testsupport::RemoveFolderTree(m_strFolder);
    }

    // The dialog receives the address of m_pDialog so that it can clear the pointer when it ends.
    // SW_SHOWNA shows it without activating it, and the pump lets posted work finish before a test
    // looks at the tree.
    void Open()
    {
        CKqDialogFavHis* pDialog = new CKqDialogFavHis(NULL, &m_pDialog);
        m_pDialog = pDialog;
        ASSERT_TRUE(pDialog->CreateOn(m_strRoot.c_str(), m_pFrames->m_pMain));
        m_pDialog->ShowWindow(SW_SHOWNA);
        EXPECT_TRUE(PumpThrough());
    }

    // Picks the addresses out of all messages the frame recorded, in the order they came. Nothing
    // is cleared between calls, so a later check sees the earlier addresses as well.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> texts;
        for (const blockstest::FrameMessage& m : m_pFrames->m_pFrame->m_messages)
        {
            if (m.nMessage == g_nMsgCompileDragData && m.wParam == FAVHIS_DRAG_OPEN_ADDRESS)
                texts.push_back(m.strText);
        }
        return texts;
    }

    // A key as the user types it into the tree.
    void TreeKey(UINT nKey)
    {
        // The keys are posted, so they pass through the message loop as typed ones do. In the
        // key-up's 0xC0000001 the low word is a repeat count of 1, and bits 30 and 31 mark a key
        // that was down and is now released.
        HWND hTree = m_pDialog->GetTree().GetSafeHwnd();
        ::PostMessageA(hTree, WM_KEYDOWN, nKey, 1);
        ::PostMessageA(hTree, WM_KEYUP, nKey, 0xC0000001);
        EXPECT_TRUE(PumpThrough());
    }

    std::string m_strFolder;
    std::string m_strRoot;
    std::unique_ptr<ProfileFile> m_pProfile;
    std::unique_ptr<blockstest::FrameFixture> m_pFrames;
    // Set by Open, and NULL again once the dialog has closed.
    CKqDialogFavHis* m_pDialog = NULL;
};

// Sorting with case would put "B" before "a"; the expected order has a, B, broken. The names come
// without their extension, B.URL included, and note.txt must not appear.
TEST_F(FavHis, TheTreeListsFoldersThenShortcutsWithoutCaseAndButtonsOnlyWhereThereIsContent)
{
    Open();
    CKqDirTreeCtrl& tree = m_pDialog->GetTree();
    EXPECT_EQ(std::vector<std::string>({"Empty", "Hidden", "Sub", "a", "B", "broken"}), ChildTexts(tree, TVI_ROOT));
    // Only Sub holds something that shows: a hidden shortcut gives no button.
    EXPECT_EQ(NULL, tree.GetChildItem(FindTop(tree, "Empty")));
    EXPECT_EQ(NULL, tree.GetChildItem(FindTop(tree, "Hidden")));
    // Nothing has expanded Sub yet, so the child found here is there just to give the folder its
    // button.
    EXPECT_NE((HTREEITEM)NULL, tree.GetChildItem(FindTop(tree, "Sub")));
    // The item shows "a", yet its path carries the extension again.
    EXPECT_EQ(m_strRoot + "a.url", std::string(tree.GetFullPath(FindTop(tree, "a"))));
    EXPECT_EQ(m_strRoot + "Sub", std::string(tree.GetFullPath(FindTop(tree, "Sub"))));
    EXPECT_TRUE(tree.GetErrorText().IsEmpty()) << (LPCSTR)tree.GetErrorText();
}

TEST_F(FavHis, ExpandingAFolderAgainShowsAShortcutAddedInBetween)
{
    Open();
    CKqDirTreeCtrl& tree = m_pDialog->GetTree();
    HTREEITEM hSub = FindTop(tree, "Sub");
    ASSERT_NE((HTREEITEM)NULL, hSub);
    tree.SetFocus();
    // Choosing the folder opens it.
    tree.SelectItem(hSub);
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(std::vector<std::string>({"c"}), ChildTexts(tree, hSub));
    // The minus and plus of the numeric pad close and open the selected item of a tree control.
    // The closed state is asserted, because VK_ADD on a folder still open would not expand it
    // again and the new file would prove nothing.
    TreeKey(VK_SUBTRACT);
    ASSERT_EQ(0u, tree.GetItemState(hSub, TVIS_EXPANDED) & TVIS_EXPANDED);
    WriteShortcut(m_strRoot + "Sub\\d.url", "http://127.0.0.1/d.htm");
    TreeKey(VK_ADD);
    EXPECT_NE(0u, tree.GetItemState(hSub, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(std::vector<std::string>({"c", "d"}), ChildTexts(tree, hSub));
    // Choosing a folder opens it in the tree without asking the frame for an address.
    EXPECT_TRUE(Opened().empty());
}

TEST_F(FavHis, AChosenShortcutOpensItsAddressInTheBrowserPageAndAnUnreadableOneSaysSo)
{
    Open();
    CKqDirTreeCtrl& tree = m_pDialog->GetTree();
    tree.SelectItem(FindTop(tree, "a"));
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(std::vector<std::string>({"http://127.0.0.1/a.htm"}), Opened());
    std::string strBox;
    ModalScript script;
    // The step is set up before the selection, since the message box runs a loop of its own. It
    // posts IDOK instead of sending it, so the step can return before the box closes.
    script.Then(APP_CAPTION, [&](HWND hBox) {
        strBox = ModalScript::MessageBoxText(hBox);
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    tree.SelectItem(FindTop(tree, "broken"));
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
    EXPECT_EQ(FAVHIS_CANNOT_OPEN, strBox);
    // Still the one address of "a": the broken shortcut added none.
    EXPECT_EQ(1u, Opened().size());
}

TEST_F(FavHis, HistoryListsVisitedAddressesAnEntryWithoutTitleByItsAddress)
{
    // The visited addresses live outside the fixture, so they are cleared before the test and
    // again at its end.
    ClearVisitedAddresses();
    NoteVisitedAddress("http://127.0.0.1/untitled.htm", NULL);
    NoteVisitedAddress("http://127.0.0.1/titled.htm", "有标题");
    // A blank page is noted with a title too, but must not be listed.
    NoteVisitedAddress("about:blank", "空白");
    Open();
    ::SendMessageA(::GetDlgItem(m_pDialog->m_hWnd, IDC_FAVHIS_HISTORY), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(FAVHIS_MODE_HISTORY, m_pDialog->GetMode());
    CKqDirTreeCtrl& tree = m_pDialog->GetTree();
    std::vector<std::string> texts = ChildTexts(tree, TVI_ROOT);
    // The order of the history is not part of the check. After sorting, "http" comes first,
    // because its bytes are lower than the lead byte of a Chinese title.
    std::sort(texts.begin(), texts.end());
    ASSERT_EQ(std::vector<std::string>({"http://127.0.0.1/untitled.htm", "有标题"}), texts);
    tree.SelectItem(FindTop(tree, "有标题"));
    EXPECT_TRUE(PumpThrough());
    EXPECT_EQ(std::vector<std::string>({"http://127.0.0.1/titled.htm"}), Opened());
    // 收藏 shows the folder again.
    ::SendMessageA(::GetDlgItem(m_pDialog->m_hWnd, IDC_FAVHIS_FAVORITES), BM_CLICK, 0, 0);
    EXPECT_EQ(FAVHIS_MODE_FAVORITES, m_pDialog->GetMode());
    // Three folders and three shortcuts, as when the window opened.
    EXPECT_EQ(6u, ChildTexts(tree, TVI_ROOT).size());
    ClearVisitedAddresses();
}

TEST_F(FavHis, TheWindowsRectangleComesFromTheProfileAndGoesBackOnClose)
{
    // The values are edges, not sizes: 120 to 420 and 90 to 390 make a window of 300 by 300. They
    // have to be in the profile before Open creates the dialog.
    theApp.WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalLeft", 120);
    theApp.WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalTop", 90);
    theApp.WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalRight", 420);
    theApp.WriteProfileInt(FAVHIS_PROFILE_SECTION, "NormalBottom", 390);
    Open();
    CRect rc;
    m_pDialog->GetWindowRect(&rc);
    EXPECT_EQ(CRect(120, 90, 420, 390), rc);
    // The tree fills the window below its buttons.
    CRect rcClient, rcTree;
    m_pDialog->GetClientRect(&rcClient);
    m_pDialog->GetTree().GetWindowRect(&rcTree);
    m_pDialog->ScreenToClient(&rcTree);
    EXPECT_EQ(rcClient.Width() - 1, rcTree.right);
    EXPECT_EQ(rcClient.bottom, rcTree.bottom);
    // MoveWindow takes a width and a height, while the profile keeps edges: 200 + 260 gives the
    // right edge 460, and 100 + 330 the bottom 430.
    m_pDialog->MoveWindow(200, 100, 260, 330);
    m_pDialog->SendMessage(WM_CLOSE);
    EXPECT_TRUE(PumpThrough());
    // Closing cleared the pointer through the address the dialog was given, so it must not be used
    // from here on.
    EXPECT_EQ(NULL, m_pDialog);
    EXPECT_EQ(200, (int)theApp.GetProfileInt(FAVHIS_PROFILE_SECTION, "NormalLeft", 0));
    EXPECT_EQ(100, (int)theApp.GetProfileInt(FAVHIS_PROFILE_SECTION, "NormalTop", 0));
    EXPECT_EQ(460, (int)theApp.GetProfileInt(FAVHIS_PROFILE_SECTION, "NormalRight", 0));
    EXPECT_EQ(430, (int)theApp.GetProfileInt(FAVHIS_PROFILE_SECTION, "NormalBottom", 0));
}

// The local time is turned into a UTC file time first, so the function has to convert it back and
// the digits come out the same in whatever time zone the test runs. The fourteen digits of
// 20051231235959 fit a double exactly.
TEST(FavHisDates, AFileTimeBecomesItsLocalDigits)
{
    SYSTEMTIME st = {2005, 12, 0, 31, 23, 59, 59, 0};
    FILETIME ftLocal, ft;
    ASSERT_TRUE(::SystemTimeToFileTime(&st, &ftLocal));
    ASSERT_TRUE(::LocalFileTimeToFileTime(&ftLocal, &ft));
    EXPECT_DOUBLE_EQ(20051231235959.0, FileTimeToDateNumber(ft));
    // An empty file time gives 0 and not the digits of the year 1601, where file times start.
    FILETIME ftZero = {0, 0};
    EXPECT_EQ(0.0, FileTimeToDateNumber(ftZero));
}

// --- the association dialog ---------------------------------------------------

class Relation : public ::testing::Test
{
protected:
    // The profile is swapped before the two names are written; otherwise they would land in the
    // application's own profile.
    void SetUp() override
    {
        m_strFolder = testsupport::MakeTempFolder("relation");
        m_pProfile.reset(new ProfileFile(m_strFolder + "profile.ini"));
        theApp.WriteProfileString(IE_RELATION_SECTION, "新浪", "http://127.0.0.1/old/%s");
        theApp.WriteProfileString(IE_RELATION_SECTION, "和讯", "http://127.0.0.1/hx/%s");
    }
    void TearDown() override
    {
        m_pProfile.reset();
        testsupport::RemoveFolderTree(m_strFolder);
    }
    static std::string Text(HWND hDialog, int nId)
    {
        return ModalScript::WindowText(::GetDlgItem(hDialog, nId));
    }
    // Posted, so that the script step returns before the dialog handles the button. The Add button
    // may open a message box, and a sent message would hold the step until that box was closed.
    static void Press(HWND hDialog, int nId)
    {
        ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nId));
    }
    // The default tells a missing name from one stored with an empty string.
    std::string Value(const char* pszName)
    {
        return (LPCSTR)theApp.GetProfileString(IE_RELATION_SECTION, pszName, "<none>");
    }

    std::string m_strFolder;
    std::unique_ptr<ProfileFile> m_pProfile;
};

// The last window this thread gave the focus to (SetFocus), from the time
// it is cleared: what the dialog itself does with the focus, whichever
// window of the shared desktop holds the foreground when it is read.
HWND s_hLastFocused = NULL;

// For HCBT_SETFOCUS, wParam is the window about to get the focus. The result of the next hook is
// passed on, so recording does not itself block the change.
LRESULT CALLBACK RecordFocus(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_SETFOCUS)
        s_hLastFocused = (HWND)wParam;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// Seven steps alternate between the dialog and its message boxes. The first Add has no name, the
// second a name without a string, and the third a complete pair for a name already stored.
TEST_F(Relation, AddingAnExistingNameReplacesItsStringAndAnEmptyNameIsRefused)
{
    KqIERelation relation;
    CKqIERelationStrSetDlg dialog(NULL, &relation);
    std::vector<std::string> boxes;
    int nListed = 0;
    HWND hFocusAfterRefusal = NULL, hNameEdit = NULL;
    ModalScript script;
    script.Then("设置", [&](HWND hDialog) {
        nListed = (int)::SendDlgItemMessageA(hDialog, IDC_IE_RELATION_NAME, CB_GETCOUNT, 0, 0);
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_STRING, "http://127.0.0.1/x/%s");
        // The focus in the string box, where closing the refusal's box
        // gives it back: the dialog itself moves it to the name box.
        ::SetFocus(::GetDlgItem(hDialog, IDC_IE_RELATION_STRING));
        // Cleared after the test's own SetFocus and before the press, so that what is recorded
        // next comes from the dialog's answer.
        s_hLastFocused = NULL;
        Press(hDialog, IDC_IE_RELATION_ADD);
    });
    script.Then(APP_CAPTION, [&](HWND hBox) {
        boxes.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    script.Then("设置", [&](HWND hDialog) {
        // Where the dialog put the focus after its refusal (the focus
        // itself goes with the foreground, which another test's window on
        // the shared desktop may hold by now).
        hFocusAfterRefusal = s_hLastFocused;
        // The focus goes to the edit window inside the combo box, so the comparison needs that
        // child and not the combo box itself.
        hNameEdit = ::GetWindow(::GetDlgItem(hDialog, IDC_IE_RELATION_NAME), GW_CHILD);
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_NAME, "新浪");
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_STRING, "");
        Press(hDialog, IDC_IE_RELATION_ADD);
    });
    script.Then(APP_CAPTION, [&](HWND hBox) {
        boxes.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });
    script.Then("设置", [&](HWND hDialog) {
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_STRING, "http://127.0.0.1/new/%s");
        Press(hDialog, IDC_IE_RELATION_ADD);
    });
    script.Then(APP_CAPTION, [&](HWND hBox) {
        boxes.push_back(ModalScript::MessageBoxText(hBox));
        ::PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
    });
    script.Then("设置", [&](HWND hDialog) { ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0); });
    // Limited to this thread, and in place just while the dialog runs.
    const HHOOK hHook = ::SetWindowsHookExA(WH_CBT, RecordFocus, NULL, ::GetCurrentThreadId());
    ASSERT_TRUE(hHook != NULL);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    ::UnhookWindowsHookEx(hHook);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(2, nListed);
    EXPECT_EQ(std::vector<std::string>({"\"关联名称\"不能为空!", "\"关联字串\"不能为空!", "加入成功!"}), boxes);
    EXPECT_TRUE(hFocusAfterRefusal != NULL && hFocusAfterRefusal == hNameEdit);
    // Add writes at once: the new string is stored although the dialog was then cancelled, and the
    // other name keeps its own.
    EXPECT_EQ("http://127.0.0.1/new/%s", Value("新浪"));
    EXPECT_EQ("http://127.0.0.1/hx/%s", Value("和讯"));
    // Cancel leaves the caller's record alone.
    EXPECT_TRUE(relation.strName.IsEmpty());
}

// Typing a name that exists does not select it in the list, so the first Delete empties both boxes
// and leaves the profile alone. The second follows a real selection and removes the name from list
// and profile. The dialog also runs without a record.
TEST_F(Relation, DeletingWithoutASelectionOnlyClearsTheBoxesWithOneRemovesTheName)
{
    CKqIERelationStrSetDlg dialog(NULL, NULL);
    // The question marks make sure that an empty result was read from the boxes and is not just
    // the starting value.
    std::string strNameAfter = "?", strStringAfter = "?", strShownForChoice;
    int nLeft = -1;
    ModalScript script;
    script.Then("设置", [&](HWND hDialog) {
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_NAME, "新浪");
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_STRING, "typed");
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_IE_RELATION_DELETE, BN_CLICKED),
                       (LPARAM)::GetDlgItem(hDialog, IDC_IE_RELATION_DELETE));
        strNameAfter = Text(hDialog, IDC_IE_RELATION_NAME);
        strStringAfter = Text(hDialog, IDC_IE_RELATION_STRING);
        // Choosing 和讯 in the list shows its string.
        HWND hCombo = ::GetDlgItem(hDialog, IDC_IE_RELATION_NAME);
        // A start index of -1 searches the list from its beginning. CB_SETCURSEL sends no
        // notification by itself, so the test sends CBN_SELCHANGE afterwards, as a user's choice
        // would.
        const int nIndex = (int)::SendMessageA(hCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "和讯");
        ::SendMessageA(hCombo, CB_SETCURSEL, nIndex, 0);
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_IE_RELATION_NAME, CBN_SELCHANGE), (LPARAM)hCombo);
        strShownForChoice = Text(hDialog, IDC_IE_RELATION_STRING);
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_IE_RELATION_DELETE, BN_CLICKED),
                       (LPARAM)::GetDlgItem(hDialog, IDC_IE_RELATION_DELETE));
        nLeft = (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
        ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("", strNameAfter);
    EXPECT_EQ("", strStringAfter);
    EXPECT_EQ("http://127.0.0.1/old/%s", Value("新浪"));
    EXPECT_EQ("http://127.0.0.1/hx/%s", strShownForChoice);
    EXPECT_EQ(1, nLeft);
    EXPECT_EQ("<none>", Value("和讯"));
}

// OK does two separate things: it copies both boxes into the caller's record even when one is
// empty, and it writes to the profile if name and string are both there. Here the string is empty,
// so the record changes and the profile gets no new name.
TEST_F(Relation, OkCopiesTheBoxesAndWritesOnlyACompletePair)
{
    KqIERelation relation;
    relation.strName = "自定";
    relation.strString = "http://127.0.0.1/own/%s";
    CKqIERelationStrSetDlg dialog(NULL, &relation);
    std::string strShownName;
    ModalScript script;
    script.Then("设置", [&](HWND hDialog) {
        strShownName = Text(hDialog, IDC_IE_RELATION_NAME);
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_NAME, "空串");
        ::SetDlgItemTextA(hDialog, IDC_IE_RELATION_STRING, "");
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("自定", strShownName);
    // The record the dialog opened with was written when it opened.
    EXPECT_EQ("http://127.0.0.1/own/%s", Value("自定"));
    EXPECT_EQ("空串", std::string(relation.strName));
    EXPECT_TRUE(relation.strString.IsEmpty());
    EXPECT_EQ("<none>", Value("空串"));
}

} // namespace
