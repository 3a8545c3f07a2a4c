// The property dialogs reached from the toolbar's menus in the real editor:
// the table's properties shown and written back as typed, the rule's with
// its shade, the paragraph's style, and the messages where the caret is not
// in a table, on a rule or in a paragraph.
#include "ToolbarHost.h"
#include <gtest/gtest.h>
#include <map>

using namespace editortest;
using namespace testsupport;

namespace {

class PropertyMenusTest : public ToolbarFixture
{
protected:
    // The base fixture is set up first, since WaitReady belongs to what it prepares. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        ToolbarFixture::SetUp();
        ASSERT_TRUE(WaitReady());
    }
};

// The user's part: the menu answered with the keys, then the dialog with
// the title read (its fields before) and filled (the new texts), then OK.
struct DialogAnswer
{
    std::vector<WORD> menuKeys;
    const char* pszTitle;
    // Control ids whose texts are fetched before anything is typed, so read holds what the dialog
    // opened with.
    std::vector<int> readIds;
    std::map<int, std::string> typed;
    // 0 means that no combo box is touched; otherwise nComboChoice is the zero-based entry to
    // select.
    int nComboId = 0;
    int nComboChoice = -1;
    // Results.
    bool bShown = false;
    // Filled by Run, control id to text; the tests look at it only after user.Join().
    std::map<int, std::string> read;
    std::string message;

    // Goes through menu, dialog, reading, typing and Return in that order. If the menu or the
    // dialog does not appear it returns early with bShown still false, and the test's own wait for
    // bShown then fails.
    void Run(const MenuIdleWatch& idle)
    {
        bool bMenu = false;
        AnswerMenu(menuKeys, bMenu, idle);
        if (!bMenu)
            return;
        HWND hDlg = NULL;
        // The condition also stores the handle it finds, so hDlg is valid once the wait has
        // succeeded.
        bShown = WaitFor([&] { return (hDlg = FindDialog(pszTitle)) != NULL; }, std::string("the dialog ") + pszTitle);
        if (!bShown)
            return;
        for (int nId : readIds)
        {
            // Holds up to 127 characters, longer texts are cut. For a combo box the text is that
            // of the chosen entry, which is how the shade entry is read by name.
            char sz[128] = {};
            ::GetDlgItemTextA(hDlg, nId, sz, sizeof(sz));
            read[nId] = sz;
        }
        // The error message is not fetched by control id: the children of the box are enumerated
        // and KeepStaticText puts the text into message.
        if (strcmp(pszTitle, "Error") == 0)
            ::EnumChildWindows(hDlg, KeepStaticText, (LPARAM)&message);
        ::SetForegroundWindow(hDlg);
        // SendKeys types into the window in front, so the Return below must wait until the dialog
        // is there.
        WaitFor([&] { return ::GetForegroundWindow() == hDlg; }, "the dialog in front");
        for (auto& t : typed)
            ::SetDlgItemTextA(hDlg, t.first, t.second.c_str());
        // CB_SETCURSEL sends the dialog no selection-change notification, so the choice counts
        // only when the dialog reads the box on OK.
        if (nComboId != 0)
            ::SendDlgItemMessageA(hDlg, nComboId, CB_SETCURSEL, (WPARAM)nComboChoice, 0);
        SendKeys({VK_RETURN});
        // Either end counts as closed: the window destroyed, or merely hidden.
        WaitFor([&] { return !::IsWindow(hDlg) || !::IsWindowVisible(hDlg); }, "the dialog closed");
    }
};

} // namespace

TEST_F(PropertyMenusTest, TablePropertiesShowTheTableAndWriteWhatIsTyped)
{
    ASSERT_TRUE(Load("<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>"));
    ASSERT_TRUE(PlaceCaret(3));   // after "a" (the row's start takes two positions)
    DialogAnswer answer;
    answer.menuKeys = {VK_DOWN, VK_DOWN, VK_RETURN};   // 表格属性
    answer.pszTitle = "表格属性";
    answer.readIds = {1008, 1009, 1002, 1003, 1006, 1004, 1005, 1012};
    // Each text is looked for in the body below: 1006 as bgcolor, 1012 as WIDTH, 1007 as HEIGHT
    // and 1002 as border. The bare 80 gains its unit there and becomes 80px.
    answer.typed = {{1006, "red"}, {1012, "50%"}, {1007, "80"}, {1002, "3"}};
    MenuIdleWatch idle;
    // Started before the click, so that the answer is already waiting when the menu opens. The
    // function holds answer and idle by reference, so both are declared before it and outlive it.
    CUser user([&] { answer.Run(idle); });
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_TABLE_MENU));
    // FindDialog also gives NULL before the dialog has opened, so bShown must be tested with it;
    // otherwise the wait could end too early.
    ASSERT_TRUE(PumpUntil([&] { return answer.bShown && FindDialog("表格属性") == NULL; }, "the dialog answered"));
    user.Join();
    // The filter's look, read back: one row of two cells.
    EXPECT_EQ("1", answer.read[1008]);
    EXPECT_EQ("2", answer.read[1009]);
    EXPECT_EQ("1", answer.read[1002]);
    EXPECT_EQ("#000000", answer.read[1003]);
    EXPECT_EQ("#FFFFFF", answer.read[1006]);
    EXPECT_EQ("1", answer.read[1004]);
    EXPECT_EQ("1", answer.read[1005]);
    // The loaded table has no width, and the field stays empty instead of showing a computed one.
    EXPECT_EQ("", answer.read[1012]);
    // Colours as typed (no normalising here), sizes in the style.
    const std::string body = Body();
    EXPECT_NE(std::string::npos, body.find("bgcolor=red")) << body;
    EXPECT_NE(std::string::npos, body.find("border=3")) << body;
    EXPECT_NE(std::string::npos, body.find("WIDTH: 50%")) << body;
    EXPECT_NE(std::string::npos, body.find("HEIGHT: 80px")) << body;
    // Neither the loaded HTML nor the typed texts name any rules, yet the table ends up with
    // rules=all.
    EXPECT_NE(std::string::npos, body.find("rules=all")) << body;
}

TEST_F(PropertyMenusTest, RulePropertiesKeepTheShadeTheEntriesName)
{
    ASSERT_TRUE(Load("<html><body><p>a</p><hr><p>b</p></body></html>"));
    ASSERT_TRUE(PlaceCaret(2));   // the rule's line
    DialogAnswer answer;
    answer.menuKeys = {VK_DOWN, VK_DOWN, VK_RETURN};   // 分割线属性
    answer.pszTitle = "分隔符属性";
    answer.readIds = {1012, 1013, 1014, 1010};
    answer.typed = {{1014, "#FF0000"}, {1013, "4"}};
    // Entry 1 of the format box is chosen here and must come out as the noshade attribute, which
    // the loaded rule lacks.
    answer.nComboId = 1010;
    answer.nComboChoice = 1;   // 无阴影
    MenuIdleWatch idle;
    CUser user([&] { answer.Run(idle); });
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_RULE_MENU));
    ASSERT_TRUE(PumpUntil([&] { return answer.bShown && FindDialog("分隔符属性") == NULL; }, "the dialog answered"));
    user.Join();
    // The loaded rule has no attributes, so 100% and 2 are the values shown for a missing width
    // and size.
    EXPECT_EQ("100%", answer.read[1012]);
    EXPECT_EQ("2", answer.read[1013]);
    EXPECT_EQ("阴影", answer.read[1010]);   // a rule without noshade is shaded
    const std::string body = Body();
    EXPECT_NE(std::string::npos, body.find("<HR")) << body;
    EXPECT_NE(std::string::npos, body.find("noshade")) << body;
    EXPECT_NE(std::string::npos, body.find("#FF0000")) << body;
    EXPECT_NE(std::string::npos, body.find("size=4")) << body;
}

TEST_F(PropertyMenusTest, ParagraphPropertiesSetTheStyle)
{
    ASSERT_TRUE(Load("<html><body><p>para</p></body></html>"));
    // This button is allowed and enabled by hand before the click; the tests of the table and rule
    // menus click theirs without doing so.
    toolbar.SetButtonAllowed(CHyperToolBar::ID_PARAGRAPH_MENU, 1);
    toolbar.EnableToolButton(CHyperToolBar::ID_PARAGRAPH_MENU, TRUE);
    ASSERT_TRUE(PlaceCaret(2));
    DialogAnswer answer;
    answer.menuKeys = {VK_DOWN, VK_RETURN};   // 段落
    answer.pszTitle = "段落属性";
    answer.readIds = {10040, 10044};
    // 10044 becomes the line height and keeps its bare 2 without a unit; 10040 becomes the text
    // indent.
    answer.typed = {{10044, "2"}, {10040, "32px"}};
    answer.nComboId = 10042;
    // The choice must come out as align=center, the same number 3 that CDomParagraph uses for
    // centred text.
    answer.nComboChoice = 3;   // 居中对齐
    MenuIdleWatch idle;
    CUser user([&] { answer.Run(idle); });
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_PARAGRAPH_MENU));
    ASSERT_TRUE(PumpUntil([&] { return answer.bShown && FindDialog("段落属性") == NULL; }, "the dialog answered"));
    user.Join();
    // The loaded paragraph has no style, so 20px and 1 are what the dialog shows for a plain one.
    EXPECT_EQ("20px", answer.read[10040]);
    EXPECT_EQ("1", answer.read[10044]);
    const std::string body = Body();
    EXPECT_NE(std::string::npos, body.find("TEXT-INDENT: 32px")) << body;
    EXPECT_NE(std::string::npos, body.find("LINE-HEIGHT: 2")) << body;
    EXPECT_NE(std::string::npos, body.find("align=center")) << body;
}

TEST_F(PropertyMenusTest, MessagesWhereTheCaretIsNotInPlace)
{
    toolbar.SetButtonAllowed(CHyperToolBar::ID_PARAGRAPH_MENU, 1);
    toolbar.EnableToolButton(CHyperToolBar::ID_PARAGRAPH_MENU, TRUE);
    struct Case
    {
        const char* pszHtml;
        UINT nButton;
        std::vector<WORD> keys;
        const char* pszMessage;
    } cases[] = {
        {"<p>text</p>", CHyperToolBar::ID_TABLE_MENU, {VK_DOWN, VK_DOWN, VK_RETURN}, "Please set the cursor into a table!"},
        {"<p>text</p>", CHyperToolBar::ID_RULE_MENU, {VK_DOWN, VK_DOWN, VK_RETURN},
         "Please select a <HR> element. (horizontal line)"},
        {"<div>text</div>", CHyperToolBar::ID_PARAGRAPH_MENU, {VK_DOWN, VK_RETURN}, "Please set the cursor into a paragraph!"},
        {"<p>text</p>", CHyperToolBar::ID_TABLE_MENU, {VK_UP, VK_UP, VK_RETURN}, "You can only combine cells which have a right neighbour."},
    };
    for (const Case& c : cases)
    {
        std::string html = std::string("<html><body>") + c.pszHtml + "</body></html>";
        // Only the merge message begins with Y, the others begin with "Please". That case
        // therefore runs on a table of two cells, and its pszHtml is not used. A new message that
        // starts with Y would be taken for the merge case too.
        if (c.pszMessage[0] == 'Y')
            html = "<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>";
        ASSERT_TRUE(Load(html.c_str()));
        // The merge: in the last cell (its text after the row's start and
        // the first cell).
        ASSERT_TRUE(PlaceCaret(c.pszMessage[0] == 'Y' ? 5 : 1));
        // Both snapshots are taken after loading and placing the caret, so only what the menu
        // command does can make them differ.
        const std::string before = Html();
        const size_t nSteps = editor.GetUndoSteps();
        DialogAnswer answer;
        answer.menuKeys = c.keys;
        // This title makes Run collect the message text. With readIds and typed left empty, all it
        // does after that is press Return.
        answer.pszTitle = "Error";
        MenuIdleWatch idle;
        CUser user([&] { answer.Run(idle); });
        ASSERT_TRUE(ClickButton(c.nButton));
        ASSERT_TRUE(PumpUntil([&] { return answer.bShown && FindDialog("Error") == NULL; }, "the message answered"));
        user.Join();
        EXPECT_EQ(c.pszMessage, answer.message);
        EXPECT_EQ(before, Html()) << c.pszMessage;
        // Nothing changed: nothing to undo either.
        EXPECT_EQ(nSteps, editor.GetUndoSteps()) << c.pszMessage;
    }
}
