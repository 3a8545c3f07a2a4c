// CGridTextRuns: the one-line cell texts of a draw batch, put out together.
// A text call costs the system far more than the glyphs it draws (a number
// of five characters about as much as a line of sixty), so the texts of one
// line that share a font and a colour go out in one ExtTextOut: every glyph
// at its own advance, and the advance of a text's last glyph stretched to
// the start of the next text. The glyphs land where one call a text puts
// them. Only a text that lies whole inside its box is taken, so the line's
// clip (the boxes together) cuts nothing a box would not.
#pragma once
#include <windows.h>
#include <vector>

class CGridTextRuns
{
public:
    CGridTextRuns() = default;
    CGridTextRuns(const CGridTextRuns&) = delete;
    CGridTextRuns& operator=(const CGridTextRuns&) = delete;

    // Takes a text to draw transparently with its top left at (x, y) on hDC,
    // in hFont and crText, inside rcBox; pnAdvances holds the advance of each
    // of its nLength characters. A text on another DC, or on another line
    // (another y or box height), first puts out the texts taken before.
    void Add(HDC hDC, HGDIOBJ hFont, COLORREF crText, int x, int y, const RECT& rcBox, const char* psz, int nLength,
             const int* pnAdvances);
    // Before something is drawn over rc: puts out the texts taken when one
    // of their boxes meets it.
    void FlushOver(const RECT& rc);
    // Puts out the texts taken, a run for each font and colour; the DC keeps
    // its font, text colour, alignment and background mode.
    void Flush();
    // Forgets the texts taken without drawing them (the DC is gone).
    void Clear();
    bool IsEmpty() const { return m_pieces.empty(); }

private:
    struct Piece
    {
        HGDIOBJ hFont;
        COLORREF crText;
        int x;
        int nWidth;
        RECT rcBox;
        size_t nFirst;   // in m_chars and m_advances
        int nLength;
    };
    HDC m_hDC = NULL;
    int m_y = 0;
    int m_nTop = 0, m_nBottom = 0;
    std::vector<Piece> m_pieces;
    std::vector<WCHAR> m_chars;
    std::vector<INT> m_advances;
    // A run in the making (kept to spare allocations).
    std::vector<size_t> m_order;
    std::vector<WCHAR> m_runChars;
    std::vector<INT> m_runAdvances;
};
