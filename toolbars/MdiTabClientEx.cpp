// The MDI tab client with the client window's own default handling.
#include "toolbars/MdiTabClientEx.h"

// Routes seven erase, hit-test and mouse messages straight to Default, which hands them to the
// subclassed window's own procedure. Default works with the message being handled, parameters
// included, so the handlers can ignore their arguments and just return its result.
BEGIN_MESSAGE_MAP(CMdiTabClientEx, CMdiTabClient)
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

BOOL CMdiTabClientEx::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}

UINT CMdiTabClientEx::OnNcHitTest(CPoint)
{
    return (UINT)Default();
}

void CMdiTabClientEx::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}

void CMdiTabClientEx::OnNcRButtonDown(UINT, CPoint)
{
    Default();
}

void CMdiTabClientEx::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CMdiTabClientEx::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CMdiTabClientEx::OnRButtonUp(UINT, CPoint)
{
    Default();
}
