// CPaneBaseDlg: an empty base for child panes that paint their whole area
// themselves: a plain child window with a size hook (RecalcLayout) and no
// background erase. Nothing in the program makes one yet.
#pragma once
#include "fw/afxwin.h"

class CPaneBaseDlg : public CWnd
{
    DECLARE_DYNAMIC(CPaneBaseDlg)
public:
    CPaneBaseDlg() {}
    // A visible child of pParent (none when null), at 0,0 with no size.
    BOOL Create(CWnd* pParent);

    // Virtual operations, in this order; the message map reaches the last
    // three through their virtual slots, so a derived pane overrides them.
    virtual void RecalcLayout() {}
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual BOOL OnEraseBkgnd(CDC* pDC);

protected:
    DECLARE_MESSAGE_MAP()
};
