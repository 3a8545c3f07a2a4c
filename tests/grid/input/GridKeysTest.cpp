// The grid's key table, pressed for real on a 30-row grid without row
// paging that shows ten rows: the wrap of the paging keys, Home and End,
// Esc clearing the sort before it goes back, Tab between the column sets,
// Delete on editable and read-only cells, and Ctrl+C.
#include "InputFixture.h"
#include "fw/OleDataObject.h"
#include "fw/OleInit.h"

GRID_TEST_APP()

using namespace inputtest;

namespace {

int FirstShownRow(CKqGridCtrl* pGrid)
{
    return pGrid->GetTopLeftNonFixedCell().row;
}

} // namespace

TEST_F(InputTest, PagingKeysWrapAtTheEndsAndHomeAndEndGoToTheFirstAndLastRows)
{
    ASSERT_EQ(kShownRows, m_pGrid->GetVisibleRowCount());
    const int nLast = kDataRows;
    const struct
    {
        int nFocusBefore;   // focus row; the view shows it
        WORD vk;
        int nFocusAfter;
        const char* pszWhy;
    } aCases[] = {
        {1, VK_PRIOR, nLast, "Page Up with the view at the top goes round to the last row"},
        {nLast, VK_NEXT, 1, "Page Down on the last row goes round to the first data row"},
        {1, VK_NEXT, 0, "Page Down moves the focus by the rows the view moved"},
        {5, VK_END, nLast, "End"},
        {nLast, VK_HOME, 1, "Home"},
    };
    for (const auto& c : aCases)
    {
        m_pGrid->SendMessage(WM_KEYDOWN, c.nFocusBefore == 1 ? VK_HOME : VK_END, 0);
        m_pGrid->SetFocusCell(c.nFocusBefore, 1);
        Press(c.vk);
        // 0: the row the view shows first now (the focus was the first shown).
        const int nExpected = c.nFocusAfter != 0 ? c.nFocusAfter : FirstShownRow(m_pGrid);
        EXPECT_EQ(nExpected, m_pGrid->GetFocusCell().row) << c.pszWhy;
        EXPECT_GT(m_pGrid->GetFocusCell().row, c.nFocusAfter == 0 ? 1 : 0) << c.pszWhy;
        EXPECT_TRUE(m_pGrid->IsCellVisible(m_pGrid->GetFocusCell().row, 1)) << c.pszWhy;
        EXPECT_EQ(1, m_pGrid->GetFocusCell().col) << c.pszWhy;
    }
    // The wrap to the last row shows the bottom of the grid.
    m_pGrid->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    Press(VK_PRIOR);
    EXPECT_EQ(nLast - kShownRows + 1, FirstShownRow(m_pGrid));
    EXPECT_TRUE(m_pGrid->GetItemState(nLast, 1) & GVIS_HIGHLIGHT) << "the focus row is highlighted";
    EXPECT_FALSE(m_pGrid->GetItemState(1, 1) & GVIS_HIGHLIGHT) << "the old focus row is not";
}

TEST_F(InputTest, EscClearsTheSortFirstAndThenSendsBackToThePageFrame)
{
    // A heading click sorts by the column.
    const POINT pt = CellCentre(0, 2);
    ASSERT_TRUE(Input().Move(pt.x, pt.y).Down(pt.x, pt.y).Up(pt.x, pt.y).Send("the heading click"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pGrid->GetSortColumn() == 2; }, "the sort by column 2"));
    m_pGrid->SetFocus();

    Press(VK_ESCAPE);
    EXPECT_EQ(-1, m_pGrid->GetSortColumn());
    EXPECT_FALSE(m_pFrame->received.HasCommand(GRID_CMD_BACK)) << "the first Esc only clears the sort";
    Press(VK_ESCAPE);
    EXPECT_TRUE(m_pFrame->received.HasCommand(GRID_CMD_BACK));
}

TEST_F(InputTest, TabSwitchesBetweenTheStockAndFinanceSetsAndFocusesTheFirstScrollingColumn)
{
    m_pGrid->AddStyleFlags(GVS_WANT_TAB);
    m_pGrid->SetFocusCell(4, 3);
    Press(VK_TAB);
    EXPECT_STREQ("财务", m_pGrid->m_strSet);
    EXPECT_EQ(4, m_pGrid->GetFocusCell().row);
    EXPECT_EQ(1, m_pGrid->GetFocusCell().col);
    Press(VK_TAB);
    EXPECT_STREQ("股票", m_pGrid->m_strSet);
    // Any other set goes to 股票, compared without case.
    m_pGrid->m_strSet = "自定义";
    Press(VK_TAB);
    EXPECT_STREQ("股票", m_pGrid->m_strSet);
    // A current stock outside the Shanghai and Shenzhen class keeps its set.
    m_pGrid->m_stocks[4]->m_key.wMarketType = 0x2101;
    Press(VK_TAB);
    EXPECT_STREQ("股票", m_pGrid->m_strSet);
}

TEST_F(InputTest, DeleteEmptiesOnlyAnEditableCellAndMarksTheGridModified)
{
    const struct
    {
        bool bEditing;
        bool bReadOnly;
        bool bEmptied;
    } aCases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : aCases)
    {
        m_pGrid->RemoveStyleFlags(GVS_EDITABLE | GVS_MODIFIED);
        if (c.bEditing)
            m_pGrid->AddStyleFlags(GVS_EDITABLE);
        m_pGrid->SetItemText(3, 2, "12.5");
        m_pGrid->SetItemState(3, 2, c.bReadOnly ? GVIS_READONLY : 0);
        m_pGrid->SetFocusCell(3, 2);
        Press(VK_DELETE);
        EXPECT_EQ(c.bEmptied ? "" : "12.5", std::string(m_pGrid->GetItemText(3, 2)))
            << c.bEditing << c.bReadOnly;
        EXPECT_EQ(c.bEmptied, (m_pGrid->GetStyleFlags() & GVS_MODIFIED) != 0) << c.bEditing << c.bReadOnly;
        EXPECT_EQ(3, m_pGrid->GetFocusCell().row);
    }
}

TEST_F(InputTest, CtrlCPutsTheEightByteKeyOfTheCurrentStockOnTheClipboardAndLeavesTheFocus)
{
    ASSERT_TRUE(AfxOleInit());
    m_pGrid->SetFocusCell(7, 2);
    Press('C', VK_CONTROL);
    ASSERT_TRUE(testsupport::PumpUntil([] { return ::IsClipboardFormatAvailable(CF_TEXT) != FALSE; },
                                       "text on the clipboard"));
    // Read as the program reads it, through OLE: the block as it was given.
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    HGLOBAL hData = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(nullptr, hData);
    const SIZE_T nSize = ::GlobalSize(hData);
    const BYTE* p = (const BYTE*)::GlobalLock(hData);
    std::string strBytes(p, p + (nSize < 8 ? nSize : 8));
    ::GlobalUnlock(hData);
    ::GlobalFree(hData);
    data.Release();
    EXPECT_EQ(8u, nSize) << "exactly the key";
    EXPECT_EQ(std::string("\x01\x11" "600007", 8), strBytes) << "market type 0x1101, then the code";
    EXPECT_EQ(7, m_pGrid->GetFocusCell().row);
    EXPECT_EQ(2, m_pGrid->GetFocusCell().col);

    // A grid without a current stock puts nothing there.
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    ::CloseClipboard();
    m_pGrid->m_bStocks = false;
    Press('C', VK_CONTROL);
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(InputTest, ArrowsMoveTheFocusAndScrollItIntoView)
{
    m_pGrid->SetFocusCell(kShownRows, 1);
    Press(VK_DOWN);
    EXPECT_EQ(kShownRows + 1, m_pGrid->GetFocusCell().row);
    EXPECT_TRUE(m_pGrid->IsCellVisible(kShownRows + 1, 1));
    EXPECT_EQ(2, FirstShownRow(m_pGrid));
    Press(VK_RIGHT);
    const int nCol = m_pGrid->GetFocusCell().col;
    EXPECT_GT(nCol, 1);
    EXPECT_TRUE(m_pGrid->IsCellVisible(kShownRows + 1, nCol));
    // Up never goes into the heading row.
    m_pGrid->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    Press(VK_UP);
    EXPECT_EQ(1, m_pGrid->GetFocusCell().row);
}
