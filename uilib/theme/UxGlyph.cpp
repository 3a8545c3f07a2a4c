/*
 * Keeps a picture as rows of colour numbers in one array, and copies, turns and reads it. An
 * ownership flag tells Empty and Rotate whether to free the array or merely let go of a borrowed
 * one. Copying and turning write into a new array, so borrowed pixels are never changed.
 */
#include "uilib/theme/UxGlyph.h"

#include <new>
#include <string.h>

CUxGlyph::CUxGlyph() : m_nWidth(0), m_nHeight(0), m_nColors(1), m_pPixels(NULL), m_bOwned(false) {}

// Only the pointer is kept, so the array must hold nWidth * nHeight numbers and outlive its use
// here.
CUxGlyph::CUxGlyph(int nWidth, int nHeight, int nColors, const UINT* pPixels)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nColors(nColors), m_pPixels(pPixels), m_bOwned(false)
{
}

CUxGlyph::CUxGlyph(const CUxGlyph& source, int nDegrees)
    : m_nWidth(0), m_nHeight(0), m_nColors(1), m_pPixels(NULL), m_bOwned(false)
{
    if (CopyFrom(source))
        Rotate(nDegrees);
}

CUxGlyph::~CUxGlyph()
{
    Empty();
}

void CUxGlyph::Empty()
{
    if (m_bOwned)
        delete[] m_pPixels;
    m_nWidth = m_nHeight = 0;
    m_nColors = 1;
    m_pPixels = NULL;
    m_bOwned = false;
}

bool CUxGlyph::CopyFrom(const CUxGlyph& source)
{
    // Emptying first would free the very pixels to be copied.
    if (&source == this)
        return true;
    Empty();
    if (source.m_pPixels && source.m_nWidth > 0 && source.m_nHeight > 0)
    {
        const size_t n = (size_t)source.m_nWidth * source.m_nHeight;
        UINT* pCopy = new (std::nothrow) UINT[n];
        if (pCopy == NULL)
            return false;
        memcpy(pCopy, source.m_pPixels, n * sizeof(UINT));
        m_pPixels = pCopy;
        m_bOwned = true;
    }
    // A source without pixels still passes on its size and colour count.
    m_nWidth = source.m_nWidth;
    m_nHeight = source.m_nHeight;
    m_nColors = source.m_nColors;
    return true;
}

void CUxGlyph::Rotate(int nDegrees)
{
    if ((nDegrees != 90 && nDegrees != 180 && nDegrees != 270) || IsEmpty())
        return;
    const int W = m_nWidth, H = m_nHeight;
    UINT* pTurned = new (std::nothrow) UINT[(size_t)W * H];
    // Without memory the glyph stays unturned, and the caller is not told.
    if (pTurned == NULL)
        return;
    const int nNewWidth = nDegrees == 180 ? W : H;
    for (int r = 0; r < H; r++)
        for (int c = 0; c < W; c++)
        {
            int nRow, nCol;
            // In a glyph 3 wide and 2 high, 90 degrees takes row 0, column 0 to row 0, column 1,
            // index 1 at the new width of 2.
            if (nDegrees == 90)
                nRow = c, nCol = H - 1 - r;
            else if (nDegrees == 180)
                nRow = H - 1 - r, nCol = W - 1 - c;
            else
                nRow = W - 1 - c, nCol = r;
            pTurned[nRow * nNewWidth + nCol] = m_pPixels[r * W + c];
        }
    if (m_bOwned)
        delete[] m_pPixels;
    m_pPixels = pTurned;
    m_bOwned = true;
    if (nDegrees != 180)
    {
        m_nWidth = H;
        m_nHeight = W;
    }
}

UINT CUxGlyph::At(int x, int y) const
{
    if (IsEmpty() || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return m_pPixels[y * m_nWidth + x];
}
