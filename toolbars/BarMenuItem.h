// BarMenuItem: one entry of a dock bar's menu.
#pragma once
#include "fw/afxwin.h"

enum
{
    BAR_MENU_SEPARATOR = -1,   // the entry is a separator
    BAR_MENU_LEFT_OUT = -2,    // the entry is not offered
};

struct BarMenuItem
{
    CString strText;
    int nCommand;     // a bar command, BAR_MENU_SEPARATOR or BAR_MENU_LEFT_OUT
    UINT nCheck;      // MF_CHECKED or 0
};
