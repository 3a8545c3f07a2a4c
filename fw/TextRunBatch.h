// CTextRunBatch: short texts of one DC, put out together. A text call costs
// the system about as much as thirty glyphs drawn (for a number of five
// characters, the call is most of the cost), so the texts that share a font
// and a colour wait and go out in one ExtTextOutW: every character at its
// own advance, and the step after a text's last character reaching to the
// start of the next text, on its line or on another (each step then has its
// rise, ETO_PDY). The glyphs land where one call a text puts them.
//
// A run whose characters the system draws glyph by glyph (neither
// reordered nor shaped nor joined, and each in the font itself) goes out as
// the font's glyph numbers, kept per font description for the thread
// (CTextExtentCache): the
// system then neither looks each character up nor asks whether the text
// must be reordered. Any other run goes out a line at a time.
//
// Texts are drawn transparently, with their tops at their places; the DC
// keeps its font, text colour, alignment and background mode. Whatever the
// owner draws over a waiting text's box must put the waiting texts out
// first (FlushOver, or Meets and Flush); waiting texts never overlap one
// another, so the order the runs go out in changes no pixel.
#pragma once
#include "fw/FwDefs.h"
#include <memory>
#include <utility>
#include <vector>

class CTextRunBatch
{
public:
    enum
    {
        // The text is clipped to its box (a run's clip: its boxes together),
        // so a run cuts nothing the box would not.
        clipToBox = 0x1,
        // The font draws its own underline, which runs on under the step to
        // the next text: the text joins a run only where it continues its
        // last text on the same line.
        ownUnderline = 0x2,
    };

    CTextRunBatch() = default;
    CTextRunBatch(const CTextRunBatch&) = delete;
    CTextRunBatch& operator=(const CTextRunBatch&) = delete;

    // Takes a text to draw in hFont and crText with its top left at (x, y)
    // of hDC; pnAdvances holds the advance of each of its nChars characters
    // (the font's own advances). rcBox is what the text covers (what is
    // drawn over it later must first put it out). nLineSize > 0: a line
    // nLineSize rows high, nLineTop rows below the text's top, under the
    // whole text in its colour (an underline drawn as a fill: the system's
    // own costs as much as the text again). A text on another DC first puts
    // out the texts taken before.
    void Add(HDC hDC, HFONT hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars,
             int nChars, const int* pnAdvances, UINT nFlags = 0, int nLineTop = 0, int nLineSize = 0);
    // Puts one text out at once, by itself and at the system's own advances
    // (a long text: the system takes about twice as long for each character
    // whose step it is given); the texts waiting keep waiting. As Add.
    void Draw(HDC hDC, HFONT hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars,
              int nChars, const int* pnAdvances, UINT nFlags = 0, int nLineTop = 0, int nLineSize = 0);

    // Whether a waiting text's box meets rc.
    BOOL Meets(const RECT& rc) const;
    // Before something is drawn over rc: puts the waiting texts out when one
    // of their boxes meets it.
    void FlushOver(const RECT& rc);
    // Puts the waiting texts out, a run for each font and colour.
    void Flush();
    // Forgets the waiting texts without drawing them (the DC is gone).
    void Clear();
    BOOL IsEmpty() const { return m_entries.empty(); }
    // Forgets what was learnt of the fonts of the texts (their handles may
    // go and be given to other fonts).
    void ForgetFonts();

private:
    struct Entry
    {
        HFONT hFont;
        COLORREF crText;
        int x;
        int y;
        int nWidth;
        RECT rcBox;
        size_t nFirst;   // in m_chars and m_advances
        int nChars;
        UINT nFlags;
        int nLineTop;
        int nLineSize;
    };
    struct Run
    {
        HFONT hFont;
        COLORREF crText;
        UINT nFlags;
        std::vector<size_t> entries;
    };
    // The glyph number of each character of a font (-1: not asked yet,
    // 0xFFFF: the font has none), as CTextExtentCache keeps them.
    typedef std::vector<int> CGlyphTable;

    // Keeps a text (false: nothing to draw).
    bool Take(HDC hDC, HFONT hFont, COLORREF crText, int x, int y, const RECT& rcBox, const WCHAR* pChars, int nChars,
              const int* pnAdvances, UINT nFlags, int nLineTop, int nLineSize);
    void Remember(size_t nEntry);
    // Sends the entries m_order[nBegin, nEnd) of one run, in one call where
    // it can; bOwnSteps: the system's own advances (a text alone).
    void Send(size_t nBegin, size_t nEnd, bool bOwnSteps);
    CGlyphTable* GlyphsOf(HFONT hFont);
    void BeginOutput();
    void EndOutput();

    HDC m_hDC = NULL;
    std::vector<Entry> m_entries;
    std::vector<Run> m_runs;   // the first m_nRuns in use
    size_t m_nRuns = 0;
    size_t m_nLastRun = 0;
    std::vector<WCHAR> m_chars;
    std::vector<int> m_advances;
    // The waiting texts' boxes by bands of rows (m_nBands of them in use,
    // from m_nFirstBand), and all of them together.
    std::vector<std::vector<size_t>> m_bands;
    size_t m_nBands = 0;
    int m_nFirstBand = 0;
    RECT m_rcAll = {0, 0, 0, 0};
    // A run in the making (kept to spare allocations).
    std::vector<size_t> m_order;
    std::vector<WCHAR> m_runChars;
    std::vector<WORD> m_runGlyphs;
    std::vector<WCHAR> m_runAsk;
    std::vector<INT> m_runDx;
    // The DC's state while runs go out.
    HGDIOBJ m_hOldFont = NULL;
    HGDIOBJ m_hFontNow = NULL;
    COLORREF m_crOld = 0;
    COLORREF m_crNow = 0;
    UINT m_nOldAlign = 0;
    int m_nOldMode = 0;
    // The glyph tables of the fonts met, by handle.
    std::vector<std::pair<HFONT, std::shared_ptr<CGlyphTable>>> m_fontGlyphs;
};
