// CDrawToolButtons: the button strip of the drawing toolbar: a press sends
// its command to the toolbar window, which passes it to its page view.
#pragma once
#include "controls/StdToolBarCtrl.h"

class CDrawToolButtons : public CStdToolBarCtrl
{
public:
    virtual LRESULT SendCommand(WPARAM wParam, LPARAM lParam);
};
