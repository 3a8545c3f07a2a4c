/*
 * Turns the answers of command-update handlers into button styles and mirrors them in the command
 * item of the bar's profile. Each setter that acts rewrites the style through the bar, then looks
 * up the command by profile name and ID. The expand button and indexes without a button are left
 * alone.
 */
#include "uilib/docking/UxToolBarCmdUI.h"
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/docking/UxCommandManager.h"

namespace {

CUxToolControlBar* BarOf(CCmdUI* p) { return (CUxToolControlBar*)p->m_pOther; }

CUxCommandItem* CommandOf(CCmdUI* p)
{
    CUxToolControlBar* pBar = BarOf(p);
    return UxCommandManager()->GetCommand(UxCommandManager()->ProfileNameFromWnd(pBar->GetSafeHwnd()), p->m_nID);
}

bool IsChevron(CCmdUI* p)
{
    CUxBarButton* pButton = BarOf(p)->GetButton((int)p->m_nIndex);
    return pButton == NULL || pButton->IsKindOf(RUNTIME_CLASS(CUxBarContentExpandButton));
}

} // namespace

void CUxToolBarCmdUI::Enable(BOOL bOn)
{
    // Set even for the expand button, so the update code knows that a handler has decided the
    // state.
    m_bEnableChanged = TRUE;
    if (IsChevron(this))
        return;
    CUxToolControlBar* pBar = BarOf(this);
    UINT nStyle = pBar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
    if (!bOn)
        nStyle |= TBBS_DISABLED;
    pBar->SetButtonStyle((int)m_nIndex, nStyle);
    if (CUxCommandItem* pCmd = CommandOf(this))
        pCmd->Enable(bOn != FALSE);
}

void CUxToolBarCmdUI::SetCheck(int nCheck)
{
    if (IsChevron(this))
        return;
    CUxToolControlBar* pBar = BarOf(this);
    UINT nStyle = pBar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1)
        nStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        nStyle |= TBBS_INDETERMINATE;
    // Any call, even with 0, marks the button as a check box, which makes OnLButtonUpToolBar
    // toggle it on a click. The command item gets only on or off, so 2 counts as checked there.
    pBar->SetButtonStyle((int)m_nIndex, nStyle | TBBS_CHECKBOX);
    if (CUxCommandItem* pCmd = CommandOf(this))
        pCmd->SetCheck(nCheck != 0);
}

void CUxToolBarCmdUI::SetRadio(BOOL bOn)
{
    if (IsChevron(this))
        return;
    CUxToolControlBar* pBar = BarOf(this);
    UINT nStyle = pBar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (bOn)
        nStyle |= TBBS_CHECKED;
    pBar->SetButtonStyle((int)m_nIndex, nStyle | TBBS_CHECKBOX);
    if (CUxCommandItem* pCmd = CommandOf(this))
        pCmd->SetRadio(bOn != FALSE);
}
