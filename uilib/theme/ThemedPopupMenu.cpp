// The themed popup menu.
#include "uilib/theme/ThemedPopupMenu.h"
#include "uilib/theme/UxPopupMenuWnd.h"

namespace {
ThemedMenuHook s_pfnHook = NULL;
}

ThemedMenuHook SetThemedMenuHook(ThemedMenuHook pfnHook)
{
    ThemedMenuHook pfnOld = s_pfnHook;
    s_pfnHook = pfnHook;
    return pfnOld;
}

CWnd* TrackThemedPopupMenu(CWnd* pOwner, CMenu* pMenu, int x, int y, DWORD dwFlags, UINT* pnResult)
{
    // Cleared before the checks, so each early return reports 0 as the choice.
    if (pnResult != NULL)
        *pnResult = 0;
    if (pOwner == NULL || pOwner->m_hWnd == NULL || pMenu == NULL || pMenu->m_hMenu == NULL ||
        ::GetMenuItemCount(pMenu->m_hMenu) <= 0)
        return NULL;
    if (s_pfnHook != NULL)
    {
        UINT nChoice = s_pfnHook(pOwner, pMenu->m_hMenu, x, y, dwFlags);
        // The choice is either returned or sent, not both. A sent command has a zero high word and
        // a zero lParam, as a menu command has; a choice of 0 sends nothing.
        if ((dwFlags & UXTPM_NO_DELIVERY) != 0)
        {
            if (pnResult != NULL)
                *pnResult = nChoice;
        }
        else if (nChoice != 0)
            pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(nChoice, 0), 0);
        return pOwner;
    }
    const bool bFirstIsSub = ::GetSubMenu(pMenu->m_hMenu, 0) != NULL;
    CUxPopupMenuWnd* pPopup = new CUxPopupMenuWnd;
    // Tracking is tried only if the menu could be built. The popup is deleted here only on failure
    // and is not touched after a successful track.
    if (!pPopup->UpdateFromMenu(pOwner->m_hWnd, pMenu->m_hMenu, bFirstIsSub, true) ||
        !pPopup->TrackPopupMenu(dwFlags, x, y, NULL, 0, NULL, pnResult))
    {
        delete pPopup;
        return NULL;
    }
    return pOwner;
}
