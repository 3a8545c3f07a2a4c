// A memory DC over a top-down 32-bit DIB that starts black, for the
// pixel checks of the side-panel tests.
#pragma once
#include "fw/afxwin.h"
#include <algorithm>

namespace sidetest {

// A memory DC over a top-down 32-bit DIB that starts black.
class DibCanvas
{
public:
    DibCanvas(int cx, int cy) : m_cx(cx), m_cy(cy), m_pBits(NULL)
    {
        BITMAPINFO info;
        memset(&info, 0, sizeof(info));
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc.CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_dc.m_hDC, &info, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        memset(m_pBits, 0, cx * cy * 4);
    }
    ~DibCanvas()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    // Pixels of the colour inside the rectangle.
    int Count(COLORREF cr, const RECT& r) const
    {
        const DWORD dwWant = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
        int n = 0;
        for (int y = std::max(0L, r.top); y < std::min((long)m_cy, r.bottom); y++)
            for (int x = std::max(0L, r.left); x < std::min((long)m_cx, r.right); x++)
                if ((m_pBits[y * m_cx + x] & 0xFFFFFF) == dwWant)
                    n++;
        return n;
    }
    CDC m_dc;
    int m_cx, m_cy;
    DWORD* m_pBits;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

} // namespace sidetest
