// The grid's selection by real mouse and keys: a heading click in a
// cell-selection grid selects the column and Ctrl keeps what was selected,
// Ctrl+A selects every data cell and paints it highlighted, cut empties the
// selected cells that may be edited, the edit commands' enabling, and the
// auto-scroll (timer 513, 25 ms) while the button is held below the grid.
#include "InputFixture.h"
#include "grid/GridColors.h"
#include "fw/CmdUI.h"
#include "fw/OleInit.h"

using namespace inputtest;

namespace {

// The enabling a command's update handler gives (-1: no handler ran).
BOOL EnabledOn(CWnd* pGrid, UINT nId)
{
    CTestCmdUI probe;
    probe.m_nID = nId;
    probe.m_nIndexMax = 1;
    // Neither TRUE nor FALSE, and the FALSE passed to DoUpdate asks it not to disable a command
    // without a handler, so -1 stays if nothing set it.
    probe.m_bEnabled = -1;
    probe.DoUpdate(pGrid, FALSE);
    return probe.m_bEnabled;
}

void PutTextOnClipboard(const char* psz)
{
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(psz) + 1);
    strcpy((char*)::GlobalLock(h), psz);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

bool Selected(CKqGridCtrl* pGrid, int nRow, int nCol)
{
    return (pGrid->GetItemState(nRow, nCol) & GVIS_SELECTED) != 0;
}

} // namespace

TEST_F(InputTest, AHeadingClickSelectsTheColumnAndCtrlKeepsTheCellsSelectedBefore)
{
    // The fixture builds the grid with both flags on, and then a heading click sorts; they go so
    // that it selects.
    m_pGrid->RemoveStyleFlags(GVS_LIST_MODE | GVS_SORT_MARKING);
    m_pGrid->AddStyleFlags(GVS_SELECTION);
    const POINT pt2 = CellCentre(0, 2);
    ASSERT_TRUE(Input().Move(pt2.x, pt2.y).Down(pt2.x, pt2.y).Up(pt2.x, pt2.y).Send("the click on heading 2"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Selected(m_pGrid, kDataRows, 2); }, "column 2 selected"));
    // Covers all 30 rows, though only ten are shown: the selection does not stop at the view.
    for (int r = 1; r <= kDataRows; r++)
        EXPECT_TRUE(Selected(m_pGrid, r, 2)) << r;
    EXPECT_FALSE(Selected(m_pGrid, 0, 2)) << "the heading is no data cell";
    EXPECT_FALSE(Selected(m_pGrid, 5, 3));
    GridCellRange range = m_pGrid->GetSelectedCellRange();
    EXPECT_EQ(1, range.minRow);
    EXPECT_EQ(kDataRows, range.maxRow);
    EXPECT_EQ(2, range.minCol);
    EXPECT_EQ(2, range.maxCol);
    EXPECT_EQ(-1, m_pGrid->GetSortColumn()) << "a selecting grid does not sort";

    // Ctrl and a click on heading 4: columns 2 and 4, not 3.
    const POINT pt4 = CellCentre(0, 4);
    // Ctrl goes down and up inside the same batch, so it covers the whole click and is no longer
    // held for the next one.
    ASSERT_TRUE(Input().KeyDown(VK_CONTROL).Move(pt4.x, pt4.y).Down(pt4.x, pt4.y).Up(pt4.x, pt4.y)
                    .KeyUp(VK_CONTROL).Send("the Ctrl click on heading 4"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Selected(m_pGrid, kDataRows, 4); }, "column 4 selected"));
    EXPECT_TRUE(Selected(m_pGrid, 5, 2));
    EXPECT_FALSE(Selected(m_pGrid, 5, 3));
    // The range is the smallest rectangle around the selected cells: 2 to 4, although column 3 is
    // not selected. That is why single cells are checked as well.
    range = m_pGrid->GetSelectedCellRange();
    EXPECT_EQ(2, range.minCol);
    EXPECT_EQ(4, range.maxCol);

    // Without Ctrl the earlier column goes.
    ASSERT_TRUE(Input().Move(pt2.x, pt2.y).Down(pt2.x, pt2.y).Up(pt2.x, pt2.y).Send("the click on heading 2"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Selected(m_pGrid, 5, 4); }, "column 4 no longer selected"));
    EXPECT_TRUE(Selected(m_pGrid, 5, 2));
}

TEST_F(InputTest, CtrlASelectsEveryDataCellAndTheyArePaintedHighlighted)
{
    LineStyleItem* pHighlight = GridColorItem(GRIDCOLOR_HIGHLIGHT_BACK);
    ASSERT_TRUE(pHighlight != NULL);
    // The colour item does not belong to the test's grid, so its value is kept and put back at the
    // end.
    const COLORREF crDefault = pHighlight->m_crColor;
    pHighlight->m_crColor = RGB(0, 60, 120);
    m_pGrid->AddStyleFlags(GVS_SELECTION);
    Press('A', VK_CONTROL);
    // Column 0 is fixed and left out: 30 rows by 7 - 1 columns give 180 cells.
    const int nCells = kDataRows * (m_pGrid->GetColumnCount() - 1);
    EXPECT_EQ(nCells, (int)m_pGrid->m_selectedCells.GetCount());
    GridCellRange range = m_pGrid->GetSelectedCellRange();
    EXPECT_EQ(1, range.minRow);
    EXPECT_EQ(1, range.minCol);
    EXPECT_EQ(kDataRows, range.maxRow);
    EXPECT_EQ(m_pGrid->GetColumnCount() - 1, range.maxCol);
    EXPECT_GE(m_pGrid->m_selectedCells.GetHashTableSize(), (UINT)nCells) << "the map is sized to the range";

    RECT rc;
    // Row 6 is away from the focus row, which is highlighted without any selection, so the colour
    // here comes from Ctrl+A.
    ASSERT_TRUE(m_pGrid->GetCellRect(6, 3, &rc));
    GridPicture picture(m_pGrid);
    EXPECT_EQ(GridColor(GRIDCOLOR_HIGHLIGHT_BACK), picture.At(rc.left + 3, rc.top + 2));
    // Were the two colours equal, the pixel check above would prove nothing.
    EXPECT_NE(GridColor(GRIDCOLOR_HIGHLIGHT_BACK), GridColor(GRIDCOLOR_BACKGROUND));
    // Without selection on, nothing.
    m_pGrid->SetSelectedRange(-1, -1, -1, -1);
    m_pGrid->RemoveStyleFlags(GVS_SELECTION);
    Press('A', VK_CONTROL);
    // The range of -1 emptied the map before the key, so 0 means that Ctrl+A added nothing.
    EXPECT_EQ(0, (int)m_pGrid->m_selectedCells.GetCount());
    pHighlight->m_crColor = crDefault;
}

TEST_F(InputTest, CutEmptiesTheSelectedCellsThatMayBeEdited)
{
    ASSERT_TRUE(AfxOleInit());
    m_pGrid->AddStyleFlags(GVS_SELECTION | GVS_EDITABLE);
    // One locked cell inside the 2 by 2 range set below, to show that cut passes over it and still
    // empties the other three.
    m_pGrid->SetItemState(2, 3, GVIS_READONLY);
    m_pGrid->SetFocusCell(2, 2);
    m_pGrid->SetSelectedRange(2, 2, 3, 3);
    Press('X', VK_CONTROL);
    // The fixture fills each scrolling data cell with row.column, so 2.3 and 4.2 are untouched
    // texts; row 4 lies outside the range.
    const struct
    {
        int r, c;
        const char* pszText;
    } aCells[] = {{2, 2, ""}, {2, 3, "2.3"}, {3, 2, ""}, {3, 3, ""}, {4, 2, "4.2"}};
    for (const auto& cell : aCells)
        EXPECT_EQ(std::string(cell.pszText), std::string(m_pGrid->GetItemText(cell.r, cell.c))) << cell.r << cell.c;
    EXPECT_TRUE(m_pGrid->GetStyleFlags() & GVS_MODIFIED);
}

TEST_F(InputTest, TheEditCommandsAreEnabledByFocusSelectionEditingAndClipboard)
{
    m_pGrid->AddStyleFlags(GVS_SELECTION | GVS_EDITABLE);
    PutTextOnClipboard("1.5");
    m_pGrid->SetFocusCell(4, 2);
    EXPECT_EQ(TRUE, EnabledOn(m_pGrid, ID_EDIT_PASTE));
    m_pGrid->SetItemState(4, 2, GVIS_READONLY);
    EXPECT_EQ(FALSE, EnabledOn(m_pGrid, ID_EDIT_PASTE)) << "a read-only focus cell takes no paste";
    // Made writable again, so that the next FALSE can come only from the empty clipboard.
    m_pGrid->SetItemState(4, 2, 0);
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_EQ(FALSE, EnabledOn(m_pGrid, ID_EDIT_PASTE)) << "no text on the clipboard";

    // A range of -1 selects nothing. The focus cell alone is not enough for copy or cut.
    m_pGrid->SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(FALSE, EnabledOn(m_pGrid, ID_EDIT_COPY));
    EXPECT_EQ(FALSE, EnabledOn(m_pGrid, ID_EDIT_CUT));
    m_pGrid->SetSelectedRange(2, 2, 3, 3);
    EXPECT_EQ(TRUE, EnabledOn(m_pGrid, ID_EDIT_COPY));
    EXPECT_EQ(TRUE, EnabledOn(m_pGrid, ID_EDIT_CUT));
    EXPECT_EQ(TRUE, EnabledOn(m_pGrid, ID_EDIT_SELECT_ALL));
    // The selection is still there, so cut goes off for want of editing alone.
    m_pGrid->RemoveStyleFlags(GVS_EDITABLE);
    EXPECT_EQ(FALSE, EnabledOn(m_pGrid, ID_EDIT_CUT));
    m_pGrid->RemoveStyleFlags(GVS_SELECTION);
    EXPECT_EQ(FALSE, EnabledOn(m_pGrid, ID_EDIT_SELECT_ALL));
}

TEST_F(InputTest, HoldingTheButtonBelowTheGridScrollsTheFocusDownOnTheAutoScrollTimer)
{
    // A press on the focus cell in the last row shown keeps the mouse.
    m_pGrid->SetFocusCell(kShownRows, 2);
    const POINT pt = CellCentre(kShownRows, 2);
    // Pressed without a release: the button stays down until the Up further on, and the grid takes
    // the capture so that moves outside it still arrive.
    ASSERT_TRUE(Input().Move(pt.x, pt.y).Down(pt.x, pt.y).Send("the press on the focus cell"));
    EXPECT_EQ(m_pGrid->m_hWnd, ::GetCapture());
    EXPECT_EQ((UINT_PTR)GRID_TIMER_AUTOSCROLL, m_pGrid->m_nAutoScrollTimer);
    EXPECT_EQ(25, m_pGrid->m_nAutoScrollInterval);

    RECT rcClient;
    m_pGrid->GetClientRect(&rcClient);
    // A single move: with no more mouse input, the timer has to carry the focus on from row 10 to
    // at least row 13.
    ASSERT_TRUE(Input().Move(pt.x, rcClient.bottom + 20).Send("the move below the grid"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_pGrid->GetFocusCell().row >= kShownRows + 3; },
                                       "the focus three rows further down"));
    EXPECT_GT(m_pGrid->GetTopLeftNonFixedCell().row, 1) << "the view scrolled with it";
    EXPECT_TRUE(m_pGrid->IsCellVisible(m_pGrid->GetFocusCell().row, 2));

    ASSERT_TRUE(Input().Up(pt.x, rcClient.bottom + 20).Send("the release"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return m_pGrid->m_nAutoScrollTimer == 0; }, "the timer killed"));
    // Read only once the timer id is 0, as a tick before that could still move the focus.
    const int nRow = m_pGrid->GetFocusCell().row;
    ASSERT_TRUE(testsupport::PumpThroughQueue());   // a tick queued before the kill has run
    EXPECT_EQ(nRow, m_pGrid->GetFocusCell().row) << "nothing scrolls after the release";
}
