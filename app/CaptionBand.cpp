// The caption band hooks of the main frame's menu bar.
#include "app/CaptionBand.h"
#include "app/CaptionPaint.h"
#include "uilib/docking/UxToolControlBar.h"

namespace {

CFrameWnd* BandFrame(CUxToolControlBar* pBar)
{
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        return NULL;
    return pBar->GetTopLevelFrame();
}

} // namespace

int PaintCaptionBandHook(CUxToolControlBar*, CDC* pDC, RECT* pRect, int, int, int)
{
    if (pDC != NULL && pRect != NULL && !::IsRectEmpty(pRect))
        PaintCaptionBar(pDC, CRect(*pRect), NULL, NULL);
    return 0;
}

BOOL OnCaptionBarMouse(CUxToolControlBar* pBar, UINT, int x, int y, RECT*, UINT nMsg)
{
    CFrameWnd* pFrame = BandFrame(pBar);
    if (pFrame == NULL)
        return FALSE;
    if (nMsg == WM_LBUTTONDOWN)
    {
        if (pFrame->IsZoomed())
            return FALSE;
        CPoint pt(x, y);
        pBar->ClientToScreen(&pt);
        pFrame->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
        return TRUE;
    }
    if (nMsg == WM_LBUTTONDBLCLK)
    {
        pFrame->ShowWindow(pFrame->IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
        pBar->Invalidate();
        return TRUE;
    }
    return FALSE;
}
