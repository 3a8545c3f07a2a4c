/*
 * Keeps a command id in the menu data of the popup itself, so the mark needs no separate table and
 * goes away with the menu.
 */
#include "pages/PopupMark.h"
#include <cstring>

UINT GetPopupMark(CMenu* pPopup)
{
    MENUINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    if (pPopup == NULL || !pPopup->GetMenuInfo(&info))
        return 0;
    return (UINT)info.dwMenuData;
}

void SetPopupMark(CMenu* pPopup, UINT nID)
{
    if (pPopup == NULL)
        return;
    MENUINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    // The mask names the menu data alone, so the popup's other settings stay as they are.
    info.fMask = MIM_MENUDATA;
    info.dwMenuData = (ULONG_PTR)nID;
    pPopup->SetMenuInfo(&info);
}
