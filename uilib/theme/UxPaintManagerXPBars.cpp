// The bar painters of the XP look.
#include "uilib/theme/UxPaintManagerXP.h"
#include "fw/ControlBar.h"

void CUxPaintManagerXP::PaintDockingFrame(CDC& dc, PaintDockingFrameData& data)
{
    // Nothing below may touch the client area, so it is clipped out first; restoring the saved DC
    // state lifts that clip again for the caller.
    CRect rc(data.rcWindow);
    if (rc.IsRectEmpty())
        return;
    int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.rcClient);
    if (data.bFloating)
    {
        // A floating frame is two nested one-pixel rings in the shadow colour.
        dc.FillSolidRect(&rc, GetColor(data.bNoFrame ? 2008 : 2009));
        dc.Draw3dRect(&rc, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNSHADOW));
        rc.DeflateRect(1, 1);
        dc.Draw3dRect(&rc, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNSHADOW));
        rc.DeflateRect(1, 1);
        COLORREF cr = GetColor(COLOR_BTNSHADOW);
        // One pixel in each corner of the third ring makes the inner edge look rounded. Right and
        // bottom are exclusive, hence the minus 1.
        dc.SetPixel(rc.left, rc.top, cr);
        dc.SetPixel(rc.right - 1, rc.top, cr);
        dc.SetPixel(rc.left, rc.bottom - 1, cr);
        dc.SetPixel(rc.right - 1, rc.bottom - 1, cr);
    }
    else
    {
        dc.FillSolidRect(&rc, GetColor(UXC_FACE));
        if (!data.bNoFrame)
            dc.Draw3dRect(&rc, GetColor(COLOR_BTNFACE), GetColor(COLOR_BTNFACE));
    }
    dc.RestoreDC(nSaved);
}

void CUxPaintManagerXP::PaintBarBorders(CDC& dc, PaintBarBordersData& data)
{
    if (data.nKind == 2)
    {
        COLORREF cr = GetColor(COLOR_BTNSHADOW);
        dc.Draw3dRect(&data.rcBar, cr, cr);
        return;
    }
    // The base class gets a copy, so changes it makes to the fields do not reach the caller's
    // data.
    PaintBarBordersData classic = data;
    CUxPaintManager::PaintBarBorders(dc, classic);
}
