// The Office 2003 form of the popup menus' expand button: the flat button
// with the turned chevron on an octagon.
#include "uilib/UxGlobals.h"
#include "uilib/theme/UxDCColorKeeper.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

void CUxPaintManagerOffice2003::PaintMenuExpandButton(CDC& dc, const RECT& rcIn, bool bSelected,
    int nIconAreaWidth)
{
    bool bBitmaps = true;
    for (CBitmap& bitmap : m_bitmaps)
        bBitmaps = bBitmaps && bitmap.GetSafeHandle() != NULL;
    CRect rc(rcIn);
    if (m_rgnOctagon.GetSafeHandle() == NULL || !bBitmaps || GetScreenBitsPerPixel() <= 8 || rc.IsRectEmpty())
    {
        CUxPaintManagerXP::PaintMenuExpandButton(dc, rcIn, bSelected, nIconAreaWidth);
        return;
    }
    CUxDCColorKeeper keeper(dc);
    if (rc.Width() % 2 != 0)
        rc.right--;
    // the flat button; its chevron is covered by the octagon and drawn again
    CUxPaintManagerXP::PaintMenuExpandButton(dc, rc, bSelected, nIconAreaWidth);
    const CPoint ptCentre = rc.CenterPoint();
    CRgn octagon;
    octagon.CreateRectRgn(0, 0, 0, 0);
    octagon.CopyRgn(&m_rgnOctagon);
    octagon.OffsetRgn(ptCentre.x - 8, ptCentre.y - 8);
    CBrush brush(GetColor(UXC_2003_EXPAND_OCTAGON));
    dc.FillRgn(&octagon, &brush);
    const COLORREF colors[2] = {0, GetColor(UXC_TEXT)};
    PaintGlyphCentered(dc, rc, UxGlobals::ChevronCw(), colors);
}
