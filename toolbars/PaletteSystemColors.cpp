// The palette's system colours and metrics.
#include "toolbars/PaletteSystemColors.h"

// Caches system colours and metrics in plain fields, so that painting code needn't ask Windows
// each time. The constructor fills them through Refresh, and GetPaletteSystemColors hands out one
// shared object. The values stay as read until Refresh is called again.
PaletteSystemColors::PaletteSystemColors() : clrSpare(0)
{
    Refresh();
}

void PaletteSystemColors::Refresh()
{
    clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    clrBtnText = ::GetSysColor(COLOR_BTNTEXT);
    clr3DDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    clrBtnShadow2 = clrBtnShadow;
    clrBtnHilite2 = clrBtnHilite;
    clr3DLight = ::GetSysColor(COLOR_3DLIGHT);
    clrActiveCaption = ::GetSysColor(COLOR_ACTIVECAPTION);
    clrInactiveCaption = ::GetSysColor(COLOR_INACTIVECAPTION);
    clrInactiveCaptionText = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    clrBackground = ::GetSysColor(COLOR_BACKGROUND);
    clrWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    clrGrayText = ::GetSysColor(COLOR_GRAYTEXT);
    clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    OSVERSIONINFOA vi;
    memset(&vi, 0, sizeof(vi));
    // GetVersionExA needs the size set beforehand. If the call fails, the zeroed version leads to
    // the fixed blue below and to bOldNT being false.
    vi.dwOSVersionInfoSize = sizeof(vi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&vi);
#pragma GCC diagnostic pop
    clrHotLight = vi.dwMajorVersion >= 5 ? ::GetSysColor(COLOR_HOTLIGHT) : RGB(0, 0, 255);
    cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    cxBorder = ::GetSystemMetrics(SM_CXBORDER);
    cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    cxFrame = ::GetSystemMetrics(SM_CXFRAME);
    cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    cxDlgFrame = ::GetSystemMetrics(SM_CXDLGFRAME);
    // True for NT 4, where the major version is 4; false from Windows 2000 on, which reports 5.
    bOldNT = vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion < 5;
    HDC hDC = ::GetDC(NULL);
    nBitsPerPixel = ::GetDeviceCaps(hDC, BITSPIXEL);
    ::ReleaseDC(NULL, hDC);
}

// The object is built on the first call. Callers get a reference to it, so a Refresh through one
// is seen by all.
PaletteSystemColors& GetPaletteSystemColors()
{
    static PaletteSystemColors s_colors;
    return s_colors;
}
