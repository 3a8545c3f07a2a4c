// Pictures of pages: the common part and the drawing.
#include "html/HtmlImage.h"

#include <cstring>

// Makes pictures from the bytes of a page's image and draws them. Decode picks a reader by
// signature; Make checks a size and gives an empty canvas, which SetPixel fills with premultiplied
// colour. Draw copies the rows, as they are at its first call, into a bitmap and reuses that
// afterwards.
CHtmlImage::CHtmlImage(int cx, int cy)
    : m_cx(cx), m_cy(cy), m_rows((size_t)cy), m_hBitmap(NULL), m_pBits(nullptr)
{
}

CHtmlImage::~CHtmlImage()
{
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
}

std::shared_ptr<CHtmlImage> CHtmlImage::Make(long cx, long cy)
{
    if (cx <= 0 || cy <= 0 || cx > MAX_SIDE || cy > MAX_SIDE || (long long)cx * cy > MAX_PIXELS)
        return nullptr;
    return std::shared_ptr<CHtmlImage>(new CHtmlImage((int)cx, (int)cy));
}

std::shared_ptr<CHtmlImage> CHtmlImage::Decode(const BYTE* pData, size_t nSize)
{
    // The longest signature compared below is eight bytes, so shorter input is refused before the
    // compares.
    if (pData == nullptr || nSize < 8)
        return nullptr;
    if (pData[0] == 'B' && pData[1] == 'M')
        return ReadBmp(pData, nSize);
    if (memcmp(pData, "GIF8", 4) == 0)
        return ReadGif(pData, nSize);
    if (memcmp(pData, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ReadPng(pData, nSize);
    return nullptr;
}

DWORD CHtmlImage::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return 0;
    const std::vector<DWORD>& row = m_rows[(size_t)y];
    DWORD p = row.empty() ? 0 : row[(size_t)x];
    BYTE a = (BYTE)(p >> 24);
    if (a == 0)
        return 0;
    // Undoes Pre, rounded: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 has
    // returned already, so the division is defined.
    auto Un = [a](DWORD c) { return (DWORD)((c * 255 + a / 2) / a); };
    return ((DWORD)a << 24) | (Un((p >> 16) & 0xFF) << 16) | (Un((p >> 8) & 0xFF) << 8) | Un(p & 0xFF);
}

void CHtmlImage::SetPixel(int x, int y, BYTE r, BYTE g, BYTE b, BYTE a)
{
    if (x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return;
    // Colour times alpha, rounded: 128 at alpha 128 is stored as (16384 + 127) / 255 = 64.
    // AlphaBlend needs this form.
    auto Pre = [a](BYTE c) { return (DWORD)((c * a + 127) / 255); };
    std::vector<DWORD>& row = m_rows[(size_t)y];
    if (row.empty())
        row.assign((size_t)m_cx, 0);
    row[(size_t)x] = ((DWORD)a << 24) | (Pre(r) << 16) | (Pre(g) << 8) | Pre(b);
}

void CHtmlImage::Draw(HDC hDC, const RECT& rcBox) const
{
    if (rcBox.right <= rcBox.left || rcBox.bottom <= rcBox.top)
        return;
    if (m_hBitmap == NULL)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = m_cx;
        // Negative, so that the top row comes first, as in m_rows.
        bmi.bmiHeader.biHeight = -m_cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        m_hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &m_pBits, NULL, 0);
        if (m_hBitmap == NULL || m_pBits == nullptr)
            return;
        // Rows without a pixel set have no data and stay transparent.
        memset(m_pBits, 0, (size_t)m_cx * m_cy * sizeof(DWORD));
        for (size_t y = 0; y < m_rows.size(); ++y)
            if (!m_rows[y].empty())
                memcpy((DWORD*)m_pBits + y * m_cx, m_rows[y].data(), (size_t)m_cx * sizeof(DWORD));
    }
    HDC hMem = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMem, m_hBitmap);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(hDC, rcBox.left, rcBox.top, rcBox.right - rcBox.left, rcBox.bottom - rcBox.top, hMem, 0, 0,
                 m_cx, m_cy, blend);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}
