// CUxCommandIcon: the picture of a command, shown by toolbar buttons, menu
// items and flat buttons. It holds either a bitmap with a transparent colour
// or an icon, makes an icon of the bitmap when asked, a scaled copy, and a
// light disabled icon tinted toward the look's face colour (only in looks
// that give a fade colour), paints itself in four states and archives
// itself.
#pragma once
#include "fw/afxwin.h"
#include "uilib/theme/UxDrawHelpers.h"

class CArchive;

// A bitmap with its transparent colour; the bitmap is owned.
struct CUxIconBitmap
{
    HBITMAP hBitmap = NULL;
    COLORREF clrTransparent = (COLORREF)-1;
    int cx = 0, cy = 0;

    CUxIconBitmap() {}
    ~CUxIconBitmap() { Empty(); }
    void Empty();
    // A copy of the whole bitmap or of the part; the held handle itself
    // only changes the transparent colour; NULL empties. False when the
    // copy fails (the holder is then empty).
    bool Assign(HBITMAP hBitmap, COLORREF clrTransparent, const RECT* pPart = NULL);

    CUxIconBitmap(const CUxIconBitmap&) = delete;
    CUxIconBitmap& operator=(const CUxIconBitmap&) = delete;
};

// An icon and its size; the icon is owned.
struct CUxIconHandle
{
    HICON hIcon = NULL;
    int cx = 0, cy = 0;

    CUxIconHandle() {}
    ~CUxIconHandle() { Empty(); }
    void Empty();
    // Takes the icon (bCopy false) or a copy of it; the held handle
    // without copying changes nothing. NULL empties.
    bool Assign(HICON hIcon, bool bCopy);
    // Twice the hot spot, each modulo 256; a zero falls back to the size of
    // the colour bitmap (its mask without one).
    static SIZE SizeOf(HICON hIcon);

    CUxIconHandle(const CUxIconHandle&) = delete;
    CUxIconHandle& operator=(const CUxIconHandle&) = delete;
};

class CUxCommandIcon
{
public:
    // Paint states.
    enum { STATE_NORMAL = 0, STATE_DISABLED = 1, STATE_MONOCHROME = 2, STATE_FADED = 3 };

    CUxCommandIcon();
    CUxCommandIcon(HBITMAP hBitmap, COLORREF clrTransparent, const RECT* pSource = NULL);
    CUxCommandIcon(HICON hIcon, bool bCopy);
    virtual ~CUxCommandIcon();

    virtual bool IsEmpty() const;
    virtual void Empty();
    // One byte 0 empty, 1 bitmap, 2 icon, then the picture; reading empties
    // first. A truncated archive throws the archive exception.
    virtual void Serialize(CArchive& ar);
    virtual void AssignFrom(const CUxCommandIcon& other);
    virtual void AssignIcon(HICON hIcon, bool bCopy);
    virtual void AssignBitmap(HBITMAP hBitmap, COLORREF clrTransparent, const RECT* pSource = NULL);
    virtual CSize GetSize() const;
    virtual bool IsBitmapBased() const { return m_bitmap.hBitmap != NULL; }
    virtual HBITMAP GetBitmap() const { return m_bitmap.hBitmap; }
    virtual COLORREF GetTransparentColor() const { return m_bitmap.clrTransparent; }
    // A 32-bit copy of the picture (the caller deletes it) with a colour
    // the picture does not use as transparent colour when pixels are asked
    // for; the used colours with the transparent one first when asked.
    virtual bool GetUniqueTransparentBitmap(HBITMAP* phBitmap, COLORREF* pclr, CUxColorArray* pColors,
        DWORD** ppPixels) const;
    // The held icon, or one made of the bitmap and cached.
    virtual HICON GetIcon(bool bReplaceSysColors = true);
    // An icon the caller owns; the object is left empty.
    virtual HICON DetachAsIcon(bool bReplaceSysColors = true);
    virtual HICON GetDisabledIcon();
    virtual void SyncWithPaintManager();
    virtual void OnSysColorChange();
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(int nBitsPerPixel, int cx, int cy);
    virtual void OnThemeChanged(WPARAM wParam, LPARAM lParam);
    virtual void GenerateDisabledIcon();
    virtual void Paint(HDC hDC, POINT pt, int nState, HBRUSH hBrush = NULL);
    virtual UINT GetColourHistogram(CUxColorCountMap& counts) const;
    virtual int GetBitsPerPixel() const;
    virtual bool Scale(const CUxCommandIcon& source, int cx, int cy);
    virtual COLORREF GetDisabledTint() const { return m_clrDisabledTint; }
    virtual void SetDisabledTint(COLORREF clr);
    virtual double GetLightness() const { return m_dLightness; }
    virtual void SetLightness(double d);

    // The colour of a disabled pixel: luminance lightened by d, tinted.
    static DWORD FadePixel(DWORD dwPixel, double d, COLORREF clrTint);

private:
    CUxIconBitmap m_bitmap;
    CUxIconHandle m_icon;
    CUxIconHandle m_iconDisabled;
    COLORREF m_clrDisabledTint;
    double m_dLightness;

    CUxCommandIcon(const CUxCommandIcon&) = delete;
    CUxCommandIcon& operator=(const CUxCommandIcon&) = delete;
};
