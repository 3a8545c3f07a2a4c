// Drags with the real mouse: a row's name dragged onto another row moves
// its stock there (the first cell of the row under the cursor framed in the
// inverse of 背景), released outside the grid it goes to the linked view,
// released where it was pressed it changes nothing, and no row is dragged
// in a grid sorted here or showing a later page; a heading drag shows the
// 3-pixel drop line and Esc still drops the column under the cursor; the
// dragged cell's picture follows the cursor while the drag lasts.
#include "InputFixture.h"
#include "grid/GridColors.h"

using namespace inputtest;

namespace {

COLORREF MarkerColor()
{
    return GridColor(GRIDCOLOR_BACKGROUND) ^ 0xFFFFFF;
}

// Where a drag's button goes up when its deadline passes.
POINT g_deadlineRelease;
void CALLBACK ReleaseAtDeadline(HWND, UINT, UINT_PTR, DWORD)
{
    INPUT up = MouseInput(MOUSEEVENTF_LEFTUP, g_deadlineRelease);
    ::SendInput(1, &up, sizeof(up));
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

// The dragged cell's picture: a window the size of the cell that shows
// once the cursor has moved, stands centred on the cursor at every move (a
// heading's stays in its row), and is gone when the button is released or
// Esc is pressed.
TEST_F(InputTest, TheDraggedCellsPictureFollowsTheCursorAndGoesAwayOnReleaseOrEsc)
{
    const struct
    {
        const char* pszCase;
        int nRow, nCol;
        bool bEsc;
    } cases[] = {
        {"a row's name released on another row", 5, 0, false},
        {"a heading ended by Esc", 0, 1, true},
    };
    for (const auto& c : cases)
    {
        m_pGrid->m_pictures.clear();
        const POINT from = CellCentre(c.nRow, c.nCol);
        // A row goes up to row 2; a heading moves along its row.
        const POINT to = c.nRow > 0 ? CellCentre(2, c.nCol) : POINT{from.x + 60, from.y};
        RECT rcCell;
        ASSERT_TRUE(m_pGrid->GetCellRect(c.nRow, c.nCol, &rcCell));
        InputBatch input = Input();
        input.Move(from.x, from.y).Down(from.x, from.y).Move(from.x + 12, from.y).Move(to.x + 30, to.y);
        if (c.bEsc)
            input.Key(VK_ESCAPE);
        else
            input.Up(to.x + 30, to.y);
        ASSERT_TRUE(input.Send(c.pszCase));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pGrid->m_nMouseMode == 0 && ::GetCapture() == NULL; },
                                           std::string("the drag ended: ") + c.pszCase));
        // (Moves waiting together in the queue come as one, the last.)
        ASSERT_FALSE(m_pGrid->m_pictures.empty()) << c.pszCase;
        const HWND hPicture = m_pGrid->m_pictures[0].hWnd;
        ASSERT_NE(nullptr, hPicture) << c.pszCase;
        POINT press = from;
        m_pGrid->ClientToScreen(&press);
        for (const auto& seen : m_pGrid->m_pictures)
        {
            EXPECT_EQ(hPicture, seen.hWnd) << c.pszCase << ": one picture through the drag";
            if (seen.ptDragged.x != press.x || (c.nRow > 0 && seen.ptDragged.y != press.y))
            {
                EXPECT_TRUE(seen.bVisible) << c.pszCase << ": shown once the cursor moved";
            }
            EXPECT_EQ(rcCell.right - rcCell.left, seen.rcWindow.right - seen.rcWindow.left) << c.pszCase;
            EXPECT_EQ(rcCell.bottom - rcCell.top, seen.rcWindow.bottom - seen.rcWindow.top) << c.pszCase;
            EXPECT_NEAR(seen.ptDragged.x, (seen.rcWindow.left + seen.rcWindow.right) / 2, 1) << c.pszCase;
            EXPECT_NEAR(seen.ptDragged.y, (seen.rcWindow.top + seen.rcWindow.bottom) / 2, 1) << c.pszCase;
        }
        POINT last = {to.x + 30, to.y};
        m_pGrid->ClientToScreen(&last);
        const RECT& rcLast = m_pGrid->m_pictures.back().rcWindow;
        EXPECT_NEAR(last.x, (rcLast.left + rcLast.right) / 2, 1) << c.pszCase << ": it went along with the cursor";
        EXPECT_NEAR(last.y, (rcLast.top + rcLast.bottom) / 2, 1) << c.pszCase;
        EXPECT_FALSE(::IsWindow(hPicture)) << c.pszCase << ": gone at the end";
        EXPECT_EQ(nullptr, m_pGrid->m_hDragPicture) << c.pszCase;
        if (c.bEsc)
        {
            ASSERT_TRUE(Input().Up(to.x + 30, to.y).Send("the release after Esc"));
        }
    }
    ASSERT_EQ(1u, m_pGrid->m_moves.size());
    EXPECT_EQ(5, m_pGrid->m_moves[0].first);
    EXPECT_EQ(2, m_pGrid->m_moves[0].second);
}

// The picture shows the dragged cell: the grid paints that cell into it.
// The button goes up only once the picture has painted itself (a timer
// releases it after a minute should it never paint, and the test fails).
TEST_F(InputTest, TheDragPictureShowsTheDraggedCell)
{
    const POINT from = CellCentre(5, 0);
    const POINT to = CellCentre(2, 0);
    POINT release = {to.x + 3, to.y};
    m_pGrid->ClientToScreen(&release);
    g_deadlineRelease = release;
    // Sent without pumping: the drag loop takes the release itself.
    m_pGrid->m_afterPaint = [release] {
        INPUT up = MouseInput(MOUSEEVENTF_LEFTUP, release);
        ::SendInput(1, &up, sizeof(up));
    };
    const UINT_PTR nDeadline = ::SetTimer(NULL, 0, 60000, &ReleaseAtDeadline);
    ASSERT_TRUE(Input()
                    .Move(from.x, from.y)
                    .Down(from.x, from.y)
                    .Move(from.x + 4, from.y - 6)
                    .Move(to.x + 3, to.y)
                    .Send("the drag from row 5 to row 2"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pGrid->m_nMouseMode == 0 && ::GetCapture() == NULL; },
                                       "the drag to end once the picture painted"));
    ::KillTimer(NULL, nDeadline);
    ASSERT_FALSE(m_pGrid->m_paints.empty()) << "the picture painted itself";
    EXPECT_EQ(5, m_pGrid->m_paints[0].nRow);
    EXPECT_EQ(0, m_pGrid->m_paints[0].nCol);
    EXPECT_GE(m_pGrid->m_paints[0].nColours, 2u) << "the cell's text on its background";
    ASSERT_EQ(1u, m_pGrid->m_moves.size());
    EXPECT_EQ(5, m_pGrid->m_moves[0].first);
    EXPECT_EQ(2, m_pGrid->m_moves[0].second);
}
