// CSuperTitleButton: the three drop-down buttons of the hover title,
// "菜单" (1201), "图表" (1202) and "窗口" (1203). Each has a drop-down part
// whatever menu it holds.
#pragma once
#include "uilib/theme/UxButton.h"

class CSuperTitleButton : public CUxButton
{
public:
    // TRUE for the ids 1201 to 1203.
    virtual bool HasDropDownMenu() const;
};
