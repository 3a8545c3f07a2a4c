/*
 * Puts a close button on a bar's caption that hides the bar through its docking frame. The base
 * class keeps the rectangle and the hover state; this code narrows when the button shows and
 * chooses the glyph and hit code.
 */
#include "uilib/docking/UxBarNcAreaButtonClose.h"
#include "uilib/docking/UxControlBar.h"

IMPLEMENT_DYNCREATE(CUxBarNcAreaButtonClose, CUxBarNcAreaButton)

bool CUxBarNcAreaButtonClose::IsButtonVisible()
{
    return CUxBarNcAreaButton::IsButtonVisible() && (!m_pBar->HasFixedLayout() || m_pBar->IsFloating());
}

void CUxBarNcAreaButtonClose::Paint(CDC& dc) { PaintWithGlyph(dc, 1); }

UINT CUxBarNcAreaButtonClose::HitTest(CPoint ptWindow)
{
    return CUxBarNcAreaButton::HitTest(ptWindow) == HTCLIENT ? HTCLIENT : HTMINBUTTON;
}

bool CUxBarNcAreaButtonClose::OnClick(CPoint ptWindow)
{
    if (!m_rc.PtInRect(ptWindow))
        return false;
    // The bar is hidden, not destroyed, so it can be shown again. Without a docking frame nothing
    // happens, yet the click still counts as handled.
    CFrameWnd* pFrame = m_pBar->GetDockingFrame();
    if (pFrame != NULL)
        pFrame->ShowControlBar(m_pBar, FALSE, FALSE);
    return true;
}

INT_PTR CUxBarNcAreaButtonClose::OnToolHitTest(CPoint, TOOLINFO* pTI) { return FillToolInfo(pTI, "关闭"); }
