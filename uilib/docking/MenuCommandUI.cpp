/*
 * Recurses through a menu by position and passes each item that has a command ID to the target
 * window through CCmdUI::DoUpdate.
 */
#include "uilib/docking/MenuCommandUI.h"

void UpdateMenuCommandUI(CMenu* pMenu, CWnd* pTarget)
{
    if (pMenu == NULL || pTarget == NULL)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        CMenu* pSub = pMenu->GetSubMenu(state.m_nIndex);
        if (pSub != NULL)
        {
            if (pSub->GetMenuItemCount() > 0)
                UpdateMenuCommandUI(pSub, pTarget);
            continue;
        }
        state.m_nID = pMenu->GetMenuItemID(state.m_nIndex);
        // Separators report ID 0 and have no state to ask for.
        if (state.m_nID == 0)
            continue;
        state.m_pSubMenu = NULL;
        state.DoUpdate(pTarget, TRUE);
    }
}
