// CManagerMenu: a menu class that the program can make by its class name. It
// loads menus exactly as CPimMenu does and adds nothing; nothing in this
// program makes one.
#pragma once
#include "controls/PimMenu.h"

class CManagerMenu : public CPimMenu
{
    DECLARE_DYNCREATE(CManagerMenu)
public:
    CManagerMenu();
    virtual ~CManagerMenu();

    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
};
