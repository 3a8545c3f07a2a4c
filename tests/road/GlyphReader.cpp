/*
 * Reads text out of a window's picture by comparing it with characters it has drawn itself. The
 * constructor draws the characters with GDI and keeps their ink masks, the cell height and the
 * word gap; the reading methods are const and work from that state. ReadLines paints out rules,
 * finds rows with ink, tries ReadLine at a range of cell tops and keeps the one with the highest
 * evidence. ReadLine walks the columns from left to right, asking Matches for a known character
 * first and TriangleAt for a mark second, and writes '?' for other ink. Pixels are fetched without
 * a bounds check, so the area must lie inside the picture.
 */
#include "road/GlyphReader.h"
#include <algorithm>
#include <map>

namespace road {

namespace {

const char* const MARK_UP = "▲";
const char* const MARK_DOWN = "▼";

} // namespace

// Compares the whole word, which works because ReadLine gives a mark a word of its own and does
// not join it to the value beside it.
bool IsMark(const std::string& strWord)
{
    return strWord == MARK_UP || strWord == MARK_DOWN;
}

std::string TextLine::Text() const
{
    std::string strText;
    for (const Word& word : words)
        strText += (strText.empty() ? "" : " ") + word.strText;
    return strText;
}

// Only the left edge decides, so a word that starts at nTo - 1 belongs here even if it runs far
// past nTo. Adjoining ranges such as [0, 100) and [100, 200) therefore do not return a word twice.
std::vector<std::string> TextLine::WordsIn(int nFrom, int nTo) const
{
    std::vector<std::string> texts;
    for (const Word& word : words)
        if (word.nLeft >= nFrom && word.nLeft < nTo)
            texts.push_back(word.strText);
    return texts;
}

// Counts the pixels per colour, with the rows clipped to the area but the columns taken as given.
// The map is ordered by colour and the comparison is strict, so a tie goes to the lowest colour
// value. With no pixels to count the result is 0, the same as black.
DWORD CommonestColour(const Picture& picture, const RECT& area, int nTop, int nBottom)
{
    std::map<DWORD, int> counts;
    for (int y = std::max(nTop, (int)area.top); y < std::min(nBottom, (int)area.bottom); y++)
        for (int x = area.left; x < area.right; x++)
            counts[picture.At(x, y)]++;
    DWORD dwBest = 0;
    int nBest = -1;
    for (const auto& count : counts)
        if (count.second > nBest)
        {
            nBest = count.second;
            dwBest = count.first;
        }
    return dwBest;
}

GlyphReader::GlyphReader(const LOGFONTA& font, const std::vector<std::string>& characters)
{
    HDC hDC = CreateCompatibleDC(NULL);
    const int cx = 160, cy = 80;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so row y starts at y * cx, the same layout as
    // Picture.
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HBITMAP hBitmap = CreateDIBSection(hDC, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    HGDIOBJ hOldBitmap = SelectObject(hDC, hBitmap);
    HFONT hFont = CreateFontIndirectA(&font);
    HGDIOBJ hOldFont = SelectObject(hDC, hFont);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(hDC, &metrics);
    // The cell is capped at the bitmap's 80 rows, since the loops below index pBits by cell row.
    m_nCellHeight = std::min((int)metrics.tmHeight, cy);
    // Three quarters of the average character width, but at least 4 columns: an average of 8 gives
    // 6, an average of 4 gives 3 and is raised to 4.
    m_nWordGap = std::max(4, (int)metrics.tmAveCharWidth * 3 / 4);
    SetTextColor(hDC, RGB(255, 255, 255));
    SetBkMode(hDC, TRANSPARENT);
    for (const std::string& strCharacter : characters)
    {
        memset(pBits, 0, (size_t)cx * cy * 4);
        // Starting at column 16 leaves room for ink that reaches left of the drawing origin; the
        // real extent is measured afterwards.
        TextOutA(hDC, 16, 0, strCharacter.c_str(), (int)strCharacter.size());
        // GDI may batch drawing calls, so the batch must be flushed before the bitmap's memory is
        // read directly.
        GdiFlush();
        int nLeft = cx, nRight = -1, nTop = m_nCellHeight, nBottom = -1;
        for (int y = 0; y < m_nCellHeight; y++)
            for (int x = 0; x < cx; x++)
                if (pBits[(size_t)y * cx + x] & 0xFFFFFF)
                {
                    nLeft = std::min(nLeft, x);
                    nRight = std::max(nRight, x);
                    nTop = std::min(nTop, y);
                    nBottom = std::max(nBottom, y);
                }
        // A character without ink, such as a blank, gets no glyph. Words are separated by the
        // width of the gap instead.
        if (nRight < 0)
            continue;
        Glyph glyph;
        glyph.strText = strCharacter;
        glyph.nWidth = nRight - nLeft + 1;
        glyph.nInkTop = nTop;
        glyph.nInkBottom = nBottom + 1;
        // The mask is cropped to the ink in width but keeps the full cell height, so where the ink
        // sits in the cell remains part of the comparison.
        glyph.mask.assign((size_t)glyph.nWidth * m_nCellHeight, 0);
        for (int y = 0; y < m_nCellHeight; y++)
            for (int x = 0; x < glyph.nWidth; x++)
                if (pBits[(size_t)y * cx + nLeft + x] & 0xFFFFFF)
                {
                    glyph.mask[(size_t)y * glyph.nWidth + x] = 1;
                    glyph.nInk++;
                }
        m_glyphs.push_back(glyph);
    }
    // ReadLine takes the first glyph that matches, so dense glyphs must come before sparse ones
    // that could pass for a part of them. Glyphs with equal ink keep the caller's order.
    std::stable_sort(m_glyphs.begin(), m_glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return a.nInk > b.nInk; });
    // The old objects are selected back first, because a font or bitmap should not be deleted
    // while it is selected into a device context.
    SelectObject(hDC, hOldFont);
    DeleteObject(hFont);
    SelectObject(hDC, hOldBitmap);
    DeleteObject(hBitmap);
    DeleteDC(hDC);
}

// bUp is set only when the result is true; on false the caller's value is left as it was.
bool GlyphReader::TriangleAt(const Picture& picture, int x, int nEnd, int nTop, int nBottom, DWORD dwBackground,
                             bool& bUp)
{
    // A filled triangle with a flat base: each row one run of ink centred
    // on the base, the runs widening row by row to the base (up) or
    // narrowing from it (down), the base the whole run of columns.
    const int nBase = nEnd - x;
    if (nBase < 5 || nBase > 16)
        return false;
    std::vector<int> widths;
    int nLastInkRow = -1;
    for (int y = nTop; y < nBottom; y++)
    {
        int nFirst = -1, nLast = -1;
        for (int i = x; i < nEnd; i++)
            if (picture.At(i, y) != dwBackground)
            {
                if (nFirst < 0)
                    nFirst = i;
                nLast = i;
            }
        if (nFirst < 0)
            continue;
        if (nLastInkRow >= 0 && y != nLastInkRow + 1)
            return false;   // ink in two separate runs of rows
        for (int i = nFirst; i <= nLast; i++)
            if (picture.At(i, y) == dwBackground)
                return false;   // not filled
        // Both sums are twice a centre, which avoids halves; a difference of 2 is one column. For
        // columns [10, 17) the base sum is 26: a tip at column 13 gives 26 and passes, a run 14 to
        // 15 gives 29 and fails.
        if (std::abs((nFirst + nLast) - (x + nEnd - 1)) > 2)
            return false;   // off the centre
        widths.push_back(nLast - nFirst + 1);
        nLastInkRow = y;
    }
    if (widths.size() < 3)
        return false;
    bool bWidening = true, bNarrowing = true;
    for (size_t i = 1; i < widths.size(); i++)
    {
        bWidening = bWidening && widths[i] >= widths[i - 1];
        bNarrowing = bNarrowing && widths[i] <= widths[i - 1];
    }
    // Widths 1, 3, 5, 7 on a base of 7 read as up. A filled box of width 7 counts as both widening
    // and narrowing, but fails because neither end is 3 columns or less.
    if (bWidening && widths.front() <= 3 && widths.back() == nBase)
        bUp = true;
    else if (bNarrowing && widths.back() <= 3 && widths.front() == nBase)
        bUp = false;
    else
        return false;
    return true;
}

bool GlyphReader::Matches(const Glyph& glyph, const Picture& picture, int x, int nTop, DWORD dwBackground) const
{
    // The whole cell must fit in the picture, although only the rows around the ink are compared
    // below.
    if (x + glyph.nWidth > picture.nWidth || nTop < 0 || nTop + m_nCellHeight > picture.nHeight)
        return false;
    // Antialiased edges may fall either way: a few pixels of ten are allowed.
    const int nAllowed = glyph.nInk / 10;
    // Missing and surplus ink count alike. The allowance is rounded down: 45 ink pixels permit 4
    // errors, and a glyph with fewer than 10 must match exactly.
    int nWrong = 0;
    // The rows of the glyph's ink and one more above and below: lines set
    // closer than the font's cell do not reach into them.
    for (int y = std::max(0, glyph.nInkTop - 1); y < std::min(m_nCellHeight, glyph.nInkBottom + 1); y++)
        for (int i = 0; i < glyph.nWidth; i++)
        {
            const bool bInk = picture.At(x + i, nTop + y) != dwBackground;
            if (bInk != (glyph.mask[(size_t)y * glyph.nWidth + i] != 0) && ++nWrong > nAllowed)
                return false;
        }
    return true;
}

TextLine GlyphReader::ReadLine(const Picture& picture, const RECT& area, int nTop, DWORD dwBackground) const
{
    TextLine line;
    line.nTop = nTop;
    line.dwBackground = dwBackground;
    const int nBottom = std::min(nTop + m_nCellHeight, (int)area.bottom);
    auto inkColumn = [&](int x) {
        for (int y = std::max(nTop, (int)area.top); y < nBottom; y++)
            if (picture.At(x, y) != dwBackground)
                return true;
        return false;
    };
    int nLastRight = -1000;
    bool bLastUnknown = false, bLastWhole = false;
    // Masks begin at their first ink column, so matching is tried only where a column has ink. A
    // blank column moves x by one, and ink moves it to nEnd, which is at least x + 1.
    for (int x = area.left; x < area.right;)
    {
        if (!inkColumn(x))
        {
            x++;
            continue;
        }
        const Glyph* pBest = NULL;
        for (const Glyph& glyph : m_glyphs)
            if (x + glyph.nWidth <= area.right && Matches(glyph, picture, x, nTop, dwBackground))
            {
                pBest = &glyph;
                break;
            }
        int nEnd = x;
        std::string strText;
        if (pBest != NULL)
        {
            nEnd = x + pBest->nWidth;
            strText = pBest->strText;
            // Ink in cell rows 3 to 12 of a 16-row cell adds 10 / 16 = 0.625.
            line.dEvidence += (double)(pBest->nInkBottom - pBest->nInkTop) / m_nCellHeight;
        }
        else
        {
            // Unknown ink runs on to the next blank column, so a known character touching it is
            // swallowed with it.
            while (nEnd < area.right && inkColumn(nEnd))
                nEnd++;
            bool bUp = false;
            strText = TriangleAt(picture, x, nEnd, std::max(nTop, (int)area.top), nBottom, dwBackground, bUp)
                          ? (bUp ? MARK_UP : MARK_DOWN)
                          : "?";
            if (strText != "?")
                line.dEvidence += 1.0;
        }
        // A caption known whole (more than one character) and a mark are
        // words of their own.
        const bool bWhole = IsMark(strText) || strText.size() > 2 ||
                            (strText.size() == 2 && (unsigned char)strText[0] >= 0x80 && strText != "万" &&
                             strText != "亿" && strText != "—");
        // Nor does a run of ink the reader does not know share a word with
        // known characters (a frame's edge, a mark of another shape).
        const bool bUnknown = strText == "?";
        // nLastRight is exclusive, so the difference is the number of blank columns. With a gap of
        // 6, a character ending at 40 is joined by one starting at 45 but not by one starting at
        // 46.
        if (line.words.empty() || x - nLastRight >= m_nWordGap || bWhole || bLastWhole || bUnknown != bLastUnknown)
        {
            Word word;
            word.nLeft = x;
            word.nTop = nTop;
            line.words.push_back(word);
            // Cleared so that an unknown run opening a new word still writes its '?'; otherwise a
            // second unknown run after a wide gap would leave an empty word.
            bLastUnknown = false;
        }
        Word& word = line.words.back();
        // Neighbouring unknown runs within one word share a single '?' and a single deduction,
        // while nRight below still grows to cover them.
        if (!(strText == "?" && bLastUnknown))
        {
            word.strText += strText;
            if (strText == "?")
                line.dEvidence -= 0.25;
        }
        bLastUnknown = strText == "?";
        bLastWhole = bWhole;
        word.nRight = nEnd;
        nLastRight = nEnd;
        x = nEnd;
    }
    return line;
}

Picture GlyphReader::WithoutRules(const Picture& picture, const RECT& area) const
{
    // A rule row: one colour across the area, one or two rows thick, other
    // than the rows above and below it. A rule column: ink in nearly every
    // row of an area of several lines. Both are painted over with the
    // background beside them, so a rule set close under a line or beside
    // its first character does not read as ink of the line.
    Picture clean = picture;
    const int nRows = area.bottom - area.top, nColumns = area.right - area.left;
    if (nRows <= 0 || nColumns <= 0)
        return clean;
    std::vector<DWORD> background(nRows);
    std::vector<bool> uniform(nRows, false);
    for (int y = area.top; y < area.bottom; y++)
    {
        const DWORD dw = background[y - area.top] = CommonestColour(picture, area, y, y + 1);
        int nSame = 0;
        for (int x = area.left; x < area.right; x++)
            nSame += picture.At(x, y) == dw ? 1 : 0;
        // At least 98 percent of the row must have its commonest colour: 392 of 400 columns.
        uniform[y - area.top] = nSame * 50 >= nColumns * 49;
    }
    for (int i = 0; i < nRows;)
    {
        int nEnd = i;
        while (nEnd < nRows && uniform[nEnd] && background[nEnd] == background[i])
            nEnd++;
        if (nEnd == i)
        {
            i++;
            continue;
        }
        const bool bAbove = i == 0 || background[i - 1] != background[i];
        const bool bBelow = nEnd == nRows || background[nEnd] != background[i];
        // The last condition keeps an area that is one thin band from edge to edge, as it has no
        // neighbouring row to take a colour from.
        if (nEnd - i <= 2 && bAbove && bBelow && (i > 0 || nEnd < nRows))
        {
            const DWORD dwBeside = i > 0 ? background[i - 1] : background[nEnd];
            for (int y = i; y < nEnd; y++)
            {
                for (int x = area.left; x < area.right; x++)
                    clean.pixels[(size_t)(area.top + y) * clean.nWidth + x] = dwBeside;
                // The stored background must follow the painted pixels, because the next run's
                // test and the column pass below both compare against it.
                background[y] = dwBeside;
            }
        }
        i = nEnd;
    }
    // In an area of only a line or two, a character's upright stroke could fill nearly all rows
    // and be taken for a rule. With a 16-row cell the area needs at least 33 rows.
    if (nRows > 2 * m_nCellHeight)
        for (int x = area.left; x < area.right; x++)
        {
            int nInk = 0;
            for (int y = area.top; y < area.bottom; y++)
                nInk += clean.At(x, y) != background[y - area.top] ? 1 : 0;
            if (nInk * 10 >= nRows * 9)
                for (int y = area.top; y < area.bottom; y++)
                    clean.pixels[(size_t)y * clean.nWidth + x] = background[y - area.top];
        }
    return clean;
}

std::vector<TextLine> GlyphReader::ReadLines(const Picture& original, const RECT& area) const
{
    std::vector<TextLine> lines;
    if (m_glyphs.empty() || m_nCellHeight <= 0)
        return lines;
    const Picture picture = WithoutRules(original, area);
    // Each row's background is its commonest colour; columns with ink in
    // nearly every row are rules, not text.
    const int nRows = area.bottom - area.top;
    std::vector<DWORD> background(nRows);
    for (int y = area.top; y < area.bottom; y++)
        background[y - area.top] = CommonestColour(picture, area, y, y + 1);
    std::vector<int> columnInk(area.right - area.left, 0);
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            columnInk[x - area.left] += picture.At(x, y) != background[y - area.top] ? 1 : 0;
    // Columns at or above the nine-tenths limit cannot mark a row as inked, but their pixels stay
    // in the picture and ReadLine still sees them.
    std::vector<bool> rowInk(nRows, false);
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right && !rowInk[y - area.top]; x++)
            rowInk[y - area.top] = picture.At(x, y) != background[y - area.top] &&
                                   columnInk[x - area.left] < nRows * 9 / 10;
    for (int y = area.top; y < area.bottom;)
    {
        if (!rowInk[y - area.top])
        {
            y++;
            continue;
        }
        int nEnd = y;
        while (nEnd < area.bottom && rowInk[nEnd - area.top])
            nEnd++;
        // The cell top where most characters are known; a band taller than
        // a cell holds more lines, read one after another.
        TextLine best;
        double dBest = -1e9;
        // The first ink row may lie anywhere in the cell, so the tops tried start almost a cell
        // above it; with a 16-row cell and y = 100 they are 85 to 108.
        for (int nTop = y - m_nCellHeight + 1; nTop <= y + m_nCellHeight / 2; nTop++)
        {
            if (nTop < 0 || nTop + m_nCellHeight > picture.nHeight)
                continue;
            // The cell's middle row supplies the background for the whole line, clamped because a
            // tried top may place that row outside the area.
            const int nMiddle = std::min(std::max(nTop + m_nCellHeight / 2, (int)area.top), (int)area.bottom - 1);
            const DWORD dwBackground = background[nMiddle - area.top];
            TextLine line = ReadLine(picture, area, nTop, dwBackground);
            // The strict comparison keeps the uppermost of equally good tops.
            if (line.dEvidence > dBest)
            {
                dBest = line.dEvidence;
                best = line;
            }
        }
        // A reading with nothing recognised scores 0 or less and is dropped. The search then moves
        // on about half a cell, or to the band's end if that is nearer, so text lower in the same
        // band can still be found.
        if (dBest > 0)
        {
            lines.push_back(best);
            y = std::max(best.nTop + m_nCellHeight, y + 1);
        }
        else
            y = std::min(nEnd, y + m_nCellHeight / 2 + 1);
    }
    return lines;
}

} // namespace road
