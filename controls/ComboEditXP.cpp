// The edit box of the flat combo box.
#include "controls/ComboEditXP.h"

BEGIN_MESSAGE_MAP(CComboEditXP, CPimEdit)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CComboEditXP::CComboEditXP() {}

CComboEditXP::~CComboEditXP() {}

void CComboEditXP::OnMouseMove(UINT nFlags, CPoint point)
{
    CPimEdit::OnMouseMove(nFlags, point);
    m_tracker.OnMouseMove(m_hWnd);
}

LRESULT CComboEditXP::OnMouseLeave(WPARAM, LPARAM)
{
    m_tracker.OnMouseLeave(m_hWnd);
    return 0;
}

// The combo box frames itself in the selection colour while its edit has
// the focus.
void CComboEditXP::OnSetFocus(CWnd* pOldWnd)
{
    CPimEdit::OnSetFocus(pOldWnd);
    if (m_tracker.m_hOwner != NULL)
        ::RedrawWindow(m_tracker.m_hOwner, NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
}

void CComboEditXP::OnKillFocus(CWnd* pNewWnd)
{
    CPimEdit::OnKillFocus(pNewWnd);
    if (m_tracker.m_hOwner != NULL)
        ::RedrawWindow(m_tracker.m_hOwner, NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
}
