// The menu class made by name: loading goes to the program's menu class.
#include "app/ManagerMenu.h"

IMPLEMENT_DYNCREATE(CManagerMenu, CPimMenu)

CManagerMenu::CManagerMenu() {}

CManagerMenu::~CManagerMenu() {}

BOOL CManagerMenu::LoadMenu(UINT nIDResource)
{
    return CPimMenu::LoadMenu(nIDResource);
}

BOOL CManagerMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return CPimMenu::LoadMenu(lpszResourceName);
}
