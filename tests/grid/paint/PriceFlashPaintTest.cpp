// A changed price drawn in the highlight style, and link texts.
#include "tests/grid/GridTestTable.h"
#include "grid/GridColors.h"
#include "base/QuoteFormat.h"

namespace {

GridHost& FlashHost()
{
    static GridHost* s_pHost = new GridHost(500, 200, false);
    return *s_pHost;
}

// A grid of 现价 (10049) and 开盘 (10048) cells, drawn into a bitmap.
struct FlashGrid
{
    FlashGrid() : grid(3, 0, 0, 0)
    {
        EXPECT_NE(0u, grid.Create(CRect(0, 0, 400, 120), FlashHost().Wnd(), 0));
        grid.InsertGridColumn(10049);
        grid.InsertGridColumn(10048);
        grid.SetFixedRowCount(1);
        grid.SetItemText(1, 0, "10.50");
        grid.SetItemText(1, 1, "10.50");
    }
    // Pixels of one colour in the cell drawn with the style.
    int Count(int nCol, const GridHighlightStyle* pHighlight, COLORREF crColor)
    {
        HDC hScreen = ::GetDC(NULL);
        CDC dc;
        dc.Attach(::CreateCompatibleDC(hScreen));
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 100, 24);
        ::ReleaseDC(NULL, hScreen);
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
        RECT rc = {0, 0, 100, 24};
        ::FillRect(dc.m_hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        grid.DrawNormalCell(&dc, 1, nCol, rc, TRUE, 0, pHighlight);
        int n = 0;
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 100; x++)
                n += ::GetPixel(dc.m_hDC, x, y) == crColor;
        ::SelectObject(dc.m_hDC, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(dc.Detach());
        return n;
    }
    CTestGrid grid;
};

const COLORREF FLASH_BACK = RGB(0, 200, 0);

struct FlashStyle
{
    FlashStyle()
    {
        // The style's background: an item of its own colour.
        pItem = GridColorItem(GRIDCOLOR_SORT_ASCENDING);
        crKeep = pItem->m_crColor;
        pItem->m_crColor = FLASH_BACK;
        style.pBack = pItem;
        style.pText = GridColorItem(GRIDCOLOR_BACKGROUND);
        style.pFont = GetDisplaySettings()->FindFontItem(2016);
    }
    ~FlashStyle()
    {
        pItem->m_crColor = crKeep;
        GetDisplaySettings()->ClearOptionBits(PRICE_FLASH_SWITCH, 0);
    }
    LineStyleItem* pItem;
    COLORREF crKeep;
    GridHighlightStyle style;
};

} // namespace

TEST(GridPriceFlash, APriceColumnIsDrawnInTheStyleOnlyWithTheSwitchOn)
{
    FlashStyle flash;
    FlashGrid g;
    GetDisplaySettings()->ClearOptionBits(PRICE_FLASH_SWITCH, 0);
    EXPECT_EQ(0, g.Count(0, &flash.style, FLASH_BACK));
    GetDisplaySettings()->SetOptionBits(PRICE_FLASH_SWITCH, 0);
    const int nBox = g.Count(0, &flash.style, FLASH_BACK);
    EXPECT_GT(nBox, 0);
    // The box holds the text (right-aligned: it ends 2 pixels past the
    // text), not the whole cell.
    EXPECT_LT(nBox, 100 * 24);
    // No style given, or a column outside the price list: no box.
    EXPECT_EQ(0, g.Count(0, NULL, FLASH_BACK));
    EXPECT_EQ(0, g.Count(1, &flash.style, FLASH_BACK));
}

TEST(GridPriceFlash, ALinkTextIsUnderlined)
{
    FlashGrid g;
    g.grid.SetItemText(1, 1, "12.34");
    const COLORREF crText = GridColor(GRIDCOLOR_FLAT);
    const int nPlain = g.Count(1, NULL, crText);
    ASSERT_GT(nPlain, 0);
    g.grid.SetItemState(1, 1, g.grid.GetItemState(1, 1) | GVIS_LINK);
    const int nLink = g.Count(1, NULL, crText);
    EXPECT_GT(nLink, nPlain);
    // The no-value text is no link.
    g.grid.SetItemText(1, 1, GetNoValueText());
    const int nNoValueLink = g.Count(1, NULL, crText);
    g.grid.SetItemState(1, 1, g.grid.GetItemState(1, 1) & ~(DWORD)GVIS_LINK);
    EXPECT_EQ(g.Count(1, NULL, crText), nNoValueLink);
}
