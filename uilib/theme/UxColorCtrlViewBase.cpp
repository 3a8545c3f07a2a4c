// The colour control's view base.
#include "uilib/theme/UxColorCtrlViewBase.h"

// Keeps one colour in two forms, a COLORREF and its hue, lightness and saturation, and updates
// both whenever either is set: SetRGB derives the HLS values, while SetHLS stores its arguments as
// given, so a hue is not lost when the colour turns grey.
CUxColorCtrl::ViewBase::ViewBase()
    : m_nState(STATE_IDLE), m_cx(50), m_cy(50), m_clr(RGB(255, 255, 255)), m_clrAux(RGB(255, 255, 255)), m_L(1),
      m_S(0), m_H(0)
{
}

CUxColorCtrl::ViewBase::~ViewBase() {}

void CUxColorCtrl::ViewBase::Layout(CDC*, CPalette*, int cx, int cy, bool)
{
    m_cx = cx < 1 ? 1 : cx;
    m_cy = cy < 1 ? 1 : cy;
}

void CUxColorCtrl::ViewBase::OnLButtonDown(UINT nFlags, int x, int y)
{
    m_nState = STATE_CELL;
    OnMouseMove(nFlags | MK_LBUTTON, x, y);
}

void CUxColorCtrl::ViewBase::OnLButtonUp(UINT, int, int)
{
    m_nState = STATE_IDLE;
}

void CUxColorCtrl::ViewBase::SetAuxColor(COLORREF clr)
{
    m_clrAux = clr;
}

void CUxColorCtrl::ViewBase::SetRGB(COLORREF clr)
{
    m_clr = clr;
    const Hls hls = RGBtoHLS(clr);
    m_L = hls.L;
    m_S = hls.S;
    m_H = hls.H;
}

void CUxColorCtrl::ViewBase::SetHLS(double H, double L, double S)
{
    m_H = H;
    m_L = L;
    m_S = S;
    m_clr = HLStoRGB(H, L, S);
}
