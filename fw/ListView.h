// CListView: a view that is a list-view control.
#pragma once
#include "fw/CtrlView.h"

class CListCtrl;

class CListView : public CCtrlView
{
    DECLARE_DYNCREATE(CListView)

public:
    CListView();
    virtual ~CListView();

    CListCtrl& GetListCtrl() const { return *(CListCtrl*)this; }
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
};
