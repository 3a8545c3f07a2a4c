// Toolbar buttons by real input (SendInput through UxTestInput.h).
#include "ToolbarFixture.h"

using namespace UxInput;

namespace {

// GetButtonRect answers in client coordinates, while the mouse input needs screen coordinates,
// hence the conversion.
POINT Centre(CUxToolControlBar* pBar, int n)
{
    CRect rc;
    pBar->GetButtonRect(n, &rc);
    pBar->ClientToScreen(&rc);
    return rc.CenterPoint();
}

POINT ArrowPoint(CUxToolControlBar* pBar, int n)
{
    CRect rc;
    pBar->GetButton(n)->CalcDropDownRect(&rc);
    pBar->ClientToScreen(&rc);
    return rc.CenterPoint();
}

POINT MainPartPoint(CUxToolControlBar* pBar, int n)
{
    CRect rc;
    pBar->GetButtonRect(n, &rc);
    pBar->ClientToScreen(&rc);
    return CPoint(rc.left + 5, (rc.top + rc.bottom) / 2);
}

// Picks the IDs of one message and keeps their order: from a menu message and a WM_COMMAND, both
// for ID_TOOL_B, asking for WM_COMMAND gives just {ID_TOOL_B}.
std::vector<UINT> Ids(const std::vector<TbRecord>& r, UINT nMsg)
{
    std::vector<UINT> v;
    for (const TbRecord& x : r)
        if (x.nMsg == nMsg)
            v.push_back(x.nID);
    return v;
}

} // namespace

TEST_F(ToolbarTest, AClickPostsTheMenuMessageThenTheCommand)
{
    CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
    // Index 2 is ID_TOOL_B, since the separator at index 1 counts as a button.
    RunInput({Move(Centre(pBar, 2)), LClick()});
    // The size is asserted first because the lines below index the vector.
    ASSERT_EQ(m_pFrame->m_records.size(), 2u);
    EXPECT_EQ(m_pFrame->m_records[0].nMsg, g_nMsgAllMenuMsg);
    EXPECT_EQ(m_pFrame->m_records[0].nID, (UINT)ID_TOOL_B);
    EXPECT_EQ(m_pFrame->m_records[1].nMsg, (UINT)WM_COMMAND);
    EXPECT_EQ(m_pFrame->m_records[1].nID, (UINT)ID_TOOL_B);
}

TEST_F(ToolbarTest, PressDragOutReleaseDeliversNothingAndKeepsTheStyle)
{
    CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
    pBar->SetButtonStyle(3, TBBS_CHECKBOX | TBBS_CHECKED);
    CRect rcFrame;
    m_pFrame->GetWindowRect(&rcFrame);
    // The press is let go in the middle of the frame, well away from the bar at its top, so it
    // must not count as a click.
    RunInput({Move(Centre(pBar, 3)), LDown(), Move(rcFrame.CenterPoint()), LUp()});
    EXPECT_TRUE(m_pFrame->m_records.empty());
    // The mask shows two things at once: the check mark was not toggled and the pressed state did
    // not stay behind.
    EXPECT_EQ(pBar->GetButtonStyle(3) & (TBBS_CHECKBOX | TBBS_CHECKED | TBBS_PRESSED), TBBS_CHECKBOX | TBBS_CHECKED);
}

TEST_F(ToolbarTest, SeparatedDropDownArrowOpensTheMenuMainPartDelivers)
{
    CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
    ASSERT_TRUE(pBar->SetButtonMenu(2, ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_DROPMENU))));
    pBar->GetButton(2)->SetSeparatedDropDown(true);
    // The arrow gets its own part only when the button is laid out again, so this and the layout
    // must come before ArrowPoint is asked.
    pBar->OnSystemSettingsChanged();
    m_pFrame->RecalcLayout();
    Pump();
    RunInput({Move(ArrowPoint(pBar, 2)), LClick(), UntilMenuTakesInput()});
    EXPECT_TRUE(IsMenuTracking()) << "the arrow opens the menu";
    EXPECT_TRUE(m_pFrame->m_records.empty()) << "and delivers nothing";
    // The open menu has to go first, or the next click would be taken by it and not by the button.
    CancelMenuTracking();
    CUxToolControlBar::CancelAllTracking();
    Pump();
    RunInput({Move(MainPartPoint(pBar, 2)), LClick()});
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_EQ(Ids(m_pFrame->m_records, WM_COMMAND), (std::vector<UINT>{ID_TOOL_B}));
}

TEST_F(ToolbarTest, AutoChangeDropDownShowsAndDeliversTheChosenCommand)
{
    CUxToolControlBar* pBar = DockedBar(IDR_TOOLBAR1);
    ASSERT_TRUE(pBar->SetButtonMenu(2, ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_DROPMENU))));
    pBar->GetButton(2)->SetSeparatedDropDown(true);
    pBar->GetButton(2)->SetAutoChangeID(true);
    pBar->OnSystemSettingsChanged();
    m_pFrame->RecalcLayout();
    Pump();
    // The first Down selects the first item and the second Down the next one, ID_PICK_2, which
    // Return then chooses.
    RunInput({Move(ArrowPoint(pBar, 2)), LClick(), UntilMenuTakesInput(), Key(VK_DOWN), Key(VK_DOWN),
              Key(VK_RETURN)});
    // GetCmdID(true) gives the command now shown, GetCmdID(false) the button's own, which the
    // choice leaves unchanged.
    EXPECT_EQ(pBar->GetButton(2)->GetCmdID(true), (UINT)ID_PICK_2);
    EXPECT_EQ(pBar->GetButton(2)->GetCmdID(false), (UINT)ID_TOOL_B);
    EXPECT_EQ(Ids(m_pFrame->m_records, WM_COMMAND), (std::vector<UINT>{ID_PICK_2}));
}
