// CTitleButtonBar: the button strip of the dock bars. A button's command
// goes to the active page frame's main-menu command handler, unless the
// strip lies in a control bar, which then routes the command itself; the
// command counts as handled either way. Tips come from the commands'
// strings (CStdToolBarCtrl).
#pragma once
#include "controls/StdToolBarCtrl.h"

class CTitleButtonBar : public CStdToolBarCtrl
{
public:
    CTitleButtonBar();
    virtual ~CTitleButtonBar();

    // The command to the parent control bar, or to the active page frame's
    // main-menu handler; 1.
    virtual LRESULT SendCommand(WPARAM wParam, LPARAM lParam);
};
