// The table and horizontal-rule property dialogs under Xvfb: rows and
// columns editable only for a new table, the rules box's choice kept on
// OK (pressed with a real key), a new table starting without rules, and the rule's
// format entries.
#include "html/HtmlNode.h"
#include "info/editor/DomDocument.h"
#include "info/editor/HyperHrProperties.h"
#include "info/editor/HyperTableProperties.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <string>

using namespace testsupport;

namespace {

// Key down and key up go in one SendInput call, so no other input can fall between them. The keys
// go to whichever window has the keyboard focus, so the caller must bring its dialog to the front
// first.
void PressKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

// Shows the dialog modeless, lets the function fill it and presses its OK
// button with the keyboard (space on the focused button: this loop has no
// dialog-key handling for Enter).
::testing::AssertionResult RunWithEnter(CPimBaseDialog& dlg, UINT nID, const std::function<void()>& fill)
{
    if (!dlg.Create(nID, NULL))
        return ::testing::AssertionFailure() << "dialog " << nID << " not created";
    dlg.ShowWindow(SW_SHOW);
    fill();
    ::SetForegroundWindow(dlg.m_hWnd);
    // The focus is moved to OK only after the fill function has run, because the space key presses
    // whichever button holds the focus at that moment.
    dlg.GetDlgItem(IDOK)->SetFocus();
    ::testing::AssertionResult front =
        PumpUntil([&] { return ::GetForegroundWindow() == dlg.m_hWnd; }, "the dialog in front");
    if (!front)
        return front;
    PressKey(VK_SPACE);
    // The wait is for the window to be hidden, not destroyed: it still exists afterwards, which is
    // why each test calls DestroyWindow itself once it has looked at the members.
    return PumpUntil([&] { return !dlg.IsWindowVisible(); }, "the dialog closed by OK");
}

} // namespace

TEST(PropertyDialogs, NewTablesTakeRowsAndColumnsAndStartWithoutRules)
{
    struct Case
    {
        BOOL bSizeEditable;
        const char* pszRows;
        int nRulesChosen;   // -1: none
        // 0 where the row count is out of range ("101", "0"): the inserted text is then empty and
        // the paste is skipped.
        int nRowsInserted;
    } cases[] = {{TRUE, "100", -1, 100}, {TRUE, "101", 2, 0}, {TRUE, "0", 1, 0}, {FALSE, "4", 3, 4}};
    for (const Case& c : cases)
    {
        CHyperTableProperties dlg;
        dlg.m_bSizeEditable = c.bSizeEditable;
        ASSERT_TRUE(RunWithEnter(dlg, CHyperTableProperties::IDD, [&] {
            // The size fields are enabled exactly when m_bSizeEditable is set. SetDlgItemText
            // below writes into a disabled edit as well, so the last case still yields its 4 rows.
            EXPECT_EQ(c.bSizeEditable, dlg.GetDlgItem(CHyperTableProperties::IDC_ROWS)->IsWindowEnabled());
            EXPECT_EQ(c.bSizeEditable, dlg.GetDlgItem(CHyperTableProperties::IDC_COLUMNS)->IsWindowEnabled());
            EXPECT_EQ(-1, (int)dlg.SendDlgItemMessage(CHyperTableProperties::IDC_RULES, CB_GETCURSEL));
            EXPECT_EQ(4, (int)dlg.SendDlgItemMessage(CHyperTableProperties::IDC_RULES, CB_GETCOUNT));
            dlg.SetDlgItemText(CHyperTableProperties::IDC_ROWS, c.pszRows);
            dlg.SetDlgItemText(CHyperTableProperties::IDC_COLUMNS, "1");
            dlg.SetDlgItemText(CHyperTableProperties::IDC_WIDTH, "50%");
            // CB_SETCURSEL with -1 clears the choice, so the first case leaves the box as it
            // opened and expects -1 back in m_nRules.
            dlg.SendDlgItemMessage(CHyperTableProperties::IDC_RULES, CB_SETCURSEL, (WPARAM)c.nRulesChosen);
        }));
        EXPECT_EQ(c.nRulesChosen, dlg.m_nRules);
        CString strHtml = BuildInsertTableHtml(dlg.GetInsertValues());
        CDomDocument doc;
        doc.SetHtml("<html><body><p>x</p></body></html>");
        if (!strHtml.IsEmpty())
        {
            std::string html = (LPCSTR)strHtml;
            // Position 0 means the text starts with the table tag; the two blanks after TABLE
            // belong to the expected text.
            EXPECT_EQ(0u, html.find("<TABLE  style=\"WIDTH: 50%;\"")) << html;
            EXPECT_EQ(c.nRulesChosen < 0, html.find("rules=") == std::string::npos) << html;
            // Each char is widened on its own, which is right only while the text is plain ASCII.
            doc.PasteHtml(std::wstring(html.begin(), html.end()));
        }
        int nRows = 0;
        // The starting document has no table, so each tr counted here came from the paste.
        doc.GetHtmlElement()->ForEach([&](CHtmlNode* p) { nRows += p->Is(L"tr") ? 1 : 0; });
        EXPECT_EQ(c.nRowsInserted, nRows) << c.pszRows;
        dlg.DestroyWindow();
    }
}

TEST(PropertyDialogs, RuleFormatEntriesSayWhatTheyDo)
{
    CHyperHrProperties dlg;
    dlg.m_strColor = "RED";
    dlg.m_nFormat = CHyperHrProperties::FORMAT_UNSHADED;
    ASSERT_TRUE(RunWithEnter(dlg, CHyperHrProperties::IDD, [&] {
        char sz[32] = {};
        // The format constants double as positions in the list. CB_GETLBTEXT takes no buffer size,
        // so sz must have room for the entry and its terminating zero.
        dlg.SendDlgItemMessage(CHyperHrProperties::IDC_RULE_FORMAT, CB_GETLBTEXT, CHyperHrProperties::FORMAT_SHADED, (LPARAM)sz);
        EXPECT_STREQ("阴影", sz);
        dlg.SendDlgItemMessage(CHyperHrProperties::IDC_RULE_FORMAT, CB_GETLBTEXT, CHyperHrProperties::FORMAT_UNSHADED, (LPARAM)sz);
        EXPECT_STREQ("无阴影", sz);
        EXPECT_EQ(1, (int)dlg.SendDlgItemMessage(CHyperHrProperties::IDC_RULE_FORMAT, CB_GETCURSEL));
        CString strColor;
        dlg.GetDlgItemText(CHyperHrProperties::IDC_RULE_COLOR, strColor);
        EXPECT_STREQ("RED", (LPCSTR)strColor);
        dlg.SetDlgItemText(CHyperHrProperties::IDC_RULE_WIDTH, "50%");
        // The box opened on FORMAT_UNSHADED, so reading FORMAT_SHADED back below proves that OK
        // fetched the new choice and did not just keep the old member.
        dlg.SendDlgItemMessage(CHyperHrProperties::IDC_RULE_FORMAT, CB_SETCURSEL, CHyperHrProperties::FORMAT_SHADED);
    }));
    EXPECT_STREQ("50%", (LPCSTR)dlg.m_strWidth);
    EXPECT_EQ((int)CHyperHrProperties::FORMAT_SHADED, dlg.m_nFormat);
    dlg.DestroyWindow();
}
