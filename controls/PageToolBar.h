// CPageToolBar: the page frames' toolbar. Loading a toolbar records its
// resource id, fills the button cache and lays the buttons out.
#pragma once
#include "controls/ToolBarEx.h"

class CPageToolBar : public CToolBarEx
{
    DECLARE_DYNCREATE(CPageToolBar)
public:
    CPageToolBar();
    virtual ~CPageToolBar();

    BOOL LoadToolBar(UINT nIDResource);
};
