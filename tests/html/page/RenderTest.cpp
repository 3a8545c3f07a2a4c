// Pages laid out and painted into memory bitmaps; the pixels are read back.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include "Pictures.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlLayout.h"
#include "html/HtmlNode.h"
#include "support/PngWriter.h"

namespace {

const COLORREF WHITE = RGB(255, 255, 255);

// A 32-bit picture with a memory DC to paint into it.
class Canvas
{
public:
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        m_hDC = ::CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_hDC, &bmi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    ~Canvas()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC DC() const { return m_hDC; }
    COLORREF At(int x, int y) const
    {
        DWORD p = m_pBits[y * m_cx + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    void Save(const char* pszName) const
    {
        testsupport::WritePng(pszName, m_pBits, m_cx, m_cy, m_cx * 4);
    }

private:
    int m_cx, m_cy;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    DWORD* m_pBits = nullptr;
};

// A page painted at a size into a 32-bit picture.
class Rendered
{
public:
    Rendered(const std::wstring& html, int cx, int cy,
             const std::map<std::string, std::string>& images = std::map<std::string, std::string>())
        : m_cx(cx), m_cy(cy), m_canvas(cx, cy)
    {
        m_doc.ParseText(html);
        m_doc.m_strUrl = "C:\\pages\\page.htm";
        for (const auto& image : images)
            m_doc.m_images[m_doc.Resolve(CHtmlDocument::Widen(image.first))] =
                CHtmlImage::Decode((const BYTE*)image.second.data(), image.second.size());
        m_layout.Layout(m_doc, m_canvas.DC(), cx);
        RECT rc = {0, 0, cx, cy};
        m_layout.Paint(m_canvas.DC(), rc, POINT{0, 0});
        ::GdiFlush();
    }
    COLORREF At(int x, int y) const { return m_canvas.At(x, y); }
    int Count(const RECT& rc, bool (*pred)(COLORREF)) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += pred(At(x, y)) ? 1 : 0;
        return n;
    }
    void Save(const char* pszName) const { m_canvas.Save(pszName); }
    CHtmlDocument m_doc;
    CHtmlLayout m_layout;
    int m_cx, m_cy;

private:
    Canvas m_canvas;
};

// Each text item of the page drawn alone by GDI from its characters, in
// its font and colour, on white.
void DrawTextsAlone(const Rendered& page, Canvas& alone)
{
    const HDC hDC = alone.DC();
    RECT rcAll = {0, 0, page.m_cx, page.m_cy};
    ::FillRect(hDC, &rcAll, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetBkMode(hDC, TRANSPARENT);
    for (const CHtmlLayout::Item& item : page.m_layout.Items())
        if (item.kind == CHtmlLayout::Item::TEXT)
        {
            HGDIOBJ hFont = ::SelectObject(hDC, page.m_layout.Font(item.nFont));
            ::SetTextColor(hDC, item.color);
            ::ExtTextOutW(hDC, item.rc.left, item.rc.top, 0, nullptr, item.text.data(), (UINT)item.text.size(), nullptr);
            ::SelectObject(hDC, hFont);
        }
    ::GdiFlush();
}

// A page of text alone against its texts drawn alone: every pixel of the
// page's height the same (the first few that differ are reported); the
// pixels of ink.
int ExpectSameAsAlone(const Rendered& page, const Canvas& alone)
{
    int nDiffer = 0, nInk = 0;
    for (int y = 0; y < std::min(page.m_cy, page.m_layout.Height()); ++y)
        for (int x = 0; x < page.m_cx; ++x)
        {
            nInk += alone.At(x, y) != WHITE ? 1 : 0;
            if (page.At(x, y) != alone.At(x, y) && nDiffer++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") differs " << std::hex << page.At(x, y) << " " << alone.At(x, y);
        }
    EXPECT_EQ(0, nDiffer);
    return nInk;
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

} // namespace

TEST(HtmlRender, BodyColoursWrittenAsRgbPaintYellowGlyphsOnBlack)
{
    Rendered page(L"<BODY text=RGB(255,255,0) bgColor=RGB(0,0,0)>行情资讯 Quotes</BODY>", 200, 60);
    page.Save("body-rgb.png");
    RECT all = {0, 0, 200, 60};
    int nYellow = page.Count(all, [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 60; });
    int nBlack = page.Count(all, [](COLORREF c) { return c == RGB(0, 0, 0); });
    // Glyph edges may blend, but only between yellow and black: never blue.
    int nOther = page.Count(all, [](COLORREF c) { return GetBValue(c) > 40 || GetRValue(c) != GetGValue(c); });
    EXPECT_GT(nYellow, 40);
    EXPECT_GT(nBlack, 200 * 60 / 2);
    EXPECT_EQ(nOther, 0);
    EXPECT_EQ(page.At(199, 59), RGB(0, 0, 0));
}

TEST(HtmlRender, CentredParagraphLiesInTheMiddleWithinOnePixel)
{
    struct Case
    {
        const wchar_t* html;
        int cx;
    } cases[] = {
        {L"<body leftmargin=0><p align=center>中文居中</p>", 400},
        {L"<body leftmargin=0><p align=center>Centre me</p>", 301},
        {L"<body leftmargin=0><center>一行 and more</center>", 250},
    };
    for (const Case& c : cases)
    {
        Rendered page(c.html, c.cx, 80);
        const CHtmlLayout::Item* pText = nullptr;
        int nLeft = INT_MAX, nRight = INT_MIN;
        for (const CHtmlLayout::Item& item : page.m_layout.Items())
            if (item.kind == CHtmlLayout::Item::TEXT)
            {
                pText = &item;
                nLeft = std::min<int>(nLeft, item.rc.left);
                nRight = std::max<int>(nRight, item.rc.right);
            }
        ASSERT_NE(pText, nullptr) << CHtmlDocument::Narrow(c.html);
        EXPECT_LE(abs((nLeft + nRight) - c.cx), 2) << CHtmlDocument::Narrow(c.html) << " runs " << nLeft << ".." << nRight;
    }
    // A picture in a centred paragraph: its pixels, exactly.
    std::string bmp = pictures::Bmp24(1, 1, {RGB(255, 0, 0)});
    Rendered page(L"<body leftmargin=0 topmargin=0><p align=center><img src=\"dot.bmp\" width=50 height=10></p>", 301, 60,
                  {{"dot.bmp", bmp}});
    page.Save("centred.png");
    int y = -1;
    for (int row = 0; row < 60 && y < 0; ++row)
        if (page.At(150, row) == RGB(255, 0, 0))
            y = row;
    ASSERT_GE(y, 0);
    int nLeft = 0;
    while (nLeft < 301 && page.At(nLeft, y) != RGB(255, 0, 0))
        ++nLeft;
    EXPECT_LE(abs(nLeft - (301 - 50) / 2), 1);
    EXPECT_EQ(page.At(nLeft + 49, y), RGB(255, 0, 0));
    EXPECT_EQ(page.At(nLeft + 50, y), WHITE);
}

TEST(HtmlRender, OnePixelTableBorderLiesWhereSpacingAndWidthsPutIt)
{
    Rendered page(L"<body leftmargin=0 topmargin=0><table border=1 cellspacing=3 cellpadding=0 bordercolor=#FF0000>"
                  L"<tr><td width=40 height=30>&nbsp;</td><td width=40>&nbsp;</td></tr></table>",
                  200, 60);
    page.Save("table-border.png");
    const COLORREF RED = RGB(255, 0, 0);
    const int y = 15;
    // The table frame at 0 and 90 (1 + 3 + 40 + 3 + 40 + 3 + 1 = 91 wide);
    // the cells' frames at 4..43 and 47..86.
    struct Column
    {
        int x;
        COLORREF cr;
    } columns[] = {{0, RED}, {1, WHITE}, {3, WHITE}, {4, RED}, {5, WHITE}, {42, WHITE}, {43, RED}, {44, WHITE},
                   {46, WHITE}, {47, RED}, {86, RED}, {87, WHITE}, {89, WHITE}, {90, RED}, {91, WHITE}};
    for (const Column& c : columns)
        EXPECT_EQ(page.At(c.x, y), c.cr) << "x " << c.x;
    // Rows: frame at the top, spacing, the cells' top edge at 4.
    EXPECT_EQ(page.At(20, 0), RED);
    EXPECT_EQ(page.At(20, 2), WHITE);
    EXPECT_EQ(page.At(20, 4), RED);
    EXPECT_EQ(page.At(20, 33), RED);   // the cell's bottom: 4 + 30 - 1
    EXPECT_EQ(page.At(20, 37), RED);   // the table's bottom: 4 + 30 + 3
}

// Cells that rows above still reach push a row's cells to the right.
TEST(HtmlRender, SpannedCellsTakeTheirColumnsInTheRowsBelow)
{
    Rendered page(L"<body><table border=1>"
                  L"<tr><td rowspan=2>a1</td><td>b1</td><td rowspan=3>c1</td><td>d1</td></tr>"
                  L"<tr><td>b2</td><td>d2</td></tr>"
                  L"<tr><td colspan=2>ab3</td><td>d3</td></tr>"
                  L"<tr><td>a4</td><td>b4</td><td>c4</td><td>d4</td></tr></table>",
                  400, 200);
    std::map<std::wstring, RECT> at;
    for (const CHtmlLayout::Item& item : page.m_layout.Items())
        if (item.kind == CHtmlLayout::Item::TEXT)
            at[item.text] = item.rc;
    ASSERT_EQ(at.size(), 12u);
    // Same column, same left edge; a later row lies lower.
    const wchar_t* columns[][3] = {{L"a1", L"ab3", L"a4"}, {L"b1", L"b2", L"b4"}, {L"c1", L"c4", nullptr},
                                   {L"d1", L"d2", L"d3"}};
    for (const auto& column : columns)
        for (int i = 1; i < 3 && column[i] != nullptr; ++i)
        {
            EXPECT_EQ(at[column[i]].left, at[column[0]].left) << CHtmlDocument::Narrow(column[i]);
            EXPECT_GT(at[column[i]].top, at[column[i - 1]].top) << CHtmlDocument::Narrow(column[i]);
        }
    EXPECT_GT(at[L"d4"].left, at[L"c4"].left);
}

TEST(HtmlRender, TwoByTwoBmpScaledToTwentyFillsItsBox)
{
    std::string bmp = pictures::Bmp24(2, 2, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)});
    Rendered page(L"<body leftmargin=0 topmargin=0 bgcolor=#000000><img src=q.bmp width=20 height=20>", 60, 40,
                  {{"q.bmp", bmp}});
    page.Save("bmp-scaled.png");
    struct Quarter
    {
        RECT rc;
        COLORREF cr;
    } quarters[] = {{{0, 0, 10, 10}, RGB(255, 0, 0)},
                    {{10, 0, 20, 10}, RGB(0, 255, 0)},
                    {{0, 10, 10, 20}, RGB(0, 0, 255)},
                    {{10, 10, 20, 20}, RGB(255, 255, 0)}};
    for (const Quarter& q : quarters)
        for (int y = q.rc.top; y < q.rc.bottom; ++y)
            for (int x = q.rc.left; x < q.rc.right; ++x)
                ASSERT_EQ(page.At(x, y), q.cr) << x << "," << y;
    EXPECT_EQ(page.At(20, 5), RGB(0, 0, 0));
}

TEST(HtmlRender, TransparentGifShowsTheBackgroundAndPngAlphaBlends)
{
    Rendered page(L"<body leftmargin=0 topmargin=0 bgcolor=#00FF00><img src=t.gif width=20 height=10>"
                  L"<img src=a.png width=10 height=10>",
                  60, 30, {{"t.gif", pictures::GifTransparentLeft()}, {"a.png", pictures::PngRgba(2, 2, 255, 0, 0, 128)}});
    page.Save("transparent.png");
    EXPECT_EQ(page.At(3, 5), RGB(0, 255, 0));    // the transparent half
    EXPECT_EQ(page.At(15, 5), RGB(255, 0, 0));   // the red half
    // Red at half alpha over green: half of each.
    COLORREF blended = page.At(25, 5);
    EXPECT_TRUE(Near(blended, RGB(128, 127, 0), 3)) << std::hex << blended;
}

TEST(HtmlRender, PasswordFieldShowsBulletsOnly)
{
    Rendered password(L"<body><input type=password value=secret size=10>", 200, 40);
    Rendered bullets(L"<body><input type=text value=\"&#x25CF;&#x25CF;&#x25CF;&#x25CF;&#x25CF;&#x25CF;\" size=10>", 200, 40);
    Rendered plain(L"<body><input type=text value=secret size=10>", 200, 40);
    password.Save("password.png");
    int nSame = 0, nDiffer = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
        {
            nSame += password.At(x, y) == bullets.At(x, y) ? 1 : 0;
            nDiffer += password.At(x, y) != plain.At(x, y) ? 1 : 0;
        }
    EXPECT_EQ(nSame, 200 * 40);
    EXPECT_GT(nDiffer, 10);
}

// The texts of a page are drawn a line and a style at a time: each text
// must still land where its item says, with the same pixels as when drawn
// alone.
TEST(HtmlRender, TextsDrawnTogetherLandWhereTheirItemsSay)
{
    std::wstring html = L"<body leftmargin=0 topmargin=0><table border=1 cellspacing=0 cellpadding=2>";
    for (int i = 0; i < 6; ++i)
        html += L"<tr><td>60000" + std::to_wstring(i) + L"</td><td><a href=\"/s.htm\">模拟股份</a></td>"
                L"<td align=right>1" + std::to_wstring(i) + L".05</td><td><font color=red>+0.3</font></td>"
                L"<td>资讯摘要 and words</td></tr>";
    html += L"</table><p>一段 <b>粗体</b> 与 <font color=green>绿色</font> text <a href=x.htm>link one</a> "
            L"<a href=y.htm>link two</a> end</p>";
    const int cx = 600, cy = 260;
    Rendered page(html, cx, cy);
    page.Save("texts-together.png");
    // Each text item alone into a second picture.
    Canvas alone(cx, cy);
    DrawTextsAlone(page, alone);
    int nTexts = 0;
    for (const CHtmlLayout::Item& item : page.m_layout.Items())
        nTexts += item.kind == CHtmlLayout::Item::TEXT ? 1 : 0;
    EXPECT_GT(nTexts, 6 * 5);
    for (const CHtmlLayout::Item& item : page.m_layout.Items())
    {
        if (item.kind != CHtmlLayout::Item::TEXT)
            continue;
        int nDiffer = 0, nInk = 0;
        for (int y = item.rc.top; y < item.rc.bottom; ++y)
            for (int x = item.rc.left; x < item.rc.right; ++x)
            {
                const COLORREF cr = alone.At(x, y);
                nInk += cr != WHITE ? 1 : 0;
                nDiffer += cr != WHITE && page.At(x, y) != cr ? 1 : 0;
            }
        if (item.text.find_first_not_of(L" \xA0") != std::wstring::npos)
        {
            EXPECT_GT(nInk, 0) << CHtmlDocument::Narrow(item.text);
        }
        EXPECT_EQ(nDiffer, 0) << CHtmlDocument::Narrow(item.text);
    }
}

// A page of tables (borders, cells and rows of their own colours, spans, a
// table within a cell, a coloured block over part of a table's rows) and
// text: the very pixels of painting its items one by one in their order,
// each fill and frame alone and each text alone in its font.
TEST(HtmlRender, PageShowsItsItemsAsPaintedOneByOne)
{
    std::wstring html = L"<body leftmargin=0 topmargin=0 bgcolor=#FFFFF0>"
                        L"<table border=2 cellspacing=0 cellpadding=1 bordercolor=#804000 bgcolor=#F0F0FF>";
    for (int i = 0; i < 12; ++i)
    {
        html += i % 4 == 1 ? L"<tr bgcolor=#CCFFCC>" : L"<tr>";
        html += L"<td>" + std::to_wstring(600000 + i) + L"</td><td" + (i % 3 == 0 ? L" bgcolor=yellow" : L"") +
                L"><a href=a.htm>链接" + std::to_wstring(i) + L"</a></td><td align=right><font color=red>+" +
                std::to_wstring(i) + L".5</font></td>";
        if (i % 5 == 0)
            html += L"<td colspan=2>跨两列的格子 spanning two</td></tr>";
        else
            html += L"<td>左</td><td><table border=1 cellspacing=1><tr><td>内</td><td bgcolor=#FF8080>x</td></tr></table></td></tr>";
    }
    // Cells of one colour without frames, one after another.
    html += L"</table><table border=0 cellspacing=0>";
    for (int i = 0; i < 4; ++i)
        html += L"<tr bgcolor=#FFE0A0><td>无框 " + std::to_wstring(i) + L"</td><td>同色</td><td>cells of one colour one after another</td></tr>";
    html += L"</table><div style=\"background-color: #E0E0E0\"><table border=1 cellspacing=2 width=90%>"
            L"<tr><td>甲</td><td>乙</td></tr><tr><td bgcolor=navy><font color=white>白字</font></td><td>丙</td></tr></table>"
            L"一段文字 with <b>bold</b> and <a href=b.htm>a link</a> that runs on to a second line at this width: "
            L"模拟市场震荡整理，成交量较前一交易日有所放大，板块轮动明显。</div>";
    const int cx = 420, cy = 900;
    Rendered page(html, cx, cy);
    page.Save("items-one-by-one.png");
    ASSERT_LT(page.m_layout.Height(), cy);

    Canvas one(cx, cy);
    const HDC hDC = one.DC();
    auto Fill = [&](const RECT& rc, COLORREF cr) {
        HBRUSH hBrush = ::CreateSolidBrush(cr);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    };
    Fill({0, 0, cx, cy}, page.m_layout.Background());
    ::SetBkMode(hDC, TRANSPARENT);
    int nFills = 0;
    for (const CHtmlLayout::Item& item : page.m_layout.Items())
    {
        const RECT& rc = item.rc;
        if (item.kind == CHtmlLayout::Item::FILL && item.color != CLR_INVALID)
            Fill(rc, item.color), ++nFills;
        else if (item.kind == CHtmlLayout::Item::FRAME && item.color != CLR_INVALID && item.nWidth > 0)
        {
            const int w = item.nWidth;
            Fill({rc.left, rc.top, rc.right, rc.top + w}, item.color);
            Fill({rc.left, rc.bottom - w, rc.right, rc.bottom}, item.color);
            Fill({rc.left, rc.top, rc.left + w, rc.bottom}, item.color);
            Fill({rc.right - w, rc.top, rc.right, rc.bottom}, item.color);
            ++nFills;
        }
        else if (item.kind == CHtmlLayout::Item::TEXT)
        {
            // Links in their underlined font, GDI drawing the line.
            HGDIOBJ hFont = ::SelectObject(hDC, page.m_layout.Font(item.nFont));
            ::SetTextColor(hDC, item.color);
            ::ExtTextOutW(hDC, rc.left, rc.top, 0, nullptr, item.text.data(), (UINT)item.text.size(), nullptr);
            ::SelectObject(hDC, hFont);
        }
        else
            ASSERT_TRUE(item.kind == CHtmlLayout::Item::FILL || item.kind == CHtmlLayout::Item::FRAME) << item.kind;
    }
    ::GdiFlush();
    EXPECT_GT(nFills, 12 * 5);
    int nDiffer = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (page.At(x, y) != one.At(x, y) && nDiffer++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") differs " << std::hex << page.At(x, y) << " " << one.At(x, y);
    EXPECT_EQ(0, nDiffer);
}

// Underlined text (links, <u>) at every size, bold and italic, alone and
// beside plain text of its size: the page shows the very pixels that GDI
// paints for each text in its underlined font, line included.
TEST(HtmlRender, UnderlinedTextShowsTheLineOfItsFont)
{
    std::wstring html = L"<body leftmargin=0 topmargin=0>";
    for (int n = 1; n <= 7; ++n)
    {
        const std::wstring size = std::to_wstring(n);
        html += L"<p><font size=" + size + L"><a href=a.htm>链接 link " + size + L"</a> plain <u>下划线</u>"
                L"<a href=b.htm><b>粗体 bold</b></a> <a href=c.htm><i>斜体 italic</i></a>"
                L"<a href=d.htm>gap</a> <a href=e.htm>one</a><a href=f.htm>two</a></font></p>";
    }
    const int cx = 900, cy = 700;
    Rendered page(html, cx, cy);
    page.Save("underlined-text.png");
    Canvas alone(cx, cy);
    DrawTextsAlone(page, alone);
    int nUnderlined = 0;
    for (const CHtmlLayout::Item& item : page.m_layout.Items())
        if (item.kind == CHtmlLayout::Item::TEXT)
        {
            LOGFONTW lf = {};
            ::GetObjectW(page.m_layout.Font(item.nFont), sizeof(lf), &lf);
            nUnderlined += lf.lfUnderline ? 1 : 0;
        }
    EXPECT_GE(nUnderlined, 7 * 7);
    ASSERT_GT(page.m_layout.Height(), 7 * 10);
    EXPECT_GT(ExpectSameAsAlone(page, alone), 1000);
}

// Texts that GDI reorders, shapes or takes from another font (Hebrew and
// Arabic, combining marks, a character the font lacks, tabs) beside plain
// Chinese and Latin: each shows as GDI paints it from its characters.
TEST(HtmlRender, TextsOfEveryScriptShowAsGdiPaintsTheirCharacters)
{
    const wchar_t* const texts[] = {L"模拟股份 Latin 123，“引号”…",  L"\x05E9\x05DC\x05D5\x05DD abc",
                                    L"\x0645\x0631\x062D\x0628\x0627 abc", L"e\x0301 a\x0308 \x0438\x0306",
                                    L"\x0E01\x0E32\x0E23 \x0915\x093F", L"\xD83D\xDE00 \x2603 \xE000",
                                    L"x\ty", L"\x3042\x3099 \xAC00\xFFFD"};
    std::wstring html = L"<body leftmargin=0 topmargin=0>";
    for (const wchar_t* text : texts)
        html += std::wstring(L"<p><nobr>") + text + L"</nobr> <a href=a.htm>" + text + L"</a> <b>" + text + L"</b></p>";
    const int cx = 700, cy = 600;
    Rendered page(html, cx, cy);
    page.Save("scripts.png");
    Canvas alone(cx, cy);
    DrawTextsAlone(page, alone);
    EXPECT_GT(ExpectSameAsAlone(page, alone), 1000);
}

// A page's text area written with CR LF (or a lone CR) shows the same
// lines as one written with line feeds: no box for the CR.
TEST(HtmlRender, TextAreaLinesEndedByCrLfShowAsLines)
{
    Rendered feeds(L"<body><textarea cols=20 rows=4>one\ntwo\nthree</textarea>", 300, 120);
    for (const wchar_t* html : {L"<body><textarea cols=20 rows=4>one\r\ntwo\r\nthree</textarea>",
                                L"<body><textarea cols=20 rows=4>one\rtwo\r\nthree</textarea>"})
    {
        Rendered page(html, 300, 120);
        page.Save("textarea-crlf.png");
        int nDiffer = 0, nInk = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 300; ++x)
            {
                nDiffer += page.At(x, y) != feeds.At(x, y) ? 1 : 0;
                nInk += page.At(x, y) != WHITE ? 1 : 0;
            }
        EXPECT_EQ(nDiffer, 0) << CHtmlDocument::Narrow(html);
        EXPECT_GT(nInk, 100);
        CHtmlNode* pArea = nullptr;
        page.m_doc.Body()->ForEach([&](CHtmlNode* p) {
            if (p->Is(L"textarea"))
                pArea = p;
        });
        ASSERT_NE(nullptr, pArea);
        EXPECT_EQ(pArea->m_strValue, L"one\ntwo\nthree");
    }
}

TEST(HtmlRender, RunsOfWhiteSpaceShowAsOneSpace)
{
    struct Case
    {
        const wchar_t* html;
        const wchar_t* shown;   // the texts of the line, one after another
    } cases[] = {
        {L"<p>a b</p>", L"a b"},
        {L"<p>  a \t\r\n b\f\fc  </p>", L"a b c"},
        {L"<p>a<b> b </b> c</p>", L"a b c"},
        {L"<p>a <b> b</b></p>", L"a b"},
        {L"<p>a\xA0\xA0b \xA0 c</p>", L"a\xA0\xA0b \xA0 c"},
        {L"<p>\r\n</p><p>x</p>", L"x"},
        {L"<p>一 \n 二三</p>", L"一 二三"},
    };
    for (const Case& c : cases)
    {
        Rendered page(std::wstring(L"<body leftmargin=0>") + c.html, 600, 100);
        std::wstring shown;
        for (const CHtmlLayout::Item& item : page.m_layout.Items())
            if (item.kind == CHtmlLayout::Item::TEXT)
                shown += item.text;
        EXPECT_EQ(shown, c.shown) << CHtmlDocument::Narrow(c.html);
    }
}

TEST(HtmlRender, ChineseTextBreaksBetweenAnyTwoCharacters)
{
    Rendered page(L"<body leftmargin=0>一二三四五六七八九十一二三四五六七八九十</body>", 100, 200);
    int nLines = 0, nTop = -1;
    for (const CHtmlLayout::Item& item : page.m_layout.Items())
        if (item.kind == CHtmlLayout::Item::TEXT && item.rc.top != nTop)
        {
            ++nLines;
            nTop = item.rc.top;
            EXPECT_LE(item.rc.right, 100);
        }
    EXPECT_GE(nLines, 3);
}

// A layout made after a larger page's layout was freed (its room kept for
// the next) gives the same things to draw, in the same places, as one made
// while that layout lives: nothing of the freed page's measures or items
// is taken for this page's, though its nodes may lie where the freed
// page's lay.
TEST(HtmlRender, LayoutAfterAFreedOneIsTheSameAsBesideALiveOne)
{
    std::wstring big = L"<table border=1>";
    for (int i = 0; i < 400; ++i)
        big += L"<tr><td>" + std::to_wstring(i) + L" 甲乙丙丁戊己庚辛</td><td width=" + std::to_wstring(40 + i % 7) +
               L">cell of the first page</td></tr>";
    big += L"</table>";
    const std::wstring small = L"<table border=1><tr><td>一</td><td>a longer second cell</td></tr>"
                               L"<tr><td>二三</td><td>x</td></tr></table><p>after the table</p>";
    Canvas canvas(400, 300);
    auto Same = [](const CHtmlLayout& a, const CHtmlLayout& b) {
        ASSERT_EQ(a.Items().size(), b.Items().size());
        EXPECT_EQ(a.Height(), b.Height());
        for (size_t i = 0; i < a.Items().size(); ++i)
        {
            const CHtmlLayout::Item &x = a.Items()[i], &y = b.Items()[i];
            EXPECT_EQ(x.kind, y.kind) << i;
            EXPECT_TRUE(EqualRect(&x.rc, &y.rc)) << i;
            EXPECT_EQ(x.text, y.text) << i;
        }
    };
    // Beside a live layout of the big page: no room of a freed one to take.
    std::unique_ptr<CHtmlDocument> pBig(new CHtmlDocument);
    pBig->ParseText(big);
    std::unique_ptr<CHtmlLayout> pBigLayout(new CHtmlLayout);
    pBigLayout->Layout(*pBig, canvas.DC(), 400);
    CHtmlDocument beside;
    beside.ParseText(small);
    CHtmlLayout besideLayout;
    besideLayout.Layout(beside, canvas.DC(), 400);
    // The big page and its layout freed; the small page parsed again (its
    // nodes where the big page's were) and laid out after.
    pBigLayout.reset();
    pBig.reset();
    CHtmlDocument after;
    after.ParseText(small);
    CHtmlLayout afterLayout;
    afterLayout.Layout(after, canvas.DC(), 400);
    Same(besideLayout, afterLayout);
}

TEST(HtmlRender, HostilePagesLayOutWithoutFault)
{
    std::wstring divs;
    for (int i = 0; i < 10000; ++i)
        divs += L"<div>";
    divs += L"底";
    std::wstring tables;
    for (int i = 0; i < 300; ++i)
        tables += L"<table border=1><tr><td>格";
    const std::wstring pages[] = {
        divs,
        tables,
        L"<script>while(true){document.write('<p>x</p>')}</script><p>after the script</p>",
        L"<table><td colspan=100000 rowspan=99999>a<td rowspan=0>b</table><img width=99999999 height=-5>",
        L"<b><i>misnested</b> still italic</i><p><li><td><tr><option>",
    };
    for (const std::wstring& html : pages)
    {
        Rendered page(html, 300, 100);
        EXPECT_GE(page.m_layout.Height(), 0);
        EXPECT_LE(page.m_doc.Depth(), CHtmlDocument::MAX_DEPTH);
    }
    Rendered script(pages[2], 300, 100);
    std::wstring text;
    for (const CHtmlLayout::Item& item : script.m_layout.Items())
        text += item.text;
    EXPECT_EQ(text, L"after the script");
}

