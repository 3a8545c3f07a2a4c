// CTextExtentCache: the extents of texts and the advances (and glyph
// numbers) of characters measured on the screen's DCs, kept by the font's whole description and
// the DC's character spacing. A chart measures the same labels in the same
// fonts at every paint, a page lays out its text a character at a time,
// and the system takes some microseconds for each; the font's description
// and the spacing take a fraction of that. A DC of another kind (a
// printer), another mapping or graphics mode is measured by the system
// every time (its advances are kept only in the table handed out). No DC
// of the program sets a text justification, which no call could read back.
#pragma once
#include "fw/FwDefs.h"
#include <memory>
#include <vector>

class CTextExtentCache
{
public:
    // As GetTextExtentPoint32A on the DC ({0, 0} when it fails). Any
    // thread; the cache holds a bounded number of texts.
    static SIZE AFXAPI Measure(HDC hDC, LPCSTR lpszText, int nLength);

    // The advance of each character (65536 of them, -1: not measured yet)
    // of hFont on hDC: the screen's fonts of one description share one
    // table, kept for the thread. Null when the font cannot be read.
    typedef std::vector<short> CCharWidths;
    static std::shared_ptr<CCharWidths> AFXAPI CharWidthsOf(HDC hDC, HFONT hFont);
    // The width of nLength characters of hFont on hDC, the characters not
    // measured yet measured once (alone: the system places text without
    // kerning, so advances add up) and kept in widths; the extent up to and
    // with each character into pnExtents where given.
    static int AFXAPI MeasureChars(HDC hDC, HFONT hFont, CCharWidths& widths, LPCWSTR lpszText, size_t nLength,
                                   int* pnExtents);

    // The glyph number of each character (65536 of them, -1: not asked yet,
    // 0xFFFF: the font has none) of hFont on hDC, kept as the advances are.
    typedef std::vector<int> CCharGlyphs;
    static std::shared_ptr<CCharGlyphs> AFXAPI CharGlyphsOf(HDC hDC, HFONT hFont);

    enum { MAX_TEXTS = 4096 };
};
