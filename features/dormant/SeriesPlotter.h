// SeriesPlotter: draws the server monitor's charts into a plot rectangle:
// a grid of 6 by 4 divisions and integer series as connected lines or as
// bars between a bottom and a top value, at given x positions.
#pragma once
#include "fw/afxgdi.h"

class SeriesPlotter
{
public:
    explicit SeriesPlotter(const RECT& rcPlot) : m_rc(rcPlot) {}

    // The grid in its colour, the divisions' lines inside the rectangle.
    void DrawGrid(CDC* pDC, COLORREF crGrid) const;
    // nCount values from pValues at the x positions pX (pixels), scaled
    // between lBottom and lTop; nothing when lTop is not above lBottom.
    void DrawLine(CDC* pDC, const long* pValues, const float* pX, int nCount, long lBottom, long lTop,
                  COLORREF crColor) const;
    void DrawBars(CDC* pDC, const long* pValues, const float* pX, int nCount, long lBottom, long lTop,
                  COLORREF crColor) const;
    // The y of a value.
    int ValueToY(long lValue, long lBottom, long lTop) const;

    // The message mode of the chart windows: the client filled pale green,
    // the text centred in purple with the bold font.
    static void DrawMessage(CDC* pDC, const RECT& rcClient, LPCSTR lpszText, CFont* pFont);
    // A label's text right-aligned to end at xRight, its top at yTop.
    static void DrawRightAligned(CDC* pDC, int xRight, int yTop, const CString& strText, COLORREF crColor);

private:
    RECT m_rc;
};
