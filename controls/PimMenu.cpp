// The program's menu wrapper.
#include "controls/PimMenu.h"

IMPLEMENT_DYNCREATE(CPimMenu, CMenu)

CPimMenu::CPimMenu() {}

CPimMenu::~CPimMenu() {}

BOOL CPimMenu::LoadMenu(UINT nIDResource)
{
    return CMenu::LoadMenu(nIDResource);
}

BOOL CPimMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return CMenu::LoadMenu(lpszResourceName);
}

BOOL CPimMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, LPCTSTR lpszNewItem, int)
{
    // Runs before the base call, so (UINT)-1 does not reach it; other values, such as the submenu
    // handle an MF_POPUP item passes here, go through unchanged.
    if (nIDNewItem == (UINT)-1)
        nIDNewItem = 0;
    return CMenu::AppendMenu(nFlags, nIDNewItem, lpszNewItem);
}

BOOL CPimMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT nIDNewItem, LPCTSTR lpszNewItem, int)
{
    if (nIDNewItem == (UINT)-1)
        nIDNewItem = 0;
    return CMenu::InsertMenu(nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CPimMenu::ModifyMenuText(LPCTSTR lpszText, UINT nID, int)
{
    // The first nID finds the item, the second is the id it gets; passing the same value keeps its
    // command while MF_STRING swaps the text.
    return CMenu::ModifyMenu(nID, MF_BYCOMMAND | MF_STRING, nID, lpszText);
}

BOOL CPimMenu::LoadToolbar(UINT)
{
    return FALSE;
}

BOOL CPimMenu::SetItemStrings(UINT, CString, CString, CString)
{
    return TRUE;
}
