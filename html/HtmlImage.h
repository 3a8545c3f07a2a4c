// CHtmlImage: a picture of a page, decoded from BMP (every depth, the core
// header too, RLE), GIF (the first frame, with its transparent colour) or
// PNG (palette, grey, truecolour, with alpha) into premultiplied 32-bit
// pixels, and drawn scaled into any box. The readers check every length
// against the bytes they were given; a picture of more than MAX_PIXELS
// pixels, or one they cannot read whole, is refused (null), never drawn.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>

class CHtmlImage
{
public:
    enum { MAX_PIXELS = 16 * 1024 * 1024, MAX_SIDE = 32767 };

    // The picture in the bytes, by their signature; null when unreadable.
    static std::shared_ptr<CHtmlImage> Decode(const BYTE* pData, size_t nSize);
    static std::shared_ptr<CHtmlImage> ReadBmp(const BYTE* pData, size_t nSize);
    static std::shared_ptr<CHtmlImage> ReadGif(const BYTE* pData, size_t nSize);
    static std::shared_ptr<CHtmlImage> ReadPng(const BYTE* pData, size_t nSize);
    // A picture of the size, all transparent; null when the size is refused.
    static std::shared_ptr<CHtmlImage> Make(long cx, long cy);

    ~CHtmlImage();

    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    // Straight (not premultiplied) colour of a pixel, alpha in the top byte.
    DWORD Pixel(int x, int y) const;
    void SetPixel(int x, int y, BYTE r, BYTE g, BYTE b, BYTE a);
    // Draws the picture stretched over the box, blending its alpha.
    void Draw(HDC hDC, const RECT& rcBox) const;

private:
    CHtmlImage(int cx, int cy);
    int m_cx, m_cy;
    // Premultiplied BGRA by rows, top row first. A row is made at its first
    // pixel set: until then it is all transparent, and a picture whose data
    // paints a few rows of a large canvas costs no more than those rows.
    std::vector<std::vector<DWORD>> m_rows;
    mutable HBITMAP m_hBitmap;     // made at the first draw
    mutable void* m_pBits;
};
