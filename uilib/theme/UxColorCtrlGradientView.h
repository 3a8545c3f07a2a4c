// CUxColorCtrl::GradientView: the colour control's views drawn from cached
// bitmaps: a plane (or the hue wheel) above a slider bar. Views 1 (hue and
// saturation), 2 (saturation and lightness), 3 (hue wheel) and 9-14 (two
// channels of RGB or CMY against the third). Both bitmaps are 32-bit DIB
// sections filled pixel by pixel; each is rebuilt only when its size or
// the colour it shows changes.
#pragma once
#include "uilib/theme/UxColorCtrlViewBase.h"

class CUxColorCtrl::GradientView : public CUxColorCtrl::ViewBase
{
public:
    explicit GradientView(int nKind);
    virtual ~GradientView();

    virtual void Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bResizeOnly);
    virtual void ReleaseCache();
    virtual void Paint(CDC* pDC, CPalette* pPalette);
    virtual void OnLButtonDown(UINT nFlags, int x, int y);
    virtual void OnMouseMove(UINT nFlags, int x, int y);
    virtual void SetRGB(COLORREF clr);
    virtual void SetHLS(double H, double L, double S);
    virtual void CreateBarBitmap(CDC* pDC, CPalette* pPalette);
    virtual void CreatePlaneBitmap(CDC* pDC, CPalette* pPalette);

    int GetKind() const { return m_nKind; }
    CRect GetPlaneRect() const { return CRect(m_nMargin, m_nMargin, m_nMargin + m_cxPlane, m_nMargin + m_cyPlane); }
    CRect GetBarRect() const;
    CPoint GetMarker() const { return m_ptMarker; }
    bool IsPlaneValid() const { return m_bPlaneValid; }
    bool IsBarValid() const { return m_bBarValid; }
    // The plane's or bar's colour at a pixel (what the bitmaps hold).
    COLORREF PlaneColor(int x, int y) const;
    COLORREF BarColor(int x) const;
    // Copies the source to the destination except for the pixels of the
    // transparent colour, which leave the destination as it is.
    static void TransparentBlit(CDC* pDst, int x, int y, int cx, int cy, CDC* pSrc, COLORREF clrTransparent);
    // Block size of the fills: 1 above 8 bits per pixel, else 4.
    static int FillBlock();

protected:
    bool IsChannelView() const { return m_nKind >= 9 && m_nKind <= 14; }
    bool PlaneDependsOnColor() const { return m_nKind == 2 || IsChannelView(); }
    bool BarDependsOnColor() const { return m_nKind == 1 || m_nKind == 3 || IsChannelView(); }
    void InvalidateColorBitmaps();
    void UpdateMarker();
    void PickPlane(int x, int y, UINT nFlags);
    void PickBar(int x);
    static void FreeDib(HBITMAP& hBitmap, DWORD*& pBits);
    static bool MakeDib(HBITMAP& hBitmap, DWORD*& pBits, int cx, int cy);
    // The channel view's colour for the value pair (a, b) of its plane.
    COLORREF ChannelColor(int a, int b) const;
    void ChannelPair(COLORREF clr, int& a, int& b) const;
    int BarChannel(COLORREF clr) const;
    COLORREF WithBarChannel(COLORREF clr, int v) const;

    int m_nKind;
    HBITMAP m_hPlane;
    DWORD* m_pPlaneBits;
    HBITMAP m_hBar;
    DWORD* m_pBarBits;
    bool m_bPlaneValid;
    bool m_bBarValid;
    CPoint m_ptMarker;
    int m_cxPlane, m_cyPlane;
    int m_cxBar, m_cyBar;
    int m_nBarHeight;
    int m_nMargin;
    // the wheel
    CPoint m_ptWheelCentre;
    int m_nWheelRadius;
};
