// CDrawRBasicInfo: the view host's stand-by table. It has no fields of its
// own; it carries its own run-time class so that it can be made by name, and
// attaching it to a view registers it with that view.
#pragma once
#include "chart/side/DrawRTable.h"

class CDrawRBasicInfo : public CDrawRTable
{
    DECLARE_DYNCREATE(CDrawRBasicInfo)
public:
    CDrawRBasicInfo() {}

    // Sets the view and registers the table with it: 1, or 0 for no view.
    virtual int RegisterWithView(CKqView* pView, int bAddSelf);
};
