// CUxGlyph (CUxPaintManager::Glyph): a small picture of colour numbers,
// painted pixel by pixel in colours chosen at drawing time (0 transparent,
// 1 the first colour), so one glyph serves every look. A glyph made from
// constant data refers to it; a copy or a turned glyph owns its pixels.
#pragma once
#include "fw/FwDefs.h"

class CUxGlyph
{
public:
    CUxGlyph();
    CUxGlyph(int nWidth, int nHeight, int nColors, const UINT* pPixels);
    // A copy of the source turned by the degrees (see Rotate).
    CUxGlyph(const CUxGlyph& source, int nDegrees);
    ~CUxGlyph();

    // Frees owned pixels and copies the source into an array of its own;
    // false only when that cannot be allocated (the glyph is then empty).
    bool CopyFrom(const CUxGlyph& source);
    // 90 turns a quarter clockwise, 180 half round, 270 a quarter
    // counter-clockwise; any other value leaves the glyph as it is.
    void Rotate(int nDegrees);
    // Frees owned pixels; back to the default state (0 by 0, one colour).
    void Empty();

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Colors() const { return m_nColors; }
    bool IsEmpty() const { return m_pPixels == NULL || m_nWidth <= 0 || m_nHeight <= 0; }
    // The colour number at column x, row y (0 outside the glyph).
    UINT At(int x, int y) const;

private:
    int m_nWidth;
    int m_nHeight;
    int m_nColors;
    const UINT* m_pPixels;
    bool m_bOwned;

    CUxGlyph(const CUxGlyph&) = delete;
    CUxGlyph& operator=(const CUxGlyph&) = delete;
};
