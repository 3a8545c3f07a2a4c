// Drags with the real mouse: a row's name dragged onto another row moves
// its stock there (the first cell of the row under the cursor framed in the
// inverse of 背景), released outside the grid it goes to the linked view,
// released where it was pressed it changes nothing, and no row is dragged
// in a grid sorted here or showing a later page; a heading drag shows the
// 3-pixel drop line and Esc still drops the column under the cursor.
#include "InputFixture.h"
#include "grid/GridColors.h"

using namespace inputtest;

namespace {

COLORREF MarkerColor()
{
    return GridColor(GRIDCOLOR_BACKGROUND) ^ 0xFFFFFF;
}

} // namespace

TEST_F(InputTest, ARowsNameDraggedOntoAnotherRowMovesItsStockThereWithTheRowFramed)
{
    const POINT from = CellCentre(5, 0);
    const POINT over3 = CellCentre(3, 0);
    const POINT to = CellCentre(2, 0);
    ASSERT_TRUE(Input()
                    .Move(from.x, from.y)
                    .Down(from.x, from.y)
                    .Move(from.x + 4, from.y - 6)
                    .Move(over3.x + 4, over3.y)
                    .Move(to.x + 3, to.y)
                    .Up(to.x + 3, to.y)
                    .Send("the drag from row 5 to row 2"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pGrid->m_moves.empty(); }, "the stock moved"));
    ASSERT_EQ(1u, m_pGrid->m_moves.size());
    EXPECT_EQ(5, m_pGrid->m_moves[0].first);
    EXPECT_EQ(2, m_pGrid->m_moves[0].second);
    EXPECT_TRUE(m_pView->received.drops.empty());
    EXPECT_EQ(0, m_pGrid->m_nMouseMode);
    EXPECT_NE(m_pGrid->m_hWnd, ::GetCapture());

    // The frame went round the first cell of the rows passed over, in the
    // inverse of the background colour.
    bool bFramed2 = false;
    for (const auto& seen : m_pGrid->m_markers)
    {
        EXPECT_EQ(13, seen.nMode);
        RECT rcFirst;
        ASSERT_TRUE(m_pGrid->GetCellRect(2, 0, &rcFirst));
        if (::EqualRect(&rcFirst, &seen.rc))
        {
            bFramed2 = true;
            EXPECT_EQ(MarkerColor(), seen.crEdge[0]) << "the frame's left edge";
        }
        RECT rc5;
        ASSERT_TRUE(m_pGrid->GetCellRect(5, 0, &rc5));
        EXPECT_FALSE(::EqualRect(&rc5, &seen.rc)) << "the dragged row itself is not framed";
    }
    EXPECT_TRUE(bFramed2);
}

TEST_F(InputTest, ARowReleasedOutsideTheGridSendsItsStockToTheLinkedView)
{
    m_pGrid->m_pLinked = m_pView;
    const POINT from = CellCentre(5, 0);
    RECT rcClient;
    m_pGrid->GetClientRect(&rcClient);
    const int xOut = rcClient.right + 40;
    ASSERT_TRUE(Input()
                    .Move(from.x, from.y)
                    .Down(from.x, from.y)
                    .Move(from.x + 30, from.y)
                    .Move(xOut, from.y)
                    .Up(xOut, from.y)
                    .Send("the drag out of the grid"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pView->received.drops.empty(); }, "message 1125"));
    const Received::Drop& drop = m_pView->received.drops[0];
    EXPECT_EQ(m_pGrid->m_hWnd, drop.grid);
    EXPECT_EQ(1, drop.kind);
    EXPECT_EQ(static_cast<CKqGridCtrl*>(m_pGrid), drop.pGrid);
    EXPECT_EQ(m_pGrid->m_stocks[5].get(), drop.pStock);
    EXPECT_TRUE(m_pGrid->m_moves.empty());
    EXPECT_EQ((UINT)(WM_USER + 101), WM_GRID_STOCK_DROP);
}

TEST_F(InputTest, ARowDragChangesNothingWhenReleasedInPlaceOrInASortedGridOrOnALaterPage)
{
    m_pGrid->m_pLinked = m_pView;
    const struct
    {
        const char* pszCase;
        bool bSorted;
        int nPage;
        bool bMove;   // the mouse moves to row 2 before the release
    } aCases[] = {
        {"released where it was pressed", false, 0, false},
        {"sorted here", true, 0, true},
        {"a later page", false, 1, true},
    };
    for (const auto& c : aCases)
    {
        m_pGrid->ClearSort();
        if (c.bSorted)
            m_pGrid->SetSortColumn(2, TRUE);
        ASSERT_EQ(c.bSorted, m_pGrid->IsSortedLocally() != FALSE) << c.pszCase;
        m_pGrid->m_nCurrentPage = c.nPage;
        const POINT from = CellCentre(5, 0);
        const POINT to = CellCentre(2, 0);
        InputBatch input = Input();
        input.Move(from.x, from.y).Down(from.x, from.y);
        if (c.bMove)
            input.Move(from.x + 3, from.y - 5).Move(to.x + 3, to.y);
        input.Up(c.bMove ? to.x + 3 : from.x, c.bMove ? to.y : from.y);
        ASSERT_TRUE(input.Send(c.pszCase));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return m_pGrid->m_nMouseMode == 0 && ::GetCapture() == NULL; },
                                           std::string("the press ended: ") + c.pszCase));
        EXPECT_TRUE(m_pGrid->m_moves.empty()) << c.pszCase;
        EXPECT_TRUE(m_pView->received.drops.empty()) << c.pszCase;
        EXPECT_TRUE(m_pGrid->m_markers.empty()) << c.pszCase;
    }
    m_pGrid->m_nCurrentPage = 0;
}

TEST_F(InputTest, AHeadingDragShowsTheDropLineAndEscStillMovesTheColumnUnderTheCursor)
{
    const POINT from = CellCentre(0, 1);
    POINT origin3;
    ASSERT_TRUE(m_pGrid->GetCellOrigin(0, 3, &origin3));
    const int xOver3 = origin3.x + 10;   // the dragged picture's left edge lies in column 3's band
    const int yHeading = from.y;
    ASSERT_TRUE(Input()
                    .Move(from.x, yHeading)
                    .Down(from.x, yHeading)
                    .Move(from.x + 20, yHeading)
                    .Move(xOver3 + 45, yHeading)
                    .Key(VK_ESCAPE)
                    .Send("the heading drag ended by Esc"));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return m_pGrid->GetColumnRecord(2) != NULL && m_pGrid->GetColumnRecord(2)->m_wColumnId == 10049; },
        "column 10049 moved before column 3"));
    EXPECT_EQ(10050, m_pGrid->GetColumnRecord(1)->m_wColumnId);
    EXPECT_EQ(-1, m_pGrid->GetSortColumn()) << "a drag is no heading click";

    ASSERT_FALSE(m_pGrid->m_markers.empty());
    const auto& seen = m_pGrid->m_markers.back();
    EXPECT_EQ(14, seen.nMode);
    EXPECT_EQ(3, seen.rc.right - seen.rc.left) << "the drop line is 3 pixels wide";
    EXPECT_EQ(origin3.x, seen.rc.left) << "at the left edge of the target column";
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(MarkerColor(), seen.crEdge[i]) << i;
    ASSERT_TRUE(Input().Up(xOver3 + 45, yHeading).Send("the release after Esc"));
    EXPECT_EQ(10050, m_pGrid->GetColumnRecord(1)->m_wColumnId) << "the release does nothing more";
    EXPECT_EQ(-1, m_pGrid->GetSortColumn());
}
