// CPimMenu: the menu class of the program's frames, views and tab strips.
// Its operations take an extra icon index that is ignored: the menus are
// plain system menus.
#pragma once
#include "fw/afxwin.h"

class CPimMenu : public CMenu
{
    DECLARE_DYNCREATE(CPimMenu)
public:
    CPimMenu();
    virtual ~CPimMenu();

    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    CMenu* GetSubMenu(int nPos) const { return CMenu::GetSubMenu(nPos); }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
    {
        return CMenu::GetMenuString(nIDItem, rString, nFlags);
    }
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL)
    {
        return CMenu::TrackPopupMenu(nFlags, x, y, pWnd, lpRect);
    }
    // An id of -1 becomes 0; nIcon is ignored.
    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, LPCTSTR lpszNewItem = NULL, int nIcon = -1);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT nIDNewItem = 0, LPCTSTR lpszNewItem = NULL, int nIcon = -1);
    // The text of the item with the command (MF_BYCOMMAND, MF_STRING).
    BOOL ModifyMenuText(LPCTSTR lpszText, UINT nID, int nIcon = -1);
    // Menus carry no toolbar images: always FALSE.
    BOOL LoadToolbar(UINT nToolBarID);
    // Keeps nothing; TRUE.
    BOOL SetItemStrings(UINT nID, CString str1, CString str2, CString str3);
};
