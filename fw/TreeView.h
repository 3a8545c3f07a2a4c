// CTreeView: a view that is a tree-view control.
#pragma once
#include "fw/CtrlView.h"

class CTreeCtrl;

class CTreeView : public CCtrlView
{
    DECLARE_DYNCREATE(CTreeView)

public:
    CTreeView();
    virtual ~CTreeView();

    CTreeCtrl& GetTreeCtrl() const { return *(CTreeCtrl*)this; }
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
};
