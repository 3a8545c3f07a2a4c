// CSkinReBar: a rebar painted in the display background colour ("背景")
// whose one child (control id 0) fills it. Nothing in the program makes
// one yet.
#pragma once
#include "controls/PimReBar.h"

class CSkinReBar : public CPimReBar
{
public:
    CSkinReBar() {}

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
