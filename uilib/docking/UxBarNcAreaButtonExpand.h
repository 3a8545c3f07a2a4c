// CUxBarNcAreaButtonExpand: maximises its bar inside its row, or gives the
// row's other bars their space back (tips "Expand" and "Contract"). No bar
// of the library creates it; it can be created by its run-time class.
#pragma once
#include "uilib/docking/UxBarNcAreaButton.h"

class CUxBarNcAreaButtonExpand : public CUxBarNcAreaButton
{
    DECLARE_DYNCREATE(CUxBarNcAreaButtonExpand)
public:
    explicit CUxBarNcAreaButtonExpand(CUxControlBar* pBar = NULL) : CUxBarNcAreaButton(pBar) {}
    virtual bool IsButtonVisible();
    virtual void Paint(CDC& dc);
    virtual UINT HitTest(CPoint ptWindow);
    virtual bool OnClick(CPoint ptWindow);
    virtual INT_PTR OnToolHitTest(CPoint ptClient, TOOLINFO* pTI);
};
