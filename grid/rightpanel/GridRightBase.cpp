// The right-hand panel's grid base.
#include "grid/rightpanel/GridRightBase.h"
#include "grid/rightpanel/DefRightBase.h"
#include "grid/GridColors.h"

// Base of the panel's small tables: it fixes their font and lines, takes the security from the
// panel window above it, and passes the + and - keys and double clicks to its parent.
IMPLEMENT_DYNCREATE(CGridRightBase, CKqGridTable)

CGridRightBase::CGridRightBase()
{
    SetRowPaging(FALSE);
}

CGridRightBase::~CGridRightBase()
{
}

CDefRightBase* CGridRightBase::GetPanel() const
{
    // FromHandlePermanent makes no temporary object, and the cast gives null when the parent is
    // not a panel.
    CWnd* pParent = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : NULL;
    return dynamic_cast<CDefRightBase*>(pParent);
}

CFont* CGridRightBase::GetGridFont(int)
{
    return GridFont(RIGHT_GRID_FONT_ITEM);
}

DWORD CGridRightBase::GetGridLineStyle(void*)
{
    return RIGHT_GRID_LINE_STYLE;
}

StockEntry* CGridRightBase::GetCurStock()
{
    CDefRightBase* pPanel = GetPanel();
    return pPanel != NULL ? pPanel->GetStock() : NULL;
}

void CGridRightBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ADD || nChar == VK_SUBTRACT)
    {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_KEYDOWN, nChar, 0);
        return;
    }
    CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGridRightBase::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The point stays in the grid's own client coordinates.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
    Default();
}
