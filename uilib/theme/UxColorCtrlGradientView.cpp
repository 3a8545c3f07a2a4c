// The colour control's gradient views: planes, the hue wheel and the bars.
#include "uilib/theme/UxColorCtrlGradientView.h"
#include <math.h>

namespace {

// Converts to the layout of a 32-bit DIB pixel, which has blue in the lowest byte where a COLORREF
// has red. RGB(255, 128, 0), stored as 0x000080FF, becomes 0x00FF8000.
DWORD Pixel(COLORREF clr)
{
    return ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | GetBValue(clr);
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

const double kInvTwoPi = 0.1591549430918955;

} // namespace

int CUxColorCtrl::GradientView::FillBlock()
{
    HDC hDC = ::GetDC(NULL);
    const int nBits = ::GetDeviceCaps(hDC, BITSPIXEL);
    ::ReleaseDC(NULL, hDC);
    return nBits > 8 ? 1 : 4;
}

// The sizes and the wheel radius start above zero because the colour and picking code divides by
// them; Layout puts the real ones in place.
CUxColorCtrl::GradientView::GradientView(int nKind)
    : m_nKind(nKind), m_hPlane(NULL), m_pPlaneBits(NULL), m_hBar(NULL), m_pBarBits(NULL), m_bPlaneValid(false),
      m_bBarValid(false), m_ptMarker(0, 0), m_cxPlane(10), m_cyPlane(10), m_cxBar(10), m_cyBar(10), m_nBarHeight(20),
      m_nMargin(4), m_ptWheelCentre(0, 0), m_nWheelRadius(1)
{
}

CUxColorCtrl::GradientView::~GradientView()
{
    FreeDib(m_hPlane, m_pPlaneBits);
    FreeDib(m_hBar, m_pBarBits);
}

// The pixels belong to the DIB section and go with the bitmap, so both references are nulled
// together and a repeated call does nothing.
void CUxColorCtrl::GradientView::FreeDib(HBITMAP& hBitmap, DWORD*& pBits)
{
    if (hBitmap != NULL)
        ::DeleteObject(hBitmap);
    hBitmap = NULL;
    pBits = NULL;
}

// Frees the previous bitmap first, so a failure leaves the caller with none rather than the old
// one. At 32 bits per pixel the rows have no padding, which lets the fill loops address a pixel as
// y * cx + x.
bool CUxColorCtrl::GradientView::MakeDib(HBITMAP& hBitmap, DWORD*& pBits, int cx, int cy)
{
    FreeDib(hBitmap, pBits);
    BITMAPINFO bi;
    memset(&bi, 0, sizeof(bi));
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;   // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pv = NULL;
    hBitmap = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &pv, NULL, 0);
    pBits = (DWORD*)pv;
    return hBitmap != NULL && pBits != NULL;
}

CRect CUxColorCtrl::GradientView::GetBarRect() const
{
    const int top = m_cyPlane + 2 * m_nMargin;
    return CRect(m_nMargin, top, m_nMargin + m_cxBar, top + m_cyBar);
}

// Also ends a drag in progress, since the state returns to idle. The flags must fall with the
// bitmaps, because OnLButtonDown tests only m_bPlaneValid.
void CUxColorCtrl::GradientView::ReleaseCache()
{
    FreeDib(m_hPlane, m_pPlaneBits);
    FreeDib(m_hBar, m_pBarBits);
    m_bPlaneValid = m_bBarValid = false;
    m_nState = STATE_IDLE;
}

void CUxColorCtrl::GradientView::Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bResizeOnly)
{
    const int cxOld = m_cx, cyOld = m_cy;
    ViewBase::Layout(pDC, pPalette, cx, cy, bResizeOnly);
    if (m_cx != cxOld || m_cy != cyOld || !bResizeOnly)
        ReleaseCache();
    // Two margins come off the width, three margins and the bar off the height, with 1 as the
    // least result. A view of 200 by 150 gives a plane of 192 by 118 and a bar of 192 by 20.
    m_cxPlane = m_cxBar = m_cx - 2 * m_nMargin > 1 ? m_cx - 2 * m_nMargin : 1;
    m_cyPlane = m_cy - 3 * m_nMargin - m_nBarHeight > 1 ? m_cy - 3 * m_nMargin - m_nBarHeight : 1;
    m_cyBar = m_nBarHeight;
    if (m_nKind == 3)
    {
        // The wheel is measured in plane coordinates, without the outer margin. A plane of 192 by
        // 118 gives the radius (118 - 4) / 2 = 57 and the centre (96, 59).
        const int nMin = m_cxPlane < m_cyPlane ? m_cxPlane : m_cyPlane;
        m_nWheelRadius = (nMin - m_nMargin) / 2 > 1 ? (nMin - m_nMargin) / 2 : 1;
        m_ptWheelCentre = CPoint(m_cxPlane / 2, m_cyPlane / 2);
    }
    UpdateMarker();
}

// Only the flags fall here; the old bitmaps stay until the Create methods replace them in the next
// Paint, so several colour changes between two paints cost one rebuild.
void CUxColorCtrl::GradientView::InvalidateColorBitmaps()
{
    if (PlaneDependsOnColor())
        m_bPlaneValid = false;
    if (BarDependsOnColor())
        m_bBarValid = false;
}

void CUxColorCtrl::GradientView::SetRGB(COLORREF clr)
{
    // The base call comes first because UpdateMarker reads the colour and HLS values that it
    // stores.
    ViewBase::SetRGB(clr);
    InvalidateColorBitmaps();
    UpdateMarker();
}

void CUxColorCtrl::GradientView::SetHLS(double H, double L, double S)
{
    ViewBase::SetHLS(H, L, S);
    InvalidateColorBitmaps();
    UpdateMarker();
}

// Joins a plane position with the channel that the plane holds fixed, taken from the current
// colour. For kinds 12 to 14 the RGB macro merely packs the three CMY values for CMYtoRGB; in kind
// 12 a red of 200 means a fixed cyan of 55.
COLORREF CUxColorCtrl::GradientView::ChannelColor(int a, int b) const
{
    const int r = GetRValue(m_clr), g = GetGValue(m_clr), bl = GetBValue(m_clr);
    switch (m_nKind - 9)
    {
    case 0: return RGB(r, a, b);
    case 1: return RGB(a, g, b);
    case 2: return RGB(a, b, bl);
    case 3: return CMYtoRGB(RGB(255 - r, a, b));
    case 4: return CMYtoRGB(RGB(a, 255 - g, b));
    default: return CMYtoRGB(RGB(a, b, 255 - bl));
    }
}

// The reverse of ChannelColor: reads from a colour the two values its plane spans. The cases of
// both must stay matched, or the marker would leave the picked point.
void CUxColorCtrl::GradientView::ChannelPair(COLORREF clr, int& a, int& b) const
{
    const COLORREF cmy = RGBtoCMY(clr);
    switch (m_nKind - 9)
    {
    case 0: a = GetGValue(clr); b = GetBValue(clr); break;
    case 1: a = GetRValue(clr); b = GetBValue(clr); break;
    case 2: a = GetRValue(clr); b = GetGValue(clr); break;
    case 3: a = GetGValue(cmy); b = GetBValue(cmy); break;
    case 4: a = GetRValue(cmy); b = GetBValue(cmy); break;
    default: a = GetRValue(cmy); b = GetGValue(cmy); break;
    }
}

int CUxColorCtrl::GradientView::BarChannel(COLORREF clr) const
{
    const COLORREF cmy = RGBtoCMY(clr);
    switch (m_nKind - 9)
    {
    case 0: return GetRValue(clr);
    case 1: return GetGValue(clr);
    case 2: return GetBValue(clr);
    case 3: return GetRValue(cmy);
    case 4: return GetGValue(cmy);
    default: return GetBValue(cmy);
    }
}

// Replaces the bar's channel and keeps the other two. A CMY value goes straight into the
// complementary RGB byte, so v = 55 in kind 12 sets red to 200.
COLORREF CUxColorCtrl::GradientView::WithBarChannel(COLORREF clr, int v) const
{
    const int r = GetRValue(clr), g = GetGValue(clr), b = GetBValue(clr);
    switch (m_nKind - 9)
    {
    case 0: return RGB(v, g, b);
    case 1: return RGB(r, v, b);
    case 2: return RGB(r, g, v);
    case 3: return RGB(255 - v, g, b);
    case 4: return RGB(r, 255 - v, b);
    default: return RGB(r, g, 255 - v);
    }
}

COLORREF CUxColorCtrl::GradientView::PlaneColor(int x, int y) const
{
    const int w = m_cxPlane, h = m_cyPlane;
    switch (m_nKind)
    {
    case 1: return HLStoRGB((double)x / w, 0.5, (double)(h - y - 1) / h);
    case 2: return HLStoRGB(m_H, (double)(h - y - 1) / h, (double)x / w);
    case 3:
    {
        // Centre minus pixel puts hue 0 to the left of the centre and hue 0.25 above it; PickPlane
        // and UpdateMarker use the same orientation.
        const double dx = m_ptWheelCentre.x - x, dy = m_ptWheelCentre.y - y;
        const double d2 = dx * dx + dy * dy, r2 = (double)m_nWheelRadius * m_nWheelRadius;
        // White marks the area around the wheel, and Paint names the same colour to
        // TransparentBlit as the one to leave out.
        if (d2 > r2)
            return RGB(255, 255, 255);
        // Saturation grows with the square of the distance, so halfway to the rim it is 0.25.
        return HLStoRGB(atan2(dy, dx) * kInvTwoPi, 0.5, d2 / r2);
    }
    default:
    {
        const int a = x * 255 / w < 255 ? x * 255 / w : 255, b = y * 255 / h < 255 ? y * 255 / h : 255;
        return ChannelColor(a, b);
    }
    }
}

COLORREF CUxColorCtrl::GradientView::BarColor(int x) const
{
    const int w = m_cxBar;
    switch (m_nKind)
    {
    case 2: return HLStoRGB((double)x / w, 0.5, 1);
    case 1:
    case 3: return HLStoRGB(m_H, (double)x / w, m_S);
    default:
    {
        const int v = x * 255 / w < 255 ? x * 255 / w : 255;
        switch (m_nKind - 9)
        {
        case 0: return RGB(v, 0, 0);
        case 1: return RGB(0, v, 0);
        case 2: return RGB(0, 0, v);
        case 3: return CMYtoRGB(RGB(v, 0, 0));
        case 4: return CMYtoRGB(RGB(0, v, 0));
        default: return CMYtoRGB(RGB(0, 0, v));
        }
    }
    }
}

void CUxColorCtrl::GradientView::CreatePlaneBitmap(CDC*, CPalette*)
{
    if (m_bPlaneValid && m_hPlane != NULL)
        return;
    // On failure the flag stays clear and Paint finds no plane to draw, so the next Paint tries
    // again.
    if (!MakeDib(m_hPlane, m_pPlaneBits, m_cxPlane, m_cyPlane))
        return;
    // Each n by n block takes the colour of its top left pixel; the inner bounds cut off blocks
    // that cross the right or bottom edge.
    const int n = FillBlock();
    for (int y = 0; y < m_cyPlane; y += n)
        for (int x = 0; x < m_cxPlane; x += n)
        {
            const DWORD px = Pixel(PlaneColor(x, y));
            for (int yy = y; yy < y + n && yy < m_cyPlane; yy++)
                for (int xx = x; xx < x + n && xx < m_cxPlane; xx++)
                    m_pPlaneBits[yy * m_cxPlane + xx] = px;
        }
    m_bPlaneValid = true;
}

void CUxColorCtrl::GradientView::CreateBarBitmap(CDC*, CPalette*)
{
    if (m_bBarValid && m_hBar != NULL)
        return;
    if (!MakeDib(m_hBar, m_pBarBits, m_cxBar, m_cyBar))
        return;
    for (int x = 0; x < m_cxBar; x++)
    {
        const DWORD px = Pixel(BarColor(x));
        for (int y = 0; y < m_cyBar; y++)
            m_pBarBits[y * m_cxBar + x] = px;
    }
    m_bBarValid = true;
}

// Finds the plane pixel of the current colour, without the margin that Paint adds. It reverses the
// mapping in PlaneColor, so the two must be changed together.
void CUxColorCtrl::GradientView::UpdateMarker()
{
    switch (m_nKind)
    {
    case 1:
        m_ptMarker = CPoint((int)(m_cxPlane * m_H), (int)(m_cyPlane - m_cyPlane * m_S - 1));
        break;
    case 2:
        m_ptMarker = CPoint((int)(m_cxPlane * m_S), (int)(m_cyPlane - m_cyPlane * m_L));
        break;
    case 3:
    {
        // The square root undoes the squared distance of PlaneColor: with radius 57 and saturation
        // 0.25 the marker lies 28.5 pixels from the centre.
        const double r = sqrt(m_S) * m_nWheelRadius;
        m_ptMarker = CPoint((int)(m_ptWheelCentre.x - r * cos(6.28318530717958 * m_H)),
            (int)(m_ptWheelCentre.y - r * sin(6.28318530717958 * m_H)));
        break;
    }
    default:
    {
        int a = 0, b = 0;
        ChannelPair(m_clr, a, b);
        m_ptMarker = CPoint(a * m_cxPlane / 255, b * m_cyPlane / 255);
        break;
    }
    }
}

void CUxColorCtrl::GradientView::OnLButtonDown(UINT nFlags, int x, int y)
{
    if (!m_bPlaneValid)
        return;   // nothing before the plane was built
    if (m_nKind == 3)
    {
        const double dx = m_ptWheelCentre.x + m_nMargin - x, dy = m_ptWheelCentre.y + m_nMargin - y;
        // A press up to 18 pixels beyond the rim still takes hold of the wheel; PickPlane then
        // limits the saturation to 1.
        const double r = m_nWheelRadius + 18;
        m_nState = dx * dx + dy * dy <= r * r ? STATE_PLANE : (y - 2 * m_nMargin > m_cyPlane ? STATE_SLIDER : 0);
    }
    else
        m_nState = y - 2 * m_nMargin > m_cyPlane ? STATE_SLIDER : STATE_PLANE;
    // The state must be set by now, since OnMouseMove chooses bar or plane by it. Adding
    // MK_LBUTTON passes its button test, so a press without any movement already picks a colour.
    if (m_nState != STATE_IDLE)
        OnMouseMove(nFlags | MK_LBUTTON, x, y);
}

void CUxColorCtrl::GradientView::PickBar(int x)
{
    // A drag may leave the bar; the clamp then holds it at 0 or at the full width, and the full
    // width gives exactly 1 or 255.
    const int xx = Clamp(x - m_nMargin, 0, m_cxBar);
    switch (m_nKind)
    {
    case 2:
        SetHLS((double)xx / m_cxBar, m_L, m_S);
        break;
    case 1:
    case 3:
        SetHLS(m_H, (double)xx / m_cxBar, m_S);
        break;
    default:
    {
        const int v = xx * 255 / m_cxBar < 255 ? xx * 255 / m_cxBar : 255;
        SetRGB(WithBarChannel(m_clr, v));
        break;
    }
    }
}

void CUxColorCtrl::GradientView::PickPlane(int x, int y, UINT nFlags)
{
    int xx = Clamp(x - m_nMargin, 0, m_cxPlane), yy = Clamp(y - m_nMargin, 0, m_cyPlane);
    if (m_nKind == 3)
    {
        const double dx = m_ptWheelCentre.x - xx, dy = m_ptWheelCentre.y - yy;
        double H = atan2(dy, dx) * kInvTwoPi;
        // atan2 yields -0.5 to 0.5 of a turn, and the negative half is moved up: -0.25 becomes
        // 0.75.
        if (H < 0)
            H += 1;
        const double d2 = dx * dx + dy * dy, r2 = (double)m_nWheelRadius * m_nWheelRadius;
        // The lightness is kept, although the wheel itself is drawn at 0.5. Returning here also
        // means that Ctrl and Shift have no effect on the wheel.
        SetHLS(H, m_L, d2 > r2 ? 1.0 : d2 / r2);
        return;
    }
    // Ctrl keeps the horizontal coordinate, Shift the vertical one; the kept
    // one keeps its value itself (read back from the marker's pixel it
    // would lose a step to the truncation)
    const bool bKeepX = (nFlags & MK_CONTROL) != 0, bKeepY = (nFlags & MK_SHIFT) != 0;
    switch (m_nKind)
    {
    case 1:
        SetHLS(bKeepX ? m_H : (double)xx / m_cxPlane, m_L, bKeepY ? m_S : (double)(m_cyPlane - yy) / m_cyPlane);
        break;
    case 2:
        SetHLS(m_H, bKeepY ? m_L : (double)(m_cyPlane - yy) / m_cyPlane, bKeepX ? m_S : (double)xx / m_cxPlane);
        break;
    default:
    {
        int a = xx * 255 / m_cxPlane < 255 ? xx * 255 / m_cxPlane : 255;
        int b = yy * 255 / m_cyPlane < 255 ? yy * 255 / m_cyPlane : 255;
        int aNow = 0, bNow = 0;
        ChannelPair(m_clr, aNow, bNow);
        if (bKeepX)
            a = aNow;
        if (bKeepY)
            b = bNow;
        SetRGB(ChannelColor(a, b));
        break;
    }
    }
}

void CUxColorCtrl::GradientView::OnMouseMove(UINT nFlags, int x, int y)
{
    if ((nFlags & MK_LBUTTON) == 0)
        return;
    // The state from the press decides, not the pointer's position, so a drag stays with its part
    // after leaving it.
    if (m_nState == STATE_SLIDER)
        PickBar(x);
    else if (m_nState == STATE_PLANE)
    {
        // Saved before PickPlane, whose SetHLS or SetRGB call moves the marker through
        // UpdateMarker.
        const CPoint ptKept = m_ptMarker;
        PickPlane(x, y, nFlags);
        // the kept coordinate stays exactly where the marker was
        if (m_nKind != 3 && (nFlags & MK_CONTROL))
            m_ptMarker.x = ptKept.x;
        if (m_nKind != 3 && (nFlags & MK_SHIFT))
            m_ptMarker.y = ptKept.y;
    }
}

void CUxColorCtrl::GradientView::Paint(CDC* pDC, CPalette* pPalette)
{
    CreatePlaneBitmap(pDC, pPalette);
    CreateBarBitmap(pDC, pPalette);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    if (m_hPlane != NULL)
    {
        // The old bitmap has to go back in afterwards, because GDI does not delete a bitmap that
        // is still selected and FreeDib will need to.
        HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), m_hPlane);
        if (m_nKind == 3)
        {
            // the wheel without its white surroundings
            TransparentBlit(pDC, m_nMargin, m_nMargin, m_cxPlane, m_cyPlane, &mem, RGB(255, 255, 255));
        }
        else
            pDC->BitBlt(m_nMargin, m_nMargin, m_cxPlane, m_cyPlane, &mem, 0, 0, SRCCOPY);
        ::SelectObject(mem.GetSafeHdc(), hOld);
    }
    const CRect rcBar = GetBarRect();
    if (m_hBar != NULL)
    {
        HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), m_hBar);
        pDC->BitBlt(rcBar.left, rcBar.top, m_cxBar, m_cyBar, &mem, 0, 0, SRCCOPY);
        ::SelectObject(mem.GetSafeHdc(), hOld);
    }
    CBrush white(RGB(255, 255, 255)), black(RGB(0, 0, 0));
    // A white frame of 6 by 6 pixels inside a black one of 8 by 8 shows up on light and dark
    // colours alike.
    CRect rcMarker(m_ptMarker.x + m_nMargin - 3, m_ptMarker.y + m_nMargin - 3, m_ptMarker.x + m_nMargin + 3,
        m_ptMarker.y + m_nMargin + 3);
    pDC->FrameRect(&rcMarker, &white);
    rcMarker.InflateRect(1, 1);
    pDC->FrameRect(&rcMarker, &black);
    int nBarValue;
    // The reverse of PickBar: the component that the bar sets becomes an offset from the bar's
    // left edge.
    switch (m_nKind)
    {
    case 2: nBarValue = (int)(m_cxBar * m_H); break;
    case 1:
    case 3: nBarValue = (int)(m_cxBar * m_L); break;
    default: nBarValue = BarChannel(m_clr) * m_cxBar / 255; break;
    }
    CRect rcBarMarker(rcBar.left + nBarValue - 3, rcBar.top, rcBar.left + nBarValue + 3, rcBar.bottom);
    pDC->FrameRect(&rcBarMarker, &white);
    rcBarMarker.InflateRect(1, 1);
    pDC->FrameRect(&rcBarMarker, &black);
}

void CUxColorCtrl::GradientView::TransparentBlit(CDC* pDst, int x, int y, int cx, int cy, CDC* pSrc,
    COLORREF clrTransparent)
{
    // a colour copy, a mask set where the copy has the transparent colour,
    // the copy's transparent pixels cleared, the destination cleared where
    // the mask is not set, then the copy ORed in
    CDC copy, mask;
    copy.CreateCompatibleDC(pDst);
    mask.CreateCompatibleDC(pDst);
    CBitmap bmpCopy, bmpMask;
    // Made from pDst because a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with that would lose the colours.
    bmpCopy.CreateCompatibleBitmap(pDst, cx, cy);
    bmpMask.CreateBitmap(cx, cy, 1, 1, NULL);
    CBitmap* pOldCopy = copy.SelectObject(&bmpCopy);
    CBitmap* pOldMask = mask.SelectObject(&bmpMask);
    copy.BitBlt(0, 0, cx, cy, pSrc, 0, 0, SRCCOPY);
    // In a blit from colour to monochrome, GDI sets pixels of the source's background colour to 1
    // and the others to 0, so this call picks out the transparent ones.
    const COLORREF clrOldBk = copy.SetBkColor(clrTransparent);
    mask.BitBlt(0, 0, cx, cy, &copy, 0, 0, SRCCOPY);
    // From monochrome to colour, 1 takes the target's background colour and 0 its text colour.
    // ANDing with black clears the transparent pixels, ANDing with white keeps the rest.
    copy.SetBkColor(RGB(0, 0, 0));
    copy.SetTextColor(RGB(255, 255, 255));
    copy.BitBlt(0, 0, cx, cy, &mask, 0, 0, SRCAND);
    // The opposite pair for the destination: 1 becomes white and keeps what is there, 0 becomes
    // black and clears the place for the copy.
    const COLORREF clrDstBk = pDst->SetBkColor(RGB(255, 255, 255));
    const COLORREF clrDstText = pDst->SetTextColor(RGB(0, 0, 0));
    pDst->BitBlt(x, y, cx, cy, &mask, 0, 0, SRCAND);
    pDst->BitBlt(x, y, cx, cy, &copy, 0, 0, SRCPAINT);
    pDst->SetBkColor(clrDstBk);
    pDst->SetTextColor(clrDstText);
    copy.SetBkColor(clrOldBk);
    // The bitmaps are declared after the device contexts and so destroyed before them; they must
    // be deselected first to be deleted.
    copy.SelectObject(pOldCopy);
    mask.SelectObject(pOldMask);
}
