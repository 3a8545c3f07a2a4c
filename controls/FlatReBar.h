// CFlatReBar: a rebar that paints nothing of its own: the bar above it
// paints its background. Creation and the left button are the control
// bar's (not the rebar's), so a click starts moving the bar.
#pragma once
#include "fw/ReBar.h"

class CFlatReBar : public CReBar
{
public:
    CFlatReBar() {}

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
