#include "road/GlyphReader.h"
#include <algorithm>
#include <map>

namespace road {

std::string TextLine::Text() const
{
    std::string strText;
    for (const Word& word : words)
        strText += (strText.empty() ? "" : " ") + word.strText;
    return strText;
}

std::vector<std::string> TextLine::WordsIn(int nFrom, int nTo) const
{
    std::vector<std::string> texts;
    for (const Word& word : words)
        if (word.nLeft >= nFrom && word.nLeft < nTo)
            texts.push_back(word.strText);
    return texts;
}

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
    m_nCellHeight = std::min((int)metrics.tmHeight, cy);
    m_nWordGap = std::max(4, (int)metrics.tmAveCharWidth * 3 / 4);
    SetTextColor(hDC, RGB(255, 255, 255));
    SetBkMode(hDC, TRANSPARENT);
    for (const std::string& strCharacter : characters)
    {
        memset(pBits, 0, (size_t)cx * cy * 4);
        TextOutA(hDC, 16, 0, strCharacter.c_str(), (int)strCharacter.size());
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
        if (nRight < 0)
            continue;
        Glyph glyph;
        glyph.strText = strCharacter;
        glyph.nWidth = nRight - nLeft + 1;
        glyph.nInkTop = nTop;
        glyph.nInkBottom = nBottom + 1;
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
    std::stable_sort(m_glyphs.begin(), m_glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return a.nInk > b.nInk; });
    SelectObject(hDC, hOldFont);
    DeleteObject(hFont);
    SelectObject(hDC, hOldBitmap);
    DeleteObject(hBitmap);
    DeleteDC(hDC);
}

bool GlyphReader::Matches(const Glyph& glyph, const Picture& picture, int x, int nTop, DWORD dwBackground) const
{
    if (x + glyph.nWidth > picture.nWidth || nTop < 0 || nTop + m_nCellHeight > picture.nHeight)
        return false;
    // Antialiased edges may fall either way: a few pixels of ten are allowed.
    const int nAllowed = glyph.nInk / 10;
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
        }
        else
        {
            while (nEnd < area.right && inkColumn(nEnd))
                nEnd++;
            strText = "?";
        }
        // A caption known whole (more than one character) is a word of its own.
        const bool bWhole = strText.size() > 2 ||
                            (strText.size() == 2 && (unsigned char)strText[0] >= 0x80 && strText != "万" &&
                             strText != "亿" && strText != "—");
        if (line.words.empty() || x - nLastRight >= m_nWordGap || bWhole || bLastWhole)
        {
            Word word;
            word.nLeft = x;
            word.nTop = nTop;
            line.words.push_back(word);
            bLastUnknown = false;
        }
        Word& word = line.words.back();
        if (!(strText == "?" && bLastUnknown))
            word.strText += strText;
        bLastUnknown = strText == "?";
        bLastWhole = bWhole;
        word.nRight = nEnd;
        nLastRight = nEnd;
        x = nEnd;
    }
    return line;
}

int GlyphReader::KnownCount(const TextLine& line) const
{
    int n = 0;
    for (const Word& word : line.words)
        for (char c : word.strText)
            n += c == '?' ? -1 : 1;
    return n;
}

std::vector<TextLine> GlyphReader::ReadLines(const Picture& picture, const RECT& area) const
{
    std::vector<TextLine> lines;
    if (m_glyphs.empty() || m_nCellHeight <= 0)
        return lines;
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
        int nBest = -1000000;
        for (int nTop = y - m_nCellHeight + 1; nTop <= y + m_nCellHeight / 2; nTop++)
        {
            if (nTop < 0 || nTop + m_nCellHeight > picture.nHeight)
                continue;
            const int nMiddle = std::min(std::max(nTop + m_nCellHeight / 2, (int)area.top), (int)area.bottom - 1);
            const DWORD dwBackground = background[nMiddle - area.top];
            TextLine line = ReadLine(picture, area, nTop, dwBackground);
            const int nKnown = KnownCount(line);
            if (nKnown > nBest)
            {
                nBest = nKnown;
                best = line;
            }
        }
        if (nBest > 0)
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
