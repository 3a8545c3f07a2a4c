/*
 * Paints a two-colour gradient as a run of solid fills, each with its own short-lived brush.
 */
#include "base/DrawHelpers.h"
#include "fw/DC.h"

void FillGradientBands(CDC* pDC, const RECT* pRect, COLORREF crFrom, COLORREF crTo, bool bColumns)
{
    if (pDC == NULL || pRect == NULL)
        return;
    // The normalized copy serves only the empty test; the bands use the caller's edges, so a span
    // reversed along the gradient gives a negative count.
    CRect rcNormal(*pRect);
    rcNormal.NormalizeRect();
    if (rcNormal.Width() <= 0 || rcNormal.Height() <= 0)
        return;
    const int nStart = bColumns ? pRect->left : pRect->top;
    const int nCount = (bColumns ? pRect->right : pRect->bottom) - nStart;
    if (nCount <= 0 || nStart < 0)
        return;

    const int r0 = GetRValue(crFrom), g0 = GetGValue(crFrom), b0 = GetBValue(crFrom);
    const int dr = GetRValue(crTo) - r0, dg = GetGValue(crTo) - g0, db = GetBValue(crTo) - b0;
    HDC hDC = pDC->GetSafeHdc();
    for (int k = 0; k < nCount; k++)
    {
        // Multiplying before dividing keeps the integer steps even: 0 to 255 over 4 bands gives 0,
        // 63, 127, 191.
        COLORREF cr = RGB(r0 + dr * k / nCount, g0 + dg * k / nCount, b0 + db * k / nCount);
        RECT rcBand = bColumns ? RECT{nStart + k, pRect->top, nStart + k + 1, pRect->bottom}
                               : RECT{pRect->left, nStart + k, pRect->right, nStart + k + 1};
        // Skips bands of a rectangle reversed across the gradient, which the count does not
        // reveal.
        if (::IsRectEmpty(&rcBand))
            continue;
        HBRUSH hBrush = ::CreateSolidBrush(cr);
        if (hBrush == NULL)
            continue;
        ::FillRect(hDC, &rcBand, hBrush);
        ::DeleteObject(hBrush);
    }
}
