// In-place editing on a grid that edits (it opens the editor in its
// BeginCellEdit), typed for real: a typed digit replaces the text, Esc
// keeps the old text and the modified bit but still tells the owner, Enter
// on an unchanged text keeps the bit, Down ends a typed edit and opens the
// editor one row down, Backspace and a double click start on the old text,
// and the editor widens with its text up to the grid's right edge.
#include "InputFixture.h"

using namespace inputtest;

namespace {

// Row 3 is a data row, since the grid's BeginCellEdit turns down the heading row, and row 4 below
// it is left for the edit that Down opens.
const int kRow = 3;
const int kCol = 2;

} // namespace

class EditTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        m_pGrid->AddStyleFlags(GVS_EDITABLE | GVS_NOTIFY);
        // Off by default: BeginCellEdit would then only count the call and open no editor.
        m_pGrid->m_bEdits = true;
        m_pGrid->SetItemText(kRow, kCol, "12.5");
        m_pGrid->SetFocusCell(kRow, kCol);
        m_pGrid->SetFocus();
    }
    // Starts editing the focus cell by typing.
    ::testing::AssertionResult Type(const char* psz)
    {
        // Sent as one batch: the first key reaches the grid and opens the editor, and the rest go
        // to the editor. Send returns once the input is taken, so callers go on to wait with
        // EditorShows.
        return Input().Text(psz).Send(std::string("typing ") + psz);
    }
    ::testing::AssertionResult EditorShows(const std::string& strText)
    {
        // EditorWindow counts only a visible editor, so a window created but not yet shown keeps
        // the wait going.
        return testsupport::PumpUntil(
            [&] { return m_pGrid->EditorWindow() != NULL && m_pGrid->EditorText() == strText; },
            "the editor showing \"" + strText + "\"");
    }
    ::testing::AssertionResult EditorClosed()
    {
        // Looks the control up directly, because EditorWindow also gives null for an editor that
        // is merely hidden; here the window must be gone.
        return testsupport::PumpUntil([&] { return ::GetDlgItem(m_pGrid->m_hWnd, GRID_EDITOR_ID) == NULL; },
                                      "the editor closed");
    }
    int EndNotices() const
    {
        // The frame records notices of any code, so only the end-of-edit code is counted, over the
        // time since the list was last cleared.
        int n = 0;
        for (const auto& notice : m_pFrame->received.notices)
            n += notice.code == GVN_ENDLABELEDIT ? 1 : 0;
        return n;
    }
};

TEST_F(EditTest, ATypedDigitReplacesTheTextAndEnterStoresIt)
{
    ASSERT_TRUE(Type("7"));
    ASSERT_TRUE(EditorShows("7"));
    EXPECT_EQ(m_pGrid->EditorWindow(), ::GetFocus());
    ASSERT_TRUE(Input().Key(VK_RETURN).Send("Enter"));
    ASSERT_TRUE(EditorClosed());
    EXPECT_STREQ("7", m_pGrid->GetItemText(kRow, kCol));
    EXPECT_TRUE(m_pGrid->GetStyleFlags() & GVS_MODIFIED);
    EXPECT_EQ(1, EndNotices());
    EXPECT_EQ(kRow, m_pFrame->received.notices.back().row);
    EXPECT_EQ(kCol, m_pFrame->received.notices.back().column);
    EXPECT_EQ(m_pGrid->m_hWnd, ::GetFocus());
}

TEST_F(EditTest, EscKeepsTheOldTextAndTheModifiedBitAndStillTellsTheOwner)
{
    // Both starting states are needed: with the bit off alone, keeping it and clearing it would
    // look the same.
    for (bool bModifiedBefore : {false, true})
    {
        // The list runs on across rounds; left as it is, the second round would count 2 end
        // notices.
        m_pFrame->received.notices.clear();
        m_pGrid->RemoveStyleFlags(GVS_MODIFIED);
        if (bModifiedBefore)
            m_pGrid->AddStyleFlags(GVS_MODIFIED);
        ASSERT_TRUE(Type("99"));
        ASSERT_TRUE(EditorShows("99"));
        ASSERT_TRUE(Input().Key(VK_ESCAPE).Send("Esc"));
        ASSERT_TRUE(EditorClosed());
        EXPECT_STREQ("12.5", m_pGrid->GetItemText(kRow, kCol));
        EXPECT_EQ(bModifiedBefore, (m_pGrid->GetStyleFlags() & GVS_MODIFIED) != 0);
        EXPECT_EQ(1, EndNotices()) << "-106 goes to the owner";
        EXPECT_EQ(m_pGrid->m_hWnd, ::GetFocus());
    }
}

TEST_F(EditTest, EnterOnAnUnchangedTextLeavesTheModifiedBitAsItWas)
{
    // F2-like start: Space starts editing without typing.
    ASSERT_TRUE(Input().Key(VK_SPACE).Send("Space"));
    ASSERT_TRUE(EditorShows("12.5"));
    ASSERT_TRUE(Input().Key(VK_RETURN).Send("Enter"));
    ASSERT_TRUE(EditorClosed());
    EXPECT_STREQ("12.5", m_pGrid->GetItemText(kRow, kCol));
    EXPECT_FALSE(m_pGrid->GetStyleFlags() & GVS_MODIFIED);
    EXPECT_EQ(1, EndNotices());
}

TEST_F(EditTest, DownEndingATypedEditMovesTheFocusOneRowDownAndOpensTheEditorThere)
{
    // Differs from the typed 5, so the editor on row 4 can be told from the one on row 3 by its
    // text.
    m_pGrid->SetItemText(kRow + 1, kCol, "8.25");
    ASSERT_TRUE(Type("5"));
    ASSERT_TRUE(EditorShows("5"));
    ASSERT_TRUE(Input().Key(VK_DOWN).Send("Down"));
    // BeginCellEdit sets this cell after creating the editor, so row 4 here means that a second
    // edit has begun.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pGrid->m_editorCell.row == kRow + 1; },
                                       "an editor one row down"));
    ASSERT_TRUE(EditorShows("8.25"));
    EXPECT_STREQ("5", m_pGrid->GetItemText(kRow, kCol));
    EXPECT_EQ(kRow + 1, m_pGrid->GetFocusCell().row);
    EXPECT_EQ(kCol, m_pGrid->GetFocusCell().col);
    EXPECT_EQ(m_pGrid->EditorWindow(), ::GetFocus());
    ASSERT_TRUE(Input().Key(VK_ESCAPE).Send("Esc"));
    ASSERT_TRUE(EditorClosed());
    EXPECT_STREQ("8.25", m_pGrid->GetItemText(kRow + 1, kCol));
}

TEST_F(EditTest, BackspaceAndADoubleClickStartOnTheOldText)
{
    ASSERT_TRUE(Input().Key(VK_BACK).Send("Backspace"));
    // Backspace already takes the last character off: 12.5 loses its 5 and keeps the point.
    ASSERT_TRUE(EditorShows("12."));
    // Drops the shortened text, so the double click finds 12.5 again.
    ASSERT_TRUE(Input().Key(VK_ESCAPE).Send("Esc"));
    ASSERT_TRUE(EditorClosed());

    const POINT pt = CellCentre(kRow, kCol);
    // Both clicks go out in one batch at one point, which keeps them within the system's
    // double-click time and distance.
    ASSERT_TRUE(Input()
                    .Move(pt.x, pt.y)
                    .Down(pt.x, pt.y)
                    .Up(pt.x, pt.y)
                    .Down(pt.x, pt.y)
                    .Up(pt.x, pt.y)
                    .Send("the double click"));
    ASSERT_TRUE(EditorShows("12.5"));
    // Begun with the mouse, Left moves the caret and does not end the edit.
    ASSERT_TRUE(Input().Key(VK_LEFT).Send("Left"));
    EXPECT_NE(nullptr, m_pGrid->EditorWindow());
    EXPECT_EQ(kCol, m_pGrid->GetFocusCell().col);
    ASSERT_TRUE(Input().Key(VK_ESCAPE).Send("Esc"));
    ASSERT_TRUE(EditorClosed());
}

TEST_F(EditTest, TypingPastTheWidthWidensTheEditorUpToTheGridsRightEdge)
{
    ASSERT_TRUE(Type("1"));
    ASSERT_TRUE(EditorShows("1"));
    HWND hEdit = m_pGrid->EditorWindow();
    RECT rcStart;
    ::GetWindowRect(hEdit, &rcStart);
    ASSERT_TRUE(Input().Text("234567890123").Send("more digits"));
    RECT rcWider;
    ::GetWindowRect(hEdit, &rcWider);
    EXPECT_GT(rcWider.right, rcStart.right);
    EXPECT_EQ(rcStart.left, rcWider.left);

    ASSERT_TRUE(Input().Text("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
                    .Send("far more digits"));
    RECT rcWidest, rcGrid;
    ::GetWindowRect(hEdit, &rcWidest);
    m_pGrid->GetWindowRect(&rcGrid);
    RECT rcClient;
    m_pGrid->GetClientRect(&rcClient);
    // GetWindowRect gave screen coordinates, so the client area's right edge is converted before
    // comparing; the y of 0 plays no part.
    POINT ptRight = {rcClient.right, 0};
    m_pGrid->ClientToScreen(&ptRight);
    EXPECT_EQ(ptRight.x, rcWidest.right) << "no further than the grid's right edge";
    ASSERT_TRUE(Input().Key(VK_ESCAPE).Send("Esc"));
    ASSERT_TRUE(EditorClosed());
}
