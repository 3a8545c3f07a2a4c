// The paragraph properties dialog under Xvfb: the line-spacing box, used
// with real clicks, only fills the line-height edit and is left without a
// choice; OK hands back the texts as typed.
#include "info/editor/HyperParagraphProp.h"
#include "support/RealClick.h"
#include "support/Waits.h"
#include <gtest/gtest.h>
#include <string>

using namespace testsupport;

namespace {

std::string ItemText(CWnd& dlg, int nID)
{
    CString str;
    dlg.GetDlgItemText(nID, str);
    return (LPCSTR)str;
}

// Drops the line-spacing list with a click and clicks the entry.
::testing::AssertionResult Choose(CHyperParagraphProp& dlg, int nIndex)
{
    HWND hBox = dlg.GetDlgItem(CHyperParagraphProp::IDC_LINE_SPACING)->m_hWnd;
    ::SetForegroundWindow(dlg.m_hWnd);
    ::testing::AssertionResult dropped = ClickWhenReady(hBox, [&](POINT& pt) {
        RECT rc;
        ::GetWindowRect(hBox, &rc);
        pt = Centre(rc);
        return true;
    }, "the line-spacing box");
    if (!dropped)
        return dropped;
    ::testing::AssertionResult shown =
        PumpUntil([&] { return ::SendMessage(hBox, CB_GETDROPPEDSTATE, 0, 0) != 0; }, "the dropped list");
    if (!shown)
        return shown;
    COMBOBOXINFO info = {sizeof(info)};
    ::GetComboBoxInfo(hBox, &info);
    HWND hList = info.hwndList;
    // The dropped list is a popup of its own, never the foreground window:
    // the click goes to the entry's place once the list is shown there.
    POINT pt = {};
    ::testing::AssertionResult placed = PumpUntil([&] {
        RECT rc;
        if (!::IsWindowVisible(hList) || ::SendMessage(hList, LB_GETITEMRECT, nIndex, (LPARAM)&rc) == LB_ERR)
            return false;
        ::MapWindowPoints(hList, NULL, (POINT*)&rc, 2);
        pt = Centre(rc);
        return ::WindowFromPoint(pt) == hList;
    }, "the entry shown in the dropped list");
    if (!placed)
        return placed;
    ::SetCursorPos(pt.x, pt.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ParagraphDialog, LineSpacingFillsTheEditAndKeepsNoChoice)
{
    CHyperParagraphProp dlg;
    dlg.m_strLineHeight = "3";
    dlg.m_strSpaceBefore = "2em";
    ASSERT_TRUE(dlg.Create(CHyperParagraphProp::IDD, NULL));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ("3", ItemText(dlg, CHyperParagraphProp::IDC_LINE_HEIGHT));
    EXPECT_EQ("2em", ItemText(dlg, CHyperParagraphProp::IDC_SPACE_BEFORE));
    EXPECT_EQ(5, (int)dlg.SendDlgItemMessage(CHyperParagraphProp::IDC_LINE_SPACING, CB_GETCOUNT));
    EXPECT_EQ(5, (int)dlg.SendDlgItemMessage(CHyperParagraphProp::IDC_ALIGNMENT, CB_GETCOUNT));
    struct Case
    {
        int nIndex;
        const char* pszLineHeight;
    } cases[] = {{4, "2"}, {3, "1.5"}, {0, "1.5"}, {2, "1"}, {1, ""}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Choose(dlg, c.nIndex));
        ASSERT_TRUE(PumpUntil([&] { return ItemText(dlg, CHyperParagraphProp::IDC_LINE_HEIGHT) == c.pszLineHeight &&
                                           !dlg.SendDlgItemMessage(CHyperParagraphProp::IDC_LINE_SPACING,
                                                                   CB_GETDROPPEDSTATE); },
                              std::string("the line height ") + c.pszLineHeight))
            << c.nIndex << ": " << ItemText(dlg, CHyperParagraphProp::IDC_LINE_HEIGHT);
        EXPECT_EQ(-1, (int)dlg.SendDlgItemMessage(CHyperParagraphProp::IDC_LINE_SPACING, CB_GETCURSEL)) << c.nIndex;
        EXPECT_EQ(dlg.GetDlgItem(CHyperParagraphProp::IDC_LINE_HEIGHT)->m_hWnd, ::GetFocus()) << c.nIndex;
    }
    // OK takes the texts as typed.
    dlg.SetDlgItemText(CHyperParagraphProp::IDC_LINE_HEIGHT, "2");
    dlg.SetDlgItemText(CHyperParagraphProp::IDC_FIRST_LINE, "2em");
    dlg.SendDlgItemMessage(CHyperParagraphProp::IDC_ALIGNMENT, CB_SETCURSEL, 3);
    dlg.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ("2", std::string((LPCSTR)dlg.m_strLineHeight));
    EXPECT_EQ("2em", std::string((LPCSTR)dlg.m_strFirstLineIndent));
    EXPECT_EQ(3, dlg.m_nAlignment);
    if (dlg.m_hWnd != NULL)
        dlg.DestroyWindow();
}
