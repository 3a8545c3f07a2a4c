// The menu copy.
#include "pages/MenuCopy.h"

// Builds a new popup by reading the source's items by position and inserting them into the copy,
// calling itself for nested popups.
HMENU CopyMenuItems(HMENU hSource)
{
    if (hSource == NULL || !::IsMenu(hSource))
        return NULL;
    HMENU hCopy = ::CreatePopupMenu();
    if (hCopy == NULL)
        return NULL;
    const int nCount = ::GetMenuItemCount(hSource);
    for (int i = 0; i < nCount; i++)
    {
        char szText[256] = "";
        MENUITEMINFOA item;
        memset(&item, 0, sizeof(item));
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = szText;
        item.cch = sizeof(szText) - 1;
        if (!::GetMenuItemInfoA(hSource, (UINT)i, TRUE, &item))
            continue;
        // A nested popup must be a copy too: with a shared handle, destroying one menu would
        // destroy the other's popup. If it cannot be copied, the item is left out.
        if (item.hSubMenu != NULL && (item.hSubMenu = CopyMenuItems(item.hSubMenu)) == NULL)
            continue;
        item.dwTypeData = szText;
        ::InsertMenuItemA(hCopy, (UINT)i, TRUE, &item);
    }
    return hCopy;
}
