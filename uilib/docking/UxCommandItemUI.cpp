/*
 * Passes what an update handler sets on to the command item.
 */
#include "uilib/docking/UxCommandItemUI.h"
#include "uilib/docking/UxCommandItem.h"

void CUxCommandItemUI::Enable(BOOL bOn)
{
    // Marks that a handler chose the state, so the routing does not apply its own default.
    m_bEnableChanged = TRUE;
    m_pCommand->Enable(bOn != FALSE);
}

void CUxCommandItemUI::SetCheck(int nCheck)
{
    // Any value besides 0 and 1 shows as indeterminate.
    if (nCheck == 0 || nCheck == 1)
        m_pCommand->SetCheck(nCheck != 0);
    else
        m_pCommand->SetIndeterminate(true);
}

void CUxCommandItemUI::SetRadio(BOOL bOn) { m_pCommand->SetRadio(bOn != FALSE); }

void CUxCommandItemUI::SetText(LPCTSTR lpszText) { m_pCommand->m_strMenuText = lpszText ? lpszText : ""; }
