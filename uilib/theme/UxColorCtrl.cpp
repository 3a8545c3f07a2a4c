// The colour selection control: colours, views, mouse and painting.
#include "uilib/theme/UxColorCtrl.h"
#include "base/RegisteredMessages.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxColorCtrlCellView.h"
#include "uilib/theme/UxColorCtrlCubeView.h"
#include "uilib/theme/UxColorCtrlGradientView.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

// Lets the user pick a colour with the mouse in one of several interchangeable views. The views
// are all created with the control, and m_nView selects the one that gets layout, mouse and paint
// calls. A press starts tracking under the mouse capture; the view then works out a colour from
// the point, and CheckChange copies it into the control and tells the parent. Colours set from
// code go the other way, from m_clrCurrent into the view. A view must be laid out before it is
// used, which Relayout does after a change of window, mode or size.
BEGIN_MESSAGE_MAP(CUxColorCtrl, CWnd)
END_MESSAGE_MAP()

// ---- colour models ----------------------------------------------------------------

CUxColorCtrl::Hls CUxColorCtrl::RGBtoHLS(COLORREF clr)
{
    // Scales the channels to 0..1 and returns H, L and S in 0..1 too, with H as a fraction of a
    // full turn.
    const double r = GetRValue(clr) * 0.00392156862745098, g = GetGValue(clr) * 0.00392156862745098,
                 b = GetBValue(clr) * 0.00392156862745098;
    const double mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const double mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    Hls hls = {(mx + mn) * 0.5, 0, 0};
    // A grey has no hue, and d would be 0 in the divisions below, so H and S stay 0.
    if (mx == mn)
        return hls;
    const double d = mx - mn;
    hls.S = hls.L < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    double h;
    // Exact comparison works because mx is a copy of one of the channels. The largest channel
    // picks the third of the hue circle, in steps of a sixth.
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    hls.H = h * 0.16666666666666666;
    // Hues between magenta and red come out negative. RGB(255, 0, 255) gives h = (0 - 1) / 1 = -1,
    // so H is -1/6 and wraps to 5/6.
    if (hls.H < 0)
        hls.H += 1;
    return hls;
}

namespace {

// Gives one channel from the hue circle, with h in turns: it rises from m1 to m2 in the first
// sixth, holds m2 up to a half, falls back by two thirds and then stays at m1. One wrap is enough
// because callers shift a hue of 0..1 by at most a third.
double HueValue(double m1, double m2, double h)
{
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    if (6 * h < 1)
        return m1 + (m2 - m1) * h * 6;
    if (2 * h < 1)
        return m2;
    if (3 * h < 2)
        return m1 + (m2 - m1) * (0.6666666666666666 - h) * 6;
    return m1;
}

// The same curve as HueValue with h in degrees, computed in float and already scaled to 0..255.
float HueValueDegrees(float m1, float m2, float h)
{
    if (h > 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    if (h < 60)
        return (m1 + (m2 - m1) * h * 0.016666668f) * 255;
    if (h < 180)
        return m2 * 255;
    if (h < 240)
        return (m1 + (m2 - m1) * (240 - h) * 0.016666668f) * 255;
    return m1 * 255;
}

BYTE LowByte(double v)
{
    // Drops the fraction, so 127.5 becomes 127, and keeps the low eight bits. A value of 256 would
    // wrap to 0 rather than stop at 255.
    return (BYTE)((long long)v & 0xFF);
}

} // namespace

COLORREF CUxColorCtrl::HLStoRGB(double H, double L, double S)
{
    if (S == 0)
    {
        const BYTE v = LowByte(L * 255);
        return RGB(v, v, v);
    }
    // m2 is the highest channel and m1 the lowest. For H = 0, L = 0.5, S = 1 they are 1 and 0; red
    // is read at 1/3 and gets 255, green at 0 and blue at 2/3 get 0.
    const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double m1 = 2 * L - m2;
    return RGB(LowByte(HueValue(m1, m2, H + 0.3333333333333333) * 255), LowByte(HueValue(m1, m2, H) * 255),
        LowByte(HueValue(m1, m2, H - 0.3333333333333333) * 255));
}

COLORREF CUxColorCtrl::HLStoRGBDegrees(double H, double L, double S)
{
    if (S == 0)
    {
        const BYTE v = LowByte(L * 255);
        return RGB(v, v, v);
    }
    // Only H is in degrees; L and S stay in 0..1. H = 120, L = 0.5, S = 1 reads red at 240, green
    // at 120 and blue at 0, which gives RGB(0, 255, 0).
    const float fL = (float)L, fS = (float)S, fH = (float)H;
    const float m2 = fL <= 0.5f ? fL * (1 + fS) : fL + fS - fL * fS;
    const float m1 = 2 * fL - m2;
    return RGB(LowByte(HueValueDegrees(m1, m2, fH + 120)), LowByte(HueValueDegrees(m1, m2, fH)),
        LowByte(HueValueDegrees(m1, m2, fH - 120)));
}

COLORREF CUxColorCtrl::RGBtoCMY(COLORREF clr)
{
    return RGB(255 - GetRValue(clr), 255 - GetGValue(clr), 255 - GetBValue(clr));
}

// ---- the control ------------------------------------------------------------------

CUxColorCtrl::CUxColorCtrl(int nView)
    : m_nView(nView >= 0 && nView < VIEW_COUNT ? nView : 0), m_bTracking(false), m_clrReference(RGB(255, 255, 255)),
      m_clrCurrent(RGB(255, 255, 255)), m_clrPrevious(RGB(255, 255, 255))
{
    for (int i = 0; i < VIEW_COUNT; i++)
    {
        // The index fixes the class of each view, and the numbers not listed here get a gradient
        // view. A new view number needs a place in this choice as well as in VIEW_COUNT.
        if (i == 4 || i == 7)
            m_views[i] = new CubeView(i);
        else if (i == 0 || i == 5 || i == 6 || i == 8 || i == 15)
            m_views[i] = new CellView(i);
        else
            m_views[i] = new GradientView(i);
    }
}

CUxColorCtrl::~CUxColorCtrl()
{
    for (int i = 0; i < VIEW_COUNT; i++)
        delete m_views[i];
}

CUxColorCtrl::ViewBase* CUxColorCtrl::GetView(int nView) const
{
    return nView >= 0 && nView < VIEW_COUNT ? m_views[nView] : NULL;
}

void CUxColorCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    Relayout(false);
}

void CUxColorCtrl::NotifyColorChanged()
{
    // Sent rather than posted, so the parent has handled the change before this returns. Without a
    // window nothing is sent.
    CWnd* pParent = GetSafeHwnd() != NULL ? GetParent() : NULL;
    if (pParent != NULL)
        pParent->SendMessage(g_nMsgUxColorCtrlColorChanged, (WPARAM)m_hWnd, (LPARAM)&m_clrReference);
}

void CUxColorCtrl::Relayout(bool bResizeOnly)
{
    // A resize leaves the cached data of the views alone; a full layout drops it for all of them,
    // not just the current one.
    if (!bResizeOnly)
        for (int i = 0; i < VIEW_COUNT; i++)
            m_views[i]->ReleaseCache();
    ViewBase* pView = GetCurrentView();
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd() != NULL)
        GetClientRect(&rc);
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    CPalette* pPalette = pm != NULL ? &pm->GetPalette() : NULL;
    if (GetSafeHwnd() != NULL)
    {
        CClientDC dc(this);
        pView->Layout(&dc, pPalette, rc.Width(), rc.Height(), bResizeOnly);
    }
    else
        pView->Layout(NULL, pPalette, rc.Width(), rc.Height(), bResizeOnly);
    // The colours go in after the layout, so a view that has just become current shows the
    // control's colour and not the one it last held.
    pView->SetRGB(m_clrCurrent);
    pView->SetAuxColor(m_clrReference);
}

void CUxColorCtrl::SetMode(int nView)
{
    if (nView < 0 || nView >= VIEW_COUNT)
        return;
    for (int i = 0; i < VIEW_COUNT; i++)
        m_views[i]->ReleaseCache();
    m_nView = nView;
    Relayout(false);
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CUxColorCtrl::SetColor(COLORREF clr, bool bNotify)
{
    if (clr != m_clrCurrent)
    {
        m_clrCurrent = clr;
        if (bNotify)
            NotifyColorChanged();
    }
    // Done even when the colour is unchanged, since the view may hold another one. It reads
    // m_clrCurrent rather than clr, so a colour the parent set from within the notification wins.
    GetCurrentView()->SetRGB(m_clrCurrent);
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CUxColorCtrl::SetPreviousColor(COLORREF clr)
{
    if (clr == m_clrPrevious)
        return;
    m_clrPrevious = clr;
    GetCurrentView()->SetAuxColor(clr);
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CUxColorCtrl::CheckChange()
{
    ViewBase* pView = GetCurrentView();
    if (pView->m_clr == m_clrCurrent)
        return;
    // The previous colour moves with each change found, also within one drag. Going from white to
    // red to blue leaves red here, not white.
    m_clrPrevious = m_clrCurrent;
    m_clrCurrent = pView->m_clr;
    NotifyColorChanged();
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CUxColorCtrl::EndTracking()
{
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED at once. Capture
    // held by another window is left alone.
    m_bTracking = false;
    if (GetSafeHwnd() != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CUxColorCtrl::Paint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CRect rc;
    GetClientRect(&rc);
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    // Drawing may be skipped, but BeginPaint and EndPaint still run as a pair; otherwise the area
    // would stay invalid and WM_PAINT would keep coming. The buffered DC lives in this block so
    // that it is gone before EndPaint gives up hDC.
    if (!rc.IsRectEmpty() && IsWindowVisible() && pm != NULL)
    {
        CDC* pDC = CDC::FromHandle(hDC);
        CUxBufferedDC dc(pDC, &rc, UXBDC_BUFFER | UXBDC_FILL_BK);
        dc.FillSolidRect(&rc, pm->GetColor(1000));
        CPalette* pPalette = NULL;
        if (::GetDeviceCaps(hDC, RASTERCAPS) & RC_PALETTE)
        {
            pPalette = &pm->GetPalette();
            pDC->SelectPalette(pPalette, FALSE);
            pDC->RealizePalette();
            dc.SelectPalette(pPalette, FALSE);
            dc.RealizePalette();
        }
        GetCurrentView()->Paint(&dc, pPalette);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CUxColorCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign. Under capture the mouse can be left of or above the
    // control, and a low word of 0xFFFB must read as -5, not 65531.
    const int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    ViewBase* pView = GetCurrentView();
    switch (message)
    {
    case WM_LBUTTONDOWN:
        if (!m_bTracking)
        {
            m_bTracking = true;
            CUxCaptureOwner::SetCapture(m_hWnd);
        }
        // Brings the view back to the current colour first. CheckChange compares the two, so an
        // old difference would otherwise be reported as a pick by this click.
        if (pView->m_clr != m_clrCurrent)
        {
            pView->SetRGB(m_clrCurrent);
            Invalidate();
        }
        pView->OnLButtonDown((UINT)wParam, x, y);
        // A move to the same point follows the press, so a plain click takes the same path as a
        // drag.
        pView->OnMouseMove(0, x, y);
        CheckChange();
        return 0;
    case WM_MOUSEMOVE:
        if (m_bTracking)
        {
            pView->OnMouseMove((UINT)wParam, x, y);
            CheckChange();
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_bTracking)
            EndTracking();
        pView->OnLButtonUp((UINT)wParam, x, y);
        return 0;
    case WM_KEYDOWN:
        // A key press ends the drag and still goes on to the base class.
        EndTracking();
        break;
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
    {
        // The base class goes first. The default handling of WM_CANCELMODE releases the capture
        // itself, and EndTracking then only has the flag to clear.
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        EndTracking();
        return r;
    }
    case WM_SIZE:
    {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        Relayout(true);
        Invalidate();
        return r;
    }
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area through a buffer, so erasing first would only add
        // flicker.
        return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        Invalidate();
        break;
    case WM_KEYUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        // These stop here and do not reach the base class. As the default handling of a right
        // button release is skipped, no WM_CONTEXTMENU comes from it.
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
