/*
 * Sends creation, left clicks and destruction straight to CControlBar, past the rebar's own
 * handlers, and leaves sizing and keys to the default window procedure.
 */
#include "controls/FlatReBar.h"

BEGIN_MESSAGE_MAP(CFlatReBar, CReBar)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

int CFlatReBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CControlBar::OnCreate(lpCreateStruct);
}

void CFlatReBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CControlBar::OnLButtonDown(nFlags, point);
}

void CFlatReBar::OnPaint()
{
    // Nothing is drawn, but the update region must be cleared or Windows would keep sending
    // WM_PAINT.
    ValidateRect(NULL);
}

BOOL CFlatReBar::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CFlatReBar::OnSize(UINT, int, int)
{
    Default();
}

void CFlatReBar::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CFlatReBar::OnDestroy()
{
    CControlBar::OnDestroy();
}
