// Editing through the toolbar and the keys, in the real editor under Xvfb:
// character formats over selections that span several text nodes, the
// format taken off part of an element, alignment and lists, Enter splitting
// a paragraph, copy and paste as HTML, undo and redo, the hyperlink and
// image prompts, inserting a table from the table menu, and browse mode's
// back and forward.
#include "ToolbarHost.h"
#include "support/WindowCapture.h"
#include "html/HtmlLayout.h"
#include "html/HtmlWnd.h"
#include "info/editor/HtmlTextFunctions.h"
#include <gtest/gtest.h>

using namespace editortest;
using namespace testsupport;

namespace {

// Drives the editor as a user would, by toolbar clicks and keys, and then compares the body's
// HTML. Changes can arrive some messages later, so the tests wait for an expected body instead of
// reading it once.
class EditingTest : public ToolbarFixture
{
protected:
    // The body without the paragraphs' look (their style attributes and
    // the left alignment the filter gives them).
    std::string Bare()
    {
        std::string body = Body();
        // The 11 is the length of " align=left" with its leading blank. Only the left alignment is
        // dropped; center and right stay in the text, so the alignment test can see them.
        for (size_t nAt; (nAt = body.find(" align=left")) != std::string::npos;)
            body.erase(nAt, 11);
        for (size_t nAt; (nAt = body.find(" style=\"")) != std::string::npos;)
        {
            // The 8 is the length of the blank, the name, the equals sign and the opening quote,
            // so the search begins inside the value and finds the closing quote. Without a closing
            // quote the rest of the body is erased, which also ends the loop.
            const size_t nEnd = body.find('"', nAt + 8);
            body.erase(nAt, nEnd == std::string::npos ? std::string::npos : nEnd + 1 - nAt);
        }
        return body;
    }
    ::testing::AssertionResult WaitBare(const std::string& strExpected)
    {
        ::testing::AssertionResult r = PumpUntil([&] { return Bare() == strExpected; }, "the body " + strExpected);
        // The body at the time of the failure goes into the message, since the wait itself only
        // names what was expected.
        if (!r)
            r << " (the body is " << Bare() << ")";
        return r;
    }
    // Reads the button's state at this moment. After a click or a caret move the state may lag
    // behind, so callers expecting a change poll this through PumpUntil.
    bool Checked(UINT nCommand) { return toolbar.GetToolBarCtrl().IsButtonChecked((int)nCommand) != FALSE; }
    // A picture of the host beside the test program, for a person to look at.
    void SavePicture(const char* pszName)
    {
        char szPath[MAX_PATH] = {};
        ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
        std::string path = szPath;
        // Keeps the folder with its backslash and puts the name after it. With no backslash in the
        // path, npos + 1 wraps to 0 and the name stands alone.
        path = path.substr(0, path.rfind('\\') + 1) + pszName;
        SaveWindowPicture(host.m_hWnd, path);
    }
    void SetUp() override
    {
        ToolbarFixture::SetUp();
        // The editor has to be ready before a test loads a document into it.
        ASSERT_TRUE(WaitReady());
    }
};

} // namespace

TEST_F(EditingTest, FormatsOverSeveralTextNodesToggle)
{
    struct Case
    {
        UINT nButton;
        // A format is put around each text node by itself, innermost, and nodes are split at the
        // ends of the selection: ab becomes a and <B>b</B>, while cd gets its B inside the I. With
        // the italic button cd is already formatted and gets no second I.
        const char* pszFormatted;
    } cases[] = {
        {CHyperToolBar::ID_BOLD, "<P>a<B>b</B><I><B>cd</B></I><B>e</B>f</P>"},
        {CHyperToolBar::ID_ITALIC, "<P>a<I>b</I><I>cd</I><I>e</I>f</P>"},
        {CHyperToolBar::ID_UNDERLINE, "<P>a<U>b</U><I><U>cd</U></I><U>e</U>f</P>"},
        {CHyperToolBar::ID_STRIKE, "<P>a<STRIKE>b</STRIKE><I><STRIKE>cd</STRIKE></I><STRIKE>e</STRIKE>f</P>"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load("<html><body><p>ab<i>cd</i>ef</p></body></html>"));
        ASSERT_EQ("<P>ab<I>cd</I>ef</P>", Bare());
        // "bcde": across three text nodes, one of them in italics.
        ASSERT_TRUE(SelectChars(1, 5));
        // Holds for the italic button too, although cd is italic: a selection that has the format
        // only in part leaves the button unchecked, so the click adds the format and does not
        // remove it.
        EXPECT_FALSE(Checked(c.nButton)) << c.nButton;
        ASSERT_TRUE(ClickButton(c.nButton));
        ASSERT_TRUE(WaitBare(c.pszFormatted)) << Bare();
        // The button follows the selection's format; a second click takes it off.
        ASSERT_TRUE(PumpUntil([&] { return Checked(c.nButton); }, "the button checked")) << c.nButton;
        ASSERT_TRUE(ClickButton(c.nButton));
        const char* pszBack = c.nButton == CHyperToolBar::ID_ITALIC ? "<P>abcdef</P>" : "<P>ab<I>cd</I>ef</P>";
        ASSERT_TRUE(PumpUntil([&] { return Bare() == pszBack; }, std::string("the format off: ") + pszBack))
            << Bare();
        ASSERT_TRUE(PumpUntil([&] { return !Checked(c.nButton); }, "the button unchecked")) << c.nButton;
    }
}

TEST_F(EditingTest, FormatTakenOffPartOfAnElementKeepsTheRest)
{
    ASSERT_TRUE(Load("<html><body><p><b>ab<u>cd</u>ef</b></p></body></html>"));
    ASSERT_TRUE(SelectChars(3, 5));   // "de"
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_BOLD));
    // The B has to be split around the selection, and the U inside it as well: c keeps both
    // formats, d keeps only the underline, e has none and f stays bold.
    ASSERT_TRUE(WaitBare("<P><B>ab<U>c</U></B><U>d</U>e<B>f</B></P>")) << Bare();
    // Remove formatting takes every inline format off the selection.
    ASSERT_TRUE(SelectChars(0, 3));
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_REMOVE_FORMAT));
    ASSERT_TRUE(WaitBare("<P>abc<U>d</U>e<B>f</B></P>")) << Bare();
}

TEST_F(EditingTest, AlignmentAndListsOverParagraphs)
{
    ASSERT_TRUE(Load("<html><body><p>one</p><p>two</p><p>three</p></body></html>"));
    // The end of a paragraph takes one position: one fills 0 to 2, its end is 3, and two starts at
    // 4. Position 5 is therefore behind the t. A caret without a selection is enough to align its
    // paragraph.
    ASSERT_TRUE(PlaceCaret(5));   // in "two"
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_CENTRE));
    ASSERT_TRUE(WaitBare("<P>one</P><P align=center>two</P><P>three</P>")) << Bare();
    ASSERT_TRUE(PumpUntil([&] { return Checked(CHyperToolBar::ID_CENTRE) && !Checked(CHyperToolBar::ID_ALIGN_LEFT); },
                          "centre checked, left not"));
    // The picture is taken from the window, so the wait lets pending painting finish first;
    // otherwise the saved file could show the text before it was centred.
    ASSERT_TRUE(PumpUntil([&] { return !::GetUpdateRect(editor.m_hWnd, NULL, FALSE); }, "the editor painted"));
    SavePicture("editing-centred.png");
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_ALIGN_RIGHT));
    ASSERT_TRUE(WaitBare("<P>one</P><P align=right>two</P><P>three</P>")) << Bare();
    // "one" to "two": a numbered list of two items, then bulleted, then none.
    struct Case
    {
        // The cases build on each other without loading the document again, so their order
        // matters. The first starts with two aligned right and shows that making a list drops that
        // alignment; the last clicks the bulleted button on a bulleted list, which turns the items
        // back into plain paragraphs.
        UINT nButton;
        const char* pszBody;
        UINT nChecked;
    } cases[] = {
        {CHyperToolBar::ID_NUMBERED, "<OL><LI>one</LI><LI>two</LI></OL><P>three</P>", CHyperToolBar::ID_NUMBERED},
        {CHyperToolBar::ID_BULLETED, "<UL><LI>one</LI><LI>two</LI></UL><P>three</P>", CHyperToolBar::ID_BULLETED},
        {CHyperToolBar::ID_BULLETED, "<P>one</P><P>two</P><P>three</P>", 0},
    };
    for (const Case& c : cases)
    {
        // From behind the o of one to behind the w of two: paragraphs selected only in part still
        // become whole items. The same numbers fit in every case because the list markers take no
        // positions. The selection is made anew because the caret placed below replaces it.
        ASSERT_TRUE(SelectChars(1, 6));
        ASSERT_TRUE(ClickButton(c.nButton));
        ASSERT_TRUE(WaitBare(c.pszBody)) << Bare();
        ASSERT_TRUE(PlaceCaret(1));
        // A value of 0 in nChecked equals neither command, so both buttons have to be unchecked
        // then.
        ASSERT_TRUE(PumpUntil([&] {
            return Checked(CHyperToolBar::ID_NUMBERED) == (c.nChecked == CHyperToolBar::ID_NUMBERED) &&
                Checked(CHyperToolBar::ID_BULLETED) == (c.nChecked == CHyperToolBar::ID_BULLETED);
        }, "the list buttons checked as the list")) << c.pszBody;
    }
}

TEST_F(EditingTest, EnterSplitsTheParagraphAtTheCaret)
{
    struct Case
    {
        // The caret counts characters of abcd. At 2 it stands within the B, which is split so that
        // each paragraph gets its own; at 4 the new paragraph is empty; at 0 the empty one is left
        // in front and the caret moves along with the text.
        LONG nCaret;
        const char* pszSplit;
        const char* pszTyped;
    } cases[] = {
        {2, "<P>a<B>b</B></P><P><B>c</B>d</P>", "<P>a<B>b</B></P><P><B>xc</B>d</P>"},
        {4, "<P>a<B>bc</B>d</P><P></P>", "<P>a<B>bc</B>d</P><P>x</P>"},
        {0, "<P></P><P>a<B>bc</B>d</P>", "<P></P><P>xa<B>bc</B>d</P>"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load("<html><body><p>a<b>bc</b>d</p></body></html>"));
        // The paragraph's opening tag with all its attributes, up to and including the first >. It
        // is taken before the split, as the pattern to look for in both halves afterwards.
        const std::string style = Body().substr(0, Body().find('>') + 1);
        ASSERT_TRUE(PlaceCaret(c.nCaret));
        SendKeys({VK_RETURN});
        ASSERT_TRUE(WaitBare(c.pszSplit)) << Bare();
        // Both paragraphs keep the look; typing goes on in the second one.
        EXPECT_EQ(2u, [&] {
            size_t n = 0;
            // Stepping on by the length of the tag counts each occurrence once. A second paragraph
            // with a bare P, or with another style, would leave the count at 1.
            for (size_t at = 0; (at = Body().find(style, at)) != std::string::npos; at += style.size())
                ++n;
            return n;
        }()) << Body();
        // The key is sent without Shift, so a lower case x arrives.
        SendKeys({'X'});
        ASSERT_TRUE(WaitBare(c.pszTyped)) << Bare();
    }
}

TEST_F(EditingTest, TypingAndDeletingOverASelectionAcrossNodes)
{
    struct Case
    {
        std::vector<WORD> keys;
        const char* pszBody;
    } cases[] = {
        {{'X'}, "<P>axe</P>"},   // the selection goes, the letter joins the text before it
        {{VK_BACK}, "<P>a<B>b</B>e</P>"},
        {{VK_DELETE}, "<P>a<B>b</B>e</P>"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load("<html><body><p>a<b>bc</b><i>d</i>e</p></body></html>"));
        // The letter replaces characters 1 to 4, which is bcd; the two deleting keys take 2 to 4,
        // which is cd, so that a b remains to show that the B is kept.
        ASSERT_TRUE(SelectChars(c.keys[0] == 'X' ? 1 : 2, 4));   // "bcd" or "cd": across the B and the I
        SendKeys(c.keys);
        ASSERT_TRUE(WaitBare(c.pszBody)) << Bare();
        // One undo brings the selection's text back.
        ::SetFocus(editor.m_hWnd);
        // The true holds Ctrl down. For the typed letter, removing the selection and inserting the
        // x must form one undo step, or this single key would bring back only half of the change.
        SendKeys({'Z'}, true);
        // The elements have to return with the text, not just the letters.
        ASSERT_TRUE(WaitBare("<P>a<B>bc</B><I>d</I>e</P>")) << Bare();
    }
}

TEST_F(EditingTest, EnterInACellMakesParagraphsOfItsText)
{
    struct Case
    {
        const char* pszCell;
        // With the two positions of the row's start, 4 is behind ab in the first case. In the
        // second case 3 is behind the a, and the loose text in front of the existing P is split
        // into two paragraphs while that P stays as it is. In the empty cell 2 is the only place,
        // and Enter leaves two empty paragraphs.
        LONG nCaret;
        const char* pszAfter;
    } cases[] = {
        // The cell's text follows the two positions of the row's start.
        {"a<b>b</b>c", 4, "<P>a<B>b</B></P><P>c</P>"},
        {"ab<p>p</p>", 3, "<P>a</P><P>b</P><P>p</P>"},
        {"", 2, "<P></P><P></P>"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load((std::string("<html><body><table><tr><td>") + c.pszCell + "</td><td>z</td></tr></table></body></html>")
                             .c_str()));
        ASSERT_TRUE(PlaceCaret(c.nCaret));
        SendKeys({VK_RETURN});
        // The paragraphs stay in the cell: the row keeps its two cells.
        const std::string strExpected = std::string("<TD>") + c.pszAfter + "</TD><TD>z</TD>";
        ASSERT_TRUE(PumpUntil([&] { return Bare().find(strExpected) != std::string::npos; }, strExpected)) << Bare();
    }
}

TEST_F(EditingTest, CopyAndPasteCarryTheHtml)
{
    ASSERT_TRUE(Load("<html><body><p>x<b>bold</b>y</p><p>end</p></body></html>"));
    // Only the middle of the bold word is selected, so the copy has to put a B around ol by
    // itself; the tags are not part of the selected characters.
    ASSERT_TRUE(SelectChars(2, 4));   // "ol"
    ASSERT_TRUE(ClickButton(33401));   // copy
    UINT nFormat = ::RegisterClipboardFormatA("HTML Format");
    std::string clip;
    ASSERT_TRUE(PumpUntil([&] {
        // The clipboard can be open in another window at this moment. That is no failure: the wait
        // simply tries again.
        if (!::OpenClipboard(NULL))
            return false;
        // The handle belongs to the clipboard, so it is only locked and copied into clip, never
        // freed. The copy has to be finished before the clipboard is closed.
        if (HANDLE h = ::GetClipboardData(nFormat))
        {
            clip = (const char*)::GlobalLock(h);
            ::GlobalUnlock(h);
        }
        ::CloseClipboard();
        return clip.find("<B>ol</B>") != std::string::npos;
    }, "the copied HTML on the clipboard")) << clip;
    // Pasted at the end of "end" with the paste button, then with Ctrl+V.
    ASSERT_TRUE(PlaceCaret(10));
    ASSERT_TRUE(ClickButton(33402));
    ASSERT_TRUE(WaitBare("<P>x<B>bold</B>y</P><P>end<B>ol</B></P>")) << Bare();
    ASSERT_TRUE(PlaceCaret(7));   // the start of "end"
    SendKeys({'V'}, true);
    ASSERT_TRUE(WaitBare("<P>x<B>bold</B>y</P><P><B>ol</B>end<B>ol</B></P>")) << Bare();
    // Cut takes the selection away and keeps it.
    ASSERT_TRUE(SelectChars(1, 5));
    // Characters 1 to 5 are the whole word bold, so its B goes too and x and y close up.
    SendKeys({'X'}, true);
    ASSERT_TRUE(WaitBare("<P>xy</P><P><B>ol</B>end<B>ol</B></P>")) << Bare();
}

TEST_F(EditingTest, PasteOfDeepHtmlStaysSound)
{
    ASSERT_TRUE(Load("<html><body><p>a</p></body></html>"));
    std::string deep;
    // Ten thousand tags that are never closed nest to that depth. Code that calls itself once per
    // level could run out of stack while reading, pasting or writing them.
    for (int i = 0; i < 10000; ++i)
        deep += "<b>";
    deep += "z";
    ASSERT_EQ(S_OK, SetClipboardHtml(deep.c_str(), "z"));
    ASSERT_TRUE(PlaceCaret(1));
    SendKeys({'V'}, true);
    // The message gives only the size, because the body may be very long.
    ASSERT_TRUE(PumpUntil([&] { return Body().find("z") != std::string::npos; }, "the pasted text")) << Body().size();
    // The closing tag shows that the document was written out to its end.
    EXPECT_NE(std::string::npos, Html().find("</HTML>"));
}

TEST_F(EditingTest, UndoAndRedoStepThroughChanges)
{
    ASSERT_TRUE(Load("<html><body><p>ab</p></body></html>"));
    ASSERT_TRUE(PlaceCaret(2));
    // Two keys, yet one undo step: the second undo below goes from abcd straight to ab.
    SendKeys({'C', 'D'});
    ASSERT_TRUE(WaitBare("<P>abcd</P>")) << Bare();
    ASSERT_TRUE(SelectChars(0, 2));
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_BOLD));
    ASSERT_TRUE(WaitBare("<P><B>ab</B>cd</P>")) << Bare();
    // Undo: the bold, then the typing as one step; redo brings them back.
    struct Step
    {
        // Chooses between Ctrl with wKey and the toolbar button nButton; the other one is unused.
        // Undo and redo are each done once in either way. Each step starts from the body the one
        // before it left, so the order is fixed.
        bool bKey;
        WORD wKey;
        UINT nButton;
        const char* pszBody;
    } steps[] = {
        {true, 'Z', 0, "<P>abcd</P>"},
        {false, 0, 33396, "<P>ab</P>"},
        {true, 'Y', 0, "<P>abcd</P>"},
        {false, 0, 33397, "<P><B>ab</B>cd</P>"},
    };
    for (const Step& s : steps)
    {
        if (s.bKey)
        {
            ::SetFocus(editor.m_hWnd);
            // Needs the focus in the editor, which is set just before, or the keys could go to
            // another window.
            SendKeys({s.wKey}, true);
        }
        else
            ASSERT_TRUE(ClickButton(s.nButton));
        ASSERT_TRUE(WaitBare(s.pszBody)) << Bare();
    }
}

TEST_F(EditingTest, HyperlinkAndImagePromptsAskForTheAddress)
{
    struct Case
    {
        UINT nButton;
        // Equal ends mean a caret and no selection: 4 and 4 stand behind text, where the picture
        // goes in, while 0 and 4 select the word that becomes the link.
        LONG nStart, nEnd;
        // A script address must be refused whatever its letters' case and even with a blank in
        // front, for links and pictures alike. The body then stays as loaded, the same as after
        // Cancel.
        const char* pszTyped;
        bool bCancel;
        const char* pszBody;
    } cases[] = {
        {CHyperToolBar::ID_HYPERLINK, 0, 4, "http://info.cn/a?b=1", false,
         "<P><A href=\"http://info.cn/a?b=1\">text</A> more</P>"},
        {CHyperToolBar::ID_HYPERLINK, 0, 4, "javascript:alert(1)", false, "<P>text more</P>"},
        {CHyperToolBar::ID_HYPERLINK, 0, 4, "http://x.cn", true, "<P>text more</P>"},
        {CHyperToolBar::ID_IMAGE, 4, 4, "pic.gif", false, "<P>text<IMG src=pic.gif> more</P>"},
        {CHyperToolBar::ID_IMAGE, 4, 4, " JavaScript:x", false, "<P>text more</P>"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load("<html><body><p>text more</p></body></html>"));
        if (c.nEnd > c.nStart)
            ASSERT_TRUE(SelectChars(c.nStart, c.nEnd));
        else
        {
            ASSERT_TRUE(PlaceCaret(c.nStart));
        }
        bool bShown = false;
        std::string question;
        // Set up before the click, so that somebody is there to answer when the prompt opens.
        CUser user([&] { AnswerDialog("地址", question, bShown, c.pszTyped, c.bCancel); });
        ASSERT_TRUE(ClickButton(c.nButton));
        // Both conditions are needed: no dialog is found before the prompt has opened either, and
        // bShown alone can be true while it is still open.
        ASSERT_TRUE(PumpUntil([&] { return bShown && FindDialog("地址") == NULL; }, "the prompt answered"));
        // The question is written on the user's side, so it is read only after the join.
        user.Join();
        EXPECT_EQ(c.nButton == CHyperToolBar::ID_HYPERLINK ? "超级链接地址:" : "图片地址:", question);
        // Lets the messages still queued run first, so that a late change to the body or a second
        // message box would be there when the checks look.
        EXPECT_TRUE(PumpThroughQueue());
        EXPECT_EQ(c.pszBody, Bare()) << c.pszTyped;
        // A refused address makes nothing and says nothing more.
        EXPECT_EQ(NULL, FindDialog(nullptr)) << c.pszTyped;
    }
}

TEST_F(EditingTest, TableMenuInsertsTheTableTheDialogAsksFor)
{
    struct Case
    {
        const char* pszRows;
        const char* pszColumns;
        // A count of 0 means the size is refused. The cases stand on both sides of the limits: 100
        // rows are accepted, 101 and 0 are not.
        int nCells;
    } cases[] = {{"100", "1", 100}, {"2", "3", 6}, {"101", "1", 0}, {"0", "2", 0}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load("<html><body><p>before</p></body></html>"));
        ASSERT_TRUE(PlaceCaret(2));
        bool bMenu = false, bDialog = false;
        MenuIdleWatch idle;
        CUser user([&] {
            AnswerMenu({VK_DOWN, VK_RETURN}, bMenu, idle);   // 插入表格
            HWND hDlg = NULL;
            // If the dialog never appears, bDialog stays false and the wait on the test's side
            // fails, instead of keys going to some other window.
            bDialog = WaitFor([&] { return (hDlg = FindDialog("表格属性")) != NULL; }, "the table dialog");
            if (!bDialog)
                return;
            ::SetForegroundWindow(hDlg);
            // The Return below goes to whichever window is in front, so the dialog has to be there
            // first.
            WaitFor([&] { return ::GetForegroundWindow() == hDlg; }, "the dialog in front");
            ::SendMessageA(::GetDlgItem(hDlg, 1008), WM_SETTEXT, 0, (LPARAM)c.pszRows);
            ::SendMessageA(::GetDlgItem(hDlg, 1009), WM_SETTEXT, 0, (LPARAM)c.pszColumns);
            SendKeys({VK_RETURN});
            WaitFor([&] { return !::IsWindow(hDlg); }, "the dialog closed");
        });
        ASSERT_TRUE(ClickButton(CHyperToolBar::ID_TABLE_MENU));
        ASSERT_TRUE(PumpUntil([&] { return bDialog && FindDialog("表格属性") == NULL; }, "the dialog answered"));
        user.Join();
        EXPECT_TRUE(PumpThroughQueue());
        size_t nCells = 0;
        const std::string body = Body();
        // The closing tags begin with </ and do not match. Moving on by one character is enough to
        // get past the hit just counted.
        for (size_t at = 0; (at = body.find("<TD", at)) != std::string::npos; ++at)
            ++nCells;
        EXPECT_EQ((size_t)c.nCells, nCells) << c.pszRows << " x " << c.pszColumns;
        // A refused size must not leave even an empty table behind.
        EXPECT_EQ(c.nCells != 0, body.find("<TABLE") != std::string::npos)
            << body.substr(0, 200);
    }
}

TEST_F(EditingTest, BrowseModeGoesBackAndForward)
{
    ASSERT_TRUE(editor.Navigate("res://first%20page.htm", "<html><body><p>first</p></body></html>"));
    ASSERT_TRUE(editor.Navigate("res://second.htm", "<html><body><p>second</p></body></html>"));
    // Waits for the title and the text together, so that the menu is not used while the first page
    // is still in either place.
    ASSERT_TRUE(PumpUntil([&] {
        CString s;
        host.GetWindowText(s);
        return s == "res://second.htm" && editor.GetShownText() == L"second";
    }, "the second page shown"));
    EXPECT_EQ((UINT)CHtmlEditor::MODE_BROWSE, editor.GetViewMode());
    // The document menu in browse mode: 向后 and 向前.
    toolbar.SetButtonAllowed(CHyperToolBar::ID_DOCUMENT_MENU, 1);
    // The click below goes through the button, so it has to be enabled first.
    toolbar.EnableToolButton(CHyperToolBar::ID_DOCUMENT_MENU, TRUE);
    struct Case
    {
        // In a menu that has just opened Down selects the first item and Up wraps round to the
        // last, so one key reaches either direction.
        std::vector<WORD> keys;
        const wchar_t* pszShown;
        // The title shows the address decoded: the %20 given to Navigate appears as a blank.
        const char* pszTitle;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, L"first", "res://first page.htm"},
        {{VK_DOWN, VK_RETURN}, L"first", "res://first page.htm"},   // no page before the first
        {{VK_UP, VK_RETURN}, L"second", "res://second.htm"},
    };
    for (const Case& c : cases)
    {
        bool bMenu = false;
        MenuIdleWatch idle;
        CUser user([&] { AnswerMenu(c.keys, bMenu, idle); });
        ASSERT_TRUE(ClickButton(CHyperToolBar::ID_DOCUMENT_MENU));
        ASSERT_TRUE(PumpUntil([&] {
            CString s;
            host.GetWindowText(s);
            // In the second case text and title are right from the start, so only bMenu and the
            // closed menu make the wait cover the click at all.
            return bMenu && FindMenuWindow() == NULL && editor.GetShownText() == c.pszShown && s == c.pszTitle;
        }, std::string("the page ") + c.pszTitle));
        user.Join();
    }
    // Browse mode is read only: a click on the page's text and a key change
    // nothing.
    const std::string before = Html();
    CHtmlWnd& browser = editor.GetBrowseWindow();
    // Points into the list of items that the layout holds, so it is good only as long as the page
    // is not laid out again.
    const CHtmlLayout::Item* pText = nullptr;
    for (const CHtmlLayout::Item& item : browser.GetLayout()->Items())
        if (pText == nullptr && item.kind == CHtmlLayout::Item::TEXT && item.text == L"second")
            pText = &item;
    ASSERT_NE(nullptr, pText);
    ::SetForegroundWindow(host.m_hWnd);
    ASSERT_TRUE(testsupport::ClickWhenReady(browser.m_hWnd, [&](POINT& pt) {
        // Two pixels into the text and halfway down its line. The item's place counts from the top
        // of the page, so the scroll position is taken off: a line from 100 to 120 on a page
        // scrolled by 30 is hit at 80.
        pt = {pText->rc.left + 2, (pText->rc.top + pText->rc.bottom) / 2 - browser.GetScrollY()};
        ::ClientToScreen(browser.m_hWnd, &pt);
        return true;
    }, "the page's text"));
    SendKeys({'Q'});
    // An unchanged document proves something only once the key has arrived and its messages have
    // run, hence both waits before the comparison.
    ASSERT_TRUE(PumpUntil(InputTaken, "the key taken"));
    EXPECT_TRUE(PumpThroughQueue());
    EXPECT_EQ(before, Html());
}

TEST_F(EditingTest, ResourcePageShowsInBrowseMode)
{
    ASSERT_TRUE(editor.NavigateResource("EDITORPAGE.HTM"));
    ASSERT_TRUE(PumpUntil([&] {
        CString s;
        host.GetWindowText(s);
        const std::string title = (LPCSTR)s;
        // The address has a varying part in the middle, so only its beginning and its last 15
        // characters, the length of /EDITORPAGE.HTM, are compared. The size is checked first
        // because the subtraction would wrap round on a shorter title.
        return title.compare(0, 6, "res://") == 0 && title.size() > 15 &&
            title.compare(title.size() - 15, 15, "/EDITORPAGE.HTM") == 0;
    }, "the host titled with the page's address"));
    EXPECT_EQ((UINT)CHtmlEditor::MODE_BROWSE, editor.GetViewMode());
    // A result of 0 means that the page's text begins with these two characters, not merely that
    // they occur in it.
    EXPECT_EQ(0u, editor.GetShownText().find(L"\x4E2D\x6587")) << Html();
    // What runs script is gone from the page as from any item.
    EXPECT_EQ(std::string::npos, Html().find("javascript")) << Html();
    EXPECT_EQ(std::string::npos, Html().find("onclick")) << Html();
    // A name with no resource is reported by the return value.
    EXPECT_FALSE(editor.NavigateResource("NO-SUCH-PAGE.HTM"));
    // Source view has no pages.
    editor.SetViewMode(TRUE, FALSE);
    // The same name succeeded above, so it is the source view that refuses it here.
    EXPECT_FALSE(editor.NavigateResource("EDITORPAGE.HTM"));
}
