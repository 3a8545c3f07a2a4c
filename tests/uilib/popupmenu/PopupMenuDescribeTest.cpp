// A shown popup menu tells another window its items (command, state, text,
// place on the screen, open sub-menu) through its describe message; a
// toolbar tells its buttons the same way.
#include "PopupMenuFixture.h"
#include "uilib/UxDescribedLines.h"
#include <string>

namespace {

std::string RectText(const CRect& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

} // namespace

TEST_F(PopupMenuTest, AShownMenuDescribesItsItemsToAnotherWindow)
{
    UxDescribedLines receiver;
    ASSERT_NE(receiver.Window(), (HWND)NULL);
    CUxPopupMenuWnd* p = new CUxPopupMenuWnd;
    p->MakeRootMenu(m_hFrame);
    p->InsertOwnItem(2000, -1, "十字光标", "Ctrl+C", NULL, 1);
    p->InsertOwnItem(2001, -1, "日线图", NULL, NULL, 3);
    p->InsertItem(0);
    p->InsertOwnItem(2002, -1, "不可用");
    p->GetItem(3)->nKind &= ~UXMK_ENABLED;
    p->InsertOwnItem(-1, -1, "分析周期");
    p->GetItemSubMenu(4)->InsertOwnItem(2003, -1, "周线图");
    ASSERT_TRUE(p->TrackPopupMenu(UXTPM_NO_UPDATE_UI, 100, 100));

    // While its show animation runs the menu swallows clicks: every item
    // says so; then none does.
    ASSERT_EQ(5, receiver.Ask(p->m_hWnd, UxDescribePopupItemsMessage()));
    for (const auto& line : receiver.Lines())
        EXPECT_NE(std::string::npos, line.at(1).find('A')) << receiver.Text();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !p->IsSwallowingInput(); }, "the show animation over"));

    EXPECT_EQ(5, receiver.Ask(p->m_hWnd, UxDescribePopupItemsMessage()));
    EXPECT_EQ(UX_DESCRIBED_ITEMS, receiver.Kind());
    std::vector<std::vector<std::string>> lines = receiver.Lines();
    ASSERT_EQ(5u, lines.size());
    for (const auto& line : lines)
        ASSERT_EQ(6u, line.size()) << receiver.Text();
    EXPECT_EQ((std::vector<std::string>{"2000", "C", "十字光标", "Ctrl+C"}),
              std::vector<std::string>(lines[0].begin(), lines[0].begin() + 4));
    EXPECT_EQ("R", lines[1][1]) << "a radio mark";
    EXPECT_EQ("0", lines[2][0]);
    EXPECT_EQ("S", lines[2][1]);
    EXPECT_EQ("G", lines[3][1]) << "grey";
    EXPECT_EQ("-1", lines[4][0]);
    EXPECT_EQ("P", lines[4][1]);
    EXPECT_EQ("0", lines[4][5]) << "the sub-menu is not open";
    // Each item where the screen shows it.
    for (int i = 0; i < 5; i++)
    {
        CRect rc;
        ASSERT_TRUE(p->GetItemRect(i, &rc));
        p->ClientToScreen(&rc);
        EXPECT_EQ(RectText(rc), lines[i][4]) << i;
    }

    // The open sub-menu is named by its window.
    p->SetCurrentItem(4, true);
    CUxPopupMenuWnd* pChild = p->GetItemSubMenu(4);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pChild->m_hWnd != NULL && ::IsWindowVisible(pChild->m_hWnd); },
                                       "the sub-menu open"));
    receiver.Ask(p->m_hWnd, UxDescribePopupItemsMessage());
    lines = receiver.Lines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(strtoul(lines[4][5].c_str(), NULL, 16), (unsigned long)(ULONG_PTR)pChild->m_hWnd);
    receiver.Ask(pChild->m_hWnd, UxDescribePopupItemsMessage());
    lines = receiver.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("周线图", lines[0][2]);

    // Without a receiver nothing is sent, and the count still comes back.
    EXPECT_EQ(5, ::SendMessageA(p->m_hWnd, UxDescribePopupItemsMessage(), 0, 0));
    CancelMenuTracking();
}
