// CGridTextRuns: the one-line cell texts of a draw batch, put out together.
// A text call costs the system about as much as thirty glyphs drawn (for a
// number of five characters, the call is most of the cost), so the texts
// that share a font and a colour go out in one ExtTextOut: every glyph at its
// own advance, and the step after a text's last glyph reaching to the start
// of the next text, on its line or another. The glyphs land where one call
// a text puts them. Only a text that lies whole inside its box is taken, so
// the clip of a run (its boxes together) cuts nothing a box would not.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CGridTextRuns
{
public:
    CGridTextRuns() = default;
    CGridTextRuns(const CGridTextRuns&) = delete;
    CGridTextRuns& operator=(const CGridTextRuns&) = delete;

    // The characters of a text (code page of the system) and the advance of
    // each in the font selected into hDC: printable ASCII characters by
    // pnAsciiAdvances (the advances of 0x20..0x7E, null when unknown), any
    // other text measured once per font and text until ForgetMeasures. The
    // results stay valid until the next Measure. False when the text cannot
    // be measured.
    bool Measure(HDC hDC, const char* psz, int nLength, const int* pnAsciiAdvances, const WCHAR*& pChars,
                 const int*& pnAdvances, int& nChars, int& cx);
    // Forgets what Measure measured (the fonts of the batch may go).
    void ForgetMeasures();

    // Takes a text to draw transparently with its top left at (x, y) on hDC,
    // in hFont and crText, inside rcBox; pnAdvances holds the advance of each
    // of its nChars characters. A text on another DC first puts out the
    // texts taken before.
    void Add(HDC hDC, HGDIOBJ hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars,
             int nChars, const int* pnAdvances);
    // Before something is drawn over rc: puts out the texts taken when one
    // of their boxes meets it.
    void FlushOver(const RECT& rc);
    // Puts out the texts taken, a run for each font and colour; the DC keeps
    // its font, text colour, alignment and background mode.
    void Flush();
    // Forgets the texts taken without drawing them (the DC is gone).
    void Clear();
    bool IsEmpty() const { return m_entries.empty(); }

private:
    struct Entry
    {
        HGDIOBJ hFont;
        COLORREF crText;
        int x;
        int y;
        int nWidth;
        RECT rcBox;
        size_t nFirst;   // in m_chars and m_advances
        int nChars;
    };
    struct Measured
    {
        std::wstring chars;
        std::vector<int> advances;
        int cx;
    };
    // The texts taken on one line of boxes (the same top and bottom).
    struct Line
    {
        int nTop;
        int nBottom;
        std::vector<size_t> entries;
    };
    HDC m_hDC = NULL;
    std::vector<Entry> m_entries;
    std::vector<Line> m_lines;
    std::vector<WCHAR> m_chars;
    std::vector<INT> m_advances;
    // A run in the making (kept to spare allocations).
    std::vector<size_t> m_order;
    std::vector<WCHAR> m_runChars;
    std::vector<INT> m_runAdvances;
    // Measure's results: ASCII texts, and other texts by font and text.
    std::vector<WCHAR> m_asciiChars;
    std::vector<int> m_asciiAdvances;
    std::map<std::pair<HGDIOBJ, std::string>, Measured> m_measured;
};
