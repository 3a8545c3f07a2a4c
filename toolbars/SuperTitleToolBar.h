// CSuperTitleToolBar: the toolbar of the title strip's hover mode (control
// 1032 of template 30855). Keystrokes go to the active page view as from
// the strip itself.
#pragma once
#include "uilib/docking/UxToolControlBar.h"

class CSuperTitleToolBar : public CUxToolControlBar
{
public:
    CSuperTitleToolBar();
    virtual ~CSuperTitleToolBar();

    virtual BOOL PreTranslateMessage(MSG* pMsg);
};
