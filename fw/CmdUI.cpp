// Command UI updates of menu items and controls.
#include "fw/CmdUI.h"
#include "fw/CmdTarget.h"
#include "fw/Menu.h"
#include "fw/Wnd.h"

// Applies enable, check and text changes to a menu item when m_pMenu is set, or else to the
// control in m_pOther. DoUpdate passes this object to a target's OnCmdMsg, whose handler calls
// back into these methods, and m_bEnableChanged and m_bContinueRouting carry the outcome back. A
// new object refers to no item, so the caller fills in the ID and the item fields before DoUpdate.
CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pOther(NULL),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0), m_pParentMenu(NULL)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != NULL)
    {
        if (m_pSubMenu != NULL)
            return;   // popups are not changed indirectly
        if (m_nIndex >= m_nIndexMax)
            return;
        m_pMenu->EnableMenuItem(m_nIndex,
            MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    }
    else if (m_pOther != NULL)
    {
        // a control losing its enabled state gives the focus away first
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
        {
            HWND hParent = ::GetParent(m_pOther->m_hWnd);
            HWND hNext = hParent != NULL ? ::GetNextDlgTabItem(hParent, m_pOther->m_hWnd, FALSE) : NULL;
            if (hNext != NULL)
                ::SetFocus(hNext);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != NULL)
    {
        if (m_pSubMenu != NULL || m_nIndex >= m_nIndexMax)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    else if (m_pOther != NULL)
    {
        // only buttons (and controls acting like buttons) take a check
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, nCheck);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    // The check state is set first; the code below then changes just the item's type, so with bOn
    // FALSE the item has the radio type but shows no mark.
    SetCheck(bOn ? 1 : 0);
    if (m_pMenu != NULL && m_pSubMenu == NULL && m_nIndex < m_nIndexMax)
    {
        // a menu item shows a dot instead of a check mark
        MENUITEMINFO mii;
        memset(&mii, 0, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE;
        if (::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii))
        {
            mii.fType |= MFT_RADIOCHECK;
            ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
        }
    }
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (lpszText == NULL)
        lpszText = _T("");
    if (m_pMenu != NULL)
    {
        if (m_pSubMenu != NULL || m_nIndex >= m_nIndexMax)
            return;
        UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        // ModifyMenu replaces the item's flags, so the grayed and checked bits are carried over.
        // The type bits and the high byte, which holds an item count for popups, must not leak
        // into the new string item.
        nState &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | 0xFF00);
        UINT nID = m_pMenu->GetMenuItemID(m_nIndex);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, nID, lpszText);
    }
    else if (m_pOther != NULL)
    {
        AfxSetWindowText(m_pOther->m_hWnd, lpszText);
    }
}

void CCmdUI::ContinueRouting()
{
    m_bContinueRouting = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;   // ignore invalid IDs
    if (pTarget == NULL)
        return FALSE;

    // Reset so that, after routing, the flag tells whether this update called Enable. A handler
    // that sets just the text or check leaves it FALSE, and the fallback below then decides the
    // enabled state.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    if (bDisableIfNoHndler && !m_bEnableChanged)
    {
        AFX_CMDHANDLERINFO info;
        info.pTarget = NULL;
        // A non-NULL info makes this a query: the command handler is looked up but not run.
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
