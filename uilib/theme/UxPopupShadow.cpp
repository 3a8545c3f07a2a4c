/*
 * Paint darkens the pixels right of and below a rectangle, using a dither on screens of 8 bits or
 * fewer and a per-pixel fade through a 32-bit DIB otherwise. With bKeep it then reads the finished
 * strips back from the DC. A later call with the same rectangle and size copies those strips
 * instead of darkening again, which would deepen a shadow already on screen. Any other call starts
 * with Reset, so the bitmaps and their key are dropped together.
 */
#include "uilib/theme/UxPopupShadow.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include <math.h>

CUxPopupShadow::CUxPopupShadow() : m_rc(0, 0, 0, 0), m_nSize(0), m_nFlags(0) {}

void CUxPopupShadow::Reset()
{
    m_bmpRight.DeleteObject();
    m_bmpBottom.DeleteObject();
    m_rc.SetRectEmpty();
    m_nSize = 0;
    m_nFlags = 0;
}

DWORD CUxPopupShadow::DarkenPixel(DWORD dw, int a, COLORREF crTint)
{
    int ch[3] = {(int)(dw & 0xFF), (int)((dw >> 8) & 0xFF), (int)((dw >> 16) & 0xFF)};   // b, g, r
    // COLORREF holds red in its low byte and the DIB pixel holds blue there, so the tint is listed
    // in reverse to match ch.
    const int tint[3] = {GetBValue(crTint), GetGValue(crTint), GetRValue(crTint)};
    for (int i = 0; i < 3; i++)
    {
        int p = a;
        if (crTint != (COLORREF)-1)
        {
            // A tint channel of 0 keeps a, and 255 gives 100, which leaves that channel
            // undarkened. With a = 60 and tint 128, p = 60 + 20 = 80, so a channel of 200 becomes
            // 160.
            p = a + ::MulDiv(100 - a, tint[i], 255);
            if (p > 100)
                p = 100;
        }
        ch[i] = ch[i] * p / 100;
    }
    return (DWORD)(ch[0] | (ch[1] << 8) | (ch[2] << 16));
}

void CUxPopupShadow::Paint(CDC& dc, const RECT& rcIn, int s, int nInner, int nOuter, bool bKeep, bool bTint)
{
    const CRect rc(rcIn);
    // A positive s also protects the divisions by s below.
    if (s <= 0 || rc.IsRectEmpty())
        return;
    const int w = rc.Width(), h = rc.Height();
    // Only rectangle and size are compared; new percentages or a new tint take effect after
    // Reset().
    if (m_bmpRight.GetSafeHandle() && m_bmpBottom.GetSafeHandle() && m_rc == rc && m_nSize == s)
    {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&m_bmpRight);
        dc.BitBlt(rc.right, rc.top, s, h + s, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(&m_bmpBottom);
        dc.BitBlt(rc.left, rc.bottom, w + s, s, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
        return;
    }
    Reset();
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    const COLORREF crTint = bTint && pm ? pm->GetMenuShadowColor() : (COLORREF)-1;
    const int W = w + s, H = h + s;
    if (CUxPaintManager::GetScreenBitsPerPixel() <= 8)
    {
        static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        CBitmap bmpPattern;
        bmpPattern.CreateBitmap(8, 8, 1, 1, pattern);
        CBrush brush(&bmpPattern);
        const int n = s < 4 ? s : 4;
        CDC* pDC = &dc;
        CBrush* pOld = pDC->SelectObject(&brush);
        // The raster operation ANDs pattern and screen. Both strips cover the corner, but a
        // repeated AND with the same pattern changes nothing.
        pDC->PatBlt(rc.right, rc.top + n, n, h, 0x00A000C9);
        pDC->PatBlt(rc.left + n, rc.bottom, w, n, 0x00A000C9);
        pDC->SelectObject(pOld);
    }
    else
    {
        BITMAPINFO bmi;
        ZeroMemory(&bmi, sizeof(bmi));
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = W;
        bmi.bmiHeader.biHeight = -H;   // top-down: row y is row y
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* pBits = NULL;
        HBITMAP hDib = ::CreateDIBSection(dc.GetSafeHdc(), &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
        if (hDib == NULL)
            return;
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), hDib);
        mem.BitBlt(0, 0, W, H, &dc, rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        DWORD* px = (DWORD*)pBits;
        // The bounds test matters for popups smaller than s, where 2 * s - k can pass the bitmap's
        // end.
        auto darken = [&](int x, int y, int a) {
            if (x >= 0 && x < W && y >= 0 && y < H)
                px[y * W + x] = DarkenPixel(px[y * W + x], a, crTint);
        };
        for (int i = 0; i < s; i++)
        {
            // With 50, 100 and s = 5, the rows get 50, 60, 70, 80 and 90.
            const int a = nInner + i * (nOuter - nInner) / s;
            // Starting past 2 * s leaves the strip's beginning to the rounded ends below, so no
            // pixel is darkened twice when the popup exceeds 2 * s.
            for (int x = 2 * s + 1; x < w; x++)
                darken(x, h + i, a);
            for (int y = 2 * s + 1; y < h; y++)
                darken(w + i, y, a);
        }
        for (int i = 0; i < s; i++)
            for (int k = 0; k < s; k++)
                if (i * i + k * k <= s * s)
                {
                    // The percentage follows the distance from the arc's centre: with 50, 100 and
                    // s = 10, i = 3 and k = 4 give distance 5 and 75 percent.
                    const int a = nInner + (int)(sqrt((double)(i * i + k * k)) * (nOuter - nInner) / s);
                    darken(w + i, h + k, a);
                    darken(2 * s - i, h + k, a);
                    darken(w + i, 2 * s - k, a);
                }
        dc.BitBlt(rc.left, rc.top, W, H, &mem, 0, 0, SRCCOPY);
        ::SelectObject(mem.GetSafeHdc(), hOld);
        ::DeleteObject(hDib);
    }
    if (bKeep)
    {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        m_bmpRight.CreateCompatibleBitmap(&dc, s, H);
        m_bmpBottom.CreateCompatibleBitmap(&dc, W, s);
        CBitmap* pOld = mem.SelectObject(&m_bmpRight);
        mem.BitBlt(0, 0, s, H, &dc, rc.right, rc.top, SRCCOPY);
        mem.SelectObject(&m_bmpBottom);
        mem.BitBlt(0, 0, W, s, &dc, rc.left, rc.bottom, SRCCOPY);
        mem.SelectObject(pOld);
        m_rc = rc;
        m_nSize = s;
        m_nFlags = (BYTE)((bKeep ? 1 : 0) | (bTint ? 2 : 0));
    }
}
