/*
 * Holds a command picture as a bitmap with a transparent colour or as an icon, and paints it
 * normal, disabled, faded or in one colour. When a bitmap is present it is the master, and the
 * icon beside it is a cache that GetIcon builds on demand. The faded icon is a second cache, made
 * from either form with the tint and lightness, and is dropped when the picture or one of those
 * values changes. Recolouring and scaling both start from GetUniqueTransparentBitmap, which gives
 * a private 32-bit copy to work on.
 */
#include "uilib/docking/UxCommandIcon.h"
#include "fw/Archive.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

namespace {

// A COLORREF has red in its low byte, a 32-bit DIB pixel has blue there. RGB(255, 128, 0) is
// 0x0080FF as a COLORREF and 0xFF8000 as a pixel, so values must pass through here before they are
// compared with or written to pixels.
DWORD ToPixel(COLORREF cr) { return RGB(GetBValue(cr), GetGValue(cr), GetRValue(cr)); }

// Makes a bottom-up DIB section. The caller deletes the bitmap, and the pixel pointer dies with
// it.
HBITMAP MakeDib32(int cx, int cy, DWORD** ppPixels)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP h = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    *ppPixels = (DWORD*)pBits;
    return h;
}

// The first of magenta, green and silver the picture does not use, else the
// smallest unused value from 1; -1 when every value is used.
COLORREF ChooseTransparent(const CUxColorCountMap& used)
{
    UINT n;
    for (COLORREF cr : {RGB(255, 0, 255), RGB(0, 255, 0), RGB(192, 192, 192)})
        if (!used.Lookup(cr, n))
            return cr;
    for (COLORREF cr = 1; cr < 0xFFFFFE; cr++)
        if (!used.Lookup(cr, n))
            return cr;
    return (COLORREF)-1;
}

// Puts the transparent colour first and skips it in the walk, so it is listed once even if the
// picture uses it. A null array means the caller does not want the list.
void UsedColors(const CUxColorCountMap& counts, COLORREF crFirst, CUxColorArray* pColors)
{
    if (pColors == NULL)
        return;
    pColors->RemoveAll();
    pColors->Add(crFirst);
    POSITION pos = counts.GetStartPosition();
    while (pos)
    {
        COLORREF cr;
        UINT n;
        counts.GetNextAssoc(pos, cr, n);
        if (cr != crFirst)
            pColors->Add(cr);
    }
}

// GetIconInfo creates new bitmaps for the caller, so a true result must be matched by FreeIconInfo
// or they leak.
bool HasIconBitmaps(HICON hIcon, ICONINFO& info)
{
    ZeroMemory(&info, sizeof(info));
    return hIcon != NULL && ::GetIconInfo(hIcon, &info);
}

void FreeIconInfo(ICONINFO& info)
{
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    info.hbmColor = info.hbmMask = NULL;
}

} // namespace

// ---- CUxIconBitmap ------------------------------------------------------

void CUxIconBitmap::Empty()
{
    if (hBitmap)
        ::DeleteObject(hBitmap);
    hBitmap = NULL;
    cx = cy = 0;
}

bool CUxIconBitmap::Assign(HBITMAP hNew, COLORREF clr, const RECT* pPart)
{
    // Giving back the held bitmap changes just the colour. Going on would delete the bitmap in
    // Empty and then try to copy from it.
    if (hNew != NULL && hNew == hBitmap)
    {
        clrTransparent = clr;
        return true;
    }
    Empty();
    clrTransparent = clr;
    if (hNew == NULL)
        return true;
    // A copy is kept, so the caller still owns hNew.
    hBitmap = CopyBitmapPart(hNew, pPart, NULL);
    BITMAP bm;
    if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(bm), &bm) == 0)
    {
        Empty();
        return false;
    }
    cx = bm.bmWidth;
    cy = bm.bmHeight;
    return true;
}

// ---- CUxIconHandle ------------------------------------------------------

void CUxIconHandle::Empty()
{
    if (hIcon)
        ::DestroyIcon(hIcon);
    hIcon = NULL;
    cx = cy = 0;
}

SIZE CUxIconHandle::SizeOf(HICON h)
{
    SIZE size = {0, 0};
    ICONINFO info;
    if (!HasIconBitmaps(h, info))
        return size;
    // An icon's hotspot is its centre, so doubling it gives the size: 16 becomes 32. For a
    // 256-pixel icon 128 * 2 turns into 0 in the BYTE cast, and the size is then taken from the
    // bitmaps below.
    size.cx = (BYTE)(info.xHotspot * 2);
    size.cy = (BYTE)(info.yHotspot * 2);
    if (size.cx == 0 || size.cy == 0)
    {
        BITMAP bm;
        HBITMAP hb = info.hbmColor ? info.hbmColor : info.hbmMask;
        if (hb && ::GetObject(hb, sizeof(bm), &bm))
        {
            size.cx = bm.bmWidth;
            // a mask without colour bitmap holds the AND and XOR halves
            size.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
        }
    }
    FreeIconInfo(info);
    return size;
}

// Without bCopy the object takes over the handle and later destroys it.
bool CUxIconHandle::Assign(HICON hNew, bool bCopy)
{
    // Taking the held handle again must stop here, because Empty would destroy the icon about to
    // be stored.
    if (hNew != NULL && hNew == hIcon && !bCopy)
        return true;
    HICON hTake = hNew;
    if (hNew && bCopy)
    {
        ICONINFO info;
        if (!HasIconBitmaps(hNew, info))
            hTake = NULL;
        else
        {
            // CreateIconIndirect copies the bitmaps, so they can be freed at once. The copy is
            // made before Empty, which lets an icon be copied onto itself.
            hTake = ::CreateIconIndirect(&info);
            FreeIconInfo(info);
        }
    }
    Empty();
    hIcon = hTake;
    if (hIcon)
    {
        const SIZE size = SizeOf(hIcon);
        cx = size.cx;
        cy = size.cy;
    }
    // Assigning NULL counts as success; for a real icon, false means that the copy could not be
    // made.
    return hNew == NULL || hIcon != NULL;
}

// ---- CUxCommandIcon -----------------------------------------------------

CUxCommandIcon::CUxCommandIcon() : m_clrDisabledTint((COLORREF)-1), m_dLightness(1.4) {}

CUxCommandIcon::CUxCommandIcon(HBITMAP hBitmap, COLORREF clrTransparent, const RECT* pSource)
    : CUxCommandIcon()
{
    AssignBitmap(hBitmap, clrTransparent, pSource);
}

CUxCommandIcon::CUxCommandIcon(HICON hIcon, bool bCopy) : CUxCommandIcon()
{
    AssignIcon(hIcon, bCopy);
}

CUxCommandIcon::~CUxCommandIcon() {}

bool CUxCommandIcon::IsEmpty() const { return m_bitmap.hBitmap == NULL && m_icon.hIcon == NULL; }

// Also resets the tint to -1, which means no faded icon until a tint is set again.
void CUxCommandIcon::Empty()
{
    m_bitmap.Empty();
    m_icon.Empty();
    m_iconDisabled.Empty();
    m_dLightness = 1.4;
    m_clrDisabledTint = (COLORREF)-1;
}

void CUxCommandIcon::AssignFrom(const CUxCommandIcon& other)
{
    // Assigning to itself would empty the picture before it could be copied.
    if (&other == this)
        return;
    m_iconDisabled.Empty();
    // Copies the master form alone. An icon cached beside the other's bitmap is left out, as
    // GetIcon can rebuild it here.
    if (other.m_bitmap.hBitmap)
    {
        m_icon.Empty();
        m_bitmap.Assign(other.m_bitmap.hBitmap, other.m_bitmap.clrTransparent);
    }
    else
    {
        m_bitmap.Empty();
        m_icon.Assign(other.m_icon.hIcon, true);
    }
    m_clrDisabledTint = other.m_clrDisabledTint;
    m_dLightness = other.m_dLightness;
}

void CUxCommandIcon::AssignIcon(HICON hIcon, bool bCopy)
{
    m_iconDisabled.Empty();
    // A bitmap left behind would outrank the new icon in GetSize and elsewhere.
    m_bitmap.Empty();
    m_icon.Assign(hIcon, bCopy);
}

void CUxCommandIcon::AssignBitmap(HBITMAP hBitmap, COLORREF clrTransparent, const RECT* pSource)
{
    // GetIcon builds an icon only when none is held, so an old one left here would go on being
    // painted for the new bitmap.
    m_icon.Empty();
    m_iconDisabled.Empty();
    m_bitmap.Assign(hBitmap, clrTransparent, pSource);
}

CSize CUxCommandIcon::GetSize() const
{
    if (m_bitmap.hBitmap)
        return CSize(m_bitmap.cx, m_bitmap.cy);
    if (m_icon.hIcon)
        return CSize(m_icon.cx, m_icon.cy);
    return CSize(0, 0);
}

// Returns a new bitmap that the caller must delete. Asking for the pixels also forces a
// transparent colour the picture does not use, so that editing can tell background from picture;
// without that, a bitmap keeps its stored colour. On failure the returned handle and pixel pointer
// are NULL.
bool CUxCommandIcon::GetUniqueTransparentBitmap(HBITMAP* phBitmap, COLORREF* pclr, CUxColorArray* pColors,
    DWORD** ppPixels) const
{
    if (phBitmap)
        *phBitmap = NULL;
    if (ppPixels)
        *ppPixels = NULL;
    if (IsEmpty() || phBitmap == NULL)
        return false;
    CUxColorCountMap used;
    if (m_bitmap.hBitmap)
    {
        CountBitmapColors(m_bitmap.hBitmap, used);
        COLORREF clr = m_bitmap.clrTransparent;
        // If the stored colour is magenta and the picture contains it, green is tried next, and
        // the magenta pixels are then rewritten as green below.
        if (ppPixels)
            clr = ChooseTransparent(used);
        if (clr == (COLORREF)-1)
            return false;
        void* pBits = NULL;
        HBITMAP hCopy = CopyBitmapPart(m_bitmap.hBitmap, NULL, &pBits);
        if (hCopy == NULL)
            return false;
        DWORD* pPixels = (DWORD*)pBits;
        const size_t nPixels = (size_t)m_bitmap.cx * m_bitmap.cy;
        if (clr != m_bitmap.clrTransparent && m_bitmap.clrTransparent != (COLORREF)-1)
        {
            const DWORD dwOld = ToPixel(m_bitmap.clrTransparent), dwNew = ToPixel(clr);
            // The mask leaves out the top byte, which is no part of the colour.
            for (size_t i = 0; i < nPixels; i++)
                if ((pPixels[i] & 0xFFFFFF) == dwOld)
                    pPixels[i] = dwNew;
        }
        *phBitmap = hCopy;
        if (pclr)
            *pclr = clr;
        if (ppPixels)
            *ppPixels = pPixels;
        UsedColors(used, clr, pColors);
        return true;
    }

    ICONINFO info;
    if (!HasIconBitmaps(m_icon.hIcon, info))
        return false;
    CountBitmapColors(info.hbmColor ? info.hbmColor : info.hbmMask, used);
    const COLORREF clr = ChooseTransparent(used);
    const int cx = m_icon.cx, cy = m_icon.cy;
    DWORD* pPixels = NULL;
    HBITMAP hDib = (clr != (COLORREF)-1 && cx > 0 && cy > 0) ? MakeDib32(cx, cy, &pPixels) : NULL;
    if (hDib == NULL)
    {
        FreeIconInfo(info);
        return false;
    }
    const DWORD dwClr = ToPixel(clr);
    // Filled with the transparent colour first, so the parts DrawIconEx leaves undrawn already
    // carry it.
    for (int i = 0; i < cx * cy; i++)
        pPixels[i] = dwClr;
    HDC hMem = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMem, hDib);
    ::DrawIconEx(hMem, 0, 0, m_icon.hIcon, cx, cy, 0, NULL, DI_NORMAL);
    // Drawing can still change the background where the colour bitmap is not black under a white
    // mask bit. This pass sets those pixels back to the exact transparent colour.
    if (info.hbmColor && info.hbmMask)
    {
        // where the mask is white the picture is transparent
        DWORD* pMask = NULL;
        HBITMAP hMaskDib = MakeDib32(cx, cy, &pMask);
        if (hMaskDib)
        {
            // A new memory DC has black text on a white background, and these colours expand the
            // one-bit mask into black and white pixels.
            HDC hMaskDC = ::CreateCompatibleDC(NULL);
            HGDIOBJ hOldMask = ::SelectObject(hMaskDC, hMaskDib);
            HDC hSrc = ::CreateCompatibleDC(NULL);
            HGDIOBJ hOldSrc = ::SelectObject(hSrc, info.hbmMask);
            ::BitBlt(hMaskDC, 0, 0, cx, cy, hSrc, 0, 0, SRCCOPY);
            ::SelectObject(hSrc, hOldSrc);
            ::DeleteDC(hSrc);
            ::GdiFlush();
            // GDI may batch its calls, so the flush above has to come before the pixels are read
            // directly.
            for (int i = 0; i < cx * cy; i++)
                if ((pMask[i] & 0xFFFFFF) == 0xFFFFFF)
                    pPixels[i] = dwClr;
            ::SelectObject(hMaskDC, hOldMask);
            ::DeleteDC(hMaskDC);
            ::DeleteObject(hMaskDib);
        }
    }
    ::GdiFlush();
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    FreeIconInfo(info);
    *phBitmap = hDib;
    if (pclr)
        *pclr = clr;
    if (ppPixels)
        *ppPixels = pPixels;
    UsedColors(used, clr, pColors);
    return true;
}

// The icon stays owned by this object, so callers must not destroy it. The flag matters only in
// the call that builds the icon; after that the cached one is returned.
HICON CUxCommandIcon::GetIcon(bool bReplaceSysColors)
{
    if (m_icon.hIcon == NULL && m_bitmap.hBitmap)
    {
        HICON h = IconFromBitmap(m_bitmap.hBitmap, m_bitmap.clrTransparent, NULL, bReplaceSysColors);
        if (h)
        {
            m_icon.hIcon = h;
            m_icon.cx = m_bitmap.cx;
            m_icon.cy = m_bitmap.cy;
        }
    }
    return m_icon.hIcon;
}

// Hands the icon to the caller, who must destroy it, and leaves no picture here. A bitmap is
// converted afresh, so the flag takes effect even when GetIcon had already cached an icon.
HICON CUxCommandIcon::DetachAsIcon(bool bReplaceSysColors)
{
    if (IsEmpty())
        return NULL;
    m_iconDisabled.Empty();
    HICON h;
    if (m_bitmap.hBitmap)
    {
        m_icon.Empty();
        h = IconFromBitmap(m_bitmap.hBitmap, m_bitmap.clrTransparent, NULL, bReplaceSysColors);
        m_bitmap.Empty();
    }
    else
    {
        h = m_icon.hIcon;
        // Cleared by hand, because Empty would destroy the handle being returned.
        m_icon.hIcon = NULL;
        m_icon.cx = m_icon.cy = 0;
    }
    return h;
}

// Built at first use and kept. NULL means no tint is set or the icon could not be made, and Paint
// then falls back to monochrome.
HICON CUxCommandIcon::GetDisabledIcon()
{
    if (m_clrDisabledTint == (COLORREF)-1)
        return NULL;
    if (m_iconDisabled.hIcon == NULL)
        GenerateDisabledIcon();
    return m_iconDisabled.hIcon;
}

void CUxCommandIcon::SyncWithPaintManager()
{
    CUxPaintManager* p = CUxPaintManagerPtr::Instance().GetInstalled();
    if (p == NULL)
        return;
    SetDisabledTint(p->GetIconFadeColor());
    SetLightness(p->GetIconFadeFactor());
    // Dropped only when a bitmap can rebuild it, since the cached icon may hold replaced system
    // colours. In an icon-based picture this icon is the sole copy.
    if (m_bitmap.hBitmap)
        m_icon.Empty();
}

void CUxCommandIcon::OnSysColorChange() { SyncWithPaintManager(); }
void CUxCommandIcon::OnSettingChange(UINT, LPCTSTR) { SyncWithPaintManager(); }
void CUxCommandIcon::OnDisplayChange(int, int, int) { SyncWithPaintManager(); }
void CUxCommandIcon::OnThemeChanged(WPARAM, LPARAM) { SyncWithPaintManager(); }

// Turns a pixel into its brightness, moves that towards white for positive d or black for negative
// d, then mixes one part grey with three parts tint. For pure red, d = 0.5 and tint RGB(128, 128,
// 128), 0.3 becomes 0.3 + 0.5 * 0.7 = 0.65, so n is 165, the tinted value 83, and each channel
// (165 + 3 * 83) / 4 = 103.
DWORD CUxCommandIcon::FadePixel(DWORD dw, double d, COLORREF clrTint)
{
    const int b = dw & 0xFF, g = (dw >> 8) & 0xFF, r = (dw >> 16) & 0xFF;
    double l = 0.3 * r / 255.0 + 0.5 * g / 255.0 + 0.2 * b / 255.0;
    if (d > 0)
        l = l + d * (1.0 - l);
    else if (d < 0)
        l = l * (d + 1.0);
    // A d beyond 1 or below -1 overshoots the range, so the brightness is clamped before it is
    // scaled to 0..255.
    if (l < 0)
        l = 0;
    if (l > 1)
        l = 1;
    const int n = (int)(l * 255.0);
    const int nr = (n + 3 * ::MulDiv(GetRValue(clrTint), n, 255)) / 4;
    const int ng = (n + 3 * ::MulDiv(GetGValue(clrTint), n, 255)) / 4;
    const int nb = (n + 3 * ::MulDiv(GetBValue(clrTint), n, 255)) / 4;
    return (DWORD)((nr << 16) | (ng << 8) | nb);
}

void CUxCommandIcon::GenerateDisabledIcon()
{
    m_iconDisabled.Empty();
    if (m_clrDisabledTint == (COLORREF)-1 || IsEmpty())
        return;
    HBITMAP hBitmap = NULL;
    COLORREF clr = 0;
    DWORD* pPixels = NULL;
    // Asking for the pixels guarantees a transparent colour that no picture pixel shares, which
    // the loop below relies on.
    if (!GetUniqueTransparentBitmap(&hBitmap, &clr, NULL, &pPixels))
        return;
    BITMAP bm;
    ::GetObject(hBitmap, sizeof(bm), &bm);
    const DWORD dwClr = ToPixel(clr);
    const size_t nPixels = (size_t)bm.bmWidth * bm.bmHeight;
    // Background pixels are skipped: fading them would alter the transparent colour and make them
    // opaque in the icon.
    for (size_t i = 0; i < nPixels; i++)
        if ((pPixels[i] & 0xFFFFFF) != dwClr)
            pPixels[i] = FadePixel(pPixels[i], m_dLightness, m_clrDisabledTint);
    HICON h = IconFromBitmap(hBitmap, clr, NULL, false);
    ::DeleteObject(hBitmap);
    if (h)
    {
        // The new handle is taken over without a copy, and m_iconDisabled destroys it later.
        m_iconDisabled.hIcon = h;
        m_iconDisabled.cx = bm.bmWidth;
        m_iconDisabled.cy = bm.bmHeight;
    }
}

void CUxCommandIcon::Paint(HDC hDC, POINT pt, int nState, HBRUSH hBrush)
{
    if (nState == STATE_FADED)
    {
        // The faded look needs more than 8 bits per pixel and a tint. Otherwise the picture is
        // drawn in one colour with the caller's brush.
        if (CUxPaintManager::GetScreenBitsPerPixel() > 8 && GetDisabledIcon() != NULL)
        {
            ::DrawState(hDC, hBrush, NULL, (LPARAM)m_iconDisabled.hIcon, 0, pt.x, pt.y, m_iconDisabled.cx,
                m_iconDisabled.cy, DST_ICON);
            return;
        }
        nState = STATE_MONOCHROME;
    }
    // For a bitmap this fills the icon cache, since DrawState is given an icon in each state.
    HICON h = GetIcon(true);
    if (h == NULL)
        return;
    const CSize size = GetSize();
    UINT nFlags = DST_ICON;
    if (nState == STATE_DISABLED)
        nFlags |= DSS_DISABLED;
    else if (nState == STATE_MONOCHROME)
        nFlags |= DSS_MONO;
    ::DrawState(hDC, nState == STATE_MONOCHROME ? hBrush : NULL, NULL, (LPARAM)h, 0, pt.x, pt.y, size.cx, size.cy,
        nFlags);
}

UINT CUxCommandIcon::GetColourHistogram(CUxColorCountMap& counts) const
{
    if (m_bitmap.hBitmap)
        return CountBitmapColors(m_bitmap.hBitmap, counts);
    // Cleared first, so an empty picture gives 0 with an empty map and no counts from an earlier
    // call.
    counts.RemoveAll();
    ICONINFO info;
    if (!HasIconBitmaps(m_icon.hIcon, info))
        return 0;
    const UINT n = CountBitmapColors(info.hbmColor ? info.hbmColor : info.hbmMask, counts);
    FreeIconInfo(info);
    return n;
}

int CUxCommandIcon::GetBitsPerPixel() const
{
    BITMAP bm;
    if (m_bitmap.hBitmap)
        return ::GetObject(m_bitmap.hBitmap, sizeof(bm), &bm) ? bm.bmBitsPixel : 0;
    ICONINFO info;
    if (!HasIconBitmaps(m_icon.hIcon, info))
        return 0;
    // An icon without a colour bitmap consists of its mask alone, which has one bit per pixel.
    int n = 1;
    if (info.hbmColor && ::GetObject(info.hbmColor, sizeof(bm), &bm))
        n = bm.bmBitsPixel;
    FreeIconInfo(info);
    return n;
}

bool CUxCommandIcon::Scale(const CUxCommandIcon& source, int cx, int cy)
{
    // Tested before Empty, so a refused call leaves this picture as it was. Scaling onto itself is
    // refused because Empty would wipe the source.
    if (source.IsEmpty() || cx < 1 || cy < 1 || &source == this)
        return false;
    Empty();
    const CSize size = source.GetSize();
    if (size.cx == cx && size.cy == cy)
    {
        AssignFrom(source);
        return !IsEmpty();
    }
    HBITMAP hBitmap = NULL;
    COLORREF clr = 0;
    DWORD* pPixels = NULL;
    if (!source.GetUniqueTransparentBitmap(&hBitmap, &clr, NULL, &pPixels))
        return false;
    HDC hScreen = ::GetDC(NULL);
    // Made for the screen DC, because a new memory DC holds a one-bit bitmap and would yield a
    // monochrome result.
    HBITMAP hScaled = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(NULL, hScreen);
    if (hScaled)
    {
        // The COLORONCOLOR mode below drops or repeats pixels and does not blend them. Blended
        // edges would no longer match the transparent colour and would show as a fringe.
        HDC hSrc = ::CreateCompatibleDC(NULL), hDst = ::CreateCompatibleDC(NULL);
        HGDIOBJ hOldSrc = ::SelectObject(hSrc, hBitmap), hOldDst = ::SelectObject(hDst, hScaled);
        ::SetStretchBltMode(hDst, COLORONCOLOR);
        ::StretchBlt(hDst, 0, 0, cx, cy, hSrc, 0, 0, size.cx, size.cy, SRCCOPY);
        ::SelectObject(hSrc, hOldSrc);
        ::SelectObject(hDst, hOldDst);
        ::DeleteDC(hSrc);
        ::DeleteDC(hDst);
        // The result keeps the source's form. For an icon, a temporary object converts the scaled
        // bitmap and gives up the handle, which is then taken without copying.
        if (source.IsBitmapBased())
            AssignBitmap(hScaled, clr);
        else
        {
            CUxCommandIcon temp(hScaled, clr);
            AssignIcon(temp.DetachAsIcon(true), false);
        }
        ::DeleteObject(hScaled);
    }
    ::DeleteObject(hBitmap);
    return !IsEmpty();
}

// Setting the same tint again keeps the faded icon, so repeated syncs cost no rebuild.
// SetLightness works the same way.
void CUxCommandIcon::SetDisabledTint(COLORREF clr)
{
    if (clr != m_clrDisabledTint)
        m_iconDisabled.Empty();
    m_clrDisabledTint = clr;
}

void CUxCommandIcon::SetLightness(double d)
{
    if (d != m_dLightness)
        m_iconDisabled.Empty();
    m_dLightness = d;
}

// Writes a kind byte: 0 for no picture, 1 for a bitmap followed by its transparent colour, 2 for
// an icon with flags, hotspot and bitmaps. The bitmap is tested first, so an icon cached beside it
// is not written. Tint and lightness are not stored, and loading resets them through Empty.
void CUxCommandIcon::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        if (m_bitmap.hBitmap)
        {
            ar << (BYTE)1;
            HBITMAP h = m_bitmap.hBitmap;
            SerializeBitmap(ar, &h, 0);
            ar << (DWORD)m_bitmap.clrTransparent;
        }
        else if (m_icon.hIcon)
        {
            ICONINFO info;
            if (!HasIconBitmaps(m_icon.hIcon, info))
            {
                // An icon that cannot be read is written as no picture, which keeps the archive
                // readable.
                ar << (BYTE)0;
                return;
            }
            // The flags tell the reader which bitmaps follow: an icon with both colour and mask
            // gives 1 + 2 + 4 = 7.
            const BYTE nFlags = (BYTE)((info.fIcon ? 1 : 0) | (info.hbmColor ? 2 : 0) | (info.hbmMask ? 4 : 0));
            ar << (BYTE)2 << nFlags << (LONG)info.xHotspot << (LONG)info.yHotspot;
            if (info.hbmColor)
                SerializeBitmap(ar, &info.hbmColor, 0);
            if (info.hbmMask)
                SerializeBitmap(ar, &info.hbmMask, 0);
            FreeIconInfo(info);
        }
        else
            ar << (BYTE)0;
        return;
    }

    Empty();
    BYTE nKind = 0;
    ar >> nKind;
    if (nKind & 1)
    {
        HBITMAP h = NULL;
        SerializeBitmap(ar, &h, 0);
        DWORD dwClr = 0;
        // Read even if no bitmap came back, because the writer always stores it and what follows
        // must stay aligned.
        ar >> dwClr;
        if (h)
        {
            BITMAP bm;
            ::GetObject(h, sizeof(bm), &bm);
            // The loaded bitmap is taken over directly, so it must not be deleted here.
            m_bitmap.hBitmap = h;
            m_bitmap.clrTransparent = dwClr;
            m_bitmap.cx = bm.bmWidth;
            m_bitmap.cy = bm.bmHeight;
        }
    }
    else if (nKind & 2)
    {
        BYTE nFlags = 0;
        LONG x = 0, y = 0;
        ar >> nFlags >> x >> y;
        ICONINFO info;
        ZeroMemory(&info, sizeof(info));
        info.fIcon = TRUE;
        info.xHotspot = (DWORD)x;
        info.yHotspot = (DWORD)y;
        // Colour comes before mask, as in the writing branch.
        if (nFlags & 2)
            SerializeBitmap(ar, &info.hbmColor, 0);
        if (nFlags & 4)
            SerializeBitmap(ar, &info.hbmMask, 0);
        // CreateIconIndirect needs a mask, so without one the picture stays empty.
        if (info.hbmMask)
        {
            m_icon.hIcon = ::CreateIconIndirect(&info);
            if (m_icon.hIcon)
            {
                const SIZE size = CUxIconHandle::SizeOf(m_icon.hIcon);
                m_icon.cx = size.cx;
                m_icon.cy = size.cy;
            }
        }
        // The icon has its own copies, so the loaded bitmaps are freed whether or not it was
        // created.
        FreeIconInfo(info);
    }
}
