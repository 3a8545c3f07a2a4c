/*
 * Lets a docked, resizable bar take over its row or give the space back. Each call asks the bar
 * for the row's present state, so glyph, tip and action follow it without a stored mode.
 */
#include "uilib/docking/UxBarNcAreaButtonExpand.h"
#include "uilib/docking/UxControlBar.h"

IMPLEMENT_DYNCREATE(CUxBarNcAreaButtonExpand, CUxBarNcAreaButton)

bool CUxBarNcAreaButtonExpand::IsButtonVisible()
{
    return CUxBarNcAreaButton::IsButtonVisible() && !m_pBar->HasFixedLayout() && !m_pBar->IsFloating();
}

void CUxBarNcAreaButtonExpand::Paint(CDC& dc)
{
    // Alone in its row the bar has nothing to gain, so the button is greyed; this is refreshed at
    // each paint because neighbours come and go.
    if (m_pBar->IsSingleVisibleInRow(FALSE, FALSE))
        m_nButtonFlags |= UXNB_DISABLED;
    else
        m_nButtonFlags &= ~UXNB_DISABLED;
    const bool bContract = m_pBar->AreOthersMinimizedInRow() != FALSE;
    const int nGlyph = m_pBar->IsDockedHorizontally() ? (bContract ? 5 : 4) : (bContract ? 3 : 2);
    PaintWithGlyph(dc, nGlyph);
}

UINT CUxBarNcAreaButtonExpand::HitTest(CPoint ptWindow)
{
    if (CUxBarNcAreaButton::HitTest(ptWindow) == HTCLIENT)
        return HTCLIENT;
    return m_pBar->IsSingleVisibleInRow(FALSE, FALSE) ? HTCLIENT : HTMINBUTTON;
}

bool CUxBarNcAreaButtonExpand::OnClick(CPoint ptWindow)
{
    if (!m_rc.PtInRect(ptWindow))
        return false;
    // For a lone bar a click can only move the focus to it, and does nothing if it is already
    // active.
    if (m_pBar->IsSingleVisibleInRow(FALSE, FALSE))
    {
        if (IsBarActive())
            return true;
    }
    else if (m_pBar->AreOthersMinimizedInRow())
        m_pBar->ContractInRow();
    else
        m_pBar->ExpandInRow();
    m_pBar->SetFocus();
    return true;
}

INT_PTR CUxBarNcAreaButtonExpand::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    return FillToolInfo(pTI, m_pBar->AreOthersMinimizedInRow() ? "Contract" : "Expand");
}
