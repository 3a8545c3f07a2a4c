// CUxColorCtrl::ViewBase: one view of the colour control: its area, its
// colour with the HLS form of it, an auxiliary colour and the mouse state.
#pragma once
#include "uilib/theme/UxColorCtrl.h"

class CUxColorCtrl::ViewBase
{
public:
    // States: 0 idle, 1-3 dragging a cube handle, 4 in the slider bar, 5 in
    // the plane or wheel, 6 button down in a cell view.
    enum { STATE_IDLE = 0, STATE_SLIDER = 4, STATE_PLANE = 5, STATE_CELL = 6 };

    ViewBase();
    virtual ~ViewBase();

    virtual void Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bResizeOnly);
    virtual void ReleaseCache() = 0;
    virtual void Paint(CDC* pDC, CPalette* pPalette) = 0;
    virtual void OnLButtonDown(UINT nFlags, int x, int y);
    virtual void OnLButtonUp(UINT nFlags, int x, int y);
    virtual void OnMouseMove(UINT nFlags, int x, int y) = 0;
    virtual void SetAuxColor(COLORREF clr);
    virtual void SetRGB(COLORREF clr);
    virtual void SetHLS(double H, double L, double S);

    int m_nState;
    int m_cx, m_cy;
    COLORREF m_clr;
    COLORREF m_clrAux;
    double m_L, m_S, m_H;
};
