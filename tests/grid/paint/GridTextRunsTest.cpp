// Cell texts put out together: a line's texts of one font and colour drawn
// by one call land on the pixels one call a text gives, and a cell drawn in
// a draw batch looks as the same cell drawn alone.
#include "tests/grid/GridTestTable.h"
#include "grid/GridColors.h"
#include "grid/CellTextMeasure.h"
#include "fw/TextRunBatch.h"
#include "tests/chart/side/DibCanvas.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

// A memory DC over a 32-bit picture that starts black.
class Picture : public sidetest::DibCanvas
{
public:
    Picture(int cx, int cy) : DibCanvas(cx, cy) {}
    HDC DC() const { return m_dc.m_hDC; }
    void Clear() { memset(m_pBits, 0, (size_t)m_cx * m_cy * 4); }
    bool SameAs(const Picture& other) const
    {
        ::GdiFlush();
        return m_cx == other.m_cx && m_cy == other.m_cy && memcmp(m_pBits, other.m_pBits, (size_t)m_cx * m_cy * 4) == 0;
    }
    int CountOf(COLORREF crColor) const
    {
        ::GdiFlush();
        const RECT rc = {0, 0, m_cx, m_cy};
        return Count(crColor, rc);
    }
};

struct Text
{
    const char* pszText;
    RECT rcBox;
    UINT nAlign;   // TA_LEFT, TA_CENTER or TA_RIGHT within the box
    COLORREF crText;
};

// Takes a text of the DC's font by the cells' measure (ASCII advances from
// the font's table where given), clipped to its box as a cell's text is.
void Take(CTextRunBatch& runs, HDC hDC, COLORREF crText, int x, int y, const RECT& rcBox, const char* psz,
          const int* pnAscii)
{
    const WCHAR* pChars = NULL;
    const int* pnAdvances = NULL;
    int nChars = 0, cx = 0;
    CCellTextMeasure measure;
    ASSERT_TRUE(measure.Measure(hDC, psz, (int)strlen(psz), pnAscii, pChars, pnAdvances, nChars, cx)) << psz;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, psz, (int)strlen(psz), &size);
    EXPECT_EQ(size.cx, cx) << psz;
    runs.Add(hDC, (HFONT)::GetCurrentObject(hDC, OBJ_FONT), crText, x, y, rcBox, pChars, nChars, pnAdvances,
             CTextRunBatch::clipToBox);
}

std::vector<int> AsciiAdvances(HDC hDC)
{
    std::vector<int> advances(0x7F - 0x20, 0);
    EXPECT_TRUE(::GetCharWidth32A(hDC, 0x20, 0x7E, advances.data()));
    return advances;
}

int TextWidth(HDC hDC, const char* psz)
{
    SIZE size = {0, 0};
    EXPECT_TRUE(::GetTextExtentPoint32A(hDC, psz, (int)strlen(psz), &size));
    return size.cx;
}

int LeftOf(HDC hDC, const Text& text)
{
    const int cx = TextWidth(hDC, text.pszText);
    if (text.nAlign == TA_RIGHT)
        return text.rcBox.right - cx;
    if (text.nAlign == TA_CENTER)
        return (text.rcBox.left + text.rcBox.right - cx) / 2;
    return text.rcBox.left;
}

} // namespace

// Texts of two colours side by side on two lines, right-aligned, centred
// and left-aligned, names and the no-value dash among them, taken out of
// order:
// the runs draw what one call a text draws, pixel for pixel, and leave the
// DC's state as it was.
TEST(GridTextRuns, ALinesTextsPutOutTogetherLandWhereOneCallATextPutsThem)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, "SimSun"));
    const COLORREF crRise = RGB(255, 60, 60), crFall = RGB(0, 230, 0);
    const Text texts[] = {
        {"+12.34", {10, 4, 80, 24}, TA_RIGHT, crRise},    {"-0.30", {82, 4, 150, 24}, TA_RIGHT, crFall},
        {"1.00%", {152, 4, 230, 24}, TA_CENTER, crRise},  {"600001", {232, 4, 320, 24}, TA_LEFT, crFall},
        {"7", {322, 4, 340, 24}, TA_RIGHT, crRise},       {"12345678", {342, 4, 440, 24}, TA_RIGHT, crRise},
        {"\xc4\xa3\xc4\xe2" "0001", {442, 4, 540, 24}, TA_LEFT, crFall},   // 模拟0001
        {"\xa3\xad", {542, 4, 600, 24}, TA_CENTER, crRise},               // －
    };
    const int y = 6;
    Picture one(620, 60), runs(620, 60);
    for (Picture* p : {&one, &runs})
    {
        ::SelectObject(p->DC(), font.GetSafeHandle());
        ::SetBkMode(p->DC(), TRANSPARENT);
    }
    // The same texts on a second line, 26 pixels lower.
    auto Lower = [](const Text& text) {
        Text lower = text;
        ::OffsetRect(&lower.rcBox, 0, 26);
        return lower;
    };
    for (const Text& text : texts)
        for (const Text& drawn : {text, Lower(text)})
        {
            ::SetTextColor(one.DC(), drawn.crText);
            ::ExtTextOutA(one.DC(), LeftOf(one.DC(), drawn), drawn.rcBox.top + y - 4, ETO_CLIPPED, &drawn.rcBox,
                          drawn.pszText, (int)strlen(drawn.pszText), NULL);
        }
    // The DC's own state, which the runs keep.
    ::SetTextColor(runs.DC(), RGB(1, 2, 3));
    ::SetTextAlign(runs.DC(), TA_BASELINE | TA_CENTER);
    const std::vector<int> ascii = AsciiAdvances(runs.DC());
    CTextRunBatch taken;
    for (int i : {3, 0, 7, 5, 1, 6, 4, 2})
        for (const Text& text : {Lower(texts[i]), texts[i]})
        {
            // ASCII texts by the font's table, the others measured.
            Take(taken, runs.DC(), text.crText, LeftOf(runs.DC(), text), text.rcBox.top + y - 4, text.rcBox,
                 text.pszText, i % 2 ? ascii.data() : NULL);
        }
    EXPECT_EQ(0, runs.CountOf(crRise) + runs.CountOf(crFall)) << "nothing is drawn before the flush";
    taken.Flush();
    EXPECT_TRUE(taken.IsEmpty());
    EXPECT_GT(one.CountOf(crRise), 50);
    EXPECT_GT(one.CountOf(crFall), 50);
    EXPECT_TRUE(one.SameAs(runs));
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(runs.DC()));
    EXPECT_EQ((UINT)(TA_BASELINE | TA_CENTER), ::GetTextAlign(runs.DC()));
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(runs.DC()));
    EXPECT_EQ(font.GetSafeHandle(), ::GetCurrentObject(runs.DC(), OBJ_FONT));
}

// What is drawn over a taken text's box first puts the texts out; a box
// elsewhere leaves them, and texts of several lines wait together.
TEST(GridTextRuns, DrawingOverATakenTextPutsItOutFirst)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, "SimSun"));
    Picture picture(200, 60);
    ::SelectObject(picture.DC(), font.GetSafeHandle());
    ::SetBkMode(picture.DC(), TRANSPARENT);
    const COLORREF crText = RGB(255, 255, 0);
    CTextRunBatch taken;
    const RECT rcBox = {0, 0, 100, 20};
    Take(taken, picture.DC(), crText, 10, 2, rcBox, "88.88", NULL);
    const RECT rcElsewhere = {100, 0, 200, 20};
    taken.FlushOver(rcElsewhere);
    EXPECT_FALSE(taken.IsEmpty());
    const RECT rcOver = {50, 5, 120, 15};
    taken.FlushOver(rcOver);
    EXPECT_TRUE(taken.IsEmpty());
    EXPECT_GT(picture.CountOf(crText), 0);

    picture.Clear();
    Take(taken, picture.DC(), crText, 10, 2, rcBox, "88.88", NULL);
    const RECT rcNextLine = {0, 20, 100, 40};
    Take(taken, picture.DC(), crText, 10, 22, rcNextLine, "88.88", NULL);
    EXPECT_EQ(0, picture.CountOf(crText)) << "texts of several lines go out together";
    const RECT rcUnder = {0, 40, 200, 60};
    taken.FlushOver(rcUnder);
    EXPECT_FALSE(taken.IsEmpty()) << "nothing is drawn over them";
    const RECT rcSecondLine = {0, 25, 30, 30};
    taken.FlushOver(rcSecondLine);
    EXPECT_TRUE(taken.IsEmpty());
    const int nBoth = picture.CountOf(crText);
    picture.Clear();
    Take(taken, picture.DC(), crText, 10, 2, rcBox, "88.88", NULL);
    taken.Flush();
    EXPECT_EQ(2 * picture.CountOf(crText), nBoth);
}

namespace {

GridHost& BatchHost()
{
    static GridHost* s_pHost = new GridHost(500, 200, false);
    return *s_pHost;
}

class CBatchGrid : public CTestGrid
{
public:
    CBatchGrid() : CTestGrid(3, 0, 0, 0) {}
    using CKqGridCtrl::BeginDrawBatch;
    using CKqGridCtrl::EndDrawBatch;
};

} // namespace

// A row's cells drawn in one batch (texts put out together, boxes filled by
// the batch's brushes), plain and in the price-change style, one with its
// value mark, and a cell
// drawn twice in the batch with another text between: the picture is the
// one the cells drawn alone give.
TEST(GridTextRuns, CellsDrawnInABatchLookAsCellsDrawnAlone)
{
    CBatchGrid grid;
    ASSERT_NE(0u, grid.Create(CRect(0, 0, 400, 120), BatchHost().Wnd(), 0));
    for (WORD wId : {10049, 10050, 10057, 10048})
        grid.InsertGridColumn(wId);
    grid.SetFixedRowCount(1);
    grid.SetItemText(1, 0, "+10.50");
    grid.SetItemText(1, 1, "-0.12");
    grid.SetItemText(1, 2, "1.15%");
    grid.SetItemText(1, 3, "10.38");
    // 涨跌 with its up or down mark beside the text.
    grid.SetItemState(1, 1, grid.GetItemState(1, 1) | GVIS_VALUE_MARK);
    GetDisplaySettings()->SetOptionBits(PRICE_FLASH_SWITCH, 0);
    // The price-change style: its own background, text colour and font.
    GridHighlightStyle style;
    style.pBack = GridColorItem(GRIDCOLOR_SORT_ASCENDING);
    style.pText = GridColorItem(GRIDCOLOR_FALL);
    style.pFont = GetDisplaySettings()->FindFontItem(2016);
    ASSERT_TRUE(style.pBack != NULL && style.pText != NULL && style.pFont != NULL);
    for (const GridHighlightStyle* pStyle : {(const GridHighlightStyle*)NULL, (const GridHighlightStyle*)&style})
    {
        Picture alone(400, 24), batch(400, 24);
        CDC dcAlone, dcBatch;
        dcAlone.Attach(alone.DC());
        dcBatch.Attach(batch.DC());
        for (CDC* pDC : {&dcAlone, &dcBatch})
            pDC->SetBkMode(TRANSPARENT);
        const RECT rcCells[] = {{0, 0, 90, 20}, {100, 0, 190, 20}, {200, 0, 290, 20}, {300, 0, 390, 20}};
        for (int c = 0; c < 4; c++)
            grid.DrawNormalCell(&dcAlone, 1, c, rcCells[c], TRUE, 0, pStyle);
        grid.BeginDrawBatch(&dcBatch);
        grid.SetItemText(1, 3, "99.99");
        grid.DrawNormalCell(&dcBatch, 1, 3, rcCells[3], TRUE, 0, pStyle);
        grid.SetItemText(1, 3, "10.38");
        for (int c = 0; c < 4; c++)
            grid.DrawNormalCell(&dcBatch, 1, c, rcCells[c], TRUE, 0, pStyle);
        grid.EndDrawBatch();
        EXPECT_TRUE(alone.SameAs(batch)) << (pStyle != NULL ? "in the style" : "plain");
        EXPECT_GT(400 * 24 - alone.CountOf(GridColor(GRIDCOLOR_BACKGROUND)), 100) << "the texts are drawn";
        dcAlone.Detach();
        dcBatch.Detach();
    }
    GetDisplaySettings()->ClearOptionBits(PRICE_FLASH_SWITCH, 0);
    grid.DestroyIfNeeded();
}
