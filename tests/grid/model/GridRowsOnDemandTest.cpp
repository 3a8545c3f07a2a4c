// Rows made on demand: a grid of thousands of rows makes a row's cells, and
// asks its table for the texts, only when the row is first reached; rows
// given back are made again from the table's records of that moment. Far
// scrolls take one step, and a grid without scroll bars keeps its scroll
// positions itself, so that its last rows come into view.
#include "tests/grid/GridTestTable.h"
#include "support/WindowCapture.h"

namespace {

// A table whose rows are written by the lazy cell hook from a "record"
// number that the test changes; it counts the hook's calls.
class CLazyGrid : public CTestGrid
{
public:
    CLazyGrid(int nCols, BOOL bBars) : CTestGrid(1, nCols, 1, 0), m_bBars(bBars) { SetRowsOnDemand(TRUE); }
    void MakeRowCells(int nRow) override
    {
        ++m_nMade;
        for (int c = 0; c < GetColumnCount(); c++)
        {
            CString str;
            str.Format("g%d r%d c%d", m_nGeneration, nRow, c);
            SetItemText(nRow, c, str);
        }
    }
    BOOL ShowVertScrollBar() override { return m_bBars; }
    BOOL ShowHorzScrollBar() override { return m_bBars; }
    int MadeRows() const
    {
        int n = 0;
        for (int r = 0; r < GetRowCount(); r++)
            n += IsRowMade(r) ? 1 : 0;
        return n;
    }
    CString Expected(int nRow, int nCol) const
    {
        CString str;
        str.Format("g%d r%d c%d", m_nGeneration, nRow, nCol);
        return str;
    }

    BOOL m_bBars;
    int m_nMade = 0;
    int m_nGeneration = 1;
};

struct HostedLazyGrid
{
    HostedLazyGrid(int nCols, BOOL bBars) : host(440, 340, true), grid(nCols, bBars)
    {
        EXPECT_NE(0u, grid.Create(CRect(0, 0, 400, 300), host.Wnd(), 0, WS_CHILD | WS_VISIBLE));
        grid.AddStyleFlags(GVS_DRAWING);
    }
    GridHost host;
    CLazyGrid grid;
};

} // namespace

TEST(GridRowsOnDemand, ARowIsWrittenWhenFirstReachedAndAgainAfterItIsGivenBack)
{
    HostedLazyGrid hosted(3, TRUE);
    CLazyGrid& grid = hosted.grid;
    ASSERT_TRUE(grid.SetRowCount(1 + 10000));
    EXPECT_TRUE(grid.IsRowMade(0)) << "the heading row is made at once";
    EXPECT_EQ(1, grid.MadeRows());
    EXPECT_EQ(0, grid.m_nMade);

    // Reading a cell makes its row once.
    EXPECT_EQ(grid.Expected(5000, 1), grid.GetItemText(5000, 1));
    EXPECT_EQ(grid.Expected(5000, 2), grid.GetItemText(5000, 2));
    EXPECT_EQ(1, grid.m_nMade);
    // Writing a cell makes the row first; the written text stays.
    EXPECT_TRUE(grid.SetItemText(7000, 0, "own"));
    EXPECT_EQ(CString("own"), grid.GetItemText(7000, 0));
    EXPECT_EQ(grid.Expected(7000, 1), grid.GetItemText(7000, 1));
    EXPECT_EQ(2, grid.m_nMade);
    EXPECT_FALSE(grid.IsRowMade(10000)) << "a row nobody reached";
    EXPECT_FALSE(grid.IsRowMade(10001)) << "outside the grid";

    // Given back, rows are written from the records of that moment.
    grid.m_nGeneration = 2;
    grid.RemakeRows(6000);
    EXPECT_TRUE(grid.IsRowMade(5000));
    EXPECT_FALSE(grid.IsRowMade(7000));
    EXPECT_EQ(grid.Expected(7000, 0), grid.GetItemText(7000, 0)) << "the own text went with the row";
    EXPECT_EQ(CString("g1 r5000 c1"), grid.GetItemText(5000, 1)) << "a row before the range keeps its texts";

    // Rows that move keep the texts of their place; a waiting row can be
    // deleted, and a new column comes to waiting rows when they are made.
    grid.SwapRows(20, 30);
    EXPECT_EQ(grid.Expected(30, 0), grid.GetItemText(20, 0));
    EXPECT_EQ(grid.Expected(20, 0), grid.GetItemText(30, 0));
    ASSERT_FALSE(grid.IsRowMade(9000));
    EXPECT_TRUE(grid.DeleteRow(9000));
    EXPECT_EQ(1 + 9999, grid.GetRowCount());
    grid.InsertGridColumn(10049);
    EXPECT_EQ(4, grid.GetColumnCount());
    EXPECT_EQ(grid.Expected(8000, 3), grid.GetItemText(8000, 3));

    // Painting writes the rows in view and no others.
    const int nBefore = grid.MadeRows();
    testsupport::RepaintAndWait(grid.m_hWnd);
    GridCellRange range;
    grid.GetVisibleDataRange(range, NULL);
    for (int r = range.minRow; r <= range.maxRow; r++)
        EXPECT_TRUE(grid.IsRowMade(r)) << "row " << r << " in view";
    EXPECT_LE(grid.MadeRows(), nBefore + (range.maxRow - range.minRow + 1));
}

// Far scrolls to the last row and back, with the grid's own scroll bars and
// without any: the row asked for comes into view in one step.
TEST(GridLayout, AFarScrollShowsItsRowWithOrWithoutScrollBars)
{
    for (BOOL bBars : {TRUE, FALSE})
    {
        SCOPED_TRACE(bBars ? "with bars" : "without bars");
        HostedLazyGrid hosted(3, bBars);
        CLazyGrid& grid = hosted.grid;
        ASSERT_TRUE(grid.SetRowCount(1 + 10000));
        grid.SetRowHeights(20, 1, grid.GetRowCount());
        grid.UpdateScrollBars();
        const int nLast = grid.GetRowCount() - 1;
        grid.ScrollToCell(nLast, 0);
        GridCellRange range;
        grid.GetVisibleDataRange(range, NULL);
        EXPECT_EQ(nLast, range.maxRow) << "the last row is in view";
        EXPECT_GT(range.minRow, 9900);
        EXPECT_GT(grid.GetScrollPos32(SB_VERT), 100000) << "the position counts the rows above";
        testsupport::RepaintAndWait(grid.m_hWnd);
        EXPECT_TRUE(grid.IsRowMade(nLast));
        EXPECT_FALSE(grid.IsRowMade(5000));
        // A position past the end stays at the end, as a bar keeps it.
        grid.SetScrollPos32(SB_VERT, 10000000);
        grid.GetVisibleDataRange(range, NULL);
        EXPECT_EQ(nLast, range.maxRow);
        // Back to the first data row.
        grid.ScrollToCell(1, 0);
        grid.GetVisibleDataRange(range, NULL);
        EXPECT_EQ(1, range.minRow);
        EXPECT_EQ(0, grid.GetScrollPos32(SB_VERT));
        // A shrink brings the position back into the new range.
        grid.ScrollToCell(nLast, 0);
        ASSERT_TRUE(grid.SetRowCount(1 + 100));
        grid.GetVisibleDataRange(range, NULL);
        EXPECT_LE(range.maxRow, 100);
        EXPECT_LE(grid.GetScrollPos32(SB_VERT), 100 * 20);
    }
}
