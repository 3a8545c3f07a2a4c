// Reads the text a window painted in one font: each character the reader
// knows is drawn in that font in this process, cut to its ink, and found
// again in the picture of the window, left to right along a text line.
// Ink is every pixel that differs from the line's background, so the
// colour of the text does not matter. A filled triangle drawn beside a
// value (rise or fall, of any size that fits a line) reads as "▲" or "▼", a
// word of its own. Ink the reader does not know (such as names drawn in
// another font, or a frame's edge) reads as '?', a word of its own too.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace road {

// A picture of a window: 0x00RRGGBB, top row first.
struct Picture
{
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[(size_t)y * nWidth + x]; }
};

// One word read: its text and its place in the picture.
struct Word
{
    std::string strText;
    int nLeft = 0, nRight = 0;   // [nLeft, nRight)
    int nTop = 0;                // the top of the font's character cells
};

// One line of words, left to right.
struct TextLine
{
    int nTop = 0;
    DWORD dwBackground = 0;
    // How surely the line was read at this top: the known characters, each
    // by the share of the cell's rows its ink spans (a dash or a dot, which
    // a stroke of any character can pass for, counts little), less a
    // little for each word's run of ink not known.
    double dEvidence = 0;
    std::vector<Word> words;
    // The words joined by single blanks.
    std::string Text() const;
    // The words whose left edge lies in [nFrom, nTo).
    std::vector<std::string> WordsIn(int nFrom, int nTo) const;
};

class GlyphReader
{
public:
    // The characters to know, drawn in the font of the LOGFONT.
    GlyphReader(const LOGFONTA& font, const std::vector<std::string>& characters);
    // The lines of text in the rectangle of the picture: bands of rows with
    // ink, each read at the cell top where most characters are found.
    std::vector<TextLine> ReadLines(const Picture& picture, const RECT& area) const;
    // One line read with its cells' top at nTop, in the columns of the area.
    TextLine ReadLine(const Picture& picture, const RECT& area, int nTop, DWORD dwBackground) const;
    int CellHeight() const { return m_nCellHeight; }

private:
    struct Glyph
    {
        std::string strText;
        int nWidth = 0;
        int nInk = 0;
        int nInkTop = 0, nInkBottom = 0;   // rows of the cell with ink
        std::vector<unsigned char> mask;   // nWidth x cell height, 1 = ink
    };
    bool Matches(const Glyph& glyph, const Picture& picture, int x, int nTop, DWORD dwBackground) const;
    // Whether the ink of the columns [x, nEnd) in the rows [nTop, nBottom)
    // is a rise or fall triangle, and which.
    static bool TriangleAt(const Picture& picture, int x, int nEnd, int nTop, int nBottom, DWORD dwBackground,
                           bool& bUp);
    // The picture with the rules across and along the area painted over.
    Picture WithoutRules(const Picture& picture, const RECT& area) const;

    std::vector<Glyph> m_glyphs;   // most ink first
    int m_nCellHeight = 0;
    int m_nWordGap = 0;            // blank columns that end a word
};

// Whether the word is a rise or fall triangle.
bool IsMark(const std::string& strWord);

// The background of the rows [nTop, nBottom) of the area: their commonest colour.
DWORD CommonestColour(const Picture& picture, const RECT& area, int nTop, int nBottom);

} // namespace road
