// The editor's toolbar under Xvfb, driven with real clicks and keys: its
// layout and boxes, the font-size box and its timer, the buttons' states in
// design and source view, the table menu's background colour through the
// palette drop-down, the document menu's entries that do nothing, and the
// look a ready document gets.
#include "ToolbarHost.h"
#include "support/WindowCapture.h"
#include "toolbars/ColorPalettePopupWnd.h"
#include "toolbars/KqPalDropColorPaletteControl.h"
#include "base/SharedTables.h"
#include <gtest/gtest.h>
#include <set>

using namespace editortest;
using namespace testsupport;

namespace {

class ToolbarTest : public ToolbarFixture
{
protected:
    void SavePicture(const char* pszName)
    {
        char szPath[MAX_PATH] = {};
        ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
        std::string path = szPath;
        path = path.substr(0, path.rfind('\\') + 1) + pszName;
        SaveWindowPicture(host.m_hWnd, path);
    }
    bool Enabled(UINT nCommand) { return toolbar.GetToolBarCtrl().IsButtonEnabled((int)nCommand) != FALSE; }
    bool Checked(UINT nCommand) { return toolbar.GetToolBarCtrl().IsButtonChecked((int)nCommand) != FALSE; }
};

// Counts the firings of a timer of a window of this thread as they are taken
// from the queue: a firing counted has been handled once the pump that took
// it has dispatched it (PumpUntil looks after each dispatch).
class TimerFirings
{
public:
    TimerFirings(HWND hWnd, UINT_PTR nId) : m_hWnd(hWnd), m_nId(nId)
    {
        s_pActive = this;
        m_hHook = ::SetWindowsHookExA(WH_GETMESSAGE, Taken, NULL, ::GetCurrentThreadId());
    }
    ~TimerFirings()
    {
        if (m_hHook != NULL)
            ::UnhookWindowsHookEx(m_hHook);
        s_pActive = NULL;
    }
    TimerFirings(const TimerFirings&) = delete;
    TimerFirings& operator=(const TimerFirings&) = delete;
    bool Watching() const { return m_hHook != NULL; }
    int Count() const { return m_nCount; }

private:
    static LRESULT CALLBACK Taken(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const MSG* pMsg = (const MSG*)lParam;
        TimerFirings* p = s_pActive;
        if (nCode == HC_ACTION && wParam == PM_REMOVE && p != NULL && pMsg->message == WM_TIMER &&
            pMsg->hwnd == p->m_hWnd && pMsg->wParam == p->m_nId)
            p->m_nCount++;
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }

    HWND m_hWnd;
    UINT_PTR m_nId;
    HHOOK m_hHook = NULL;
    int m_nCount = 0;
    static TimerFirings* s_pActive;
};
TimerFirings* TimerFirings::s_pActive = NULL;

int CALLBACK CollectFamily(const LOGFONTA* pFont, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    ((std::set<std::string>*)lParam)->insert(pFont->lfFaceName);
    return 1;
}

} // namespace

TEST_F(ToolbarTest, LayoutBoxesAndAllowedButtons)
{
    ASSERT_TRUE(WaitReady());
    // 37 places as laid out, the last one 36.
    ASSERT_EQ(37, toolbar.GetToolBarCtrl().GetButtonCount());
    const CHyperToolBar::ButtonDef* pLayout = CHyperToolBar::GetButtonLayout();
    for (int i = 0; i < 37; ++i)
    {
        UINT nID = 0, nStyle = 0;
        int nImage = 0;
        toolbar.GetButtonInfo(i, nID, nStyle, nImage);
        EXPECT_EQ((UINT)pLayout[i].nCommand, nID) << i;
        EXPECT_EQ(pLayout[i].nImage, nImage) << i;
        const UINT nExpected = pLayout[i].nStyle == 1 ? TBBS_SEPARATOR : pLayout[i].nStyle == 2 ? TBBS_CHECKBOX : TBBS_BUTTON;
        EXPECT_EQ(nExpected, nStyle & 0xFF) << i;
    }
    CRect rcLast;
    toolbar.GetItemRect(36, &rcLast);
    EXPECT_EQ(CSize(rcLast.right + 12, 26), toolbar.GetLayoutSize());
    // The name box: allowed families that are installed, 宋体 chosen when there.
    std::set<std::string> installed;
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    HDC hDC = ::GetDC(NULL);
    ::EnumFontFamiliesExA(hDC, &lf, (FONTENUMPROCA)CollectFamily, (LPARAM)&installed, 0);
    ::ReleaseDC(NULL, hDC);
    std::set<std::string> allowed(HtmlEditorFontNames, HtmlEditorFontNames + 8);
    CComboBox& names = toolbar.GetFontNameBox();
    EXPECT_EQ((UINT)CHyperToolBar::ID_FONT_NAME, (UINT)names.GetDlgCtrlID());
    EXPECT_TRUE((names.GetStyle() & 3) == CBS_DROPDOWNLIST);
    std::set<std::string> listed;
    for (int i = 0; i < names.GetCount(); ++i)
    {
        CString s;
        names.GetLBText(i, s);
        listed.insert((LPCSTR)s);
        EXPECT_EQ(1u, allowed.count((LPCSTR)s)) << (LPCSTR)s << " is not an allowed family";
        EXPECT_EQ(1u, installed.count((LPCSTR)s)) << (LPCSTR)s << " is not installed";
    }
    for (const std::string& s : allowed)
        EXPECT_EQ(installed.count(s), listed.count(s)) << s;
    if (listed.count("宋体") != 0)
    {
        CString s;
        names.GetWindowText(s);
        EXPECT_STREQ("宋体", (LPCSTR)s);
    }
    // The size box: a blank, then 5 to 45, showing 16.
    CComboBox& sizes = toolbar.GetFontSizeBox();
    EXPECT_TRUE((sizes.GetStyle() & 3) == CBS_DROPDOWN);
    ASSERT_EQ(26, sizes.GetCount());
    CString s0, s25, shown;
    sizes.GetLBText(0, s0);
    sizes.GetLBText(25, s25);
    sizes.GetWindowText(shown);
    EXPECT_STREQ("", (LPCSTR)s0);
    EXPECT_STREQ("45", (LPCSTR)s25);
    EXPECT_STREQ("16", (LPCSTR)shown);
    // The buttons that stay off, whatever the editor says.
    for (UINT n : {33374u, 33386u, 33394u, 33395u})
        EXPECT_FALSE(Enabled(n)) << n;
    for (UINT n : {33375u, 33384u, 33393u, 33402u})
        EXPECT_TRUE(Enabled(n)) << n;
    SavePicture("toolbar-design.png");
}

TEST_F(ToolbarTest, FontSizeBoxAppliesFourToNinetyNineAfterItsTimer)
{
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(Load("<html><body><p>sized text</p></body></html>"));
    ASSERT_TRUE(PlaceCaret(2));
    struct Case
    {
        const char* pszTyped;
        const char* pszPx;   // null: nothing changes
    } cases[] = {{"3", nullptr}, {"100", nullptr}, {"4", "4px"}, {"99", "99px"}};
    CComboBox& sizes = toolbar.GetFontSizeBox();
    HWND hEdit = ::FindWindowExA(sizes.m_hWnd, NULL, "Edit", NULL);
    ASSERT_TRUE(hEdit != NULL);
    TimerFirings firings(toolbar.m_hWnd, CHyperToolBar::FONT_SIZE_TIMER);
    for (const Case& c : cases)
    {
        const std::string before = Html();
        // The box's edit cleared, then the value typed for real.
        ASSERT_TRUE(ClickWhenReady(hEdit, [&](POINT& pt) {
            CRect rc;
            ::GetWindowRect(hEdit, &rc);
            pt = Centre(rc);
            return true;
        }, "the font-size box"));
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == hEdit; }, "the focus in the size box"));
        SendKeys({VK_END, VK_BACK, VK_BACK, VK_BACK});
        std::vector<WORD> keys;
        for (const char* p = c.pszTyped; *p != 0; ++p)
            keys.push_back((WORD)*p);
        SendKeys(keys);
        ASSERT_TRUE(PumpUntil([&] {
            char sz[16] = {};
            ::GetWindowTextA(hEdit, sz, sizeof(sz));
            return std::string(sz) == c.pszTyped;
        }, std::string("the box showing ") + c.pszTyped));
        if (c.pszPx == nullptr)
        {
            // The timer runs out and nothing changes. (The box's last change,
            // handled as its text showed the value, set the timer again: a
            // firing from here on reads the whole value.)
            ASSERT_TRUE(firings.Watching());
            const int nBefore = firings.Count();
            ASSERT_TRUE(PumpUntil([&] { return firings.Count() > nBefore; }, "the font-size box's timer"));
            EXPECT_TRUE(PumpThroughQueue());
            EXPECT_EQ(before, Html()) << c.pszTyped;
            continue;
        }
        // Not at once: the value waits for the box's timer.
        EXPECT_EQ(before, Html()) << c.pszTyped;
        ASSERT_TRUE(PumpUntil([&] { return Html().find(std::string("FONT-SIZE: ") + c.pszPx) != std::string::npos; },
                              std::string("the text in ") + c.pszPx))
            << Html();
    }
}

TEST_F(ToolbarTest, SourceViewDisablesFormattingAndDesignButtons)
{
    ASSERT_TRUE(WaitReady());
    // Design mode: the editor's notification sets the states.
    editor.SetViewMode(FALSE, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return Checked(CHyperToolBar::ID_DESIGN); }, "the design button checked"));
    EXPECT_TRUE(Enabled(CHyperToolBar::ID_BOLD));
    // The source button stays off while its allowed entry is 0.
    EXPECT_FALSE(Enabled(CHyperToolBar::ID_SOURCE));
    toolbar.SetButtonAllowed(CHyperToolBar::ID_SOURCE, 1);
    toolbar.EnableToolButton(CHyperToolBar::ID_SOURCE, TRUE);
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_SOURCE));
    ASSERT_TRUE(PumpUntil([&] { return editor.GetViewMode() == (UINT)CHtmlEditor::MODE_SOURCE; }, "source view"));
    ASSERT_TRUE(PumpUntil([&] { return !Enabled(CHyperToolBar::ID_DESIGN); }, "the design button disabled"));
    for (UINT n = 33374; n <= 33392; ++n)
        EXPECT_FALSE(Enabled(n)) << n;
    for (UINT n = 33396; n <= 33402; ++n)
        EXPECT_FALSE(Enabled(n)) << n;
    EXPECT_FALSE(toolbar.GetFontNameBox().IsWindowEnabled());
    EXPECT_FALSE(toolbar.GetFontSizeBox().IsWindowEnabled());
    EXPECT_TRUE(Enabled(CHyperToolBar::ID_SOURCE));
    EXPECT_TRUE(Checked(CHyperToolBar::ID_SOURCE));
    EXPECT_FALSE(Enabled(CHyperToolBar::ID_DOCUMENT_MENU));   // still not allowed
    SavePicture("toolbar-source.png");
    // Back to design by the same button: everything allowed is on again.
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_SOURCE));
    ASSERT_TRUE(PumpUntil([&] { return Enabled(CHyperToolBar::ID_DESIGN) && Enabled(CHyperToolBar::ID_BOLD); },
                          "design view's buttons"));
    EXPECT_EQ((UINT)CHtmlEditor::MODE_DESIGN, editor.GetViewMode());
    EXPECT_FALSE(Enabled(CHyperToolBar::ID_PARAGRAPH_MENU));
    EXPECT_TRUE(toolbar.GetFontSizeBox().IsWindowEnabled());
}

TEST_F(ToolbarTest, TableBackgroundOpensThePaletteUnderButtonFifteen)
{
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(Load("<html><body><table><tr><td>cell</td><td>next</td></tr></table></body></html>"));
    ASSERT_TRUE(PlaceCaret(3));   // after "c" (the row's start takes two positions)
    // The table menu; its last entry is 表格背景色.
    bool bMenu = false;
    MenuIdleWatch idle;
    CUser user([&] { AnswerMenu({VK_UP, VK_RETURN}, bMenu, idle); });
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_TABLE_MENU));
    ASSERT_TRUE(PumpUntil([&] {
        return toolbar.GetColourDropDown() != nullptr && toolbar.GetColourDropDown()->IsWindowVisible();
    }, "the palette drop-down"));
    user.Join();
    EXPECT_TRUE(bMenu);
    EXPECT_EQ(4108, toolbar.GetPendingColourCode());
    // Below button 15 (the image button), not where the menu stood.
    CRect rcButton, rcPalette;
    toolbar.GetItemRect(15, &rcButton);
    toolbar.ClientToScreen(&rcButton);
    toolbar.GetColourDropDown()->GetWindowRect(&rcPalette);
    EXPECT_EQ(rcButton.left, rcPalette.left);
    EXPECT_EQ(rcButton.bottom, rcPalette.top);
    // Colours only: no line-style part in the button row.
    CColorPalettePopupWnd* pShown = static_cast<CColorPalettePopupWnd*>(toolbar.GetColourDropDown());
    EXPECT_FALSE(pShown->GetControl()->IsLineStyleButtonShown());
    ASSERT_TRUE(PumpUntil([&] { return !::GetUpdateRect(pShown->m_hWnd, NULL, FALSE); }, "the palette painted"));
    SavePicture("toolbar-palette.png");
    // A real click on a colour of the palette colours the cell.
    CColorPalettePopupWnd* pPalette = static_cast<CColorPalettePopupWnd*>(toolbar.GetColourDropDown());
    const COLORREF cr = pPalette->GetControl()->GetCellColor(6);
    ASSERT_TRUE(ClickWhenReady(pPalette->m_hWnd, [&](POINT& pt) {
        CRect rc = pPalette->GetControl()->GetCellRect(6);
        pPalette->ClientToScreen(&rc);
        pt = Centre(rc);
        return true;
    }, "palette cell 6"));
    const std::string strColour = (LPCSTR)CHyperToolBar::ColourText(cr);
    ASSERT_TRUE(PumpUntil([&] { return Body().find("bgcolor=" + strColour + ">cell") != std::string::npos; },
                          "the cell in " + strColour))
        << Body();
    EXPECT_EQ(std::string::npos, Body().find("bgcolor=" + strColour + ">next")) << Body();
    EXPECT_STREQ(strColour.c_str(), (LPCSTR)toolbar.GetColourTextOf(4108));
}

TEST_F(ToolbarTest, ColourTexts)
{
    struct Case
    {
        COLORREF cr;
        const char* pszText;
    } cases[] = {{RGB(10, 200, 255), "#0AC8FF"}, {RGB(0, 0, 0), "#000000"}, {RGB(255, 255, 255), "#FFFFFF"},
                 {RGB(1, 2, 3), "#010203"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszText, (LPCSTR)CHyperToolBar::ColourText(c.cr));
}

TEST_F(ToolbarTest, ChosenColourReachesTheTextAndThePage)
{
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(Load("<html><body><p>one two</p></body></html>"));
    ASSERT_TRUE(SelectChars(4, 7));
    // The text colour button opens the drop-down under itself; the colour
    // the drop-down reports (WM_USER+220) is applied.
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_TEXT_COLOUR));
    ASSERT_TRUE(PumpUntil([&] {
        return toolbar.GetColourDropDown() != nullptr && toolbar.GetColourDropDown()->IsWindowVisible();
    }, "the palette drop-down"));
    CRect rcButton, rcPalette;
    toolbar.GetItemRect(9, &rcButton);
    toolbar.ClientToScreen(&rcButton);
    toolbar.GetColourDropDown()->GetWindowRect(&rcPalette);
    EXPECT_EQ(rcButton.left, rcPalette.left);
    toolbar.GetColourDropDown()->PostMessage(KQPAL_COLOR_CHOSEN, RGB(10, 200, 255), 0);
    ASSERT_TRUE(PumpUntil([&] { return Body().find("<FONT color=#0AC8FF>two</FONT>") != std::string::npos; },
                          "two in #0AC8FF"))
        << Body();
    EXPECT_NE(std::string::npos, Body().find(">one <FONT")) << Body();
    // More colours: the colour dialog starts on the drop-down's colour, and
    // its OK applies it.
    ASSERT_TRUE(SelectChars(0, 3));
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_TEXT_COLOUR));
    ASSERT_TRUE(PumpUntil([&] {
        return toolbar.GetColourDropDown() != nullptr && toolbar.GetColourDropDown()->IsWindowVisible();
    }, "the palette drop-down again"));
    bool bDialog = false;
    std::string text;
    CUser user([&] { AnswerDialog(nullptr, text, bDialog); });
    toolbar.GetColourDropDown()->PostMessage(KQPAL_MORE_COLORS, RGB(1, 2, 3), 0);
    ASSERT_TRUE(PumpUntil([&] { return Body().find("<FONT color=#010203>one</FONT>") != std::string::npos; },
                          "one in the dialog's colour"))
        << Body();
    user.Join();
    EXPECT_TRUE(bDialog);
    // The page background: the body's bgcolor.
    ASSERT_TRUE(ClickButton(CHyperToolBar::ID_PAGE_BACKGROUND));
    ASSERT_TRUE(PumpUntil([&] { return toolbar.GetPendingColourCode() == 11 && toolbar.GetColourDropDown() != nullptr &&
                                       toolbar.GetColourDropDown()->IsWindowVisible(); },
                          "the page's drop-down"));
    toolbar.GetColourDropDown()->PostMessage(KQPAL_COLOR_CHOSEN, RGB(255, 221, 170), 0);
    ASSERT_TRUE(PumpUntil([&] { return Html().find("bgcolor=#FFDDAA") != std::string::npos; }, "the page's colour"))
        << Html();
}

TEST_F(ToolbarTest, LoadAndColourSettingsDoNothing)
{
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(Load("<html><body><p>kept</p></body></html>"));
    toolbar.SetButtonAllowed(CHyperToolBar::ID_DOCUMENT_MENU, 1);
    toolbar.EnableToolButton(CHyperToolBar::ID_DOCUMENT_MENU, TRUE);
    const std::string before = Html();
    for (const char* pszEntry : {"加载", "颜色设置"})
    {
        bool bMenu = false;
        std::string strChosen, strFailure;
        MenuIdleWatch idle;
        CUser user([&] {
            HWND hMenu = NULL;
            bMenu = WaitFor([&] { return (hMenu = FindMenuWindow()) != NULL; }, "the document menu");
            if (!bMenu)
                return;
            // The entry is found by its text in the menu itself, and clicked
            // once when the menu's loop has the mouse and has gone idle.
            HMENU hm = (HMENU)::SendMessage(hMenu, MN_GETHMENU, 0, 0);
            int nEntry = -1;
            for (int i = 0; i < ::GetMenuItemCount(hm) && nEntry < 0; ++i)
            {
                char sz[64] = {};
                ::GetMenuStringA(hm, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
                if (strcmp(sz, pszEntry) == 0)
                {
                    nEntry = i;
                    strChosen = sz;
                }
            }
            const ::testing::AssertionResult clicked =
                nEntry < 0 ? ::testing::AssertionFailure() << "no entry " << pszEntry
                           : ClickMenuItemWhenReady(hMenu, hm, (UINT)nEntry, idle, pszEntry);
            if (!clicked)
            {
                strFailure = clicked.message();
                strChosen.clear();
                ::SendMessage(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
            }
            WaitFor([&] { return FindMenuWindow() == NULL; }, "the menu closed");
        });
        ASSERT_TRUE(ClickButton(CHyperToolBar::ID_DOCUMENT_MENU));
        ASSERT_TRUE(PumpUntil([&] { return bMenu && FindMenuWindow() == NULL && (!strChosen.empty() || !strFailure.empty()); },
                              "the menu answered"));
        user.Join();
        ASSERT_EQ("", strFailure);
        EXPECT_EQ(pszEntry, strChosen);
        EXPECT_TRUE(PumpThroughQueue());
        EXPECT_EQ(before, Html()) << pszEntry;
        EXPECT_EQ(NULL, FindDialog(nullptr)) << pszEntry;
        EXPECT_TRUE(toolbar.GetColourDropDown() == nullptr) << pszEntry;
    }
}

TEST_F(ToolbarTest, ReadyDocumentGetsTheLookAndTheHostItsAddress)
{
    ASSERT_TRUE(WaitReady());
    host.SetWindowText("");
    ASSERT_TRUE(Load("<html><body><p>x</p></body></html>"));
    ASSERT_TRUE(PumpUntil([&] {
        CString s;
        host.GetWindowText(s);
        return s == "about:blank";
    }, "the host's title"));
    const std::string html = Html();
    EXPECT_NE(std::string::npos, html.find("<STYLE>BODY { FONT-SIZE: 16px; FONT-FAMILY: 宋体 }\r\n"
                                           "TABLE { FONT-SIZE: 16px; FONT-FAMILY: 宋体 }\r\n</STYLE>"))
        << html;
    EXPECT_NE(std::string::npos, html.find("topmargin=2 leftmargin=3")) << html;
}

// A loaded document sets the buttons' checks without a click or key: the
// design-mode button, and the marks at the start of the new document, not
// those at the place the caret had in the one before, nor those of the list
// item the filter's rewrite last formatted.
TEST_F(ToolbarTest, LoadedDocumentChecksTheButtonsAtItsStart)
{
    ASSERT_TRUE(WaitReady());
    for (const char* pszHtml : {"<html><body><p><b>Bold</b></p><ul><li>a bulleted item of some length</li></ul></body></html>",
                                "<html><body><h1>Title</h1><p>a paragraph</p><ol><li>one</li><li>two</li></ol></body></html>"})
    {
        ASSERT_TRUE(Load("<html><body><p>plain words before the list</p></body></html>"));
        ASSERT_TRUE(PlaceCaret(20));
        ASSERT_TRUE(Load(pszHtml));
        ASSERT_TRUE(PumpUntil([&] { return Checked(33393) && Checked(33375); }, "design mode and bold checked"))
            << pszHtml;
        EXPECT_FALSE(Checked(33391)) << pszHtml;
        EXPECT_FALSE(Checked(33390)) << pszHtml;
    }
}

TEST_F(ToolbarTest, FontNameBoxSetsTheFaceAndFollowsTheCaret)
{
    ASSERT_TRUE(WaitReady());
    CComboBox& names = toolbar.GetFontNameBox();
    if (names.GetCount() < 2)
        GTEST_SKIP() << "fewer than two of the allowed families are installed";
    ASSERT_TRUE(Load("<html><body><p>plain face</p></body></html>"));
    ASSERT_TRUE(SelectChars(6, 10));   // "face"
    // The first family of the list, chosen with the keyboard in the box.
    CString strFirst;
    names.GetLBText(0, strFirst);
    ASSERT_TRUE(ClickWhenReady(names.m_hWnd, [&](POINT& pt) {
        CRect rc;
        names.GetWindowRect(&rc);
        pt = Centre(rc);
        return true;
    }, "the font-name box"));
    ASSERT_TRUE(PumpUntil([&] { return names.GetDroppedState() != FALSE; }, "the family list open"));
    SendKeys({VK_HOME, VK_RETURN});
    ASSERT_TRUE(PumpUntil([&] { return names.GetDroppedState() == FALSE; }, "the family list closed"));
    const std::string face = std::string("<FONT face=") + (LPCSTR)strFirst + ">face</FONT>";
    const std::string quoted = std::string("<FONT face=\"") + (LPCSTR)strFirst + "\">face</FONT>";
    ASSERT_TRUE(PumpUntil([&] {
        const std::string body = Body();
        return body.find(face) != std::string::npos || body.find(quoted) != std::string::npos;
    }, "the word in " + std::string((LPCSTR)strFirst)))
        << Body();
    // The box shows the family at the caret: the last one in plain text
    // (nothing named there leaves it), the first one in the word.
    names.SetCurSel(names.GetCount() - 1);
    ASSERT_TRUE(PlaceCaret(8));
    ASSERT_TRUE(PumpUntil([&] {
        CString s;
        names.GetWindowText(s);
        return s == strFirst;
    }, "the box showing the word's family"));
}
