// Texts of a DC put out together: whatever runs the batch makes of them,
// the pixels are those of one ExtTextOutW a text; what is drawn over a
// waiting text puts it out first; lines under texts are drawn as fills.
// The character advances the batch is given come from the text extent
// cache, which answers as the system does.
#include "Canvas.h"
#include "fw/TextExtentCache.h"
#include "fw/TextRunBatch.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

const COLORREF black = RGB(0, 0, 0);

bool SamePixels(const Canvas& a, const Canvas& b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

class TextRunBatchTest : public testing::Test
{
protected:
    HFONT hFont = NULL, hBold = NULL, hUnderlined = NULL;

    void SetUp() override
    {
        hFont = Make(FW_NORMAL, FALSE);
        hBold = Make(FW_BOLD, FALSE);
        hUnderlined = Make(FW_NORMAL, TRUE);
        ASSERT_TRUE(hFont != NULL && hBold != NULL && hUnderlined != NULL);
    }
    void TearDown() override
    {
        for (HFONT h : {hFont, hBold, hUnderlined})
            ::DeleteObject(h);
    }
    static HFONT Make(int nWeight, BOOL bUnderline)
    {
        return ::CreateFontW(-16, 0, 0, 0, nWeight, FALSE, bUnderline, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    }
    // The advances of a text's characters in a font, as the cache keeps them.
    static std::vector<int> Advances(HDC hDC, HFONT hFont, const std::wstring& text)
    {
        std::shared_ptr<CTextExtentCache::CCharWidths> pWidths = CTextExtentCache::CharWidthsOf(hDC, hFont);
        EXPECT_TRUE(pWidths != nullptr);
        std::vector<int> extents(text.size());
        CTextExtentCache::MeasureChars(hDC, hFont, *pWidths, text.data(), text.size(), extents.data());
        std::vector<int> advances(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            advances[i] = extents[i] - (i > 0 ? extents[i - 1] : 0);
        return advances;
    }
    static int Width(const std::vector<int>& advances)
    {
        int n = 0;
        for (int w : advances)
            n += w;
        return n;
    }
};

struct Placed
{
    const wchar_t* pszText;
    int x, y;
    bool bBold;
    COLORREF crText;
};

} // namespace

// Numbers, names, Chinese words and a text with a combining mark (which
// the system may shape, so its run goes out a line at a time), in two
// fonts and two colours over three lines, taken out of order, clipped to
// their boxes and not: the batch draws what one call a text draws, pixel
// for pixel, nothing before the flush, and the DC keeps its state.
TEST_F(TextRunBatchTest, TextsPutOutTogetherLandWhereOneCallATextPutsThem)
{
    const Placed texts[] = {
        {L"+12.34", 4, 4, false, RGB(255, 0, 0)},  {L"-0.30", 80, 4, false, RGB(0, 160, 0)},
        {L"上证指数", 150, 4, true, RGB(255, 0, 0)}, {L"600001", 4, 30, false, RGB(0, 160, 0)},
        {L"模拟0001", 90, 30, false, RGB(255, 0, 0)}, {L"－", 200, 30, true, RGB(0, 160, 0)},
        {L"cafe\x0301", 4, 56, false, RGB(255, 0, 0)}, {L"na\x0308ive", 90, 56, false, RGB(255, 0, 0)},
        {L"7", 200, 56, false, RGB(255, 0, 0)},
    };
    for (UINT nFlags : {0u, (UINT)CTextRunBatch::clipToBox})
    {
        Canvas one(260, 80), batch(260, 80);
        for (Canvas* p : {&one, &batch})
            ::SetBkMode(p->dc().m_hDC, TRANSPARENT);
        HDC hOne = one.dc().m_hDC, hBatch = batch.dc().m_hDC;
        HGDIOBJ hOldOne = ::SelectObject(hOne, hFont);
        for (const Placed& text : texts)
        {
            ::SelectObject(hOne, text.bBold ? hBold : hFont);
            ::SetTextColor(hOne, text.crText);
            ::ExtTextOutW(hOne, text.x, text.y, 0, NULL, text.pszText, (UINT)wcslen(text.pszText), NULL);
        }
        ::SelectObject(hOne, hOldOne);
        // The DC's own state, which the batch keeps.
        ::SetTextColor(hBatch, RGB(1, 2, 3));
        ::SetTextAlign(hBatch, TA_BASELINE | TA_CENTER);
        HGDIOBJ hOldBatch = ::SelectObject(hBatch, hFont);
        CTextRunBatch runs;
        for (int i : {4, 0, 8, 2, 6, 1, 3, 7, 5})
        {
            const Placed& text = texts[i];
            const HFONT hText = text.bBold ? hBold : hFont;
            const std::vector<int> advances = Advances(hBatch, hText, text.pszText);
            const RECT rcBox = {text.x, text.y, text.x + Width(advances), text.y + 20};
            runs.Add(hBatch, hText, text.crText, text.x, text.y, rcBox, text.pszText, (int)wcslen(text.pszText),
                     advances.data(), nFlags);
        }
        EXPECT_EQ(0, batch.CountNot({0, 0, 260, 80}, RGB(255, 255, 255))) << "nothing is drawn before the flush";
        runs.Flush();
        EXPECT_TRUE(runs.IsEmpty());
        EXPECT_GT(one.CountColour({0, 0, 260, 80}, RGB(255, 0, 0)), 50);
        EXPECT_TRUE(SamePixels(one, batch)) << "clipped: " << nFlags;
        EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(hBatch));
        EXPECT_EQ((UINT)(TA_BASELINE | TA_CENTER), ::GetTextAlign(hBatch));
        EXPECT_EQ(TRANSPARENT, ::GetBkMode(hBatch));
        EXPECT_EQ((HGDIOBJ)hFont, ::GetCurrentObject(hBatch, OBJ_FONT));
        ::SelectObject(hBatch, hOldBatch);
        ::SetTextAlign(hBatch, TA_TOP | TA_LEFT);
        if (HasFailure())
        {
            one.Save("TextRunBatch.one");
            batch.Save("TextRunBatch.batch");
        }
    }
}

// What is drawn over a waiting text's box puts the waiting texts out; a box
// elsewhere leaves them, texts of several lines wait together, and a text
// drawn at once leaves the waiting ones waiting.
TEST_F(TextRunBatchTest, DrawingOverAWaitingTextPutsItOutFirst)
{
    Canvas canvas(200, 60);
    HDC hDC = canvas.dc().m_hDC;
    const std::wstring text = L"88.88";
    const std::vector<int> advances = Advances(hDC, hFont, text);
    CTextRunBatch runs;
    const RECT rcAll = {0, 0, 200, 60};
    const RECT rcBox = {0, 0, 100, 20}, rcNextLine = {0, 20, 100, 40};
    runs.Add(hDC, hFont, black, 10, 2, rcBox, text.data(), (int)text.size(), advances.data());
    runs.Add(hDC, hFont, black, 10, 22, rcNextLine, text.data(), (int)text.size(), advances.data());
    const RECT rcElsewhere = {100, 0, 200, 40}, rcUnder = {0, 40, 200, 60}, rcTouching = {0, 40, 100, 41};
    for (const RECT& rc : {rcElsewhere, rcUnder, rcTouching})
    {
        EXPECT_FALSE(runs.Meets(rc));
        runs.FlushOver(rc);
    }
    EXPECT_FALSE(runs.IsEmpty());
    EXPECT_EQ(0, canvas.CountColour(rcAll, black));
    // A long text at once, alone: the two waiting stay waiting.
    const std::wstring strLong = L"a text long enough to go out by itself";
    const std::vector<int> longAdvances = Advances(hDC, hFont, strLong);
    const RECT rcLong = {0, 40, 200, 60};
    runs.Draw(hDC, hFont, black, 0, 42, rcLong, strLong.data(), (int)strLong.size(), longAdvances.data());
    EXPECT_GT(canvas.CountColour(rcLong, black), 0);
    EXPECT_EQ(0, canvas.CountColour({0, 0, 200, 40}, black));
    EXPECT_FALSE(runs.IsEmpty());
    const RECT rcSecondLine = {0, 25, 30, 30};
    EXPECT_TRUE(runs.Meets(rcSecondLine));
    runs.FlushOver(rcSecondLine);
    EXPECT_TRUE(runs.IsEmpty());
    const int nFirst = canvas.CountColour(rcBox, black), nSecond = canvas.CountColour(rcNextLine, black);
    EXPECT_GT(nFirst, 0);
    EXPECT_EQ(nFirst, nSecond);
}

// A line under a text (an underlined font's twin without the line) is one
// fill of the text's colour under the whole text; in a font that draws its
// own line, texts apart on a line keep the gap between them bare.
TEST_F(TextRunBatchTest, LinesUnderTextsCoverTheTextsAndNotTheGaps)
{
    Canvas canvas(300, 40);
    HDC hDC = canvas.dc().m_hDC;
    const COLORREF crLink = RGB(0, 0, 255);
    const std::wstring first = L"新闻", second = L"link";
    const std::vector<int> a = Advances(hDC, hFont, first), b = Advances(hDC, hFont, second);
    const int nGap = 30, nLineTop = 15;
    const int x2 = 4 + Width(a) + nGap;
    CTextRunBatch runs;
    runs.Add(hDC, hFont, crLink, 4, 2, {4, 2, 4 + Width(a), 20}, first.data(), (int)first.size(), a.data(), 0, nLineTop, 1);
    runs.Add(hDC, hFont, crLink, x2, 2, {x2, 2, x2 + Width(b), 20}, second.data(), (int)second.size(), b.data(), 0,
             nLineTop, 1);
    runs.Flush();
    EXPECT_EQ(Width(a), canvas.CountColour({0, 2 + nLineTop, 4 + Width(a) + 1, 3 + nLineTop}, crLink));
    EXPECT_EQ(0, canvas.CountColour({4 + Width(a), 2 + nLineTop, x2, 3 + nLineTop}, crLink)) << "the gap stays bare";
    EXPECT_EQ(Width(b), canvas.CountColour({x2, 2 + nLineTop, 300, 3 + nLineTop}, crLink));

    // GDI's own line: two texts with a gap between them, and a third that
    // continues the second.
    Canvas own(300, 40);
    HDC hOwn = own.dc().m_hDC;
    const std::vector<int> c = Advances(hOwn, hUnderlined, first), d = Advances(hOwn, hUnderlined, second);
    const int x3 = 4 + Width(c) + nGap, x4 = x3 + Width(d);
    runs.Add(hOwn, hUnderlined, crLink, 4, 2, {4, 2, 4 + Width(c), 20}, first.data(), (int)first.size(), c.data(),
             CTextRunBatch::ownUnderline);
    runs.Add(hOwn, hUnderlined, crLink, x3, 2, {x3, 2, x3 + Width(d), 20}, second.data(), (int)second.size(), d.data(),
             CTextRunBatch::ownUnderline);
    runs.Add(hOwn, hUnderlined, crLink, x4, 2, {x4, 2, x4 + Width(d), 20}, second.data(), (int)second.size(), d.data(),
             CTextRunBatch::ownUnderline);
    runs.Flush();
    EXPECT_EQ(0, own.CountColour({4 + Width(c) + 2, 0, x3 - 2, 40}, crLink)) << "the gap stays bare";
    EXPECT_GT(own.CountColour({x3, 0, x4 + Width(d), 40}, crLink), 0);
    if (HasFailure())
    {
        canvas.Save("TextRunBatch.lines");
        own.Save("TextRunBatch.ownlines");
    }
}

// The cache's advances: each character's as the system measures it alone,
// extents adding them up; two fonts of one description share one table
// on the screen's DCs, another description has its own.
TEST_F(TextRunBatchTest, CharacterAdvancesKeptAnswerAsTheSystem)
{
    Canvas canvas(10, 10);
    HDC hDC = canvas.dc().m_hDC;
    const std::wstring text = L"Ab1 上证，。ＡＢ";
    std::shared_ptr<CTextExtentCache::CCharWidths> pWidths = CTextExtentCache::CharWidthsOf(hDC, hFont);
    ASSERT_TRUE(pWidths != nullptr);
    std::vector<int> extents(text.size());
    const int nTotal =
        CTextExtentCache::MeasureChars(hDC, hFont, *pWidths, text.data(), text.size(), extents.data());
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    int nSum = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        SIZE size = {0, 0};
        ASSERT_TRUE(::GetTextExtentPoint32W(hDC, &text[i], 1, &size));
        nSum += size.cx;
        EXPECT_EQ(size.cx, (*pWidths)[text[i]]) << i;
        EXPECT_EQ(nSum, extents[i]) << i;
    }
    ::SelectObject(hDC, hOld);
    EXPECT_EQ(nSum, nTotal);
    EXPECT_EQ(hOld, ::GetCurrentObject(hDC, OBJ_FONT)) << "the DC keeps its font";
    HFONT hTwin = Make(FW_NORMAL, FALSE);
    EXPECT_EQ(pWidths.get(), CTextExtentCache::CharWidthsOf(hDC, hTwin).get());
    EXPECT_NE(pWidths.get(), CTextExtentCache::CharWidthsOf(hDC, hBold).get());
    ::DeleteObject(hTwin);
    EXPECT_TRUE(CTextExtentCache::CharWidthsOf(hDC, NULL) == nullptr);
}
