/*
 * Implements the classic look: tables of colours, brushes and fonts copied from the system, and
 * simple drawing built on them. SyncSysFontsAndColors fills the tables and RebuildColorMap then
 * ties logical colours to table entries; the constructor does neither, and until they run colour
 * and brush requests get the system's button face. A painter's request goes through GetColor,
 * which turns a logical number into an index and reads the table. System colour, setting, display
 * and theme changes all take one path that drops the cached DCs and refills everything. The
 * monitor helpers and the screen depth are static and use no table.
 */
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

#include <atomic>

IMPLEMENT_DYNCREATE(CUxPaintManager, CObject)

namespace {

// Logical colour -> classic table entry.
const int kClassicMap[][2] = {
    {1000, 15}, {1001, 15}, {1002, 22}, {1003, 22}, {1004, 20}, {1005, 20}, {1006, 16}, {1007, 16},
    {1008, 21}, {1009, 21}, {1010, 18}, {1011, 18},
    {2000, 15}, {2002, 22}, {2004, 20}, {2006, 16}, {2008, 21}, {2010, 16},
};

// Asks GDI to enumerate the face and lets the callback set a flag through lParam. The callback
// runs only when a font matches, and its 0 ends the enumeration at the first one.
bool FaceExists(const char* pszFace)
{
    struct Finder
    {
        static int CALLBACK Proc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam)
        {
            *(bool*)lParam = true;
            return 0;
        }
    };
    bool bFound = false;
    HDC hdc = ::GetDC(NULL);
    LOGFONTA lf = {};
    // DEFAULT_CHARSET makes the enumeration match the face in whatever character set it has.
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, pszFace, LF_FACESIZE);
    ::EnumFontFamiliesExA(hdc, &lf, &Finder::Proc, (LPARAM)&bFound, 0);
    ::ReleaseDC(NULL, hdc);
    return bFound;
}

} // namespace

CUxPaintManager::CUxPaintManager() : m_nDisabledTextStyle(DSS_DISABLED), m_bPreferTahoma(1), m_bReserved(0)
{
    m_hCachedOld[0] = m_hCachedOld[1] = NULL;
    m_mapColors.InitHashTable(17);
    // The half-tone palette: 7 reds by 6 greens by 6 blues.
    BYTE buffer[sizeof(LOGPALETTE) + 252 * sizeof(PALETTEENTRY)];
    // LOGPALETTE already contains one entry, so the buffer has room for one more than the 252
    // used.
    LOGPALETTE* pLog = (LOGPALETTE*)buffer;
    pLog->palVersion = 0x300;
    pLog->palNumEntries = 252;
    int i = 0;
    for (int r = 0; r <= 6; r++)
        for (int g = 0; g <= 5; g++)
            for (int b = 0; b <= 5; b++, i++)
            {
                // The last index is 6 for red but 5 for green and blue, so each channel runs from
                // 0 to 255: red 1 gives 42, green 1 and blue 1 give 51. Entry i is r * 36 + g * 6
                // + b, ending at 216 + 30 + 5 = 251.
                pLog->palPalEntry[i].peRed = (BYTE)(r * 255 / 6);
                pLog->palPalEntry[i].peGreen = (BYTE)(g * 255 / 5);
                pLog->palPalEntry[i].peBlue = (BYTE)(b * 51);
                pLog->palPalEntry[i].peFlags = 0;
            }
    m_palette.CreatePalette(pLog);
}

CUxPaintManager::~CUxPaintManager()
{
    // A virtual call from a destructor reaches this class's version, not an override: the derived
    // part is already gone.
    EndPaintSession(this, 0);
    // The brush table holds system brushes, which are never deleted.
}

void CUxPaintManager::EndPaintSession(CObject*, LPARAM)
{
    for (int i = 0; i < 2; i++)
        if (m_dcCached[i].GetSafeHdc())
        {
            // The original object goes back in first, so that whatever was selected is free of the
            // DC before the DC is deleted. Clearing both handles makes a second call do nothing.
            if (m_hCachedOld[i])
                ::SelectObject(m_dcCached[i].GetSafeHdc(), m_hCachedOld[i]);
            m_hCachedOld[i] = NULL;
            m_dcCached[i].DeleteDC();
        }
}

// Takes table indices only. A logical number such as 1000 is not mapped here and ends up as the
// button face.
HBRUSH CUxPaintManager::GetBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_brushes.GetSize())
        nIndex = COLOR_BTNFACE;
    // The second check matters while the table is still shorter than 16 entries: then even the
    // fallback index is out of range.
    return nIndex < m_brushes.GetSize() ? m_brushes[nIndex] : ::GetSysColorBrush(COLOR_BTNFACE);
}

int CUxPaintManager::LookupMapped(int nLogical)
{
    int nIndex;
    return m_mapColors.Lookup(nLogical, nIndex) ? nIndex : COLOR_BTNFACE;
}

COLORREF CUxPaintManager::GetColor(int nIndex)
{
    // For example, 1004 maps to 20 and gives m_colors[20]. Numbers from 50 to 999 are not mapped;
    // they reach colours appended after the system ones, if there are that many.
    if (nIndex > 999)
        nIndex = LookupMapped(nIndex);
    if (nIndex < 0 || nIndex >= m_colors.GetSize())
        nIndex = COLOR_BTNFACE;
    return nIndex < m_colors.GetSize() ? m_colors[nIndex] : ::GetSysColor(COLOR_BTNFACE);
}

int CUxPaintManager::InstallColor(COLORREF cr, int nIndex)
{
    if (nIndex >= 0 && nIndex < m_colors.GetSize())
    {
        m_colors[nIndex] = cr;
        return nIndex;
    }
    // With just the 50 system colours in the table, the first appended colour gets index 50.
    return (int)m_colors.Add(cr);
}

// Appends on each call, even for a logical colour that is already mapped; the map then points to
// the newer entry.
int CUxPaintManager::AddMappedColor(int nLogical, COLORREF cr)
{
    int nIndex = InstallColor(cr);
    MapColor(nLogical, nIndex);
    return nIndex;
}

COLORREF CUxPaintManager::GetMenuBackgroundColor() { return GetColor(UXC_FACE); }
// RGB() leaves the high byte zero, so -1 cannot be mistaken for a real colour.
COLORREF CUxPaintManager::GetMenuShadowColor() { return (COLORREF)-1; }

void CUxPaintManager::RebuildColorMap()
{
    // The map holds indices, not colours, so refreshed table values show through it. Emptying it
    // first drops mappings that the classic list does not overwrite.
    m_mapColors.RemoveAll();
    for (const auto& entry : kClassicMap)
        MapColor(entry[0], entry[1]);
}

// Fills the caller's object and returns a reference to that same object, so the call can be used
// inside an expression.
CSize& CUxPaintManager::GetPushedOffset(CSize& size)
{
    size = CSize(1, 1);
    return size;
}

namespace {

// The screen's depth, read once: a screen DC costs several trips to the
// window server under Wine, and the painters ask for the depth per item.
// 0 until read, and again after a display change.
std::atomic<int> g_nScreenBitsPerPixel(0);

} // namespace

int CUxPaintManager::GetScreenBitsPerPixel()
{
    // Relaxed order is enough because the number guards no other data. Two threads that both find
    // 0 merely both measure the screen.
    int n = g_nScreenBitsPerPixel.load(std::memory_order_relaxed);
    if (n != 0)
        return n;
    HDC hdc = ::GetDC(NULL);
    n = ::GetDeviceCaps(hdc, BITSPIXEL) * ::GetDeviceCaps(hdc, PLANES);
    ::ReleaseDC(NULL, hdc);
    g_nScreenBitsPerPixel.store(n, std::memory_order_relaxed);
    return n;
}

void CUxPaintManager::ForgetScreenBitsPerPixel() { g_nScreenBitsPerPixel.store(0, std::memory_order_relaxed); }

void CUxPaintManager::SyncSysFontsAndColors()
{
    // Must come before the half-tone brush is built below, which chooses its kind by the screen
    // depth.
    ForgetScreenBitsPerPixel();
    CUxPaintManagerPtr::Instance().LoadThemeApi();

    // Font 0 from the menu font; the others follow from it.
    for (CFont& font : m_fonts)
        font.DeleteObject();
    NONCLIENTMETRICSA ncm;
    ZeroMemory(&ncm, sizeof(ncm));
    // The system call checks this size to know which layout of the structure it is filling.
    ncm.cbSize = sizeof(ncm);
    LOGFONTA lf;
    bool bMade = false;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
    {
        lf = ncm.lfMenuFont;
        lf.lfCharSet = (BYTE)::GetTextCharset(NULL);
        if (m_bPreferTahoma && FaceExists("Tahoma"))
            lstrcpyA(lf.lfFaceName, "Tahoma");
        bMade = m_fonts[FONT_NORMAL].CreateFontIndirect(&lf) != FALSE;
    }
    // Reached when the metrics could not be read or the font could not be made. It refills lf as
    // well, because the other fonts are derived from it.
    if (!bMade)
    {
        HGDIOBJ hStock = ::GetStockObject(DEFAULT_GUI_FONT);
        if (hStock == NULL)
            hStock = ::GetStockObject(SYSTEM_FONT);
        ::GetObjectA(hStock, sizeof(lf), &lf);
        m_fonts[FONT_NORMAL].CreateFontIndirect(&lf);
    }
    const BYTE nSystemFlags = CUxPaintManagerPtr::Instance().GetSystemFlags();
    const bool bArialForRotated = (nSystemFlags & (UXOS_WIN9X | UXOS_NT4)) != 0;
    for (int nBold = 0; nBold < 2; nBold++)
    {
        LOGFONTA base = lf;
        if (nBold)
            base.lfWeight = FW_HEAVY;
        for (int nTurn = 0; nTurn < 3; nTurn++)
        {
            LOGFONTA one = base;
            if (nTurn)
            {
                // Angles are in tenths of a degree, counter-clockwise: 2700 makes text run
                // downward, 900 upward.
                one.lfEscapement = one.lfOrientation = nTurn == 1 ? 2700 : 900;
                if (bArialForRotated)
                    lstrcpyA(one.lfFaceName, "Arial");
            }
            // Matches the order of the font enum: bold (1) turned upward (2) is 1 * 3 + 2 = 5, and
            // its small version is 6 + 5 = 11.
            const int nFont = nBold * 3 + nTurn;
            // Font 0 was already created above, so only its small version is made in this pass.
            if (nFont != FONT_NORMAL)
                m_fonts[nFont].CreateFontIndirect(&one);
            // A negative height is the character height in pixels, so -13 becomes -11 while -9
            // stays.
            if (one.lfHeight < -11)
                one.lfHeight = -11;
            m_fonts[FONT_SMALL + nFont].CreateFontIndirect(&one);
        }
    }
    LOGFONTA glyph = lf;
    lstrcpyA(glyph.lfFaceName, "Marlett");
    glyph.lfCharSet = SYMBOL_CHARSET;
    glyph.lfWeight = 0;
    glyph.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK) - 1;
    m_fonts[FONT_GLYPH].CreateFontIndirect(&glyph);

    // The 50 system colours and their brushes.
    const int nSys = 50;
    // Both tables grow to 50 before the loop writes by index. Entries from 50 on are left alone,
    // so installed colours keep their indices.
    while (m_colors.GetSize() < nSys)
        m_colors.Add(::GetSysColor(COLOR_BTNFACE));
    while (m_brushes.GetSize() < nSys)
        m_brushes.Add(::GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < nSys; i++)
    {
        m_colors[i] = ::GetSysColor(i);
        m_brushes[i] = ::GetSysColorBrush(i);
    }

    // The half-tone brush: a checker of face and highlight on palette
    // screens, their mid colour elsewhere.
    m_brushHalftone.DeleteObject();
    const COLORREF c15 = GetColor(COLOR_BTNFACE), c20 = GetColor(COLOR_BTNHIGHLIGHT);
    if (GetScreenBitsPerPixel() <= 8)
    {
        HDC hScreen = ::GetDC(NULL);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
        if (hMem && hBitmap)
        {
            HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                    ::SetPixel(hMem, x, y, (x + y) % 2 ? c20 : c15);
            ::SelectObject(hMem, hOld);
            // The bitmap was deselected first, and pattern now owns it and deletes it at the end
            // of the block. Clearing hBitmap keeps the cleanup below from deleting it again; the
            // brush does not need the bitmap once created.
            CBitmap pattern;
            pattern.Attach(hBitmap);
            hBitmap = NULL;
            m_brushHalftone.CreatePatternBrush(&pattern);
        }
        if (hBitmap)
            ::DeleteObject(hBitmap);
        if (hMem)
            ::DeleteDC(hMem);
        ::ReleaseDC(NULL, hScreen);
    }
    else
    {
        // Works in int, so the difference may be negative. Halves round toward a: 192 and 255 give
        // 223, 255 and 192 give 224.
        auto mid = [](int a, int b) { return a + (b - a) / 2; };
        m_brushHalftone.CreateSolidBrush(RGB(mid(GetRValue(c15), GetRValue(c20)),
            mid(GetGValue(c15), GetGValue(c20)), mid(GetBValue(c15), GetBValue(c20))));
    }
}

void CUxPaintManager::OnSysColorChange()
{
    // The order matters. The table must hold its 50 system entries before RebuildColorMap runs, or
    // an override that appends colours to an empty table would take the low indices meant for
    // system colours.
    EndPaintSession(this, 0);
    SyncSysFontsAndColors();
    RebuildColorMap();
}

void CUxPaintManager::OnSettingChange(UINT, LPCTSTR) { OnSysColorChange(); }
void CUxPaintManager::OnDisplayChange(int, int, int) { OnSysColorChange(); }
void CUxPaintManager::OnThemeChanged(WPARAM, LPARAM) { OnSysColorChange(); }

// Value 0 in a glyph is transparent, so pColors[0] is never read. Otherwise pColors needs an entry
// for each number below glyph.Colors(); higher numbers are skipped.
void CUxPaintManager::PaintGlyph(CDC& dc, int x, int y, const Glyph& glyph, const COLORREF* pColors)
{
    if (glyph.IsEmpty() || pColors == NULL)
        return;
    CRect rc(x, y, x + glyph.Width(), y + glyph.Height());
    if (!dc.RectVisible(&rc))
        return;
    for (int row = 0; row < glyph.Height(); row++)
        for (int col = 0; col < glyph.Width(); col++)
        {
            const UINT n = glyph.At(col, row);
            if (n != 0 && (int)n < glyph.Colors())
                dc.SetPixel(x + col, y + row, pColors[n]);
        }
}

void CUxPaintManager::PaintGlyphCentered(CDC& dc, const RECT& rcIn, const Glyph& glyph, const COLORREF* pColors)
{
    CRect rc(rcIn);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return;
    // A 9 pixel wide glyph in a 20 pixel wide rectangle starts 5 pixels in. A glyph larger than
    // the rectangle gets a negative offset and hangs over both sides.
    PaintGlyph(dc, rc.left + (rc.Width() - glyph.Width()) / 2, rc.top + (rc.Height() - glyph.Height()) / 2,
        glyph, pColors);
}

int CUxPaintManager::GetMenuCheckExtent() { return ::GetSystemMetrics(SM_CYMENUCHECK); }

void CUxPaintManager::PaintSunkenBorder(CDC& dc, const RECT& rc, CObject*, LPARAM)
{
    // Dark on the top and left, light on the bottom and right makes the area look pressed in.
    dc.Draw3dRect(&rc, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNHIGHLIGHT));
}

void CUxPaintManager::PaintSunkenBorderEx(CDC& dc, const RECT& rc, CObject* pHelperSrc, LPARAM lParam)
{
    // Goes through the virtual call, so a look that overrides only PaintSunkenBorder changes both
    // borders.
    PaintSunkenBorder(dc, rc, pHelperSrc, lParam);
}

CSize& CUxPaintManager::GetInsertMarkSize(CSize& size)
{
    size = CSize(6, 6);
    return size;
}

void CUxPaintManager::PaintSelectionFrame(CDC& dc, const RECT& rc)
{
    if (!dc.RectVisible(&rc))
        return;
    CRect r(rc);
    const COLORREF cr = GetColor(COLOR_BTNTEXT);
    dc.Draw3dRect(&r, cr, cr);
    // The second frame lies directly inside the first, giving a line two pixels thick.
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, cr, cr);
}

int CUxPaintManager::GetTextHeight(bool)
{
    HDC hdc = ::GetDC(NULL);
    // Falls back to the stock GUI font while font 0 has not been created.
    HGDIOBJ hOld = ::SelectObject(hdc, m_fonts[FONT_NORMAL].GetSafeHandle()
        ? m_fonts[FONT_NORMAL].GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm;
    ::GetTextMetricsA(hdc, &tm);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(NULL, hdc);
    return tm.tmHeight + 2;
}

int CUxPaintManager::GetMenuShadowSize() { return 5; }
int CUxPaintManager::GetMenuBorderSize() { return 4; }

// Draws four nested one-pixel rings: outer edge, inner edge and two of plain face. That is the
// width GetMenuBorderSize reports, so the two must change together.
void CUxPaintManager::PaintMenuBorder(CDC& dc, const RECT& rc, CObject*, LPARAM)
{
    CRect r(rc);
    dc.Draw3dRect(&r, GetColor(UXC_FACE), GetColor(UXC_DKSHADOW));
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, GetColor(UXC_HILIGHT), GetColor(UXC_SHADOW));
    for (int i = 0; i < 2; i++)
    {
        r.DeflateRect(1, 1);
        dc.Draw3dRect(&r, GetColor(UXC_FACE), GetColor(UXC_FACE));
    }
}

bool CUxPaintManager::IsFlatLook() { return false; }
bool CUxPaintManager::HasDockerBackground(CWnd*, LPARAM) { return false; }

CSize& CUxPaintManager::GetToolbarButtonOffset(CSize& size)
{
    size = CSize(0, 0);
    return size;
}

COLORREF CUxPaintManager::GetIconFadeColor() { return (COLORREF)-1; }
double CUxPaintManager::GetIconFadeFactor() { return 0.0; }

void CUxPaintManager::GetMonitorParams(MonitorParams& params, HMONITOR hMonitor)
{
    MONITORINFO mi;
    ZeroMemory(&mi, sizeof(mi));
    mi.cbSize = sizeof(mi);
    // A null handle, or one the system no longer knows, falls through to the desktop window's
    // rectangle and the system work area, reported as primary.
    if (hMonitor && ::GetMonitorInfoA(hMonitor, &mi))
    {
        params.rcMonitor = mi.rcMonitor;
        params.rcWorkArea = mi.rcWork;
        params.bPrimary = (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
        return;
    }
    ::GetWindowRect(::GetDesktopWindow(), &params.rcMonitor);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &params.rcWorkArea, 0);
    params.bPrimary = 1;
}

void CUxPaintManager::GetMonitorParams(MonitorParams& params, const POINT& pt)
{
    // Asking for the nearest monitor gives a result even for a point that lies on no monitor.
    GetMonitorParams(params, ::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST));
}

void CUxPaintManager::GetMonitorParams(MonitorParams& params, const RECT& rc)
{
    GetMonitorParams(params, ::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST));
}

void CUxPaintManager::GetMonitorParams(MonitorParams& params, HWND hWnd)
{
    // Stays all zero if the window's rectangle cannot be read, which selects the monitor nearest
    // the origin.
    RECT rc = {0, 0, 0, 0};
    ::GetWindowRect(hWnd, &rc);
    GetMonitorParams(params, rc);
}

CRect CUxPaintManager::AlignRectToMonitor(const RECT& rcIn, bool bWorkArea)
{
    MonitorParams params;
    GetMonitorParams(params, rcIn);
    const RECT& A = bWorkArea ? params.rcWorkArea : params.rcMonitor;
    CRect rc(rcIn);
    // Moves only a rectangle wholly past the edge; one that just touches it counts, since right is
    // exclusive. With an area of 0 to 1920, 2000 to 2300 shifts by -380 to 1620 to 1920. The size
    // never changes, so a rectangle wider than the area still sticks out on the far side.
    if (rc.left >= A.right)
        rc.OffsetRect(A.right - rc.right, 0);
    if (rc.top >= A.bottom)
        rc.OffsetRect(0, A.bottom - rc.bottom);
    if (A.left >= rc.right)
        rc.OffsetRect(A.left - rc.left, 0);
    if (A.top >= rc.bottom)
        rc.OffsetRect(0, A.top - rc.top);
    return rc;
}
