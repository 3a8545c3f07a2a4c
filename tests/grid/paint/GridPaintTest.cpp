// What the grid paints, read back from its window: grid lines by option,
// the sorted heading, highlighted rows.
#include "tests/grid/GridTestTable.h"
#include "grid/DrawSubText.h"
#include "grid/GridColors.h"
#include "base/QuoteFormat.h"
#include "grid/ColumnRecord.h"
#include "tests/support/PngWriter.h"
#include <algorithm>
#include "fw/ImageList.h"

GRID_TEST_APP()

namespace {

const long GRID_LINE_OPTION = 26188;   // 报价分析表格线
const COLORREF LINE_COLOR = 0x000080;

void SetOption(const char* pszText)
{
    SysOptionItem* pItem = GetDisplaySettings()->GetSysOption(GRID_LINE_OPTION);
    ASSERT_TRUE(pItem != NULL);
    pItem->m_strText = pszText;
}

void SetColor(int nItemId, COLORREF crColor)
{
    LineStyleItem* pItem = GridColorItem(nItemId);
    ASSERT_TRUE(pItem != NULL);
    pItem->m_crColor = crColor;
}

// One window on the screen for every grid of the group (a top-level window
// under Wine takes its time to go).
GridHost& SharedHost()
{
    static GridHost* s_pHost = new GridHost(700, 300);
    return *s_pHost;
}

// A grid of quote columns with signed values in the host window.
struct PaintedGrid
{
    explicit PaintedGrid(int nRows = 8, int cx = 500, int cy = 240) : grid(nRows, 0, 0, 0)
    {
        grid.m_nOptionId = GRID_LINE_OPTION;
        EXPECT_NE(0u, grid.Create(CRect(0, 0, cx, cy), SharedHost().Wnd(), 0));
        for (WORD wId : {10047, 10049, 10050, 10057})
            grid.InsertGridColumn(wId);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int r = 1; r < grid.GetRowCount(); r++)
        {
            CString strName;
            strName.Format("股票%d", r);
            grid.SetItemText(r, 0, strName);
            grid.SetItemText(r, 1, r % 2 ? "+12.34" : "-5.60");
            grid.SetItemText(r, 2, r % 2 ? "+0.12" : "-0.30");
            grid.SetItemText(r, 3, "1.00%");
        }
    }
    RECT Cell(int nRow, int nCol)
    {
        RECT rc = {0, 0, 0, 0};
        EXPECT_TRUE(grid.GetCellRect(nRow, nCol, &rc));
        return rc;
    }
    CTestGrid grid;
};

bool AnyPixelOf(const GridPicture& picture, const RECT& rc, COLORREF crColor)
{
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            if (picture.At(x, y) == crColor)
                return true;
    return false;
}

} // namespace

TEST(GridPaint, TheGridLineOptionChoosesTheLines)
{
    const struct { const char* pszOption; bool bHorz; bool bVert; } cases[] = {
        {"3,纵横表格线", true, true}, {"1,横向表格线", true, false}, {"2,纵向表格线", false, true},
        {"4,无表格线", false, false}, {"", false, false}, {"x", false, false}};
    for (const auto& c : cases)
    {
        SetOption(c.pszOption);
        PaintedGrid painted;
        painted.grid.RefreshStyle(1);
        GridPicture picture(&painted.grid);
        const RECT rc = painted.Cell(3, 2);
        // The row's bottom line, left of the right-aligned text.
        EXPECT_EQ(c.bHorz, picture.At(rc.left + 3, rc.bottom) == LINE_COLOR) << c.pszOption;
        // The column's right line, in the middle of the row.
        EXPECT_EQ(c.bVert, picture.At(rc.right, (rc.top + rc.bottom) / 2) == LINE_COLOR) << c.pszOption;
    }
    // Without an option id, no lines.
    SetOption("3,纵横表格线");
    PaintedGrid plain;
    plain.grid.m_nOptionId = 0;
    plain.grid.RefreshStyle(1);
    GridPicture picture(&plain.grid);
    const RECT rc = plain.Cell(3, 2);
    EXPECT_NE(LINE_COLOR, picture.At(rc.left + 3, rc.bottom));
    EXPECT_NE(LINE_COLOR, picture.At(rc.right, (rc.top + rc.bottom) / 2));
}

TEST(GridPaint, TwoColumnPagesDrawNoGridLines)
{
    SetOption("3,纵横表格线");
    PaintedGrid painted(21, 500, 227);
    painted.grid.SetRowPaging(TRUE);
    painted.grid.SetColumnPageCount(2);
    painted.grid.RefreshStyle(1);
    ASSERT_TRUE(painted.grid.BuildPages(21, -1, 0));
    GridPicture picture(&painted.grid);
    for (int nRow : {3, 13})
    {
        const RECT rc = painted.Cell(nRow, 1);
        RECT rcBand = {rc.left, rc.top, rc.right + 1, rc.bottom + 1};
        EXPECT_FALSE(AnyPixelOf(picture, rcBand, LINE_COLOR)) << nRow;
    }
}

TEST(GridPaint, SaveGridOptionWritesTheChoiceAndTheGridsReadIt)
{
    SetOption("4,无表格线");
    PaintedGrid painted;
    painted.grid.SaveGridOption("3,纵横表格线");
    char szValue[128];
    ::GetPrivateProfileStringA("system", "报价分析表格线-26188", "", szValue, sizeof(szValue), OptionFilePath);
    EXPECT_STREQ("8;26188;2;3,纵横表格线", szValue);
    painted.grid.RefreshStyle(1);
    EXPECT_EQ((DWORD)GVS_LINES_BOTH, painted.grid.GetStyleFlags() & GVS_LINE_BITS);
    // A grid without an option writes nothing.
    painted.grid.m_nOptionId = 0;
    painted.grid.SaveGridOption("1,横向表格线");
    ::GetPrivateProfileStringA("system", "报价分析表格线-26188", "", szValue, sizeof(szValue), OptionFilePath);
    EXPECT_STREQ("8;26188;2;3,纵横表格线", szValue);
}

TEST(GridPaint, TheAscendingSortHeadingIsFilledAndItsTextInverted)
{
    const COLORREF crAscending = RGB(0, 0, 160);
    const COLORREF crInverse = RGB(255, 255, 95);
    SetColor(GRIDCOLOR_SORT_ASCENDING, crAscending);
    SetOption("4,无表格线");
    PaintedGrid painted;
    painted.grid.SetSortColumn(2, TRUE);
    GridPicture picture(&painted.grid);
    const RECT rc = painted.Cell(0, 2);
    EXPECT_EQ(crAscending, picture.At(rc.left + 1, rc.top + 1));
    EXPECT_TRUE(AnyPixelOf(picture, rc, crInverse));
    // The neighbouring heading keeps the background.
    const RECT rcOther = painted.Cell(0, 1);
    EXPECT_EQ(GridColor(GRIDCOLOR_BACKGROUND), picture.At(rcOther.left + 1, rcOther.top + 1));
    EXPECT_FALSE(AnyPixelOf(picture, rcOther, crInverse));
}

TEST(GridPaint, TheSortArrowNeedsAHeadingWiderThanEighteenPixels)
{
    const COLORREF crInverse = RGB(255, 255, 95);
    SetColor(GRIDCOLOR_SORT_ASCENDING, RGB(0, 0, 160));
    SetOption("4,无表格线");
    for (int nWidth : {60, 18})
    {
        PaintedGrid painted;
        // No title, so every pixel of the inverse colour is the arrow's.
        painted.grid.SetColumnTitle(10050, "");
        painted.grid.SetColumnWidth(2, nWidth);
        painted.grid.SetSortColumn(2, TRUE);
        GridPicture picture(&painted.grid);
        const RECT rc = painted.Cell(0, 2);
        EXPECT_EQ(nWidth > 18, AnyPixelOf(picture, rc, crInverse)) << nWidth;
    }
    // The width went to the catalogue in characters: the next grids get
    // the built-in width again.
    GetColProperty(10050)->m_cWidth = 8;
}

TEST(GridPaint, AHighlightedRowIsFilledWithTheHighlightColour)
{
    const COLORREF crHighlight = RGB(0, 90, 0);
    SetColor(GRIDCOLOR_HIGHLIGHT_BACK, crHighlight);
    SetOption("4,无表格线");
    PaintedGrid painted;
    EXPECT_EQ(1, painted.grid.SetRowsHighlight(NULL, 2, 2, TRUE, 0));
    EXPECT_EQ(GVIS_SELECTED | GVIS_HIGHLIGHT, painted.grid.GetItemState(2, 3) & (GVIS_SELECTED | GVIS_HIGHLIGHT));
    GridPicture picture(&painted.grid);
    for (int nCol : {1, 2, 3})
    {
        const RECT rc = painted.Cell(2, nCol);
        // The cell's top pixel row, above its centred text.
        EXPECT_EQ(crHighlight, picture.At(rc.left + 2, rc.top)) << nCol;
        const RECT rcNext = painted.Cell(3, nCol);
        EXPECT_EQ(GridColor(GRIDCOLOR_BACKGROUND), picture.At(rcNext.left + 2, rcNext.top)) << nCol;
    }
    // Switching it off gives the background back.
    painted.grid.SetRowsHighlight(NULL, 2, 2, FALSE, 0);
    GridPicture after(&painted.grid);
    const RECT rc = painted.Cell(2, 2);
    EXPECT_EQ(GridColor(GRIDCOLOR_BACKGROUND), after.At(rc.left + 2, rc.top));
}

TEST(GridPaint, TheDragPictureIsTheFocusCell)
{
    PaintedGrid painted;
    CSize size(0, 0);
    EXPECT_TRUE(painted.grid.CreateDragImage(&size) == NULL);
    painted.grid.SetFocusCell(2, 1);
    CImageList* pList = painted.grid.CreateDragImage(&size);
    ASSERT_TRUE(pList != NULL);
    const RECT rc = painted.Cell(2, 1);
    EXPECT_EQ(rc.right - rc.left, size.cx);
    EXPECT_EQ(rc.bottom - rc.top, size.cy);
    EXPECT_EQ(1, pList->GetImageCount());
    delete pList;
}

TEST(GridPaint, APagedGridWithASortedHeadingForTheEye)
{
    SetColor(GRIDCOLOR_SORT_ASCENDING, RGB(0, 0, 160));
    SetColor(GRIDCOLOR_HIGHLIGHT_BACK, RGB(0, 60, 120));
    SetOption("1,横向表格线");
    PaintedGrid painted(21, 640, 247);
    painted.grid.RefreshStyle(1);
    painted.grid.SetRowPaging(TRUE);
    painted.grid.SetSortColumn(3, TRUE);
    ASSERT_TRUE(painted.grid.BuildPages(96, -1, 0));
    painted.grid.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    painted.grid.SetRowsHighlight(NULL, 4, 4, TRUE, 0);
    GridPicture picture(&painted.grid);
    RECT rc = {0, 0, picture.Width(), picture.Height()};
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(picture.DC(), rc, std::string(GetAppDir()) + "grid-paged.png"));
    // TORQU_GRID_HOLD_MS keeps the grid on the screen for a screenshot.
    if (const char* pszHold = getenv("TORQU_GRID_HOLD_MS"))
        GridHost::Pump(atoi(pszHold));
}

TEST(GridPaint, ASubPartIsDrawnSmallerFromAThirdDownAndTheRunEndsAtTheRightEdge)
{
    const int cx = 200, cy = 36;
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hdc = ::CreateCompatibleDC(NULL);
    HBITMAP hBitmap = ::CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    ASSERT_NE(nullptr, hBitmap);
    HGDIOBJ hOldBitmap = ::SelectObject(hdc, hBitmap);
    HFONT hFont = ::CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "SimSun");
    HGDIOBJ hOldFont = ::SelectObject(hdc, hFont);
    RECT rcAll = {0, 0, cx, cy};
    ::FillRect(hdc, &rcAll, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, RGB(0, 0, 0));
    CDC* pDC = CDC::FromHandle(hdc);
    SIZE plain, digits;
    ::GetTextExtentPoint32A(hdc, "12\xCD\xF2", 4, &plain);
    ::GetTextExtentPoint32A(hdc, "12", 2, &digits);
    DrawSubText(pDC, "12<sub>\xCD\xF2</sub>", rcAll, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::GdiFlush();
    const DWORD* pPixels = static_cast<const DWORD*>(pBits);
    auto Ink = [&](int x, int y) { return (pPixels[y * cx + x] & 0xFFFFFF) != 0xFFFFFF; };
    int nLeft = cx, nRight = -1, nDigitTop = cy, nSubTop = cy;
    const int nSubStart = cx - plain.cx + digits.cx;
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            if (Ink(x, y))
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                if (x < nSubStart)
                    nDigitTop = std::min(nDigitTop, y);
                else
                    nSubTop = std::min(nSubTop, y);
            }
    // No tag is drawn: the ink lies inside the plain text's width at the right.
    EXPECT_GE(nLeft, cx - plain.cx - 1);
    // The sub part advances by its width in the current font, so its ink
    // ends inside the last character's room.
    EXPECT_GT(nRight, nSubStart);
    EXPECT_LT(nRight, cx);
    EXPECT_LT(nDigitTop, cy / 3);
    EXPECT_GE(nSubTop, cy / 3);
    EXPECT_LT(nSubTop, cy);
    ::SelectObject(hdc, hOldFont);
    ::SelectObject(hdc, hOldBitmap);
    ::DeleteObject(hFont);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hdc);
}

TEST(GridPaint, AValueMarkAddsAnUpOrDownGlyphInTheTextColour)
{
    SetOption("4,无表格线");
    PaintedGrid painted;
    // Rows 1 and 3 show "+12.34", rows 2 and 4 "-5.60"; 1 and 2 carry marks.
    for (int r : {1, 2})
        painted.grid.SetItemState(r, 1, painted.grid.GetItemState(r, 1) | GVIS_VALUE_MARK);
    GridPicture picture(&painted.grid);
    auto Count = [&](int nRow, COLORREF crColor) {
        const RECT rc = painted.Cell(nRow, 1);
        int n = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                n += picture.At(x, y) == crColor;
        return n;
    };
    const COLORREF crRise = GridColor(GRIDCOLOR_RISE), crFall = GridColor(GRIDCOLOR_FALL);
    EXPECT_GT(Count(1, crRise), Count(3, crRise) + 10);
    EXPECT_GT(Count(2, crFall), Count(4, crFall) + 10);
}

// A cell without a value (the no-value text) draws no value mark, although
// its column (涨跌, whose sign is stripped) marks its values: an unchanged
// 涨跌 shows only the no-value text, as the same column without marks does.
TEST(GridPaint, ACellWithoutAValueDrawsNoValueMark)
{
    SetOption("4,无表格线");
    PaintedGrid painted;
    painted.grid.SetItemText(1, 2, GetNoValueText());
    ColumnRecord* pRecord = painted.grid.GetColumnRecord(2);
    ASSERT_NE(nullptr, pRecord);
    ASSERT_NE(nullptr, pRecord->mask);
    ASSERT_TRUE(*pRecord->mask & COLMASK_VALUE_MARK) << "涨跌 marks its values";
    GridPicture marked(&painted.grid);
    const DWORD dwMask = *pRecord->mask;
    *pRecord->mask = dwMask & ~(DWORD)COLMASK_VALUE_MARK;
    GridPicture plain(&painted.grid);
    *pRecord->mask = dwMask;
    const RECT rc = painted.Cell(1, 2);
    int nDiffer = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            nDiffer += marked.At(x, y) != plain.At(x, y);
    EXPECT_EQ(0, nDiffer) << "a mark drawn beside the no-value text";
    // A value in the same column keeps its mark.
    const RECT rcValue = painted.Cell(2, 2);
    int nMark = 0;
    for (int y = rcValue.top; y < rcValue.bottom; y++)
        for (int x = rcValue.left; x < rcValue.right; x++)
            nMark += marked.At(x, y) != plain.At(x, y);
    EXPECT_GT(nMark, 10) << "the mark of a value";
}

namespace {

// A grid whose fonts are one the test chooses.
class OwnFontGrid : public CTestGrid
{
public:
    OwnFontGrid() : CTestGrid(3, 2, 1, 0) {}
    CFont* GetOwnFont() override { return m_pFont; }
    CFont* m_pFont = NULL;
};

// The width of "0" in the font as the window's own DC measures it.
int WindowCharWidth(CWnd* pWnd, CFont* pFont)
{
    CClientDC dc(pWnd);
    CFont* pOld = dc.SelectObject(pFont);
    const int cx = dc.GetTextExtent("0", 1).cx;
    dc.SelectObject(pOld);
    return cx;
}

} // namespace

// Character widths are those of the window's DC, for font after font, and
// for a new font that may get the handle of one just deleted.
TEST(GridPaint, CharacterWidthsFollowTheFontInUse)
{
    OwnFontGrid grid;
    ASSERT_NE(0u, grid.Create(CRect(0, 0, 300, 100), SharedHost().Wnd(), 0));
    CFont small, large;
    ASSERT_TRUE(small.CreatePointFont(90, "SimSun"));
    ASSERT_TRUE(large.CreatePointFont(240, "SimSun"));
    for (CFont* pFont : {&small, &large, &small})
    {
        grid.m_pFont = pFont;
        const int cx = WindowCharWidth(&grid, pFont);
        EXPECT_GT(cx, 0);
        EXPECT_EQ(cx, grid.GetCharWidth(0));
        EXPECT_EQ(cx, grid.GetCharWidth(1));
    }
    EXPECT_LT(WindowCharWidth(&grid, &small), WindowCharWidth(&grid, &large));
    // Delete the large font and make one of another size in its place.
    large.DeleteObject();
    CFont middle;
    ASSERT_TRUE(middle.CreatePointFont(160, "SimSun"));
    grid.m_pFont = &middle;
    EXPECT_EQ(WindowCharWidth(&grid, &middle), grid.GetCharWidth(1));
    grid.m_pFont = NULL;
    grid.DestroyIfNeeded();
}
