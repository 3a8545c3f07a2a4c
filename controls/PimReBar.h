// CPimReBar: the control kit's rebar: its WM_SIZE only calls the default
// window procedure (the framework's layout of the bar is left out).
#pragma once
#include "fw/ReBar.h"

class CPimReBar : public CReBar
{
public:
    CPimReBar() {}

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
