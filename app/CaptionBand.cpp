// The caption band hooks of the main frame's menu bar.
#include "app/CaptionBand.h"
#include "app/CaptionPaint.h"
#include "app/MainFrame.h"
#include "uilib/docking/UxToolControlBar.h"

namespace {

CFrameWnd* BandFrame(CUxToolControlBar* pBar)
{
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        return NULL;
    return pBar->GetTopLevelFrame();
}

// NULL for a bar without a window and for one whose top-level frame is not a CMainFrame; the hooks
// then work without link buttons.
CaptionLinkButtons* BandLinks(CUxToolControlBar* pBar)
{
    CMainFrame* pMain = DYNAMIC_DOWNCAST(CMainFrame, BandFrame(pBar));
    return pMain != NULL ? &pMain->m_captionLinks : NULL;
}

} // namespace

int PaintCaptionBandHook(CUxToolControlBar* pBar, CDC* pDC, RECT* pRect, int, int, int)
{
    if (pDC == NULL || pRect == NULL || ::IsRectEmpty(pRect))
        return 0;
    PaintCaptionBar(pDC, CRect(*pRect), NULL, NULL);
    CaptionLinkButtons* pLinks = BandLinks(pBar);
    if (pLinks != NULL && pLinks->GetCount() > 0)
    {
        // Layout runs at each paint because Paint and HitTest both use the rectangles it stores.
        pLinks->Layout(pDC, CRect(*pRect));
        pLinks->Paint(pDC);
    }
    return 0;
}

BOOL OnCaptionBarMouse(CUxToolControlBar* pBar, UINT, int x, int y, RECT*, UINT nMsg)
{
    CFrameWnd* pFrame = BandFrame(pBar);
    if (pFrame == NULL)
        return FALSE;
    // A press on a link button runs it; a double click there does nothing.
    CaptionLinkButtons* pLinks = BandLinks(pBar);
    const int nLink = pLinks != NULL ? pLinks->HitTest(CPoint(x, y)) : -1;
    if (nLink >= 0 && (nMsg == WM_LBUTTONDOWN || nMsg == WM_LBUTTONDBLCLK))
    {
        if (nMsg == WM_LBUTTONDOWN)
            pLinks->Run(nLink, pFrame);
        return TRUE;
    }
    if (nMsg == WM_LBUTTONDOWN)
    {
        // A maximized frame is not dragged; the press is reported as not taken.
        if (pFrame->IsZoomed())
            return FALSE;
        CPoint pt(x, y);
        // WM_NCLBUTTONDOWN carries screen coordinates, while the hook gets the bar's client
        // coordinates.
        pBar->ClientToScreen(&pt);
        // Posted rather than sent, so the system's move loop starts after this handler has
        // returned.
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
