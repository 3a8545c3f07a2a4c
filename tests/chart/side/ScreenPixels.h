// The window tests of the side panel: a page view that shows every page
// code, and what a window shows on the screen (its client pixels and counts
// of a colour in a rectangle).
#pragma once
#include "chart/pageview/ViewCutPage.h"
#include "fw/afxwin.h"
#include "market/PimMain.h"
#include <algorithm>
#include <vector>

namespace sidetest {

// A page view with a main data object of its own that shows every page code.
class PanelView : public CViewCutPage
{
public:
    PanelView() { SetStockNavigator(&m_main); }
    int CanShowPageCode(const StockInfoRecord*) override { return 1; }
    CPimMain m_main;
};

inline void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The client area of a window as the screen shows it, 0x00RRGGBB top-down.
inline std::vector<DWORD> ScreenPixels(HWND hWnd, int cx, int cy)
{
    std::vector<DWORD> pixels((size_t)cx * cy, 0);
    HDC hScreen = ::GetDC(hWnd);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, cx, cy, hScreen, 0, 0, SRCCOPY);
    ::GdiFlush();
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = ((const DWORD*)pBits)[i] & 0xFFFFFF;
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hScreen);
    return pixels;
}

inline int CountIn(const std::vector<DWORD>& pixels, int cx, COLORREF cr, const RECT& r)
{
    const DWORD dwWant = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    int n = 0;
    const int cy = (int)(pixels.size() / cx);
    for (int y = std::max(0L, r.top); y < std::min((long)cy, r.bottom); y++)
        for (int x = std::max(0L, r.left); x < std::min((long)cx, r.right); x++)
            n += pixels[(size_t)y * cx + x] == dwWant ? 1 : 0;
    return n;
}

} // namespace sidetest
