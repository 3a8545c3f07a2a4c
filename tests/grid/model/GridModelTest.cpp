// The grid object, its rows and sizes, its layout and its row paging, in
// real windows.
#include "tests/grid/GridTestTable.h"
#include "grid/GridColors.h"

// Drives a grid in real windows and checks cell texts and fonts, row and column changes, scrolling
// and paging. HostedGrid builds a grid from catalogue column ids with known row heights, so
// expected positions can be worked out by hand; PagedGrid puts row paging on top with exactly 20
// data rows to a column page. Tests call the grid directly or send it key and scroll messages,
// then read its state back. Where a timer does the work, they pump messages until the state
// changes. Catalogue column properties outlive a single grid, so a test that changes one has to
// restore it.
GRID_TEST_APP()

namespace {

// A grid of catalogue columns (one record each) in a host window.
struct HostedGrid
{
    // The window comes first, then the columns, the fixed counts and last the heights, which
    // depend on knowing the heading rows. Data rows are set to 20 pixels and heading rows keep
    // their own default height.
    HostedGrid(int cx, int cy, int nRows, const std::vector<WORD>& ids, int nFixedRows = 1, int nFixedCols = 1)
        : host(cx + 40, cy + 40, false), grid(nRows, 0, 0, 0)
    {
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_NE(0u, grid.Create(CRect(0, 0, cx, cy), host.Wnd(), 0));
        for (WORD wId : ids)
            grid.InsertGridColumn(wId);
        grid.SetFixedRowCount(nFixedRows);
        grid.SetFixedColumnCount(nFixedCols);
        for (int r = 0; r < grid.GetRowCount(); r++)
            grid.SetRowHeight(r, r < nFixedRows ? grid.GetFixedRowHeight(r) : 20);
    }
    // Declared before the grid, so it is destroyed after it and the grid never outlives its parent
    // window.
    GridHost host;
    CTestGrid grid;
};

const std::vector<WORD> kQuoteIds = {10047, 10049, 10050, 10057, 10051};

} // namespace

TEST(GridModel, CreateGivesEveryGridAnIdOfTheProcessCounter)
{
    GridHost host(200, 200, false);
    CTestGrid a, b, c;
    const UINT nA = a.Create(CRect(0, 0, 50, 50), host.Wnd(), 0);
    const UINT nB = b.Create(CRect(0, 0, 50, 50), host.Wnd(), 0);
    EXPECT_NE(0u, nA);
    EXPECT_NE(nA, nB);
    // A nonzero id is taken as given, while 0 asks for one from the counter.
    EXPECT_EQ(7u, c.Create(CRect(0, 0, 50, 50), host.Wnd(), 7));
    CTestGrid d;
    // The grid with the explicit id 7 also advanced the counter: it used up nB + 1, which leaves
    // nB + 2 for this one.
    EXPECT_EQ(nB + 2, d.Create(CRect(0, 0, 50, 50), host.Wnd(), 0));
}

TEST(GridModel, HeadingTextsComeFromTheColumnRecordsAndTheDefaultsFromTheProfile)
{
    HostedGrid hosted(400, 200, 3, kQuoteIds);
    CTestGrid& grid = hosted.grid;
    // 表格头高度 is missing from the profile: 23 + 4.
    EXPECT_EQ(27, grid.GetFixedRowHeight(0));
    EXPECT_EQ(27, grid.GetRowHeight(0));
    EXPECT_EQ(20, grid.GetDefaultRowHeight(1));
    EXPECT_EQ(49, grid.GetDefaultColumnWidth(1));
    // The write has no visible effect, because a heading cell takes its text from the column
    // record.
    grid.SetItemText(0, 1, "别的");
    EXPECT_STREQ("现价", grid.GetItemText(0, 1));
    EXPECT_STREQ("现价", grid.GetDisplayText(0, 1));
    grid.SetItemText(1, 1, "+10.20");
    EXPECT_STREQ("+10.20", grid.GetItemText(1, 1));
    // An item write with the text bit changes the text only.
    GridItemInfo item;
    // Only fields named in the mask are applied. The plain text and the display text are separate,
    // so the display text set before stays at +10.20 after this write.
    DWORD dwMask = GVIF_TEXT;
    item.row = 1;
    item.col = 1;
    item.mask = &dwMask;
    item.text = "9.99";
    EXPECT_TRUE(grid.SetItem(item));
    EXPECT_STREQ("9.99", grid.GetItemText(1, 1));
    EXPECT_STREQ("+10.20", grid.GetDisplayText(1, 1));
    // Outside the grid every accessor gives its empty value.
    EXPECT_TRUE(grid.GetCell(3, 0) == NULL);
    EXPECT_TRUE(grid.GetItemText(-1, 0).IsEmpty());
    EXPECT_EQ(0u, grid.GetItemState(0, 5));
    // The empty value differs by accessor: -1 for a column width, but 0 for a row height.
    EXPECT_EQ(-1, grid.GetColumnWidth(-1));
    EXPECT_EQ(0, grid.GetRowHeight(-1));
}

TEST(GridModel, TheLargeQuoteFontServesHeadingCodeAndDataCells)
{
    HostedGrid hosted(400, 200, 3, {10058, 10047, 10049});
    CTestGrid& grid = hosted.grid;
    EXPECT_EQ(GridFont(GRIDFONT_ITEM_CODE), grid.GetCellFont(1, 0));
    EXPECT_EQ(GridFont(GRIDFONT_ITEM_FIXED_ROWS), grid.GetCellFont(0, 1));
    EXPECT_EQ(GridFont(GRIDFONT_ITEM_DATA), grid.GetCellFont(1, 2));
    // The flag overrides the separate fonts of heading, code and data cells, and also the font
    // returned for the fixed columns.
    grid.AddStyleFlags(GVS_BIG_FONT);
    CFont* pBig = GridFont(GRIDFONT_ITEM_BIG);
    EXPECT_EQ(pBig, grid.GetCellFont(0, 1));
    EXPECT_EQ(pBig, grid.GetCellFont(1, 0));
    EXPECT_EQ(pBig, grid.GetCellFont(1, 2));
    EXPECT_EQ(pBig, grid.GetGridFont(GRIDFONT_FIXED_COLUMNS));
}

TEST(GridModel, SortingIsRefusedForTheOrderRadarAndIconColumns)
{
    // Columns 1 to 3 are the ones that refuse sorting; the ordinary columns on either side show
    // that the refusal depends on the column id.
    HostedGrid hosted(600, 200, 2, {10047, 10073, 10075, 10076, 10049});
    CTestGrid& grid = hosted.grid;
    EXPECT_TRUE(grid.CanSortColumn(0, 0));
    EXPECT_FALSE(grid.CanSortColumn(0, 1));
    EXPECT_FALSE(grid.CanSortColumn(0, 2));
    EXPECT_FALSE(grid.CanSortColumn(0, 3));
    EXPECT_TRUE(grid.CanSortColumn(0, 4));
    // A column without record.
    grid.SetColumnCount(6);
    EXPECT_TRUE(grid.GetColumnRecord(5) == NULL);
    // Without a record there is nothing to forbid sorting, so the answer is yes. Callers must
    // still expect a null record for such a column.
    EXPECT_TRUE(grid.CanSortColumn(0, 5));
}

TEST(GridRows, AShrinkKeepsTheCutRowsUntilTheRowFreeTimer)
{
    HostedGrid hosted(300, 200, 20, kQuoteIds);
    CTestGrid& grid = hosted.grid;
    int nFirst, nEnd;
    grid.SetRowCount(5);
    grid.GetRowsToFree(nFirst, nEnd);
    // The waiting rows form a half-open range: rows 5 to 19 are cut, so it runs from 5 to 20.
    EXPECT_EQ(5, nFirst);
    EXPECT_EQ(20, nEnd);
    EXPECT_EQ((UINT_PTR)GRID_TIMER_FREE_ROWS, grid.GetRowFreeTimer());
    // The row count drops at once, although the cut rows still exist until the timer fires.
    EXPECT_EQ(5, grid.GetRowCount());
    // A second shrink within the two seconds frees those rows at once and
    // keeps the newly cut ones.
    grid.SetRowCount(3);
    grid.GetRowsToFree(nFirst, nEnd);
    EXPECT_EQ(3, nFirst);
    EXPECT_EQ(5, nEnd);
    // The timer fires only while messages are dispatched. Its id returns to 0 once the rows are
    // freed, and the range goes back to 0, 0.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.GetRowFreeTimer() == 0; }, "the cut rows freed"));
    grid.GetRowsToFree(nFirst, nEnd);
    EXPECT_EQ(0, nFirst);
    EXPECT_EQ(0, nEnd);
    EXPECT_EQ(0u, grid.GetRowFreeTimer());
    // Growing again makes fresh rows of every column.
    grid.SetRowCount(6);
    // The last cell of the last new row, so this fails if a regrown row has too few columns.
    EXPECT_TRUE(grid.GetCell(5, 4) != NULL);
    // Dropping to no rows must also clear the fixed row count and the focus, which would otherwise
    // name rows that are gone.
    grid.SetRowCount(0);
    EXPECT_EQ(0, grid.GetFixedRowCount());
    EXPECT_EQ(-1, grid.GetFocusCell().row);
}

TEST(GridRows, StretchingSpreadsTheSparePixelsFromTheFirstColumn)
{
    const int aSpare[] = {7, -7};
    // 7 over three columns is 2 each with 1 left over, which the first column takes: 3, 2, 2. A
    // shortage of 7 is shared the same way with the sign reversed.
    const int aExpected[2][3] = {{3, 2, 2}, {-3, -2, -2}};
    for (int i = 0; i < 2; i++)
    {
        GridHost host(400, 200, false);
        CTestGrid grid(2, 3, 1, 0);
        // The 2 extra pixels are not handed out: with 7 spare the grid is 159 wide and the columns
        // add up to 157.
        ASSERT_NE(0u, grid.Create(CRect(0, 0, 150 + 2 + aSpare[i], 100), host.Wnd(), 0, WS_CHILD | WS_VISIBLE));
        for (int c = 0; c < 3; c++)
            grid.SetColumnWidth(c, 50);
        RECT rc;
        grid.GetGridRect(&rc);
        // The expected widths hold only for exactly this grid width, so the test stops here if it
        // differs.
        ASSERT_EQ(150 + 2 + aSpare[i], rc.right);
        grid.StretchColumnsToWidth();
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(50 + aExpected[i][c], grid.GetColumnWidth(c)) << aSpare[i] << " column " << c;
    }
}

TEST(GridRows, MovingAColumnCarriesItsRecordAndTheSortFollowsIt)
{
    HostedGrid hosted(700, 200, 3, {10047, 10048, 10049, 10050, 10051, 10052});
    CTestGrid& grid = hosted.grid;
    // The target is the position to insert before. Moving column 2 to 3 would leave it where it
    // is, so it is refused.
    EXPECT_FALSE(grid.MoveColumn(2, 3));
    EXPECT_FALSE(grid.MoveColumn(0, 3));   // a fixed column
    grid.SetSortColumn(3, TRUE);
    grid.SetItemText(1, 2, "2");
    // The sort column itself moves right: to - 1.
    ASSERT_TRUE(grid.MoveColumn(3, 5));
    // Taking the column out shifts the later ones left by one, so a move from 3 to 5 ends at 4.
    EXPECT_EQ(4, grid.GetSortColumn());
    EXPECT_EQ(10050, grid.GetColumnRecord(4)->m_wColumnId);
    // Moving another column over it shifts it back by one.
    ASSERT_TRUE(grid.MoveColumn(2, 6 - 1));
    // Column 10049 leaves its place left of the sort column and lands right of it, so the sort
    // index goes from 4 to 3 while the sorted column is still 10050.
    EXPECT_EQ(3, grid.GetSortColumn());
    EXPECT_EQ(10050, grid.GetColumnRecord(3)->m_wColumnId);
    EXPECT_EQ(10049, grid.GetColumnRecord(4)->m_wColumnId);
    // The cell text written at column 2 has travelled with its column.
    EXPECT_STREQ("2", grid.GetItemText(1, 4));
    // Moving left over it shifts it right.
    ASSERT_TRUE(grid.MoveColumn(5, 1));
    // Column 10052 now stands at index 1, ahead of the sort column, which is pushed from 3 to 4.
    EXPECT_EQ(4, grid.GetSortColumn());
    EXPECT_EQ(10050, grid.GetColumnRecord(4)->m_wColumnId);
    EXPECT_EQ(6, grid.GetColumnCount());
    // Column 10047 is already in the grid, and a duplicate is refused with -2.
    EXPECT_EQ(-2, grid.InsertGridColumn(10047));
}

TEST(GridRows, DeletingTheDataRowsKeepsTheHeadingAndForgetsTheSort)
{
    HostedGrid hosted(400, 300, 50, kQuoteIds);
    CTestGrid& grid = hosted.grid;
    grid.SetSortColumn(2, FALSE);
    EXPECT_TRUE(grid.DeleteDataRows());
    EXPECT_EQ(1, grid.GetRowCount());
    EXPECT_EQ(1, grid.GetFixedRowCount());
    EXPECT_EQ(-1, grid.GetSortColumn());
    // Only the heading is left, so row 5 lies beyond the end and nothing is inserted. Without a
    // position the row goes to the end, here index 1.
    EXPECT_EQ(-1, grid.InsertRow("x", 5));
    EXPECT_EQ(1, grid.InsertRow("x"));
    EXPECT_STREQ("x", grid.GetItemText(1, 0));
    EXPECT_EQ(20, grid.GetRowHeight(1));
}

TEST(GridRows, ColumnWidthsComeFromTheCatalogueInCharactersOfTheFonts)
{
    HostedGrid hosted(600, 200, 3, {10047, 11068});
    CTestGrid& grid = hosted.grid;
    // Catalogue widths count characters, and one character is as wide as a "0" in the font
    // concerned.
    const int nFixed = GridTextSize(grid.GetGridFont(GRIDFONT_FIXED_COLUMNS), "0").cx;
    const int nData = GridTextSize(grid.GetGridFont(GRIDFONT_DATA), "0").cx;
    // On insertion the wider of the two fonts is used, so the column fits whether it ends up fixed
    // or not.
    EXPECT_EQ(8 * std::max(nFixed, nData), grid.GetColumnWidth(0));
    EXPECT_EQ(25 * std::max(nFixed, nData), grid.GetColumnWidth(1));
    grid.SetColumnWidthsFromRecords();
    // Now each column is measured in its own font: column 0 is fixed, column 1 holds data.
    EXPECT_EQ(8 * nFixed, grid.GetColumnWidth(0));
    EXPECT_EQ(25 * nData, grid.GetColumnWidth(1));
    // A width set in pixels goes back to the catalogue in characters, rounded up.
    grid.SetColumnWidth(1, 10 * nData + 1);
    EXPECT_EQ(11, GetColProperty(11068)->m_cWidth);
    // The property belongs to the catalogue and not to this grid, so a later test would see the 11
    // if it stayed.
    GetColProperty(11068)->m_cWidth = 25;
}

TEST(GridLayout, TheTopRowFollowsTheVerticalPositionInRowsRoundedUp)
{
    HostedGrid hosted(400, 227, 60, kQuoteIds);
    CTestGrid& grid = hosted.grid;
    grid.UpdateScrollBars();
    // 59 data rows of 20 pixels make 1180, and the last position is one less; the heading does not
    // scroll.
    EXPECT_EQ(59 * 20 - 1, grid.GetVertScrollLimit());
    grid.SetScrollPos32(SB_VERT, 45);
    EXPECT_EQ(45, grid.GetScrollPos32(SB_VERT));
    // 45 / 20 is 2.25, rounded up to 3 whole rows scrolled off after the heading row. The stored
    // position itself stays at 45.
    EXPECT_EQ(1 + 3, grid.GetTopLeftNonFixedCell().row);
    GridCellRange range;
    grid.GetVisibleDataRange(range, NULL);
    EXPECT_EQ(4, range.minRow);
    RECT rcGrid;
    grid.GetGridRect(&rcGrid);
    // The heading and the first visible row are taken off the height, and the rest is counted in
    // rows. At the full 227 pixels this is 4 + 180 / 20 = 13, ten rows in all.
    EXPECT_EQ(4 + (rcGrid.bottom - 20 - 27) / 20, range.maxRow);
    RECT rc;
    ASSERT_TRUE(grid.GetCellRect(4, 1, &rc));
    EXPECT_EQ(27, rc.top);
    // Row 3 is scrolled off, so it has no rectangle, while row 4 starts right under the 27 pixel
    // heading.
    EXPECT_FALSE(grid.GetCellRect(3, 1, &rc));
    GridCellPos cell = grid.GetCellFromPt(rc.left + 2, rc.top + 2);
    EXPECT_EQ(4, cell.row);
    EXPECT_EQ(1, cell.col);
}

TEST(GridLayout, RowsOfTheSecondColumnPageAreDrawnOnePageWidthRight)
{
    HostedGrid hosted(1000, 227, 21, {10047, 10049, 10050});
    CTestGrid& grid = hosted.grid;
    grid.SetRowPaging(TRUE);
    grid.SetColumnPageCount(2);
    // The count includes the heading: 20 data rows, which fill two column pages of 10.
    ASSERT_TRUE(grid.BuildPages(21, -1, GRID_PAGES_NO_SELECT));
    ASSERT_EQ(10, grid.GetRowsPerColumnPage());
    RECT rcGrid, rc3, rc13;
    grid.GetGridRect(&rcGrid);
    RECT rcClient;
    grid.GetClientRect(&rcClient);
    // The grid rectangle covers one column page, half of the client area, not the whole window.
    EXPECT_EQ(rcClient.right / 2, rcGrid.right);
    ASSERT_TRUE(grid.GetCellRect(3, 1, &rc3));
    ASSERT_TRUE(grid.GetCellRect(13, 1, &rc13));
    EXPECT_EQ(rc3.left + rcGrid.right, rc13.left);
    // Row 13 is ten rows after row 3, one full column page, so it stands at the same height beside
    // it.
    EXPECT_EQ(rc3.top, rc13.top);
    GridCellPos cell = grid.GetCellFromPt(rc13.left + 5, rc13.top + 5);
    EXPECT_EQ(13, cell.row);
    EXPECT_EQ(1, cell.col);
    // The heading row of the second page gives no cell.
    cell = grid.GetCellFromPt(rc13.left + 5, 5);
    EXPECT_EQ(-1, cell.row);
    EXPECT_EQ(-1, cell.col);
}

namespace {

// A paged grid of 95 data rows under one heading, 400 pixels of data rows
// of 20 pixels (the window wide enough for its columns on every page: no
// horizontal scroll bar takes height).
struct PagedGrid : HostedGrid
{
    // The height of 427 is the 27 pixel heading plus 400 for data. The grid itself holds only one
    // screen of rows; the total number of data rows is known to the pages alone.
    explicit PagedGrid(int nColumnPages = 1, int nDataRows = 95)
        : HostedGrid(900 * nColumnPages, 427, 1 + 20 * nColumnPages, kQuoteIds)
    {
        grid.SetRowPaging(TRUE);
        if (nColumnPages > 1)
            grid.SetColumnPageCount(nColumnPages);
        // Set before BuildPages so that the 400 pixels divide into 20 rows a page.
        grid.m_nDefaultRowHeight = 20;
        EXPECT_TRUE(grid.BuildPages(1 + nDataRows, -1, 0));
        EXPECT_EQ(400, grid.GetDataRect().bottom - grid.GetDataRect().top);
    }
    // First and last row of each page, both inclusive, counted from 1 over all data rows.
    std::vector<std::pair<int, int>> Pages()
    {
        std::vector<std::pair<int, int>> pages;
        for (int i = 0; i < grid.GetPageCount(); i++)
            pages.push_back({grid.GetPageAt(i)->first, grid.GetPageAt(i)->last});
        return pages;
    }
};

} // namespace

TEST(GridPaging, PagesHoldOneScreenOfDataRowsEach)
{
    PagedGrid paged;
    EXPECT_EQ(20, paged.grid.GetRowsPerColumnPage());
    // 95 rows fill four pages of 20, and the remaining 15 make a short fifth page.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 95}}), paged.Pages());
    EXPECT_EQ(0, paged.grid.GetCurrentPage());
    EXPECT_EQ(1, paged.grid.m_shown.first);
    EXPECT_EQ(20, paged.grid.m_shown.last);
    // The first column shows the running number of the row.
    EXPECT_STREQ("1", paged.grid.GetItemText(1, 0));
    EXPECT_STREQ("20", paged.grid.GetItemText(20, 0));
}

TEST(GridPaging, TwoColumnPagesMakeAScreenOfTwoPagesOfRows)
{
    PagedGrid paged(2);
    EXPECT_EQ(20, paged.grid.GetRowsPerColumnPage());
    // A page now holds 2 * 20 rows, so the last 15 of the 95 land on a third page.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 40}, {41, 80}, {81, 95}}), paged.Pages());
}

TEST(GridPaging, PageKeysWrapAroundAndTheScrollBarShowsThePage)
{
    PagedGrid paged;
    CTestGrid& grid = paged.grid;
    grid.SendMessage(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(4, grid.GetCurrentPage());
    EXPECT_EQ(81, grid.m_shown.first);
    // The scroll position is not the page index: the last of five pages, index 4, puts the bar at
    // 5, while the first page puts it at 0.
    EXPECT_EQ(5, grid.GetScrollPos(SB_VERT));
    grid.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    // Page down on the last page goes round to the first, and page up from there returns to the
    // last.
    EXPECT_EQ(0, grid.GetCurrentPage());
    EXPECT_EQ(1, grid.m_shown.first);
    EXPECT_EQ(20, grid.m_shown.last);
    EXPECT_EQ(0, grid.GetScrollPos(SB_VERT));
    grid.SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(4, grid.GetCurrentPage());
    EXPECT_EQ(5, grid.GetScrollPos(SB_VERT));
    grid.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(0, grid.GetCurrentPage());
    // The scroll bar's top and bottom show the first and the last page.
    grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(4, grid.GetCurrentPage());
    EXPECT_EQ(81, grid.m_shown.first);
    grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, grid.GetCurrentPage());
    EXPECT_EQ(1, grid.m_shown.first);
    grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(1, grid.GetCurrentPage());
    EXPECT_EQ(21, grid.m_shown.first);
}

TEST(GridPaging, HeldPageKeysAskForTheirPageOnce)
{
    PagedGrid paged;
    CTestGrid& grid = paged.grid;
    // Handles messages still pending from building the grid, so that they cannot add to the
    // counter once it is zeroed.
    GridHost::Pump();
    grid.m_nPageChanged = 0;
    // A held key: its presses wait in the queue, where they come before the
    // page timer, however long each one takes.
    for (int i = 0; i < 10; i++)
        grid.PostMessage(WM_KEYDOWN, VK_NEXT, 0);
    MSG msg;
    // The filter takes key messages only. A timer message cannot get through here, so the count
    // must still be 0 after all ten presses.
    while (::PeekMessage(&msg, grid.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    EXPECT_EQ(0, grid.m_nPageChanged);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.m_nPageChanged >= 1; }, "the page asked for"));
    EXPECT_EQ(1, grid.m_nPageChanged);
    EXPECT_EQ(0, grid.GetCurrentPage());   // ten steps over five pages
    grid.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    // A later press has to ask again; the earlier request must not suppress it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return grid.m_nPageChanged >= 2; }, "the next page asked for"));
    EXPECT_EQ(2, grid.m_nPageChanged);
}

TEST(GridPaging, ARowAppendedToAFullLastPageStartsAPageAndFocusesItsRow)
{
    PagedGrid paged(1, 100);
    CTestGrid& grid = paged.grid;
    ASSERT_EQ(5, grid.GetPageCount());
    grid.SendMessage(WM_KEYDOWN, VK_END, 0);
    // TRUE reports that a new page was started: 100 rows fill five pages exactly, so row 101 needs
    // a sixth.
    EXPECT_TRUE(grid.AppendPageRows(1));
    EXPECT_EQ(6, grid.GetPageCount());
    EXPECT_EQ(5, grid.GetCurrentPage());
    EXPECT_EQ(101, grid.m_shown.first);
    EXPECT_EQ(101, grid.m_shown.last);
    // The focus is a row of the grid, not a running number: row 101 is the first data row on
    // screen, right under the heading.
    EXPECT_EQ(1, grid.GetFocusCell().row);
    EXPECT_EQ(grid.GetFixedColumnCount(), grid.GetFocusCell().col);
    // Further rows fill the new page without a new one.
    EXPECT_FALSE(grid.AppendPageRows(3));
    EXPECT_EQ(104, grid.GetPageAt(5)->last);
}

TEST(GridPaging, ATooSmallWindowMakesEveryDataRowAPage)
{
    // A height of 40 leaves 13 pixels under the 27 pixel heading, less than one data row.
    HostedGrid hosted(400, 40, 2, kQuoteIds);
    hosted.grid.SetRowPaging(TRUE);
    int nPerPage = -1;
    EXPECT_EQ(5 + 1, hosted.grid.GetPageCountFor(6, nPerPage));
    // Zero rows per page is a possible result, so a caller must not divide by it.
    EXPECT_EQ(0, nPerPage);
    EXPECT_EQ(0, hosted.grid.GetPageCountFor(0, nPerPage));
}
