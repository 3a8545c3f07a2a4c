// CUxBarNcAreaButtonMenu: opens the bar's caption menu with its "显示/隐藏"
// sub-menu of the frame's bars (tip "配置..."); shown on fixed-layout bars
// while they float.
#pragma once
#include "uilib/docking/UxBarNcAreaButton.h"

class CUxBarNcAreaButtonMenu : public CUxBarNcAreaButton
{
    DECLARE_DYNCREATE(CUxBarNcAreaButtonMenu)
public:
    explicit CUxBarNcAreaButtonMenu(CUxControlBar* pBar = NULL) : CUxBarNcAreaButton(pBar) {}
    virtual bool IsButtonVisible();
    virtual void Paint(CDC& dc);
    virtual UINT HitTest(CPoint ptWindow);
    virtual bool OnClick(CPoint ptWindow);
    virtual INT_PTR OnToolHitTest(CPoint ptClient, TOOLINFO* pTI);
};
