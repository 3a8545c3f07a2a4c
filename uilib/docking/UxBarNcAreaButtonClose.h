// CUxBarNcAreaButtonClose: hides its bar (tip "关闭").
#pragma once
#include "uilib/docking/UxBarNcAreaButton.h"

// Builds on the base caption button to hide the bar on a click; a bar with a fixed layout shows
// the button only while it floats.
class CUxBarNcAreaButtonClose : public CUxBarNcAreaButton
{
    DECLARE_DYNCREATE(CUxBarNcAreaButtonClose)
public:
    explicit CUxBarNcAreaButtonClose(CUxControlBar* pBar = NULL) : CUxBarNcAreaButton(pBar) {}
    virtual bool IsButtonVisible();
    virtual void Paint(CDC& dc);
    virtual UINT HitTest(CPoint ptWindow);
    virtual bool OnClick(CPoint ptWindow);
    virtual INT_PTR OnToolHitTest(CPoint ptClient, TOOLINFO* pTI);
};
