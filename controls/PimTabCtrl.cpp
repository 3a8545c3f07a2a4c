// The tab control with virtual message handlers.
#include "controls/PimTabCtrl.h"

COLORREF g_crPimTabBackground = 0;

IMPLEMENT_DYNCREATE(CPimTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(CPimTabCtrl, CTabCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPimTabCtrl::CPimTabCtrl() {}

CPimTabCtrl::~CPimTabCtrl() {}

void CPimTabCtrl::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CPimTabCtrl::OnRButtonUp(UINT, CPoint)
{
    Default();
}

int CPimTabCtrl::OnCreate(LPCREATESTRUCT)
{
    // Creation fails on -1 alone; other results from the control become 0, which lets it go on.
    return Default() == -1 ? -1 : 0;
}

void CPimTabCtrl::OnPaint()
{
    CWnd::OnPaint();
}

BOOL CPimTabCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(rc);
    CBrush brush;
    // Built on each erase, so a changed g_crPimTabBackground takes effect at the next one.
    brush.CreateSolidBrush(g_crPimTabBackground);
    pDC->FillRect(rc, &brush);
    return TRUE;
}

void CPimTabCtrl::OnSize(UINT, int, int)
{
    Default();
}

HBRUSH CPimTabCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CTabCtrl::OnCtlColor(pDC, pWnd, nCtlColor);
}

CPoint CPimTabCtrl::GetTabsOffset()
{
    return CPoint(0, 0);
}

BOOL CPimTabCtrl::GetItemRect(int nItem, RECT* pRect)
{
    return (BOOL)SendMessage(TCM_GETITEMRECT, nItem, (LPARAM)pRect);
}

int CPimTabCtrl::HitTest(TCHITTESTINFO* pInfo)
{
    // Takes the point in pInfo->pt in client coordinates and returns the tab's index, or -1 when
    // none is there.
    return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)pInfo);
}

BOOL CPimTabCtrl::HighlightItem(int nItem, BOOL bHighlight)
{
    // The flag travels in the low word of lParam, so 1 highlights and 0 clears.
    return (BOOL)SendMessage(TCM_HIGHLIGHTITEM, nItem, MAKELPARAM(bHighlight, 0));
}

void CPimTabCtrl::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    Default();
    // Runs after Default() has moved the tabs; the pointer is NULL when the message does not come
    // from a scroll control.
    if (pScrollBar != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE);
}
