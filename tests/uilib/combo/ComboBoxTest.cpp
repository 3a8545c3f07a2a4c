// The flat combo box under real keys and mouse: auto-completion of what is
// typed, none after Backspace, Delete or a paste, Alt with a letter, the
// read-only edit part of a disabled box, and the drop-down by clicks.
#include "uilib/UxTestApp.h"
#include "uilib/UxTestCanvas.h"
#include "uilib/UxTestInput.h"
#include "fw/FrameWnd.h"
#include "uilib/theme/UxComboBox.h"
#include "uilib/theme/UxComboEditCtrlHook.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

// Puts a CUxComboBox over a real combo box window and checks how its edit part reacts to typing,
// pasting, disabling and clicks. SetUp fills the list with three entries that begin with different
// letters, so a typed letter can match one entry at most. Reset puts a known text and caret in
// place, RunInput plays keys or mouse, and Text and Sel read the outcome. Completion shows up as a
// selection reaching from the caret to the end of the text.
UX_TEST_APP()

namespace {

using namespace UxInput;

class ComboBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "组合框", WS_OVERLAPPEDWINDOW, CRect(30, 30, 430, 330)));
        m_pFrame->ShowWindow(SW_SHOW);
        // made as a dialog makes it, then subclassed, so its edit part exists
        HWND h = ::CreateWindowA("ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
            20, 20, 200, 150, m_pFrame->GetSafeHwnd(), (HMENU)101, ::GetModuleHandle(NULL), NULL);
        ASSERT_NE(h, (HWND)NULL);
        ASSERT_TRUE(m_combo.SubclassWindow(h));
        for (const char* psz : {"abc", "bcd", "xyz"})
            m_combo.AddString(psz);
        ::SetForegroundWindow(m_pFrame->GetSafeHwnd());
        m_combo.SetFocus();
        Pump();
    }
    void TearDown() override
    {
        // m_combo is a member of the fixture and outlives TearDown, so its window is destroyed
        // here, ahead of the frame. The handle is NULL if SetUp failed before subclassing.
        if (m_combo.GetSafeHwnd() != NULL)
            m_combo.DestroyWindow();
        m_pFrame->DestroyWindow();
        Pump();
    }
    CString Text()
    {
        CString str;
        m_combo.GetWindowText(str);
        return str;
    }
    // GetEditSel packs the start into the low word and the end into the high word. Equal values
    // mean a bare caret.
    CPoint Sel()
    {
        const DWORD dw = m_combo.GetEditSel();
        return CPoint(LOWORD(dw), HIWORD(dw));
    }
    void Reset(const char* psz, int nCaret)
    {
        m_combo.SetWindowText(psz);
        // Comes after SetWindowText, which moves the caret back to the start.
        m_combo.SetEditSel(nCaret, nCaret);
        Pump();
    }

    CFrameWnd* m_pFrame = NULL;
    CUxComboBox m_combo;
};

} // namespace

TEST_F(ComboBoxTest, TypingCompletesTheFirstMatchingEntry)
{
    ASSERT_NE(m_combo.GetEditHook(), (CUxComboEditCtrlHook*)NULL);
    // In the first case A alone gives "abc" with "bc" selected; B replaces that selection, leaves
    // "ab", and it is completed again with "c" selected. The Backspace and Delete cases leave "a"
    // and "b", which begin "abc" and "bcd", so a completion there would be noticed.
    struct Case
    {
        const char* pszStart;
        int nCaret;
        std::vector<int> keys;
        const char* pszText;
        CPoint sel;
    } cases[] = {
        {"", 0, {'A', 'B'}, "abc", CPoint(2, 3)},    // two letters of "abc": the third selected
        {"", 0, {'Q'}, "q", CPoint(1, 1)},           // no entry begins so
        {"ab", 2, {VK_BACK}, "a", CPoint(1, 1)},     // Backspace never completes
        {"ab", 0, {VK_DELETE}, "b", CPoint(0, 0)},   // nor Delete
    };
    for (const Case& c : cases)
    {
        Reset(c.pszStart, c.nCaret);
        std::vector<Step> steps;
        for (int vk : c.keys)
            steps.push_back(Key(vk));
        RunInput(steps);
        EXPECT_STREQ(Text(), c.pszText) << c.pszStart << " " << c.keys[0];
        EXPECT_EQ(Sel(), c.sel) << c.pszStart << " " << c.keys[0];
    }
}

TEST_F(ComboBoxTest, APasteIsNeverCompleted)
{
    ASSERT_TRUE(::OpenClipboard(m_pFrame->GetSafeHwnd()));
    ::EmptyClipboard();
    // Three bytes: the two letters and the ending zero that CF_TEXT requires. SetClipboardData
    // hands the memory to the system, so it is not freed here.
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, 3);
    memcpy(::GlobalLock(hMem), "ab", 3);
    ::GlobalUnlock(hMem);
    ::SetClipboardData(CF_TEXT, hMem);
    ::CloseClipboard();
    Reset("", 0);
    // Typed letter by letter, "ab" would become "abc"; pasted, it must stay as it is with the
    // caret at its end.
    RunInput({KeyDown(VK_CONTROL), Key('V'), KeyUp(VK_CONTROL)});
    EXPECT_STREQ(Text(), "ab");
    EXPECT_EQ(Sel(), CPoint(2, 2));
}

TEST_F(ComboBoxTest, AltWithALetterDoesNothing)
{
    Reset("", 0);
    // While Alt is down the letter arrives as a system key message, not as an ordinary key press.
    RunInput({KeyDown(VK_MENU), Key('A'), KeyUp(VK_MENU)});
    EXPECT_STREQ(Text(), "");
}

TEST_F(ComboBoxTest, ADisabledBoxKeepsAReadOnlyButEnabledEdit)
{
    m_combo.EnableWindow(FALSE);
    Pump();
    // The first child window of a CBS_DROPDOWN box is its edit part.
    HWND hEdit = ::GetWindow(m_combo.GetSafeHwnd(), GW_CHILD);
    ASSERT_NE(hEdit, (HWND)NULL);
    EXPECT_TRUE(::IsWindowEnabled(hEdit));
    // The style bit is what keeps the user from changing the text while the edit window stays
    // enabled. Enabling the box again must clear it, as checked below.
    EXPECT_NE(::GetWindowLong(hEdit, GWL_STYLE) & ES_READONLY, 0);
    m_combo.EnableWindow(TRUE);
    Pump();
    EXPECT_EQ(::GetWindowLong(hEdit, GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(ComboBoxTest, ClicksOnTheButtonOpenAndCloseTheList)
{
    CRect rc;
    m_combo.GetWindowRect(&rc);
    // Six pixels in from the right edge is on the drop-down button. The point is in screen
    // coordinates, as GetWindowRect gives them.
    const POINT ptButton = {rc.right - 6, rc.top + 10};
    RunInput({Move(ptButton), LClick()});
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_combo.GetDroppedState() != FALSE; }, "the list dropped"));
    RunInput({Move(ptButton), LClick()});
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_combo.GetDroppedState() == FALSE; }, "the list closed"));
}
