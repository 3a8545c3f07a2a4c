// CDefMassData: the panel window of the big-order table (单, 40033): a
// caption " >= 400手 < 800手的大单" above the table; Up and Down page the
// table, the page keys and F1/F2/F5 go to the page.
#pragma once
#include "grid/rightpanel/DefRightBase.h"

enum
{
    MASS_CAPTION_HEIGHT = 14,
};

class CDefMassData : public CDefRightBase
{
    DECLARE_DYNCREATE(CDefMassData)
public:
    CKqGridTable* CreateGrid() override;
    LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam) override;
    void LayoutGrid(const RECT& rect) override;
    void DrawPanel(CDC* pDC, const RECT& rect) override;
    // The caption of the grid's levels.
    CString GetCaption() const;
};
