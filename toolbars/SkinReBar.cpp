/*
 * Fills a rebar's background with the display background colour and keeps its child with control
 * id 0 as large as the client area.
 */
#include "toolbars/SkinReBar.h"
#include "controls/DisplayColors.h"

BEGIN_MESSAGE_MAP(CSkinReBar, CPimReBar)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CSkinReBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // Beyond the right and bottom edges too: the bands' edges stay covered.
    rc.right += 20;
    rc.bottom += 20;
    CBrush brush(DisplayColorMember(COLOR_MEMBER_BACKGROUND));
    pDC->FillRect(&rc, &brush);
    brush.DeleteObject();
    return TRUE;
}

void CSkinReBar::OnSize(UINT nType, int cx, int cy)
{
    CPimReBar::OnSize(nType, cx, cy);
    // A size of 0 by 0 leaves the child at its former size.
    if (abs(cx) + abs(cy) <= 0)
        return;
    if (CWnd* pChild = GetDlgItem(0))
    {
        CRect rc;
        GetClientRect(&rc);
        pChild->MoveWindow(&rc, TRUE);
    }
}
